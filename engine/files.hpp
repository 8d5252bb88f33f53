#pragma once
// The two folders the game may touch: the read-only resource folder (assets)
// and the per-user documents folder. Names given to these calls are relative
// to a folder; a name that is absolute or climbs out with ".." is refused, so
// no outside input can make the game read or write elsewhere.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/display.hpp"

namespace eng {

struct JsonResult {
    bool ok = false;
    nlohmann::json value;
    std::string error;
};
// Never throws: text that does not parse gives ok = false and the reason.
JsonResult parseJson(const std::string& text);

class Files {
public:
    Files(std::string resourceDir, std::string documentsDir);

    const std::string& resourceDir() const { return resourceDir_; }
    const std::string& documentsDir() const { return documentsDir_; }

    // The full path of a name in a folder, or "" when the name is refused.
    std::string path(BaseDir base, const std::string& name) const;
    bool exists(BaseDir base, const std::string& name) const;
    std::optional<std::string> read(BaseDir base, const std::string& name) const;
    // Writes a documents-folder file whole: a temp file beside it is written,
    // flushed and renamed over the old one, so a crash leaves old or new, never half.
    bool write(const std::string& name, const std::string& data) const;
    // Renames within the documents folder (replacing the target).
    bool rename(const std::string& from, const std::string& to) const;
    bool remove(const std::string& name) const;
    // Copies a resource file into the documents folder (atomically).
    bool copyResource(const std::string& name, const std::string& toName) const;

    static bool isSafeName(const std::string& name);
    // Whole-file helpers on full paths, for the engine's own use.
    static std::optional<std::string> readPath(const std::string& path);
    static bool writePathAtomic(const std::string& path, const std::string& data);

private:
    std::string resourceDir_, documentsDir_;
};

}  // namespace eng
