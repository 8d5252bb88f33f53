/*
 * Keeps the game's configuration and its saved settings. Overrides from the command line go
 * through one table that ties each key to a field, used both to check a launch and to fill the
 * real configuration. Settings travel from settings.json through loadSettings and openSettings
 * into config_ and held_, and saveSettings writes them back. Once loading or writing shows that
 * the file cannot be saved, settingsSaving_ turns later writes off while the game plays on.
 * Notices about unsaved and damaged files appear once for each file.
 */
#include "app/gameconfig.hpp"

#include <cctype>
#include <charconv>
#include <variant>

#include "app/game.hpp"
#include "app/keysound.hpp"
#include "app/saved_file.hpp"
#include "engine/log.hpp"
#include "engine/net.hpp"

namespace bp {
namespace {

const char* const kSettingsFile = "settings.json";
constexpr int kProbeTimeoutMs = 1000;
// A settings file must hold a string under each of these names, and each gets "on" by default. A
// name added here makes files without it unusable, and it must also be added to openSettings and
// saveSettings, which spell the names out.
const char* const kStates[] = {"soundstate", "musicstate", "bannerstate", "hintstate"};

using FieldRef = std::variant<std::string*, int*, bool*, std::vector<std::string>*>;
// The pointer leads into the AppConfig given to fieldsOf, so a Field must not outlive it. Its type
// also selects how applyOverride reads the value: text, number, switch or list.
struct Field {
    const char* name;
    FieldRef ref;
};

// Every key a --config override may name.
std::vector<Field> fieldsOf(AppConfig& c) {
    PromotionsConfig& p = c.promotions;
    StoreOptions& o = c.options;
    return {
        {"appversion", &c.appversion},
        {"title", &c.title},
        {"company", &c.company},
        {"url", &c.url},
        {"email", &c.email},
        {"fbpage", &c.fbpage},
        {"tpage", &c.tpage},
        {"rateurl", &c.rateurl},
        {"otherappurl", &c.otherappurl},
        {"showratelink", &c.showratelink},
        {"showotherapp", &c.showotherapp},
        {"nagevery", &c.nagevery},
        {"soundstate", &c.soundstate},
        {"musicstate", &c.musicstate},
        {"bannerstate", &c.bannerstate},
        {"hintstate", &c.hintstate},
        {"modaled", &c.modaled},
        {"modaledwindow", &c.modaledwindow},
        {"levelstarts", &c.levelstarts},
        {"runningasNook", &c.runningasNook},
        {"maxchannels", &c.maxchannels},
        {"hintdelay", &c.hintdelay},
        {"probehost", &c.probehost},
        {"probeport", &c.probeport},
        {"promotions.url", &p.url},
        {"promotions.key", &p.key},
        {"promotions.promotefile", &p.promotefile},
        {"promotions.logerror", &p.logerror},
        {"promotions.log_pr", &p.log_pr},
        {"promotions.log_error", &p.log_error},
        {"promotions.timeout", &p.timeout},
        {"options.iosid", &o.iosid},
        {"options.nookean", &o.nookean},
        {"options.androidstores", &o.androidstores},
    };
}

// What a number override may be: a port is a port, a delay is not negative.
std::pair<int, int> rangeOf(const std::string& key) {
    // Both ends of a range are allowed values.
    if (key == "probeport") return {1, 65535};
    // The product is 86400000, which fits a 32-bit int, as does the general upper limit below.
    if (key == "hintdelay") return {0, 24 * 3600 * 1000};
    if (key == "promotions.timeout") return {1, 120000};
    if (key == "maxchannels") return {0, 1000};
    return {0, 1000000000};
}

// The whole text must be a number: from_chars skips no leading spaces and takes no plus sign, and
// "12ab" fails because reading stops before the end. In that case *out already holds 12, so use it
// only when the result is true.
bool parseInt(const std::string& text, int* out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, *out);
    return ec == std::errc() && ptr == end && !text.empty();
}

// Empty items are dropped. For "a,,b" the start goes 0, 2, 3 and 5, giving "a", nothing and "b"; 5
// is past the size of 4 and ends the loop. An empty text gives an empty list.
std::vector<std::string> splitList(const std::string& text) {
    std::vector<std::string> items;
    size_t start = 0;
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        // The last item has no comma behind it; the end of the text stands in for one, which also
        // carries start past the size and stops the loop.
        if (comma == std::string::npos) comma = text.size();
        if (comma > start) items.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    return items;
}

// The last two characters of "0" followed by the part's digits.
std::string twoDigits(long long part) {
    // 7 becomes "7" and then "07"; a longer number is cut from the left, so 123 gives "23".
    std::string s = std::to_string(part);
    if (s.size() < 2) s.insert(s.begin(), '0');
    return s.substr(s.size() - 2);
}

}  // namespace

// This is the first module Game builds, so only the engine and the options may be used here; the
// references to the other modules are not bound yet.
GameConfig::GameConfig(Game& game) : game_(game) {
    const std::vector<std::string> fonts = getfont();
    game_.engine.setFonts({{fonts[0], "fonts/slab.ttf"}, {fonts[1], "fonts/hand.ttf"}, {fonts[2], "fonts/condensed.ttf"}});
    // The engine's alerts speak in the game's voice: headline font for the title, body font for the rest.
    game_.engine.system.setFonts(fonts[0], fonts[1]);
    applyOverrides();
}

namespace {
// The promotion server's addresses: the game fetches from them on its own,
// so only a web address will do (never a file or another scheme).
bool isServerAddress(const std::string& key) {
    return key == "promotions.url" || key == "promotions.log_pr" || key == "promotions.log_error";
}
}  // namespace

// Finds the field by key, then converts the text by the field's type. The result is empty on
// success; otherwise it is the message and the configuration is unchanged, since a value is stored
// only after it has passed its checks.
std::string GameConfig::applyOverride(AppConfig& c, const std::string& key, const std::string& value) {
    // The list has to stay in a variable, because field points into it until the end of the
    // function.
    auto fields = fieldsOf(c);
    const Field* field = nullptr;
    for (const Field& f : fields)
        if (key == f.name) field = &f;
    if (!field) return "config: unknown key " + eng::logValue(key);
    if (auto* s = std::get_if<std::string*>(&field->ref)) {
        std::string why;
        if (isServerAddress(key) && !eng::parseHttpUrl(value, &why))
            // The reason only: the address it quotes is the value, shown cut once.
            return "config: " + key + " takes an http or https address, not " + eng::logValue(value) + " (" +
                   why.substr(0, why.find(": ")) + ")";
        **s = value;
    } else if (auto* i = std::get_if<int*>(&field->ref)) {
        int n = 0;
        const auto [lo, hi] = rangeOf(key);
        // The text is parsed before the limits are compared, so n is never judged on a failed
        // read. For probeport, "0" and "65536" are both refused.
        if (!parseInt(value, &n) || n < lo || n > hi)
            return "config: " + key + " takes a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) +
                   ", not " + eng::logValue(value);
        **i = n;
    } else if (auto* b = std::get_if<bool*>(&field->ref)) {
        // These four spellings are the whole choice; "yes" or "True" is refused.
        if (value == "true" || value == "1") **b = true;
        else if (value == "false" || value == "0") **b = false;
        else return "config: " + key + " takes true or false, not " + eng::logValue(value);
    } else if (auto* l = std::get_if<std::vector<std::string>*>(&field->ref)) {
        **l = splitList(value);
    }
    return "";
}

// The overrides are tried on a throwaway configuration, so this can run before a game exists. It
// stops at the first bad one, where applyOverrides logs it and carries on with the next.
std::string GameConfig::configError(const std::vector<std::pair<std::string, std::string>>& config) {
    AppConfig scratch;
    for (const auto& [key, value] : config)
        if (std::string why = applyOverride(scratch, key, value); !why.empty()) return why;
    return "";
}

void GameConfig::applyOverrides() {
    // The executable has refused a line with a bad value before any window;
    // a game built otherwise (tests, tools) says so in the log and goes on.
    for (const auto& [key, value] : game_.options.config)
        if (std::string why = applyOverride(config_, key, value); !why.empty()) eng::logOnce("config:" + key, why);
}

// ---- settings ----

bool GameConfig::usableSettings(const nlohmann::json& settings) {
    // Only the four states are required; further keys such as "language" are let through. Passing
    // this test is what lets openSettings read the states as strings without an exception from the
    // JSON library.
    if (!settings.is_object()) return false;
    for (const char* k : kStates) {
        auto it = settings.find(k);
        if (it == settings.end() || !it->is_string()) return false;
    }
    return true;
}

bool GameConfig::CopyToDocuments(const std::string& name) {
    if (game_.engine.files.copyResource(name, name)) return true;
    eng::logLine("cannot copy " + name + " into the documents folder");
    return false;
}

// Called for settings and progress files alike; any name other than the settings file gets the
// progress message.
void GameConfig::cannotSave(const std::string& file, const std::string& why) {
    eng::logOnce("unsaved:" + file, file + " " + why + "; playing on without saving it");
    // insert reports false for a name already in the set, so repeated failures on one file do not
    // raise the alert again.
    if (!unsavedShown_.insert(file).second) return;
    const eng::Catalog& words = game_.engine.catalog;
    const char* message =
        file == kSettingsFile
            ? words.tr("Your settings cannot be saved on this device (%s). The game plays on without saving.")
            : words.tr("Your progress cannot be saved on this device (%s). The game plays on without saving.");
    game_.engine.system.showAlert(words.tr("Notification"), eng::fill(message, {file + " " + why}), {words.tr("OK")},
                                  nullptr);
}

// It has its own set of shown names, so a file that was damaged and also cannot be saved can raise
// both notices. The kind of repair changes the wording for progress only.
void GameConfig::keptCopy(const std::string& file, const std::string& copy, SavedRepair how) {
    if (!keptShown_.insert(file).second) return;
    const eng::Catalog& words = game_.engine.catalog;
    const char* message =
        file == kSettingsFile ? words.tr("Your settings were damaged and are back to their defaults. "
                                         "The damaged file is kept as %s.")
        : how == SavedRepair::Mended
            ? words.tr("Part of your progress was damaged and has been repaired. The file as it was is kept as %s.")
            : words.tr("Your progress was damaged and starts again from the beginning. "
                       "The damaged file is kept as %s.");
    game_.engine.system.showAlert(words.tr("Notification"), eng::fill(message, {copy}), {words.tr("OK")}, nullptr);
}

// Always returns an object with the four states as strings: the file's own content if usable, else
// the defaults. Being unable to save does not stop settings that were read from being used.
nlohmann::json GameConfig::loadSettings() {
    SavedRead read = readSaved(game_.engine.files, kSettingsFile, usableSettings);
    if (!read.keptAs.empty()) keptCopy(kSettingsFile, read.keptAs, SavedRepair::SetAside);
    if (!read.canSave) {
        // Set before anything can call saveSettings for this load, so a file that must not be
        // written is left alone.
        settingsSaving_ = false;
        cannotSave(kSettingsFile, read.problem);
    }
    if (usableSettings(read.value)) return read.value;
    eng::logLine("no usable settings.json; using the default settings");
    nlohmann::json defaults = nlohmann::json::object();
    for (const char* k : kStates) defaults[k] = "on";
    return defaults;
}

// Must run before the states in config_ reflect the saved file; the sound check comes last because
// the states have to be in place first.
nlohmann::json GameConfig::openSettings() {
    nlohmann::json loaded = loadSettings();
    config_.soundstate = loaded["soundstate"].get<std::string>();
    config_.musicstate = loaded["musicstate"].get<std::string>();
    config_.bannerstate = loaded["bannerstate"].get<std::string>();
    config_.hintstate = loaded["hintstate"].get<std::string>();
    // The whole document is kept, not just the four states, so that keys this function does not
    // read survive the next save.
    held_ = loaded;
    game_.keysound.checksound();
    return loaded;
}

void GameConfig::saveSettings() {
    // Nothing may have been loaded yet, and the JSON library throws when a string key is used on a
    // value such as an array.
    if (!held_.is_object()) held_ = nlohmann::json::object();
    held_["soundstate"] = config_.soundstate;
    held_["musicstate"] = config_.musicstate;
    held_["bannerstate"] = config_.bannerstate;
    held_["hintstate"] = config_.hintstate;
    // This comes after the update of held_, so the copy in memory stays current even when writing
    // is off.
    if (!settingsSaving_) return;
    // The replace handler turns invalid UTF-8 into a replacement character; the library's default
    // would throw out of the save.
    if (!game_.engine.files.write(kSettingsFile, held_.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n")) {
        // One failed write ends the attempts, so later changes do not hit the same failure again.
        settingsSaving_ = false;
        cannotSave(kSettingsFile, "cannot be written");
    }
}

// The object test is repeated here because the key is set before saveSettings makes its own. The
// code goes to disk together with the current states.
void GameConfig::saveLanguage(const std::string& code) {
    if (!held_.is_object()) held_ = nlohmann::json::object();
    held_["language"] = code;
    saveSettings();
}

// ---- fonts, formatting, probe ----

std::vector<std::string> GameConfig::getfont() const {
    // Callers pick fonts by index, and the constructor pairs each position with a font file, so
    // the order must not change on its own.
    return {"Rockwell", "Architects Daughter", "Gill Sans MT Condensed"};
}

// Negative times count as zero. 3725 seconds give 1 hour, 62 % 60 = 2 minutes and 5 seconds, shown
// as "01:02:05".
std::string GameConfig::FormatTime(long long seconds) {
    if (seconds < 0) seconds = 0;
    return twoDigits(seconds / 3600) + ":" + twoDigits(seconds / 60 % 60) + ":" + twoDigits(seconds % 60);
}

std::string GameConfig::comma_value(const std::string& number) { return eng::groupDigits(number, ","); }

std::string GameConfig::comma_value(long long number) { return comma_value(std::to_string(number)); }

// The answer comes through the callback, not as a return value.
void GameConfig::testNetworkConnection(std::function<void(bool connected)> then) {
    // One second for the whole test, name lookup included; the frames go on meanwhile.
    game_.engine.net.probe(config_.probehost, config_.probeport, kProbeTimeoutMs,
                           [then = std::move(then)](bool connected) {
                               // Calling an empty std::function throws, so a caller may pass none.
                               if (then) then(connected);
                           });
}

}  // namespace bp
