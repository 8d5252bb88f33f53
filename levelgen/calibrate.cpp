#include "levelgen/calibrate.hpp"

#include <algorithm>
#include <cstdlib>

namespace bp::levelgen {

namespace {

// The swap limit while calibrating, and the fewest swaps a level may give.
constexpr int kLiftedSwaps = 60;
constexpr int kFewestSwaps = 6;
// After this many games a look at the wins so far says whether to go on,
// and after kNarrowAfter the lifted limit comes down to what matters.
constexpr int kFirstLook = 20;
constexpr int kNarrowAfter = 40;
constexpr int kNarrowMargin = 12;
// A settled candidate's share of won calibration games is within this many
// tenths of a point of the target.
constexpr int kAcceptMiss = 50;
constexpr int kScoreStep = 500;
constexpr int kUnreachable = 1000000000;

}  // namespace

uint64_t Calibration::gameSeed(const Brief& brief, int attempt, int n) {
    uint64_t z = brief.seed + 0x9e3779b97f4a7c15ULL * static_cast<uint64_t>(attempt * 1000 + n + 1);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

Calibration::Calibration(const std::string& assets, const Brief& brief) : assets_(assets), brief_(brief) {
    startAttempt();
}

Calibration::~Calibration() = default;

void Calibration::startAttempt() {
    candidate_ = makeCandidate(brief_, attempt_);
    lifted_ = candidate_;
    scoreLevel_ = brief_.breather || scoreOnly(candidate_);
    if (scoreLevel_) {
        lifted_.scorecap = kUnreachable;
    } else {
        lifted_.movesleft = kLiftedSwaps;
    }
    swapCap_ = lifted_.movesleft;
    outcomes_.clear();
}

int Calibration::percent() const {
    if (done_) return 100;
    return std::min(99, static_cast<int>(outcomes_.size()) * 100 / kGames);
}

namespace {

// The share of games won within `limit` swaps, in tenths of a point.
int wonWithin(const std::vector<int>& swaps, int limit) {
    if (swaps.empty()) return 0;
    const auto n = std::count_if(swaps.begin(), swaps.end(), [&](int s) { return s > 0 && s <= limit; });
    return static_cast<int>(n * 1000 / static_cast<long>(swaps.size()));
}

int reaching(const std::vector<int>& scores, int cap) {
    if (scores.empty()) return 0;
    const auto n = std::count_if(scores.begin(), scores.end(), [&](int s) { return s >= cap; });
    return static_cast<int>(n * 1000 / static_cast<long>(scores.size()));
}

}  // namespace

bool Calibration::hopeless() const {
    if (scoreLevel_) return false;
    const int target = brief_.targetPercent * 10;
    // Too hard even with every swap, or won on most boards in a handful.
    return wonWithin(outcomes_, swapCap_) < target - 200 || wonWithin(outcomes_, kFewestSwaps) >= target + 150;
}

void Calibration::settle(bool replace) {
    const int target = brief_.targetPercent * 10;
    Settled s;
    s.record = candidate_;
    if (scoreLevel_) {
        // The highest step of score whose share of games reaching it is
        // closest to the target.
        const int top = *std::max_element(outcomes_.begin(), outcomes_.end());
        for (int cap = 2 * kScoreStep; cap <= top + kScoreStep; cap += kScoreStep) {
            const int r = reaching(outcomes_, cap);
            if (std::abs(r - target) < s.miss) {
                s.miss = std::abs(r - target);
                s.percent = r / 10;
                s.record.scorecap = cap;
            }
        }
    } else {
        for (int limit = kFewestSwaps; limit <= swapCap_; ++limit) {
            const int r = wonWithin(outcomes_, limit);
            if (std::abs(r - target) < s.miss) {
                s.miss = std::abs(r - target);
                s.percent = r / 10;
                s.record.movesleft = limit;
            }
        }
    }
    if (s.miss < best_.miss) best_ = s;
    // Within the budget: no candidate is begun that could not be played out.
    if ((!replace && s.miss <= kAcceptMiss) || attempt_ + 1 >= kAttempts || gamesPlayed_ + kGames > kGameBudget) {
        done_ = true;
        return;
    }
    ++attempt_;
    startAttempt();
}

bool Calibration::step() {
    if (done_) return true;
    if (!player_) player_ = std::make_unique<autoplay::Player>(assets_);
    autoplay::PlayRequest req;
    req.record = &lifted_;
    req.mode = "3";
    req.seed = gameSeed(brief_, attempt_, static_cast<int>(outcomes_.size()));
    req.strategy = autoplay::Strategy::Person;
    req.quick = true;
    const autoplay::GameResult r = player_->play(req);
    ++gamesPlayed_;
    if (scoreLevel_) outcomes_.push_back(r.fault ? 0 : static_cast<int>(std::min<long long>(r.score, kUnreachable)));
    else outcomes_.push_back(r.won && !r.fault ? std::max(1, r.swaps) : 0);

    const int n = static_cast<int>(outcomes_.size());
    if (n == kFirstLook && hopeless()) {
        settle(true);
        if (done_) player_.reset();
        return done_;
    }
    if (!scoreLevel_ && n == kNarrowAfter) {
        // Games past the limit the first ones point to tell nothing more.
        int limit = kFewestSwaps;
        while (limit < swapCap_ && wonWithin(outcomes_, limit) < brief_.targetPercent * 10) ++limit;
        swapCap_ = std::min(swapCap_, limit + kNarrowMargin);
        for (int& o : outcomes_)
            if (o > swapCap_) o = 0;
        lifted_.movesleft = swapCap_;
    }
    if (n >= kGames) settle(false);
    if (done_) player_.reset();
    return done_;
}

LevelRecord generate(const std::string& assets, const Brief& brief, int* expectedPercent) {
    Calibration c(assets, brief);
    while (!c.step()) {
    }
    if (expectedPercent) *expectedPercent = c.expectedPercent();
    return c.level();
}

}  // namespace bp::levelgen
