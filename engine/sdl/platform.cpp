/*
 * Turns the parsed options into an EngineSetup and builds the engine from it. makeEngine settles
 * the two folders first, because the window's state file and icon paths are made from them, then
 * takes either the offscreen or the window branch. Hosts, stats and HTTP are filled in the same
 * way for both.
 */
#include "engine/sdl/platform.hpp"

#include <SDL.h>

#include <chrono>
#include <filesystem>

#include "engine/recording_audio.hpp"
#include "engine/log.hpp"
#include "engine/sdl/curl_http.hpp"
#include "engine/sdl/sdl_audio.hpp"
#include "engine/sdl/sdl_graphics.hpp"
#include "engine/sdl/sdl_window.hpp"

#ifndef BRINDLEPOP_SOURCE_ASSETS
#define BRINDLEPOP_SOURCE_ASSETS ""
#endif
#ifndef BRINDLEPOP_APP_ID
#define BRINDLEPOP_APP_ID "brindlepop"
#endif
#ifndef BRINDLEPOP_INSTALLED_ASSETS
#define BRINDLEPOP_INSTALLED_ASSETS ""
#endif

namespace eng {

std::string defaultResourceDir() {
    // Next to the executable first (an unpacked build), then the share folder
    // of the tree it is installed in (found from the executable, whatever the
    // working directory), then the source tree the build came from.
    std::error_code ec;
    // SDL returns this path with a trailing separator, so the folder names are appended directly;
    // the string is ours to free.
    if (char* base = SDL_GetBasePath()) {
        const std::string dir(base);
        SDL_free(base);
        // lexically_normal tidies the text only, so "/opt/bin/../share/x" becomes "/opt/share/x"
        // without following symlinks.
        for (const std::string& candidate : {dir + "assets", dir + BRINDLEPOP_INSTALLED_ASSETS})
            if (std::filesystem::is_directory(candidate, ec))
                return std::filesystem::path(candidate).lexically_normal().string();
    }
    if (*BRINDLEPOP_SOURCE_ASSETS && std::filesystem::is_directory(BRINDLEPOP_SOURCE_ASSETS, ec))
        return BRINDLEPOP_SOURCE_ASSETS;
    // Last resort, unchecked and relative to the working directory.
    return "assets";
}

std::string defaultDocumentsDir() {
    if (char* pref = SDL_GetPrefPath("Brindlepop", "Brindlepop")) {
        std::string dir(pref);
        SDL_free(pref);
        // makeEngine appends "/window.json", so "data/" is cut to "data" to avoid a double slash.
        if (!dir.empty() && dir.back() == '/') dir.pop_back();
        return dir;
    }
    logLine(std::string("files: no per-user data folder (") + SDL_GetError() + "); saving in ./documents");
    return "documents";
}

std::unique_ptr<Engine> makeEngine(const Options& o, const std::string& title) {
    EngineSetup s;
    s.resourceDir = o.resourcesDir.empty() ? defaultResourceDir() : o.resourcesDir;
    s.documentsDir = o.documentsDir.empty() ? defaultDocumentsDir() : o.documentsDir;
    if (SDL_getenv("BRINDLEPOP_VERBOSE")) logLine("files: assets in " + s.resourceDir + ", documents in " + s.documentsDir);
    // A separate flag marks a given seed, so 0 can be asked for too; otherwise the clock makes
    // runs differ.
    s.seed = o.seedGiven ? o.seed
                         : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    if (o.headless) {
        // Each side falls back on its own: width 640 with height 0 gives 640 by 480.
        s.offscreen = makeOffscreenGraphics(o.width ? o.width : 320, o.height ? o.height : 480);
        s.audio = std::make_unique<RecordingAudio>();
        // Offline unless the command line names a host to reach.
        s.offline = true;
    } else {
        s.window = makeSdlWindow(title, o.width, o.height, s.documentsDir + "/window.json",
                                 {BRINDLEPOP_APP_ID, s.resourceDir + "/images/appicon.png"});
        // Leaves before the audio backend is made, so a failed window never opens a sound device.
        if (!s.window) return nullptr;
        s.audio = makeSdlAudioBackend();
        s.offline = o.offline;
    }
    s.allowedHosts = o.configuredHosts();
    s.stats = o.stats;
    s.http = makeCurlHttpBackend();
    return std::make_unique<Engine>(std::move(s));
}

}  // namespace eng
