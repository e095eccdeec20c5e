// property_from_ptx: which sub-region serves each side, mixing by quality,
// saturated states against the 1967 tables.
#include <cmath>
#include <thread>
#include <vector>

#include "engine/saturation.h"
#include "engine/state.h"
#include "engine/subregion1.h"
#include "engine/subregion2.h"
#include "engine/subregion3.h"
#include "tests/support/engine_fixture.h"

using namespace engine;
using namespace test_support;

using state_from_ptx = fresh_engine;

namespace {
constexpr double liquid = 0, vapour = 100;

double saturation_pressure(double t_F) {
    double slope = 0;
    return Psl(t_F, slope);
}
}  // namespace

TEST_F(state_from_ptx, saturated_enthalpies_match_the_tables) {
    // Above 662 F both sides come from sub-region 3 (tolerance 0.1 btu/lbm).
    struct row { double t_F, hf, hg; };
    const row rows[] = {
        {212, 180.17, 1150.48},
        {670, 735.83, 1089.80},
        {680, 758.46, 1068.55},
        {690, 784.47, 1040.59},
        {700, 822.44, 995.19},
    };
    for (const row& r : rows) {
        reset_vptx3_state();
        const double p = saturation_pressure(r.t_F);
        EXPECT_NEAR(property_from_ptx(p, r.t_F, liquid, code_enthalpy), r.hf, 0.1) << r.t_F;
        EXPECT_NEAR(property_from_ptx(p, r.t_F, vapour, code_enthalpy), r.hg, 0.1) << r.t_F;
        ASSERT_EQ(calc_error.flag, 0) << r.t_F << ": " << message();
    }
}

TEST_F(state_from_ptx, liquid_is_continuous_where_it_leaves_subregion_1_at_662_F) {
    // Sub-region 3 with its correction joins sub-region 1 at 662 F.
    for (double p : {2500.0, 3000.0, 4000.0, 6000.0}) {
        reset_vptx3_state();
        const double t = 662, hotter = std::nextafter(662.0, 700.0);
        EXPECT_NEAR(property_from_ptx(p, t, liquid, code_enthalpy),
                    property_from_ptx(p, hotter, liquid, code_enthalpy), 0.1) << p;
        EXPECT_NEAR(property_from_ptx(p, t, liquid, code_entropy),
                    property_from_ptx(p, hotter, liquid, code_entropy), 1e-4) << p;
        EXPECT_NEAR(property_from_ptx(p, t, liquid, code_volume),
                    property_from_ptx(p, hotter, liquid, code_volume), 1e-5) << p;
    }
    EXPECT_EQ(calc_error.flag, 0) << message();
}

TEST_F(state_from_ptx, vapour_is_continuous_across_the_boundary_line) {
    for (double t : {662.5, 680.0, 700.0, 720.0, 800.0}) {
        reset_vptx3_state();
        const double pb = boundary_pressure(t), above = std::nextafter(pb, 1e9);
        EXPECT_NEAR(property_from_ptx(pb, t, vapour, code_enthalpy),
                    property_from_ptx(above, t, vapour, code_enthalpy), 0.2) << t;
        EXPECT_NEAR(property_from_ptx(pb, t, vapour, code_volume),
                    property_from_ptx(above, t, vapour, code_volume), 1e-4) << t;
    }
    EXPECT_EQ(calc_error.flag, 0) << message();
}

TEST_F(state_from_ptx, each_side_from_its_own_subregion) {
    const double p_liquid = 3000, t662 = 662;
    EXPECT_EQ(property_from_ptx(p_liquid, t662, liquid, code_enthalpy),
              SHVpt1(p_liquid, t662, code_enthalpy));

    const double t = 700, pb = boundary_pressure(t);
    EXPECT_EQ(property_from_ptx(pb, t, vapour, code_volume), SHVpt2(pb, t, code_volume));

    const double p3 = 3000;
    const double v = Vptx3(p3, t, vapour);
    EXPECT_EQ(property_from_ptx(p3, t, vapour, code_volume), v);
    EXPECT_EQ(property_from_ptx(p3, t, vapour, code_entropy), SHPvt3(v, t, subregion3_code::entropy));

    const double p_low = 1000, t_low = 400;
    EXPECT_EQ(property_from_ptx(p_low, t_low, vapour, code_entropy),
              SHVpt2(p_low, t_low, code_entropy));
    EXPECT_EQ(calc_error.flag, 0) << message();
}

TEST_F(state_from_ptx, quality_weights_the_two_sides) {
    for (double t : {212.0, 600.0, 690.0}) {
        reset_vptx3_state();
        const double p = saturation_pressure(t);
        for (property_code code : {code_entropy, code_enthalpy, code_volume}) {
            const double f = property_from_ptx(p, t, liquid, code);
            const double g = property_from_ptx(p, t, vapour, code);
            for (double x : {25.0, 50.0, 99.0})
                EXPECT_NEAR(property_from_ptx(p, t, x, code), f + x / 100 * (g - f),
                            1e-12 * std::fabs(g)) << t << " " << x;
        }
    }
    EXPECT_EQ(calc_error.flag, 0);
}

TEST_F(state_from_ptx, a_side_that_is_not_needed_is_not_evaluated) {
    // Liquid at 700 F and 1000 psia has no sub-region 3 volume (message 12),
    // but steam there needs only the vapour side; and the reverse.
    const double p = 1000, t = 700;
    EXPECT_GT(property_from_ptx(p, t, vapour, code_enthalpy), 0);
    EXPECT_EQ(calc_error.flag, 0) << message();
    const double p_high = 5000, t_cold = 600;
    EXPECT_GT(property_from_ptx(p_high, t_cold, liquid, code_enthalpy), 0);
    EXPECT_EQ(calc_error.flag, 0) << message();
}

TEST_F(state_from_ptx, failures_reported_by_the_subregions) {
    struct row { double p_psia, t_F, x_percent; int message_number; };
    const row rows[] = {
        {1000, 700, liquid, 12},  // liquid above 662 F below 2002.78 psia
        {5000, 600, vapour, 11},  // vapour above the boundary line below 636 F
        {14.696, 31, liquid, 7},
        {7000, 300, vapour, 12},  // above the boundary line: sub-region 3 refuses the pressure
        {0.05, 100, vapour, 8},
    };
    for (const row& r : rows) {
        reset_calc_error();
        reset_vptx3_state();
        EXPECT_EQ(property_from_ptx(r.p_psia, r.t_F, r.x_percent, code_enthalpy), 0) << r.p_psia;
        EXPECT_EQ(calc_error.message_number, r.message_number) << r.p_psia << " " << r.t_F;
    }
}

TEST_F(state_from_ptx, first_failure_stays_in_the_record) {
    // The vapour side fails first (message 12); the liquid side then returns
    // 0 at once instead of adding its own message 6.
    const double p = 7000, t = 300, x = 50;
    EXPECT_EQ(property_from_ptx(p, t, x, code_volume), 0);
    EXPECT_EQ(calc_error.message_number, 12);
    EXPECT_EQ(message(), "Vptx3 - the pressure (  7000.000 psia) is out of range");
}

TEST_F(state_from_ptx, one_evaluation_gives_what_three_calls_give) {
    // properties_from_ptx must give v, h and s bit for bit as three calls
    // would, with the same record and Vptx3 state, failures included: at
    // 1000 psia and 700 F the liquid side fails (message 12) after the vapour
    // side has served half the volume. One side in sub-region 3 takes its
    // volume once: its failures, and the band next to the critical point
    // where Vptx3 keeps no volume, must count the calls all the same. In wet
    // steam below 662 F at 0.05 psia the vapour side fails first (message
    // 8), at 20 F only the liquid side (message 7), after the vapour side has
    // served the first property asked for.
    struct row { double p_psia, t_F, x_percent; };
    const row rows[] = {
        {1000, 300, liquid},     {1000, 1000, vapour},  {14.696, 212, 50},
        {3000, 690, liquid},     {2900, 700, vapour},   {4000, 800, vapour},
        {saturation_pressure(680), 680, 50},            {3150, 705.2, 30},
        {1000, 700, 50},         {7000, 300, 50},       {5000, 600, vapour},
        {14.696, 31, liquid},    {1000, 700, liquid},   {7000, 800, vapour},
        {3300, 705.2, liquid},   {3300, 705.2, vapour}, {4000, 1200, liquid},
        {0.05, 100, 50},         {1, 20, 50},           {saturation_pressure(500), 500, 99.5},
    };
    struct outcome {
        double v = -1, h = -1, s = -1;
        int flag, number, calls;
        std::string line1;
    };
    auto finish = [](outcome o) {
        o.flag = calc_error.flag;
        o.number = calc_error.message_number;
        o.calls = vptx3_call_number;
        o.line1 = calc_error.message_buffers[0];
        reset_calc_error();
        reset_vptx3_state();
        return o;
    };
    for (const row& r : rows) {
        for (int skipped = -1; skipped < 3; ++skipped) {  // none, or v, h or s kept
            outcome one, three;
            properties_from_ptx(r.p_psia, r.t_F, r.x_percent, skipped == 0 ? nullptr : &one.v,
                                skipped == 1 ? nullptr : &one.h, skipped == 2 ? nullptr : &one.s);
            one = finish(one);
            if (skipped != 0) three.v = property_from_ptx(r.p_psia, r.t_F, r.x_percent, code_volume);
            if (skipped != 1) three.h = property_from_ptx(r.p_psia, r.t_F, r.x_percent, code_enthalpy);
            if (skipped != 2) three.s = property_from_ptx(r.p_psia, r.t_F, r.x_percent, code_entropy);
            three = finish(three);
            const std::string where = std::to_string(r.p_psia) + " psia " + std::to_string(r.t_F) +
                                      " F x " + std::to_string(r.x_percent) + " skip " +
                                      std::to_string(skipped);
            EXPECT_EQ(one.v, three.v) << where;
            EXPECT_EQ(one.h, three.h) << where;
            EXPECT_EQ(one.s, three.s) << where;
            EXPECT_EQ(one.flag, three.flag) << where;
            EXPECT_EQ(one.number, three.number) << where;
            EXPECT_EQ(one.calls, three.calls) << where;
            EXPECT_EQ(one.line1, three.line1) << where;
        }
    }
}

TEST_F(state_from_ptx, kept_terms_never_answer_for_another_state) {
    // Each thread keeps the sub-region terms of its last state per side. A
    // state must come out bit for bit as in a thread that has evaluated
    // nothing before, whatever came before it here: states that share p or
    // t with it, the other side at the same p and t, a state a sub-region
    // refused. Sub-region 3 keeps its terms by volume, so two pressures at
    // one temperature must not meet there either.
    struct row { double p_psia, t_F, x_percent; };
    const row states[] = {
        {1000, 300, liquid},  {1000, 301, liquid},   {1001, 300, liquid},   {1000, 300, vapour},
        {14.696, 500, vapour}, {14.696, 501, vapour}, {15, 500, vapour},     {14.696, 212, 50},
        {3000, 690, liquid},  {3001, 690, liquid},   {3000, 691, liquid},   {2900, 700, vapour},
        {2901, 700, vapour},  {4000, 800, vapour},   {7000, 300, 50},       {14.696, 31, liquid},
    };
    struct values { double v, h, s; int flag; };
    auto evaluate = [](const row& r) {
        reset_calc_error();
        reset_vptx3_state();
        values out{};
        properties_from_ptx(r.p_psia, r.t_F, r.x_percent, &out.v, &out.h, &out.s);
        out.flag = calc_error.flag;
        return out;
    };
    std::vector<values> fresh;
    for (const row& r : states) {
        values out{};
        std::thread([&] { out = evaluate(r); }).join();
        fresh.push_back(out);
    }
    // Every state after every other, in both orders.
    for (std::size_t a = 0; a < std::size(states); ++a) {
        for (std::size_t b = 0; b < std::size(states); ++b) {
            evaluate(states[a]);
            const values got = evaluate(states[b]);
            const std::string where = std::to_string(states[b].p_psia) + " psia " +
                                      std::to_string(states[b].t_F) + " F x " +
                                      std::to_string(states[b].x_percent) + " after " +
                                      std::to_string(states[a].p_psia) + " psia " +
                                      std::to_string(states[a].t_F) + " F";
            EXPECT_EQ(got.v, fresh[b].v) << where;
            EXPECT_EQ(got.h, fresh[b].h) << where;
            EXPECT_EQ(got.s, fresh[b].s) << where;
            EXPECT_EQ(got.flag, fresh[b].flag) << where;
        }
    }
    reset_calc_error();
}

TEST_F(state_from_ptx, a_handed_over_state_answers_once_and_only_for_itself) {
    struct values { double v, h, s; };
    auto complete = [](double p, double t, double x) {
        values out{};
        complete_properties(p, t, x, &out.v, &out.h, &out.s);
        return out;
    };
    auto evaluated = [](double p, double t, double x) {
        values out{};
        properties_from_ptx(p, t, x, &out.v, &out.h, &out.s);
        return out;
    };
    auto expect_same = [](const values& a, const values& b, const char* what) {
        EXPECT_EQ(a.v, b.v) << what;
        EXPECT_EQ(a.h, b.h) << what;
        EXPECT_EQ(a.s, b.s) << what;
    };
    const values handed{1, 2, 3};
    const values own = evaluated(1000, 300, liquid);
    // Another temperature, pressure or quality is evaluated, and the hand-over is gone after.
    struct state_at { double p_psia, t_F, x_percent; };
    for (const state_at& other : {state_at{1000, std::nextafter(300.0, 301.0), liquid}, state_at{1000.5, 300, liquid},
                                  state_at{1000, 300, vapour}}) {
        hand_over_state(1000, 300, liquid, handed.v, handed.h, handed.s);
        expect_same(complete(other.p_psia, other.t_F, other.x_percent),
                    evaluated(other.p_psia, other.t_F, other.x_percent), "another state");
        expect_same(complete(1000, 300, liquid), own, "after another state");
    }
    // The state itself gets the values handed over, once; the plain
    // evaluations never take them, and forgetting drops them.
    hand_over_state(1000, 300, liquid, handed.v, handed.h, handed.s);
    expect_same(evaluated(1000, 300, liquid), own, "properties_from_ptx");
    EXPECT_EQ(property_from_ptx(1000, 300, liquid, code_enthalpy), own.h);
    expect_same(complete(1000, 300, liquid), handed, "the state handed over");
    expect_same(complete(1000, 300, liquid), own, "the second completion");
    hand_over_state(1000, 300, liquid, handed.v, handed.h, handed.s);
    forget_handed_over_state();
    expect_same(complete(1000, 300, liquid), own, "after forgetting");
    EXPECT_EQ(calc_error.flag, 0);
}
