#pragma once
// Small value types shared by every part of the engine.
#include <cstdint>

namespace eng {

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
};

struct Vec2 {
    float x = 0, y = 0;
};

// One corner of a triangle handed to the renderer: position in output pixels,
// a colour that multiplies the texture, texture coordinates in 0..1.
struct Vertex {
    float x = 0, y = 0;
    Color color;
    float u = 0, v = 0;
};

}  // namespace eng
