// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
// Speed of the bank decryption: single AES blocks over a 16 KB buffer (the figure
// scripts/bench.sh sets against OpenSSL's own 16384-byte one) and whole banks
// decrypted in place.
#include "bank/Aes.h"
#include "bank/AesEncrypt.h"
#include "bank/ByteStream.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <random>
#include <string>

namespace {

std::string randomBytes(std::size_t count, uint32_t seed)
{
    std::mt19937 random(seed);
    std::string bytes(count, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random() & 0xff);
    return bytes;
}

template <typename Schedule, std::size_t KeyBytes> void decryptBlocks(benchmark::State& state)
{
    const std::string key = randomBytes(KeyBytes, 1);
    Schedule schedule;
    muhe::BuildDecryptSchedule(reinterpret_cast<const uint8_t*>(key.data()), schedule);
    std::string buffer = randomBytes(16384, 2);
    auto* data = reinterpret_cast<uint8_t*>(buffer.data());
    for (auto _ : state) {
        for (std::size_t offset = 0; offset < buffer.size(); offset += 16)
            muhe::DecryptBlock(data + offset, data + offset, schedule);
        benchmark::DoNotOptimize(data);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(buffer.size()));
}

void BM_DecryptBlocks128(benchmark::State& state)
{
    decryptBlocks<muhe::AesDecryptSchedule128, 16>(state);
}
void BM_DecryptBlocks192(benchmark::State& state)
{
    decryptBlocks<muhe::AesDecryptSchedule192, 24>(state);
}
void BM_DecryptBlocks256(benchmark::State& state)
{
    decryptBlocks<muhe::AesDecryptSchedule256, 32>(state);
}
BENCHMARK(BM_DecryptBlocks128);
BENCHMARK(BM_DecryptBlocks192);
BENCHMARK(BM_DecryptBlocks256);

// A bank of the given size in MB: prefix and AES-128 text, decrypted by DecryptStream.
void BM_DecryptStream(benchmark::State& state)
{
    const std::string keyText = "BenchKey0123456";
    const std::size_t plainSize = static_cast<std::size_t>(state.range(0)) << 20;
    const std::string bank = muhe::EncryptBankText(randomBytes(plainSize, 3), keyText, "PREFIX..");
    for (auto _ : state) {
        state.PauseTiming();
        muhe::ByteStream stream(bank);
        state.ResumeTiming();
        if (!muhe::DecryptStream(stream, keyText, muhe::AesKeySize::Aes128))
            state.SkipWithError("DecryptStream failed");
        // Decrypting in place: the buffer never grows past the encrypted bank.
        if (stream.bytes().capacity() > bank.size())
            state.SkipWithError("DecryptStream grew the stream's buffer");
        benchmark::DoNotOptimize(stream.bytes().data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bank.size() - 8));
}
BENCHMARK(BM_DecryptStream)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
