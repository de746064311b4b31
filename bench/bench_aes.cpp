// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
// Speed of the bank decryption: single AES blocks over a 16 KB buffer (the figure
// scripts/bench.sh sets against OpenSSL's own 16384-byte one) and whole banks
// through the reader that the bank load uses.
#include "bank/Aes.h"
#include "bank/AesEncrypt.h"
#include "bank/BankStream.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <string_view>

namespace {

std::string randomBytes(std::size_t count, uint32_t seed)
{
    std::mt19937 random(seed);
    std::string bytes(count, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random() & 0xff);
    return bytes;
}

// AES-128 block by block over a 16 KB buffer.
void BM_DecryptBlocks128(benchmark::State& state)
{
    const std::string key = randomBytes(16, 1);
    muhe::AesDecryptSchedule128 schedule;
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
BENCHMARK(BM_DecryptBlocks128);

// The bytes of a bank in memory, so that only the reader's work is measured.
class MemorySource final : public muhe::ByteSource
{
public:
    explicit MemorySource(const std::string& bytes) : m_bytes(bytes) {}

    std::uint64_t size() const override { return m_bytes.size(); }
    std::size_t read(char* buffer, std::size_t count) override
    {
        const std::size_t taken = std::min(count, m_bytes.size() - m_position);
        std::memcpy(buffer, m_bytes.data() + m_position, taken);
        m_position += taken;
        return taken;
    }

private:
    const std::string& m_bytes;
    std::size_t m_position = 0;
};

// A bank of the given size in MB: prefix and AES-128 text, decrypted piece by piece
// by the reader the bank load uses.
void BM_BankPlaintextReader(benchmark::State& state)
{
    const std::string keyText = "BenchKey0123456";
    const std::size_t plainSize = static_cast<std::size_t>(state.range(0)) << 20;
    const std::string bank = muhe::EncryptBankText(randomBytes(plainSize, 3), keyText, "PREFIX..");
    for (auto _ : state) {
        MemorySource source(bank);
        muhe::BankPlaintextReader reader(source, keyText);
        std::size_t decrypted = 0;
        for (std::string_view piece = reader.next(); !piece.empty(); piece = reader.next()) {
            benchmark::DoNotOptimize(piece.data());
            decrypted += piece.size();
        }
        if (decrypted != plainSize)
            state.SkipWithError("the reader gave a different size");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bank.size() - 8));
}
BENCHMARK(BM_BankPlaintextReader)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
