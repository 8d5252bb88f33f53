#pragma once
// The words of the how-to-play pages. The pages' pictures hold no words
// (tools/howto makes them); the game letters each page with its heading and
// caption in the player's language, so one set of pictures serves every
// language. Only the pages whose shots show the game's own words (the
// heads-up display, the reshuffle banner) have a picture per language.
#include <array>

namespace bp {

struct HowToPage {
    const char* heading;  // English, marked for the catalogs
    const char* caption;
};

// The eighteen pages in order (page 1 first).
const std::array<HowToPage, 18>& howToPages();

}  // namespace bp
