#include "engine/sdl/soft_redraw.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/sdl/soft_cover.hpp"

namespace eng {

namespace {

bool samePoint(const SDL_FPoint& a, const SDL_FPoint& b) { return a.x == b.x && a.y == b.y; }

// Six vertices making a rectangle p00 p10 p11, p00 p11 p01 of one colour
// with the whole picture on it: every way a picture is drawn upright,
// resized or turned. Its corners as softBlit takes them.
bool pictureQuad(const SDL_Vertex* q, SoftQuad& out) {
    static const SDL_FPoint uv[6] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
    for (int k = 0; k < 6; ++k) {
        if (!samePoint(q[k].tex_coord, uv[k])) return false;
        if (std::memcmp(&q[k].color, &q[0].color, sizeof(SDL_Color)) != 0) return false;
    }
    if (!samePoint(q[3].position, q[0].position) || !samePoint(q[4].position, q[2].position)) return false;
    const SDL_FPoint p00 = q[0].position, p10 = q[1].position, p11 = q[2].position, p01 = q[5].position;
    if (std::fabs(p10.x + p01.x - p00.x - p11.x) > 0.02f || std::fabs(p10.y + p01.y - p00.y - p11.y) > 0.02f)
        return false;
    // A rectangle, not mirrored, as softBlit draws them (a skewed one is drawn as triangles).
    const double ux = p10.x - p00.x, uy = p10.y - p00.y, vx = p01.x - p00.x, vy = p01.y - p00.y;
    if (std::fabs(ux * vx + uy * vy) > 1e-3 * std::hypot(ux, uy) * std::hypot(vx, vy) || ux * vy - uy * vx <= 0)
        return false;
    out = {p00.x, p00.y, p10.x, p10.y, p01.x, p01.y};
    return true;
}

bool sameRect(const SDL_Rect& a, const SDL_Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

}  // namespace

void SoftRedraw::begin(int w, int h) {
    now_.clear();
    now_.w = w, now_.h = h;
    keeping_ = true;
    open_ = false;
}

void SoftRedraw::forget() {
    last_.clear();
    now_.clear();
    keeping_ = false;
    open_ = false;
}

void SoftRedraw::open(const SDL_Rect& clip) {
    now_.groups.push_back({clip, now_.calls.size(), 0, {}});
    open_ = true;
}

bool SoftRedraw::add(TextureId texture, const SDL_Vertex* v, int count) {
    if (!open_ || now_.groups.back().count >= kMostCalls) return false;
    if (count <= 0) return true;
    float x0 = v[0].position.x, y0 = v[0].position.y, x1 = x0, y1 = y0;
    for (int i = 1; i < count; ++i) {
        x0 = std::min(x0, v[i].position.x), x1 = std::max(x1, v[i].position.x);
        y0 = std::min(y0, v[i].position.y), y1 = std::max(y1, v[i].position.y);
    }
    // Held to what an int holds: the box only tells which rectangles a call may touch.
    auto whole = [](float f) { return static_cast<int>(std::clamp(f, -1e9f, 1e9f)); };
    const int bx0 = whole(std::floor(x0)) - 1, by0 = whole(std::floor(y0)) - 1;
    const int bx1 = whole(std::ceil(x1)) + 1, by1 = whole(std::ceil(y1)) + 1;
    now_.calls.push_back({texture, now_.vertices.size(), count, {bx0, by0, bx1 - bx0, by1 - by0}});
    now_.vertices.insert(now_.vertices.end(), v, v + count);
    ++now_.groups.back().count;
    return true;
}

std::vector<SDL_Rect> SoftRedraw::close(const Pictures& pictures, int band) {
    open_ = false;
    Group& g = now_.groups.back();
    closedFirst_ = g.first;
    return changed(g, pictures, band);
}

std::vector<SDL_Rect> SoftRedraw::changed(Group& g, const Pictures& pictures, int band) {
    moved_.assign(g.count, 0);
    const std::vector<SDL_Rect> all{g.clip};
    if (!last_.whole || last_.w != now_.w || last_.h != now_.h) return all;
    const auto before = std::find_if(last_.groups.begin(), last_.groups.end(),
                                     [&](const Group& o) { return sameRect(o.clip, g.clip); });
    if (before == last_.groups.end() || before->count != g.count) return all;
    SoftCover cover(g.clip.x, g.clip.y, g.clip.w, g.clip.h, band);
    std::vector<unsigned char> moved(g.count, 0);
    std::vector<SoftCover> placed;
    size_t kept = 0;  // of before->placed, in order: each moved picture's place last frame
    for (size_t i = 0; i < g.count; ++i) {
        const Call& a = last_.calls[before->first + i];
        const Call& b = now_.calls[g.first + i];
        if (a.texture != b.texture || a.count != b.count) return all;
        const SDL_Vertex* va = last_.vertices.data() + a.first;
        const SDL_Vertex* vb = now_.vertices.data() + b.first;
        if (std::memcmp(va, vb, sizeof(SDL_Vertex) * static_cast<size_t>(a.count)) == 0) continue;
        // A picture moved, faded or changed its tint: what it touches at either place is drawn again.
        SoftQuad qa{}, qb{};
        const SoftPicture* pic = a.count == 6 && b.texture != 0 ? pictures(b.texture) : nullptr;
        if (!pic || !pictureQuad(va, qa) || !pictureQuad(vb, qb)) return all;
        // Its place now, kept for the next frame, which finds its old place there.
        placed.emplace_back(g.clip.x, g.clip.y, g.clip.w, g.clip.h, band);
        placed.back().add(*pic, qb);
        cover.merge(placed.back());
        if (kept < before->placed.size() && before->placed[kept].sameShape(cover)) cover.merge(before->placed[kept]);
        else cover.add(*pic, qa);
        ++kept;
        moved[i] = 1;
    }
    g.placed.swap(placed);
    std::vector<SDL_Rect> out;
    long long area = 0;
    for (const SoftRect& r : cover.rects()) {
        out.push_back({r.x, r.y, r.w, r.h});
        area += static_cast<long long>(r.w) * r.h;
    }
    // Parts covering most of the rectangle cost more calls than they save pixels.
    if (4 * area > 3 * static_cast<long long>(g.clip.w) * g.clip.h) return all;
    moved_.swap(moved);
    return out;
}

void SoftRedraw::end() {
    if (!keeping_) return;
    if (open_) now_.groups.pop_back();
    open_ = false;
    now_.whole = true;
    std::swap(last_, now_);
    now_.clear();
    keeping_ = false;
}

}  // namespace eng
