#include "levelgen/generator.hpp"

#include <algorithm>

#include "levelgen/plan.hpp"

namespace bp::levelgen {

namespace {

// What the designed levels put on a board, one or several at a time.
enum Thing : unsigned { Pulp = 1, Crates = 2, Icings = 4, Nets = 8, Bees = 16, IceCreams = 32, Keys = 64, Mystery = 128 };

// The combinations the designed levels teach and then mix, gentlest first;
// harder levels draw from further down the list.
constexpr unsigned kThemes[] = {
    Pulp, Crates, Nets, IceCreams, Keys, Bees | Pulp, Pulp | Crates, Icings | Nets, Crates | Mystery,
    Pulp | Nets, Icings | Keys, IceCreams | Keys, Pulp | IceCreams, Crates | Icings, Bees | Mystery,
    Icings | IceCreams, Pulp | Keys, Crates | Nets | Bees, Nets | Mystery | Keys, Bees | Icings,
    Pulp | Crates | Nets | IceCreams | Keys};
constexpr int kThemeCount = static_cast<int>(sizeof kThemes / sizeof kThemes[0]);

size_t k(int i) { return static_cast<size_t>(i); }

// The open cells that nothing stands on yet, within columns and rows.
std::vector<int> plainCells(const Plan& p, int c0, int c1, int r0, int r1, bool leftHalf) {
    std::vector<int> out;
    for (int c = c0; c <= (leftHalf ? std::min(c1, 5) : c1); ++c)
        for (int r = r0; r <= r1; ++r)
            if (p.plain(Plan::at(c, r))) out.push_back(Plan::at(c, r));
    return out;
}

// Puts `what` on a drawn cell of `from` and on its mirror image, when both
// are plain; returns how many cells it took (0 when none was left).
template <class Put>
int placePair(eng::Random& rng, const Plan& p, std::vector<int> from, Put put) {
    while (!from.empty()) {
        const size_t n = static_cast<size_t>(draw(rng, 0, static_cast<int>(from.size()) - 1));
        const int i = from[n];
        from.erase(from.begin() + static_cast<long>(n));
        const std::vector<int> cells = pair(i);
        if (!std::all_of(cells.begin(), cells.end(), [&](int c) { return p.plain(c); })) continue;
        for (int c : cells) put(c);
        return static_cast<int>(cells.size());
    }
    return 0;
}

void solids(eng::Random& rng, Plan& p, Solid what, int count, int r0, int r1) {
    for (int placed = 0; placed < count;) {
        const int got = placePair(rng, p, plainCells(p, 1, kColumns, r0, r1, true),
                                  [&](int c) { p.solid[k(c)] = what; });
        if (!got) return;
        placed += got;
    }
}

void pulp(eng::Random& rng, Plan& p, int difficulty) {
    const int deepest = difficulty < 30 ? 1 : difficulty < 65 ? 2 : 3;
    const int form = draw(rng, 0, 3);
    const int w = draw(rng, 1, 3), h = draw(rng, 2, 4), mid = draw(rng, 4, 7);
    for (int c = 1; c <= 5; ++c)
        for (int r = 1; r <= kRows; ++r) {
            const int dx = 5 - c, dy = std::abs(r - mid);
            bool in = false;
            int layers = 1;
            switch (form) {
                case 0: in = dx <= w && dy <= h / 2 + 1; layers = 1 + (dx + dy <= 2) + (dx + dy == 0); break;   // a block
                case 1: in = dx + dy <= w + 1; layers = 1 + (dx + dy < w) + (dx + dy == 0); break;               // a diamond
                case 2: in = dy <= h / 2; layers = 1 + (dy == 0) + (dx == 0 && dy == 0); break;                   // a band
                default: in = (c + r) % 2 == 0 && dy <= h; layers = 1 + (dx <= 1); break;                         // a checker
            }
            if (!in) continue;
            for (int i : pair(Plan::at(c, r)))
                if (p.open(i)) p.pulp[k(i)] = static_cast<uint8_t>(std::min(layers, deepest));
        }
}

void icings(eng::Random& rng, Plan& p, int difficulty) {
    // A wall across the board with a gap, one or two deep.
    const int r = draw(rng, 4, 8), gap = draw(rng, 0, 2), deep = difficulty >= 50 ? draw(rng, 1, 2) : 1;
    for (int d = 0; d < deep; ++d)
        for (int c = 1; c <= 5 - gap; ++c)
            for (int i : pair(Plan::at(c, r + d)))
                if (p.plain(i)) p.solid[k(i)] = Solid::Icing;
}

void nets(eng::Random& rng, Plan& p, int count) {
    const int form = draw(rng, 0, 2), r0 = draw(rng, 3, 7);
    std::vector<int> from;
    if (form == 0) from = plainCells(p, 1, kColumns, r0, r0 + 1, true);                        // a band
    else if (form == 1)
        for (int d = 0; d < 4; ++d) from.push_back(Plan::at(3 + d / 2 + (d % 2), r0 + d));     // an X's arms
    if (from.empty() || form == 2) from = plainCells(p, 1, kColumns, 2, kRows - 1, true);     // scattered
    for (int placed = 0; placed < count;) {
        const int got = placePair(rng, p, from, [&](int c) { p.net[k(c)] = true; });
        if (!got) return;
        placed += got;
    }
}

void iceCreams(eng::Random& rng, Plan& p, int count) {
    std::vector<int> columns = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    for (int n = 0; n < count && !columns.empty(); ++n) {
        const size_t pick = static_cast<size_t>(draw(rng, 0, static_cast<int>(columns.size()) - 1));
        const int c = columns[pick];
        columns.erase(columns.begin() + static_cast<long>(pick));
        int lowest = 1;
        while (lowest <= kRows && !p.open(Plan::at(c, lowest))) ++lowest;
        for (int r = kRows; r > lowest + 4; --r) {
            const int i = Plan::at(c, r);
            if (p.plain(i)) {
                p.solid[k(i)] = Solid::IceCream;
                break;
            }
        }
    }
}

void keys(eng::Random& rng, Plan& p, int count) {
    std::vector<int> hole = plainCells(p, 4, 6, 4, 8, false);
    if (hole.empty()) return;
    const int keyhole = hole[static_cast<size_t>(draw(rng, 0, static_cast<int>(hole.size()) - 1))];
    p.solid[k(keyhole)] = Solid::Keyhole;
    for (int placed = 0; placed < count;) {
        const int got = placePair(rng, p, plainCells(p, 1, kColumns, 2, kRows - 1, true), [&](int c) { p.key[k(c)] = true; });
        if (!got) break;
        placed += got;
    }
}

std::vector<int> where(const Plan& p, bool (*test)(const Plan&, int)) {
    std::vector<int> out;
    for (int i = 1; i <= kCells; ++i)
        if (test(p, i)) out.push_back(i);
    return out;
}

LevelRecord record(const Plan& p, const Brief& b) {
    LevelRecord r;
    r.id = b.id;
    r.blackhole = where(p, [](const Plan& q, int i) { return q.hole[k(i)]; });
    for (int i = 1; i <= kCells; ++i)
        if (p.pulp[k(i)] > 0) r.jelly.emplace_back(i, p.pulp[k(i)]);
    auto solid = [&](Solid s) {
        std::vector<int> out;
        for (int i = 1; i <= kCells; ++i)
            if (p.solid[k(i)] == s) out.push_back(i);
        return out;
    };
    r.ing = solid(Solid::IceCream);
    r.twirl = solid(Solid::Crate);
    r.icing = solid(Solid::Icing);
    r.worm = solid(Solid::Bee);
    const std::vector<int> keyhole = solid(Solid::Keyhole);
    r.lock = where(p, [](const Plan& q, int i) { return q.net[k(i)]; });
    r.mystery = where(p, [](const Plan& q, int i) { return q.mystery[k(i)]; });
    r.keys = where(p, [](const Plan& q, int i) { return q.key[k(i)]; });
    // A keyhole without keys (no room was left for them) is no objective.
    if (!keyhole.empty() && !r.keys.empty()) r.keyhole = keyhole.front();
    else if (!keyhole.empty()) r.keys.clear();
    return r;
}

LevelRecord build(const Brief& b, eng::Random& rng) {
    const int d = std::clamp(b.difficulty, 0, 100);
    Plan p;
    carveShape(rng, d, b.breather, p);
    if (b.breather) {
        // A score on a shaped board, with a few mystery candies now and then.
        if (draw(rng, 0, 2) == 0)
            for (int n = draw(rng, 2, 4); n > 0; --n)
                placePair(rng, p, plainCells(p, 1, kColumns, 2, kRows - 1, true), [&](int c) { p.mystery[k(c)] = true; });
        LevelRecord r = record(p, b);
        r.movesleft = draw(rng, 18, 26);
        r.scorecap = 10000;
        return r;
    }
    // Harder levels draw from more of the themes.
    const int reach = std::clamp(byDifficulty(d, 5, kThemeCount), 1, kThemeCount);
    const unsigned theme = kThemes[draw(rng, 0, reach - 1)];
    // Things that replace candies first, then what covers them, then the pulp under all.
    if (theme & IceCreams) iceCreams(rng, p, draw(rng, 1, byDifficulty(d, 2, 3)));
    if (theme & Keys) keys(rng, p, draw(rng, 2, byDifficulty(d, 2, 4)));
    if (theme & Icings) icings(rng, p, d);
    if (theme & Crates) solids(rng, p, Solid::Crate, draw(rng, 2, byDifficulty(d, 4, 8)), 2, kRows - 2);
    if (theme & Bees) solids(rng, p, Solid::Bee, draw(rng, 1, byDifficulty(d, 2, 5)), 3, kRows - 2);
    if (theme & Nets) nets(rng, p, draw(rng, byDifficulty(d, 3, 6), byDifficulty(d, 6, 16)));
    if (theme & Mystery)
        for (int n = draw(rng, 2, byDifficulty(d, 3, 5)); n > 0; --n)
            placePair(rng, p, plainCells(p, 1, kColumns, 2, kRows - 1, true), [&](int c) { p.mystery[k(c)] = true; });
    if (theme & Pulp) pulp(rng, p, d);
    LevelRecord r = record(p, b);
    r.movesleft = 25;
    // A modest score that the objectives' own removals mostly bring.
    r.scorecap = 1000 * byDifficulty(d, 3, 9);
    return r;
}

}  // namespace

LevelRecord makeCandidate(const Brief& brief, int attempt) {
    // The record must load as a table's level would; a draw that does not is
    // drawn again, and an open board with a score is the last resort.
    eng::Random rng(brief.seed * 0x9e3779b97f4a7c15ULL + static_cast<uint64_t>(attempt) * 0x632be59bd9b4e019ULL + 1);
    for (int tries = 0; tries < 16; ++tries) {
        LevelRecord r = build(brief, rng);
        // A draw that found no room for its objectives is drawn again too.
        if (checkRecord(r).empty() && (brief.breather || !scoreOnly(r))) return r;
    }
    LevelRecord r;
    r.id = brief.id;
    r.movesleft = 20;
    r.scorecap = 10000;
    return r;
}

nlohmann::json recordJson(const LevelRecord& r) {
    using nlohmann::json;
    json jelly = json::array();
    for (const auto& [cell, layers] : r.jelly) jelly.push_back({cell, layers});
    json keyhole = r.keyhole ? json::array({r.keyhole}) : json::array();
    json o = json::object();
    o["id"] = r.id;
    o["boardsize"] = {r.columns, r.rows};
    o["tilesize"] = {r.tilewidth, r.tileheight};
    o["blackhole"] = r.blackhole;
    o["jelly"] = jelly;
    o["ing"] = r.ing;
    o["twirl"] = r.twirl;
    o["icing"] = r.icing;
    o["lock"] = r.lock;
    o["mystery"] = r.mystery;
    o["worm"] = r.worm;
    o["key"] = json::array({keyhole, r.keys});
    o["movesleft"] = r.movesleft;
    o["expires"] = r.expires;
    o["scorecap"] = r.scorecap;
    return o;
}

std::string checkRecord(const LevelRecord& record) {
    std::vector<LevelRecord> out;
    std::string error;
    if (!Levels::parse(nlohmann::json::array({recordJson(record)}).dump(), out, &error)) return error;
    return "";
}

bool scoreOnly(const LevelRecord& r) {
    return r.jelly.empty() && r.twirl.empty() && r.lock.empty() && r.worm.empty() && r.ing.empty() && r.keys.empty();
}

}  // namespace bp::levelgen
