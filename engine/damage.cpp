#include "engine/damage.hpp"

#include <algorithm>

namespace eng {

PixelRect unite(const PixelRect& a, const PixelRect& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

PixelRect intersect(const PixelRect& a, const PixelRect& b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

void subtract(const PixelRect& r, const PixelRect& hole, std::vector<PixelRect>& out) {
    const PixelRect h = intersect(r, hole);
    if (h.empty()) {
        if (!r.empty()) out.push_back(r);
        return;
    }
    // Whole rows above and below the hole; beside it, only its rows.
    if (h.y > r.y) out.push_back({r.x, r.y, r.w, h.y - r.y});
    if (h.y + h.h < r.y + r.h) out.push_back({r.x, h.y + h.h, r.w, r.y + r.h - h.y - h.h});
    if (h.x > r.x) out.push_back({r.x, h.y, h.x - r.x, h.h});
    if (h.x + h.w < r.x + r.w) out.push_back({h.x + h.w, h.y, r.x + r.w - h.x - h.w, h.h});
}

std::vector<PixelRect> mergeRects(std::vector<PixelRect> rects, size_t maxRects) {
    rects.erase(std::remove_if(rects.begin(), rects.end(), [](const PixelRect& r) { return r.empty(); }), rects.end());
    // Join overlapping pairs until none overlap (a union may reach a third).
    for (bool joined = true; joined;) {
        joined = false;
        for (size_t i = 0; i < rects.size() && !joined; ++i)
            for (size_t j = i + 1; j < rects.size(); ++j)
                if (overlaps(rects[i], rects[j])) {
                    rects[i] = unite(rects[i], rects[j]);
                    rects.erase(rects.begin() + static_cast<long>(j));
                    joined = true;
                    break;
                }
    }
    while (rects.size() > std::max<size_t>(1, maxRects)) {
        size_t bi = 0, bj = 1;
        long long best = -1;
        for (size_t i = 0; i < rects.size(); ++i)
            for (size_t j = i + 1; j < rects.size(); ++j) {
                const long long waste = unite(rects[i], rects[j]).area() - rects[i].area() - rects[j].area();
                if (best < 0 || waste < best) best = waste, bi = i, bj = j;
            }
        rects[bi] = unite(rects[bi], rects[bj]);
        rects.erase(rects.begin() + static_cast<long>(bj));
        // The union may now overlap others: merge again.
        const size_t n = rects.size();
        rects = mergeRects(std::move(rects), n);
    }
    return rects;
}

namespace {
// Marks the members of one longest increasing subsequence of seq.
std::vector<bool> longestIncreasing(const std::vector<size_t>& seq) {
    std::vector<size_t> tails;            // positions in seq ending a run of each length
    std::vector<long> prev(seq.size(), -1);
    for (size_t i = 0; i < seq.size(); ++i) {
        auto it = std::lower_bound(tails.begin(), tails.end(), seq[i],
                                   [&](size_t pos, size_t v) { return seq[pos] < v; });
        if (it != tails.begin()) prev[i] = static_cast<long>(*(it - 1));
        if (it == tails.end()) tails.push_back(i);
        else *it = i;
    }
    std::vector<bool> in(seq.size(), false);
    for (long i = tails.empty() ? -1 : static_cast<long>(tails.back()); i >= 0; i = prev[static_cast<size_t>(i)])
        in[static_cast<size_t>(i)] = true;
    return in;
}
}  // namespace

std::vector<PixelRect> DamageTracker::update(std::vector<DrawnItem> items, PixelRect output) {
    std::vector<PixelRect> damage;
    const bool sizeChanged = output.w != output_.w || output.h != output_.h || output.x != output_.x ||
                             output.y != output_.y;
    // Mostly the same objects as in the last frame, in the same order: each
    // is compared with the one at its place, and no look-up or order is needed.
    bool sameOrder = !full_ && !sizeChanged && items.size() == items_.size();
    for (size_t i = 0; sameOrder && i < items.size(); ++i) sameOrder = items[i].key == items_[i].key;
    if (full_ || sizeChanged) {
        damage.push_back(output);
    } else if (sameOrder) {
        for (size_t i = 0; i < items.size(); ++i) {
            const DrawnItem &it = items[i], &old = items_[i];
            if (old.look == it.look && old.box.x == it.box.x && old.box.y == it.box.y && old.box.w == it.box.w &&
                old.box.h == it.box.h)
                continue;
            // One colour over the same place in the stacking order: where it
            // covered both times, it drew the same.
            const PixelRect both = old.paint != 0 && old.paint == it.paint ? intersect(old.inside, it.inside) : PixelRect{};
            subtract(old.box, both, damage);
            subtract(it.box, both, damage);
        }
        for (auto& r : damage) r = intersect(r, output);
        damage = mergeRects(std::move(damage), 8);
    } else {
        std::vector<bool> matched(items_.size(), false);
        std::vector<size_t> order;      // previous positions of the kept items, in the new order
        std::vector<size_t> orderItem;  // their new positions
        std::vector<PixelRect> orderBoth;  // for a box of one colour moved, where it drew alike (else empty)
        for (size_t i = 0; i < items.size(); ++i) {
            const DrawnItem& it = items[i];
            auto found = std::lower_bound(index_.begin(), index_.end(), std::make_pair(it.key, size_t{0}));
            if (found == index_.end() || found->first != it.key) {
                damage.push_back(it.box);
                continue;
            }
            const DrawnItem& old = items_[found->second];
            matched[found->second] = true;
            PixelRect both;
            if (old.look != it.look || old.box.x != it.box.x || old.box.y != it.box.y || old.box.w != it.box.w ||
                old.box.h != it.box.h) {
                both = old.paint != 0 && old.paint == it.paint ? intersect(old.inside, it.inside) : PixelRect{};
                if (both.empty()) {
                    damage.push_back(old.box);
                    damage.push_back(it.box);
                    continue;
                }
            }
            // It takes part in the order: drawing alike where it drew alike
            // needs it over and under the same items as before.
            order.push_back(found->second);
            orderItem.push_back(i);
            orderBoth.push_back(both);
        }
        for (size_t j = 0; j < items_.size(); ++j)
            if (!matched[j]) damage.push_back(items_[j].box);
        // Items that moved in the stacking order: any pair of them that
        // swapped has one member off the longest run kept in order.
        const std::vector<bool> kept = longestIncreasing(order);
        for (size_t k = 0; k < order.size(); ++k) {
            const DrawnItem &it = items[orderItem[k]], &old = items_[order[k]];
            if (orderBoth[k].empty()) {
                if (!kept[k]) damage.push_back(it.box);
            } else if (!kept[k]) {
                damage.push_back(old.box);
                damage.push_back(it.box);
            } else {
                subtract(old.box, orderBoth[k], damage);
                subtract(it.box, orderBoth[k], damage);
            }
        }
        for (auto& r : damage) r = intersect(r, output);
        damage = mergeRects(std::move(damage), 8);
    }
    // Mostly damaged: one rectangle is cheaper than many clips.
    long long area = 0;
    for (const auto& r : damage) area += r.area();
    if (damage.size() > 1 && area * 10 > output.area() * 6) damage = {output};

    full_ = false;
    output_ = output;
    previous_ = std::move(items_);
    items_ = std::move(items);
    if (sameOrder) return damage;  // the same keys at the same places: the index stands
    index_.clear();
    for (size_t i = 0; i < items_.size(); ++i) index_.emplace_back(items_[i].key, i);
    // By key, and for one key its first item first (the one a look-up finds).
    std::sort(index_.begin(), index_.end());
    return damage;
}

}  // namespace eng
