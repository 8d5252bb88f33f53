#pragma once
// The board's codes. A candy's special, a cell's mark, what a special that
// went off was, and the level's status are enums inside the game; their
// one- or few-letter text appears only where a file, a dump or a script
// reads or writes them (codes.cpp converts). Kinds, blockers and flags keep
// their one-letter strings, for assigning. (Assigning these strings rather
// than one-character literals also spares g++ 12 a false -Wrestrict warning.)
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace bp {

// What a candy is beyond its kind; text in brackets.
enum class Special : std::uint8_t {
    None,      // ""  a plain candy
    Line,      // "1" a line candy
    Wrap,      // "2" a wrap candy
    Exploded,  // "3" a wrap (or star) candy that went off once
    Star,      // "4" the star candy
    Vacuum,    // "z" a vacuum candy
};

// What the current pass does in a cell.
enum class Mark : std::uint8_t {
    None,        // ""  nothing
    Gone,        // "x" the candy goes
    Line,        // "1" a line candy is made here
    Wrap,        // "L" a wrap candy is made here
    Vacuum,      // "w" a vacuum candy is made here
    WasMystery,  // "wasmystery" a mystery candy opened into a blocker here
};

// What a leaving candy was when it went off: its removal swells by it.
enum class WentOff : std::uint8_t {
    None,         // ""  it was no special that went off
    Line,         // "1"
    Wrap,         // "2"
    Exploded,     // "3"
    Star,         // "4"
    Vacuum,       // "z"
    LineAndWrap,  // "21" a line with a wrap candy, or the star candy with a special
    TwoWraps,     // "22"
    TwoVacuums,   // "zz"
};

// Where the level is.
enum class Status : std::uint8_t {
    None,         // ""  no level is set up
    Playing,      // "playing"
    Options,      // "options" the pause panel is open
    Reshuffling,  // "reshuffling"
    Encore,       // "encore" a won level sets off what specials are left
    Gameover,     // "gameover"
    Completed,    // "completed"
};

// The marks a run or a mystery candy leaves that make a special.
inline bool makesSpecial(Mark m) { return m == Mark::Line || m == Mark::Wrap || m == Mark::Vacuum; }
// The marks that resolve a cell in a pass: its candy goes or turns special.
inline bool counted(Mark m) { return m == Mark::Gone || makesSpecial(m); }
// What a special that goes off on its own leaves as `wasspecial`.
WentOff wentOff(Special s);

// Text, as files, dumps and scripts write it.
const char* text(Special s);
const char* text(Mark m);
const char* text(WentOff w);
const char* text(Status s);
std::optional<Special> specialFromText(std::string_view t);
std::optional<Mark> markFromText(std::string_view t);
std::optional<Status> statusFromText(std::string_view t);

// For test failures and logs: the text, or "(none)".
std::ostream& operator<<(std::ostream& out, Special s);
std::ostream& operator<<(std::ostream& out, Mark m);
std::ostream& operator<<(std::ostream& out, WentOff w);
std::ostream& operator<<(std::ostream& out, Status s);

}  // namespace bp

namespace bp::code {

inline const std::string vacuum = "z";     // kind of a vacuum candy
inline const std::string blocker = "~";    // kind of a crate, icing, bee or the keyhole's candy
inline const std::string hole = "-";       // kind of a hole
inline const std::string icecream = "*";   // kind of an ice cream
inline const std::string iceflag = "a";    // `eng` of a cell holding an ice cream
inline const std::string rowout = "e";     // outtype: cleared by a row
inline const std::string columnout = "s";  // outtype: cleared by a column
inline const std::string on = "1";         // a flag that is set: istwirl, isicing, islock, iskey

}  // namespace bp::code
