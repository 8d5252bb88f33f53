#pragma once
// What a picture file says of itself before anything decodes it: its format
// and its size in pixels, read from the PNG header or the JPEG frame marker.
// A decoded picture costs four bytes a pixel whatever its file weighs (a few
// hundred bytes can name 30000 by 30000), so every picture is measured here
// first and refused past kMaxPictureSide, and only the two formats the game
// ships are decoded at all. The browser build's site carries its pictures
// as WebP where that is smaller; the browser decodes them, so there (and
// only for the game's own files) a WebP picture is measured too.
#include <optional>
#include <string>

namespace eng {

// Every picture the game ships or is sent fits in this many pixels a side
// (the largest shipped one is under 1200); 4096 by 4096 is 64 MB decoded.
constexpr int kMaxPictureSide = 4096;
// A picture file larger than this is not read: no picture the game draws
// comes near it.
constexpr size_t kMaxPictureBytes = 16 * 1024 * 1024;

enum class PictureFormat { Png, Jpeg, WebP };

struct PictureSize {
    PictureFormat format;
    int width = 0, height = 0;
};

// The format and size the bytes declare, or none when they are neither a
// PNG nor a JPEG (nor, with orWebP, a WebP) whose size can be read.
std::optional<PictureSize> pictureSize(const std::string& bytes, bool orWebP = false);

// "" when the bytes are a PNG or JPEG of at most kMaxPictureSide a side,
// otherwise why not ("not a PNG or JPEG picture", "30000 by 30000 pixels,
// more than 4096 a side"); with orWebP a WebP picture is taken too.
std::string pictureRefusal(const std::string& bytes, bool orWebP = false);

// Whether a file name ends in an extension of a format the decoder reads
// (.png, .jpg, .jpeg, in any case).
bool isPictureName(const std::string& name);

}  // namespace eng
