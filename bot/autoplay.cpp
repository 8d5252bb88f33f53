/*
 * Plays whole levels of the real game without a person and reports how each went. A Player keeps
 * one Board, an engine with a game on it, whose time moves just when frame() is called. play()
 * starts a level there, then repeats a cycle of waiting for rest, choosing a move by the requested
 * strategy and sending it as a touch, until the level ends or something stalls. The greedy
 * strategy tries its candidates on a second Board, so the real one stands still meanwhile. Each
 * way out of play() frees the level, which leaves the Board ready for the next game.
 */
#include "bot/autoplay.hpp"

#include <filesystem>
#include <random>

#include "app/gameconfig.hpp"
#include "app/startup.hpp"
#include "board/board_text.hpp"
#include "board/codes.hpp"
#include "engine/recording_audio.hpp"
#include "flow/level_flow.hpp"
#include "bot/board_copy.hpp"
#include "bot/person.hpp"

namespace bp::autoplay {

namespace {

constexpr double kSwapEveryMs = 2000;     // a person's pace on a timed level
constexpr double kRestWithinMs = 60000;   // a move that is not at rest by then has stalled
// The encore of a won level sets off every special left, and its chains can
// make new ones, so it may run for a while; one longer than this has stalled.
constexpr double kEndWithinMs = 300000;
constexpr int kMaxSwaps = 400;            // a level without limits that is not won by then
constexpr int kMaxIdleSearches = 6;       // reshuffles in a row without a move found

// Encore is not an end here: the level is won but still running, so callers test for it
// separately.
bool ended(const LevelStatus& s) { return s.status == Status::Gameover || s.status == Status::Completed; }
bool atRest(const LevelStatus& s) { return !s.swapping && !s.cascading && !s.gotmatch; }

// An object under `g` (any depth) with this id.
bool hasId(const eng::GroupPtr& g, const std::string& id) {
    if (!g) return false;
    for (const auto& c : g->children()) {
        if (c->id == id) return true;
        // The cast relies on the kind test just before it.
        if (c->kind() == eng::ObjectKind::Group && hasId(std::static_pointer_cast<eng::Group>(c), id)) return true;
    }
    return false;
}

// End popups built: each one starts with its 300-wide panel.
int endPanels(const Level& l) {
    int n = 0;
    if (!l.layers.endpopup) return 0;
    // Each match adds 1. play() accepts a total of exactly one, so a missing popup and a doubled
    // one are both reported.
    for (const auto& c : l.layers.endpopup->children())
        n += c->kind() == eng::ObjectKind::RoundedRect && static_cast<eng::Shape&>(*c).w == 300;
    return n;
}

}  // namespace

const char* strategyName(Strategy s) {
    return s == Strategy::Hint ? "hint" : s == Strategy::Person ? "person" : "greedy";
}

struct Player::Board {
    std::filesystem::path documents;
    std::unique_ptr<eng::Engine> engine;
    std::unique_ptr<Game> game;

    // Whether the destructor deletes the folder; one handed in by the caller is kept.
    bool ownFolder = true;
    Board(const std::string& assets, uint64_t seed, const std::string& folder = "") {
        if (!folder.empty()) {
            documents = folder;
            ownFolder = false;
        } else {
            std::random_device rd;
            for (;;) {
                documents = std::filesystem::temp_directory_path() / ("brindlepop-autoplay-" + std::to_string(rd()));
                // create_directory() returns false when the name is already there, so another
                // number is drawn and two runs do not share a folder.
                if (std::filesystem::create_directory(documents)) break;
            }
        }
        eng::EngineSetup s;
        s.resourceDir = assets;
        s.documentsDir = documents.string();
        s.seed = seed;
        s.audio = std::make_unique<eng::RecordingAudio>(false);
        s.offline = true;
        engine = std::make_unique<eng::Engine>(std::move(s));
        eng::Options o;
        o.headless = o.offline = o.seedGiven = true;
        o.seed = seed;
        o.documentsDir = documents.string();
        o.resourcesDir = assets;
        game = std::make_unique<Game>(*engine, o);
        game->startup.main(true);
    }
    ~Board() {
        // The game was built on the engine and goes first. The folder goes last, when neither can
        // still be using it, and the error code keeps a failed removal from throwing out of a
        // destructor.
        game.reset();
        engine.reset();
        std::error_code ec;
        if (ownFolder) std::filesystem::remove_all(documents, ec);
    }
    Level& level() { return game->level; }
    LevelStatus& status() { return game->level.status; }
    // When the level's encore began, or -1.
    double encoreStart = -1;
    void frame() {
        engine->frame(engine->now() + eng::kFrameMs);
        if (encoreStart < 0 && status().status == Status::Encore) encoreStart = engine->now();
    }
    // Frames until `done`; false when it does not hold within maxMs.
    template <class F>
    bool until(F done, double maxMs) {
        // The limit counts game time, not real time. The condition is tested before the first
        // frame, so one that already holds costs no frame, and once more after the last.
        for (double t = 0; t < maxMs; t += eng::kFrameMs) {
            if (done()) return true;
            frame();
        }
        return done();
    }
    // A finger on the candy of cell i, lifted 20 units away.
    void swipe(const Move& m) {
        const Cell& c = level().cell(m.cell);
        const eng::Vec2 p = c.candy->group->localToContent(0, 0);
        // Must be more than the 10 units of kSwipeThreshold, or ontouchcandy() takes the touch for
        // a click.
        const float d = 20;
        const float dx = m.direction == "left" ? -d : m.direction == "right" ? d : 0;
        const float dy = m.direction == "up" ? -d : m.direction == "down" ? d : 0;
        engine->touch(eng::TouchEvent::Phase::Began, 0, p.x, p.y);
        engine->touch(eng::TouchEvent::Phase::Ended, 0, p.x + dx, p.y + dy);
    }
};

Player::Player(const std::string& assets) : assets_(assets) { real_ = std::make_unique<Board>(assets, 1); }

Player::Player(const std::string& assets, const std::string& documents) : assets_(assets) {
    real_ = std::make_unique<Board>(assets, 1, documents);
}

Player::~Player() = default;

int Player::levelCount() const { return real_->game->levels.count(); }

namespace {

// The greedy choice: every candidate swap played out on the copy.
bool greedyMove(Level& real, Player::Board& copy, std::mt19937_64& draw, Move& out, long& evaluations) {
    const std::vector<Move> moves = candidateMoves(real);
    bool found = false;
    long bestLeft = 0;
    long long bestPoints = 0;
    // The copy's refills are a draw of its own, the same for every candidate,
    // so that candidates are compared on the same luck.
    const uint64_t luck = draw();
    for (const Move& m : moves) {
        copy.engine->random.reseed(luck);
        // A failed copy ends the whole search, and play() then falls back on hintMove().
        if (!copyBoard(real, copy.level())) return false;
        Level& l = copy.level();
        const CandyPtr candy = l.cell(m.cell).candy;
        if (!candy) continue;
        l.startswipe(candy, m.direction);
        ++evaluations;
        // startswipe() has already set `swapping`, so this does not end before the swap has
        // played. A reshuffle is waited out, while an encore stops the wait at once because the
        // win is then known. A candidate that does not settle is dropped, not reported as a fault.
        const bool rest = copy.until(
            [&] {
                const LevelStatus& s = copy.status();
                return (atRest(s) && s.status != Status::Reshuffling) || s.status == Status::Encore || (ended(s) && atRest(s));
            },
            kRestWithinMs);
        if (!rest) continue;
        const long long points = copy.status().scorebuffer;
        if (points <= 0) continue;  // swapped back: the game would not take it
        // A win ranks as -1, ahead of a board with 0 objectives left. Fewer objectives left come
        // before points: 2 left with 500 points beats 3 left with 4000. On a full tie the earlier
        // candidate stays.
        const long left = copy.status().status == Status::Encore || copy.status().status == Status::Completed ? -1 : objectivesLeft(l);
        if (!found || left < bestLeft || (left == bestLeft && points > bestPoints)) {
            found = true;
            bestLeft = left;
            bestPoints = points;
            out = m;
        }
    }
    return found;
}

}  // namespace

GameResult Player::play(const PlayRequest& req) {
    GameResult r;
    Board& b = *real_;
    // Built at the first greedy game and kept for later ones. It gets a temporary folder of its
    // own even when the real board was given one.
    if (req.strategy == Strategy::Greedy && !copy_) copy_ = std::make_unique<Board>(assets_, 2);
    b.engine->random.reseed(req.seed);
    b.encoreStart = -1;
    // The bot's own draws are kept apart from the engine's, so choosing a move does not disturb
    // the refills. Both follow from the request's seed: seed 3 gives 3 * 7919 + 17 = 23774.
    std::mt19937_64 draw(req.seed * 7919 + 17);
    Level& level = b.level();
    LevelStatus& status = b.status();
    auto fault = [&](const std::string& what) {
        r.fault = true;
        // The text is made before free(), which empties the cells and resets the status. The other
        // exits fill in their results first for the same reason.
        r.faultText = what + " (status " + text(status.status) + ", swaps " + std::to_string(r.swaps) + ")\n" + boardText(level);
        level.free();
        return r;
    };
    int position = req.position;
    if (req.record) {
        b.game->levels.replaceTable({*req.record});
        position = 1;
    }
    if (!level.jumpstart(req.mode, position)) return fault("the level does not start");
    r.target = level.current.scorecap;
    const double start = b.engine->now();
    b.game->flow.closeintro();
    if (!b.until([&] { return level.layers.hud && level.layers.hud->alpha >= 1; }, 5000))
        return fault("the intro does not close");

    const bool timed = level.current.expires > -1;
    const double playStart = b.engine->now();
    // Far enough in the past that the first swap does not wait.
    double lastSwap = -1e9;
    int idle = 0, rejected = 0;
    while (status.status == Status::Playing || status.status == Status::Reshuffling) {
        if (!b.until([&] { return ended(status) || status.status == Status::Encore || (atRest(status) && status.status == Status::Playing); },
                     kRestWithinMs))
            return fault("the board does not come to rest");
        if (ended(status) || status.status == Status::Encore) break;
        if (timed) {
            // The pace runs from swap to swap, so time spent on a cascade counts: if the board
            // rests 1500 ms after the last swap, 500 ms are left to wait. The clock may end the
            // level meanwhile, hence the test that follows.
            b.until([&] { return b.engine->now() >= lastSwap + kSwapEveryMs || status.status != Status::Playing; }, kSwapEveryMs);
            if (status.status != Status::Playing) continue;
        }
        if (r.swaps >= kMaxSwaps) {
            // Only a level without limits gets here: the bot cannot win it, which is a loss.
            r.gaveUp = true;
            r.score = status.scorebuffer;
            r.playSeconds = (b.engine->now() - playStart) / 1000.0;
            r.gameSeconds = (b.engine->now() - start) / 1000.0;
            level.free();
            return r;
        }
        Move m;
        bool found = false;
        if (req.strategy == Strategy::Hint) found = hintMove(level, m);
        else if (req.strategy == Strategy::Person) found = personMove(level, draw, m) || hintMove(level, m);
        else found = greedyMove(level, *copy_, draw, m, r.evaluations) || hintMove(level, m);
        if (!found) {
            // No move: the game's own search reshuffles the board after its delay.
            if (++idle > kMaxIdleSearches) return fault("no move found after " + std::to_string(idle - 1) + " reshuffles");
            const bool shuffled =
                b.until([&] { return status.status == Status::Reshuffling || ended(status); }, 2.0 * b.game->gameconfig.getAppConfig().hintdelay);
            if (ended(status)) break;
            if (!shuffled) return fault("no move and no reshuffle");
            ++r.reshuffles;
            continue;
        }
        idle = 0;
        const int movesBefore = level.current.movesleft;
        const long long pointsBefore = status.scorebuffer;
        lastSwap = b.engine->now();
        b.swipe(m);
        // until() tests before it runs a frame, so without this one a board that had not yet
        // reacted to the touch would pass as at rest.
        b.frame();
        if (!b.until([&] { return atRest(status) || ended(status) || status.status == Status::Encore; }, kRestWithinMs))
            return fault("the board does not come to rest after a swap of cell " + std::to_string(m.cell) + " " + m.direction);
        // A refused swap goes back and changes neither number. Both are compared because
        // countmove() leaves movesleft alone on a level without a move limit.
        if (level.current.movesleft != movesBefore || status.scorebuffer != pointsBefore) {
            ++r.swaps;
            rejected = 0;
            if (req.trail) {
                r.trail.emplace_back(status.scorebuffer, (b.engine->now() - playStart) / 1000.0);
                if (r.objectivesAt < 0 && objectivesLeft(level) == 0) r.objectivesAt = r.swaps;
            }
        } else if (++rejected > 20) {
            return fault("the game refuses the bot's swaps");
        }
    }
    if (req.quick) {
        // A quick game stops as soon as the outcome is known, so an encore already counts as won
        // and its remaining points are not in the score.
        r.won = status.status == Status::Encore || status.status == Status::Completed;
        r.score = status.scorebuffer;
        r.playSeconds = (b.engine->now() - playStart) / 1000.0;
        level.free();
        return r;
    }
    // The encore sets off what specials are left, then the popup comes.
    if (!b.until([&] { return ended(status); }, kEndWithinMs)) return fault("the level does not end after its last move");
    r.score = status.scorebuffer;
    r.playSeconds = (b.engine->now() - playStart) / 1000.0;
    r.secondsLeft = timed ? level.current.expires : -1;
    r.won = status.status == Status::Completed;
    if (b.encoreStart >= 0) r.encoreSeconds = (b.engine->now() - b.encoreStart) / 1000.0;
    if (r.won && !b.until([&] { return hasId(level.layers.endpopup, "home"); }, kEndWithinMs))
        return fault("no buttons on the level-complete popup");
    if (!r.won && !b.until([&] { return hasId(level.layers.endpopup, "home"); }, kEndWithinMs))
        return fault("no buttons on the game-over popup");
    // Half a second more of play, so that a late second popup is counted below and finalScore
    // takes in points added after `score` was read.
    b.until([] { return false; }, 500);  // nothing more may pop up
    r.finalScore = status.scorebuffer;
    r.popups = endPanels(level);
    r.gameSeconds = (b.engine->now() - start) / 1000.0;
    if (r.popups != 1) return fault(std::to_string(r.popups) + " end popups");
    level.free();
    return r;
}

}  // namespace bp::autoplay
