#include "engine/line_break.hpp"

#include <algorithm>
#include <utility>

namespace eng {

namespace {

// A character never at the start of a line: closing brackets and quotes,
// stops, commas and marks, the long-vowel and repeat marks, small kana,
// the signs written after a number, and a slash ("オン／オフ" holds
// together).
constexpr std::u32string_view kNoStart =
    U")]},.:;!?%/\u00BB\u2019\u201D\u203A\u2010\u2013\u2026\u2025\u2030\u00B0\u2103"
    U"\u3001\u3002\u3005\u3009\u300B\u300D\u300F\u3011\u3015\u3017\u3019\u301C\u301F\u303B"
    U"\u3041\u3043\u3045\u3047\u3049\u3063\u3083\u3085\u3087\u308E\u3095\u3096"
    U"\u309B\u309C\u309D\u309E\u30A0"
    U"\u30A1\u30A3\u30A5\u30A7\u30A9\u30C3\u30E3\u30E5\u30E7\u30EE\u30F5\u30F6"
    U"\u30FB\u30FC\u30FD\u30FE"
    U"\uFF01\uFF05\uFF09\uFF0C\uFF0F\uFF0E\uFF1A\uFF1B\uFF1F\uFF3D\uFF5D\uFF5E\uFF60"
    U"\uFF61\uFF63\uFF64\uFF65\uFF67\uFF68\uFF69\uFF6A\uFF6B\uFF6C\uFF6D\uFF6E\uFF6F\uFF70";

// A character never at the end of a line: opening brackets and quotes,
// the currency signs written before a number, and a slash.
constexpr std::u32string_view kNoEnd =
    U"([{/\u00AB\u2018\u201C\u2039"
    U"\u3008\u300A\u300C\u300E\u3010\u3014\u3016\u3018\u301D"
    U"\uFF04\uFF08\uFF0F\uFF3B\uFF5B\uFF5F\uFF62\uFFE1\uFFE5";

bool in(std::u32string_view set, char32_t c) { return set.find(c) != std::u32string_view::npos; }

// Spaces: a line may start after them, and a break drops them.
bool isSpace(char32_t c) { return c == U' ' || c == U'\t' || c == U'\u3000'; }

// No-break spaces and joiners: no line starts before or after one.
bool isGlue(char32_t c) { return c == U'\u00A0' || c == U'\u202F' || c == U'\u2007' || c == U'\u2060' || c == U'\uFEFF'; }

// Japanese and Chinese writing, which breaks between its characters: the
// ideographs, kana, the ideographic stops and brackets, and the full-width
// signs (not the full-width letters and digits, which hold together as
// Latin ones do). Hangul is not here: Korean breaks at spaces.
bool breaksAround(char32_t c) {
    const bool fullWidthLetterOrDigit =
        (c >= U'\uFF10' && c <= U'\uFF19') || (c >= U'\uFF21' && c <= U'\uFF3A') || (c >= U'\uFF41' && c <= U'\uFF5A');
    return (c >= U'\u2E80' && c <= U'\u2FDF') ||  // radicals
           (c >= U'\u3001' && c <= U'\u303F') ||  // ideographic stops, brackets, marks
           (c >= U'\u3040' && c <= U'\u30FF') ||  // hiragana, katakana
           (c >= U'\u3100' && c <= U'\u312F') ||  // bopomofo
           (c >= U'\u31C0' && c <= U'\u31FF') ||  // strokes, small katakana
           (c >= U'\u3200' && c <= U'\u4DBF') ||  // enclosed, squared, extension A
           (c >= U'\u4E00' && c <= U'\u9FFF') ||  // unified ideographs
           (c >= U'\uF900' && c <= U'\uFAFF') ||  // compatibility ideographs
           (c >= U'\uFE30' && c <= U'\uFE4F') ||  // compatibility forms
           (c >= U'\uFF01' && c <= U'\uFF9F' && !fullWidthLetterOrDigit) ||
           (c >= U'\uFFE0' && c <= U'\uFFE6') ||
           (c >= 0x20000 && c <= 0x3FFFF);  // extensions B onwards
}

// Whether a line may start at `next` when `prev` ends the one before.
bool mayBreak(char32_t prev, char32_t next) {
    if (isSpace(next) || isGlue(prev) || isGlue(next)) return false;
    if (isSpace(prev)) return true;
    if (in(kNoEnd, prev) || in(kNoStart, next)) return false;
    return breaksAround(prev) || breaksAround(next);
}

// The character at `at` and its length in bytes; a byte that starts no
// well-formed character stands for itself, one byte long.
char32_t decode(std::string_view s, size_t at, size_t* length) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char b = byte(at);
    const size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    char32_t c = n == 1 ? b : n == 2 ? b & 0x1F : n == 3 ? b & 0x0F : b & 0x07;
    bool whole = n > 0 && at + n <= s.size();
    for (size_t i = 1; whole && i < n; ++i) {
        whole = (byte(at + i) & 0xC0) == 0x80;
        c = c << 6 | (byte(at + i) & 0x3F);
    }
    *length = whole ? n : 1;
    return whole ? c : b;
}

template <typename Visit>
void eachPair(std::string_view text, Visit visit) {
    size_t at = 0, length = 0;
    char32_t prev = 0;
    for (bool first = true; at < text.size(); at += length, first = false) {
        const char32_t c = decode(text, at, &length);
        if (!first && visit(prev, c, at)) return;
        prev = c;
    }
}

std::string_view trimSpaces(std::string_view line) {
    // Back from the end, a whole character at a time.
    while (!line.empty()) {
        size_t length = 0;
        size_t start = line.size() - 1;
        while (start > 0 && (static_cast<unsigned char>(line[start]) & 0xC0) == 0x80) --start;
        const char32_t c = decode(line, start, &length);
        if (start + length != line.size() || !isSpace(c)) break;
        line.remove_suffix(line.size() - start);
    }
    return line;
}

size_t characters(std::string_view s) {
    return static_cast<size_t>(std::count_if(s.begin(), s.end(), [](char b) { return (b & 0xC0) != 0x80; }));
}

void wrapParagraph(std::string_view para, const LineFits& fits, std::vector<std::string>& lines) {
    std::vector<size_t> starts = lineStarts(para);
    starts.push_back(para.size());
    const auto line = [&](size_t from, size_t chance) { return trimSpaces(para.substr(from, starts[chance] - from)); };
    size_t from = 0, next = 0;  // the line's start, and the first chance after it
    do {
        // The furthest chance up to which the line fits; the first if none
        // does. Found in steps that double, then halve, so a long paragraph
        // on a wide line is measured a few times a line, not once a character.
        size_t last = next, step = 1, over = starts.size();
        while (last + step < over && fits(line(from, last + step))) last += std::exchange(step, step * 2);
        over = std::min(over, last + step);
        while (over - last > 1) {
            const size_t mid = last + (over - last) / 2;
            (fits(line(from, mid)) ? last : over) = mid;
        }
        // Where the text puts a space (a phrase apart, "音楽 オン／オフ"), the
        // line ends there rather than inside the next word, unless that
        // leaves it less than half full.
        if (starts[last] < para.size() && line(from, last).size() == starts[last] - from) {
            const size_t full = characters(line(from, last));
            for (size_t k = last; k-- > next;) {
                const std::string_view shorter = line(from, k);
                if (shorter.size() == starts[k] - from) continue;
                if (characters(shorter) * 2 >= full) last = k;
                break;
            }
        }
        lines.emplace_back(line(from, last));
        from = starts[last];
        next = last + 1;
    } while (from < para.size());
}

}  // namespace

std::vector<size_t> lineStarts(std::string_view paragraph) {
    std::vector<size_t> starts;
    eachPair(paragraph, [&](char32_t prev, char32_t next, size_t at) {
        if (mayBreak(prev, next)) starts.push_back(at);
        return false;
    });
    return starts;
}

bool breaksBetweenCharacters(std::string_view text) {
    bool found = false;
    eachPair(text, [&](char32_t prev, char32_t next, size_t) {
        found = !isSpace(prev) && mayBreak(prev, next);
        return found;
    });
    return found;
}

std::vector<std::string> wrapLines(std::string_view text, const LineFits& fits) {
    std::vector<std::string> lines;
    for (size_t from = 0;;) {
        const size_t end = std::min(text.find('\n', from), text.size());
        wrapParagraph(text.substr(from, end - from), fits, lines);
        if (end == text.size()) break;
        from = end + 1;
    }
    return lines;
}

}  // namespace eng
