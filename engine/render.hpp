#pragma once
// Turns the scene graph into triangle lists for a Graphics backend, and owns
// the caches of image and text textures. Each frame it finds the damaged
// rectangles (engine/damage.hpp) and redraws only those where the backend
// keeps its last frame. Images drawn upright at a steady size are drawn from
// a copy resampled to that size, and text at its rasterised size, both on
// whole pixels, as plain copies.
//
// The 320 by 480 content area is letterboxed into the output: one uniform
// scale, centred, with bars (in the clear colour) where the shapes differ.
// Objects outside the content area are still drawn into the bars, so a
// backdrop larger than the content covers them. At a content scale of 2 or
// more an image "name@2x.ext" is used in place of "name.ext" where it exists.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/damage.hpp"
#include "engine/display.hpp"
#include "engine/graphics.hpp"
#include "engine/under_store.hpp"

namespace eng {

constexpr float kContentWidth = 320;
constexpr float kContentHeight = 480;
// Objects at 1% opacity or less are not drawn: that is how the game keeps a
// touch target or a faded-out flash in place unseen, and at that opacity no
// pixel would move by more than 3 levels of 255.
constexpr float kUnseenAlpha = 0.0101f;

struct Viewport {
    float scale = 1, offsetX = 0, offsetY = 0;
    static Viewport letterbox(int pixelWidth, int pixelHeight);
    Vec2 toContent(float px, float py) const { return {(px - offsetX) / scale, (py - offsetY) / scale}; }
    Vec2 toPixels(float cx, float cy) const { return {cx * scale + offsetX, cy * scale + offsetY}; }
};

// "candya.png" -> "candya@2x.png"
std::string hiresName(const std::string& file);

class Renderer : public TextMeasurer {
public:
    // resolvePath maps (base folder, file name) to a full path, or "" when the
    // name is not acceptable.
    Renderer(Graphics* graphics, std::function<std::string(BaseDir, const std::string&)> resolvePath);
    ~Renderer() override;

    // Font names the game uses, mapped to files in the resource folder.
    void setFont(const std::string& name, const std::string& fullPath) {
        fonts_[name] = fullPath;
        forgetKept();
    }
    std::string fontPath(const std::string& name) const;
    const std::map<std::string, std::string>& fonts() const { return fonts_; }
    // Resource images are looked up in this subfolder of the resource folder.
    void setImageFolder(const std::string& folder) {
        imageFolder_ = folder;
        lookups_.clear();
        forgetKept();
    }
    // A subfolder of that one whose pictures stand in for those of the same
    // name (a language's pictures with words); "" for none. A picture it
    // lacks is the plain one.
    // How a variant's file is looked for (a stat by default; tests fake it).
    void setFileCheck(std::function<bool(const std::string&)> exists) { fileExists_ = std::move(exists); }
    void setImageVariant(const std::string& variant) {
        variant_ = variant;
        lookups_.clear();
        forgetKept();
    }

    Viewport viewport() const;
    // Builds this frame's triangles and finds what changed since the last
    // frame built. Returns false, drawing nothing, when nothing that shows
    // changed (the frame on screen is still right). An object whose look,
    // place and opacity are as in the last frame built keeps the triangles
    // it had, so a frame where one candy pulses makes the triangles of that
    // candy only.
    bool build(const std::vector<GroupPtr>& roots);
    // Sends what build() made to the backend: where the backend keeps its
    // last frame, only the damaged rectangles, clipped; else everything.
    void submit();
    // Forgets the last frame so the next build() reports a change and the
    // next submit() draws the whole output; a text that could not be
    // rasterised (its font not yet come, in the browser) is tried again.
    void invalidate() {
        forceDraw_ = true;
        ++invalidations_;
    }

    Vec2 measure(const Text& text) override;

    size_t vertexCount() const { return vertexCount_; }
    // The objects whose triangles the last build() made anew (the others kept theirs).
    size_t objectsMade() const { return made_; }
    // The rectangles the last build() found damaged (the whole output after
    // invalidate()), and the pixels the last submit() drew. Where the backend
    // keeps pixels under what moves on top (Graphics::keepsUnder), submit()
    // draws the damage grown to whole tiles (engine/under_store.hpp).
    const std::vector<PixelRect>& damage() const { return damage_; }
    long long pixelsDrawn() const { return pixelsDrawn_; }
    // Drops text and resampled textures not used for a while (once per drawn frame).
    void trimTextCache();

private:
    // What one scene object drew: a run of vertices with one texture, those
    // its entry of kept_ holds (valid until the next build).
    struct Item {
        const DisplayObject* object;
        TextureId texture;
        const Vertex* vertices;
        int count;
        uint64_t look;  // a fingerprint of texture and triangles: equal looks draw equal pixels
        PixelRect box;  // every pixel it may touch
        PixelRect inside;  // drawn alike at any height, by paint (DrawnItem::inside)
        uint64_t paint;
    };
    // What one object drew in the last frame built, kept while it stays as it was.
    struct Kept {
        uint64_t made = 0;   // the object's serial: a new object at a freed one's address starts afresh
        uint64_t state = 0;  // a hash of what its drawing reads: its fields, transform and opacity
        uint64_t frame = 0;  // the last frame built that used it
        TextureId texture = 0;
        uint64_t look = 0;
        PixelRect box, inside;
        uint64_t paint = 0;
        int w = 0, h = 0;     // an image's drawn size
        bool image = false;
        bool final = false;   // an image drawn at a size not yet steady is made again
        std::vector<Vertex> vertices;
    };
    struct TextTexture {
        TextureId id = 0;
        TextureSize size;
        uint64_t lastUsed = 0;
        uint64_t tried = 0;  // invalidations_ when it was made: one not made is tried again after the next
    };
    struct ImageTexture {
        TextureId id = 0;
        TextureSize size;
    };
    // A copy of an image resampled to the size it is drawn at.
    struct ScaledTexture {
        TextureId id = 0;
        uint64_t lastUsed = 0;
    };
    struct DrawnSize {
        const DisplayObject* object = nullptr;
        uint64_t made = 0;  // with the address, tells a new object from a freed one it replaced
        int w = 0, h = 0;
        bool operator<(const DrawnSize& o) const { return object < o.object; }
    };
    struct OutlineKey {
        int kind;
        float w, h, radius;
        int segments;
        bool operator<(const OutlineKey& o) const {
            return std::tie(kind, w, h, radius, segments) < std::tie(o.kind, o.w, o.h, o.radius, o.segments);
        }
    };
    const std::vector<Vec2>& outlineOf(const Shape& shape, float pixelsPerUnit);

    void visit(const DisplayObject& o, const Transform& parent, float parentAlpha);
    void emitQuad(TextureId tex, const Transform& t, float x0, float y0, float x1, float y1, Color top, Color bottom,
                  float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1);
    void emitTriangle(TextureId tex, Vec2 a, Vec2 b, Vec2 c, Color ca, Color cb, Color cc);
    void emitPolygon(const Transform& t, const std::vector<Vec2>& outline, const DisplayObject& o, float alpha, float h);
    void emitStroke(const Transform& t, const std::vector<Vec2>& outline, bool closed, float width, Color color);
    void emitPlaceholder(const Transform& t, float w, float h, float alpha);
    void drawImage(const Image& img, const Transform& t, float alpha);
    void drawText(const Text& txt, const Transform& t, float alpha);
    const ImageTexture* image(BaseDir base, const std::string& file);
    const ImageTexture* findImage(BaseDir base, const std::string& file, bool hires);
    // The texture a text is drawn from: as asked, or fitted into its room (fitWidth).
    const TextTexture* textTexture(const Text& txt);
    // The text at a size and wrap width, rasterised once and kept.
    const TextTexture* rasterised(const Text& txt, float fontSize, float wrapWidth);
    TextureId scaled(TextureId source, int w, int h);
    void drawLeaf(const DisplayObject& o, const Transform& t, float alpha);
    void endItem(const DisplayObject& o, size_t first, Kept& kept, uint64_t state);
    bool reuse(const DisplayObject& o, const Kept& kept);
    // Items [from, to) that touch clip (all where it is null).
    void drawItems(const PixelRect* clip, size_t from, size_t to);
    void drawOverUnder();

    Graphics* graphics_;
    std::function<std::string(BaseDir, const std::string&)> resolve_;
    std::map<std::string, std::string> fonts_;
    std::string imageFolder_;
    std::string variant_;
    std::function<bool(const std::string&)> fileExists_;
    std::unordered_map<std::string, ImageTexture> images_;  // by resolved path
    std::unordered_map<std::string, bool> exists_;          // @2x look-ups
    // (base, "@2x" wanted, file name) -> its texture, or null when it has none
    std::unordered_map<std::string, const ImageTexture*> lookups_;
    std::unordered_map<std::string, TextTexture> texts_;
    float textScale_ = 0;  // the content scale the text textures were made at
    uint64_t frame_ = 0;
    Viewport vp_;
    std::map<std::tuple<TextureId, int, int>, ScaledTexture> scaled_;
    // As drawn in the last frame built, sorted by object; and this frame's, in drawing order.
    std::vector<DrawnSize> drawnSizes_, drawnSizesNext_;
    std::map<OutlineKey, std::vector<Vec2>> outlines_;
    std::vector<Vertex> vertices_;  // where a leaf's triangles are made, before its entry of kept_ takes them
    std::vector<Item> items_;
    size_t vertexCount_ = 0;         // of all items
    std::vector<Vertex> batch_;     // consecutive items of one texture, joined for one call
    TextureId itemTexture_ = 0;
    PixelRect itemReach_;
    PixelRect itemInside_;  // a plain box's rows drawn by its sides alone (DrawnItem::inside)
    float itemSides_[4] = {};
    bool itemSteady_ = true;  // no image in the item was drawn at a size it did not have in the last frame
    std::unordered_map<const DisplayObject*, Kept> kept_;
    // The leaves of the last frame built in the order they were walked, with
    // their entries of kept_: a frame walks mostly the same leaves in the
    // same order, and finds each one's entry here without a look-up.
    std::vector<std::pair<const DisplayObject*, Kept*>> walked_, walkedNext_;
    size_t walkAt_ = 0;
    static constexpr size_t kAhead = 4;  // leaves the walk fetches ahead of it
    Kept& keptOf(const DisplayObject& o);
    void forgetKept() {
        kept_.clear();
        walked_.clear();
    }
    size_t made_ = 0;
    uint64_t builtFrame_ = 0;  // the last frame whose scene was walked to build it
    DamageTracker tracker_;
    UnderStore under_;
    size_t split_ = 0;  // this frame's items from here on are drawn over the kept under (0: none)
    bool underHeld_ = false;
    std::vector<PixelRect> damage_;
    long long pixelsDrawn_ = 0;
    bool forceDraw_ = true;  // the next build reports a change
    uint64_t invalidations_ = 0;
    bool wholeNext_ = true;  // the next submit draws the whole output
    uint64_t lastHash_ = 0;
    static constexpr uint64_t kNoHash = 0x5bd1e9955bd1e995ULL;  // the scene was not hashed
    bool moving_ = false;         // the last two builds found a leaf changed: the next one skips the hashing walk
    bool changedLeaves_ = false;  // in this build
    bool changedBefore_ = false;  // in the last build
    uint64_t sceneHash(const std::vector<GroupPtr>& roots) const;
};

}  // namespace eng
