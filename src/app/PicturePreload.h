// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// The next question's picture, read and decoded on a worker thread while the
// feedback window is up (a test's questions are drawn at its start, so the next one
// is known). The worker runs ReadBankPicture and DecodePicture: the same checks and
// limits as a picture read when its question comes up. It logs nothing: a preload
// that fails, or is not done when its question comes up, is dropped, and the question
// reads its picture as it would without one (which logs a problem once).
//
// One preload at a time, so at most one decoded picture waits besides the one shown:
// a new start or drop() abandons the one before; a worker that has not begun its
// part for an abandoned preload skips it, and what it finishes is thrown away.

#include "BankPictures.h"

#include <QImage>
#include <QObject>
#include <QSize>
#include <QThreadPool>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace muhe::app {

class PicturePreload final : public QObject
{
    Q_OBJECT

public:
    // The device pixels the picture is drawn at, given the size its file declares;
    // asked on the window's thread once the file is read. Empty: it is not drawn.
    using DrawnSize = std::function<QSize(QSize declared)>;

    explicit PicturePreload(QObject* parent = nullptr);
    // Waits for the worker's part under way.
    ~PicturePreload() override;

    // Reads pictures/<name> below bankFolder on the worker, then decodes it at drawnSize.
    void start(std::string bankFolder, std::string name, DrawnSize drawnSize);
    void drop();

    // What a finished preload of name below bankFolder holds: the file as read and
    // checked, and the picture decoded at size. Nothing when there is no such
    // preload, it is not finished, or it failed.
    struct Result
    {
        PictureFile file;
        QImage image;
        QSize size;
    };
    std::optional<Result> take(const std::string& bankFolder, const std::string& name);

    // Whether a preload is finished and its picture waits (for the benchmark and the tests).
    bool ready() const;

Q_SIGNALS:
    // The preload is over: its picture is decoded and waits (ok), or it failed. Not
    // said for one abandoned.
    void finished(bool ok);

private:
    struct Job;
    void fileRead(const std::shared_ptr<Job>& job);
    void decoded(const std::shared_ptr<Job>& job);

    std::shared_ptr<Job> m_job;
    DrawnSize m_drawnSize;
    // One worker: a preload abandoned before its worker began costs nothing.
    QThreadPool m_pool;
};

} // namespace muhe::app
