// Reference constants and coefficients of the 1967 IFC formulation (English
// units) and of the 1975 viscosity equation, with the published digits.
#pragma once

#include <cstdint>

namespace engine {

// What a property routine delivers from p and t (SHVpt1, SHVpt2, the state
// routines, the inverse solvers).
enum class property_code : std::int16_t { entropy = 1, enthalpy = 2, volume = 3 };
inline constexpr property_code code_entropy = property_code::entropy;
inline constexpr property_code code_enthalpy = property_code::enthalpy;
inline constexpr property_code code_volume = property_code::volume;

// What SHPvt3 delivers from v and t: its code 3 is the pressure, so it has a
// type of its own and a volume code cannot reach it by mistake.
enum class subregion3_code : std::int16_t { entropy = 1, enthalpy = 2, pressure = 3 };
inline constexpr subregion3_code code_pressure = subregion3_code::pressure;

// SHPvt3's code for a state's entropy or enthalpy (its volume comes from Vptx3).
constexpr subregion3_code subregion3_code_of(property_code code) {
    return code == code_entropy ? subregion3_code::entropy : subregion3_code::enthalpy;
}

// Reference constants shared by all sub-regions.
inline constexpr double absolute_offset_R = 459.67;                 // T (R) = t (F) + 459.67
inline constexpr double critical_temperature_F = 705.47;
inline constexpr double critical_temperature_R = 1165.14;          // theta = T/1165.14
inline constexpr double critical_pressure_psia = 3208.23474;       // beta = p/3208.23474
inline constexpr double critical_volume_ft3_per_lbm = 0.0507785287;  // chi = v/0.0507785287
inline constexpr double enthalpy_scale_btu_per_lbm = 30.1463451;   // h = 30.1463451 epsilon
inline constexpr double entropy_scale_btu_per_lbm_R = 0.0258735819;  // s = 0.0258735819 sigma
inline constexpr double triple_point_temperature_F = 32.018;
inline constexpr double triple_point_pressure_psia = 0.08865;

inline constexpr double reduced_temperature(double t_F) {
    return (t_F + absolute_offset_R) / critical_temperature_R;
}

// Saturation line.
namespace saturation_constants {
inline constexpr double k1 = -7.691234564;
inline constexpr double k2 = -26.08023696;
inline constexpr double k3 = -168.1706546;
inline constexpr double k4 = 64.23285504;
inline constexpr double k5 = -118.9646225;
inline constexpr double k6 = 4.16711732;
inline constexpr double k7 = 20.9750676;
inline constexpr double k8 = 1.0e9;
inline constexpr double k9 = 6.0;
// Stored products of the slope.
inline constexpr double k5_5 = -594.8231125;
inline constexpr double k4_4 = 256.93142016;
inline constexpr double k3_3 = -504.5119638;
inline constexpr double k2_2 = -52.16047392;
inline constexpr double k7_2 = 41.9501352;
inline constexpr double k8_2 = 2e9;

// Starting estimate of Tsl: y = ((ln(3529.058214/p))^0.4 - 1.4804712555)/(-1.089944005),
// then the Chebyshev series with a0..a11 gives 1165.14/T.
inline constexpr double chebyshev_p_scale_psia = 3529.058214;
inline constexpr double chebyshev_y_offset = 1.4804712555;
inline constexpr double chebyshev_y_scale = -1.089944005;
inline constexpr double a[12] = {
    1.52264682686,      -0.682309517937,    0.164114951723,    -0.00202321648831,
    0.00192391110748,   -0.000574549418696, 6.84115542402e-05, 3.36500068426e-05,
    -1.23422483951e-05, 1.48266501702e-06,  -1.02116445578e-06, -4.09080904092e-06};
}  // namespace saturation_constants

// Boundary line between sub-regions 2 and 3: beta_L = L0 + L1 theta + L2 theta^2.
namespace boundary_constants {
inline constexpr double L0 = 15.74373327;
inline constexpr double L1 = -34.17061978;
inline constexpr double L2 = 19.31380707;
}  // namespace boundary_constants

// Sub-region 1.
namespace subregion1_constants {
inline constexpr double A0 = 6.824687741e3;
inline constexpr double A1 = -5.422063673e2;
inline constexpr double A2 = -2.096666205e4;
inline constexpr double A3 = 3.941286787e4;
inline constexpr double A4 = -6.733277739e4;
inline constexpr double A5 = 9.902381028e4;
inline constexpr double A6 = -1.093911774e5;
inline constexpr double A7 = 8.590841667e4;
inline constexpr double A8 = -4.511168742e4;
inline constexpr double A9 = 1.418138926e4;
inline constexpr double A10 = -2.017271113e3;
inline constexpr double A11 = 7.982692717;
inline constexpr double A12 = -2.616571843e-2;
inline constexpr double A13 = 1.52241179e-3;
inline constexpr double A14 = 2.284279054e-2;
inline constexpr double A15 = 2.421647003e2;
inline constexpr double A16 = 1.269716088e-10;
inline constexpr double A17 = 2.074838328e-7;
inline constexpr double A18 = 2.17402035e-8;
inline constexpr double A19 = 1.105710498e-9;
inline constexpr double A20 = 1.293441934e1;
inline constexpr double A21 = 1.308119072e-5;
inline constexpr double A22 = 6.047626338e-14;

inline constexpr double a1 = 8.438375405e-1;
inline constexpr double a2 = 5.362162162e-4;
inline constexpr double a3 = 1.72;
inline constexpr double a4 = 7.342278489e-2;
inline constexpr double a5 = 4.97585887e-2;
inline constexpr double a6 = 6.5371543e-1;
inline constexpr double a7 = 1.15e-6;
inline constexpr double a8 = 1.5108e-5;
inline constexpr double a9 = 1.4188e-1;
inline constexpr double a10 = 7.002753165;
inline constexpr double a11 = 2.995284926e-4;
inline constexpr double a12 = 2.04e-1;

// Stored products and fractions.
inline constexpr double A10_9 = -18155.440017;
inline constexpr double a5_2 = 0.0995171774;
inline constexpr double A16_19 = 2.4124605672e-09;
inline constexpr double A11_a5 = 0.397207523623688;  // stored shortened
inline constexpr double frac_17_29 = 0.5862069;
inline constexpr double frac_17_12 = 1.41666667;
inline constexpr double frac_5_12 = 0.41666667;
inline constexpr double a3_minus_1 = 0.72;
inline constexpr double exponent_minus_5_17 = -0.29411765;
}  // namespace subregion1_constants

// Sub-region 2.
namespace subregion2_constants {
inline constexpr double I1 = 4.260321148;
inline constexpr double B0 = 16.83599274;
inline constexpr double B01 = 28.56067796;
inline constexpr double B02 = -54.38923329;
inline constexpr double B03 = 0.4330662834;
inline constexpr double B04 = -0.6547711697;
inline constexpr double B05 = 8.565182058e-2;
inline constexpr double b = 0.76333333333;

inline constexpr double B11 = 6.670375918e-2, B12 = 1.388983801;
inline constexpr double B21 = 8.390104328e-2, B22 = 2.614670893e-2, B23 = -3.373439453e-2;
inline constexpr double B31 = 4.520918904e-1, B32 = 1.069036614e-1;
inline constexpr double B41 = -5.975336707e-1, B42 = -8.847535804e-2;
inline constexpr double B51 = 5.958051609e-1, B52 = -5.159303373e-1, B53 = 2.075021122e-1;
inline constexpr double B61 = 1.190610271e-1, B62 = -9.867174132e-2;
inline constexpr double B71 = 1.683998803e-1, B72 = -5.809438001e-2;
inline constexpr double B81 = 6.552390126e-3, B82 = 5.710218649e-4;
// Exponents z: 13,3 | 18,2,1 | 18,10 | 25,14 | 32,28,24 | 12,11 | 24,18 | 24,14.

inline constexpr double b61 = 4.006073948e-1;  // x61 = 14
inline constexpr double b71 = 8.636081627e-2;  // x71 = 19
inline constexpr double b81 = -8.532322921e-1;  // x81 = 54
inline constexpr double b82 = 3.460208861e-1;  // x82 = 27

inline constexpr double B9[7] = {1.936587558e2,  -1.388522425e3, 4.126607219e3, -6.508211677e3,
                                 5.745984054e3, -2.693088365e3, 5.235718623e2};

// Stored products rounded to ten significant digits.
inline constexpr double B51_32 = 19.06576515;
inline constexpr double B52_28 = -14.44604944;
inline constexpr double B53_24 = 4.980050693;
inline constexpr double B05_3 = 0.2569554617;
inline constexpr double B04_2 = -1.309542339;
// lambda b for lambda = 0..6.
inline constexpr double lambda_b[7] = {0.0,           0.76333333333, 1.526666666667, 2.29,
                                       3.053333333333, 3.816666666667, 4.58};
}  // namespace subregion2_constants

// Sub-region 3: Helmholtz function
//   psi = F0 + tau F1 + tau^2 F2 + tau^3 F3 + tau theta^-23 (E1 chi^-5 + E2) + E3 theta ln theta
//       + chi^6 sum Gj theta^-j + sum Hk tau^k + W,
//   Fn = un + wn chi + zn ln chi + sum fnk chi^-k.
namespace subregion3_constants {
inline constexpr double u0 = -6.8399;
inline constexpr double w0 = -1.7226042e-2;
inline constexpr double z0 = -4.311577033;
inline constexpr double f0[11] = {0.0,           -7.77175039,  4.20460752,     -2.76807038,
                                  2.10419707,    -1.14649588,  2.23138085e-1,  1.16250363e-1,
                                  -8.20900544e-2, 1.94129239e-2, -1.69470576e-3};  // f0[k], k = 1..10
inline constexpr double w1 = 7.08636085e-1;
inline constexpr double z1 = -7.74743016;
inline constexpr double f1[6] = {0.0, 1.23679455e1, -1.20389004e1, 5.40437422, -9.93865043e-1,
                                 6.27523182e-2};
inline constexpr double w2 = -4.29885092;
inline constexpr double z2 = 2.93655325e1;
inline constexpr double f2[7] = {0.0,        4.31430538e1, -1.41619313e1, 4.04172459,
                                 1.55546326, -1.66568935,  3.24881158e-1};
inline constexpr double w3 = 7.94841842e-6;
inline constexpr double z3 = 8.32875413;
inline constexpr double f3[9] = {0.0,        8.08859747e1, -8.3615338e1, 3.58636517e1, 7.51895954,
                                 -1.2616064e1, 1.09717462,  2.12145492,   -5.46529566e-1};
inline constexpr double E1 = -5.09073985e-4;
inline constexpr double E2 = 2.75971776e-6;
inline constexpr double E3 = 2.10636332e2;
inline constexpr double G[7] = {0.0,          0.0,          5.528935335e-2, -2.336365955e-1,
                                3.69707142e-1, -2.59641547e-1, 6.828087013e-2};  // G[j], j = 2..6
inline constexpr double H[10] = {0.0,           -2.571600553e2, -1.518783715e2, 2.220723208e1,
                                 -1.80203957e2, 2.35709622e3,   -1.462335698e4, 4.54291663e4,
                                 -7.053556432e4, 4.381571428e4};  // H[k], k = 1..9
inline constexpr double P[5] = {-1.717616747, 3.526389875, -2.690899373, 9.070982605e-1,
                                -1.138791156e-1};
inline constexpr double Q[5] = {1.301023613, -2.642777743, 1.996765362, -6.661557013e-1,
                                8.270860589e-2};
inline constexpr double R[3] = {3.426663535e-4, -1.236521258e-3, 1.155018309e-3};
inline constexpr double theta1 = 0.9626911787424687;  // reduced temperature of 662 F
inline constexpr double one_minus_theta1 = 0.0373088212575313;
// Stored products of the enthalpy and entropy derivatives. 8 H8 is
// -564284.51456: the printed -564284.5147 is one unit off in its tenth digit,
// and is kept as printed so that the results stay those of the printed tables.
inline constexpr double H8_8 = -564284.5147;
inline constexpr double H9_9 = 394341.4285;
}  // namespace subregion3_constants

// 1975 viscosity equation.
namespace viscosity_constants {
inline constexpr double reference_temperature_K = 647.27;
inline constexpr double reference_density_kg_per_m3 = 317.763;
inline constexpr double viscosity_unit_Pa_s = 1e-6;
inline constexpr double R_per_K = 1.8;
inline constexpr double kg_per_m3_per_lbm_per_ft3 = 16.018;
inline constexpr double lbf_s_per_ft2_per_Pa_s = 0.0208854342;
inline constexpr double a0 = 0.0181583;
inline constexpr double a1 = 0.0177624;
inline constexpr double a2 = 0.0105287;
inline constexpr double a3 = -0.0036744;
inline constexpr double b[6][5] = {
    {0.501938, 0.235622, -0.274637, 0.145831, -0.0270448},
    {0.162888, 0.789393, -0.743539, 0.263129, -0.0253093},
    {-0.130356, 0.673665, -0.959456, 0.347247, -0.0267758},
    {0.907919, 1.207552, -0.687343, 0.213486, -0.0822904},
    {-0.551119, 0.0670665, -0.497089, 0.100754, 0.0602253},
    {0.146543, -0.084337, 0.195286, -0.032932, -0.0202595}};
}  // namespace viscosity_constants

}  // namespace engine
