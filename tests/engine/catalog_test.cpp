// The texts in the player's language: the compiled catalogs read through the
// C library, plural forms by each language's own rule, switching languages
// within one run, and the choice of a language from what the system asks for.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/catalog.hpp"

namespace {

eng::Catalog shipped() {
    eng::Catalog c;
    c.bind(std::string(BRINDLEPOP_SOURCE_ASSETS) + "/locale", "brindlepop");
    return c;
}

std::string bees(const eng::Catalog& c, unsigned long n) {
    return eng::fill(c.trn(". Remove %d bee(s).", ". Remove %d bee(s).", n), {std::to_string(n)});
}

TEST(Catalog, PluralFormsFollowEachLanguagesRule) {
    eng::Catalog c = shipped();
    const struct {
        const char* code;
        unsigned long n;
        const char* text;
    } cases[] = {
        {"ru", 1, ". Прогони 1 пчелу."},   {"ru", 3, ". Прогони 3 пчелы."},  {"ru", 5, ". Прогони 5 пчёл."},
        {"ru", 11, ". Прогони 11 пчёл."},  {"ru", 21, ". Прогони 21 пчелу."}, {"ru", 22, ". Прогони 22 пчелы."},
        {"fr", 0, ". Chasse 0 abeille."},   {"fr", 2, ". Chasse 2 abeilles."}, {"de", 0, ". Vertreibe 0 Bienen."},
        {"de", 1, ". Vertreibe 1 Biene."},  {"ja", 7, ". ハチを7匹おいはらおう"},  {"en", 1, ". Remove 1 bee(s)."},
    };
    for (const auto& k : cases) {
        ASSERT_TRUE(c.use(k.code)) << k.code;
        EXPECT_EQ(bees(c, k.n), k.text) << k.code << " " << k.n;
    }
}

TEST(Catalog, SwitchingLanguagesShowsEachOnesTexts) {
    // The C library keeps what it looked up: a switch must not show the last language's text.
    eng::Catalog c = shipped();
    const std::vector<std::pair<const char*, const char*>> order = {
        {"de", "Weiter"}, {"fr", "Suivant"}, {"de", "Weiter"}, {"en", "Next"}, {"ko", "다음"}, {"pt_BR", "Próxima"}};
    for (const auto& [code, next] : order) {
        ASSERT_TRUE(c.use(code));
        EXPECT_STREQ(c.tr("Next"), next) << code;
        EXPECT_EQ(c.language(), code);
    }
}

TEST(Catalog, UnknownCodesAndTextsFallBackToEnglish) {
    eng::Catalog c = shipped();
    for (const char* code : {"xx", "", "../de", "de/../fr", ".", "DE_de_de"}) {
        EXPECT_FALSE(c.use(code)) << code;
        EXPECT_EQ(c.language(), "en");
        EXPECT_STREQ(c.tr("Next"), "Next");
    }
    ASSERT_TRUE(c.use("it"));
    EXPECT_STREQ(c.tr("A text no catalog has"), "A text no catalog has");
    EXPECT_STREQ(c.tr(""), "");  // not the catalog's header
}

TEST(Catalog, FillPutsValuesInTheirPlaces) {
    const struct {
        const char* pattern;
        std::vector<std::string> args;
        const char* out;
    } cases[] = {
        {"%s of %s", {"1", "2"}, "1 of 2"},
        {"%2$s, then %1$s", {"first", "second"}, "second, then first"},
        {"%1$d. Limited to %2$d swaps.", {"2", "30"}, "2. Limited to 30 swaps."},
        {"100%% sweet %d", {"7"}, "100% sweet 7"},
        {"%s and %s", {"only"}, "only and "},        // a value missing leaves a gap
        {"%3$s!", {"a"}, "!"},                       // a number past the values too
        {"%x %0$s %", {"a"}, "%x %0$s %"},           // not a directive: as written
        {"no directive", {"a"}, "no directive"},
    };
    for (const auto& k : cases) {
        std::vector<std::string_view> views(k.args.begin(), k.args.end());
        std::string out;
        switch (views.size()) {
            case 1: out = eng::fill(k.pattern, {views[0]}); break;
            case 2: out = eng::fill(k.pattern, {views[0], views[1]}); break;
        }
        EXPECT_EQ(out, k.out) << k.pattern;
    }
}

TEST(Catalog, ALanguageIsPickedFromWhatTheSystemAsks) {
    const std::vector<std::string> have = {"en", "de", "fr", "pt_BR", "zh_CN"};
    const struct {
        std::vector<std::string> wanted;
        const char* picked;
    } cases[] = {
        {{"de_DE.UTF-8"}, "de"},     {{"de_AT@euro"}, "de"},   {{"pt-BR"}, "pt_BR"}, {{"pt_PT"}, "pt_BR"},
        {{"zh-CN"}, "zh_CN"},        {{"sv", "fr-CA"}, "fr"},  {{"EN-us"}, "en"},    {{"sv", "nb"}, ""},
        {{}, ""},                    {{"", "de"}, "de"},
    };
    for (const auto& k : cases) EXPECT_EQ(eng::pickLanguage(k.wanted, have), k.picked) << ::testing::PrintToString(k.wanted);
}

TEST(Catalog, TheLocaleEnvironmentIsReadAsGettextReadsIt) {
    static std::map<std::string, std::string> env;
    const auto get = [](const char* name) -> const char* {
        auto it = env.find(name);
        return it == env.end() ? nullptr : it->second.c_str();
    };
    const struct {
        std::map<std::string, std::string> vars;
        std::vector<std::string> out;
    } cases[] = {
        {{{"LANG", "de_DE.UTF-8"}}, {"de_DE.UTF-8"}},
        {{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "fr:de"}}, {"fr", "de", "en_US.UTF-8"}},
        {{{"LANG", "de_DE"}, {"LC_MESSAGES", "ko_KR"}}, {"ko_KR"}},
        {{{"LANG", "de_DE"}, {"LC_MESSAGES", "ko_KR"}, {"LC_ALL", "ru_RU.UTF-8"}}, {"ru_RU.UTF-8"}},
        {{{"LANG", "C"}, {"LANGUAGE", "fr"}}, {}},  // the C locale ignores LANGUAGE, as gettext does
        {{{"LANG", "C.UTF-8"}}, {}},
        {{{"LANGUAGE", "fr"}}, {}},
        {{}, {}},
    };
    for (const auto& k : cases) {
        env = k.vars;
        EXPECT_EQ(eng::localeLanguages(get), k.out) << ::testing::PrintToString(k.vars);
    }
}

}  // namespace

namespace {

TEST(Catalog, NumbersAndDaysAreWrittenAsEachLanguageWritesThem) {
    // The separator and the month names come from the catalogs, not from the
    // system's locale, so a headless run and the browser show the same.
    eng::Catalog c = shipped();
    const struct {
        const char* code;
        long long n;
        const char* number;
        int month, day;
        const char* date;
    } cases[] = {
        {"en", 21250, "21,250", 1, 3, "Jan 3"},
        {"de", 21250, "21.250", 1, 3, "3. Jan."},
        {"de", 1234567, "1.234.567", 3, 31, "31. März"},
        {"fr", 21250, "21\u00a0250", 2, 14, "14 févr."},
        {"ru", -1234567, "-1\u00a0234\u00a0567", 5, 9, "9 мая"},
        {"pt_BR", 999, "999", 12, 25, "25 de dez."},
        {"ja", 21250, "21,250", 1, 3, "1月3日"},
        {"ko", 1000, "1,000", 10, 9, "10월 9일"},
        {"zh_CN", 0, "0", 12, 1, "12月1日"},
    };
    for (const auto& k : cases) {
        ASSERT_TRUE(c.use(k.code)) << k.code;
        EXPECT_EQ(c.number(k.n), k.number) << k.code << " " << k.n;
        EXPECT_EQ(c.day(k.month, k.day), k.date) << k.code;
    }
    EXPECT_EQ(c.day(13, 3), "3");  // no such month: the day alone, never past the table
}

}  // namespace
