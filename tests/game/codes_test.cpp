// The board's codes as the files, dumps and scripts write them: each code's
// text reads back as that code, and a text no code has is refused.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "board/codes.hpp"

namespace {

template <typename E>
void roundTrips(std::initializer_list<E> all, std::optional<E> (*fromText)(std::string_view)) {
    std::set<std::string> seen;
    for (E e : all) {
        const std::string t = bp::text(e);
        EXPECT_TRUE(seen.insert(t).second) << "two codes written \"" << t << "\"";
        EXPECT_EQ(fromText(t), e) << t;
    }
}

TEST(Codes, EachTextReadsBackAsItsCodeAndNoTwoShareOne) {
    using S = bp::Special;
    using M = bp::Mark;
    using St = bp::Status;
    roundTrips({S::None, S::Line, S::Wrap, S::Exploded, S::Star, S::Vacuum}, bp::specialFromText);
    roundTrips({M::None, M::Gone, M::Line, M::Wrap, M::Vacuum, M::WasMystery}, bp::markFromText);
    roundTrips({St::None, St::Playing, St::Options, St::Reshuffling, St::Encore, St::Gameover, St::Completed},
               bp::statusFromText);
    // The texts the board has always written, which stored boards and scripts use.
    EXPECT_STREQ(bp::text(S::Star), "4");
    EXPECT_STREQ(bp::text(M::Wrap), "L");
    EXPECT_STREQ(bp::text(St::Gameover), "gameover");
    for (const char* unknown : {"5", "x4", "Playing", " "}) {
        EXPECT_FALSE(bp::specialFromText(unknown)) << unknown;
        EXPECT_FALSE(bp::statusFromText(unknown)) << unknown;
    }
    EXPECT_FALSE(bp::markFromText("PIE"));
}

}  // namespace
