// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "ImportSession.h"

#include "AikenReader.h"
#include "BankLint.h"
#include "CsvReader.h"
#include "FileContent.h"
#include "FontFileWidths.h"
#include "GiftReader.h"
#include "PictureReader.h"
#include "Pictures.h"
#include "TextDecoding.h"
#include "ToolText.h"
#include "XlsxReader.h"
#include "bank/BankFolder.h"
#include "bank/BankLoader.h"
#include "common/Files.h"
#include "common/Text.h"
#include "quiz/QuestionRecord.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace fs = std::filesystem;

namespace muhe::tool {

namespace {

struct FormatName
{
    std::string_view name; // also the file extension, without its dot
    InputFormat format;
};

constexpr FormatName kFormatNames[] = {
    {"csv", InputFormat::Csv},   {"tsv", InputFormat::Tsv},     {"xlsx", InputFormat::Xlsx},
    {"gift", InputFormat::Gift}, {"aiken", InputFormat::Aiken}, {"bank", InputFormat::Bank},
};

std::optional<InputFormat> findFormat(std::string_view name)
{
    for (const FormatName& entry : kFormatNames) {
        if (entry.name == name)
            return entry.format;
    }
    return std::nullopt;
}

// A file with no extension the tool knows is read as bank text.
InputFormat formatOf(const std::string& path)
{
    std::string extension = fs::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension.empty())
        return InputFormat::Bank;
    return findFormat(std::string_view(extension).substr(1)).value_or(InputFormat::Bank);
}

// A name that ends as a picture file's does, in any case.
bool namesPictureFile(std::string_view name)
{
    std::string extension = fs::path(std::string(name)).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* known : {".jpg", ".jpeg", ".png", ".gif", ".bmp", ".webp"}) {
        if (extension == known)
            return true;
    }
    return false;
}

struct FileLineHash
{
    std::size_t operator()(const std::pair<std::size_t, std::size_t>& fileLine) const
    {
        return std::hash<std::size_t>()(fileLine.first * 1000003U ^ fileLine.second);
    }
};

} // namespace

InputFormat ParseInputFormat(const std::string& name)
{
    if (const std::optional<InputFormat> format = findFormat(name))
        return *format;
    throw std::invalid_argument(Fill(Tr("unknown format '%1': use csv, tsv, xlsx, gift, aiken or bank"), {name}));
}

void RequireMatchingBankFiles(const std::string& folder)
{
    if (!BankFilesBelongTogether(BankFolder(folder).files()))
        throw std::runtime_error(Fill(Tr("%1: dict.dat and dict2.dat do not belong together: the key in dict2.dat "
                                         "decrypts dict.dat to bytes that are not text, as when the two files come "
                                         "from different packs; copy both files of one pack, or pack the bank "
                                         "again"),
                                      {folder}));
}

ImportSession::ImportSession(InputOptions options) : m_options(std::move(options)), m_builder(m_options.fixes, m_log) {}

void ImportSession::Add(const std::string& path)
{
    std::error_code error;
    if (fs::is_directory(path, error)) {
        RequireMatchingBankFiles(path);
        QuestionList list;
        std::string message;
        if (!LoadQuestionBank(BankFolder(path).files(), list, message))
            throw std::runtime_error(Fill(Tr("%1: the quiz would refuse this bank: %2"), {path, DisplayText(message)}));
        m_log.StartFile(path);
        for (std::size_t i = 0; i < list.size(); ++i) {
            import::ImportedLine line;
            line.file = m_log.Files().size() - 1;
            line.place = {i + 1, 0};
            line.bankLine = std::string(list.at(i));
            line.written = true;
            m_lines.push_back(std::move(line));
        }
        return;
    }
    // A file past the limit is refused by its stated size: a sparse file of many
    // gigabytes costs nothing to make and would take that much memory to read.
    const std::uint64_t limit = import::ReadLimits{}.fileBytes;
    if (const std::optional<std::uint64_t> size = RegularFileSize(path); size && *size > limit) {
        refuseTooLarge(path, *size);
        return;
    }
    const std::optional<std::string> bytes = ReadWholeFile(path, limit);
    if (!bytes)
        throw UnreadableInput(Fill(Tr("cannot read %1: check that the file exists and is readable"), {path}));
    const std::string folder = fs::path(path).parent_path().string();
    m_inputFolder = folder.empty() ? "." : folder;
    addBytes(path, *bytes, m_inputFolder);
    m_inputFolder.clear();
}

void ImportSession::AddDescriptor(int descriptor, const std::string& name, int folderDescriptor)
{
    struct stat status
    {};
    if (folderDescriptor >= 0 && (::fstat(folderDescriptor, &status) != 0 || !S_ISDIR(status.st_mode)))
        throw UnreadableInput(Fill(Tr("cannot read the pictures beside %1: descriptor %2 is not an open folder"),
                                   {name, std::to_string(folderDescriptor)}));
    if (::fstat(descriptor, &status) != 0)
        throw UnreadableInput(
            Fill(Tr("cannot read %1 (descriptor %2): %3"), {name, std::to_string(descriptor), std::strerror(errno)}));
    if (!S_ISREG(status.st_mode))
        throw UnreadableInput(Fill(Tr("cannot read %1: it is not a regular file"), {name}));
    if (static_cast<std::uint64_t>(status.st_size) > import::ReadLimits{}.fileBytes) {
        refuseTooLarge(name, static_cast<std::uint64_t>(status.st_size));
        return;
    }
    // From the start, whatever the descriptor's offset: a caller may hand the same
    // descriptor to a check and then to a pack.
    std::string bytes(static_cast<std::size_t>(status.st_size), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t read = ::pread(descriptor, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0)
            throw UnreadableInput(Fill(Tr("cannot read %1: %2"), {name, std::strerror(errno)}));
        if (read == 0)
            throw UnreadableInput(Fill(Tr("cannot read %1: it became shorter while it was read"), {name}));
        done += static_cast<std::size_t>(read);
    }
    m_inputFolderDescriptor = folderDescriptor;
    addBytes(name, bytes, std::nullopt);
    m_inputFolderDescriptor = -1;
}

void ImportSession::refuseTooLarge(const std::string& name, std::uint64_t size)
{
    const std::uint64_t limit = import::ReadLimits{}.fileBytes;
    m_refusedTooLarge = true;
    m_log.StartFile(name);
    m_log.RefuseFile(
        "too-large",
        Fill(Tr("the file holds %1, more than the %2 an input may hold"),
             {import::SizeText(size), import::SizeText(limit)}),
        Fill(Tr("split the questions into files of at most %1 and give them together"), {import::SizeText(limit)}));
}

void ImportSession::addBytes(const std::string& name, const std::string& bytes, std::optional<std::string> folder)
{
    m_log.StartFile(name);

    // The content decides over the name: a workbook is read as one whatever its
    // name, and a format no reader takes is refused in one message.
    InputFormat format = m_options.format.value_or(formatOf(name));
    const import::FileContent content = import::ContentOf(bytes, m_options.encoding.has_value());
    if (content == import::FileContent::Xlsx) {
        format = InputFormat::Xlsx;
    } else if (const import::Refusal refusal = import::RefusalFor(content); !refusal.text.empty()) {
        m_log.RefuseFile("unreadable-file", refusal.text, refusal.suggestion);
        return;
    }
    const std::size_t firstLine = m_lines.size();
    const std::size_t firstError = m_log.ErrorLines().size();
    readAs(format, bytes, std::move(folder));
    // Nothing of a damaged file goes into a bank, not even what came before the damage.
    if (m_log.IsRefused(m_log.Files().size() - 1)) {
        m_lines.resize(firstLine);
        return;
    }
    // An error the reader found on a question's line (a line of mixed encoding, an
    // open quote) makes the question faulty too, so that --skip-bad leaves it out.
    std::unordered_set<std::size_t> faultyLines;
    for (std::size_t i = firstError; i < m_log.ErrorLines().size(); ++i)
        faultyLines.insert(m_log.ErrorLines()[i].line);
    for (std::size_t i = firstLine; i < m_lines.size(); ++i) {
        if (faultyLines.count(m_lines[i].place.line) > 0)
            m_lines[i].hasError = true;
    }
}

void ImportSession::readAs(InputFormat format, std::string_view bytes, std::optional<std::string> folder)
{
    import::ReadOptions read;
    read.folder = std::move(folder);
    read.folderDescriptor = m_inputFolderDescriptor;
    read.encoding = m_options.encoding;
    read.sheet = m_options.sheet;
    read.delimiter = format == InputFormat::Tsv ? '\t' : ',';
    const import::RecordSink sink = [this](import::SourceRecord&& record) {
        m_lines.push_back(m_builder.Build(std::move(record)));
    };
    switch (format) {
    case InputFormat::Csv:
    case InputFormat::Tsv:
        import::CsvReader(read).Read(bytes, m_log, sink);
        break;
    case InputFormat::Xlsx:
        import::XlsxReader(read).Read(bytes, m_log, sink);
        break;
    case InputFormat::Gift:
        import::GiftReader(read).Read(bytes, m_log, sink);
        break;
    case InputFormat::Aiken:
        import::AikenReader(read).Read(bytes, m_log, sink);
        break;
    case InputFormat::Bank:
        addBankText(bytes);
        break;
    }
}

// One question record per line, the separators written out; only the character
// fixes apply, and the place of a line is its number.
void ImportSession::addBankText(std::string_view bytes)
{
    const import::DecodedText decoded = import::DecodeText(bytes, m_options.encoding, m_log);
    std::string_view text = decoded.utf8;
    std::size_t number = 0;
    while (!text.empty()) {
        ++number;
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);

        import::Field field;
        field.text = std::string(line);
        field.start = {number, 1};
        import::ImportedLine imported = m_builder.BuildBankTextLine(field);
        const std::size_t control = line.find_first_of(std::string_view("\r\0", 2));
        if (control != std::string_view::npos) {
            m_log.Add(field.PlaceOf(control), import::Level::Error, "control-character",
                      line[control] == '\r' ? Tr("a carriage return inside the line would split it in the bank")
                                            : Tr("a NUL byte would end the bank there"));
            imported.hasError = true;
        }
        addBankTextPicture(imported, field);
        m_lines.push_back(std::move(imported));
    }
}

void ImportSession::addBankTextPicture(import::ImportedLine& line, const import::Field& field)
{
    ByteList fields;
    if (!line.written || SplitAtCharacters(line.bankLine, kFieldSeparator, fields, 0) != 5)
        return;
    const std::string named = Trim(fields[4]);
    // Only a file name of a picture is a picture: other text after the explanation
    // stays what it was, text the quiz never shows (the checks say so).
    if (named.empty() || !(IsPictureName(named) || namesPictureFile(named)))
        return;
    const std::string shown = DisplayText(named);
    // Its place: the start of the fifth field in the line as read.
    const std::size_t at = field.text.rfind("\xE2\x96\xA0");
    const import::SourcePlace place = at == std::string::npos ? field.start : field.PlaceOf(at + 3);
    // A line whose picture failed keeps its four fields, so that the error is said once.
    const std::string fourFields = fields[0] + std::string(kFieldSeparator) + fields[1] + std::string(kFieldSeparator) +
                                   fields[2] + std::string(kFieldSeparator) + fields[3];
    // pattern: the message, with the picture's name as %1 and its path as %2.
    const auto refuse = [&](const char* pattern, const std::string& suggestion, const std::string& path = {}) {
        m_log.Add(place, import::Level::Error, "picture-missing", Fill(pattern, {shown, path}), suggestion);
        line.hasError = true;
        line.bankLine = fourFields;
    };
    // A name as the bank gives it stands for the file in pictures/, where unpack and
    // convert write them.
    const fs::path relative = IsPictureName(named) ? fs::path(kPictureFolder) / named : fs::path(shown);
    bool outside = relative.is_absolute();
    for (const fs::path& part : relative)
        outside = outside || part == "..";
    if (outside)
        return refuse(Tr("the picture %1 is not beside the input"),
                      Tr("name a file in the input's folder or below it, such as pictures/sign.png"));
    if (m_inputFolder.empty() && m_inputFolderDescriptor < 0)
        return refuse(Tr("the picture %1 cannot be read: the input was given as an open file, with no folder "
                         "beside it"),
                      Tr("give the input by its path"));
    if (m_inputFolder.empty())
        return addBankTextPictureBelow(line, place, relative.generic_string(), shown, fourFields);
    const std::string path = (fs::path(m_inputFolder) / relative).string();
    // A picture many questions show is read once.
    if (const auto found = m_pictureFiles.find(path); found != m_pictureFiles.end() && !found->second.first.empty()) {
        line.picture = found->second.second;
        line.picture->place = place;
        line.bankLine = fourFields + std::string(kFieldSeparator) + found->second.first;
        return;
    }
    const import::PictureLimits limits;
    const std::optional<std::uint64_t> size = RegularFileSize(path);
    if (!size)
        return refuse(Tr("the picture %1 is not there (%2)"),
                      Tr("put the picture beside the input, or correct its name"), path);
    import::SourcePicture picture;
    picture.place = place;
    picture.name = shown;
    if (*size > limits.fileBytes) {
        picture.bytes = std::string(); // refused by its stated size, never read
        m_log.Add(place, import::Level::Error, "picture-refused",
                  Fill(Tr("the picture %1 is refused: the file holds %2, more than the %3 a picture may hold"),
                       {shown, import::SizeText(*size), import::SizeText(limits.fileBytes)}),
                  Tr("save it smaller: a JPEG or PNG of a few megapixels"));
        line.hasError = true;
        line.bankLine = fourFields;
        return;
    }
    const std::optional<std::string> bytes = ReadWholeFile(path, limits.fileBytes);
    if (!bytes)
        return refuse(Tr("the picture %1 cannot be read (%2)"), Tr("check that the file is readable"), path);
    picture.bytes = *bytes;
    const std::string name = m_builder.StorePicture(picture, line);
    line.bankLine = name.empty() ? fourFields : fourFields + std::string(kFieldSeparator) + name;
    if (!name.empty())
        m_pictureFiles.emplace(path, std::make_pair(name, *line.picture));
}

// The bank text came as a descriptor with its folder's: the picture is looked for
// below that folder by the rules of every other input's pictures (no link, no other
// file system), as no path is resolved for such an input.
void ImportSession::addBankTextPictureBelow(import::ImportedLine& line, const import::SourcePlace& place,
                                            const std::string& relative, const std::string& shown,
                                            const std::string& fourFields)
{
    const std::string key = "descriptor/" + relative;
    if (const auto found = m_pictureFiles.find(key); found != m_pictureFiles.end() && !found->second.first.empty()) {
        line.picture = found->second.second;
        line.picture->place = place;
        line.bankLine = fourFields + std::string(kFieldSeparator) + found->second.first;
        return;
    }
    const import::PictureLimits limits;
    import::PictureBytes bytes =
        import::ReadPictureBeside(std::nullopt, relative, limits.fileBytes, m_inputFolderDescriptor);
    if (!bytes.error.empty()) {
        m_log.Add(place, import::Level::Error, "picture-missing", bytes.error, bytes.suggestion);
        line.hasError = true;
        line.bankLine = fourFields;
        return;
    }
    import::SourcePicture picture;
    picture.place = place;
    picture.name = shown;
    picture.bytes = std::move(bytes.bytes);
    const std::string name = m_builder.StorePicture(picture, line);
    line.bankLine = name.empty() ? fourFields : fourFields + std::string(kFieldSeparator) + name;
    if (!name.empty())
        m_pictureFiles.emplace(key, std::make_pair(name, *line.picture));
}

std::string ImportSession::NameOf(const import::ImportedLine& line) const
{
    const std::string file = line.file < m_log.Files().size() ? m_log.Files()[line.file] : std::string("-");
    // A CSV record by its spreadsheet row, which its first line need not be.
    const std::size_t number = line.place.row > 0 && !line.place.cell ? line.place.row : line.place.line;
    return file + ":" + std::to_string(number);
}

void ImportSession::Check()
{
    // With one input a line or row number says it all.
    const LineNamer namer = [this](const import::ImportedLine& line) {
        return m_log.Files().size() == 1 ? import::RecordName(line.place) : NameOf(line);
    };
    LintBankLines(m_lines, m_log, namer);
    try {
        const layout::FontFileWidths widths;
        m_scrolls = LintScreenLines(m_lines, widths, m_options.screen, m_log);
    } catch (const std::runtime_error& error) {
        m_log.Add({}, import::Level::Note, "not-laid-out",
                  Fill(Tr("no question was laid out as the screen shows it: %1"), {error.what()}));
    }
}

void ImportSession::AddLineMessage(const import::ImportedLine& line, import::Level level, std::string kind,
                                   std::string text, std::string suggestion)
{
    m_log.AddTo(line.file, line.place, level, std::move(kind), std::move(text), std::move(suggestion));
}

ImportSummary ImportSession::Summarize(std::size_t maxReasons) const
{
    ImportSummary summary;
    std::unordered_set<std::string> counted;
    for (const import::ImportedLine& line : m_lines) {
        if (!line.written || line.hasError || !line.picture)
            continue;
        ++summary.pictures;
        if (counted.insert(line.picture->name).second) {
            ++summary.pictureFiles;
            summary.pictureBytes += line.picture->bytes;
        }
    }
    const auto addReason = [&](const import::Message& message) {
        if (summary.reasons.size() < maxReasons)
            summary.reasons.push_back({import::PlaceText(m_log, message.file, message.place), message.text});
    };
    const std::vector<import::Message> messages = m_log.Sorted();
    // A file refused whole explains why its questions are missing.
    for (const import::Message& message : messages) {
        if (message.level == import::Level::Error && message.place.line == 0)
            addReason(message);
    }
    // Each line's first error, by its place in the sorted messages: one pass over the
    // messages, not one for every left-out record.
    std::unordered_map<std::pair<std::size_t, std::size_t>, std::size_t, FileLineHash> firstErrors;
    if (summary.reasons.size() < maxReasons) {
        for (std::size_t i = 0; i < messages.size(); ++i) {
            const import::Message& message = messages[i];
            if (message.level == import::Level::Error && message.place.line > 0)
                firstErrors.emplace(std::make_pair(message.file, message.place.line), i);
        }
    }
    const auto firstErrorOf = [&](const import::ImportedLine& line) {
        std::size_t first = messages.size();
        const auto consider = [&](std::size_t lineNumber) {
            const auto found = firstErrors.find({line.file, lineNumber});
            if (found != firstErrors.end())
                first = std::min(first, found->second);
        };
        consider(line.place.line);
        for (const import::SourcePlace& answer : line.answerPlaces)
            consider(answer.line);
        return first;
    };
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        const import::ImportedLine& line = m_lines[i];
        if (line.written && !line.hasError) {
            ++summary.usable;
            if (i < m_scrolls.size() && m_scrolls[i])
                ++summary.scrolls;
            continue;
        }
        ++summary.leftOut;
        // The record's first error, at its question or at one of its answers.
        if (summary.reasons.size() < maxReasons) {
            if (const std::size_t first = firstErrorOf(line); first < messages.size())
                addReason(messages[first]);
        }
    }
    return summary;
}

std::vector<std::string> ImportSession::BankLines(bool skipBad) const
{
    std::vector<std::string> lines;
    lines.reserve(m_lines.size());
    for (const import::ImportedLine& line : m_lines) {
        if (line.written && !(skipBad && line.hasError))
            lines.push_back(line.bankLine);
    }
    return lines;
}

std::vector<std::string> ImportSession::TakeBankLines(bool skipBad)
{
    std::vector<std::string> lines;
    lines.reserve(m_lines.size());
    for (import::ImportedLine& line : m_lines) {
        if (line.written && !(skipBad && line.hasError))
            lines.push_back(std::move(line.bankLine));
        line.bankLine.clear();
        line.bankLine.shrink_to_fit();
    }
    return lines;
}

} // namespace muhe::tool
