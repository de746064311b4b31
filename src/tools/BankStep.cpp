// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
//
// muhe-quiz-bank-step [--media-root DIR]... [--bank DIR] [--tool PROGRAM]
//
// The one way the kiosk user changes the question bank: a service of a user of its
// own, who owns the bank folder and nothing else, that muhe-quiz-bank-update.socket
// starts for each connection, with the connection as its standard input and output.
// It takes one request line (at most 4096 bytes):
//   pack <name>   the file sent with the line (SCM_RIGHTS), packed into the bank; a
//                 second descriptor sent after it is the file's folder, where the
//                 pictures a CSV or a text names are looked for
//   restore       the previous bank brought back
// and answers with lines "progress <text>" and one last line "ok packed=N left-out=M
// pictures=P picture-files=F" (P: the questions packed with a picture, F: the
// distinct pictures stored for them), "ok restored" or
// "error <code> <detail>". <code> is the step's own (bad-request,
// not-removable, unreadable) or the error= key of muhe-bank's summary (unreadable,
// too-large, no-questions, no-space, no-previous, busy, failed, ...; muhe-bank(1));
// <detail> is the tool's last message, for people and the log. The bank folder is never the client's to
// name, and no path of the client's is ever opened here: the client (the quiz, as the
// kiosk user) opened the file on the stick, so only a file that user may read can be
// sent. The step takes it when it is a regular file on a file system mounted below
// /media/ or /run/media/, and muhe-bank reads the descriptor (--input-fd). The folder,
// when sent, must be a folder on the same file system; muhe-bank opens the pictures
// below it (--input-folder-fd) with this user's rights, by the rules it has for every
// input's pictures: no "..", no link, no other file system. <name> is the file's name
// for the log and, by its extension, its format. Each request is logged to standard
// error, the journal.
//
// The options are for the tests, which run it outside the package; the unit gives
// none, and a client cannot give any.
#include "common/FileReplacement.h"
#include "common/Files.h"
#include "common/Gb2312.h"
#include "common/LogText.h"
#include "common/Text.h"
#include "common/ToolOutcome.h"
#include "settings/OperatorSettings.h"
#include "settings/SettingsWriter.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <pwd.h>
#include <string>
#include <string_view>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::size_t kMaxRequest = 4096;
constexpr int kRequestSeconds = 10;
constexpr std::size_t kDetailBytes = 400;
// The step's own buffers: the tool's summary, the head of its messages (for the
// journal) and its last line (the reason it gives).
constexpr std::size_t kOutputBytes = 65536;
constexpr std::size_t kMessageHeadBytes = 16384;
constexpr std::size_t kLastLineBytes = 4096;
constexpr int kHeadLinesLogged = 5;
// The quiz waits five minutes; the tool is stopped before that.
constexpr int kToolSeconds = 240;
// The descriptors the tool reads the file and its folder from.
constexpr int kToolInput = 3;
constexpr int kToolInputFolder = 4;

struct Options
{
    std::vector<std::string> mediaRoots;
    std::string bank = "/var/lib/muhe-quiz/data";
    std::string tool = "/usr/bin/muhe-bank";
};

// Who asked, for the log: the socket's peer, else the panel, the socket's only user.
std::string& Asker()
{
    static std::string asker = "the kiosk panel";
    return asker;
}

void WriteAll(int descriptor, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = ::write(descriptor, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return; // the client went away; the journal still gets the line
        done += static_cast<std::size_t>(written);
    }
}

// One line of at most kDetailBytes, cut where a character starts.
std::string OneLine(const std::string& text)
{
    std::string line;
    bool blank = false;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            blank = true;
            continue;
        }
        if (blank && !line.empty())
            line += ' ';
        blank = false;
        line += c;
    }
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    if (line.size() <= kDetailBytes)
        return line;
    std::size_t cut = kDetailBytes;
    while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80)
        --cut;
    return line.substr(0, cut) + "...";
}

void LogLine(const std::string& text)
{
    WriteAll(STDERR_FILENO, OneLine(text) + "\n");
}

[[noreturn]] void Finish(const std::string& answer, const std::string& logged)
{
    WriteAll(STDOUT_FILENO, answer + "\n");
    LogLine(logged);
    std::exit(0);
}

[[noreturn]] void Refuse(const std::string& code, const std::string& detail, const std::string& what)
{
    Finish("error " + code + " " + OneLine(detail),
           what + " refused (" + code + "): " + detail + "; asked by " + Asker());
}

// Printable ASCII and well-formed UTF-8 beyond it: no control characters.
bool IsTextLine(const std::string& line)
{
    std::size_t i = 0;
    while (i < line.size()) {
        const auto lead = static_cast<unsigned char>(line[i]);
        if (lead >= 0x20 && lead <= 0x7e) {
            ++i;
            continue;
        }
        int length = 0;
        unsigned char low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0)
                low = 0xA0;
            if (lead == 0xED)
                high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0)
                low = 0x90;
            if (lead == 0xF4)
                high = 0x8F;
        } else {
            return false;
        }
        if (i + static_cast<std::size_t>(length) > line.size())
            return false;
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(line[i + static_cast<std::size_t>(k)]);
            if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF))
                return false;
        }
        i += static_cast<std::size_t>(length);
    }
    return true;
}

struct Request
{
    std::string bytes;
    std::vector<int> files; // the descriptors sent with it
};

// The request line and the descriptors sent with it, within kRequestSeconds.
Request ReadRequest()
{
    Request request;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kRequestSeconds);
    while (request.bytes.find('\n') == std::string::npos && request.bytes.size() <= kMaxRequest) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd wanted{STDIN_FILENO, POLLIN, 0};
        const int ready = left.count() > 0 ? ::poll(&wanted, 1, static_cast<int>(left.count())) : 0;
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            Refuse("bad-request", "no request within " + std::to_string(kRequestSeconds) + " s", "a request");
        char buffer[kMaxRequest + 1];
        const std::size_t room = kMaxRequest + 1 - request.bytes.size();
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * 4)];
        iovec part{buffer, room};
        msghdr message{};
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        ssize_t got = ::recvmsg(STDIN_FILENO, &message, MSG_CMSG_CLOEXEC);
        if (got < 0 && errno == ENOTSOCK) // a test's pipe
            got = ::read(STDIN_FILENO, buffer, room);
        else if (got >= 0)
            for (cmsghdr* header = CMSG_FIRSTHDR(&message); header; header = CMSG_NXTHDR(&message, header)) {
                if (header->cmsg_level != SOL_SOCKET || header->cmsg_type != SCM_RIGHTS)
                    continue;
                const std::size_t count = (header->cmsg_len - CMSG_LEN(0)) / sizeof(int);
                for (std::size_t k = 0; k < count; ++k) {
                    int file = -1;
                    std::memcpy(&file, CMSG_DATA(header) + k * sizeof(int), sizeof(int));
                    request.files.push_back(file);
                }
            }
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        request.bytes.append(buffer, static_cast<std::size_t>(got));
    }
    return request;
}

struct ToolRun
{
    bool started = false;
    bool timedOut = false;
    int status = -1;
    std::string out;
    std::string messageHead;
    std::string messageTail;
};

// muhe-bank with the arguments, the descriptors given (the file, its folder) as
// kToolInput onwards, both its outputs read at once so that a long list of messages
// cannot stall it.
ToolRun RunTool(const Options& options, const std::vector<std::string>& arguments, const std::vector<int>& inputs)
{
    ToolRun run;
    int out[2];
    int err[2];
    if (::pipe2(out, O_CLOEXEC) != 0)
        return run;
    if (::pipe2(err, O_CLOEXEC) != 0) {
        ::close(out[0]);
        ::close(out[1]);
        return run;
    }
    std::vector<char*> argv;
    std::string program = "muhe-bank";
    argv.push_back(program.data());
    std::vector<std::string> copies = arguments;
    for (std::string& argument : copies)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    // The detail of an answer is the tool's last message, which the panel shows the
    // operator: in Chinese, whatever the service's locale (C.UTF-8 is on every
    // system; LANGUAGE then picks the catalogue). Made before the fork, where
    // allocating is still safe.
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view variable(*entry);
        const bool language =
            variable.rfind("LANGUAGE=", 0) == 0 || variable.rfind("LANG=", 0) == 0 || variable.rfind("LC_", 0) == 0;
        if (!language)
            environment.emplace_back(variable);
    }
    environment.emplace_back("LANGUAGE=zh_CN");
    environment.emplace_back("LC_ALL=C.UTF-8");
    std::vector<char*> envp;
    envp.reserve(environment.size() + 1);
    for (std::string& variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);

    const pid_t child = ::fork();
    if (child < 0)
        return run;
    if (child == 0) {
        const int nothing = ::open("/dev/null", O_RDONLY);
        if (nothing < 0 || ::dup2(nothing, STDIN_FILENO) < 0 || ::dup2(out[1], STDOUT_FILENO) < 0 ||
            ::dup2(err[1], STDERR_FILENO) < 0)
            ::_exit(127);
        // First above the places they go to, so that none is overwritten before it
        // is moved; dup2 leaves each open across the exec.
        std::vector<int> moved;
        for (const int input : inputs) {
            const int high = ::fcntl(input, F_DUPFD_CLOEXEC, kToolInput + 16);
            if (high < 0)
                ::_exit(127);
            moved.push_back(high);
        }
        for (std::size_t k = 0; k < moved.size(); ++k) {
            if (::dup2(moved[k], kToolInput + static_cast<int>(k)) < 0)
                ::_exit(127);
        }
        ::execve(options.tool.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    run.started = true;
    ::close(out[1]);
    ::close(err[1]);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kToolSeconds);
    pollfd ends[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    int open = 2;
    while (open > 0) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            run.timedOut = true;
            ::kill(child, SIGKILL);
            break;
        }
        const int ready = ::poll(ends, 2, static_cast<int>(std::min<long long>(left.count(), INT_MAX)));
        if (ready < 0 && errno != EINTR)
            break;
        for (int k = 0; k < 2 && ready > 0; ++k) {
            if (ends[k].fd < 0 || ends[k].revents == 0)
                continue;
            char buffer[65536];
            const ssize_t got = ::read(ends[k].fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0) {
                ::close(ends[k].fd);
                ends[k].fd = -1;
                --open;
                continue;
            }
            const std::string piece(buffer, static_cast<std::size_t>(got));
            if (k == 0) {
                run.out += piece.substr(0, kOutputBytes - std::min(kOutputBytes, run.out.size()));
            } else {
                run.messageHead +=
                    piece.substr(0, kMessageHeadBytes - std::min(kMessageHeadBytes, run.messageHead.size()));
                run.messageTail += piece;
                if (run.messageTail.size() > kLastLineBytes)
                    run.messageTail.erase(0, run.messageTail.size() - kLastLineBytes);
            }
        }
    }
    for (const pollfd& end : ends) {
        if (end.fd >= 0)
            ::close(end.fd);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        if (line.find_first_not_of(" \t\r") != std::string::npos)
            lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

std::string LastMessage(const ToolRun& run)
{
    if (run.timedOut)
        return "muhe-bank took longer than " + std::to_string(kToolSeconds) + " s and was stopped";
    const std::vector<std::string> lines = Lines(run.messageTail);
    return lines.empty() ? "muhe-bank gave no message" : lines.back();
}

// The first lines the tool said, for the journal: the last alone may not show why.
void LogMessageHead(const ToolRun& run)
{
    const std::vector<std::string> lines = Lines(run.messageHead);
    for (std::size_t i = 0; i < lines.size() && i < static_cast<std::size_t>(kHeadLinesLogged); ++i)
        LogLine("muhe-bank: " + lines[i]);
}

bool Contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

std::optional<std::string> ValueOf(const std::string& output, const std::string& key)
{
    for (const std::string& line : Lines(output)) {
        if (line.compare(0, key.size() + 1, key + "=") == 0)
            return line.substr(key.size() + 1);
    }
    return std::nullopt;
}

bool IsCount(const std::string& text)
{
    return !text.empty() && text.size() <= 12 && text.find_first_not_of("0123456789") == std::string::npos;
}

// Why the tool failed, as the key its summary ended with: the answer passes that on,
// never the words of its messages. A run that gave no key (it did not start, it was
// stopped, it crashed) failed.
std::string FailureCode(const ToolRun& run)
{
    if (!run.started || run.timedOut)
        return "failed";
    const std::optional<std::string> key = ValueOf(run.out, "error");
    return key && muhe::ToolOutcomeOfKey(*key) ? *key : "failed";
}

[[noreturn]] void Restore(const Options& options)
{
    WriteAll(STDOUT_FILENO, "progress restoring the previous bank\n");
    const ToolRun run = RunTool(options, {"restore", "--summary", options.bank}, {});
    if (run.started && !run.timedOut && run.status == 0 && Contains("\n" + run.out, "\nrestored\n"))
        Finish("ok restored", "restore: the previous bank is back; asked by " + Asker());
    LogMessageHead(run);
    Refuse(FailureCode(run), run.started ? LastMessage(run) : "muhe-bank did not start", "restore");
}

// mountinfo writes a blank, a tab, a line end and a backslash as \040, \011, \012, \134.
std::string Unescape(const std::string& field)
{
    const auto octal = [](char c) { return c >= '0' && c <= '7'; };
    std::string text;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() && octal(field[i + 1]) && octal(field[i + 2]) &&
            octal(field[i + 3])) {
            text += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
            i += 3;
        } else {
            text += field[i];
        }
    }
    return text;
}

bool Below(const std::string& path, const std::string& root)
{
    return path.size() > root.size() + 1 && path.compare(0, root.size() + 1, root + "/") == 0;
}

// Whether the device is mounted below one of the media folders, as udisks2 mounts a stick.
bool OnMedia(const Options& options, dev_t device)
{
    std::vector<std::string> roots;
    for (const std::string& root : options.mediaRoots) {
        char resolved[PATH_MAX];
        if (::realpath(root.c_str(), resolved))
            roots.emplace_back(resolved);
    }
    FILE* mounts = std::fopen("/proc/self/mountinfo", "re");
    if (!mounts)
        return false;
    const std::string wanted = std::to_string(major(device)) + ":" + std::to_string(minor(device));
    bool found = false;
    char* line = nullptr;
    std::size_t size = 0;
    while (!found && ::getline(&line, &size, mounts) > 0) {
        // ID PARENT MAJOR:MINOR ROOT MOUNTPOINT ...
        std::vector<std::string> fields;
        std::string field;
        for (const char* c = line; *c && *c != '\n'; ++c) {
            if (*c == ' ') {
                fields.push_back(field);
                field.clear();
            } else {
                field += *c;
            }
        }
        fields.push_back(field);
        if (fields.size() < 5 || fields[2] != wanted)
            continue;
        const std::string point = Unescape(fields[4]);
        found = std::any_of(roots.begin(), roots.end(), [&](const std::string& root) { return Below(point, root); });
    }
    std::free(line);
    std::fclose(mounts);
    return found;
}

std::string BaseName(const std::string& name)
{
    const std::size_t slash = name.find_last_of('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

[[noreturn]] void Pack(const Options& options, const std::string& requestedName, int file, int folder)
{
    // The name comes from the stick: its controls and bidirectional marks are written
    // out, so that it can neither break the journal's line nor the answer, nor turn how
    // either reads.
    const std::string name = muhe::EscapeForLog(requestedName);
    const std::string what = "pack " + name;
    if (file < 0)
        Refuse("bad-request", "no file was sent with the request", what);
    const int flags = ::fcntl(file, F_GETFL);
    struct stat status
    {};
    if (flags < 0 || (flags & O_PATH) != 0 || (flags & O_ACCMODE) == O_WRONLY || ::fstat(file, &status) != 0)
        Refuse("unreadable", name + " was not sent open for reading", what);
    if (!S_ISREG(status.st_mode))
        Refuse("unreadable", name + " is not a regular file", what);
    if (!OnMedia(options, status.st_dev))
        Refuse("not-removable", name + " is not on a file system mounted below the media folders", what);
    // The folder: a folder (a reference will do) on the file's own file system,
    // which is one mounted below the media folders.
    if (folder >= 0) {
        struct stat folderStatus
        {};
        if (::fstat(folder, &folderStatus) != 0 || !S_ISDIR(folderStatus.st_mode))
            Refuse("bad-request", "the second descriptor sent with " + name + " is not a folder", what);
        if (folderStatus.st_dev != status.st_dev || !OnMedia(options, folderStatus.st_dev))
            Refuse("not-removable", "the folder sent with " + name + " is not on its stick", what);
    }
    ::fcntl(file, F_SETFL, flags & ~O_NONBLOCK);

    const std::string shown = BaseName(name);
    WriteAll(STDOUT_FILENO, "progress packing " + shown + "\n");
    std::vector<std::string> arguments = {"pack", "--input-fd", std::to_string(kToolInput), "--input-name", shown};
    std::vector<int> inputs = {file};
    if (folder >= 0) {
        arguments.insert(arguments.end(), {"--input-folder-fd", std::to_string(kToolInputFolder)});
        inputs.push_back(folder);
    }
    arguments.insert(arguments.end(),
                     {"--out", options.bank, "--skip-bad", "--fix", "--simplify", "--keep-previous", "--summary"});
    const ToolRun run = RunTool(options, arguments, inputs);
    const std::optional<std::string> packed = ValueOf(run.out, "packed");
    if (!run.timedOut && packed && IsCount(*packed)) {
        const std::optional<std::string> leftOut = ValueOf(run.out, "left-out");
        const std::string left = leftOut && IsCount(*leftOut) ? *leftOut : "0";
        const std::optional<std::string> pictures = ValueOf(run.out, "pictures");
        const std::string withPictures = pictures && IsCount(*pictures) ? *pictures : "0";
        const std::optional<std::string> files = ValueOf(run.out, "picture-files");
        const std::string pictureFiles = files && IsCount(*files) ? *files : "0";
        Finish("ok packed=" + *packed + " left-out=" + left + " pictures=" + withPictures +
                   " picture-files=" + pictureFiles,
               "pack " + shown + " (from " + name + "): packed " + *packed +
                   (withPictures != "0" ? " (" + withPictures + " with a picture)" : "") + ", left out " + left +
                   "; asked by " + Asker());
    }
    LogMessageHead(run);
    Refuse(FailureCode(run), run.started ? LastMessage(run) : "muhe-bank did not start", what);
}

// The fields of a request after its word, split at single blanks; nothing when the
// line has no field, an empty one, or a field without "=".
std::optional<std::vector<std::pair<std::string, std::string>>> Fields(const std::string& rest)
{
    std::vector<std::pair<std::string, std::string>> fields;
    std::size_t start = 0;
    while (start <= rest.size()) {
        std::size_t end = rest.find(' ', start);
        if (end == std::string::npos)
            end = rest.size();
        const std::string field = rest.substr(start, end - start);
        const std::size_t equals = field.find('=');
        if (field.empty() || equals == std::string::npos || equals == 0)
            return std::nullopt;
        fields.emplace_back(field.substr(0, equals), field.substr(equals + 1));
        start = end + 1;
    }
    if (fields.empty())
        return std::nullopt;
    return fields;
}

// A comment's text as the request carries it: %20 a blank, %25 a per cent sign.
std::optional<std::string> Unescaped(const std::string& text)
{
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            plain += text[i];
        } else if (text.compare(i, 3, "%20") == 0) {
            plain += ' ';
            i += 2;
        } else if (text.compare(i, 3, "%25") == 0) {
            plain += '%';
            i += 2;
        } else {
            return std::nullopt;
        }
    }
    return plain;
}

// A write that failed: a full disk as the tool names it, anything else failed.
[[noreturn]] void RefuseWrite(const std::exception& error, const std::string& what)
{
    const auto* write = dynamic_cast<const muhe::FileWriteError*>(&error);
    const bool full = write && (write->errorNumber() == ENOSPC || write->errorNumber() == EDQUOT);
    Refuse(full ? "no-space" : "failed", error.what(), what);
}

// A settings file written for a request, or the request refused: a value the writer
// does not take, or the write's failure.
template <typename Write> void WriteOrRefuse(Write write, const std::string& what)
{
    try {
        write();
    } catch (const muhe::SettingValueError& error) {
        Refuse("bad-value", error.what(), what);
    } catch (const std::exception& error) {
        RefuseWrite(error, what);
    }
}

[[noreturn]] void SetComments(const Options& options, const std::string& rest)
{
    const std::string what = "comments";
    const auto fields = Fields(rest);
    if (!fields)
        Refuse("bad-request", "comments takes BAND=TEXT fields parted by single blanks", what);
    std::vector<std::pair<int32_t, std::string>> comments;
    std::string bands;
    for (const auto& [name, escaped] : *fields) {
        const std::optional<int32_t> band = muhe::ParseInt32(name);
        if (!band || *band < 0 || *band > 100 || *band % 10 != 0 || std::to_string(*band) != name)
            Refuse("bad-value", "no score band is called " + name + " (0, 10, ... 100)", what);
        if (std::any_of(comments.begin(), comments.end(), [&](const auto& comment) { return comment.first == *band; }))
            Refuse("bad-request", "the band " + name + " is given twice", what);
        const std::optional<std::string> text = Unescaped(escaped);
        if (!text)
            Refuse("bad-request", "the comment for " + name + " has a % other than %20 or %25", what);
        try {
            comments.emplace_back(*band, muhe::Utf8ToGb2312(*text));
        } catch (const muhe::EncodingError& error) {
            Refuse("bad-value",
                   "the comment for " + name + " cannot be written in the comment file's GBK: " + error.problem(),
                   what);
        }
        bands += (bands.empty() ? "" : ", ") + name;
    }
    const std::string path = muhe::ResolveAppFile(options.bank + "/", "config.ini");
    WriteOrRefuse([&] { muhe::WriteScoreComments(path, comments); }, what);
    Finish("ok saved", "comments of " + bands + " saved to " + path + "; asked by " + Asker());
}

[[noreturn]] void SetExam(const Options& options, const std::string& rest)
{
    const std::string what = "exam";
    const auto fields = Fields(rest);
    if (!fields)
        Refuse("bad-request", "exam takes KEY=VALUE fields parted by single blanks", what);
    std::vector<std::pair<std::string, std::string>> values;
    std::string shown;
    for (const auto& [key, value] : *fields) {
        if (!muhe::IsExamSettingKey(key))
            Refuse("bad-request", "exam sets passmark and answerseconds only, not " + key, what);
        const std::string name = muhe::SettingKeyName(key);
        if (std::any_of(values.begin(), values.end(), [&](const auto& given) { return given.first == name; }))
            Refuse("bad-request", name + " is given twice", what);
        std::string setting = name;
        setting += '=';
        setting += value;
        if (!muhe::IsSettingValue(name, value))
            Refuse("bad-value", "the quiz does not take " + setting, what);
        values.emplace_back(name, value);
        if (!shown.empty())
            shown += ", ";
        shown += setting;
    }
    const std::string path = muhe::ResolveAppFile(options.bank + "/", std::string(muhe::kExamSettingsFileName));
    WriteOrRefuse([&] { muhe::WriteOperatorSettings(path, values); }, what);
    Finish("ok saved", "exam settings " + shown + " saved to " + path + "; asked by " + Asker());
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; i += 2) {
        const std::string option = argv[i];
        if (i + 1 >= argc) {
            std::fputs("usage: muhe-quiz-bank-step [--media-root DIR]... [--bank DIR] [--tool PROGRAM]\n", stderr);
            return 2;
        }
        const std::string value = argv[i + 1];
        if (option == "--media-root") {
            options.mediaRoots.push_back(value);
        } else if (option == "--bank") {
            options.bank = value;
        } else if (option == "--tool") {
            options.tool = value;
        } else {
            std::fprintf(stderr, "muhe-quiz-bank-step: unknown option %s\n", option.c_str());
            return 2;
        }
    }
    if (options.mediaRoots.empty())
        options.mediaRoots = {"/media", "/run/media"};
    std::signal(SIGPIPE, SIG_IGN);

    ucred peer{};
    socklen_t length = sizeof peer;
    if (::getsockopt(STDIN_FILENO, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && length == sizeof peer) {
        Asker() = "uid " + std::to_string(peer.uid);
        if (const passwd* user = ::getpwuid(peer.uid))
            Asker() += std::string(" (") + user->pw_name + ")";
    }

    const Request request = ReadRequest();
    const std::size_t end = request.bytes.find('\n');
    if (end == std::string::npos || end + 1 > kMaxRequest)
        Refuse("bad-request", "the request is longer than " + std::to_string(kMaxRequest) + " bytes or has no line end",
               "a request");
    const std::string line = request.bytes.substr(0, end);
    if (!IsTextLine(line))
        Refuse("bad-request", "the request is not one line of UTF-8 text", "a request");
    if (request.files.size() > 2)
        Refuse("bad-request", "more than a file and its folder were sent", "a request");
    const int file = request.files.empty() ? -1 : request.files.front();
    const int folder = request.files.size() > 1 ? request.files[1] : -1;

    if (line == "restore") {
        if (file >= 0)
            Refuse("bad-request", "restore takes no file", "restore");
        Restore(options);
    }
    if (line.compare(0, 9, "comments ") == 0 || line.compare(0, 5, "exam ") == 0) {
        if (file >= 0)
            Refuse("bad-request", "a settings request takes no file", "a request");
        if (line[0] == 'c')
            SetComments(options, line.substr(9));
        SetExam(options, line.substr(5));
    }
    if (line.compare(0, 5, "pack ") != 0 || line.size() == 5)
        Refuse("bad-request",
               "the request is none of \"pack <name>\" with its file, \"restore\", \"comments ...\", \"exam ...\"",
               "a request");
    Pack(options, line.substr(5), file, folder);
}
