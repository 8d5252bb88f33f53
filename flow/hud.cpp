// The heads-up display above the board and the level clock.
#include <algorithm>

#include "app/game.hpp"
#include "app/gameconfig.hpp"
#include "board/level.hpp"
#include "flow/flow_state.hpp"
#include "levelgen/maker.hpp"

namespace bp {

namespace {
constexpr float kColumnStep = 74;  // boxes stand in columns of three
constexpr float kRowStep = 28;
constexpr int kBoxesPerColumn = 3;

std::string twoDigits(long long n) {
    std::string s = std::to_string(n);
    if (s.size() < 2) s.insert(s.begin(), '0');
    return s;
}
}  // namespace

void Level::makehudgroups() {
    auto& d = game.engine.display;
    HudBoxes& b = game.flow.boxes;
    for (eng::GroupPtr* g : {&b.level, &b.score, &b.time, &b.moves, &b.target, &b.pulp, &b.icecream, &b.net, &b.bee,
                             &b.star, &b.settings})
        *g = d.newGroup(layers.hud.get());
}

void Level::buildhud() {
    auto& d = game.engine.display;
    const std::vector<std::string> fonts = game.gameconfig.getfont();
    int placed = 0;
    // A box that does not apply is skipped and the next one takes its place.
    auto box = [&](const eng::GroupPtr& g, const std::string& caption, const std::string& value, bool yellow) {
        g->x = layout.xscore + kColumnStep * static_cast<float>(placed / kBoxesPerColumn);
        g->y = layout.yscore + kRowStep * static_cast<float>(placed % kBoxesPerColumn);
        ++placed;
        auto image = d.newImage(g.get(), "hudbox.png", 72, 30);
        if (yellow) image->setFillColor(1, 1, 0);
        eng::TextOptions v;
        v.text = value;
        v.font = fonts[0];
        v.fontSize = 14;
        v.y = 6;
        auto valueText = d.newText(g.get(), v);
        valueText->setFillColor(0.85f, 0.85f, 0.85f);
        eng::TextOptions c;
        c.text = caption;
        c.font = fonts[2];
        c.fontSize = 14;
        c.y = -7;
        auto captionText = d.newText(g.get(), c);
        captionText->setFillColor(0, 0, 0);
        // A long caption is drawn smaller, then narrowed, to stay inside the frame.
        const float room = 66;
        captionText->fitWidth = room;
        valueText->fitWidth = room;
        if (captionText->width() > room) captionText->xScale = room / captionText->width();
        d.newImage(g.get(), "hudborder2.png", 76, 34);
        return valueText;
    };

    HudBoxes& b = game.flow.boxes;
    const eng::Catalog& words = game.engine.catalog;
    const auto of = [&](size_t total) { return eng::fill(words.tr("%1$d of %2$d"), {"0", std::to_string(total)}); };
    box(b.level, words.tr(status.levelmodelabel.c_str()), eng::fill(words.tr("Level %s"), {LevelMaker::shownName(words, status.levelid, status.levelcaption)}), true)
        ->scale(0.9f);
    box(b.score, words.tr("Score"), "0", true);
    status.hastimer = current.expires > -1;
    if (status.hastimer) box(b.time, words.tr("Time Left"), "00:00", false);
    status.hasmovesleft = current.movesleft > -1;
    if (status.hasmovesleft) box(b.moves, words.tr("Moves Left"), std::to_string(current.movesleft), false);
    status.hasscorecap = current.scorecap > -1;
    if (status.hasscorecap) box(b.target, words.tr("Need to Score"), words.number(current.scorecap), false);
    // Pulp is laid after the heads-up display: its total is refreshed at the end of setup.
    if (!current.jelly.empty() || !current.twirl.empty())
        box(b.pulp, words.tr("Dark Pulp(s)"), of(static_cast<size_t>(status.jellynumber)), false);
    if (!current.ing.empty()) box(b.icecream, words.tr("Ice cream(s)"), of(current.ing.size()), false);
    if (!current.lock.empty()) box(b.net, words.tr("Net(s)"), of(current.lock.size()), false);
    if (!current.worm.empty()) box(b.bee, words.tr("Bee(s)"), of(current.worm.size()), false);
    if (!current.keys.empty()) box(b.star, words.tr("Star Candy"), of(1), false);

    // A box's value reaches into the frame of the box below it (a comma's
    // tail would read as a point): lower rows are drawn first, so each row
    // lies over the one under it.
    std::vector<eng::GroupPtr> shown;
    for (const eng::GroupPtr& g : {b.level, b.score, b.time, b.moves, b.target, b.pulp, b.icecream, b.net, b.bee, b.star})
        if (g->numChildren() > 0) shown.push_back(g);
    std::stable_sort(shown.begin(), shown.end(), [](const eng::GroupPtr& p, const eng::GroupPtr& q) { return p->y > q->y; });
    for (const eng::GroupPtr& g : shown) g->toFront();
    b.settings->toFront();

    b.settings->x = 273;
    b.settings->y = 58;
    makebutton(d.newImage(b.settings.get(), "btnsettings.png", 65, 50), "settings");
}

void Level::tickclock() {
    std::string shown;
    if (current.expires > 0) {
        shown = twoDigits(current.expires / 60) + ":" + twoDigits(current.expires % 60);
        current.expires -= 1;
    } else {
        shown = game.engine.catalog.tr("Expired");
        levelfailed(game.engine.catalog.tr("You ran out of time."));
    }
    setboxvalue(game.flow.boxes.time, shown);
}

void Level::pausetime() {
    if (status.hastimer && game.flow.clock) game.engine.timeline.pause(game.flow.clock);
}

void Level::pauseforoptions() {
    pausetime();
    status.status = Status::Options;
}

void Level::resumefromoptions() {
    if (status.status == Status::Options) status.status = Status::Playing;
    resumetime();
}

void Level::resumetime() {
    if (status.hastimer && game.flow.clock) game.engine.timeline.resume(game.flow.clock);
}

}  // namespace bp
