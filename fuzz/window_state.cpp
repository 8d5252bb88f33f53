// window.json as the desktop window reads it before it opens: whatever the
// file holds, the kept state is the defaults or a size and place in range;
// saved and read again it is the same state; and fitted to a display, the
// window and its title bar lie on it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/files.hpp"
#include "engine/log.hpp"
#include "engine/sdl/sdl_devices.hpp"
#include "fuzz/scratch_dir.hpp"

namespace {

bool same(const eng::WindowState& a, const eng::WindowState& b) {
    return a.width == b.width && a.height == b.height && a.placed == b.placed && a.x == b.x && a.y == b.y &&
           a.fullscreen == b.fullscreen && a.maximized == b.maximized;
}

// The usable parts of some displays: a common one, one left of the first
// (negative places), a small one, and one smaller than any window.
constexpr eng::ScreenRect kDisplays[] = {
    {0, 0, 1920, 1050}, {-2560, -200, 2560, 1400}, {0, 0, 320, 240}, {40, 40, 20, 20}};

void checkFitted(const eng::WindowState& kept, const eng::ScreenRect& usable) {
    const eng::ScreenRect r = eng::fitWindow(kept, usable);
    const int roomW = std::max(usable.w, 32), roomH = std::max(usable.h - eng::kTitleBarRoom, 32);
    const int top = usable.y + eng::kTitleBarRoom;
    if (r.w < 32 || r.h < 32 || r.w > roomW || r.h > roomH) __builtin_trap();
    if (r.x < usable.x || r.x + r.w > usable.x + roomW || r.y < top || r.y + r.h > top + roomH) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string dir = (eng::setLogSink([](const std::string&) {}), fuzz::scratchDir("window"));
    static const std::string file = dir + "/window.json", again = dir + "/window-again.json";
    fuzz::emptyDir(dir);
    if (!eng::Files::writePathAtomic(file, std::string(reinterpret_cast<const char*>(data), size))) return 0;

    eng::WindowState kept = eng::loadWindowState(file);
    if ((kept.width == 0) != (kept.height == 0)) __builtin_trap();
    if (kept.width && (kept.width < 32 || kept.width > 16384 || kept.height < 32 || kept.height > 16384))
        __builtin_trap();
    if (kept.placed && (std::llabs(kept.x) > (1 << 20) || std::llabs(kept.y) > (1 << 20))) __builtin_trap();
    if (!kept.placed && (kept.x || kept.y)) __builtin_trap();

    if (!eng::saveWindowState(again, kept) || !same(eng::loadWindowState(again), kept)) __builtin_trap();

    // As the window opens: a size never kept is the default one.
    if (!kept.width) kept.width = 480, kept.height = 720;
    for (const eng::ScreenRect& usable : kDisplays) checkFitted(kept, usable);
    return 0;
}
