#pragma once
// The game's texts in the player's language.
//
// The catalogs are gettext's own: each language's .po file (po/CODE/) is
// compiled by msgfmt into <resources>/locale/CODE/LC_MESSAGES/DOMAIN.mo, and
// the C library reads it: glibc's dcngettext on the desktop, the musl-derived
// libc of Emscripten in the browser build, both from the same .mo files,
// both evaluating the catalog's own Plural-Forms rule. So nothing of ours
// parses a catalog.
//
// The C library keeps one message language for the whole process; the
// engine's Catalog is the only thing that sets it. Texts are written in
// English in the code and looked up with tr() and trn(), the two names the
// extraction script gives xgettext.
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Catalog {
public:
    // The folder that holds CODE/LC_MESSAGES/DOMAIN.mo, and the domain.
    void bind(const std::string& localeDir, const std::string& domain);

    // Texts from now on in `code` ("de", "pt_BR"): English ("en") or a
    // language whose compiled catalog is in the folder. Any other code leaves
    // English and returns false (the caller says so once).
    bool use(const std::string& code);
    // The code in use: "en" or one use() accepted.
    const std::string& language() const { return code_; }
    // True when the folder has a compiled catalog for `code`.
    bool has(const std::string& code) const;

    // The text in the language in use; the English text itself where the
    // catalog has none (or in English).
    const char* tr(const char* text) const;
    // A text that shows a count: `one` and `many` are the English forms (the
    // same text twice where English keeps one form); the catalog picks the
    // form its language's plural rule gives for n.
    const char* trn(const char* one, const char* many, unsigned long n) const;
    // A short text whose translation depends on where it stands (a month's
    // name, a separator): looked up with its context, as gettext's msgctxt.
    std::string trc(const char* context, const char* text) const;

    // A whole number with its digits grouped in threes as the language
    // writes them: "21,250", in German "21.250", in French "21 250". The
    // separator is the catalog's own, so every build shows the same.
    std::string number(long long n) const;
    // A day of the year, short ("Jan 3"; "3. Jan." in German; "1月3日").
    // month is 1 to 12.
    std::string day(int month, int day) const;

private:
    std::string dir_, domain_, code_ = "en";
};

// Marks a text in a table for the catalogs; it is looked up where it is
// shown, with tr(). (The extraction script gives xgettext this name too.)
constexpr const char* N_(const char* text) { return text; }
// The same for a text looked up with a context, with trc(context, text).
constexpr const char* NC_(const char*, const char* text) { return text; }

// `digits` (an optional minus, then digits) with `separator` put between
// each group of three digits from the right; anything after the leading
// digits stays as it is.
std::string groupDigits(std::string digits, std::string_view separator);

// `pattern` with its %s and %d filled from `args` in order, %1$s (or %1$d)
// by number, and %% as %. A directive without a value stays as written, so a
// faulty translation shows a gap, never reads past the arguments.
std::string fill(std::string_view pattern, std::initializer_list<std::string_view> args);

// The first of `wanted` (codes as locales and browsers write them:
// "de_DE.UTF-8", "pt-BR", "ru") that `have` offers: the whole code first
// ("pt_BR"), then its language alone ("de_AT" -> "de", "pt_PT" -> "pt_BR",
// the one Portuguese there is). "" when none is offered.
std::string pickLanguage(const std::vector<std::string>& wanted, const std::vector<std::string>& have);

// The message languages the system asks for, most wanted first. On the
// desktop the locale environment, read as gettext does: LANGUAGE's list,
// then LC_ALL, LC_MESSAGES or LANG, and nothing when that locale is C or
// POSIX. In the browser, navigator.languages.
std::vector<std::string> systemLanguages();
// The desktop's reading of those variables, from a lookup (for tests).
std::vector<std::string> localeLanguages(const char* (*get)(const char* name));

}  // namespace eng
