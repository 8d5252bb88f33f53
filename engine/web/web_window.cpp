/*
 * Bridges the engine's window interface to the page's JavaScript object BP through the EM_JS
 * functions. makeWebWindow sets up graphics first and input only if that succeeds, then creates
 * the window, whose pollEvents drains the events one by one into the engine's form.
 */
#include "engine/web/web_window.hpp"

#include <emscripten.h>

#include "engine/log.hpp"

// clang-format off
EM_JS(int, bp_init_graphics, (), { return BP.initGraphics(); });
EM_JS(void, bp_init_input, (), { BP.initInput(); });
EM_JS(int, bp_next_event, (int* out, char* key, int keyMax), { return BP.nextEvent(out, key, keyMax); });
EM_JS(void, bp_open_url, (const char* url), { BP.openURL(UTF8ToString(url)); });
// clang-format on

namespace eng {

void WebWindow::pollEvents(std::vector<PlatformEvent>& out) {
    // JavaScript receives only the address of the first field, so the order and four-byte size of
    // these fields are part of the contract with it.
    struct {
        int type;
        int id;
        float x, y;
    } raw{};
    char key[32];
    while (bp_next_event(&raw.type, key, sizeof key)) {
        PlatformEvent e;
        // The numbers backend.js pushes, in PlatformEvent::Type's order.
        if (raw.type < 0 || raw.type > static_cast<int>(PlatformEvent::Type::Suspended)) continue;
        e.type = static_cast<PlatformEvent::Type>(raw.type);
        e.touchId = raw.id;
        e.px = raw.x;
        e.py = raw.y;
        e.key = key;
        out.push_back(std::move(e));
    }
}

bool WebWindow::openURL(const std::string& url) {
    bp_open_url(url.c_str());
    return true;
}

std::unique_ptr<WebWindow> makeWebWindow() {
    if (!bp_init_graphics()) {
        logLine("graphics: the page has no WebGL canvas");
        return nullptr;
    }
    bp_init_input();
    return std::make_unique<WebWindow>();
}

}  // namespace eng
