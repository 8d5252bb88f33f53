// The level intro: the popup that lists the objectives and challenges over
// the hidden board, its closing, and the start of play.
#include "app/game.hpp"
#include "app/gameconfig.hpp"
#include "app/keysound.hpp"
#include "board/level.hpp"
#include "flow/level_flow.hpp"
#include "flow/leveloptions.hpp"
#include "levelgen/maker.hpp"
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

void LevelFlow::showintro() {
    auto& d = game.engine.display;
    eng::Group* g = level.layers.intro.get();
    while (g->numChildren() > 0) game.gameconfig.groupClean(g->child(0));
    g->y = 0;
    level.layers.container->y = kBoardAbove;
    level.layers.hud->alpha = 0.01f;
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
        // A long line in another language is drawn smaller to stay on its line.
        if (left) t->fitHeight = kLineStep;
        else t->fitWidth = 280;
        return t;
    };
    const eng::Color white{1, 1, 1, 1};

    auto panel = d.newRoundedRect(g, 160, 240, 300, 470, 10);
    panel->setFillColor(0, 0, 0);
    panel->alpha = 0.8f;
    // A daily puzzle is named by its day ("Daily Jan 3"), any other level by its position.
    const eng::Catalog& words = game.engine.catalog;
    text(LevelMaker::isDaily(level.status.levelid)
             ? eng::fill(words.tr("Daily %s"), {LevelMaker::shownName(words, level.status.levelid, level.status.levelcaption)})
             : eng::fill(words.tr("%1$s L-%2$d"), {words.tr(level.status.levelmodelabel.c_str()), std::to_string(level.status.levelid)}),
         36, 25, false, white);
    greyRule(d, g, 62);

    float y = 90;
    text(words.tr("Objective(s)"), y, 16, false, kYellow);
    std::vector<std::string> objectives;
    if (level.status.hasscorecap)
        objectives.push_back(eng::fill(words.tr(". Must score %s points."), {words.number(level.current.scorecap)}));
    // A count and its words: the catalog has the forms of each language.
    const auto counted = [&](const char* text, size_t n) { objectives.push_back(eng::fill(text, {std::to_string(n)})); };
    if (level.status.jellynumber > 0) {
        const auto n = static_cast<size_t>(level.status.jellynumber);
        counted(words.trn(". Remove %d dark pulp(s).", ". Remove %d dark pulp(s).", n), n);
    }
    if (!level.current.ing.empty())
        counted(words.trn(". Bring down %d ice cream(s).", ". Bring down %d ice cream(s).", level.current.ing.size()),
                level.current.ing.size());
    if (level.status.netcount > 0) {
        const auto n = static_cast<size_t>(level.status.netcount);
        counted(words.trn(". Free %d candy from net(s).", ". Free %d candy from net(s).", n), n);
    }
    if (level.status.wormnumber > 0) {
        const auto n = static_cast<size_t>(level.status.wormnumber);
        counted(words.trn(". Remove %d bee(s).", ". Remove %d bee(s).", n), n);
    }
    if (level.status.keycount > 0) objectives.push_back(words.tr(". Get the Star Candy"));
    for (size_t k = 0; k < objectives.size(); ++k) {
        y += kLineStep;
        text(std::to_string(k + 1) + objectives[k], y, 15, true, white);
    }

    if (level.status.hastimer || level.status.hasmovesleft) {
        y += kLineStep + 14;
        text(words.tr("Challenge(s)"), y, 16, false, kYellow);
        int n = 0;
        if (level.status.hastimer) {
            y += kLineStep;
            text(eng::fill(words.tr("%1$d. Time limit %2$s"), {std::to_string(++n), GameConfig::FormatTime(level.current.expires)}), y, 15,
                 true, white);
        }
        if (level.status.hasmovesleft) {
            y += kLineStep;
            const auto swaps = static_cast<unsigned long>(std::max(0, level.current.movesleft));
            text(eng::fill(words.trn("%1$d. Limited to %2$d swaps.", "%1$d. Limited to %2$d swaps.", swaps),
                           {std::to_string(++n), std::to_string(level.current.movesleft)}),
                 y, 15, true, white);
        }
    }

    greyRule(d, g, 392);
    auto resume = d.newImage(g, "resume.png", 50, 50);
    resume->x = 160;
    resume->y = 432;
    makebutton(resume, "objective_close");
    // Enter, Space or a pad's A start the level; the first arrow or Tab shows the ring here.
    state.introshown = true;
    game.engine.keyfocus.prefer(resume);

    if (game.promotions.showInEndlevelChoose()) {
        const eng::TouchHandler handler = [this](const eng::TouchEvent& e) { return buttontouch(e); };
        if (eng::GroupPtr card = game.promotions.parseObj(*g, 160, 240 + kCardBelowCentre, handler))
            game.gameconfig.popdot(level.lists.popupTransitions, card);
    }

    game.gameconfig.popdown(level.lists.popupTransitions, level.layers.intro);
}

void LevelFlow::closeintro() {
    auto& tl = game.engine.timeline;
    Windmill& w = game.gameconfig.returnwindmill();
    if (w.timer) tl.pause(w.timer);
    // A tap while the popup still drops in stops the drop where it is.
    level.lists.popupTransitions.cancelAll(tl);
    const eng::GroupPtr popup = level.layers.intro;
    const float rest = popup->origy;
    std::weak_ptr<eng::Group> weak = popup;
    level.lists.popupTransitions.add(tl.to(popup, 300, {.y = rest - 30}, [this, weak] {
        game.keysound.levelintro();
        game.keysound.dovoiceintro();
        auto p = weak.lock();
        if (!p) return;
        auto& t = game.engine.timeline;
        level.lists.popupTransitions.add(t.to(p, 300, {.y = 800}, [this, weak] {
            auto q = weak.lock();
            if (!q) return;
            while (q->numChildren() > 0) game.gameconfig.groupClean(q->child(0));
            startplay();
        }));
    }));
}

void LevelFlow::startplay() {
    auto& tl = game.engine.timeline;
    state.introshown = false;
    // Every level start asks the server for the promotion anew.
    game.promotions.refresh();
    level.layers.pulp->toFront();
    level.layers.candy->toFront();

    tl.cancel(state.ticker);
    state.ticker = startScoreTicker();

    // The drop and the fade are popup transitions, not board ones: a swipe
    // during the drop cancels the board's transitions and must not freeze the
    // board half-way or keep the clock from starting. Teardown cancels them,
    // so the layers they name are still this level's when they end.
    auto add = [this](Handle h) { level.lists.popupTransitions.add(h); };
    add(tl.to(level.layers.container, 200, {.y = kBoardRest}, [this, add] {
        add(game.engine.timeline.to(level.layers.container, 100, {.y = kBoardRest - 50}, [this, add] {
            add(game.engine.timeline.to(level.layers.container, 100, {.y = kBoardRest}, [this, add] {
                add(game.engine.timeline.to(level.layers.hud, 500, {.alpha = 1}, [this] {
                    auto& t = game.engine.timeline;
                    level.lists.popupTransitions.cancelAll(t);
                    const bool ended = level.status.status != Status::Playing && level.status.status != Status::Reshuffling &&
                                       level.status.status != Status::Options;
                    if (level.status.hastimer && !ended) {
                        t.cancel(state.clock);
                        state.clock = t.timer(1000, [this](const eng::TimerEvent&) { tickclock(); }, 0);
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
