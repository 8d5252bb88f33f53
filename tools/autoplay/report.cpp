/*
 * Turns finished games into JSON lines, and a collection of such lines into a markdown report.
 * resultLine chooses the keys and markdownReport reads them back by the same names, so a key must
 * be changed in both. markdownReport first sums the lines into one Cellstats per strategy, level
 * and mode, then passes a lookup over them to the goal checks and tables, where a null result
 * means that nothing was played there. Modes travel as the strings "1" to "5", and levels as
 * positions counted from 1.
 */
#include "tools/autoplay/report.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <tuple>

namespace bp::autoplay {

using nlohmann::json;

// The mode must stay a string and the level a number: reading a key back as another type makes the
// JSON library throw.
json resultLine(const PlayRequest& req, const GameResult& r) {
    json j = {{"level", req.position},      {"mode", req.mode},         {"seed", req.seed},
              {"strategy", strategyName(req.strategy)},
              {"won", r.won},               {"fault", r.fault},         {"gaveUp", r.gaveUp},         {"swaps", r.swaps},
              {"secondsLeft", r.secondsLeft}, {"score", r.score},       {"finalScore", r.finalScore},
              {"target", r.target},         {"reshuffles", r.reshuffles}, {"popups", r.popups},
              {"playSeconds", r.playSeconds}, {"gameSeconds", r.gameSeconds}, {"evaluations", r.evaluations},
              {"encoreSeconds", r.encoreSeconds}};
    // Present only for faults; the report falls back to an empty text.
    if (r.fault) j["faultText"] = r.faultText;
    if (req.trail) {
        j["objectivesAt"] = r.objectivesAt;
        // Set to an array first, so a game without swaps gives [] and not null. Each entry is a
        // pair of score and seconds, the seconds rounded to a tenth: 12.34 is kept as 12.3.
        j["trail"] = json::array();
        for (const auto& [score, seconds] : r.trail) j["trail"].push_back({score, std::round(seconds * 10) / 10});
    }
    return j;
}

namespace {

// The totals for one strategy, level and mode. A fault counts in `games` and `faults` alone, so
// every other sum, and swapList too, covers just the games that ended. `timed` and `targeted` are
// the divisors for secondsLeft and scoreRatio, which not every game has.
struct Cellstats {
    int games = 0, wins = 0, faults = 0, gaveUp = 0, timed = 0, targeted = 0;
    double swaps = 0, secondsLeft = 0, scoreRatio = 0, reshuffles = 0;
    std::vector<int> swapList;  // of every game played
    double medianSwaps() const {
        if (swapList.empty()) return 0;
        // Sorts a copy, so the method can stay const. Swaps of 20, 10, 12 give 12; with a fourth
        // game of 30 the middle two give (12 + 20) / 2 = 16.
        std::vector<int> v = swapList;
        std::sort(v.begin(), v.end());
        const size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
    }
    // Ten games with two faults and six wins give 6 / 8 = 0.75. When all games were faults it
    // gives 0, the same as losing them all, so code that must tell these apart asks played().
    double rate() const { return games - faults > 0 ? static_cast<double>(wins) / (games - faults) : 0; }
    int played() const { return games - faults; }
};

// `f` must take exactly one double; a result over 63 characters is cut short.
std::string fmt(const char* f, double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, f, v);
    return buf;
}

// Goals are compared on the unrounded rate, so a rate of 0.896 can be listed as missing a goal of
// 90% and still print as 90%.
std::string pct(double v) { return fmt("%.0f%%", 100 * v); }

constexpr double kLongEncoreSeconds = 10;

// Parallel arrays: the same index gives a mode's key in the JSON and its name in the report, as
// index 2 gives "3" and Medium. They run from easiest to hardest, which the mode order check
// relies on.
const char* kModes[] = {"1", "2", "3", "4", "5"};
const char* kLabels[] = {"Relax", "Easy", "Medium", "Hard", "Expert"};

using Lookup = std::function<const Cellstats*(const std::string&, int, const std::string&)>;

// The goals the levels are tuned for, on the person-like strategy.
std::string personGoals(const std::vector<LevelInfo>& levels, const ReportGoals& goals, const Lookup& get) {
    // The block averages are worked out before the goal list is written, because both loops add to
    // `missed`; the table itself is kept in `blocks` and goes last.
    std::string out = "## Goals of the person-like strategy\n\n";
    out += "Every level won in Relax in at least " + pct(goals.personRelax) + " of seeds and in Expert in at least " +
           pct(goals.personExpert) + "; in Medium between " + pct(goals.personMediumLow) + " and " +
           pct(goals.personMediumHigh) + " from level " + std::to_string(goals.personMediumFrom) +
           " on, never dropping by more than " + fmt("%.0f", 100 * goals.personMediumStep) +
           " points from one level to the next; the average of each block of ten levels lower than the block's "
           "before it in every mode; level 1 won in at least " + pct(goals.firstLevelWins) +
           " in every mode with a median of at least " + fmt("%.0f", goals.firstLevelSwaps) + " swaps.\n\n";
    std::vector<std::string> missed;
    const int n = static_cast<int>(levels.size());
    const Cellstats* previousMedium = nullptr;
    for (int lv = 1; lv <= n; ++lv) {
        const std::string at = "level " + std::to_string(lv);
        const Cellstats* relax = get("person", lv, "1");
        const Cellstats* medium = get("person", lv, "3");
        const Cellstats* expert = get("person", lv, "5");
        if (relax && relax->rate() < goals.personRelax) missed.push_back(at + " Relax " + pct(relax->rate()));
        if (expert && expert->rate() < goals.personExpert) missed.push_back(at + " Expert " + pct(expert->rate()));
        // Both ends of the band are allowed, and levels before personMediumFrom are not held to
        // it.
        if (medium && lv >= goals.personMediumFrom &&
            (medium->rate() < goals.personMediumLow || medium->rate() > goals.personMediumHigh))
            missed.push_back(at + " Medium " + pct(medium->rate()));
        // Only drops count, never rises: from 0.80 to 0.65 is a drop of 0.15. The tiny margin lets
        // through a drop exactly as large as the step, which floating-point subtraction could push
        // just over it.
        if (medium && previousMedium && previousMedium->rate() - medium->rate() > goals.personMediumStep + 1e-9)
            missed.push_back(at + " Medium drops from " + pct(previousMedium->rate()) + " to " + pct(medium->rate()));
        // Set even when null, so after a level that was not played the next one is not compared
        // across the gap.
        previousMedium = medium;
        if (lv == 1)
            for (int m = 0; m < 5; ++m)
                if (const Cellstats* c = get("person", 1, kModes[m])) {
                    if (c->rate() < goals.firstLevelWins) missed.push_back(at + " " + kLabels[m] + " " + pct(c->rate()));
                    if (c->medianSwaps() < goals.firstLevelSwaps)
                        missed.push_back(at + " " + kLabels[m] + " median " + fmt("%.1f", c->medianSwaps()) + " swaps");
                }
    }
    // Block averages, one row per mode.
    std::string blocks = "| mode |";
    // The last block may be short: 25 levels give 1-10, 11-20 and 21-25.
    for (int b = 0; b * 10 < n; ++b)
        blocks += " " + std::to_string(b * 10 + 1) + "-" + std::to_string(std::min(n, b * 10 + 10)) + " |";
    blocks += "\n|---|";
    for (int b = 0; b * 10 < n; ++b) blocks += "---|";
    blocks += "\n";
    for (int m = 0; m < 5; ++m) {
        std::string row = std::string("| ") + kLabels[m] + " |";
        // Higher than any win rate, so the first block with games cannot be missed.
        double last = 2;
        bool any = false;
        for (int b = 0; b * 10 < n; ++b) {
            double sum = 0;
            int k = 0;
            // Each level weighs the same however many games it has: rates of 0.9 and 0.7 average
            // 0.8. Levels where all games were faults are left out and do not count as 0.
            for (int lv = b * 10 + 1; lv <= std::min(n, b * 10 + 10); ++lv)
                if (const Cellstats* c = get("person", lv, kModes[m]); c && c->played()) sum += c->rate(), ++k;
            // An empty cell keeps the columns lined up. `last` is untouched, so the next block is
            // compared with the last one that had games.
            if (!k) {
                row += " |";
                continue;
            }
            any = true;
            const double avg = sum / k;
            row += " " + fmt("%.1f%%", 100 * avg) + " |";
            // The average must fall strictly, so an equal one is a miss.
            if (avg >= last)
                missed.push_back(std::string(kLabels[m]) + ": levels " + std::to_string(b * 10 + 1) + "-" +
                                 std::to_string(std::min(n, b * 10 + 10)) + " average " + fmt("%.1f%%", 100 * avg) +
                                 ", not below the block before");
            last = avg;
        }
        if (any) blocks += row + "\n";
    }
    out += missed.empty() ? "- Met on every level.\n" : "- Missed:\n";
    for (const auto& m : missed) out += "  - " + m + "\n";
    // Where the person stands between the two others.
    int cells = 0, between = 0, belowGreedy = 0, aboveHint = 0;
    for (int lv = 1; lv <= n; ++lv)
        for (const char* m : kModes) {
            // Only cells that all three have played are counted, and ties count on both sides.
            // Rates of 0.6 for person, 0.8 for greedy and 0.5 for hint add one to each of the
            // three counts.
            const Cellstats *p = get("person", lv, m), *g = get("greedy", lv, m), *h = get("hint", lv, m);
            if (!p || !g || !h) continue;
            ++cells;
            belowGreedy += p->rate() <= g->rate();
            aboveHint += p->rate() >= h->rate();
            between += p->rate() <= g->rate() && p->rate() >= h->rate();
        }
    if (cells)
        out += "- Of " + std::to_string(cells) + " levels and modes played by all three strategies, the person wins no more than "
               "greedy on " + std::to_string(belowGreedy) + ", no less than hint on " + std::to_string(aboveHint) +
               ", and lies between them on " + std::to_string(between) + ".\n";
    return out + "\nAverage win rate of each block of ten levels, person-like strategy:\n\n" + blocks + "\n";
}

// One table, the strategies side by side in every mode.
std::string sideBySide(const std::vector<LevelInfo>& levels, const std::set<std::string>& strategies, const Lookup& get) {
    // The set is sorted, so the names come as "greedy / hint / person", and the cells below go
    // through the same set. That shared order is all that tells a reader whose number is whose.
    std::string names;
    for (const std::string& s : strategies) names += (names.empty() ? "" : " / ") + s;
    std::string out = "## Win rates side by side (" + names + ")\n\n| level | Relax | Easy | Medium | Hard | Expert |\n"
                      "|---|---|---|---|---|---|\n";
    for (int lv = 1; lv <= static_cast<int>(levels.size()); ++lv) {
        std::string row = "| " + levels[static_cast<size_t>(lv - 1)].id + " |";
        bool any = false;
        for (const char* m : kModes) {
            std::string cell;
            for (const std::string& s : strategies) {
                // A strategy that has not played the cell shows "-", as in "87 / - / 72", and a
                // level that none has played gets no row.
                const Cellstats* c = get(s, lv, m);
                any |= c != nullptr;
                cell += (cell.empty() ? "" : " / ") + (c ? fmt("%.0f", 100 * c->rate()) : std::string("-"));
            }
            row += " " + cell + " |";
        }
        if (any) out += row + "\n";
    }
    return out + "\n";
}

}  // namespace

// Lines from several runs are merged: games of the same strategy, level and mode add up in one
// cell, and a line given twice is counted twice. `faults` and `longestEncore` point into `lines`,
// which must stay unchanged until the report is built.
std::string markdownReport(const std::vector<json>& lines, const std::vector<LevelInfo>& levels,
                           const ReportGoals& goals, const std::string& preface) {
    // (strategy, level, mode) -> stats
    std::map<std::tuple<std::string, int, std::string>, Cellstats> stats;
    std::set<std::string> strategies;
    std::vector<const json*> faults;
    const json* longestEncore = nullptr;
    int encores = 0, longEncores = 0;
    for (const json& j : lines) {
        const std::string s = j.value("strategy", "");
        strategies.insert(s);
        // The subscript creates the cell on first use, so a cell exists only if some line named
        // it.
        Cellstats& c = stats[{s, j.value("level", 0), j.value("mode", "")}];
        ++c.games;
        if (j.value("fault", false)) {
            ++c.faults;
            faults.push_back(&j);
            // A board that was not finished has no fair result, so nothing further from the line
            // enters the averages or the encore figures.
            continue;
        }
        c.wins += j.value("won", false);
        // A negative or missing value means no encore to measure, while 0 still counts as one.
        if (const double e = j.value("encoreSeconds", -1.0); e >= 0) {
            ++encores;
            longEncores += e > kLongEncoreSeconds;
            // The strict comparison keeps the first of equally long encores.
            if (!longestEncore || e > longestEncore->value("encoreSeconds", -1.0)) longestEncore = &j;
        }
        c.gaveUp += j.value("gaveUp", false);
        c.swaps += j.value("swaps", 0);
        c.swapList.push_back(j.value("swaps", 0));
        c.reshuffles += j.value("reshuffles", 0);
        // A negative value marks a game without a clock. Zero seconds left is a timed game and
        // pulls the average down.
        if (j.value("secondsLeft", -1) >= 0) {
            ++c.timed;
            c.secondsLeft += j.value("secondsLeft", 0);
        }
        if (j.value("target", -1) > 0) {
            ++c.targeted;
            // The ratio is taken per game and averaged later, so games with large targets do not
            // outweigh the rest. A score of 4500 for a target of 3000 adds 1.5; the test above
            // keeps the divisor positive.
            c.scoreRatio += static_cast<double>(j.value("score", 0LL)) / j.value("target", 1);
        }
    }
    // Uses find and not the subscript, which would create empty cells that then pass for played
    // ones. The pointers stay valid because the map is not changed from here on.
    const Lookup get = [&](const std::string& s, int level, const std::string& mode) -> const Cellstats* {
        auto it = stats.find({s, level, mode});
        return it == stats.end() ? nullptr : &it->second;
    };

    std::string out = preface;
    // The goals, checked on the greedy strategy.
    out += "## Goals\n\n";
    std::vector<std::string> below, order;
    int checkedLevels = 0;
    for (int lv = 1; lv <= static_cast<int>(levels.size()); ++lv) {
        const Cellstats* relax = get("greedy", lv, "1");
        const Cellstats* medium = get("greedy", lv, "3");
        // A level without greedy games in Relax or Medium is left out altogether, its mode order
        // included.
        if (!relax && !medium) continue;
        ++checkedLevels;
        if (relax && relax->rate() < goals.relaxed)
            below.push_back("level " + std::to_string(lv) + " Relax " + pct(relax->rate()) + " (goal " + pct(goals.relaxed) + ")");
        if (medium && medium->rate() < goals.medium)
            below.push_back("level " + std::to_string(lv) + " Medium " + pct(medium->rate()) + " (goal " + pct(goals.medium) + ")");
        for (int m = 0; m + 1 < 5; ++m) {
            const Cellstats* a = get("greedy", lv, kModes[m]);
            const Cellstats* b = get("greedy", lv, kModes[m + 1]);
            // Both counts are divisors below, so a mode where every game was a fault cannot be
            // compared.
            if (!a || !b || !a->played() || !b->played()) continue;
            const double pa = a->rate(), pb = b->rate();
            // The win rate of both modes taken together, as if they were equally hard. With 80 of
            // 100 and 90 of 100 won it is 0.85 and the standard error about 0.05, so the
            // difference of 0.10 is just under two errors.
            const double pool = (a->wins + b->wins) / static_cast<double>(a->played() + b->played());
            // The lower bound keeps the error above zero when both modes were won every time or
            // never, where pool * (1 - pool) is 0. For 200 games it is 0.00125.
            const double se = std::sqrt(std::max(pool * (1 - pool), 0.25 / (a->played() + b->played())) *
                                        (1.0 / a->played() + 1.0 / b->played()));
            // Only a harder mode that comes out easier by more than chance would explain is
            // listed; a harder mode with fewer wins is as expected.
            if (pb - pa > goals.noise * se)
                order.push_back("level " + std::to_string(lv) + ": " + kLabels[m + 1] + " " + pct(pb) + " is easier than " +
                                kLabels[m] + " " + pct(pa));
        }
    }
    out += "Greedy strategy, " + std::to_string(checkedLevels) + " levels checked: every level won in Relax in at least " +
           pct(goals.relaxed) + " of seeds and in Medium in at least " + pct(goals.medium) +
           "; a harder mode never easier than the one before it by more than " + fmt("%.0f", goals.noise) +
           " standard errors.\n\n";
    out += below.empty() ? "- Win-rate goals: met on every level.\n" : "- Below the win-rate goals:\n";
    for (const auto& s : below) out += "  - " + s + "\n";
    out += order.empty() ? "- Mode order: kept on every level.\n" : "- Mode order broken:\n";
    for (const auto& s : order) out += "  - " + s + "\n";
    out += "- Faults (boards the bot could not finish): " + std::to_string(faults.size()) + "\n";
    // Left out when no line gave an encore time.
    if (longestEncore)
        out += "- Encores (a won level setting off its specials left): " + std::to_string(encores) + ", " +
               std::to_string(longEncores) + " longer than " + fmt("%.0f", kLongEncoreSeconds) + " s; the longest " +
               fmt("%.1f", longestEncore->value("encoreSeconds", 0.0)) + " s (level " +
               std::to_string(longestEncore->value("level", 0)) + ", mode " + longestEncore->value("mode", "") + ", seed " +
               std::to_string(longestEncore->value("seed", 0)) + ", " + longestEncore->value("strategy", "") + ")\n";
    out += "\n";
    if (strategies.count("person")) out += personGoals(levels, goals, get);
    // With a single strategy this would only repeat the table that follows.
    if (strategies.size() > 1) out += sideBySide(levels, strategies, get);

    for (const std::string& s : strategies) {
        out += "## Win rates, strategy \"" + s + "\"\n\n| level | Relax | Easy | Medium | Hard | Expert | teaches |\n|---|---|---|---|---|---|---|\n";
        for (int lv = 1; lv <= static_cast<int>(levels.size()); ++lv) {
            std::string row = "| " + levels[static_cast<size_t>(lv - 1)].id + " |";
            bool any = false;
            for (const char* m : kModes) {
                const Cellstats* c = get(s, lv, m);
                any |= c != nullptr;
                // The rate leaves faults out, so their number is shown beside it; otherwise a rate
                // based on few finished games would look like any other.
                row += c ? " " + pct(c->rate()) + (c->faults ? " (" + std::to_string(c->faults) + " faults)" : "") + " |" : " |";
            }
            std::string note = levels[static_cast<size_t>(lv - 1)].note;
            // Cuts at the last space at or before index 67, so no word is split. A space right at
            // 67 leaves 67 characters and the dots, 70 in all.
            if (note.size() > 70) note = note.substr(0, note.rfind(' ', 67)) + "...";
            if (any) out += row + " " + note + " |\n";
        }
        out += "\n";
        for (int m = 0; m < 5; ++m) {
            std::string table;
            for (int lv = 1; lv <= static_cast<int>(levels.size()); ++lv) {
                const Cellstats* c = get(s, lv, kModes[m]);
                if (!c) continue;
                // At least 1, so a cell with nothing but faults shows averages of 0 and does not
                // divide by zero.
                const double n = std::max(1, c->played());
                table += "| " + levels[static_cast<size_t>(lv - 1)].id + " | " + std::to_string(c->games) + " | " + pct(c->rate()) +
                         " | " + fmt("%.1f", c->swaps / n) + " | " + fmt("%.1f", c->medianSwaps()) + " | " +
                         (c->timed ? fmt("%.1f", c->secondsLeft / c->timed) : std::string("-")) + " | " +
                         (c->targeted ? fmt("%.2f", c->scoreRatio / c->targeted) : std::string("-")) + " | " +
                         fmt("%.2f", c->reshuffles / n) + " | " + std::to_string(c->gaveUp) + " | " +
                         std::to_string(c->faults) + " |\n";
            }
            // A mode this strategy has not played gets no heading either.
            if (table.empty()) continue;
            out += std::string("### ") + kLabels[m] + " (mode " + kModes[m] + "), strategy \"" + s + "\"\n\n" +
                   "| level | games | won | swaps | median swaps | seconds left | score / target | reshuffles | gave up | faults |\n"
                   "|---|---|---|---|---|---|---|---|---|---|\n" + table + "\n";
        }
    }
    if (!faults.empty()) {
        out += "## Faults\n\n";
        size_t shown = 0;
        for (const json* f : faults) {
            // Twenty faults are shown in full and the next one writes the closing count: with 25
            // faults the list ends in "... and 5 more."
            if (++shown > 20) {
                out += "... and " + std::to_string(faults.size() - 20) + " more.\n";
                break;
            }
            // The closing fence comes straight after the fault text, so a non-empty text has to
            // end with its own newline for the block to close.
            out += "- level " + std::to_string(f->value("level", 0)) + ", mode " + f->value("mode", "") + ", seed " +
                   std::to_string(f->value("seed", 0)) + ", " + f->value("strategy", "") + ":\n\n```\n" +
                   f->value("faultText", "") + "```\n";
        }
    }
    return out;
}

}  // namespace bp::autoplay
