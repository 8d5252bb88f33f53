// What a level lays over its candies after the holes and pulp: ice creams,
// icings, crates, nets, mystery candies, bees, keys and the keyhole.
#include "app/game.hpp"
#include "board/level.hpp"

namespace bp {

void Level::placeobjects() {
    // Each kind of object is laid by its own operation as those land; until
    // then the cells keep their candies.
}

}  // namespace bp
