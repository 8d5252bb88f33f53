#include "engine/picture.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string bytes(std::initializer_list<int> list) {
    std::string s;
    for (int b : list) s += static_cast<char>(b);
    return s;
}

// A WebP file's first 30 bytes: RIFF, a size, WEBP, one chunk's header and
// the start of its data; the rest of the file does not matter to measuring.
std::string webp(const std::string& chunk, const std::string& data) {
    std::string s = "RIFF" + bytes({0x40, 0, 0, 0}) + "WEBP" + chunk + bytes({0x20, 0, 0, 0}) + data;
    s.resize(std::max<size_t>(s.size(), 40), '\0');
    return s;
}

// 14-bit width and height after a key frame's tag and start code.
std::string lossy(int w, int h) {
    return webp("VP8 ", bytes({0x30, 0x01, 0x00, 0x9d, 0x01, 0x2a, w & 255, w >> 8, h & 255, h >> 8}));
}

// The signature byte, then width less one and height less one, 14 bits each.
std::string lossless(int w, int h) {
    const unsigned v = static_cast<unsigned>(w - 1) | static_cast<unsigned>(h - 1) << 14;
    return webp("VP8L", bytes({0x2f, static_cast<int>(v & 255), static_cast<int>(v >> 8 & 255),
                               static_cast<int>(v >> 16 & 255), static_cast<int>(v >> 24)}));
}

// Flags, then 24-bit width less one and height less one.
std::string extended(int w, int h) {
    return webp("VP8X", bytes({0x10, 0, 0, 0, (w - 1) & 255, (w - 1) >> 8 & 255, (w - 1) >> 16,
                               (h - 1) & 255, (h - 1) >> 8 & 255, (h - 1) >> 16}));
}

TEST(Picture, WebPIsMeasuredOnlyWhereTheBrowserDecodesIt) {
    struct Case {
        const char* what;
        std::string file;
        int w, h;  // 0: not a picture
    };
    std::string badStart = lossy(64, 48);
    badStart[23] = 0x00;
    std::string badSignature = lossless(64, 48);
    badSignature[20] = 0x2e;
    const std::vector<Case> cases = {
        {"lossy", lossy(320, 480), 320, 480},
        {"lossy, scale bits above the size", lossy(0xc000 | 640, 0x4000 | 960), 640, 960},
        {"lossless", lossless(1, 16384), 1, 16384},
        {"extended (alpha)", extended(1170, 2532), 1170, 2532},
        {"lossy without its start code", badStart, 0, 0},
        {"lossless without its signature", badSignature, 0, 0},
        {"cut short", lossy(320, 480).substr(0, 29), 0, 0},
        {"another chunk first", webp("ICCP", std::string(10, '\x01')), 0, 0},
        {"RIFF but not WebP", "RIFF" + std::string(4, '\0') + "WAVE" + std::string(30, '\0'), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(eng::pictureSize(c.file)) << "a WebP taken where only PNG and JPEG are";
        EXPECT_EQ(eng::pictureRefusal(c.file), "not a PNG or JPEG picture");
        const auto size = eng::pictureSize(c.file, true);
        if (c.w == 0) {
            EXPECT_FALSE(size);
            EXPECT_EQ(eng::pictureRefusal(c.file, true), "not a PNG, JPEG or WebP picture");
            continue;
        }
        ASSERT_TRUE(size);
        EXPECT_EQ(size->format, eng::PictureFormat::WebP);
        EXPECT_EQ(size->width, c.w);
        EXPECT_EQ(size->height, c.h);
        const bool fits = c.w <= eng::kMaxPictureSide && c.h <= eng::kMaxPictureSide;
        EXPECT_EQ(eng::pictureRefusal(c.file, true).empty(), fits);
    }
}

}  // namespace
