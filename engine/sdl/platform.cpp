#include "engine/sdl/platform.hpp"

#include <SDL.h>

#include <chrono>
#include <filesystem>

#include "engine/headless/recording_audio.hpp"
#include "engine/log.hpp"
#include "engine/sdl/curl_http.hpp"
#include "engine/sdl/sdl_audio.hpp"
#include "engine/sdl/sdl_graphics.hpp"
#include "engine/sdl/sdl_window.hpp"

#ifndef BRINDLEPOP_SOURCE_ASSETS
#define BRINDLEPOP_SOURCE_ASSETS ""
#endif
#ifndef BRINDLEPOP_INSTALLED_ASSETS
#define BRINDLEPOP_INSTALLED_ASSETS ""
#endif

namespace eng {

std::string defaultResourceDir() {
    // Next to the executable first (an unpacked build), then the installed
    // share folder, then the source tree the build came from.
    std::error_code ec;
    if (char* base = SDL_GetBasePath()) {
        std::string dir = std::string(base) + "assets";
        SDL_free(base);
        if (std::filesystem::is_directory(dir, ec)) return dir;
    }
    for (const char* dir : {BRINDLEPOP_INSTALLED_ASSETS, BRINDLEPOP_SOURCE_ASSETS})
        if (*dir && std::filesystem::is_directory(dir, ec)) return dir;
    return "assets";
}

std::string defaultDocumentsDir() {
    if (char* pref = SDL_GetPrefPath("Brindlepop", "Brindlepop")) {
        std::string dir(pref);
        SDL_free(pref);
        if (!dir.empty() && dir.back() == '/') dir.pop_back();
        return dir;
    }
    return "documents";
}

std::unique_ptr<Engine> makeEngine(const Options& o, const std::string& title) {
    EngineSetup s;
    s.resourceDir = o.resourcesDir.empty() ? defaultResourceDir() : o.resourcesDir;
    s.documentsDir = o.documentsDir.empty() ? defaultDocumentsDir() : o.documentsDir;
    s.seed = o.seedGiven ? o.seed
                         : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    if (o.headless) {
        s.offscreen = makeOffscreenGraphics(o.width ? o.width : 320, o.height ? o.height : 480);
        s.audio = std::make_unique<RecordingAudio>();
        // Offline unless the command line names a host to reach.
        s.offline = true;
    } else {
        s.window = makeSdlWindow(title, o.width ? o.width : 480, o.height ? o.height : 720);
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
