// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// The operator's input files, of any format, as bank lines with their places and
// every problem found in them: what check, pack and convert share.

#include "Messages.h"
#include "RecordBuilder.h"
#include "ScreenLint.h"
#include "bank/BankLoader.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace muhe::tool {

enum class InputFormat { Bank, Csv, Tsv, Xlsx, Gift, Aiken };

struct InputOptions
{
    std::optional<InputFormat> format;   // --from; else by the file's extension
    std::optional<std::string> encoding; // forced input encoding
    std::optional<std::string> sheet;    // --sheet
    import::FixOptions fixes;
    ScreenToCheck screen; // the smallest screen the quiz takes, unless --screen names one
};

// "csv" -> InputFormat::Csv; throws std::invalid_argument for an unknown name.
InputFormat ParseInputFormat(const std::string& name);

// Throws std::runtime_error naming folder when its dict.dat and dict2.dat do not
// belong together, which the lines alone would only show as garbage.
void RequireMatchingBankFiles(const std::string& folder);

// An input that cannot be read at all: missing, not allowed, not a regular file, an
// I/O error. (A file that is read but refused has its error in the log instead.)
class UnreadableInput final : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// What an import comes to, for a panel or a script: one count each and the first
// reasons.
struct ImportSummary
{
    std::size_t usable = 0;         // the lines pack --skip-bad packs
    std::size_t leftOut = 0;        // the records it leaves out
    std::size_t scrolls = 0;        // usable lines whose question scrolls on the screen checked
    std::size_t pictures = 0;       // usable lines that show a picture
    std::uint64_t pictureBytes = 0; // the stored size of their pictures, each counted once
    std::size_t pictureFiles = 0;   // their distinct pictures: one file each, however many show it
    struct Reason
    {
        std::string place; // PlaceText of the problem, empty for a whole file
        std::string text;  // the message, UTF-8
    };
    std::vector<Reason> reasons; // a refused file's, then each left-out record's first error
};

class ImportSession final
{
public:
    explicit ImportSession(InputOptions options);

    // Reads one input: a file of any format, or a folder holding a packed bank.
    // Throws UnreadableInput when it cannot be read at all, std::runtime_error for a
    // folder whose bank the quiz would refuse.
    void Add(const std::string& path);
    // Reads the regular file open as descriptor, from its start, named name in the
    // messages, whose extension tells its format as a path's does. The caller
    // opened it: no path is resolved here. folderDescriptor, when not -1, is the
    // file's folder, opened by the caller too (O_PATH will do): the pictures the file
    // names are looked for below it, as below an input's folder. Throws as Add does,
    // and UnreadableInput for a folder descriptor that is no folder.
    void AddDescriptor(int descriptor, const std::string& name, int folderDescriptor = -1);

    // Pictures go there once stored (before the first Add); without one they are
    // only read and checked.
    void SetPictureSink(import::PictureSink* sink) { m_builder.SetPictureSink(sink); }

    // Looks at every written line as the quiz will (after the last Add).
    void Check();

    // A message at a line from what is known of it elsewhere (its usage statistics),
    // after Check: at the line's place, in its file. It marks no line faulty.
    void AddLineMessage(const import::ImportedLine& line, import::Level level, std::string kind, std::string text,
                        std::string suggestion = {});

    const std::vector<import::ImportedLine>& Lines() const { return m_lines; }
    const import::MessageLog& Log() const { return m_log; }

    // The lines of the bank: all of them, or with skipBad those without an error.
    std::vector<std::string> BankLines(bool skipBad) const;
    // The same, moved out of the session, which keeps the lines' places and flags
    // only: a bank of any size is held once, not twice.
    std::vector<std::string> TakeBankLines(bool skipBad);
    bool HasErrors() const { return m_log.Count(import::Level::Error) > 0; }
    // Whether an input was refused by its size alone.
    bool RefusedTooLarge() const { return m_refusedTooLarge; }

    // After Check: the counts, and the first maxReasons reasons.
    ImportSummary Summarize(std::size_t maxReasons) const;

    // "bank.csv:12", for messages that name a line (a table's row).
    std::string NameOf(const import::ImportedLine& line) const;

private:
    // folder: the input's, where the pictures it names are; none for a descriptor.
    void addBytes(const std::string& name, const std::string& bytes, std::optional<std::string> folder);
    // A file past the read limits is refused by its size alone, before it is read.
    void refuseTooLarge(const std::string& name, std::uint64_t size);
    void readAs(InputFormat format, std::string_view bytes, std::optional<std::string> folder);
    void addBankText(std::string_view bytes);
    // The fifth field of a bank text line: a picture file beside the input.
    void addBankTextPicture(import::ImportedLine& line, const import::Field& field);
    // The same below the folder of an input read from a descriptor.
    void addBankTextPictureBelow(import::ImportedLine& line, const import::SourcePlace& place,
                                 const std::string& relative, const std::string& shown, const std::string& fourFields);

    InputOptions m_options;
    import::MessageLog m_log;
    import::RecordBuilder m_builder;
    std::vector<import::ImportedLine> m_lines;
    std::vector<bool> m_scrolls; // by index into m_lines, after Check
    bool m_refusedTooLarge = false;
    std::string m_inputFolder;        // of the input being read; empty for a descriptor
    int m_inputFolderDescriptor = -1; // of a descriptor being read, when its caller gave it
    // The bank text's picture files read already, by path: the bank name each got,
    // empty for one that failed (and was reported).
    std::unordered_map<std::string, std::pair<std::string, import::LinePicture>> m_pictureFiles;
};

} // namespace muhe::tool
