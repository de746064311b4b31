// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
//
// muhe-quiz-settings show FILE
// muhe-quiz-settings set FILE [--mode OCTAL] [--group NAME] [--pass-from-stdin] [KEY=VALUE]...
//
// The operator's settings file (ThSysOption.dat) for muhe-quiz-kiosk, read by the
// quiz's own reader and written by the quiz's own writer, so that the kiosk command
// and the quiz never disagree on what the file says.
//
// show prints, one "key=value" line each, what the quiz takes from the file (a key
// that is missing, empty or not taken gives its default):
//   file=found|missing
//   testcount=N  EnterNeedPass=0|1  QuitNeedPass=0|1  idle=N  zoom=auto|N
//   pass-set=0|1          whether "pass" holds a password (never the password)
//   kiosk-quit=password|barred
//                         the quit button in a kiosk session: ends the session
//                         with the password, or does not end it at all
//   not-taken=KEY         each key whose value the quiz does not take
//
// set writes the values into the file's [system] section, keeping every other byte,
// through a new file put in place by one rename. --mode and --group give the new
// file its rights and group (otherwise the old file's). "pass" is never taken from
// the command line, where every user sees it: --pass-from-stdin reads its value,
// an Argon2id hash as "muhe-bank hash-password" makes it, from the first line of
// standard input.
//
// Exit status: 0 done, 1 the file could not be read or written, 2 a usage error or a
// value that the quiz does not take (nothing written).
#include "common/FileReplacement.h"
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
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

constexpr int kFailed = 1;
constexpr int kUsage = 2;
constexpr std::size_t kMaxStdinLine = 4096;

int Usage()
{
    std::cerr << "usage: muhe-quiz-settings show FILE\n"
                 "       muhe-quiz-settings set FILE [--mode OCTAL] [--group NAME] [--pass-from-stdin] "
                 "[KEY=VALUE]...\n";
    return kUsage;
}

int Refuse(const std::string& message)
{
    std::cerr << "muhe-quiz-settings: " << message << "\n";
    return kUsage;
}

int Show(const std::string& path)
{
    // A file that is there but cannot be read is no file of defaults: the quiz,
    // which reads it as another user, may well see it.
    if (::access(path.c_str(), F_OK) == 0 && ::access(path.c_str(), R_OK) != 0) {
        std::cerr << "muhe-quiz-settings: cannot read " << path << ": " << muhe::DescribeFileError(errno) << "\n";
        return kFailed;
    }
    const muhe::LoadedSettings loaded = muhe::LoadOperatorSettings(path);
    const muhe::OperatorSettings& values = loaded.values;
    const bool kioskQuit = muhe::QuitLockFor(true, values.quitPassOn, values.sysPass) == muhe::QuitLock::Password;
    std::cout << "file=" << (loaded.fileFound ? "found" : "missing") << "\n"
              << "testcount=" << values.testCount << "\n"
              << "EnterNeedPass=" << (values.enterPassOn ? 1 : 0) << "\n"
              << "QuitNeedPass=" << (values.quitPassOn ? 1 : 0) << "\n"
              << "pass-set=" << (values.sysPass.empty() ? 0 : 1) << "\n"
              << "idle=" << values.idleSeconds << "\n"
              << "zoom=" << (values.zoom.automatic ? std::string("auto") : std::to_string(values.zoom.percent)) << "\n"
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

int Set(const std::string& path, const std::vector<std::string>& arguments)
{
    muhe::SettingsAccess access;
    bool passFromStdin = false;
    std::vector<std::pair<std::string, std::string>> values;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--pass-from-stdin") {
            passFromStdin = true;
        } else if (argument == "--mode" && i + 1 < arguments.size()) {
            char* end = nullptr;
            const unsigned long mode = std::strtoul(arguments[++i].c_str(), &end, 8);
            if (arguments[i].empty() || *end != '\0' || mode > 07777)
                return Refuse("--mode takes an octal mode such as 0640, not " + arguments[i]);
            access.mode = static_cast<mode_t>(mode);
        } else if (argument == "--group" && i + 1 < arguments.size()) {
            const group* found = ::getgrnam(arguments[++i].c_str());
            if (found == nullptr)
                return Refuse("no group is called " + arguments[i]);
            access.group = found->gr_gid;
        } else if (argument.rfind("--", 0) == 0) {
            return Usage();
        } else {
            const std::size_t equals = argument.find('=');
            if (equals == std::string::npos)
                return Usage();
            const std::string key = argument.substr(0, equals);
            if (muhe::SettingKeyName(key) == "pass")
                return Refuse("pass is never taken from the command line: give it with --pass-from-stdin");
            values.emplace_back(key, argument.substr(equals + 1));
        }
    }
    if (passFromStdin) {
        const std::optional<std::string> hash = ReadStdinLine();
        if (!hash)
            return Refuse("--pass-from-stdin: no password hash on standard input");
        values.emplace_back("pass", *hash);
    }
    if (values.empty())
        return Usage();
    try {
        muhe::WriteOperatorSettings(path, values, access);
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
    const std::vector<std::string> arguments(argv + std::min(argc, 1), argv + argc);
    if (arguments.size() == 2 && arguments[0] == "show")
        return Show(arguments[1]);
    if (arguments.size() >= 2 && arguments[0] == "set")
        return Set(arguments[1], {arguments.begin() + 2, arguments.end()});
    return Usage();
}
