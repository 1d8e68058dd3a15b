#include "app/FileSaveThread.h"

#include "formats/FileFormatManager.h"
#include "formats/FileSaveOptionsBase.h"

#include <QCoreApplication>

#include <exception>
#include <new>

FileSaveThread::FileSaveThread(QObject* parent) : QThread(parent) { }

FileSaveThread::~FileSaveThread() = default;

void FileSaveThread::run()
{
    saved = false;
    if (!manager || !options)
        return;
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
