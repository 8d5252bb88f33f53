/*
 * Registers a script verb that generates a run of daily levels in one blocking loop, timing each
 * and collecting the JSON lines in memory before a single write at the end.
 */
#include "levelgen/script_verb.hpp"

#include <chrono>
#include <string>
#include <vector>

#include "app/game.hpp"
#include "engine/log.hpp"
#include "levelgen/briefs.hpp"
#include "levelgen/calibrate.hpp"

namespace bp {

void addDailiesVerb(Game& game) {
    game.engine.addScriptVerb("dailies", [&game](const std::vector<std::string>& args) {
        levelgen::Day first;
        char* end = nullptr;
        const long count = args.size() == 3 ? std::strtol(args[1].c_str(), &end, 10) : 0;
        // The argument count is tested first because end stays null unless there are three; *end
        // then turns down trailing text such as "7x".
        if (args.size() != 3 || !levelgen::parseDay(args[0], first) || *end || count < 1 || count > 366) return false;
        std::string out;
        for (long k = 0; k < count; ++k) {
            const levelgen::Day day = levelgen::dayFromEpoch(levelgen::daysSinceEpoch(first) + k);
            const auto start = std::chrono::steady_clock::now();
            const LevelRecord r = levelgen::generate(game.engine.files.resourceDir(), levelgen::dailyBrief(day));
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            out += nlohmann::json{{"day", levelgen::dayKey(day)}, {"ms", ms}, {"record", levelgen::recordJson(r)}}.dump() + "\n";
        }
        // A failed write is only logged; false is kept for arguments that don't parse.
        if (!game.engine.files.write(args[2], out)) eng::logLine("dailies: cannot write " + args[2]);
        return true;
    });
}

}  // namespace bp
