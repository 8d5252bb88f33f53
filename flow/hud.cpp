// The heads-up display above the board and the level clock.
#include <algorithm>

#include "app/game.hpp"
#include "app/gameconfig.hpp"
#include "board/level.hpp"
#include "flow/level_flow.hpp"
#include "levelgen/maker.hpp"

namespace bp {

namespace {
// Boxes are 72 by 30: a column step of 74 leaves 2 between columns, while a row step of 28 makes
// the rows overlap by 2, which is why their drawing order matters below.
constexpr float kColumnStep = 74;  // boxes stand in columns of three
constexpr float kRowStep = 28;
constexpr int kBoxesPerColumn = 3;

// Pads to at least two digits: 5 gives "05", while 100 stays "100", so long times keep all their
// minutes.
std::string twoDigits(long long n) {
    std::string s = std::to_string(n);
    if (s.size() < 2) s.insert(s.begin(), '0');
    return s;
}
}  // namespace

// Must run before buildhud, which fills these groups. All of them are made, even for boxes the
// level will not show, so later code can reach any box without a null check.
void LevelFlow::makehudgroups() {
    auto& d = game.engine.display;
    HudBoxes& b = state.boxes;
    for (eng::GroupPtr* g : {&b.level, &b.score, &b.time, &b.moves, &b.target, &b.pulp, &b.icecream, &b.net, &b.bee,
                             &b.star, &b.settings})
        *g = d.newGroup(level.layers.hud.get());
}

// Chooses the boxes from the level's current limits and lists. It also sets hastimer, hasmovesleft
// and hasscorecap, on which the clock, the suspend listener and the end tally depend.
void LevelFlow::buildhud() {
    auto& d = game.engine.display;
    const std::vector<std::string> fonts = game.gameconfig.getfont();
    int placed = 0;
    // A box that does not apply is skipped and the next one takes its place.
    auto box = [&](const eng::GroupPtr& g, const std::string& caption, const std::string& value, bool yellow) {
        // Fills a column downwards before starting the next: the fifth box has placed = 4, so it
        // goes to column 1, row 1, at xscore + 74 and yscore + 28.
        g->x = level.layout.xscore + kColumnStep * static_cast<float>(placed / kBoxesPerColumn);
        g->y = level.layout.yscore + kRowStep * static_cast<float>(placed % kBoxesPerColumn);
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
        // Applies only when the text is still too wide after fitWidth: a width of 88 gives 66 / 88
        // = 0.75.
        if (captionText->width() > room) captionText->xScale = room / captionText->width();
        d.newImage(g.get(), "hudborder2.png", 76, 34);
        return valueText;
    };

    HudBoxes& b = state.boxes;
    const eng::Catalog& words = game.engine.catalog;
    const auto of = [&](size_t total) { return eng::fill(words.tr("%1$d of %2$d"), {"0", std::to_string(total)}); };
    box(b.level, words.tr(level.status.levelmodelabel.c_str()), eng::fill(words.tr("Level %s"), {LevelMaker::shownName(words, level.status.levelid, level.status.levelcaption)}), true)
        ->scale(0.9f);
    box(b.score, words.tr("Score"), "0", true);
    // For these three limits -1 means the level has none. Zero still counts as a limit and gets
    // its box.
    level.status.hastimer = level.current.expires > -1;
    if (level.status.hastimer) box(b.time, words.tr("Time Left"), "00:00", false);
    level.status.hasmovesleft = level.current.movesleft > -1;
    if (level.status.hasmovesleft) box(b.moves, words.tr("Moves Left"), std::to_string(level.current.movesleft), false);
    level.status.hasscorecap = level.current.scorecap > -1;
    if (level.status.hasscorecap) box(b.target, words.tr("Need to Score"), words.number(level.current.scorecap), false);
    // Pulp is laid after the heads-up display: its total is refreshed at the end of setup.
    if (!level.current.jelly.empty() || !level.current.twirl.empty())
        box(b.pulp, words.tr("Dark Pulp(s)"), of(static_cast<size_t>(level.status.jellynumber)), false);
    if (!level.current.ing.empty()) box(b.icecream, words.tr("Ice cream(s)"), of(level.current.ing.size()), false);
    if (!level.current.lock.empty()) box(b.net, words.tr("Net(s)"), of(level.current.lock.size()), false);
    if (!level.current.worm.empty()) box(b.bee, words.tr("Bee(s)"), of(level.current.worm.size()), false);
    if (!level.current.keys.empty()) box(b.star, words.tr("Star Candy"), of(1), false);

    // A box's value reaches into the frame of the box below it (a comma's
    // tail would read as a point): lower rows are drawn first, so each row
    // lies over the one under it.
    std::vector<eng::GroupPtr> shown;
    // A group has children only if box() filled it, so this leaves out the boxes the level does
    // not show.
    for (const eng::GroupPtr& g : {b.level, b.score, b.time, b.moves, b.target, b.pulp, b.icecream, b.net, b.bee, b.star})
        if (g->numChildren() > 0) shown.push_back(g);
    // The largest y comes first and toFront is called in that order, so the top row ends up in
    // front. The stable sort keeps boxes of the same row in the order listed above.
    std::stable_sort(shown.begin(), shown.end(), [](const eng::GroupPtr& p, const eng::GroupPtr& q) { return p->y > q->y; });
    for (const eng::GroupPtr& g : shown) g->toFront();
    // Raised last, so that no box covers the settings button.
    b.settings->toFront();

    b.settings->x = 273;
    b.settings->y = 58;
    makebutton(d.newImage(b.settings.get(), "btnsettings.png", 65, 50), "settings");
}

// One tick of the clock. It shows the time before taking a second off, so a level of 60 seconds
// first shows 01:00 and leaves 59. The tick that finds 1 shows 00:01 and leaves 0, and the next
// one fails the level.
void LevelFlow::tickclock() {
    std::string shown;
    if (level.current.expires > 0) {
        shown = twoDigits(level.current.expires / 60) + ":" + twoDigits(level.current.expires % 60);
        level.current.expires -= 1;
    } else {
        shown = game.engine.catalog.tr("Expired");
        levelfailed(game.engine.catalog.tr("You ran out of time."));
    }
    setboxvalue(state.boxes.time, shown);
}

// Does nothing in an untimed level or while no clock has been started.
void LevelFlow::pausetime() {
    if (level.status.hastimer && state.clock) game.engine.timeline.pause(state.clock);
}

// With the status at Options the suspend listener no longer opens the panel, while the hint search
// goes on, as it accepts this status too.
void LevelFlow::pauseforoptions() {
    pausetime();
    level.status.status = Status::Options;
}

// Only a level still at Options goes back to Playing, so a status set while the panel was open,
// such as an ended level's, is kept.
void LevelFlow::resumefromoptions() {
    if (level.status.status == Status::Options) level.status.status = Status::Playing;
    resumetime();
}

void LevelFlow::resumetime() {
    if (level.status.hastimer && state.clock) game.engine.timeline.resume(state.clock);
}

}  // namespace bp
