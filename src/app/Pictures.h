// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// The pictures built into the program as Qt resources.

#include <QPixmap>
#include <QString>

namespace muhe::app::pictures {

inline constexpr char kBackground[] = "background";
inline constexpr char kPointer[] = "pointer";
inline constexpr char kBanner[] = "banner";
inline constexpr char kStart[] = "start";
inline constexpr char kStartPressed[] = "start-pressed";
inline constexpr char kRestart[] = "restart";
inline constexpr char kRestartPressed[] = "restart-pressed";
inline constexpr char kQuestionEmblem[] = "question-emblem";
inline constexpr char kScorePanel[] = "score-panel";
inline constexpr char kProgressPanel[] = "progress-panel";
inline constexpr char kQuit[] = "quit";

inline QPixmap Load(const char* name)
{
    return QPixmap(QStringLiteral(":/pictures/") + QLatin1String(name) + QStringLiteral(".png"));
}

} // namespace muhe::app::pictures
