#include "app/progress_store.hpp"

#include <cstdlib>

#include "engine/log.hpp"

namespace bp {

using nlohmann::json;

std::optional<json> ProgressStore::readSeed() const {
    auto text = files_.read(eng::BaseDir::Resource, kFile);
    if (!text) return std::nullopt;
    eng::JsonResult r = eng::parseJson(*text);
    if (!r.ok || !r.value.is_object()) return std::nullopt;
    return r.value;
}

namespace {
bool validLevel(const json& v) {
    return v.is_object() && v.contains("score") && v["score"].is_number() && v.contains("unlocked") &&
           v["unlocked"].is_string();
}
}  // namespace

json ProgressStore::openLevelMenuStats() const {
    if (!files_.exists(eng::BaseDir::Documents, kFile)) files_.copyResource(kFile, kFile);
    auto text = files_.read(eng::BaseDir::Documents, kFile);
    eng::JsonResult r = text ? eng::parseJson(*text) : eng::JsonResult{};
    if (!r.ok || !r.value.is_object()) {
        // Keep the broken file for whoever wants to look at it, and start afresh.
        eng::logLine("levels.json cannot be read; kept as levels.json.bad and seeded again");
        files_.rename(kFile, std::string(kFile) + ".bad");
        files_.copyResource(kFile, kFile);
        text = files_.read(eng::BaseDir::Documents, kFile);
        r = text ? eng::parseJson(*text) : eng::JsonResult{};
        if (!r.ok || !r.value.is_object()) return json::object();
    }
    json store = std::move(r.value);
    // Fill in what an older file lacks, from the seed, without touching what it holds.
    if (auto seed = readSeed()) {
        bool changed = false;
        for (auto& [mode, levels] : seed->items()) {
            if (!levels.is_object()) continue;
            if (!store.contains(mode) || !store[mode].is_object()) {
                store[mode] = levels;
                changed = true;
                continue;
            }
            for (auto& [level, entry] : levels.items())
                if (!store[mode].contains(level) || !validLevel(store[mode][level])) {
                    store[mode][level] = entry;
                    changed = true;
                    // A level added after the table grew opens when the one
                    // before it was completed (it had no next level then).
                    const std::string before = std::to_string(std::atoi(level.c_str()) - 1);
                    if (store[mode].contains(before) && validLevel(store[mode][before]) &&
                        store[mode][before]["score"].get<double>() > 0)
                        store[mode][level]["unlocked"] = "T";
                }
        }
        if (changed) files_.write(kFile, store.dump());
    }
    return store;
}

std::optional<int> ProgressStore::HasNextLevel(int levelId) const {
    const int next = levelId + 1;
    if (next >= 1 && next <= levelCount_()) return next;
    return std::nullopt;
}

std::optional<int> ProgressStore::HasNextLevel(const std::string& levelId) const {
    char* end = nullptr;
    const long v = std::strtol(levelId.c_str(), &end, 10);
    if (levelId.empty() || *end) return std::nullopt;
    return HasNextLevel(static_cast<int>(v));
}

json ProgressStore::UpdateLevelCompletion(const std::string& mode, int levelId, long long score) const {
    json result = {{"hiscore", "F"}};
    const std::string key = std::to_string(levelId);
    json store = openLevelMenuStats();
    const std::optional<int> next = HasNextLevel(levelId);
    if (!store.contains(mode) || !store[mode].is_object() || !store[mode].contains(key)) {
        eng::logLine("no progress entry for mode " + mode + " level " + key);
        return result;
    }
    bool changed = false;
    json& entry = store[mode][key];
    const double best = entry.value("score", 0.0);
    if (best == 0 || best < static_cast<double>(score)) {
        entry["score"] = score;
        result["hiscore"] = "T";
        changed = true;
    }
    if (next) {
        json& n = store[mode][std::to_string(*next)];
        if (n.is_object() && n.value("unlocked", "F") == "F") {
            n["unlocked"] = "T";
            changed = true;
        }
    }
    if (changed) files_.write(kFile, store.dump());
    return result;
}

}  // namespace bp
