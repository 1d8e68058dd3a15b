#include "engine/RunMemory.h"

#include "core/tiles/MemoryBudget.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>

namespace Tavno {

namespace DS = DataStorage;

QString RunMemory::sizeText(std::uint64_t bytes)
{
    return QLocale().formattedDataSize(qint64(bytes), 1, QLocale::DataSizeTraditionalFormat);
}

QString RunMemory::refusal(std::uint64_t pixels, const QString& swapFolder)
{
    const std::uint64_t budget = DS::MemoryBudget::total();
    const std::uint64_t memory = engineBytes(pixels) + tileMinimum(pixels);
    if (memory > budget)
        return QCoreApplication::translate("MaskingRun",
                                           "The masking run of this image needs about %1 of memory, but only %2 can "
                                           "be used here. Close other programs or work on a smaller image.")
            .arg(sizeText(memory), sizeText(budget));
    // What the budget leaves for tiles beside the engine's buffers; the rest of the run's
    // tiles go to the swap file.
    const std::uint64_t resident = budget - engineBytes(pixels);
    const std::uint64_t tiles = tileBytes(pixels);
    if (tiles > resident) {
        const std::uint64_t disk = tiles - resident;
        const std::uint64_t free = DS::MemoryBudget::freeDiskBytes(QFile::encodeName(swapFolder).toStdString());
        if (disk > free)
            return QCoreApplication::translate("MaskingRun",
                                               "The masking run of this image needs about %1 of free disk space in "
                                               "%2 for its temporary data, but only %3 is free.")
                .arg(sizeText(disk), QDir::toNativeSeparators(swapFolder), sizeText(free));
    }
    return QString();
}

QString RunMemory::outOfMemoryText()
{
    return QCoreApplication::translate("MaskingRun",
                                       "There was not enough memory to finish the masking run. The image and its "
                                       "strokes are as they were.");
}

} // namespace Tavno
