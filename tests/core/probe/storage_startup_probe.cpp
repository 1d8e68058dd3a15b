// Starts pixel storage in a process of its own: prints the swap file's name and mode, and
// whether it exists, then exits normally.
#include "core/datachannel/DataChannel.h"
#include "core/tiles/TileDataAllocator.h"
#include "core/swap/SwapFile.h"

#include <QFile>

#include <cstdio>

#include <sys/stat.h>

int main()
{
    using namespace Tavno::DataStorage;
    DataChannel ch({10, 10}, CT_UInt8);
    const QString name = TileDataAllocator::swapFile().fileName();
    struct stat st {};
    const int ok = ::stat(QFile::encodeName(name).constData(), &st);
    std::printf("%s\n%o\n%d\n", qPrintable(name), unsigned(st.st_mode & 0777), ok == 0 ? 1 : 0);
    return 0;
}
