// Keys and the keyhole: candies carry keys, each key that leaves the board
// plays its arrival at the keyhole, and the last one opens the keyhole into
// the star candy of the kind buried beneath it.
#include "app/game.hpp"
#include "app/keysound.hpp"
#include "board/codes.hpp"
#include "board/level.hpp"

namespace bp {

void Level::makekey(int i) {
    Cell& c = cell(i);
    if (!c.candy) return;
    Candy& candy = *c.candy;
    c.iskey = candy.iskey = code::on;
    candy.key = game.engine.display.newImage(candy.group.get(), "key.png", layout.width - 10, layout.height - 10);
    status.keycount += 1;
    status.keyholecount = 1;
}

void Level::makekeyhole(int i) {
    Cell& c = cell(i);
    if (!c.candy) return;
    const CandyPtr candy = c.candy;
    auto& d = game.engine.display;
    c.iskeyhole = candy->iskeyhole = candy->ctypeid;
    candy->ctypeid = code::blocker;  // never in a run; the cell keeps the kind, so it is never refilled
    auto star = d.newImage(candy->group.get(), "star.png", layout.width - 8, layout.height - 8);
    star->x = star->y = -1;
    auto hole = d.newImage(candy->group.get(), "keyhole.png", layout.width, layout.height);
    auto key = d.newImage(candy->group.get(), "key.png", layout.width - 10, layout.height - 10);
    key->isVisible = false;
    keyholeparts = KeyholeParts{};
    keyholeparts.star = star;
    keyholeparts.hole = hole;
    keyholeparts.key = key;
    status.currentkeyholeidx = i;
    removeListener(*candy->group);
    status.keyholeobj = candy;
}

namespace {

bool alive(const std::weak_ptr<eng::DisplayObject>& o) {
    const auto p = o.lock();
    return p && !p->removed();
}

int keysleft(const Level& l) {
    int n = 0;
    for (size_t i = 1; i < l.cells.size(); ++i)
        if (const CandyPtr& c = l.cells[i].candy) n += !c->iskey.empty();
    return n;
}

}  // namespace

void Level::showkey() {
    const CandyPtr keyhole = status.keyholeobj;
    if (!keyhole || !keyhole->group || keyhole->group->removed() || !alive(keyholeparts.hole) ||
        !alive(keyholeparts.key))
        return;
    const ObjectPtr key = keyholeparts.key.lock(), hole = keyholeparts.hole.lock();
    keyhole->group->toFront();
    game.keysound.key();
    key->isVisible = true;
    key->scale(0.1f);
    key->rotation = 0;
    // A key that comes while another arrives only shows itself: the count at
    // the end of the running arrival takes it in.
    if (keyholeparts.arriving.lock() == keyhole) return;
    keyholeparts.arriving = keyhole;
    status.cascadecount += 1;

    const ObjectPtr g = keyhole->group;
    auto tween = [this](const ObjectPtr& o, double ms, const eng::Tween& t, std::function<void()> done = nullptr) {
        lists.boardTransitions.add(game.engine.timeline.to(o, ms, t, std::move(done)));
    };
    // Each stage starts when the longest motion of the one before has ended.
    tween(key, 250, {.xScale = 2, .yScale = 2});
    tween(g, 250, {.xScale = 2, .yScale = 2});
    tween(hole, 250, {.rotation = -20}, [this, tween, key, hole, g, keyhole] {
        tween(key, 100, {.xScale = 1.5f, .yScale = 1.5f});
        tween(hole, 250, {.rotation = 20}, [tween, key, hole, g, keyhole, this] {
            tween(key, 250, {.rotation = 360, .xScale = 1, .yScale = 1});
            tween(g, 250, {.xScale = 1, .yScale = 1});
            tween(hole, 250, {.rotation = -20}, [this, key, hole, keyhole] {
                key->isVisible = false;
                // Settling motions outlast the step, so they stay out of the
                // board lists: a swipe must not leave them halfway.
                game.engine.timeline.to(hole, 250, {.rotation = 0});
                status.keycount = keysleft(*this);
                // The arrival is over before its step ends: that step may start
                // the next pass, whose keys must start arrivals of their own.
                keyholeparts.arriving.reset();
                if (status.keycount == 0) openkeyhole(keyhole);
                else stepdone();
            });
        });
    });
}

void Level::closestar() {
    if (status.keyholecount == 0) return;
    status.keyholecount = 0;
    hooks_->countchanged(LevelHooks::Count::Star);
}

void Level::openkeyhole(const CandyPtr& keyhole) {
    // The key and the keyhole go; the star swells and spins back into place
    // over the candy that was buried, which becomes the star candy. The
    // arrival's step ends when the star has settled: until then it covers
    // its neighbours, and a touch meant for them would land on it.
    if (auto key = keyholeparts.key.lock()) key->removeSelf();
    if (auto hole = keyholeparts.hole.lock()) hole->removeSelf();
    game.keysound.newpowerup();
    const auto star = keyholeparts.star.lock();
    if (star) {
        star->scale(5);
        lists.boardTransitions.add(game.engine.timeline.to(
            star, 500, {.rotation = star->rotation + 720, .xScale = 1, .yScale = 1}, [this] { stepdone(); }));
    }
    const int i = keyhole->index;
    if (i >= 1 && i <= grid().count() && cell(i).candy == keyhole) {
        Cell& c = cell(i);
        const std::string kind = !c.iskeyhole.empty() ? c.iskeyhole : keyhole->iskeyhole;
        c.ctypeid = keyhole->ctypeid = kind;
        c.iskeyhole.clear();
        c.special = Special::Star;
    }
    keyhole->iskeyhole.clear();
    keyhole->special = Special::Star;
    attachTouch(keyhole);
    starburst(keyhole, "star", 70);
    refreshcells();
    if (!star) stepdone();
}

}  // namespace bp
