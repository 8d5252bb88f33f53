#pragma once
// The board's one-letter state codes, for assigning. (Assigning these
// strings rather than one-character literals also spares g++ 12 a false
// -Wrestrict warning.) Tests compare against plain literals.
#include <string>

namespace bp::code {

inline const std::string x = "x";          // mark: the candy goes
inline const std::string line = "1";       // special: a line candy
inline const std::string wrap = "2";       // special: a wrap candy
inline const std::string exploded = "3";   // special: a wrap or star candy that went off once
inline const std::string star = "4";       // special: the star candy
inline const std::string vacuum = "z";     // kind and special of a vacuum candy
inline const std::string blocker = "~";    // kind of a crate, icing, bee or the keyhole's candy
inline const std::string hole = "-";       // kind of a hole
inline const std::string icecream = "*";   // kind of an ice cream
inline const std::string iceflag = "a";    // `eng` of a cell holding an ice cream
inline const std::string rowout = "e";     // outtype: cleared by a row
inline const std::string columnout = "s";  // outtype: cleared by a column
inline const std::string on = "1";         // a flag that is set: istwirl, isicing, islock, iskey

}  // namespace bp::code
