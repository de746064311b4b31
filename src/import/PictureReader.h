// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// A question's picture as the bank stores it: read from the operator's file with
// Debian's decoders (libjpeg-turbo, libpng, giflib, libwebp; BMP through
// libturbojpeg's loader; the EXIF orientation through libexif), turned upright,
// scaled down to what the largest screen shows and written again as JPEG or PNG,
// without the source's metadata (a phone photo's place stays behind).
//
// Only the decoder of the kind the first bytes name is called, and only after the
// picture's declared size was checked: a file that is no picture of these kinds (an
// SVG, a script, a PDF), a decompression bomb, a damaged or cut-short file is
// refused with its reason, in bounded time and memory.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace muhe::import {

enum class PictureKind { Jpeg, Png, Gif, Bmp, WebP, Unknown };

// The kind the first bytes name; Unknown for anything else.
PictureKind SniffPicture(std::string_view bytes);
const char* PictureKindName(PictureKind kind);

struct PictureLimits
{
    // The file as stored: a phone's 48-megapixel JPEG is below 30 MB.
    std::uint64_t fileBytes = std::uint64_t{64} * 1024 * 1024;
    // The pixels the file declares, checked before anything is decoded: a 48-megapixel
    // photo and a 8000 x 8000 scan are taken.
    std::uint64_t pixels = std::uint64_t{80} * 1000 * 1000;
    std::uint32_t side = 30000; // either side
    // What it is stored at most, upright: a 3840 x 2160 screen shows no more.
    int fitWidth = 3840;
    int fitHeight = 2160;
};

// A picture ready for the bank.
struct StoredPicture
{
    std::string bytes;     // JPEG or PNG
    std::string extension; // "jpg" or "png"
    int width = 0;         // upright, as stored
    int height = 0;
    int sourceWidth = 0; // upright, as the file holds it
    int sourceHeight = 0;
    PictureKind kind = PictureKind::Unknown;
    bool scaled() const { return width != sourceWidth || height != sourceHeight; }
};

// Why a picture is not taken. kind() is short ("not a picture", "too large",
// "damaged"), what() says it to the operator.
class PictureRefused final : public std::runtime_error
{
public:
    PictureRefused(std::string kind, const std::string& text) : std::runtime_error(text), m_kind(std::move(kind)) {}
    const std::string& kind() const { return m_kind; }

private:
    std::string m_kind;
};

// Pixels, upright, 8 bits a channel, rows from the top.
struct PicturePixels
{
    int width = 0;
    int height = 0;
    int channels = 3; // 3 (RGB) or 4 (RGBA, not premultiplied)
    std::vector<std::uint8_t> data;
    int sourceWidth = 0; // upright, as the file holds it
    int sourceHeight = 0;
    PictureKind kind = PictureKind::Unknown;
    bool palette = false; // the source had at most 256 colours by its format (GIF, palette PNG)
    int orientation = 1;  // the EXIF orientation that was applied
};

// Reads the picture, turned upright, at most limits.fitWidth x fitHeight (scaled
// down while it is decoded, never up). Throws PictureRefused.
PicturePixels ReadPicturePixels(std::string_view bytes, const PictureLimits& limits = {});

// Reads, turns upright, scales down (never up) to fit limits.fitWidth x fitHeight,
// and writes the result: PNG when it has transparency or at most 256 colours (a
// drawing, a road sign), else JPEG at quality 88. A JPEG or PNG that needs neither
// turning nor scaling and holds nothing but its pixels (as this function writes
// them: no EXIF, no comment, no colour profile, RGB or grey) is kept byte for byte,
// once it was decoded whole: a picture stored once comes back under the same name,
// and a clean photo loses nothing to a second encoding. Throws PictureRefused.
StoredPicture NormalisePicture(std::string_view bytes, const PictureLimits& limits = {});

// Writes pixels as NormalisePicture does (JPEG or PNG by the same rule), without
// scaling them. Throws PictureRefused when the encoder fails.
StoredPicture WritePicture(PicturePixels pixels);

// The name the bank gives stored bytes: the lower-case hex SHA-256 of the bytes,
// a dot and the extension ("3a7f….jpg").
std::string PictureContentName(std::string_view bytes, std::string_view extension);

} // namespace muhe::import
