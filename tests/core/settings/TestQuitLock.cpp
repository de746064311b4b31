// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "settings/QuitLock.h"

#include <gtest/gtest.h>
#include <string>

using muhe::QuitLock;

namespace {

// One row gives the inputs (kiosk session or not, quit flag, stored password) and the three
// expected outputs: the lock, whether the panel may quit, and DescribeQuitLock's log line.
struct LockCase
{
    const char* name;
    bool kiosk;
    bool quitPassOn;
    std::string sysPass;
    QuitLock lock;
    bool panelMayQuit;
    const char* logged;
};

class QuitLockTest : public testing::TestWithParam<LockCase>
{};

// All three functions get the same inputs, so the logged line must agree with the decision for
// each row.
TEST_P(QuitLockTest, Decides)
{
    const LockCase& c = GetParam();
    EXPECT_EQ(muhe::QuitLockFor(c.kiosk, c.quitPassOn, c.sysPass), c.lock);
    EXPECT_EQ(muhe::PanelMayQuit(c.kiosk, c.sysPass), c.panelMayQuit);
    EXPECT_EQ(muhe::DescribeQuitLock(c.kiosk, c.quitPassOn, c.sysPass), c.logged);
}

// A stored value in argon2id hash form; the kioskOnHash row shows it counts as a set password just
// like plain text.
const std::string kHash = "$argon2id$v=19$m=65536,t=2,p=1$c2FsdHNhbHQ$aGFzaA";

// In the kiosk session the lock is Password only when the flag is on and the password is
// non-empty; otherwise it is Barred. PanelMayQuit depends only on the session and on whether a
// password is set. It is true everywhere outside the kiosk session, and inside it whenever a
// password exists, even with the flag off.
INSTANTIATE_TEST_SUITE_P(Cases, QuitLockTest,
                         testing::Values(
                             // Outside the kiosk session the operator's settings rule, an empty password included.
                             LockCase{"desktopOff", false, false, "x", QuitLock::Open, true, "quit lock off"},
                             LockCase{"desktopOn", false, true, "x", QuitLock::Password, true, "quit lock on"},
                             LockCase{"desktopOnEmpty", false, true, "", QuitLock::Password, true,
                                      "quit lock on with an empty password (an empty field quits)"},
                             LockCase{"desktopOffEmpty", false, false, "", QuitLock::Open, true, "quit lock off"},
                             // In it, only a lock with a password that is set lets anyone out.
                             LockCase{"kioskOn", true, true, "x", QuitLock::Password, true, "quit lock on"},
                             LockCase{"kioskOnHash", true, true, kHash, QuitLock::Password, true, "quit lock on"},
                             LockCase{"kioskOnEmpty", true, true, "", QuitLock::Barred, false,
                                      "quit button barred in the kiosk session: no quit password set"},
                             LockCase{"kioskOffWithPassword", true, false, "x", QuitLock::Barred, true,
                                      "quit button barred in the kiosk session: no quit password set"},
                             LockCase{"kioskOffEmpty", true, false, "", QuitLock::Barred, false,
                                      "quit button barred in the kiosk session: no quit password set"}),
                         [](const testing::TestParamInfo<LockCase>& info) { return info.param.name; });

} // namespace
