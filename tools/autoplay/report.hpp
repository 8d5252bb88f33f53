#pragma once
// The bot's results: one JSON line per game played, and the markdown report
// made from any number of such files.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/autoplay/autoplay.hpp"

namespace bp::autoplay {

nlohmann::json resultLine(const PlayRequest& req, const GameResult& r);

struct LevelInfo {
    std::string id, note;
};

struct ReportGoals {
    double relaxed = 0.5;  // greedy win rate in mode "1", every level
    double medium = 0.2;   // in mode "3"
    double noise = 2.0;    // standard errors a harder mode may be easier by
};

// The markdown report: per level and mode win rate and averages, the goals
// and where they fail, and every fault seen. `lines` are result lines.
std::string markdownReport(const std::vector<nlohmann::json>& lines, const std::vector<LevelInfo>& levels,
                           const ReportGoals& goals, const std::string& preface);

}  // namespace bp::autoplay
