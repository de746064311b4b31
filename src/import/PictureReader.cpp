// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "PictureReader.h"

#include "ImportText.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <gif_lib.h>
#include <jpeglib.h>
#include <libexif/exif-data.h>
#include <memory>
#include <png.h>
#include <sodium.h>
#include <sys/mman.h>
#include <turbojpeg.h>
#include <unistd.h>
#include <unordered_set>
#include <webp/decode.h>

namespace muhe::import {

namespace {

// The quality handed to jpeg_set_quality in encodeJpeg, so it applies to every JPEG that
// WritePicture makes here.
constexpr int kJpegQuality = 88;
// The most distinct colours paletteOf accepts. It matches the 256 entries that one 8-bit index
// byte per pixel can address in the PNG palette written by encodePng.
constexpr std::size_t kPaletteColours = 256;

// Every refusal in this file ends here. It throws PictureRefused with a kind word ("damaged", "too
// large", "not a picture" or "unreadable") and the translated text, so no refusing path returns to
// its caller.
[[noreturn]] void refuse(const std::string& kind, const std::string& text)
{
    throw PictureRefused(kind, text);
}

// Assembles the four bytes little-endian as unsigned, then copies the bits into a signed value. A
// set top bit therefore gives a negative number: FF FF FF FF reads -1. The caller must ensure at +
// 4 <= size. SniffPicture checks 18 bytes before reading at 14, and decodeBmp checks 26 before
// reading at 22.
std::int32_t littleEndian32(std::string_view bytes, std::size_t at)
{
    const std::uint32_t value = std::uint32_t{static_cast<unsigned char>(bytes[at])} |
                                (std::uint32_t{static_cast<unsigned char>(bytes[at + 1])} << 8) |
                                (std::uint32_t{static_cast<unsigned char>(bytes[at + 2])} << 16) |
                                (std::uint32_t{static_cast<unsigned char>(bytes[at + 3])} << 24);
    std::int32_t signedValue = 0;
    std::memcpy(&signedValue, &value, sizeof value);
    return signedValue;
}

// True only when both sides are nonzero, each is at most limits.side, and the product is at most
// limits.pixels. The product is taken in 64 bits, so two 32-bit sides cannot wrap. Example with
// side 10000 and pixels 50,000,000: 8000 x 7000 = 56,000,000 is refused although each side fits.
bool declaredFits(std::uint64_t width, std::uint64_t height, const PictureLimits& limits)
{
    return width > 0 && height > 0 && width <= limits.side && height <= limits.side && width * height <= limits.pixels;
}

// The declared size, checked before any decoder allocates for it.
void checkDeclared(std::uint64_t width, std::uint64_t height, const PictureLimits& limits)
{
    // Zero is tested first so that it is reported as damaged. declaredFits would also reject it,
    // but under the "too large" wording.
    if (width == 0 || height == 0)
        refuse("damaged",
               Fill(Tr("the picture declares no pixels (%1 x %2)"), {std::to_string(width), std::to_string(height)}));
    // The megapixel figure in the message is limits.pixels / 1000000, rounded down by integer
    // division.
    if (!declaredFits(width, height, limits))
        refuse("too large",
               Fill(Tr("the picture declares %1 x %2 pixels, more than the %3 megapixels (at most %4 a side) a "
                       "picture may have"),
                    {std::to_string(width), std::to_string(height), std::to_string(limits.pixels / 1000000),
                     std::to_string(limits.side)}));
}

// EXIF orientations 5 to 8 swap the sides.
bool transposes(int orientation)
{
    return orientation >= 5 && orientation <= 8;
}

// The stored size of a picture of width x height (as decoded), orientation applied
// after: fitted into the limits upright, never larger.
void fitSize(int width, int height, int orientation, const PictureLimits& limits, int& outWidth, int& outHeight)
{
    // The box is given for the upright picture, while width and height are as decoded, so a
    // transposing orientation swaps the box. Example: fitWidth 1600, fitHeight 1200 and
    // orientation 6 give a box 1200 wide and 1600 high for the decoded pixels. After turning, the
    // result fits 1600 x 1200.
    const int boxWidth = transposes(orientation) ? limits.fitHeight : limits.fitWidth;
    const int boxHeight = transposes(orientation) ? limits.fitWidth : limits.fitHeight;
    // A picture already inside the box keeps its size: it is never enlarged.
    if (width <= boxWidth && height <= boxHeight) {
        outWidth = width;
        outHeight = height;
        return;
    }
    // The smaller ratio keeps the aspect and fits both sides. 4000 x 3000 into 1600 x 1200 gives
    // min(0.4, 0.4) = 0.4, so 1600 x 1200. 5000 x 1000 gives min(0.32, 1.2) = 0.32, so 1600 x 320.
    const double scale = std::min(static_cast<double>(boxWidth) / width, static_cast<double>(boxHeight) / height);
    // Clamping keeps at least one pixel for a very thin picture, and keeps rounding from passing
    // the box.
    outWidth = std::clamp(static_cast<int>(std::lround(width * scale)), 1, boxWidth);
    outHeight = std::clamp(static_cast<int>(std::lround(height * scale)), 1, boxHeight);
}

// Scales rows down as they are decoded, each output pixel the mean of the source
// pixels whose place falls on it (colour weighted by alpha), so that only the
// output is held whole.
class RowScaler final
{
public:
    // Maps each source column to an output column once, as x * width / sourceWidth in 64 bits.
    // Source 10 wide into 4 gives columns 0,0,0,1,1,2,2,2,3,3. Only one output row of sums and
    // counts is held, and the finished output is kept whole in m_out.
    RowScaler(int sourceWidth, int sourceHeight, int width, int height, int channels)
        : m_sourceHeight(sourceHeight), m_width(width), m_height(height), m_channels(channels),
          m_columnOf(static_cast<std::size_t>(sourceWidth)),
          m_sums(static_cast<std::size_t>(width) * static_cast<std::size_t>(channels)),
          m_counts(static_cast<std::size_t>(width)),
          m_out(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * static_cast<std::size_t>(channels))
    {
        for (int x = 0; x < sourceWidth; ++x)
            m_columnOf[static_cast<std::size_t>(x)] =
                static_cast<int>(static_cast<std::int64_t>(x) * width / sourceWidth);
    }

    // One source row of sourceWidth pixels of `channels` bytes, from the top.
    void addRow(const std::uint8_t* row)
    {
        // The output row for this source row is found by the same proportion as the columns, so
        // rows arrive grouped. Height 10 into 4 maps rows 0-2 to 0, rows 3-4 to 1, and so on. When
        // the group changes, the previous output row is complete and is flushed before summing
        // starts on the next.
        const int outRow = static_cast<int>(static_cast<std::int64_t>(m_row) * m_height / m_sourceHeight);
        if (outRow != m_outRow)
            flush();
        m_outRow = outRow;
        const std::size_t channels = static_cast<std::size_t>(m_channels);
        for (std::size_t x = 0; x < m_columnOf.size(); ++x) {
            const std::size_t column = static_cast<std::size_t>(m_columnOf[x]);
            std::uint64_t* sum = &m_sums[column * channels];
            const std::uint8_t* pixel = row + x * channels;
            // With alpha, each colour is summed premultiplied by its alpha, so transparent pixels
            // do not tint the mean. Alpha is summed on its own for flush to divide by.
            if (channels == 4) {
                const std::uint64_t alpha = pixel[3];
                sum[0] += pixel[0] * alpha;
                sum[1] += pixel[1] * alpha;
                sum[2] += pixel[2] * alpha;
                sum[3] += alpha;
            } else {
                sum[0] += pixel[0];
                sum[1] += pixel[1];
                sum[2] += pixel[2];
            }
            // One count per output column serves all channels of that column.
            ++m_counts[column];
        }
        // The last source row triggers no later change of output row, so its pending row is
        // flushed here.
        if (++m_row == m_sourceHeight)
            flush();
    }

    // Refuses when fewer rows arrived than sourceHeight, that is when a decoder stopped early. The
    // output is moved out, so take is called once.
    std::vector<std::uint8_t> take()
    {
        if (m_row != m_sourceHeight)
            refuse("damaged", Tr("the picture ends before its last row"));
        return std::move(m_out);
    }
    int width() const { return m_width; }
    int height() const { return m_height; }
    int channels() const { return m_channels; }

private:
    // Writes the means for the pending output row, then zeroes the sums and counts and marks
    // nothing pending with -1. The first call from addRow finds nothing pending and returns at
    // once.
    void flush()
    {
        if (m_outRow < 0)
            return;
        const std::size_t channels = static_cast<std::size_t>(m_channels);
        std::uint8_t* out = &m_out[static_cast<std::size_t>(m_outRow) * static_cast<std::size_t>(m_width) * channels];
        for (std::size_t x = 0; x < static_cast<std::size_t>(m_width); ++x) {
            std::uint64_t* sum = &m_sums[x * channels];
            // At least 1, so the division never has zero.
            const std::uint64_t count = std::max<std::uint64_t>(m_counts[x], 1);
            if (channels == 4) {
                // Colour is sum(c * a) / sum(a), and alpha is the plain mean, both rounded to
                // nearest. Example: red 200 at alpha 255 plus red 0 at alpha 0 gives red (51000 +
                // 127) / 255 = 200 and alpha (255 + 1) / 2 = 128. An all-transparent column gets
                // colour 0.
                const std::uint64_t alpha = sum[3];
                for (std::size_t c = 0; c < 3; ++c)
                    out[x * 4 + c] = static_cast<std::uint8_t>(alpha == 0 ? 0 : (sum[c] + alpha / 2) / alpha);
                out[x * 4 + 3] = static_cast<std::uint8_t>((alpha + count / 2) / count);
            } else {
                // Without alpha the value is a plain mean, rounded by adding half the count before
                // dividing: 10 and 11 give (21 + 1) / 2 = 11.
                for (std::size_t c = 0; c < 3; ++c)
                    out[x * 3 + c] = static_cast<std::uint8_t>((sum[c] + count / 2) / count);
            }
        }
        // Cleared so the next output row starts from nothing.
        std::fill(m_sums.begin(), m_sums.end(), 0);
        std::fill(m_counts.begin(), m_counts.end(), 0);
        m_outRow = -1;
    }

    int m_sourceHeight;
    int m_width;
    int m_height;
    int m_channels;
    // The output column of each source column, as computed in the constructor.
    std::vector<int> m_columnOf;
    // Running sums for the one pending output row: width entries of `channels` each.
    std::vector<std::uint64_t> m_sums;
    // How many source pixels have fallen on each output column of the pending row.
    std::vector<std::uint64_t> m_counts;
    // The whole scaled picture, width x height x channels, filled a row at a time by flush.
    std::vector<std::uint8_t> m_out;
    // Source rows added so far. take compares it with m_sourceHeight.
    int m_row = 0;
    // The output row now being summed, or -1 when none is pending.
    int m_outRow = -1;
};

// The orientation an EXIF block names, 1 when it names none.
int exifOrientation(const unsigned char* data, unsigned int size)
{
    // libexif parses the block. Anything it cannot parse counts as no orientation, 1.
    ExifData* exif = exif_data_new_from_data(data, size);
    if (!exif)
        return 1;
    int orientation = 1;
    // Only a single-valued SHORT entry is read, decoded in the block's own byte order. Any other
    // shape of the tag is ignored.
    if (ExifEntry* entry = exif_data_get_entry(exif, EXIF_TAG_ORIENTATION);
        entry && entry->format == EXIF_FORMAT_SHORT && entry->components == 1)
        orientation = exif_get_short(entry->data, exif_data_get_byte_order(exif));
    exif_data_unref(exif);
    // A value outside 1 to 8 becomes 1, so applyOrientation and transposes only ever see the known
    // cases.
    return orientation >= 1 && orientation <= 8 ? orientation : 1;
}

// ---- JPEG (libjpeg-turbo) ----

struct JpegError
{
    // manager is the first member, so the err pointer libjpeg holds can be cast back to the whole
    // JpegError in jpegFail.
    jpeg_error_mgr manager;
    // Set by setjmp in decodeJpeg or encodeJpeg. jpegFail jumps here on any libjpeg error.
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg's error_exit must not return. This one formats the message into the JpegError and
// longjmps back to the setjmp of the decoder or encoder that installed it.
void jpegFail(j_common_ptr info)
{
    auto* error = reinterpret_cast<JpegError*>(info->err);
    info->err->format_message(info, error->message);
    std::longjmp(error->jump, 1);
}

// A warning is a damaged file (most often one cut short): refused, not shown grey.
void jpegMessage(j_common_ptr info, int level)
{
    // Level -1 is a warning, which fails like an error. Higher levels are trace messages and are
    // dropped.
    if (level < 0)
        jpegFail(info);
}

struct JpegResult
{
    // The size as the header declares it, filled in before the limits are checked.
    int width = 0;
    int height = 0;
    // From the first EXIF block found; 1 when there is none.
    int orientation = 1;
    bool tooLarge = false; // the declared size is past the limits: nothing was decoded
};

// Decodes in one frame with nothing to destroy between setjmp and longjmp.
bool decodeJpeg(std::string_view bytes, const PictureLimits& limits, std::unique_ptr<RowScaler>& scaler,
                JpegResult& result, std::string& message)
{
    // The vectors are declared before setjmp, so a longjmp lands back in this frame with them
    // still in scope, and they are destroyed on the normal return. The scaler lives in the
    // caller's unique_ptr.
    jpeg_decompress_struct info{};
    JpegError error{};
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegFail;
    error.manager.emit_message = jpegMessage;
    std::vector<std::uint8_t> row;
    std::vector<std::uint8_t> rgb;
    // Any libjpeg failure comes here. It copies the message, frees the decompressor and returns
    // false, which ReadPicturePixels turns into a "damaged" refusal.
    if (setjmp(error.jump) != 0) {
        message = error.message;
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
    // APP1 markers up to 0xFFFF bytes are kept so the EXIF block can be read after the header.
    jpeg_save_markers(&info, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(&info, TRUE);
    result.width = static_cast<int>(info.image_width);
    result.height = static_cast<int>(info.image_height);
    // Too large: returns true with tooLarge and nothing decoded, leaving scaler null.
    // ReadPicturePixels then refuses through checkDeclared before it touches the scaler.
    if (!declaredFits(info.image_width, info.image_height, limits)) {
        result.tooLarge = true;
        jpeg_destroy_decompress(&info);
        return true;
    }
    // The first APP1 that begins with the EXIF header is handed whole to exifOrientation, and any
    // later ones are ignored.
    for (jpeg_saved_marker_ptr marker = info.marker_list; marker; marker = marker->next) {
        if (marker->marker == JPEG_APP0 + 1 && marker->data_length > 6 &&
            std::memcmp(marker->data, "Exif\0\0", 6) == 0) {
            result.orientation = exifOrientation(marker->data, marker->data_length);
            break;
        }
    }
    // CMYK and YCCK are both asked for as CMYK output. Every other colour space, grey included, is
    // asked for as RGB, so the scaler always gets three channels.
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    int width = 0;
    int height = 0;
    // The target size is worked out before decoding and allows for the orientation, as fitSize
    // takes it.
    fitSize(static_cast<int>(info.image_width), static_cast<int>(info.image_height), result.orientation, limits, width,
            height);
    // The decoder's own scaling (1/2, 1/4, 1/8) as far as it stays at least the size wanted.
    info.scale_num = 1;
    info.scale_denom = 1;
    // Tries 1/8, then 1/4, then 1/2, taking the first whose rounded-up size is still at least the
    // target. 4000 x 3000 to 1600 x 1200: 1/8 gives 500 and 1/4 gives 1000, both too small; 1/2
    // gives 2000 x 1500, so the denominator is 2. RowScaler then takes 2000 x 1500 down to 1600 x
    // 1200.
    for (unsigned int denominator = 8; denominator > 1; denominator /= 2) {
        if ((info.image_width + denominator - 1) / denominator >= static_cast<unsigned int>(width) &&
            (info.image_height + denominator - 1) / denominator >= static_cast<unsigned int>(height)) {
            info.scale_denom = denominator;
            break;
        }
    }
    jpeg_start_decompress(&info);
    // The decoder's scaled size is only known after start. Clamping the target to it keeps the
    // scaler from being asked to enlarge.
    width = std::min(width, static_cast<int>(info.output_width));
    height = std::min(height, static_cast<int>(info.output_height));
    // Three channels in every case, because CMYK rows are turned into RGB before they are added.
    scaler = std::make_unique<RowScaler>(static_cast<int>(info.output_width), static_cast<int>(info.output_height),
                                         width, height, 3);
    // row holds output_components bytes a pixel (4 for CMYK, 3 otherwise), while rgb holds the
    // converted three.
    row.resize(static_cast<std::size_t>(info.output_width) * static_cast<std::size_t>(info.output_components));
    rgb.resize(static_cast<std::size_t>(info.output_width) * 3);
    // Adobe's CMYK JPEGs (Photoshop's, and most others) store the inks inverted.
    const bool inverted = info.saw_Adobe_marker != 0;
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_read_scanlines(&info, rows, 1);
        if (!cmyk) {
            scaler->addRow(row.data());
            continue;
        }
        // Each ink is first made an amount of light: inverted files already store 255 - ink, and
        // other files are flipped here. Each of R, G and B is that value times the light of K over
        // 255, rounded. Example: stored inverted C 255 and K 128 give red (255 * 128 + 127) / 255
        // = 128.
        for (std::size_t x = 0; x < info.output_width; ++x) {
            unsigned int ink[4];
            for (std::size_t c = 0; c < 4; ++c)
                ink[c] = inverted ? row[x * 4 + c] : 255U - row[x * 4 + c];
            for (std::size_t c = 0; c < 3; ++c)
                rgb[x * 3 + c] = static_cast<std::uint8_t>((ink[c] * ink[3] + 127) / 255);
        }
        scaler->addRow(rgb.data());
    }
    // Reached only after every row was read. It lets libjpeg check the end of the data, and a
    // fault there still longjmps to the error path.
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

// ---- PNG (libpng) ----

struct PngSource
{
    // A read cursor over the in-memory file. gifRead uses the same struct.
    std::string_view bytes;
    std::size_t at = 0;
};

// libpng's read callback. A request past the end fails through png_error, which reaches pngFail
// and longjmps. Because at only grows by lengths already checked, size - at never underflows.
void pngRead(png_structp png, png_bytep out, png_size_t length)
{
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (source->bytes.size() - source->at < length)
        png_error(png, Tr("the file ends before the picture does"));
    std::memcpy(out, source->bytes.data() + source->at, length);
    source->at += length;
}

// The error pointer is the caller's message string, registered with png_create_*_struct. The text
// is stored there, and control jumps to the setjmp in decodePng or encodePng.
void pngFail(png_structp png, png_const_charp text)
{
    auto* message = static_cast<std::string*>(png_get_error_ptr(png));
    *message = text;
    png_longjmp(png, 1);
}

// Warnings are ignored, and libpng carries on.
void pngWarn(png_structp, png_const_charp) {}

struct PngResult
{
    int width = 0;
    int height = 0;
    // The file stored palette colours. ReadPicturePixels copies this into PicturePixels.palette.
    bool palette = false;
    // The declared size is past the limits, and nothing was decoded.
    bool tooLarge = false;
};

bool decodePng(std::string_view bytes, const PictureLimits& limits, std::unique_ptr<RowScaler>& scaler,
               PngResult& result, std::string& message)
{
    // &message is registered as the error pointer, so pngFail writes its text straight into the
    // caller's string.
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &message, pngFail, pngWarn);
    if (!png) {
        message = Tr("out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    PngSource source{bytes, 0};
    std::vector<std::uint8_t> image;
    std::vector<std::uint8_t> row;
    // Every png_error lands here. It frees libpng's state and returns false with message as
    // pngFail set it.
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    // info is checked after setjmp, so its failure takes the same jump as any other error.
    if (!info)
        png_error(png, Tr("out of memory"));
    png_set_read_fn(png, &source, pngRead);
    // Limits how much memory libpng may allocate for one chunk, to 8 MiB.
    png_set_chunk_malloc_max(png, 8 * 1024 * 1024);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    result.width = static_cast<int>(width);
    result.height = static_cast<int>(height);
    // As with JPEG: returns true with tooLarge, and the caller's checkDeclared refuses before the
    // null scaler is used.
    if (!declaredFits(width, height, limits)) {
        result.tooLarge = true;
        png_destroy_read_struct(&png, &info, nullptr);
        return true;
    }
    const int colourType = png_get_color_type(png, info);
    result.palette = colourType == PNG_COLOR_TYPE_PALETTE;
    // Palettes and low-depth grey expand to 8 bits and tRNS becomes alpha; 16-bit samples drop to
    // 8; grey becomes RGB. The rows are then 8-bit RGB, or RGBA when the file has alpha or tRNS.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    const bool alpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    // Returns the passes libpng will make: more than one for an interlaced file. The info is
    // updated after all the transforms so that the channel count reflects them.
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const int channels = alpha ? 4 : 3;
    // The transforms must give exactly 3 or 4 channels, as the scaler was chosen for. Anything
    // else is treated as a libpng error.
    if (png_get_channels(png, info) != channels)
        png_error(png, Tr("unexpected channels"));
    int outWidth = 0;
    int outHeight = 0;
    // No EXIF orientation is read for PNG, so fitting uses 1.
    fitSize(result.width, result.height, 1, limits, outWidth, outHeight);
    scaler = std::make_unique<RowScaler>(result.width, result.height, outWidth, outHeight, channels);
    const std::size_t rowBytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(channels);
    // An interlaced file revisits every row on each pass, so the full-size picture is held until
    // the last pass and only then streamed into the scaler.
    if (passes > 1) {
        // Interlaced: each pass fills in rows of the whole picture.
        image.resize(rowBytes * height);
        for (int pass = 0; pass < passes; ++pass)
            for (png_uint_32 y = 0; y < height; ++y)
                png_read_row(png, &image[y * rowBytes], nullptr);
        for (png_uint_32 y = 0; y < height; ++y)
            scaler->addRow(&image[y * rowBytes]);
    } else {
        // A non-interlaced file streams: one row buffer is decoded into and handed on at a time.
        row.resize(rowBytes);
        for (png_uint_32 y = 0; y < height; ++y) {
            png_read_row(png, row.data(), nullptr);
            scaler->addRow(row.data());
        }
    }
    // Reads the chunks after the image, so damage there still fails through pngFail.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// ---- GIF (giflib), the first frame ----

int gifRead(GifFileType* gif, GifByteType* out, int length)
{
    // giflib's read callback. It copies up to length bytes, fewer at the end of the data, and
    // returns how many it gave. A negative length is taken as zero.
    auto* source = static_cast<PngSource*>(gif->UserData);
    const std::size_t wanted = static_cast<std::size_t>(std::max(length, 0));
    const std::size_t given = std::min(wanted, source->bytes.size() - source->at);
    std::memcpy(out, source->bytes.data() + source->at, given);
    source->at += given;
    return static_cast<int>(given);
}

// Closes the GIF when its unique_ptr leaves scope, also when refuse throws. The close's error code
// is ignored.
struct GifCloser
{
    void operator()(GifFileType* gif) const
    {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};

// giflib's words for an error, or its number: GifErrorString has no words (NULL)
// for some codes, e.g. the 0 a failed slurp of a damaged frame leaves.
std::string GifError(int code)
{
    const char* words = GifErrorString(code);
    return words ? std::string(words) : Fill(Tr("error %1"), {std::to_string(code)});
}

// Paints the first image of the GIF onto a screen-sized RGBA canvas that starts fully transparent,
// then scales it. Only pixels with a usable, non-transparent index are painted.
PicturePixels decodeGif(std::string_view bytes, const PictureLimits& limits)
{
    PngSource source{bytes, 0};
    int error = 0;
    // DGifOpen reads the screen descriptor through gifRead, and on failure leaves its code in
    // error.
    const std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&source, gifRead, &error));
    if (!gif)
        refuse("damaged", Fill(Tr("the GIF cannot be read: %1"), {GifError(error)}));
    // Throws through refuse, so a call to it never returns.
    const auto damaged = [&gif]() { refuse("damaged", Fill(Tr("the GIF is damaged: %1"), {GifError(gif->Error)})); };
    // Negative screen sides become 0 and are refused as damaged. The canvas is only allocated
    // after this check.
    checkDeclared(static_cast<std::uint64_t>(std::max(gif->SWidth, 0)),
                  static_cast<std::uint64_t>(std::max(gif->SHeight, 0)), limits);
    const int width = gif->SWidth;
    const int height = gif->SHeight;
    // Taken from the last graphics control extension before the image, if there is one.
    int transparent = NO_TRANSPARENT_COLOR;
    std::vector<std::uint8_t> canvas(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR)
            damaged();
        // The file ended before any image.
        if (type == TERMINATE_RECORD_TYPE)
            refuse("damaged", Tr("the GIF holds no picture"));
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif.get(), &code, &block) == GIF_ERROR)
                damaged();
            // Walks every sub-block of the extension, decoding only a graphics control block whose
            // first byte, its length, is 4.
            while (block) {
                if (code == GRAPHICS_EXT_FUNC_CODE && block[0] == 4) {
                    GraphicsControlBlock control{};
                    DGifExtensionToGCB(block[0], block + 1, &control);
                    transparent = control.TransparentColor;
                }
                if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR)
                    damaged();
            }
            continue;
        }
        // Any other record type is skipped.
        if (type != IMAGE_DESC_RECORD_TYPE)
            continue;
        if (DGifGetImageDesc(gif.get()) == GIF_ERROR)
            damaged();
        const GifImageDesc& frame = gif->Image;
        // The frame's own colour table wins over the global one.
        const ColorMapObject* colours = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
        if (!colours)
            refuse("damaged", Tr("the GIF has no colour table"));
        // The frame is bounded by the pixel limit on its own, because its size is not tied to the
        // screen's. Negative offsets are refused, and parts beyond the canvas are clipped below.
        if (frame.Width <= 0 || frame.Height <= 0 || frame.Left < 0 || frame.Top < 0 ||
            static_cast<std::uint64_t>(frame.Width) * static_cast<std::uint64_t>(frame.Height) > limits.pixels)
            refuse("damaged", Tr("the GIF's first frame has an impossible size"));
        std::vector<GifPixelType> line(static_cast<std::size_t>(frame.Width));
        // Interlaced rows come in four passes: every 8th from 0, from 4, every 4th from
        // 2, every 2nd from 1.
        static constexpr int kStart[] = {0, 4, 2, 1};
        static constexpr int kStep[] = {8, 8, 4, 2};
        const int passes = frame.Interlace ? 4 : 1;
        for (int pass = 0; pass < passes; ++pass) {
            // Interlaced frames take the four passes, others one pass with step 1. Height 10
            // interlaced reads rows 0 and 8, then 4, then 2 and 6, then 1, 3, 5, 7 and 9.
            for (int y = frame.Interlace ? kStart[pass] : 0; y < frame.Height; y += frame.Interlace ? kStep[pass] : 1) {
                // Every line is read, even one that falls outside the canvas, so the decoder stays
                // in step with the data.
                if (DGifGetLine(gif.get(), line.data(), frame.Width) == GIF_ERROR)
                    damaged();
                const int canvasY = frame.Top + y;
                if (canvasY >= height)
                    continue;
                for (int x = 0; x < frame.Width && frame.Left + x < width; ++x) {
                    const int index = line[static_cast<std::size_t>(x)];
                    // A transparent index, or one past the table, leaves the canvas pixel as it
                    // was: transparent.
                    if (index == transparent || index >= colours->ColorCount)
                        continue;
                    const GifColorType& colour = colours->Colors[index];
                    std::uint8_t* pixel = &canvas[(static_cast<std::size_t>(canvasY) * static_cast<std::size_t>(width) +
                                                   static_cast<std::size_t>(frame.Left + x)) *
                                                  4];
                    pixel[0] = colour.Red;
                    pixel[1] = colour.Green;
                    pixel[2] = colour.Blue;
                    pixel[3] = 255;
                }
            }
        }
        // The first image ends the loop, and later frames are not read.
        break; // the first frame only
    }
    int outWidth = 0;
    int outHeight = 0;
    fitSize(width, height, 1, limits, outWidth, outHeight);
    // The canvas goes to the scaler as RGBA rows, from the top.
    RowScaler scaler(width, height, outWidth, outHeight, 4);
    for (int y = 0; y < height; ++y)
        scaler.addRow(&canvas[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 4]);
    PicturePixels pixels;
    pixels.width = outWidth;
    pixels.height = outHeight;
    pixels.channels = 4;
    pixels.data = scaler.take();
    pixels.sourceWidth = width;
    pixels.sourceHeight = height;
    // Always marked as palette, as GIF stores its colours in a table.
    pixels.palette = true;
    return pixels;
}

// ---- WebP (libwebp) ----

PicturePixels decodeWebP(std::string_view bytes, const PictureLimits& limits)
{
    // Only the header is read here, so the size can be checked before anything is allocated for
    // it.
    WebPBitstreamFeatures features{};
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    if (WebPGetFeatures(data, bytes.size(), &features) != VP8_STATUS_OK)
        refuse("damaged", Tr("the WebP picture cannot be read"));
    checkDeclared(static_cast<std::uint64_t>(std::max(features.width, 0)),
                  static_cast<std::uint64_t>(std::max(features.height, 0)), limits);
    // An animation is refused after the size check.
    if (features.has_animation)
        refuse("not a picture", Tr("the WebP file is an animation"));
    // With alpha the file is decoded as RGBA, otherwise as RGB. The buffer holds the whole picture
    // at the declared size, with rows packed width x channels apart.
    const int channels = features.has_alpha ? 4 : 3;
    const std::size_t stride = static_cast<std::size_t>(features.width) * static_cast<std::size_t>(channels);
    std::vector<std::uint8_t> image(stride * static_cast<std::size_t>(features.height));
    // Decodes into the buffer given and returns null when the data is damaged or the buffer does
    // not fit.
    const std::uint8_t* decoded =
        channels == 4 ? WebPDecodeRGBAInto(data, bytes.size(), image.data(), image.size(), static_cast<int>(stride))
                      : WebPDecodeRGBInto(data, bytes.size(), image.data(), image.size(), static_cast<int>(stride));
    if (!decoded)
        refuse("damaged", Tr("the WebP picture is damaged or cut short"));
    int outWidth = 0;
    int outHeight = 0;
    fitSize(features.width, features.height, 1, limits, outWidth, outHeight);
    RowScaler scaler(features.width, features.height, outWidth, outHeight, channels);
    for (int y = 0; y < features.height; ++y)
        scaler.addRow(&image[static_cast<std::size_t>(y) * stride]);
    PicturePixels pixels;
    pixels.width = outWidth;
    pixels.height = outHeight;
    pixels.channels = channels;
    pixels.data = scaler.take();
    pixels.sourceWidth = features.width;
    pixels.sourceHeight = features.height;
    return pixels;
}

// ---- BMP (libturbojpeg's loader, which reads a file by its name) ----

PicturePixels decodeBmp(std::string_view bytes, const PictureLimits& limits)
{
    // 26 bytes reach the width at offset 18 and the height at offset 22.
    if (bytes.size() < 26)
        refuse("damaged", Tr("the BMP file ends inside its header"));
    const std::int32_t declaredWidth = littleEndian32(bytes, 18);
    const std::int32_t declaredHeight = littleEndian32(bytes, 22);
    // The absolute value is taken in 64 bits, so the most negative 32-bit value does not overflow.
    // A negative height, for rows stored top-down, is checked by its size.
    const std::uint64_t width = static_cast<std::uint64_t>(std::abs(static_cast<std::int64_t>(declaredWidth)));
    const std::uint64_t height = static_cast<std::uint64_t>(std::abs(static_cast<std::int64_t>(declaredHeight)));
    checkDeclared(width, height, limits);
    // The loader opens a path: the bytes go to a file in memory, named through /proc.
    const int file = ::memfd_create("muhe-picture", MFD_CLOEXEC);
    if (file < 0)
        refuse("unreadable", Fill(Tr("the BMP picture cannot be read: %1"), {std::strerror(errno)}));
    std::size_t written = 0;
    // Repeats partial writes and retries on EINTR. Any other error, or a write of nothing, closes
    // the file and refuses.
    while (written < bytes.size()) {
        const ssize_t done = ::write(file, bytes.data() + written, bytes.size() - written);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0) {
            ::close(file);
            refuse("unreadable", Tr("the BMP picture cannot be read: no memory for it"));
        }
        written += static_cast<std::size_t>(done);
    }
    const std::string path = "/proc/self/fd/" + std::to_string(file);
    // The handle is used only to fetch the loader's error text.
    tjhandle handle = tjInitCompress();
    int loadedWidth = 0;
    int loadedHeight = 0;
    int format = TJPF_RGB;
    // Asks for RGB with row alignment 1, so rows come packed, each width x 3 bytes.
    unsigned char* loaded = tjLoadImage(path.c_str(), &loadedWidth, 1, &loadedHeight, &format, 0);
    // The error text is copied before the handle is destroyed.
    const std::string error = loaded ? std::string() : std::string(tjGetErrorStr2(handle));
    ::close(file);
    tjDestroy(handle);
    if (!loaded)
        refuse("damaged", Fill(Tr("the BMP picture cannot be read: %1"), {error}));
    // From here on the loaded pixels are freed with tjFree on every path, including the refusal
    // just below.
    const std::unique_ptr<unsigned char, void (*)(unsigned char*)> owned(loaded, tjFree);
    // The loaded size and format must match what the header declared, so the size checked above is
    // the size decoded.
    if (static_cast<std::uint64_t>(loadedWidth) != width || static_cast<std::uint64_t>(loadedHeight) != height ||
        format != TJPF_RGB)
        refuse("damaged", Tr("the BMP picture is not what its header says"));
    int outWidth = 0;
    int outHeight = 0;
    fitSize(loadedWidth, loadedHeight, 1, limits, outWidth, outHeight);
    RowScaler scaler(loadedWidth, loadedHeight, outWidth, outHeight, 3);
    for (int y = 0; y < loadedHeight; ++y)
        scaler.addRow(loaded + static_cast<std::size_t>(y) * static_cast<std::size_t>(loadedWidth) * 3);
    PicturePixels pixels;
    pixels.width = outWidth;
    pixels.height = outHeight;
    pixels.channels = 3;
    pixels.data = scaler.take();
    pixels.sourceWidth = loadedWidth;
    pixels.sourceHeight = loadedHeight;
    return pixels;
}

// The pixels turned as the EXIF orientation says.
void applyOrientation(PicturePixels& pixels, int orientation)
{
    // Orientation 1 leaves the pixels as they are. Otherwise the output has the same byte count,
    // arranged differently.
    if (orientation <= 1)
        return;
    const int width = pixels.width;
    const int height = pixels.height;
    const int outWidth = transposes(orientation) ? height : width;
    const int outHeight = transposes(orientation) ? width : height;
    const std::size_t channels = static_cast<std::size_t>(pixels.channels);
    std::vector<std::uint8_t> out(pixels.data.size());
    // For each output pixel the switch finds its source pixel. Orientation 6 with a source 4 wide
    // and 2 high gives 2 x 4. Output (0,0) takes source (0,1), and output (1,0) takes source
    // (0,0), so the top output row is the source's left column read upwards.
    for (int y = 0; y < outHeight; ++y) {
        for (int x = 0; x < outWidth; ++x) {
            int sx = x;
            int sy = y;
            switch (orientation) {
            case 2:
                sx = width - 1 - x;
                break;
            case 3:
                sx = width - 1 - x;
                sy = height - 1 - y;
                break;
            case 4:
                sy = height - 1 - y;
                break;
            case 5:
                sx = y;
                sy = x;
                break;
            case 6:
                sx = y;
                sy = height - 1 - x;
                break;
            case 7:
                sx = width - 1 - y;
                sy = height - 1 - x;
                break;
            case 8:
                sx = width - 1 - y;
                sy = x;
                break;
            default:
                break;
            }
            std::memcpy(
                &out[(static_cast<std::size_t>(y) * static_cast<std::size_t>(outWidth) + static_cast<std::size_t>(x)) *
                     channels],
                &pixels.data[(static_cast<std::size_t>(sy) * static_cast<std::size_t>(width) +
                              static_cast<std::size_t>(sx)) *
                             channels],
                channels);
        }
    }
    pixels.data = std::move(out);
    pixels.width = outWidth;
    pixels.height = outHeight;
    // The source sizes are swapped as well, so they describe the upright picture just as width and
    // height do.
    if (transposes(orientation))
        std::swap(pixels.sourceWidth, pixels.sourceHeight);
}

// ---- writing ----

bool encodeJpeg(const PicturePixels& pixels, std::string& out, std::string& message)
{
    // Expects 3-channel pixels; WritePicture only calls it with 3 channels. Errors longjmp to the
    // setjmp below as in decodeJpeg.
    jpeg_compress_struct info{};
    JpegError error{};
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegFail;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // On failure it frees both the compressor and any buffer libjpeg had started, and returns
    // false with libjpeg's message.
    if (setjmp(error.jump) != 0) {
        message = error.message;
        jpeg_destroy_compress(&info);
        std::free(buffer);
        return false;
    }
    jpeg_create_compress(&info);
    // libjpeg allocates and grows the buffer itself, and size is set when compression finishes.
    // The buffer is released with free.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(pixels.width);
    info.image_height = static_cast<JDIMENSION>(pixels.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, kJpegQuality, TRUE);
    // Huffman tables are optimised for this picture, trading time for a smaller file.
    info.optimize_coding = TRUE;
    jpeg_start_compress(&info, TRUE);
    const std::size_t stride = static_cast<std::size_t>(pixels.width) * 3;
    while (info.next_scanline < info.image_height) {
        // libjpeg's row pointer is not const, but it only reads the rows.
        JSAMPROW row[1] = {const_cast<JSAMPLE*>(&pixels.data[info.next_scanline * stride])};
        jpeg_write_scanlines(&info, row, 1);
    }
    jpeg_finish_compress(&info);
    // The bytes are copied out before the buffer is freed.
    out.assign(reinterpret_cast<const char*>(buffer), size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return true;
}

// The write callback appends to the std::string that was registered as the io pointer.
void pngWrite(png_structp png, png_bytep data, png_size_t length)
{
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

// Output is in memory, so there is nothing to flush.
void pngFlush(png_structp) {}

// A palette of at most 256 colours (with their alpha), and each pixel's index in it;
// false when there are more.
bool paletteOf(const PicturePixels& pixels, std::vector<std::uint32_t>& colours, std::vector<std::uint8_t>& indices)
{
    // Packs each pixel as R, G, B, A from the high byte down, with alpha 255 for three channels.
    // Indices follow the order in which each colour first appears.
    const std::size_t channels = static_cast<std::size_t>(pixels.channels);
    const std::size_t count = static_cast<std::size_t>(pixels.width) * static_cast<std::size_t>(pixels.height);
    std::vector<std::pair<std::uint32_t, std::uint8_t>> seen; // small: a linear look-up with a last-hit cache
    indices.resize(count);
    std::uint32_t last = 0;
    std::uint8_t lastIndex = 0;
    bool haveLast = false;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* p = &pixels.data[i * channels];
        const std::uint32_t colour = (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) |
                                     (std::uint32_t{p[2]} << 8) | (channels == 4 ? p[3] : 255U);
        // The search is skipped while a run repeats the last colour, so 1000 white pixels in a row
        // cost one look-up.
        if (!haveLast || colour != last) {
            const auto found = std::find_if(seen.begin(), seen.end(), [&](const auto& e) { return e.first == colour; });
            if (found != seen.end()) {
                lastIndex = found->second;
            } else {
                // The 257th distinct colour ends the scan with false. colours is left untouched,
                // and indices is only partly filled.
                if (seen.size() == kPaletteColours)
                    return false;
                lastIndex = static_cast<std::uint8_t>(seen.size());
                seen.emplace_back(colour, lastIndex);
            }
            last = colour;
            haveLast = true;
        }
        indices[i] = lastIndex;
    }
    // seen is appended in index order, so colours[i] is the colour of index i.
    colours.clear();
    for (const auto& entry : seen)
        colours.push_back(entry.first);
    return true;
}

// With a palette, writes an 8-bit palette PNG from the indices, one byte per pixel. Without one,
// writes the pixels directly as RGB or RGBA.
bool encodePng(const PicturePixels& pixels, const std::vector<std::uint32_t>* palette,
               const std::vector<std::uint8_t>& indices, std::string& out, std::string& message)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &message, pngFail, pngWarn);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    // Every png_error during writing lands here, and it returns false with message as pngFail set
    // it.
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    if (!info)
        png_error(png, Tr("out of memory"));
    png_set_write_fn(png, &out, pngWrite, pngFlush);
    const auto width = static_cast<png_uint_32>(pixels.width);
    const auto height = static_cast<png_uint_32>(pixels.height);
    std::size_t stride = static_cast<std::size_t>(pixels.width) * static_cast<std::size_t>(pixels.channels);
    const std::uint8_t* rows = pixels.data.data();
    if (palette) {
        std::vector<png_color> colours;
        std::vector<png_byte> alphas;
        bool anyAlpha = false;
        // Each packed colour is split into its PLTE entry and its alpha.
        for (const std::uint32_t colour : *palette) {
            colours.push_back({static_cast<png_byte>(colour >> 24), static_cast<png_byte>(colour >> 16),
                               static_cast<png_byte>(colour >> 8)});
            alphas.push_back(static_cast<png_byte>(colour));
            anyAlpha = anyAlpha || (colour & 0xFFU) != 0xFFU;
        }
        png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_PLTE(png, info, colours.data(), static_cast<int>(colours.size()));
        // tRNS is written only when some palette entry is not fully opaque.
        if (anyAlpha)
            png_set_tRNS(png, info, alphas.data(), static_cast<int>(alphas.size()), nullptr);
        // In palette mode the rows are the index array, width bytes each.
        stride = static_cast<std::size_t>(pixels.width);
        rows = indices.data();
    } else {
        png_set_IHDR(png, info, width, height, 8, pixels.channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    }
    png_write_info(png, info);
    // Rows are written from the top, without interlacing.
    for (png_uint_32 y = 0; y < height; ++y)
        png_write_row(png, rows + y * stride);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

// True when any alpha byte is below 255. Three-channel pixels never have transparency.
bool hasTransparency(const PicturePixels& pixels)
{
    if (pixels.channels != 4)
        return false;
    for (std::size_t i = 3; i < pixels.data.size(); i += 4) {
        if (pixels.data[i] != 255)
            return true;
    }
    return false;
}

// Compacts each 4-byte pixel to 3 bytes in place, front to back. The destination never passes the
// source, and memmove handles the overlap between a pixel's source and destination bytes.
void dropAlpha(PicturePixels& pixels)
{
    if (pixels.channels != 4)
        return;
    const std::size_t count = pixels.data.size() / 4;
    for (std::size_t i = 0; i < count; ++i)
        std::memmove(&pixels.data[i * 3], &pixels.data[i * 4], 3);
    pixels.data.resize(count * 3);
    pixels.channels = 3;
}

// Whether a JPEG or PNG holds its pixels and nothing else, as the encoders here
// write them: JPEG segments JFIF, tables, a frame of 1 or 3 components and the
// scan; PNG chunks IHDR (8 bits at most), PLTE, tRNS, IDAT and IEND.
bool holdsOnlyPixels(std::string_view bytes, PictureKind kind)
{
    // Starts past the 2-byte start marker. Each segment's length counts its own two bytes, hence
    // the 2 + length step. The first scan decides true; an unlisted marker, a bad length or
    // running out of data gives false.
    const auto byte = [&bytes](std::size_t at) { return static_cast<unsigned char>(bytes[at]); };
    if (kind == PictureKind::Jpeg) {
        std::size_t at = 2;
        while (at + 4 <= bytes.size()) {
            if (byte(at) != 0xFF)
                return false;
            const unsigned char marker = byte(at + 1);
            const std::size_t length = (std::size_t{byte(at + 2)} << 8) | byte(at + 3);
            if (marker == 0xDA) // the scan: the tables and frame before it decide
                return true;
            const bool frame = marker == 0xC0 || marker == 0xC1 || marker == 0xC2;
            const bool allowed = frame || marker == 0xDB || marker == 0xC4 || marker == 0xDD ||
                                 (marker == 0xE0 && bytes.substr(at + 4, 5) == std::string_view("JFIF\0", 5));
            if (!allowed || length < 2)
                return false;
            // at + 9 is the component count in a frame header: after the marker (2), the length
            // (2), the precision (1), the height (2) and the width (2).
            if (frame && (at + 9 >= bytes.size() || (byte(at + 9) != 3 && byte(at + 9) != 1)))
                return false;
            at += 2 + length;
        }
        return false;
    }
    if (kind == PictureKind::Png) {
        // Starts past the 8-byte signature. A chunk is length (4), type (4), data and CRC (4),
        // hence 12 + length. at + 16 is IHDR's bit depth, the first byte after its width and
        // height. IEND decides true.
        std::size_t at = 8;
        while (at + 8 <= bytes.size()) {
            const std::size_t length = (std::size_t{byte(at)} << 24) | (std::size_t{byte(at + 1)} << 16) |
                                       (std::size_t{byte(at + 2)} << 8) | byte(at + 3);
            const std::string_view type = bytes.substr(at + 4, 4);
            if (type == "IHDR" && (at + 16 >= bytes.size() || byte(at + 16) > 8))
                return false;
            if (type == "IEND")
                return true;
            if (type != "IHDR" && type != "PLTE" && type != "tRNS" && type != "IDAT")
                return false;
            at += 12 + length;
        }
    }
    return false;
}

} // namespace

// Decides the kind by the leading bytes alone. WebP needs 12 bytes, with WEBP at offset 8 of a
// RIFF file. BMP also needs a known header size at offset 14, so other data starting with BM is
// not taken for one.
PictureKind SniffPicture(std::string_view bytes)
{
    const auto startsWith = [&bytes](std::string_view prefix) { return bytes.substr(0, prefix.size()) == prefix; };
    if (startsWith("\xFF\xD8\xFF"))
        return PictureKind::Jpeg;
    if (startsWith("\x89PNG\r\n\x1A\n"))
        return PictureKind::Png;
    if (startsWith("GIF87a") || startsWith("GIF89a"))
        return PictureKind::Gif;
    if (bytes.size() >= 12 && startsWith("RIFF") && bytes.substr(8, 4) == "WEBP")
        return PictureKind::WebP;
    if (bytes.size() >= 18 && startsWith("BM")) {
        // The header that follows names its own size: one of Windows' and OS/2's.
        const std::int32_t header = littleEndian32(bytes, 14);
        if (header == 12 || header == 40 || header == 52 || header == 56 || header == 64 || header == 108 ||
            header == 124)
            return PictureKind::Bmp;
    }
    return PictureKind::Unknown;
}

// A name for messages. Unknown, and any value outside the enum, falls through to "unknown".
const char* PictureKindName(PictureKind kind)
{
    switch (kind) {
    case PictureKind::Jpeg:
        return "JPEG";
    case PictureKind::Png:
        return "PNG";
    case PictureKind::Gif:
        return "GIF";
    case PictureKind::Bmp:
        return "BMP";
    case PictureKind::WebP:
        return "WebP";
    case PictureKind::Unknown:
        break;
    }
    return "unknown";
}

namespace {

// What a decoder's row scaler made of a picture of the given size.
PicturePixels ScaledPixels(RowScaler& scaler, int sourceWidth, int sourceHeight)
{
    // take refuses when the decoder delivered fewer rows than the picture has.
    PicturePixels pixels;
    pixels.width = scaler.width();
    pixels.height = scaler.height();
    pixels.channels = scaler.channels();
    pixels.data = scaler.take();
    pixels.sourceWidth = sourceWidth;
    pixels.sourceHeight = sourceHeight;
    return pixels;
}

} // namespace

// The file size is checked before any sniffing or decoding, and each decoder checks the declared
// pixel size before allocating for it.
PicturePixels ReadPicturePixels(std::string_view bytes, const PictureLimits& limits)
{
    if (bytes.size() > limits.fileBytes)
        refuse("too large",
               Fill(Tr("the picture file holds %1 MiB, more than the %2 MiB a picture may hold"),
                    {std::to_string(bytes.size() / (1024 * 1024)), std::to_string(limits.fileBytes / (1024 * 1024))}));
    const PictureKind kind = SniffPicture(bytes);
    PicturePixels pixels;
    switch (kind) {
    case PictureKind::Jpeg: {
        std::unique_ptr<RowScaler> scaler;
        JpegResult result;
        std::string message;
        if (!decodeJpeg(bytes, limits, scaler, result, message))
            refuse("damaged", Fill(Tr("the JPEG picture is damaged or cut short (%1)"), {message}));
        // For a too-large JPEG this refuses with the size message. It must come before
        // ScaledPixels, because the scaler is null in that case.
        checkDeclared(static_cast<std::uint64_t>(result.width), static_cast<std::uint64_t>(result.height), limits);
        pixels = ScaledPixels(*scaler, result.width, result.height);
        // The orientation is recorded before it is applied, so NormalisePicture can tell that the
        // pixels were turned.
        pixels.orientation = result.orientation;
        applyOrientation(pixels, result.orientation);
        break;
    }
    case PictureKind::Png: {
        std::unique_ptr<RowScaler> scaler;
        PngResult result;
        std::string message;
        if (!decodePng(bytes, limits, scaler, result, message))
            refuse("damaged", Fill(Tr("the PNG picture is damaged or cut short (%1)"), {message}));
        checkDeclared(static_cast<std::uint64_t>(result.width), static_cast<std::uint64_t>(result.height), limits);
        pixels = ScaledPixels(*scaler, result.width, result.height);
        // Palette is marked here only for PNG; decodeGif sets its own, and other kinds keep the
        // default.
        pixels.palette = result.palette;
        break;
    }
    case PictureKind::Gif:
        pixels = decodeGif(bytes, limits);
        break;
    case PictureKind::WebP:
        pixels = decodeWebP(bytes, limits);
        break;
    case PictureKind::Bmp:
        pixels = decodeBmp(bytes, limits);
        break;
    case PictureKind::Unknown: {
        // Only the first 256 bytes are searched, for a drawing or a script, to give a more
        // specific message. Every branch of this case refuses.
        const std::string_view start = bytes.substr(0, 256);
        if (start.find("<svg") != std::string_view::npos || start.find("<?xml") != std::string_view::npos)
            refuse("not a picture", Tr("the file is an SVG or other XML drawing, which the quiz does not show"));
        if (start.substr(0, 2) == "#!")
            refuse("not a picture", Tr("the file is a script, not a picture"));
        refuse("not a picture", Tr("the file is no picture the quiz shows (JPEG, PNG, GIF, BMP or WebP)"));
    }
    }
    // The kind is set here once, rather than by each decoder.
    pixels.kind = kind;
    return pixels;
}

// Keeps the file's own bytes only when it was neither turned nor scaled and holds nothing but
// pixels, which only a JPEG or PNG can pass. Anything else is rewritten from the decoded pixels.
StoredPicture NormalisePicture(std::string_view bytes, const PictureLimits& limits)
{
    PicturePixels pixels = ReadPicturePixels(bytes, limits);
    // Equal width and source width mean the scaler left the size unchanged.
    const bool upright =
        pixels.orientation == 1 && pixels.width == pixels.sourceWidth && pixels.height == pixels.sourceHeight;
    if (upright && holdsOnlyPixels(bytes, pixels.kind)) {
        StoredPicture kept;
        kept.bytes = std::string(bytes);
        kept.extension = pixels.kind == PictureKind::Jpeg ? "jpg" : "png";
        // Upright, so the stored sizes and the source sizes are the same.
        kept.width = kept.sourceWidth = pixels.width;
        kept.height = kept.sourceHeight = pixels.height;
        kept.kind = pixels.kind;
        return kept;
    }
    return WritePicture(std::move(pixels));
}

// A picture whose alpha is all 255 first becomes RGB. Then 256 colours or fewer give a palette
// PNG, remaining transparency gives an RGBA PNG, and anything else gives a JPEG. A photo of 10000
// colours is stored as JPEG, but as RGBA PNG if one pixel is partly transparent.
StoredPicture WritePicture(PicturePixels pixels)
{
    StoredPicture stored;
    stored.width = pixels.width;
    stored.height = pixels.height;
    stored.sourceWidth = pixels.sourceWidth;
    stored.sourceHeight = pixels.sourceHeight;
    stored.kind = pixels.kind;
    if (!hasTransparency(pixels))
        dropAlpha(pixels);
    std::vector<std::uint32_t> palette;
    std::vector<std::uint8_t> indices;
    std::string message;
    // A drawing keeps its sharp edges and few colours as PNG; a photo is far smaller as JPEG.
    const bool fewColours = paletteOf(pixels, palette, indices);
    if (fewColours || pixels.channels == 4) {
        stored.extension = "png";
        if (!encodePng(pixels, fewColours ? &palette : nullptr, indices, stored.bytes, message))
            refuse("unreadable", Fill(Tr("the picture cannot be written as PNG: %1"), {message}));
    } else {
        stored.extension = "jpg";
        if (!encodeJpeg(pixels, stored.bytes, message))
            refuse("unreadable", Fill(Tr("the picture cannot be written as JPEG: %1"), {message}));
    }
    return stored;
}

// The name is the SHA-256 of the bytes as 64 lowercase hex digits, then a dot and the extension,
// so identical content always gets the same name: for example 64 hex digits followed by ".png".
std::string PictureContentName(std::string_view bytes, std::string_view extension)
{
    unsigned char hash[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(hash, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    static constexpr char kHex[] = "0123456789abcdef";
    std::string name;
    name.reserve(sizeof hash * 2 + 1 + extension.size());
    for (const unsigned char byte : hash) {
        name.push_back(kHex[byte >> 4]);
        name.push_back(kHex[byte & 0x0F]);
    }
    name += '.';
    name += extension;
    return name;
}

} // namespace muhe::import
