#pragma once
// The picture of what lies under the objects moving on top, kept: while a
// popup drops in over a board at rest, the board's pixels are drawn once and
// then copied back under each new position of the popup instead of being
// drawn again.
//
// The frame's items (in drawing order) are split in two at one item, the
// split: those before it are "under". Once a frame's first changed item has
// been the same one for two frames, with much damage and many items under
// it in the damage (or for ten frames, with little damage over many layers
// of them while only a few items change), it becomes the split; it moves up the same way when far
// more comes to rest, and is given up when it goes, when the damage stays
// small and shallow or when what is under keeps changing. The output is cut into square tiles; a tile is kept
// once the under has been drawn there alone and saved, and stays kept until
// an item under the split changes over it. A frame then draws its damage
// tile by tile: a kept tile is copied back where damaged and only the items
// from the split on are drawn on it; any other tile draws the under, saves
// it, then the rest.
#include <cstddef>
#include <vector>

#include "engine/damage.hpp"

namespace eng {

class UnderStore {
public:
    static constexpr int kTile = 64;
    // Fewer items than this under the first change: drawing them costs no more than copying.
    static constexpr size_t kMinUnder = 8;
    // Little damage is worth a split too where the items under it cover it
    // kLayers times over, while at most kFewMoving items change and the same
    // one has changed first for kLayeredFrames frames running (a pulsing hint).
    static constexpr long long kLayers = 4;
    static constexpr size_t kFewMoving = 4;
    static constexpr int kLayeredFrames = 10;
    // Frames of little damage (and few layers under it) before the split is given up.
    static constexpr int kSmallFrames = 30;
    // Frames running in which something under changed before the split is given up.
    static constexpr int kChangedFrames = 12;

    struct Run {
        PixelRect rect;
        bool kept;  // copied back; else the under is drawn and saved
    };

    // Decides this frame's split from the last frame's items and this one's
    // and the damage found. Returns the split's position in `items` (0: no
    // split this frame, the frame is drawn as it would be without a store).
    size_t plan(const std::vector<DrawnItem>& items, const std::vector<DrawnItem>& previous,
                const std::vector<PixelRect>& damage, PixelRect output);
    // The damage as runs that do not overlap: grown to whole tiles where the
    // under is drawn and saved, cut to the damage where it is copied back.
    std::vector<Run> runs(const std::vector<PixelRect>& damage) const;
    // The under has been drawn alone over `r` (whole tiles) and saved.
    void markKept(const PixelRect& r);
    bool active() const { return active_; }
    // Forgets everything (a whole frame, a new output size).
    void reset();

private:
    void invalidate(const PixelRect& r);
    bool tileKept(int tx, int ty) const { return kept_[static_cast<size_t>(ty) * columns_ + tx]; }

    bool active_ = false;
    const void* split_ = nullptr;  // the key of the first item drawn over the under
    size_t splitAt_ = 0;           // its position in the last frame
    const void* candidate_ = nullptr;
    int candidateFrames_ = 0, smallFrames_ = 0, changedFrames_ = 0;
    PixelRect output_;
    int columns_ = 0, rows_ = 0;
    std::vector<bool> kept_;
};

}  // namespace eng
