#pragma once
// The bot's results: one JSON line per game played, and the markdown report
// made from any number of such files.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bot/autoplay.hpp"

namespace bp::autoplay {

nlohmann::json resultLine(const PlayRequest& req, const GameResult& r);

struct LevelInfo {
    std::string id, note;
};

struct ReportGoals {
    double relaxed = 0.5;  // greedy win rate in mode "1", every level
    double medium = 0.2;   // in mode "3"
    double noise = 2.0;    // standard errors a harder mode may be easier by
    // The person-like strategy, which the levels are tuned for.
    double personRelax = 0.7;          // mode "1", every level
    double personMediumLow = 0.3;      // mode "3", every level after the first few
    double personMediumHigh = 0.85;
    int personMediumFrom = 6;          // the first level the Medium band holds for
    double personExpert = 0.1;         // mode "5", every level
    double personMediumStep = 0.2;     // the most Medium may drop from one level to the next
    double firstLevelWins = 0.95;      // level 1, every mode
    double firstLevelSwaps = 4;        // level 1's median swaps, every mode
};

// The markdown report: per level and mode win rate and averages, the goals
// and where they fail, and every fault seen. `lines` are result lines.
std::string markdownReport(const std::vector<nlohmann::json>& lines, const std::vector<LevelInfo>& levels,
                           const ReportGoals& goals, const std::string& preface);

}  // namespace bp::autoplay
