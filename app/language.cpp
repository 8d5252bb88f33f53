/*
 * Settles the language of the run and switches texts, fonts and worded pictures together. The
 * start-up choice tries its sources in turn and hands the first code found to useLanguage, which
 * asks the catalog for it and falls back to English. Fonts and pictures are then derived from the
 * language the catalog reports, not from the code asked for, so the three agree. Font names come
 * from a JSON table, with built-in defaults for whatever it does not supply.
 */
#include "app/language.hpp"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "app/game.hpp"
#include "app/gameconfig.hpp"
#include "engine/catalog.hpp"
#include "engine/log.hpp"

namespace bp {

// A code is at once a locale folder, a key in the font table, an image folder and the value saved
// in the settings, so it must be spelled the same in all of them.
const std::vector<Language>& languages() {
    static const std::vector<Language> all = {
        {"en", "English"},       {"de", "Deutsch"},  {"fr", "Français"}, {"es", "Español"},
        {"it", "Italiano"},      {"pt_BR", "Português (Brasil)"},       {"ru", "Русский"},
        {"ja", "日本語"},        {"zh_CN", "简体中文"}, {"ko", "한국어"}};
    return all;
}

std::array<std::string, 3> fontFiles(const eng::Files& files, const std::string& code) {
    // assets/fonts/languages.json names them (tools/make_fonts.sh and the glyph check read it too).
    std::array<std::string, 3> out = {"fonts/slab.ttf", "fonts/hand.ttf", "fonts/condensed.ttf"};
    const auto text = files.read(eng::BaseDir::Resource, "fonts/languages.json");
    // With exceptions turned off, bad JSON yields a discarded value that is not an object, so a
    // missing and a malformed table both end in the fallback below.
    const nlohmann::json table = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    const nlohmann::json* roles = nullptr;
    if (table.is_object() && table.contains("languages") && table["languages"].is_object() &&
        table["languages"].contains(code))
        roles = &table["languages"][code];
    if (!roles || !roles->is_array() || roles->size() != 3) {
        eng::logOnce("fonts-of:" + code, "fonts/languages.json names no three fonts for " + code + "; using the Latin ones");
        return out;
    }
    // Each role falls back by itself: ["a.ttf", 5, "c.ttf"] gives a.ttf, fonts/hand.ttf and c.ttf.
    for (size_t i = 0; i < 3; ++i)
        if ((*roles)[i].is_string()) out[i] = (*roles)[i].get<std::string>();
    return out;
}

std::vector<std::string> languageFiles(const eng::Files& files, const std::string& code) {
    const std::array<std::string, 3> fonts = fontFiles(files, code);
    std::vector<std::string> out(fonts.begin(), fonts.end());
    if (code != "en") out.push_back("locale/" + code + "/LC_MESSAGES/brindlepop.mo");
    return out;
}

bool useLanguage(Game& game, const std::string& code) {
    eng::Engine& e = game.engine;
    e.catalog.bind(e.files.path(eng::BaseDir::Resource, "locale"), "brindlepop");
    const bool known = code == "pseudo" || std::any_of(languages().begin(), languages().end(),
                                                       [&](const Language& l) { return code == l.code; });
    // An unknown code stops at `known` and never reaches the catalog.
    const bool ok = known && e.catalog.use(code);
    if (!ok) e.catalog.use("en");
    const std::string& in = e.catalog.language();
    const std::vector<std::string> names = game.gameconfig.getfont();
    const std::array<std::string, 3> files = fontFiles(e.files, in);
    // Names and files are paired by position, so getfont and fontFiles must keep the same order of
    // roles.
    e.setFonts({{names[0], files[0]}, {names[1], files[1]}, {names[2], files[2]}});
    // Pictures with words: images/CODE/ where the generators made one, else the English.
    e.renderer().setImageVariant(in == "en" || in == "pseudo" ? "" : in);
    return ok;
}

std::string langOption(const std::vector<std::string>& rest) {
    std::string code;
    // The last --lang wins, so "--lang de --lang fr" gives "fr". The bound i + 1 ignores a --lang
    // with nothing after it.
    for (size_t i = 0; i + 1 < rest.size(); ++i)
        if (rest[i] == "--lang") code = rest[++i];
    return code;
}

namespace {
// settings.json's "language", read before the settings are opened (the
// splash already speaks), without seeding or repairing anything.
std::string savedLanguage(Game& game) {
    const auto text = game.engine.files.read(eng::BaseDir::Documents, "settings.json");
    if (!text) return "";
    const nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
    if (!j.is_object()) return "";
    const auto it = j.find("language");
    return it != j.end() && it->is_string() ? it->get<std::string>() : "";
}
}  // namespace

// The first source that gives a code decides. If that code turns out not to be usable, the game
// goes to English and does not try the next source.
void chooseLanguage(Game& game) {
    std::string code = langOption(game.options.rest);
    if (code.empty()) code = savedLanguage(game);
    if (code.empty() && !game.engine.headless()) {
        // Scripted and test runs stay in English unless told, whatever the machine's locale.
        std::vector<std::string> have;
        for (const Language& l : languages()) have.push_back(l.code);
        code = eng::pickLanguage(eng::systemLanguages(), have);
        // Said once, so that a player (or a test) sees where the language came from.
        if (!code.empty()) eng::logLine("language \"" + code + "\": the first of the system's languages the game speaks");
    }
    if (code.empty()) code = "en";
    if (!useLanguage(game, code)) eng::logLine("language \"" + code + "\" is not one the game speaks; playing in English");
}

}  // namespace bp
