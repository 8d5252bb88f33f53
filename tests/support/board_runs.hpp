#pragma once
// Run checks for tests, soaks and benchmarks, written apart from the game's
// own detection so that the two can check each other.
#include <cmath>
#include <string>
#include <vector>

#include "board/codes.hpp"
#include "board/level.hpp"

namespace testing_support {

// The Candy kinds by cell index (index 0 unused), as run detection reads them.
inline std::vector<std::string> candyKinds(const bp::Level& l) {
    std::vector<std::string> k(static_cast<size_t>(l.grid().count()) + 1);
    for (int i = 1; i <= l.grid().count(); ++i)
        k[static_cast<size_t>(i)] = l.cell(i).candy ? l.cell(i).candy->ctypeid : "";
    return k;
}

// Whether the plain candy at cell i stands in a row or column of three or more.
inline bool inRun(const bp::Grid& g, const std::vector<std::string>& k, int i) {
    const std::string& t = k[static_cast<size_t>(i)];
    if (t.size() != 1 || t[0] < 'a' || t[0] > 'f') return false;
    auto same = [&](int c, int r) {
        return c >= 1 && c <= g.columns && r >= 1 && r <= g.rows && k[static_cast<size_t>(g.index(c, r))] == t;
    };
    const int c = g.column(i), r = g.row(i);
    int across = 1, up = 1;
    for (int d = 1; same(c - d, r); ++d) ++across;
    for (int d = 1; same(c + d, r); ++d) ++across;
    for (int d = 1; same(c, r - d); ++d) ++up;
    for (int d = 1; same(c, r + d); ++d) ++up;
    return across >= 3 || up >= 3;
}

// What a chain that has not come to rest still waits for, step by step, as
// the step accounting counts them: removals whose mark is still set, specials
// made in place and nets still settling, cells waiting for the refill, a key
// arrival. One line each.
inline std::string pendingSteps(const bp::Level& l) {
    const bp::LevelStatus& s = l.status;
    std::string out = "steps " + std::to_string(s.cascadedone) + " of " + std::to_string(s.cascadecount) +
                      " ended; gotmatch " + std::to_string(s.gotmatch) + " cancascade " + std::to_string(s.cancascade) +
                      " cascading " + std::to_string(s.cascading) + " swapping " + std::to_string(s.swapping) + "\n";
    bool removals = false, empty = false;
    for (int i = 1; i <= l.grid().count(); ++i) {
        const bp::Cell& c = l.cell(i);
        const bp::Mark m = i < static_cast<int>(l.marks.size()) ? l.marks[static_cast<size_t>(i)] : bp::Mark::None;
        const std::string at = "  cell " + std::to_string(i) + ": ";
        const bp::Candy* k = c.candy.get();
        if (m == bp::Mark::Gone) {
            removals = true;
            out += at + "its removal has not ended (mark x";
            if (k) out += ", outtype '" + k->outtype + "', wasspecial '" + bp::text(k->wasspecial) + "'";
            out += ")\n";
        } else if (k && k->group && std::fabs(k->group->xScale - 1) > 1e-3 &&
                   (bp::makesSpecial(m) || m == bp::Mark::WasMystery)) {
            out += at + "what was made here (mark " + bp::text(m) + ", special '" + bp::text(c.special) +
                   "') has not settled\n";
        }
        if (k && k->outtype == "lock") out += at + "its net is still flying off\n";
        if (!c.isBlackhole && c.ctypeid.empty() && c.eng.empty()) {
            empty = true;
            out += at + "empty, waiting for the refill\n";
        }
    }
    if (l.keyholeparts.arriving.lock()) out += "  a key's arrival at the keyhole has not ended\n";
    if (empty && removals) out += "  the refill waits until every removal has ended\n";
    if (empty && !(s.gotmatch && s.cancascade)) out += "  no refill will start: the last pass marked nothing\n";
    return out;
}

// Watches a chain frame by frame, for a guard that must tell a chain that
// stalls (a step never ends) from one that never ends (pass after pass).
struct ChainWatch {
    int passes = 0;           // passes with a match seen (each moves matchpitch on)
    double sinceLastPass = 0;  // ms since the last of them
    long long scoreAtStart = 0;
    int lastPitch = -1;
    void start(const bp::Level& l) {
        passes = 0;
        sinceLastPass = 0;
        scoreAtStart = l.status.scorebuffer;
        lastPitch = l.status.matchpitch;
    }
    void frame(const bp::Level& l, double ms) {
        sinceLastPass += ms;
        if (l.status.matchpitch != lastPitch) {
            ++passes;
            sinceLastPass = 0;
            lastPitch = l.status.matchpitch;
        }
    }
    // Why the chain did not come to rest, with what it waits for.
    std::string report(const bp::Level& l) const {
        std::string out;
        if (sinceLastPass < 2000 && passes > 10) {
            out = "the chain never ends: " + std::to_string(passes) + " passes ran (score +" +
                  std::to_string(l.status.scorebuffer - scoreAtStart) + "); the last pass made";
            bool any = false;
            for (int i = 1; i < static_cast<int>(l.marks.size()); ++i) {
                const bp::Mark m = l.marks[static_cast<size_t>(i)];
                if (bp::makesSpecial(m)) {
                    out += " " + std::to_string(i) + "(" + bp::text(m) + ")";
                    any = true;
                }
            }
            out += any ? "\n" : " no special\n";
        } else {
            out = "a step never ended: no pass for " + std::to_string(static_cast<long long>(sinceLastPass)) + " ms\n";
        }
        return out + pendingSteps(l);
    }
};

}  // namespace testing_support
