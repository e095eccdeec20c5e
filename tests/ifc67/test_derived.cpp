// The derived properties and the saturation record through the library: the
// engine's values, empty (never 0 or NaN) for wet steam and unstable phases,
// the saturation record against solve's X = 0 and X = 100 states bit for
// bit, and the input errors.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "engine/derivatives.h"
#include "engine/error.h"
#include "engine/subregion3.h"
#include "ifc67/ifc67.h"
#include "ifc67/ifc67_c.h"

namespace {

// Works out each result in two ways and compares the bits. Derived properties from the library are
// held against a direct engine call at the pressure, temperature and quality that solve returned,
// and saturation records against two solve calls, at quality 0 and 100. A direct engine call needs
// its error and its subregion 3 state reset first. Three outcomes are kept apart throughout:
// values, no values without an error, and an error with its number.
bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Both resets come first, so that nothing left by an earlier solve can affect the answer. It is
// meant for a state of one phase: if the engine refuses, the test is marked as failed but d is
// still returned.
engine::derived_properties engine_derived(const ifc67::state& s) {
    engine::reset_calc_error();
    engine::reset_vptx3_state();
    engine::derived_properties d;
    EXPECT_TRUE(engine::derived_properties_at(s.pressure_psia, s.temperature_F, s.quality_pct, d));
    return d;
}

TEST(ifc67_derived, solve_fills_them_when_asked_and_only_for_one_phase) {
    // The rows take different ways to a state: temperature and pressure, pressure and enthalpy,
    // and temperature alone. The last, 212 F, is placed on the saturation line and still has to
    // count as one phase.
    const ifc67::inputs states[] = {
        {.temperature_F = 1000, .pressure_psia = 1000},
        {.temperature_F = 212, .pressure_psia = 14.696},
        {.temperature_F = 690, .pressure_psia = 3000},
        {.temperature_F = 800, .pressure_psia = 4000},
        {.pressure_psia = 100, .enthalpy_btu_per_lbm = 1300},
        {.temperature_F = 212},
    };
    ifc67::options with;
    with.derived_properties = true;
    for (const ifc67::inputs& in : states) {
        const ifc67::result r = ifc67::solve(in, with);
        ASSERT_TRUE(r.ok()) << r.error.message;
        ASSERT_TRUE(r.derived.has_value()) << r.state.temperature_F;
        // Taken at the solved state and not at the input, because a row may lack the pressure or
        // the temperature that the engine needs here.
        const engine::derived_properties d = engine_derived(r.state);
        EXPECT_TRUE(same_bits(r.derived->cp_btu_per_lbm_R, d.cp_btu_per_lbm_R));
        EXPECT_TRUE(same_bits(r.derived->speed_of_sound_ft_per_s, d.speed_of_sound_ft_per_s));
        // The same quantity under two spellings: cuft in the library and ft3 in the engine.
        EXPECT_TRUE(same_bits(r.derived->density_lbm_per_cuft, d.density_lbm_per_ft3));
        EXPECT_TRUE(same_bits(r.derived->joule_thomson_F_per_psi, d.joule_thomson_F_per_psi));
        EXPECT_FALSE(ifc67::solve(in).derived.has_value()) << "not asked for";
    }
    // In a mixture of water and steam, heat added at constant pressure boils water without raising
    // the temperature, so there is no finite cp to report. The state is solved and only the
    // derived part stays empty.
    const ifc67::result wet = ifc67::solve({.temperature_F = 300, .quality_pct = 50}, with);
    ASSERT_TRUE(wet.ok());
    EXPECT_FALSE(wet.derived.has_value());
    // 1000 F alone is not enough input, and asking for derived properties must not add any to a
    // failed result.
    const ifc67::result failed = ifc67::solve({.temperature_F = 1000}, with);
    EXPECT_FALSE(failed.ok());
    EXPECT_FALSE(failed.derived.has_value());
}

TEST(ifc67_derived, of_a_state_wet_unstable_broken_or_not_a_number) {
    const ifc67::result steam = ifc67::solve({.temperature_F = 1000, .pressure_psia = 1000});
    const ifc67::derived_result good = ifc67::derived_properties_of(steam.state);
    ASSERT_TRUE(good.ok() && good.properties);
    EXPECT_NEAR(good.properties->cp_btu_per_lbm_R, 0.5659, 1e-4);

    const ifc67::result wet = ifc67::solve({.temperature_F = 300, .quality_pct = 50});
    const ifc67::derived_result none = ifc67::derived_properties_of(wet.state);
    // A wet state is not an error, so a caller has to test both ok() and properties before reading
    // a value.
    EXPECT_TRUE(none.ok());
    EXPECT_FALSE(none.properties.has_value());

    // The critical temperature: solve still finds a state, but the derivatives there have no
    // usable value. Unlike the wet state above, this is reported as an error with its own number.
    const ifc67::result critical = ifc67::solve({.temperature_F = 705.47});
    ASSERT_TRUE(critical.ok());
    const ifc67::derived_result unstable = ifc67::derived_properties_of(critical.state);
    EXPECT_EQ(unstable.error.number, ifc67::error_no_stable_phase);
    EXPECT_FALSE(unstable.properties.has_value());
    EXPECT_NE(unstable.error.message.find("no stable phase"), std::string::npos) << unstable.error.message;

    ifc67::state made_up;  // all 0: no pressure the engine accepts
    // The engine's own error number is passed on unchanged.
    EXPECT_EQ(ifc67::derived_properties_of(made_up).error.number, engine::msg_shvpt1_pressure);
    made_up = steam.state;
    // One NaN in an otherwise good state is enough, and it is reported with the library's number
    // for it.
    made_up.temperature_F = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(ifc67::derived_properties_of(made_up).error.number, ifc67::error_not_a_number);
}

TEST(ifc67_derived, through_the_c_interface) {
    ifc67_inputs in{};
    in.temperature_F = 1000;
    in.pressure_psia = 1000;
    in.given = IFC67_GIVEN_TEMPERATURE | IFC67_GIVEN_PRESSURE;
    ifc67_state st;
    ASSERT_EQ(ifc67_solve(&in, &st, nullptr), 0);
    ifc67_derived d;
    ifc67_error err;
    ASSERT_EQ(ifc67_derived_properties(&st, &d, &err), 0);
    // The C record has no optional, so present tells whether its values count.
    EXPECT_EQ(d.present, 1);
    const ifc67::result r = ifc67::solve({.temperature_F = 1000, .pressure_psia = 1000}, {.derived_properties = true});
    EXPECT_TRUE(same_bits(d.cp_btu_per_lbm_R, r.derived->cp_btu_per_lbm_R));
    EXPECT_TRUE(same_bits(d.isothermal_compressibility_per_psi, r.derived->isothermal_compressibility_per_psi));

    // The record is used again: the pressure of 1000 stays in it but is no longer marked, so the
    // state is 300 F at quality 50.
    in.given = IFC67_GIVEN_TEMPERATURE | IFC67_GIVEN_QUALITY;
    in.temperature_F = 300;
    in.quality_pct = 50;
    ASSERT_EQ(ifc67_solve(&in, &st, nullptr), 0);
    EXPECT_EQ(ifc67_derived_properties(&st, &d, &err), 0);
    EXPECT_EQ(d.present, 0);
    // d still held the values for steam at 1000 F, so a 0 shows that the record is cleared when
    // there is nothing to report.
    EXPECT_EQ(d.cp_btu_per_lbm_R, 0);
    EXPECT_EQ(ifc67_derived_properties(nullptr, &d, &err), IFC67_ERROR_NULL_ARGUMENT);
}

TEST(ifc67_saturation, matches_solve_at_quality_0_and_100_bit_for_bit) {
    // From just above freezing to just below the critical 705.47 F. The last three lie close
    // together because the liquid and vapour values draw together quickly there.
    for (double t : {32.018, 212.0, 500.0, 662.0, 690.0, 705.0}) {
        const ifc67::saturation_result r = ifc67::saturation_at_temperature(t);
        ASSERT_TRUE(r.ok()) << t << ": " << r.error.message;
        const ifc67::result f = ifc67::solve({.temperature_F = t, .quality_pct = 0});
        const ifc67::result g = ifc67::solve({.temperature_F = t, .quality_pct = 100});
        EXPECT_TRUE(same_bits(r.values.pressure_psia, f.state.pressure_psia)) << t;
        EXPECT_TRUE(same_bits(r.values.liquid.volume_cuft_per_lbm, f.state.volume_cuft_per_lbm)) << t;
        EXPECT_TRUE(same_bits(r.values.liquid.enthalpy_btu_per_lbm, f.state.enthalpy_btu_per_lbm)) << t;
        EXPECT_TRUE(same_bits(r.values.liquid.entropy_btu_per_lbm_R, f.state.entropy_btu_per_lbm_R)) << t;
        EXPECT_TRUE(same_bits(r.values.vapour.volume_cuft_per_lbm, g.state.volume_cuft_per_lbm)) << t;
        EXPECT_TRUE(same_bits(r.values.vapour.enthalpy_btu_per_lbm, g.state.enthalpy_btu_per_lbm)) << t;
        EXPECT_TRUE(same_bits(r.values.vapour.entropy_btu_per_lbm_R, g.state.entropy_btu_per_lbm_R)) << t;
        // Exact equality holds because both sides are the same single subtraction of values
        // already shown to have the same bits.
        EXPECT_EQ(r.values.evaporation_enthalpy_btu_per_lbm,
                  g.state.enthalpy_btu_per_lbm - f.state.enthalpy_btu_per_lbm);
        // Each phase on the line is a single phase, so it has derived properties even though a
        // mixture of the two has none.
        EXPECT_TRUE(r.values.liquid.derived && r.values.vapour.derived) << t;
    }
    // The first and last pressures are the two ends of the line and have to be accepted.
    for (double p : {0.08865, 14.696, 1000.0, 3000.0, 3208.23474}) {
        const ifc67::saturation_result r = ifc67::saturation_at_pressure(p);
        ASSERT_TRUE(r.ok()) << p << ": " << r.error.message;
        const ifc67::result f = ifc67::solve({.pressure_psia = p, .quality_pct = 0});
        const ifc67::result g = ifc67::solve({.pressure_psia = p, .quality_pct = 100});
        EXPECT_TRUE(same_bits(r.values.temperature_F, f.state.temperature_F)) << p;
        EXPECT_TRUE(same_bits(r.values.liquid.enthalpy_btu_per_lbm, f.state.enthalpy_btu_per_lbm)) << p;
        EXPECT_TRUE(same_bits(r.values.vapour.volume_cuft_per_lbm, g.state.volume_cuft_per_lbm)) << p;
        EXPECT_TRUE(same_bits(r.values.vapour.entropy_btu_per_lbm_R, g.state.entropy_btu_per_lbm_R)) << p;
    }
    // At the critical point the phases have values but no stable derivatives.
    const ifc67::saturation_result critical = ifc67::saturation_at_temperature(705.47);
    ASSERT_TRUE(critical.ok());
    EXPECT_FALSE(critical.values.liquid.derived.has_value());
    EXPECT_GT(critical.values.liquid.volume_cuft_per_lbm, 0);
}

TEST(ifc67_saturation, off_the_line_is_an_error_with_no_values) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    struct row {
        // Chooses the function to call; value is then a temperature in F or a pressure in psia.
        bool by_temperature;
        double value;
        int number;
    };
    // 705.6 F is only 0.13 above the end of the line at 705.47, but that is more than the
    // tolerance of 0.001, so it is refused.
    const row rows[] = {
        {true, 705.6, ifc67::error_above_maximum},   {true, 20, ifc67::error_below_minimum},
        {true, nan, ifc67::error_not_a_number},      {false, 3300, ifc67::error_above_maximum},
        {false, 0.05, ifc67::error_below_minimum},   {false, nan, ifc67::error_not_a_number},
    };
    for (const row& w : rows) {
        const ifc67::saturation_result r = w.by_temperature ? ifc67::saturation_at_temperature(w.value)
                                                            : ifc67::saturation_at_pressure(w.value);
        EXPECT_EQ(r.error.number, w.number) << w.value;
        EXPECT_EQ(r.values.liquid.volume_cuft_per_lbm, 0) << w.value;
        EXPECT_FALSE(r.values.liquid.derived.has_value()) << w.value;
    }
    // Within the limits' tolerance a value is taken at the end of the line.
    const ifc67::saturation_result edge = ifc67::saturation_at_temperature(705.4705);
    ASSERT_TRUE(edge.ok()) << edge.error.message;
    // The record names the end of the line itself and not the value asked for.
    EXPECT_EQ(edge.values.temperature_F, 705.47);
}

TEST(ifc67_saturation, of_a_solved_state_at_its_own_temperature_and_pressure) {
    // By pressure the temperature is Tsl(P), and Psl of that is not P to the
    // last bit: the record must be the one behind the state's own v, h, s.
    const ifc67::inputs on_line[] = {
        {.pressure_psia = 1000, .quality_pct = 0},    {.pressure_psia = 14.696, .quality_pct = 100},
        {.temperature_F = 400, .quality_pct = 0},     {.pressure_psia = 3000, .quality_pct = 100},
        {.pressure_psia = 200, .enthalpy_btu_per_lbm = 800},
    };
    for (const ifc67::inputs& in : on_line) {
        const ifc67::result solved = ifc67::solve(in);
        ASSERT_TRUE(solved.ok()) << solved.error.message;
        const ifc67::state_saturation_result r = ifc67::saturation_of(solved.state);
        // ok() alone is not enough: a state off the line is also ok but has no values.
        ASSERT_TRUE(r.ok() && r.values) << r.error.message;
        EXPECT_TRUE(same_bits(r.values->temperature_F, solved.state.temperature_F));
        EXPECT_TRUE(same_bits(r.values->pressure_psia, solved.state.pressure_psia));
        const double x = solved.state.quality_pct;
        // The quality tells which side of the record the state has to match: 0 is all liquid and
        // 100 all vapour, and solve returns both exactly.
        if (x == 0) {
            EXPECT_TRUE(same_bits(r.values->liquid.volume_cuft_per_lbm, solved.state.volume_cuft_per_lbm));
        } else if (x == 100) {
            EXPECT_TRUE(same_bits(r.values->vapour.enthalpy_btu_per_lbm, solved.state.enthalpy_btu_per_lbm));
        } else {
            // The row of 800 Btu/lbm at 200 psia: the liquid has about 355 and the vapour about
            // 1198, so the state is a mixture at a quality near 53 and lies between the two.
            EXPECT_LT(r.values->liquid.enthalpy_btu_per_lbm, 800);
            EXPECT_GT(r.values->vapour.enthalpy_btu_per_lbm, 800);
        }
    }
    // Off the line (superheated, compressed, supercritical): no record, no error.
    for (const ifc67::inputs& in : {ifc67::inputs{.temperature_F = 1000, .pressure_psia = 1000},
                                    ifc67::inputs{.temperature_F = 300, .pressure_psia = 1000},
                                    ifc67::inputs{.temperature_F = 800, .pressure_psia = 4000}}) {
        const ifc67::state_saturation_result r = ifc67::saturation_of(ifc67::solve(in).state);
        // Both parts are needed, since an error would leave the values empty as well.
        EXPECT_TRUE(r.ok() && !r.values) << r.error.message;
    }
    ifc67::state made_up;
    made_up.temperature_F = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(ifc67::saturation_of(made_up).error.number, ifc67::error_not_a_number);
    // None of the calls above, the refused NaN included, may leave the engine's error flag set for
    // the next calculation.
    EXPECT_EQ(engine::calc_error.flag, 0);
}

}  // namespace
