/*
 * Fetches a promotion record in up to two chained requests, the file and then its picture, and
 * serves the menus from the result. Control runs from refresh through initiate and fetched to
 * imageFetched, and each path ends in hold or fail, which are what switch initiating_ off again.
 * The card, the click report and the link read the record afresh from the holder when they need
 * it, while the two show questions and the update alert also require gotpromotion_. A card already
 * on screen therefore still answers taps while a new fetch runs.
 */
#include "promo/promotions.hpp"

#include <cmath>
#include <cstdlib>

#include "app/game.hpp"
#include "app/gameconfig.hpp"
#include "engine/log.hpp"
#include "engine/json.hpp"
#include "engine/net.hpp"
#include "engine/picture.hpp"
#include "ui/controls.hpp"

namespace bp {

namespace {

// Offsets are from the card's centre, with y growing downwards. The frame is 12 larger than the
// card each way, leaving a border of 6 on every side. The close button's centre lies just inside
// the frame's top-right corner (88, -45.5), so the button overhangs it.
constexpr float kCardW = 164, kCardH = 79;
constexpr float kFrameW = 176, kFrameH = 91;
constexpr float kRibbonSize = 58, kRibbonX = -60, kRibbonY = 18;
constexpr float kCloseSize = 25, kCloseX = 83, kCloseY = -41;

// Any other status counts as an answer, and the body is then judged by checkFile or by the picture
// check.
bool failedStatus(const eng::HttpResult& r) {
    return !r.error.empty() || r.status == 404 || r.status == 503 || r.status == -1;
}

// Reads a field leniently: a number gives its JSON text (3 gives "3"), while a missing field,
// null, true or false gives "". Flags are compared with "T", so a JSON true does not switch one
// on.
std::string text(const nlohmann::json& record, const char* field) {
    auto it = record.find(field);
    if (it == record.end()) return "";
    if (it->is_string()) return it->get<std::string>();
    if (it->is_number()) return it->dump();
    return "";
}

}  // namespace

// checkFile walks the whole array and asks only that each name is present, not what type its value
// has. The size must equal the number of names, since a spare slot would be a null pointer passed
// to contains.
const char* const Promotions::kFields[16] = {
    "appid",  "image",         "appversion", "ribbon", "store", "fromid",     "toid",      "show_endlevel", "show_endlevel_every",
    "show_mainscreen", "title", "pitch",      "show_image", "log_view", "nag_version_update", "update_txt"};

// The pending answer's callback holds `this`, so it must not run once the object is gone. Reports
// pass no callback and need no cancelling.
Promotions::~Promotions() {
    if (request_) game_.engine.net.cancel(request_);
}

// ---- fetch ----

void Promotions::refresh() {
    // A running fetch is left to finish. Otherwise the offer is withdrawn before the connection
    // test, so a player who is offline is offered nothing from an earlier fetch.
    if (initiating_) return;
    withdraw();
    game_.gameconfig.testNetworkConnection([this](bool connected) {
        // Another caller may have started a fetch while this answer was on its way.
        if (connected && !initiating_) initiate();
    });
}

void Promotions::initiate() {
    const PromotionsConfig& p = game_.gameconfig.getAppConfig().promotions;
    ++fetchesAsked_;
    gotpromotion_ = false;
    // Set before the request goes out and kept on through the picture download, so that refresh
    // cannot start a second fetch in between.
    initiating_ = true;
    // Of a run of failed fetches only the first is reported.
    const bool mayReport = !promotionerror_;
    eng::HttpRequest request(p.url + p.promotefile + ".txt");
    request.timeoutMs = p.timeout;
    request.maxBytes = kMaxFileBytes;
    request_ = game_.engine.net.get(request, [this, mayReport](const eng::HttpResult& r) {
        // This request is over. Clearing the number first matters because fetched may store the
        // picture request's number in the same variable.
        request_ = 0;
        if (failedStatus(r))
            return fail("json_no_get", "file not fetched: " + (r.error.empty() ? "status " + std::to_string(r.status) : r.error),
                        mayReport);
        nlohmann::json file;
        std::string why;
        const std::string code = checkFile(r.body, game_.gameconfig.getAppConfig().promotions.key, &file, &why);
        if (!code.empty()) return fail(code, why, mayReport);
        fetched(std::move(file), mayReport);
    });
}

// Writes *file only on success and *why only on failure. The checks go from the outside in:
// readable JSON, a member for the key, an object, then its fields.
std::string Promotions::checkFile(const std::string& body, const std::string& key, nlohmann::json* file, std::string* why) {
    // Through the one depth-checked reader: a server's nesting must not
    // reach any recursive walk of the value.
    eng::JsonResult parsed = eng::parseJson(body);
    // A body of plain `null` parses without error, so it needs its own test.
    if (!parsed.ok || parsed.value.is_null()) {
        *why = "file is " + (parsed.ok ? std::string("null") : parsed.error);
        return "cant_decode";
    }
    const nlohmann::json& v = parsed.value;
    const auto member = v.is_object() ? v.find(key) : v.end();
    if (!v.is_object() || member == v.end()) {
        *why = "file has no record for " + key;
        return "no_promo";
    }
    if (!member->is_object()) {
        *why = "record is not an object";
        return "not_tbled";
    }
    // The first missing field ends the check and is the one named in the log.
    for (const char* field : kFields)
        if (!member->contains(field)) {
            *why = std::string("record lacks ") + field;
            return "not_tbled";
        }
    *file = std::move(parsed.value);
    return "";
}

void Promotions::fetched(nlohmann::json file, bool mayReport) {
    const PromotionsConfig& p = game_.gameconfig.getAppConfig().promotions;
    // checkFile has already found this key in the file; on a missing one, this operator[] would
    // add a null member.
    const nlohmann::json& record = file[p.key];
    // A text card needs no picture, so the fetch ends here. The field is read before the file is
    // moved away, and `record` must not be used after the move.
    if (text(record, "show_image") != "T") return hold(std::move(file));

    // The server names the file the game writes: only a plain picture name,
    // and only in the pictures' own folder, where none of the game's files are.
    const std::string image = text(record, "image");
    if (!isPlainFileName(image)) return fail("not_imged", "image refused: not a plain file name: " + image, mayReport);
    if (!isPictureName(image))
        return fail("not_imged", "image refused: not a .png, .jpg or .jpeg name: " + image, mayReport);
    // The encoded name goes into the address only; on disk the picture keeps the plain name, which
    // parseImage looks for later.
    eng::HttpRequest request(p.url + percentEncode(image));
    request.timeoutMs = p.timeout;
    request.maxBytes = kMaxImageBytes;
    request.toFile = imageFile(image);
    // The file and the name are captured by copy because this function returns long before the
    // answer comes.
    request_ = game_.engine.net.get(request, [this, file, image, mayReport](const eng::HttpResult& r) {
        request_ = 0;
        if (failedStatus(r))
            return fail("not_imged", "image not fetched: " + (r.error.empty() ? "status " + std::to_string(r.status) : r.error),
                        mayReport);
        imageFetched(file, image, mayReport);
    });
}

void Promotions::imageFetched(const nlohmann::json& file, const std::string& image, bool mayReport) {
    const auto& files = game_.engine.files;
    const auto bytes = files.read(eng::BaseDir::Documents, imageFile(image));
    if (!bytes) return fail("not_imged", "image not fetched: no file was left", mayReport);
    // Measured before anything decodes it: a picture the engine would refuse
    // to draw (or that would not fit in memory) gives no card at all.
    if (const std::string why = eng::pictureRefusal(*bytes); !why.empty()) {
        // Removed so that an older record still in the holder and naming the same picture cannot
        // draw it: parseImage looks only for a file of that name.
        files.remove(imageFile(image));
        return fail("not_imged", "image refused: " + why, mayReport);
    }
    hold(file);
}

// The end of each successful fetch, with or without a picture. Clearing promotionerror_ lets the
// next failure be reported again.
void Promotions::hold(nlohmann::json file) {
    assignPromotion(std::move(file));
    gotpromotion_ = true;
    initiating_ = false;
    promotionerror_ = false;
}

// Leaves the holder alone, and gotpromotion_ is already off since initiate. With three failures in
// a row, each is logged but only the first had mayReport true, because promotionerror_ stays on
// until hold clears it.
void Promotions::fail(const std::string& code, const std::string& why, bool mayReport) {
    eng::logLine("promotion " + why + " (" + code + ")");
    promotionerror_ = true;
    initiating_ = false;
    if (mayReport) logerror(code);
}

// ---- reports ----

void Promotions::logerror(const std::string& code) {
    const PromotionsConfig& p = game_.gameconfig.getAppConfig().promotions;
    if (p.logerror != "T") return;
    // The parameters are appended as they are, so the configured address must already end where a
    // query parameter can begin.
    eng::HttpRequest request(p.log_error + "key1=" + percentEncode(p.promotefile) + "&key2=" + percentEncode(p.key) +
                             "&msg=" + percentEncode(code));
    request.maxBytes = kMaxFileBytes;
    game_.engine.net.get(request, nullptr);  // the answer is not looked at
}

void Promotions::logpr() {
    // The held record is used even while gotpromotion_ is off, so a tap on a card still showing
    // counts during a new fetch.
    const nlohmann::json* r = record();
    if (!r || text(*r, "log_view") != "T") return;
    const PromotionsConfig& p = game_.gameconfig.getAppConfig().promotions;
    eng::HttpRequest request(p.log_pr + "storeid=" + percentEncode(text(*r, "store")) +
                             "&fromid=" + percentEncode(text(*r, "fromid")) + "&toid=" + percentEncode(text(*r, "toid")) +
                             "&ribbon=" + percentEncode(text(*r, "ribbon")));
    request.maxBytes = kMaxFileBytes;
    game_.engine.net.get(request, nullptr);
}

// ---- what the menus ask ----

const nlohmann::json* Promotions::record() const {
    // The returned pointer leads into promotion_ and is good only until the next assignPromotion,
    // so callers use it at once and do not keep it.
    const nlohmann::json& file = promotion_;
    const std::string& key = game_.gameconfig.getAppConfig().promotions.key;
    if (!file.is_object()) return nullptr;
    auto it = file.find(key);
    return it != file.end() && it->is_object() ? &*it : nullptr;
}

bool Promotions::flag(const char* field) const {
    if (!gotpromotion_) return false;
    const nlohmann::json* r = record();
    return r && text(*r, field) == "T";
}

bool Promotions::showInMainScreen() const { return flag("show_mainscreen"); }

bool Promotions::showInEndlevelChoose() const { return flag("show_endlevel"); }

// ---- the card ----

eng::GroupPtr Promotions::parseObj(eng::Group& target, float x, float y, const eng::TouchHandler& handler) {
    return parseImage(target, x, y, handler);
}

eng::GroupPtr Promotions::parseImage(eng::Group& target, float x, float y, const eng::TouchHandler& handler) {
    const nlohmann::json* r = record();
    if (!r) return nullptr;
    auto& e = game_.engine;
    auto& d = e.display;
    const bool imaged = text(*r, "show_image") == "T";
    const std::string image = text(*r, "image");
    // Checked again because hold and assignPromotion can store a file that no fetch has vetted,
    // and the picture may have gone from the folder. It comes before the first newGroup so that a
    // refusal adds nothing to the target.
    if (imaged && (!isPictureName(image) || !e.files.exists(eng::BaseDir::Documents, imageFile(image)))) return nullptr;

    // The outer group carries position and scale for the whole card. The close button sits beside
    // "promote" in it, not inside, so the two parts take touches under their own ids.
    eng::GroupPtr card = d.newGroup(&target);
    eng::GroupPtr promote = d.newGroup(card.get());
    promote->id = "promote";
    if (imaged) {
        d.newImage(promote.get(), imageFile(image), kCardW, kCardH, eng::BaseDir::Documents);
    } else {
        const std::string font = game_.gameconfig.getfont()[2];
        eng::GroupPtr textCard = d.newGroup(promote.get());
        textCard->alpha = 0.8f;
        auto back = d.newRect(textCard.get(), 0, 0, kCardW, kCardH);
        back->setFillColor(0.12f, 0.12f, 0.16f);
        // Centred at -29.5 and 20 high, the strip covers -39.5 to -19.5, flush with the card's top
        // edge.
        auto strip = d.newRect(textCard.get(), 0, -kCardH / 2 + 10, kCardW, 20);
        strip->setGradient({0.95f, 0.75f, 0.3f, 1}, {0.6f, 0.3f, 0.05f, 1});
        eng::TextOptions o;
        o.text = text(*r, "title");
        o.font = font;
        o.fontSize = 15;
        o.y = -kCardH / 2 + 10;
        d.newEmbossedText(textCard.get(), o)->setFillColor(1, 1, 1);
        // The same options are reused, so the font carries over from the title. A height of 59
        // centred at 10 spans -19.5 to 39.5, exactly the room under the strip.
        o.text = text(*r, "pitch");
        o.fontSize = 14;
        o.y = 10;
        o.width = 130;
        o.height = 59;
        d.newText(textCard.get(), o)->setFillColor(1, 1, 1);
    }
    d.newImage(promote.get(), "promoteframe.png", kFrameW, kFrameH);
    const std::string ribbon = text(*r, "ribbon");
    // The server's word becomes part of a file name, so only these four are accepted; any other
    // value, or none, gives a card without a ribbon.
    if (ribbon == "new" || ribbon == "hot" || ribbon == "sale" || ribbon == "free") {
        auto band = d.newImage(promote.get(), "promote_" + ribbon + ".png", kRibbonSize, kRibbonSize);
        band->x = kRibbonX;
        band->y = kRibbonY;
    }
    auto close = d.newImage(card.get(), "exit.png", kCloseSize, kCloseSize);
    close->id = "closepromote";
    close->x = kCloseX;
    close->y = kCloseY;

    card->x = x;
    card->y = y;
    card->scale(0.01f);
    promote->setTouchHandler(handler);
    close->setTouchHandler(handler);
    return card;
}

void Promotions::exec(const eng::ObjectPtr& part) {
    if (!part) return;
    if (part->id == "closepromote") {
        // The close part sits in the card: the whole card goes.
        eng::Group* card = part->parent();
        if (card && card->parent()) {
            // parent() gives a plain pointer, so the card is looked up among its siblings to get
            // the handle that groupClean takes. A card with no parent, or not found there, is left
            // alone.
            const int index = card->parent()->indexOf(card);
            if (index >= 0) game_.gameconfig.groupClean(card->parent()->child(static_cast<size_t>(index)));
        }
    } else if (part->id == "promote") {
        game_.gameconfig.testNetworkConnection([this](bool connected) {
            if (!connected) {
                const eng::Catalog& words = game_.engine.catalog;
                game_.engine.system.showAlert(words.tr("Notification"), words.tr("Internet connectivity is required to open App Store"),
                                              {words.tr("OK")}, nullptr);
                return;
            }
            // The report goes first, so the click is sent even when openPromoted then refuses the
            // link.
            logpr();
            openPromoted();
        });
    }
}

void Promotions::openPromoted() {
    const nlohmann::json* r = record();
    if (!r) return;
    const std::string appid = text(*r, "appid");
    if (game_.gameconfig.getAppConfig().runningasNook == "T") {
        // No store sheet here to take a store id: say so, once.
        eng::logOnce("promo-store-sheet", "no native store sheet for the promoted app " + appid);
        return;
    }
    // Only a web link is opened; anything else the server sends shows nothing.
    if (!eng::parseHttpUrl(appid)) {
        eng::logLine("promotion link refused: not an http or https URL: " + appid);
        return;
    }
    game_.engine.system.openURL(appid);
}

// ---- the Update alert ----

std::optional<double> Promotions::versionNumber(const nlohmann::json& value) {
    if (value.is_number()) return value.get<double>();
    if (!value.is_string()) return std::nullopt;
    const std::string s = value.get<std::string>();
    // Digits with at most one point, and a digit on at least one side of it.
    size_t digits = 0, points = 0;
    // This strict scan is needed because strtod alone would also take signs, leading spaces, "1e5"
    // or "inf", and would read "1.0.1" as 1.0.
    for (char c : s) {
        if (c >= '0' && c <= '9') ++digits;
        else if (c == '.') ++points;
        else return std::nullopt;
    }
    // "." fails for want of a digit and "1.0.1" for its second point, while ".5" and "5." pass.
    if (digits == 0 || points > 1) return std::nullopt;
    return std::strtod(s.c_str(), nullptr);
}

void Promotions::versionUpdate() {
    if (!gotpromotion_) return;
    const nlohmann::json* r = record();
    if (!r || text(*r, "nag_version_update") != "T") return;
    const AppConfig& app = game_.gameconfig.getAppConfig();
    const std::optional<double> mine = versionNumber(app.appversion), newest = versionNumber(r->value("appversion", nlohmann::json()));
    // Both versions must be readable and the server's strictly greater: 1.1 here against 1.2 there
    // brings the alert, equal numbers do not.
    if (!mine || !newest || !(*mine < *newest)) return;
    const eng::Catalog& words = game_.engine.catalog;
    game_.engine.system.showAlert(
        eng::fill(words.tr("%s - New Version Available"), {app.title}),
        words.tr("There is a new version available in the app store, to maximize gameplay experience, it's advisable to update "
                 "your version.") +
            text(*r, "update_txt"),
        {words.tr("Update now"), words.tr("Update later")}, [this](int choice) {
            // Choices count from 1 in the order of the buttons, so only "Update now" goes on.
            if (choice != 1) return;
            openratelink(game_, eng::N_("Internet connectivity is required to view App Store."));
        });
}

// ---- helpers ----

bool Promotions::isPlainFileName(const std::string& name) {
    // 255 is the usual file system limit for one name.
    if (name.empty() || name[0] == '.' || name.size() > 255) return false;
    // Bytes are compared unsigned so that those from 0x80 up are refused as too high. Spaces and
    // accented letters are refused too.
    for (unsigned char c : name)
        if (c < 0x21 || c >= 0x7f || c == '/' || c == '\\' || c == ':') return false;
    // Two dots in a row are refused anywhere, even in "a..png".
    return name.find("..") == std::string::npos;
}

// The eng:: prefix picks the engine's test of the extension; without it this function would call
// itself.
bool Promotions::isPictureName(const std::string& name) { return isPlainFileName(name) && eng::isPictureName(name); }

// Works byte by byte, so a space (0x20) becomes "%20" and a two-byte UTF-8 letter becomes two
// groups. The bytes must be unsigned, or c >> 4 could index hex with a negative number.
std::string Promotions::percentEncode(const std::string& value) {
    static const char* const hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : value) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

}  // namespace bp
