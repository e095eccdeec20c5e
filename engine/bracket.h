// Illinois steps (regula falsi that halves the residual of an end kept twice
// running) on a bracket whose two ends' residuals differ in sign. The callers
// choose the variable (p, ln p, g), the trial and when to stop; this holds
// the bracket and the bookkeeping of which end was kept.
#pragma once

namespace engine {

// Where the line through (x_a, r_a) and (x_b, r_b) crosses zero.
inline double secant_zero(double x_a, double r_a, double x_b, double r_b) {
    return (x_a * r_b - x_b * r_a) / (r_b - r_a);
}

struct illinois_bracket {
    double a, r_a, b, r_b;
    int kept_side = 0;  // -1: a was kept by the last trial, 1: b, 0: no trial yet

    double secant() const { return secant_zero(a, r_a, b, r_b); }

    // The trial x with residual r replaces b where on_b_side, else a. Without
    // the halving a convex residual would keep one end for ever and the
    // secant would only creep towards the root.
    void take(double x, double r, bool on_b_side) {
        if (on_b_side) {
            b = x;
            r_b = r;
            if (kept_side == -1) r_a /= 2;
            kept_side = -1;
        } else {
            a = x;
            r_a = r;
            if (kept_side == 1) r_b /= 2;
            kept_side = 1;
        }
    }

    // The trial replaces the end whose residual has its sign.
    void take(double x, double r) { take(x, r, (r > 0) == (r_b > 0)); }
};

}  // namespace engine
