// Round trip over the whole range: states completed from (P, T), or from T and
// a quality on the saturation line, are solved again from every input pair
// of the driver and must come back within what the solvers' polished roots
// allow. The allowance is propagated from the tolerance on the matched
// property through the local derivatives of the state, so a loosely pinned
// pressure (liquid given by T and v) gets a wider one than a tightly pinned
// one (steam given by T and v). The grid crosses the saturation line, 662 F,
// the boundary line and the critical point.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "engine/error.h"
#include "engine/saturation.h"
#include "engine/state.h"
#include "engine/subregion3.h"
#include "tests/support/engine_fixture.h"

using namespace engine;
using test_support::run_steam;
using test_support::saturation_pressure_psia;
using test_support::steam_values;

namespace {

constexpr double critical_pressure = 3208.23474;
constexpr double critical_temperature = 705.47;

// The six values of a state; T, P, v, h, s share one index for the
// tolerance arithmetic.
enum quantity { qT, qP, qv, qh, qs, quantity_count };
using values = std::array<double, quantity_count>;

struct reference {
    values z;
    double X;
    bool saturated;
};

enum input_pair { Tv, Th, Ts, Pv, Ph, Ps, hs, T_alone, P_alone, pair_count };
const char* const pair_names[pair_count] = {"T-v", "T-h", "T-s", "P-v", "P-h",
                                            "P-s", "h-s", "T",   "P"};
const quantity pair_inputs[pair_count][2] = {{qT, qv}, {qT, qh}, {qT, qs}, {qP, qv}, {qP, qh},
                                             {qP, qs}, {qh, qs}, {qT, qT}, {qP, qP}};

values state_at(double p, double t, double x) {
    test_support::clear_record();
    reset_vptx3_state();
    values z{t, p, property_from_ptx(p, t, x, code_volume), property_from_ptx(p, t, x, code_enthalpy),
             property_from_ptx(p, t, x, code_entropy)};
    return z;
}

// Allowed deviation of each quantity and of the quality when the state is
// solved from the given pair, for one way of placing the state: single
// phase (unknowns P and T at fixed quality) or wet (P and X on the line).
struct allowance {
    values z{};
    double X = 0;
};

allowance allowance_for(const reference& r, input_pair pair, bool wet) {
    allowance a;
    const double P = r.z[qP], T = r.z[qT];
    // Columns: derivatives with respect to the two unknowns.
    // Central differences, one-sided where a step would leave the range of
    // the sub-regions (6000 psia, 1600 F, the triple point).
    auto within = [](double value, double low, double high) {
        return std::min(std::max(value, low), high);
    };
    std::array<values, 2> d;
    auto difference = [&](int column, const values& up, const values& down, double spacing) {
        for (int q = 0; q < quantity_count; ++q) d[column][q] = (up[q] - down[q]) / spacing;
    };
    const double p_up = within(P * (1 + 1e-6), 0.08865, wet ? critical_pressure : 6000.0);
    const double p_down = within(P * (1 - 1e-6), 0.08865, 6000.0);
    if (wet) {
        difference(0, state_at(p_up, Tsl(p_up), r.X), state_at(p_down, Tsl(p_down), r.X),
                   p_up - p_down);
        const double x_up = std::min(r.X + 0.01, 100.0);
        difference(1, state_at(P, Tsl(P), x_up), state_at(P, Tsl(P), x_up - 0.01), 0.01);
    } else {
        difference(0, state_at(p_up, T, r.X), state_at(p_down, T, r.X), p_up - p_down);
        const double t_up = within(T + 1e-4, 32.018, 1600.0);
        const double t_down = within(T - 1e-4, 32.018, 1600.0);
        difference(1, state_at(P, t_up, r.X), state_at(P, t_down, r.X), t_up - t_down);
    }

    // Residual allowed on each input: T and P are kept as given; v, h, s
    // are matched to 1e-5 by TPSHVX for single-phase states and exactly (by
    // interpolation) for wet ones; h-s is matched to PHSW's 5e-5.
    auto input_tolerance = [&](quantity q) {
        // On the line the temperature of a given pressure is Tsl's, which
        // matches the pressure to 1e-6.
        if (q == qP && wet) return 1e-6 * std::fabs(r.z[q]);
        if (q == qT || q == qP) return 1e-12 * std::fabs(r.z[q]);
        // The solvers polish their roots until v, h, s are met to about
        // 1e-12; the state's own values carry rounding of about 1e-15. Wet
        // steam found from h and s sits at Tsl of the pressure found, which
        // Tsl's own tolerance leaves a little off the line.
        return (pair == hs && wet ? 1e-8 : 1e-10) * std::fabs(r.z[q]);
    };

    std::array<double, 2> du{};
    if (pair == T_alone) {
        du = {0, 0};  // P = Psl(T) exactly
    } else if (pair == P_alone) {
        // T = Tsl(P), which matches the pressure to 1e-6.
        double slope = 0;
        Psl(T, slope);
        du = wet ? std::array<double, 2>{1e-6 * P, 0} : std::array<double, 2>{0, 1e-6 * P / slope};
    } else {
        quantity qa = pair_inputs[pair][0], qb = pair_inputs[pair][1];
        double j00 = d[0][qa], j01 = d[1][qa], j10 = d[0][qb], j11 = d[1][qb];
        double det = j00 * j11 - j01 * j10;
        double ta = input_tolerance(qa), tb = input_tolerance(qb);
        du[0] = (std::fabs(j11) * ta + std::fabs(j01) * tb) / std::fabs(det);
        du[1] = (std::fabs(j10) * ta + std::fabs(j00) * tb) / std::fabs(det);
    }
    // Twice the linear estimate, for the curvature over that distance, and a
    // floor for rounding.
    for (int q = 0; q < quantity_count; ++q)
        a.z[q] = 2 * (std::fabs(d[0][q]) * du[0] + std::fabs(d[1][q]) * du[1]) +
                 1e-8 * std::fabs(r.z[q]) + 1e-9;
    a.X = wet ? 2 * du[1] + 1e-7 : 1e-9;
    return a;
}

allowance allowance_for(const reference& r, input_pair pair) {
    const bool can_be_wet = r.saturated && r.z[qP] <= critical_pressure;
    const bool single_phase_side = r.X == 0 || r.X == 100;
    allowance a = single_phase_side ? allowance_for(r, pair, false) : allowance_for(r, pair, true);
    // A state on the line may come back on either side of it or wet.
    if (can_be_wet && single_phase_side) {
        allowance w = allowance_for(r, pair, true);
        for (int q = 0; q < quantity_count; ++q) a.z[q] = std::max(a.z[q], w.z[q]);
        a.X = std::max(a.X, w.X);
    }
    return a;
}

steam_values inputs_of(const reference& r, input_pair pair) {
    steam_values s;
    auto put = [&](quantity q) {
        double value = r.z[q];
        switch (q) {
            case qT: s.T = value; break;
            case qP: s.P = value; break;
            case qv: s.v = value; break;
            case qh: s.h = value; break;
            case qs: s.s = value; break;
            default: break;
        }
    };
    put(pair_inputs[pair][0]);
    put(pair_inputs[pair][1]);
    if (pair == T_alone || pair == P_alone) s.X = r.X;
    return s;
}

// Pairs the solvers cannot solve by their design, with the message they give.
struct by_design {
    const char* why;
    input_pair pair;
    bool (*applies)(const reference&);
    std::int16_t message_number;
};

const by_design unsolvable[] = {
    {"h and s of liquid at the triple point: an entropy of 0 counts as not given",
     hs, [](const reference& r) { return r.z[qT] == 32.018 && r.X == 0; }, 1},
};

// Where the reference cannot be pinned by derivatives: pairs that more than
// one state satisfies, and states where the formulation or its inner
// iteration leaves them loose. The solver's answer must then be a state with
// the given values near the reference.
struct loose_check {
    double p_relative, t_F, quality;
    double input_relative = 1e-5;  // how closely the given pair is met
};

const loose_check* loose(const reference& r, input_pair pair) {
    static const loose_check far{1e9, 1e9, 100}, seam{0.01, 0.3, 0.05}, critical{0.01, 0.5, 5},
        band{0.01, 0.5, 5, 1e-4};
    const double t = r.z[qT];
    // The liquid enthalpy at fixed T rises with pressure below about 490 F (and
    // has a minimum in pressure up to about 560 F): the same h belongs to wet
    // steam of low quality, which is what xtshv finds.
    if (pair == Th && r.X == 0 && !r.saturated && t < 560) return &far;
    // Water is densest near 39 F: two temperatures share each volume there,
    // and the entropy hardly changes with pressure.
    if ((pair == Pv || pair == Ts) && r.X == 0 && t < 50) return &far;
    // Sub-regions 1 and 3 meet at 662 F with a small step in every property.
    // PHSW's trials on the line pass through the liquid side as well.
    if (t == 662 && (r.X < 100 || pair == hs)) return &seam;
    // Within 0.47 F of the critical temperature sub-region 3 has more than
    // one volume at a pressure, and the start of Vptx3's iteration there
    // picks between them: the properties jump along an isobar, and a pair
    // that falls into a jump is met only as closely as the jump allows.
    if (r.saturated && t >= 705) return &band;
    // Near the critical point the properties change fast with pressure.
    if (r.saturated && t >= 700) return &critical;
    return nullptr;
}

std::vector<reference> reference_states() {
    std::vector<reference> states;
    auto complete = [&](steam_values s, bool saturated) {
        s = test_support::solved(s);
        EXPECT_TRUE(test_support::calculation_succeeded())
            << "reference " << s.T << " F " << s.P << " psia";
        if (calc_error.flag == 0) states.push_back({{s.T, s.P, s.v, s.h, s.s}, s.X, saturated});
    };
    // Compressed liquid, with the sub-region 3 liquid above 662 F.
    for (double t : {40., 100., 200., 300., 400., 500., 600., 650., 662., 680., 700.})
        for (double p : {500., 1000., 2000., 3000., 4000., 5000., 6000.})
            if (p > 1.02 * saturation_pressure_psia(t) && (t <= 662 || p > 2100))
                complete({.T = t, .P = p}, false);
    // Superheated steam, through the boundary line into sub-region 3.
    for (double t : {250., 400., 600., 690., 800., 1000., 1200., 1400., 1600.})
        for (double p : {0.1, 1., 14.696, 100., 500., 1000., 2000., 2800., 3000.})
            if (t > critical_temperature || p < saturation_pressure_psia(t) / 1.02)
                complete({.T = t, .P = p}, false);
    // Supercritical.
    for (double t : {710., 720., 750., 800., 900., 1000., 1200.})
        for (double p : {3300., 3500., 4000., 5000., 6000.}) complete({.T = t, .P = p}, false);
    // Across the critical point: liquid and steam just below the critical
    // temperature, fluid just above it, on both sides of the critical pressure.
    for (double t : {700., 703., 705., 705.3, 705.5, 706., 708.})
        for (double p : {2950., 3050., 3150., 3210., 3220., 3250., 3300.}) {
            const bool liquid = t < critical_temperature && p > 1.002 * saturation_pressure_psia(t);
            const bool steam = t > critical_temperature || p < saturation_pressure_psia(t) / 1.002;
            if (liquid || steam) complete({.T = t, .P = p}, false);
        }
    // Saturated liquid, wet steam and saturated vapour up to the critical point.
    for (double t : {32.018, 40., 100., 212., 300., 400., 500., 600., 650., 662., 670., 680., 690.,
                     700., 703., 705., 705.3, 705.4})
        for (double x : {0., 50., 100.}) complete({.T = t, .X = x}, true);
    return states;
}

std::string describe(const reference& r) {
    std::ostringstream out;
    out << r.z[qT] << " F " << r.z[qP] << " psia X " << r.X;
    return out.str();
}

TEST(RoundTrip, EveryInputPairGivesTheStateBack) {
    const std::vector<reference> states = reference_states();
    ASSERT_GT(states.size(), 150u);
    ::testing::Test::RecordProperty("reference_states", static_cast<int>(states.size()));
    const char* const names[quantity_count] = {"T", "P", "v", "h", "s"};

    std::array<double, pair_count> worst{}, worst_relative{};
    std::array<int, std::size(unsolvable)> failures_seen{};
    std::array<std::string, pair_count> worst_where;
    for (const reference& r : states) {
        for (int p = 0; p < pair_count; ++p) {
            const input_pair pair = static_cast<input_pair>(p);
            if ((pair == T_alone || pair == P_alone) && !r.saturated) continue;
            steam_values s = inputs_of(r, pair);
            test_support::clear_record();
            run_steam(s);
            SCOPED_TRACE(std::string(pair_names[pair]) + " at " + describe(r));

            const by_design* expected_failure = nullptr;
            for (const by_design& u : unsolvable)
                if (u.pair == pair && u.applies(r)) expected_failure = &u;
            if (calc_error.flag != 0 && expected_failure != nullptr)
                ++failures_seen[expected_failure - unsolvable];
            if (calc_error.flag != 0) {
                ASSERT_NE(expected_failure, nullptr)
                    << "message " << calc_error.message_number << ": " << calc_error.line1
                    << " / " << calc_error.line2;
                EXPECT_EQ(calc_error.message_number, expected_failure->message_number)
                    << expected_failure->why;
                continue;
            }
            const values got{s.T, s.P, s.v, s.h, s.s};
            for (double value : got) ASSERT_TRUE(std::isfinite(value));

            if (const loose_check* l = loose(r, pair)) {
                values check = state_at(s.P, s.T, s.X);
                for (quantity q : pair_inputs[pair])
                    // After phs the driver matches h again, at the cost of s.
                    EXPECT_NEAR(check[q], r.z[q],
                                (q == qs && pair == hs ? 1e-4 : l->input_relative) * std::fabs(r.z[q]))
                        << names[q];
                EXPECT_NEAR(s.P, r.z[qP], l->p_relative * r.z[qP]);
                EXPECT_NEAR(s.T, r.z[qT], l->t_F);
                EXPECT_NEAR(s.X, r.X, l->quality);
                continue;
            }
            const allowance a = allowance_for(r, pair);
            double ratio = std::fabs(s.X - r.X) / a.X, relative = 0;
            EXPECT_LE(std::fabs(s.X - r.X), a.X) << "X " << s.X;
            for (int q = 0; q < quantity_count; ++q) {
                EXPECT_LE(std::fabs(got[q] - r.z[q]), a.z[q])
                    << names[q] << " " << got[q] << " against " << r.z[q];
                ratio = std::max(ratio, std::fabs(got[q] - r.z[q]) / a.z[q]);
            }
            // The solved one of T and P.
            const quantity unknown = pair_inputs[pair][0] == qP ? qT : qP;
            relative = std::fabs(got[unknown] - r.z[unknown]) / r.z[unknown];
            worst_relative[pair] = std::max(worst_relative[pair], relative);
            if (ratio > worst[pair]) {
                worst[pair] = ratio;
                std::ostringstream where;
                where << describe(r) << ": T " << s.T << " P " << s.P << " X " << s.X;
                worst_where[pair] = where.str();
            }
        }
    }
    // The worst use of the allowance per pair, in the XML report.
    for (int p = 0; p < pair_count; ++p) {
        std::ostringstream note;
        note << worst[p] << " of the allowance at " << worst_where[p]
             << "; largest relative deviation of the solved T or P " << worst_relative[p];
        ::testing::Test::RecordProperty(std::string("worst_") + pair_names[p], note.str());
    }
    // Every state listed as unsolvable is still met on the grid.
    for (std::size_t u = 0; u < std::size(unsolvable); ++u) {
        EXPECT_GT(failures_seen[u], 0) << unsolvable[u].why;
        ::testing::Test::RecordProperty("unsolvable_" + std::to_string(u) + "_" + pair_names[unsolvable[u].pair],
                                        std::to_string(failures_seen[u]) + " states");
    }
}

}  // namespace
