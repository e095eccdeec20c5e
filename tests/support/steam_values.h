// The twelve values that Steam works on, as one record, and the small steps
// every engine test and benchmark takes with it. No test framework here: the
// benchmarks use it too.
#pragma once

#include <cstdint>

#include "engine/error.h"
#include "engine/saturation.h"
#include "engine/steam.h"

namespace test_support {

struct steam_values {
    double T = 0, P = 0, X = 0, v = 0, h = 0, s = 0;
    double Tsat = 0, Psat = 0, superheat = 0, subcooling = 0, viscosity = 0, critical_velocity = 0;
};

inline void run_steam(steam_values& s, std::int16_t detail_level = 1) {
    engine::Steam(s.T, s.P, s.X, s.v, s.h, s.s, s.Tsat, s.Psat, s.superheat, s.subcooling,
                  s.viscosity, s.critical_velocity, detail_level);
}

// A clean record, with no routine named, as before a calculation.
inline void clear_record() {
    engine::reset_calc_error();
    engine::calc_error.routine = "";
}

// Psl without its slope.
inline double saturation_pressure_psia(double t_F) {
    double slope = 0;
    return engine::Psl(t_F, slope);
}

}  // namespace test_support
