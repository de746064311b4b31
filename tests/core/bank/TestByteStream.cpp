// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "bank/ByteStream.h"

#include <gtest/gtest.h>
#include <string>

using namespace std::string_literals;
using muhe::ByteStream;

namespace {

// Tests ByteStream, an in-memory byte buffer with a read/write position. Reads stop short at the
// end and writes overwrite and extend the buffer, filling any gap left by a seek past the end with
// zero bytes. setSize pads or truncates without moving the position, a negative seek ends at 0,
// and takeBytes and clear both leave the stream empty at position 0.
TEST(ByteStream, ReadComesShortAtTheEnd)
{
    ByteStream stream("abcdef"s);
    char buffer[8] = {};
    stream.seek(4);
    EXPECT_EQ(stream.read(buffer, 8), 2);
    EXPECT_EQ(std::string(buffer, 2), "ef");
    EXPECT_EQ(stream.position(), 6);
    EXPECT_EQ(stream.read(buffer, 8), 0);

    // The position past the end is kept rather than pulled back to 6, so the read returns 0 and
    // position() still reports 10.
    stream.seek(10); // beyond the end
    EXPECT_EQ(stream.read(buffer, 8), 0);
    EXPECT_EQ(stream.position(), 10);
    stream.seek(0);
    EXPECT_EQ(stream.read(buffer, 0), 0);
    // A zero or negative count reads nothing and leaves the position where it was, rather than
    // failing.
    EXPECT_EQ(stream.read(buffer, -3), 0);
    EXPECT_EQ(stream.position(), 0);
}

TEST(ByteStream, WriteOverwritesAndGrows)
{
    ByteStream stream("abcdef"s);
    stream.seek(4);
    EXPECT_EQ(stream.write("XYZ", 3), 3);
    EXPECT_EQ(stream.bytes(), "abcdXYZ");
    EXPECT_EQ(stream.position(), 7);

    // The write at 9 lands after a two-byte gap at 7 and 8, so the size becomes 10.
    stream.seek(9); // a gap past the end fills with zero bytes
    EXPECT_EQ(stream.write("!", 1), 1);
    EXPECT_EQ(stream.bytes(), "abcdXYZ\0\0!"s);
    EXPECT_EQ(stream.write("?", 0), 0);
    EXPECT_EQ(stream.size(), 10);
}

TEST(ByteStream, SizeClearAndTake)
{
    ByteStream stream("abc"s);
    stream.seek(3);
    // The position stays at 3 while the size changes, so after shrinking to 1 it points two bytes
    // past the end.
    stream.setSize(5);
    EXPECT_EQ(stream.bytes(), "abc\0\0"s);
    stream.setSize(1);
    EXPECT_EQ(stream.bytes(), "a");
    EXPECT_EQ(stream.position(), 3);

    stream.seek(-4);
    EXPECT_EQ(stream.position(), 0);

    stream.seek(1);
    EXPECT_EQ(stream.takeBytes(), "a");
    EXPECT_EQ(stream.size(), 0);
    EXPECT_EQ(stream.position(), 0);

    ByteStream other("xyz"s);
    other.seek(2);
    other.clear();
    EXPECT_EQ(other.size(), 0);
    EXPECT_EQ(other.position(), 0);
}

} // namespace
