// Boards laid from text, read back as text, and from a script or the command line.
#include <fstream>

#include "engine/files.hpp"
#include "flow/level_flow.hpp"
#include "tests/game/board_fixture.hpp"

namespace {

using board_testing::BoardTest;

class BoardText : public BoardTest {};

// An image object that isn't an eng::Image gives an empty name, which fails the prefix check in
// the test below instead of crashing on a null pointer.
std::string imageOf(const bp::Cell& c) {
    auto img = std::dynamic_pointer_cast<eng::Image>(c.candy->image());
    return img ? img->file : "";
}

TEST_F(BoardText, EachTokenLaysItsCandyAsPlayWouldMakeIt) {
    struct Case {
        const char* token;
        const char* kind;
        bp::Special special;
        const char* direction;
        const char* image;  // prefix of the main image's file
        float rotation;
    } cases[] = {
        {"a", "a", bp::Special::None, "", "candya.png", 0},
        {"C1h", "c", bp::Special::Line, "horizontal", "candyc1.png", 90},
        {"C1v", "c", bp::Special::Line, "vertical", "candyc1.png", 0},
        {"D2", "d", bp::Special::Wrap, "", "candyd2.png", 0},
        {"B4", "b", bp::Special::Star, "", "candyb.png", 0},
        {"z", "z", bp::Special::Vacuum, "", "candyz.png", 0},
        {"*", "*", bp::Special::None, "", "ing", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.token);
        // The last line of a patch is row 1, so the two dotted lines beneath the token lift it to
        // row 3.
        start(std::string(c.token) + "\n. .\n. .");  // the token at column 1, row 3
        const bp::Cell& cl = cell(1, 3);
        EXPECT_EQ(cl.ctypeid, c.kind);
        EXPECT_EQ(cl.candy->ctypeid, c.kind);
        EXPECT_EQ(cl.special, c.special);
        EXPECT_EQ(cl.candy->special, c.special);
        EXPECT_EQ(cl.candy->direction, c.direction);
        // rfind with position 0 can match only at the very start, so this is a prefix test: "ing"
        // accepts any file name that begins with those letters.
        EXPECT_EQ(imageOf(cl).rfind(c.image, 0), 0u) << imageOf(cl);
        EXPECT_EQ(cl.candy->index, at(1, 3));
        EXPECT_TRUE(cl.candy->group->hasTouchHandler());
        if (c.special == bp::Special::Line) {
            EXPECT_FLOAT_EQ(cl.candy->group->rotation, c.rotation);
        }
        // c.kind is a plain char pointer, so one side is made a std::string to compare the text
        // and not the addresses.
        EXPECT_EQ(cl.eng, c.kind == std::string("*") ? "a" : "");
        EXPECT_EQ(cl.candy->lightuptimer.kind != eng::Handle::Kind::None, c.kind == std::string("z"));
    }
}

TEST_F(BoardText, AHoleIsLaidLikeTheLevelsOwnAndALaidCandyOpensOne) {
    // The hole lands at (1, 1), with a candy to its right and another above it, the two cells
    // whose sides towards it must be closed.
    start("a b\n- a");
    // This reference is read again after the second layBoard, so the checks there rely on the
    // board being relaid in the same cell objects.
    const bp::Cell& hole = cell(1, 1);
    EXPECT_TRUE(hole.isBlackhole);
    EXPECT_EQ(hole.ctypeid, "-");
    EXPECT_FALSE(hole.candy->group->hasTouchHandler());
    EXPECT_FLOAT_EQ(level().layers.frameTiles[static_cast<size_t>(at(1, 1))]->alpha, 0.01f);
    EXPECT_FALSE(cell(2, 1).canswipe_left);  // never into a hole
    EXPECT_FALSE(cell(1, 2).canswipe_down);

    std::string error;
    ASSERT_TRUE(bp::layBoard(level(), boardWith("a b\nb a"), &error)) << error;
    EXPECT_FALSE(hole.isBlackhole);
    EXPECT_EQ(hole.ctypeid, "b");
    EXPECT_FLOAT_EQ(level().layers.frameTiles[static_cast<size_t>(at(1, 1))]->alpha, 1);
    EXPECT_TRUE(cell(2, 1).canswipe_left);
}

// Level 6 stands four crates, sixteen layers of the pulp total: a crate
// that a laid board replaces takes its four off, as play would count them.
TEST_F(BoardText, AReplacedCrateTakesItsPulpOffTheTotal) {
    // Two of the four crates are covered in each case. Replacing both with "b" or "z" gives 16 - 2
    // * 4 = 8, while "X" leaves the total at 16.
    struct Case {
        const char* token;  // laid over two of the crates
        int total;          // the pulp total afterwards
    } cases[] = {{"b", 8}, {"X", 16}, {"z", 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.token);
        ASSERT_TRUE(level().jumpstart("3", 6));
        ASSERT_EQ(status().jellynumber, 16);
        std::vector<int> crates;
        // Cell indices start at 1, so the loop runs up to and including count().
        for (int i = 1; i <= grid().count(); ++i)
            if (!level().cell(i).istwirl.empty()) crates.push_back(i);
        // This must stop the test on failure, because crates[0] and crates[1] are read below.
        ASSERT_EQ(crates.size(), 4u);
        std::string text;
        // Board text starts with the top row, so k counts down to 1.
        for (int k = grid().rows; k >= 1; --k) {
            for (int col = 1; col <= grid().columns; ++col) {
                const int i = grid().index(col, k);
                text += (col > 1 ? " " : "") + std::string(i == crates[0] || i == crates[1] ? c.token : ".");
            }
            text += "\n";
        }
        ASSERT_TRUE(bp::layBoard(level(), text));
        EXPECT_EQ(status().jellynumber, c.total);
        const auto& box = game().flow.state.boxes.pulp;
        // The count is asserted first because child(1) is then cast to Text without a check.
        ASSERT_GE(box->numChildren(), 2);
        EXPECT_EQ(static_cast<eng::Text&>(*box->child(1)).text, "0 of " + std::to_string(c.total));
        level().free();
    }
}

TEST_F(BoardText, DotKeepsTheCellAsSetUp) {
    ASSERT_TRUE(level().jumpstart("3", 1));
    // Keeping the pointer tests identity: a new candy of the same kind in this cell would fail the
    // comparison below.
    const bp::CandyPtr before = cell(5, 5).candy;
    std::string text;
    for (int k = 11; k >= 1; --k) text += k == 1 ? "a . . . . . . . .\n" : ". . . . . . . . .\n";
    ASSERT_TRUE(bp::layBoard(level(), text));
    EXPECT_EQ(cell(5, 5).candy, before);
    EXPECT_EQ(cell(1, 1).ctypeid, "a");
}

TEST_F(BoardText, AFaultyTextChangesNothingAndSaysWhy) {
    start();
    const std::string board = bp::boardText(level());
    const std::string full = boardWith("");
    // Each text spoils the full board in one way. The first drops the last line: rfind starts one
    // character before the end to skip a closing newline. The second puts a tenth cell on the
    // first line, so the "row 1" of the message counts from the top of the text. The others append
    // from position 1, which swaps the first character for a bad token.
    struct Case {
        std::string text, error;
    } cases[] = {
        {full.substr(0, full.rfind('\n', full.size() - 2) + 1), "10 rows given"},
        {std::string("a ").append(full), "row 1 has 10 cells"},
        {std::string("g").append(full, 1), "unknown token \"g\""},
        {std::string("A3").append(full, 1), "unknown token \"A3\""},
        {std::string("A1x").append(full, 1), "unknown token \"A1x\""},
    };
    for (const auto& c : cases) {
        // A fresh string for each case keeps an earlier message from satisfying the search.
        std::string error;
        EXPECT_FALSE(bp::layBoard(level(), c.text, &error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        // The board isn't laid again between cases, so it must still equal the text taken before
        // the first one.
        EXPECT_EQ(bp::boardText(level()), board);
    }
}

TEST_F(BoardText, ReadsBackAsItWasLaid) {
    const std::string patch = "A1h B1v C2 D4 z * - e f";
    start(patch);
    EXPECT_EQ(bp::boardText(level()), boardWith(patch));
    // The filler has no run, no a and no b.
    const std::string filler = boardWith("");
    // Without these two kinds in the filler, the a and b candies a test lays can't form a run with
    // it.
    EXPECT_EQ(filler.find('a'), std::string::npos);
    EXPECT_EQ(filler.find('b'), std::string::npos);
}

TEST_F(BoardText, AScriptLineAndTheCommandLineLayABoardFile) {
    testing_support::TempDir dir;
    const std::string file = dir.file("board.txt");
    ASSERT_TRUE(eng::Files::writePathAtomic(file, boardWith("a a b")));

    // --board after --level's set-up.
    testing_support::HeadlessEngine h;
    eng::Options options;
    options.rest = {"--level", "3", "1", "--board", file};
    bp::Game g(*h, options);
    ASSERT_TRUE(g.start());
    EXPECT_EQ(bp::boardText(g.level), boardWith("a a b"));

    // `at MS board FILE` in a scripted run.
    ASSERT_TRUE(eng::Files::writePathAtomic(file, boardWith("b b a")));
    // The file was overwritten after --board had read it, so the new board can appear only through
    // the script.
    std::string error;
    // Loading succeeds although the second line names a missing file; that error is counted only
    // when the line runs.
    ASSERT_TRUE(h->loadScript("at 100 board " + file + "\nat 200 board " + dir.file("missing.txt"), &error)) << error;
    // The clock stands at 150 here, between the two script lines, and at 250 after the next
    // advance.
    h.advance(150);
    EXPECT_EQ(bp::boardText(g.level), boardWith("b b a"));
    h.advance(100);
    EXPECT_EQ(h->scriptErrors(), 1);  // the missing file

    // The file still holds a valid board, so the refusal below comes from the absent --level.
    testing_support::HeadlessEngine h2;
    eng::Options alone;
    alone.rest = {"--board", file};
    bp::Game g2(*h2, alone);
    EXPECT_FALSE(g2.start());  // a board needs a level
}

}  // namespace
