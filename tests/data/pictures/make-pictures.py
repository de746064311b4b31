#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#
# Makes the picture reader's fixtures with Pillow (Debian's python3-pil): one
# upright picture of four coloured quarters (red top left, green top right, blue
# bottom left, white bottom right), stored in every way a camera or a program saves
# it. Run it in this folder; the files it writes are committed.
import struct
import zlib

from PIL import Image

WIDTH, HEIGHT = 64, 48
QUARTERS = [(255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 255)]


def quarters(width=WIDTH, height=HEIGHT, mode="RGB"):
    image = Image.new(mode, (width, height))
    for y in range(height):
        for x in range(width):
            image.putpixel((x, y), QUARTERS[(2 if y >= height // 2 else 0) + (1 if x >= width // 2 else 0)])
    return image


# What a camera stores for each EXIF orientation: the upright picture turned so that
# applying the orientation turns it upright again.
STORED_AS = {
    1: None,
    2: Image.Transpose.FLIP_LEFT_RIGHT,
    3: Image.Transpose.ROTATE_180,
    4: Image.Transpose.FLIP_TOP_BOTTOM,
    5: Image.Transpose.TRANSPOSE,
    6: Image.Transpose.ROTATE_90,
    7: Image.Transpose.TRANSVERSE,
    8: Image.Transpose.ROTATE_270,
}


def with_orientation(image, orientation):
    stored = image if STORED_AS[orientation] is None else image.transpose(STORED_AS[orientation])
    exif = Image.Exif()
    exif[0x0112] = orientation
    return stored, exif


upright = quarters()
for orientation in range(1, 9):
    stored, exif = with_orientation(upright, orientation)
    stored.save(f"orientation-{orientation}.jpg", quality=95, exif=exif.tobytes())

upright.save("progressive.jpg", quality=95, progressive=True)
# CMYK as print shops send it: the quarters in inks.
cmyk = Image.new("CMYK", (WIDTH, HEIGHT))
inks = [(0, 255, 255, 0), (255, 0, 255, 0), (255, 255, 0, 0), (0, 0, 0, 0)]
for y in range(HEIGHT):
    for x in range(WIDTH):
        cmyk.putpixel((x, y), inks[(2 if y >= HEIGHT // 2 else 0) + (1 if x >= WIDTH // 2 else 0)])
cmyk.save("cmyk.jpg", quality=95)
upright.save("picture.bmp")
upright.save("picture.webp", lossless=True)

# A photo-like PNG with transparency: a colour ramp, its right half fully clear.
alpha = Image.new("RGBA", (WIDTH, HEIGHT))
for y in range(HEIGHT):
    for x in range(WIDTH):
        alpha.putpixel((x, y), (x * 4, y * 5, (x + y) * 2, 255 if x < WIDTH // 2 else 0))
alpha.save("alpha.png")
# The same quarters as an 8-bit palette PNG, interlaced.
upright.convert("P").save("palette-interlaced.png", interlace=1)

# An animation: the first frame red, the second blue.
frames = [Image.new("RGB", (WIDTH, HEIGHT), (255, 0, 0)), Image.new("RGB", (WIDTH, HEIGHT), (0, 0, 255))]
frames[0].save("animated.gif", save_all=True, append_images=frames[1:], duration=100, loop=0)


# A decompression bomb: 100,000 x 100,000 declared, a few bytes of data.
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


with open("bomb.png", "wb") as out:
    out.write(b"\x89PNG\r\n\x1a\n")
    out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", 100000, 100000, 8, 2, 0, 0, 0)))
    out.write(chunk(b"IDAT", zlib.compress(b"\0" * 1000)))
    out.write(chunk(b"IEND", b""))
