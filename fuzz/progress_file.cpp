// levels.json as the game reads and updates it: whatever the documents
// folder holds, reading, repairing and recording completions never crash,
// and the file the player had is never lost: it is used, repaired with a
// copy kept, kept aside as .bad, or left alone.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/progress_store.hpp"
#include "engine/files.hpp"
#include "engine/log.hpp"
#include "fuzz/scratch_dir.hpp"

namespace {
constexpr int kLevels = 3;

// A seed for a table of three levels: the shipped seed's shape, small enough
// that each run's several reads stay quick.
std::string smallSeedFolder() {
    const std::string dir = fuzz::scratchDir("progress-seed");
    nlohmann::json seed;
    for (const char* mode : {"1", "2", "3", "4", "5"})
        for (int n = 1; n <= kLevels; ++n) seed[mode][std::to_string(n)] = {{"score", 0}, {"unlocked", n == 1 ? "T" : "F"}};
    eng::Files::writePathAtomic(dir + "/levels.json", seed.dump(1));
    return dir;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string docs = (eng::setLogSink([](const std::string&) {}), fuzz::scratchDir("progress"));
    static const eng::Files files(smallSeedFolder(), docs);
    fuzz::emptyDir(docs);
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (!files.write("levels.json", text)) return 0;
    bp::ProgressStore store(files, [] { return kLevels; });
    const nlohmann::json read = store.openLevelMenuStats();
    if (!read.is_object()) __builtin_trap();
    store.UpdateLevelCompletion("1", 1, 500);
    store.UpdateLevelCompletion("3", kLevels, 12);
    store.UpdateLevelCompletion("9", -4, -1);
    const nlohmann::json after = store.openLevelMenuStats();
    if (store.saving() && after["1"]["2"]["unlocked"] != "T") __builtin_trap();
    // The input survives somewhere unless it was the file used as it was.
    bool kept = false;
    for (const char* name : {"levels.json.bad", "levels.json.bad2"}) {
        auto copy = files.read(eng::BaseDir::Documents, name);
        kept = kept || (copy && *copy == text);
    }
    const eng::JsonResult parsed = eng::parseJson(text);
    const bool usedAsItWas = parsed.ok && parsed.value.is_object() && !kept;
    if (!kept && !usedAsItWas) __builtin_trap();
    return 0;
}
