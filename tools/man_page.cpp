// Writes the game's man page (section 6) to standard output, from the same
// option table that --help prints. The build runs it; the install puts the
// page in man6.
#include <iostream>

#include "engine/options.hpp"

int main() {
    std::cout << eng::manPage("brindlepop", "a match-three candy puzzle game");
    return 0;
}
