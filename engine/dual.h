// A forward-mode dual number in two independent variables: a value and its
// two first partial derivatives, carried through the arithmetic exactly.
// The value part of every operation is the plain double operation on the
// values, so a formula evaluated over duals gives, in its value part, the
// same bits as the same formula over doubles.
#pragma once

#include <cmath>

namespace engine {

struct dual {
    double value = 0;
    double dx = 0;  // partial derivative by the first variable
    double dy = 0;  // partial derivative by the second variable

    constexpr dual() = default;
    constexpr dual(double v) : value(v) {}  // a constant: both derivatives 0
    constexpr dual(double v, double d_x, double d_y) : value(v), dx(d_x), dy(d_y) {}

    static constexpr dual first_variable(double v) { return {v, 1, 0}; }
    static constexpr dual second_variable(double v) { return {v, 0, 1}; }

    dual& operator+=(const dual& b) { return *this = *this + b; }
    dual& operator-=(const dual& b) { return *this = *this - b; }
    dual& operator*=(const dual& b) { return *this = *this * b; }

    friend constexpr dual operator+(const dual& a, const dual& b) {
        return {a.value + b.value, a.dx + b.dx, a.dy + b.dy};
    }
    friend constexpr dual operator-(const dual& a, const dual& b) {
        return {a.value - b.value, a.dx - b.dx, a.dy - b.dy};
    }
    friend constexpr dual operator-(const dual& a) { return {-a.value, -a.dx, -a.dy}; }
    friend constexpr dual operator*(const dual& a, const dual& b) {
        return {a.value * b.value, a.dx * b.value + a.value * b.dx, a.dy * b.value + a.value * b.dy};
    }
    friend constexpr dual operator/(const dual& a, const dual& b) {
        const double q = a.value / b.value;
        return {q, (a.dx - q * b.dx) / b.value, (a.dy - q * b.dy) / b.value};
    }
    // With a plain number on one side: the same value bits as the double
    // operation, and no products with zero derivatives (which would turn an
    // infinite value into a NaN derivative).
    friend constexpr dual operator+(const dual& a, double b) { return {a.value + b, a.dx, a.dy}; }
    friend constexpr dual operator+(double a, const dual& b) { return {a + b.value, b.dx, b.dy}; }
    friend constexpr dual operator-(const dual& a, double b) { return {a.value - b, a.dx, a.dy}; }
    friend constexpr dual operator-(double a, const dual& b) { return {a - b.value, -b.dx, -b.dy}; }
    friend constexpr dual operator*(const dual& a, double b) { return {a.value * b, a.dx * b, a.dy * b}; }
    friend constexpr dual operator*(double a, const dual& b) { return {a * b.value, a * b.dx, a * b.dy}; }
    friend constexpr dual operator/(const dual& a, double b) { return {a.value / b, a.dx / b, a.dy / b}; }
    friend constexpr dual operator/(double a, const dual& b) {
        const double q = a / b.value;
        return {q, -q * b.dx / b.value, -q * b.dy / b.value};
    }
};

inline dual exp(const dual& a) {
    const double e = std::exp(a.value);
    return {e, e * a.dx, e * a.dy};
}
inline dual log(const dual& a) { return {std::log(a.value), a.dx / a.value, a.dy / a.value}; }
inline dual sqrt(const dual& a) {
    const double r = std::sqrt(a.value);
    return {r, a.dx / (2 * r), a.dy / (2 * r)};
}
// a^n for a whole n, the value by the library power function as the
// formulas take it; the slope n a^(n-1) stays right where a is 0 or negative.
inline dual pow(const dual& a, int n) {
    const double slope = n * std::pow(a.value, n - 1);
    return {std::pow(a.value, n), slope * a.dx, slope * a.dy};
}

}  // namespace engine
