#pragma once
// The `howto` module: the game's instructions as a modal picture book over
// the main menu, eighteen pages ("inspage1.jpg" to "inspage18.jpg") paged
// with "Next" and "Previous". It always opens on page 1; paging changes only
// the picture, the title and the page's words, which are drawn over the
// picture in the player's language (promo/howto_pages.hpp). While it is open `modaled` is true (and
// `modaledwindow` "howto"), so the main menu and its back key do nothing;
// the close button is the only way out.
//
// A page's picture may not be here yet (the browser fetches it when the
// page opens, and an offline player may lack it): the panel under it then
// says so, a moment after the page opens, and the picture covers those
// words whenever it comes.
#include <string>

#include "engine/display.hpp"
#include "engine/handle.hpp"

namespace bp {

class Game;

class HowTo {
public:
    static constexpr int kPages = 18;  // howToPages()'s size

    explicit HowTo(Game& game) : game_(game) {}

    // Tears down any earlier panel, builds the panel on page 1 and drops it in.
    void show();
    // Slides the panel away, then tears it down.
    void close();
    // Clears `modaled`, removes the panel and cancels its transitions.
    void free();
    bool shown() const { return static_cast<bool>(group_); }

    // For tests: the page shown (0 while closed) and the panel's parts.
    int page() const { return page_; }
    const eng::GroupPtr& group() const { return group_; }
    static std::string pageFile(int page) { return "inspage" + std::to_string(page) + ".jpg"; }

private:
    void showPage(int page);
    bool touch(const eng::TouchEvent& e);

    Game& game_;
    eng::GroupPtr group_;
    std::shared_ptr<eng::Text> title_, heading_, text_, notHere_;
    eng::ObjectPtr picture_, next_, previous_;
    eng::TrackedList transitions_;
    int page_ = 0;
    bool closing_ = false;
};

}  // namespace bp
