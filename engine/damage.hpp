#pragma once
// Damage tracking: which pixels of the output must be drawn again.
//
// Each frame the renderer lists what it drew, one item per scene object, with
// a fingerprint of its look (texture and triangles) and its pixel bounds. The
// tracker compares the list with the last frame's: an object that appeared,
// vanished, changed its look or moved in the stacking order damages its old
// and its new bounds. Objects that did not change damage nothing, so a still
// screen costs no pixel and a turning windmill costs its own square. This
// holds where the backend draws each pixel the same however a clip cuts an
// item (see Graphics::keepsFrame).
//
// A box of one colour that moves up or down over what did not change draws
// the same pixels where its sides ran both before and after (a popup's dark
// panel dropping in over a board at rest): only the rest of its two boxes is
// damaged.
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/graphics.hpp"

namespace eng {

struct DrawnItem {
    const void* key = nullptr;  // the scene object
    uint64_t look = 0;          // equal looks draw equal pixels
    PixelRect box;              // every pixel the item may touch
    // A part of the box that two frames of the item with equal paints draw
    // alike over equal pixels, wherever each has it (a plain box's rows
    // between its corners: its colour and sides decide them, not its
    // height); paint 0: none.
    PixelRect inside;
    uint64_t paint = 0;
};

// Overlapping rectangles become their union; then, while more than maxRects
// remain, the pair whose union wastes the fewest pixels is joined.
std::vector<PixelRect> mergeRects(std::vector<PixelRect> rects, size_t maxRects);
PixelRect unite(const PixelRect& a, const PixelRect& b);
PixelRect intersect(const PixelRect& a, const PixelRect& b);
// The pixels of r outside hole, as up to four rectangles that do not overlap.
void subtract(const PixelRect& r, const PixelRect& hole, std::vector<PixelRect>& out);
inline bool overlaps(const PixelRect& a, const PixelRect& b) { return !intersect(a, b).empty(); }

class DamageTracker {
public:
    // Takes this frame's items (in drawing order) and returns the rectangles
    // to draw again, inside `output`, not overlapping; empty when nothing
    // changed. After reset() (or an output size change) the whole output.
    std::vector<PixelRect> update(std::vector<DrawnItem> items, PixelRect output);
    void reset() { full_ = true; }
    const std::vector<DrawnItem>& items() const { return items_; }
    // The items of the frame before the last update.
    const std::vector<DrawnItem>& previous() const { return previous_; }

private:
    std::vector<DrawnItem> items_, previous_;
    // (key, position in items_), sorted by key: rebuilt every frame, so kept
    // as one array (a hash map allocated a node per item per frame).
    std::vector<std::pair<const void*, size_t>> index_;
    PixelRect output_;
    bool full_ = true;
};

}  // namespace eng
