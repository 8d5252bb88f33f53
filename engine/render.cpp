#include "engine/render.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_set>

#include "engine/log.hpp"

namespace eng {

// The smaller ratio wins, so the whole content fits, and the spare room is split evenly. An output
// of 1080 by 1920 has ratios 3.375 and 4: the scale is 3.375, offsetX 0 and offsetY (1920 - 1620)
// / 2 = 150. A size of zero or less returns the default scale of 1, so toContent() does not divide
// by zero.
Viewport Viewport::letterbox(int w, int h) {
    Viewport v;
    if (w <= 0 || h <= 0) return v;
    v.scale = std::min(w / kContentWidth, h / kContentHeight);
    v.offsetX = (w - kContentWidth * v.scale) / 2;
    v.offsetY = (h - kContentHeight * v.scale) / 2;
    return v;
}

std::string hiresName(const std::string& file) {
    const auto slash = file.find_last_of('/');
    const auto dot = file.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return file + "@2x";
    return file.substr(0, dot) + "@2x" + file.substr(dot);
}

Renderer::Renderer(Graphics* graphics, std::function<std::string(BaseDir, const std::string&)> resolvePath)
    : graphics_(graphics), resolve_(std::move(resolvePath)), fileExists_([](const std::string& path) {
          struct stat st {};
          return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
      }) {}

// Textures are freed through the backend, so it must outlive the renderer. An image drawn at its
// own size uses the texture in images_ and adds nothing to scaled_, so that texture is freed once.
Renderer::~Renderer() {
    if (!graphics_) return;
    for (auto& [k, t] : images_)
        if (t.id) graphics_->freeTexture(t.id);
    for (auto& [k, t] : texts_)
        if (t.id) graphics_->freeTexture(t.id);
    for (auto& [k, t] : scaled_)
        if (t.id) graphics_->freeTexture(t.id);
}

std::string Renderer::fontPath(const std::string& name) const {
    auto it = fonts_.find(name);
    if (it != fonts_.end()) return it->second;
    return resolve_(BaseDir::Resource, name);
}

Viewport Renderer::viewport() const {
    if (!graphics_) return Viewport::letterbox(static_cast<int>(kContentWidth), static_cast<int>(kContentHeight));
    const TextureSize s = graphics_->outputSize();
    return Viewport::letterbox(s.w, s.h);
}

namespace {
Color withAlpha(Color c, float a) { return {c.r, c.g, c.b, c.a * a}; }
Color lerp(Color a, Color b, float k) {
    return {a.r + (b.r - a.r) * k, a.g + (b.g - a.g) * k, a.b + (b.b - a.b) * k, a.a + (b.a - a.a) * k};
}
// Corners of a rounded rectangle, clockwise from the top-left arc.
std::vector<Vec2> roundedOutline(float w, float h, float r, int seg) {
    // Limits the radius to half the shorter side, so neighbouring arcs do not cross: a 40 by 20
    // box with radius 15 gets 10.
    r = std::max(0.0f, std::min(r, std::min(w, h) / 2));
    std::vector<Vec2> pts;
    const float hw = w / 2, hh = h / 2;
    const Vec2 centres[4] = {{-hw + r, -hh + r}, {hw - r, -hh + r}, {hw - r, hh - r}, {-hw + r, hh - r}};
    for (int c = 0; c < 4; ++c) {
        // Each arc starts a quarter turn after the last; the first runs from pi, at the left edge,
        // to 1.5 pi, at the top, as y grows downwards. Both ends are included, so a seg of 3 gives
        // 4 points a corner and 16 in all.
        const float start = 3.14159265f * (1.0f + 0.5f * c);
        for (int i = 0; i <= seg; ++i) {
            const float a = start + 1.5707963f * i / seg;
            pts.push_back({centres[c].x + r * std::cos(a), centres[c].y + r * std::sin(a)});
        }
    }
    return pts;
}
std::vector<Vec2> circleOutline(float r, int seg) {
    std::vector<Vec2> pts;
    for (int i = 0; i < seg; ++i) {
        const float a = 6.2831853f * i / seg;
        pts.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return pts;
}
}  // namespace

// The reference points into outlines_ and holds until a later call clears that map, so use it
// before asking for another outline.
const std::vector<Vec2>& Renderer::outlineOf(const Shape& s, float px) {
    // Kept by shape and size: a board's 81 cells share one, and making it
    // anew for each shape in every frame was most of a frame's allocations.
    OutlineKey key{static_cast<int>(s.kind()), s.w, s.h, s.radius, 0};
    // Radius 10 at 2 pixels a unit gives a circle 20 segments and a rounded corner 10. Fields that
    // do not affect the points are zeroed, so a rounded rectangle without a radius shares the
    // entry of a plain one of its size.
    if (s.kind() == ObjectKind::Circle) key.segments = std::clamp(static_cast<int>(s.radius * px), 16, 96), key.w = key.h = 0;
    else if (s.kind() == ObjectKind::RoundedRect && s.radius > 0)
        key.segments = std::clamp(static_cast<int>(s.radius * px / 2), 3, 16);
    else key.kind = static_cast<int>(ObjectKind::Rect), key.radius = 0;
    if (auto found = outlines_.find(key); found != outlines_.end()) return found->second;
    if (outlines_.size() >= 512) outlines_.clear();  // shapes of ever new sizes (a tween) do not pile up
    std::vector<Vec2> pts;
    if (s.kind() == ObjectKind::Circle) pts = circleOutline(s.radius, key.segments);
    else if (key.segments > 0) pts = roundedOutline(s.w, s.h, s.radius, key.segments);
    else pts = {{-s.w / 2, -s.h / 2}, {s.w / 2, -s.h / 2}, {s.w / 2, s.h / 2}, {-s.w / 2, s.h / 2}};
    return outlines_.emplace(key, std::move(pts)).first->second;
}

void Renderer::emitTriangle(TextureId tex, Vec2 a, Vec2 b, Vec2 c, Color ca, Color cb, Color cc) {
    itemTexture_ = tex;
    vertices_.push_back({a.x, a.y, ca, 0, 0});
    vertices_.push_back({b.x, b.y, cb, 0, 0});
    vertices_.push_back({c.x, c.y, cc, 0, 0});
}

void Renderer::emitQuad(TextureId tex, const Transform& t, float x0, float y0, float x1, float y1, Color top,
                        Color bottom, float u0, float v0, float u1, float v1) {
    const Vec2 p00 = t.apply({x0, y0}), p10 = t.apply({x1, y0}), p11 = t.apply({x1, y1}), p01 = t.apply({x0, y1});
    itemTexture_ = tex;
    const Vertex v[6] = {{p00.x, p00.y, top, u0, v0},    {p10.x, p10.y, top, u1, v0},
                         {p11.x, p11.y, bottom, u1, v1}, {p00.x, p00.y, top, u0, v0},
                         {p11.x, p11.y, bottom, u1, v1}, {p01.x, p01.y, bottom, u0, v1}};
    vertices_.insert(vertices_.end(), v, v + 6);
}

void Renderer::emitPolygon(const Transform& t, const std::vector<Vec2>& outline, const DisplayObject& o, float alpha,
                           float h) {
    // A fan from the centre: every outline we make is convex.
    auto colourAt = [&](float y) {
        // At height 40 a point at y -10 lies (-10 + 20) / 40 = 0.25 of the way from the top colour
        // to the bottom one. A height of zero falls back to the plain fill instead of dividing by
        // it.
        if (!o.hasGradient || h <= 0) return withAlpha(o.fill, alpha);
        return withAlpha(lerp(o.gradientTop, o.gradientBottom, std::clamp((y + h / 2) / h, 0.0f, 1.0f)), alpha);
    };
    const Vec2 c = t.apply({0, 0});
    const Color cc = colourAt(0);
    for (size_t i = 0; i < outline.size(); ++i) {
        const Vec2 a = outline[i], b = outline[(i + 1) % outline.size()];
        emitTriangle(0, c, t.apply(a), t.apply(b), cc, colourAt(a.y), colourAt(b.y));
    }
}

// The width is in the object's own units: the edges are offset before t is applied, so a stroke
// scales with its object. Fewer than two points, or no width, draws nothing. An open line gets a
// separate quad for each segment, with no joint between them.
void Renderer::emitStroke(const Transform& t, const std::vector<Vec2>& pts, bool closed, float width, Color color) {
    const size_t n = pts.size();
    if (n < 2 || width <= 0) return;
    const float half = width / 2;
    auto normal = [](Vec2 a, Vec2 b) {
        const float dx = b.x - a.x, dy = b.y - a.y, len = std::sqrt(dx * dx + dy * dy);
        return len > 0 ? Vec2{-dy / len, dx / len} : Vec2{0, 0};
    };
    if (!closed) {
        for (size_t i = 0; i + 1 < n; ++i) {
            const Vec2 nm = normal(pts[i], pts[i + 1]);
            const Vec2 a = {pts[i].x + nm.x * half, pts[i].y + nm.y * half};
            const Vec2 b = {pts[i + 1].x + nm.x * half, pts[i + 1].y + nm.y * half};
            const Vec2 c = {pts[i + 1].x - nm.x * half, pts[i + 1].y - nm.y * half};
            const Vec2 d = {pts[i].x - nm.x * half, pts[i].y - nm.y * half};
            emitTriangle(0, t.apply(a), t.apply(b), t.apply(c), color, color, color);
            emitTriangle(0, t.apply(a), t.apply(c), t.apply(d), color, color, color);
        }
        return;
    }
    // Mitred joints, centred on the outline.
    std::vector<Vec2> outer(n), inner(n);
    for (size_t i = 0; i < n; ++i) {
        const Vec2 n1 = normal(pts[(i + n - 1) % n], pts[i]);
        const Vec2 n2 = normal(pts[i], pts[(i + 1) % n]);
        Vec2 m{n1.x + n2.x, n1.y + n2.y};
        const float len = std::sqrt(m.x * m.x + m.y * m.y);
        // The normals cancel where the outline doubles back on itself, which leaves no direction
        // to normalise.
        if (len < 1e-6f) m = n1;
        else m = {m.x / len, m.y / len};
        // The joint's point must lie further out than half for the straight sides to keep their
        // width. At a square corner the dot is 0.707, so a half width of 1 becomes 1.414. The
        // floor of 0.3 stops a sharp corner from reaching further than 3.33 half widths.
        const float dot = std::max(0.3f, m.x * n1.x + m.y * n1.y);
        const float k = half / dot;
        outer[i] = t.apply({pts[i].x + m.x * k, pts[i].y + m.y * k});
        inner[i] = t.apply({pts[i].x - m.x * k, pts[i].y - m.y * k});
    }
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        emitTriangle(0, outer[i], outer[j], inner[j], color, color, color);
        emitTriangle(0, outer[i], inner[j], inner[i], color, color, color);
    }
}

void Renderer::emitPlaceholder(const Transform& t, float w, float h, float alpha) {
    // A missing picture shows as a grey card with a magenta cross, plain to see.
    const Color grey{0.55f, 0.55f, 0.55f, 0.9f * alpha}, magenta{1, 0, 1, alpha};
    emitQuad(0, t, -w / 2, -h / 2, w / 2, h / 2, grey, grey);
    const float lw = std::max(1.0f, std::min(w, h) / 12);
    emitStroke(t, {{-w / 2, -h / 2}, {w / 2, h / 2}}, false, lw, magenta);
    emitStroke(t, {{w / 2, -h / 2}, {-w / 2, h / 2}}, false, lw, magenta);
    emitStroke(t, {{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}}, true, lw, magenta);
}

// The kept pointers stay good because an unordered_map does not move its elements when it grows,
// and nothing erases from images_ before the destructor. A missing image is kept as null, so it is
// not resolved again each frame.
const Renderer::ImageTexture* Renderer::image(BaseDir base, const std::string& file) {
    // Every image is looked up every frame drawn: the answer is kept, by name
    // and by whether "@2x" pictures are wanted (the folder never changes after start).
    const bool hires = vp_.scale >= 2;
    std::string key;
    key.reserve(file.size() + 2);
    key += static_cast<char>('0' + static_cast<int>(base));
    key += hires ? 'h' : 'l';
    key += file;
    if (auto known = lookups_.find(key); known != lookups_.end()) return known->second;
    const ImageTexture* found = findImage(base, file, hires);
    lookups_.emplace(std::move(key), found);
    return found;
}

const Renderer::ImageTexture* Renderer::findImage(BaseDir base, const std::string& file, bool hires) {
    const std::string folder = base == BaseDir::Resource && !imageFolder_.empty() ? imageFolder_ + "/" : "";
    std::string plain = resolve_(base, folder + file);
    if (base == BaseDir::Resource && !variant_.empty() && !plain.empty()) {
        const std::string alt = resolve_(base, folder + variant_ + "/" + file);
        auto e = exists_.find(alt);
        if (e == exists_.end()) {
            TextureSize s;
            // Most pictures have no variant: asked of the file system, not the loader, which would log each.
            const TextureId id = !alt.empty() && fileExists_(alt) ? graphics_->loadImage(alt, &s) : 0;
            if (id) images_[alt] = {id, s};
            e = exists_.emplace(alt, id != 0).first;
        }
        if (e->second) plain = alt;
    }
    if (plain.empty()) {
        logOnce("image-name:" + file, "image name refused: " + file);
        return nullptr;
    }
    std::string path = plain;
    if (hires) {
        const std::string hi = hiresName(plain);
        auto e = exists_.find(hi);
        if (e == exists_.end()) {
            TextureSize s;
            const TextureId id = graphics_->loadImage(hi, &s);
            if (id) images_[hi] = {id, s};
            e = exists_.emplace(hi, id != 0).first;
        }
        if (e->second) path = hi;
    }
    auto it = images_.find(path);
    if (it == images_.end()) {
        TextureSize s;
        const TextureId id = graphics_->loadImage(path, &s);
        if (!id) logOnce("image:" + path, "image missing or unreadable: " + path);
        it = images_.emplace(path, ImageTexture{id, s}).first;
    }
    return it->second.id ? &it->second : nullptr;
}

void Renderer::drawImage(const Image& img, const Transform& t, float alpha) {
    const ImageTexture* tex = graphics_ ? image(img.base, img.file) : nullptr;
    if (!tex) {
        emitPlaceholder(t, img.w, img.h, alpha);
        return;
    }
    const Color c = withAlpha(img.fill, alpha);
    // At a size it also had in the last frame built, an image is drawn from a
    // copy made at that size, so drawing it needs no resampling; an image
    // changing size every frame is drawn resampled.
    const float sx = std::hypot(t.a, t.b), sy = std::hypot(t.c, t.d);
    const int w = static_cast<int>(std::lround(sx * img.w)), h = static_cast<int>(std::lround(sy * img.h));
    const auto last = std::lower_bound(drawnSizes_.begin(), drawnSizes_.end(), DrawnSize{&img});
    const bool steady = last != drawnSizes_.end() && last->object == &img && last->made == img.made() &&
                        last->w == w && last->h == h;
    drawnSizesNext_.push_back({&img, img.made(), w, h});
    if (!steady) itemSteady_ = false;
    TextureId id = 0;
    if (steady && w > 0 && h > 0) id = w == tex->size.w && h == tex->size.h ? tex->id : scaled(tex->id, w, h);
    if (id && t.b == 0 && t.c == 0 && t.a > 0 && t.d > 0) {
        // Upright: onto whole pixels, a plain copy (the cheapest draw).
        const Vec2 p0 = t.apply({-img.w / 2, -img.h / 2});
        const float x0 = std::round(p0.x), y0 = std::round(p0.y);
        emitQuad(id, Transform{}, x0, y0, x0 + static_cast<float>(w), y0 + static_cast<float>(h), c, c);
        return;
    }
    const TextureId drawnId = id ? id : tex->id;
    emitQuad(drawnId, t, -img.w / 2, -img.h / 2, img.w / 2, img.h / 2, c, c);
    // Turned, a picture touches only the circle its content reaches (its
    // clear corners sweep the rest of the square): that circle's square, with
    // a texel and a pixel to spare for the filtering.
    const float reach = (t.b != 0 || t.c != 0) ? graphics_->contentReach(drawnId) : -1;
    const TextureSize ts = id ? TextureSize{w, h} : tex->size;
    if (reach >= 0 && ts.w > 0 && ts.h > 0) {
        const float perTexel = std::max(sx * img.w / ts.w, sy * img.h / ts.h);
        const float r = (reach + 1) * perTexel + 2;
        const Vec2 centre = t.apply({0, 0});
        const int x0 = static_cast<int>(std::floor(centre.x - r)), y0 = static_cast<int>(std::floor(centre.y - r));
        const int x1 = static_cast<int>(std::ceil(centre.x + r)), y1 = static_cast<int>(std::ceil(centre.y + r));
        itemReach_ = {x0, y0, x1 - x0, y1 - y0};
    }
}

TextureId Renderer::scaled(TextureId source, int w, int h) {
    auto it = scaled_.find({source, w, h});
    if (it == scaled_.end()) {
        ScaledTexture st;
        st.id = graphics_->scaledTexture(source, w, h);
        it = scaled_.emplace(std::make_tuple(source, w, h), st).first;
    }
    it->second.lastUsed = frame_;
    return it->second.id;
}

const Renderer::TextTexture* Renderer::textTexture(const Text& txt) {
    if (!graphics_) return nullptr;
    const float scale = viewport().scale;
    if (scale != textScale_) {
        // Text is rasterised at the output's resolution: a new scale needs new textures.
        for (auto& [k, t] : texts_)
            if (t.id) graphics_->freeTexture(t.id);
        texts_.clear();
        textScale_ = scale;
    }
    const TextTexture* natural = rasterised(txt, txt.fontSize, txt.boxWidth);
    if (!natural || !natural->id) return natural;
    const auto fits = [&](const TextTexture* t, float w, float h) {
        return t && t->id && t->size.w <= w * scale + 0.5f && (h <= 0 || t->size.h <= h * scale + 0.5f);
    };
    const float floor = txt.minFontSize > 0 ? std::min(txt.minFontSize, txt.fontSize) : txt.fontSize * 0.7f;
    if (txt.boxWidth > 0) {
        // A text box whose lines need more height than it has: smaller, down
        // to the floor and, where even that overlaps what is below, further.
        if (txt.fitHeight <= 0 || fits(natural, txt.boxWidth, txt.fitHeight)) return natural;
        const TextTexture* t = natural;
        for (float size = txt.fontSize * 0.92f; size >= txt.fontSize * 0.5f && !fits(t, txt.boxWidth, txt.fitHeight);
             size = size > floor && size * 0.92f < floor ? floor : size * 0.92f)
            t = rasterised(txt, size, txt.boxWidth);
        return t;
    }
    if (txt.fitWidth <= 0 || fits(natural, txt.fitWidth, 0)) return natural;
    // A caption wider than its room: smaller down to the floor, then wrapped
    // where there is room for the lines, else smaller still on one line.
    const float wide = static_cast<float>(natural->size.w) / scale;
    float size = std::max(floor, txt.fontSize * txt.fitWidth / wide);
    const TextTexture* shrunk = rasterised(txt, size, 0);
    for (int i = 0; i < 4 && !fits(shrunk, txt.fitWidth, 0) && size > floor; ++i) {
        size = std::max(floor, size * 0.95f);  // pixel sizes round: a step or two more
        shrunk = rasterised(txt, size, 0);
    }
    if (fits(shrunk, txt.fitWidth, 0)) return shrunk;
    if (txt.fitHeight > 0) {
        const TextTexture* wrapped = rasterised(txt, floor, txt.fitWidth);
        if (fits(wrapped, txt.fitWidth, txt.fitHeight)) return wrapped;
    }
    size = floor * txt.fitWidth / (static_cast<float>(shrunk->size.w) / scale);
    for (int i = 0; i < 8; ++i) {
        shrunk = rasterised(txt, size, 0);
        if (fits(shrunk, txt.fitWidth, 0)) break;
        size *= 0.95f;
    }
    return shrunk;
}

const Renderer::TextTexture* Renderer::rasterised(const Text& txt, float fontSize, float wrapWidth) {
    const float scale = textScale_;
    TextRequest req;
    req.fontPath = fontPath(txt.font);
    req.pixelSize = std::max(1, static_cast<int>(std::lround(fontSize * scale)));
    req.text = txt.text;
    req.wrapWidth = wrapWidth > 0 ? static_cast<int>(wrapWidth * scale) : 0;
    req.align = txt.align;
    std::string key = req.fontPath;
    key += '\x1f';
    key += std::to_string(req.pixelSize) + '\x1f' + std::to_string(req.wrapWidth) + '\x1f' +
           std::to_string(static_cast<int>(req.align)) + '\x1f' + req.text;
    auto it = texts_.find(key);
    if (it != texts_.end() && !it->second.id && it->second.tried != invalidations_ && !req.text.empty()) {
        texts_.erase(it);
        it = texts_.end();
    }
    if (it == texts_.end()) {
        TextTexture tt;
        tt.tried = invalidations_;
        tt.id = req.text.empty() ? 0 : graphics_->renderText(req, &tt.size);
        if (!tt.id && !req.text.empty()) logOnce("font:" + req.fontPath, "font missing or unreadable: " + req.fontPath);
        it = texts_.emplace(std::move(key), tt).first;
    }
    it->second.lastUsed = frame_;
    return &it->second;
}

// textTexture() sets textScale_ first, and dividing by it turns texture pixels back into content
// units. Without a texture the width is estimated from the byte count: 5 bytes at size 20 give 55
// by 24. Empty text has no width but keeps a line's height.
Vec2 Renderer::measure(const Text& txt) {
    const TextTexture* tt = textTexture(txt);
    if (tt && tt->id) {
        const float s = textScale_ > 0 ? textScale_ : 1;
        return {tt->size.w / s, tt->size.h / s};
    }
    // No texture (no font, empty text): a plausible box so layout still works.
    return {txt.text.empty() ? 0 : txt.fontSize * 0.55f * static_cast<float>(txt.text.size()), txt.fontSize * 1.2f};
}

void Renderer::drawText(const Text& txt, const Transform& t, float alpha) {
    const TextTexture* tt = textTexture(txt);
    if (txt.text.empty()) return;
    if (!tt || !tt->id) {
        // Made again at each build, so that a font that comes later shows.
        itemSteady_ = false;
        const Vec2 m = measure(txt);
        emitPlaceholder(t, txt.boxWidth > 0 ? txt.boxWidth : m.x, txt.boxHeight > 0 ? txt.boxHeight : m.y, alpha);
        return;
    }
    const float s = textScale_ > 0 ? textScale_ : 1;
    const float tw = tt->size.w / s, th = tt->size.h / s;
    const float bw = txt.boxWidth > 0 ? txt.boxWidth : tw;
    const float bh = txt.boxHeight > 0 ? txt.boxHeight : th;
    // In a text box the lines start at its top, aligned across its width.
    float x0 = -tw / 2;
    if (txt.boxWidth > 0) {
        if (txt.align == TextAlign::Left) x0 = -bw / 2;
        else if (txt.align == TextAlign::Right) x0 = bw / 2 - tw;
    }
    const float y0 = -bh / 2;
    // Unscaled text lands on whole pixels, one texel to a pixel.
    const bool exact = t.b == 0 && t.c == 0 && std::fabs(t.a - s) < 1e-4f && std::fabs(t.d - s) < 1e-4f;
    auto quad = [&](float dx, float dy, Color c) {
        if (!exact) return emitQuad(tt->id, t, x0 + dx, y0 + dy, x0 + dx + tw, y0 + dy + th, c, c);
        const Vec2 p = t.apply({x0 + dx, y0 + dy});
        const float px = std::round(p.x), py = std::round(p.y);
        emitQuad(tt->id, Transform{}, px, py, px + static_cast<float>(tt->size.w), py + static_cast<float>(tt->size.h), c,
                 c);
    };
    if (txt.embossed) {
        quad(1, 1, Color{1, 1, 1, 0.6f * alpha});
        quad(-1, -1, Color{0, 0, 0, 0.6f * alpha});
    }
    quad(0, 0, withAlpha(txt.fill, alpha));
}

namespace {
// A hash of everything that decides what the scene looks like, a 64-bit word
// at a time (two floats make one word): a still level walks some 700 objects
// on every wake of the frame loop, and a multiply per byte made that walk the
// larger part of an idle frame.
struct SceneHash {
    uint64_t h = 1469598103934665603ULL;
    void word(uint64_t w) {
        h = (h ^ w) * 0x9E3779B97F4A7C15ULL;
        h ^= h >> 29;
    }
    static uint64_t bits(float f) {
        uint32_t u;
        std::memcpy(&u, &f, sizeof u);
        return u;
    }
    void pair(float a, float b) { word(bits(a) | bits(b) << 32); }
    void add(const Color& c) { pair(c.r, c.g), pair(c.b, c.a); }
    void add(const std::string& s) {
        // The length keeps a zero-padded tail apart from real zero bytes. A string of 11 bytes
        // makes a length word, one full word and one holding the last 3 bytes.
        word(s.size());
        size_t i = 0;
        for (; i + 8 <= s.size(); i += 8) {
            uint64_t w;
            std::memcpy(&w, s.data() + i, sizeof w);
            word(w);
        }
        if (i < s.size()) {
            uint64_t w = 0;
            std::memcpy(&w, s.data() + i, s.size() - i);
            word(w);
        }
    }
};
// What a leaf's drawing reads of its own fields, besides its place: a
// stroke of no width and the gradient of a shape without one draw nothing.
void hashLook(const DisplayObject& o, SceneHash& h) {
    h.add(o.fill);
    switch (o.kind()) {
        case ObjectKind::Group:
            return;
        case ObjectKind::Image: {
            const auto& i = static_cast<const Image&>(o);
            h.add(i.file), h.word(static_cast<uint64_t>(i.base)), h.pair(i.w, i.h);
            return;
        }
        case ObjectKind::Text: {
            const auto& t = static_cast<const Text&>(o);
            h.add(t.text), h.add(t.font);
            h.pair(t.fontSize, t.boxWidth), h.pair(t.boxHeight, static_cast<float>(t.align));
            h.pair(t.fitWidth, t.fitHeight), h.pair(t.minFontSize, 0);
            h.word(t.embossed);
            return;
        }
        case ObjectKind::Line: {
            const auto& l = static_cast<const Line&>(o);
            h.add(l.stroke), h.pair(l.strokeWidth, 0), h.word(l.points.size());
            for (const auto& p : l.points) h.pair(p.x, p.y);
            return;
        }
        case ObjectKind::Rect:
        case ObjectKind::RoundedRect:
        case ObjectKind::Circle: {
            const auto& sh = static_cast<const Shape&>(o);
            h.pair(sh.w, sh.h), h.pair(sh.radius, o.strokeWidth);
            if (o.strokeWidth > 0) h.add(o.stroke);
            h.word(o.hasGradient);
            if (o.hasGradient) h.add(o.gradientTop), h.add(o.gradientBottom);
            return;
        }
    }
}
// Only what the drawing reads: a group's colours draw nothing.
void hashObject(const DisplayObject& o, SceneHash& h) {
    h.word(reinterpret_cast<uintptr_t>(&o));
    h.word(o.isVisible);
    if (!o.isVisible) return;
    h.pair(o.x, o.y), h.pair(o.rotation, o.xScale), h.pair(o.yScale, o.alpha);
    if (o.alpha <= kUnseenAlpha) return;  // not drawn, so what it holds cannot show
    if (o.kind() == ObjectKind::Group) {
        const auto& kids = static_cast<const Group&>(o).children();
        h.word(kids.size());
        for (const auto& c : kids) hashObject(*c, h);
        return;
    }
    hashLook(o, h);
}

// A hash of what drawing a leaf reads: its own fields, its transform to
// pixels, its opacity and the output's scale.
uint64_t leafState(const DisplayObject& o, const Transform& t, float alpha, float scale) {
    SceneHash h;
    hashLook(o, h);
    h.pair(t.a, t.b), h.pair(t.c, t.d), h.pair(t.tx, t.ty), h.pair(alpha, scale);
    h.pair(o.xScale, o.yScale);  // a shape's outline is made finer as it grows
    return h.h;
}

// A fingerprint of what an item draws: equal texture and vertices, equal pixels.
// Two floats a word: the board's 7000 vertices are fingerprinted every frame built.
uint64_t lookOf(TextureId texture, const Vertex* v, int count) {
    static_assert(sizeof(Vertex) % sizeof(uint64_t) == 0);
    uint64_t h = 0x9E3779B97F4A7C15ULL ^ static_cast<uint64_t>(texture);
    const auto* bytes = reinterpret_cast<const unsigned char*>(v);
    const size_t n = static_cast<size_t>(count) * sizeof(Vertex) / sizeof(uint64_t);
    for (size_t i = 0; i < n; ++i) {
        uint64_t w;
        std::memcpy(&w, bytes + i * sizeof w, sizeof w);
        h = (h ^ w) * 0x9E3779B97F4A7C15ULL;
        h ^= h >> 29;
    }
    return h;
}
// The rows of an upright box or rounded box (its outline as outlineOf makes
// it) between its corners, where each row is drawn between its two sides
// alone: drawn with the same sides and colour, those rows hold the same
// pixels at any height. Empty where a side passes within a 64th of a pixel
// centre (rounding might then move it) or there is no such row. `sides`
// takes the sides' places.
PixelRect sideBand(const std::vector<Vec2>& outline, const Transform& t, float sides[4]) {
    const size_t n = outline.size(), m = n / 4;  // points a corner
    if (n < 4 || n % 4 != 0) return {};
    const Vec2 l0 = t.apply(outline[n - 1]), l1 = t.apply(outline[0]);       // the left side
    const Vec2 r0 = t.apply(outline[2 * m - 1]), r1 = t.apply(outline[2 * m]);  // the right side
    constexpr float kClear = 1.0f / 64;
    auto clear = [](float a, float b) {
        const float lo = std::min(a, b) - kClear - 0.5f, hi = std::max(a, b) + kClear - 0.5f;
        return std::fabs(lo) < 1e6f && std::fabs(hi) < 1e6f && std::floor(lo) == std::floor(hi);
    };
    if (!clear(l0.x, l1.x) || !clear(r0.x, r1.x)) return {};
    const float top = std::max(std::min(l0.y, l1.y), std::min(r0.y, r1.y));
    const float bottom = std::min(std::max(l0.y, l1.y), std::max(r0.y, r1.y));
    if (!(bottom - top > 4 && std::fabs(top) < 1e6f && std::fabs(bottom) < 1e6f)) return {};
    const int y0 = static_cast<int>(std::ceil(top)) + 1, y1 = static_cast<int>(std::floor(bottom)) - 1;
    if (y1 <= y0) return {};
    sides[0] = l0.x, sides[1] = l1.x, sides[2] = r0.x, sides[3] = r1.x;
    return {-(1 << 29), y0, 1 << 30, y1 - y0};
}
// Every pixel the triangles may touch, with a pixel to spare for filtering.
PixelRect boxOf(const Vertex* v, int count) {
    float x0 = v[0].x, y0 = v[0].y, x1 = x0, y1 = y0;
    for (int i = 1; i < count; ++i) {
        x0 = std::min(x0, v[i].x), x1 = std::max(x1, v[i].x);
        y0 = std::min(y0, v[i].y), y1 = std::max(y1, v[i].y);
    }
    auto clampi = [](float f) { return static_cast<int>(std::clamp(f, -1e6f, 1e6f)); };
    const int ix0 = clampi(std::floor(x0)) - 1, iy0 = clampi(std::floor(y0)) - 1;
    const int ix1 = clampi(std::ceil(x1)) + 1, iy1 = clampi(std::ceil(y1)) + 1;
    return {ix0, iy0, ix1 - ix0, iy1 - iy0};
}
void prefetchLines(const void* p, size_t bytes) {
    const auto* c = static_cast<const char*>(p);
    for (size_t at = 0; at < bytes; at += 64) __builtin_prefetch(c + at);
}
// What the walk reads of an object: its fields and those of its kind.
void prefetchObject(const DisplayObject* o) { prefetchLines(o, std::max(sizeof(Image), sizeof(Text))); }
}  // namespace

void Renderer::visit(const DisplayObject& o, const Transform& parent, float parentAlpha) {
    if (!o.isVisible) return;
    const float alpha = parentAlpha * std::clamp(o.alpha, 0.0f, 1.0f);
    if (alpha <= kUnseenAlpha) return;
    const Transform t = parent.then(o.localTransform());
    if (o.kind() == ObjectKind::Group) {
        const auto& kids = static_cast<const Group&>(o).children();
        for (size_t i = 0; i < kids.size(); ++i) {
            if (i + 1 < kids.size()) prefetchObject(kids[i + 1].get());
            visit(*kids[i], t, alpha);
        }
        return;
    }
    // The leaves a few places on in the last walk, and what they kept: after
    // a sleep between frames the scene is out of the caches, and a walk that
    // waits for each object in turn spends most of its time waiting.
    if (walkAt_ + kAhead < walked_.size()) {
        prefetchObject(walked_[walkAt_ + kAhead].first);
        prefetchLines(walked_[walkAt_ + kAhead].second, sizeof(Kept));
    }
    const uint64_t state = leafState(o, t, alpha, vp_.scale);
    Kept& kept = keptOf(o);
    if (kept.made != o.made()) kept = Kept{}, kept.made = o.made();
    kept.frame = frame_;
    if (kept.state != state) changedLeaves_ = true;
    if (kept.final && kept.state == state && reuse(o, kept)) return;
    const size_t first = vertices_.size();
    itemReach_ = {}, itemInside_ = {};
    itemSteady_ = true;
    drawLeaf(o, t, alpha);
    endItem(o, first, kept, state);
}

Renderer::Kept& Renderer::keptOf(const DisplayObject& o) {
    Kept* k = walkAt_ < walked_.size() && walked_[walkAt_].first == &o ? walked_[walkAt_].second : &kept_[&o];
    ++walkAt_;
    walkedNext_.push_back({&o, k});
    return *k;
}

bool Renderer::reuse(const DisplayObject& o, const Kept& kept) {
    if (kept.image) drawnSizesNext_.push_back({&o, o.made(), kept.w, kept.h});
    if (kept.vertices.empty()) return true;
    items_.push_back({&o, kept.texture, kept.vertices.data(), static_cast<int>(kept.vertices.size()), kept.look, kept.box,
                      kept.inside, kept.paint});
    vertexCount_ += kept.vertices.size();
    return true;
}

void Renderer::endItem(const DisplayObject& o, size_t first, Kept& kept, uint64_t state) {
    ++made_;
    kept.state = state;
    kept.final = itemSteady_;
    kept.image = o.kind() == ObjectKind::Image && !drawnSizesNext_.empty() && drawnSizesNext_.back().object == &o;
    if (kept.image) kept.w = drawnSizesNext_.back().w, kept.h = drawnSizesNext_.back().h;
    kept.vertices.assign(vertices_.begin() + static_cast<long>(first), vertices_.end());
    kept.texture = itemTexture_;
    if (vertices_.size() == first) return;
    const Vertex* v = vertices_.data() + first;
    const int count = static_cast<int>(vertices_.size() - first);
    PixelRect box = boxOf(v, count);
    if (!itemReach_.empty()) box = intersect(box, itemReach_);
    kept.look = lookOf(itemTexture_, v, count);
    kept.box = box;
    kept.inside = {}, kept.paint = 0;
    if (!itemInside_.empty() && itemTexture_ == 0 &&
        std::all_of(v, v + count, [&](const Vertex& x) { return std::memcmp(&x.color, &v->color, sizeof x.color) == 0; })) {
        // Its rows between the corners, across the box, by colour and sides.
        kept.inside = intersect(itemInside_, box);
        const Vertex paint{itemSides_[0], itemSides_[1], v->color, itemSides_[2], itemSides_[3]};
        kept.paint = lookOf(0, &paint, 1) | 1;
    }
    items_.push_back({&o, itemTexture_, kept.vertices.data(), count, kept.look, box, kept.inside, kept.paint});
    vertexCount_ += kept.vertices.size();
    vertices_.resize(first);  // made, and now kept
}

void Renderer::drawLeaf(const DisplayObject& o, const Transform& t, float alpha) {
    switch (o.kind()) {
        case ObjectKind::Group:
            return;
        case ObjectKind::Image:
            drawImage(static_cast<const Image&>(o), t, alpha);
            return;
        case ObjectKind::Text:
            drawText(static_cast<const Text&>(o), t, alpha);
            return;
        case ObjectKind::Rect:
        case ObjectKind::RoundedRect:
        case ObjectKind::Circle: {
            const auto& s = static_cast<const Shape&>(o);
            const float px = std::max(1.0f, vp_.scale * std::max(std::fabs(o.xScale), std::fabs(o.yScale)));
            const std::vector<Vec2>& outline = outlineOf(s, px);
            const bool plainRect = outline.size() == 4 && !o.hasGradient;
            if (plainRect && t.b == 0 && t.c == 0 && o.fill.a > 0) {
                // An upright box of one colour is filled as a rectangle.
                const Color c = withAlpha(o.fill, alpha);
                emitQuad(0, t, -s.w / 2, -s.h / 2, s.w / 2, s.h / 2, c, c);
            } else if (o.fill.a > 0 || o.hasGradient) {
                emitPolygon(t, outline, o, alpha, s.height());
            }
            if (t.b == 0 && t.c == 0 && o.kind() != ObjectKind::Circle && o.strokeWidth <= 0)
                itemInside_ = sideBand(outline, t, itemSides_);
            if (o.strokeWidth > 0) emitStroke(t, outline, true, o.strokeWidth, withAlpha(o.stroke, alpha));
            return;
        }
        case ObjectKind::Line: {
            const auto& l = static_cast<const Line&>(o);
            emitStroke(t, l.points, false, l.strokeWidth, withAlpha(l.stroke, alpha));
            return;
        }
    }
}

uint64_t Renderer::sceneHash(const std::vector<GroupPtr>& roots) const {
    SceneHash h;
    h.pair(vp_.scale, vp_.offsetX), h.pair(vp_.offsetY, 0);
    for (const auto& r : roots) hashObject(*r, h);
    return h.h;
}

bool Renderer::build(const std::vector<GroupPtr>& roots) {
    ++frame_;
    vp_ = viewport();
    const bool forced = forceDraw_;
    forceDraw_ = false;
    // While things move, frame after frame changes, and the cheap walk
    // would only find that out: after two frames that changed it is skipped.
    const bool hashed = !forced && !moving_;
    if (hashed) {
        // When nothing that shows has changed, the frame on screen is still
        // right and no geometry is made at all.
        const uint64_t h = sceneHash(roots);
        if (h == lastHash_) {
            damage_.clear();
            changedBefore_ = false;
            return false;
        }
        lastHash_ = h;
    } else {
        lastHash_ = kNoHash;
    }
    changedLeaves_ = false;
    if (forced) {
        wholeNext_ = true;
        tracker_.reset();
    }
    vertices_.clear();
    items_.clear();
    vertexCount_ = 0;
    drawnSizesNext_.clear();
    made_ = 0;
    builtFrame_ = frame_;
    const Transform toPixels{vp_.scale, 0, 0, vp_.scale, vp_.offsetX, vp_.offsetY};
    walkAt_ = 0;
    walkedNext_.clear();
    for (const auto& r : roots) visit(*r, toPixels, 1);
    walked_.swap(walkedNext_);
    // An object is drawn once a frame, so each appears once.
    std::sort(drawnSizesNext_.begin(), drawnSizesNext_.end());
    drawnSizes_.swap(drawnSizesNext_);

    std::vector<DrawnItem> drawn;
    drawn.reserve(items_.size());
    for (const Item& it : items_) drawn.push_back({it.object, it.look, it.box, it.inside, it.paint});
    const TextureSize out = graphics_ ? graphics_->outputSize() : TextureSize{static_cast<int>(kContentWidth),
                                                                              static_cast<int>(kContentHeight)};
    const PixelRect output{0, 0, out.w, out.h};
    damage_ = tracker_.update(std::move(drawn), output);
    split_ = 0;
    if (forced || !graphics_ || !graphics_->keepsUnder()) under_.reset();
    else split_ = under_.plan(tracker_.items(), tracker_.previous(), damage_, output);
    // Once no leaf changes what it draws, the scene is hashed (unless it was
    // already) for the next build's walk.
    moving_ = changedLeaves_ && changedBefore_;
    changedBefore_ = changedLeaves_;
    if (!moving_ && !hashed) lastHash_ = sceneHash(roots);
    return !damage_.empty() || forced;
}

void Renderer::drawItems(const PixelRect* clip, size_t from, size_t to) {
    // Consecutive items of one texture go in one call.
    for (size_t i = from; i < to;) {
        const Item& it = items_[i];
        if (clip && !overlaps(*clip, it.box)) {
            ++i;
            continue;
        }
        size_t j = i + 1;
        while (j < to && items_[j].texture == it.texture && (!clip || overlaps(*clip, items_[j].box))) ++j;
        if (j == i + 1) {
            graphics_->drawTriangles(it.texture, it.vertices, it.count);
        } else {
            batch_.clear();
            for (size_t k = i; k < j; ++k) batch_.insert(batch_.end(), items_[k].vertices, items_[k].vertices + items_[k].count);
            graphics_->drawTriangles(it.texture, batch_.data(), static_cast<int>(batch_.size()));
        }
        i = j;
    }
}

void Renderer::submit() {
    const bool whole = wholeNext_;
    wholeNext_ = false;
    pixelsDrawn_ = 0;
    if (graphics_) {
        const TextureSize out = graphics_->outputSize();
        const bool fullDamage = damage_.size() == 1 && damage_[0].x == 0 && damage_[0].y == 0 &&
                                damage_[0].w == out.w && damage_[0].h == out.h;
        const Color clear{0, 0, 0, 1};
        if (split_ > 0 && !whole && graphics_->keepsFrame()) {
            drawOverUnder();
        } else if (whole || fullDamage || !graphics_->keepsFrame()) {
            graphics_->beginFrame(clear);
            drawItems(nullptr, 0, items_.size());
            pixelsDrawn_ = static_cast<long long>(out.w) * out.h;
        } else {
            graphics_->beginPartialFrame(clear, damage_);
            for (const PixelRect& r : damage_) {
                graphics_->setClip(&r);
                drawItems(&r, 0, items_.size());
                pixelsDrawn_ += r.area();
            }
            graphics_->setClip(nullptr);
        }
        graphics_->endFrame();
        if (underHeld_ && !under_.active()) {
            graphics_->dropUnder();
            underHeld_ = false;
        }
    }
    trimTextCache();
}

void Renderer::drawOverUnder() {
    // Tile by tile: kept under copied back (only where damaged, as the store
    // cuts those runs), else drawn and kept; then what lies over it.
    const std::vector<UnderStore::Run> runs = under_.runs(damage_);
    std::vector<PixelRect> rects;
    rects.reserve(runs.size());
    for (const UnderStore::Run& run : runs) rects.push_back(run.rect);
    graphics_->beginPartialFrame(Color{0, 0, 0, 1}, rects);
    for (const UnderStore::Run& run : runs) {
        graphics_->setClip(&run.rect);
        if (run.kept) {
            graphics_->restoreUnder(run.rect);
        } else {
            drawItems(&run.rect, 0, split_);
            graphics_->saveUnder(run.rect);
            under_.markKept(run.rect);
            underHeld_ = true;
        }
        drawItems(&run.rect, split_, items_.size());
        pixelsDrawn_ += run.rect.area();
    }
    graphics_->setClip(nullptr);
    damage_ = std::move(rects);
}
void Renderer::trimTextCache() {
    // Texts that change every few frames (a counting score) would otherwise
    // pile up, and so would the resized copies of pictures that grow or shrink.
    if (frame_ % 120 != 0) return;
    // What the last frame built still draws from stays, however long ago it
    // was made; what it no longer walked past is forgotten.
    std::unordered_set<TextureId> inUse;
    for (auto it = kept_.begin(); it != kept_.end();) {
        if (it->second.frame != builtFrame_) {
            it = kept_.erase(it);
        } else {
            inUse.insert(it->second.texture);
            ++it;
        }
    }
    auto trim = [this, &inUse](auto& cache) {
        for (auto it = cache.begin(); it != cache.end();) {
            if (inUse.count(it->second.id)) it->second.lastUsed = frame_;
            if (frame_ - it->second.lastUsed > 240) {
                if (it->second.id) graphics_->freeTexture(it->second.id);
                it = cache.erase(it);
            } else {
                ++it;
            }
        }
    };
    trim(texts_);
    trim(scaled_);
}

}  // namespace eng
