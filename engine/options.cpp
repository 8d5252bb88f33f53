/*
 * Turns the command line into an Options value, and writes the help text and the man page from the
 * table that also drives the parsing. Parsing takes two passes: the first splits "--name=value"
 * words and finds where the options end, asking the table how many words an option takes, and the
 * second walks the split words and fills the fields. Either pass stops at the first problem and
 * leaves a line in Options::error, so a caller has to look there before using the other fields.
 * The strict number readers and urlHost serve the parser and configuredHosts.
 */
#include "engine/options.hpp"

#include <cctype>
#include <cerrno>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/log.hpp"

#ifndef BRINDLEPOP_VERSION
#define BRINDLEPOP_VERSION "unknown"
#endif

namespace eng {

namespace {

// Every option the executable takes, the engine's and the game's: --help and
// the man page are both written from this one table.
struct OptionDoc {
    const char* name;
    const char* value;  // "" for a switch
    const char* help;
};
// The value column is read as data, not just printed: empty text makes a switch, and a space in it
// adds one more word to take. Writing "KEY VALUE" for --config would make it swallow two words. An
// option added here without a branch in parseOptions ends up in Options::rest.
constexpr OptionDoc kOptionDocs[] = {
    {"--help", "", "print this help and exit"},
    {"--version", "", "print the name and version and exit"},
    {"--headless", "", "no window, no sound device, a virtual clock run as fast as it goes"},
    {"--offline", "", "no network in a window either"},
    {"--config", "KEY=VALUE", "override a configuration default (hosts, URLs); repeatable"},
    {"--seed", "N", "seed the one random source, so a run replays exactly"},
    {"--documents", "DIR", "the folder for settings.json and levels.json (default: the per-user data folder)"},
    {"--resources", "DIR", "the assets folder"},
    {"--script", "FILE", "a scripted run: lines 'at MS tap X Y', 'at MS key NAME', 'at MS shot FILE.png', ..."},
    {"--size", "WxH", "window size, or the size of headless shots (each 32 to 8192)"},
    {"--duration", "MS", "a headless run stops after this much virtual time at the latest"},
    {"--stats", "", "print frames, pixels, frame times and memory every ten seconds and at exit"},
    {"--level", "MODE POSITION", "jump straight to a level: MODE 1 to 5, POSITION in the levels table"},
    {"--board", "FILE", "with --level: lay a board written as text over the level"},
    {"--lang", "CODE", "play in this language (en, de, fr, es, it, pt_BR, ru, ja, zh_CN, ko; pseudo)"},
};

bool isKnown(const std::string& name) {
    for (const OptionDoc& d : kOptionDocs)
        if (name == d.name) return true;
    return false;
}

// A switch: "--name=value" is refused for these, split for every other option.
bool isSwitch(const std::string& name) {
    for (const OptionDoc& d : kOptionDocs)
        if (name == d.name) return !*d.value;
    return false;
}

// How many words follow an option as its values: "MODE POSITION" is two.
size_t valueCount(const std::string& name) {
    // Counts the spaces in the value column and adds one: "MODE POSITION" has one space and gives
    // 2, "KEY=VALUE" has none and gives 1. Switches and unknown names give 0.
    for (const OptionDoc& d : kOptionDocs)
        if (name == d.name) return *d.value ? 1 + static_cast<size_t>(std::count(d.value, d.value + std::strlen(d.value), ' ')) : 0;
    return 0;
}

// Roff's own characters in a text: a backslash, and a dash that is a minus.
std::string roff(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Roff reads a line that begins with a dot as a request, so such a dot gets the zero-width
        // \& before it.
        if (text[i] == '\\') out += "\\e";
        else if (text[i] == '-') out += "\\-";
        else if (text[i] == '.' && (i == 0 || text[i - 1] == '\n')) out += "\\&.";
        else out += text[i];
    }
    return out;
}

}  // namespace

std::string usageText(const std::string& program) {
    std::string out = "usage: " + program + " [OPTION]...\n";
    for (const OptionDoc& d : kOptionDocs) {
        std::string left = std::string(d.name) + (*d.value ? std::string(" ") + d.value : "");
        // Pads the left column to 23 characters so the help texts line up; a longer one still gets
        // a space before its help.
        left.resize(std::max<size_t>(left.size() + 1, 23), ' ');
        out += "  " + left + d.help + "\n";
    }
    return out;
}

std::string manPage(const std::string& program, const std::string& summary) {
    // The arguments of .TH are title, section, date, source and manual. The date stays empty, so
    // the page depends on nothing but the two arguments and the build's version.
    std::string out = ".TH " + program + " 6 \"\" \"" + program + " " + BRINDLEPOP_VERSION + "\" \"Games\"\n";
    out += ".SH NAME\n" + program + " \\- " + roff(summary) + "\n";
    out += ".SH SYNOPSIS\n.B " + program + "\n[\\fIOPTION\\fR]...\n";
    // These paragraphs are roff already and do not pass through roff(), so an option's dashes or a
    // backslash in them must be escaped by hand.
    out += ".SH DESCRIPTION\nA match-three puzzle game: swap a candy with a neighbour, line up three or more "
           "of a kind, and clear sixty levels in five modes.\n";
    out += "An option's value may follow it as the next word or after an equals sign "
           "(\\fB\\-\\-size=640x960\\fR); \\fB\\-\\-\\fR ends the options.\n";
    out += ".SH OPTIONS\n";
    for (const OptionDoc& d : kOptionDocs) {
        // After .TP the next line is the tag and what follows is its indented text, hence the
        // newline between the option and its help.
        out += ".TP\n.B " + roff(d.name);
        if (*d.value) out += " \\fI" + roff(d.value) + "\\fR";
        out += "\n" + roff(d.help) + "\n";
    }
    out += ".SH FILES\n.TP\n.I ~/.local/share/Brindlepop/Brindlepop/\nsettings.json and levels.json, "
           "the saved settings and progress (\\fB$XDG_DATA_HOME\\fR when set), and window.json, "
           "the window's size and place.\n";
    out += ".SH EXIT STATUS\n0 when the game ends; 2 when an option or its value is wrong (one line says what).\n";
    return out;
}

std::string buildVersion() { return BRINDLEPOP_VERSION; }

std::string versionText(const std::string& name) { return name + " " + BRINDLEPOP_VERSION; }

// After the scheme, "user@host:8080/x" gives "host". The host keeps its letter case, as just a
// lowered copy of the first eight characters is used to compare the scheme.
std::string urlHost(const std::string& url) {
    std::string lower;
    for (char c : url.substr(0, 8)) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    size_t start;
    if (lower.rfind("http://", 0) == 0) start = 7;
    else if (lower.rfind("https://", 0) == 0) start = 8;
    else return "";
    // With no '/', '?' or '#' the count is far too large, and substr cuts it down to the rest of
    // the text.
    std::string auth = url.substr(start, url.find_first_of("/?#", start) - start);
    // The last '@' ends the user part, so "a@b@host" still gives "host".
    if (auto at = auth.rfind('@'); at != std::string::npos) auth = auth.substr(at + 1);
    // A bracketed IPv6 host has colons of its own, so it must be taken out before the port is cut
    // at the first colon. The brackets are dropped, and a missing ']' gives "".
    if (!auth.empty() && auth[0] == '[') {
        const auto close = auth.find(']');
        return close == std::string::npos ? "" : auth.substr(1, close - 1);
    }
    return auth.substr(0, auth.find(':'));
}

bool parseNumber(const std::string& text, double lo, double hi, double* out) {
    if (text.empty() || text.size() > 64) return false;
    // This filter keeps out what strtod would accept by itself: leading spaces, "nan", "inf" and
    // hexadecimal.
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c)) && c != '-' && c != '+' && c != '.' && c != 'e' && c != 'E')
            return false;
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // A number that stops early is refused: for "1e" strtod reads the 1 and leaves end at the 'e'.
    // ERANGE covers values too small as well as too large. On refusal *out keeps its old value.
    if (*end || errno == ERANGE || !std::isfinite(v) || v < lo || v > hi) return false;
    *out = v;
    return true;
}

bool parseWhole(const std::string& text, long long lo, long long hi, long long* out) {
    const size_t digitsFrom = !text.empty() && text[0] == '-' ? 1 : 0;
    // Refuses "" and a lone "-". Twenty characters are enough for the longest long long, a minus
    // and 19 digits; what still overflows at that length is caught by ERANGE below.
    if (text.size() <= digitsFrom || text.size() > 20) return false;
    for (size_t i = digitsFrom; i < text.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    errno = 0;
    const long long v = std::strtoll(text.c_str(), nullptr, 10);
    if (errno == ERANGE || v < lo || v > hi) return false;
    *out = v;
    return true;
}

std::vector<std::string> Options::configuredHosts() const {
    std::vector<std::string> hosts;
    for (const auto& [key, value] : config) {
        std::string h = urlHost(value);
        // A value that is no http(s) URL counts as a host when its key contains "host", and is
        // then taken whole, with a port if it has one. Other values are skipped.
        if (h.empty() && key.find("host") != std::string::npos) h = value;
        if (!h.empty()) hosts.push_back(h);
    }
    return hosts;
}

Options parseOptions(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return parseOptions(args);
}

Options parseOptions(const std::vector<std::string>& given) {
    Options o;
    // As GNU programs do: "--name=value" is "--name value", and "--" ends the
    // options (the game takes no other words, so anything after it is wrong).
    // The words an option takes are its values as they stand, even one that
    // looks like an option ("--documents --odd=name" is a folder's name).
    std::vector<std::string> args;
    size_t values = 0;  // words still to take as they stand
    for (size_t i = 0; i < given.size() && o.error.empty(); ++i) {
        const std::string& a = given[i];
        // Tested before anything else, so that even "--" can be a value: "--documents --" names a
        // folder.
        if (values > 0) {
            args.push_back(a);
            --values;
            continue;
        }
        const auto eq = a.find('=');
        if (a == "--") {
            if (i + 1 < given.size()) o.error = "unexpected argument " + logValue(given[i + 1]);
            break;
        }
        if (a.rfind("--", 0) != 0 || eq == std::string::npos) {
            args.push_back(a);
            // An unknown word counts 0 values, so the word after it is examined as an option
            // again.
            values = valueCount(a);
            continue;
        }
        const std::string name = a.substr(0, eq);
        if (name == "--") o.error = "unknown option " + logValue(a);  // "--=x" names no option
        if (!isKnown(name)) {
            // Whole, for the game to name: it is not known to take a value.
            args.push_back(a);
            continue;
        }
        if (isSwitch(name)) o.error = name + " takes no value";
        args.push_back(name);
        args.push_back(a.substr(eq + 1));
        // One value came after the equals sign, so one fewer is still to come: 2 - 1 = 1 for
        // --level, 0 for --size.
        values = valueCount(name) > 0 ? valueCount(name) - 1 : 0;  // "--level=3 1"
    }
    // Errors of the first pass win over the whole line, even over --help: "--help --headless=1"
    // reports the error and leaves help false.
    if (!o.error.empty()) return o;
    // Moves i onto the value, so the loop's own ++i goes on to the next option. At the end of the
    // line it sets the error and returns null.
    auto value = [&](size_t& i) -> const std::string* {
        if (i + 1 >= args.size()) {
            o.error = args[i] + " needs a value";
            return nullptr;
        }
        return &args[++i];
    };
    // A folder or file option may not be empty (that would quietly mean "here").
    auto path = [&](size_t& i, std::string* out) {
        const std::string* v = value(i);
        if (!v) return;
        // value() has moved i by one, so the option's name is now at i - 1.
        if (v->empty()) o.error = args[i - 1] + " takes a path, not an empty text";
        else *out = *v;
    };
    for (size_t i = 0; i < args.size() && o.error.empty(); ++i) {
        const std::string& a = args[i];
        const std::string* v = nullptr;
        if (a == "--help" || a == "--version") {
            (a == "--help" ? o.help : o.version) = true;
            break;
        } else if (a == "--headless") o.headless = true;
        else if (a == "--offline") o.offline = true;
        else if (a == "--stats") o.stats = true;
        else if (a == "--config") {
            if (!(v = value(i))) break;
            // The first '=' splits, so "a=b=c" is key "a" with value "b=c". An empty value is
            // accepted, an empty key is not. Repeated keys are all kept, in order.
            const auto eq = v->find('=');
            if (eq == std::string::npos || eq == 0) o.error = "--config takes KEY=VALUE, not " + logValue(*v);
            else o.config.emplace_back(v->substr(0, eq), v->substr(eq + 1));
        } else if (a == "--seed") {
            if (!(v = value(i))) break;
            // Any unsigned 64-bit number; strtoull alone would take "-5" or " 5".
            bool digits = !v->empty() && v->size() <= 20;
            for (char c : *v) digits = digits && std::isdigit(static_cast<unsigned char>(c));
            // strtoull sets errno on overflow but does not clear it on success, so an old ERANGE
            // would refuse a good seed. Twenty digits can still be too large, which is why the
            // length test alone is not enough.
            errno = 0;
            if (digits) o.seed = std::strtoull(v->c_str(), nullptr, 10);
            if (!digits || errno == ERANGE) o.error = "--seed takes a whole number from 0 to 18446744073709551615, not " + logValue(*v);
            o.seedGiven = true;
        } else if (a == "--documents") {
            path(i, &o.documentsDir);
        } else if (a == "--resources") {
            path(i, &o.resourcesDir);
        } else if (a == "--script") {
            path(i, &o.scriptFile);
        } else if (a == "--size") {
            if (!(v = value(i))) break;
            const auto x = v->find('x');
            long long w = 0, h = 0;
            if (x == std::string::npos || !parseWhole(v->substr(0, x), 32, 8192, &w) ||
                !parseWhole(v->substr(x + 1), 32, 8192, &h))
                o.error = "--size takes WxH, each from 32 to 8192, not " + logValue(*v);
            // The range fits an int. After an error these may hold half a size, 640 and 0 for
            // "640x9".
            o.width = static_cast<int>(w);
            o.height = static_cast<int>(h);
        } else if (a == "--duration") {
            if (!(v = value(i))) break;
            o.durationGiven = true;
            // parseNumber includes both ends of its range, so "0" gets through it and needs the
            // second test.
            if (!parseNumber(*v, 0, kMaxRunMs, &o.durationMs) || o.durationMs <= 0)
                o.error = "--duration takes milliseconds above 0 and at most " +
                          std::to_string(static_cast<long long>(kMaxRunMs)) + ", not " + logValue(*v);
        } else {
            // The game's options (--level, --board, --lang) and their values, for the game to read.
            o.rest.push_back(a);
            // Values are copied unchecked and a missing one is no error here: "--level 3" at the
            // end of the line leaves two words in rest, "--level=3 1" leaves three.
            for (size_t n = valueCount(a); n > 0 && i + 1 < args.size(); --n) o.rest.push_back(args[++i]);
        }
    }
    return o;
}

}  // namespace eng
