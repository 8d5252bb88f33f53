// brindlepop_autoplay: plays the levels table with the bot and reports.
//
//   brindlepop_autoplay [--levels 1-60] [--modes 1-5] [--seeds 100] [--first-seed 1]
//                       [--strategy greedy|hint|person|both|all|A,B] [--out results.jsonl]
//                       [--report report.md] [--from a.jsonl,b.jsonl] [--assets DIR]
//                       [--note TEXT] [--trail]
//
// Plays every level, mode and seed asked for and appends one JSON line per
// game to --out. --report writes the markdown report of the games played
// now and of those read back with --from (with no levels to play when only
// --from is given); --note adds a paragraph to its head. The speed, in swaps
// per second of the machine's time, goes to the standard error as it plays.
// --trail keeps, in each line, the score and time after every swap and the
// swap that met the objectives (for tools/levels/calibrate.py).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/log.hpp"
#include "bot/autoplay.hpp"
#include "tools/autoplay/report.hpp"

#ifndef BRINDLEPOP_SOURCE_ASSETS
// Used when the build does not define the macro; being relative, it is looked up from the working
// directory, and --assets overrides it.
#define BRINDLEPOP_SOURCE_ASSETS "assets"
#endif

namespace {

using nlohmann::json;
using namespace bp::autoplay;

// "1-5", "3", "1,4,7-9".
bool parseRange(const std::string& text, int lo, int hi, std::vector<int>& out) {
    // Each comma-separated part is appended to `out` in the order given, and repeats are kept:
    // "1,1-2" gives 1, 1, 2, so level 1 would be played twice. On a false return `out` may already
    // hold the earlier parts.
    std::stringstream ss(text);
    for (std::string part; std::getline(ss, part, ',');) {
        int a = 0, b = 0;
        char dash = 0;
        std::stringstream ps(part);
        if (!(ps >> a)) return false;
        b = a;
        // For "3" no dash can be read, so the test stops there and b stays equal to a. "3x" fails
        // on the dash and "3-" on the missing end.
        if (ps >> dash && (dash != '-' || !(ps >> b))) return false;
        // With limits 1 and 60, "0-5", "55-61" and "9-7" are all refused, which keeps later
        // indexing by position inside the levels table.
        if (a < lo || b > hi || a > b) return false;
        for (int v = a; v <= b; ++v) out.push_back(v);
    }
    return !out.empty();
}

// The `false` turns off parse exceptions, so a missing or malformed file gives a value that is not
// an array and then an empty list, which main reports as an unreadable table.
std::vector<LevelInfo> readLevels(const std::string& assets) {
    std::ifstream f(assets + "/levels/levels_table.json");
    std::vector<LevelInfo> out;
    json t = json::parse(f, nullptr, false);
    if (!t.is_array()) return out;
    // The order in the table sets the positions: entry 0 is level 1. The report finds a level's id
    // and note by the same rule.
    for (const json& l : t) out.push_back({l.value("id", ""), l.value("note", "")});
    return out;
}

// Returns the exit status, so that main can print the reason and leave in one statement.
int usage(const std::string& why) {
    std::fprintf(stderr, "brindlepop_autoplay: %s\n", why.c_str());
    std::fprintf(stderr,
                 "usage: brindlepop_autoplay [--levels 1-60] [--modes 1-5] [--seeds N] [--first-seed N]\n"
                 "       [--strategy greedy|hint|person|both|all|A,B] [--out FILE.jsonl] [--report FILE.md] [--from A.jsonl,B.jsonl]\n"
                 "       [--assets DIR] [--note TEXT] [--trail]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string assets = BRINDLEPOP_SOURCE_ASSETS, levelsArg, modesArg = "1-5", out, report, from,
                strategy = "greedy", note;
    int seeds = 10, firstSeed = 1;
    bool trail = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the following argument and moves i past it, so the loop does not read a value as
        // an option. With nothing left it gives an empty string.
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--levels") levelsArg = next();
        else if (a == "--modes") modesArg = next();
        else if (a == "--seeds") seeds = std::atoi(next().c_str());
        else if (a == "--first-seed") firstSeed = std::atoi(next().c_str());
        else if (a == "--strategy") strategy = next();
        else if (a == "--out") out = next();
        else if (a == "--report") report = next();
        else if (a == "--from") from = next();
        else if (a == "--assets") assets = next();
        else if (a == "--note") note = next();
        else if (a == "--trail") trail = true;
        else return usage("unknown option " + a);
    }
    // atoi turns a missing or non-numeric value into 0, so this catches those as well as a real
    // zero.
    if (seeds < 1) return usage("--seeds must be at least 1");
    // "both" is greedy and hint, "all" the three; or a list such as "person,hint".
    std::vector<Strategy> strategies;
    {
        // The two group names become plain lists, so one loop checks all spellings. The strategies
        // are played in list order.
        const std::string list = strategy == "both" ? "greedy,hint" : strategy == "all" ? "greedy,hint,person" : strategy;
        std::stringstream ss(list);
        for (std::string name; std::getline(ss, name, ',');) {
            if (name == "greedy") strategies.push_back(Strategy::Greedy);
            else if (name == "hint") strategies.push_back(Strategy::Hint);
            else if (name == "person") strategies.push_back(Strategy::Person);
            else return usage("unknown strategy " + name);
        }
    }
    // The game's own log lines (a reshuffle, say) are not the bot's output.
    eng::setLogSink([](const std::string&) {});

    // Read even when nothing is played, because the report needs the ids and notes, and the
    // table's size bounds --levels.
    const std::vector<LevelInfo> levels = readLevels(assets);
    if (levels.empty()) return usage("cannot read the levels table in " + assets);
    std::vector<int> positions, modes;
    // With --from and no --levels, `positions` and `modes` stay empty and the loops below play
    // nothing; --modes or --strategy alone does not change that. Giving --levels as well adds new
    // games to those read back.
    const bool play = !levelsArg.empty() || from.empty();
    if (play && !parseRange(levelsArg.empty() ? "1-" + std::to_string(levels.size()) : levelsArg, 1,
                            static_cast<int>(levels.size()), positions))
        return usage("bad --levels " + levelsArg);
    if (play && !parseRange(modesArg, 1, 5, modes)) return usage("bad --modes " + modesArg);

    // Holds the games read back first, then those played now. Reading is finished before --out is
    // opened and written, so naming one file in both counts no new game twice.
    std::vector<json> lines;
    std::stringstream fs(from);
    for (std::string file; std::getline(fs, file, ',');) {
        std::ifstream f(file);
        if (!f) return usage("cannot read " + file);
        for (std::string line; std::getline(f, line);)
            if (!line.empty()) lines.push_back(json::parse(line));
    }

    std::ofstream outFile;
    if (!out.empty()) {
        // Appending keeps the results of earlier runs, which can then be gathered again with
        // --from.
        outFile.open(out, std::ios::app);
        if (!outFile) return usage("cannot write " + out);
    }

    Player player(assets);
    using Clock = std::chrono::steady_clock;
    // Taken after the player is built, so its set-up does not lower the reported speed.
    const auto t0 = Clock::now();
    long swaps = 0, games = 0, evaluations = 0;
    for (int pos : positions) {
        for (Strategy s : strategies) {
            for (int m : modes) {
                int wins = 0, faults = 0;
                for (int k = 0; k < seeds; ++k) {
                    // Every strategy and mode gets the same seeds, so their results are compared
                    // on equal terms. --first-seed 101 with --seeds 100 plays 101 to 200, which
                    // extends a run over 1 to 100 without repeating a game.
                    PlayRequest req{pos, std::to_string(m), static_cast<uint64_t>(firstSeed + k), s};
                    req.trail = trail;
                    const GameResult r = player.play(req);
                    const json line = resultLine(req, r);
                    lines.push_back(line);
                    // Flushed after each game, so a run that is stopped keeps the games it has
                    // finished.
                    if (outFile) outFile << line.dump() << "\n" << std::flush;
                    wins += r.won;
                    faults += r.fault;
                    swaps += r.swaps;
                    evaluations += r.evaluations;
                    ++games;
                }
                // Time and totals run from the first game, so the speeds printed are averages over
                // the whole run so far and not of this line's games.
                const double secs = std::chrono::duration<double>(Clock::now() - t0).count();
                // Wins are shown out of all seeds, faults included, whereas the report's rates
                // leave the faults out.
                std::fprintf(stderr, "level %d mode %d %s: won %d of %d, %d faults  [%ld games, %.0f swaps/s, %.0f tries/s]\n",
                             pos, m, strategyName(s), wins, seeds, faults, games, swaps / secs, evaluations / secs);
            }
        }
    }
    // A run that only reads results back has no speed to give.
    if (games) {
        const double secs = std::chrono::duration<double>(Clock::now() - t0).count();
        std::fprintf(stderr, "%ld games, %ld swaps in %.1f s: %.0f swaps per second, %.0f swaps tried on copies per second\n",
                     games, swaps, secs, swaps / secs, evaluations / secs);
    }
    if (!report.empty()) {
        const std::string preface =
            "# Autoplay report\n\nWritten by `brindlepop_autoplay` (tools/autoplay/). Each game is one level in one mode "
            "from one seed, played on the headless game by its own rules; on timed levels the bot swaps at most every "
            "two seconds of game time. Three strategies play: \"greedy\" tries every swap on a copy of the board, "
            "refills and chains included, so it sees what will fall, as no person can; \"hint\" plays the move the "
            "game's own hint shows; \"person\" sees only the board as it stands and takes what a player notices "
            "(bot/person.hpp), the strategy the levels are tuned for. Win rates count the games that ended; a fault "
            "(a board the bot could not finish) is listed apart and is not a loss. Seconds left are averaged over "
            "timed games, score / target is the score when play ended (before the level-complete tally) over the "
            "mode's target. The curve of the person-like strategy is drawn by tools/autoplay/curve.py "
            "(autoplay-curve.png beside this report).\n\n" +
            (note.empty() ? std::string() : note + "\n\n");
        std::ofstream f(report);
        // The report covers `lines` as a whole, both read back and new, against the default goals.
        // A failed open also leaves the stream in a failed state, so the check below the writing
        // covers it too.
        f << markdownReport(lines, levels, ReportGoals{}, preface);
        if (!f) return usage("cannot write " + report);
    }
    // Faults and missed goals do not change the exit status; they show only in the output.
    return 0;
}
