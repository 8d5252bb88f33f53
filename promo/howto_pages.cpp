/*
 * Keeps the English words of the how-to pages in one fixed table and hands out a read-only
 * reference to it. HowTo::showPage takes entry page - 1 and puts its heading and caption through
 * the catalog as it letters the page, so no translated text is stored here. N_ only marks a string
 * for the catalogs and leaves it in English.
 */
#include "promo/howto_pages.hpp"

#include "engine/catalog.hpp"

namespace bp {

using eng::N_;

// Order matters: the entry at index n is lettered over inspage(n+1).jpg, so "Wrap candy" at index
// 2 belongs to inspage3.jpg, and moving an entry means renumbering the pictures too. Words such as
// "left", "right", "top" and "below" point at places in the picture, so they must change with its
// layout. The size is part of the return type, which howto.cpp checks against kPages; an entry too
// many does not compile, but one too few does and leaves null pointers at the end.
const std::array<HowToPage, 18>& howToPages() {
    // What each caption claims of its pictures, tests/game/howto_scenes_test.cpp
    // holds the scenes (tools/howto/pages.json) to.
    static const std::array<HowToPage, 18> pages = {{
    {N_("Swap and match"),
     N_("Swipe a candy onto one of its four neighbours to swap them. Three or more of a kind in a row or a column pop, and the candies above fall into the gaps.")},
    {N_("Line candy"),
     N_("Four in a row leave a line candy (left). Caught in a later match, it clears its whole row or column (right).")},
    {N_("Wrap candy"),
     N_("Two runs that cross, like an L or a T, leave a wrap candy (left). Caught in a later match, it blows up the candies around it (right).")},
    {N_("Vacuum candy"),
     N_("Five in a row leave a vacuum candy (left). Swap it with any candy and every candy of that kind is pulled off the board (right).")},
    {N_("Line and line"),
     N_("Swap two line candies: the row and the column where they meet are cleared, a cross right through the board.")},
    {N_("Line and wrap"),
     N_("Swap a line candy with a wrap candy: three rows and three columns are cleared at once.")},
    {N_("Wrap and wrap"),
     N_("Swap two wrap candies: everything up to three cells around them goes at once, a square seven cells wide.")},
    {N_("Vacuum and a special"),
     N_("Swap a vacuum candy with a line candy (left) or a wrap candy (right): every candy of that kind turns into one and goes off.")},
    {N_("Vacuum and vacuum"),
     N_("Swap two vacuum candies with each other and the whole board is cleared.")},
    {N_("Star candy"),
     N_("In a run, the star candy clears its row and its column and blows up around it (left). Swapped with a line, wrap or vacuum candy, it clears three rows and three columns (right).")},
    {N_("Keys and the keyhole"),
     N_("A key counts as soon as the candy carrying it is removed, wherever it stands. When the last key is in, the keyhole opens into a star candy.")},
    {N_("Dark pulp"),
     N_("Dark pulp lies under some cells, one to three layers deep: the darker, the deeper. Each candy removed over it takes off one layer.")},
    {N_("Crates and icings"),
     N_("A crate (left) or an icing (right) goes at the first removal beside it. A crate leaves three layers of dark pulp, and counts as four in the pulp to clear.")},
    {N_("Nets and bees"),
     N_("A candy in a net cannot be swiped; a run through it frees it. A bee loses one of its three layers each time candies next to it are removed.")},
    {N_("Ice creams and holes"),
     N_("Holes are no cells: candies fall past them. Clear what stands under an ice cream until it reaches the bottom row, where it is collected.")},
    {N_("Mystery candies"),
     N_("A mystery candy opens when a match removes it: into a special candy, or into a crate, an icing, a net or a bee.")},
    {N_("Hints and reshuffles"),
     N_("Rest five seconds and a swap that matches starts to pulse (left; switch it off in the pause panel). When no swap is left, the board is reshuffled (right).")},
    {N_("Moves, time and modes"),
     N_("Above the board: the score, the score to reach, the moves and the time left (top: Medium). Relax (below) and Easy give more moves, a lower score and no time limit; Hard and Expert, fewer moves and less time.")},
    }};
    // The table is static, so the reference stays good after the call and callers may index it
    // directly, without a copy.
    return pages;
}

}  // namespace bp
