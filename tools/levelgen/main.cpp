// brindlepop_levelgen: makes generated levels as the game does and measures them.
//
//   brindlepop_levelgen [--count N] [--first N] [--measure GAMES] [--out FILE.jsonl] [--assets DIR]
//       Generates N levels of the kinds the game asks for (even ones: levels
//       past the table from position 61 on; odd ones: daily puzzles from
//       2027-01-01 on), each checked by the levels table's loader and
//       calibrated by the person-like bot, and with --measure plays each
//       GAMES fresh Medium games (seeds the calibration never used) to
//       measure its win rate. One JSON line per level: its brief, the time
//       generation took (the process's CPU time), the calibration's games
//       and candidates, the expected and measured win rates, and the record.
//   brindlepop_levelgen --daily 2027-01-01 --days 30
//       Prints the daily puzzles' records, one JSON line each, for comparing
//       builds (the browser build's page prints the same lines).
//   brindlepop_levelgen --table FILE --positions 61-80
//       Writes the records of those positions as a levels table (for
//       tools/levels/check_levels.py and for headless shots).
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <string>

#include <nlohmann/json.hpp>

#include "levelgen/briefs.hpp"
#include "levelgen/calibrate.hpp"

#ifndef BRINDLEPOP_SOURCE_ASSETS
#define BRINDLEPOP_SOURCE_ASSETS "assets"
#endif

namespace {

using nlohmann::json;
using namespace bp::levelgen;

double cpuMs() { return 1000.0 * static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

Brief briefAt(int n) {
    if (n % 2 == 0) return positionBrief(61 + n / 2, 60);
    return dailyBrief(dayFromEpoch(daysSinceEpoch({2027, 1, 1}) + n / 2));
}

int usage(const std::string& why) {
    std::fprintf(stderr, "brindlepop_levelgen: %s\n", why.c_str());
    std::fprintf(stderr,
                 "usage: brindlepop_levelgen [--count N] [--first N] [--measure GAMES] [--out FILE.jsonl] [--assets DIR]\n"
                 "       brindlepop_levelgen --daily YYYY-MM-DD --days N\n"
                 "       brindlepop_levelgen --table FILE --positions A-B\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string assets = BRINDLEPOP_SOURCE_ASSETS, out, daily, table, positions;
    int count = 20, first = 0, measure = 0, days = 30;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        try {
            if (a == "--count") count = std::stoi(next());
            else if (a == "--first") first = std::stoi(next());
            else if (a == "--measure") measure = std::stoi(next());
            else if (a == "--out") out = next();
            else if (a == "--assets") assets = next();
            else if (a == "--daily") daily = next();
            else if (a == "--days") days = std::stoi(next());
            else if (a == "--table") table = next();
            else if (a == "--positions") positions = next();
            else return usage("unknown option " + a);
        } catch (...) {
            return usage("option " + a + " needs a number");
        }
    }
    bp::autoplay::Player player(assets);

    if (!daily.empty()) {
        Day d;
        if (!parseDay(daily, d)) return usage("--daily needs a day as YYYY-MM-DD");
        for (int k = 0; k < days; ++k) {
            const Day day = dayFromEpoch(daysSinceEpoch(d) + k);
            std::cout << dayKey(day) << " " << recordJson(generate(assets, dailyBrief(day))).dump() << "\n";
        }
        return 0;
    }
    if (!table.empty()) {
        int a = 0, b = 0;
        if (std::sscanf(positions.c_str(), "%d-%d", &a, &b) != 2 || a < 1 || b < a) return usage("--positions needs A-B");
        json t = json::array();
        for (int p = a; p <= b; ++p) t.push_back(recordJson(generate(assets, positionBrief(p, 60))));
        std::ofstream(table) << t.dump(1) << "\n";
        return 0;
    }

    std::ofstream file;
    if (!out.empty()) file.open(out, std::ios::app);
    std::ostream& sink = out.empty() ? std::cout : file;
    for (int n = first; n < first + count; ++n) {
        const Brief b = briefAt(n);
        const double start = cpuMs();
        Calibration c(assets, b);
        while (!c.step()) {
        }
        const double ms = cpuMs() - start;
        const bp::LevelRecord& r = c.level();
        const std::string problem = checkRecord(r);
        json line = {{"n", n},           {"id", b.id},           {"difficulty", b.difficulty},
                     {"breather", b.breather}, {"target", b.targetPercent}, {"expected", c.expectedPercent()},
                     {"ms", ms},         {"games", c.games()},   {"attempts", c.attempts()},
                     {"check", problem}, {"record", recordJson(r)}};
        if (measure > 0) {
            int won = 0, faults = 0;
            for (int g = 0; g < measure; ++g) {
                bp::autoplay::PlayRequest req;
                req.record = &r;
                req.mode = "3";
                req.seed = 1000000007ULL + static_cast<uint64_t>(g) * 7919ULL + static_cast<uint64_t>(n);
                req.strategy = bp::autoplay::Strategy::Person;
                req.quick = true;
                const auto res = player.play(req);
                won += res.won;
                faults += res.fault;
            }
            line["measured"] = 100 * won / measure;
            line["faults"] = faults;
        }
        sink << line.dump() << "\n";
        sink.flush();
    }
    return 0;
}
