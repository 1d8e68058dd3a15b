/*
 * Adapts the base job loop, which carries a single pointer, to data with a size: FillJobData packs
 * both, and the private DoFillJobData unpacks them for the two-argument override.
 */
#include "filedialog/WorkJobContext.h"

#include "core/base/Locking.h"

namespace Tavno::Document::FileFormat {

namespace {

// The base loop carries one pointer per fill; the size rides along with it.
struct SizedData {
    const void* data;
    int size;
};

} // namespace

HandOverScope::HandOverScope(const void* userData) : userData_(userData)
{
    tsanAcquire(userData_);
}

HandOverScope::~HandOverScope()
{
    tsanRelease(userData_);
}

void WorkJobContext::InitJobContext(const QObject* receiver, const char* slot, bool enabled)
{
    Tavno::Document::WorkJobContext::InitJobContext(receiver, slot, enabled, QThread::LowPriority);
}

void WorkJobContext::FillJobData(const void* data, int size)
{
    // A local of this call, so the pointer to it must not be kept after FillJobData returns.
    const SizedData packed{data, size};
    Tavno::Document::WorkJobContext::FillJobData(&packed);
}

void WorkJobContext::DoFillJobData(const void* packed)
{
    const auto* sized = static_cast<const SizedData*>(packed);
    DoFillJobData(sized->data, sized->size);
}

} // namespace Tavno::Document::FileFormat
