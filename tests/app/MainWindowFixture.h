// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// The quiz's windows as the entry builds them (BuildQuizWindows), wired to fakes
// over a temporary program folder, with helpers that answer the windows the way a
// player would and wait for the test's flow to take the next answer.

#include "FakePlatform.h"
#include "IdleWatcher.h"
#include "QuizFlow.h"
#include "QuizRun.h"
#include "QuizWindows.h"
#include "bank/BankWriter.h"
#include "platform/TextCodec.h"
#include "quiz/Judging.h"
#include "stick/BankUpdate.h"
#include "stick/RemovableMedia.h"
#include "untDatamodule.h"
#include "untMain.h"
#include "widgets/ByteLabel.h"
#include "windows/ReviewWindow.h"
#include "windows/untErrorWindow.h"
#include "windows/untManage.h"
#include "windows/untRightWindow.h"
#include "windows/untTotalMark.h"
#include "windows/untpass.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace muhe::app::test {

inline std::string Gb(const char* utf8)
{
    return ToGb(QString::fromUtf8(utf8));
}

// A record whose right answer is the given one of four answers (1..4).
inline std::string Record(int index, int rightAnswer)
{
    static const char* const kPrefixes[] = {"Ａ.", "Ｂ.", "Ｃ.", "Ｄ."};
    std::string answers;
    for (int i = 0; i < 4; ++i) {
        if (i > 0)
            answers += "||";
        answers += kPrefixes[i] + std::string("答案") + std::to_string(index) + "-" + std::to_string(i + 1);
    }
    const std::string right = "答案" + std::to_string(index) + "-" + std::to_string(rightAnswer);
    return Gb(("第" + std::to_string(index) + "题■" + answers + "■" + right).c_str());
}

inline std::vector<std::string> Bank(int lines)
{
    std::vector<std::string> bank;
    for (int i = 1; i <= lines; ++i)
        bank.push_back(Record(i, (i % 4) + 1));
    return bank;
}

inline ByteLabel* Answer(TfrmMAIN& window, int n)
{
    return window.findChild<ByteLabel*>(QStringLiteral("spbtnAnswer%1").arg(n));
}

// The answer line a player should click to be right (or wrong).
inline ByteLabel* Choose(TfrmMAIN& window, bool right)
{
    for (int n = 1; n <= 4; ++n) {
        ByteLabel* label = Answer(window, n);
        if (!label->caption().empty() &&
            muhe::IsRightAnswer(label->caption(), window.lblRightAnswer->caption()) == right)
            return label;
    }
    return nullptr;
}

inline QString ScreenshotPath(const QString& name)
{
    QDir().mkpath(QStringLiteral(MUHE_SCREENSHOT_DIR));
    return QStringLiteral(MUHE_SCREENSHOT_DIR "/") + name;
}

// Calls an action at a widget's next show event, then goes away.
class ShowWatcher final : public QObject
{
public:
    ShowWatcher(QWidget* watched, std::function<void()> action) : QObject(watched), m_action(std::move(action))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && m_action) {
            watched->removeEventFilter(this);
            auto action = std::move(m_action);
            m_action = nullptr;
            deleteLater();
            action();
        }
        return false;
    }

private:
    std::function<void()> m_action;
};

class MainWindowFixture
{
public:
    // The program's folder lies below a name with Chinese characters and blanks,
    // as an operator's "D:\\知识 问答\\" would.
    MainWindowFixture()
    {
        const QString folder = QDir(appDir.path()).absoluteFilePath(QString::fromUtf8("沐禾 问答 kiosk"));
        QDir().mkpath(folder);
        fakes.directories.app = folder.toStdString() + "/";
        QDir(folder).mkpath(QStringLiteral("windows"));
        fakes.directories.windows = fakes.directories.app + "windows";
        // The statistics of the test's own, never the user's.
        options.statisticsPath = QDir(appDir.path()).absoluteFilePath(QStringLiteral("statistics.sqlite"));
    }

    QString appPath(const QString& relative) const { return QString::fromStdString(fakes.directories.app) + relative; }

    void writeBank(const std::vector<std::string>& lines)
    {
        WriteBankFiles(fakes.directories.app + "data", BuildBankFiles(JoinBankLines(lines), "fixture-key-0123"));
    }

    void writeFile(const QString& relative, const QByteArray& content)
    {
        const QString path = appPath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    void writeSettings(const QByteArray& content) { writeFile(QStringLiteral("windows/ThSysOption.dat"), content); }

    // Creates the windows as the entry does; false when the screen was refused.
    bool create()
    {
        platform = std::make_unique<Platform>(fakes.platform());
        WindowOptions used = std::move(options);
        // Feedback windows close at once instead of after two seconds, and the next
        // click is not held back after them; the test of that quiet turns it on.
        used.feedbackTimers = false;
        windows = BuildQuizWindows(*platform, std::move(used));
        if (!windows.created())
            return false;
        main->setWindowState(Qt::WindowNoState);
        main->resize(TfrmMAIN::kDesignClientSize);
        return true;
    }

    // Lets the flow run on until it takes input again: the pause, the feedback
    // window (closed by its timer or by what whileModal arranged), the result window.
    // False when it does not come back within five seconds.
    [[nodiscard]] bool settled()
    {
        return QTest::qWaitFor([this] { return flow->betweenAnswers(); }, 5000);
    }

    // Taps an answer line (or any widget) and waits as above.
    void tap(QWidget* widget)
    {
        QVERIFY(widget);
        QTest::mouseClick(widget, Qt::LeftButton);
        QVERIFY(settled());
    }

    // Lets time pass without input, then lets the idle watcher look.
    void passTime(uint32_t milliseconds)
    {
        fakes.ticks.now += milliseconds;
        main->idleWatcher->check();
    }

    // Creates the windows and shows the main one, which then loads the bank and the settings.
    void start()
    {
        QVERIFY(create());
        show();
    }

    void show()
    {
        main->show();
        QCoreApplication::processEvents(); // the first showing's work is queued behind it
    }

    // Runs action once, when window is next shown (before its own show handler).
    void whenShown(QWidget* window, std::function<void()> action) { new ShowWatcher(window, std::move(action)); }

    // Runs action once, inside the modal loop of window's next showing.
    void whileModal(QWidget* window, std::function<void()> action)
    {
        whenShown(window, [window, action = std::move(action)] { QTimer::singleShot(0, window, action); });
    }

    // Answers the next password prompt with text; counts the prompts.
    void typePasswordNext(const QString& text)
    {
        whileModal(pass.get(), [this, text] {
            ++passwordPrompts;
            pass->edtPass->setText(text);
            pass->bibtnOK->click();
        });
    }

    int passwordPrompts = 0;
    // What create() builds the windows with, besides the feedback timers.
    WindowOptions options;

    QTemporaryDir appDir;
    FakePlatform fakes;
    std::unique_ptr<Platform> platform;
    // The windows as the entry holds them, and names for their parts.
    QuizWindows windows;
    std::unique_ptr<RemovableMedia>& removableMedia = windows.removableMedia;
    std::unique_ptr<BankUpdate>& bankUpdate = windows.bankUpdate;
    std::unique_ptr<TfrmMAIN>& main = windows.main;
    std::unique_ptr<TDataModule2>& dataModule = windows.dataModule;
    std::unique_ptr<TfrmRightWindow>& rightWindow = windows.rightWindow;
    std::unique_ptr<TfrmErrorWindow>& errorWindow = windows.errorWindow;
    std::unique_ptr<TfrmTotalMark>& totalMark = windows.totalMark;
    std::unique_ptr<ReviewWindow>& review = windows.review;
    std::unique_ptr<TfrmPass>& pass = windows.pass;
    std::unique_ptr<TfrmManage>& manage = windows.manage;
    std::unique_ptr<QuizFlow>& flow = windows.flow;
    std::unique_ptr<QuizRun>& run = windows.run;
};

} // namespace muhe::app::test
