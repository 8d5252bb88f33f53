#pragma once
// The `promotions` module: the cross-promotion card for another of the
// maker's apps, fetched from the maker's server, and the reminder to update.
//
// What is here is what the menus call. The fetch itself is not made yet:
// `initiate` notes the request (and says so once in the log), so no
// promotion is ever got, the rules below answer false and `parseObj` builds
// no card. The rules already read the held Promotion file as the finished
// module will, so the menus need no change when the fetch comes.
#include <string>

#include <nlohmann/json.hpp>

#include "engine/display.hpp"

namespace bp {

class Game;

class Promotions {
public:
    explicit Promotions(Game& game) : game_(game) {}

    // Starts a fetch of the Promotion file. Callers first check that no fetch
    // is under way (`initiating` "F"), reset `gotpromotion` and test the
    // connection; this is called only when there is one.
    void initiate();
    // How many fetches were asked for in this run.
    int fetchesAsked() const { return fetchesAsked_; }

    // A promotion is held and its record asks for the card on the main menu.
    bool showInMainScreen() const;
    // ... on the mode and level selection, the level's popups and panels.
    bool showInEndlevelChoose() const;

    // Builds a Promotion card into `target` centred at (x, y), at scale 0.01,
    // with `handler` on its two parts (ids "promote" and "closepromote"), and
    // returns it; null (and nothing added) when no card can be built.
    eng::GroupPtr parseObj(eng::Group& target, float x, float y, const eng::TouchHandler& handler);
    // Runs the action of a card part whose touch ended: "promote" opens the
    // promoted app, "closepromote" removes the card. Other objects do nothing.
    void exec(const eng::ObjectPtr& part);

    // Offers the Update alert when the held record names a newer version.
    void versionUpdate();

private:
    // This app's record in the held Promotion file, or null.
    const nlohmann::json* record() const;
    bool flag(const char* field) const;

    Game& game_;
    int fetchesAsked_ = 0;
};

}  // namespace bp
