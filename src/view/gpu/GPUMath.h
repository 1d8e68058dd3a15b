#pragma once

// The small float vectors and matrices the OpenGL layer hands to the fixed-function pipeline.

namespace Tavno::GPU::float_ns {

struct vec3_t {
    float v[3] = {0.0f, 0.0f, 0.0f};
};

struct vec4_t {
    float v[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

// 4 x 4 in OpenGL's column order: m[column * 4 + row].
struct matrix4_t {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

} // namespace Tavno::GPU::float_ns
