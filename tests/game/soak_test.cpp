// Many random swipes on every level of the table, with specials sprinkled
// in and pairs of specials laid side by side and swapped, so that every
// combination is played many times: after every move the board must come to
// rest, full, with no run left, every candy in its cell and no candy left
// over on the screen. Blockers and collectables must stay what they are until
// play takes them (never refilled over), what the level end counts must only
// go down, but for what an opened mystery candy adds, and the objective
// counters must agree with a count taken from the board.
// BRINDLEPOP_SOAK_MOVES scales the number of moves (default 4000) and
// BRINDLEPOP_SOAK_SEED picks another set of seeds (default 1); with either
// set, a line per level played tells how far the soak has come.
#include <array>
#include <chrono>
#include <cstdlib>
#include <map>
#include <set>

#include "tests/game/board_fixture.hpp"
#include "tests/support/board_runs.hpp"

namespace {

using board_testing::BoardTest;

struct Move {
    int cell;
    std::string direction;
};

// Pairs laid side by side and swapped at once: every combination of two
// specials, and a vacuum candy with a plain candy. Capitals stand for a
// random kind; the star candy is left out on levels with a keyhole.
struct Pair {
    const char *first, *second;
};
constexpr Pair kPairs[] = {
    {"z", "z"},    {"z", "B1h"},  {"z", "B1v"},   {"z", "B2"},   {"z", "b"},   {"A4", "B1h"},
    {"A4", "B1v"}, {"A4", "B2"},  {"A4", "z"},    {"A1h", "B1v"}, {"A1v", "B2"}, {"A2", "B2"},
};
// The combinations as the record names them: the two specials, in order.
const std::set<std::string> kCombinations = {"1+1", "1+2", "2+2", "1+4", "2+4", "4+z", "1+z", "2+z", "+z", "z+z"};

class Soak : public BoardTest {
protected:
    int neighbour(int i, const std::string& d) {
        const int rows = grid().rows;
        return d == "left" ? i - rows : d == "right" ? i + rows : d == "down" ? i - 1 : i + 1;
    }
    bool allowed(const bp::Cell& c, const std::string& d) {
        return d == "left" ? c.canswipe_left : d == "right" ? c.canswipe_right : d == "down" ? c.canswipe_down : c.canswipe_up;
    }
    bool touchable(const bp::Cell& c) {
        return c.candy && c.candy->group->hasTouchHandler() && c.candy->isicing.empty() && c.candy->istwirl.empty() &&
               c.candy->isworm == 0;
    }
    static bool plainKind(const std::string& k) { return k.size() == 1 && k[0] >= 'a' && k[0] <= 'f'; }

    std::vector<std::string> kinds() { return testing_support::candyKinds(level()); }
    bool runThrough(const std::vector<std::string>& k, int i) { return testing_support::inRun(grid(), k, i); }
    // The cells standing in a run, by the Candy kinds ("" when none).
    std::string runs() {
        const auto k = kinds();
        std::string out;
        for (int i = 1; i <= grid().count(); ++i)
            if (runThrough(k, i)) out += std::to_string(i) + "(" + k[static_cast<size_t>(i)] + ") ";
        return out;
    }
    bool combines(const bp::Cell& a, const bp::Cell& b) {
        using S = bp::Special;
        const S x = a.special, y = b.special;
        auto ls = [](S s) { return s == S::Line || s == S::Wrap; };
        auto blocked = [](const bp::Cell& c) { return !c.eng.empty() || !c.ismystery.empty() || !c.iskeyhole.empty(); };
        if (ls(x) && ls(y)) return true;
        if ((x == S::Star && (ls(y) || y == S::Vacuum)) || (y == S::Star && (ls(x) || x == S::Vacuum))) return true;
        if (x == S::Vacuum || y == S::Vacuum) return (x == S::Vacuum && y == S::Vacuum) || ls(x) || ls(y) || (!blocked(a) && !blocked(b));
        return false;
    }

    // Every legal swipe, and those that would match or combine.
    void moves(std::vector<Move>& all, std::vector<Move>& matching, std::vector<Move>& special) {
        auto k = kinds();
        for (int i = 1; i <= grid().count(); ++i) {
            const bp::Cell& c = level().cell(i);
            if (!touchable(c)) continue;
            for (const char* d : {"left", "right", "down", "up"}) {
                if (!allowed(c, d)) continue;
                const int j = neighbour(i, d);
                all.push_back({i, d});
                if (combines(c, level().cell(j))) {
                    special.push_back({i, d});
                    continue;
                }
                std::swap(k[static_cast<size_t>(i)], k[static_cast<size_t>(j)]);
                if (runThrough(k, i) || runThrough(k, j)) matching.push_back({i, d});
                std::swap(k[static_cast<size_t>(i)], k[static_cast<size_t>(j)]);
            }
        }
    }

    // Lays board-text tokens on the cells named, keeping every other cell.
    void lay(const std::map<int, std::string>& tokens) {
        const bp::Grid g = grid();
        std::string text;
        for (int k = g.rows; k >= 1; --k) {
            for (int c = 1; c <= g.columns; ++c) {
                const auto t = tokens.find(g.index(c, k));
                text += (c > 1 ? " " : "") + (t == tokens.end() ? std::string(".") : t->second);
            }
            text += "\n";
        }
        std::string error;
        EXPECT_TRUE(bp::layBoard(level(), text, &error)) << error;
    }

    // Lays a few specials (and now and then an ice cream) on random cells;
    // returns how many ice creams it laid.
    int sprinkle(eng::Random& r) {
        int ice = 0;
        const bp::Grid g = grid();
        std::map<int, std::string> tokens;
        const char* kinds = "ABCDEF";
        for (int n = r.random(2, 7); n > 0; --n) {
            const int c = r.random(1, g.columns), k = r.random(1, g.rows);
            const bp::Cell& cl = level().cell(g.index(c, k));
            // Nets, keys, mystery candies and the keyhole are left to play.
            if (cl.isBlackhole || !cl.eng.empty() || !plainKind(cl.ctypeid) || !cl.islock.empty() ||
                !cl.iskey.empty() || !cl.ismystery.empty() || !cl.iskeyhole.empty())
                continue;
            const std::string kind(1, kinds[r.random(0, 5)]);
            const int what = r.random(1, 12);
            std::string t = what <= 3 ? kind + "1h" : what <= 6 ? kind + "1v" : what <= 8 ? kind + "2" : what <= 10 ? "z" : what == 11 ? kind + "4" : "*";
            // A star candy of its own would close a keyhole's objective.
            if (t == kind + "4" && level().current.keyhole != 0) continue;
            std::string& at = tokens[g.index(c, k)];
            ice += (t == "*") - (at == "*");
            at = t;
        }
        lay(tokens);
        return ice;
    }

    std::string hitInfo(int i) {
        const eng::Vec2 p = screenOf(i);
        const auto& g = level().cell(i).candy->group;
        std::string out = "at " + std::to_string(p.x) + "," + std::to_string(p.y) + " group " + std::to_string(g->x) + "," +
                          std::to_string(g->y) + " scale " + std::to_string(g->xScale) + " alpha " + std::to_string(g->alpha) +
                          " children " + std::to_string(g->numChildren()) + " handler " + std::to_string(g->hasTouchHandler()) +
                          " parent " + std::to_string(g->parent() == level().layers.candy.get()) + " img alpha " +
                          std::to_string(g->child(0)->alpha) + " img scale " + std::to_string(g->child(0)->xScale) + "; ";
        for (const auto& o : engine().input.hitTest(p.x, p.y)) {
            for (int j = 1; j <= grid().count(); ++j)
                if (level().cell(j).candy && level().cell(j).candy->group == o)
                    out += "cell " + std::to_string(j) + " scale " + std::to_string(o->xScale) + "; ";
        }
        return out;
    }

    // Every candy stands in its cell, but those that `except` names.
    void checkPlaces(const std::string& where, int exceptA = 0, int exceptB = 0) {
        for (int i = 1; i <= grid().count(); ++i) {
            const bp::Cell& c = level().cell(i);
            if (i == exceptA || i == exceptB || !c.candy) continue;
            EXPECT_NEAR(c.candy->group->x, c.x, 0.01) << where << ": candy of cell " << i << " out of place";
            EXPECT_NEAR(c.candy->group->y, c.y, 0.01) << where << ": candy of cell " << i << " out of place";
        }
    }

    // Frames until the board is still: "" then, or what the chain waits for.
    std::string rest(double maxMs = 30000) {
        testing_support::ChainWatch watch;
        watch.start(level());
        for (double t = 0; t < maxMs; t += eng::kFrameMs) {
            frame();
            watch.frame(level(), eng::kFrameMs);
            if (atRest()) return "";
        }
        return "no rest within " + std::to_string(static_cast<int>(maxMs / 1000)) + " s: " + watch.report(level()) +
               bp::boardText(level());
    }
    // A won level sets off what specials are left, a chain at a time, before
    // it shows its end: "" once it has, or what it waits for.
    std::string throughEncore(double maxMs = 60000) {
        testing_support::ChainWatch watch;
        watch.start(level());
        for (double t = 0; t < maxMs && status().status == bp::Status::Encore; t += eng::kFrameMs) {
            frame();
            watch.frame(level(), eng::kFrameMs);
        }
        if (status().status == bp::Status::Encore)
            return "the level's end never came: " + watch.report(level()) + bp::boardText(level());
        return rest(maxMs);
    }

    // Lays a pair of kPairs on a cell and its neighbour, both plain candies
    // that may be swapped, and gives the move that swaps them; false when
    // no place was found.
    bool layPair(eng::Random& r, Move& mv) {
        const bp::Grid g = grid();
        const Pair& p = kPairs[static_cast<size_t>(r.random(0, static_cast<int>(std::size(kPairs)) - 1))];
        if (level().current.keyhole != 0 && (std::string(p.first) == "A4" || std::string(p.second) == "A4"))
            return false;
        auto bare = [this](const bp::Cell& c) {
            return !c.isBlackhole && c.eng.empty() && plainKind(c.ctypeid) && c.islock.empty() && c.iskey.empty() &&
                   c.ismystery.empty() && c.iskeyhole.empty() && c.special == bp::Special::None && touchable(c);
        };
        auto token = [&r](std::string t) {
            if (t[0] == 'A' || t[0] == 'B' || t[0] == 'b') {
                const char k = "abcdef"[r.random(0, 5)];
                t[0] = t[0] == 'b' ? k : static_cast<char>(k - 'a' + 'A');
            }
            return t;
        };
        for (int tries = 0; tries < 20; ++tries) {
            const int i = r.random(1, g.count());
            const std::string d = std::array{"left", "right", "down", "up"}[static_cast<size_t>(r.random(0, 3))];
            const bp::Cell& c = level().cell(i);
            if (!bare(c) || !allowed(c, d) || !bare(level().cell(neighbour(i, d)))) continue;
            lay({{i, token(p.first)}, {neighbour(i, d), token(p.second)}});
            mv = {i, d};
            return true;
        }
        return false;
    }

    // The objective counters, as the last end-of-move check left them, agree
    // with the board. `laidIce` counts the ice creams the soak laid itself.
    void checkCounters(const std::string& where, int laidIce) {
        const Counts n = count();
        const bp::LevelStatus& s = status();
        if (s.jellynumber > 0) {
            EXPECT_EQ(s.jellycount, s.jellynumber - n.pulp) << where << ": dark pulp";
        }
        if (s.wormnumber > 0) {
            EXPECT_EQ(s.wormcount, s.wormnumber - n.bees) << where << ": bees";
        }
        if (!level().current.lock.empty()) {
            EXPECT_EQ(s.netcount, level().current.netnumber - n.nets) << where << ": nets";
        }
        EXPECT_EQ(s.ingdone + n.ice, static_cast<int>(level().current.ing.size()) + laidIce) << where << ": ice creams";
        EXPECT_EQ(s.keycount, n.keys) << where << ": keys";
        if (level().current.keyhole != 0) {
            int stars = 0;
            for (int i = 1; i <= grid().count(); ++i) stars += level().cell(i).special == bp::Special::Star;
            EXPECT_EQ(s.keyholecount, n.keyholes + stars > 0 ? 1 : 0) << where << ": the star candy";
        }
    }

    // What the level end counts, and what lets a count grow.
    struct Counts {
        int pulp = 0, crates = 0, icings = 0, nets = 0, bees = 0, beeLayers = 0, ice = 0, keys = 0, mysteries = 0,
            keyholes = 0;
        int jellynumber = 0, netnumber = 0, wormnumber = 0, ingdone = 0;
    };
    Counts count() {
        Counts n;
        const bp::Level& l = level();
        for (int i = 1; i <= grid().count(); ++i) {
            const bp::Cell& c = l.cell(i);
            n.pulp += l.layers.pulpTiles[static_cast<size_t>(i)].set;
            n.crates += !c.istwirl.empty();
            n.icings += !c.isicing.empty();
            n.nets += !c.islock.empty();
            n.bees += c.isworm > 0;
            n.beeLayers += c.isworm;
            n.ice += !c.eng.empty();
            n.keys += c.candy && !c.candy->iskey.empty();
            n.mysteries += !c.ismystery.empty();
            n.keyholes += !c.iskeyhole.empty();
        }
        n.pulp += 4 * n.crates;
        n.jellynumber = status().jellynumber;
        n.netnumber = l.current.netnumber;
        n.wormnumber = status().wormnumber;
        n.ingdone = status().ingdone;
        return n;
    }
    // From one rest to the next: counts go down, but an opened mystery candy
    // may add one crate, net, bee or icing, and says so in the level's totals.
    void checkCounts(const Counts& a, const Counts& b, const std::string& where) {
        const int opened = a.mysteries - b.mysteries;
        EXPECT_GE(opened, 0) << where << ": a mystery candy appeared";
        const int crates = (b.jellynumber - a.jellynumber) / 4, nets = b.netnumber - a.netnumber,
                  bees = b.wormnumber - a.wormnumber;
        EXPECT_EQ((b.jellynumber - a.jellynumber) % 4, 0) << where;
        EXPECT_GE(crates, 0) << where;
        EXPECT_GE(nets, 0) << where;
        EXPECT_GE(bees, 0) << where;
        EXPECT_LE(crates + nets + bees, opened) << where << ": more blockers revealed than mystery candies opened";
        EXPECT_LE(b.pulp, a.pulp + 4 * crates) << where << ": dark pulp grew";
        EXPECT_LE(b.crates, a.crates + crates) << where << ": a crate appeared";
        EXPECT_LE(b.icings, a.icings + opened) << where << ": an icing appeared";
        EXPECT_LE(b.nets, a.nets + nets) << where << ": a net appeared";
        EXPECT_LE(b.bees, a.bees + bees) << where << ": a bee appeared";
        EXPECT_LE(b.beeLayers, a.beeLayers + 3 * bees) << where << ": a bee grew";
        EXPECT_LE(b.ice, a.ice) << where << ": an ice cream appeared";
        EXPECT_EQ(b.ingdone - a.ingdone, a.ice - b.ice) << where << ": an ice cream went uncounted";
        EXPECT_LE(b.keys, a.keys) << where << ": a key appeared";
        EXPECT_EQ(status().keycount, b.keys) << where;
        EXPECT_LE(b.keyholes, a.keyholes) << where;
        if (a.keyholes > 0 && b.keys == 0) {
            EXPECT_EQ(b.keyholes, 0) << where << ": every key arrived, the keyhole stayed shut";
        }
    }

    static std::string imageFile(const bp::Candy& c) {
        const auto img = std::dynamic_pointer_cast<eng::Image>(c.image());
        return img ? img->file : "";
    }
    static bool startsWith(const std::string& s, const std::string& p) { return s.rfind(p, 0) == 0; }

    // A cell and the candy in it agree on what stands there, and it looks so.
    void checkObjects(const bp::Cell& c, const std::string& where) {
        const bp::Candy& k = *c.candy;
        const std::string at = where + ": cell " + std::to_string(c.index);
        EXPECT_EQ(c.istwirl, k.istwirl) << at;
        EXPECT_EQ(c.isicing, k.isicing) << at;
        EXPECT_EQ(c.isworm, k.isworm) << at;
        EXPECT_EQ(c.islock, k.islock) << at;
        EXPECT_EQ(c.eng, k.eng) << at;
        EXPECT_EQ(c.iskey, k.iskey) << at;
        EXPECT_EQ(c.iskeyhole, k.iskeyhole) << at;
        EXPECT_EQ(c.ismystery, k.ismystery) << at;
        const std::string img = imageFile(k);
        std::string want;  // the image the cell's content calls for
        if (!c.istwirl.empty()) want = "twirl.png";
        else if (!c.isicing.empty()) want = "icing";
        else if (c.isworm > 0) want = "worm" + std::to_string(c.isworm) + ".png";
        else if (!c.eng.empty()) want = "ing";
        else if (!c.ismystery.empty()) want = "candy" + c.ctypeid + "m.png";
        EXPECT_TRUE(startsWith(img, want)) << at << ": " << img << " for " << want;
        if (!c.istwirl.empty() || !c.isicing.empty() || c.isworm > 0) {
            EXPECT_EQ(c.ctypeid, "~") << at;
            EXPECT_FALSE(k.group->hasTouchHandler()) << at;
        }
        EXPECT_EQ(!c.islock.empty(), k.net && !k.net->removed()) << at << ": net image";
        EXPECT_EQ(!c.iskey.empty(), k.key && !k.key->removed()) << at << ": key image";
        // Blockers and the keyhole end their animations at their own size (a
        // candy may be pulsing as a hint).
        if (!c.istwirl.empty() || !c.isicing.empty() || c.isworm > 0 || !c.iskeyhole.empty()) {
            EXPECT_FLOAT_EQ(k.group->xScale, 1) << at << " " << img;
        }
        EXPECT_TRUE(k.group->isVisible) << at;
    }

    // What must hold whenever the board is at rest.
    void checkRest(const std::string& where) {
        const bp::Level& l = level();
        std::set<const eng::DisplayObject*> held;
        for (int i = 1; i <= grid().count(); ++i) {
            const bp::Cell& c = l.cell(i);
            ASSERT_TRUE(c.candy) << where << ": no candy in cell " << i;
            ASSERT_FALSE(c.candy->group->removed()) << where << ": cell " << i << " holds a removed candy";
            held.insert(c.candy->group.get());
            EXPECT_EQ(c.candy->index, i) << where;
            if (c.isBlackhole) continue;
            ASSERT_FALSE(c.ctypeid.empty()) << where << ": cell " << i << " left empty\n" << bp::boardText(l);
            if (c.iskeyhole.empty()) {
                EXPECT_EQ(c.ctypeid, c.candy->ctypeid) << where << ": cell " << i;
            }
            checkObjects(c, where);
            EXPECT_NE(l.marks[static_cast<size_t>(i)], bp::Mark::Gone) << where;
        }
        for (const auto& child : l.layers.candy->children())
            ASSERT_TRUE(held.count(child.get())) << where << ": a candy on screen belongs to no cell";
        ASSERT_EQ(runs(), "") << where << ": a run was left at rest\n" << bp::boardText(l);
        EXPECT_GE(status().cascadedone, status().cascadecount) << where;
    }
};

TEST_F(Soak, RandomSwipesOnEveryLevelAlwaysComeToRest) {
    int total = 4000;
    const char* scaled = std::getenv("BRINDLEPOP_SOAK_MOVES");
    if (scaled) total = std::max(1, std::atoi(scaled));
    int base = 1;
    const char* reseeded = std::getenv("BRINDLEPOP_SOAK_SEED");
    if (reseeded) base = std::max(1, std::atoi(reseeded));
    const bool tell = scaled || reseeded;  // a long soak says how far it has come
    const int levels = game().levels.count();
    ASSERT_GT(levels, 0);
    const int seeds = 3;
    const int perRun = std::max(10, total / (seeds * levels));
    std::map<std::string, int> seen;  // what the moves did, for the record
    eng::Random pick(static_cast<uint64_t>(98 + base));
    long long played = 0;
    const auto began = std::chrono::steady_clock::now();

    for (int seed = 1; seed <= seeds; ++seed)
        for (int pos = 1; pos <= levels; ++pos) {
            engine().random.reseed(static_cast<uint64_t>((base * 10 + seed) * 1000 + pos));
            const std::string mode = std::to_string((seed + pos) % 5 + 1);
            ASSERT_TRUE(level().jumpstart(mode, pos));
            Counts counts = count();
            int laidIce = 0;
            for (int m = 0; m < perRun; ++m) {
                const std::string where = "seed " + std::to_string(seed) + " level " + std::to_string(pos) + " mode " +
                                          mode + " move " + std::to_string(m);
                if (status().status != bp::Status::Playing) {
                    ASSERT_TRUE(level().jumpstart(mode, pos));  // the level ended: play it again
                    ++seen["restarts"];
                    counts = count();
                    laidIce = 0;
                }
                if (m % 25 == 0 && pick.random(0, 1)) {
                    laidIce += sprinkle(pick);
                    // Laid candies may stand in runs: let them go as a chain
                    // would, so that every move starts from a board at rest.
                    if (!runs().empty()) {
                        level().matchit(false);
                        const std::string why = rest();
                        ASSERT_EQ(why, "") << where << ": a sprinkled board did not come to rest";
                        const std::string end = throughEncore();
                        ASSERT_EQ(end, "") << where;
                        if (status().status != bp::Status::Playing) continue;
                        checkRest(where + " after sprinkling");
                    }
                    counts = count();  // the sprinkler lays ice creams too
                }
                std::vector<Move> all, matching, special;
                moves(all, matching, special);
                if (all.empty()) break;
                const int r = pick.random(1, 100);
                Move mv = !special.empty() && r <= 25 ? special[static_cast<size_t>(pick.random(0, static_cast<int>(special.size()) - 1))]
                          : !matching.empty() && r <= 60 ? matching[static_cast<size_t>(pick.random(0, static_cast<int>(matching.size()) - 1))]
                          : all[static_cast<size_t>(pick.random(0, static_cast<int>(all.size()) - 1))];
                // One move in eight swaps a pair of specials laid for it.
                if (pick.random(1, 8) == 1 && layPair(pick, mv)) ++seen["pairs laid"];
                const bp::Cell& ca = level().cell(mv.cell);
                const bp::Cell& cb = level().cell(neighbour(mv.cell, mv.direction));
                const std::string a = bp::text(ca.special), b = bp::text(cb.special);
                const bool combination = combines(ca, cb);
                const long long before = status().scorebuffer;
                const std::string boardBefore = bp::boardText(level());
                const std::string where2 = where + " (" + std::to_string(mv.cell) + " " + mv.direction + ")\nbefore:\n" + boardBefore;
                swipe(mv.cell, mv.direction);
                ++played;
                ASSERT_TRUE(status().swapping) << where2 << ": a legal swipe was not taken; status " << status().status
                                               << " special " << a << "/" << b << " hit " << hitInfo(mv.cell);
                // A swipe that comes the moment the board rests finds every
                // candy in its place, even one whose bounce had not ended.
                checkPlaces(where, mv.cell, neighbour(mv.cell, mv.direction));
                const std::string why = rest();
                ASSERT_EQ(why, "") << where2;
                const std::string end = throughEncore();
                ASSERT_EQ(end, "") << where2;
                ASSERT_GE(status().scorebuffer, before) << where;
                ++seen[status().scorebuffer == before ? "rejected" : "scored"];
                if (!a.empty() || !b.empty()) ++seen["special " + std::min(a, b) + "+" + std::max(a, b)];
                if (combination) ++seen["combination " + std::min(a, b) + "+" + std::max(a, b)];
                if (status().status == bp::Status::Playing) checkRest(where2);  // an ended level celebrates
                const Counts now = count();
                checkCounts(counts, now, where2);
                checkCounters(where2, laidIce);
                seen["ice creams collected"] += now.ingdone - counts.ingdone;
                seen["mystery candies opened"] += counts.mysteries - now.mysteries;
                seen["bee layers taken"] += std::max(0, counts.beeLayers - now.beeLayers);
                seen["crates broken"] += std::max(0, counts.crates - now.crates);
                seen["icings broken"] += std::max(0, counts.icings - now.icings);
                seen["nets freed"] += std::max(0, counts.nets - now.nets);
                seen["keyholes opened"] += counts.keyholes - now.keyholes;
                counts = now;
                if (HasFatalFailure()) return;
            }
            frames(30);  // the last bounces end
            checkPlaces("seed " + std::to_string(seed) + " level " + std::to_string(pos) + " at the end");
            if (tell) {
                const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
                std::printf("soak: seed %d level %d mode %s done; %lld moves in %.0f s, %.0f a second\n", seed, pos,
                            mode.c_str(), played, s, played / std::max(s, 1e-3));
                std::fflush(stdout);
            }
        }
    for (const std::string& line : logLines()) EXPECT_EQ(line.find("emptied outside a pass"), std::string::npos) << line;
    // Every combination was played, many times over.
    for (const std::string& c : kCombinations) EXPECT_GE(seen["combination " + c], 10) << c;
    std::string summary;
    for (const auto& [what, n] : seen) summary += what + ": " + std::to_string(n) + "; ";
    RecordProperty("moves", summary);
    if (tell) std::printf("soak: %s\n", summary.c_str());
}

}  // namespace
