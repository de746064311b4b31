// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "BankTool.h"

#include "BankLint.h"
#include "BankText.h"
#include "CommandOutput.h"
#include "bank/BankLoader.h"
#include "bank/BankStream.h"
#include "bank/BankWriter.h"
#include "bank/ByteStream.h"
#include "common/Files.h"
#include "common/Gb2312.h"
#include "settings/Password.h"

#include <filesystem>
#include <fstream>
#include <istream>
#include <map>
#include <ostream>
#include <random>
#include <set>
#include <stdexcept>

namespace fs = std::filesystem;

namespace muhe::tool {

namespace {

constexpr char kToolHelp[] =
    "Usage: muhe-bank COMMAND [OPTIONS]\n"
    "Prepares and inspects the question bank of the Muhe quiz: data/dict.dat holds the\n"
    "encrypted questions, data/dict2.dat the key they are encrypted with.\n"
    "\n"
    "Commands:\n"
    "  pack BANK.txt --out DIR       encrypt a text of questions into DIR/dict.dat and DIR/dict2.dat\n"
    "  unpack DIR                    write the lines of the bank in DIR as text\n"
    "  decrypt --key TEXT DICT.DAT   decrypt a dict.dat with a known key, byte for byte\n"
    "  check BANK.txt|DIR            find the lines the quiz cannot show or judge right\n"
    "  hash-password                 make the pass= line of the operator's settings file\n"
    "\n"
    "Run 'muhe-bank COMMAND --help' for the options of a command.\n"
    "Exit status: 0 done, 1 failed (damaged bank, faulty lines, files), 2 wrong command line.\n";

constexpr char kPackHelp[] =
    "Usage: muhe-bank pack BANK.txt --out DIR [--encoding utf-8|gb2312] [--key TEXT]\n"
    "Encrypts BANK.txt into DIR/dict.dat and DIR/dict2.dat, which the quiz loads.\n"
    "BANK.txt holds one question record per line:\n"
    "  question\xE2\x96\xA0\xEF\xBC\xA1.answer||\xEF\xBC\xA2.answer||...\xE2\x96\xA0right answer\n"
    "Lines end in LF or CR LF; a UTF-8 byte order mark at the start is skipped. Every line\n"
    "goes into the bank as it is, empty lines included: run 'muhe-bank check' first.\n"
    "\n"
    "  --out DIR        the folder for the two files, created when missing\n"
    "  --encoding ENC   how BANK.txt is written: utf-8 (the default) or gb2312\n"
    "  --key TEXT       the bank key, at least 10 bytes; only its first 16 bytes key the\n"
    "                   cipher. Without it a random key of 16 letters and digits is made.\n"
    "\n"
    "The bank is GB2312 text: a character GB2312 cannot hold is refused with its line and\n"
    "column, and nothing is written.\n";

constexpr char kUnpackHelp[] =
    "Usage: muhe-bank unpack DIR [--encoding utf-8|gb2312] [--out FILE]\n"
    "Loads DIR/dict.dat and DIR/dict2.dat as the quiz does and writes every line of the\n"
    "bank, each followed by LF, to FILE or to standard output.\n"
    "\n"
    "  --encoding ENC   utf-8 (the default) or gb2312 for the bank's own bytes. With utf-8,\n"
    "                   bytes that are not GB2312/GBK text stop the command with their line\n"
    "                   and column; use gb2312 to see them. The lines go out as they are\n"
    "                   read: on standard output those before the fault stay written, an\n"
    "                   --out FILE is left as it was.\n"
    "  --out FILE       write to FILE instead of standard output\n";

constexpr char kDecryptHelp[] =
    "Usage: muhe-bank decrypt --key TEXT DICT.DAT [--out PLAIN]\n"
    "Decrypts DICT.DAT with the given key and writes the raw plaintext, zero filler\n"
    "included, to PLAIN or to standard output. The first 16 bytes of TEXT are the AES key;\n"
    "a shorter text is filled up with zero bytes.\n"
    "\n"
    "  --key TEXT   the bank key\n"
    "  --out PLAIN  write to PLAIN instead of standard output\n";

constexpr char kCheckHelp[] = "Usage: muhe-bank check BANK.txt|DIR [--encoding utf-8|gb2312]\n"
                              "Looks at every line of a bank text, or of the bank in DIR, as the quiz will put it\n"
                              "up and judge it, and reports by line number:\n"
                              "  error    the question cannot be shown (fewer than three fields or two answers), or\n"
                              "           no answer can ever be judged right\n"
                              "  warning  more than four answers (the rest are never shown), an empty answer, or a\n"
                              "           question asked on an earlier line as well\n"
                              "Exits with 1 when there is an error.\n"
                              "\n"
                              "  --encoding ENC   how BANK.txt is written: utf-8 (the default) or gb2312\n";

constexpr char kHashPasswordHelp[] =
    "Usage: muhe-bank hash-password\n"
    "Asks twice for the password of the operator's lock (without showing it) and prints\n"
    "the line pass=... to put into the [system] section of the settings file\n"
    "ThSysOption.dat. The file then holds an Argon2id hash, not the password.\n"
    "When standard input is not a terminal, the password is read as two lines from it.\n";

struct Arguments
{
    std::string command;
    std::vector<std::string> positional;
    std::map<std::string, std::string> options;

    const std::string* option(const std::string& name) const
    {
        const auto found = options.find(name);
        return found == options.end() ? nullptr : &found->second;
    }
};

struct Command
{
    const char* help;
    std::set<std::string> valueOptions; // options that take a value
    int (*run)(const Arguments&, ToolIo&);
};

class UsageError final : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class Failure final : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

TextEncoding encodingOf(const Arguments& args)
{
    const std::string* value = args.option("--encoding");
    if (!value || *value == "utf-8" || *value == "UTF-8" || *value == "utf8")
        return TextEncoding::Utf8;
    if (*value == "gb2312" || *value == "GB2312")
        return TextEncoding::Gb2312;
    throw UsageError("unknown encoding '" + *value + "': use utf-8 or gb2312");
}

std::string readInput(const std::string& path)
{
    std::optional<std::string> bytes = ReadWholeFile(path);
    if (!bytes || fs::is_directory(path))
        throw Failure("cannot read " + path + ": check that the file exists and is readable");
    return std::move(*bytes);
}

// The names as the quiz finds them, so that a bank copied in as DICT.DAT reads here too.
BankPaths bankPathsIn(const std::string& folder)
{
    const std::string base = (fs::path(folder) / "").string();
    return BankPaths{ResolveAppFile(base, "dict.dat"), ResolveAppFile(base, "dict2.dat")};
}

// The bank in folder as the quiz loads it; a failure carries the quiz's own message.
QuestionList loadBank(const std::string& folder)
{
    QuestionList list;
    std::string message;
    if (!LoadQuestionBank(bankPathsIn(folder), list, message))
        throw Failure(folder + ": the quiz would refuse this bank: " + DisplayText(message));
    return list;
}

std::string randomKey()
{
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device device;
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kAlphabet - 2);
    std::string key;
    for (std::size_t i = 0; i < kEffectiveBankKeyLength; ++i)
        key.push_back(kAlphabet[pick(device)]);
    return key;
}

std::vector<std::string> readBankTextFile(const std::string& path, TextEncoding encoding)
{
    const std::string bytes = readInput(path);
    try {
        return ReadBankText(bytes, encoding);
    } catch (const BankTextError& error) {
        std::string advice;
        const std::string what = error.what();
        if (what.find("cannot be written in GB2312") != std::string::npos)
            advice = "; write it with a character that GB2312 has";
        else if (what.find("not UTF-8") != std::string::npos)
            advice = "; if the file is GB2312 text, add --encoding gb2312";
        else if (what.find("not GB2312") != std::string::npos)
            advice = "; if the file is UTF-8 text, leave out --encoding gb2312";
        throw Failure(path + ": " + what + advice);
    }
}

int runPack(const Arguments& args, ToolIo& io)
{
    if (args.positional.size() != 1)
        throw UsageError("pack takes one bank text file");
    const std::string* out = args.option("--out");
    if (!out)
        throw UsageError("pack needs --out DIR, the folder for dict.dat and dict2.dat");

    std::string key;
    const bool randomlyKeyed = args.option("--key") == nullptr;
    if (randomlyKeyed) {
        key = randomKey();
    } else {
        key = *args.option("--key");
        if (key.size() < kMinimumBankKeyLength)
            throw UsageError("the key must be at least " + std::to_string(kMinimumBankKeyLength) +
                             " bytes long, or the quiz refuses the bank; give a longer --key or none");
        if (key.size() > kEffectiveBankKeyLength)
            io.err << "muhe-bank: warning: the key is " << key.size() << " bytes long; only its first "
                   << kEffectiveBankKeyLength << " bytes key the cipher, the rest adds nothing\n";
    }

    const std::vector<std::string> lines = readBankTextFile(args.positional[0], encodingOf(args));
    if (lines.empty())
        throw Failure(args.positional[0] + ": holds no lines; the quiz needs at least one question");
    try {
        WriteBankFiles(*out, BuildBankFiles(JoinBankLines(lines), key));
    } catch (const std::exception& error) {
        throw Failure(std::string("cannot write the bank: ") + error.what());
    }

    io.out << "packed " << lines.size() << " lines into " << (fs::path(*out) / "dict.dat").string() << " and "
           << (fs::path(*out) / "dict2.dat").string() << "\n";
    if (randomlyKeyed)
        io.out << "key (kept in dict2.dat): " << key << "\n";
    return kExitOk;
}

// The lines of a bank as unpack writes them: each followed by LF, in UTF-8 or as the
// bank's own bytes.
class UnpackedLines final : public BankLineSink
{
public:
    UnpackedLines(TextEncoding encoding, CommandOutput& output) : m_encoding(encoding), m_output(output) {}

    void addLine(std::string_view line) override
    {
        ++m_lineNumber;
        if (m_encoding == TextEncoding::Gb2312) {
            m_output.write(line);
        } else {
            try {
                m_output.write(Gb2312ToUtf8(line));
            } catch (const EncodingError& error) {
                const char* written =
                    m_output.keepsWhatWasWritten() ? "the lines before it were written" : "nothing was written";
                throw Failure("line " + std::to_string(m_lineNumber) + ", column " + std::to_string(error.column()) +
                              ": " + error.problem() + "; " + written + ", use --encoding gb2312 for the raw bytes");
            }
        }
        m_output.write("\n");
    }

private:
    TextEncoding m_encoding;
    CommandOutput& m_output;
    std::size_t m_lineNumber = 0;
};

int runUnpack(const Arguments& args, ToolIo& io)
{
    if (args.positional.size() != 1)
        throw UsageError("unpack takes one folder, the one that holds dict.dat and dict2.dat");
    const TextEncoding encoding = encodingOf(args);
    const std::string& folder = args.positional[0];

    // Each line goes out as the loader decrypts it, so the bank is never held whole.
    CommandOutput output(args.option("--out"), io.out);
    UnpackedLines lines(encoding, output);
    std::string message;
    if (!LoadQuestionBank(bankPathsIn(folder), lines, message))
        throw Failure(folder + ": the quiz would refuse this bank: " + DisplayText(message));
    output.commit();
    return kExitOk;
}

int runDecrypt(const Arguments& args, ToolIo& io)
{
    if (args.positional.size() != 1)
        throw UsageError("decrypt takes one dict.dat file");
    const std::string* key = args.option("--key");
    if (!key)
        throw UsageError("decrypt needs --key TEXT, the bank key");
    const std::string& path = args.positional[0];
    const auto unreadable = [&path] {
        return Failure("cannot read " + path + ": check that the file exists and is readable");
    };

    std::optional<FileSource> source;
    try {
        source.emplace(path);
    } catch (const EFOpenError&) {
        throw unreadable();
    }
    CommandOutput output(args.option("--out"), io.out);
    try {
        BankPlaintextReader reader(*source, *key);
        for (std::string_view piece = reader.next(); !piece.empty(); piece = reader.next())
            output.write(piece);
    } catch (const EStreamError&) {
        throw unreadable();
    } catch (const StorageError& error) {
        throw Failure(path + ": cannot decrypt: " + error.what() +
                      " (a bank file is 8 bytes and then whole blocks of 16)");
    }
    output.commit();
    return kExitOk;
}

int runCheck(const Arguments& args, ToolIo& io)
{
    if (args.positional.size() != 1)
        throw UsageError("check takes one bank text file or one bank folder");
    const std::string& path = args.positional[0];
    std::vector<std::string> lines;
    std::error_code error;
    if (fs::is_directory(path, error)) {
        const QuestionList list = loadBank(path);
        lines.reserve(list.size());
        for (std::size_t i = 0; i < list.size(); ++i)
            lines.emplace_back(list.at(i));
    } else {
        lines = readBankTextFile(path, encodingOf(args));
    }

    std::size_t errors = 0;
    std::size_t warnings = 0;
    for (const Finding& finding : LintBankLines(lines)) {
        const bool isError = finding.severity == Severity::Error;
        (isError ? errors : warnings) += 1;
        io.out << path << ":" << finding.line << ": " << (isError ? "error: " : "warning: ") << finding.text << "\n";
    }
    io.out << path << ": " << lines.size() << " lines, " << errors << " errors, " << warnings << " warnings\n";
    return errors == 0 ? kExitOk : kExitFailure;
}

std::optional<std::string> readSecret(ToolIo& io, const std::string& prompt)
{
    if (io.readSecret)
        return io.readSecret(prompt);
    std::string line;
    if (!std::getline(io.in, line))
        return std::nullopt;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

int runHashPassword(const Arguments& args, ToolIo& io)
{
    if (!args.positional.empty())
        throw UsageError("hash-password takes no arguments; it asks for the password");
    const std::optional<std::string> first = readSecret(io, "Password: ");
    const std::optional<std::string> second = first ? readSecret(io, "Password again: ") : std::nullopt;
    if (!first || !second)
        throw Failure("the input ended before the password was given twice");
    if (*first != *second)
        throw Failure("the two passwords differ; nothing was made, run the command again");
    if (first->empty())
        throw Failure("the password is empty; a lock with an empty password opens for an empty field");

    // The quiz compares the GB2312 bytes typed into its password field.
    std::string password;
    try {
        password = Utf8ToGb2312(*first);
    } catch (const EncodingError& error) {
        throw Failure("the password cannot be typed into the quiz: " + error.problem());
    }
    io.out << "pass=" << HashPassword(password) << "\n";
    io.err << "Put this line into the [system] section of ThSysOption.dat.\n";
    return kExitOk;
}

const std::map<std::string, Command>& commands()
{
    static const std::map<std::string, Command> table = {
        {"pack", {kPackHelp, {"--out", "--encoding", "--key"}, runPack}},
        {"unpack", {kUnpackHelp, {"--out", "--encoding"}, runUnpack}},
        {"decrypt", {kDecryptHelp, {"--out", "--key"}, runDecrypt}},
        {"check", {kCheckHelp, {"--encoding"}, runCheck}},
        {"hash-password", {kHashPasswordHelp, {}, runHashPassword}},
    };
    return table;
}

// Options may stand anywhere after the command, as "--name value" or "--name=value";
// "--" ends them, so that a file may be called "--out".
Arguments parse(const std::vector<std::string>& words, const Command& command, bool& wantsHelp)
{
    Arguments args;
    args.command = words[0];
    bool optionsEnded = false;
    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (optionsEnded || word.size() < 2 || word[0] != '-') {
            args.positional.push_back(word);
            continue;
        }
        if (word == "--") {
            optionsEnded = true;
            continue;
        }
        if (word == "--help" || word == "-h") {
            wantsHelp = true;
            continue;
        }
        const std::size_t equals = word.find('=');
        const std::string name = word.substr(0, equals);
        if (command.valueOptions.count(name) == 0)
            throw UsageError("unknown option " + name + " for " + args.command);
        std::string value;
        if (equals != std::string::npos) {
            value = word.substr(equals + 1);
        } else if (i + 1 < words.size()) {
            value = words[++i];
        } else {
            throw UsageError(name + " needs a value");
        }
        if (!args.options.emplace(name, value).second)
            throw UsageError(name + " is given twice");
    }
    return args;
}

} // namespace

int RunBankTool(const std::vector<std::string>& words, ToolIo& io)
{
    if (words.empty()) {
        io.err << kToolHelp;
        return kExitUsage;
    }
    if (words[0] == "--help" || words[0] == "-h" || words[0] == "help") {
        io.out << kToolHelp;
        return kExitOk;
    }
    const auto found = commands().find(words[0]);
    if (found == commands().end()) {
        io.err << "muhe-bank: unknown command '" << words[0] << "'; run 'muhe-bank --help' for the commands\n";
        return kExitUsage;
    }
    const Command& command = found->second;
    try {
        bool wantsHelp = false;
        const Arguments args = parse(words, command, wantsHelp);
        if (wantsHelp) {
            io.out << command.help;
            return kExitOk;
        }
        return command.run(args, io);
    } catch (const UsageError& error) {
        io.err << "muhe-bank " << words[0] << ": " << error.what() << "\nRun 'muhe-bank " << words[0]
               << " --help' for its usage.\n";
        return kExitUsage;
    } catch (const std::exception& error) {
        io.err << "muhe-bank " << words[0] << ": " << error.what() << "\n";
        return kExitFailure;
    }
}

} // namespace muhe::tool
