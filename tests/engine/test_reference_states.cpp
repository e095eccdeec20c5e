// High-pressure and near-critical states against reference values, closely
// enough that a wrong coefficient of sub-regions 1 to 3 fails here even when
// every consistency check still holds (a Gibbs or Helmholtz function with one
// wrong coefficient is still perfectly consistent with itself).
//
// Source of the values: v, h and s computed by an independent implementation
// of the 1967 formulation with all of its terms (sub-region 3 with its
// liquid-side terms), 1000 to 6000 psia, 640 to 1200 F. They are not printed
// table values. This engine agrees with them to about 1.5e-7 (relative); the
// tolerance of 1e-6 is a tenth of a unit in the fifth significant digit that
// the programs show, so a change that moves a shown digit fails.
#include <cmath>

#include "engine/constants.h"
#include "engine/subregion1.h"
#include "engine/subregion2.h"
#include "engine/subregion3.h"
#include "tests/support/engine_fixture.h"

using namespace engine;
using namespace test_support;

namespace {

constexpr double relative_tolerance = 1e-6;

struct reference_state {
    double p_psia, t_F;
    double quality_pct;  // 0: liquid side, 100: vapour side
    int subregion;
    double v_ft3_per_lbm, h_btu_per_lbm, s_btu_per_lbm_R;
};

constexpr double liquid = 0, vapour = 100;

// Independent implementation's values (see the head of this file).
constexpr reference_state reference_states[] = {
    {1000, 700, vapour, 2, 0.6079604469, 1325.89598, 1.514888477},
    {1000, 900, vapour, 2, 0.7602863661, 1448.457554, 1.612602249},
    {1000, 1000, vapour, 2, 0.8295437901, 1505.443664, 1.653048483},
    {2000, 640.8, vapour, 2, 0.1949797777, 1150.040183, 1.298790408},
    {2000, 705, vapour, 2, 0.2523125019, 1246.704858, 1.384409194},
    {2000, 710, vapour, 2, 0.2557357609, 1252.341949, 1.389238961},
    {3000, 680, liquid, 3, 0.0288534415, 745.7966214, 0.9240129422},
    {3000, 690, liquid, 3, 0.0313280693, 775.1467748, 0.9496463583},
    {3000, 700, vapour, 3, 0.09816732492, 1060.463847, 1.196638251},
    {3000, 700.33, vapour, 3, 0.09884289714, 1062.461307, 1.198360445},
    {3000, 710, vapour, 3, 0.1138437748, 1105.507168, 1.235328457},
    {3500, 680, liquid, 3, 0.0274558337, 733.5835463, 0.9110162596},
    {3500, 705, liquid, 3, 0.03213406805, 795.7877293, 0.9649453268},
    {3500, 720, vapour, 3, 0.05544015569, 943.1434684, 1.090393869},
    {3500, 800, vapour, 2, 0.1363787429, 1224.645187, 1.32418272},
    {3500, 900, vapour, 2, 0.1763573986, 1338.22437, 1.411202409},
    {4000, 640, liquid, 1, 0.02396946512, 661.5893298, 0.8445929062},
    {4000, 690, liquid, 3, 0.02752476409, 743.285994, 0.9172706202},
    {4000, 710, vapour, 3, 0.03035087001, 786.6998488, 0.9546883447},
    {4000, 720, vapour, 3, 0.03281369591, 816.4754953, 0.9800315784},
    {4000, 900, vapour, 2, 0.1463063605, 1311.553416, 1.380652126},
    {4000, 1000, vapour, 2, 0.1751854262, 1403.632789, 1.446089007},
    {4000, 1200, vapour, 2, 0.2210490666, 1552.205021, 1.541665381},
    {5000, 640, liquid, 1, 0.02336478998, 656.7001325, 0.8361664001},
    {5000, 662, liquid, 1, 0.02437923189, 687.7627503, 0.8641315762},
    {5000, 710, vapour, 3, 0.02765598641, 763.7883382, 0.9305437913},
    {5000, 750, vapour, 3, 0.03382211102, 854.9002232, 1.007036703},
    {5000, 800, vapour, 3, 0.0590666252, 1042.925529, 1.159250951},
    {6000, 700, liquid, 3, 0.02564349902, 736.0940726, 0.9025526481},
    {6000, 705, liquid, 3, 0.02594986348, 743.7526005, 0.9091423688},
    {6000, 710, vapour, 3, 0.02627330301, 751.7497443, 0.9159940736},
    {6000, 750, vapour, 3, 0.02978302765, 822.8779865, 0.9757520253},
    {6000, 800, vapour, 3, 0.03965279967, 945.1036114, 1.074632492},
    {6000, 1200, vapour, 2, 0.1391169709, 1505.852084, 1.474821183},
};

void expect_close(double value, double reference, const reference_state& r, const char* what) {
    EXPECT_NEAR(value, reference, relative_tolerance * std::fabs(reference))
        << what << " at " << r.p_psia << " psia, " << r.t_F << " F";
}

}  // namespace

using reference_states_test = fresh_engine;

// What the programs show: the driver from temperature and pressure alone.
TEST_F(reference_states_test, driver_from_temperature_and_pressure) {
    for (const reference_state& r : reference_states) {
        test_support::steam_values s;
        s.T = r.t_F;
        s.P = r.p_psia;
        test_support::clear_record();
        engine::reset_vptx3_state();
        test_support::run_steam(s, 0);
        ASSERT_EQ(calc_error.flag, 0) << r.p_psia << " psia, " << r.t_F << " F: "
                                      << calc_error.line1;
        EXPECT_EQ(s.X, r.quality_pct) << r.p_psia << " psia, " << r.t_F << " F";
        expect_close(s.v, r.v_ft3_per_lbm, r, "v");
        expect_close(s.h, r.h_btu_per_lbm, r, "h");
        expect_close(s.s, r.s_btu_per_lbm_R, r, "s");
    }
}

// The same states through the routine of their own sub-region, so that a
// failure names the sub-region whose coefficients are wrong.
TEST_F(reference_states_test, each_subregion_routine_on_its_own) {
    for (const reference_state& r : reference_states) {
        engine::reset_calc_error();
        engine::reset_vptx3_state();
        double v = 0, h = 0, s = 0;
        if (r.subregion == 3) {
            v = Vptx3(r.p_psia, r.t_F, r.quality_pct);
            h = SHPvt3(v, r.t_F, subregion3_code::enthalpy);
            s = SHPvt3(v, r.t_F, subregion3_code::entropy);
        } else {
            const auto routine = r.subregion == 1 ? SHVpt1 : SHVpt2;
            v = routine(r.p_psia, r.t_F, code_volume);
            h = routine(r.p_psia, r.t_F, code_enthalpy);
            s = routine(r.p_psia, r.t_F, code_entropy);
        }
        EXPECT_EQ(calc_error.flag, 0) << "sub-region " << r.subregion << " at " << r.p_psia
                                      << " psia, " << r.t_F << " F: "
                                      << calc_error.message_buffers[0];
        expect_close(v, r.v_ft3_per_lbm, r, "v");
        expect_close(h, r.h_btu_per_lbm, r, "h");
        expect_close(s, r.s_btu_per_lbm_R, r, "s");
    }
}
