// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

#include "platform/Platform.h"
#include "quiz/Scoring.h"
#include "settings/OperatorSettings.h"

#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace muhe::app {

// What the exam settings are: the pass mark and the time for each question from the
// settings file, the comments of the score bands (0, 10, … 100) from the comment file.
struct ExamSettings
{
    int32_t passMark = muhe::kDefaultPassMark;
    int32_t answerSeconds = 0;
    std::array<QString, muhe::kScoreBandCount> comments;
};

// What the dialog shows; the run gathers it.
struct ExamSettingsFacts
{
    ExamSettings values;
    QString settingsFile;
    QString commentFile;
    bool commentFileFound = false;
};

// "考试设置", opened from the operator panel: the pass mark, the time for each
// question and the score bands' comments. It only shows and asks: 保存 asks the run
// to save (saveRequested), which closes it when all went into the files or shows why
// not.
class TfrmExamSettings final : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmExamSettings(const Platform& platform, QWidget* parent = nullptr);

    void showSettings(const ExamSettingsFacts& facts);
    void showMessage(const QString& text, bool isError);
    // What the operator entered.
    ExamSettings entered() const;

    QSpinBox* edtPassMark = nullptr;
    QSpinBox* edtAnswerSeconds = nullptr;
    std::array<QLineEdit*, muhe::kScoreBandCount> edtComments{};
    QLabel* lblFiles = nullptr;
    QLabel* lblMessage = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnCancel = nullptr;

Q_SIGNALS:
    void saveRequested(const muhe::app::ExamSettings& settings);

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    Platform m_platform;
};

} // namespace muhe::app
