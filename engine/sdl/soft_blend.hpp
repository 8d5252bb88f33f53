#pragma once
// Unscaled pictures with alpha onto the software target, with the very sums
// of the renderer's own blitters for them, four pixels at a time where the
// renderer goes one by one.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "engine/sdl/soft_blit.hpp"

namespace eng {

// Calls row(in, out, n) for every row of a picture drawn unscaled with its
// top-left texel on pixel (x, y), cut to the target's clip: n texels from
// `in` go onto n pixels from `out`.
template <class Row>
void forClippedRows(const SoftPicture& src, const SoftTarget& dst, int x, int y, Row row) {
    const int x0 = std::max({x, dst.clipX0, 0}), x1 = std::min({x + src.w, dst.clipX1, dst.w});
    const int y0 = std::max({y, dst.clipY0, 0}), y1 = std::min({y + src.h, dst.clipY1, dst.h});
    if (x0 >= x1 || y0 >= y1) return;
    const auto* base = reinterpret_cast<const uint8_t*>(src.pixels);
    for (int r = y0; r < y1; ++r) {
        const auto* in = reinterpret_cast<const uint32_t*>(base + static_cast<std::ptrdiff_t>(r - y) * src.pitch) +
                         (x0 - x);
        auto* out = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(dst.pixels) +
                                                static_cast<std::ptrdiff_t>(r) * dst.pitch) +
                    x0;
        row(in, out, x1 - x0);
    }
}

// An untinted picture, its top-left texel on pixel (x, y), clipped to the
// target's clip: per channel s * a / 256 + d * (255 - a) / 256, each sum cut
// to a whole number; clear texels leave the pixel, opaque ones replace it.
void softBlend(const SoftPicture& src, const SoftTarget& dst, int x, int y);

// Draws a picture with alpha unscaled and upright, its top-left corner on
// pixel (x, y), its alpha multiplied by modA and its colours by the mods, with
// the very sums (and divisions by 255) of the renderer's own blender for such
// a copy, so it draws the same pixels as the renderer, in a fraction of the time.
void softCopy(const SoftPicture& src, const SoftTarget& dst, int x, int y, uint8_t modA, uint8_t modR, uint8_t modG,
              uint8_t modB);

}  // namespace eng
