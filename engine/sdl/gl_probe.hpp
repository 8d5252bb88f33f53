#pragma once
// Whether OpenGL on this desktop is a software rasteriser, learnt before the
// window opens and, where the display can tell, without loading GL at all.
//
// Hardware GL on X needs direct rendering, which the X server offers through
// its DRI3 or DRI2 extension (or the NVIDIA driver's own GLX); a server with
// none of them (a virtual display, a remote one) can only have GL drawn in
// software. Only where one is offered is a child process asked to open a GL
// context and name its renderer, so the GL driver and its threads never load
// into ours; the parent waits for that answer.
#include <string>

namespace eng {

enum class GlKind { Software, Hardware, Unknown };

// What the display alone tells: Software where it leaves GL no way to
// hardware (or LIBGL_ALWAYS_SOFTWARE asks for software), else Unknown.
// videoDriver is the SDL driver asked for ("" when none is).
struct DisplayFacts {
    std::string videoDriver;
    bool alwaysSoftware = false;  // LIBGL_ALWAYS_SOFTWARE set, and not to "0"
    bool xReachable = false;      // an X display answered
    bool directRendering = false; // ... and offers DRI3, DRI2 or NVIDIA's GLX
};
GlKind glKindFrom(const DisplayFacts& facts);

// The facts of this process's environment and X display ($DISPLAY).
DisplayFacts displayFacts();

// The answer for this desktop: from the display where it tells, else from a
// child process (Unknown when that fails). `asked` says which way it went.
GlKind glKind(bool* askedChild = nullptr);

}  // namespace eng
