#pragma once
// The drawing backend. The engine turns the scene graph into triangle lists in
// output pixels; a backend only loads textures, rasterises text and submits
// triangles. engine/sdl/ has the SDL renderer (window or offscreen software);
// another platform adds its own beside it.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/types.hpp"

namespace eng {

using TextureId = int;  // 0 means "no texture": the triangles are drawn in their vertex colours

struct TextureSize {
    int w = 0, h = 0;
};

// A rectangle of output pixels: x, y its top-left corner.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
    long long area() const { return empty() ? 0 : static_cast<long long>(w) * h; }
};

enum class TextAlign { Left, Center, Right };

struct TextRequest {
    std::string fontPath;   // a .ttf/.otf file
    int pixelSize = 12;     // already multiplied by the content scale
    std::string text;       // UTF-8, may hold '\n'
    int wrapWidth = 0;      // pixels; 0 = no wrapping
    TextAlign align = TextAlign::Left;
};

class Graphics {
public:
    virtual ~Graphics() = default;
    // Loads an image file (PNG or JPEG). Returns 0 when it cannot be read.
    virtual TextureId loadImage(const std::string& path, TextureSize* size) = 0;
    // Rasterises text in opaque white on transparent; the vertex colour tints it.
    // Returns 0 when the font cannot be opened.
    virtual TextureId renderText(const TextRequest& request, TextureSize* size) = 0;
    virtual void freeTexture(TextureId id) = 0;
    // A new texture holding the whole of src resampled to w x h pixels, so
    // that it can be drawn one texel to one pixel. 0 when the backend cannot.
    virtual TextureId scaledTexture(TextureId src, int w, int h) { (void)src; (void)w; (void)h; return 0; }
    // How far from its centre, in texels, a texture has anything not fully
    // clear; negative when unknown. A turned picture damages no more than
    // that circle (the windmill's sails sweep a circle, not their square).
    virtual float contentReach(TextureId id) const { (void)id; return -1; }
    // The textures held and their pixels' bytes, for the memory figures (0 where unknown).
    virtual size_t textureCount() const { return 0; }
    virtual size_t textureBytes() const { return 0; }
    // Size of what is drawn into, in pixels (the window's drawable, or the offscreen target).
    virtual TextureSize outputSize() const = 0;
    virtual void beginFrame(Color clear) = 0;
    // True when what was drawn stays in the output after endFrame (a window
    // surface or an offscreen target, not a swapped GPU back buffer), so a
    // frame may redraw only its damaged parts, and when every pixel is drawn
    // the same however a clip cuts what is drawn, so that such a frame
    // equals a whole one.
    virtual bool keepsFrame() const { return false; }
    // Begins a frame that redraws only `damage` (pixel rectangles inside the
    // output, not overlapping): each is cleared, and endFrame shows only them
    // where the platform allows. Only when keepsFrame().
    virtual void beginPartialFrame(Color clear, const std::vector<PixelRect>& damage) { (void)damage; beginFrame(clear); }
    // A store of output pixels, for what lies under objects moving on top (a
    // board under a popup dropping in): saveUnder copies a rectangle of the
    // frame being drawn into it, restoreUnder copies it back (that rectangle
    // of a partial frame then counts as cleared). Only where keepsUnder();
    // dropUnder lets the pixels go.
    virtual bool keepsUnder() const { return false; }
    virtual void saveUnder(const PixelRect& rect) { (void)rect; }
    virtual void restoreUnder(const PixelRect& rect) { (void)rect; }
    virtual void dropUnder() {}
    // Limits the drawing that follows to a rectangle; null lifts the limit.
    virtual void setClip(const PixelRect* rect) { (void)rect; }
    // A triangle list: count is a multiple of 3. Coordinates are output pixels.
    virtual void drawTriangles(TextureId texture, const Vertex* vertices, int count) = 0;
    virtual void endFrame() = 0;
    // Writes the last finished frame as a PNG. False on failure.
    virtual bool savePng(const std::string& path) = 0;
};

}  // namespace eng
