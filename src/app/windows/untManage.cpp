// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "windows/untManage.h"

#include "Look.h"
#include "platform/ErrorBoundary.h"
#include "windows/PictureWindow.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QVBoxLayout>

namespace muhe::app {

namespace {

constexpr QSize kClientSize{680, 540};

QString OnOff(bool on)
{
    return on ? QString::fromUtf8("开") : QString::fromUtf8("关");
}

// Buttons as big as a fingertip, with no hover look that a tap would leave behind.
QPushButton* MakeButton(QWidget* parent, const char* name, const char* text, const char* top, const char* bottom)
{
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    button->setObjectName(QLatin1String(name));
    button->setMinimumHeight(46);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(PixelFont(QString::fromUtf8("黑体"), 18, true));
    button->setStyleSheet(QStringLiteral("QPushButton { color: white; border: 2px solid rgba(255,255,255,150);"
                                         " border-radius: 12px; padding: 4px 14px;"
                                         " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2); }"
                                         " QPushButton:pressed { background: %2; }")
                              .arg(QLatin1String(top), QLatin1String(bottom)));
    return button;
}

QLabel* MakePanelLabel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(PixelFont(QString::fromUtf8("黑体"), 16));
    label->setStyleSheet(QStringLiteral("QLabel { color: rgb(90,40,10); background: rgba(255,252,242,225);"
                                        " border-radius: 10px; padding: 8px 12px; }"));
    return label;
}

} // namespace

TfrmManage::TfrmManage(const Platform& platform, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      m_platform(platform)
{
    setObjectName(QStringLiteral("frmManage"));
    setWindowTitle(QString::fromUtf8("运行管理"));
    setModal(true);
    setFixedSize(kClientSize);

    auto* heading = new QLabel(QString::fromUtf8("运行管理"), this);
    heading->setObjectName(QStringLiteral("lblHeading"));
    heading->setFont(PixelFont(QString::fromUtf8("黑体"), 30, true));
    SetTextColour(*heading, Qt::white);

    lblBank = MakePanelLabel(this, "lblBank");
    lblSettings = MakePanelLabel(this, "lblSettings");

    lblWarning = new QLabel(QString::fromUtf8("退出口令为空：任何人都可以退出"), this);
    lblWarning->setObjectName(QStringLiteral("lblWarning"));
    lblWarning->setFont(PixelFont(QString::fromUtf8("黑体"), 18, true));
    lblWarning->setStyleSheet(QStringLiteral("QLabel { color: white; background: rgb(200,30,20);"
                                             " border-radius: 10px; padding: 6px 12px; }"));
    lblWarning->hide();

    lblMessage = new QLabel(this);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    lblMessage->setTextFormat(Qt::PlainText);
    lblMessage->setWordWrap(true);
    lblMessage->setFont(PixelFont(QString::fromUtf8("黑体"), 16, true));
    lblMessage->hide();

    edtTestCount = new QSpinBox(this);
    edtTestCount->setObjectName(QStringLiteral("edtTestCount"));
    edtTestCount->setRange(1, 9999);
    edtTestCount->setMinimumSize(110, 46);
    edtTestCount->setFont(PixelFont(QString::fromUtf8("黑体"), 20, true));
    edtTestCount->setAlignment(Qt::AlignCenter);

    const char* blueTop = "rgb(90,170,240)";
    const char* blueBottom = "rgb(20,90,190)";
    btnReload = MakeButton(this, "btnReload", "重新载入题库", blueTop, blueBottom);
    btnTestCount = MakeButton(this, "btnTestCount", "本次测试题数", blueTop, blueBottom);
    btnHome = MakeButton(this, "btnHome", "返回首页", "rgb(250,170,60)", "rgb(210,100,20)");
    btnQuitProgram = MakeButton(this, "btnQuitProgram", "退出程序", "rgb(240,90,70)", "rgb(170,20,20)");
    btnClose = MakeButton(this, "btnClose", "关闭", "rgb(150,150,150)", "rgb(90,90,90)");

    auto* testCountRow = new QHBoxLayout;
    testCountRow->addWidget(edtTestCount);
    testCountRow->addWidget(btnTestCount, 1);
    auto* actions = new QGridLayout;
    actions->addWidget(btnReload, 0, 0);
    actions->addLayout(testCountRow, 0, 1);
    actions->addWidget(btnHome, 1, 0);
    actions->addWidget(btnQuitProgram, 1, 1);
    actions->addWidget(btnClose, 2, 0, 1, 2);
    actions->setColumnStretch(0, 1);
    actions->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(22, 14, 22, 18);
    layout->setSpacing(10);
    layout->addWidget(heading);
    layout->addWidget(lblBank);
    layout->addWidget(lblSettings);
    layout->addWidget(lblWarning);
    layout->addWidget(lblMessage);
    layout->addStretch(1);
    layout->addLayout(actions);

    auto guarded = [this](auto action) { return [this, action] { m_platform.errors.guard(action); }; };
    connect(btnReload, &QPushButton::clicked, this, guarded([this] { Q_EMIT reloadRequested(); }));
    connect(btnTestCount, &QPushButton::clicked, this,
            guarded([this] { Q_EMIT testCountRequested(edtTestCount->value()); }));
    connect(btnHome, &QPushButton::clicked, this, guarded([this] { done(BackToStart); }));
    connect(btnQuitProgram, &QPushButton::clicked, this, guarded([this] { done(QuitProgram); }));
    connect(btnClose, &QPushButton::clicked, this, guarded([this] { reject(); }));
}

namespace {

// The zoom is settled before the first window exists, so the one in force differs
// from the file's when the screen could not hold it, or when the file has changed
// since the start.
QString zoomText(const muhe::ZoomSetting& setting, double inForce, bool lowered)
{
    const int percentInForce = qRound(inForce * 100);
    QString current = QString::number(percentInForce) + QLatin1Char('%');
    if (setting.automatic)
        return QString::fromUtf8("自动（当前 %1）").arg(current);
    if (setting.percent == percentInForce)
        return current;
    if (lowered)
        return QString::fromUtf8("%1%（屏幕放不下，当前 %2）").arg(setting.percent).arg(current);
    return QString::fromUtf8("%1%（当前 %2，重新启动后生效）").arg(setting.percent).arg(current);
}

} // namespace

void TfrmManage::showFacts(const RunFacts& facts)
{
    const QLocale locale(QLocale::Chinese, QLocale::China);
    lblBank->setText(
        QString::fromUtf8("题库\n数据文件夹：%1\ndict.dat：%2 字节，%3 行，其中可以作答 %4 题\n载入于 %5，用时 %6 毫秒")
            .arg(facts.dataFolder, locale.toString(qint64{facts.dictBytes}), locale.toString(qint64{facts.lines}),
                 locale.toString(qint64{facts.answerable}), facts.loadedAt,
                 locale.toString(qint64{facts.loadMilliseconds})));

    QString source = facts.settingsFileFound
                         ? QString::fromUtf8("设置（来自 %1）").arg(facts.settingsFile)
                         : QString::fromUtf8("设置（%1 不存在，使用默认值）").arg(facts.settingsFile);
    QString testCount = QString::number(facts.testCount);
    if (facts.testCount != facts.settingsTestCount)
        testCount += QString::fromUtf8("（本次运行；设置为 %1）").arg(facts.settingsTestCount);
    const QString idle =
        facts.idleSeconds > 0 ? QString::fromUtf8("%1 秒").arg(facts.idleSeconds) : QString::fromUtf8("关");
    const QString zoom = zoomText(facts.zoom, facts.zoomInForce, facts.zoomLowered);
    lblSettings->setText(source + QString::fromUtf8("\n每次测试题数：%1\n退出需要口令：%2    Ctrl+S 需要口令：%3\n"
                                                    "无人操作返回首页：%4\n缩放：%5")
                                      .arg(testCount, OnOff(facts.quitPassOn), OnOff(facts.enterPassOn), idle, zoom));
    lblWarning->setVisible((facts.quitPassOn || facts.enterPassOn) && facts.passwordEmpty);
    edtTestCount->setValue(facts.testCount);
}

void TfrmManage::showMessage(const QString& text, bool isError)
{
    lblMessage->setText(text);
    lblMessage->setStyleSheet(isError ? QStringLiteral("QLabel { color: white; background: rgb(200,30,20);"
                                                       " border-radius: 10px; padding: 6px 12px; }")
                                      : QStringLiteral("QLabel { color: white; background: rgb(0,128,0);"
                                                       " border-radius: 10px; padding: 6px 12px; }"));
    lblMessage->show();
}

void TfrmManage::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous()) {
        // Each opening starts without the last one's message.
        lblMessage->hide();
        CentreOnScreen(*this, m_platform.screen);
    }
}

void TfrmManage::paintEvent(QPaintEvent*)
{
    // The quiz's own warm background, darkened a little so the white heading reads.
    QPainter painter(this);
    painter.drawPixmap(rect(), BuiltInPicture(QStringLiteral("background")));
    painter.fillRect(rect(), QColor(60, 20, 0, 70));
}

} // namespace muhe::app
