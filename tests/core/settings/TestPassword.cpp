// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "settings/Password.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// typed and stored are std::string so rows can hold NUL bytes, built with the length-taking
// constructor because a plain literal would end at the first NUL.
struct MatchCase
{
    const char* name;
    std::string typed;
    std::string stored;
    bool matches;
};

class PlainPasswordTest : public testing::TestWithParam<MatchCase>
{};

// A plain stored password must equal the typed one byte for byte. Case, a trailing blank and an
// inner NUL byte all count, and an empty stored password matches only an empty entry.
TEST_P(PlainPasswordTest, Compares)
{
    const MatchCase& c = GetParam();
    EXPECT_EQ(muhe::PasswordMatches(c.typed, c.stored), c.matches);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlainPasswordTest,
    testing::Values(MatchCase{"right", "Secret", "Secret", true}, MatchCase{"wrong", "Secrat", "Secret", false},
                    MatchCase{"otherCase", "secret", "Secret", false}, MatchCase{"prefix", "Secre", "Secret", false},
                    MatchCase{"longer", "Secret1", "Secret", false},
                    MatchCase{"trailingBlankCounts", "Secret ", "Secret", false}, MatchCase{"bothEmpty", "", "", true},
                    MatchCase{"emptyTyped", "", "Secret", false}, MatchCase{"emptyStored", "x", "", false},
                    MatchCase{"gb2312", "\xC3\xDC\xC2\xEB", "\xC3\xDC\xC2\xEB", true},
                    MatchCase{"nulBytesCount", std::string("a\0b", 3), std::string("a\0c", 3), false},
                    MatchCase{"nulBytesEqual", std::string("a\0b", 3), std::string("a\0b", 3), true},
                    // A broken hash string is never compared as plain text.
                    MatchCase{"garbageHashItself", "$argon2id$garbage", "$argon2id$garbage", false},
                    MatchCase{"garbageHashEmpty", "", "$argon2id$garbage", false},
                    MatchCase{"garbageHashText", "garbage", "$argon2id$garbage", false}),
    [](const testing::TestParamInfo<MatchCase>& info) { return info.param.name; });

TEST(HashedPassword, VerifiesOnlyTheRightPassword)
{
    const std::string password = "\xC3\xDC\xC2\xEB Pw1"; // 密码 Pw1
    const std::string hash = muhe::HashPassword(password);
    // rfind with position 0 only looks at the start, so it returns 0 exactly when the hash begins
    // with the argon2id prefix.
    ASSERT_EQ(hash.rfind("$argon2id$", 0), 0u) << hash;

    // PasswordMatches verifies against the hash instead of comparing text, so only the exact
    // password passes and the hash string typed as a password fails.
    EXPECT_TRUE(muhe::PasswordMatches(password, hash));
    EXPECT_FALSE(muhe::PasswordMatches("\xC3\xDC\xC2\xEB pw1", hash)) << "case counts";
    EXPECT_FALSE(muhe::PasswordMatches("\xC3\xDC\xC2\xEB Pw", hash));
    EXPECT_FALSE(muhe::PasswordMatches("", hash));
    EXPECT_FALSE(muhe::PasswordMatches(password + std::string(1, '\0'), hash)) << "a NUL never matches";
    EXPECT_FALSE(muhe::PasswordMatches(hash, hash)) << "the hash is not the password";

    // Salted: hashing again gives another string that verifies just the same.
    const std::string again = muhe::HashPassword(password);
    EXPECT_NE(again, hash);
    EXPECT_TRUE(muhe::PasswordMatches(password, again));
}

// Even the empty password gives a hash, and only the empty entry verifies against it; a single
// blank does not.
TEST(HashedPassword, EmptyPasswordHashesAndVerifies)
{
    const std::string hash = muhe::HashPassword("");
    EXPECT_TRUE(muhe::PasswordMatches("", hash));
    EXPECT_FALSE(muhe::PasswordMatches(" ", hash));
}

// A NUL byte inside the password makes HashPassword throw std::runtime_error, which fits with an
// entry holding a NUL never verifying.
TEST(HashedPassword, RefusesAPasswordThatCannotBeTyped)
{
    EXPECT_THROW(muhe::HashPassword(std::string("a\0b", 3)), std::runtime_error);
}

} // namespace
