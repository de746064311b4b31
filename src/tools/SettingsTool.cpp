// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
//
// muhe-quiz-settings show FILE [--exam EXAMFILE]
// muhe-quiz-settings set FILE [--exam EXAMFILE] [--mode OCTAL] [--group NAME] [--pass-from-stdin] [KEY=VALUE]...
// muhe-quiz-settings comments FILE
// muhe-quiz-settings set-comments FILE [--mode OCTAL] [--group NAME] [BAND=TEXT]...
//
// The operator's settings file (ThSysOption.dat) for muhe-quiz-kiosk, read by the
// quiz's own reader and written by the quiz's own writer, so that the kiosk command
// and the quiz never disagree on what the file says.
//
// show prints, one "key=value" line each, what the quiz takes from the file (a key
// that is missing, empty or not taken gives its default):
//   file=found|missing
//   testcount=N  EnterNeedPass=0|1  QuitNeedPass=0|1  idle=N  zoom=auto|N
//   passmark=N  answerseconds=N
//   pass-set=0|1          whether "pass" holds a password (never the password)
//   kiosk-quit=password|barred
//                         the quit button in a kiosk session: ends the session
//                         with the password, or does not end it at all
//   not-taken=KEY         each key whose value the quiz does not take
//
// --exam names the kiosk's exam settings file (exam.ini in the bank folder, which the
// bank update step writes for the panel): show then says the pass mark and the time
// for each question that the kiosk session takes, the exam file's over FILE's, and
// set writes those two keys there and the others into FILE, so that the shell and the
// panel change the same value. Written as root, the exam file keeps its owner (the
// step's user); a new one is given its folder's owner and group.
//
// set writes the values into the file's [system] section, keeping every other byte,
// through a new file put in place by one rename. --mode and --group give the new
// file its rights and group (otherwise the old file's). "pass" is never taken from
// the command line, where every user sees it: --pass-from-stdin reads its value,
// an Argon2id hash as "muhe-bank hash-password" makes it, from the first line of
// standard input.
//
// comments prints the score comments of a comment file (data/config.ini beside the
// quiz) as the quiz reads them, one "BAND=TEXT" line for each band 0, 10, … 100, in
// UTF-8 ("file=missing" first when there is no file: the quiz then says 继续加油! for
// every score). set-comments sets them, TEXT given in UTF-8 and written in the file's
// GBK, keeping every other byte and replacing the file whole like set.
//
// Exit status: 0 done, 1 the file could not be read or written, 2 a usage error or a
// value that the quiz does not take (nothing written).
#include "KioskText.h"
#include "common/FileReplacement.h"
#include "common/Files.h"
#include "common/Gb2312.h"
#include "common/Text.h"
#include "common/Translation.h"
#include "quiz/Scoring.h"
#include "settings/IniFile.h"
#include "settings/OperatorSettings.h"
#include "settings/QuitLock.h"
#include "settings/SettingsWriter.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <grp.h>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using muhe::kiosk::Tr;

constexpr int kFailed = 1;
constexpr int kUsage = 2;
constexpr std::size_t kMaxStdinLine = 4096;

int Usage()
{
    std::cerr << Tr("usage: muhe-quiz-settings show FILE [--exam EXAMFILE]\n"
                    "       muhe-quiz-settings set FILE [--exam EXAMFILE] [--mode OCTAL] [--group NAME] "
                    "[--pass-from-stdin] [KEY=VALUE]...\n"
                    "       muhe-quiz-settings comments FILE\n"
                    "       muhe-quiz-settings set-comments FILE [--mode OCTAL] [--group NAME] [BAND=TEXT]...\n");
    return kUsage;
}

int Refuse(const std::string& message)
{
    std::cerr << "muhe-quiz-settings: " << message << "\n";
    return kUsage;
}

// A file that is there but cannot be read is no file of defaults: the quiz, which
// reads it as another user, may well see it.
bool Unreadable(const std::string& path)
{
    if (::access(path.c_str(), F_OK) == 0 && ::access(path.c_str(), R_OK) != 0) {
        std::cerr << "muhe-quiz-settings: "
                  << muhe::Fill(Tr("cannot read %1: %2"), {path, muhe::DescribeFileError(errno)}) << "\n";
        return true;
    }
    return false;
}

int Show(const std::string& path, const std::optional<std::string>& examPath)
{
    if (Unreadable(path) || (examPath && Unreadable(*examPath)))
        return kFailed;
    muhe::LoadedSettings loaded = muhe::LoadOperatorSettings(path);
    if (examPath)
        muhe::ReadExamSettings(*examPath, loaded);
    const muhe::OperatorSettings& values = loaded.values;
    const bool kioskQuit = muhe::QuitLockFor(true, values.quitPassOn, values.sysPass) == muhe::QuitLock::Password;
    std::cout << "file=" << (loaded.fileFound ? "found" : "missing") << "\n"
              << "testcount=" << values.testCount << "\n"
              << "EnterNeedPass=" << (values.enterPassOn ? 1 : 0) << "\n"
              << "QuitNeedPass=" << (values.quitPassOn ? 1 : 0) << "\n"
              << "pass-set=" << (values.sysPass.empty() ? 0 : 1) << "\n"
              << "idle=" << values.idleSeconds << "\n"
              << "zoom=" << (values.zoom.automatic ? std::string("auto") : std::to_string(values.zoom.percent)) << "\n"
              << "passmark=" << values.passMark << "\n"
              << "answerseconds=" << values.answerSeconds << "\n"
              << "kiosk-quit=" << (kioskQuit ? "password" : "barred") << "\n";
    for (const muhe::RejectedSetting& rejected : loaded.rejected)
        std::cout << "not-taken=" << rejected.key << "\n";
    return std::cout.flush() ? 0 : kFailed;
}

// The first line of standard input, without its line end; nullopt when there is none
// or it is longer than any hash.
std::optional<std::string> ReadStdinLine()
{
    std::string line;
    char c = 0;
    while (true) {
        const ssize_t got = ::read(STDIN_FILENO, &c, 1);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0 || c == '\n')
            break;
        if (line.size() == kMaxStdinLine)
            return std::nullopt;
        line.push_back(c);
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    if (line.empty())
        return std::nullopt;
    return line;
}

// --mode or --group at arguments[i] with its value: read into access, i moved on.
// nullopt when arguments[i] is neither; else 0, or the status of a refusal.
std::optional<int> ReadAccessOption(const std::vector<std::string>& arguments, std::size_t& i,
                                    muhe::SettingsAccess& access)
{
    const std::string& argument = arguments[i];
    if (argument == "--mode" && i + 1 < arguments.size()) {
        char* end = nullptr;
        const unsigned long mode = std::strtoul(arguments[++i].c_str(), &end, 8);
        if (arguments[i].empty() || *end != '\0' || mode > 07777)
            return Refuse(muhe::Fill(Tr("--mode takes an octal mode such as 0640, not %1"), {arguments[i]}));
        access.mode = static_cast<mode_t>(mode);
        return 0;
    }
    if (argument == "--group" && i + 1 < arguments.size()) {
        const group* found = ::getgrnam(arguments[++i].c_str());
        if (found == nullptr)
            return Refuse(muhe::Fill(Tr("no group is called %1"), {arguments[i]}));
        access.group = found->gr_gid;
        return 0;
    }
    return std::nullopt;
}

// The access a new exam file is given when root writes it: its folder's owner and
// group, the step's user's; an exam file that is there keeps its own.
muhe::SettingsAccess ExamAccess(const std::string& examPath)
{
    muhe::SettingsAccess access;
    struct stat folder
    {};
    const std::size_t slash = examPath.find_last_of('/');
    const std::string folderPath =
        slash == std::string::npos ? "." : examPath.substr(0, std::max<std::size_t>(slash, 1));
    if (::geteuid() == 0 && ::access(examPath.c_str(), F_OK) != 0 && ::stat(folderPath.c_str(), &folder) == 0) {
        access.owner = folder.st_uid;
        access.group = folder.st_gid;
    }
    return access;
}

int Set(const std::string& path, const std::vector<std::string>& arguments)
{
    muhe::SettingsAccess access;
    bool passFromStdin = false;
    std::optional<std::string> examPath;
    std::vector<std::pair<std::string, std::string>> values;
    std::vector<std::pair<std::string, std::string>> examValues;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--exam" && i + 1 < arguments.size()) {
            examPath = arguments[++i];
        } else if (const std::optional<int> status = ReadAccessOption(arguments, i, access)) {
            if (*status != 0)
                return *status;
        } else if (argument == "--pass-from-stdin") {
            passFromStdin = true;
        } else if (argument.rfind("--", 0) == 0) {
            return Usage();
        } else {
            const std::size_t equals = argument.find('=');
            if (equals == std::string::npos)
                return Usage();
            const std::string key = argument.substr(0, equals);
            if (muhe::SettingKeyName(key) == "pass")
                return Refuse(Tr("pass is never taken from the command line: give it with --pass-from-stdin"));
            values.emplace_back(key, argument.substr(equals + 1));
        }
    }
    if (examPath) {
        const auto exam = std::stable_partition(values.begin(), values.end(),
                                                [](const auto& value) { return !muhe::IsExamSettingKey(value.first); });
        examValues.assign(exam, values.end());
        values.erase(exam, values.end());
    }
    if (passFromStdin) {
        const std::optional<std::string> hash = ReadStdinLine();
        if (!hash)
            return Refuse(Tr("--pass-from-stdin: no password hash on standard input"));
        values.emplace_back("pass", *hash);
    }
    if (values.empty() && examValues.empty())
        return Usage();
    try {
        // Every value is checked before either file is written.
        for (const auto& [key, value] : examValues) {
            if (!muhe::IsSettingValue(key, value))
                throw muhe::SettingValueError(muhe::Fill(Tr("the quiz does not take %1=%2"), {key, value}));
        }
        for (const auto& [key, value] : values) {
            const std::string name = muhe::SettingKeyName(key);
            if (name.empty())
                throw muhe::SettingValueError(muhe::Fill(Tr("no setting is called %1"), {key}));
            if (name != "pass" && !muhe::IsSettingValue(name, value))
                throw muhe::SettingValueError(muhe::Fill(Tr("the quiz does not take %1=%2"), {name, value}));
        }
        if (!examValues.empty())
            muhe::WriteOperatorSettings(*examPath, examValues, ExamAccess(*examPath));
        if (!values.empty())
            muhe::WriteOperatorSettings(path, values, access);
    } catch (const muhe::SettingValueError& error) {
        return Refuse(error.what());
    } catch (const std::exception& error) {
        std::cerr << "muhe-quiz-settings: " << error.what() << "\n";
        return kFailed;
    }
    return 0;
}

int ShowComments(const std::string& path)
{
    if (::access(path.c_str(), F_OK) == 0 && ::access(path.c_str(), R_OK) != 0) {
        std::cerr << "muhe-quiz-settings: "
                  << muhe::Fill(Tr("cannot read %1: %2"), {path, muhe::DescribeFileError(errno)}) << "\n";
        return kFailed;
    }
    const std::optional<muhe::IniFile> file = muhe::IniFile::Load(path);
    if (!file)
        std::cout << "file=missing\n";
    for (int32_t band = 0; band <= 100; band += 10) {
        const std::string text = file ? muhe::DescriptionFor(band, &*file) : std::string();
        std::string shown;
        try {
            shown = muhe::Gb18030ToUtf8(text);
        } catch (const muhe::EncodingError&) {
            shown = "?";
        }
        std::cout << band << "=" << shown << "\n";
    }
    return std::cout.flush() ? 0 : kFailed;
}

int SetComments(const std::string& path, const std::vector<std::string>& arguments)
{
    muhe::SettingsAccess access;
    std::vector<std::pair<int32_t, std::string>> comments;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (const std::optional<int> status = ReadAccessOption(arguments, i, access)) {
            if (*status != 0)
                return *status;
            continue;
        }
        const std::size_t equals = argument.find('=');
        if (argument.rfind("--", 0) == 0 || equals == std::string::npos)
            return Usage();
        const std::optional<int32_t> band = muhe::ParseInt32(argument.substr(0, equals));
        if (!band)
            return Refuse(muhe::Fill(Tr("no score band is called %1 (0, 10, ... 100)"), {argument.substr(0, equals)}));
        try {
            comments.emplace_back(*band, muhe::Utf8ToGb2312(argument.substr(equals + 1)));
        } catch (const muhe::EncodingError& error) {
            return Refuse(muhe::Fill(Tr("the comment for %1 cannot be written in the comment file's GBK: %2"),
                                     {std::to_string(*band), error.problem()}));
        }
    }
    if (comments.empty())
        return Usage();
    try {
        muhe::WriteScoreComments(path, comments, access);
    } catch (const muhe::SettingValueError& error) {
        return Refuse(error.what());
    } catch (const std::exception& error) {
        std::cerr << "muhe-quiz-settings: " << error.what() << "\n";
        return kFailed;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    muhe::UseMessageLanguage();
    const std::vector<std::string> arguments(argv + std::min(argc, 1), argv + argc);
    if (arguments.size() == 2 && arguments[0] == "show")
        return Show(arguments[1], std::nullopt);
    if (arguments.size() == 4 && arguments[0] == "show" && arguments[2] == "--exam")
        return Show(arguments[1], arguments[3]);
    if (arguments.size() >= 2 && arguments[0] == "set")
        return Set(arguments[1], {arguments.begin() + 2, arguments.end()});
    if (arguments.size() == 2 && arguments[0] == "comments")
        return ShowComments(arguments[1]);
    if (arguments.size() >= 2 && arguments[0] == "set-comments")
        return SetComments(arguments[1], {arguments.begin() + 2, arguments.end()});
    return Usage();
}
