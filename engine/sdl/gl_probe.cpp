/*
 * Tells software GL from hardware GL in two stages, the cheap one first. displayFacts collects
 * what the environment and the X server reveal, and glKindFrom judges those facts without touching
 * the system itself. Where that leaves the matter Unknown, glKind has childSaysSoftware fork a
 * process that creates a real context and sends one byte back through a pipe.
 */
#include "engine/sdl/gl_probe.hpp"

#include <SDL.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace eng {

namespace {

// SDL takes X first where no driver is named.
bool isX11(const std::string& driver) { return driver.empty() || SDL_strcasecmp(driver.c_str(), "x11") == 0; }

// The few Xlib calls we need, from the library SDL itself loads: no X
// headers and no link-time dependency on it.
struct Xlib {
    // Declared first because members are initialised in declaration order and the lookups below
    // read lib. The destructor unloads it, so a display must be closed while the Xlib object still
    // lives.
    void* lib = SDL_LoadObject("libX11.so.6");
    using Open = void* (*)(const char*);
    using Query = int (*)(void*, const char*, int*, int*, int*);
    using Close = int (*)(void*);
    Open open = lib ? reinterpret_cast<Open>(SDL_LoadFunction(lib, "XOpenDisplay")) : nullptr;
    Query query = lib ? reinterpret_cast<Query>(SDL_LoadFunction(lib, "XQueryExtension")) : nullptr;
    Close close = lib ? reinterpret_cast<Close>(SDL_LoadFunction(lib, "XCloseDisplay")) : nullptr;
    ~Xlib() {
        if (lib) SDL_UnloadObject(lib);
    }
    bool ok() const { return open && query && close; }
};

// A child opens a GL context and names its renderer. -1: no answer.
int childSaysSoftware() {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    const pid_t child = fork();
    if (child < 0) {
        close(fds[0]);
        close(fds[1]);
        return -1;
    }
    if (child == 0) {
        close(fds[0]);
        char answer = 's';  // no GL at all counts as software
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
            SDL_Window* w = SDL_CreateWindow("", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
            SDL_GLContext gl = w ? SDL_GL_CreateContext(w) : nullptr;
            using GetString = const unsigned char* (*)(unsigned);
            auto get = gl ? reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString")) : nullptr;
            const unsigned char* name = get ? get(0x1F01 /* GL_RENDERER */) : nullptr;
            if (name) {
                const std::string n(reinterpret_cast<const char*>(name));
                const bool soft = n.find("llvmpipe") != std::string::npos || n.find("softpipe") != std::string::npos ||
                                  n.find("swrast") != std::string::npos || n.find("Software") != std::string::npos;
                answer = soft ? 's' : 'g';
            }
        }
        if (write(fds[1], &answer, 1) != 1) answer = 0;
        // _exit skips the exit handlers and stdio buffers inherited from the parent, which exit
        // would run and flush here as well.
        _exit(0);
    }
    // If the parent kept its own write end open, the read below would block forever when the child
    // died before answering. Closed, such a death reads as end of file: got is 0 and the result
    // -1.
    close(fds[1]);
    char answer = 0;
    const ssize_t got = read(fds[0], &answer, 1);
    close(fds[0]);
    int status = 0;
    // Reaps the child so that no zombie stays behind; its status is ignored, since only the byte
    // counts.
    waitpid(child, &status, 0);
    if (got != 1) return -1;
    return answer == 's' ? 1 : 0;
}

}  // namespace

GlKind glKindFrom(const DisplayFacts& f) {
    if (f.alwaysSoftware) return GlKind::Software;
    // An X display that did not answer proves nothing: xReachable false gives Unknown, and glKind
    // goes on to the child. Reachable with directRendering false gives Software.
    if (isX11(f.videoDriver) && f.xReachable && !f.directRendering) return GlKind::Software;
    return GlKind::Unknown;
}

DisplayFacts displayFacts() {
    DisplayFacts f;
    if (const char* d = SDL_GetHint(SDL_HINT_VIDEODRIVER)) f.videoDriver = d;
    const char* soft = std::getenv("LIBGL_ALWAYS_SOFTWARE");
    // Unset, empty and "0" leave this false; other text sets it, so "1" does and so does "false".
    f.alwaysSoftware = soft && *soft && SDL_strcmp(soft, "0") != 0;
    // Where the answer is already known, or the display is not X, no X connection is opened.
    if (f.alwaysSoftware || !isX11(f.videoDriver)) return f;
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name) return f;
    Xlib x;
    if (!x.ok()) return f;
    void* display = x.open(name);
    if (!display) return f;
    f.xReachable = true;
    for (const char* ext : {"DRI3", "DRI2", "NV-GLX"}) {
        int opcode = 0, event = 0, error = 0;
        if (x.query(display, ext, &opcode, &event, &error)) f.directRendering = true;
    }
    x.close(display);
    return f;
}

GlKind glKind(bool* askedChild) {
    if (askedChild) *askedChild = false;
    const GlKind told = glKindFrom(displayFacts());
    if (told != GlKind::Unknown) return told;
    if (askedChild) *askedChild = true;
    const int soft = childSaysSoftware();
    return soft < 0 ? GlKind::Unknown : soft ? GlKind::Software : GlKind::Hardware;
}

}  // namespace eng
