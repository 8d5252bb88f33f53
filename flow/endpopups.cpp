// The two end popups: game over with its reason, and level complete with the
// end tally added row by row, the rate row and the saved result.
#include "app/game.hpp"
#include "app/gameconfig.hpp"
#include "app/progress_store.hpp"
#include "app/keysound.hpp"
#include "board/level.hpp"
#include "flow/level_flow.hpp"
#include "levelgen/maker.hpp"
#include "promo/promotions.hpp"
#include "ui/controls.hpp"

namespace bp {

namespace {
// Tally steps come every 300 ms, while a row's pulse takes 400 ms, so the pulses of neighbouring
// rows overlap.
constexpr double kTallyStepMs = 300;
// Row bars are 25 high, which leaves a gap of 2 between them.
constexpr float kRowStep = 27;
constexpr float kButtonSize = 35, kButtonStep = 50;

// Shapes are placed by their centre, so a panel 300 wide at 160 spans 10 to 310, and the rule from
// 30 to 290 stops 20 short of either edge.
void greyRule(eng::Display& d, eng::Group* g, float y) {
    auto rule = d.newLine(g, 30, y, 290, y);
    rule->setStrokeColor(0.6f, 0.6f, 0.6f);
    rule->strokeWidth = 2;
}

// Adds a line centred on the panel and returns it, so that the caller can keep it: the
// level-complete popup does so for the score line that the ticker updates.
std::shared_ptr<eng::Text> popupText(eng::Display& d, eng::Group* g, const std::string& font, const std::string& s,
                                     float y) {
    eng::TextOptions o;
    o.text = s;
    o.font = font;
    o.fontSize = 20;
    o.x = 160;
    o.y = y;
    auto t = d.newText(g, o);
    t->fitWidth = 280;  // the panel
    return t;
}

// The Promotion card on the level-complete popup, when the promotion asks
// for one; its parts go to the level's button handler like the popup's buttons.
void showPromotionCard(LevelFlow& flow, Level& level, Game& game) {
    // Called from the last tally step, after the popup's own buttons are made. The handler holds
    // the flow by reference, so the flow must outlive the card.
    Promotions& promo = game.promotions;
    if (!promo.showInEndlevelChoose()) return;
    const eng::TouchHandler handler = [&flow](const eng::TouchEvent& e) { return flow.buttontouch(e); };
    // The 460 is the height of the panel in showcompletepopup and must change with it. The bottom
    // is 240 + 230 = 470, which puts the card at 470 - 107 = 363, above the buttons at 440.
    constexpr float kPanelBottom = 240 + 460 / 2, kCardAbove = 107;
    // parseObj may give no card, and then there is nothing to pop in.
    if (eng::GroupPtr card = promo.parseObj(*level.layers.endpopup, 160, kPanelBottom - kCardAbove, handler))
        game.gameconfig.popdot(level.lists.popupTransitions, card);
}
}  // namespace

// Builds the whole popup at once, buttons included, then drops it in, so the back key finds the
// "level" button straight away. No points are added and no result is saved here.
void LevelFlow::showgameoverpopup(const std::string& reason) {
    auto& d = game.engine.display;
    game.keysound.plank();
    eng::Group* g = level.layers.endpopup.get();
    const std::string font = game.gameconfig.getfont()[1];
    auto panel = d.newRoundedRect(g, 160, 240, 300, 300, 10);
    panel->setFillColor(0, 0, 0);
    panel->alpha = 0.8f;
    popupText(d, g, font, reason, 135);
    greyRule(d, g, 165);
    const eng::Catalog& words = game.engine.catalog;
    // A daily puzzle by its day, as its intro names it; any other level by its position.
    const std::string name =
        LevelMaker::isDaily(level.status.levelid)
            ? eng::fill(words.tr("Daily %s"), {LevelMaker::shownName(words, level.status.levelid, level.status.levelcaption)})
            : eng::fill(words.tr("%1$s L-%2$d"), {words.tr(level.status.levelmodelabel.c_str()), std::to_string(level.status.levelid)});
    popupText(d, g, font, name, 197);
    // Shows scorebuffer, the total to which points are added, not the score that the
    // level-complete popup starts from.
    popupText(d, g, font, eng::fill(words.tr("Score : %s"), {words.number(level.status.scorebuffer)}), 232);
    greyRule(d, g, 270);
    const char* buttons[][2] = {
        {"btnhome.png", "home"}, {"btnlevel.png", "level"}, {"btnrestart.png", "restart"}, {"fblike.png", "fb"}};
    // Half of the three gaps lies left of the centre: 160 - 75 = 85, so the buttons stand at 85,
    // 135, 185 and 235.
    const float x0 = 160 - kButtonStep * 1.5f;
    for (int k = 0; k < 4; ++k) {
        auto b = d.newImage(g, buttons[k][0], kButtonSize, kButtonSize);
        b->x = x0 + kButtonStep * static_cast<float>(k);
        b->y = 325;
        makebutton(b, buttons[k][1]);
    }
    game.gameconfig.popdown(level.lists.popupTransitions, level.layers.endpopup);
}

// Puts up only the panel, the title and the score line, then leaves the rest to tallystep. Until
// its last step the popup has no buttons, so endpopupback finds none to press and returns false.
void LevelFlow::showcompletepopup() {
    auto& d = game.engine.display;
    game.keysound.plank();
    eng::Group* g = level.layers.endpopup.get();
    const std::string font = game.gameconfig.getfont()[1];
    auto panel = d.newRoundedRect(g, 160, 240, 300, 460, 10);
    panel->setFillColor(0, 0, 0);
    panel->alpha = 0.9f;
    const eng::Catalog& words = game.engine.catalog;
    const std::string title =
        LevelMaker::isDaily(level.status.levelid)
            ? eng::fill(words.tr("Daily %s completed !"), {LevelMaker::shownName(words, level.status.levelid, level.status.levelcaption)})
            : eng::fill(words.tr("%1$s L-%2$d completed !"), {words.tr(level.status.levelmodelabel.c_str()), std::to_string(level.status.levelid)});
    popupText(d, g, font, title, 42);
    greyRule(d, g, 68);
    // The line starts at the score reached in play and is kept in the state, because the first
    // tally step hands it to a new ticker.
    state.popupscore = popupText(d, g, font, game.engine.catalog.number(level.status.score), 98);
    // Rows are placed from the score line down: a row adds 27 before it is drawn, so the first one
    // stands at 125.
    state.tallyy = 98;
    state.tallyrows = false;
    greyRule(d, g, 412);
    game.gameconfig.popdown(level.lists.popupTransitions, level.layers.endpopup);

    // Six firings, one for each case of tallystep. A step whose bonus does not apply still takes
    // its 300 ms, so the buttons come after about 1800 ms whatever the level had.
    level.lists.effectTimers.add(
        game.engine.timeline.timer(kTallyStepMs, [this](const eng::TimerEvent& t) { tallystep(t.count); }, 6));
}

// Steps 1 to 5 each add a bonus row if the level earned it, and step 6 adds the closing points,
// saves the result and makes the buttons. The order matters: the save must see the points of every
// earlier row.
void LevelFlow::tallystep(int step) {
    auto& e = game.engine;
    auto& d = e.display;
    auto& r = e.random;
    eng::Group* g = level.layers.endpopup.get();
    const std::string font = game.gameconfig.getfont()[1];

    const eng::Catalog& words = e.catalog;
    // Draws one bonus row and adds its points to scorebuffer, so a bonus shown through here is
    // also in the total that step 6 saves. A skipped bonus takes no space, since tallyy moves only
    // when a row is drawn.
    auto row = [&](const std::string& caption, long long points) {
        game.keysound.coin();
        state.tallyy += kRowStep;
        state.tallyrows = true;
        eng::GroupPtr rg = d.newGroup(g);
        rg->x = 160;
        rg->y = state.tallyy;
        auto bar = d.newRoundedRect(rg.get(), 0, 0, 285, 25, 5);
        // Channels from 40 to 220 keep the random colour away from pure black and pure white.
        bar->setFillColor(r.random(40, 220) / 255.0f, r.random(40, 220) / 255.0f, r.random(40, 220) / 255.0f);
        bar->alpha = 0.5f;
        bar->setStrokeColor(0.8f, 0.8f, 0.8f);
        bar->strokeWidth = 1;
        auto divider = d.newLine(rg.get(), 55, -8, 55, 8);
        divider->setStrokeColor(0.85f, 0.85f, 0.85f);
        eng::TextOptions o;
        o.font = font;
        o.fontSize = 12;
        o.align = eng::TextAlign::Left;
        o.text = caption;
        // Both texts are centred on their x: the caption spans -132 to 48 and the points 64 to
        // 138, on either side of the divider at 55.
        o.x = -42;
        o.width = 180;
        d.newText(rg.get(), o)->fitHeight = 22;  // one line in the bar
        o.text = "+ " + words.number(points);
        o.x = 101;
        o.width = 74;
        d.newText(rg.get(), o);
        level.status.scorebuffer += points;
        // A weak pointer, so that the callback does not itself keep the row alive once the popup's
        // contents are gone.
        std::weak_ptr<eng::Group> weak = rg;
        // The row swells to 1.2 and, when that ends, shrinks back. Both transitions go into
        // popupTransitions, the second only when it starts.
        level.lists.popupTransitions.add(e.timeline.to(rg, 200, {.xScale = 1.2f, .yScale = 1.2f}, [this, weak] {
            level.lists.popupTransitions.add(game.engine.timeline.to(weak.lock(), 200, {.xScale = 1, .yScale = 1}));
        }));
    };

    switch (step) {
        case 1: {
            // The state holds a single ticker handle, so the one from play must be cancelled
            // before the new one overwrites it; afterwards nothing here could reach it.
            e.timeline.cancel(state.ticker);
            state.ticker = startScoreTicker(state.popupscore);
            if (level.status.hasscorecap) row(eng::fill(words.tr("Reached %s points"), {words.number(level.current.scorecap)}), 1000);
            break;
        }
        case 2:
            // 250 points for each pulp, so 4 give 1000. The LL factor makes the product long long
            // before it can overflow an int.
            if (level.status.jellynumber > 0)
                row(eng::fill(words.tr("Dark pulp(s) X  %d"), {std::to_string(level.status.jellynumber)}), 250LL * level.status.jellynumber);
            break;
        case 3:
            if (!level.current.ing.empty())
                row(eng::fill(words.tr("Crown(s) X  %d"), {std::to_string(level.current.ing.size())}),
                    300LL * static_cast<long long>(level.current.ing.size()));
            break;
        case 4:
            // 100 points for each second left on the clock: 41 seconds give 4100.
            if (level.status.hastimer)
                row(eng::fill(words.tr("Time left %s"), {GameConfig::FormatTime(level.current.expires)}), 100LL * level.current.expires);
            break;
        case 5:
            if (level.status.hasmovesleft)
                row(eng::fill(words.tr("Moves left X %d"), {std::to_string(level.current.movesleft)}), 150LL * level.current.movesleft);
            break;
        case 6: {
            AppConfig& cfg = game.gameconfig.getAppConfig();
            // The test for nagevery > 0 must come first, as it keeps the remainder from dividing
            // by zero. With nagevery 5 the row shows at 5, 10 and 15 level starts.
            if (cfg.nagevery > 0 && cfg.levelstarts % cfg.nagevery == 0 && cfg.showratelink == "T") {
                eng::GroupPtr rate = d.newGroup(g);
                rate->x = 160;
                // Follows the rows: with all five drawn tallyy is 98 + 5 * 27 = 233 and the row
                // stands at 283; with none it stands at 148.
                rate->y = state.tallyy + 50;
                // The difference of two draws from 1 to 20 lies between -19 and 19, and small
                // tilts are the likeliest.
                rate->rotation = static_cast<float>(r.random(1, 20) - r.random(1, 20));
                // A left-to-right shade: a vertical gradient turned a quarter.
                auto bar = d.newRect(rate.get(), 0, 0, 25, 285);
                bar->rotation = -90;
                bar->setGradient({r.random(40, 220) / 255.0f, r.random(40, 220) / 255.0f, r.random(40, 220) / 255.0f, 1},
                                 {1, 1, 1, 1});
                bar->alpha = 0.5f;
                eng::TextOptions o;
                o.text = eng::fill(words.tr("* Review and Rate %s! *"), {cfg.title});
                o.font = game.gameconfig.getfont()[0];
                o.fontSize = 16;
                o.x = 8;
                auto label = d.newEmbossedText(rate.get(), o);
                label->setFillColor(1, 1, 1);
                label->fitWidth = 240;
                auto heart = d.newImage(rate.get(), "heart.png", 20, 20);
                heart->x = -130;
                // The group itself is the button, so the bar, the label and the heart act as one.
                makebutton(rate, "review");
            }
            // These 100 points go to every completed level without a row of their own, and must be
            // added before the result is saved below.
            level.status.scorebuffer += 100;
            level.status.endwatchscore = true;
            game.progress.UpdateLevelCompletion(level.status.levelmode, level.status.levelid, level.status.scorebuffer);

            std::vector<std::pair<const char*, const char*>> buttons = {
                {"btnhome.png", "home"}, {"btnlevel.png", "level"}, {"btnrestart.png", "restart"}};
            // The "nextlevel" button starts position + 1, so it is offered only where such a level
            // exists.
            if (game.progress.HasNextLevel(level.status.levelid)) buttons.push_back({"btnnext.png", "nextlevel"});
            buttons.push_back({"fblike.png", "fb"});
            // Centres the row whatever its length: four buttons start at 160 - 75 = 85, five at
            // 160 - 100 = 60.
            const float x0 = 160 - kButtonStep * static_cast<float>(buttons.size() - 1) / 2;
            for (size_t k = 0; k < buttons.size(); ++k) {
                auto b = d.newImage(g, buttons[k].first, kButtonSize, kButtonSize);
                b->x = x0 + kButtonStep * static_cast<float>(k);
                b->y = 440;
                makebutton(b, buttons[k].second);
            }
            showPromotionCard(*this, level, game);
            break;
        }
        default: break;
    }
}

}  // namespace bp
