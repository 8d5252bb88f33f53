#include "engine/web/web_graphics.hpp"

#include <emscripten.h>

#include <algorithm>
#include <cmath>

#include "engine/files.hpp"
#include "engine/line_break.hpp"
#include "engine/log.hpp"
#include "engine/picture.hpp"

// clang-format off
EM_JS(int, bp_gl_available, (), { return BP.gl ? 1 : 0; });
EM_JS(int, bp_load_image, (const char* path, int* size, int maxSide), { return BP.loadImage(UTF8ToString(path), size, maxSide); });
EM_JS(int, bp_render_text, (const char* font, int px, const char* text, int wrap, int align, int* size), {
    return BP.renderText(UTF8ToString(font), px, UTF8ToString(text), wrap, align, size);
});
EM_JS(int, bp_text_width, (const char* font, int px, const char* text), {
    return BP.textWidth(UTF8ToString(font), px, UTF8ToString(text));
});
EM_JS(void, bp_free_texture, (int id), { BP.freeTexture(id); });
EM_JS(float, bp_content_reach, (int id), { return BP.contentReach(id); });
EM_JS(int, bp_canvas_width, (), { return BP.canvas.width; });
EM_JS(int, bp_canvas_height, (), { return BP.canvas.height; });
EM_JS(void, bp_draw_frame, (const int* commands, int count, const void* vertices, int vertexCount), {
    BP.drawFrame(commands, count, vertices, vertexCount);
});
EM_JS(void, bp_end_frame, (), { BP.endFrame(); });
EM_JS(int, bp_decoding, (), { return BP.decoding + BP.waitingFiles; });
EM_JS(void, bp_take_shot, (const char* name), { BP.takeShot(UTF8ToString(name)); });
EM_JS(void, bp_hold_for_shot, (), { BP.frozen = true; });
EM_JS(int, bp_frozen, (), { return BP.frozen ? 1 : 0; });
// clang-format on

namespace eng {

// Two floats of position, four of colour and two of texture coordinates. A new field in Vertex
// would shift what the JavaScript side reads.
static_assert(sizeof(Vertex) == 8 * sizeof(float), "backend.js reads a Vertex as eight floats");

namespace {
// Text beyond this is never seen; the desktop cuts it the same way.
constexpr size_t kMaxTextBytes = 4096;
size_t utf8Prefix(const std::string& text, size_t bytes) {
    if (text.size() <= bytes) return text.size();
    while (bytes > 0 && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80) --bytes;
    return bytes;
}
// A clear colour as 0xRRGGBB.
int rgb(Color c) {
    auto byte = [](float f) { return static_cast<int>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255)); };
    return byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}
}  // namespace

bool WebGraphics::available() { return bp_gl_available() != 0; }

WebGraphics::WebGraphics() = default;

TextureId WebGraphics::loadImage(const std::string& path, TextureSize* size) {
    int wh[2] = {0, 0};
    if (size) *size = TextureSize{};
    // Measured before the browser decodes it, as on the desktop. A shipped
    // picture still on its way is not here yet: its size comes from the
    // asset list, which the backend holds to the same cap.
    std::string missing;
    const auto bytes = Files::readPath(path, kMaxPictureBytes, &missing);
    if (!bytes && missing != "does not exist") return 0;
    if (const std::string why = bytes ? pictureRefusal(*bytes, true) : ""; !why.empty()) {
        logLine("graphics: image refused: " + path + ": " + why);
        return 0;
    }
    const TextureId id = bp_load_image(path.c_str(), wh, kMaxPictureSide);
    if (size) *size = id ? TextureSize{wh[0], wh[1]} : TextureSize{};
    if (id) textures_[id] = static_cast<size_t>(wh[0]) * wh[1] * 4;
    return id;
}

TextureId WebGraphics::renderText(const TextRequest& r, TextureSize* size) {
    int wh[2] = {0, 0};
    std::string text = r.text.substr(0, utf8Prefix(r.text, kMaxTextBytes));
    const int px = std::max(1, r.pixelSize);
    if (r.wrapWidth > 0) {
        // Broken into lines here, by the rule the desktop wraps by, on the
        // widths the backend draws them at.
        const auto fits = [&](std::string_view line) {
            return bp_text_width(r.fontPath.c_str(), px, std::string(line).c_str()) <= r.wrapWidth;
        };
        std::string lines;
        for (const std::string& line : wrapLines(text, fits)) lines += (lines.empty() ? "" : "\n") + line;
        text = std::move(lines);
    }
    const int align = r.align == TextAlign::Center ? 1 : r.align == TextAlign::Right ? 2 : 0;
    const TextureId id = bp_render_text(r.fontPath.c_str(), px, text.c_str(), r.wrapWidth, align, wh);
    if (size) *size = id ? TextureSize{wh[0], wh[1]} : TextureSize{};
    if (id) textures_[id] = static_cast<size_t>(wh[0]) * wh[1] * 4;
    return id;
}

void WebGraphics::freeTexture(TextureId id) {
    textures_.erase(id);
    bp_free_texture(id);
}

float WebGraphics::contentReach(TextureId id) const { return bp_content_reach(id); }

size_t WebGraphics::textureBytes() const {
    size_t bytes = 0;
    for (const auto& [id, b] : textures_) bytes += b;
    return bytes;
}

TextureSize WebGraphics::outputSize() const { return {bp_canvas_width(), bp_canvas_height()}; }

void WebGraphics::beginFrame(Color clear) {
    // A shot held on the canvas stays there: the rest of its frame is not drawn.
    skipping_ = bp_frozen() != 0;
    if (skipping_) return;
    current_.clear();
    current_.commands.push_back({ClearAll, 0, 0, 0, 0, rgb(clear)});
}

void WebGraphics::beginPartialFrame(Color clear, const std::vector<PixelRect>& damage) {
    skipping_ = bp_frozen() != 0;
    if (skipping_) return;
    current_.clear();
    for (const PixelRect& r : damage) current_.commands.push_back({ClearRect, r.x, r.y, r.w, r.h, rgb(clear)});
}

void WebGraphics::setClip(const PixelRect* rect) {
    if (skipping_) return;
    if (rect) current_.commands.push_back({Clip, rect->x, rect->y, rect->w, rect->h, 0});
    else current_.commands.push_back({NoClip, 0, 0, 0, 0, 0});
}

void WebGraphics::drawTriangles(TextureId texture, const Vertex* vertices, int count) {
    count -= count % 3;
    if (skipping_ || !vertices || count <= 0) return;
    current_.commands.push_back({Draw, texture, static_cast<int>(current_.vertices.size()), count, 0, 0});
    current_.vertices.insert(current_.vertices.end(), vertices, vertices + count);
}

void WebGraphics::send(const Frame& f) {
    static_assert(sizeof(Command) == 6 * sizeof(int), "backend.js reads a command as six ints");
    if (f.commands.empty()) return;
    bp_draw_frame(&f.commands.front().op, static_cast<int>(f.commands.size()), f.vertices.data(),
                  static_cast<int>(f.vertices.size()));
}

void WebGraphics::endFrame() {
    if (skipping_) {
        skipping_ = false;
        return;
    }
    send(current_);
    // Kept so that a shot waiting for pictures can draw this frame again
    // (a shot's frame is always drawn whole).
    std::swap(last_, current_);
    haveLast_ = true;
    bp_end_frame();
}

bool WebGraphics::savePng(const std::string& path) {
    if (!haveLast_) {
        logLine("graphics: no finished frame to save as " + path);
        return false;
    }
    if (bp_decoding() > 0) {
        deferredShot_ = path;
        bp_hold_for_shot();
        return true;
    }
    // The frame after endFrame may have begun drawing over the canvas.
    send(last_);
    bp_take_shot(path.c_str());
    return true;
}

bool WebGraphics::takeDeferredShot() {
    if (deferredShot_.empty() || bp_decoding() > 0) return false;
    send(last_);
    bp_take_shot(deferredShot_.c_str());
    deferredShot_.clear();
    return true;
}

}  // namespace eng
