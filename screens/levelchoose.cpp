/*
 * Shows one page of levels for a mode, with arrows to its other pages and two daily puzzles, and
 * starts the level that is tapped. The level boxes live in page_, which slides, while the heading,
 * arrows, dots and daily buttons stay put in frame_. A tapped level is first stored in pending_;
 * showMaking() starts it as soon as the level maker reports it ready, at once or from a per-frame
 * watch. Moves away from the page go through leave(), which blocks input, slides page_ out, frees
 * both groups and then runs the next action.
 */
#include "screens/levelchoose.hpp"

#include <algorithm>
#include <cstdlib>

#include "app/game.hpp"
#include "app/gameconfig.hpp"
#include "app/progress_store.hpp"
#include "app/keysound.hpp"
#include "board/level.hpp"
#include "board/levels.hpp"
#include "levelgen/maker.hpp"
#include "promo/promotions.hpp"
#include "screens/choosemain.hpp"
#include "screens/mainscreen.hpp"
#include "ui/controls.hpp"

namespace bp {

namespace {
constexpr double kSlideMs = 200;
constexpr float kOffPage = 320;
const eng::Color kWhite{1, 1, 1, 1};
}  // namespace

// Gives the untranslated label, which show() passes through tr(). The keys are those of the table
// in ChooseMain::modes().
std::string LevelChoose::modeLabel(const std::string& mode) {
    static const char* const labels[][2] = {
        {"1", eng::N_("Relaxed")}, {"2", eng::N_("Easy")}, {"3", eng::N_("Medium")}, {"4", eng::N_("Hard")}, {"5", eng::N_("Expert")}};
    for (const auto& l : labels)
        if (mode == l[0]) return l[1];
    return "";
}

void LevelChoose::show(const std::string& mode, int page, const std::string& direction) {
    auto& e = game_.engine;
    auto& d = e.display;
    free();
    mode_ = mode;
    pageNumber_ = page;
    const std::vector<std::string> fonts = game_.gameconfig.getfont();

    page_ = d.newGroup();
    frame_ = d.newGroup();
    const eng::Catalog& words = e.catalog;
    auto heading = caption(d, frame_.get(), eng::fill(words.tr("%s Mode : Choose level box."), {words.tr(modeLabel(mode).c_str())}),
                           eng::kContentWidth / 2, 8, fonts[0], 16, {0, 0, 0, 1});
    heading->fitWidth = 310;
    heading->toBack();

    // Read afresh: a level won since the last showing is open now.
    const nlohmann::json store = game_.progress.getGamelevels();
    // contains() has to come first, since operator[] on a const JSON object must not be given an
    // absent key. The pointer leads into store, so it is valid only as long as that copy. When it
    // is null, the page shows nothing but locked boxes.
    const nlohmann::json* levels = store.contains(mode) && store[mode].is_object() ? &store[mode] : nullptr;
    const int pages = levels ? pageCount(*levels) : kPages;
    // n is the level's number in the game and k its place on this page, counted from 1.
    for (int n = firstLevel(page), k = 1; n <= lastLevel(page); ++n, ++k) {
        // These defaults stand when the level has no entry: it is locked and has no score.
        bool unlocked = false;
        double score = 0;
        if (levels) {
            auto it = levels->find(std::to_string(n));
            if (it != levels->end() && it->is_object()) {
                unlocked = it->value("unlocked", "F") == "T";
                score = it->value("score", 0.0);
            }
        }
        // A level past the table is made on the device; the table's own
        // levels are the only others that can be started.
        const bool past = n > game_.levels.count() && page > kPages;
        // Asked for as soon as the page is shown, so the making need not wait for a tap.
        if (past && unlocked) game_.levelmaker.want(n);
        levelBox(k, n, unlocked && (n <= game_.levels.count() || past), score);
    }

    auto arrow = [&](const char* file, float x, int to, const char* kind) {
        auto a = d.newImage(frame_.get(), file, 40, 40);
        a->x = x;
        a->y = 355;
        // For an arrow, the number is the page to open and the kind is the direction later handed
        // to show().
        const Control c{Control::Type::Arrow, to, kind};
        a->setTouchHandler([this, c](const eng::TouchEvent& t) { return touch(t, c); });
    };
    if (page > 1) arrow("leftarrow.png", 20, page - 1, "left");
    if (page < pages) arrow("rightarrow.png", 290, page + 1, "right");

    eng::TextOptions number;
    number.text = std::to_string(page);
    // Follows the dot of the current page: on page 3 the number is at 168 and its dot at 170, 15
    // units lower.
    number.x = 138 + 15.0f * static_cast<float>(page - 1);
    number.y = 360;
    number.font = fonts[2];
    number.fontSize = 16;
    d.newText(frame_.get(), number);
    for (int dot = 1; dot <= pages; ++dot) {
        auto c = d.newCircle(frame_.get(), 125 + 15.0f * static_cast<float>(dot), 375, 5);
        // Dots up to and including the current page are white, the rest black.
        const float v = dot <= page ? 1.0f : 0.0f;
        c->setFillColor(v, v, v);
    }

    // A page opened with "right" starts 320 units to the right; any other direction starts it on
    // the left.
    page_->x = direction == "right" ? kOffPage : -kOffPage;
    transitions_.add(e.timeline.to(page_, kSlideMs, {.x = -5}));

    auto home = d.newImage(frame_.get(), "homebtn.png", 40, 40);
    home->x = 40;
    home->y = 440;
    const Control toHome{Control::Type::Home, 0, ""};
    home->setTouchHandler([this, toHome](const eng::TouchEvent& t) { return touch(t, toHome); });

    dailyButtons();
    // Has to follow the level boxes and dailyButtons(), which fill making_ with the texts it
    // updates.
    showMaking();

    // Taps count from here, during the slide-in too.
    input_ = true;
    keyListener_ = e.input.addKeyListener([this](const eng::KeyEvent& k) {
        if (k.keyName != "back" && k.keyName != "menu") return false;
        // The key leads back to the mode selection, unlike the home button, which leads to the
        // main menu. Testing input_ keeps a second press from starting another leave() during the
        // slide.
        if (k.phase == eng::KeyEvent::Phase::Up && input_) leave(kOffPage, [this] { game_.choosemain.show(); });
        return true;
    });

    Promotions& promo = game_.promotions;
    if (promo.showInEndlevelChoose()) {
        const Control card{Control::Type::Card, 0, ""};
        // The card is a child of page_, so it slides in and out with the levels.
        if (auto c = promo.parseObj(*page_, eng::kContentWidth / 2 + 10, 433,
                                    [this, card](const eng::TouchEvent& t) { return touch(t, card); }))
            game_.gameconfig.popdot(transitions_, c);
    }
}

void LevelChoose::levelBox(int k, int n, bool open, double score) {
    auto& d = game_.engine.display;
    eng::Random& r = game_.engine.random;
    const std::vector<std::string> fonts = game_.gameconfig.getfont();
    // Turns the place on the page into a grid of five columns: k = 7 gives row 2 and column 2, so
    // x = 103 and y = 115.
    const int row = (k - 1) / 5 + 1, column = k - 5 * (row - 1);
    eng::GroupPtr box = d.newGroup(page_.get());
    box->x = 40 + 63.0f * static_cast<float>(column - 1);
    box->y = 52 + 63.0f * static_cast<float>(row - 1);

    auto back = d.newRect(box.get(), 0, 0, 50, 50);
    const float red = static_cast<float>(r.random(50, 150)) / 255, green = static_cast<float>(r.random(50, 150)) / 255;
    const float blue = static_cast<float>(r.random(50, 150)) / 255;
    back->setFillColor(red, green, blue);
    back->alpha = 0.8f;
    auto frame = d.newImage(box.get(), "whitebox.png", 65, 65);
    // Drawn before the lock is tested, so a locked box takes as many random numbers as an open one
    // and the colours of later boxes do not depend on it.
    const float tr = static_cast<float>(r.random(1, 100)) / 100, tg = static_cast<float>(r.random(1, 100)) / 100;
    const float tb = static_cast<float>(r.random(1, 100)) / 100;
    frame->setFillColor(tr, tg, tb);

    if (!open) {
        box->alpha = 0.5f;
        // Paler alone, a locked box read as a colour; the padlock says it.
        d.newImage(box.get(), "lock.png", 24, 24)->y = -2;
        // A locked box gets no id and no touch handler, so tapping it does nothing.
        return;
    }
    box->id = "level";
    caption(d, box.get(), std::to_string(n), -2, -12, fonts[2], 30, kWhite, false)->alpha = 0.8f;
    if (score > 0)
        caption(d, box.get(), game_.engine.catalog.number(static_cast<long long>(score)), -2, 10, fonts[2], 14,
                {1, 1, 0, 1}, false)
            ->alpha = 0.8f;
    if (!game_.levelmaker.ready(n)) {
        // Still being made: how far it is, where the score goes.
        making_.emplace_back(n, caption(d, box.get(), "", -2, 10, fonts[2], 14, {1, 1, 0, 1}, false));
    }
    const Control c{Control::Type::Level, n, ""};
    box->setTouchHandler([this, c](const eng::TouchEvent& t) { return touch(t, c); });
}

bool LevelChoose::touch(const eng::TouchEvent& e, const Control& c) {
    // False while the page slides out, so a tap then cannot start a second move.
    if (!input_) return true;
    // Level boxes do not grow under the finger; everything else does.
    if (!pressEnded(game_.engine.input, e, c.type == Control::Type::Level ? 0 : 1.2f)) return true;
    game_.keysound.select();
    const std::string mode = mode_;
    switch (c.type) {
        case Control::Type::Card: game_.promotions.exec(e.target); break;
        case Control::Type::Level:
        case Control::Type::Daily: {
            // A level still being made starts once it is; a tap meanwhile only asks for it.
            pending_ = {c.type == Control::Type::Daily ? "3" : mode, c.id};
            if (!game_.levelmaker.ready(c.id)) game_.levelmaker.want(c.id);
            // Starts a level that is ready right away; otherwise it shows the progress and sets up
            // the per-frame watch.
            showMaking();
            break;
        }
        case Control::Type::Arrow:
            // The right arrow slides this page out to the left and the next one in from the right.
            leave(c.kind == "left" ? kOffPage : -kOffPage, [this, mode, c] { show(mode, c.id, c.kind); });
            break;
        case Control::Type::Home: leave(-kOffPage, [this] { game_.mainscreen.show(); }); break;
    }
    return true;
}

void LevelChoose::leave(float toX, std::function<void()> then) {
    // showMaking() tests this flag too, so a level that becomes ready during the slide does not
    // start a second leave().
    input_ = false;
    transitions_.add(game_.engine.timeline.to(page_, kSlideMs, {.x = toX}, [this, then = std::move(then)] {
        page_->x = 0;
        // Comes before the action because that may be show() on this same object, whose new groups
        // must not be the ones freed.
        free();
        then();
        input_ = true;
    }));
}

// Counts the pages for a mode from its highest unlocked level above 60, at 25 levels a page. Level
// 61 or 85 adds one page to kPages, and level 86 adds two. Without such a level, or when the
// progress is not an object, the count is kPages.
int LevelChoose::pageCount(const nlohmann::json& modeProgress) {
    int highest = 0;
    if (modeProgress.is_object())
        for (const auto& [key, entry] : modeProgress.items()) {
            // A key that does not start with a number becomes 0 and is passed over by the test
            // below.
            const int n = std::atoi(key.c_str());
            if (n > 60 && entry.is_object() && entry.value("unlocked", "F") == "T") highest = std::max(highest, n);
        }
    return highest == 0 ? kPages : kPages + (highest - 61) / 25 + 1;
}

void LevelChoose::dailyButtons() {
    auto& d = game_.engine.display;
    const std::vector<std::string> fonts = game_.gameconfig.getfont();
    LevelMaker& maker = game_.levelmaker;
    const int today = LevelMaker::dailyPosition(maker.today()), yesterday = LevelMaker::dailyPosition(maker.yesterday());

    const nlohmann::json daily = game_.progress.daily();
    const std::string key = levelgen::dayKey(maker.today());
    // The day is looked up with contains() first, as it may have no result yet. "best", "streak"
    // and "last" themselves are read without a check, so the store has to supply them.
    const double best = daily["best"].contains(key) && daily["best"][key].is_number() ? daily["best"][key].get<double>() : 0;
    const long long streak = daily["streak"].get<long long>();
    // A streak still counts when its last day was yesterday, since today's puzzle may yet be
    // played. With an older last day the line is left out, whatever number is stored.
    const bool current = daily["last"] == key || daily["last"] == levelgen::dayKey(maker.yesterday());
    // A narrow column at the right edge, clear of the promotion card.
    constexpr float kX = 287;
    const eng::Catalog& words = game_.engine.catalog;
    caption(d, frame_.get(), words.tr("Daily puzzle"), kX, 395, fonts[2], 14, {0, 0, 0, 1})->fitWidth = 64;
    if (best > 0)
        caption(d, frame_.get(), eng::fill(words.tr("Best %s"), {words.number(static_cast<long long>(best))}), kX, 462,
                fonts[2], 11, {1, 1, 0, 1}, false)->fitWidth = 64;
    if (current && streak > 0)
        caption(d, frame_.get(),
                eng::fill(words.trn("%d day in a row", "%d days in a row", static_cast<unsigned long>(streak)),
                          {std::to_string(streak)}),
                kX, 474, fonts[2], 11, {1, 1, 0, 1}, false)->fitWidth = 64;

    auto button = [&](int position, const std::string& label, float y) {
        auto g = d.newGroup(frame_.get());
        g->x = kX;
        g->y = y;
        auto back = d.newRoundedRect(g.get(), 0, 0, 62, 24, 7);
        back->setFillColor(0.55f, 0.2f, 0.45f);
        back->alpha = 0.9f;
        caption(d, g.get(), label, 0, -1, fonts[2], 14, kWhite)->fitWidth = 58;
        // showMaking() recognises the button by this id and relies on the order of its children:
        // the background, then the label as child 1, then the percentage. Adding a child before
        // the label would make it hide the wrong one.
        g->id = "daily";
        if (!maker.ready(position))
            making_.emplace_back(position, caption(d, g.get(), "", 0, 0, fonts[2], 14, {1, 1, 0, 1}, false));
        const Control c{Control::Type::Daily, position, ""};
        g->setTouchHandler([this, c](const eng::TouchEvent& t) { return touch(t, c); });
    };
    button(today, words.tr("Today"), 416);
    button(yesterday, words.tr("Yesterday"), 444);
}

void LevelChoose::showMaking() {
    // A level tapped while it was being made starts as soon as it is.
    if (pending_.second && input_ && game_.levelmaker.ready(pending_.second)) {
        const std::string play = pending_.first;
        const int n = pending_.second;
        // Cleared before leaving so that the level starts once; its mode and number were copied
        // just above for that reason.
        pending_ = {};
        // Past the table, the following level is requested now, so it can be made while this one
        // is played. Daily puzzles and the table's own levels request nothing.
        if (n > game_.levels.count() && !LevelMaker::isDaily(n)) game_.levelmaker.want(n + 1);
        // This only starts the slide. free() runs when it ends, so making_ is still intact for the
        // loop below.
        leave(-kOffPage, [this, play, n] { game_.level.jumpstart(play, n); });
    }
    bool waiting = false;
    for (const auto& [position, text] : making_) {
        // making_ does not own its texts, so one that has been removed is simply skipped.
        auto t = text.lock();
        if (!t) continue;
        const int p = game_.levelmaker.percent(position);
        // Nothing while it is not asked for, and nothing once it is made.
        t->text = p < 0 || p >= 100 ? "" : std::to_string(p) + "%";
        // On a daily button the label gives way to it meanwhile.
        if (auto parent = t->parent(); parent && parent->id == "daily" && parent->numChildren() >= 3)
            parent->child(1)->alpha = t->text.empty() ? 1.0f : 0.0f;
        // Collects over the whole loop: one level between 0 and 99 percent is enough to keep the
        // watch running.
        waiting |= p >= 0 && p < 100;
    }
    // The watch calls this same method each frame. The handle is tested so that repeated calls,
    // from taps for instance, do not register a second one, and it is cancelled once nothing is in
    // the making.
    if (waiting && !makingWatch_) {
        makingWatch_ = game_.engine.timeline.onFrame([this](double) { showMaking(); });
    } else if (!waiting && makingWatch_) {
        game_.engine.timeline.cancel(makingWatch_);
        makingWatch_ = {};
    }
}

void LevelChoose::free() {
    if (keyListener_) game_.engine.input.removeKeyListener(keyListener_);
    keyListener_ = 0;
    if (makingWatch_) game_.engine.timeline.cancel(makingWatch_);
    makingWatch_ = {};
    making_.clear();
    // Forgets a tapped level that was still being made, so it cannot start after the page is gone.
    // The request to the level maker is not withdrawn here.
    pending_ = {};
    game_.gameconfig.groupClean(page_);
    game_.gameconfig.groupClean(frame_);
    transitions_.cancelAll(game_.engine.timeline);
    page_.reset();
    frame_.reset();
}

}  // namespace bp
