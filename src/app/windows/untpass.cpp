// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "windows/untpass.h"

#include "Look.h"
#include "platform/ErrorBoundary.h"
#include "platform/TextCodec.h"
#include "widgets/ByteLabel.h"
#include "widgets/PictureBox.h"
#include "windows/PictureWindow.h"

#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QShowEvent>
#include <utility>

namespace muhe::app {

namespace {

// The password field masks with '#', whatever the style would draw.
class HashMaskStyle final : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '#';
        if (hint == SH_LineEdit_PasswordMaskDelay)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

TfrmPass::TfrmPass(const Platform& platform, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      m_platform(platform)
{
    setObjectName(QStringLiteral("frmPass"));
    setWindowTitle(QStringLiteral("口令验证"));
    setModal(true);
    // Sized for a finger on a touch screen: the program's text sizes, a field and
    // buttons a fingertip tall.
    setFixedSize(kClientSize);
    const QString heiti = QString::fromUtf8("黑体");
    setFont(PixelFont(heiti, 18));

    Label1 = new ByteLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(112, 16, 392, 84);
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1->setCaption(ToGb(QStringLiteral("        要进行下一步操作，系统必须先验证你的合法身份，请输入验证口令：")));

    Image1 = new PictureBox(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(16, 16, 81, 81);
    Image1->setPicture(BuiltInPicture(QStringLiteral("password")));

    edtPass = new QLineEdit(this);
    edtPass->setObjectName(QStringLiteral("edtPass"));
    edtPass->setGeometry(112, 108, 392, 46);
    edtPass->setFont(PixelFont(heiti, 22));
    // A widget does not own its style; as a later child of the dialog it is deleted after the field.
    auto* maskStyle = new HashMaskStyle;
    maskStyle->setParent(this);
    edtPass->setStyle(maskStyle);
    edtPass->setEchoMode(QLineEdit::Password);

    const QFont buttonFont = PixelFont(heiti, 18, true);
    bibtnOK = new QPushButton(QIcon(BuiltInPicture(QStringLiteral("ok"))), QStringLiteral("确定"), this);
    bibtnOK->setObjectName(QStringLiteral("bibtnOK"));
    bibtnOK->setGeometry(256, 196, 120, 48);
    bibtnOK->setFont(buttonFont);
    bibtnOK->setIconSize(QSize(24, 24));
    bibtnOK->setDefault(true);
    connect(bibtnOK, &QPushButton::clicked, this, [this] { m_platform.errors.guard([this] { bibtnOKClick(); }); });

    // No keyboard on a touch screen: the way out without an answer, which counts as no try.
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(384, 196, 120, 48);
    btnCancel->setFont(buttonFont);
    connect(btnCancel, &QPushButton::clicked, this, [this] { m_platform.errors.guard([this] { refuse(); }); });

    lblWait = new QLabel(this);
    lblWait->setObjectName(QStringLiteral("lblWait"));
    lblWait->setGeometry(112, 160, 392, 28);
    lblWait->setFont(PixelFont(heiti, 16));
    SetTextColour(*lblWait, QColor(192, 0, 0));
    lblWait->hide();
    // Often enough that the seconds shown count down evenly.
    m_waitTimer.setInterval(250);
    connect(&m_waitTimer, &QTimer::timeout, this, [this] { m_platform.errors.guard([this] { checkWait(); }); });

    setTabOrder(edtPass, bibtnOK);
    setTabOrder(bibtnOK, btnCancel);
    CentreOnScreen(*this, m_platform.screen);
}

void TfrmPass::FormShow()
{
    m_refused = false;
    edtPass->clear();
    m_waitStart = m_platform.ticks.tickCount();
    m_waitLeft = m_shownWait = std::exchange(m_wait, 0);
    showWait();
    if (isWaiting())
        m_waitTimer.start();
    else
        edtPass->setFocus(Qt::OtherFocusReason);
}

void TfrmPass::setWait(uint32_t milliseconds)
{
    m_wait = milliseconds;
}

void TfrmPass::checkWait()
{
    if (!isWaiting())
        return;
    const uint32_t elapsed = m_platform.ticks.tickCount() - m_waitStart;
    m_waitLeft = elapsed >= m_shownWait ? 0 : m_shownWait - elapsed;
    showWait();
    if (!isWaiting()) {
        m_waitTimer.stop();
        edtPass->setFocus(Qt::OtherFocusReason);
    }
}

void TfrmPass::showWait()
{
    edtPass->setEnabled(!isWaiting());
    bibtnOK->setEnabled(!isWaiting());
    lblWait->setVisible(isWaiting());
    if (isWaiting())
        lblWait->setText(QString::fromUtf8("口令错误次数过多，请 %1 秒后再试。").arg((m_waitLeft + 999) / 1000));
}

void TfrmPass::done(int result)
{
    // A close during the wait would otherwise confirm an empty field as a try.
    if (isWaiting())
        m_refused = true;
    QDialog::done(result);
}

void TfrmPass::hideEvent(QHideEvent* event)
{
    m_waitTimer.stop();
    QDialog::hideEvent(event);
}

void TfrmPass::bibtnOKClick()
{
    accept();
}

void TfrmPass::refuse()
{
    m_refused = true;
    edtPass->clear();
    reject();
}

std::string TfrmPass::password() const
{
    return ToGb(edtPass->text());
}

void TfrmPass::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous()) {
        // The frame's size is known once the window system has shown the window.
        CentreOnScreen(*this, m_platform.screen);
        m_platform.errors.guard([this] { FormShow(); });
    }
}

} // namespace muhe::app
