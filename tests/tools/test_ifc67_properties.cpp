// ifc67's derived-property and saturation columns: chosen by --properties
// and --saturation, each with its unit in the header, the engine's values
// converted, empty where they do not exist (wet steam, an unstable phase, a
// state off the saturation line, a row not solved), and the usage errors.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/derivatives.h"
#include "engine/error.h"
#include "engine/subregion3.h"
#include "tests/tools/ifc67_fixture.h"

namespace {

using namespace ifc67_test;

constexpr int first_extra = 11;  // after T .. viscosity

std::vector<std::string> header_after_properties(const std::string& out) {
    std::vector<std::string> f = fields_of(lines_of(out).at(0));
    return {f.begin() + first_extra, f.end()};
}

engine::derived_properties engine_derived(double p_psia, double t_F, double x) {
    engine::reset_calc_error();
    engine::reset_vptx3_state();
    engine::derived_properties d;
    EXPECT_TRUE(engine::derived_properties_at(p_psia, t_F, x, d));
    return d;
}

// Written with %.10g: equal to the engine's value to 1e-9 relative.
void expect_value(const std::string& field, double expected, const char* name) {
    ASSERT_FALSE(field.empty()) << name;
    EXPECT_NEAR(std::stod(field), expected, 1e-9 * std::fabs(expected)) << name;
}

TEST(Ifc67Properties, ChosenColumnsInTheirOrderWithEngineUnits) {
    auto r = run({"--properties", "cp,w,rho,kappa_T,mu_JT,u,cv,kappa,alpha"}, "T,P\n1000,1000\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> expected_header = {
        "cp[btu/lbm/R]", "w[ft/s]", "rho[lbm/cuft]", "kappa_T[1/psia]", "mu_JT[F/psia]",
        "u[btu/lbm]",    "cv[btu/lbm/R]", "kappa[1]", "alpha[1/F]", "error", "message"};
    EXPECT_EQ(header_after_properties(r.out), expected_header);
    const std::vector<std::string> row = fields_of(lines_of(r.out).at(1));
    const engine::derived_properties d = engine_derived(1000, 1000, 100);
    expect_value(row[first_extra + 0], d.cp_btu_per_lbm_R, "cp");
    expect_value(row[first_extra + 1], d.speed_of_sound_ft_per_s, "w");
    expect_value(row[first_extra + 2], d.density_lbm_per_ft3, "rho");
    expect_value(row[first_extra + 3], d.isothermal_compressibility_per_psi, "kappa_T");
    expect_value(row[first_extra + 4], d.joule_thomson_F_per_psi, "mu_JT");
    expect_value(row[first_extra + 5], d.internal_energy_btu_per_lbm, "u");
    expect_value(row[first_extra + 6], d.cv_btu_per_lbm_R, "cv");
    expect_value(row[first_extra + 7], d.isentropic_exponent, "kappa");
    expect_value(row[first_extra + 8], d.volume_expansivity_per_R, "alpha");
    EXPECT_EQ(row.at(first_extra + 9), "0");
    // Without the options the output is as before.
    EXPECT_EQ(header_after_properties(run({}, "T,P\n1000,1000\n").out), (std::vector<std::string>{"error", "message"}));
}

TEST(Ifc67Properties, UnitsFollowTheSystemAndTheNearestColumns) {
    // si: exact standard factors.
    auto si = run({"--units", "si", "--properties", "all"}, "T[F],P[psia]\n1000,1000\n");
    ASSERT_EQ(si.status, 0) << si.err;
    EXPECT_EQ(header_after_properties(si.out),
              (std::vector<std::string>{"rho[kg/m3]", "u[kJ/kg]", "cp[kJ/(kg*K)]", "cv[kJ/(kg*K)]", "w[m/s]",
                                        "kappa[1]", "kappa_T[1/MPa]", "alpha[1/K]", "mu_JT[K/MPa]", "error",
                                        "message"}));
    const std::vector<std::string> row = fields_of(lines_of(si.out).at(1));
    const engine::derived_properties d = engine_derived(1000, 1000, 100);
    const double kg_per_lbm = 0.45359237, m_per_ft = 0.3048, kJ_per_btu = 1.05505585262;
    const double psi_per_MPa = 1e6 / (4.4482216152605 / (0.0254 * 0.0254));
    expect_value(row[first_extra + 0], d.density_lbm_per_ft3 * kg_per_lbm / (m_per_ft * m_per_ft * m_per_ft), "rho");
    expect_value(row[first_extra + 1], d.internal_energy_btu_per_lbm * kJ_per_btu / kg_per_lbm, "u");
    expect_value(row[first_extra + 2], d.cp_btu_per_lbm_R * kJ_per_btu / kg_per_lbm * 1.8, "cp");
    expect_value(row[first_extra + 4], d.speed_of_sound_ft_per_s * m_per_ft, "w");
    expect_value(row[first_extra + 6], d.isothermal_compressibility_per_psi * psi_per_MPa, "kappa_T");
    expect_value(row[first_extra + 7], d.volume_expansivity_per_R * 1.8, "alpha");
    expect_value(row[first_extra + 8], d.joule_thomson_F_per_psi / 1.8 * psi_per_MPa, "mu_JT");

    // The header's own units: P in bar, h in Joule/g, a density column read
    // in kg/m3: the compressibility per bar, u in Joule/g, rho in kg/m3.
    auto own = run({"--properties", "kappa_T,u,rho"}, "P[bar],h[Joule/g],rho[kg/m3]\n10,3000,4\n");
    ASSERT_EQ(own.status, 0) << own.err;
    EXPECT_EQ(header_after_properties(own.out),
              (std::vector<std::string>{"kappa_T[1/bar]", "u[Joule/g]", "rho[kg/m3]", "error", "message"}));
}

TEST(Ifc67Properties, SaturationColumnsOnTheLineOnly) {
    auto r = run({"--saturation", "--properties", "cp"}, "T,P,X\n212,,\n300,,50\n1000,1000,\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(header_after_properties(r.out),
              (std::vector<std::string>{"cp[btu/lbm/R]", "vf[cuft/lbm]", "vfg[cuft/lbm]", "vg[cuft/lbm]",
                                        "hf[btu/lbm]", "hfg[btu/lbm]", "hg[btu/lbm]", "sf[btu/lbm/R]",
                                        "sfg[btu/lbm/R]", "sg[btu/lbm/R]", "error", "message"}));
    const std::vector<std::string> lines = lines_of(r.out);
    // Saturated liquid at 212 F: its own v, h, s are the f values, bit for bit
    // as written; cp is the liquid's.
    const std::vector<std::string> liquid = fields_of(lines.at(1));
    EXPECT_EQ(liquid[first_extra + 1], liquid[3]) << "vf is the row's v";
    EXPECT_EQ(liquid[first_extra + 4], liquid[4]) << "hf is the row's h";
    EXPECT_EQ(liquid[first_extra + 7], liquid[5]) << "sf is the row's s";
    EXPECT_NEAR(std::stod(liquid[first_extra + 5]), 970.31, 0.01);  // hfg
    EXPECT_NEAR(std::stod(liquid[first_extra]), 1.0069, 1e-4);
    // Wet steam: the mixture's v lies between vf and vg by its quality; no cp.
    const std::vector<std::string> wet = fields_of(lines.at(2));
    EXPECT_EQ(wet[first_extra], "");
    const double vf = std::stod(wet[first_extra + 1]), vg = std::stod(wet[first_extra + 3]);
    EXPECT_NEAR(std::stod(wet[3]), 0.5 * vf + 0.5 * vg, 1e-9 * vg);
    EXPECT_NEAR(std::stod(wet[first_extra + 2]), vg - vf, 1e-9 * vg);
    // Superheated steam: no saturation values.
    const std::vector<std::string> steam = fields_of(lines.at(3));
    EXPECT_NE(steam[first_extra], "");
    for (int i = 1; i <= 9; ++i) EXPECT_EQ(steam[first_extra + i], "") << i;
}

TEST(Ifc67Properties, NearTheCriticalPointLargeFiniteOrEmpty) {
    auto r = run({"--properties", "cp,w", "--saturation"}, "T,P\n705.4,3208\n705.47,\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = lines_of(r.out);
    const std::vector<std::string> near = fields_of(lines.at(1));
    const double cp = std::stod(near[first_extra]);
    EXPECT_GT(cp, 50);
    EXPECT_TRUE(std::isfinite(cp));
    // At the critical point the saturated phase has no stable derivatives:
    // empty, while the state and its f, fg, g values are there.
    const std::vector<std::string> critical = fields_of(lines.at(2));
    EXPECT_EQ(critical[first_extra], "");
    EXPECT_EQ(critical[first_extra + 1], "");
    EXPECT_NE(critical[first_extra + 2], "");
    EXPECT_EQ(critical.at(first_extra + 11), "0");
}

TEST(Ifc67Properties, RowsNotSolvedKeepEveryFieldEmpty) {
    auto r = run({"--properties", "all", "--saturation"}, "T,P\n1700,1000\n1000\n");
    const std::vector<std::string> lines = lines_of(r.out);
    const std::size_t columns = fields_of(lines.at(0)).size();
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> f = fields_of(lines[i]);
        ASSERT_EQ(f.size(), columns) << lines[i];
        for (std::size_t c = first_extra; c < columns - 2; ++c) EXPECT_EQ(f[c], "") << lines[i];
    }
}

TEST(Ifc67Properties, UsageErrorsNameTheFault) {
    struct usage_case {
        std::vector<const char*> args;
        const char* message;
    };
    const usage_case cases[] = {
        {{"--properties", "cp,bogus"}, "unknown property \"bogus\" for --properties"},
        {{"--properties", "cp,w,CP"}, "--properties names cp twice"},
        {{"--properties"}, "--properties needs all or a list"},
        {{"--properties="}, "unknown property \"\""},
    };
    for (const usage_case& c : cases) {
        auto r = run(c.args, "T,P\n1000,1000\n");
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
    // Names are matched without regard to case.
    EXPECT_EQ(run({"--properties", "RHO,Kappa_t"}, "T,P\n1000,1000\n").status, 0);
    EXPECT_NE(ifc67_tool::help_text().find("--properties LIST"), std::string::npos);
    EXPECT_NE(ifc67_tool::help_text().find("--saturation"), std::string::npos);
}

}  // namespace
