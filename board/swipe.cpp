// Swipe input on the candies.
#include "app/game.hpp"
#include "board/level.hpp"

namespace bp {

void Level::ontouchcandy(const CandyPtr& candy, const eng::TouchEvent& e) {
    (void)candy;
    (void)e;
}

}  // namespace bp
