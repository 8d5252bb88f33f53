#pragma once
// The command line the executable shares with tests, tools and bug reports:
//   --headless            no window, no audio device, virtual clock, offline
//   --offline             no network, even in a window
//   --config KEY=VALUE    overrides a configuration default (repeatable)
//   --seed N              seeds the random source (default: from the clock)
//   --documents DIR       the per-user documents folder
//   --resources DIR       the read-only assets folder
//   --script FILE         a scripted run (see script.hpp)
//   --size WxH            window size, or the size of a headless shot
//   --stats               print frames and pixels drawn, CPU per second and frame
//                         times every ten seconds and at exit
//   --duration MS         a headless run ends here at the latest (default 10000,
//                         which a scripted run does without: it ends at its quit
//                         or its last line)
//   --help, --version     print the usage or the name and version, and exit 0
// A value may also follow its option after "=" (--size=640x960), and "--"
// ends the options. The words an option takes are its values as they stand,
// even ones that start with "--".
// Options it does not know are left in `rest`, in order, for the game.
// Every value is checked for form and range: a value that is not what its
// option takes leaves one line in `error`, and the executable exits with 2
// instead of running a game that could never end or that nobody asked for.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace eng {

struct Options {
    bool headless = false;
    bool offline = false;
    std::vector<std::pair<std::string, std::string>> config;
    bool seedGiven = false;
    uint64_t seed = 0;
    std::string documentsDir, resourcesDir, scriptFile;
    int width = 0, height = 0;
    double durationMs = 10000;  // > 0 and at most kMaxRunMs
    bool durationGiven = false; // --duration named: it bounds a scripted run too
    bool stats = false;
    bool help = false, version = false;  // the rest of the line is then not read
    std::vector<std::string> rest;
    std::string error;  // "" when the line parsed

    // The hosts named by --config values: a headless run may reach only these.
    std::vector<std::string> configuredHosts() const;
};

// The longest run, in milliseconds of game time, that a duration or a
// script's time may name: a day.
constexpr double kMaxRunMs = 24.0 * 3600 * 1000;

// Strict readers for outside text: the whole text must be the number (no
// spaces, no trailing characters, no "nan" or "inf") and lie in [lo, hi].
bool parseNumber(const std::string& text, double lo, double hi, double* out);
bool parseWhole(const std::string& text, long long lo, long long hi, long long* out);

Options parseOptions(int argc, char** argv);

// What --help prints: a line of usage, then every option on a line of its own
// (the engine's and the game's). Ends with a newline.
std::string usageText(const std::string& program);
// What --version prints: "NAME VERSION", the version the build was made as.
std::string versionText(const std::string& name);
// The version the build was made as: the one the game shows everywhere.
std::string buildVersion();
// The man page (section 6, in roff), written from the same table as usageText.
std::string manPage(const std::string& program, const std::string& summary);
Options parseOptions(const std::vector<std::string>& args);

// The host part of an http(s) URL, or "" when it is not one.
std::string urlHost(const std::string& url);

}  // namespace eng
