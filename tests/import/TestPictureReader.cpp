// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "PictureReader.h"
#include "TestFolder.h"
#include "common/Files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

using muhe::import::NormalisePicture;
using muhe::import::PictureKind;
using muhe::import::PictureLimits;
using muhe::import::PicturePixels;
using muhe::import::PictureRefused;
using muhe::import::ReadPicturePixels;
using muhe::import::StoredPicture;
using muhe::import::WritePicture;

std::string fixture(const std::string& name)
{
    // Reads a fixture from the test data's pictures folder. A missing file is a non-fatal failure
    // that gives back an empty string, so the test keeps going and the reader under test is handed
    // empty bytes.
    const std::optional<std::string> bytes = muhe::ReadWholeFile(std::string(MUHE_TEST_DATA_DIR) + "/pictures/" + name);
    if (!bytes)
        ADD_FAILURE() << "missing fixture " << name;
    return bytes.value_or(std::string());
}

struct Colour
{
    int r, g, b;
};

// Samples one pixel at fractions of the width and height, rounding down. For a 64 x 48 picture,
// (0.25, 0.75) gives x 16 and y 36, so the byte offset is (36 * 64 + 16) * channels. Only the
// first three channels are read, so an alpha byte is skipped. fx and fy must stay below 1, or the
// index passes the last row.
Colour at(const PicturePixels& pixels, double fx, double fy)
{
    const int x = static_cast<int>(fx * pixels.width);
    const int y = static_cast<int>(fy * pixels.height);
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(pixels.width) + static_cast<std::size_t>(x)) *
        static_cast<std::size_t>(pixels.channels);
    return {pixels.data[i], pixels.data[i + 1], pixels.data[i + 2]};
}

// Each channel may differ by up to 39. That leaves room for JPEG's lossy colours and for scaling,
// yet still tells the four quarter colours apart.
bool near(Colour a, Colour b)
{
    return std::abs(a.r - b.r) < 40 && std::abs(a.g - b.g) < 40 && std::abs(a.b - b.b) < 40;
}

// The fixtures' upright picture: red, green / blue, white quarters.
void expectQuarters(const PicturePixels& pixels, const std::string& what)
{
    // The same checks run for many fixtures inside loops, so every failure below is tagged with
    // the fixture's name.
    SCOPED_TRACE(what);
    const Colour red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255}, white{255, 255, 255};
    // Prints the colour actually sampled beside a failed check, since near() only gives true or
    // false.
    const auto describe = [&](double x, double y) {
        const Colour c = at(pixels, x, y);
        return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
    };
    // Samples at the quarters' centres, far from the borders where colours run into each other.
    EXPECT_TRUE(near(at(pixels, 0.25, 0.25), red)) << describe(0.25, 0.25);
    EXPECT_TRUE(near(at(pixels, 0.75, 0.25), green)) << describe(0.75, 0.25);
    EXPECT_TRUE(near(at(pixels, 0.25, 0.75), blue)) << describe(0.25, 0.75);
    EXPECT_TRUE(near(at(pixels, 0.75, 0.75), white)) << describe(0.75, 0.75);
}

// Stored, then read back as the quiz will: the same picture, upright.
PicturePixels roundTrip(const std::string& bytes, StoredPicture& stored, const PictureLimits& limits = {})
{
    // Overwrites the caller's StoredPicture with the stored form. A test can then check its size,
    // kind and extension as well as the pixels decoded from its bytes, which is how the quiz will
    // read them.
    stored = NormalisePicture(bytes, limits);
    return ReadPicturePixels(stored.bytes);
}

TEST(PictureReader, EveryExifOrientationComesOutUpright)
{
    // Values 1 to 8 are every EXIF orientation. Each fixture must come out 64 x 48 and unscaled,
    // with the source size also reported as 64 x 48.
    for (int orientation = 1; orientation <= 8; ++orientation) {
        const std::string name = "orientation-" + std::to_string(orientation) + ".jpg";
        StoredPicture stored;
        const PicturePixels pixels = roundTrip(fixture(name), stored);
        EXPECT_EQ(stored.width, 64) << name;
        EXPECT_EQ(stored.height, 48) << name;
        EXPECT_EQ(stored.sourceWidth, 64) << name;
        EXPECT_EQ(stored.sourceHeight, 48) << name;
        EXPECT_FALSE(stored.scaled()) << name;
        expectQuarters(pixels, name);
    }
}

TEST(PictureReader, EveryFormatIsReadAndStoredByTheRule)
{
    struct Case
    {
        const char* file;
        PictureKind kind;
        const char* extension; // as stored: the quarters have four colours, so PNG
    };
    // Each input keeps its own format in stored.kind, while its stored form is expected to be PNG.
    // The extension is checked only for non-JPEG inputs, as the comment below explains.
    const Case cases[] = {
        {"progressive.jpg", PictureKind::Jpeg, "png"},
        {"cmyk.jpg", PictureKind::Jpeg, "png"},
        {"picture.bmp", PictureKind::Bmp, "png"},
        {"picture.webp", PictureKind::WebP, "png"},
        {"palette-interlaced.png", PictureKind::Png, "png"},
    };
    for (const Case& c : cases) {
        StoredPicture stored;
        const PicturePixels pixels = roundTrip(fixture(c.file), stored);
        EXPECT_EQ(stored.kind, c.kind) << c.file;
        EXPECT_EQ(stored.width, 64) << c.file;
        EXPECT_EQ(stored.height, 48) << c.file;
        // A JPEG's edges blur into more than 256 colours; the quarters' centres stay.
        if (c.kind != PictureKind::Jpeg) {
            EXPECT_EQ(stored.extension, c.extension) << c.file;
        }
        // The pixels decoded back from the stored bytes must still show the four quarters, so
        // converting the format neither turned nor shifted them.
        expectQuarters(pixels, c.file);
        // Stored once, it is stored again as it is: a bank that goes out to a
        // spreadsheet comes back under the same names.
        EXPECT_EQ(NormalisePicture(stored.bytes).bytes, stored.bytes) << c.file;
    }
}

TEST(PictureReader, TransparencyIsKeptAsPng)
{
    StoredPicture stored;
    // The fixture is opaque on its left half and clear on its right half.
    const PicturePixels pixels = roundTrip(fixture("alpha.png"), stored);
    EXPECT_EQ(stored.extension, "png");
    // ASSERT rather than EXPECT: the offsets below assume four bytes per pixel. A three-channel
    // result must stop the test before it reads at the wrong places.
    ASSERT_EQ(pixels.channels, 4);
    EXPECT_EQ(pixels.data[3], 255);                                                  // left half opaque
    // (width - 1) * 4 + 3 is the alpha byte of the last pixel in the first row. For a 64-wide
    // picture that is byte 255.
    EXPECT_EQ(pixels.data[(static_cast<std::size_t>(pixels.width) - 1) * 4 + 3], 0); // right half clear
    EXPECT_EQ(NormalisePicture(stored.bytes).bytes, stored.bytes);
}

TEST(PictureReader, AnAnimatedGifGivesItsFirstFrame)
{
    StoredPicture stored;
    const PicturePixels pixels = roundTrip(fixture("animated.gif"), stored);
    EXPECT_EQ(stored.kind, PictureKind::Gif);
    // Only the centre is sampled. Red there shows that the first frame was kept and the later ones
    // were not.
    EXPECT_TRUE(near(at(pixels, 0.5, 0.5), {255, 0, 0}));
}

// A photo of many colours, with the fixture's EXIF block (orientation 6) spliced in
// after the start of image, as a camera stores it.
std::string bigPhoto(int width, int height, bool turned)
{
    // Red ramps along x, green along y, and blue is a 6-bit XOR pattern. The many colours set
    // these photos apart from the four-colour fixtures, and the test below expects them stored as
    // "jpg".
    PicturePixels pixels;
    pixels.width = width;
    pixels.height = height;
    pixels.channels = 3;
    pixels.data.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &pixels.data[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                            static_cast<std::size_t>(x)) *
                                           3];
            // x * 255 / width uses integer division. For width 4000, x = 3999 gives 254, so the
            // ramp runs from 0 to 254.
            p[0] = static_cast<std::uint8_t>(x * 255 / width);
            p[1] = static_cast<std::uint8_t>(y * 255 / height);
            p[2] = static_cast<std::uint8_t>((x ^ y) & 0x3F);
        }
    }
    // The bytes must begin with the JPEG start-of-image marker FF D8, because the EXIF segment is
    // spliced in right after those two bytes.
    std::string jpeg = WritePicture(std::move(pixels)).bytes;
    EXPECT_EQ(jpeg.substr(0, 2), "\xFF\xD8");
    if (!turned)
        return jpeg;
    const std::string small = fixture("orientation-6.jpg");
    // Finds the fixture's first APP1 marker, FF E1, which carries its EXIF block.
    const std::size_t app1 = small.find("\xFF\xE1");
    // The two bytes after the marker are a big-endian length that counts themselves but not the
    // marker. The whole segment is therefore length + 2 bytes from app1.
    const std::size_t length =
        (static_cast<unsigned char>(small[app1 + 2]) << 8) | static_cast<unsigned char>(small[app1 + 3]);
    return jpeg.substr(0, 2) + small.substr(app1, length + 2) + jpeg.substr(2);
}

TEST(PictureReader, APhotoIsScaledDownToFitTheLargestScreenAndNeverUp)
{
    struct Case
    {
        int width, height;
        bool turned;
        int storedWidth, storedHeight;
    };
    // Each photo must fit within 3840 x 2160 with its proportions kept. 4000 x 3000 scales by 2160
    // / 3000 = 0.72 to 2880 x 2160. Taken upright it is 3000 x 4000, which scales by 0.54 to 1620
    // x 2160. The panorama halves to 3840 x 500. 1920 x 1080 stays as it is.
    const Case cases[] = {
        {4000, 3000, false, 2880, 2160}, // a 12-megapixel photo, landscape
        {4000, 3000, true, 1620, 2160},  // the same taken upright: orientation 6
        {7680, 1000, false, 3840, 500},  // a panorama: its width decides
        {1920, 1080, false, 1920, 1080}, // small enough: as it is
    };
    for (const Case& c : cases) {
        StoredPicture stored = NormalisePicture(bigPhoto(c.width, c.height, c.turned));
        EXPECT_EQ(stored.extension, "jpg");
        EXPECT_EQ(stored.width, c.storedWidth) << c.width << "x" << c.height;
        EXPECT_EQ(stored.height, c.storedHeight) << c.width << "x" << c.height;
        // Checked against both source sides, because turning alone swaps width and height and must
        // not count as scaling.
        EXPECT_EQ(stored.scaled(), c.storedWidth != c.width && c.storedWidth != c.height);
        const PicturePixels back = ReadPicturePixels(stored.bytes);
        EXPECT_EQ(back.width, c.storedWidth);
        EXPECT_EQ(back.height, c.storedHeight);
        // Normalising the stored bytes a second time must give the same bytes back, so the name
        // taken from them stays the same.
        EXPECT_EQ(NormalisePicture(stored.bytes).bytes, stored.bytes);
        // The red ramp runs along the source's width: upright it runs down when turned.
        const Colour start = at(back, 0.02, 0.02);
        // With orientation 6 the source's x axis runs downward once upright, so the red ramp's far
        // end is at the bottom.
        const Colour end = c.turned ? at(back, 0.02, 0.98) : at(back, 0.98, 0.02);
        EXPECT_LT(start.r, 30);
        EXPECT_GT(end.r, 220);
    }
}

// A sparse file of the size, mapped without being read.
class SparseFile final
{
public:
    // ftruncate extends the file past the bytes written, leaving a hole. The mapping then covers
    // the whole size, and unwritten pages read as zeros only if touched. Setup failures are
    // recorded as non-fatal failures.
    SparseFile(const std::string& path, std::size_t size, std::string_view start) : m_size(size)
    {
        // O_TRUNC empties any file left by an earlier run; 0600 keeps the file to its owner.
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
        EXPECT_GE(fd, 0);
        // Writes the given bytes at offset 0 so the file starts as a real picture, with zeros
        // after it.
        EXPECT_EQ(::pwrite(fd, start.data(), start.size(), 0), static_cast<ssize_t>(start.size()));
        EXPECT_EQ(::ftruncate(fd, static_cast<off_t>(size)), 0);
        m_map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        ::close(fd);
    }
    // Unmaps the region mapped in the constructor. The descriptor was closed there already, and
    // the mapping outlives that close.
    ~SparseFile() { ::munmap(m_map, m_size); }
    // Copying would unmap the same region twice, so copies are deleted.
    SparseFile(const SparseFile&) = delete;
    SparseFile& operator=(const SparseFile&) = delete;
    // The view points into the mapping and is valid only while this object lives.
    std::string_view bytes() const { return {static_cast<const char*>(m_map), m_size}; }

private:
    std::size_t m_size;
    void* m_map = nullptr;
};

TEST(PictureReader, HostilePicturesAreRefusedFastWithTheirReason)
{
    const muhe::test::TestFolder folder("pictures");
    const std::string progressive = fixture("progressive.jpg");
    const std::string photo = bigPhoto(1200, 900, false);
    // 200 MiB begins as a real JPEG. It is expected to be refused as "too large" by its size
    // alone, which only keeps the test fast if the reader does not walk the mapped pages.
    const SparseFile huge((folder.path() / "huge.jpg").string(), std::size_t{200} * 1024 * 1024, progressive);
    struct Case
    {
        const char* what;
        std::string_view bytes;
        const char* kind;
        const char* says;
    };
    // Half of a 1200 x 900 JPEG, cut before its image data ends.
    const std::string truncated = photo.substr(0, photo.size() / 2);
    const std::string svg = "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"><script>alert(1)"
                            "</script></svg>";
    const std::string script = "#!/bin/sh\nrm -rf \"$HOME\"\n";
    const std::string bomb = fixture("bomb.png");
    const std::string damagedPng = fixture("alpha.png").substr(0, 60);
    const std::string gifCut = fixture("animated.gif").substr(0, 30);
    // A frame whose data giflib gives up on with an error code it has no words for.
    const std::string gifFrame = fixture("damaged-frame.gif");
    // kind is the category refused.kind() must report. says is a piece the message text must
    // contain.
    const Case cases[] = {
        {"a PNG declaring 100000 x 100000", bomb, "too large", "100000 x 100000"},
        {"a truncated JPEG", truncated, "damaged", "JPEG"},
        {"a 200 MB file", huge.bytes(), "too large", "200 MiB"},
        {"an SVG named .jpg", svg, "not a picture", "SVG"},
        {"a script named .jpg", script, "not a picture", "script"},
        {"a truncated PNG", damagedPng, "damaged", "PNG"},
        {"a truncated GIF", gifCut, "damaged", "GIF"},
        {"a GIF with a damaged frame", gifFrame, "damaged", "GIF"},
        {"nothing", std::string_view(), "not a picture", "JPEG, PNG"},
    };
    for (const Case& c : cases) {
        // A picture that is accepted records a failure. Any exception other than PictureRefused
        // escapes the loop and fails the test through gtest.
        try {
            NormalisePicture(c.bytes);
            ADD_FAILURE() << c.what << " was taken";
        } catch (const PictureRefused& refused) {
            EXPECT_EQ(refused.kind(), c.kind) << c.what << ": " << refused.what();
            EXPECT_NE(std::string(refused.what()).find(c.says), std::string::npos) << c.what << ": " << refused.what();
        }
    }
}

// The expected name is the digest in lowercase hex, a dot, then the extension passed in.
TEST(PictureReader, TheNameIsTheContentsHash)
{
    // SHA-256 of "abc" (FIPS 180-2, appendix B.1).
    EXPECT_EQ(muhe::import::PictureContentName("abc", "png"),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad.png");
}

} // namespace
