// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "PicturePreload.h"

#include <QMetaObject>
#include <atomic>
#include <utility>

namespace muhe::app {

// Written by the worker before it posts to the window's thread, read there after the
// post (the event queue orders the two); `abandoned` alone is shared while both run.
struct PicturePreload::Job
{
    // Only Done lets take() hand the picture out; Failed and the two working stages give nothing.
    enum class Stage { Reading, Decoding, Done, Failed };

    std::string folder;
    std::string name;
    // Atomic because drop() sets it on the window's thread while the worker may be reading it.
    std::atomic<bool> abandoned{false};
    std::optional<PictureFile> file;
    QSize size;
    QImage image;
    // The window's thread only.
    Stage stage = Stage::Reading;
};

PicturePreload::PicturePreload(QObject* parent) : QObject(parent)
{
    // A single thread: a new job's read queues behind the one running, and a queued abandoned job
    // returns at its first check.
    m_pool.setMaxThreadCount(1);
}

PicturePreload::~PicturePreload()
{
    drop();
    // The workers' lambdas capture this, so the destructor waits for the part under way; calls
    // they post afterwards have this as their context, and Qt drops them once it is gone.
    m_pool.waitForDone();
}

void PicturePreload::start(std::string bankFolder, std::string name, DrawnSize drawnSize)
{
    drop();
    auto job = std::make_shared<Job>();
    job->folder = std::move(bankFolder);
    job->name = std::move(name);
    m_job = job;
    m_drawnSize = std::move(drawnSize);
    // The lambda holds its own reference to the job, so the Job outlives drop() and a newer
    // start().
    m_pool.start([this, job] {
        if (job->abandoned)
            return;
        PictureRead read = ReadBankPicture(job->folder, job->name);
        job->file = std::move(read.file);
        // Queued, so fileRead runs on the window's thread, where it can compare the job with
        // m_job.
        QMetaObject::invokeMethod(
            this, [this, job] { fileRead(job); }, Qt::QueuedConnection);
    });
}

void PicturePreload::drop()
{
    if (m_job)
        m_job->abandoned = true;
    m_job.reset();
    m_drawnSize = nullptr;
}

void PicturePreload::fileRead(const std::shared_ptr<Job>& job)
{
    // A superseded or dropped job: its result is thrown away and finished is not emitted.
    if (job != m_job)
        return;
    // A failed read, no size callback, or an empty size from it all end as Failed with
    // finished(false).
    const QSize size = job->file && m_drawnSize ? m_drawnSize(job->file->size) : QSize();
    if (size.isEmpty()) {
        job->stage = Job::Stage::Failed;
        Q_EMIT finished(false);
        return;
    }
    job->size = size;
    job->stage = Job::Stage::Decoding;
    m_pool.start([this, job] {
        if (job->abandoned)
            return;
        job->image = DecodePicture(*job->file, job->size);
        QMetaObject::invokeMethod(
            this, [this, job] { decoded(job); }, Qt::QueuedConnection);
    });
}

void PicturePreload::decoded(const std::shared_ptr<Job>& job)
{
    if (job != m_job)
        return;
    // A null image means the decode failed.
    job->stage = job->image.isNull() ? Job::Stage::Failed : Job::Stage::Done;
    Q_EMIT finished(job->stage == Job::Stage::Done);
}

std::optional<PicturePreload::Result> PicturePreload::take(const std::string& bankFolder, const std::string& name)
{
    // Copied before drop() resets m_job; any take therefore ends the preload, whether or not it
    // matches.
    const std::shared_ptr<Job> job = m_job;
    drop();
    if (!job || job->stage != Job::Stage::Done || job->folder != bankFolder || job->name != name)
        return std::nullopt;
    // The file and image are moved out; the job is already dropped, so nothing reads them again.
    return Result{std::move(*job->file), std::move(job->image), job->size};
}

bool PicturePreload::ready() const
{
    // True only for the current job, and only once its decode has succeeded.
    return m_job && m_job->stage == Job::Stage::Done;
}

} // namespace muhe::app
