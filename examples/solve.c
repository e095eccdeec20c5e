/* Steam at 1000 F and 1000 psia, and a state the formulation cannot fix,
 * through the C interface of libifc67. */
#include <stdio.h>

#include <ifc67/ifc67_c.h>

int main(void) {
    ifc67_inputs in = {0};
    ifc67_state st;
    ifc67_error err;
    in.temperature_F = 1000;
    in.pressure_psia = 1000;
    in.given = IFC67_GIVEN_TEMPERATURE | IFC67_GIVEN_PRESSURE;
    if (ifc67_solve(&in, &st, &err) != 0) {
        printf("error %d in %s: %s\n", err.number, err.routine, err.message);
        return 1;
    }
    printf("h = %.2f btu/lbm, superheat = %.2f F\n", st.enthalpy_btu_per_lbm, st.superheat_F);

    in.given = IFC67_GIVEN_TEMPERATURE; /* 1000 F alone */
    printf("1000 F alone: error %d (%s)\n", ifc67_solve(&in, &st, &err), err.message);
    printf("libifc67 %s\n", ifc67_version());
    return 0;
}
