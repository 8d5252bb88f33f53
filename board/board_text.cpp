/*
 * Reads a board written as tokens into the level that is set up, and writes a level back out as
 * tokens. Laying runs in two stages: the whole text is parsed and counted first, and cells change
 * only after the last check, so a refused text leaves the board as it was. Each named cell then
 * gets a fresh candy whose fields are carried over to the cell, and blockers, nets, keys and
 * mystery marks are added through the level's own operations. The script verb takes the same path
 * by way of a file.
 */
#include "board/board_text.hpp"

#include <sstream>
#include <vector>

#include "app/game.hpp"
#include "board/codes.hpp"
#include "board/level.hpp"
#include "engine/files.hpp"
#include "engine/log.hpp"

namespace bp {

namespace {

// Tokens of the things that stand in for a candy.
const std::string kCrate = "X", kIcing = "I", kBee = "W", kKeyhole = "@";

// The default leaves its cell alone. The parser sets net, key or mystery only on a Plain candy,
// and at most one of them.
struct Token {
    enum class What { Keep, Plain, Line, Wrap, Star, Vacuum, IceCream, Hole, Crate, Icing, Bee, Keyhole } what = What::Keep;
    std::string kind;       // "a".."f" for candies
    std::string direction;  // of a line candy
    int layers = 0;         // of a bee
    bool net = false, key = false, mystery = false;
    std::string outcome;    // a mystery candy's; "" = drawn as setup draws it
};

// Matches whole words and minds case: "w" is known, "W" is not. The empty text is listed so that a
// bare "a?" passes.
bool knownOutcome(const std::string& o) {
    for (const char* k : {"", "1", "L", "w", "x", "PIE", "CRATE", "LOCK", "WORM"})
        if (o == k) return true;
    return false;
}

// After a false return, out may be half filled and must not be used. The short returns use the
// comma operator: the assignment is done first, then true is returned.
bool parseToken(const std::string& t, Token& out) {
    using W = Token::What;
    auto lower = [](char c) { return c >= 'a' && c <= 'f'; };
    auto upper = [](char c) { return c >= 'A' && c <= 'F'; };
    out = Token{};
    if (t == ".") return true;
    if (t == "-") return out.what = W::Hole, true;
    if (t == "*") return out.what = W::IceCream, true;
    if (t == "z") return out.what = W::Vacuum, true;
    if (t == "X") return out.what = W::Crate, true;
    if (t == "I") return out.what = W::Icing, true;
    // Exactly one digit from 1 to 3, so '3' - '0' gives 3 layers. "W0" and "W12" fall through to
    // the final checks and are refused there.
    if (t.size() == 2 && t[0] == 'W' && t[1] >= '1' && t[1] <= '3') {
        out.what = W::Bee;
        out.layers = t[1] - '0';
        return true;
    }
    if (t.size() == 2 && t[0] == '@' && lower(t[1])) {
        out.what = W::Keyhole;
        out.kind = t.substr(1);
        return true;
    }
    if (!t.empty() && lower(t[0])) {
        out.what = W::Plain;
        out.kind = t.substr(0, 1);
        const std::string rest = t.substr(1);
        if (rest.empty()) return true;
        if (rest == "#") return out.net = true, true;
        if (rest == "!") return out.key = true, true;
        // For "a?L", rest is "?L" and the outcome "L". Extras cannot be combined: "a#!" fails
        // here, as its rest starts with '#'.
        if (rest[0] != '?' || !knownOutcome(rest.substr(1))) return false;
        out.mystery = true;
        out.outcome = rest.substr(1);
        return true;
    }
    if (t.size() < 2 || !upper(t[0])) return false;
    // 'B' - 'A' + 'a' is 'b', so "B1h" and "b" name the same kind.
    out.kind = std::string(1, static_cast<char>(t[0] - 'A' + 'a'));
    const std::string rest = t.substr(1);
    if (rest == "1h" || rest == "1v") {
        out.what = W::Line;
        out.direction = rest == "1h" ? "horizontal" : "vertical";
        return true;
    }
    if (rest == "2") return out.what = W::Wrap, true;
    if (rest == "4") return out.what = W::Star, true;
    return false;
}

// Leaves isBlackhole as it was, because layCell must still learn from it whether the cell used to
// be a hole.
void clearCell(Cell& c) {
    c.special = Special::None;
    c.ctypeid = c.eng = c.istwirl = c.isicing = c.islock = c.iskey = c.iskeyhole = c.ismystery = "";
    c.isworm = 0;
    c.isimmune = false;
    c.currentmove = false;
}

// Takes the old candy's counts back, destroys it, builds the new one and then adds the extras. The
// caller must filter out Keep, for which this would still destroy the candy.
void layCell(Level& level, int i, const Token& t) {
    using W = Token::What;
    Cell& c = level.cell(i);
    const size_t at = static_cast<size_t>(i);
    // What the old candy counted for goes with it.
    if (!c.iskey.empty() && level.status.keycount > 0) level.status.keycount -= 1;
    // Balances makecrate: a crate laid over a crate takes 4 off here and adds 4 again below. It
    // has to come before clearCell, which wipes the mark it tests.
    if (!c.istwirl.empty() && level.status.jellynumber >= 4) level.status.jellynumber -= 4;  // a crate's four layers
    // The level refers to its keyhole candy from outside the cells too, so those references are
    // dropped before the candy is destroyed.
    if (c.candy && c.candy == level.status.keyholeobj) {
        level.status.keyholeobj.reset();
        level.status.currentkeyholeidx = 0;
        level.keyholeparts = Level::KeyholeParts{};
    }
    if (c.candy) level.destroycandy(c.candy);
    c.candy.reset();
    clearCell(c);
    PulpTile& tile = level.layers.pulpTiles[at];
    const ObjectPtr frame = level.layers.frameTiles[at];

    // Only these three are asked of newcandy. A star is built without a special and gets its star
    // image laid on top further down.
    Special image = Special::None;
    switch (t.what) {
        case W::Line: image = Special::Line; break;
        case W::Wrap: image = Special::Wrap; break;
        case W::Vacuum: image = Special::Vacuum; break;
        default: break;
    }
    // A hole keeps a candy like the level's own holes: any kind, never seen.
    const std::string anyKind(1, 'a');
    // So do the blockers, which replace it at once.
    const bool solid = t.what == W::Hole || t.what == W::Crate || t.what == W::Icing || t.what == W::Bee;
    // The kind goes into the cell before newcandy runs, since the call itself passes none.
    c.ctypeid = t.what == W::Vacuum ? code::vacuum : t.what == W::IceCream ? code::icecream : solid ? anyKind : t.kind;
    CandyPtr candy = level.newcandy(i, c.x, c.y, {.special = image, .allowRuns = true, .icecream = t.what == W::IceCream});
    candy->index = i;
    candy->origx = c.x;
    candy->origy = c.y;
    c.candy = candy;

    if (t.what == W::Hole) {
        // As the level's own holes are laid.
        if (auto img = candy->image()) {
            img->setFillColor(0, 0, 0);
            img->alpha = 0.01f;
        }
        level.removeListener(*candy->group);
        candy->ctypeid = c.ctypeid = code::hole;
        c.isBlackhole = true;
        tile.group->alpha = 0.01f;
        frame->alpha = 0.01f;
        // The hole's code is already on both cell and candy, and the parser gives a hole no
        // extras, so the rest is skipped.
        return;
    }
    if (c.isBlackhole) {
        // A hole of the level becomes a cell again, with its tiles shown.
        c.isBlackhole = false;
        frame->alpha = 1;
        level.pulplook(tile);
    }
    switch (t.what) {
        case W::IceCream: candy->eng = code::iceflag; break;
        case W::Vacuum: candy->special = Special::Vacuum; break;
        case W::Wrap: candy->special = Special::Wrap; break;
        case W::Line:
            candy->special = Special::Line;
            candy->direction = t.direction;
            candy->addrotation = t.direction == "horizontal" ? 90 : 0;
            candy->group->rotation = candy->addrotation;
            break;
        case W::Star: {
            candy->special = Special::Star;
            auto& d = level.game.engine.display;
            auto star = d.newImage(candy->group.get(), "star.png", level.layout.width - 8, level.layout.height - 8);
            star->x = star->y = -1;
            break;
        }
        default: break;
    }
    // The switch above wrote to the candy alone, so the cell catches up here. Done after the make
    // calls, this would put the replaced candy's fields over a crate's or bee's marks.
    c.takeFields(*candy);
    // The rest is laid as the level's setup lays it.
    switch (t.what) {
        case W::Crate: level.makecrate(i, true); break;
        case W::Icing: level.makeicing(i, true); break;
        case W::Bee: level.makebee(i, true, t.layers); break;
        case W::Keyhole: level.makekeyhole(i); break;
        default: break;
    }
    if (t.net) level.makenet(i);
    if (t.key) level.makekey(i);
    if (t.mystery) {
        level.makemystery(i);
        // Set after makemystery, so that the named outcome has the last word. The candy is read
        // from the cell again in case it is no longer the one built above.
        if (!t.outcome.empty()) level.cell(i).candy->theitem = t.outcome;
    }
}

}  // namespace

bool layBoard(Level& level, const std::string& text, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    const Grid g = level.grid();
    // Cells are numbered from 1 and slot 0 is spare, so a board of three by three has 10 entries.
    if (level.cells.size() != static_cast<size_t>(g.count()) + 1 || level.layers.pulpTiles.size() != level.cells.size())
        return fail("no level is set up");
    std::vector<std::vector<Token>> rows;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::vector<Token> row;
        std::string w;
        while (words >> w) {
            // A '#' starts a comment only as the first word of a line; a later word starting with
            // it is parsed and refused.
            if (row.empty() && w[0] == '#') break;
            Token t;
            // Counts board rows, not lines of the file: after a comment and a blank line, the
            // first row is still row 1.
            if (!parseToken(w, t)) return fail("row " + std::to_string(rows.size() + 1) + ": unknown token \"" + w + "\"");
            row.push_back(t);
        }
        if (row.empty()) continue;
        if (static_cast<int>(row.size()) != g.columns)
            return fail("row " + std::to_string(rows.size() + 1) + " has " + std::to_string(row.size()) +
                        " cells, the board " + std::to_string(g.columns));
        rows.push_back(std::move(row));
    }
    if (static_cast<int>(rows.size()) != g.rows)
        return fail(std::to_string(rows.size()) + " rows given, the board has " + std::to_string(g.rows));
    // Only the net change is reported: a crate removed in one cell and laid in another gives -4
    // and +4, and the hook stays quiet.
    const int pulpBefore = level.status.jellynumber;
    for (int r = 0; r < g.rows; ++r) {
        // With nine rows, r = 0 gives k = 9 and r = 8 gives k = 1, the bottom row.
        const int k = g.rows - r;  // the first line is the top row
        for (int c = 1; c <= g.columns; ++c) {
            const Token& t = rows[static_cast<size_t>(r)][static_cast<size_t>(c - 1)];
            if (t.what != Token::What::Keep) layCell(level, g.index(c, k), t);
        }
    }
    if (level.status.jellynumber != pulpBefore) level.hooks().countchanged(LevelHooks::Count::Pulp);
    level.refreshcells();
    return true;
}

bool layBoardFile(Level& level, const std::string& path) {
    std::string why;
    const auto text = eng::Files::readPath(path, eng::kMaxBoardBytes, &why);
    if (!text) {
        eng::logLine("board: cannot read " + path + ": it " + why);
        return false;
    }
    std::string error;
    if (!layBoard(level, *text, &error)) {
        eng::logLine("board: " + path + ": " + error);
        return false;
    }
    return true;
}

// Gives an empty text when the cells do not fit the grid, as before a level is set up.
std::string boardText(const Level& level) {
    const Grid g = level.grid();
    std::string out;
    if (level.cells.size() != static_cast<size_t>(g.count()) + 1) return out;
    for (int k = g.rows; k >= 1; --k) {
        for (int c = 1; c <= g.columns; ++c) {
            const Cell& cl = level.cell(g.index(c, k));
            std::string t;
            // The order matters: blockers also carry a shared code in ctypeid, so their own marks
            // must be tested before the general test on ctypeid.
            if (cl.isBlackhole) t = code::hole;
            else if (!cl.eng.empty()) t = code::icecream;
            else if (!cl.istwirl.empty()) t = kCrate;
            else if (!cl.isicing.empty()) t = kIcing;
            else if (cl.isworm > 0) t = kBee + std::to_string(cl.isworm);
            else if (!cl.iskeyhole.empty()) t = kKeyhole + cl.iskeyhole;
            else if (cl.ctypeid == code::vacuum || cl.special == Special::Vacuum) t = code::vacuum;
            else if (cl.ctypeid == code::blocker || cl.ctypeid.size() != 1 || cl.ctypeid[0] < 'a' || cl.ctypeid[0] > 'f') t = cl.ctypeid.empty() ? std::string(1, '?') : code::blocker;
            else if (cl.special == Special::None) t = cl.ctypeid;
            else {
                // A horizontal line candy of kind b becomes 'B', then "1" from text(), then "h".
                // The direction is read from the candy, and a cell without one is written as "v".
                t = std::string(1, static_cast<char>(cl.ctypeid[0] - 'a' + 'A')) + text(cl.special);
                if (cl.special == Special::Line) t += cl.candy && cl.candy->direction == "horizontal" ? "h" : "v";
            }
            if (c > 1) out += ' ';
            out += t;
        }
        out += '\n';
    }
    return out;
}

// The level is looked up when the verb runs, not here, and game is held by reference, so it must
// outlive the verb. Any count of arguments but one fails.
void addBoardVerb(Game& game) {
    game.engine.addScriptVerb("board", [&game](const std::vector<std::string>& args) {
        return args.size() == 1 && layBoardFile(game.level, args[0]);
    });
}

}  // namespace bp
