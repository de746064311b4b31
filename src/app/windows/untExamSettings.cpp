// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "windows/untExamSettings.h"

#include "Look.h"
#include "platform/ErrorBoundary.h"
#include "windows/PictureWindow.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QVBoxLayout>

namespace muhe::app {

namespace {

// The dialog keeps this one client size; setFixedSize below applies it, so the layout must fit
// within 800 by 640.
constexpr QSize kClientSize{800, 640};
// Far more than the result window's line shows; the file itself takes 2047 bytes.
constexpr int kMaxCommentCharacters = 200;

// The white bold name beside or above a field, parented to the dialog so it is deleted with it.
QLabel* FieldName(QWidget* parent, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setFont(PixelFont(QString::fromUtf8("黑体"), 18, true));
    SetTextColour(*label, Qt::white);
    return label;
}

// Band b covers the scores from b·kScoreBandWidth up to one below the next band's start. The last
// band is named by its lower bound alone.
QString BandName(int band)
{
    const int low = band * muhe::kScoreBandWidth;
    if (band == muhe::kScoreBandCount - 1)
        return QString::fromUtf8("%1 分").arg(low);
    return QString::fromUtf8("%1–%2 分").arg(low).arg(low + muhe::kScoreBandWidth - 1);
}

} // namespace

// Save does not close the dialog. It sends what is entered through saveRequested and leaves the
// dialog open, so the receiver can report the outcome with showMessage. Cancel rejects the dialog.
TfrmExamSettings::TfrmExamSettings(const Platform& platform, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      m_platform(platform)
{
    setObjectName(QStringLiteral("frmExamSettings"));
    setWindowTitle(QString::fromUtf8("考试设置"));
    setModal(true);
    setFixedSize(kClientSize);

    QLabel* heading = MakePanelHeading(this, "考试设置");
    const QFont fieldFont = PixelFont(QString::fromUtf8("黑体"), 20, true);

    edtPassMark = new QSpinBox(this);
    edtPassMark->setObjectName(QStringLiteral("edtPassMark"));
    edtPassMark->setRange(0, muhe::kMaxPassMark);
    edtPassMark->setSuffix(QString::fromUtf8(" 分"));
    edtPassMark->setMinimumSize(120, 46);
    edtPassMark->setFont(fieldFont);
    edtPassMark->setAlignment(Qt::AlignCenter);

    edtAnswerSeconds = new QSpinBox(this);
    edtAnswerSeconds->setObjectName(QStringLiteral("edtAnswerSeconds"));
    // A minimum of 0 lets the spin box show its special value text, 不限时, in place of "0 秒".
    edtAnswerSeconds->setRange(0, muhe::kMaxAnswerSeconds);
    edtAnswerSeconds->setSpecialValueText(QString::fromUtf8("不限时"));
    edtAnswerSeconds->setSuffix(QString::fromUtf8(" 秒"));
    edtAnswerSeconds->setMinimumSize(140, 46);
    edtAnswerSeconds->setFont(fieldFont);
    edtAnswerSeconds->setAlignment(Qt::AlignCenter);

    auto* numbers = new QHBoxLayout;
    numbers->addWidget(FieldName(this, QString::fromUtf8("及格分数")));
    numbers->addWidget(edtPassMark);
    numbers->addSpacing(30);
    numbers->addWidget(FieldName(this, QString::fromUtf8("答题限时（每题）")));
    numbers->addWidget(edtAnswerSeconds);
    numbers->addStretch(1);

    auto* hint = new QLabel(QString::fromUtf8("得分达到及格分数为“通过”。限时为 %1 到 %2 秒，0 为不限时；"
                                              "时间到未作答，按答错计。")
                                .arg(muhe::kMinAnswerSeconds)
                                .arg(muhe::kMaxAnswerSeconds),
                            this);
    hint->setWordWrap(true);
    hint->setFont(PixelFont(QString::fromUtf8("黑体"), 15));
    SetTextColour(*hint, QColor(255, 240, 220));

    auto* comments = new QGridLayout;
    comments->setHorizontalSpacing(10);
    comments->setVerticalSpacing(6);
    // The bands fill two column pairs, top to bottom and then the second pair. With five bands,
    // kRows is 3, and band 4 goes to row 1, with its name in column 2 and its edit in column 3.
    constexpr int kRows = (muhe::kScoreBandCount + 1) / 2;
    for (int band = 0; band < muhe::kScoreBandCount; ++band) {
        auto* edit = new QLineEdit(this);
        // Each edit is named after its band's lowest score, so the names follow kScoreBandWidth.
        edit->setObjectName(QStringLiteral("edtComment%1").arg(band * muhe::kScoreBandWidth));
        edit->setMaxLength(kMaxCommentCharacters);
        edit->setMinimumHeight(36);
        edit->setFont(PixelFont(QString::fromUtf8("黑体"), 17));
        edtComments[static_cast<std::size_t>(band)] = edit;
        auto* name = new QLabel(BandName(band), this);
        name->setFont(PixelFont(QString::fromUtf8("黑体"), 16, true));
        SetTextColour(*name, Qt::white);
        const int row = band % kRows;
        const int column = band / kRows * 2;
        comments->addWidget(name, row, column);
        comments->addWidget(edit, row, column + 1);
    }
    // Only the two edit columns (1 and 3) take spare width; the band names keep their natural
    // width.
    comments->setColumnStretch(1, 1);
    comments->setColumnStretch(3, 1);

    lblFiles = MakePanelLabel(this, "lblFiles");
    lblFiles->setFont(PixelFont(QString::fromUtf8("黑体"), 14));

    lblMessage = new QLabel(this);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    // Plain text, so a message is shown exactly as given and is never read as rich text.
    lblMessage->setTextFormat(Qt::PlainText);
    lblMessage->setWordWrap(true);
    lblMessage->setFont(PixelFont(QString::fromUtf8("黑体"), 16, true));
    // The message stays hidden until showMessage is called; each showing by the caller hides it
    // again (showEvent).
    lblMessage->hide();

    btnSave = MakePanelButton(this, "btnSave", "保存", kGreenButton);
    btnCancel = MakePanelButton(this, "btnCancel", "取消", kGreyButton);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnSave, 1);
    buttons->addWidget(btnCancel, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(22, 12, 22, 16);
    layout->setSpacing(8);
    layout->addWidget(heading);
    layout->addLayout(numbers);
    layout->addWidget(hint);
    layout->addWidget(FieldName(this, QString::fromUtf8("评语（结果窗口按得分显示）")));
    layout->addLayout(comments);
    layout->addWidget(lblFiles);
    layout->addWidget(lblMessage);
    layout->addStretch(1);
    layout->addLayout(buttons);

    connect(btnSave, &QPushButton::clicked, this,
            [this] { m_platform.errors.guard([this] { Q_EMIT saveRequested(entered()); }); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { m_platform.errors.guard([this] { reject(); }); });
}

void TfrmExamSettings::showSettings(const ExamSettingsFacts& facts)
{
    // The dialog loads the values each time it is shown; comments are read by band index, matching
    // the order in which edtComments was filled.
    edtPassMark->setValue(facts.values.passMark);
    edtAnswerSeconds->setValue(facts.values.answerSeconds);
    for (std::size_t band = 0; band < edtComments.size(); ++band)
        edtComments[band]->setText(facts.values.comments[band]);
    QString files = QString::fromUtf8("及格分数和限时存入 %1\n评语存入 %2").arg(facts.settingsFile, facts.commentFile);
    // Without a comment file, the note tells the operator what the result window shows until the
    // first save.
    if (!facts.commentFileFound)
        files += QString::fromUtf8("（尚不存在：每个得分都显示“继续加油!”，保存后按上面的评语）");
    lblFiles->setText(files);
}

// Reads the fields as they stand now, whether saved or not. Save calls it at the moment of the
// click.
ExamSettings TfrmExamSettings::entered() const
{
    ExamSettings settings;
    settings.passMark = edtPassMark->value();
    settings.answerSeconds = edtAnswerSeconds->value();
    for (std::size_t band = 0; band < edtComments.size(); ++band)
        settings.comments[band] = edtComments[band]->text();
    return settings;
}

// The same label carries both errors and confirmations; SetNoticeStyle picks the look from
// isError.
void TfrmExamSettings::showMessage(const QString& text, bool isError)
{
    lblMessage->setText(text);
    SetNoticeStyle(*lblMessage, isError);
    lblMessage->show();
}

void TfrmExamSettings::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show, such as the window system restoring the window, keeps the last message
    // and the window's place. A show by the caller clears the message and centres the dialog on
    // the screen that holds its parent.
    if (!event->spontaneous()) {
        lblMessage->hide();
        CentreOnScreen(*this, m_platform.screen);
    }
}

// The panel background is painted over the whole client area in place of the dialog's default
// fill.
void TfrmExamSettings::paintEvent(QPaintEvent*)
{
    PaintPanelBackground(*this);
}

} // namespace muhe::app
