// The board's codes as text, for the files, dumps and scripts that carry them.
#include "board/codes.hpp"

#include <array>
#include <ostream>
#include <utility>

namespace bp {

namespace {

// Gives "" for a value the table lacks, which is also the text of None, so callers cannot tell the
// two apart. The texts are literals and stay valid.
template <typename E, size_t N>
const char* lookup(const std::array<std::pair<E, const char*>, N>& table, E e) {
    for (const auto& [code, t] : table)
        if (code == e) return t;
    return "";
}

// Compares the whole text by content. "" is a valid entry and gives None; only a text the table
// lacks, such as "5" for a Special, gives nullopt.
template <typename E, size_t N>
std::optional<E> parse(const std::array<std::pair<E, const char*>, N>& table, std::string_view t) {
    for (const auto& [code, s] : table)
        if (t == s) return code;
    return std::nullopt;
}

// The size must match the rows in each of these tables: a spare entry would hold a null text,
// which parse must not compare with.
const std::array<std::pair<Special, const char*>, 6> kSpecials{{
    {Special::None, ""},
    {Special::Line, "1"},
    {Special::Wrap, "2"},
    {Special::Exploded, "3"},
    {Special::Star, "4"},
    {Special::Vacuum, "z"},
}};

// Texts belong to their own table: a wrap is "L" here but "2" as a Special.
const std::array<std::pair<Mark, const char*>, 6> kMarks{{
    {Mark::None, ""},
    {Mark::Gone, "x"},
    {Mark::Line, "1"},
    {Mark::Wrap, "L"},
    {Mark::Vacuum, "w"},
    {Mark::WasMystery, "wasmystery"},
}};

// These are only written; no function below parses them back.
const std::array<std::pair<WentOff, const char*>, 9> kWentOff{{
    {WentOff::None, ""},
    {WentOff::Line, "1"},
    {WentOff::Wrap, "2"},
    {WentOff::Exploded, "3"},
    {WentOff::Star, "4"},
    {WentOff::Vacuum, "z"},
    {WentOff::LineAndWrap, "21"},
    {WentOff::TwoWraps, "22"},
    {WentOff::TwoVacuums, "zz"},
}};

const std::array<std::pair<Status, const char*>, 7> kStatuses{{
    {Status::None, ""},
    {Status::Playing, "playing"},
    {Status::Options, "options"},
    {Status::Reshuffling, "reshuffling"},
    {Status::Encore, "encore"},
    {Status::Gameover, "gameover"},
    {Status::Completed, "completed"},
}};

// An empty text would be invisible in a dump, so it prints as "(none)", which the parsers do not
// accept.
template <typename E>
std::ostream& print(std::ostream& out, E e) {
    const char* t = text(e);
    return out << (*t ? t : "(none)");
}

}  // namespace

// Covers one special going off alone; the values for pairs, such as TwoWraps, never come from
// here. With no default case, compilers can warn when a new Special is left out.
WentOff wentOff(Special s) {
    switch (s) {
        case Special::None: return WentOff::None;
        case Special::Line: return WentOff::Line;
        case Special::Wrap: return WentOff::Wrap;
        case Special::Exploded: return WentOff::Exploded;
        case Special::Star: return WentOff::Star;
        case Special::Vacuum: return WentOff::Vacuum;
    }
    return WentOff::None;
}

const char* text(Special s) { return lookup(kSpecials, s); }
const char* text(Mark m) { return lookup(kMarks, m); }
const char* text(WentOff w) { return lookup(kWentOff, w); }
const char* text(Status s) { return lookup(kStatuses, s); }
std::optional<Special> specialFromText(std::string_view t) { return parse(kSpecials, t); }
std::optional<Mark> markFromText(std::string_view t) { return parse(kMarks, t); }
std::optional<Status> statusFromText(std::string_view t) { return parse(kStatuses, t); }

std::ostream& operator<<(std::ostream& out, Special s) { return print(out, s); }
std::ostream& operator<<(std::ostream& out, Mark m) { return print(out, m); }
std::ostream& operator<<(std::ostream& out, WentOff w) { return print(out, w); }
std::ostream& operator<<(std::ostream& out, Status s) { return print(out, s); }

}  // namespace bp
