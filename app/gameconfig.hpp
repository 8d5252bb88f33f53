#pragma once
// The `gameconfig` module: the one App configuration record of the running
// game, the settings file that keeps the four user switches, the shared
// fonts and text formatting, the connectivity probe, and the display helpers
// that every screen uses to build and tear down. It holds configuration and
// settings only: the promotion's state is the Promotions module's, the level
// progress the ProgressStore's (game.progress).
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/display.hpp"
#include "engine/options.hpp"
#include "engine/handle.hpp"

namespace bp {

class Game;
enum class SavedRepair;

// The backdrop's windmill and its repeating rotation timer. Screens pause
// and resume the timer; nobody cancels it.
struct Windmill {
    eng::ObjectPtr image;
    eng::Handle timer;
};

// Per-platform nudges of the main menu's controls (all 0 until setEnv).
struct Adjustments {
    float menu_x = 0, dot_x = 0, menu_y = 0;
};

// What the platform's native rate and store popups are given.
struct StoreOptions {
    std::string iosid = "1000000001";
    std::string nookean = "2940000000001";
    std::vector<std::string> androidstores{"nook"};
};

// Settings of the cross-promotion (its state is the Promotions module's).
struct PromotionsConfig {
    std::string url = "https://www.quorvane.example/promote/";
    std::string key = "com.quorvane.brindlepop_google";
    std::string promotefile = "prbrindlepop_google";
    std::string logerror = "F";
    std::string log_pr = "https://www.quorvane.example/asp/logpr.asp?";
    std::string log_error = "https://www.quorvane.example/asp/logerr.asp?";
    // Milliseconds each request of a fetch (the file, the image) may take.
    int timeout = 10000;
};

// The App configuration. Modules read and write its fields directly; only
// the four *state fields are saved (in settings.json), everything else starts
// from these defaults on every run (or from --config KEY=VALUE).
struct AppConfig {
    std::string appversion = eng::buildVersion();  // the build's, shown in the about and pause panels
    std::string title = "Brindlepop";
    std::string company = "Quorvane Games";
    std::string url = "http://qvg.example";  // short enough for the splash caption's one line
    std::string email = "support@qvg.example";
    std::string fbpage = "https://social.quorvane.example/facebook";
    std::string tpage = "https://social.quorvane.example/twitter";
    std::string rateurl = "https://store.quorvane.example/apps/brindlepop";
    std::string otherappurl = "https://store.quorvane.example/developer/quorvane";
    std::string showratelink = "T";
    std::string showotherapp = "T";
    int nagevery = 3;
    std::string soundstate = "on";
    std::string musicstate = "on";
    std::string bannerstate = "on";
    std::string hintstate = "on";
    bool modaled = false;
    std::string modaledwindow;
    int levelstarts = 0;
    std::string runningasNook = "F";
    int maxchannels = 20;  // the limit of counted effects (their count is KeySound's)
    int hintdelay = 5000;
    // The host the connectivity probe connects to (TCP only, nothing is sent).
    std::string probehost = "www.example.com";
    int probeport = 80;
    PromotionsConfig promotions;
    StoreOptions options;
};

class GameConfig {
public:
    // Registers the three fonts with the engine and applies the command
    // line's --config KEY=VALUE overrides ("promotions.url=...", and
    // "options.androidstores=a,b" for the list). A refused override (see
    // applyOverride) is logged once and ignored.
    explicit GameConfig(Game& game);

    // The one record, the same on every call.
    AppConfig& getAppConfig() { return config_; }

    // Loads settings.json, copies the four states into the record, keeps the
    // object for later saves, makes the volumes follow (keysound.checksound)
    // and returns the object.
    nlohmann::json openSettings();
    // The decoded documents-folder settings.json, seeding it from the
    // resource copy when absent. A file that does not decode to an object
    // (or nests too deep), or lacks one of the four states as a string, is
    // moved aside to settings.json.bad and seeded again; one that cannot be
    // read is left alone and the settings are not saved this run (the player
    // is told once). If even the seed is unusable the defaults are returned.
    // Never fails.
    nlohmann::json loadSettings();
    // Writes the held object back, with the four states from the record;
    // members the game does not know are kept. The file is replaced atomically.
    void saveSettings();
    // Keeps the player's choice of language (a code) in settings.json, beside the four switches.
    void saveLanguage(const std::string& code);
    // Copies a resource-folder file byte for byte into the documents folder.
    bool CopyToDocuments(const std::string& name);
    // Whether a decoded settings.json is one the game can use: an object
    // holding the four states as texts.
    static bool usableSettings(const nlohmann::json& settings);
    // The held settings object (empty before openSettings).
    const nlohmann::json& heldSettings() const { return held_; }

    // {"Rockwell", "Architects Daughter", "Gill Sans MT Condensed"}: headlines,
    // body text, numbers and fine print.
    std::vector<std::string> getfont() const;

    // HH:MM:SS, each part the last two digits (so hours wrap at 100).
    static std::string FormatTime(long long seconds);
    // Thousands separated by commas: "1234567" -> "1,234,567", "-1234" ->
    // "-1,234", "1234.5" -> "1,234.5". Text that is no number is returned as is.
    static std::string comma_value(const std::string& number);
    static std::string comma_value(long long number);

    // Tests for a TCP connection to probehost:probeport and hands the answer
    // to `then` on the event thread, always from a later frame and never from
    // inside this call, so a tap never freezes the screen while it waits. The
    // whole test, name lookup included, gives up after a second (false).
    void testNetworkConnection(std::function<void(bool connected)> then);

    // ---- display helpers ----
    // Tears a group down: removes it and everything inside it, first taking
    // the board's touch handler off every object (down to three levels) that
    // carries one (hasbutton). A null group does nothing.
    void groupClean(const eng::ObjectPtr& group);
    // A drop from y -400 with one bounce to the object's y (kept in origy),
    // 550 ms; every step's transition is added to `list`, which the caller
    // cancels (stopping the object where it is) before it lets the list go.
    void popdown(eng::TrackedList& list, const eng::ObjectPtr& object);
    // A pop from scale 0.01 to 1.5 and back to 1, at alpha 1, 400 ms.
    void popdot(eng::TrackedList& list, const eng::ObjectPtr& object);
    // A pop of a whole group to 1.2 and back to 1, 300 ms. `zero` is always 0.
    // Its transitions go in a list of this module that no screen cancels.
    void popGroupTemp(const eng::ObjectPtr& group, int zero);

    // Sets the menu adjustments for the platform the game runs on.
    void setEnv();
    // The same for a named platform ("Android", "iOS", ...): others leave the record alone.
    void setEnvFor(const std::string& platform);
    Adjustments& getAdj() { return adj_; }

    void setwindmill(Windmill windmill) { windmill_ = std::move(windmill); }
    Windmill& returnwindmill() { return windmill_; }

    // One --config KEY=VALUE applied to a record: "" when taken, else the
    // one line that says why not (an unknown key, a number out of range, a
    // promotion address that is not http or https) and the record unchanged.
    static std::string applyOverride(AppConfig& config, const std::string& key, const std::string& value);
    // The first of a command line's overrides that would be refused, or "".
    static std::string configError(const std::vector<std::pair<std::string, std::string>>& config);

    // Logs once and tells the player once per file (settings.json, and
    // levels.json for the progress store) that it will not be saved.
    void cannotSave(const std::string& file, const std::string& why);
    // Tells the player once per file and run that a broken file was mended
    // or set aside, and where the old one is kept.
    void keptCopy(const std::string& file, const std::string& copy, SavedRepair how);

private:
    void applyOverrides();
    void removeOne(const eng::ObjectPtr& object);

    Game& game_;
    AppConfig config_;
    nlohmann::json held_ = nlohmann::json::object();
    Adjustments adj_;
    Windmill windmill_;
    bool settingsSaving_ = true;
    std::set<std::string> unsavedShown_, keptShown_;
    // Shared with the transitions' callbacks, which may outlive this module.
    std::shared_ptr<eng::TrackedList> popTemp_ = std::make_shared<eng::TrackedList>();
};

}  // namespace bp
