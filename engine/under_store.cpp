#include "engine/under_store.hpp"

#include <algorithm>

namespace eng {

namespace {
bool same(const DrawnItem& a, const DrawnItem& b) {
    return a.key == b.key && a.look == b.look && a.box.x == b.box.x && a.box.y == b.box.y && a.box.w == b.box.w &&
           a.box.h == b.box.h;
}
long long areaOf(const std::vector<PixelRect>& rects) {
    long long a = 0;
    for (const PixelRect& r : rects) a += r.area();
    return a;
}
}  // namespace

void UnderStore::reset() {
    active_ = false;
    split_ = candidate_ = nullptr;
    candidateFrames_ = 0;
    std::fill(kept_.begin(), kept_.end(), false);
}

void UnderStore::invalidate(const PixelRect& r) {
    const PixelRect c = intersect(r, output_);
    if (c.empty()) return;
    for (int ty = c.y / kTile; ty <= (c.y + c.h - 1) / kTile; ++ty)
        for (int tx = c.x / kTile; tx <= (c.x + c.w - 1) / kTile; ++tx) kept_[static_cast<size_t>(ty) * columns_ + tx] = false;
}

void UnderStore::markKept(const PixelRect& r) {
    for (int ty = r.y / kTile; ty * kTile < r.y + r.h; ++ty)
        for (int tx = r.x / kTile; tx * kTile < r.x + r.w; ++tx) kept_[static_cast<size_t>(ty) * columns_ + tx] = true;
}

size_t UnderStore::plan(const std::vector<DrawnItem>& items, const std::vector<DrawnItem>& previous,
                        const std::vector<PixelRect>& damage, PixelRect output) {
    if (output.w != output_.w || output.h != output_.h || output.x != output_.x || output.y != output_.y) {
        output_ = output;
        columns_ = (output.w + kTile - 1) / kTile;
        rows_ = (output.h + kTile - 1) / kTile;
        kept_.assign(static_cast<size_t>(columns_) * rows_, false);
        reset();
    }
    if (damage.empty()) return active_ ? splitAt_ : 0;
    size_t first = 0;  // the first item that differs from the last frame's
    while (first < items.size() && first < previous.size() && same(items[first], previous[first])) ++first;
    const long long damaged = areaOf(damage);
    // Much damage, or a large item changed first (a popup's panel moving,
    // which damages only its edges): much of the output is over the under.
    const bool large = damaged * 8 >= output.area() || (first < items.size() && items[first].box.area() * 8 >= output.area());
    // Or little damage where what lies under it is drawn many layers deep
    // (a pulsing candy over its cell, its neighbours' edges and the backdrop):
    // copying a tile back costs far less than blending the layers again.
    size_t moving = 0;  // items that differ from the last frame's at their place
    for (size_t i = first; i < items.size() && moving <= kFewMoving; ++i)
        if (i >= previous.size() || !same(items[i], previous[i])) ++moving;
    auto layered = [&](size_t at) {
        if (moving > kFewMoving) return false;
        long long drawn = 0;
        for (size_t i = 0; i < at && i < items.size() && drawn < damaged * kLayers; ++i)
            for (const PixelRect& d : damage) drawn += intersect(items[i].box, d).area();
        return drawn >= damaged * kLayers;
    };
    // Worth a split there: much damage or many layers of it, and many of the items under it in the damage.
    auto worth = [&](size_t at) {
        if (at >= items.size() || at < kMinUnder || !(large || layered(at))) return false;
        size_t under = 0;
        for (size_t i = 0; i < at && under < kMinUnder; ++i)
            for (const PixelRect& d : damage)
                if (overlaps(items[i].box, d)) {
                    ++under;
                    break;
                }
        return under >= kMinUnder;
    };
    // The same item first changed in two frames running (ten, for little damage).
    auto settled = [&](size_t at) {
        if (candidate_ != items[at].key) candidate_ = items[at].key, candidateFrames_ = 0;
        return ++candidateFrames_ >= (large ? 2 : kLayeredFrames);
    };
    auto take = [&](size_t at) {
        active_ = true;
        split_ = items[at].key;
        splitAt_ = at;
        smallFrames_ = changedFrames_ = 0;
        std::fill(kept_.begin(), kept_.end(), false);
        return at;
    };

    if (active_) {
        // The split where it was, or found again; gone, the store goes with it.
        size_t at = splitAt_ < items.size() && items[splitAt_].key == split_ ? splitAt_ : items.size();
        for (size_t i = 0; at == items.size() && i < items.size(); ++i)
            if (items[i].key == split_) at = i;
        smallFrames_ = large || (at < items.size() && layered(at)) ? 0 : smallFrames_ + 1;
        changedFrames_ = first < at ? changedFrames_ + 1 : 0;
        if (at == items.size() || smallFrames_ >= kSmallFrames || changedFrames_ >= kChangedFrames) {
            reset();
        } else {
            if (first < at) {
                // Something under changed: the tiles it touched, or all when the under's objects are not those of the last frame.
                const bool sameKeys = at == splitAt_ && std::equal(items.begin(), items.begin() + static_cast<long>(at),
                                                                   previous.begin(), [](const DrawnItem& x, const DrawnItem& y) {
                                                                       return x.key == y.key;
                                                                   });
                if (!sameKeys) {
                    std::fill(kept_.begin(), kept_.end(), false);
                } else {
                    for (size_t i = first; i < at; ++i)
                        if (!same(items[i], previous[i])) invalidate(items[i].box), invalidate(previous[i].box);
                }
            }
            splitAt_ = at;
            // Much more at rest above it: the split moves up.
            if (first >= at + kMinUnder && worth(first) && settled(first)) return take(first);
            return at;
        }
    }
    if (!worth(first)) {
        candidate_ = nullptr, candidateFrames_ = 0;
        return 0;
    }
    return settled(first) ? take(first) : 0;
}

std::vector<UnderStore::Run> UnderStore::runs(const std::vector<PixelRect>& damage) const {
    // The tiles the damage touches, then each row's spans of tiles alike,
    // joined with the span of the same columns in the row above.
    std::vector<bool> wanted(kept_.size(), false);
    for (const PixelRect& d : damage) {
        const PixelRect c = intersect(d, output_);
        if (c.empty()) continue;
        for (int ty = c.y / kTile; ty <= (c.y + c.h - 1) / kTile; ++ty)
            for (int tx = c.x / kTile; tx <= (c.x + c.w - 1) / kTile; ++tx) wanted[static_cast<size_t>(ty) * columns_ + tx] = true;
    }
    std::vector<Run> out;
    std::vector<size_t> open, next;  // runs of out ending at the row above
    for (int ty = 0; ty < rows_; ++ty) {
        next.clear();
        for (int tx = 0; tx < columns_;) {
            if (!wanted[static_cast<size_t>(ty) * columns_ + tx]) {
                ++tx;
                continue;
            }
            const bool k = tileKept(tx, ty);
            int end = tx + 1;
            while (end < columns_ && wanted[static_cast<size_t>(ty) * columns_ + end] && tileKept(end, ty) == k) ++end;
            const int x0 = tx * kTile, x1 = std::min(end * kTile, output_.w);
            const int y0 = ty * kTile, y1 = std::min((ty + 1) * kTile, output_.h);
            bool joined = false;
            for (size_t o : open) {
                Run& r = out[o];
                if (r.kept == k && r.rect.x == x0 && r.rect.w == x1 - x0) {
                    r.rect.h = y1 - r.rect.y;
                    next.push_back(o);
                    joined = true;
                    break;
                }
            }
            if (!joined) {
                out.push_back({PixelRect{x0, y0, x1 - x0, y1 - y0}, k});
                next.push_back(out.size() - 1);
            }
            tx = end;
        }
        open.swap(next);
    }
    // A kept run is copied back only where damaged: its tiles need not be whole.
    std::vector<Run> cut;
    cut.reserve(out.size());
    for (const Run& r : out) {
        if (!r.kept) {
            cut.push_back(r);
            continue;
        }
        for (const PixelRect& d : damage)
            if (const PixelRect c = intersect(r.rect, d); !c.empty()) cut.push_back({c, true});
    }
    return cut;
}

}  // namespace eng
