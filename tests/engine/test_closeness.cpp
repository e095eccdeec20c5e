// Closeness of the inverse pairs over random states of every sub-region: the
// state Steam finds from two given values must give those values back, to
// the tolerance of the solver that matched them. The worst relative
// deviation per pair goes into the XML report.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

#include "engine/error.h"
#include "engine/state.h"
#include "engine/subregion3.h"
#include "random_states.h"

using namespace engine;
using engine_test::random_states;
using engine_test::set_names;
using engine_test::state_set;
using test_support::run_steam;
using test_support::steam_values;

namespace {

enum given_value { given_v, given_h, given_s, given_none };

struct inverse_pair {
    const char* name;
    bool temperature_known;  // else the pressure, or neither for h-s
    given_value first, second;
    double tolerance;  // relative, on each given value
};

// TPSHVX matches v, h or s to 1e-5; after phs the driver matches h again
// at the pressure phs found, whose entropy PHSW pinned to its own 5e-5 on h.
const inverse_pair pairs[] = {
    {"T-v", true, given_v, given_none, 1e-5},  {"T-h", true, given_h, given_none, 1e-5},
    {"T-s", true, given_s, given_none, 1e-5},  {"P-v", false, given_v, given_none, 1e-5},
    {"P-h", false, given_h, given_none, 1e-5}, {"P-s", false, given_s, given_none, 1e-5},
    {"h-s", false, given_h, given_s, 1e-4},
};

double value_of(const steam_values& s, given_value g) {
    return g == given_v ? s.v : g == given_h ? s.h : s.s;
}

property_code code_of(given_value g) {
    return g == given_v ? code_volume : g == given_h ? code_enthalpy : code_entropy;
}

steam_values inputs_of(const steam_values& c, const inverse_pair& pair) {
    steam_values in;
    const bool hs = pair.second != given_none;
    if (!hs && pair.temperature_known) in.T = c.T;
    if (!hs && !pair.temperature_known) in.P = c.P;
    for (given_value g : {pair.first, pair.second}) {
        if (g == given_v) in.v = c.v;
        if (g == given_h) in.h = c.h;
        if (g == given_s) in.s = c.s;
    }
    return in;
}

}  // namespace

TEST(Closeness, InversePairsGiveTheirGivenValuesBack) {
    for (const inverse_pair& pair : pairs) {
        double worst = 0;
        std::string worst_where;
        int failures = 0;
        for (int k = 0; k < static_cast<int>(std::size(set_names)); ++k) {
            const state_set set = static_cast<state_set>(k);
            for (const steam_values& c : random_states(set)) {
                steam_values s = inputs_of(c, pair);
                run_steam(s);
                // Unsolvable by design (T and h of liquid near 500 F, where the
                // enthalpy hardly changes with pressure): the round-trip test
                // holds those to their message.
                if (calc_error.flag != 0) {
                    ++failures;
                    continue;
                }
                for (given_value g : {pair.first, pair.second}) {
                    if (g == given_none) continue;
                    reset_calc_error();
                    reset_vptx3_state();
                    const double got = property_from_ptx(s.P, s.T, s.X, code_of(g));
                    const double given = value_of(c, g);
                    const double deviation = std::fabs(got - given) / std::fabs(given);
                    EXPECT_LE(deviation, pair.tolerance)
                        << pair.name << " " << set_names[k] << " at " << c.T << " F " << c.P
                        << " psia X " << c.X << ": found " << s.T << " F " << s.P << " psia X " << s.X;
                    if (deviation > worst) {
                        worst = deviation;
                        std::ostringstream where;
                        where << set_names[k] << " " << c.T << " F " << c.P << " psia X " << c.X;
                        worst_where = where.str();
                    }
                }
            }
        }
        // A handful of by-design failures, not a solver that gave up.
        EXPECT_LE(failures, 16) << pair.name;
        std::ostringstream note;
        note << worst << " at " << worst_where << "; " << failures << " unsolved";
        ::testing::Test::RecordProperty(std::string("worst_") + pair.name, note.str());
    }
}
