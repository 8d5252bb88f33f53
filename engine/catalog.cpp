#include "engine/catalog.hpp"

#include <libintl.h>
#include <sys/stat.h>

#include <clocale>
#include <cstdlib>
#include <cstring>

namespace eng {

void Catalog::bind(const std::string& localeDir, const std::string& domain) {
    dir_ = localeDir;
    domain_ = domain;
    bindtextdomain(domain_.c_str(), dir_.c_str());
    // glibc converts a translation to the locale's character set, which is
    // ASCII in the "C" locale the game runs in; the texts are UTF-8 as the
    // fonts take them. (musl gives UTF-8 always.)
    bind_textdomain_codeset(domain_.c_str(), "UTF-8");
}

bool Catalog::has(const std::string& code) const {
    if (code.empty() || dir_.empty() || code.find('/') != std::string::npos || code[0] == '.') return false;
    struct stat st {};
    const std::string mo = dir_ + "/" + code + "/LC_MESSAGES/" + domain_ + ".mo";
    return ::stat(mo.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool Catalog::use(const std::string& code) {
    const bool known = code == "en" || has(code);
    code_ = known ? code : "en";
    if (code_ == "en") return known;
#if defined(__GLIBC__)
    // glibc looks a message up by the LANGUAGE list, but only when the
    // message locale is not "C"; C.UTF-8 is built into glibc, so no locale
    // need be installed. Naming the text domain again is how gettext is told
    // that the catalogs changed: it drops the lookups it cached.
    setenv("LANGUAGE", code_.c_str(), 1);
    setlocale(LC_MESSAGES, "C.UTF-8");
    textdomain(domain_.c_str());
#else
    // musl (and so Emscripten's libc) keeps any name as the message locale
    // and looks the catalog up by it.
    setlocale(LC_MESSAGES, code_.c_str());
#endif
    return true;
}

const char* Catalog::tr(const char* text) const {
    if (code_ == "en" || !*text) return text;  // "" would give the catalog's header
    return dcgettext(domain_.c_str(), text, LC_MESSAGES);
}

const char* Catalog::trn(const char* one, const char* many, unsigned long n) const {
    if (code_ == "en") return n == 1 ? one : many;
    return dcngettext(domain_.c_str(), one, many, n, LC_MESSAGES);
}

std::string Catalog::trc(const char* context, const char* text) const {
    if (code_ == "en" || !*text) return text;
    // gettext keeps a text with a context under "context\4text".
    const std::string key = std::string(context) + '\4' + text;
    const char* found = dcgettext(domain_.c_str(), key.c_str(), LC_MESSAGES);
    return found == key.c_str() || key == found ? std::string(text) : std::string(found);
}

std::string Catalog::number(long long n) const {
    // TRANSLATORS: put between each group of three digits in a score ("21,250"). A space is best written as
    // the no-break space (U+00A0), so a number never wraps.
    return groupDigits(std::to_string(n), trc("thousands separator", ","));
}

std::string Catalog::day(int month, int dayOfMonth) const {
    static const char* const months[] = {
        // TRANSLATORS: the months, short, as they stand in a date before or after the day's number.
        NC_("month", "Jan"), NC_("month", "Feb"), NC_("month", "Mar"), NC_("month", "Apr"),
        NC_("month", "May"), NC_("month", "Jun"), NC_("month", "Jul"), NC_("month", "Aug"),
        NC_("month", "Sep"), NC_("month", "Oct"), NC_("month", "Nov"), NC_("month", "Dec")};
    if (month < 1 || month > 12) return std::to_string(dayOfMonth);
    // TRANSLATORS: a date: %1$s is the month's short name, %2$d the day ("Jan 3").
    const std::string pattern = trc("date", "%1$s %2$d");
    return fill(pattern, {trc("month", months[month - 1]), std::to_string(dayOfMonth)});
}

std::string groupDigits(std::string s, std::string_view separator) {
    const size_t start = !s.empty() && s[0] == '-' ? 1 : 0;
    size_t run = 0;
    while (start + run < s.size() && s[start + run] >= '0' && s[start + run] <= '9') ++run;
    // From the right, so the places still to fill keep their positions.
    for (size_t left = run; left > 3; left -= 3) s.insert(start + left - 3, separator);
    return s;
}

std::string fill(std::string_view pattern, std::initializer_list<std::string_view> args) {
    std::string out;
    out.reserve(pattern.size() + 16);
    size_t next = 0;  // the argument the next unnumbered directive takes
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%' || i + 1 >= pattern.size()) {
            out += pattern[i];
            continue;
        }
        if (pattern[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        size_t j = i + 1, number = 0;
        while (j < pattern.size() && pattern[j] >= '0' && pattern[j] <= '9' && number < 100) number = number * 10 + (pattern[j++] - '0');
        const bool numbered = j > i + 1 && j < pattern.size() && pattern[j] == '$';
        if (numbered) ++j;
        else j = i + 1;
        if (j >= pattern.size() || (pattern[j] != 's' && pattern[j] != 'd') || (numbered && number == 0)) {
            out += pattern[i];
            continue;
        }
        const size_t which = numbered ? number - 1 : next++;
        if (which < args.size()) out += *(args.begin() + which);
        i = j;
    }
    return out;
}

namespace {
// "de_DE.UTF-8@euro" or "pt-BR" -> "de_DE", "pt_BR".
std::string bare(std::string code) {
    code = code.substr(0, code.find_first_of(".@"));
    for (char& c : code)
        if (c == '-') c = '_';
    return code;
}
}  // namespace

std::string pickLanguage(const std::vector<std::string>& wanted, const std::vector<std::string>& have) {
    for (const std::string& w : wanted) {
        const std::string code = bare(w);
        if (code.empty()) continue;
        for (const std::string& h : have)
            if (strcasecmp(h.c_str(), code.c_str()) == 0) return h;
        const std::string lang = code.substr(0, code.find('_'));
        for (const std::string& h : have)
            if (strcasecmp(h.substr(0, h.find('_')).c_str(), lang.c_str()) == 0) return h;
    }
    return "";
}

std::vector<std::string> localeLanguages(const char* (*get)(const char* name)) {
    const char* locale = nullptr;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = get(name);
        if (v && *v) {
            locale = v;
            break;
        }
    }
    if (!locale) return {};
    const std::string base = bare(locale);
    if (base == "C" || base == "POSIX") return {};
    std::vector<std::string> out;
    if (const char* list = get("LANGUAGE")) {
        std::string all = list;
        for (size_t at = 0; at <= all.size();) {
            const size_t colon = std::min(all.find(':', at), all.size());
            if (colon > at) out.push_back(all.substr(at, colon - at));
            at = colon + 1;
        }
    }
    out.push_back(locale);
    return out;
}

#if !defined(__EMSCRIPTEN__)
std::vector<std::string> systemLanguages() {
    return localeLanguages([](const char* name) -> const char* { return std::getenv(name); });
}
#endif

}  // namespace eng
