#pragma once
// An unscaled, untinted picture with alpha blended onto the software target
// with the very sums of the renderer's own blitter for that copy (per channel
// s * a / 256 + d * (255 - a) / 256, each sum cut to a whole number; clear
// texels leave the pixel, opaque ones replace it), four pixels at a time
// where the renderer goes one by one.
#include "engine/sdl/soft_blit.hpp"

namespace eng {

// The picture's top-left texel on pixel (x, y), clipped to the target's clip.
void softBlend(const SoftPicture& src, const SoftTarget& dst, int x, int y);

}  // namespace eng
