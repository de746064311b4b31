// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "platform/SystemPlatform.h"

#include "common/Files.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QScreen>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <map>
#include <thread>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace muhe::app {

namespace {

void showBox(QWidget* parent, QMessageBox::Icon icon, const QString& text, const QString& caption,
             std::chrono::milliseconds closeAfter = {})
{
    // Application modal: every window is blocked while it is up.
    QMessageBox box(icon, caption, text, QMessageBox::Ok, parent);
    box.setWindowModality(Qt::ApplicationModal);
    if (closeAfter.count() > 0) {
        auto* closer = new QTimer(&box);
        closer->setObjectName(QStringLiteral("closeTimer"));
        closer->setSingleShot(true);
        closer->setInterval(closeAfter);
        QObject::connect(closer, &QTimer::timeout, &box, &QMessageBox::accept);
        closer->start();
    }
    box.exec();
}

} // namespace

void SystemMessageBoxes::showInfo(const QString& text, const QString& caption)
{
    showBox(m_parent, QMessageBox::Information, text, caption);
}

void SystemMessageBoxes::showError(const QString& text, const QString& caption)
{
    showBox(m_parent, QMessageBox::Critical, text, caption);
}

void SystemMessageBoxes::showClosingAfter(MessageKind kind, const QString& text, const QString& caption,
                                          std::chrono::milliseconds closeAfter)
{
    showBox(m_parent, kind == MessageKind::Info ? QMessageBox::Information : QMessageBox::Critical, text, caption,
            closeAfter);
}

std::string SystemDirectories::appPath() const
{
    const QString folder = QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
    std::string path = folder.toStdString();
    const char separator = static_cast<char>(QDir::separator().toLatin1());
    if (path.empty() || path.back() != separator)
        path.push_back(separator);
    return path;
}

std::string SystemDirectories::windowsDir() const
{
    // A second copy with settings of its own, or a test, names its folder.
    const QByteArray folder = qgetenv("MUHE_SETTINGS_DIR");
    if (!folder.isEmpty())
        return folder.toStdString();
#ifdef Q_OS_WIN
    char buffer[MAX_PATH + 1] = {};
    const UINT length = GetWindowsDirectoryA(buffer, sizeof buffer);
    // A folder that does not fit the buffer counts as not found.
    if (length == 0 || length > MAX_PATH)
        return {};
    return std::string(buffer, length);
#else
    return MUHE_SETTINGS_DIR;
#endif
}

QSize PrimaryScreen::size() const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->size() : QSize();
}

QRect PrimaryScreen::geometryOf(const QWidget* window) const
{
    const QScreen* screen = window ? window->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect();
}

void StandardErrorLog::write(const std::string& line)
{
    // One write per line, flushed at once: a kiosk that dies keeps its last words.
    const std::string withEnd = line + '\n';
    std::fwrite(withEnd.data(), 1, withEnd.size(), stderr);
    std::fflush(stderr);
}

uint32_t SteadyTickCounter::tickCount() const
{
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

struct MultimediaSoundPlayer::Effects
{
    std::map<std::string, std::unique_ptr<QSoundEffect>> byPath;
};

MultimediaSoundPlayer::MultimediaSoundPlayer() : m_effects(std::make_unique<Effects>()) {}

MultimediaSoundPlayer::~MultimediaSoundPlayer() = default;

void MultimediaSoundPlayer::playAsync(const std::string& path)
{
    if (!FileExists(path))
        return;
    for (auto& [otherPath, effect] : m_effects->byPath)
        effect->stop();
    std::unique_ptr<QSoundEffect>& effect = m_effects->byPath[path];
    if (!effect) {
        effect = std::make_unique<QSoundEffect>();
        effect->setSource(QUrl::fromLocalFile(QString::fromStdString(path)));
    }
    // Without a sound device the effect reports an error and stays silent;
    // play() never blocks, and a sound that is still loading plays once loaded.
    effect->play();
}

} // namespace muhe::app
