#pragma once
// The `promotions` module: the cross-promotion card for another of the
// maker's apps, fetched from the maker's server, and the reminder to update.
//
// A fetch asks for the Promotion file (`url` + `promotefile` + ".txt"),
// checks this app's record in it (the member named `key`, with all sixteen
// fields), and for an image card downloads the record's `image` into the
// promotion pictures' own folder under the documents folder; only then is
// the whole file handed to the promotion holder and `gotpromotion` set.
// Everything runs through the engine's HTTP on the event thread: no call
// here waits for the network.
//
// The module owns the promotion's state: the holder (the decoded Promotion
// file) and three flags, all off at start. Idle: `initiating` off. Fetching:
// `initiating` on, `gotpromotion` off. Got: `gotpromotion` on, the others
// off. Failed: `promotionerror` on, the others off. Its settings (the
// server's addresses, the key, Error reports on or off) are the App
// configuration's `promotions` record.
//
// What comes from the server is outside input, so it is held to a few rules:
// the Promotion file and the image have size limits and time-outs; the file
// goes through the depth-checked JSON reader; the image is saved only under
// a plain picture name (.png, .jpg, .jpeg) in a folder where none of the
// game's own files live, and is kept only when it is a PNG or JPEG no larger
// than the engine draws (else the fetch fails as "not_imged"); the values put
// into report queries are percent-encoded; and a link from the record is
// opened only when it is an http or https URL.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/display.hpp"

namespace bp {

class Game;

class Promotions {
public:
    // The sixteen fields every valid Promotion record has.
    static const char* const kFields[16];
    // Limits on what the server may send.
    static constexpr long kMaxFileBytes = 64 * 1024;
    static constexpr long kMaxImageBytes = 1024 * 1024;
    // The documents folder's subfolder the pictures are downloaded into.
    static constexpr const char* kImageFolder = "promotions";

    // Where the record's `image` is kept, relative to the documents folder.
    static std::string imageFile(const std::string& image) { return std::string(kImageFolder) + "/" + image; }
    // A Promotion file as the server sent it, checked: "" and the decoded
    // file when this app's record is valid, else the failure code
    // ("cant_decode", "no_promo", "not_tbled") and why, for the log.
    static std::string checkFile(const std::string& body, const std::string& key, nlohmann::json* file, std::string* why);

    explicit Promotions(Game& game) : game_(game) {}
    ~Promotions();
    Promotions(const Promotions&) = delete;
    Promotions& operator=(const Promotions&) = delete;

    // ---- the state ----
    // The promotion holder: the decoded Promotion file, every member of it
    // (an empty object until a file is stored).
    void assignPromotion(nlohmann::json file) { promotion_ = std::move(file); }
    const nlohmann::json& returnPromotion() const { return promotion_; }
    // A valid promotion is held and may be shown.
    bool gotpromotion() const { return gotpromotion_; }
    // A fetch is under way.
    bool initiating() const { return initiating_; }
    // The last fetch failed (a failure of the next one is then not reported).
    bool promotionerror() const { return promotionerror_; }
    // Holds a Promotion file as a successful fetch leaves it: got, no fetch
    // under way, no failure.
    void hold(nlohmann::json file);
    // Stops offering the promotion held so far (the file stays in the holder).
    void withdraw() { gotpromotion_ = false; }

    // What the main menu's showing and a level's start do: when no fetch is
    // under way, stop offering the promotion held so far and, when the
    // connection test answers yes, fetch it anew.
    void refresh();
    // Starts a fetch of the Promotion file. Callers first check that no fetch
    // is under way (`initiating` off) and test the connection (see refresh).
    void initiate();
    // How many fetches were started in this run.
    int fetchesAsked() const { return fetchesAsked_; }

    // A promotion is held and its record asks for the card on the main menu.
    bool showInMainScreen() const;
    // ... on the mode and level selection, the level's popups and panels.
    bool showInEndlevelChoose() const;

    // Builds a Promotion card into `target` centred at (x, y), at scale 0.01,
    // with `handler` on its two parts (ids "promote" and "closepromote"), and
    // returns it; null (and nothing added) when no card can be built.
    eng::GroupPtr parseObj(eng::Group& target, float x, float y, const eng::TouchHandler& handler);
    eng::GroupPtr parseImage(eng::Group& target, float x, float y, const eng::TouchHandler& handler);
    // Runs the action of a card part whose touch ended: "promote" opens the
    // promoted app (after the connection test, with the record held at the
    // time of the tap), "closepromote" removes the card. Others do nothing.
    void exec(const eng::ObjectPtr& part);

    // Offers the Update alert when the held record names a newer version.
    void versionUpdate();
    // The Click report, when the held record's `log_view` is "T".
    void logpr();
    // The Error report with a failure code, when the `logerror` setting is "T".
    void logerror(const std::string& code);

    // Helpers with rules of their own, public for tests.
    // A name the image may be saved under: not empty, not hidden, no path
    // separator, no "..", printable characters only.
    static bool isPlainFileName(const std::string& name);
    // A plain file name that ends in a picture extension the decoder reads.
    static bool isPictureName(const std::string& name);
    // Everything but letters, digits and "-._~" as %XX.
    static std::string percentEncode(const std::string& value);
    // A version as a decimal number: a JSON number, or text that is a whole
    // decimal number ("1.1", "2"); anything else (such as "1.0.1") is none.
    static std::optional<double> versionNumber(const nlohmann::json& value);

private:
    // This app's record in the held Promotion file, or null.
    const nlohmann::json* record() const;
    bool flag(const char* field) const;
    void fetched(nlohmann::json file, bool mayReport);
    void imageFetched(const nlohmann::json& file, const std::string& image, bool mayReport);
    // Logs what happened (one line) and ends the fetch with the code.
    void fail(const std::string& code, const std::string& why, bool mayReport);
    void openPromoted();

    Game& game_;
    nlohmann::json promotion_ = nlohmann::json::object();
    bool gotpromotion_ = false, initiating_ = false, promotionerror_ = false;
    int fetchesAsked_ = 0;
    int request_ = 0;  // the fetch's request under way, or 0
};

}  // namespace bp
