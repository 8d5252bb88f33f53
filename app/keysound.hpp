#pragma once
// The `keysound` module: the only part of the game that plays sound. Callers
// name what happened (a swap, a match, a level completed); this module knows
// the files and the channels:
//   channel 1   the music, looping (0.8 when music is on, 0 when off), reserved
//   channel 2   voices, one at a time: a new voice cuts the one playing, reserved
//   channel 8   the mode-selection jingle
//   any other free channel: counted effects, at most maxchannels + 1 at once
//               (the App configuration's limit; the count is this module's)
// The master volume is 1 with soundstate "on" and 0 with "off"; sounds still
// play (silently) at 0, so the effect count keeps moving.
// It also flips the four user settings (saving each change) and shows the
// caption banner of the level-intro voice.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio.hpp"
#include "engine/display.hpp"

namespace bp {

class Game;

class KeySound {
public:
    explicit KeySound(Game& game);
    ~KeySound();
    KeySound(const KeySound&) = delete;
    KeySound& operator=(const KeySound&) = delete;

    // The files preloadDefaults loads, in order (names under sounds/).
    static const std::vector<std::string>& soundFiles();

    // Loads every sound whole and reserves channels 1 and 2. A file that
    // cannot be loaded is logged once and stays silent. Safe to call again.
    void preloadDefaults();

    // Music and settings.
    void ambience();      // (re)starts the music on channel 1, looping, at 0.8
    void ambienceOn();    // channel 1 to 0.8; the music keeps playing
    void ambienceOff();   // channel 1 to 0
    void checksound();    // master volume and music volume follow the states
    // The toggles flip their state, save the settings and return the new state.
    // mute and muteMusic turn anything but "on" into "on".
    std::string mute();
    std::string muteMusic();
    std::string bannermute();
    std::string hintmute();
    // The mode-selection jingle on channel 8: restarted, at most 1000 ms, fading over 900 ms.
    void laglag();
    // A random one of five intro captions in the caption banner, with its voice.
    void dovoiceintro();

    // Voices (channel 2).
    void yummy();
    void crunchy();
    void nomnom();
    void delightful();
    void candyl();
    void unbelievable();
    void sweettasting();
    void sugarhigh();
    void shakeyourbon();
    void goodie();
    void sweethoney();
    void honeycomb();
    void busybee();
    void reshuffle();
    void dozens();
    void jellybeanson();
    void candybuffet();
    void honey();
    void beez();

    // Counted effects.
    void select();
    void plank();
    void swap();
    void match();  // the file follows the level's matchpitch
    void straightflush();
    void wrapper();
    void vacuum();
    void newpowerup();
    void shakepill();
    void drop();
    void jelly();
    void crack();
    void obstacle();
    void netout();
    void winding();
    void swarm();
    void biteapple();
    void key();
    void levelintro();
    void chaching();
    void endlevel();
    void coin();
    void gameover();
    void bonus();

    // How many counted effects are playing now (`numchannels`): one more as
    // an effect starts, one fewer as it ends, finished or stopped.
    int numchannels() const { return numchannels_; }
    // The count starts afresh at 0 (the board's teardown); effects still
    // playing lower it below 0 as they end, loosening the limit for a moment.
    void resetchannels() { numchannels_ = 0; }

    // The caption banner's look (a tilted bar with two strips and the text),
    // built centred on (0, 0) in a new group inside `parent` (the stage when
    // null). The board's praise banners use it too.
    eng::GroupPtr makeCaptionBanner(eng::Group* parent, const std::string& caption);
    // Shows the caption banner over everything: it drops to the middle,
    // sways, leaves upwards and is removed, 1500 ms in all.
    void showCaptionBanner(const std::string& caption);

    // The file match() plays for a matchpitch value.
    static std::string matchFile(int matchpitch);

private:
    enum class Pitch { Random, One, Unset };
    eng::SoundId sound(const std::string& file) const;
    void voice(const std::string& file);
    void effect(const std::string& file, Pitch pitch);
    std::string flip(std::string& state);

    Game& game_;
    std::unordered_map<std::string, eng::SoundId> sounds_;
    // Effect callbacks hold a weak reference, so an effect that ends after
    // this module is gone (a test building a new game) touches nothing.
    std::shared_ptr<KeySound*> self_;
    int numchannels_ = 0;
};

}  // namespace bp
