// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// From what a reader found to a bank line: fixes, trimming, the answers' prefixes,
// the right answer read as a letter, a position or a text, then GBK and the
// core's record writer. Every problem goes to the log with its place.

#include "Messages.h"
#include "SourceRecord.h"
#include "TextFixer.h"

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace muhe::import {

// The picture of an imported line, as stored.
struct LinePicture
{
    SourcePlace place;      // where the source names or holds it
    std::string sourceName; // as the operator knows it (UTF-8)
    std::string name;       // the bank's name of the stored picture
    int width = 0;          // as stored, upright
    int height = 0;
    std::uint64_t bytes = 0; // stored
};

// Where the records' pictures go once stored: the bank folder a pack writes, a
// folder beside a converted file; none when they are only checked.
class PictureSink
{
public:
    virtual ~PictureSink() = default;
    // name is PictureContentName of bytes. Throws what writing throws.
    virtual void Put(const std::string& name, const std::string& bytes) = 0;
};

struct ImportedLine
{
    std::size_t file = 0;
    SourcePlace place;                     // of the question
    std::vector<SourcePlace> answerPlaces; // of each answer, for messages about one
    // GBK; empty when no line could be written. A character the bank cannot hold is
    // kept as its GB18030 code, so that the checks tell it from others; such a line
    // has an error and goes into no bank.
    std::string bankLine;
    bool written = false;             // bankLine holds the record
    bool hasError = false;            // something about it was reported as an error
    bool rightAnswerReported = false; // an error about its right answer was reported already
    std::optional<LinePicture> picture;
};

class RecordBuilder final
{
public:
    RecordBuilder(FixOptions options, MessageLog& log);

    ImportedLine Build(SourceRecord&& record);

    // Pictures go there once stored (none: only read and checked).
    void SetPictureSink(PictureSink* sink) { m_pictures = sink; }
    // Whether the pictures the readers found are read and stored (the default), or
    // left out of the lines, so that a reader's own findings can be looked at alone.
    void SetReadPictures(bool read) { m_readPictures = read; }

    // Reads, turns, scales and stores a picture; its bank name, or empty after an
    // error reported at its place (then line.hasError).
    std::string StorePicture(const SourcePicture& picture, ImportedLine& line);

    // A line of bank text, already split into its fields by its separators: only the
    // character fixes apply.
    ImportedLine BuildBankTextLine(const Field& line);

private:
    std::string cleanField(const Field& field, bool& clean);
    // Warns of a label such as "解析：" that starts the explanation, or with --fix
    // removes it. sourceOffset: where the explanation's text starts in source.
    void dropExplanationLabel(std::string& explanation, const Field& source, std::size_t sourceOffset);

    FixOptions m_options;
    MessageLog& m_log;
    TextFixer m_fixer;
    PictureSink* m_pictures = nullptr;
    bool m_readPictures = true;
    // Pictures stored already, by the SHA-256 of their source bytes: a picture that
    // many questions show is decoded and written once.
    struct Stored
    {
        std::string name;
        int width = 0;
        int height = 0;
        std::uint64_t bytes = 0;
    };
    std::unordered_map<std::string, Stored> m_stored;
};

// The answers' own letter prefixes ("A.", "A、", "(A)", "Ａ.", ...), when every
// non-empty answer starts with the one of its position; they are removed so that
// the bank gets one "Ａ."-style prefix each, never two. Exposed for the tests.
bool StripSourcePrefixes(std::vector<std::string>& answers);

} // namespace muhe::import
