#include "engine/log.hpp"

#include <algorithm>
#include <cstdio>
#include <unordered_set>

namespace eng {
namespace {
// The log is the one process-wide service: it must work before any engine
// exists (option parsing, backend start-up) and after it is gone.
std::function<void(const std::string&)>& sink() {
    static std::function<void(const std::string&)> s;
    return s;
}
std::unordered_set<std::string>& seen() {
    static std::unordered_set<std::string> s;
    return s;
}

// "scheme://user:pass@host": the part before the "@" of an authority goes.
// Linear in the text (authorities never overlap: each ends at the latest at
// the next "://"'s slash), so a huge value costs no more than its length.
std::string maskUserInfo(const std::string& text) {
    std::string out;
    size_t copied = 0;
    for (size_t at = text.find("://"); at != std::string::npos; at = text.find("://", at + 3)) {
        const size_t start = at + 3;
        const size_t end = std::min(text.find_first_of("/?# \"'", start), text.size());
        size_t sign = end;
        while (sign > start && text[sign - 1] != '@') --sign;
        if (sign == start) continue;  // no "@" in this authority
        out.append(text, copied, start - copied);
        out += "***";
        copied = sign - 1;
    }
    if (copied == 0) return text;
    out.append(text, copied, std::string::npos);
    return out;
}
}  // namespace

std::string logValue(const std::string& raw) {
    constexpr size_t kShown = 80;
    // Masked before it is cut: a cut inside the user part would leave no
    // "@" to find, and the start of a password would show.
    const std::string value = maskUserInfo(raw);
    if (value.size() <= kShown) return "\"" + value + "\"";
    // Cut at a character boundary, not inside a UTF-8 sequence.
    size_t cut = kShown;
    while (cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xc0) == 0x80) --cut;
    return "\"" + value.substr(0, cut) + "...\" (" + std::to_string(raw.size()) + " bytes)";
}

std::string cleanLogLine(const std::string& raw) {
    static const char* const hex = "0123456789abcdef";
    // Masked before it is cut, as a value is.
    const std::string line = maskUserInfo(raw);
    std::string out;
    out.reserve(std::min(line.size(), kMaxLogLine) + 16);
    for (size_t i = 0; i < line.size() && out.size() < kMaxLogLine; ++i) {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '\t') out += "\\t";
        else if (c < 0x20 || c == 0x7f) out += std::string("\\x") + hex[c >> 4] + hex[c & 15];
        else out += static_cast<char>(c);
    }
    if (out.size() >= kMaxLogLine && line.size() > kMaxLogLine) out += "... (cut)";
    return out;
}

void logLine(const std::string& raw) {
    const std::string line = cleanLogLine(raw);
    if (sink()) {
        sink()(line);
        return;
    }
    std::fprintf(stderr, "%s\n", line.c_str());
}

void logOnce(const std::string& key, const std::string& line) {
    if (seen().insert(key).second) logLine(line);
}

void setLogSink(std::function<void(const std::string&)> s) { sink() = std::move(s); }

void resetLogOnce() { seen().clear(); }

}  // namespace eng
