#include "promo/howto.hpp"

#include "app/game.hpp"
#include "app/gameconfig.hpp"
#include "app/keysound.hpp"
#include "promo/howto_pages.hpp"
#include "ui/controls.hpp"

namespace bp {

static_assert(HowTo::kPages == static_cast<int>(std::tuple_size_v<std::decay_t<decltype(howToPages())>>));

namespace {
constexpr float kCx = eng::kContentWidth / 2, kCy = eng::kContentHeight / 2;
constexpr float kPanelW = 300, kPanelH = 460;
constexpr float kTop = kCy - kPanelH / 2, kBottom = kCy + kPanelH / 2;
constexpr float kPictureW = 300, kPictureH = 400;
constexpr float kPictureTop = kCy - kPictureH / 2;
// The words over the picture: the heading in the band at its top, the
// caption in the band under the shots (tools/howto leaves both bands bare).
constexpr float kHeadingY = kPictureTop + 28, kHeadingW = 280, kHeadingH = 44;
constexpr float kCaptionY = kPictureTop + 340, kCaptionW = 272, kCaptionH = 106;
constexpr double kCloseMs = 200;
// The words on the panel where the picture lies, shown once a page has
// been open this long (a picture on its way covers them before).
constexpr float kNotHereY = kCy - 30, kNotHereW = 240;
constexpr double kNotHereMs = 1000;
// The close button on the panel's top-right corner, drawn inside the screen's edges.
constexpr float kCloseW = 25, kCloseH = 27;
constexpr float kCloseX = kCx + kPanelW / 2 - kCloseW / 2 - 2, kCloseY = kTop + kCloseH / 2 + 2;
const eng::Color kWhite{1, 1, 1, 1};
}  // namespace

void HowTo::show() {
    free();
    auto& d = game_.engine.display;
    GameConfig& cfg = game_.gameconfig;
    AppConfig& app = cfg.getAppConfig();
    app.modaled = true;
    app.modaledwindow = "howto";
    page_ = 1;
    const std::string font = cfg.getfont()[1];
    const eng::TouchHandler handler = [this](const eng::TouchEvent& t) { return touch(t); };

    group_ = d.newGroup();
    auto panel = d.newRect(group_.get(), kCx, kCy, kPanelW, kPanelH);
    panel->setFillColor(0, 0, 0);
    // The panel takes the touches that miss its controls, so the menu under it is never pressed.
    panel->setTouchHandler([](const eng::TouchEvent&) { return true; });
    eng::TextOptions notHere;
    notHere.x = kCx;
    notHere.y = kNotHereY;
    notHere.font = font;
    notHere.fontSize = 16;
    notHere.width = kNotHereW;
    notHere.text = game_.engine.catalog.tr("This page has not arrived yet. It shows here once you are online.");
    notHere_ = d.newText(group_.get(), notHere);
    notHere_->fill = kWhite;
    notHere_->id = "not-here";
    title_ = caption(d, group_.get(), "", kCx, kTop + 15, font, 16, kWhite, false);
    title_->fitWidth = kPanelW - 2 * kCloseW - 10;
    heading_ = caption(d, group_.get(), "", kCx, kHeadingY, cfg.getfont()[0], 20, kWhite, false);
    heading_->fitWidth = kHeadingW;
    heading_->fitHeight = kHeadingH;
    heading_->id = "heading";
    eng::TextOptions words;
    words.x = kCx;
    words.y = kCaptionY;
    words.font = font;
    words.fontSize = 15;
    words.width = kCaptionW;
    text_ = d.newText(group_.get(), words);
    text_->fill = kWhite;
    text_->fitHeight = kCaptionH;
    text_->id = "words";
    auto next = caption(d, group_.get(), game_.engine.catalog.tr("Next"), kCx + 110, kBottom - 15, font, 20, kWhite, false);
    next->fitWidth = 90;
    next_ = next;
    next_->id = "next";
    auto previous =
        caption(d, group_.get(), game_.engine.catalog.tr("Previous"), kCx - 100, kBottom - 15, font, 20, kWhite, false);
    previous->fitWidth = 110;
    previous_ = previous;
    previous_->id = "back";
    auto exit = d.newImage(group_.get(), "exit.png", kCloseW, kCloseH);
    exit->x = kCloseX;
    exit->y = kCloseY;
    exit->id = "mainmenu";
    exit->setFillColor(1, 0.84f, 0);  // gold
    for (const eng::ObjectPtr& o : std::initializer_list<eng::ObjectPtr>{next_, previous_, exit}) o->setTouchHandler(handler);

    showPage(1);
    cfg.popdown(transitions_, group_);
    // A ring shown on the menu moves onto "Next".
    game_.engine.keyfocus.scope(group_, next_);
}

void HowTo::showPage(int page) {
    page_ = page;
    const eng::Catalog& words = game_.engine.catalog;
    title_->text = eng::fill(words.tr("How to Play - Page %1$d of %2$d"), {std::to_string(page), std::to_string(kPages)});
    heading_->text = words.tr(howToPages()[page - 1].heading);
    text_->text = words.tr(howToPages()[page - 1].caption);
    if (picture_) picture_->removeSelf();
    picture_ = game_.engine.display.newImage(group_.get(), pageFile(page), kPictureW, kPictureH);
    picture_->x = kCx;
    picture_->y = kCy;
    // Under the title and the controls, over the black panel and the words
    // that say the picture has not come.
    group_->insertAt(2, picture_);
    auto& timeline = game_.engine.timeline;
    timeline.cancelTransitionsOf(notHere_.get());
    notHere_->alpha = 0;
    transitions_.add(timeline.to(notHere_, 0, {.alpha = 1}, nullptr, kNotHereMs));
    next_->isVisible = page < kPages;
    previous_->isVisible = page >= 2;
}

bool HowTo::touch(const eng::TouchEvent& e) {
    if (!pressEnded(game_.engine.input, e, 1.2f)) return true;
    game_.keysound.select();
    const std::string id = e.target->id;
    if (closing_) return true;
    if (id == "next" && page_ < kPages) showPage(page_ + 1);
    else if (id == "back" && page_ > 1) showPage(page_ - 1);
    else if (id == "mainmenu") close();
    return true;
}

void HowTo::close() {
    if (!group_ || closing_) return;
    closing_ = true;
    transitions_.add(game_.engine.timeline.to(group_, kCloseMs, {.y = -400}, [this] { free(); }));
}

void HowTo::free() {
    AppConfig& app = game_.gameconfig.getAppConfig();
    if (group_) {
        app.modaled = false;
        app.modaledwindow.clear();
    }
    transitions_.cancelAll(game_.engine.timeline);
    game_.gameconfig.groupClean(group_);
    group_.reset();
    title_.reset();
    heading_.reset();
    text_.reset();
    notHere_.reset();
    picture_.reset();
    next_.reset();
    previous_.reset();
    page_ = 0;
    closing_ = false;
}

}  // namespace bp
