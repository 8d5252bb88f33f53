#include "screens/levelchoose.hpp"

#include "app/game.hpp"
#include "app/gameconfig.hpp"
#include "app/keysound.hpp"
#include "board/level.hpp"
#include "board/levels.hpp"
#include "promo/promotions.hpp"
#include "screens/choosemain.hpp"
#include "screens/controls.hpp"
#include "screens/mainscreen.hpp"

namespace bp {

namespace {
constexpr double kSlideMs = 200;
constexpr float kOffPage = 320;
const eng::Color kWhite{1, 1, 1, 1};
}  // namespace

std::string LevelChoose::modeLabel(const std::string& mode) {
    static const char* const labels[][2] = {
        {"1", "Relaxed"}, {"2", "Easy"}, {"3", "Medium"}, {"4", "Hard"}, {"5", "Expert"}};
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
    auto heading = caption(d, frame_.get(), modeLabel(mode) + " Mode : Choose level box.", eng::kContentWidth / 2, 8,
                           fonts[0], 16, {0, 0, 0, 1});
    heading->toBack();

    // Read afresh: a level won since the last showing is open now.
    const nlohmann::json store = game_.gameconfig.getGamelevels();
    const nlohmann::json* levels = store.contains(mode) && store[mode].is_object() ? &store[mode] : nullptr;
    for (int n = firstLevel(page), k = 1; n <= lastLevel(page); ++n, ++k) {
        bool unlocked = false;
        double score = 0;
        if (levels) {
            auto it = levels->find(std::to_string(n));
            if (it != levels->end() && it->is_object()) {
                unlocked = it->value("unlocked", "F") == "T";
                score = it->value("score", 0.0);
            }
        }
        // A level the table does not hold yet cannot be started, whatever the store says.
        levelBox(k, n, unlocked && n <= game_.levels.count(), score);
    }

    auto arrow = [&](const char* file, float x, int to, const char* kind) {
        auto a = d.newImage(frame_.get(), file, 40, 40);
        a->x = x;
        a->y = 355;
        const Control c{Control::Type::Arrow, to, kind};
        a->setTouchHandler([this, c](const eng::TouchEvent& t) { return touch(t, c); });
    };
    if (page > 1) arrow("leftarrow.png", 20, page - 1, "left");
    if (page < kPages) arrow("rightarrow.png", 290, page + 1, "right");

    eng::TextOptions number;
    number.text = std::to_string(page);
    number.x = 138 + 15.0f * static_cast<float>(page - 1);
    number.y = 360;
    number.font = fonts[2];
    number.fontSize = 16;
    d.newText(frame_.get(), number);
    for (int dot = 1; dot <= kPages; ++dot) {
        auto c = d.newCircle(frame_.get(), 125 + 15.0f * static_cast<float>(dot), 375, 5);
        const float v = dot <= page ? 1.0f : 0.0f;
        c->setFillColor(v, v, v);
    }

    page_->x = direction == "right" ? kOffPage : -kOffPage;
    transitions_.add(e.timeline.to(page_, kSlideMs, {.x = -5}));

    auto home = d.newImage(frame_.get(), "homebtn.png", 40, 40);
    home->x = 40;
    home->y = 440;
    const Control toHome{Control::Type::Home, 0, ""};
    home->setTouchHandler([this, toHome](const eng::TouchEvent& t) { return touch(t, toHome); });

    // Taps count from here, during the slide-in too.
    input_ = true;
    keyListener_ = e.input.addKeyListener([this](const eng::KeyEvent& k) {
        if (k.keyName != "back" && k.keyName != "menu") return false;
        if (k.phase == eng::KeyEvent::Phase::Up && input_) leave(kOffPage, [this] { game_.choosemain.show(); });
        return true;
    });

    Promotions& promo = game_.promotions;
    if (promo.showInEndlevelChoose()) {
        const Control card{Control::Type::Card, 0, ""};
        if (auto c = promo.parseObj(*page_, eng::kContentWidth / 2 + 10, 433,
                                    [this, card](const eng::TouchEvent& t) { return touch(t, card); }))
            game_.gameconfig.popdot(transitions_, c);
    }
}

void LevelChoose::levelBox(int k, int n, bool open, double score) {
    auto& d = game_.engine.display;
    eng::Random& r = game_.engine.random;
    const std::vector<std::string> fonts = game_.gameconfig.getfont();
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
    const float tr = static_cast<float>(r.random(1, 100)) / 100, tg = static_cast<float>(r.random(1, 100)) / 100;
    const float tb = static_cast<float>(r.random(1, 100)) / 100;
    frame->setFillColor(tr, tg, tb);

    if (!open) {
        box->alpha = 0.5f;
        return;
    }
    box->id = "level";
    caption(d, box.get(), std::to_string(n), -2, -12, fonts[2], 30, kWhite, false)->alpha = 0.8f;
    if (score > 0)
        caption(d, box.get(), GameConfig::comma_value(static_cast<long long>(score)), -2, 10, fonts[2], 14,
                {1, 1, 0, 1}, false)
            ->alpha = 0.8f;
    const Control c{Control::Type::Level, n, ""};
    box->setTouchHandler([this, c](const eng::TouchEvent& t) { return touch(t, c); });
}

bool LevelChoose::touch(const eng::TouchEvent& e, const Control& c) {
    if (!input_) return true;
    // Level boxes do not grow under the finger; everything else does.
    if (!pressEnded(game_.engine.input, e, c.type == Control::Type::Level ? 0 : 1.2f)) return true;
    game_.keysound.select();
    const std::string mode = mode_;
    switch (c.type) {
        case Control::Type::Card: game_.promotions.exec(e.target); break;
        case Control::Type::Level:
            leave(-kOffPage, [this, mode, n = c.id] { game_.level.jumpstart(mode, n); });
            break;
        case Control::Type::Arrow:
            // The right arrow slides this page out to the left and the next one in from the right.
            leave(c.kind == "left" ? kOffPage : -kOffPage, [this, mode, c] { show(mode, c.id, c.kind); });
            break;
        case Control::Type::Home: leave(-kOffPage, [this] { game_.mainscreen.show(); }); break;
    }
    return true;
}

void LevelChoose::leave(float toX, std::function<void()> then) {
    input_ = false;
    transitions_.add(game_.engine.timeline.to(page_, kSlideMs, {.x = toX}, [this, then = std::move(then)] {
        page_->x = 0;
        free();
        then();
        input_ = true;
    }));
}

void LevelChoose::free() {
    if (keyListener_) game_.engine.input.removeKeyListener(keyListener_);
    keyListener_ = 0;
    game_.gameconfig.groupClean(page_);
    game_.gameconfig.groupClean(frame_);
    transitions_.cancelAll(game_.engine.timeline);
    page_.reset();
    frame_.reset();
}

}  // namespace bp
