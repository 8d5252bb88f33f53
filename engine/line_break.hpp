#pragma once
// Where a line of UTF-8 text may break, and a text filled into lines: one
// rule for the desktop and the browser, so both wrap a caption alike.
//
// Latin, Cyrillic and Korean text breaks at spaces only, never inside a
// word or a number. Japanese and Chinese text may break between any two of
// its characters, as a careful typesetter would: never before a closing
// bracket, a full stop or comma, "！" "？", the long-vowel mark "ー",
// the repeat marks or a small kana ("っ" "ャ"), and never after an opening
// bracket "（" "「". A no-break space glues its neighbours; a break at
// spaces drops them.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// Byte offsets in a paragraph (text without '\n') where a new line may
// start, in order; never 0 nor the paragraph's end.
std::vector<size_t> lineStarts(std::string_view paragraph);

// Whether the text may break anywhere but at a space (it holds Japanese
// or Chinese).
bool breaksBetweenCharacters(std::string_view text);

// Whether one line, without the spaces a break drops, fits the width.
using LineFits = std::function<bool(std::string_view line)>;

// The text's lines: at each '\n', then as many of a paragraph's pieces
// between break chances as fit. A piece that fits no line alone (a word
// longer than the width) has a line of its own, wider than the rest.
std::vector<std::string> wrapLines(std::string_view text, const LineFits& fits);

}  // namespace eng
