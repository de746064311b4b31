// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "BankTool.h"

#include "BankCsv.h"
#include "BankLint.h"
#include "CheckReport.h"
#include "CommandOutput.h"
#include "ImportSession.h"
#include "StatsTool.h"
#include "TextDecoding.h"
#include "ToolText.h"
#include "bank/BankFolder.h"
#include "bank/BankLoader.h"
#include "bank/BankStream.h"
#include "bank/BankWriter.h"
#include "bank/ByteStream.h"
#include "common/FileReplacement.h"
#include "common/Files.h"
#include "common/Gb2312.h"
#include "quiz/QuestionRecord.h"
#include "settings/Password.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <istream>
#include <map>
#include <memory>
#include <ostream>
#include <random>
#include <set>
#include <stdexcept>

namespace fs = std::filesystem;

namespace muhe::tool {

namespace {

// How bank text is written: the operator's UTF-8, or the bank's own GB2312 bytes.
enum class TextEncoding { Utf8, Gb2312 };

// Printed through Tr: to standard output for --help, and to standard error when no command is
// given.
constexpr char kToolHelp[] =
    N_("Usage: muhe-bank COMMAND [OPTIONS]\n"
       "Prepares and inspects the question bank of the Muhe quiz: data/dict.dat holds the\n"
       "encrypted questions, data/dict2.dat the key they are encrypted with.\n"
       "\n"
       "Commands:\n"
       "  check INPUT...|DIR            report every problem of every question, in one run\n"
       "  convert INPUT... --out FILE   turn spreadsheets, CSV, GIFT or Aiken into bank text (or CSV)\n"
       "  pack INPUT... --out DIR       encrypt questions into DIR/dict.dat and DIR/dict2.dat\n"
       "  unpack DIR                    write the lines of the bank in DIR as text or CSV\n"
       "  restore DIR                   bring back the banks that pack --keep-previous replaced\n"
       "  decrypt --key TEXT DICT.DAT   decrypt a dict.dat with a known key, byte for byte\n"
       "  stats FILE...                 the quiz's usage statistics: a summary, or a workbook and CSV\n"
       "  hash-password                 make the pass= line of the operator's settings file\n"
       "\n"
       "INPUT is bank text (one question record per line), or by its extension .csv, .tsv,\n"
       ".xlsx, .gift or .aiken. Run 'muhe-bank COMMAND --help' for the options of a command.\n"
       "\n"
       "Exit status: 0 done; 1 done, with faulty lines found or left out, or failed; 2 wrong\n"
       "command line; 3 an input cannot be read; 4 nothing to write, an input is too large;\n"
       "5 no question to write; 6 faulty lines, nothing written; 7 no space left on the disk;\n"
       "8 the folder's bank has another key; 9 no previous bank; 10 another run is writing\n"
       "the bank. With --summary a failure ends standard output with error=KEY (failed,\n"
       "usage, unreadable, too-large, no-questions, faulty-lines, no-space, wrong-key,\n"
       "no-previous, busy), for programs; the messages are for people.\n");

// The options of every command that reads the operator's files.
constexpr char kInputOptionsHelp[] =
    N_("  --encoding ENC   the input's encoding (utf-8, gb18030, gbk, gb2312, utf-16, ...);\n"
       "                   without it a byte order mark decides, else strict UTF-8, else GB18030\n"
       "  --from FORMAT    csv, tsv, xlsx, gift, aiken or bank (bank text); else the extension\n"
       "                   decides, and any other extension is bank text\n"
       "  --sheet NAME     the sheet of an xlsx workbook (else the first one)\n"
       "  --fix            write what cannot change the meaning: radicals and compatibility\n"
       "                   forms as their ideograph, width and punctuation forms GBK lacks\n"
       "                   as the ones it has, blanks around a field removed\n"
       "  --simplify       write traditional characters as simplified ones (OpenCC, t2s)\n"
       "  --report FILE    also write the messages as CSV (file, line, column, level, message,\n"
       "                   suggestion) for a spreadsheet\n"
       "  --input-fd N     also read the regular file open as descriptor N (from its start),\n"
       "                   for a caller that opened it; no path is opened for it\n"
       "  --input-name NAME  with --input-fd: the file's name in the messages, whose\n"
       "                   extension tells the format as a path's does\n"
       "  --input-folder-fd N  with --input-fd: the file's folder, open as descriptor N\n"
       "                   (O_PATH will do), where the pictures it names are looked for\n");

// helpOf appends kInputOptionsHelp to this text because pack takes --from. convert and check get
// the input options the same way.
constexpr char kPackHelp[] =
    N_("Usage: muhe-bank pack INPUT... --out DIR [--key TEXT] [--skip-bad] [OPTIONS]\n"
       "Encrypts the questions of the inputs into DIR/dict.dat and DIR/dict2.dat, which the\n"
       "quiz loads. Bank text holds one question record per line:\n"
       "  question■Ａ.answer||Ｂ.answer||...■right answer\n"
       "Every line is checked as 'muhe-bank check' does; when any has an error, nothing is\n"
       "written.\n"
       "\n"
       "  --out DIR        the folder for the two files, created when missing\n"
       "  --key TEXT       the bank key, at least 10 bytes; only its first 16 bytes key the\n"
       "                   cipher. A folder that holds a bank keeps its key, so that the new\n"
       "                   dict.dat replaces the old one in one step; another key is refused.\n"
       "                   Without it a folder without a key gets a random key of 16 letters\n"
       "                   and digits.\n"
       "  --skip-bad       pack the lines without errors and list the others (exit status 1)\n"
       "  --keep-previous  keep the bank being replaced as DIR/dict.dat.previous, and the\n"
       "                   two kept before it as dict.dat.previous.2 and .3, for\n"
       "                   'muhe-bank restore DIR'\n"
       "  --summary        print only packed=N, left-out=M, pictures=P (questions with a\n"
       "                   picture) and picture-files=F (the distinct pictures stored) on\n"
       "                   standard output; the other messages go to standard error.\n"
       "                   packed= is printed only when the bank was written, else\n"
       "                   error=KEY ('muhe-bank --help' lists them)\n");

constexpr char kConvertHelp[] = N_(
    "Usage: muhe-bank convert INPUT... --out FILE [--to bank|csv] [--output-encoding utf-8|gb2312] [OPTIONS]\n"
    "Writes the questions of the inputs as bank text, one line per question, so that they\n"
    "can be read and edited before they are packed; or with --to csv as the operator's CSV\n"
    "(UTF-8 with a byte order mark, header 题目, 选项A-选项D, 答案). The lines with errors are left out and reported;\n"
    "the exit status is 1 when there were any.\n"
    "\n"
    "  --out FILE       the file to write\n"
    "  --to FORMAT      bank (the default) or csv\n"
    "  --output-encoding ENC  the bank text's encoding: utf-8 (the default) or gb2312, the\n"
    "                   bank's own bytes (gbk names them too)\n"
    "  --input-encoding ENC  the old name of --encoding. Given with it, --encoding names\n"
    "                   the output's encoding, as it did before --output-encoding came\n");

// unpack takes no --from, so helpOf adds no input options to this text.
constexpr char kUnpackHelp[] =
    N_("Usage: muhe-bank unpack DIR [--output-encoding utf-8|gb2312] [--to bank|csv] [--out FILE]\n"
       "Loads DIR/dict.dat and DIR/dict2.dat as the quiz does and writes every line of the\n"
       "bank, each followed by LF, to FILE or to standard output.\n"
       "\n"
       "  --output-encoding ENC  utf-8 (the default) or gb2312 (gbk) for the bank's own bytes.\n"
       "                   With utf-8, bytes that are not GB2312/GBK text stop the command\n"
       "                   with their line and column; use gb2312 to see them. The lines go\n"
       "                   out as they are read: on standard output those before the fault\n"
       "                   stay written, an --out FILE is left as it was.\n"
       "  --encoding ENC   the old name of --output-encoding: a bank's own text is always\n"
       "                   GB2312, so unpack has no input encoding to name\n"
       "  --to FORMAT      bank (the default) or csv: the operator's CSV as convert --to csv\n"
       "                   writes it, which convert and pack read back\n"
       "  --out FILE       write to FILE instead of standard output\n");

constexpr char kDecryptHelp[] =
    N_("Usage: muhe-bank decrypt --key TEXT DICT.DAT [--out PLAIN]\n"
       "Decrypts DICT.DAT with the given key and writes the raw plaintext, zero filler\n"
       "included, to PLAIN or to standard output. The first 16 bytes of TEXT are the AES key;\n"
       "a shorter text is filled up with zero bytes.\n"
       "\n"
       "  --key TEXT   the bank key\n"
       "  --out PLAIN  write to PLAIN instead of standard output\n");

constexpr char kCheckHelp[] =
    N_("Usage: muhe-bank check INPUT...|DIR [OPTIONS]\n"
       "Looks at every question of the inputs, or of the bank in DIR, as the quiz will put it\n"
       "up and judge it, and reports every problem in one run as FILE:LINE:COLUMN: level: text\n"
       "(LINE is the source's own line or the sheet's row), then a summary by kind:\n"
       "  error    a character GBK lacks (with its code point and the fix, if any), a\n"
       "           field holding ■ or ||, two equal answers, a right answer that\n"
       "           matches no answer, a question that cannot be shown\n"
       "  warning  more than four answers, an empty answer, a question asked twice with\n"
       "           the same answers; laid out with the quiz's fonts as the screen shows\n"
       "           them: a question that scrolls, an answer drawn below its design size,\n"
       "           a right answer that makes the wrong-answer window grow, an\n"
       "           explanation of more than four lines that makes both grow\n"
       "  fixed    what --fix or --simplify changed\n"
       "  note     columns, rows and questions that were left out on purpose\n"
       "Exits with 1 when there is an error.\n"
       "\n"
       "  --screen WxH     judge the layout on a screen of that size, with the zoom\n"
       "                   zoom=auto gives it (else 1024x720, the smallest the quiz takes)\n"
       "  --zoom PERCENT   with --screen: the zoom in force there instead (100 for none)\n"
       "  --stats FILE     add each question's figures from the quiz's usage statistics\n"
       "                   (stats.db; repeat for several): a note with its share of right\n"
       "                   answers and the answers chosen, a warning when the statistics\n"
       "                   flag it (a probably wrong right answer, too hard, too easy)\n"
       "  --summary        print on standard output, one key=value a line: usable=N\n"
       "                   (what pack --skip-bad packs), left-out=M (records left out),\n"
       "                   scrolls=K (usable questions that scroll on the --screen, else\n"
       "                   0), pictures=P (usable questions with a picture), then up to 5\n"
       "                   lines reason=PLACE<TAB>MESSAGE, the first error of each record\n"
       "                   left out, and flagged=N with --stats; the messages go to\n"
       "                   standard error.\n"
       "                   When the check cannot be made: error=KEY alone\n");

constexpr char kStatsHelp[] =
    N_("Usage: muhe-bank stats FILE... [--bank DIR] [--out FOLDER] [--summary]\n"
       "Reads the quiz's usage statistics (its stats.db, or copies of it from several kiosks,\n"
       "whose questions are merged by their text and answers) and tells how the quiz is used\n"
       "and how each question does: the share of right answers, how well it tells those who\n"
       "know from those who do not (discrimination), the answers chosen, and the flags\n"
       "可能答案有误 (probably a wrong right answer), "
       "太难 (too hard) and 太容易 (too easy).\n"
       "Without --out it prints a summary and the flagged questions.\n"
       "\n"
       "  --bank DIR       the bank folder (dict.dat, dict2.dat): its questions that were\n"
       "                   never drawn are listed as 从未抽到\n"
       "  --out FOLDER     write muhe-stats-YYYYMMDD-HHMM.xlsx and the same tables as\n"
       "                   muhe-stats-YYYYMMDD-HHMM-{summary,days,hours,questions}.csv (UTF-8\n"
       "                   with a byte order mark) into FOLDER, all of them or none\n"
       "  --summary        print on standard output, one key=value a line: tests=N,\n"
       "                   answers=N, questions=N (questions answered), flagged=N,\n"
       "                   never-drawn=N (with --bank) and written=FILE for each file\n"
       "                   written; the words go to standard error. On a failure: error=KEY\n"
       "                   (unreadable: a file that is missing, damaged or not a statistics\n"
       "                   file; no-space; failed)\n");

constexpr char kRestoreHelp[] =
    N_("Usage: muhe-bank restore DIR\n"
       "Brings back the newest bank that 'pack --keep-previous' kept (DIR/dict.dat.previous):\n"
       "it changes places with DIR/dict.dat in one step, and the bank it replaced goes behind\n"
       "the oldest kept one (dict.dat.previous.2, .3). Restoring again brings back the bank\n"
       "before, and after the oldest the newest again: no bank is let go. The bank brought\n"
       "back must belong with DIR/dict2.dat and hold a question that can be answered;\n"
       "otherwise nothing changes. Prints 'restored', and on standard error how many banks\n"
       "written before the restored one are kept.\n"
       "\n"
       "  --summary        when nothing was restored, print error=KEY on standard output\n"
       "                   (no-previous, busy, no-space or failed)\n");

constexpr char kHashPasswordHelp[] =
    N_("Usage: muhe-bank hash-password\n"
       "Asks twice for the password of the operator's lock (without showing it) and prints\n"
       "the line pass=... to put into the [system] section of the settings file\n"
       "ThSysOption.dat. The file then holds an Argon2id hash, not the password.\n"
       "When standard input is not a terminal, the password is read as two lines from it.\n");

// The command line after parse has checked every word against the Command, so the run functions
// only look names up.
struct Arguments
{
    // words[0]. inputEncodingOption and outputEncodingOption also read it to give --encoding its
    // meaning for each command.
    std::string command;
    // Words that are not options: a lone "-", anything that does not start with '-', and every
    // word after "--".
    std::vector<std::string> positional;
    // Value options by name. parse refuses a second occurrence, so each option has exactly one
    // value.
    std::map<std::string, std::string> options;
    std::map<std::string, std::vector<std::string>> lists; // the options that may be repeated

    std::set<std::string> flags;

    // Null when the option was not given. The pointer points into options and stays valid as long
    // as this Arguments lives.
    const std::string* option(const std::string& name) const
    {
        const auto found = options.find(name);
        return found == options.end() ? nullptr : &found->second;
    }
    bool flag(const std::string& name) const { return flags.count(name) > 0; }
    const std::vector<std::string>* list(const std::string& name) const
    {
        const auto found = lists.find(name);
        return found == lists.end() ? nullptr : &found->second;
    }
};

struct Command
{
    // Untranslated text marked with N_; helpOf translates it when it is printed.
    const char* help;
    std::set<std::string> valueOptions; // options that take a value
    // Gets the parsed arguments and returns the exit status. A failure is thrown instead, and
    // RunBankTool turns it into a message, a status and, with --summary, an error key.
    int (*run)(const Arguments&, ToolIo&);
    // Matched as whole words, so "--fix=yes" is not taken for --fix; it is refused as an unknown
    // option.
    std::set<std::string> flags = {};      // options without a value
    std::set<std::string> repeatable = {}; // options that take a value and may be given again
};

// Thrown for a wrong command line. outcomeOf maps it to ToolOutcome::Usage, which also adds the
// hint to run the command's --help.
class UsageError final : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A command that could not do its work, and the outcome it reports to programs.
class Failure final : public std::runtime_error
{
public:
    // The outcome defaults to Failed. Callers pass a more specific one so that programs reading
    // error=KEY can tell the cases apart.
    explicit Failure(const std::string& message, ToolOutcome outcome = ToolOutcome::Failed)
        : std::runtime_error(message), m_outcome(outcome)
    {}
    ToolOutcome outcome() const { return m_outcome; }

private:
    ToolOutcome m_outcome;
};

// What an error means to a program: by its type, and a file error by its number, never
// by its words.
ToolOutcome outcomeOf(const std::exception& error)
{
    // Failure is tested first because it carries the outcome a command chose, often one taken
    // earlier from this same function.
    if (const auto* failure = dynamic_cast<const Failure*>(&error))
        return failure->outcome();
    if (dynamic_cast<const UsageError*>(&error))
        return ToolOutcome::Usage;
    // A write error maps to NoSpace only when IsNoSpaceError accepts its error number; any other
    // number is a plain failure.
    if (const auto* write = dynamic_cast<const FileWriteError*>(&error))
        return IsNoSpaceError(write->errorNumber()) ? ToolOutcome::NoSpace : ToolOutcome::Failed;
    if (dynamic_cast<const UnreadableInput*>(&error))
        return ToolOutcome::Unreadable;
    if (dynamic_cast<const BankKeyConflict*>(&error))
        return ToolOutcome::WrongKey;
    if (dynamic_cast<const NoPreviousBank*>(&error))
        return ToolOutcome::NoPrevious;
    if (dynamic_cast<const BankFolderBusy*>(&error))
        return ToolOutcome::Busy;
    // Any other exception type, including a plain std::runtime_error, is reported as Failed.
    return ToolOutcome::Failed;
}

// An error's message in the operator's language: the tool's own are made in it, a
// file error of the core is put into it here.
// folder: the bank folder of the command, whose name the core's messages carry.
std::string messageOf(const std::exception& error, const std::string& folder = {})
{
    // FileWriteErrorText builds the text from the error's fields, so what() is not used for it.
    if (const auto* write = dynamic_cast<const FileWriteError*>(&error))
        return FileWriteErrorText(*write);
    std::string what = error.what();
    // The core's English message is replaced only when it matches word for word with this folder.
    // With another folder, or the empty default that RunBankTool passes, what() is shown as it is.
    if (dynamic_cast<const BankFolderBusy*>(&error) &&
        what == "another run is writing the bank in " + folder + "; wait for it to end")
        return Fill(Tr("another run is writing the bank in %1; wait for it to end"), {folder});
    if (dynamic_cast<const NoPreviousBank*>(&error) && what == "there is no previous bank in " + folder)
        return Fill(Tr("there is no previous bank in %1"), {folder});
    return what;
}

// The option that names the encoding of what convert and unpack write: --output-encoding,
// or --encoding where it still has its old meaning.
const char* outputEncodingOption(const Arguments& args)
{
    // --output-encoding always wins. --encoding names the output for unpack, which has no input
    // encoding, and also when --input-encoding has taken over the input: convert --input-encoding
    // gbk --encoding gb2312 writes GB2312.
    if (args.option("--output-encoding"))
        return "--output-encoding";
    if (args.option("--encoding") && (args.command == "unpack" || args.option("--input-encoding")))
        return "--encoding";
    return nullptr;
}

// The bank text is written as UTF-8 or as the bank's own GB2312 (GBK) bytes.
TextEncoding outputEncodingOf(const Arguments& args)
{
    // Without an output option the text is written as UTF-8.
    const char* option = outputEncodingOption(args);
    const std::string* value = option ? args.option(option) : nullptr;
    if (!value)
        return TextEncoding::Utf8;
    // EncodingNamed gives a canonical name or nothing. Only a name it maps to UTF-8 or to GB18030
    // is accepted, and GB18030 selects the bank's own bytes. An unknown name and a known one such
    // as utf-16 both end in the usage error below.
    const std::optional<std::string> encoding = import::EncodingNamed(*value);
    if (encoding == "UTF-8")
        return TextEncoding::Utf8;
    if (encoding == "GB18030")
        return TextEncoding::Gb2312;
    throw UsageError(
        Fill(Tr("unknown encoding '%1' for %2: bank text is written as utf-8 or gb2312"), {*value, option}));
}

// The option that names the input's encoding: --encoding, or convert's old
// --input-encoding.
const char* inputEncodingOption(const Arguments& args)
{
    // unpack reads the bank, whose text is GB2312, so it has no input encoding option; both of its
    // encoding options name the output.
    if (args.command == "unpack")
        return nullptr;
    // When --input-encoding is given, convert reads the input in it. If --output-encoding and
    // --encoding are both given as well, --encoding would name neither input nor output, so that
    // mix is refused.
    if (args.command == "convert" && args.option("--input-encoding")) {
        if (args.option("--output-encoding") && args.option("--encoding"))
            throw UsageError(Tr("--input-encoding is the old name of --encoding; give one of them"));
        return "--input-encoding";
    }
    // For every other command, and for convert without --input-encoding, --encoding names the
    // input.
    return "--encoding";
}

std::string randomKey()
{
    // 62 letters and digits. sizeof also counts the terminating NUL, so the last valid index is
    // sizeof - 2, that is 61.
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // Each character is drawn from std::random_device directly, with no seeded engine.
    std::random_device device;
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kAlphabet - 2);
    std::string key;
    // kEffectiveBankKeyLength characters, the part of a key that keys the cipher, so no part of
    // the random key is wasted.
    for (std::size_t i = 0; i < kEffectiveBankKeyLength; ++i)
        key.push_back(kAlphabet[pick(device)]);
    return key;
}

InputOptions inputOptionsOf(const Arguments& args)
{
    InputOptions options;
    if (const std::string* from = args.option("--from")) {
        // ParseInputFormat reports a bad name as std::invalid_argument. It is rethrown as
        // UsageError so that the exit status is the one for a wrong command line.
        try {
            options.format = ParseInputFormat(*from);
        } catch (const std::invalid_argument& error) {
            throw UsageError(error.what());
        }
    }
    const char* encodingOption = inputEncodingOption(args);
    if (const std::string* encoding = encodingOption ? args.option(encodingOption) : nullptr) {
        // The name is checked here but stored as typed, not in EncodingNamed's canonical form.
        if (!import::EncodingNamed(*encoding))
            throw UsageError(
                Fill(Tr("unknown encoding '%1': use one of %2"), {*encoding, import::KnownEncodingNames()}));
        options.encoding = *encoding;
    }
    if (const std::string* sheet = args.option("--sheet"))
        options.sheet = *sheet;
    const std::string* zoom = args.option("--zoom");
    // A zoom without a screen is refused rather than ignored.
    if (zoom && !args.option("--screen"))
        throw UsageError(Tr("--zoom goes with --screen, the screen it is in force on"));
    if (const std::string* screen = args.option("--screen")) {
        try {
            // The zoom is parsed only when a screen is given. An invalid_argument from either
            // parser becomes a usage error.
            options.screen = ParseScreen(*screen, zoom ? std::optional<int>(ParseZoomPercent(*zoom)) : std::nullopt);
        } catch (const std::invalid_argument& error) {
            throw UsageError(error.what());
        }
    }
    options.fixes.fix = args.flag("--fix");
    options.fixes.simplify = args.flag("--simplify");
    return options;
}

// A file the caller opened (--input-fd), its name for the messages (--input-name)
// and its folder, if the caller opened that too (--input-folder-fd).
struct InputDescriptor
{
    // -1 means not given. descriptorNumber never returns a negative number.
    int number = -1;
    std::string name;
    int folder = -1;
};

int descriptorNumber(const std::string& option, const std::string& number)
{
    // At most nine digits and no sign, so std::stoi cannot overflow an int: 999999999 is below
    // 2147483647. A negative number or "3a" is refused here.
    const bool digits =
        !number.empty() && number.size() <= 9 && number.find_first_not_of("0123456789") == std::string::npos;
    if (!digits)
        throw UsageError(Fill(Tr("%1 takes the number of an open descriptor, not '%2'"), {option, number}));
    return std::stoi(number);
}

std::optional<InputDescriptor> inputDescriptorOf(const Arguments& args)
{
    const std::string* number = args.option("--input-fd");
    const std::string* name = args.option("--input-name");
    const std::string* folder = args.option("--input-folder-fd");
    // --input-name and --input-folder-fd only describe --input-fd, so either one given alone is
    // refused rather than ignored.
    if (!number) {
        if (name)
            throw UsageError(Tr("--input-name names the file of --input-fd, which is not given"));
        if (folder)
            throw UsageError(Tr("--input-folder-fd gives the folder of --input-fd, which is not given"));
        return std::nullopt;
    }
    InputDescriptor descriptor;
    descriptor.number = descriptorNumber("--input-fd", *number);
    // Without --input-name the messages say "descriptor N", with N as typed: --input-fd 007 reads
    // descriptor 7 but is named "descriptor 007".
    descriptor.name = name ? *name : Fill(Tr("descriptor %1"), {*number});
    if (folder)
        descriptor.folder = descriptorNumber("--input-folder-fd", *folder);
    return descriptor;
}

// A pack's pictures go into the bank folder as they are stored, the folder held for
// this run from the first one on.
class BankPictures final : public import::PictureSink
{
public:
    explicit BankPictures(std::string folder) : m_folder(std::move(folder)) {}
    // Called by the import for each picture it stores.
    void Put(const std::string& name, const std::string& bytes) override { Bank().AddPicture(name, bytes); }
    // Creates the BankWithPictures on first use and keeps it for the rest of the run. That first
    // use is either the first picture's Put or the commit in runPack.
    BankWithPictures& Bank()
    {
        if (!m_bank)
            m_bank = std::make_unique<BankWithPictures>(m_folder);
        return *m_bank;
    }

private:
    std::string m_folder;
    std::unique_ptr<BankWithPictures> m_bank;
};

// Pictures written beside a converted or unpacked file, in its folder pictures/,
// where the 图片 column and the bank text's fifth field find them again.
class PicturesBeside final : public import::PictureSink
{
public:
    // The folder is kPictureFolder beside the output file. For an output named without a folder,
    // such as q.txt, parent_path is empty and the pictures go under the current folder.
    explicit PicturesBeside(const std::string& outFile) : m_folder(fs::path(outFile).parent_path() / kPictureFolder) {}
    void Put(const std::string& name, const std::string& bytes) override
    {
        std::error_code error;
        // Created on every Put. create_directories reports no error when the folder already
        // exists.
        fs::create_directories(m_folder, error);
        // The raw error number is passed on so that outcomeOf can tell a full disk from other
        // failures.
        if (error)
            throw FileWriteError(m_folder.string(), error.value());
        const std::string path = (m_folder / name).string();
        // The name is the content's: a file of that name and size is this picture.
        if (const std::optional<std::uint64_t> size = RegularFileSize(path); size && *size == bytes.size())
            return;
        // FileReplacement takes the bytes and puts them in place on commit.
        FileReplacement file(path);
        file.write(bytes);
        file.commit();
        // Only pictures actually written are counted; the ones skipped above are not.
        ++m_written;
    }
    std::size_t written() const { return m_written; }
    const fs::path& folder() const { return m_folder; }

private:
    fs::path m_folder;
    std::size_t m_written = 0;
};

// Reads and checks every input, prints every message and the summary to out, and
// writes the --report file.
// annotate adds what is known of the lines elsewhere, after the checks.
std::unique_ptr<ImportSession> importAll(const Arguments& args, std::ostream& out,
                                         import::PictureSink* pictures = nullptr,
                                         const std::function<void(ImportSession&)>& annotate = {})
{
    const std::optional<InputDescriptor> descriptor = inputDescriptorOf(args);
    // Inputs may come as paths, through --input-fd, or both.
    if (args.positional.empty() && !descriptor)
        throw UsageError(Fill(Tr("%1 takes one or more input files"), {args.command}));
    // The session is handed back to the caller, which takes lines and counts from it after the
    // report.
    auto owned = std::make_unique<ImportSession>(inputOptionsOf(args));
    ImportSession& session = *owned;
    // May be null, as for check, which stores no pictures.
    session.SetPictureSink(pictures);
    // The names the report lists: every path, then the descriptor's name.
    std::vector<std::string> names = args.positional;
    try {
        // A runtime_error while adding an input, such as an unreadable file, becomes a Failure
        // that keeps the outcome outcomeOf gives it.
        for (const std::string& path : args.positional)
            session.Add(path);
        if (descriptor) {
            session.AddDescriptor(descriptor->number, descriptor->name, descriptor->folder);
            names.push_back(descriptor->name);
        }
    } catch (const std::runtime_error& error) {
        throw Failure(error.what(), outcomeOf(error));
    }
    // annotate runs after Check so that it adds to lines already checked, and before the report so
    // that what it adds is printed.
    session.Check();
    if (annotate)
        annotate(session);

    CheckReportOptions report;
    // --all is a flag of check only; every other command leaves it false.
    report.all = args.flag("--all");
    // Null without --report, and then no CSV report is written.
    report.reportPath = args.option("--report");
    PrintCheckReport(session, names, out, report);
    return owned;
}

// The lines left out by --skip-bad or convert, named for the operator.
void listLeftOut(const ImportSession& session, std::ostream& out)
{
    std::size_t count = 0;
    std::string names;
    for (const import::ImportedLine& line : session.Lines()) {
        // A line counts when it was not written or has an error.
        if (!line.written || line.hasError) {
            ++count;
            // Only the first 50 names are listed. With 53 such lines the message gives the count
            // 53, then 50 names and ", ...".
            if (count <= 50)
                names += (names.empty() ? "" : ", ") + session.NameOf(line);
        }
    }
    // Nothing is printed when no line was left out.
    if (count == 0)
        return;
    if (count > 50)
        names += ", ...";
    out << Fill(Tr("left out %1 lines with errors: %2"), {std::to_string(count), names}) << "\n";
}

// The reasons' text on one line of key=value output.
std::string oneLine(std::string text)
{
    // A tab separates a reason's place from its text, and a line end would break the key=value
    // lines, so all three become spaces.
    for (char& c : text) {
        if (c == '\t' || c == '\n' || c == '\r')
            c = ' ';
    }
    return text;
}

// At most five reason= lines, as the check help promises.
constexpr std::size_t kSummaryReasons = 5;

// Why an import gave no line to write.
ToolOutcome nothingToWrite(const ImportSession& session)
{
    // The session tells whether an input was refused as too large; otherwise there were simply no
    // usable questions.
    return session.RefusedTooLarge() ? ToolOutcome::TooLarge : ToolOutcome::NoQuestions;
}

// Used both by the key check before the import and for a BankKeyConflict raised by the commit, so
// both give the same message.
std::string keyConflict(const std::string& folder)
{
    return Fill(Tr("%1 holds a bank under another key, and a new key cannot be put in without a moment when the "
                   "bank and its key do not belong together; nothing was written. Pack without --key to keep the "
                   "folder's key, or stop the quiz, move dict.dat and dict2.dat out of %1 and pack again with --key"),
                {folder});
}

int runPack(const Arguments& args, ToolIo& io)
{
    // Repeated from importAll so that a missing input is reported before the folder's key is read.
    if (args.positional.empty() && !args.option("--input-fd"))
        throw UsageError(Fill(Tr("%1 takes one or more input files"), {args.command}));
    const std::string* out = args.option("--out");
    if (!out)
        throw UsageError(Tr("pack needs --out DIR, the folder for dict.dat and dict2.dat"));

    // A folder's own key is kept, so that one rename of dict.dat swaps the bank: a new
    // key would need dict2.dat replaced too, and a kill between the two renames would
    // leave a bank beside a key it does not belong to.
    const std::optional<std::string> folderKey = ReadFolderBankKey(*out);
    std::string key;
    const char* keyOrigin = nullptr; // told when the key was not given: its pattern
    if (const std::string* given = args.option("--key")) {
        key = *given;
        // A key that is too short is a usage error; one that is too long only draws the warning
        // below.
        if (key.size() < kMinimumBankKeyLength)
            throw UsageError(Fill(Tr("the key must be at least %1 bytes long, or the quiz refuses the bank; give a "
                                     "longer --key or none"),
                                  {std::to_string(kMinimumBankKeyLength)}));
        if (key.size() > kEffectiveBankKeyLength)
            io.err << "muhe-bank: "
                   << Fill(Tr("warning: the key is %1 bytes long; only its first %2 bytes key the cipher, the rest "
                              "adds nothing"),
                           {std::to_string(key.size()), std::to_string(kEffectiveBankKeyLength)})
                   << "\n";
        // A given key that SameCipherKey does not match with the folder's key is refused before
        // any input is read.
        if (folderKey && !SameCipherKey(*folderKey, key))
            throw Failure(keyConflict(*out), ToolOutcome::WrongKey);
    } else if (folderKey) {
        // Reusing the folder's key means only dict.dat changes. Its text is printed so the
        // operator learns it.
        key = *folderKey;
        keyOrigin = Tr("key (the folder's own, kept in dict2.dat): %1");
    } else {
        // A folder without a key gets a random one. It is printed as well, since otherwise only
        // dict2.dat holds it.
        key = randomKey();
        keyOrigin = Tr("key (kept in dict2.dat): %1");
    }

    const bool skipBad = args.flag("--skip-bad");
    const bool summary = args.flag("--summary");
    BankPictures pictures(*out);
    const std::unique_ptr<ImportSession> imported = importAll(args, io.err, &pictures);
    const ImportSession& session = *imported;
    // Without --skip-bad, any error stops the command here, before the bank is committed.
    if (session.HasErrors() && !skipBad)
        throw Failure(Tr("nothing was written: mend the errors above, or pack the other lines with --skip-bad"),
                      ToolOutcome::FaultyLines);
    // Summarize(0) asks for the counts only, with no reason lines.
    const ImportSummary counts = session.Summarize(0);
    const std::size_t leftOut = counts.leftOut;
    // With skipBad the faulty lines are dropped. Without it there are none left at this point,
    // since any error stopped the command above.
    const std::vector<std::string> lines = imported->TakeBankLines(skipBad);
    // No line is left, for example when every line is faulty under --skip-bad. nothingToWrite
    // decides between TooLarge and NoQuestions.
    if (lines.empty())
        throw Failure(Tr("the inputs hold no question that can be packed; the quiz needs at least one"),
                      nothingToWrite(session));
    // --keep-previous chooses Keep, otherwise Leave, and the choice is handed to Commit.
    const PreviousBank previous = args.flag("--keep-previous") ? PreviousBank::Keep : PreviousBank::Leave;
    try {
        // Joins the lines into one text, builds the encrypted files with the key, and commits them
        // through the BankWithPictures that may already hold the pictures.
        pictures.Bank().Commit(BuildBankFiles(JoinBankLines(lines), key), previous);
    } catch (const BankKeyConflict&) {
        throw Failure(keyConflict(*out), ToolOutcome::WrongKey);
    } catch (const std::exception& error) {
        // Other errors keep their outcome, so a full disk or a busy folder still reports no-space
        // or busy. messageOf gets the folder so that the core's busy message is translated.
        throw Failure(Fill(Tr("cannot write the bank: %1"), {messageOf(error, *out)}), outcomeOf(error));
    }

    // With --summary standard output is for a program: the counts and nothing else.
    std::ostream& told = summary ? io.err : io.out;
    told << Fill(Tr("packed %1 lines into %2 and %3"),
                 {std::to_string(lines.size()), BankFolder(*out).questionsFile(), BankFolder(*out).keyFile()})
         << "\n";
    // The picture line appears only when some question shows a picture.
    if (counts.pictures > 0)
        told << Fill(Tr("with %1 pictures in %2 (%3, shown by %4 questions)"),
                     {std::to_string(counts.pictureFiles), (fs::path(*out) / kPictureFolder).string(),
                      import::SizeText(counts.pictureBytes), std::to_string(counts.pictures)})
             << "\n";
    if (keyOrigin)
        told << Fill(keyOrigin, {key}) << "\n";
    // Always written to standard error, which is also where --summary sends the messages.
    listLeftOut(session, io.err);
    if (summary)
        io.out << "packed=" << lines.size() << "\nleft-out=" << leftOut << "\npictures=" << counts.pictures
               << "\npicture-files=" << counts.pictureFiles << "\n";
    // Returns 1 when --skip-bad left faulty lines out, even though the bank was written.
    return session.HasErrors() ? kExitFailure : kExitOk;
}

int runConvert(const Arguments& args, ToolIo& io)
{
    if (args.positional.empty() && !args.option("--input-fd"))
        throw UsageError(Fill(Tr("%1 takes one or more input files"), {args.command}));
    const std::string* out = args.option("--out");
    if (!out)
        throw UsageError(Tr("convert needs --out FILE, the file to write"));
    const std::string* to = args.option("--to");
    // When --to is absent or "bank", the output is bank text.
    const bool toCsv = to && *to == "csv";
    if (to && !toCsv && *to != "bank")
        throw UsageError(Fill(Tr("unknown output format '%1': use bank or csv"), {*to}));
    // Read even for CSV, so a bad output encoding name is refused either way.
    const TextEncoding encoding = outputEncodingOf(args);
    // With --to csv any output encoding option is refused.
    if (toCsv && outputEncodingOption(args))
        throw UsageError(
            Fill(Tr("%1 names the bank text's encoding; the CSV is always UTF-8"), {outputEncodingOption(args)}));

    // Before --output-encoding, convert's --encoding gb2312 named the output's encoding.
    const std::string* named = args.option("--encoding");
    // Only the exact spellings gb2312 and GB2312 draw the note. For example, convert a.csv
    // --encoding gb2312 --out b.txt reads the input as GB2312 and writes UTF-8, which the note
    // explains.
    if (named && !outputEncodingOption(args) && (*named == "gb2312" || *named == "GB2312"))
        io.err << "muhe-bank convert: "
               << Fill(Tr("note: --encoding %1 names the input's encoding; the bank text is written as UTF-8, "
                          "--output-encoding gb2312 writes the bank's own bytes"),
                       {*named})
               << "\n";

    // Pictures are written during the import, before the bank text.
    PicturesBeside pictures(*out);
    const std::unique_ptr<ImportSession> imported = importAll(args, io.err, &pictures);
    const ImportSession& session = *imported;
    // convert always leaves faulty lines out, unlike pack without --skip-bad.
    const std::vector<std::string> lines = imported->TakeBankLines(true);
    // The output has not been created yet at this point.
    if (lines.empty())
        throw Failure(Fill(Tr("the inputs give no question to write; %1 is left as it was"), {*out}),
                      nothingToWrite(session));
    CommandOutput output(out, io.out);
    if (toCsv) {
        // The CSV is built whole from the lines, with its warnings sent to standard error.
        output.write(BankLinesAsCsv(lines, io.err));
    } else {
        // GB2312 lines are written as they are; for UTF-8 output each line goes through
        // DisplayText first.
        for (const std::string& line : lines) // a line at a time: the bank is not held twice
            output.write((encoding == TextEncoding::Gb2312 ? line : DisplayText(line)) + "\n");
    }
    output.commit();
    // The counts go to standard output, while the list of left-out lines goes to standard error.
    io.out << Fill(Tr("wrote %1 questions to %2"), {std::to_string(lines.size()), *out}) << "\n";
    if (pictures.written() > 0)
        io.out << Fill(Tr("wrote %1 pictures to %2"), {std::to_string(pictures.written()), pictures.folder().string()})
               << "\n";
    listLeftOut(session, io.err);
    return session.HasErrors() ? kExitFailure : kExitOk;
}

// The lines of a bank as unpack writes them: each followed by LF, in UTF-8 or as the
// bank's own bytes.
class UnpackedLines final : public BankLineSink
{
public:
    UnpackedLines(TextEncoding encoding, CommandOutput& output) : m_encoding(encoding), m_output(output) {}

    void addLine(std::string_view line) override
    {
        // Counted before the conversion, so a fault names the bank's line counted from 1.
        ++m_lineNumber;
        // GB2312 output copies the bank's bytes without converting them.
        if (m_encoding == TextEncoding::Gb2312) {
            m_output.write(line);
        } else {
            try {
                m_output.write(Gb2312ToUtf8(line));
            } catch (const EncodingError& error) {
                // keepsWhatWasWritten tells the two outputs apart: standard output keeps the lines
                // before the fault, while an --out file is left unchanged. The message says which
                // case applies.
                const char* pattern =
                    m_output.keepsWhatWasWritten()
                        ? Tr("line %1, column %2: %3; the lines before it were written, use --output-encoding gb2312 "
                             "for the raw bytes")
                        : Tr("line %1, column %2: %3; nothing was written, use --output-encoding gb2312 for the raw "
                             "bytes");
                throw Failure(
                    Fill(pattern, {std::to_string(m_lineNumber), std::to_string(error.column()), error.problem()}));
            }
        }
        // Every line, the last one included, ends with LF.
        m_output.write("\n");
    }

private:
    TextEncoding m_encoding;
    CommandOutput& m_output;
    std::size_t m_lineNumber = 0;
};

// The pictures a bank's lines name, each once, in order.
struct PictureNamesOf final : public BankLineSink
{
    void addLine(std::string_view line) override
    {
        // Only the picture field of the record is used.
        std::string picture = ParseQuestionRecord(line).picture;
        // seen drops repeats and names keeps the order in which pictures were first seen: a.png,
        // b.png, a.png gives a.png, then b.png.
        if (!picture.empty() && seen.insert(picture).second)
            names.push_back(std::move(picture));
    }
    std::vector<std::string> names;
    std::set<std::string> seen;
};

// Each line to two sinks.
class LineSinks final : public BankLineSink
{
public:
    LineSinks(BankLineSink& first, BankLineSink& second) : m_first(first), m_second(second) {}
    void addLine(std::string_view line) override
    {
        // first sees each line before second. If first throws, second never gets that line.
        m_first.addLine(line);
        m_second.addLine(line);
    }

private:
    BankLineSink& m_first;
    BankLineSink& m_second;
};

// The operator's spreadsheet, row by row as the loader gives the lines.
class UnpackedCsvRows final : public BankLineSink
{
public:
    UnpackedCsvRows(CommandOutput& output, std::ostream& warnings, bool withPictures)
        : m_output(output), m_rows(warnings, withPictures)
    {}

    void addLine(std::string_view line) override
    {
        // The header is written once, just before the first row.
        if (!m_started) {
            m_output.write(m_rows.Head());
            m_started = true;
        }
        m_output.write(m_rows.Row(line));
    }

private:
    CommandOutput& m_output;
    BankCsvRows m_rows;
    bool m_started = false;
};

int runUnpack(const Arguments& args, ToolIo& io)
{
    if (args.positional.size() != 1)
        throw UsageError(Tr("unpack takes one folder, the one that holds dict.dat and dict2.dat"));
    // Giving both names of the same option is refused.
    if (args.option("--encoding") && args.option("--output-encoding"))
        throw UsageError(Tr("--encoding is the old name of --output-encoding; give one of them"));
    const TextEncoding encoding = outputEncodingOf(args);
    const std::string* to = args.option("--to");
    if (to && *to != "csv" && *to != "bank")
        throw UsageError(Fill(Tr("unknown output format '%1': use bank or csv"), {*to}));
    if (to && *to == "csv" && outputEncodingOption(args))
        throw UsageError(
            Fill(Tr("%1 names the bank text's encoding; the CSV is always UTF-8"), {outputEncodingOption(args)}));
    const std::string& folder = args.positional[0];
    // Checked before the output is created.
    RequireMatchingBankFiles(folder);

    // Each line goes out as the loader decrypts it, so the bank is never held whole.
    CommandOutput output(args.option("--out"), io.out);
    const fs::path bankPictures = fs::path(folder) / kPictureFolder;
    std::error_code error;
    // The error_code overloads make a missing folder read as false instead of throwing. is_empty
    // is asked only after is_directory succeeded.
    const bool withPictures = fs::is_directory(bankPictures, error) && !fs::is_empty(bankPictures, error);
    UnpackedLines lines(encoding, output);
    UnpackedCsvRows rows(output, io.err, withPictures);
    PictureNamesOf names;
    // The cast gives both branches of ?: the common type BankLineSink&. names always sees each
    // line after the text or CSV sink has.
    LineSinks both(to && *to == "csv" ? static_cast<BankLineSink&>(rows) : lines, names);
    std::string message;
    // When the bank is refused, the output is never committed.
    if (!LoadQuestionBank(BankFolder(folder).files(), both, message))
        throw Failure(Fill(Tr("%1: the quiz would refuse this bank: %2"), {folder, DisplayText(message)}));
    // The pictures beside the output, where the 图片 column and the fifth field find them.
    if (!names.names.empty()) {
        const std::string* out = args.option("--out");
        // Without --out the pictures cannot be carried. The text already written is committed and
        // the exit status stays 0.
        if (!out) {
            io.err << "muhe-bank unpack: "
                   << Fill(Tr("the bank shows %1 pictures, which standard output cannot carry; with --out FILE they "
                              "are written beside it in pictures/"),
                           {std::to_string(names.names.size())})
                   << "\n";
            output.commit();
            return kExitOk;
        }
        PicturesBeside beside(*out);
        for (const std::string& name : names.names) {
            // Each named picture is read from the bank folder. A missing one fails the command
            // before the output is committed.
            const std::optional<std::string> bytes = ReadWholeFile((bankPictures / name).string());
            if (!bytes)
                throw Failure(
                    Fill(Tr("the bank names the picture %1, which is not in %2"), {name, bankPictures.string()}));
            // Put skips a file already beside the output with the same name and size.
            beside.Put(name, *bytes);
        }
        // Reports every picture the bank names, including those Put found already in place.
        io.err << Fill(Tr("wrote %1 pictures to %2"), {std::to_string(names.names.size()), beside.folder().string()})
               << "\n";
    }
    output.commit();
    return kExitOk;
}

int runDecrypt(const Arguments& args, ToolIo& io)
{
    if (args.positional.size() != 1)
        throw UsageError(Tr("decrypt takes one dict.dat file"));
    const std::string* key = args.option("--key");
    if (!key)
        throw UsageError(Tr("decrypt needs --key TEXT, the bank key"));
    const std::string& path = args.positional[0];
    // One Failure for both an unopenable file and a failing read, and both are reported as
    // unreadable.
    const auto unreadable = [&path] {
        return Failure(Fill(Tr("cannot read %1: check that the file exists and is readable"), {path}),
                       ToolOutcome::Unreadable);
    };

    // Held in an optional so that it can be constructed inside the try and still outlive it for
    // the reader below.
    std::optional<FileSource> source;
    try {
        source.emplace(path);
    } catch (const EFOpenError&) {
        throw unreadable();
    }
    // Created only after the input has opened.
    CommandOutput output(args.option("--out"), io.out);
    try {
        BankPlaintextReader reader(*source, *key);
        // An empty piece ends the plaintext.
        for (std::string_view piece = reader.next(); !piece.empty(); piece = reader.next())
            output.write(piece);
    } catch (const EStreamError&) {
        throw unreadable();
    } catch (const StorageError& error) {
        throw Failure(Fill(Tr("%1: cannot decrypt: %2 (a bank file is 8 bytes and then whole blocks of 16)"),
                           {path, error.what()}));
    }
    output.commit();
    return kExitOk;
}

int runCheck(const Arguments& args, ToolIo& io)
{
    const bool summary = args.flag("--summary");
    // Null without --stats. --stats is repeatable, so the list holds every file given.
    const std::vector<std::string>* statsFiles = args.list("--stats");
    std::size_t flagged = 0;
    std::function<void(ImportSession&)> addStatistics;
    if (statsFiles)
        addStatistics = [&](ImportSession& session) { flagged = AddStatisticsToCheck(session, *statsFiles, NowUtc()); };
    // With --summary the report goes to standard error, keeping standard output for the key=value
    // lines.
    const std::unique_ptr<ImportSession> session = importAll(args, summary ? io.err : io.out, nullptr, addStatistics);
    if (summary) {
        const ImportSummary counts = session->Summarize(kSummaryReasons);
        // scrolls= is 0 without --screen, whatever the count says.
        io.out << "usable=" << counts.usable << "\nleft-out=" << counts.leftOut
               << "\nscrolls=" << (args.option("--screen") ? counts.scrolls : 0) << "\npictures=" << counts.pictures
               << "\n";
        for (const ImportSummary::Reason& reason : counts.reasons)
            io.out << "reason=" << oneLine(reason.place) << "\t" << oneLine(reason.text) << "\n";
        // The flagged= line appears only with --stats.
        if (statsFiles)
            io.out << "flagged=" << flagged << "\n";
    }
    return session->HasErrors() ? kExitFailure : kExitOk;
}

int runStats(const Arguments& args, ToolIo& io)
{
    if (args.positional.empty())
        throw UsageError(Tr("stats takes one or more statistics files (the quiz's stats.db)"));
    StatsRequest request;
    request.files = args.positional;
    if (const std::string* bank = args.option("--bank"))
        request.bank = *bank;
    if (const std::string* out = args.option("--out"))
        request.out = *out;
    request.summary = args.flag("--summary");
    request.nowUtc = NowUtc();
    // The offset at that moment, used for the local days and hours of the tables.
    request.utcOffsetMinutes = LocalUtcOffsetMinutes(request.nowUtc);
    // The stats command prints its own output and picks its own exit status.
    return RunStatsCommand(request, io.out, io.err);
}

int runRestore(const Arguments& args, ToolIo& io)
{
    if (args.positional.size() != 1)
        throw UsageError(Tr("restore takes one folder, the one that holds dict.dat and dict2.dat"));
    try {
        RestorePreviousBank(args.positional[0]);
    } catch (const NoPreviousBank& error) {
        // NoPreviousBank keeps its own message. Any other error is wrapped but keeps its outcome,
        // such as busy or no-space.
        throw Failure(messageOf(error, args.positional[0]), ToolOutcome::NoPrevious);
    } catch (const std::exception& error) {
        throw Failure(Fill(Tr("cannot restore the previous bank: %1"), {messageOf(error, args.positional[0])}),
                      outcomeOf(error));
    }
    // For programs: the word, never translated.
    io.out << "restored\n";
    // Read after the restore, so the counts describe the folder as it is now.
    const KeptBanks kept = ReadKeptBanks(args.positional[0]);
    const std::string earlier = std::to_string(kept.earlier);
    std::string told;
    // A count above earlier means some kept banks are newer than the restored one: count 3 and
    // earlier 1 gives "1 earlier bank kept, and 2 newer".
    if (kept.count > kept.earlier) {
        const std::string newer = std::to_string(kept.count - kept.earlier);
        told = Fill(kept.earlier == 1 ? Tr("%1 earlier bank kept, and %2 newer")
                                      : Tr("%1 earlier banks kept, and %2 newer"),
                    {earlier, newer});
    } else {
        told = Fill(kept.earlier == 1 ? Tr("%1 earlier bank kept") : Tr("%1 earlier banks kept"), {earlier});
    }
    io.err << "muhe-bank restore: " << told << "\n";
    return kExitOk;
}

std::optional<std::string> readSecret(ToolIo& io, const std::string& prompt)
{
    // Uses the caller's secret reader when there is one; otherwise reads one line of io.in.
    if (io.readSecret)
        return io.readSecret(prompt);
    std::string line;
    if (!std::getline(io.in, line))
        return std::nullopt;
    // The CR of a CR LF line end is dropped, so a password piped from a file with CR LF lines
    // still compares equal.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

int runHashPassword(const Arguments& args, ToolIo& io)
{
    if (!args.positional.empty())
        throw UsageError(Tr("hash-password takes no arguments; it asks for the password"));
    const std::optional<std::string> first = readSecret(io, Tr("Password: "));
    // The second prompt comes only when the first answer arrived.
    const std::optional<std::string> second = first ? readSecret(io, Tr("Password again: ")) : std::nullopt;
    if (!first || !second)
        throw Failure(Tr("the input ended before the password was given twice"));
    if (*first != *second)
        throw Failure(Tr("the two passwords differ; nothing was made, run the command again"));
    if (first->empty())
        throw Failure(Tr("the password is empty; a lock with an empty password opens for an empty field"));

    // The quiz compares the GB2312 bytes typed into its password field.
    std::string password;
    try {
        // A character that GB2312 cannot hold is refused, and the converter's problem text becomes
        // the reason.
        password = Utf8ToGb2312(*first);
    } catch (const EncodingError& error) {
        throw Failure(Fill(Tr("the password cannot be typed into the quiz: %1"), {error.problem()}));
    }
    // One write, checked before the advice: a line cut short on a full disk would lock
    // the operator out.
    io.out << "pass=" + HashPassword(password) + "\n";
    // Flushing forces the write now, so the stream state tested below reflects it.
    io.out.flush();
    if (!io.out)
        throw Failure(Tr("cannot write the pass= line to standard output; use it on a terminal or a file that can be "
                         "written"));
    io.err << Tr("Put this line into the [system] section of ThSysOption.dat.") << "\n";
    return kExitOk;
}

const std::map<std::string, Command>& commands()
{
    // Built once, on the first call. Each entry gives the help, the value options, the run
    // function, the flags and the repeatable options. pack, convert and check, the commands that
    // take --from, also get the input options in their help.
    static const std::map<std::string, Command> table = {
        {"pack",
         {kPackHelp,
          {"--out", "--encoding", "--key", "--from", "--sheet", "--report", "--input-fd", "--input-name",
           "--input-folder-fd"},
          runPack,
          {"--fix", "--simplify", "--skip-bad", "--keep-previous", "--summary"}}},
        {"convert",
         {kConvertHelp,
          {"--out", "--to", "--encoding", "--output-encoding", "--input-encoding", "--from", "--sheet", "--report",
           "--input-fd", "--input-name", "--input-folder-fd"},
          runConvert,
          {"--fix", "--simplify"}}},
        {"unpack", {kUnpackHelp, {"--out", "--encoding", "--output-encoding", "--to"}, runUnpack}},
        {"decrypt", {kDecryptHelp, {"--out", "--key"}, runDecrypt}},
        {"check",
         {kCheckHelp,
          {"--encoding", "--from", "--sheet", "--report", "--screen", "--zoom", "--input-fd", "--input-name",
           "--input-folder-fd"},
          runCheck,
          {"--fix", "--simplify", "--summary", "--all"},
          {"--stats"}}},
        {"stats", {kStatsHelp, {"--bank", "--out"}, runStats, {"--summary"}}},
        {"restore", {kRestoreHelp, {}, runRestore, {"--summary"}}},
        {"hash-password", {kHashPasswordHelp, {}, runHashPassword}},
    };
    return table;
}

// A command's help in the operator's language, with the input options where it reads
// the operator's files.
std::string helpOf(const Command& command)
{
    // Translated here, at print time.
    std::string help = Tr(command.help);
    if (command.valueOptions.count("--from") > 0)
        help += Tr(kInputOptionsHelp);
    return help;
}

// Options may stand anywhere after the command, as "--name value" or "--name=value";
// "--" ends them, so that a file may be called "--out".
Arguments parse(const std::vector<std::string>& words, const Command& command, bool& wantsHelp)
{
    Arguments args;
    // words[0] is the command; parse is called only after the command was found in the table.
    args.command = words[0];
    bool optionsEnded = false;
    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::string& word = words[i];
        // A lone "-" is shorter than two characters and so is positional, as is every word after
        // "--".
        if (optionsEnded || word.size() < 2 || word[0] != '-') {
            args.positional.push_back(word);
            continue;
        }
        if (word == "--") {
            optionsEnded = true;
            continue;
        }
        // Help is noted and parsing goes on, so an unknown option after --help is still refused.
        if (word == "--help" || word == "-h") {
            wantsHelp = true;
            continue;
        }
        if (command.flags.count(word) > 0) {
            args.flags.insert(word);
            continue;
        }
        // Split at the first '=': --key=a=b gives --key the value a=b.
        const std::size_t equals = word.find('=');
        const std::string name = word.substr(0, equals);
        const bool repeatable = command.repeatable.count(name) > 0;
        if (command.valueOptions.count(name) == 0 && !repeatable)
            throw UsageError(Fill(Tr("unknown option %1 for %2"), {name, args.command}));
        std::string value;
        if (equals != std::string::npos) {
            value = word.substr(equals + 1);
        } else if (i + 1 < words.size()) {
            // The next word is taken whatever it looks like, so --key -abc gives the key -abc.
            value = words[++i];
        } else {
            throw UsageError(Fill(Tr("%1 needs a value"), {name}));
        }
        if (repeatable) {
            // Values of a repeatable option are kept in the order given.
            args.lists[name].push_back(value);
            continue;
        }
        // A second value for an option that cannot repeat is refused rather than replacing the
        // first.
        if (!args.options.emplace(name, value).second)
            throw UsageError(Fill(Tr("%1 is given twice"), {name}));
    }
    return args;
}

} // namespace

int RunBankTool(const std::vector<std::string>& words, ToolIo& io)
{
    // With no command, the overview goes to standard error and the usage status is returned.
    if (words.empty()) {
        io.err << Tr(kToolHelp);
        return kExitUsage;
    }
    if (words[0] == "--help" || words[0] == "-h" || words[0] == "help") {
        io.out << Tr(kToolHelp);
        return kExitOk;
    }
    const auto found = commands().find(words[0]);
    // An unknown command never gets an error= line, since no --summary flag is known for it.
    if (found == commands().end()) {
        io.err << "muhe-bank: " << Fill(Tr("unknown command '%1'; run 'muhe-bank --help' for the commands"), {words[0]})
               << "\n";
        return kExitUsage;
    }
    const Command& command = found->second;
    // A program that asked for the summary learns a failure's key there too.
    const bool summary =
        command.flags.count("--summary") > 0 && std::find(words.begin() + 1, words.end(), "--summary") != words.end();
    // summary was looked up in the raw words before parse, so even a usage error is reported as
    // error=usage, but only for commands that have the flag.
    try {
        bool wantsHelp = false;
        const Arguments args = parse(words, command, wantsHelp);
        if (wantsHelp) {
            // Help wins over every other option, and the command does not run.
            io.out << helpOf(command);
            return kExitOk;
        }
        return command.run(args, io);
    } catch (const std::exception& error) {
        const ToolOutcome outcome = outcomeOf(error);
        // No folder is passed here; commands that know their folder have already built their
        // message with it.
        io.err << "muhe-bank " << words[0] << ": " << messageOf(error) << "\n";
        if (outcome == ToolOutcome::Usage)
            io.err << Fill(Tr("Run 'muhe-bank %1 --help' for its usage."), {words[0]}) << "\n";
        if (summary)
            io.out << "error=" << ToolOutcomeKey(outcome) << "\n";
        // The outcome alone decides the exit status.
        return ToolExitStatus(outcome);
    }
}

} // namespace muhe::tool
