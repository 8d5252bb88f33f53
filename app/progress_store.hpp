#pragma once
// The player's progress, kept in levels.json in the documents folder: for
// every mode ("1" to "5") and level ("1", "2", ...) the best score and whether
// the level is unlocked ("T"/"F"). Every read goes to the file; it is seeded
// from the resource folder's copy on first use.
//
// Progress is never lost without a word (see saved_file.hpp for the file
// policy): a file that cannot be read is left alone; a broken one is kept
// aside as levels.json.bad before the seed replaces it; an entry that can be
// repaired (a score written as text, a missing or odd `unlocked`) keeps its
// best score, and the file as it was is kept as levels.json.bad before the
// repaired one is written; members an older file lacks come from the seed.
// When the file cannot be read or written, the game plays on from progress
// held in memory for the rest of the run, and `cannotSave` is told once.
// Whenever a copy of the file is kept (set aside or before a repair),
// `kept` is told the copy's name.
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/saved_file.hpp"
#include "engine/files.hpp"

namespace bp {

class ProgressStore {
public:
    // levelCount: how many levels the table has, for the next-level test.
    // cannotSave: told (file name, why) the first time progress cannot be kept on disk.
    // kept: told (file name, the copy's name, what was done) when a broken file was mended or set aside.
    using KeptCopy = std::function<void(const std::string&, const std::string&, SavedRepair)>;
    ProgressStore(const eng::Files& files, std::function<int()> levelCount,
                  std::function<void(const std::string&, const std::string&)> cannotSave = {}, KeptCopy kept = {})
        : files_(files), levelCount_(std::move(levelCount)), cannotSave_(std::move(cannotSave)),
          kept_(std::move(kept)) {}

    nlohmann::json openLevelMenuStats() const;
    nlohmann::json getGamelevels() const { return openLevelMenuStats(); }
    // The next level, when it can be played now: id + 1 when the levels
    // table has that position. With made levels (see setMade), a daily puzzle
    // has none, and a level past the table only once it is made (it is asked
    // for here, so a later showing of the level selection offers it; when it
    // is made, the one after it is asked for).
    std::optional<int> HasNextLevel(int levelId) const;
    std::optional<int> HasNextLevel(const std::string& levelId) const;
    // Records a completion; returns {"hiscore": "T"} when the score became the
    // best. A daily puzzle's goes to its day's best score and the streak.
    nlohmann::json UpdateLevelCompletion(const std::string& mode, int levelId, long long score) const;
    // False once progress can no longer be kept on disk in this run.
    bool saving() const { return saving_; }

    // Levels past the table (generated ones): with this on, completing the
    // table's last level, or any level past it, opens the next one, and
    // their entries ("61", "62", ...) are added to the mode as they open.
    void openPastTable(bool on) { pastTable_ = on; }

    // The levels the game makes on the device, as its maker tells them. A
    // store without them (tests, tools) knows the table's levels only.
    struct DailyDays {
        std::string day, today, yesterday;  // "YYYY-MM-DD" each
    };
    struct Made {
        // The days of the daily puzzle at a position; none for any other level.
        std::function<std::optional<DailyDays>(int position)> daily;
        // Whether the level at a position can be played (past the table: is made).
        std::function<bool(int position)> made;
        // Asks for the level at a position to be made (nothing for one in the table).
        std::function<void(int position)> want;
    };
    void setMade(Made made) { made_ = std::move(made); }

    // The daily puzzles, in the store's member "daily": {"best": {day: score},
    // "streak": consecutive days whose puzzle was won on its day, "last":
    // the last such day}. Days are "YYYY-MM-DD" texts.
    nlohmann::json daily() const;
    // Records a won daily puzzle of `day`, played on `today` (whose day
    // before is `yesterday`); returns {"hiscore": "T"} when the score became
    // that day's best. Only today's puzzle counts towards the streak.
    nlohmann::json UpdateDailyCompletion(const std::string& day, const std::string& today,
                                         const std::string& yesterday, long long score) const;
    static bool recordDaily(nlohmann::json& store, const std::string& day, const std::string& today,
                            const std::string& yesterday, long long score, bool* hiscore);

    // The store's pure steps, shared with the fuzz targets.
    struct Repair {
        int repaired = 0;  // members that held something and were mended or replaced
        int added = 0;     // members the store lacked, taken from the seed
    };
    // Brings `store` (an object) to the seed's shape, keeping what it holds.
    static Repair repair(nlohmann::json& store, const nlohmann::json& seed);
    // Applies a completion to a repaired store; true when it changed.
    static bool record(nlohmann::json& store, const std::string& mode, int levelId, std::optional<int> next,
                       long long score, bool* hiscore);

    static constexpr const char* kFile = "levels.json";
    // The last level past the table that opens.
    static constexpr int kLastLevel = 9999;

private:
    // id + 1 when the levels table (or, open past it, the last level) has that position.
    std::optional<int> nextLevel(int levelId) const;
    std::optional<nlohmann::json> readSeed() const;
    void save(const nlohmann::json& store) const;
    void stopSaving(const std::string& why, nlohmann::json store) const;

    const eng::Files& files_;
    std::function<int()> levelCount_;
    bool pastTable_ = false;
    Made made_;
    std::function<void(const std::string&, const std::string&)> cannotSave_;
    KeptCopy kept_;
    // Once saving stopped, the run's progress lives here.
    mutable bool saving_ = true;
    mutable nlohmann::json memory_;
};

}  // namespace bp
