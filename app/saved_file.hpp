#pragma once
// The policy the game's two saved files (settings.json, levels.json) share:
// a documents-folder JSON file seeded from the resource folder's copy, which
// is never lost without a word.
//
//   - missing: seeded from the resource copy;
//   - there but unreadable (permissions, a folder in its place): left alone,
//     the seed is used in memory and the file is not written this run;
//   - readable but broken (not JSON, too deep, not what the game needs):
//     moved aside to a free "NAME.bad" name and seeded again; when it cannot
//     be moved aside it is left alone and not written this run;
//   - a seed that cannot be written (a read-only folder) is used in memory.
// Whenever the file will not be saved, `problem` says why in a short phrase;
// whenever a broken file was moved aside, `keptAs` names the copy, so that
// the caller can tell the player where their old file is.
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/files.hpp"

namespace bp {

struct SavedRead {
    nlohmann::json value;  // the file's content, or the seed's (null if even the seed is unusable)
    bool fromFile = false; // value is what the documents file held
    bool canSave = true;   // false: leave the file alone for the rest of this run
    std::string problem;   // "" or why it will not be saved
    std::string keptAs;    // "" or the name the broken file now has (NAME.bad, ...)
};

// What became of a broken saved file the player is told about.
enum class SavedRepair {
    SetAside,  // moved aside whole and seeded again
    Mended,    // repaired in place, a copy of the file as it was kept beside it
};

// usable: whether a decoded value is one the game can work with.
SavedRead readSaved(const eng::Files& files, const std::string& name,
                    const std::function<bool(const nlohmann::json&)>& usable);

// Moves a documents file aside to NAME.bad (or NAME.bad2 ... NAME.bad9 when
// those are taken), never replacing an earlier copy. Returns the name it now
// has, or "" when it could not be moved.
std::string keepAside(const eng::Files& files, const std::string& name);

// The same, for a copy of `text` (the file as it was before a repair); the
// file itself stays. Returns the copy's name, or "".
std::string keepCopy(const eng::Files& files, const std::string& name, const std::string& text);

}  // namespace bp
