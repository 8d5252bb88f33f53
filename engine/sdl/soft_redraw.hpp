#pragma once
// The drawing of a partial frame, kept rectangle by rectangle, so the next
// frame can draw less: where a damaged rectangle's drawing is the same as
// the last frame's but for where some pictures lie (the windmill's sails
// turning), only the pixels those pictures' old and new places can touch
// are drawn and shown again. The target keeps its pixels between frames,
// and every pixel of the rectangle left alone already holds what the same
// drawing gives there.
#include <SDL.h>

#include <functional>
#include <vector>

#include "engine/graphics.hpp"
#include "engine/sdl/soft_blit.hpp"
#include "engine/sdl/soft_cover.hpp"

namespace eng {

class SoftRedraw {
public:
    struct Call {
        TextureId texture;
        size_t first;  // in vertices()
        int count;
        SDL_Rect box;  // the pixels its vertices span, a pixel to spare
    };
    // A picture's pixels for softBlit, or null (none, or not drawn by it).
    using Pictures = std::function<const SoftPicture*(TextureId)>;

    // A partial frame onto a target of w x h pixels starts.
    void begin(int w, int h);
    // The next frame has nothing to be compared with (a whole frame, a
    // frame drawn in part by other means).
    void forget();
    // Drawing clipped to `clip` is kept from here until close().
    void open(const SDL_Rect& clip);
    bool isOpen() const { return open_; }
    // Keeps a call of the open rectangle; false (keeping nothing) once it
    // holds kMostCalls: a rectangle of so many things (a board) changes in
    // more than pictures' places, and comparing it costs more than it saves.
    static constexpr size_t kMostCalls = 24;
    bool add(TextureId texture, const SDL_Vertex* v, int count);
    // Ends the open rectangle. Returns the parts of it to draw its calls on
    // again: the whole rectangle, or (drawn the same way last frame but for
    // moved pictures) the rectangles those pictures touch then and now,
    // none if nothing at all changed. `band` is the height of those.
    std::vector<SDL_Rect> close(const Pictures& pictures, int band);
    // The calls of the rectangle last closed.
    const Call* calls() const { return now_.calls.data() + closedFirst_; }
    size_t callCount() const { return now_.calls.size() - closedFirst_; }
    const SDL_Vertex* vertices() const { return now_.vertices.data(); }
    // Whether call i of those is a picture that moved: drawn once over the
    // parts close() returned, it leaves every pixel outside them as it is.
    bool moved(size_t i) const { return i < moved_.size() && moved_[i]; }
    // The frame is finished, every rectangle of it kept: the next one is compared with it.
    void end();

private:
    struct Group {
        SDL_Rect clip;
        size_t first, count;  // its calls
        // Where its moved pictures lay (for the next frame: where they were), if it was drawn in parts.
        std::vector<SoftCover> placed;
    };
    struct Frame {
        std::vector<SDL_Vertex> vertices;
        std::vector<Call> calls;
        std::vector<Group> groups;
        int w = 0, h = 0;
        bool whole = false;  // every rectangle of the frame kept
        void clear() {
            vertices.clear(), calls.clear(), groups.clear();
            whole = false;
        }
    };
    std::vector<SDL_Rect> changed(Group& now, const Pictures& pictures, int band);

    Frame now_, last_;
    bool open_ = false, keeping_ = false;
    size_t closedFirst_ = 0;
    std::vector<unsigned char> moved_;  // of the calls last closed
};

}  // namespace eng
