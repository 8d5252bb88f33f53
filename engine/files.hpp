#pragma once
// The two folders the game may touch: the read-only resource folder (assets)
// and the per-user documents folder. Names given to these calls are relative
// to a folder; a name that is absolute or climbs out with ".." is refused, so
// no outside input can make the game read or write elsewhere.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/display.hpp"
#include "engine/json.hpp"

namespace eng {

// What stands at a name: nothing, a file that can be read, or something that
// is there but cannot be read as a file (no permission, a folder, ...).
enum class FileState { Missing, Readable, Unreadable };

// Size caps, each well above what the game itself writes or ships of that kind.
constexpr size_t kMaxResourceBytes = 64u << 20;  // any asset (fonts, pictures, tables)
constexpr size_t kMaxSavedFileBytes = 1u << 20;  // settings.json is 91 bytes, levels.json some 15 KB
constexpr size_t kMaxScriptBytes = 4u << 20;     // a scripted run
constexpr size_t kMaxBoardBytes = 64u << 10;     // a board written as text
constexpr size_t kMaxWindowStateBytes = 4u << 10;

class Files {
public:
    Files(std::string resourceDir, std::string documentsDir);

    const std::string& resourceDir() const { return resourceDir_; }
    const std::string& documentsDir() const { return documentsDir_; }

    // The full path of a name in a folder, or "" when the name is refused.
    std::string path(BaseDir base, const std::string& name) const;
    bool exists(BaseDir base, const std::string& name) const;
    FileState state(BaseDir base, const std::string& name) const;
    // Reads a regular file whole, at most maxBytes of it (see readPath).
    std::optional<std::string> read(BaseDir base, const std::string& name, size_t maxBytes = kMaxResourceBytes,
                                    std::string* why = nullptr) const;
    // Writes a documents-folder file whole (see writePathAtomic): a crash
    // leaves the old file or the new one, never half of either.
    bool write(const std::string& name, const std::string& data) const;
    // Moves a documents-folder file to a name that is free (never replacing
    // anything); false when it could not be moved.
    bool moveAside(const std::string& from, const std::string& to) const;
    // Renames within the documents folder, replacing the target.
    bool rename(const std::string& from, const std::string& to) const;
    bool remove(const std::string& name) const;
    // Removes the temporaries that writes killed halfway left in the
    // documents folder and in `subfolder` (".NAME.tmp-" and 16 hex digits,
    // as writePathAtomic names them), once they are older than `minAgeSeconds`
    // (a second copy of the game may be writing one right now). Returns how
    // many were removed.
    int removeStaleTemporaries(const std::string& subfolder, long minAgeSeconds = 60) const;
    // Copies a resource file into the documents folder (atomically).
    bool copyResource(const std::string& name, const std::string& toName) const;

    // Where resource files come only when asked for (the browser fetches
    // some when first needed, see engine/when_here.hpp): starts fetching the
    // named ones not here yet and returns whether any is still coming. By
    // default (the desktop) every file is here: it returns null.
    using Fetch = std::function<std::function<bool()>(const std::vector<std::string>& names)>;
    void setFetch(Fetch fetch) { fetch_ = std::move(fetch); }
    std::function<bool()> fetch(const std::vector<std::string>& names) const {
        return fetch_ ? fetch_(names) : nullptr;
    }

    static bool isSafeName(const std::string& name);
    // Whole-file helpers on full paths, for the engine's own use.
    // Reads the file at `path` whole when it is a regular file of at most
    // maxBytes: a folder, a FIFO, a device or anything larger is refused
    // without blocking or reading past the cap, and `why` (when given) says
    // so in a short phrase ("is a folder", "is larger than 4096 bytes").
    static std::optional<std::string> readPath(const std::string& path, size_t maxBytes = kMaxResourceBytes,
                                               std::string* why = nullptr);
    // Replaces the file at `path`: the data goes to a fresh temporary name in
    // the same folder, created exclusively (so a link or file planted there
    // is never followed or reused), is flushed to disk, renamed over the
    // target (a link at the target is replaced, not followed), and the folder
    // is flushed so the rename itself survives a crash. On failure the old
    // file is untouched, no temporary remains, and the reason is logged.
    static bool writePathAtomic(const std::string& path, const std::string& data);

private:
    std::string resourceDir_, documentsDir_;
    Fetch fetch_;
};

}  // namespace eng
