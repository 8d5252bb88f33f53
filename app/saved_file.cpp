/*
 * Loads a saved JSON file from the documents folder, and falls back on the resource folder's seed
 * when that file is absent, out of reach or broken. readSaved checks the file's state, then its
 * text, then the parsed value, and a failure that rules out saving goes through unsaved, which
 * returns the seed with canSave false. A broken file must get its side name before copyResource
 * writes to the original one. No state is kept here between calls, so the caller has to remember
 * canSave.
 */
#include "app/saved_file.hpp"

#include "engine/log.hpp"

namespace bp {

using nlohmann::json;

namespace {

constexpr int kAsideNames = 9;

// The first copy has no number: levels.json gives levels.json.bad for 1 and levels.json.bad2 for
// 2.
std::string asideName(const std::string& name, int n) {
    return name + ".bad" + (n == 1 ? "" : std::to_string(n));
}

// Null stands for both a missing and an unusable seed; `usable` is asked about a value only once
// it has parsed.
json readSeed(const eng::Files& files, const std::string& name, const std::function<bool(const json&)>& usable) {
    auto text = files.read(eng::BaseDir::Resource, name);
    if (!text) return nullptr;
    eng::JsonResult r = eng::parseJson(*text);
    return r.ok && usable(r.value) ? std::move(r.value) : json();
}

// The seed, used in memory only: the documents file is left as it is. The
// caller tells the player (once) and logs it.
SavedRead unsaved(const eng::Files& files, const std::string& name, const std::function<bool(const json&)>& usable,
                  std::string problem) {
    SavedRead out;
    out.value = readSeed(files, name, usable);
    out.canSave = false;
    out.problem = std::move(problem);
    return out;
}

}  // namespace

std::string keepAside(const eng::Files& files, const std::string& name) {
    // A name that exists but is unreadable counts as taken. A failed move tries the next number,
    // and after the ninth the file stays where it was.
    for (int n = 1; n <= kAsideNames; ++n)
        if (files.state(eng::BaseDir::Documents, asideName(name, n)) == eng::FileState::Missing &&
            files.moveAside(name, asideName(name, n)))
            return asideName(name, n);
    return "";
}

std::string keepCopy(const eng::Files& files, const std::string& name, const std::string& text) {
    for (int n = 1; n <= kAsideNames; ++n)
        if (files.state(eng::BaseDir::Documents, asideName(name, n)) == eng::FileState::Missing &&
            files.write(asideName(name, n), text))
            return asideName(name, n);
    return "";
}

SavedRead readSaved(const eng::Files& files, const std::string& name, const std::function<bool(const json&)>& usable) {
    switch (files.state(eng::BaseDir::Documents, name)) {
        case eng::FileState::Unreadable: return unsaved(files, name, usable, "cannot be read");
        case eng::FileState::Missing:
            // A fresh seed is read back like a file that was already there, so fromFile is true
            // for it too.
            if (!files.copyResource(name, name)) return unsaved(files, name, usable, "cannot be created");
            break;
        case eng::FileState::Readable: break;
    }
    std::string why;
    auto text = files.read(eng::BaseDir::Documents, name, eng::kMaxSavedFileBytes, &why);
    // Far larger than the game ever writes it: broken, not read.
    const bool tooLarge = !text && why.rfind("is larger than", 0) == 0;
    if (!text && !tooLarge) return unsaved(files, name, usable, "cannot be read");
    eng::JsonResult parsed = text ? eng::parseJson(*text) : eng::JsonResult{};
    if (parsed.ok && usable(parsed.value)) {
        SavedRead out;
        out.value = std::move(parsed.value);
        out.fromFile = true;
        return out;
    }
    // tooLarge is tested first because nothing was parsed then, and `parsed` is just a default
    // result.
    const std::string broken = tooLarge ? why : parsed.ok ? "does not hold what the game needs" : "is " + parsed.error;
    const std::string aside = keepAside(files, name);
    if (aside.empty()) return unsaved(files, name, usable, broken + " and cannot be set aside");
    eng::logLine(name + " " + broken + "; kept as " + aside + ", seeding it again");
    SavedRead out;
    if (!files.copyResource(name, name)) {
        out = unsaved(files, name, usable, "cannot be created");
    } else {
        text = files.read(eng::BaseDir::Documents, name, eng::kMaxSavedFileBytes);
        parsed = text ? eng::parseJson(*text) : eng::JsonResult{};
        if (!parsed.ok || !usable(parsed.value)) out = unsaved(files, name, usable, "has no usable seed");
        else out.value = std::move(parsed.value);
    }
    // Set last because unsaved replaces the whole of `out`; the old file has moved even when the
    // new seed fails.
    out.keptAs = aside;
    return out;
}

}  // namespace bp
