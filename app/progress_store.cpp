/*
 * Keeps level scores, unlock flags and the daily streak in one JSON file, measured against a seed
 * table from the resources. Reading and completing a level both start from openLevelMenuStats,
 * which loads the file, mends it from the seed and writes it back if that changed it. A completion
 * then alters the returned copy through a static function and saves it only if something changed.
 * Once the file cannot be used, saving_ turns false and memory_ takes its place, so progress still
 * carries on within the run.
 */
#include "app/progress_store.hpp"

#include <cmath>
#include <cstdlib>

#include "app/saved_file.hpp"
#include "engine/log.hpp"

namespace bp {

using nlohmann::json;

// An absent, undecodable or non-object seed gives nothing, and the caller then skips the repair
// altogether.
std::optional<json> ProgressStore::readSeed() const {
    auto text = files_.read(eng::BaseDir::Resource, kFile);
    if (!text) return std::nullopt;
    eng::JsonResult r = eng::parseJson(*text);
    if (!r.ok || !r.value.is_object()) return std::nullopt;
    return r.value;
}

namespace {

// A score written as text ("12000") is still the player's score.
std::optional<json> scoreOf(const json& v) {
    if (v.is_number()) return v;
    if (!v.is_string()) return std::nullopt;
    const std::string& s = v.get_ref<const std::string&>();
    char* end = nullptr;
    const double d = std::strtod(s.c_str(), &end);
    // All of the text must be a number: "12x" leaves characters at `end` and is refused. Empty
    // text leaves none, so it needs its own test.
    if (s.empty() || *end || !std::isfinite(d) || d < 0) return std::nullopt;
    // The bound lies just under the largest long long (about 9.22e18), which keeps the cast
    // defined. "12000" becomes a whole number, while "12.5" stays a fraction.
    if (d == std::floor(d) && d < 9e18) return json(static_cast<long long>(d));
    return json(d);
}

// Mends one level entry in place; true when it had to change.
bool repairEntry(json& entry, const json& seedEntry) {
    if (!entry.is_object()) {
        entry = seedEntry;
        return true;
    }
    bool changed = false;
    auto score = entry.contains("score") ? scoreOf(entry["score"]) : std::nullopt;
    // An unreadable score falls back to the seed's, or to 0 if the seed has none either.
    if (!score) score = seedEntry.is_object() && seedEntry.contains("score") ? seedEntry["score"] : json(0);
    // Text and number compare as different in JSON, so a score stored as "12000" is rewritten as
    // 12000 and counts as a repair.
    if (!entry.contains("score") || entry["score"] != *score) {
        entry["score"] = *score;
        changed = true;
    }
    const auto unlocked = entry.find("unlocked");
    // Only the texts "T" and "F" are accepted; a JSON true, for example, is replaced.
    if (unlocked == entry.end() || !unlocked->is_string() || (*unlocked != "T" && *unlocked != "F")) {
        // A level with a score was played, so it was open; otherwise the seed decides.
        const bool played = score->is_number() && score->get<double>() > 0;
        const json seeded = seedEntry.is_object() ? seedEntry.value("unlocked", json("F")) : json("F");
        entry["unlocked"] = played ? json("T") : seeded;
        changed = true;
    }
    return changed;
}

}  // namespace

// Walks the seed rather than the store, so modes and levels the seed does not know, such as the
// daily record, are left as they are. Additions and repairs are counted apart because only repairs
// overwrite something the file held, and so call for a copy first.
ProgressStore::Repair ProgressStore::repair(json& store, const json& seed) {
    Repair r;
    if (!store.is_object() || !seed.is_object()) return r;
    for (const auto& [mode, levels] : seed.items()) {
        if (!levels.is_object()) continue;
        auto have = store.find(mode);
        if (have == store.end()) {
            store[mode] = levels;
            ++r.added;
            continue;
        }
        if (!have->is_object()) {
            *have = levels;
            ++r.repaired;
            continue;
        }
        for (const auto& [level, entry] : levels.items()) {
            auto it = have->find(level);
            if (it == have->end()) {
                (*have)[level] = entry;
                ++r.added;
                // A level added after the table grew opens when the one
                // before it was completed (it had no next level then).
                const auto before = have->find(std::to_string(std::atoi(level.c_str()) - 1));
                // If the seed gains level 61 and the store holds 500 for level 60, level 61 is
                // added as open. With a score of 0 there, it keeps the seed's flag.
                if (before != have->end() && before->is_object()) {
                    const auto score = before->contains("score") ? scoreOf((*before)["score"]) : std::nullopt;
                    if (score && score->is_number() && score->get<double>() > 0) (*have)[level]["unlocked"] = "T";
                }
            } else if (repairEntry(*it, entry)) {
                ++r.repaired;
            }
        }
    }
    return r;
}

// Changes existing entries only and returns whether the store changed, which tells the caller
// whether to save. A missing mode or level returns false with hiscore already cleared.
bool ProgressStore::record(json& store, const std::string& mode, int levelId, std::optional<int> next,
                           long long score, bool* hiscore) {
    *hiscore = false;
    const std::string key = std::to_string(levelId);
    if (!store.is_object() || !store.contains(mode) || !store[mode].is_object() || !store[mode].contains(key) ||
        !store[mode][key].is_object())
        return false;
    bool changed = false;
    json& entry = store[mode][key];
    const double best = entry.contains("score") && entry["score"].is_number() ? entry["score"].get<double>() : 0.0;
    // A best of 0 counts as no score yet, so even a result of 0 is then a high score. With a best
    // of 500, another 500 is not one, but 501 is.
    if (best == 0 || best < static_cast<double>(score)) {
        entry["score"] = score;
        *hiscore = true;
        changed = true;
    }
    // The next level opens whether or not the score was a best one, and an entry without an
    // unlocked flag is treated as locked.
    if (next) {
        auto n = store[mode].find(std::to_string(*next));
        if (n != store[mode].end() && n->is_object() && n->value("unlocked", json("F")) == "F") {
            (*n)["unlocked"] = "T";
            changed = true;
        }
    }
    return changed;
}

void ProgressStore::stopSaving(const std::string& why, json store) const {
    // The store is taken over before the test, so a repeated call still refreshes the memory copy
    // while the player is told only once.
    memory_ = std::move(store);
    if (!saving_) return;
    saving_ = false;
    if (cannotSave_) cannotSave_(kFile, why);
    else eng::logLine(std::string(kFile) + " " + why + "; playing on without saving it");
}

json ProgressStore::openLevelMenuStats() const {
    // Once saving has stopped, the file no longer matches the progress of this run, so it must not
    // be read again.
    if (!saving_) return memory_;
    SavedRead read = readSaved(files_, kFile, [](const json& v) { return v.is_object(); });
    if (!read.keptAs.empty() && kept_) kept_(kFile, read.keptAs, SavedRepair::SetAside);
    // With nothing usable on disk the store starts empty, and the repair fills it from the seed.
    // Those modes count as added, not repaired, so no copy is made.
    json store = read.value.is_object() ? std::move(read.value) : json::object();
    const auto seed = readSeed();
    if (seed) {
        const Repair r = repair(store, *seed);
        if (read.canSave && r.repaired > 0) {
            // The file as it stood still holds the player's progress: keep it.
            const auto before = files_.read(eng::BaseDir::Documents, kFile, eng::kMaxSavedFileBytes);
            const std::string copy = before ? keepCopy(files_, kFile, *before) : "";
            // Without a copy the file must not be overwritten, so it stays as it is and the mended
            // store lives on in memory only.
            if (copy.empty()) {
                stopSaving("needs repair and cannot be copied aside", store);
                return store;
            }
            eng::logLine(std::string(kFile) + ": repaired " + std::to_string(r.repaired) +
                         " entries, keeping their scores; the file as it was is kept as " + copy);
            if (kept_) kept_(kFile, copy, SavedRepair::Mended);
        }
        // A store that needed no change is not written, so merely opening it leaves the file
        // alone.
        if (read.canSave && (r.repaired > 0 || r.added > 0) && !files_.write(kFile, store.dump())) {
            stopSaving("cannot be written", store);
            return store;
        }
    }
    // Done last so that the memory copy is the store after its repair, not the raw result of the
    // read.
    if (!read.canSave) stopSaving(read.problem, store);
    return store;
}

// Within a table of 60 levels, 59 gives 60 and 60 gives nothing. With pastTable_ set, levels from
// 1 up to just below kLastLevel have a next one whatever the table's size.
std::optional<int> ProgressStore::nextLevel(int levelId) const {
    if (pastTable_ && levelId >= 1 && levelId < kLastLevel) return levelId + 1;
    if (levelId >= levelCount_() || levelId < 0) return std::nullopt;
    return levelId + 1;
}

// Asking also orders levels ahead of need. After level 70, if 71 is made it is returned and 72 is
// requested; if not, 71 is requested and the answer is none for now. Without a `made` callback the
// plain number is returned.
std::optional<int> ProgressStore::HasNextLevel(int levelId) const {
    if (made_.daily && made_.daily(levelId)) return std::nullopt;
    const auto next = nextLevel(levelId);
    if (!next || !made_.made) return next;
    if (!made_.made(*next)) {
        made_.want(*next);
        return std::nullopt;
    }
    made_.want(*next + 1);
    return next;
}

std::optional<int> ProgressStore::HasNextLevel(const std::string& levelId) const {
    char* end = nullptr;
    const long v = std::strtol(levelId.c_str(), &end, 10);
    // The upper bound is tested while the value is still a long, before it is narrowed to int.
    if (levelId.empty() || *end || v < 0 || v > 1000000) return std::nullopt;
    return HasNextLevel(static_cast<int>(v));
}

// A failed write hands the same store to stopSaving, so the result that was being saved is kept
// for the run.
void ProgressStore::save(const json& store) const {
    if (!saving_) memory_ = store;
    else if (!files_.write(kFile, store.dump())) stopSaving("cannot be written", store);
}

json ProgressStore::UpdateLevelCompletion(const std::string& mode, int levelId, long long score) const {
    // Daily boards are turned away first, because their results are kept by day and not under a
    // mode and level number.
    if (made_.daily)
        if (const auto days = made_.daily(levelId)) return UpdateDailyCompletion(days->day, days->today, days->yesterday, score);
    json store = openLevelMenuStats();
    bool hiscore = false;
    // A level past the table has its entry once it is open; the next one's
    // entry is added as it opens.
    const auto next = nextLevel(levelId);
    // In a table of 60, finishing 61 adds 61 as open if it is missing and 62 as locked. record
    // then finds both, stores the score and opens 62, so these entries have to exist before it is
    // called.
    if (pastTable_ && store.contains(mode) && store[mode].is_object()) {
        json& levels = store[mode];
        if (levelId > levelCount_() && !levels.contains(std::to_string(levelId)))
            levels[std::to_string(levelId)] = {{"score", 0}, {"unlocked", "T"}};
        if (next && *next > levelCount_() && !levels.contains(std::to_string(*next)))
            levels[std::to_string(*next)] = {{"score", 0}, {"unlocked", "F"}};
    }
    if (!store.contains(mode) || !store[mode].is_object() || !store[mode].contains(std::to_string(levelId))) {
        eng::logLine("no progress entry for mode " + mode + " level " + std::to_string(levelId));
        return {{"hiscore", "F"}};
    }
    // An entry added above holds a score of 0, so record reports a change and the new entries are
    // saved with the result.
    if (record(store, mode, levelId, next, score, &hiscore)) save(store);
    return {{"hiscore", hiscore ? "T" : "F"}};
}

// Returns a copy in which best, streak and last are present with the right types, so callers need
// not check them. The defaults filled in here are not written to the file.
json ProgressStore::daily() const {
    const json store = openLevelMenuStats();
    const auto it = store.find("daily");
    json d = it != store.end() && it->is_object() ? *it : json::object();
    if (!d.contains("best") || !d["best"].is_object()) d["best"] = json::object();
    if (!d.contains("streak") || !d["streak"].is_number_integer() || d["streak"].get<long long>() < 0) d["streak"] = 0;
    if (!d.contains("last") || !d["last"].is_string()) d["last"] = "";
    return d;
}

bool ProgressStore::recordDaily(json& store, const std::string& day, const std::string& today,
                                const std::string& yesterday, long long score, bool* hiscore) {
    *hiscore = false;
    if (!store.is_object()) return false;
    // Indexing creates the member as null when it is missing, and the next test turns null or any
    // other wrong type into an empty object.
    json& d = store["daily"];
    if (!d.is_object()) d = json::object();
    if (!d.contains("best") || !d["best"].is_object()) d["best"] = json::object();
    json& best = d["best"];
    const double before = best.contains(day) && best[day].is_number() ? best[day].get<double>() : 0.0;
    bool changed = false;
    if (before == 0 || before < static_cast<double>(score)) {
        best[day] = score;
        *hiscore = changed = true;
    }
    // Playing an earlier day can raise that day's best but leaves the streak alone.
    if (day == today) {
        const std::string last = d.contains("last") && d["last"].is_string() ? d["last"].get<std::string>() : "";
        const long long streak = d.contains("streak") && d["streak"].is_number_integer() ? d["streak"].get<long long>() : 0;
        if (last != today) {
            // If yesterday was the last day and the streak was 4, it becomes 5; after a gap it
            // starts again at 1. A second game today skips this block, so a day counts once.
            d["streak"] = last == yesterday && streak > 0 ? streak + 1 : 1;
            d["last"] = today;
            changed = true;
        }
    }
    return changed;
}

json ProgressStore::UpdateDailyCompletion(const std::string& day, const std::string& today,
                                          const std::string& yesterday, long long score) const {
    json store = openLevelMenuStats();
    bool hiscore = false;
    if (recordDaily(store, day, today, yesterday, score, &hiscore)) save(store);
    return {{"hiscore", hiscore ? "T" : "F"}};
}

}  // namespace bp
