// settings.json as the game reads and rewrites it: whatever the documents
// folder holds, the reader gives usable settings or the defaults' seed, the
// file is either used, kept aside as .bad, or left alone, and a save of what
// was read goes through.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/gameconfig.hpp"
#include "app/saved_file.hpp"
#include "engine/files.hpp"
#include "engine/log.hpp"
#include "fuzz/scratch_dir.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string docs = (eng::setLogSink([](const std::string&) {}), fuzz::scratchDir("settings"));
    static const eng::Files files(BRINDLEPOP_SOURCE_ASSETS, docs);
    fuzz::emptyDir(docs);
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (!files.write("settings.json", text)) return 0;
    bp::SavedRead read = bp::readSaved(files, "settings.json", bp::GameConfig::usableSettings);
    if (!bp::GameConfig::usableSettings(read.value)) __builtin_trap();  // the shipped seed is usable
    // What a toggle's save does with the held object.
    read.value["soundstate"] = "off";
    const std::string saved = read.value.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    if (read.canSave && !files.write("settings.json", saved)) __builtin_trap();
    return 0;
}
