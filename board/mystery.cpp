// Mystery candies: each hides one outcome, drawn at setup, that shows when
// the candy is removed: a special made in its place, or a blocker that takes
// its cell.
#include <optional>

#include "app/game.hpp"
#include "app/keysound.hpp"
#include "board/codes.hpp"
#include "board/level.hpp"

namespace bp {

namespace {
const std::string kMystery = "m";  // ismystery of a mystery candy
bool plainKind(const std::string& k) { return k.size() == 1 && k[0] >= 'a' && k[0] <= 'f'; }
// An outcome that is a mark (the levels table writes them as marks are
// written): a special made in the candy's place, or "x", nothing.
std::optional<Mark> markOutcome(const std::string& item) {
    const std::optional<Mark> m = markFromText(item);
    return m && counted(*m) ? m : std::nullopt;
}
bool blockerOutcome(const std::string& item) {
    return item == "LOCK" || item == "CRATE" || item == "WORM" || item == "PIE";
}
}  // namespace

void Level::placemystery() {
    for (int i : current.mystery)
        if (i >= 1 && i <= grid().count() && !cell(i).isBlackhole) makemystery(i);
}

void Level::makemystery(int i) {
    Cell& c = cell(i);
    // The cell keeps its kind, so the new candy is the mystery image of it.
    c.ismystery = kMystery;
    if (c.candy) destroycandy(c.candy);
    CandyPtr candy = newcandy(i, c.x, c.y);
    candy->group->rotation = 0;
    candy->ismystery = kMystery;
    candy->index = i;
    candy->origx = c.x;
    candy->origy = c.y;
    const auto& items = layout.mysteryitems;
    if (!items.empty())
        candy->theitem = items[static_cast<size_t>(game.engine.random.random(1, static_cast<int>(items.size())) - 1)];
    c.candy = candy;
}

void Level::openmystery(int i) {
    Cell& c = cell(i);
    c.ismystery.clear();
    const CandyPtr mystery = c.candy;
    if (!mystery) return;
    mystery->ismystery.clear();
    if (status.status == Status::Encore) mystery->theitem = text(Mark::Gone);
    const std::string item = mystery->theitem;
    Mark& mark = marks[static_cast<size_t>(i)];
    // A blast may have taken the cell's kind; the candy still has it, and
    // whatever the candy leaves behind is of that kind.
    if (c.ctypeid.empty() && plainKind(mystery->ctypeid)) c.ctypeid = mystery->ctypeid;

    if (const std::optional<Mark> outcome = markOutcome(item)) {
        popcandy(mystery, mark);
        game.keysound.crack();
        mark = *outcome;
        status.scorebuffer += 100;
        return;
    }
    if (!blockerOutcome(item)) {
        // Hides nothing we know: it goes like the candy it is.
        popcandy(mystery, mark);
        return;
    }

    game.keysound.obstacle();
    status.scorebuffer += 50;
    if (item == "LOCK") {
        popcandy(mystery, Mark::WasMystery);
        CandyPtr plain = newcandy(i, c.x, c.y);
        c.candy = plain;
        c.ctypeid = plain->ctypeid;
        makenet(i);
        current.netnumber += 1;
    } else if (item == "WORM") {
        makebee(i, true, status.wormmax);
        status.wormnumber += 1;
    } else if (item == "CRATE") {
        makecrate(i, true);
    } else {
        makeicing(i, true);
    }
    const CandyPtr fresh = c.candy;
    c.special = Special::None;
    c.ctypeid = fresh->ctypeid;
    c.takeFields(*fresh);
    fresh->index = i;
    fresh->origx = c.x;
    fresh->origy = c.y;
    mark = Mark::WasMystery;
    // The cell's step ends when the new blocker has shown itself.
    fresh->group->toFront();
    std::weak_ptr<Candy> weak = fresh;
    auto& tl = game.engine.timeline;
    lists.boardTransitions.add(tl.to(fresh->group, 300, {.xScale = 2.5f, .yScale = 2.5f}, [this, weak] {
        const CandyPtr f = weak.lock();
        if (!f || !f->group || f->group->removed()) return stepdone();
        lists.boardTransitions.add(
            game.engine.timeline.to(f->group, 300, {.xScale = 1, .yScale = 1}, [this] { stepdone(); }));
    }));
}

}  // namespace bp
