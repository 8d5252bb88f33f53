#include "engine/picture.hpp"

#include <cctype>
#include <cstdint>

namespace eng {

namespace {

uint32_t be32(const std::string& b, size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) << 24 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 8 | static_cast<unsigned char>(b[at + 3]);
}

unsigned be16(const std::string& b, size_t at) {
    return static_cast<unsigned>(static_cast<unsigned char>(b[at])) << 8 | static_cast<unsigned char>(b[at + 1]);
}

std::optional<PictureSize> pngSize(const std::string& b) {
    // The signature, then the IHDR chunk, which must come first: length 13,
    // type, width, height.
    static const char kSignature[] = "\x89PNG\r\n\x1a\n";
    if (b.size() < 24 || b.compare(0, 8, kSignature, 8) != 0 || b.compare(12, 4, "IHDR") != 0) return std::nullopt;
    const uint32_t w = be32(b, 16), h = be32(b, 20);
    if (w == 0 || h == 0 || w > 0x7fffffffu || h > 0x7fffffffu) return std::nullopt;
    return PictureSize{PictureFormat::Png, static_cast<int>(w), static_cast<int>(h)};
}

std::optional<PictureSize> jpegSize(const std::string& b) {
    if (b.size() < 4 || static_cast<unsigned char>(b[0]) != 0xff || static_cast<unsigned char>(b[1]) != 0xd8)
        return std::nullopt;
    // Marker segments, one after another, up to the first frame header; the
    // decoder takes its size from that one (a second frame is an error).
    size_t i = 2;
    while (i + 4 <= b.size()) {
        if (static_cast<unsigned char>(b[i]) != 0xff) return std::nullopt;
        const unsigned marker = static_cast<unsigned char>(b[i + 1]);
        if (marker == 0xff) {  // fill byte
            ++i;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7)) {  // no length
            i += 2;
            continue;
        }
        if (marker == 0xd9 || marker == 0xda) return std::nullopt;  // image data or its end before any frame
        const unsigned length = be16(b, i + 2);
        if (length < 2) return std::nullopt;
        const bool frame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (frame) {
            if (length < 8 || i + 9 > b.size()) return std::nullopt;
            const int h = static_cast<int>(be16(b, i + 5)), w = static_cast<int>(be16(b, i + 7));
            if (w == 0 || h == 0) return std::nullopt;  // a height given later (DNL) is not taken
            return PictureSize{PictureFormat::Jpeg, w, h};
        }
        i += 2 + length;
    }
    return std::nullopt;
}

unsigned le24(const std::string& b, size_t at) {
    return static_cast<unsigned>(static_cast<unsigned char>(b[at])) |
           static_cast<unsigned>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<unsigned>(static_cast<unsigned char>(b[at + 2])) << 16;
}

// RIFF, its size, WEBP, then the first chunk: a lossy frame ("VP8 ": a
// key frame's tag, start code and 14-bit sizes), a lossless one ("VP8L":
// its signature byte and 14-bit sizes less one) or the extended header
// ("VP8X": flags and 24-bit sizes less one).
std::optional<PictureSize> webpSize(const std::string& b) {
    if (b.size() < 30 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WEBP") != 0) return std::nullopt;
    unsigned w = 0, h = 0;
    if (b.compare(12, 4, "VP8 ") == 0) {
        if (b.compare(23, 3, "\x9d\x01\x2a", 3) != 0) return std::nullopt;
        w = le24(b, 26) & 0x3fff;
        h = le24(b, 28) & 0x3fff;
    } else if (b.compare(12, 4, "VP8L") == 0) {
        if (static_cast<unsigned char>(b[20]) != 0x2f) return std::nullopt;
        const unsigned bits = le24(b, 21) | static_cast<unsigned>(static_cast<unsigned char>(b[24])) << 24;
        w = (bits & 0x3fff) + 1;
        h = ((bits >> 14) & 0x3fff) + 1;
    } else if (b.compare(12, 4, "VP8X") == 0) {
        w = le24(b, 24) + 1;
        h = le24(b, 27) + 1;
    }
    if (w == 0 || h == 0) return std::nullopt;
    return PictureSize{PictureFormat::WebP, static_cast<int>(w), static_cast<int>(h)};
}

}  // namespace

std::optional<PictureSize> pictureSize(const std::string& bytes, bool orWebP) {
    if (auto png = pngSize(bytes)) return png;
    if (orWebP) {
        if (auto webp = webpSize(bytes)) return webp;
    }
    return jpegSize(bytes);
}

std::string pictureRefusal(const std::string& bytes, bool orWebP) {
    const auto size = pictureSize(bytes, orWebP);
    if (!size) return orWebP ? "not a PNG, JPEG or WebP picture" : "not a PNG or JPEG picture";
    if (size->width > kMaxPictureSide || size->height > kMaxPictureSide)
        return std::to_string(size->width) + " by " + std::to_string(size->height) + " pixels, more than " +
               std::to_string(kMaxPictureSide) + " a side";
    return "";
}

bool isPictureName(const std::string& name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) return false;
    std::string ext;
    for (char c : name.substr(dot + 1)) ext += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == "png" || ext == "jpg" || ext == "jpeg";
}

}  // namespace eng
