// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
// The password dialog: what it holds at each showing, what comes back, and how it closes.

#include "FakePlatform.h"
#include "ModalDriver.h"
#include "PasswordGate.h"
#include "TestMain.h"
#include "platform/Fonts.h"
#include "platform/TextCodec.h"
#include "widgets/ByteLabel.h"
#include "windows/untpass.h"

#include <QApplication>
#include <QDir>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QTimer>

using namespace muhe::app;
using namespace muhe::app::test;

namespace {

// Latin text arrives as key presses; Chinese comes from an input method, as committed text.
void Type(QWidget* field, const QString& text)
{
    for (const QChar character : text) {
        if (character.unicode() < 0x80) {
            QTest::keyClicks(field, QString(character));
        } else {
            // Each character goes in as its own event, so a mixed run such as "abc北" reaches the
            // field in order. The 0x80 test sends every non-ASCII character, not only Chinese,
            // through the commit path.
            QInputMethodEvent commit;
            commit.setCommitString(QString(character));
            // A commit string with no preedit inserts the text at the cursor, as a finished
            // composition would. sendEvent delivers it at once, so the next character lands after
            // it.
            QApplication::sendEvent(field, &commit);
        }
    }
}

} // namespace

// Each test builds its own TfrmPass on the stack against the shared fake platform, shows it
// through ExecAndDo or PasswordGate, and checks the dialog after it has closed.
class TestPassDialog final : public QObject
{
    Q_OBJECT

private:
    // The fakes live as long as the test object and no init resets them. A screen size set by one
    // test stays for the tests after it, so any test that depends on the screen sets the size
    // itself.
    FakePlatform m_fakes;

private Q_SLOTS:
    // Runs once, before any test. Fonts measured later, such as in heightForWidth or the
    // pixel-size checks, use the substituted faces.
    void initTestCase() { InstallFontSubstitutes(); }

    // Runs after every test function and after every data row. A dialog left modal or a window
    // left visible fails the test that left it, and the failure names the window by objectName.
    void cleanup()
    {
        QVERIFY(!QApplication::activeModalWidget());
        for (const QWidget* window : QApplication::topLevelWidgets())
            QVERIFY2(!window->isVisible(), qPrintable(window->objectName()));
    }

    void dialogIsAFixedTitledBoxInTheMiddle()
    {
        // An odd size shows that the halves are rounded down by integer division. A frame 530 wide
        // gives x = (1025 - 530) / 2 = 247.
        m_fakes.screen.screenSize = QSize(1025, 721);
        TfrmPass dialog(m_fakes.platform());
        QCOMPARE(dialog.objectName(), QStringLiteral("frmPass"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("口令验证"));
        QCOMPARE(dialog.minimumSize(), QSize(520, 260));
        QCOMPARE(dialog.maximumSize(), QSize(520, 260));
        const Qt::WindowFlags flags = dialog.windowFlags();
        QVERIFY(!flags.testFlag(Qt::FramelessWindowHint));
        QVERIFY(flags.testFlag(Qt::WindowTitleHint));
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));

        QRect frame;
        // The frame geometry includes the title bar and borders, so the centring is checked on the
        // whole window rather than on the client area. It is read while the dialog is up.
        ExecAndDo(dialog, [&](QDialog& shown) { frame = shown.frameGeometry(); });
        QCOMPARE(frame.topLeft(), QPoint((1025 - frame.width()) / 2, (721 - frame.height()) / 2));
    }

    void promptWrapsInsideItsBox()
    {
        TfrmPass dialog(m_fakes.platform());
        QVERIFY(dialog.Label1->wordWrap());
        // The prompt's box is fixed. Its 84 px height is the limit the wrapped text must fit in
        // below.
        QCOMPARE(dialog.Label1->geometry(), QRect(112, 16, 392, 84));
        // rfind with position 0 can only match at the start, so this is a prefix test for eight
        // blanks. The next check shows the ninth character is not a blank, so there are exactly
        // eight.
        QVERIFY(dialog.Label1->caption().rfind("        ", 0) == 0);
        QCOMPARE(dialog.Label1->caption().find_first_not_of(' '), std::size_t(8));
        // heightForWidth gives the height the wrapped caption needs at the label's 392 px width.
        // Keeping it at or under 84 keeps the last line from being cut off.
        QVERIFY2(dialog.Label1->heightForWidth(392) <= 84,
                 qPrintable(QString::number(dialog.Label1->heightForWidth(392))));
    }

    void fieldIsEmptyAndFocusedAtEveryShowing()
    {
        TfrmPass dialog(m_fakes.platform());
        // The field is filled before the first showing. An empty field at show time then proves
        // the dialog clears it each time it is shown, not only when it is built.
        dialog.edtPass->setText(QStringLiteral("left over"));
        // The second round runs after an accepted showing, so the field is cleared again.
        // password() then follows the latest text, not the first.
        for (const char* typed : {"first", "second"}) {
            // The marker stays in place if the lambda never ran, so the empty-string check below
            // fails instead of passing on a default value.
            QString atShow = QStringLiteral("not shown");
            QWidget* focused = nullptr;
            const ModalOutcome outcome = ExecAndDo(dialog, [&](QDialog&) {
                atShow = dialog.edtPass->text();
                focused = dialog.focusWidget();
                QTest::keyClicks(dialog.edtPass, QString::fromLatin1(typed));
                QTest::mouseClick(dialog.bibtnOK, Qt::LeftButton);
            });
            QVERIFY(outcome.closedByAction);
            QCOMPARE(atShow, QString());
            QCOMPARE(focused, dialog.edtPass);
            // For ASCII input the GB bytes are the typed characters, so the expected value is the
            // literal itself.
            QCOMPARE(dialog.password(), std::string(typed));
        }
    }

    void typedTextComesBackAsGbBytes_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("bytes");
        // An empty field gives an empty byte string, not an error.
        QTest::newRow("nothing") << QString() << QByteArray();
        // The upper and lower case letters and the blank come back byte for byte.
        QTest::newRow("letters keep their case") << QStringLiteral("SeCret 1") << QByteArray("SeCret 1");
        // 北京 in GB2312.
        QTest::newRow("chinese and latin") << QStringLiteral("北京abc")
                                           << QByteArray("\xB1\xB1\xBE\xA9"
                                                         "abc");
    }

    void typedTextComesBackAsGbBytes()
    {
        QFETCH(QString, typed);
        QFETCH(QByteArray, bytes);
        TfrmPass dialog(m_fakes.platform());
        ExecAndDo(dialog, [&](QDialog&) {
            Type(dialog.edtPass, typed);
            // Return in the field accepts the dialog, so password() is read after a normal close.
            QTest::keyClick(dialog.edtPass, Qt::Key_Return);
        });
        QCOMPARE(dialog.password(), bytes.toStdString());
    }

    void everyWayOfClosingLeavesTheFieldReadable_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("result");
        // The count of clicked signals from OK. Enter counts one because it is carried out as a
        // click on the default button. Escape and the close button count none.
        QTest::addColumn<int>("okClicks");
        QTest::newRow("OK button") << QStringLiteral("ok") << int(QDialog::Accepted) << 1;
        QTest::newRow("Enter in the field") << QStringLiteral("enter") << int(QDialog::Accepted) << 1;
        QTest::newRow("Escape") << QStringLiteral("escape") << int(QDialog::Rejected) << 0;
        QTest::newRow("close button") << QStringLiteral("close") << int(QDialog::Rejected) << 0;
    }

    void everyWayOfClosingLeavesTheFieldReadable()
    {
        QFETCH(QString, how);
        QFETCH(int, result);
        QFETCH(int, okClicks);
        TfrmPass dialog(m_fakes.platform());
        QSignalSpy clicks(dialog.bibtnOK, &QPushButton::clicked);
        const ModalOutcome outcome = ExecAndDo(dialog, [&](QDialog&) {
            // The text holds '#', the same character the field echoes, so a comparison against the
            // echo could not pass by accident.
            QTest::keyClicks(dialog.edtPass, QStringLiteral("pw#1"));
            if (how == QLatin1String("ok"))
                QTest::mouseClick(dialog.bibtnOK, Qt::LeftButton);
            else if (how == QLatin1String("enter"))
                QTest::keyClick(dialog.edtPass, Qt::Key_Return);
            else if (how == QLatin1String("escape"))
                QTest::keyClick(dialog.edtPass, Qt::Key_Escape);
            else
                dialog.close();
        });
        QVERIFY(outcome.closedByAction);
        QCOMPARE(outcome.result, result);
        QCOMPARE(clicks.count(), okClicks);
        // The result differs from row to row, but password() still returns the field's text after
        // a rejection.
        QCOMPARE(dialog.password(), std::string("pw#1"));
    }

    void fieldEchoesHashesAndTabLeadsToOk()
    {
        TfrmPass dialog(m_fakes.platform());
        QCOMPARE(dialog.edtPass->echoMode(), QLineEdit::Password);
        // The style hint gives the mask character as a code point. Here it must be '#', not the
        // platform's default bullet.
        QCOMPARE(dialog.edtPass->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, dialog.edtPass),
                 int('#'));
        QVERIFY(dialog.bibtnOK->isDefault());
        QCOMPARE(dialog.bibtnOK->text(), QStringLiteral("确定"));
        QCOMPARE(dialog.bibtnOK->iconSize(), QSize(24, 24));

        QString echoed;
        QWidget* afterTab = nullptr;
        ExecAndDo(dialog, [&](QDialog&) {
            // Three Latin letters and one Chinese character give four mask characters: one per
            // character, not one per GB byte.
            Type(dialog.edtPass, QStringLiteral("abc北"));
            echoed = dialog.edtPass->displayText();
            QTest::keyClick(dialog.edtPass, Qt::Key_Tab);
            afterTab = dialog.focusWidget();
            // The slot is called directly, not through a click, so the dialog closes without any
            // input event.
            dialog.bibtnOKClick();
        });
        QCOMPARE(echoed, QStringLiteral("####"));
        QCOMPARE(afterTab, dialog.bibtnOK);
        QCOMPARE(dialog.password(), ToGb(QStringLiteral("abc北")));
    }

    void closingDuringTheWaitIsNoAnswer_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Escape") << QStringLiteral("escape");
        QTest::newRow("close button") << QStringLiteral("close");
        QTest::newRow("Enter") << QStringLiteral("enter");
    }

    void closingDuringTheWaitIsNoAnswer()
    {
        QFETCH(QString, how);
        TfrmPass dialog(m_fakes.platform());
        // A wait of 2500 ms is shown rounded up to whole seconds: ceil(2500 / 1000) = 3, the
        // number in the expected text.
        dialog.setWait(2500);
        bool shut = false;
        QString text;
        const ModalOutcome outcome = ExecAndDo(dialog, [&](QDialog&) {
            // The field and OK must be disabled and the wait label shown at the moment of showing,
            // not only after some later event.
            shut = !dialog.edtPass->isEnabled() && !dialog.bibtnOK->isEnabled() && dialog.lblWait->isVisible();
            text = dialog.lblWait->text();
            // Keys go to the dialog itself, because the disabled field cannot take focus or key
            // events.
            if (how == QLatin1String("escape"))
                QTest::keyClick(&dialog, Qt::Key_Escape);
            else if (how == QLatin1String("enter"))
                QTest::keyClick(&dialog, Qt::Key_Return);
            else
                dialog.close();
        });
        QVERIFY(shut);
        QCOMPARE(text, QString::fromUtf8("口令错误次数过多，请 3 秒后再试。")); // whole seconds, rounded up
        if (how == QLatin1String("enter")) {
            // The shut OK button is no default: Enter leaves the dialog up.
            QVERIFY(!outcome.closedByAction);
        } else {
            QVERIFY(outcome.closedByAction);
        }
        // All three rows leave the dialog refused, including Enter, which did not close it.
        QVERIFY(dialog.refused());

        // The wait belonged to that showing.
        bool waitingAgain = true;
        // No setWait before this showing. Any wait seen now would have been carried over from the
        // previous one.
        ExecAndDo(dialog, [&](QDialog&) {
            waitingAgain = dialog.isWaiting() || !dialog.lblWait->isHidden();
            QTest::keyClicks(dialog.edtPass, QStringLiteral("pw"));
            QTest::keyClick(dialog.edtPass, Qt::Key_Return);
        });
        QVERIFY(!waitingAgain);
        QVERIFY(!dialog.refused());
        QCOMPARE(dialog.password(), std::string("pw"));
    }

    // On a 1024 x 768 touch screen: text at the program's sizes, a field and
    // buttons a fingertip tall, and 取消 to leave without an answer.
    void fitsAFingerOnATouchScreen()
    {
        m_fakes.screen.screenSize = QSize(1024, 768);
        TfrmPass dialog(m_fakes.platform());
        // findChild looks the button up by object name. A null result stops the test at the next
        // line, before it is dereferenced.
        const auto* cancel = dialog.findChild<QPushButton*>(QStringLiteral("btnCancel"));
        QVERIFY(cancel);
        QCOMPARE(cancel->text(), QStringLiteral("取消"));
        // font().pixelSize() is -1 for a font sized in points, so this also requires pixel-sized
        // fonts on these widgets.
        for (const QWidget* text :
             {static_cast<const QWidget*>(dialog.Label1), static_cast<const QWidget*>(dialog.lblWait),
              static_cast<const QWidget*>(dialog.edtPass)})
            QVERIFY2(text->font().pixelSize() >= 16, qPrintable(text->objectName()));
        // The field and both buttons must be at least 44 px tall, with text of at least 16 px.
        for (const QWidget* target : {static_cast<const QWidget*>(dialog.edtPass),
                                      static_cast<const QWidget*>(dialog.bibtnOK), static_cast<const QWidget*>(cancel)})
            QVERIFY2(target->height() >= 44 && target->font().pixelSize() >= 16, qPrintable(target->objectName()));
        QVERIFY(!dialog.bibtnOK->geometry().intersects(cancel->geometry()));
        // Cancel lies wholly inside the dialog, so nothing of it is clipped.
        QVERIFY(dialog.rect().contains(cancel->geometry()));

        QImage shot;
        ExecAndDo(dialog, [&](QDialog& shown) {
            // The whole frame, title bar included, fits on the 1024 x 768 screen.
            QVERIFY(QRect(QPoint(0, 0), QSize(1024, 768)).contains(shown.frameGeometry()));
            QTest::keyClicks(dialog.edtPass, QStringLiteral("secret"));
            shot = dialog.grab().toImage();
            // cancel was found through a pointer to const, and the click needs a non-const widget.
            QTest::mouseClick(const_cast<QPushButton*>(cancel), Qt::LeftButton);
        });
        QVERIFY(shot.save(QStringLiteral(MUHE_SCREENSHOT_DIR "/password-dialog-1024x768.png")));
    }

    // 取消 closes the dialog as refused: the lock stays shut, and it is no try,
    // so it neither logs a wrong password nor brings the wait nearer.
    void cancelIsNoTry()
    {
        // PasswordGate drives the showing here, so the actions are queued before confirm is
        // called.
        TfrmPass dialog(m_fakes.platform());
        auto* cancel = dialog.findChild<QPushButton*>(QStringLiteral("btnCancel"));
        QVERIFY(cancel);
        const muhe::app::Platform platform = m_fakes.platform();
        PasswordGate gate(platform);
        // Clearing the log first means any line found afterwards came from this confirm.
        m_fakes.log.lines.clear();
        // confirm blocks while the dialog is up. A zero-delay timer queued now fires inside that
        // modal loop, types, and clicks Cancel.
        QTimer::singleShot(0, &dialog, [&] {
            QTest::keyClicks(dialog.edtPass, QStringLiteral("right"));
            QTest::mouseClick(cancel, Qt::LeftButton);
        });
        // The field holds the same text that is passed to confirm, yet Cancel makes confirm return
        // false.
        QVERIFY(!gate.confirm(dialog, "right", "operator panel"));
        QVERIFY(dialog.refused());
        QVERIFY(!dialog.isVisible());
        // The failure count stays at zero, so a cancel does not count as a wrong try.
        QCOMPARE(gate.failuresInARow(), 0);
        QVERIFY(m_fakes.log.lines.empty());
    }

    void writesScreenshots()
    {
        // mkpath creates the directory and any missing parents, and it succeeds if they already
        // exist.
        QVERIFY(QDir().mkpath(QStringLiteral(MUHE_SCREENSHOT_DIR)));
        TfrmPass dialog(m_fakes.platform());
        QImage shot;
        ExecAndDo(dialog, [&](QDialog&) {
            QTest::keyClicks(dialog.edtPass, QStringLiteral("secret"));
            // The grab is taken while the dialog is up, with six '#' in the field, before OK
            // closes it.
            shot = dialog.grab().toImage();
            dialog.bibtnOKClick();
        });
        // A null image would mean the grab captured nothing. save would fail for that reason too,
        // but this check says so first.
        QVERIFY(!shot.isNull());
        QVERIFY(shot.save(QStringLiteral(MUHE_SCREENSHOT_DIR "/password-dialog.png")));
    }
};

MUHE_GUI_TEST_MAIN(TestPassDialog)
#include "tst_passdialog.moc"
