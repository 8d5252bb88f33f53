// The level intro: the popup that lists the objectives and challenges over
// the hidden board, its closing, and the start of play.
#include "app/game.hpp"
#include "app/gameconfig.hpp"
#include "app/keysound.hpp"
#include "board/level.hpp"
#include "levelgen/maker.hpp"
#include "flow/leveloptions.hpp"
#include "promo/promotions.hpp"

namespace bp {

namespace {
constexpr float kBoardAbove = -600;  // the board container's place while the intro is shown
constexpr float kBoardRest = 0;      // where setup laid the board
constexpr float kLineStep = 24;
constexpr float kCardBelowCentre = 122;  // the Promotion card, below the popup's centre
const eng::Color kYellow{1, 0.85f, 0.1f, 1};

void greyRule(eng::Display& d, eng::Group* g, float y) {
    auto rule = d.newLine(g, 30, y, 290, y);
    rule->setStrokeColor(0.6f, 0.6f, 0.6f);
    rule->strokeWidth = 2;
}
}  // namespace

void Level::showintro() {
    auto& d = game.engine.display;
    eng::Group* g = layers.intro.get();
    while (g->numChildren() > 0) game.gameconfig.groupClean(g->child(0));
    g->y = 0;
    layers.container->y = kBoardAbove;
    layers.hud->alpha = 0.01f;
    game.keysound.plank();

    const std::string font = game.gameconfig.getfont()[1];
    auto text = [&](const std::string& s, float y, float size, bool left, const eng::Color& colour) {
        eng::TextOptions o;
        o.text = s;
        o.font = font;
        o.fontSize = size;
        o.x = 160;
        o.y = y;
        if (left) {
            o.width = 250;
            o.align = eng::TextAlign::Left;
        }
        auto t = d.newText(g, o);
        t->fill = colour;
        return t;
    };
    const eng::Color white{1, 1, 1, 1};

    auto panel = d.newRoundedRect(g, 160, 240, 300, 470, 10);
    panel->setFillColor(0, 0, 0);
    panel->alpha = 0.8f;
    // A daily puzzle is named by its day ("Daily Jan 3"), any other level by its position.
    text(LevelMaker::isDaily(status.levelid) ? "Daily " + status.levelcaption
                                              : status.levelmodelabel + " L-" + std::to_string(status.levelid),
         36, 25, false, white);
    greyRule(d, g, 62);

    float y = 90;
    text("Objective(s)", y, 16, false, kYellow);
    std::vector<std::string> objectives;
    if (status.hasscorecap)
        objectives.push_back(". Must score " + GameConfig::comma_value(current.scorecap) + " points.");
    if (status.jellynumber > 0) objectives.push_back(". Remove " + std::to_string(status.jellynumber) + " dark pulp(s).");
    if (!current.ing.empty()) objectives.push_back(". Bring down " + std::to_string(current.ing.size()) + " ice cream(s).");
    if (status.netcount > 0) objectives.push_back(". Free " + std::to_string(status.netcount) + " candy from net(s).");
    if (status.wormnumber > 0) objectives.push_back(". Remove " + std::to_string(status.wormnumber) + " bee(s).");
    if (status.keycount > 0) objectives.push_back(". Get the Star Candy");
    for (size_t k = 0; k < objectives.size(); ++k) {
        y += kLineStep;
        text(std::to_string(k + 1) + objectives[k], y, 15, true, white);
    }

    if (status.hastimer || status.hasmovesleft) {
        y += kLineStep + 14;
        text("Challenge(s)", y, 16, false, kYellow);
        int n = 0;
        if (status.hastimer) {
            y += kLineStep;
            text(std::to_string(++n) + ". Time limit " + GameConfig::FormatTime(current.expires), y, 15, true, white);
        }
        if (status.hasmovesleft) {
            y += kLineStep;
            text(std::to_string(++n) + ". Limited to " + std::to_string(current.movesleft) + " swaps.", y, 15, true, white);
        }
    }

    greyRule(d, g, 392);
    auto resume = d.newImage(g, "resume.png", 50, 50);
    resume->x = 160;
    resume->y = 432;
    makebutton(resume, "objective_close");
    // Enter, Space or a pad's A start the level; the first arrow or Tab shows the ring here.
    flow.introshown = true;
    game.engine.keyfocus.prefer(resume);

    if (game.promotions.showInEndlevelChoose()) {
        const eng::TouchHandler handler = [this](const eng::TouchEvent& e) { return buttontouch(e); };
        if (eng::GroupPtr card = game.promotions.parseObj(*g, 160, 240 + kCardBelowCentre, handler))
            game.gameconfig.popdot(lists.popupTransitions, card);
    }

    game.gameconfig.popdown(lists.popupTransitions, layers.intro);
}

void Level::closeintro() {
    auto& tl = game.engine.timeline;
    Windmill& w = game.gameconfig.returnwindmill();
    if (w.timer) tl.pause(w.timer);
    // A tap while the popup still drops in stops the drop where it is.
    lists.popupTransitions.cancelAll(tl);
    const eng::GroupPtr popup = layers.intro;
    const float rest = popup->origy;
    std::weak_ptr<eng::Group> weak = popup;
    lists.popupTransitions.add(tl.to(popup, 300, {.y = rest - 30}, [this, weak] {
        game.keysound.levelintro();
        game.keysound.dovoiceintro();
        auto p = weak.lock();
        if (!p) return;
        auto& t = game.engine.timeline;
        lists.popupTransitions.add(t.to(p, 300, {.y = 800}, [this, weak] {
            auto q = weak.lock();
            if (!q) return;
            while (q->numChildren() > 0) game.gameconfig.groupClean(q->child(0));
            startplay();
        }));
    }));
}

void Level::startplay() {
    auto& tl = game.engine.timeline;
    flow.introshown = false;
    // Every level start asks the server for the promotion anew.
    game.promotions.refresh();
    layers.pulp->toFront();
    layers.candy->toFront();

    tl.cancel(flow.ticker);
    flow.ticker = startScoreTicker();

    // The drop and the fade are popup transitions, not board ones: a swipe
    // during the drop cancels the board's transitions and must not freeze the
    // board half-way or keep the clock from starting. Teardown cancels them,
    // so the layers they name are still this level's when they end.
    auto add = [this](Handle h) { lists.popupTransitions.add(h); };
    add(tl.to(layers.container, 200, {.y = kBoardRest}, [this, add] {
        add(game.engine.timeline.to(layers.container, 100, {.y = kBoardRest - 50}, [this, add] {
            add(game.engine.timeline.to(layers.container, 100, {.y = kBoardRest}, [this, add] {
                add(game.engine.timeline.to(layers.hud, 500, {.alpha = 1}, [this] {
                    auto& t = game.engine.timeline;
                    lists.popupTransitions.cancelAll(t);
                    const bool ended = status.status != "playing" && status.status != "reshuffling" &&
                                       status.status != "options";
                    if (status.hastimer && !ended) {
                        t.cancel(flow.clock);
                        flow.clock = t.timer(1000, [this](const eng::TimerEvent&) { tickclock(); }, 0);
                        // Paused during the drop: the clock waits for the panel's resume.
                        if (game.leveloptions.shown()) pausetime();
                    }
                }));
            }));
        }));
    }));

    starthint();
}

}  // namespace bp
