#pragma once
// The two folders the game may touch: the read-only resource folder (assets)
// and the per-user documents folder. Names given to these calls are relative
// to a folder; a name that is absolute or climbs out with ".." is refused, so
// no outside input can make the game read or write elsewhere.
#include <optional>
#include <string>

#include "engine/display.hpp"
#include "engine/json.hpp"

namespace eng {

// What stands at a name: nothing, a file that can be read, or something that
// is there but cannot be read as a file (no permission, a folder, ...).
enum class FileState { Missing, Readable, Unreadable };

class Files {
public:
    Files(std::string resourceDir, std::string documentsDir);

    const std::string& resourceDir() const { return resourceDir_; }
    const std::string& documentsDir() const { return documentsDir_; }

    // The full path of a name in a folder, or "" when the name is refused.
    std::string path(BaseDir base, const std::string& name) const;
    bool exists(BaseDir base, const std::string& name) const;
    FileState state(BaseDir base, const std::string& name) const;
    std::optional<std::string> read(BaseDir base, const std::string& name) const;
    // Writes a documents-folder file whole (see writePathAtomic): a crash
    // leaves the old file or the new one, never half of either.
    bool write(const std::string& name, const std::string& data) const;
    // Moves a documents-folder file to a name that is free (never replacing
    // anything); false when it could not be moved.
    bool moveAside(const std::string& from, const std::string& to) const;
    // Renames within the documents folder, replacing the target.
    bool rename(const std::string& from, const std::string& to) const;
    bool remove(const std::string& name) const;
    // Copies a resource file into the documents folder (atomically).
    bool copyResource(const std::string& name, const std::string& toName) const;

    static bool isSafeName(const std::string& name);
    // Whole-file helpers on full paths, for the engine's own use.
    static std::optional<std::string> readPath(const std::string& path);
    // Replaces the file at `path`: the data goes to a fresh temporary name in
    // the same folder, created exclusively (so a link or file planted there
    // is never followed or reused), is flushed to disk, renamed over the
    // target (a link at the target is replaced, not followed), and the folder
    // is flushed so the rename itself survives a crash. On failure the old
    // file is untouched, no temporary remains, and the reason is logged.
    static bool writePathAtomic(const std::string& path, const std::string& data);

private:
    std::string resourceDir_, documentsDir_;
};

}  // namespace eng
