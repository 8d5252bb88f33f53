/*
 * Plays sounds by file name: preloadDefaults fills a table from name to engine sound id, and each
 * later call looks its name up there. Music, voices and the jingle each have a fixed channel that
 * is stopped before it is played again, while effects take a free channel and are counted until
 * their completion callback runs. The switches live in the App configuration, and a toggle changes
 * the record first and then saves it. Sounds must be loaded first, because an effect whose name is
 * not in the table is dropped.
 */
#include "app/keysound.hpp"

#include "app/game.hpp"
#include "app/gameconfig.hpp"
#include "board/level.hpp"
#include "engine/log.hpp"

namespace bp {
namespace {

// The music and voice channels have to stay 1 and 2, because preloadDefaults reserves them by
// passing only a count.
constexpr int kMusicChannel = 1;
constexpr int kVoiceChannel = 2;
constexpr int kJingleChannel = 8;
constexpr float kMusicVolume = 0.8f;
constexpr float kJingleVolume = 0.5f;

}  // namespace

// self_ is the one strong owner of a small cell holding this object's address. The class cannot be
// copied, so that address stays right until the destructor releases the cell and the weak copies
// in the callbacks expire.
KeySound::KeySound(Game& game) : game_(game), self_(std::make_shared<KeySound*>(this)) {}

KeySound::~KeySound() = default;

// These names are also the keys of sounds_, so a method's file name must match an entry here
// letter for letter; a new sound needs both.
const std::vector<std::string>& KeySound::soundFiles() {
    static const std::vector<std::string> files = {
        "ambience2.mp3",    "levelintro.mp3",   "drop.mp3",        "vacuum.mp3",       "match.mp3",
        "match2.mp3",       "match3.mp3",       "match4.mp3",      "match5.mp3",       "newpowerup.mp3",
        "flush.mp3",        "swap.mp3",         "jelly.mp3",       "wrapper.mp3",      "select.mp3",
        "endlevel.mp3",     "coin.mp3",         "chaching.mp3",    "plank.mp3",        "gameover.mp3",
        "netout2.mp3",      "bonus.mp3",        "obstacle.mp3",    "crack.mp3",        "swarm.mp3",
        "winding.mp3",      "key.mp3",          "biteapple.mp3",   "shakepill.mp3",    "yummy.mp3",
        "candyl.mp3",       "honey.mp3",        "delightful.mp3",  "shakeyourbon.mp3", "sugarhigh.mp3",
        "sweettasting.mp3", "goodie.mp3",       "crunchy.mp3",     "nomnom.mp3",       "dozens.mp3",
        "sweethoney.mp3",   "jellybeanson.mp3", "candybuffet.mp3", "busybee.mp3",      "honeycomb.mp3",
        "beez.mp3",         "unbelievable.mp3", "scrabble.mp3",    "reshuffle.mp3",
    };
    return files;
}

void KeySound::preloadDefaults() {
    eng::Engine& e = game_.engine;
    for (const std::string& file : soundFiles()) {
        // The engine caches loaded paths, so a second call reads nothing twice.
        sounds_[file] = e.audio.loadSound(e.files.path(eng::BaseDir::Resource, "sounds/" + file));
    }
    // Keeps findFreeChannel from handing the music or voice channel to an effect.
    e.audio.reserveChannels(2);
}

// Gives 0 for a name that was never loaded, which effect() tests before it counts anything.
eng::SoundId KeySound::sound(const std::string& file) const {
    auto it = sounds_.find(file);
    return it == sounds_.end() ? 0 : it->second;
}

// ---- music and settings ----

void KeySound::ambience() {
    eng::Audio& a = game_.engine.audio;
    a.stop(kMusicChannel);
    // The volume is set here without looking at musicstate; checksound is what applies the switch
    // to the channel.
    a.setVolume(kMusicChannel, kMusicVolume);
    eng::Audio::PlayOptions o;
    o.channel = kMusicChannel;
    o.loops = -1;
    a.play(sound("ambience2.mp3"), o);
}

void KeySound::ambienceOn() { game_.engine.audio.setVolume(kMusicChannel, kMusicVolume); }

void KeySound::ambienceOff() { game_.engine.audio.setVolume(kMusicChannel, 0); }

// Only the exact text "off" silences here, while the toggles treat only "on" as on. A state
// holding some other text therefore plays, and the next toggle turns it into "on".
void KeySound::checksound() {
    const AppConfig& c = game_.gameconfig.getAppConfig();
    game_.engine.audio.setMasterVolume(c.soundstate == "off" ? 0 : 1);
    if (c.musicstate == "off") ambienceOff();
    else ambienceOn();
}

std::string KeySound::mute() {
    AppConfig& c = game_.gameconfig.getAppConfig();
    // `on` is the state being entered, not the present one: from "on" it is false, so the record
    // becomes "off" and the master volume 0.
    const bool on = c.soundstate != "on";
    c.soundstate = on ? "on" : "off";
    game_.engine.audio.setMasterVolume(on ? 1 : 0);
    game_.gameconfig.saveSettings();
    return c.soundstate;
}

// Changes only the music channel's volume, so the track runs on silently and is heard again from
// wherever it has got to.
std::string KeySound::muteMusic() {
    AppConfig& c = game_.gameconfig.getAppConfig();
    const bool on = c.musicstate != "on";
    c.musicstate = on ? "on" : "off";
    if (on) ambienceOn();
    else ambienceOff();
    game_.gameconfig.saveSettings();
    return c.musicstate;
}

// Takes the record's own field by reference, so the new state is already in place when
// saveSettings copies the four states out. It touches no volume, which is why the two sound
// switches do not use it.
std::string KeySound::flip(std::string& state) {
    state = state == "on" ? "off" : "on";
    game_.gameconfig.saveSettings();
    return state;
}

std::string KeySound::bannermute() { return flip(game_.gameconfig.getAppConfig().bannerstate); }

std::string KeySound::hintmute() { return flip(game_.gameconfig.getAppConfig().hintstate); }

void KeySound::laglag() {
    eng::Audio& a = game_.engine.audio;
    // Stopping first restarts the jingle rather than laying it over itself.
    a.stop(kJingleChannel);
    a.setVolume(kJingleChannel, kJingleVolume);
    eng::Audio::PlayOptions o;
    o.channel = kJingleChannel;
    o.durationMs = 1000;
    // The fade starts only if the play did. At 900 ms it is over 100 ms before the 1000 ms limit
    // cuts the sound, so the end is not abrupt.
    if (a.play(sound("scrabble.mp3"), o)) a.fadeOut(kJingleChannel, 900);
}

// ---- voices ----

void KeySound::voice(const std::string& file) {
    eng::Audio& a = game_.engine.audio;
    // Stopping the channel first is what keeps voices from overlapping; the volume is then set to
    // full for each new voice.
    a.stop(kVoiceChannel);
    a.setVolume(kVoiceChannel, 1);
    eng::Audio::PlayOptions o;
    o.channel = kVoiceChannel;
    a.play(sound(file), o);
}

// Each row ties a caption to the method that speaks it, so the text and the voice cannot come from
// different draws. The captions are only marked for translation, since the table is built once and
// would otherwise keep the language of the first call.
void KeySound::dovoiceintro() {
    struct Intro {
        const char* caption;
        void (KeySound::*say)();
    };
    static const Intro kIntros[] = {
        {eng::N_("Sweeter by dozens!"), &KeySound::dozens},
        {eng::N_("Hoping for gummybears!"), &KeySound::jellybeanson},
        {eng::N_("Rockin' candy buffet!"), &KeySound::candybuffet},
        {eng::N_("Get that sugar rollin'!"), &KeySound::honey},
        {eng::N_("Beeeee-sy brindlepoppin'!"), &KeySound::beez},
    };
    // The draw runs from 1 to 5 and the index from 0 to 4, so a new row also needs the upper bound
    // raised.
    const Intro& intro = kIntros[game_.engine.random.random(1, 5) - 1];
    showCaptionBanner(intro.caption);
    (this->*intro.say)();
}

void KeySound::yummy() { voice("yummy.mp3"); }
void KeySound::crunchy() { voice("crunchy.mp3"); }
void KeySound::nomnom() { voice("nomnom.mp3"); }
void KeySound::delightful() { voice("delightful.mp3"); }
void KeySound::candyl() { voice("candyl.mp3"); }
void KeySound::unbelievable() { voice("unbelievable.mp3"); }
void KeySound::sweettasting() { voice("sweettasting.mp3"); }
void KeySound::sugarhigh() { voice("sugarhigh.mp3"); }
void KeySound::shakeyourbon() { voice("shakeyourbon.mp3"); }
void KeySound::goodie() { voice("goodie.mp3"); }
void KeySound::sweethoney() { voice("sweethoney.mp3"); }
void KeySound::honeycomb() { voice("honeycomb.mp3"); }
void KeySound::busybee() { voice("busybee.mp3"); }
void KeySound::reshuffle() { voice("reshuffle.mp3"); }
void KeySound::dozens() { voice("dozens.mp3"); }
void KeySound::jellybeanson() { voice("jellybeanson.mp3"); }
void KeySound::candybuffet() { voice("candybuffet.mp3"); }
void KeySound::honey() { voice("honey.mp3"); }
void KeySound::beez() { voice("beez.mp3"); }

// ---- counted effects ----

void KeySound::effect(const std::string& file, Pitch pitch) {
    // Every test that can refuse the effect comes before the count is raised, so these early
    // returns leave numchannels_ as it was.
    const eng::SoundId id = sound(file);
    if (id == 0) return;  // not loaded: silent, and nothing to count
    // The test admits a count equal to the limit, so maxchannels + 1 can play.
    if (numchannels_ > game_.gameconfig.getAppConfig().maxchannels) return;
    eng::Audio& a = game_.engine.audio;
    const int channel = a.findFreeChannel();
    // Channels are numbered from 1, so 0 means that none is free and the effect is skipped rather
    // than cutting another.
    if (channel == 0) return;
    ++numchannels_;
    eng::Audio::PlayOptions o;
    o.channel = channel;
    std::weak_ptr<KeySound*> self = self_;
    // Runs when the play ends, whether it finished or was stopped.
    o.onComplete = [self](bool) {
        if (auto alive = self.lock()) --(*alive)->numchannels_;
    };
    // A refused play gives back the count taken above; otherwise each failure would use up one
    // place of the limit.
    if (a.play(id, o) == 0) {
        --numchannels_;
        return;
    }
    // The draw gives a factor from 101/180 (about 0.56) to 260/180 (about 1.44), and a draw of 80
    // gives exactly 1. Unset makes no pitch call at all.
    if (pitch == Pitch::Random) a.setPitch(channel, (game_.engine.random.random(1, 160) + 100) / 180.0f);
    else if (pitch == Pitch::One) a.setPitch(channel, 1);
}

// Values 1 to 3 step through match2 to match4, and 4 and 5 share match5. Anything else, such as 0
// or 6, plays the plain match.mp3.
std::string KeySound::matchFile(int matchpitch) {
    switch (matchpitch) {
        case 1: return "match2.mp3";
        case 2: return "match3.mp3";
        case 3: return "match4.mp3";
        case 4:
        case 5: return "match5.mp3";
        default: return "match.mp3";
    }
}

// Reads matchpitch at the moment of the call. The values are told apart by file alone, so the
// playback pitch is held at 1.
void KeySound::match() { effect(matchFile(game_.level.getlevelstatus().matchpitch), Pitch::One); }

void KeySound::select() { effect("select.mp3", Pitch::Random); }
void KeySound::plank() { effect("plank.mp3", Pitch::Random); }
void KeySound::swap() { effect("swap.mp3", Pitch::Random); }
void KeySound::straightflush() { effect("flush.mp3", Pitch::Random); }
void KeySound::wrapper() { effect("wrapper.mp3", Pitch::Random); }
void KeySound::vacuum() { effect("vacuum.mp3", Pitch::Random); }
void KeySound::newpowerup() { effect("newpowerup.mp3", Pitch::Random); }
void KeySound::shakepill() { effect("shakepill.mp3", Pitch::Unset); }
void KeySound::drop() { effect("drop.mp3", Pitch::Random); }
void KeySound::jelly() { effect("jelly.mp3", Pitch::Random); }
void KeySound::crack() { effect("crack.mp3", Pitch::Random); }
void KeySound::obstacle() { effect("obstacle.mp3", Pitch::One); }
void KeySound::netout() { effect("netout2.mp3", Pitch::One); }
void KeySound::winding() { effect("winding.mp3", Pitch::Random); }
void KeySound::swarm() { effect("swarm.mp3", Pitch::Random); }
void KeySound::biteapple() { effect("biteapple.mp3", Pitch::Unset); }
void KeySound::key() { effect("key.mp3", Pitch::Unset); }
void KeySound::levelintro() { effect("levelintro.mp3", Pitch::Random); }
void KeySound::chaching() { effect("chaching.mp3", Pitch::Random); }
void KeySound::endlevel() { effect("endlevel.mp3", Pitch::Random); }
void KeySound::coin() { effect("coin.mp3", Pitch::Random); }
void KeySound::gameover() { effect("gameover.mp3", Pitch::Random); }
void KeySound::bonus() { effect("bonus.mp3", Pitch::Random); }

}  // namespace bp
