/*
 * Weighs the memory and disk a run needs against what the machine offers, and words the messages
 * for a run that cannot start or had to stop. The check before a run tests memory first, against
 * budgetNow(), then the swap file's share, which swapBytes works out from total(). The functions
 * keep no state, but the answers change with the budget, the free disk and the chunks in use at
 * the time of the call.
 */
#include "engine/RunMemory.h"

#include "core/files/FileErrorText.h"
#include "core/tiles/MemoryBudget.h"
#include "core/tiles/TileDataAllocator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>

#include <algorithm>

namespace Tavno {

namespace DS = DataStorage;

QString RunMemory::sizeText(std::uint64_t bytes)
{
    // The traditional format divides by 1024 but writes kB, MB, GB: 3,468,435,456 bytes read "3.2
    // GB" in an English locale.
    return QLocale().formattedDataSize(qint64(bytes), 1, QLocale::DataSizeTraditionalFormat);
}

QString RunMemory::refusal(std::uint64_t pixels, const QString& swapFolder)
{
    // What other programs hold now is not there for the run.
    const std::uint64_t budget = DS::MemoryBudget::budgetNow();
    // From 8,388,608 pixels up the second term stays at 256 MiB; below that it shrinks with the
    // image.
    const std::uint64_t memory = engineBytes(pixels) + tileMinimum(pixels);
    if (memory > budget)
        return QCoreApplication::translate("MaskingRun",
                                           "The masking run of this image needs about %1 of memory, but only %2 can "
                                           "be used here. Close other programs or work on a smaller image.")
            .arg(sizeText(memory), sizeText(budget));
    const std::uint64_t disk = swapBytes(pixels);
    if (disk > 0) {
        const std::uint64_t free = DS::MemoryBudget::freeDiskBytes(QFile::encodeName(swapFolder).toStdString());
        // The three-argument arg() fills all places in one pass, so a folder name containing "%3"
        // is not taken for a placeholder.
        if (disk > free)
            return QCoreApplication::translate("MaskingRun",
                                               "The masking run of this image needs about %1 of free disk space in "
                                               "%2 for its temporary data, but only %3 is free.")
                .arg(sizeText(disk), QDir::toNativeSeparators(swapFolder), sizeText(free));
    }
    return QString();
}

std::uint64_t RunMemory::swapBytes(std::uint64_t pixels)
{
    // What tile memory can hold of the run's tiles: the budget beside the engine's buffers,
    // never more than the tile store's own cap, less the chunks the open documents fill now.
    const std::uint64_t budget = DS::MemoryBudget::total();
    const std::uint64_t engine = engineBytes(pixels);
    const std::uint64_t cap = std::uint64_t(DS::TileDataAllocator::kMaxChunks) * DS::MemoryBudget::kMiB;
    // The values are unsigned, so each subtraction is guarded: a shortfall must give 0, not wrap
    // to a huge room. For 100 Mi pixels the engine takes 3200 MiB and the tiles 2800 MiB; with a
    // 4096 MiB budget, a cap above 896 MiB and 96 MiB held, the room is 800 MiB and 2000 MiB go to
    // swap.
    std::uint64_t room = std::min(budget > engine ? budget - engine : 0, cap);
    const std::uint64_t held = std::uint64_t(DS::TileDataAllocator::chunkCount()) * DS::MemoryBudget::kMiB;
    room = room > held ? room - held : 0;
    const std::uint64_t tiles = tileBytes(pixels);
    return tiles > room ? tiles - room : 0;
}

QString RunMemory::swapFailureText(const QString& swapFolder, int error)
{
    return QCoreApplication::translate("MaskingRun",
                                       "The masking run stopped because its temporary data could not be written to "
                                       "%1: %2. The image and its strokes are as they were.")
        .arg(QDir::toNativeSeparators(swapFolder), Files::SystemErrorText(error));
}

QString RunMemory::outOfMemoryText()
{
    return QCoreApplication::translate("MaskingRun",
                                       "There was not enough memory to finish the masking run. The image and its "
                                       "strokes are as they were.");
}

} // namespace Tavno
