/*
 * Turns the text of the levels table into checked level records and hands them out by position.
 * Building a Levels reads the file and passes its text to parse, which takes the array's objects
 * one after another: RecordReader fills a record from the object, checkCells tests how its
 * elements share cells, and checkReach tests whether it can be finished. The order matters, for
 * the two later checks index arrays by cell number and rely on the reader having kept those
 * numbers on the board. The first failure refuses the whole table, and its reason travels back up
 * as a string.
 */
#include "board/levels.hpp"

#include <cstdint>
#include <set>

#include "app/game.hpp"
#include "board/level_reach.hpp"
#include "engine/files.hpp"
#include "engine/log.hpp"

namespace bp {

namespace {

using nlohmann::json;

// Relative to the resource folder: the constructor reads it through the engine's files, while
// countIn joins it to a folder path by itself.
const char* const kTableFile = "levels/levels_table.json";

// Reads one level object. Every failure sets `error` to "<member>: <why>" and
// returns false; the caller puts the level's name in front.
class RecordReader {
public:
    // Both arguments are kept as references, so the JSON object and the error string must outlive
    // the reader.
    RecordReader(const json& obj, std::string& error) : obj_(obj), error_(error) {}

    // The result is false every time, so a check can set the reason and leave with a single
    // return.
    bool fail(const std::string& member, const std::string& why) {
        error_ = "member \"" + member + "\": " + why;
        return false;
    }

    // On nullptr the error is already set and the caller only has to return false. Otherwise the
    // pointer leads into the parsed document and owns nothing.
    const json* member(const char* name) {
        auto it = obj_.find(name);
        if (it == obj_.end()) {
            fail(name, "missing");
            return nullptr;
        }
        return &*it;
    }

    bool integer(const json& v, const std::string& name, const std::string& what, int& out) {
        // A number written 3.0 is a float to the JSON library and is refused, even though its
        // value is whole.
        if (!v.is_number_integer()) return fail(name, what + " is not a whole number");
        const int64_t n = v.get<int64_t>();
        // The bounds are tested on the 64-bit value, before the cast: 4294967301 would otherwise
        // narrow to 5 and pass as a cell number.
        if (n < -1000000000 || n > 1000000000) return fail(name, what + " is out of range");
        out = static_cast<int>(n);
        return true;
    }

    bool text(const char* name, std::string& out) {
        const json* v = member(name);
        if (!v) return false;
        if (!v->is_string()) return fail(name, "not a string");
        out = v->get<std::string>();
        if (out.empty()) return fail(name, "empty");
        return true;
    }

    // A limit: -1 (none) or at least 1.
    bool limit(const char* name, int& out) {
        const json* v = member(name);
        if (!v || !integer(*v, name, "the value", out)) return false;
        if (out != -1 && out < 1) return fail(name, std::to_string(out) + " is neither -1 (none) nor at least 1");
        return true;
    }

    // The same bounds hold for both numbers. They are written to a and b before the range test, so
    // after a failure the outputs mean nothing.
    bool pair(const char* name, int lo, int hi, int& a, int& b) {
        const json* v = member(name);
        if (!v) return false;
        if (!v->is_array() || v->size() != 2) return fail(name, "not a list of two numbers");
        if (!integer((*v)[0], name, "the first number", a) || !integer((*v)[1], name, "the second number", b))
            return false;
        if (a < lo || a > hi || b < lo || b > hi)
            return fail(name, "[" + std::to_string(a) + ", " + std::to_string(b) + "] is not within " +
                                  std::to_string(lo) + ".." + std::to_string(hi));
        return true;
    }

    bool cell(const json& v, const std::string& name, int& out) {
        if (!integer(v, name, "a cell", out)) return false;
        if (out < 1 || out > cells_)
            return fail(name, "cell " + std::to_string(out) + " is off the board (1.." + std::to_string(cells_) + ")");
        return true;
    }

    // Appends in the order of the table, so the list must come in empty. Duplicates are sought
    // within this one list only; a cell named by two different lists is left to checkCells.
    bool cellList(const json& v, const std::string& name, std::vector<int>& out) {
        if (!v.is_array()) return fail(name, "not a list of cells");
        std::set<int> seen;
        for (const json& e : v) {
            int c = 0;
            if (!cell(e, name, c)) return false;
            if (!seen.insert(c).second) return fail(name, "cell " + std::to_string(c) + " is listed twice");
            out.push_back(c);
        }
        return true;
    }

    bool cells(const char* name, std::vector<int>& out) {
        const json* v = member(name);
        return v && cellList(*v, name, out);
    }

    bool jelly(std::vector<std::pair<int, int>>& out) {
        const json* v = member("jelly");
        if (!v) return false;
        if (!v->is_array()) return fail("jelly", "not a list of [cell, layers]");
        std::set<int> seen;
        for (const json& e : *v) {
            if (!e.is_array() || e.size() != 2) return fail("jelly", "an entry is not [cell, layers]");
            int c = 0, layers = 0;
            if (!cell(e[0], "jelly", c) || !integer(e[1], "jelly", "a layer count", layers)) return false;
            if (layers < 1 || layers > 3)
                return fail("jelly", "cell " + std::to_string(c) + " has " + std::to_string(layers) +
                                         " layers (1..3)");
            if (!seen.insert(c).second) return fail("jelly", "cell " + std::to_string(c) + " is listed twice");
            out.emplace_back(c, layers);
        }
        return true;
    }

    // [[12], [5, 30]] gives keyhole 12 and keys 5 and 30, and [[], []] is a level without either.
    // One without the other is refused.
    bool key(int& keyhole, std::vector<int>& keys) {
        const json* v = member("key");
        if (!v) return false;
        if (!v->is_array() || v->size() != 2 || !(*v)[0].is_array() || !(*v)[1].is_array())
            return fail("key", "not [[keyhole], [key cells]]");
        const json& hole = (*v)[0];
        if (hole.size() > 1) return fail("key", "more than one keyhole");
        // 0 can stand for no keyhole because cells are numbered from 1.
        keyhole = 0;
        if (hole.size() == 1 && !cell(hole[0], "key", keyhole)) return false;
        if (!cellList((*v)[1], "key", keys)) return false;
        if (keyhole != 0 && keys.empty()) return fail("key", "a keyhole without keys");
        if (keyhole == 0 && !keys.empty()) return fail("key", "keys without a keyhole");
        return true;
    }

    bool read(LevelRecord& r) {
        if (!obj_.is_object()) {
            error_ = "not an object";
            return false;
        }
        if (!text("id", r.id)) return false;
        if (!pair("boardsize", 3, 20, r.columns, r.rows)) return false;
        if (!pair("tilesize", 1, 200, r.tilewidth, r.tileheight)) return false;
        // Has to be set before any list is read: cell() measures against it, and while it is 0 no
        // cell would pass. A board of 9 by 11 gives 99.
        cells_ = r.columns * r.rows;
        // The chain stops at the first member that fails, so the error names the first bad one in
        // this order, not in the order of the file.
        return cells("blackhole", r.blackhole) && jelly(r.jelly) && cells("ing", r.ing) &&
               cells("twirl", r.twirl) && cells("icing", r.icing) && cells("lock", r.lock) &&
               cells("mystery", r.mystery) && cells("worm", r.worm) && key(r.keyhole, r.keys) &&
               limit("movesleft", r.movesleft) && limit("expires", r.expires) && limit("scorecap", r.scorecap);
    }

private:
    const json& obj_;
    std::string& error_;
    int cells_ = 0;
};

// What a cell holds, for the check that no two things share a cell that
// cannot. `solid` is the one thing that replaces the cell's candy.
struct CellUse {
    std::string solid;  // "" or the member that put it there: ing, twirl, icing, worm, key (keyhole)
    // Pulp has no flag here: it may lie under anything but a hole, so it is tested against the
    // holes and then forgotten.
    bool hole = false, net = false, mystery = false;
};

// "key" falls through to the last line: the keyhole is the one thing that member puts down as a
// solid, since candies with keys are not recorded.
std::string noun(const std::string& member) {
    if (member == "ing") return "an ice cream";
    if (member == "twirl") return "a crate";
    if (member == "icing") return "an icing";
    if (member == "worm") return "a bee";
    if (member == "lock") return "a net";
    if (member == "mystery") return "a mystery candy";
    if (member == "blackhole") return "a hole";
    return "the keyhole";
}

// Checks how the record's elements share cells; "" when they fit.
std::string checkCells(const LevelRecord& r) {
    // One slot more than there are cells, so that a cell's number is its index; slot 0 stays
    // unused.
    std::vector<CellUse> use(static_cast<size_t>(r.columns * r.rows + 1));
    auto at = [&](int c) -> CellUse& { return use[static_cast<size_t>(c)]; };
    auto clash = [](const std::string& member, int c, const std::string& other) {
        return "member \"" + member + "\": cell " + std::to_string(c) + " also holds " + other;
    };

    // Holes are entered first because every later step tests against them. Solids, nets, mystery
    // candies and keys follow, each tested against what was laid before it.
    for (int c : r.blackhole) at(c).hole = true;
    for (const auto& entry : r.jelly)
        if (at(entry.first).hole) return clash("jelly", entry.first, "a hole");
    // Things that replace the candy: one per cell, never on a hole.
    std::vector<std::pair<std::string, const std::vector<int>*>> solids = {
        {"ing", &r.ing}, {"twirl", &r.twirl}, {"icing", &r.icing}, {"worm", &r.worm}};
    std::vector<int> keyhole;
    if (r.keyhole != 0) keyhole.push_back(r.keyhole);
    // Wrapped in a list, the keyhole goes through the same loop as the other solids. Only a
    // pointer is stored, so the list must live until that loop ends.
    solids.emplace_back("key", &keyhole);
    // The later member in this order gets the blame: a cell in both "ing" and "icing" is reported
    // under "icing" as also holding an ice cream.
    for (const auto& [member, list] : solids) {
        for (int c : *list) {
            if (at(c).hole) return clash(member, c, "a hole");
            if (!at(c).solid.empty()) return clash(member, c, noun(at(c).solid));
            at(c).solid = member;
        }
    }
    for (int c : r.lock) {
        if (at(c).hole) return clash("lock", c, "a hole");
        if (!at(c).solid.empty()) return clash("lock", c, noun(at(c).solid));
        at(c).net = true;
    }
    for (int c : r.mystery) {
        if (at(c).hole) return clash("mystery", c, "a hole");
        if (!at(c).solid.empty()) return clash("mystery", c, noun(at(c).solid));
        // The mystery candy is made anew after the nets are laid and would drop its net.
        if (at(c).net) return clash("mystery", c, "a net");
        at(c).mystery = true;
    }
    // A key rides on a plain candy that the player can remove like any other.
    for (int c : r.keys) {
        const CellUse& u = at(c);
        if (u.hole) return clash("key", c, "a hole");
        if (!u.solid.empty()) return clash("key", c, noun(u.solid));
        if (u.net) return clash("key", c, "a net");
        if (u.mystery) return clash("key", c, "a mystery candy");
    }
    // An ice cream is collected on the lowest cell of its column that is not
    // a hole (it falls past the holes below), so it must start above that
    // cell. Any column it may be swapped into has such a cell, for the
    // ice cream stands on one.
    for (int c : r.ing) {
        // With 11 rows, cell 15 is in row 4 and its column begins at cell 12. If 12 is a hole, the
        // search stops at 13 and the ice cream may stand; if 12 to 14 are all holes, it ends at 15
        // itself and the level is refused.
        const int k = (c - 1) % r.rows + 1;
        int lowest = c - k + 1;
        while (lowest < c && at(lowest).hole) ++lowest;
        if (lowest == c)
            return "member \"ing\": cell " + std::to_string(c) + (k == 1 ? " is on the bottom row" :
                   " is the lowest cell of its column that is not a hole") + ", where it would be collected at once";
    }
    return "";
}

}  // namespace

// Uses the game's engine at once, so that must be ready by now. After a failure the table stays
// empty and count() is 0.
Levels::Levels(Game& g) : game(g) {
    const auto text = game.engine.files.read(eng::BaseDir::Resource, kTableFile);
    if (!text) {
        eng::logLine(std::string("levels table: cannot read ") + kTableFile + "; no levels");
        return;
    }
    std::string error;
    if (!parse(*text, table_, &error)) eng::logLine("levels table: " + error + "; no levels");
}

// Positions past the table are looked up among the generated levels, which with an empty table
// means from 1 on. A pointer into the table does not survive replaceTable.
const LevelRecord* Levels::at(int position) const {
    if (position > count()) {
        const auto made = made_.find(position);
        return made == made_.end() ? nullptr : &made->second;
    }
    if (position < 1) return nullptr;
    return &table_[static_cast<size_t>(position - 1)];
}

// Levels gather in a local table that is moved to `out` only at the end, so a failure halfway
// leaves `out` empty. `error` may be null, and is left untouched on success.
bool Levels::parse(const std::string& text, std::vector<LevelRecord>& out, std::string* error) {
    out.clear();
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    const eng::JsonResult doc = eng::parseJson(text);
    if (!doc.ok) return fail("the table is " + doc.error);
    if (!doc.value.is_array()) return fail("the table is not a list of levels");
    if (doc.value.empty()) return fail("the table holds no levels");

    std::vector<LevelRecord> table;
    std::set<std::string> ids;
    for (size_t i = 0; i < doc.value.size(); ++i) {
        const json& obj = doc.value[i];
        std::string name = "level " + std::to_string(i + 1);
        // The id is looked up ahead of the reader so that the message can carry it even when
        // another member is at fault; without a usable id the position alone names the level.
        if (obj.is_object()) {
            auto id = obj.find("id");
            if (id != obj.end() && id->is_string()) name += " (id \"" + id->get<std::string>() + "\")";
        }
        // A new record for each object, since the reader appends to its lists.
        LevelRecord r;
        std::string why;
        RecordReader reader(obj, why);
        if (!reader.read(r)) return fail(name + ", " + why);
        why = checkCells(r);
        if (why.empty()) why = checkReach(r);
        if (!why.empty()) return fail(name + ", " + why);
        // The id is entered before the record is moved into the table, as a moved-from string can
        // no longer be relied on.
        if (!ids.insert(r.id).second) return fail(name + ", member \"id\": used by an earlier level");
        table.push_back(std::move(r));
    }
    out = std::move(table);
    return true;
}

// Counts the entries of the array without checking any, so the number can differ from count(),
// which is 0 when parse refuses the table.
int Levels::countIn(const std::string& resourceDir) {
    const auto text = eng::Files::readPath(resourceDir + "/" + kTableFile);
    if (!text) return 0;
    const eng::JsonResult table = eng::parseJson(*text);
    return table.value.is_array() ? static_cast<int>(table.value.size()) : 0;
}

}  // namespace bp
