/* The C header used from C itself (compiled as C99 with -pedantic). */
#include <stdio.h>
#include <string.h>

#include "ifc67/ifc67_c.h"

/* Solves one state through the C records and returns the error number. A pressure of 0 or below
   counts as not given. The enthalpy is written only on success; the message is copied either way,
   cut to message_size. */
int c_interface_solve(double temperature_F, double pressure_psia, double* enthalpy_btu_per_lbm, char* message,
                      int message_size) {
    ifc67_inputs in;
    ifc67_state st;
    ifc67_error err;
    int number;
    memset(&in, 0, sizeof in);
    in.temperature_F = temperature_F;
    in.pressure_psia = pressure_psia;
    in.given = IFC67_GIVEN_TEMPERATURE | (pressure_psia > 0 ? IFC67_GIVEN_PRESSURE : 0u);
    number = ifc67_solve(&in, &st, &err);
    if (number == 0) *enthalpy_btu_per_lbm = st.enthalpy_btu_per_lbm;
    snprintf(message, (size_t)message_size, "%s", err.message);
    return number;
}
