// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "statistics/StatsView.h"

#include "bank/BankFolder.h"
#include "bank/QuestionList.h"
#include "quiz/QuestionRecord.h"
#include "stats/QuestionIdentity.h"
#include "stats/Sqlite.h"
#include "stats/StatsReader.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QStringDecoder>
#include <exception>
#include <unordered_set>

namespace muhe::app {

namespace {

// One decoder for the whole read: a new one for each of thousands of texts costs more
// than the decoding.
class GbText
{
public:
    // The length comes from the view's size, so the bytes need no terminating zero.
    QString operator()(std::string_view bytes)
    {
        return m_decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    }

private:
    // GB18030 holds GB2312 and GBK: every byte the bank may hold decodes.
    QStringDecoder m_decoder{"GB18030"};
};

} // namespace

// Each set flag adds its words in a fixed order: MaybeWrongKey | TooEasy gives "可能答案有误、太容易", and 0
// gives an empty string.
QString FlagsText(unsigned flags)
{
    QStringList texts;
    if (flags & stats::MaybeWrongKey)
        texts.push_back(QString::fromUtf8("可能答案有误"));
    if (flags & stats::TooHard)
        texts.push_back(QString::fromUtf8("太难"));
    if (flags & stats::TooEasy)
        texts.push_back(QString::fromUtf8("太容易"));
    return texts.join(QString::fromUtf8("、"));
}

// A failing stage returns at once with state and problem set. No file gives Missing; an exception
// from the read or from the analysis gives Unreadable.
StatsView ReadStatsView(const StatsSource& source)
{
    StatsView view;
    QElapsedTimer timer;
    timer.start();
    // A path that is not a regular file, such as a folder, counts as Missing too.
    if (!QFileInfo(source.storePath).isFile()) {
        view.state = StatsView::State::Missing;
        return view;
    }
    stats::StatsData data;
    try {
        stats::ReadStatsFile(source.storePath.toStdString(), data);
    } catch (const stats::StoreError& error) {
        view.state = StatsView::State::Unreadable;
        // Only the store's own error tells busy apart, so the page can say to try again later
        // instead of calling the file damaged.
        view.busy = error.kind() == stats::StoreError::Kind::Busy;
        view.problem = QString::fromStdString(error.what());
        return view;
    } catch (const std::exception& error) {
        view.state = StatsView::State::Unreadable;
        view.problem = QString::fromStdString(error.what());
        return view;
    }
    // restart() returns the time so far and starts anew, so analysisMilliseconds covers the bank,
    // the analysis and the decoding but not the read.
    view.readMilliseconds = timer.restart();

    stats::AnalysisSettings settings;
    settings.nowUtc = source.nowUtc;
    settings.utcOffsetMinutes = source.utcOffsetMinutes;
    QuestionList bank;
    // A bank that fails to load only leaves bankKnown false. The analysis still runs without bank
    // questions, and the loader's message is dropped.
    if (!source.bankFolder.isEmpty()) {
        std::string message;
        view.bankKnown = LoadQuestionBank(BankFolder(source.bankFolder.toStdString()).files(), bank, message);
        if (view.bankKnown) {
            settings.bankQuestions.reserve(bank.size());
            for (std::size_t i = 0; i < bank.size(); ++i) {
                // Lines whose identity comes out as 0 are left out of the bank's questions.
                if (const std::uint64_t identity = stats::QuestionIdentityOfLine(bank.at(i)))
                    settings.bankQuestions.push_back(identity);
            }
        }
    }
    try {
        view.report = stats::AnalyseStats(data, settings);
    } catch (const std::exception& error) {
        view.state = StatsView::State::Unreadable;
        view.problem = QString::fromStdString(error.what());
        return view;
    }

    GbText text;
    view.questions.reserve(view.report.questions.size());
    for (const stats::QuestionFigures& figures : view.report.questions) {
        // figures.question indexes data.questions, whose text and answers are the store's GB
        // bytes, decoded here.
        const stats::StatsQuestion& question = data.questions[figures.question];
        QuestionRow row;
        row.text = text(question.text);
        for (const std::string& answer : question.answers)
            row.answers.push_back(text(answer));
        row.figures = figures;
        view.questions.push_back(std::move(row));
    }
    if (view.bankKnown && !view.report.neverDrawn.empty()) {
        // The data holds no text for them; the bank does. Each once, in the bank's order.
        std::unordered_set<std::uint64_t> never(view.report.neverDrawn.begin(), view.report.neverDrawn.end());
        // Erasing from the set lists each never-drawn identity once, at its first bank line, even
        // when the bank repeats a line.
        for (std::size_t i = 0; i < bank.size(); ++i) {
            const std::uint64_t identity = stats::QuestionIdentityOfLine(bank.at(i));
            if (identity != 0 && never.erase(identity) > 0)
                view.neverDrawn.push_back(text(ParseQuestionRecord(bank.at(i)).question));
        }
    }
    view.analysisMilliseconds = timer.elapsed();
    return view;
}

} // namespace muhe::app
