#pragma once
// The player's progress, kept in levels.json in the documents folder: for
// every mode ("1" to "5") and level ("1", "2", ...) the best score and whether
// the level is unlocked ("T"/"F"). Every read goes to the file; it is seeded
// from the resource folder's copy on first use.
//
// A file that cannot be read or parsed is kept beside it as levels.json.bad
// and seeded again; a file that lacks a mode or level member (one written for
// a smaller levels table, say) gets that member from the seed, keeping what
// it holds. Writes are atomic.
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/files.hpp"

namespace bp {

class ProgressStore {
public:
    // levelCount: how many levels the table has, for the next-level test.
    ProgressStore(const eng::Files& files, std::function<int()> levelCount)
        : files_(files), levelCount_(std::move(levelCount)) {}

    nlohmann::json openLevelMenuStats() const;
    nlohmann::json getGamelevels() const { return openLevelMenuStats(); }
    // id + 1 when the levels table has that position.
    std::optional<int> HasNextLevel(int levelId) const;
    std::optional<int> HasNextLevel(const std::string& levelId) const;
    // Records a completion; returns {"hiscore": "T"} when the score became the best.
    nlohmann::json UpdateLevelCompletion(const std::string& mode, int levelId, long long score) const;

    static constexpr const char* kFile = "levels.json";

private:
    std::optional<nlohmann::json> readSeed() const;
    const eng::Files& files_;
    std::function<int()> levelCount_;
};

}  // namespace bp
