#include "formats/native/TilesDump.h"

#include "core/datachannel/DataChannel.h"
#include "core/progress/ProgressData.h"
#include "core/tasks/ParallelProgress.h"
#include "core/tasks/TaskScheduler.h"
#include "document/TextLayer.h"
#include "formats/FileFormatError.h"
#include "formats/ProgressHelper.h"
#include "formats/native/BlockFileStruct.h"
#include "formats/native/RecordStreams.h"
#include "formats/native/TavnoZipCodec.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <mutex>

namespace Tavno::Document::FileFormat {

using namespace Tavno::DataStorage;

namespace {

constexpr int kTileElements = 4096;
// Records are read from the file in groups of kRecordsPerGroup, and a round of groups is then
// decoded in parallel: a round ends after kGroupsPerRound groups or once it holds kRoundBytes
// coded bytes (a record holds at most 64 KiB), which bounds the bytes held independently of the
// thread count. Few rounds keep the threads busy between the waits for the slowest block.
// Faults are answered as if every group were read and then decoded in turn: the first faulty
// record of the first group that has one, a failed read beating the decoding of its group.
constexpr std::size_t kRecordsPerGroup = 256;
constexpr std::size_t kGroupsPerRound = 32;
constexpr std::size_t kRoundBytes = std::size_t(16) << 20;
constexpr std::int64_t kRecordsPerBlock = 4;

// One record of the store to be made into a tile of the channel.
struct Job {
    int tile = 0;
    std::uint32_t record = 0;
    bool uniform = false;
    unsigned char value[256] = {};
    std::vector<unsigned char> coded;
};

int decodeInto(BaseReadWrite& source, int type, void* data)
{
    switch (type) {
    case CT_UInt8:
        return source.ReadDecoded(static_cast<unsigned char*>(data), kTileElements);
    case CT_UInt16:
        return source.ReadDecoded(static_cast<unsigned short*>(data), kTileElements);
    case CT_Float:
        return source.ReadDecoded(static_cast<float*>(data), kTileElements);
    case CT_Double:
        return source.ReadDecoded(static_cast<double*>(data), kTileElements);
    default:
        return 0;
    }
}

// The fault of the first job in order that failed, whichever thread met it; jobs after it
// need not run.
class FirstFault {
public:
    bool after(std::int64_t job) const { return job > index_.load(std::memory_order_relaxed); }
    void note(std::int64_t job, std::exception_ptr fault)
    {
        const std::lock_guard<std::mutex> guard(mutex_);
        if (job < index_.load(std::memory_order_relaxed)) {
            index_.store(job, std::memory_order_relaxed);
            fault_ = std::move(fault);
        }
    }
    void rethrow() const
    {
        if (fault_)
            std::rethrow_exception(fault_);
    }

private:
    std::atomic<std::int64_t> index_{std::numeric_limits<std::int64_t>::max()};
    std::mutex mutex_;
    std::exception_ptr fault_;
};

} // namespace

TilesDump::TilesDump() = default;

TilesDump::TilesDump(BlockFileStruct* store, bool withCodec) : store_(store)
{
    if (store_) {
        store_->ReadTiles(positions_, withCodec);
        codec_ = store_->CodecNumber();
    }
}

TilesDump::TilesDump(const TilesDump& other) = default;
TilesDump& TilesDump::operator=(const TilesDump& other) = default;
TilesDump::~TilesDump() = default;

std::uint64_t TilesDump::TextSlotsOf(const Tavno::Document::TextDataHolder& holder, int channels)
{
    const Tavno::Detail::SizeT<int> bounds = holder.BoundsSize();
    if (bounds.width <= 0 || bounds.height <= 0)
        return 0;
    const Tavno::Detail::RectT<double> raster =
        holder.GetXForm(Tavno::Detail::PointT<int>(0, 0)).ContentsToImage(Tavno::Detail::RectT<double>(0, 0, bounds.width, bounds.height));
    // A transform the reader refuses costs nothing here; 2^31 keeps the conversion defined.
    const auto side = [](double v) { return v >= 0.0 && v < 2147483647.0 ? std::uint64_t(std::ceil(v)) + 1 : std::uint64_t(1); };
    return SlotsOf(side(raster.right), side(raster.bottom)) * std::uint64_t(std::max(channels, 1));
}

std::uint64_t TilesDump::PaintSlotsOf(int width, int height, int channels)
{
    return SlotsOf(std::uint64_t(std::max(width, 0)), std::uint64_t(std::max(height, 0))) * std::uint64_t(std::max(channels, 1));
}

void TilesDump::TakeUniformSlots(std::uint64_t count)
{
    if (count > slotsLeft_)
        ThrowFormatError("Damaged file!");
    slotsLeft_ -= count;
}

bool TilesDump::TakeThumbnailSlots(std::uint64_t count)
{
    if (count > thumbnailSlotsLeft_)
        return false;
    thumbnailSlotsLeft_ -= count;
    return true;
}

void TilesDump::BeginState()
{
    layers_ = 0;
    selections_ = 0;
}

unsigned TilesDump::NextLayerId()
{
    if (layers_ >= kMaxLayersPerState)
        ThrowFormatError("Damaged file!");
    return unsigned(++layers_);
}

unsigned TilesDump::NextSelectionId()
{
    if (selections_ >= kMaxSelectionsPerState)
        ThrowFormatError("Damaged file!");
    return unsigned(++selections_);
}

TilesDump::Nesting::Nesting(TilesDump& tiles) : tiles_(tiles)
{
    if (tiles_.depth_ >= kMaxNesting)
        ThrowFormatError("Damaged file!");
    ++tiles_.depth_;
}

TilesDump::Nesting::~Nesting()
{
    --tiles_.depth_;
}

void TilesDump::ReadTile(DataChannel& channel, int tile, unsigned int record)
{
    if (tile < 0 || tile >= channel.tileCount())
        return;
    // Read through a one-tile channel of the same type, then shared into the slot.
    DataChannel one(Tavno::Detail::SizeT<int>(64, 64), channel.type());
    ReadTiles(one, std::vector<std::uint32_t>{record}, nullptr);
    channel.tileCopy(tile, one, 0);
}

void TilesDump::ReadTiles(DataChannel& channel, const std::vector<std::uint32_t>& records, ProgressData* progress)
{
    const int type = channel.type();
    const unsigned e = channel.elementSize();
    const int count = int(std::min<std::size_t>(records.size(), std::size_t(channel.tileCount())));
    ProgressHelper stage(progress, count);
    Tavno::Tasks::ParallelProgress steps(progress);

    // Tiles of records already read share them; a record new to this load is decoded once, and
    // further tiles of this channel that refer to it share it afterwards.
    std::vector<Job> jobs;
    std::vector<std::pair<int, std::uint32_t>> sharers;
    read_.resize(positions_.size());
    queued_.resize(positions_.size(), 0);
    // The marks are cleared on every way out.
    struct Unmark {
        std::vector<std::uint8_t>& queued;
        const std::vector<Job>& jobs;
        ~Unmark()
        {
            for (const Job& job : jobs)
                queued[job.record] = 0;
        }
    } unmark{queued_, jobs};
    for (int k = 0; k < count; ++k) {
        const std::uint32_t record = records[std::size_t(k)];
        if (record >= positions_.size())
            ThrowFormatError("Read error!");
        if (const TileRef& found = read_[record]) {
            // A record is one tile of one element size.
            if (found->elementSize() != e)
                ThrowFormatError("Damaged file!");
            if (progress && progress->isCancelled())
                ThrowFormatError("Canceled by user");
            channel.coalesced(k) = found;
            steps.step();
            continue;
        }
        if (queued_[record]) {
            sharers.emplace_back(k, record);
            continue;
        }
        queued_[record] = 1;
        Job job;
        job.tile = k;
        job.record = record;
        jobs.push_back(std::move(job));
    }

    const bool decodable = type >= CT_Double && type <= CT_UInt8;
    // One record read from the file at its position, on this thread.
    const auto readJob = [&](Job& job) {
        if (!store_ || !store_->Seek(std::uint64_t(positions_[job.record])))
            ThrowFormatError("Read error!");
        const unsigned length = store_->ReadWord();
        if (length == e) {
            job.uniform = true;
            switch (type) {
            case CT_UInt8:
                job.value[0] = store_->GetChar();
                break;
            case CT_UInt16: {
                const std::uint16_t v = store_->ReadWord();
                std::memcpy(job.value, &v, 2);
                break;
            }
            case CT_Float: {
                const float v = store_->ReadFloat();
                std::memcpy(job.value, &v, 4);
                break;
            }
            case CT_Double: {
                const double v = store_->ReadDouble();
                std::memcpy(job.value, &v, 8);
                break;
            }
            default:
                if (store_->ReadBuffer(job.value, e) != (long long)e)
                    ThrowFormatError("Read error!");
                if (store_->IsBigEndian())
                    std::reverse(job.value, job.value + e);
                break;
            }
        } else if (decodable) {
            job.coded.resize(length);
            const long long got = store_->ReadBuffer(job.coded.data(), (long long)length);
            job.coded.resize(std::size_t(std::max(got, 0LL)));
        }
    };
    for (std::size_t first = 0; first < jobs.size();) {
        // The file is read in order on this thread, group by group ...
        std::size_t end = first, bytes = 0;
        std::exception_ptr readFault;
        while (end < jobs.size() && end - first < kGroupsPerRound * kRecordsPerGroup && bytes < kRoundBytes) {
            const std::size_t groupEnd = std::min(jobs.size(), end + kRecordsPerGroup);
            try {
                for (std::size_t j = end; j < groupEnd; ++j) {
                    readJob(jobs[j]);
                    bytes += jobs[j].coded.size();
                }
            } catch (...) {
                // The groups before this one are still decoded: a fault of theirs comes first.
                readFault = std::current_exception();
                break;
            }
            end = groupEnd;
        }
        // ... and the records decoded on the scheduler, each tile by one block.
        FirstFault fault;
        Tavno::Tasks::parallelFor(
            std::int64_t(first), std::int64_t(end), kRecordsPerBlock, [&](std::int64_t b, std::int64_t last) {
                std::int64_t j = b;
                try {
                    RecordSource source;
                    boost::shared_ptr<Codecs::BaseCodec> codec = Codecs::CreateTavnoCodec(codec_, &source);
                    source.SetCodec(codec);
                    for (; j < last && !fault.after(j); ++j) {
                        if (steps.cancelled())
                            ThrowFormatError("Canceled by user");
                        Job& job = jobs[std::size_t(j)];
                        if (job.uniform) {
                            channel.tileFill(job.tile, job.value);
                        } else if (decodable) {
                            DataChannel::TileReadWrite tile(&channel, -1);
                            tile.switchToOverwrite(job.tile);
                            source.SetData(job.coded.data(), job.coded.size());
                            // A record that fails part way leaves a tile of unwritten elements,
                            // which its release would read: it is made whole (0) first.
                            try {
                                if (decodeInto(source, type, tile.data()) != kTileElements)
                                    ThrowFormatError("Read error!");
                            } catch (...) {
                                std::memset(tile.data(), 0, std::size_t(kTileElements) * e);
                                throw;
                            }
                            // A record holds its tile's coded bytes and nothing after them.
                            if (source.Position() != job.coded.size())
                                ThrowFormatError("Damaged file!");
                        }
                        // Other element types have no coded form: the tile stays 0.
                        steps.step();
                    }
                } catch (...) {
                    fault.note(j, std::current_exception());
                }
            });
        steps.finish();
        fault.rethrow();
        if (readFault)
            std::rethrow_exception(readFault);
        for (std::size_t j = first; j < end; ++j) {
            Job& job = jobs[j];
            read_[job.record] = channel.coalesced(job.tile);
            std::vector<unsigned char>().swap(job.coded);
        }
        first = end;
    }
    for (const auto& [tile, record] : sharers) {
        channel.coalesced(tile) = read_[record];
        steps.step();
    }
    steps.finish();
}

} // namespace Tavno::Document::FileFormat
