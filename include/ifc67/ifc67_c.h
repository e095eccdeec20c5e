/* ifc67: water and steam properties by the 1967 IFC formulation, the C
 * interface (for C, Fortran's ISO_C_BINDING, Python's ctypes, spreadsheets).
 * The same calculations as <ifc67/ifc67.h>, in engine units: F, psia,
 * quality in per cent (0 liquid, 100 vapour), cuft/lbm, btu/lbm, btu/lbm/R,
 * lbf*s/ft^2.
 *
 *     ifc67_inputs in = {0};
 *     ifc67_state st;
 *     ifc67_error err;
 *     in.temperature_F = 1000; in.pressure_psia = 1000;
 *     in.given = IFC67_GIVEN_TEMPERATURE | IFC67_GIVEN_PRESSURE;
 *     if (ifc67_solve(&in, &st, &err) == 0) printf("h = %.2f\n", st.enthalpy_btu_per_lbm);
 *     else printf("error %d in %s: %s\n", err.number, err.routine, err.message);
 *
 * Every function is reentrant. Link with -lifc67 (pkg-config ifc67). */
#ifndef IFC67_IFC67_C_H
#define IFC67_IFC67_C_H

#include <stddef.h>

#include "ifc67/ifc67_version.h"

#if defined(__GNUC__)
#define IFC67_C_API __attribute__((visibility("default")))
#else
#define IFC67_C_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Which fields of ifc67_inputs are given: a field whose bit is clear is
 * not read. The combinations, limits and error numbers are those of
 * ifc67::inputs and ifc67::solve_error in <ifc67/ifc67.h>. */
#define IFC67_GIVEN_TEMPERATURE 0x01u
#define IFC67_GIVEN_PRESSURE 0x02u
#define IFC67_GIVEN_QUALITY 0x04u
#define IFC67_GIVEN_VOLUME 0x08u
#define IFC67_GIVEN_ENTHALPY 0x10u
#define IFC67_GIVEN_ENTROPY 0x20u

typedef struct ifc67_inputs {
    double temperature_F;
    double pressure_psia;
    double quality_pct;
    double volume_cuft_per_lbm;
    double enthalpy_btu_per_lbm;
    double entropy_btu_per_lbm_R;
    unsigned int given; /* IFC67_GIVEN_... bits */
} ifc67_inputs;

/* Phases of a completed state. */
#define IFC67_LIQUID 0
#define IFC67_WET 1
#define IFC67_VAPOUR 2
#define IFC67_SUPERCRITICAL 3

/* A completed state; all 0 when the state was not solved. */
typedef struct ifc67_state {
    double temperature_F;
    double pressure_psia;
    double quality_pct;
    double volume_cuft_per_lbm;
    double enthalpy_btu_per_lbm;
    double entropy_btu_per_lbm_R;
    double saturation_temperature_F;  /* 705.47 above the critical pressure */
    double saturation_pressure_psia;  /* 0 above 705.47 F: there is none */
    double superheat_F;
    double subcooling_F;
    double viscosity_lbf_s_per_ft2;
    int phase; /* IFC67_LIQUID .. IFC67_SUPERCRITICAL */
} ifc67_state;

/* Error numbers besides the engine's (1, 3..14): */
#define IFC67_ERROR_NOT_ENOUGH_INPUT 1
#define IFC67_ERROR_ABOVE_MAXIMUM 102
#define IFC67_ERROR_BELOW_MINIMUM 103
#define IFC67_ERROR_NOT_A_NUMBER 104
#define IFC67_ERROR_NULL_ARGUMENT 105 /* a required pointer was NULL */

#define IFC67_ROUTINE_SIZE 32
#define IFC67_MESSAGE_SIZE 81

/* Why a state was not solved: number 0 and empty texts when it was. The
 * texts are always terminated, cut to their size. */
typedef struct ifc67_error {
    int number;
    char routine[IFC67_ROUTINE_SIZE];
    char message[IFC67_MESSAGE_SIZE];
    char line2[IFC67_MESSAGE_SIZE];
    char line3[IFC67_MESSAGE_SIZE];
} ifc67_error;

/* "MAJOR.MINOR.PATCH" of the library linked. */
IFC67_C_API const char* ifc67_version(void);

/* Completes one state into *state; fills *error when error is not NULL.
 * Returns the error number, 0 when solved. */
IFC67_C_API int ifc67_solve(const ifc67_inputs* inputs, ifc67_state* state, ifc67_error* error);

/* Completes count states; error_numbers (may be NULL) receives each one's
 * number. Returns how many failed, or -1 when inputs or states is NULL
 * (and count is not 0). */
IFC67_C_API long ifc67_solve_many(size_t count, const ifc67_inputs* inputs, ifc67_state* states,
                                  int* error_numbers);

/* The same, the states shared among threads (0: one per core); the results
 * are the same bit for bit whatever the number. */
IFC67_C_API long ifc67_solve_many_threads(size_t count, const ifc67_inputs* inputs, ifc67_state* states,
                                          int* error_numbers, unsigned int threads);

/* The saturation line: *pressure_psia at temperature_F (32.018..705.47 F),
 * *temperature_F at pressure_psia (0.08865..3208.23474 psia). Return the
 * error number, 0 when the value was written. */
IFC67_C_API int ifc67_saturation_pressure_psia(double temperature_F, double* pressure_psia, ifc67_error* error);
IFC67_C_API int ifc67_saturation_temperature_F(double pressure_psia, double* temperature_F, ifc67_error* error);

/* The derived properties of a single-phase state (see
 * ifc67::derived_properties): present is 1 when the values are there, 0 for
 * wet steam and for a phase that is not stable (error 15); the values are
 * then all 0 and are not values. */
#define IFC67_ERROR_NO_STABLE_PHASE 15
typedef struct ifc67_derived {
    int present;
    double density_lbm_per_cuft;
    double internal_energy_btu_per_lbm;
    double cp_btu_per_lbm_R;
    double cv_btu_per_lbm_R;
    double speed_of_sound_ft_per_s;
    double isentropic_exponent;
    double isothermal_compressibility_per_psi;
    double volume_expansivity_per_R;
    double joule_thomson_F_per_psi;
} ifc67_derived;

/* Of a state ifc67_solve completed. Returns the error number (0 also for
 * wet steam, with present 0). */
IFC67_C_API int ifc67_derived_properties(const ifc67_state* state, ifc67_derived* derived, ifc67_error* error);

#ifdef __cplusplus
}
#endif

#endif
