#include "app/FileSaveThread.h"

#include "core/base/Locking.h"

#include "formats/registry/FileFormatManager.h"
#include "formats/FileSaveOptionsBase.h"

#include <QCoreApplication>

#include <exception>
#include <new>

FileSaveThread::FileSaveThread(QObject* parent) : QThread(parent)
{
    // Qt's end of a thread is invisible to the thread sanitizer: the run announces its end, and
    // this receiver, connected before any other, takes it on the owner's thread before the
    // owner's own queued receivers of finished() read the results.
    connect(
        this, &QThread::finished, this, [this] { Tavno::tsanAcquire(this); }, Qt::QueuedConnection);
}

FileSaveThread::~FileSaveThread()
{
    Tavno::tsanAcquire(this);
}

void FileSaveThread::run()
{
    saved = false;
    if (manager && options)
        save();
    Tavno::tsanRelease(this);
}

void FileSaveThread::save()
{
    // The registry lets an exception of the conversion pass; on this thread it would end the
    // program, so it becomes the registry's last error like any other failed save.
    try {
        saved = manager->Save(options, progress);
    } catch (const std::bad_alloc&) {
        saved = false;
        manager->lastError = QCoreApplication::translate("FileFormat", "Not enough memory");
    } catch (const std::exception& e) {
        saved = false;
        manager->lastError = QString::fromLocal8Bit(e.what());
    } catch (...) {
        saved = false;
        manager->lastError = QCoreApplication::translate("FileFormat", "Unknown exception");
    }
}
