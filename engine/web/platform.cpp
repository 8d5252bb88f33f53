#include "engine/web/platform.hpp"

#include <emscripten.h>

#include "engine/log.hpp"
#include "engine/web/fetch_http.hpp"
#include "engine/web/web_audio.hpp"
#include "engine/web/web_window.hpp"

// clang-format off
EM_JS(int, bp_online, (), { return navigator.onLine ? 1 : 0; });
EM_JS(double, bp_seed, (), { return Math.floor(Math.random() * 4294967296) + Date.now(); });
// A file of the site counts as there before it is fetched: pictures come
// when first drawn (a how-to page when it opens), and asking the file
// system alone would take a language's own picture for missing for good.
EM_JS(int, bp_file_known, (const char* path), {
    var p = UTF8ToString(path);
    if (BP.manifest[p]) return 1;
    try { return FS.isFile(FS.stat(p).mode) ? 1 : 0; } catch (e) { return 0; }
});
// The game's wait for resource files (engine/when_here.hpp): a ticket, 0 when all are here.
EM_JS(int, bp_fetch_resources, (const char* names), { return BP.fetchResources(UTF8ToString(names).split('\n')); });
EM_JS(int, bp_resources_coming, (int ticket), { return BP.tickets[ticket] ? 1 : 0; });
// clang-format on

namespace eng {

std::unique_ptr<Engine> makeWebEngine(const Options& o, WebGraphics** graphics) {
    auto window = makeWebWindow();
    if (!window) return nullptr;
    if (graphics) *graphics = &window->webGraphics();
    EngineSetup s;
    s.resourceDir = kWebResourceDir;
    s.documentsDir = kWebDocumentsDir;
    s.seed = o.seedGiven ? o.seed : static_cast<uint64_t>(bp_seed());
    s.window = std::move(window);
    s.audio = makeWebAudioBackend();
    s.http = makeFetchHttpBackend();
    // A scripted run reaches only the hosts its configuration names.
    s.offline = o.headless || o.offline;
    s.allowedHosts = o.configuredHosts();
    s.stats = o.stats;
    auto engine = std::make_unique<Engine>(std::move(s));
    // A page opens no sockets: the probe asks the browser whether it is online.
    engine->net.setProbeAnswer([](const std::string&, int) { return bp_online() != 0; });
    // Some files come only when the game asks for them (another language's fonts).
    engine->files.setFetch([](const std::vector<std::string>& names) -> std::function<bool()> {
        std::string joined;
        for (const std::string& n : names) joined += (joined.empty() ? "" : "\n") + n;
        const int ticket = bp_fetch_resources(joined.c_str());
        if (!ticket) return nullptr;
        return [ticket] { return bp_resources_coming(ticket) != 0; };
    });
    engine->renderer().setFileCheck([](const std::string& path) { return bp_file_known(path.c_str()) != 0; });
    return engine;
}

}  // namespace eng
