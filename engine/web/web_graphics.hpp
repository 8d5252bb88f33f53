#pragma once
// Drawing in the browser: WebGL 1 on the page's canvas (engine/web/backend.js
// holds the GL half). Triangles go to the GPU as the engine made them, eight
// floats a vertex, one draw call per list; pictures are decoded by the
// browser, text is drawn with the game's fonts loaded as web fonts.
//
// A picture's size is read from its header at once and its pixels arrive
// when the browser has decoded them; until then the frame loop waits
// (decodesPending), and a shot asked for meanwhile is taken, from the same
// frame drawn again, once they are in (takeDeferredShot).
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics.hpp"

namespace eng {

class WebGraphics : public Graphics {
public:
    // False when the page has no WebGL.
    static bool available();
    WebGraphics();
    TextureId loadImage(const std::string& path, TextureSize* size) override;
    TextureId renderText(const TextRequest& request, TextureSize* size) override;
    void freeTexture(TextureId id) override;
    TextureSize outputSize() const override;
    void beginFrame(Color clear) override;
    void setClip(const PixelRect* rect) override;
    void drawTriangles(TextureId texture, const Vertex* vertices, int count) override;
    void endFrame() override;
    // Keeps the canvas as a PNG under `path` (see backend.js: BP.shots) and
    // holds the frame loop with it on the page until BP.resume().
    bool savePng(const std::string& path) override;

    // Called by the frame loop while it waits: true once a deferred shot was taken.
    bool takeDeferredShot();

private:
    struct Batch {
        TextureId texture;
        size_t first;
        int count;
    };
    struct Frame {
        Color clear;
        std::vector<Vertex> vertices;
        std::vector<Batch> batches;
    };
    void replay(const Frame& f);
    Frame current_, last_;
    bool haveLast_ = false;
    bool skipping_ = false;
    std::string deferredShot_;
};

}  // namespace eng
