// How the launch learns whether GL is software: from the display where it
// can tell, so that no child process has to open GL and be waited for.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/files.hpp"
#include "engine/sdl/gl_probe.hpp"
#include "tests/support/headless.hpp"

namespace {

TEST(GlProbe, TheDisplayTellsSoftwareOnlyWhereItLeavesNoWayToHardware) {
    struct Case {
        const char* what;
        eng::DisplayFacts facts;
        eng::GlKind want;
    };
    const Case cases[] = {
        {"an X server without direct rendering", {"", false, true, false}, eng::GlKind::Software},
        {"the X driver named, no direct rendering", {"X11", false, true, false}, eng::GlKind::Software},
        {"an X server with direct rendering", {"", false, true, true}, eng::GlKind::Unknown},
        {"no X server answered", {"", false, false, false}, eng::GlKind::Unknown},
        {"another video driver", {"wayland", false, true, false}, eng::GlKind::Unknown},
        {"software asked for", {"wayland", true, false, true}, eng::GlKind::Software},
    };
    for (const Case& c : cases) EXPECT_EQ(eng::glKindFrom(c.facts), c.want) << c.what;
}

TEST(GlProbe, ALaunchOnAVirtualDisplayAsksNoChildProcess) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    const eng::DisplayFacts facts = eng::displayFacts();
    if (!facts.xReachable || facts.directRendering) GTEST_SKIP() << "not a display without direct rendering";
    testing_support::TempDir dir;
    const std::string script = dir.file("s.txt"), log = dir.file("log.txt");
    ASSERT_TRUE(eng::Files::writePathAtomic(script, "at 100 quit\n"));
    const std::string cmd = "ASAN_OPTIONS=detect_leaks=0 BRINDLEPOP_VERBOSE=1 " + std::string(BRINDLEPOP_EXE) +
                            " --offline --size 320x480 --documents " + dir.path() + " --script " + script + " > " +
                            log + " 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("window: GL is software (the display says so)"), std::string::npos) << text.str();
}

}  // namespace
