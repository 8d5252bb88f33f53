// Sound on the recording backend: the effect count limit, voices on their
// own channel, pitch, the four toggles and the intro voice with its banner.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/gameconfig.hpp"
#include "app/keysound.hpp"
#include "board/level.hpp"
#include "engine/files.hpp"
#include "tests/support/game_fixture.hpp"

namespace {

using eng::AudioLogEntry;
using testing_support::GameTest;
using Kind = AudioLogEntry::Kind;

// Drives the sound object through its public calls and reads back what the recording backend
// logged: file, channel, volume, pitch and loops. Music runs on channel 1, voices on channel 2,
// and counted effects take free channels from 3 up. Time moves only when a test advances it, so
// effects started in a row overlap, and their count falls once they have ended and a frame has
// passed. Tests that reuse a channel or read the count from zero therefore wait out the earlier
// sounds first.
class KeySoundTest : public GameTest {
protected:
    // The tests' timings rest on this length: waitOut's 1800 ms, the jingle's logged duration and
    // the 200 ms step in the voice test. A longer sound needs a longer waitOut.
    void SetUp() override { loadSounds(1000); }
    bp::KeySound& ks() { return game().keysound; }
    eng::Audio& mixer() { return engine().audio; }
    int count() { return game().keysound.numchannels(); }
    // Every sound lasts 1000 ms at pitch 1, so at most 1000 * 180 / 101 ms at the lowest pitch.
    void waitOut() { advance(1800); }
    // An empty log gives a default entry, so a sound that failed to play shows up as a wrong name
    // instead of a read past the end. The entry is a copy and stays valid as the log grows.
    AudioLogEntry lastPlay() {
        auto p = plays();
        return p.empty() ? AudioLogEntry{} : p.back();
    }
    // A file that can't be read becomes the text "null", which parses to a JSON null. Text that is
    // not JSON makes parse throw and fails the test.
    nlohmann::json savedSettings() {
        return nlohmann::json::parse(eng::Files::readPath(documentsFile("settings.json")).value_or("null"));
    }
};

// With channels 1 and 2 reserved, the first effect has to land on channel 3.
TEST_F(KeySoundTest, PreloadReservesTheMusicAndVoiceChannels) {
    EXPECT_EQ(mixer().reservedChannels(), 2);
    ks().select();
    EXPECT_EQ(lastPlay().channel, 3);
}

// Derives from GameTest directly, so the loadSounds call in KeySoundTest::SetUp does not run for
// it.
class KeySoundUnloaded : public GameTest {};

// One effect and one voice are tried, since the two take different paths to a channel.
TEST_F(KeySoundUnloaded, NothingPlaysOrCountsBeforeTheSoundsAreLoaded) {
    game().keysound.select();
    game().keysound.yummy();
    EXPECT_TRUE(plays().empty());
    EXPECT_EQ(game().keysound.numchannels(), 0);
}

TEST_F(KeySoundTest, EveryOperationPlaysItsFile) {
    using Op = void (bp::KeySound::*)();
    // The file is spelled out because it does not always follow the method's name: straightflush
    // plays flush.mp3 and netout plays netout2.mp3. The flag picks which set of checks the row
    // gets.
    const struct {
        Op op;
        const char* file;
        bool voice;
    } cases[] = {
        {&bp::KeySound::yummy, "yummy.mp3", true},
        {&bp::KeySound::crunchy, "crunchy.mp3", true},
        {&bp::KeySound::nomnom, "nomnom.mp3", true},
        {&bp::KeySound::delightful, "delightful.mp3", true},
        {&bp::KeySound::candyl, "candyl.mp3", true},
        {&bp::KeySound::unbelievable, "unbelievable.mp3", true},
        {&bp::KeySound::sweettasting, "sweettasting.mp3", true},
        {&bp::KeySound::sugarhigh, "sugarhigh.mp3", true},
        {&bp::KeySound::shakeyourbon, "shakeyourbon.mp3", true},
        {&bp::KeySound::goodie, "goodie.mp3", true},
        {&bp::KeySound::sweethoney, "sweethoney.mp3", true},
        {&bp::KeySound::honeycomb, "honeycomb.mp3", true},
        {&bp::KeySound::busybee, "busybee.mp3", true},
        {&bp::KeySound::reshuffle, "reshuffle.mp3", true},
        {&bp::KeySound::dozens, "dozens.mp3", true},
        {&bp::KeySound::jellybeanson, "jellybeanson.mp3", true},
        {&bp::KeySound::candybuffet, "candybuffet.mp3", true},
        {&bp::KeySound::honey, "honey.mp3", true},
        {&bp::KeySound::beez, "beez.mp3", true},
        {&bp::KeySound::select, "select.mp3", false},
        {&bp::KeySound::plank, "plank.mp3", false},
        {&bp::KeySound::swap, "swap.mp3", false},
        {&bp::KeySound::straightflush, "flush.mp3", false},
        {&bp::KeySound::wrapper, "wrapper.mp3", false},
        {&bp::KeySound::vacuum, "vacuum.mp3", false},
        {&bp::KeySound::newpowerup, "newpowerup.mp3", false},
        {&bp::KeySound::shakepill, "shakepill.mp3", false},
        {&bp::KeySound::drop, "drop.mp3", false},
        {&bp::KeySound::jelly, "jelly.mp3", false},
        {&bp::KeySound::crack, "crack.mp3", false},
        {&bp::KeySound::obstacle, "obstacle.mp3", false},
        {&bp::KeySound::netout, "netout2.mp3", false},
        {&bp::KeySound::winding, "winding.mp3", false},
        {&bp::KeySound::swarm, "swarm.mp3", false},
        {&bp::KeySound::biteapple, "biteapple.mp3", false},
        {&bp::KeySound::key, "key.mp3", false},
        {&bp::KeySound::levelintro, "levelintro.mp3", false},
        {&bp::KeySound::chaching, "chaching.mp3", false},
        {&bp::KeySound::endlevel, "endlevel.mp3", false},
        {&bp::KeySound::coin, "coin.mp3", false},
        {&bp::KeySound::gameover, "gameover.mp3", false},
        {&bp::KeySound::bonus, "bonus.mp3", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Taken afresh for each row, so a voice must leave the count alone and an effect must
        // raise it by exactly one.
        const int before = count();
        (ks().*c.op)();
        const AudioLogEntry p = lastPlay();
        EXPECT_EQ(p.name, c.file);
        EXPECT_EQ(p.loops, 0);
        if (c.voice) {
            EXPECT_EQ(p.channel, 2);
            EXPECT_FLOAT_EQ(p.volume, 1);
            EXPECT_EQ(count(), before);  // voices are not counted
        } else {
            EXPECT_GT(p.channel, 2);
            EXPECT_EQ(count(), before + 1);
        }
        // The table holds 23 effects. Without this wait they would pile up, and the 22nd would be
        // refused by the count limit.
        waitOut();
    }
    EXPECT_EQ(count(), 0);
}

TEST_F(KeySoundTest, TheTwentySecondEffectIsRefusedAndTheCountFallsAsEffectsEnd) {
    // No time passes in the loop, so nothing ends. The 21st call finds a count of 20 and still
    // plays, making it 21; the next call finds 21 and is refused, leaving both the log and the
    // count as they were.
    for (int i = 0; i < 21; ++i) ks().select();
    EXPECT_EQ(count(), 21);  // a count equal to the limit still passes the test
    EXPECT_EQ(plays().size(), 21u);
    ks().swap();
    EXPECT_EQ(count(), 21);
    EXPECT_EQ(plays().size(), 21u);

    // Once the effects have run out the count is back at 0, and the swap that was refused above
    // now plays.
    waitOut();
    EXPECT_EQ(count(), 0);
    ks().swap();
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(lastPlay().name, "swap.mp3");
}

TEST_F(KeySoundTest, AnEffectStoppedEarlyIsUncountedToo) {
    ks().select();
    mixer().stop(lastPlay().channel);  // as a jingle starting on its channel would
    // The count is read after one frame, so the test does not ask stop itself to lower it. The
    // sound would otherwise have lasted far longer than a frame.
    advance(eng::kFrameMs);
    EXPECT_EQ(count(), 0);
}

TEST_F(KeySoundTest, WithoutAFreeChannelAnEffectIsNotPlayedNorCounted) {
    // Raises the count limit out of the way, so that the lack of a channel is what refuses the
    // effect.
    config().maxchannels = 100;
    // The two reserved channels are never given to effects, which leaves this many for them.
    const int free = eng::Audio::kChannels - 2;
    for (int i = 0; i < free; ++i) ks().drop();
    EXPECT_EQ(count(), free);
    // Zero is the answer for "no free channel"; real channels are numbered from 1.
    EXPECT_EQ(mixer().findFreeChannel(), 0);
    ks().coin();
    EXPECT_EQ(count(), free);
    EXPECT_EQ(plays().size(), static_cast<size_t>(free));
    // Voices still have their own channel.
    ks().goodie();
    EXPECT_EQ(lastPlay().name, "goodie.mp3");
}

TEST_F(KeySoundTest, AVoiceCutsTheVoiceButNeverAnEffect) {
    ks().select();
    const int effectChannel = lastPlay().channel;
    ks().yummy();
    // Both sounds are still running here: the voice lasts 1000 ms, and the effect at its highest
    // pitch, 260 / 180, still lasts about 692 ms. The second voice therefore has something to cut,
    // and the effect can be checked as playing.
    advance(200);
    ks().crunchy();
    const auto& log = audio().log;
    // Stops the test before size() - 2 can wrap around on a short log.
    ASSERT_GE(log.size(), 2u);
    // The order matters: the old voice is stopped first, then the new one is played on the same
    // channel.
    EXPECT_EQ(log[log.size() - 2].kind, Kind::Stop);
    EXPECT_EQ(log[log.size() - 2].channel, 2);
    EXPECT_EQ(log.back().name, "crunchy.mp3");
    EXPECT_TRUE(mixer().isPlaying(effectChannel));
    EXPECT_EQ(count(), 1);
    // The whole log is searched, so a stop of the effect at any moment of the test would be found.
    for (const auto& e : log) EXPECT_FALSE(e.kind == Kind::Stop && e.channel == effectChannel);
}

TEST_F(KeySoundTest, SoundOffSilencesEverythingWhileTheCountStillMoves) {
    config().soundstate = "off";
    // Carries the state just written to the config over to the mixer's master volume.
    ks().checksound();
    EXPECT_FLOAT_EQ(mixer().masterVolume(), 0);
    ks().ambience();
    EXPECT_EQ(lastPlay().name, "ambience2.mp3");
    // A loop count of -1 repeats without end, which is why the music is still playing after
    // waitOut although its file lasts 1000 ms.
    EXPECT_EQ(lastPlay().loops, -1);
    EXPECT_FLOAT_EQ(lastPlay().master, 0);
    ks().select();
    // Muting works through the master volume, so the effect is still logged, takes a channel and
    // is counted.
    EXPECT_FLOAT_EQ(lastPlay().master, 0);
    EXPECT_EQ(count(), 1);
    waitOut();
    EXPECT_EQ(count(), 0);
    EXPECT_TRUE(mixer().isPlaying(1));  // the music runs on, unheard
}

TEST_F(KeySoundTest, MusicVolumeFollowsItsState) {
    ks().ambience();
    EXPECT_EQ(lastPlay().channel, 1);
    EXPECT_FLOAT_EQ(lastPlay().volume, 0.8f);
    config().musicstate = "off";
    ks().checksound();
    EXPECT_FLOAT_EQ(mixer().volume(1), 0);
    EXPECT_TRUE(mixer().isPlaying(1));
    // Called while musicstate was last set to "off": the volume returns to 0.8 all the same, and
    // the music that kept playing is not started again.
    ks().ambienceOn();
    EXPECT_FLOAT_EQ(mixer().volume(1), 0.8f);
    EXPECT_EQ(plays().size(), 1u);  // only the volume changed
}

// Exactly "on" turns to "off"; whatever else is stored, even an empty string or "OFF" in capitals,
// turns to "on". A damaged setting is thus mended by one press.
TEST_F(KeySoundTest, TogglesFlipAnyValueAndSetTheVolumes) {
    const struct {
        const char* from;
        const char* to;
        float master;
    } mutes[] = {{"on", "off", 0}, {"off", "on", 1}, {"loud", "on", 1}, {"", "on", 1}};
    for (const auto& c : mutes) {
        SCOPED_TRACE(c.from);
        config().soundstate = c.from;
        // A value that neither outcome uses, so the 0 or 1 read afterwards must have been set by
        // mute.
        mixer().setMasterVolume(0.5f);
        EXPECT_EQ(ks().mute(), c.to);
        EXPECT_EQ(config().soundstate, c.to);
        EXPECT_FLOAT_EQ(mixer().masterVolume(), c.master);
    }
    const struct {
        const char* from;
        const char* to;
        float music;
    } musics[] = {{"on", "off", 0}, {"off", "on", 0.8f}, {"OFF", "on", 0.8f}};
    for (const auto& c : musics) {
        SCOPED_TRACE(c.from);
        config().musicstate = c.from;
        // This test starts no music itself: the volume belongs to channel 1 and is set whether or
        // not something plays there.
        EXPECT_EQ(ks().muteMusic(), c.to);
        EXPECT_FLOAT_EQ(mixer().volume(1), c.music);
    }
    const struct {
        const char* from;
        const char* to;
    } flips[] = {{"on", "off"}, {"off", "on"}, {"maybe", "on"}};
    // The banner and hint toggles follow the same rule, so both go through one table; they are
    // checked by the state they return.
    for (const auto& c : flips) {
        SCOPED_TRACE(c.from);
        config().bannerstate = c.from;
        config().hintstate = c.from;
        EXPECT_EQ(ks().bannermute(), c.to);
        EXPECT_EQ(ks().hintmute(), c.to);
    }
}

TEST_F(KeySoundTest, EachToggleRewritesTheSettingsFile) {
    // Has to come first, so that there is a settings file for the toggles to rewrite and for
    // savedSettings to compare with.
    game().gameconfig.openSettings();
    using Toggle = std::string (bp::KeySound::*)();
    const struct {
        Toggle toggle;
        const char* member;
    } toggles[] = {{&bp::KeySound::mute, "soundstate"},
                   {&bp::KeySound::muteMusic, "musicstate"},
                   {&bp::KeySound::bannermute, "bannerstate"},
                   {&bp::KeySound::hintmute, "hintstate"}};
    // Two rounds take every toggle both ways, for instance "on" to "off" and back to "on".
    for (int round = 0; round < 2; ++round) {
        for (const auto& t : toggles) {
            SCOPED_TRACE(t.member);
            const nlohmann::json before = savedSettings();
            const std::string state = (ks().*t.toggle)();
            // The file as it was, with one member replaced: a toggle that lost or changed another
            // setting would fail the comparison.
            nlohmann::json expected = before;
            expected[t.member] = state;
            EXPECT_EQ(savedSettings(), expected);
            // Without this, a toggle that returned and saved the old value would pass the check
            // above.
            EXPECT_NE(before[t.member], state);
        }
    }
}

TEST_F(KeySoundTest, LaglagTwiceRestartsTheJingle) {
    ks().laglag();
    advance(100);
    ks().laglag();
    std::vector<AudioLogEntry> jingle;
    for (const auto& e : audio().log)
        if (e.channel == 8) jingle.push_back(e);
    // The first call logs a play and a fade. The second finds the jingle still running after 100
    // ms and logs a stop, a play and a fade, which makes five entries on channel 8.
    ASSERT_EQ(jingle.size(), 5u);
    EXPECT_EQ(jingle[0].kind, Kind::Play);
    EXPECT_EQ(jingle[1].kind, Kind::FadeOut);
    EXPECT_EQ(jingle[2].kind, Kind::Stop);
    EXPECT_EQ(jingle[3].kind, Kind::Play);
    EXPECT_EQ(jingle[4].kind, Kind::FadeOut);
    for (const auto& e : {jingle[0], jingle[3]}) {
        EXPECT_EQ(e.name, "scrabble.mp3");
        EXPECT_FLOAT_EQ(e.volume, 0.5f);
        EXPECT_EQ(e.durationMs, 1000);
    }
    EXPECT_EQ(jingle[4].fadeMs, 900);
    // The 900 ms fade and the 1000 ms sound are both over by then, so the channel must be free.
    advance(1000);
    EXPECT_FALSE(mixer().isPlaying(8));
}

TEST_F(KeySoundTest, MatchPicksItsFileByTheMatchStepAtPitchOne) {
    // Steps 0 to 4 pick match.mp3 to match5.mp3 in turn, and 5 stays on the last. Anything outside
    // 0 to 5, below or above, falls back to match.mp3.
    const struct {
        int matchpitch;
        const char* file;
    } cases[] = {{0, "match.mp3"},  {1, "match2.mp3"}, {2, "match3.mp3"}, {3, "match4.mp3"},
                 {4, "match5.mp3"}, {5, "match5.mp3"}, {6, "match.mp3"},  {7, "match.mp3"},
                 {-1, "match.mp3"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.matchpitch);
        ks().select();  // leaves a random pitch on a channel
        // Frees the channel, so that match takes the one the select just used and has to set its
        // pitch back to 1.
        waitOut();
        game().level.status.matchpitch = c.matchpitch;
        ks().match();
        EXPECT_EQ(lastPlay().name, c.file);
        EXPECT_FLOAT_EQ(lastPlay().pitch, 1);
        waitOut();
    }
}

// The pitch is (100 + r) / 180 with r a whole number from 1 to 160, so it runs from 101 / 180,
// about 0.56, to 260 / 180, about 1.44. A pitch of 1 is r = 80.
TEST_F(KeySoundTest, RandomPitchSpansItsRangeInSteps) {
    std::set<int> steps;
    // Both ends of the range must turn up. If the draws are even, 1500 of them miss a given value
    // about once in 12,000 runs.
    for (int i = 0; i < 1500; ++i) {
        ks().select();
        const float p = lastPlay().pitch;
        // Solves the formula for r; a result that is not close to a whole number means the pitch
        // came from some other formula.
        const float r = p * 180 - 100;
        EXPECT_NEAR(r, std::round(r), 1e-3) << p;
        steps.insert(static_cast<int>(std::lround(r)));
        // Empties the channels after every 20 effects. Past 21 at once a select would be refused,
        // and lastPlay would return the pitch of an earlier one.
        if (i % 20 == 19) waitOut();
    }
    EXPECT_EQ(*steps.begin(), 1);
    EXPECT_EQ(*steps.rbegin(), 160);
    EXPECT_GT(steps.size(), 150u);
}

TEST_F(KeySoundTest, PitchOneResetsTheChannelAndUnsetKeepsIt) {
    ks().select();
    const AudioLogEntry first = lastPlay();
    // With the channel free again, the next effect lands on the same one. A pitch belongs to the
    // channel and outlives the sound, so this is what lets it carry over.
    waitOut();
    ks().shakepill();  // not set: the same channel keeps the select's pitch
    EXPECT_EQ(lastPlay().channel, first.channel);
    EXPECT_FLOAT_EQ(lastPlay().pitch, first.pitch);
    waitOut();
    ks().netout();
    EXPECT_FLOAT_EQ(lastPlay().pitch, 1);
}

TEST_F(KeySoundTest, IntroVoiceShowsItsCaptionAndSpeaksOnTheVoiceChannel) {
    const std::map<std::string, std::string> voiceOf = {
        {"Sweeter by dozens!", "dozens.mp3"},
        {"Hoping for gummybears!", "jellybeanson.mp3"},
        {"Rockin' candy buffet!", "candybuffet.mp3"},
        {"Get that sugar rollin'!", "honey.mp3"},
        {"Beeeee-sy brindlepoppin'!", "beez.mp3"},
    };
    config().bannerstate = "off";  // the intro speaks whatever the setting
    std::set<std::string> heard;
    // The line is drawn at random. With five equally likely lines, twelve draws give fewer than
    // three different ones about once in 6,000 runs.
    for (int i = 0; i < 12; ++i) {
        const size_t stageBefore = engine().display.stage()->numChildren();
        ks().dovoiceintro();
        std::shared_ptr<eng::Text> caption;  // held: the banner lets go of it when it is removed
        for (const auto& [text, voice] : voiceOf)
            if (eng::Text* t = findText(text)) caption = std::static_pointer_cast<eng::Text>(t->shared_from_this());
        ASSERT_TRUE(caption);
        EXPECT_EQ(caption->font, "Rockwell");
        EXPECT_FLOAT_EQ(caption->fontSize, 25);
        EXPECT_EQ(lastPlay().name, voiceOf.at(caption->text));
        EXPECT_EQ(lastPlay().channel, 2);
        heard.insert(caption->text);

        // The banner starts above the screen, centred, and is gone after 1500 ms.
        ASSERT_TRUE(caption->parent());
        // Held for the same reason as the caption: its position and removed flag are read after it
        // has left the stage.
        const eng::ObjectPtr banner = caption->parent()->shared_from_this();
        EXPECT_FLOAT_EQ(banner->x, 160);
        EXPECT_FLOAT_EQ(banner->y, -50);
        EXPECT_LE(std::abs(banner->rotation), 9);
        EXPECT_EQ(engine().display.stage()->numChildren(), stageBefore + 1);
        advance(800);
        EXPECT_NEAR(banner->y, 240, 10);
        // Completes the 1500 ms begun by the 800 above; the four extra frames leave room for the
        // removal to be carried out.
        advance(700 + 4 * eng::kFrameMs);
        EXPECT_TRUE(caption->removed());
        EXPECT_TRUE(banner->removed());
        EXPECT_EQ(engine().display.stage()->numChildren(), stageBefore);
    }
    EXPECT_GE(heard.size(), 3u);
}

}  // namespace
