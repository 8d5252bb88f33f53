#include "engine/line_break.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every character one cell wide: a line fits when it has at most `width` characters.
eng::LineFits cells(size_t width) {
    return [width](std::string_view line) {
        size_t n = 0;
        for (unsigned char b : line) n += (b & 0xC0) != 0x80;
        return n <= width;
    };
}

std::string wrapped(const std::string& text, size_t width) {
    std::string out;
    for (const std::string& line : eng::wrapLines(text, cells(width))) out += (out.empty() ? "" : "|") + line;
    return out;
}

struct Case {
    const char* why;
    const char* text;
    size_t width;
    const char* lines;  // '|' between lines
};

TEST(LineBreak, LinesBreakWhereATypesetterWould) {
    const Case cases[] = {
        // Latin and Korean: at spaces, which the break drops; a word longer than the line stays whole.
        {"latin fills each line", "Swap two candies to match three", 12, "Swap two|candies to|match three"},
        {"a word is never split", "Supercalifragilistic is long", 5, "Supercalifragilistic|is|long"},
        {"spaces at a break go", "one   two", 4, "one|two"},
        {"a no-break space holds a number", "Score 1\u00A0000\u00A0000 now", 8, "Score|1\u00A0000\u00A0000|now"},
        {"a line break is kept, blank lines too", "a\n\nb c", 1, "a||b|c"},
        {"korean breaks at spaces only", "캔디를 바꿔서 세 개를 맞추세요", 8, "캔디를 바꿔서|세 개를|맞추세요"},
        {"korean words hold their brackets", "캔디(왼쪽)를 보세요", 3, "캔디(왼쪽)를|보세요"},
        // Japanese: between characters, but not before closing marks nor after opening ones.
        {"no opening bracket ends a line", "あいうえお（右）。", 6, "あいうえお|（右）。"},
        {"no stop starts a line", "あいうえおか。きく", 6, "あいうえお|か。きく"},
        {"no long-vowel mark starts a line", "スーパー", 3, "スー|パー"},
        {"no small kana starts a line", "シャッフル", 3, "シャッ|フル"},
        {"no marks start a line", "やったね！？", 4, "やった|ね！？"},
        {"no closing quote starts a line", "「すごい」と", 4, "「すご|い」と"},
        {"a latin word holds together", "Brindlepopをあそぼう", 8, "Brindlepop|をあそぼう"},
        {"a number holds together", "レベル58をクリア", 4, "レベル|58をク|リア"},
        {"a slash holds its numbers", "17／18ページ", 3, "17／18|ページ"},
        {"a space is a chance too", "あそびかた 17", 6, "あそびかた|17"},
        {"a space is the better break", "音楽 オン／オフ", 6, "音楽|オン／オフ"},
        {"unless it leaves the line short", "あ いうえおかきく", 6, "あ いうえお|かきく"},
        {"a no-break space glues kana", "あ\u00A0い", 1, "あ\u00A0い"},
        {"ideographic space goes at a break", "あい\u3000うえ", 2, "あい|うえ"},
        // Chinese: the same, with its own stops and quotes.
        {"no comma starts a line", "连成一行，就能消除。", 4, "连成一|行，就能|消除。"},
        {"quotes stay with their words", "点击“开始”按钮", 3, "点击|“开|始”按|钮"},
        {"full-width digits hold together", "第１２关", 2, "第|１２|关"},
    };
    for (const Case& c : cases) EXPECT_EQ(wrapped(c.text, c.width), c.lines) << c.why << ": " << c.text;
}

TEST(LineBreak, OnlyJapaneseAndChineseBreakBetweenCharacters) {
    const std::pair<const char*, bool> cases[] = {
        {"Swap two candies", false}, {"Уровень 5", false},  {"캔디를 바꿔서", false}, {"あ", false},
        {"あい", true},              {"Level 5 日本", true}, {"Brindlepopを", true},  {"连成", true},
        {"1\u00A0000", false},
    };
    for (const auto& [text, breaks] : cases) EXPECT_EQ(eng::breaksBetweenCharacters(text), breaks) << text;
}

TEST(LineBreak, BrokenUtf8NeitherHangsNorLosesBytes) {
    const std::string text = "a\xE3\x81 b\xFF\xE3";
    std::string joined;
    for (const std::string& line : eng::wrapLines(text, cells(1))) joined += line + ' ';
    EXPECT_EQ(joined, "a\xE3\x81 b\xFF\xE3 ");
    EXPECT_EQ(wrapped("a \x81", 5), "a \x81");
}

}  // namespace
