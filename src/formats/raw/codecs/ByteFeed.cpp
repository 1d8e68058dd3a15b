#include "formats/raw/codecs/ByteFeed.h"

#include "formats/io/BaseReadWrite.h"
#include "formats/FileFormatError.h"

#include <QIODevice>

namespace Tavno::Document::FileFormat::Codecs {

namespace {
// Large enough that a row costs one device read, small enough that handing back the rest of
// a block is cheap.
constexpr long long kBlock = 16384;
} // namespace

ByteFeed::ByteFeed(BaseReadWrite* stream) : stream_(stream)
{ }

ByteFeed::~ByteFeed() = default;

unsigned char ByteFeed::refill()
{
    QIODevice* device = stream_ ? stream_->GetDevice() : nullptr;
    if (!device || device->isSequential()) {
        pos_ = len_ = 0;
        return stream_ ? stream_->GetChar() : (ThrowFormatError("Read error!"), 0);
    }
    if (!buffer_)
        buffer_.reset(new unsigned char[kBlock]);
    start_ = stream_->Position();
    const long long got = stream_->ReadBuffer(buffer_.get(), kBlock);
    if (got <= 0) {
        pos_ = len_ = 0;
        ThrowFormatError("Read error!");
    }
    len_ = std::size_t(got);
    pos_ = 1;
    return buffer_[0];
}

unsigned int ByteFeed::NextBig(int n)
{
    unsigned int v = 0;
    for (int i = 0; i < n; ++i)
        v = (v << 8) | Next();
    return v;
}

unsigned int ByteFeed::NextLittle(int n)
{
    unsigned int v = 0;
    for (int i = 0; i < n; ++i)
        v |= unsigned(Next()) << (8 * i);
    return v;
}

unsigned short ByteFeed::NextWord()
{
    return static_cast<unsigned short>(stream_->IsBigEndian() ? NextBig(2) : NextLittle(2));
}

unsigned int ByteFeed::NextLong()
{
    return stream_->IsBigEndian() ? NextBig(4) : NextLittle(4);
}

unsigned long long ByteFeed::Position()
{
    if (pos_ != len_)
        return start_ + pos_;
    return stream_ ? stream_->Position() : 0;
}

void ByteFeed::Release() noexcept
{
    const bool ahead = pos_ != len_ && stream_;
    const unsigned long long back = start_ + pos_;
    pos_ = len_ = 0;
    if (ahead) {
        try {
            stream_->Seek(back);
        } catch (...) {
            // Called as a decoder call ends, an exception on its way included, so nothing may
            // leave here: a stream that cannot go back fails its next read instead.
        }
    }
}

} // namespace Tavno::Document::FileFormat::Codecs
