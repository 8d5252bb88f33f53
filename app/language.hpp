#pragma once
// The languages the game speaks: English, in which its texts are written,
// and the nine its catalogs translate to (po/, compiled into assets/locale/).
// A language changes the texts (engine's Catalog), the fonts where its script
// needs others (a role keeps its font name, so screens need not know), and
// the pictures with words.
#include <array>
#include <string>
#include <vector>

namespace eng {
class Files;
}

namespace bp {

class Game;

struct Language {
    const char* code;  // as the catalogs' folders are named
    const char* name;  // in the language itself, as the menu shows it
};

// English first, then the translations, in the order the menu lists them.
const std::vector<Language>& languages();

// The language at start-up: --lang CODE, else settings.json's "language",
// else (in a window) the system's list. A code the game has no catalog for
// leaves English, with one log line.
void chooseLanguage(Game& game);
// Texts, fonts and pictures from now on in `code`: one of languages(), or
// "pseudo" (every text accented and 40% longer, for tests). False, and
// English, for any other code.
bool useLanguage(Game& game, const std::string& code);
// The font files (title, text, numbers) in the resource folder that show
// `code`'s script, as assets/fonts/languages.json names them.
std::array<std::string, 3> fontFiles(const eng::Files& files, const std::string& code);
// What the game reads as it takes `code` (its fonts and its catalog): the
// resource files to have here first (see eng::whenHere).
std::vector<std::string> languageFiles(const eng::Files& files, const std::string& code);
// The --lang CODE of a command line's leftover options, "" when none.
std::string langOption(const std::vector<std::string>& rest);

}  // namespace bp
