#pragma once

#include <cstdint>

namespace Tavno::CMM {

struct vec3real_t {
    float v[3];

    float& operator[](int i) { return v[i]; }
    float operator[](int i) const { return v[i]; }
};

// 3 x 3 matrix, row by row, applied to column vectors: out = M * v.
struct mat33real_t {
    float m[3][3];

    static mat33real_t Identity();
    // Matrix with the three values on the diagonal.
    static mat33real_t Diagonal(float a, float b, float c);

    float* operator[](int row) { return m[row]; }
    const float* operator[](int row) const { return m[row]; }

    vec3real_t operator*(const vec3real_t& v) const;
    mat33real_t operator*(const mat33real_t& o) const;

    // Every element differs by at most tolerance.
    bool IsEqual(const mat33real_t& o, float tolerance) const;
    // Gauss-Jordan with partial pivoting; false for a pivot of at most 1e-6 (the output
    // is then partly computed and must not be used).
    bool InverseTo(mat33real_t& out) const;
};

// Fixed point with 16 fraction bits: 1.0 = 65536.
struct fixed15_16_t {
    std::int32_t v;

    // 64-bit product, plus one half, shifted right with sign.
    fixed15_16_t& operator*=(fixed15_16_t o);
};

struct vec3fixed_t {
    fixed15_16_t v[3];

    fixed15_16_t& operator[](int i) { return v[i]; }
    fixed15_16_t operator[](int i) const { return v[i]; }
};

struct mat33fixed_t {
    fixed15_16_t m[3][3];

    static mat33fixed_t Identity();

    fixed15_16_t* operator[](int row) { return m[row]; }
    const fixed15_16_t* operator[](int row) const { return m[row]; }

    // Each element the 64-bit sum of a row times the vector, plus one half, shifted right
    // with sign and truncated to 32 bits.
    vec3fixed_t operator*(const vec3fixed_t& v) const;
    // Each element times 65536, halves away from zero.
    mat33fixed_t& operator=(const mat33real_t& r);
    // Every element's integer difference / 65536 at most tolerance.
    bool IsEqual(const mat33fixed_t& o, float tolerance) const;
};

} // namespace Tavno::CMM
