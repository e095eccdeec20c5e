// Vptx3: the volume of sub-region 3 from pressure and temperature, its call
// number, its per-side volume cache and its failures.
#include <cmath>
#include <string>

#include "engine/constants.h"
#include "engine/subregion3.h"
#include "tests/support/engine_fixture.h"

using namespace engine;
using namespace test_support;

using vptx3 = fresh_engine;

namespace {
// Steam quality in percent, which picks the side of the saturation line whose root Vptx3 looks
// for.
constexpr double liquid = 0, vapour = 100;
}

TEST_F(vptx3, volume_reproduces_the_pressure_on_each_side) {
    // dense tells whether the root must lie below the critical volume. It is compared only below
    // the critical temperature, so the value in the 750 F liquid row plays no part.
    struct row { double p_psia, t_F, x_percent; bool dense; };
    const row rows[] = {
        {3000, 670, liquid, true},    {2500, 663, liquid, true},   {3100, 700, liquid, true},
        {6000, 700, liquid, true},    {5000, 750, liquid, false},  {2800, 690, vapour, false},
        {3000, 700, vapour, false},   {4000, 800, vapour, false},  {5500, 820, vapour, false},
        {3206, 705.2, liquid, true},  {3195, 705.2, vapour, false},
    };
    for (const row& r : rows) {
        // Both resets are needed for each row: a flag left set would make Vptx3 return before
        // computing, and a leftover cache entry could stand in for the iteration.
        reset_calc_error();
        reset_vptx3_state();
        const double v = Vptx3(r.p_psia, r.t_F, r.x_percent);
        ASSERT_EQ(calc_error.flag, 0) << r.p_psia << " " << r.t_F << ": " << message();
        // The volume is put back into the pressure equation instead of being compared with a
        // table. At 3000 psia the tolerance allows 0.03 psia.
        EXPECT_NEAR(SHPvt3(v, r.t_F, code_pressure), r.p_psia, 1e-5 * r.p_psia) << r.t_F;
        if (r.t_F < critical_temperature_F) {
            EXPECT_EQ(v < critical_volume_ft3_per_lbm, r.dense) << r.p_psia << " " << r.t_F;
        }
    }
}

TEST_F(vptx3, critical_point_from_both_sides) {
    const double pc = critical_pressure_psia, tc = critical_temperature_F;
    // The isotherm is flat at the critical point, so a tiny pressure difference spans a wide range
    // of volumes; hence an absolute tolerance on volume here.
    EXPECT_NEAR(Vptx3(pc, tc, liquid), critical_volume_ft3_per_lbm, 2e-4);
    EXPECT_NEAR(Vptx3(pc, tc, vapour), critical_volume_ft3_per_lbm, 2e-4);
    EXPECT_EQ(calc_error.flag, 0);
}

TEST_F(vptx3, cached_volume_serves_only_the_same_state_and_side) {
    const double p = 3000, t = 670, other_p = 3500, other_t = 675;
    const double v = Vptx3(p, t, liquid);
    ASSERT_EQ(volume_cache.liquid_valid, 1);
    EXPECT_EQ(volume_cache.vapour_valid, 0);
    EXPECT_EQ(volume_cache.liquid_volume, v);

    // A planted entry shows when the cache is consulted.
    volume_cache.liquid_volume = 0.0333;
    // An exact match is possible only if the planted number was returned without iterating.
    EXPECT_EQ(Vptx3(p, t, liquid), 0.0333);
    // Pressure and temperature are changed one at a time: this call differs from the cached state
    // in pressure only, the next in temperature only. Each must therefore be part of the match.
    const double v_other_p = Vptx3(other_p, t, liquid);
    EXPECT_NEAR(SHPvt3(v_other_p, t, code_pressure), other_p, 1e-5 * other_p);
    const double v_other_t = Vptx3(other_p, other_t, liquid);
    EXPECT_NEAR(SHPvt3(v_other_t, other_t, code_pressure), other_p, 1e-5 * other_p);
    EXPECT_EQ(volume_cache.liquid_volume, v_other_t) << "the latest state is the one cached";

    // The other side never serves: it finds its own root.
    reset_vptx3_state();
    Vptx3(p, t, liquid);
    volume_cache.liquid_volume = 0.0333;
    const double p_vapour = 2500;
    EXPECT_NE(Vptx3(p_vapour, t, vapour), 0.0333);

    // The planted 0.0333 still sits in the liquid entry for this very state, so without the
    // clearing the next call would return it.
    clear_volume_cache();
    EXPECT_NEAR(Vptx3(p, t, liquid), v, 1e-12) << "recomputed after clearing";
    // One check at the end covers all the calls above, because a set flag stays set until it is
    // reset.
    EXPECT_EQ(calc_error.flag, 0);
}

TEST_F(vptx3, near_critical_band_bypasses_the_cache_but_fills_it) {
    const double p = 3195;
    for (double t : {705.0, 705.2, 705.47}) {
        reset_vptx3_state();
        // The entry is planted for exactly the pressure and temperature asked for, so only the
        // band can explain why it is not returned.
        volume_cache.vapour_valid = 1;
        volume_cache.vapour_p_psia = p;
        volume_cache.vapour_t_F = t;
        volume_cache.vapour_volume = 0.0999;
        const double v = Vptx3(p, t, vapour);
        EXPECT_NE(v, 0.0999) << t;
        EXPECT_EQ(volume_cache.vapour_volume, v) << t;
    }
    // Just below the band's lower end of 705 F the same kind of entry is served again.
    const double t = 704.99;
    volume_cache.vapour_valid = 1;
    volume_cache.vapour_p_psia = p;
    volume_cache.vapour_t_F = t;
    volume_cache.vapour_volume = 0.0999;
    EXPECT_EQ(Vptx3(p, t, vapour), 0.0999);
}

TEST_F(vptx3, call_number_counts_every_call_past_the_flag_test) {
    const double p = 3000, t = 670, low = 1000;
    Vptx3(p, t, liquid);
    Vptx3(p, t, liquid);  // from the cache, still counted
    EXPECT_EQ(vptx3_call_number, 2);
    // 1000 psia is below the range. The flag this sets is left standing on purpose, since the call
    // after next relies on it.
    Vptx3(low, t, liquid);  // fails with message 12, counted
    EXPECT_EQ(vptx3_call_number, 3);
    Vptx3(p, t, liquid);  // flag set: not counted
    EXPECT_EQ(vptx3_call_number, 3);
    reset_vptx3_state();
    EXPECT_EQ(vptx3_call_number, 0);
    EXPECT_EQ(volume_cache.liquid_valid, 0);
}

TEST_F(vptx3, pressure_out_of_range) {
    struct row { double p_psia; const char* text; };
    // The first two values lie just outside the ends 2002.78 and 6000. NaN compares false with
    // everything, so a test written only as "below or above" would let it through.
    const row rows[] = {
        {2002.77, "Vptx3 - the pressure (  2002.770 psia) is out of range"},
        {6000.01, "Vptx3 - the pressure (  6000.010 psia) is out of range"},
        {not_a_number, "Vptx3 - the pressure (       nan psia) is out of range"},
    };
    for (const row& r : rows) {
        reset_calc_error();
        reset_vptx3_state();
        const double t = 680;
        EXPECT_EQ(Vptx3(r.p_psia, t, liquid), 0);
        EXPECT_EQ(calc_error.message_number, 12);
        EXPECT_EQ(message(), r.text);
        EXPECT_EQ(volume_cache.liquid_valid, 0);
    }
    // The range ends themselves pass the test (whatever the iteration does).
    for (double p : {2002.78, 6000.0}) {
        reset_calc_error();
        const double t = 640;
        Vptx3(p, t, liquid);
        EXPECT_NE(calc_error.message_number, 12) << p;
    }
}

TEST_F(vptx3, no_root_ends_at_the_iteration_limit_with_three_lines) {
    // Steam at 636 F and 2003 psia lies inside the wet region: the vapour
    // side has no volume with that pressure.
    const double ok_p = 3000, ok_t = 670;
    // This successful call takes number 1, so the failing one reports call number 2.
    Vptx3(ok_p, ok_t, liquid);
    const double p = 2003, t = 636;
    EXPECT_EQ(Vptx3(p, t, vapour), 0);
    EXPECT_EQ(calc_error.flag, 1);
    EXPECT_EQ(calc_error.message_number, 13);
    EXPECT_EQ(message(0), "Vptx3 - 100 iteration maximum limit exceeded (Call number 2)");
    // Line 2 carries the last calculated pressure in an 11-character field.
    const std::string head = "Actual pressure =    2003.000 psia <> Calculated pressure = ";
    const std::string line2 = message(1);
    // 11 characters of number plus the 5 of " psia". The assertion stops the test before the
    // substr calls below could start past the end of a shorter line.
    ASSERT_EQ(line2.size(), head.size() + 11 + 5) << line2;
    EXPECT_EQ(line2.substr(0, head.size()), head);
    // The last trial's pressure is not pinned to a value; it only has to stay above the 2003 psia
    // asked for.
    EXPECT_GT(std::stod(line2.substr(head.size(), 11)), 2003.0) << line2;
    EXPECT_EQ(line2.substr(head.size() + 11), " psia");
    EXPECT_EQ(message(2), "Temperature =     636.000 F   <===>   Quality =  100.000000 %");
    EXPECT_EQ(volume_cache.vapour_valid, 0);
}

TEST_F(vptx3, failure_of_shpvt3_ends_the_iteration) {
    // 2500 psia passes the range test of Vptx3, so the failure comes from the temperature inside
    // SHPvt3. Its message 11 must stand and not be replaced by the iteration limit's 13.
    const double p = 2500, t = 630;
    EXPECT_EQ(Vptx3(p, t, vapour), 0);
    EXPECT_EQ(calc_error.message_number, 11);
    EXPECT_EQ(message(), "SHPvt3 -    630.000 F out of range");
    EXPECT_EQ(volume_cache.vapour_valid, 0);
}

TEST_F(vptx3, every_state_ends_finite_converged_or_with_a_message) {
    // Includes wet states with no root on one side, where trial volumes sit
    // on a limit pass after pass.
    for (double t = 636; t <= 1124; t += 12.2)
        for (double p = 2002.78; p <= 6000; p += 199.9)
            for (double x : {liquid, 50.0, vapour}) {
                // Without this reset the first failing state would make all later ones return 0
                // unsolved.
                reset_calc_error();
                reset_vptx3_state();
                const double v = Vptx3(p, t, x);
                ASSERT_TRUE(std::isfinite(v)) << p << " " << t << " " << x;
                if (calc_error.flag) {
                    // Message 12 is not accepted, because the pressures run from 2002.78 to
                    // 5800.88 psia and are all in range.
                    EXPECT_TRUE(calc_error.message_number == 13 || calc_error.message_number == 10)
                        << calc_error.message_number;
                    EXPECT_EQ(v, 0);
                } else {
                    // A quality of 50 must also give a true root whenever no message is set.
                    EXPECT_NEAR(SHPvt3(v, t, code_pressure), p, 1e-5 * p) << p << " " << t << " " << x;
                }
            }
}
