// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "KioskSession.h"

#include <QtGlobal>

namespace muhe::app {

bool IsKioskSession()
{
    // Only the exact value "1" makes a kiosk run; an unset, empty or any other value gives a
    // desktop run.
    return qEnvironmentVariable("MUHE_KIOSK") == QLatin1String("1");
}

QString KioskBankMessage(const QString& message)
{
    // The seconds written into the message come from kBankMessageCloseAfter (60), so the text
    // always matches the close-after time.
    return message + QString::fromUtf8("\n\n请把完好的题库文件（dict.dat 和 dict2.dat）放入题库文件夹。\n"
                                       "本提示 %1 秒后自动关闭，随后程序会自行重新载入题库。")
                         .arg(kBankMessageCloseAfter.count());
}

QString QuitBarredNotice()
{
    return QString::fromUtf8("必须先设置退出口令，才能退出本程序。\n需要帮助时，请联系现场的工作人员。");
}

} // namespace muhe::app
