// A log line is one line, of bounded length, with no credentials: whatever
// values from outside it quotes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log.hpp"

namespace {

TEST(Log, LinesAreOneLineWithoutCredentials) {
    struct Case {
        std::string line, shown;
    };
    const std::vector<Case> cases = {
        {"plain text", "plain text"},
        {"a\nb\r\tc", "a\\nb\\r\\tc"},
        {std::string("nul\0x\x1b[2J", 9), "nul\\x00x\\x1b[2J"},
        {"fetch http://user:secret@host.example/promote/ failed", "fetch http://***@host.example/promote/ failed"},
        {"two https://a:b@x/ and http://c@y:8080?q=1", "two https://***@x/ and http://***@y:8080?q=1"},
        {"no user http://host.example/a@b", "no user http://host.example/a@b"},
        {"e-mail support@quorvane.example", "e-mail support@quorvane.example"},
    };
    for (const Case& c : cases) EXPECT_EQ(eng::cleanLogLine(c.line), c.shown) << c.line;

    std::vector<std::string> seen;
    eng::setLogSink([&](const std::string& line) { seen.push_back(line); });
    eng::logLine("config: bad value " + std::string(50 << 20, '9') + "\nsecond line");
    eng::setLogSink(nullptr);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_LE(seen[0].size(), eng::kMaxLogLine + 16);
    EXPECT_EQ(seen[0].find('\n'), std::string::npos);

    // A password across the cut: masked all the same, none of it shown.
    const std::string across = std::string(eng::kMaxLogLine - 20, '.') + " http://user:" + std::string(40, 'S') + "@h/";
    EXPECT_EQ(eng::cleanLogLine(across).find("SSS"), std::string::npos);
    EXPECT_NE(eng::cleanLogLine(across).find("http://***"), std::string::npos);
}

TEST(Log, ValuesAreQuotedAndLongOnesCutWithTheirLength) {
    EXPECT_EQ(eng::logValue("abc"), "\"abc\"");
    EXPECT_EQ(eng::logValue(std::string(80, 'x')), "\"" + std::string(80, 'x') + "\"");
    EXPECT_EQ(eng::logValue(std::string(52428800, '7')), "\"" + std::string(80, '7') + "...\" (52428800 bytes)");
    // Not cut inside a character: the "é" across the 80th byte is left whole or out.
    const std::string v = std::string(79, 'a') + "\xc3\xa9" + "zzz";
    EXPECT_EQ(eng::logValue(v), "\"" + std::string(79, 'a') + "...\" (84 bytes)");
    // Credentials go before the value is cut, however long they are.
    const struct {
        std::string value, shown;
    } urls[] = {
        {"http://user:" + std::string(100, 'S') + "@host.example/", "\"http://***@host.example/\""},
        {"ftp://" + std::string(70, 'u') + ":pw@h/" + std::string(100, 'p'),
         "\"ftp://***@h/" + std::string(68, 'p') + "...\" (182 bytes)"},
        {"http://a@b http://c@d", "\"http://***@b http://***@d\""},
        {"http://host/a@b", "\"http://host/a@b\""},
    };
    for (const auto& u : urls) EXPECT_EQ(eng::logValue(u.value), u.shown) << u.value;
}

}  // namespace
