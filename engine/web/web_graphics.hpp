#pragma once
// Drawing in the browser: WebGL 1 on the page's canvas (engine/web/backend.js
// holds the GL half). Pictures are decoded by the browser, text is drawn
// with the game's fonts loaded as web fonts.
//
// The canvas keeps its pixels between frames (a preserved drawing buffer),
// so a frame redraws only its damaged rectangles, each cleared and drawn
// under a scissor, and a still screen draws nothing. A frame's triangles
// and commands are gathered here and go to the page in one call at its
// end: one upload of the vertices, then a draw call per run of one texture.
//
// A picture's size is read from its header at once and its pixels arrive
// when the browser has decoded them; until then the frame loop waits
// (decodesPending), and a shot asked for meanwhile is taken, from the same
// frame drawn again, once they are in (takeDeferredShot).
#include <memory>
#include <string>
#include <unordered_map>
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
    // Measured by the page from the picture's pixels, once asked for (-1 until then).
    float contentReach(TextureId id) const override;
    TextureSize outputSize() const override;
    size_t textureCount() const override { return textures_.size(); }
    size_t textureBytes() const override;
    void beginFrame(Color clear) override;
    bool keepsFrame() const override { return true; }
    void beginPartialFrame(Color clear, const std::vector<PixelRect>& damage) override;
    void setClip(const PixelRect* rect) override;
    void drawTriangles(TextureId texture, const Vertex* vertices, int count) override;
    void endFrame() override;
    // Keeps the canvas as a PNG under `path` (see backend.js: BP.shots) and
    // holds the frame loop with it on the page until BP.resume().
    bool savePng(const std::string& path) override;

    // Called by the frame loop while it waits: true once a deferred shot was taken.
    bool takeDeferredShot();

private:
    // Six ints each, as backend.js's drawFrame reads them.
    enum Op : int { ClearAll = 0, ClearRect = 1, Clip = 2, NoClip = 3, Draw = 4 };
    struct Command {
        int op, a, b, c, d, e;
    };
    struct Frame {
        std::vector<Vertex> vertices;
        std::vector<Command> commands;
        void clear() {
            vertices.clear();
            commands.clear();
        }
    };
    static void send(const Frame& f);
    Frame current_, last_;
    std::unordered_map<TextureId, size_t> textures_;  // id -> its pixels' bytes, for --stats
    bool haveLast_ = false;
    bool skipping_ = false;
    std::string deferredShot_;
};

}  // namespace eng
