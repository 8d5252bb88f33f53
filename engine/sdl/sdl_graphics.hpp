#pragma once
// Graphics on an SDL_Renderer: the window's renderer or an offscreen software
// one. The header names SDL types only by forward declaration, so a start-up
// file may choose a backend without pulling SDL into its includes.
#include <memory>
#include <vector>

#include "engine/graphics.hpp"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Window;

namespace eng {

// An offscreen w x h RGBA target drawn by SDL's software renderer. Needs no
// video subsystem and no display. Returns nullptr (and logs) on failure.
std::unique_ptr<Graphics> makeOffscreenGraphics(int w, int h);

class SdlGraphics : public Graphics {
public:
    // Takes ownership of renderer and of target (the software renderer's
    // surface, or null for a window renderer); both are destroyed with this
    // object, the renderer first. present: endFrame shows the frame on a
    // window; otherwise endFrame only flushes the queued drawing.
    // surfaceWindow: the renderer is a software one drawing into this
    // window's surface, which keeps its pixels, so a partial frame updates
    // only its damaged rectangles on screen.
    SdlGraphics(SDL_Renderer* renderer, SDL_Surface* target, bool present, SDL_Window* surfaceWindow = nullptr);
    ~SdlGraphics() override;
    SdlGraphics(const SdlGraphics&) = delete;
    SdlGraphics& operator=(const SdlGraphics&) = delete;

    // Returns 0 (size 0x0) when the file cannot be read.
    TextureId loadImage(const std::string& path, TextureSize* size) override;
    // Returns 0 (size 0x0) when the font cannot be opened; a font that failed
    // once is not retried. Empty text gives a real 1x1 transparent texture
    // reported as 0 wide and one line high, so layout keeps its line height.
    TextureId renderText(const TextRequest& request, TextureSize* size) override;
    void freeTexture(TextureId id) override;
    TextureId scaledTexture(TextureId src, int w, int h) override;
    float contentReach(TextureId id) const override;
    size_t textureCount() const override;
    size_t textureBytes() const override;
    TextureSize outputSize() const override;
    void beginFrame(Color clear) override;
    bool keepsFrame() const override;
    void beginPartialFrame(Color clear, const std::vector<PixelRect>& damage) override;
    void setClip(const PixelRect* rect) override;
    bool keepsUnder() const override;
    void saveUnder(const PixelRect& rect) override;
    void restoreUnder(const PixelRect& rect) override;
    void dropUnder() override;
    // Triangles naming an unknown or freed texture are skipped.
    void drawTriangles(TextureId texture, const Vertex* vertices, int count) override;
    void endFrame() override;
    // The last frame that endFrame closed. A target that keeps its frame (an
    // offscreen one, a window surface) is read back as it stands, so between
    // frames. A GPU window's drawing is kept and replayed into the renderer
    // for the read-back, even after its present or in the middle of the next
    // frame, which is replayed after it (textures freed since that frame are
    // left out).
    // False (and logged) when no frame has finished yet or writing fails.
    bool savePng(const std::string& path) override;
    // The pixels of the last finished frame as savePng sees them, RGBA, row
    // after row; empty when there is none.
    std::vector<unsigned char> readPixels();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
