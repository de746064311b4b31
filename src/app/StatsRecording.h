// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// What the test's flow tells the usage statistics (src/stats), and the quiz's store.
// Only what the flow decides is passed: the bank, the test's length, each verdict
// with the line tapped and the time it took, and how the test ended. Nothing a
// person types is passed.

#include "platform/Platform.h"
#include "stats/StatsRecorder.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <string>

namespace muhe {
struct QuestionRecord;
}

namespace muhe::app {

// The flow's calls; each returns at once (a real recorder only queues them).
class TestRecorder
{
public:
    virtual ~TestRecorder() = default;
    // A test of `length` questions from the bank of that identity (BankIdentityOfLines).
    virtual void beginTest(const std::string& bankIdentity, int32_t length) = 0;
    // The question up was answered with its shown line `chosenLine` (1..4), right or
    // wrong, `milliseconds` after it was shown.
    virtual void recordAnswer(const muhe::QuestionRecord& question, int32_t chosenLine, bool right,
                              int32_t milliseconds) = 0;
    // The test under way ended; score out of 100 as the quiz counted it.
    virtual void endTest(stats::TestEnd how, int32_t score) = 0;
};

// Where the quiz keeps its statistics: statistics.sqlite in the kiosk session's state
// folder (the unit's StateDirectory, /var/lib/muhe-quiz/statistics), on a desktop in
// the user's application data folder.
QString StatisticsPath(bool kioskSession);

// The quiz's recorder: a StatsRecorder on the file, which writes on a thread of its
// own; a problem with the file goes to the platform's log (the recorder says each
// kind at most once a day), and the quiz goes on.
class StatsRecording final : public TestRecorder
{
public:
    // Creates the file's folder when it is missing.
    StatsRecording(const QString& path, EventLog& log);

    void beginTest(const std::string& bankIdentity, int32_t length) override;
    void recordAnswer(const muhe::QuestionRecord& question, int32_t chosenLine, bool right,
                      int32_t milliseconds) override;
    void endTest(stats::TestEnd how, int32_t score) override;

    // For the operator panel: the store's file, and clearing it (waits for it; false
    // when it could not be cleared, and the log says why).
    const QString& path() const { return m_path; }
    bool clear();
    // Waits until everything recorded so far is written (or dropped).
    void flush();

private:
    QString m_path;
    // Problems come on the recorder's thread; they are logged on this object's.
    QObject m_logContext;
    stats::StatsRecorder m_recorder;
};

} // namespace muhe::app
