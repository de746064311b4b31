// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
// Speed and memory of loading a bank of 10 MB and of 100 MB.
// Run with --make-bank MB FOLDER it writes such a bank, with --lean-load FOLDER it
// loads one in the leanest way (for scripts/bench.sh to time against muhe-bank).
//
// The banks are made once per run in a temporary folder. The peak memory of a load
// is taken in a fresh process (this program started again with --peak-child), whose
// high-water mark of resident memory holds nothing but that one load.

#include "WholeBankDecryption.h"
#include "bank/BankLoader.h"
#include "bank/BankWriter.h"
#include "common/Files.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr char kKey[] = "Bench-Key-2026!!";
constexpr std::int64_t kMegabyte = 1024 * 1024;

fs::path& benchFolder()
{
    static fs::path folder = fs::temp_directory_path() / ("muhe-bench-bank-" + std::to_string(::getpid()));
    return folder;
}

// Records shaped like real ones, in GB2312: about 110 bytes a line.
std::string bankText(std::int64_t size)
{
    // 第 ... 题：下面哪一项是正确的？■Ａ.甲||Ｂ.乙||Ｃ.丙||Ｄ.丁■乙
    const std::string head = "\xB5\xDA";
    const std::string tail = "\xCC\xE2\xA3\xBA\xCF\xC2\xC3\xE6\xC4\xC4\xD2\xBB\xCF\xEE\xCA\xC7\xD5\xFD\xC8\xB7\xB5"
                             "\xC4\xA3\xBF\xA1\xF6\xA3\xC1.\xBC\xD7\xB4\xF0\xB0\xB8||\xA3\xC2.\xD2\xD2\xB4\xF0\xB0"
                             "\xB8||\xA3\xC3.\xB1\xFB\xB4\xF0\xB0\xB8||\xA3\xC4.\xB6\xA1\xB4\xF0\xB0\xB8\xA1\xF6\xD2"
                             "\xD2\xB4\xF0\xB0\xB8\r\n";
    std::string text;
    text.reserve(static_cast<std::size_t>(size) + 256);
    for (std::int64_t n = 1; static_cast<std::int64_t>(text.size()) < size; ++n)
        text += head + std::to_string(n) + tail;
    return text;
}

// The folder of the bank of the given size in megabytes, made on first use.
std::string bankFolder(std::int64_t megabytes)
{
    static std::map<std::int64_t, std::string> made;
    auto found = made.find(megabytes);
    if (found != made.end())
        return found->second;
    const fs::path folder = benchFolder() / (std::to_string(megabytes) + "MB");
    muhe::WriteBankFiles(folder.string(), muhe::BuildBankFiles(bankText(megabytes * kMegabyte), kKey));
    return made.emplace(megabytes, folder.string()).first->second;
}

muhe::BankPaths pathsIn(const std::string& folder)
{
    return {(fs::path(folder) / "dict.dat").string(), (fs::path(folder) / "dict2.dat").string()};
}

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Decryption in place and the split into lines, from the encrypted bytes in memory.
void BM_DecryptAndSplit(benchmark::State& state)
{
    const std::string encrypted = readAll(pathsIn(bankFolder(state.range(0))).dictFileName);
    for (auto _ : state) {
        state.PauseTiming();
        std::string bytes = encrypted;
        muhe::QuestionList list;
        state.ResumeTiming();
        if (!muhe::test::DecryptWholeBankInPlace(bytes, kKey))
            state.SkipWithError("decryption failed");
        list.assignText(std::move(bytes));
        benchmark::DoNotOptimize(list.size());
        state.PauseTiming();
        list.clear(); // freeing the bank is not part of the load
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(encrypted.size()));
}
BENCHMARK(BM_DecryptAndSplit)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

// The whole load from the files (from the page cache after the first run).
void BM_LoadQuestionBank(benchmark::State& state)
{
    const muhe::BankPaths paths = pathsIn(bankFolder(state.range(0)));
    const auto fileSize = static_cast<std::int64_t>(fs::file_size(paths.dictFileName));
    for (auto _ : state) {
        muhe::QuestionList list;
        std::string message;
        if (!muhe::LoadQuestionBank(paths, list, message))
            state.SkipWithError("the bank did not load");
        benchmark::DoNotOptimize(list.size());
        state.PauseTiming();
        list.clear();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * fileSize);
}
BENCHMARK(BM_LoadQuestionBank)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

// Resident-memory figures of this process from /proc, in kilobytes.
long procStatusKilobytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(prefix, 0) == 0)
            return std::strtol(line.c_str() + prefix.size(), nullptr, 10);
    }
    return -1;
}

// Peak memory of one load in a fresh process: the peak in MB, the peak against the
// size of dict.dat, and the same for what the load added to the process's start.
void BM_LoadPeakMemory(benchmark::State& state)
{
    const std::string folder = bankFolder(state.range(0));
    const double fileSize = static_cast<double>(fs::file_size(pathsIn(folder).dictFileName));
    long before = -1;
    long peak = -1;
    for (auto _ : state) {
        int channel[2];
        if (::pipe(channel) != 0) {
            state.SkipWithError("no pipe");
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, channel[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, channel[0]);
        std::string self = fs::read_symlink("/proc/self/exe").string();
        std::string flag = "--peak-child";
        char* argv[] = {self.data(), flag.data(), const_cast<char*>(folder.c_str()), nullptr};
        pid_t child = 0;
        const int spawned = posix_spawn(&child, self.c_str(), &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(channel[1]);
        std::string output;
        char buffer[256];
        for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;)
            output.append(buffer, static_cast<std::size_t>(got));
        ::close(channel[0]);
        int status = 0;
        if (spawned != 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
            std::sscanf(output.c_str(), "%ld %ld", &before, &peak) != 2) {
            state.SkipWithError("the measuring process failed");
            return;
        }
    }
    // A label, not counters: the CSV reporter refuses counters that only some
    // benchmarks have.
    char label[128];
    std::snprintf(label, sizeof label, "peak_MB=%.1f peak_per_file=%.3f load_per_file=%.3f",
                  static_cast<double>(peak) / 1024.0, static_cast<double>(peak) * 1024.0 / fileSize,
                  static_cast<double>(peak - before) * 1024.0 / fileSize);
    state.SetLabel(label);
}
BENCHMARK(BM_LoadPeakMemory)->Arg(10)->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond);

// The lean loader that muhe-bank unpack is set against in scripts/bench.sh: the
// whole file read at once, decrypted in place and cut into lines, nothing else.
int runLeanLoad(const std::string& folder)
{
    const muhe::BankPaths paths = pathsIn(folder);
    std::optional<std::string> bytes = muhe::ReadWholeFile(paths.dictFileName);
    if (!bytes)
        return 1;
    if (!muhe::test::DecryptWholeBankInPlace(*bytes, muhe::ReadBankKey(paths.dict2FileName)))
        return 1;
    muhe::QuestionList list;
    list.assignText(std::move(*bytes));
    std::printf("%zu lines\n", list.size());
    return list.empty() ? 1 : 0;
}

// The measuring process: one load, then the high-water mark before and after it.
int runPeakChild(const std::string& folder)
{
    const long before = procStatusKilobytes("VmHWM");
    muhe::QuestionList list;
    std::string message;
    if (!muhe::LoadQuestionBank(pathsIn(folder), list, message))
        return 1;
    std::printf("%ld %ld\n", before, procStatusKilobytes("VmHWM"));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--peak-child")
        return runPeakChild(argv[2]);
    if (argc == 3 && std::string(argv[1]) == "--lean-load")
        return runLeanLoad(argv[2]);
    // A bank of the benchmark's records for scripts/bench.sh, in a folder of its choosing.
    if (argc == 4 && std::string(argv[1]) == "--make-bank") {
        muhe::WriteBankFiles(argv[3], muhe::BuildBankFiles(bankText(std::atoll(argv[2]) * kMegabyte), kKey));
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    fs::remove_all(benchFolder(), ignored);
    return 0;
}
