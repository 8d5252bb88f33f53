#include "engine/sdl/sdl_graphics.hpp"
#include "engine/sdl/soft_blend.hpp"
#include "engine/sdl/soft_blit.hpp"
#include "engine/sdl/soft_fill.hpp"
#include "engine/sdl/soft_redraw.hpp"
#include "engine/files.hpp"
#include "engine/line_break.hpp"
#include "engine/picture.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <sys/mman.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

namespace eng {
void logLine(const std::string& line);
}

namespace eng {

namespace {

// lround of the scaled channel, without the library call (every vertex of
// every frame drawn comes through here): in double, x + 0.5 is exact and
// truncation floors it, as lround rounds a non-negative x.
Uint8 toByte(float c) {
    const float x = std::clamp(c, 0.0f, 1.0f) * 255.0f;
    return static_cast<Uint8>(static_cast<int>(static_cast<double>(x) + 0.5));
}

SDL_Color toSdl(const Color& c) {
    return SDL_Color{toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)};
}

int wrappedAlign(TextAlign align) {
    switch (align) {
        case TextAlign::Center: return TTF_WRAPPED_ALIGN_CENTER;
        case TextAlign::Right: return TTF_WRAPPED_ALIGN_RIGHT;
        case TextAlign::Left: break;
    }
    return TTF_WRAPPED_ALIGN_LEFT;
}

void setSize(TextureSize* size, int w, int h) {
    if (size) *size = TextureSize{w, h};
}

// Text is drawn into one texture, which no renderer makes larger than its
// limit; and rasterising a text of many thousand characters takes seconds.
// Longer text is cut to what could ever be seen, never failed.
constexpr int kTextTextureLimit = 8192;
constexpr size_t kMaxTextBytes = 4096;

// The longest start of `text` of at most `bytes` bytes that ends on a whole UTF-8 character.
size_t utf8Prefix(const std::string& text, size_t bytes) {
    if (text.size() <= bytes) return text.size();
    while (bytes > 0 && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80) --bytes;
    return bytes;
}

// Japanese and Chinese text wrapped by the game's own line-break rule: the
// font library breaks at spaces only, or else inside a word wherever the
// line is full, which would end a line with "（" or start one with "。".
// The lines are drawn as they are (breaking at '\n' only) into a surface as
// wide as the wrap width, aligned in it as the library aligns wrapped text.
// Text that breaks at spaces only is left to the library, whose breaks
// there are the rule's too.
SDL_Surface* renderOwnLines(TTF_Font* f, const std::string& text, int wrapWidth, TextAlign align) {
    const auto fits = [&](std::string_view line) {
        const std::string s(line);
        int extent = 0, count = 0;
        if (TTF_MeasureUTF8(f, s.c_str(), wrapWidth, &extent, &count) != 0) return false;
        int chars = 0;
        for (unsigned char b : s) chars += (b & 0xC0) != 0x80;
        return count >= chars;
    };
    std::string lines;
    for (const std::string& line : wrapLines(text, fits)) lines += (lines.empty() ? "" : "\n") + (line.empty() ? " " : line);
    TTF_SetFontWrappedAlign(f, wrappedAlign(align));
    SDL_Surface* drawn = TTF_RenderUTF8_Blended_Wrapped(f, lines.c_str(), SDL_Color{255, 255, 255, 255}, 0);
    if (!drawn || drawn->w >= wrapWidth) return drawn;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, wrapWidth, drawn->h, 32, drawn->format->format);
    if (out) {
        SDL_FillRect(out, nullptr, 0);
        SDL_SetSurfaceBlendMode(drawn, SDL_BLENDMODE_NONE);
        const int room = wrapWidth - drawn->w;
        SDL_Rect at{align == TextAlign::Center ? room / 2 : align == TextAlign::Right ? room : 0, 0, drawn->w, drawn->h};
        SDL_BlitSurface(drawn, nullptr, out, &at);
    }
    SDL_FreeSurface(drawn);
    return out;
}

// The top-left part of a surface that fits w x h; frees the original.
SDL_Surface* cropped(SDL_Surface* surface, int w, int h) {
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, surface->format->format);
    if (out) {
        SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_NONE);
        SDL_Rect area{0, 0, w, h};
        SDL_BlitSurface(surface, &area, out, nullptr);
    }
    SDL_FreeSurface(surface);
    return out;
}

}  // namespace

// What one frame drew, kept so that savePng can draw it again.
struct FrameRecord {
    struct Batch {
        TextureId texture;
        size_t first;
        int count;
    };
    Color clear;
    std::vector<SDL_Vertex> vertices;
    std::vector<Batch> batches;

    void reset(Color c) {
        clear = c;
        vertices.clear();
        batches.clear();
    }
};

struct SdlGraphics::Impl {
    SDL_Renderer* renderer = nullptr;
    SDL_Surface* target = nullptr;
    bool present = false;
    SDL_Window* surfaceWindow = nullptr;
    std::vector<SDL_Rect> partial;  // the damaged rectangles of a partial frame
    bool isPartial = false;

    std::unordered_map<TextureId, SDL_Texture*> textures;
    // In the software path every texture's pixels, read in place for softBlit.
    std::unordered_map<TextureId, SoftPicture> pictures;
    struct Summary {
        std::vector<uint8_t> blocks, quads;  // softBlocks() and softQuads()
    };
    std::unordered_map<TextureId, Summary> pictureBlocks;  // of each picture
    std::unordered_map<TextureId, float> reaches;                        // contentReach() of those with alpha
    SDL_Rect clip{};
    bool clipped = false;
    TextureId nextId = 1;

    bool ttfStarted = false;
    bool ttfFailed = false;
    std::map<std::pair<std::string, int>, TTF_Font*> fonts;  // null: failed to open

    FrameRecord current, last;
    bool inFrame = false;
    bool haveLast = false;

    ~Impl() {
        freeUnder();
        for (auto& [id, tex] : textures) SDL_DestroyTexture(tex);
        for (auto& [key, font] : fonts)
            if (font) TTF_CloseFont(font);
        if (ttfStarted) TTF_Quit();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (target) SDL_FreeSurface(target);
    }

    // Turns a surface into a texture and frees the surface.
    TextureId adopt(SDL_Surface* surface, const std::string& what) {
        // In the formats of the window surface (XRGB, or ARGB with alpha),
        // for which the software blitters have their fast paths.
        const Uint32 want = surface->format->Amask ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGB888;
        if (surface->format->format != want) {
            if (SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, want, 0)) {
                SDL_FreeSurface(surface);
                surface = converted;
            }
        }
        SoftPicture pic{};
        SDL_Texture* tex = nullptr;
        if (keeps() && surface->format->format == want) {
            // Software: a streaming texture is a surface whose pixels stay put, so softBlit reads them.
            tex = SDL_CreateTexture(renderer, want, SDL_TEXTUREACCESS_STREAMING, surface->w, surface->h);
            void* px = nullptr;
            int pitch = 0;
            if (tex && SDL_LockTexture(tex, nullptr, &px, &pitch) == 0) {
                // Offsets in size_t: rows times pitch passes what an int holds well before memory runs out.
                for (size_t y = 0; y < static_cast<size_t>(surface->h); ++y)
                    std::memcpy(static_cast<Uint8*>(px) + y * static_cast<size_t>(pitch),
                                static_cast<const Uint8*>(surface->pixels) + y * static_cast<size_t>(surface->pitch),
                                static_cast<size_t>(surface->w) * 4);
                SDL_UnlockTexture(tex);
                pic = {static_cast<const uint32_t*>(px), surface->w, surface->h, pitch, want == SDL_PIXELFORMAT_ARGB8888};
            } else if (tex) {
                SDL_DestroyTexture(tex);
                tex = nullptr;
            }
        }
        if (!tex) tex = SDL_CreateTextureFromSurface(renderer, surface);
        SDL_FreeSurface(surface);
        if (!tex) {
            logLine("graphics: cannot make a texture for " + what + ": " + SDL_GetError());
            return 0;
        }
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
        TextureId id = nextId++;
        textures[id] = tex;
        if (pic.pixels) {
            Summary& summary = pictureBlocks[id];
            summary.blocks = softBlocks(pic);
            summary.quads = softQuads(pic, summary.blocks);
            pic.blocks = summary.blocks.data();
            pic.quads = summary.quads.empty() ? nullptr : summary.quads.data();
            if (pic.alpha) reaches[id] = softReach(pic);
            pictures[id] = pic;
        }
        return id;
    }

    // The software target's pixels, when softBlit can draw on them (XRGB).
    bool softTarget(SoftTarget& out) {
        SDL_Surface* s = target ? target : (surfaceWindow ? SDL_GetWindowSurface(surfaceWindow) : nullptr);
        if (!s || s->format->BytesPerPixel != 4 || s->format->Rmask != 0x00ff0000u || s->format->Gmask != 0x0000ff00u ||
            s->format->Bmask != 0x000000ffu)
            return false;
        if (SDL_MUSTLOCK(s)) return false;
        out = {static_cast<uint32_t*>(s->pixels), s->w, s->h, s->pitch, 0, 0, s->w, s->h};
        if (clipped) out.clipX0 = clip.x, out.clipY0 = clip.y, out.clipX1 = clip.x + clip.w, out.clipY1 = clip.y + clip.h;
        return true;
    }

    TTF_Font* font(const std::string& path, int pixelSize) {
        auto key = std::make_pair(path, pixelSize);
        auto found = fonts.find(key);
        if (found != fonts.end()) return found->second;
        if (!ttfStarted && !ttfFailed) {
            if (TTF_Init() == 0) {
                ttfStarted = true;
            } else {
                ttfFailed = true;
                logLine(std::string("graphics: cannot start the font library: ") + TTF_GetError());
            }
        }
        TTF_Font* f = nullptr;
        if (ttfStarted) {
            f = TTF_OpenFont(path.c_str(), pixelSize);
            if (!f) logLine("graphics: cannot open font " + path + ": " + TTF_GetError());
        }
        fonts[key] = f;
        return f;
    }

    // The damaged rectangles of a partial frame not yet cleared. Each is
    // cleared just before the first drawing that may touch it, unless that
    // drawing is an opaque picture or box covering it (the backdrop, mostly),
    // which would paint over every cleared pixel anyway.
    std::vector<SDL_Rect> uncleared;
    Uint32 clearPixel = 0;
    // The pixels saved under what moves on top (saveUnder), as the target's
    // rows. Mapped on its own, so that letting it go gives its pages back at
    // once (a heap block this size might stay with the process).
    uint32_t* under = nullptr;
    size_t underBytes = 0;
    int underW = 0, underH = 0;
    void freeUnder() {
        if (under) munmap(under, underBytes);
        under = nullptr;
        underBytes = 0;
        underW = underH = 0;
    }

    // Copies the rows of r between the target and the store, either way.
    void copyUnder(const SDL_Rect& r, bool save) {
        SoftTarget out;
        if (!softTarget(out)) return;
        if (save && (underW != out.w || underH != out.h)) {
            freeUnder();
            const size_t bytes = static_cast<size_t>(out.w) * static_cast<size_t>(out.h) * 4;
            void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (p == MAP_FAILED) return;
            under = static_cast<uint32_t*>(p);
            underBytes = bytes;
            underW = out.w, underH = out.h;
        }
        if (underW != out.w || underH != out.h) return;
        const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
        const int x1 = std::min(r.x + r.w, out.w), y1 = std::min(r.y + r.h, out.h);
        if (x1 <= x0) return;
        for (int y = y0; y < y1; ++y) {
            uint32_t* row = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(out.pixels) + y * out.pitch) + x0;
            uint32_t* kept = under + static_cast<size_t>(y) * static_cast<size_t>(out.w) + x0;
            if (save) std::memcpy(kept, row, static_cast<size_t>(x1 - x0) * 4);
            else std::memcpy(row, kept, static_cast<size_t>(x1 - x0) * 4);
        }
    }
    // Clears the damaged rectangles not yet cleared that touch r; those inside r are only forgotten when `covered`.
    void settleUncleared(const SDL_Rect& r, bool covered) {
        for (auto it = uncleared.begin(); it != uncleared.end();) {
            SDL_Rect both;
            if (!SDL_IntersectRect(&*it, &r, &both)) {
                ++it;
                continue;
            }
            if (!(covered && SDL_RectEquals(&both, &*it))) fillRect(*it);
            it = uncleared.erase(it);
        }
    }

    // On whole pixels only: the renderer cuts a fractional rectangle to whole
    // pixels its own way, which might leave a pixel of the clip undrawn.
    static bool contains(const SDL_FRect& r, const SDL_Rect& c) {
        const bool whole = r.x == std::floor(r.x) && r.y == std::floor(r.y) && r.w == std::floor(r.w) &&
                           r.h == std::floor(r.h);
        return whole && r.x <= c.x && r.y <= c.y && r.x + r.w >= c.x + c.w && r.y + r.h >= c.y + c.h;
    }

    // An opaque picture's pixels onto the target, clipped, top-left at (x, y).
    static void copyRows(const SoftPicture& pic, const SoftTarget& out, int x, int y) {
        forClippedRows(pic, out, x, y, [](const uint32_t* in, uint32_t* to, int n) {
            std::memcpy(to, in, static_cast<size_t>(n) * 4);
        });
    }

    void fillRect(const SDL_Rect& r) {
        SoftTarget out;
        if (!softTarget(out)) return;
        const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
        const int x1 = std::min(r.x + r.w, out.w), y1 = std::min(r.y + r.h, out.h);
        for (int y = y0; y < y1; ++y) {
            uint32_t* row = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(out.pixels) + y * out.pitch);
            std::fill(row + x0, row + std::max(x0, x1), clearPixel);
        }
    }

    // Called before drawing `v`: clears what it may touch, or learns that it covers the clip.
    void clearBefore(SDL_Texture* tex, TextureId texture, const SDL_Vertex* v, int count) {
        if (uncleared.empty()) return;
        SDL_RenderFlush(renderer);
        SDL_FRect rect;
        if (clipped && count >= 6 && uprightQuad(v, tex != nullptr, rect) && contains(rect, clip) &&
            v[0].color.a == 255) {
            bool opaque = !tex;
            if (tex) {
                auto p = pictures.find(texture);
                const SDL_Color c = v[0].color;
                opaque = p != pictures.end() && !p->second.alpha && c.r == 255 && c.g == 255 && c.b == 255;
            }
            if (opaque) {
                for (auto it = uncleared.begin(); it != uncleared.end(); ++it)
                    if (SDL_RectEquals(&*it, &clip)) {
                        uncleared.erase(it);
                        break;
                    }
            }
        }
        for (auto it = uncleared.begin(); it != uncleared.end();) {
            if (!clipped || SDL_HasIntersection(&*it, &clip)) {
                fillRect(*it);
                it = uncleared.erase(it);
            } else {
                ++it;
            }
        }
    }

    void submit(TextureId texture, const SDL_Vertex* v, int count) {
        SDL_Texture* tex = nullptr;
        if (texture != 0) {
            auto found = textures.find(texture);
            if (found == textures.end()) return;
            tex = found->second;
        }
        clearBefore(tex, texture, v, count);
        // Upright rectangles (most images, every frame) go through the
        // renderer's copy and fill calls, which a software renderer does with
        // fast blitters instead of rasterising two triangles pixel by pixel.
        // A turned picture goes through the rotating copy, which a software
        // renderer does far faster than textured triangles.
        int run = 0;  // start of the pending general triangles
        for (int i = 0; i + 6 <= count; i += 3) {
            SDL_FRect rect;
            double angle = 0;
            if (i % 6 != 0) continue;
            const bool upright = uprightQuad(v + i, tex != nullptr, rect);
            if (!upright && !(tex && turnedQuad(v + i, rect, angle))) continue;
            if (i > run) geometry(tex, v + run, i - run);
            const SDL_Color c = v[i].color;
            const SoftPicture* pic = nullptr;
            if (tex) {
                auto p = pictures.find(texture);
                if (p != pictures.end()) pic = &p->second;
            }
            // Resampled or turned in software: our own blit.
            SoftTarget out;
            if (pic && !(upright && static_cast<int>(rect.w) == pic->w && static_cast<int>(rect.h) == pic->h) &&
                softTarget(out)) {
                SDL_RenderFlush(renderer);
                const SDL_Vertex* q = v + i;
                softBlit(*pic, out, q[0].position.x, q[0].position.y, q[1].position.x, q[1].position.y,
                         q[5].position.x, q[5].position.y, c.a, c.r, c.g, c.b);
            } else if (pic && !pic->alpha && upright && c.a == 255 && c.r == 255 && c.g == 255 && c.b == 255 &&
                       rect.x == std::floor(rect.x) && rect.y == std::floor(rect.y) && softTarget(out)) {
                // Opaque, unscaled and untinted (the backdrop under every damaged
                // rectangle): whole rows copied, which the renderer's own copy
                // does eight bytes at a time.
                SDL_RenderFlush(renderer);
                copyRows(*pic, out, static_cast<int>(rect.x), static_cast<int>(rect.y));
            } else if (pic && pic->alpha && upright && c.a == 255 && c.r == 255 && c.g == 255 && c.b == 255 &&
                       rect.x == std::floor(rect.x) && rect.y == std::floor(rect.y) && softTarget(out)) {
                // With alpha, unscaled and untinted (logos, buttons, text):
                // the renderer's sums, four pixels at a time.
                SDL_RenderFlush(renderer);
                softBlend(*pic, out, static_cast<int>(rect.x), static_cast<int>(rect.y));
            } else if (pic && pic->alpha && upright && (c.a != 255 || c.r != 255 || c.g != 255 || c.b != 255) &&
                       rect.x == std::floor(rect.x) && rect.y == std::floor(rect.y) && softTarget(out)) {
                // Faded or tinted, unscaled: the renderer's general blender is
                // slow; our copy draws the same pixels.
                SDL_RenderFlush(renderer);
                softCopy(*pic, out, static_cast<int>(rect.x), static_cast<int>(rect.y), c.a, c.r, c.g, c.b);
            } else if (tex) {
                SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
                SDL_SetTextureAlphaMod(tex, c.a);
                // An opaque picture drawn opaque is copied, not blended: the
                // software blender has no fast path for a picture without alpha.
                if (pic && !pic->alpha) SDL_SetTextureBlendMode(tex, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
                if (upright) SDL_RenderCopyF(renderer, tex, nullptr, &rect);
                else SDL_RenderCopyExF(renderer, tex, nullptr, &rect, angle, nullptr, SDL_FLIP_NONE);
                SDL_SetTextureColorMod(tex, 255, 255, 255);
                SDL_SetTextureAlphaMod(tex, 255);
            } else {
                SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
                SDL_RenderFillRectF(renderer, &rect);
            }
            run = i + 6;
            i += 3;
        }
        if (count > run) geometry(tex, v + run, count - run);
    }

    // General triangles: in software untextured ones are filled by our own
    // filler, whose pixels do not depend on where a clip cuts them.
    void geometry(SDL_Texture* tex, const SDL_Vertex* v, int count) {
        SoftTarget out;
        if (tex || !keeps() || !softTarget(out)) {
            SDL_RenderGeometry(renderer, tex, v, count, nullptr, 0);
            return;
        }
        corners.clear();
        for (int i = 0; i < count; ++i)
            corners.push_back({v[i].position.x, v[i].position.y, v[i].color.r, v[i].color.g, v[i].color.b, v[i].color.a});
        SDL_RenderFlush(renderer);
        softTriangles(corners.data(), count, out, &triangleRuns);
    }
    std::vector<SoftCorner> corners;
    SoftTriangleCache triangleRuns;

    // Two triangles p00 p10 p11, p00 p11 p01 of one colour making a turned
    // (not mirrored) rectangle with the whole texture on it: the rectangle
    // before turning, and the angle in degrees clockwise.
    static bool turnedQuad(const SDL_Vertex* q, SDL_FRect& rect, double& angle) {
        auto same = [](const SDL_FPoint& a, const SDL_FPoint& b) { return a.x == b.x && a.y == b.y; };
        if (!same(q[3].position, q[0].position) || !same(q[4].position, q[2].position)) return false;
        for (int k = 1; k < 6; ++k)
            if (std::memcmp(&q[k].color, &q[0].color, sizeof(SDL_Color)) != 0) return false;
        const SDL_FPoint uv[6] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
        for (int k = 0; k < 6; ++k)
            if (!same(q[k].tex_coord, uv[k])) return false;
        const SDL_FPoint p00 = q[0].position, p10 = q[1].position, p11 = q[2].position, p01 = q[5].position;
        const double ux = p10.x - p00.x, uy = p10.y - p00.y, vx = p01.x - p00.x, vy = p01.y - p00.y;
        const double w = std::hypot(ux, uy), h = std::hypot(vx, vy);
        if (w < 1 || h < 1) return false;
        // Right angles, the far corner where a rectangle has it, not mirrored.
        if (std::fabs(ux * vx + uy * vy) > 1e-3 * w * h) return false;
        if (std::fabs(p00.x + ux + vx - p11.x) > 0.01 || std::fabs(p00.y + uy + vy - p11.y) > 0.01) return false;
        if (ux * vy - uy * vx <= 0) return false;
        const float cx = (p00.x + p11.x) / 2, cy = (p00.y + p11.y) / 2;
        rect = {cx - static_cast<float>(w / 2), cy - static_cast<float>(h / 2), static_cast<float>(w),
                static_cast<float>(h)};
        angle = std::atan2(uy, ux) * 180.0 / 3.14159265358979;
        return true;
    }

    // Two triangles (x0,y0)(x1,y0)(x1,y1) (x0,y0)(x1,y1)(x0,y1) of one colour,
    // with the whole texture mapped straight onto them.
    static bool uprightQuad(const SDL_Vertex* q, bool textured, SDL_FRect& rect) {
        auto same = [](const SDL_FPoint& a, const SDL_FPoint& b) { return a.x == b.x && a.y == b.y; };
        auto sameColour = [](const SDL_Color& a, const SDL_Color& b) {
            return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
        };
        const float x0 = q[0].position.x, y0 = q[0].position.y, x1 = q[2].position.x, y1 = q[2].position.y;
        if (!(x1 > x0 && y1 > y0)) return false;
        if (q[1].position.x != x1 || q[1].position.y != y0 || q[5].position.x != x0 || q[5].position.y != y1) return false;
        if (!same(q[3].position, q[0].position) || !same(q[4].position, q[2].position)) return false;
        for (int k = 1; k < 6; ++k)
            if (!sameColour(q[k].color, q[0].color)) return false;
        if (textured) {
            const SDL_FPoint uv00{0, 0}, uv10{1, 0}, uv11{1, 1}, uv01{0, 1};
            if (!same(q[0].tex_coord, uv00) || !same(q[1].tex_coord, uv10) || !same(q[2].tex_coord, uv11) ||
                !same(q[3].tex_coord, uv00) || !same(q[4].tex_coord, uv11) || !same(q[5].tex_coord, uv01))
                return false;
        }
        rect = {x0, y0, x1 - x0, y1 - y0};
        return true;
    }

    void clearTo(Color c) {
        SDL_Color s = toSdl(c);
        SDL_SetRenderDrawColor(renderer, s.r, s.g, s.b, s.a);
        SDL_RenderClear(renderer);
    }

    // A partial frame's drawing, kept per damaged rectangle and drawn when
    // the rectangle closes: only where it changed since the last frame.
    SoftRedraw redraw;
    bool deferring = false;

    void clipTo(const SDL_Rect* r) {
        clipped = r != nullptr;
        if (r) clip = *r;
        SDL_RenderSetClipRect(renderer, r);
    }

    // Draws the open rectangle's calls where they changed, and shows only that.
    void closeRect() {
        if (!redraw.isOpen()) return;
        std::vector<SDL_Rect> parts = redraw.close(
            [this](TextureId id) {
                const auto p = pictures.find(id);
                return p == pictures.end() ? nullptr : &p->second;
            },
            kRedrawBand);
        const SDL_Rect closed = closedClip;
        if (!(parts.size() == 1 && SDL_RectEquals(&parts[0], &closed))) {
            // What is not drawn again is neither cleared nor shown.
            for (std::vector<SDL_Rect>* list : {&uncleared, &partial}) {
                auto at = std::find_if(list->begin(), list->end(), [&](const SDL_Rect& r) { return SDL_RectEquals(&r, &closed); });
                if (at == list->end()) continue;
                list->erase(at);
                list->insert(list->end(), parts.begin(), parts.end());
            }
        }
        // Call after call, each pixel drawn in the calls' order: a call on
        // each part it touches; a moved picture once over them all, which
        // leaves the pixels between them as they are.
        SDL_Rect span{};
        for (const SDL_Rect& part : parts) SDL_UnionRect(&span, &part, &span);
        const SoftRedraw::Call* calls = redraw.calls();
        for (size_t i = 0; i < redraw.callCount(); ++i) {
            const SoftRedraw::Call& c = calls[i];
            const SDL_Vertex* v = redraw.vertices() + c.first;
            if (redraw.moved(i)) {
                if (parts.empty()) continue;
                clipTo(&span);
                submit(c.texture, v, c.count);
                continue;
            }
            for (const SDL_Rect& part : parts)
                if (SDL_HasIntersection(&c.box, &part)) {
                    clipTo(&part);
                    submit(c.texture, v, c.count);
                }
        }
        clipTo(&closed);
    }
    SDL_Rect closedClip{};
    // Rows of the rectangles a changed part is drawn in: fewer, taller ones
    // cost fewer calls, shorter ones fewer pixels.
    static constexpr int kRedrawBand = 24;

    // Drawing from here on goes straight to the target, and the next frame
    // is not compared with this one.
    void stopDeferring() {
        closeRect();
        deferring = false;
        redraw.forget();
    }

    // Partial frames need the software target that softBlit draws on: its
    // turned and resampled pictures come out the same however a clip cuts them.
    bool keepsTarget = false;
    bool keeps() const { return keepsTarget; }

    void replay(const FrameRecord& frame) {
        clearTo(frame.clear);
        for (const auto& b : frame.batches) submit(b.texture, frame.vertices.data() + b.first, b.count);
    }
};

SdlGraphics::SdlGraphics(SDL_Renderer* renderer, SDL_Surface* target, bool present, SDL_Window* surfaceWindow)
    : impl_(std::make_unique<Impl>()) {
    impl_->renderer = renderer;
    impl_->target = target;
    impl_->present = present;
    impl_->surfaceWindow = surfaceWindow;
    SoftTarget probe;
    impl_->keepsTarget = (target || surfaceWindow) && impl_->softTarget(probe);
    // Untextured triangles blend with the renderer's draw mode.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
}

SdlGraphics::~SdlGraphics() = default;

TextureId SdlGraphics::loadImage(const std::string& path, TextureSize* size) {
    setSize(size, 0, 0);
    // The size the file declares is checked before anything is decoded, and
    // only the format it was checked as is decoded.
    const auto bytes = Files::readPath(path, kMaxPictureBytes);
    if (!bytes) return 0;  // missing: the caller says so, once
    if (const std::string why = pictureRefusal(*bytes); !why.empty()) {
        logLine("graphics: image refused: " + path + ": " + why);
        return 0;
    }
    const bool png = pictureSize(*bytes)->format == PictureFormat::Png;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    SDL_Surface* surface = rw ? IMG_LoadTyped_RW(rw, 1, png ? "PNG" : "JPG") : nullptr;
    if (surface && (surface->w > kMaxPictureSide || surface->h > kMaxPictureSide)) {
        SDL_FreeSurface(surface);
        surface = nullptr;
        SDL_SetError("decoded larger than its header said");
    }
    if (!surface) {
        logLine("graphics: cannot load image " + path + ": " + IMG_GetError());
        return 0;
    }
    int w = surface->w, h = surface->h;
    TextureId id = impl_->adopt(surface, path);
    if (id) setSize(size, w, h);
    return id;
}

TextureId SdlGraphics::renderText(const TextRequest& request, TextureSize* size) {
    setSize(size, 0, 0);
    TTF_Font* f = impl_->font(request.fontPath, std::max(1, request.pixelSize));
    if (!f) return 0;

    if (request.text.empty()) {
        SDL_Surface* blank = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_RGBA32);
        if (!blank) return 0;
        SDL_FillRect(blank, nullptr, 0);
        TextureId id = impl_->adopt(blank, "empty text");
        if (id) setSize(size, 0, TTF_FontHeight(f));
        return id;
    }

    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* surface = nullptr;
    const size_t keep = utf8Prefix(request.text, kMaxTextBytes);
    const std::string text = request.text.substr(0, keep);
    // A wrap length of 0 breaks at '\n' only; the plain call would draw '\n' as a glyph.
    if (request.wrapWidth > 0 && breaksBetweenCharacters(text)) {
        surface = renderOwnLines(f, text, std::min(request.wrapWidth, kTextTextureLimit), request.align);
    } else if (request.wrapWidth > 0 || text.find('\n') != std::string::npos) {
        TTF_SetFontWrappedAlign(f, wrappedAlign(request.align));
        surface = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), white,
                                                 static_cast<Uint32>(std::clamp(request.wrapWidth, 0, kTextTextureLimit)));
    } else {
        surface = TTF_RenderUTF8_Blended(f, text.c_str(), white);
    }
    if (!surface) {
        logLine("graphics: cannot render text \"" + text.substr(0, 80) + "\": " + TTF_GetError());
        return 0;
    }
    SDL_RendererInfo info{};
    int limitW = kTextTextureLimit, limitH = kTextTextureLimit;
    if (SDL_GetRendererInfo(impl_->renderer, &info) == 0) {
        if (info.max_texture_width > 0) limitW = std::min(limitW, info.max_texture_width);
        if (info.max_texture_height > 0) limitH = std::min(limitH, info.max_texture_height);
    }
    const bool tooLarge = surface->w > limitW || surface->h > limitH;
    if (keep < request.text.size() || tooLarge) {
        const int fullW = surface->w, fullH = surface->h;
        if (tooLarge) surface = cropped(surface, std::min(fullW, limitW), std::min(fullH, limitH));
        if (!surface) return 0;
        logLine("graphics: text of " + std::to_string(request.text.size()) + " bytes (\"" +
                request.text.substr(0, utf8Prefix(request.text, 40)) + "...\") cut to " +
                (keep < request.text.size() ? "its first " + std::to_string(keep) + " bytes" : std::string("its start")) +
                (tooLarge ? " and " + std::to_string(surface->w) + "x" + std::to_string(surface->h) + " pixels of " +
                                std::to_string(fullW) + "x" + std::to_string(fullH)
                          : std::string()));
    }
    int w = surface->w, h = surface->h;
    TextureId id = impl_->adopt(surface, "text");
    if (id) setSize(size, w, h);
    return id;
}

void SdlGraphics::freeTexture(TextureId id) {
    auto found = impl_->textures.find(id);
    if (found == impl_->textures.end()) return;
    SDL_DestroyTexture(found->second);
    impl_->textures.erase(found);
    impl_->pictures.erase(id);
    impl_->pictureBlocks.erase(id);
    impl_->reaches.erase(id);
}

float SdlGraphics::contentReach(TextureId id) const {
    const auto found = impl_->reaches.find(id);
    return found == impl_->reaches.end() ? -1 : found->second;
}

size_t SdlGraphics::textureCount() const { return impl_->textures.size(); }

size_t SdlGraphics::textureBytes() const {
    size_t bytes = 0;
    for (const auto& [id, tex] : impl_->textures) {
        int w = 0, h = 0;
        if (SDL_QueryTexture(tex, nullptr, nullptr, &w, &h) == 0) bytes += static_cast<size_t>(w) * h * 4;
    }
    return bytes;
}

TextureSize SdlGraphics::outputSize() const {
    TextureSize out;
    if (SDL_GetRendererOutputSize(impl_->renderer, &out.w, &out.h) != 0) return TextureSize{};
    return out;
}

TextureId SdlGraphics::scaledTexture(TextureId src, int w, int h) {
    auto found = impl_->textures.find(src);
    if (found == impl_->textures.end() || w <= 0 || h <= 0) return 0;
    SDL_Texture* from = found->second;
    if (auto pic = impl_->pictures.find(src); pic != impl_->pictures.end()) {
        // Software: stretched straight into a texture of our own.
        const SoftPicture& p = pic->second;
        const Uint32 fmt = p.alpha ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGB888;
        SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(p.pixels), p.w, p.h, 32, p.pitch, fmt);
        SDL_Surface* to = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, fmt);
        const bool ok = from && to && SDL_SoftStretchLinear(from, nullptr, to, nullptr) == 0;
        if (from) SDL_FreeSurface(from);
        if (!ok) {
            if (to) SDL_FreeSurface(to);
            return 0;
        }
        return impl_->adopt(to, "a resampled picture");
    }
    int sw = 0, sh = 0;
    SDL_QueryTexture(from, nullptr, nullptr, &sw, &sh);
    SDL_Texture* tex = SDL_CreateTexture(impl_->renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!tex) return 0;
    SDL_Renderer* r = impl_->renderer;
    SDL_Texture* before = SDL_GetRenderTarget(r);
    bool ok = SDL_SetRenderTarget(r, tex) == 0;
    if (ok) {
        // Copied as it is, alpha included: blending comes when it is drawn.
        SDL_SetTextureBlendMode(from, SDL_BLENDMODE_NONE);
        ok = SDL_RenderCopy(r, from, nullptr, nullptr) == 0;
        SDL_SetTextureBlendMode(from, SDL_BLENDMODE_BLEND);
        SDL_SetRenderTarget(r, before);
    }
    if (!ok) {
        SDL_DestroyTexture(tex);
        return 0;
    }
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    const TextureId id = impl_->nextId++;
    impl_->textures[id] = tex;
    return id;
}

void SdlGraphics::beginFrame(Color clear) {
    impl_->stopDeferring();
    impl_->isPartial = false;
    impl_->inFrame = true;
    if (!impl_->keeps()) impl_->current.reset(clear);
    impl_->clearTo(clear);
}

bool SdlGraphics::keepsFrame() const { return impl_->keeps(); }

void SdlGraphics::beginPartialFrame(Color clear, const std::vector<PixelRect>& damage) {
    if (!impl_->keeps()) return beginFrame(clear);
    impl_->isPartial = true;
    impl_->inFrame = true;
    impl_->partial.clear();
    const SDL_Color c = toSdl(clear);
    // XRGB with the top byte 0, as the renderer's own fill leaves it.
    impl_->clearPixel = (Uint32{c.r} << 16) | (Uint32{c.g} << 8) | c.b;
    for (const PixelRect& d : damage) impl_->partial.push_back(SDL_Rect{d.x, d.y, d.w, d.h});
    impl_->uncleared = impl_->partial;
    SoftTarget out;
    impl_->deferring = impl_->softTarget(out);
    if (impl_->deferring) impl_->redraw.begin(out.w, out.h);
    else impl_->redraw.forget();
}

void SdlGraphics::setClip(const PixelRect* rect) {
    if (impl_->deferring) {
        impl_->closeRect();
        if (rect) {
            impl_->closedClip = SDL_Rect{rect->x, rect->y, rect->w, rect->h};
            impl_->redraw.open(impl_->closedClip);
            impl_->clipTo(&impl_->closedClip);
            return;
        }
    }
    impl_->clipped = rect != nullptr;
    if (!rect) {
        SDL_RenderSetClipRect(impl_->renderer, nullptr);
        return;
    }
    impl_->clip = SDL_Rect{rect->x, rect->y, rect->w, rect->h};
    SDL_RenderSetClipRect(impl_->renderer, &impl_->clip);
}

bool SdlGraphics::keepsUnder() const { return impl_->keeps(); }

void SdlGraphics::saveUnder(const PixelRect& rect) {
    impl_->stopDeferring();
    const SDL_Rect r{rect.x, rect.y, rect.w, rect.h};
    SDL_RenderFlush(impl_->renderer);
    impl_->settleUncleared(r, false);  // what nothing was drawn on is saved cleared
    impl_->copyUnder(r, true);
}

void SdlGraphics::restoreUnder(const PixelRect& rect) {
    impl_->stopDeferring();
    const SDL_Rect r{rect.x, rect.y, rect.w, rect.h};
    SDL_RenderFlush(impl_->renderer);
    impl_->settleUncleared(r, true);
    impl_->copyUnder(r, false);
}

void SdlGraphics::dropUnder() {
    impl_->freeUnder();
}

void SdlGraphics::drawTriangles(TextureId texture, const Vertex* vertices, int count) {
    count -= count % 3;
    if (!vertices || count <= 0) return;
    // A target that keeps its frame is read back as it is; only a GPU
    // window's frame is recorded for a replay.
    FrameRecord& frame = impl_->current;
    if (impl_->keeps()) frame.vertices.clear();
    if (impl_->deferring) {
        for (int i = 0; i < count; ++i) {
            const Vertex& v = vertices[i];
            frame.vertices.push_back(SDL_Vertex{{v.x, v.y}, toSdl(v.color), {v.u, v.v}});
        }
        if (impl_->redraw.add(texture, frame.vertices.data(), count)) return;
        // Unclipped, or too many things to compare: this frame is drawn as it comes.
        impl_->stopDeferring();
        impl_->submit(texture, frame.vertices.data(), count);
        return;
    }
    const size_t first = frame.vertices.size();
    for (int i = 0; i < count; ++i) {
        const Vertex& v = vertices[i];
        frame.vertices.push_back(SDL_Vertex{{v.x, v.y}, toSdl(v.color), {v.u, v.v}});
    }
    if (!impl_->keeps()) frame.batches.push_back({texture, first, count});
    impl_->submit(texture, frame.vertices.data() + first, count);
}

void SdlGraphics::endFrame() {
    if (impl_->deferring) {
        impl_->closeRect();
        impl_->deferring = false;
        impl_->redraw.end();
    }
    // Damaged rectangles nothing was drawn on are cleared all the same.
    for (const SDL_Rect& r : impl_->uncleared) impl_->fillRect(r);
    impl_->uncleared.clear();
    if (impl_->present && impl_->surfaceWindow && impl_->isPartial) {
        SDL_RenderFlush(impl_->renderer);
        if (!impl_->partial.empty())
            SDL_UpdateWindowSurfaceRects(impl_->surfaceWindow, impl_->partial.data(),
                                         static_cast<int>(impl_->partial.size()));
    } else if (impl_->present) {
        SDL_RenderPresent(impl_->renderer);
    } else {
        SDL_RenderFlush(impl_->renderer);
    }
    impl_->isPartial = false;
    if (!impl_->keeps()) {
        std::swap(impl_->last, impl_->current);
        impl_->current.reset(Color{});
    }
    impl_->haveLast = true;
    impl_->inFrame = false;
}

std::vector<unsigned char> SdlGraphics::readPixels() {
    if (!impl_->haveLast) return {};
    // A GPU window's back buffer is undefined after present, so draw the frame again.
    if (!impl_->keeps()) impl_->replay(impl_->last);
    const TextureSize out = outputSize();
    std::vector<unsigned char> px(static_cast<size_t>(out.w) * static_cast<size_t>(out.h) * 4);
    if (px.empty() || SDL_RenderReadPixels(impl_->renderer, nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), out.w * 4) != 0)
        px.clear();
    if (impl_->inFrame && !impl_->keeps()) impl_->replay(impl_->current);
    return px;
}

bool SdlGraphics::savePng(const std::string& path) {
    if (!impl_->haveLast) {
        logLine("graphics: no finished frame to save as " + path);
        return false;
    }
    std::vector<unsigned char> px = readPixels();
    const TextureSize out = outputSize();
    SDL_Surface* shot = px.empty() ? nullptr
                                   : SDL_CreateRGBSurfaceWithFormatFrom(px.data(), out.w, out.h, 32, out.w * 4,
                                                                        SDL_PIXELFORMAT_RGBA32);
    const bool ok = shot && IMG_SavePNG(shot, path.c_str()) == 0;
    if (!ok) logLine("graphics: cannot save frame as " + path + ": " + SDL_GetError());
    if (shot) SDL_FreeSurface(shot);
    return ok;
}

std::unique_ptr<Graphics> makeOffscreenGraphics(int w, int h) {
    if (w <= 0 || h <= 0) {
        logLine("graphics: offscreen size must be positive");
        return nullptr;
    }
    // The format a window surface has, so the offscreen target draws as a window does.
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
    if (!target) {
        logLine(std::string("graphics: cannot make offscreen surface: ") + SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    if (!renderer) {
        logLine(std::string("graphics: cannot make software renderer: ") + SDL_GetError());
        SDL_FreeSurface(target);
        return nullptr;
    }
    return std::make_unique<SdlGraphics>(renderer, target, false);
}

}  // namespace eng
