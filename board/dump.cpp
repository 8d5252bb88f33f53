// The level's state as JSON, for scripted runs, tools and bug reports.
#include "app/game.hpp"
#include "board/codes.hpp"
#include "board/level.hpp"

namespace bp {

// Copies the level's state into one JSON object without changing anything: counters and flags
// under "status", the board's size, then one entry per cell. It can run in the middle of a pass,
// but the marks are not written, so cells about to be cleared look like the rest.
nlohmann::json Level::dump() const {
    // Fields of `status` and `current` share this one flat object, so a key added from either must
    // not repeat one already here. The status enum goes out as its text, such as "playing".
    nlohmann::json s = {
        {"levelmode", status.levelmode},       {"levelmodelabel", status.levelmodelabel},
        {"levelid", status.levelid},           {"levelcaption", status.levelcaption},
        {"status", text(status.status)},             {"swapping", status.swapping},
        {"swapcount", status.swapcount},       {"cascading", status.cascading},
        {"cascadecount", status.cascadecount}, {"cascadedone", status.cascadedone},
        {"gotmatch", status.gotmatch},         {"cancascade", status.cancascade},
        {"nocurrentmove", status.nocurrentmove}, {"lastdirection", status.lastdirection},
        {"cascaders", status.cascaders},       {"matchpitch", status.matchpitch},
        {"score", status.score},               {"scorebuffer", status.scorebuffer},
        {"hasmovesleft", status.hasmovesleft}, {"hastimer", status.hastimer},
        {"hasscorecap", status.hasscorecap},   {"endwatchscore", status.endwatchscore},
        {"jellynumber", status.jellynumber},   {"jellycount", status.jellycount},
        {"netcount", status.netcount},         {"wormnumber", status.wormnumber},
        {"wormcount", status.wormcount},       {"wormmax", status.wormmax},
        {"ingdone", status.ingdone},           {"keycount", status.keycount},
        {"keyholecount", status.keyholecount}, {"currentkeyholeidx", status.currentkeyholeidx},
        {"movesleft", current.movesleft},      {"expires", current.expires},
        {"scorecap", current.scorecap},        {"netnumber", current.netnumber},
    };
    nlohmann::json out;
    out["status"] = s;
    out["columns"] = layout.columns;
    out["rows"] = layout.rows;
    // Made an array up front so that a level without cells gives [] rather than null.
    nlohmann::json list = nlohmann::json::array();
    // Cell 0 is unused and skipped, so cell i lands at position i - 1 of the list: cell 1 is entry
    // 0.
    for (size_t i = 1; i < cells.size(); ++i) {
        const Cell& c = cells[i];
        const size_t idx = i;
        // The cell's kind and its candy's are written separately because they can differ: a
        // keyhole's cell keeps its kind while its candy reads "~". A cell without a candy gives
        // "", and one without a drawn pulp tile gives pulp 0.
        list.push_back({{"index", c.index},
                        {"ctypeid", c.ctypeid},
                        {"special", text(c.special)},
                        {"candy", c.candy ? c.candy->ctypeid : ""},
                        {"isBlackhole", c.isBlackhole},
                        {"eng", c.eng},
                        {"istwirl", c.istwirl},
                        {"isicing", c.isicing},
                        {"islock", c.islock},
                        {"isworm", c.isworm},
                        {"iskey", c.iskey},
                        {"iskeyhole", c.iskeyhole},
                        {"ismystery", c.ismystery},
                        {"pulp", idx < layers.pulpTiles.size() && layers.pulpTiles[idx].group ? layers.pulpTiles[idx].set : 0}});
    }
    out["cells"] = list;
    return out;
}

}  // namespace bp
