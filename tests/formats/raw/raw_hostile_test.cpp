// Damaged raw data for every decoder: seeded mutation and truncation of each fixture. No
// fault, no endless work, no exception out of DecodeRow, never more samples than asked, and
// no large allocation from a forged header. A program of its own: it watches heap requests.

#include "../LargestAllocation.h"
#include "RawMakerEncoders.h"

#include "formats/raw/codecs/CRWHuffmanCodec.h"
#include "formats/raw/codecs/Canon10Bit.h"
#include "formats/raw/codecs/CanonHuffmanCodec.h"
#include "formats/raw/codecs/DNGPackBitsCodec.h"
#include "formats/raw/codecs/JpegCodec.h"
#include "formats/raw/codecs/LeafJpegCodec.h"
#include "formats/raw/codecs/LossyJpegCodecs.h"
#include "formats/raw/codecs/Nikon12Bit.h"
#include "formats/raw/codecs/NikonHuffmanCodec.h"
#include "formats/raw/codecs/OlympusHuffmanCodec.h"
#include "formats/raw/codecs/PackedRawCodecs.h"
#include "formats/raw/codecs/PanasonicCodec.h"
#include "formats/raw/codecs/PentaxHuffmanCodec.h"
#include "formats/raw/codecs/SamsungCodec.h"
#include "formats/raw/codecs/SamsungCodec5.h"
#include "formats/raw/codecs/SamsungHuffmanCodec.h"
#include "formats/raw/codecs/SonyHuffmanCodec.h"

#include "formats/raw/readers/arw/ArwFileStruct.h"
#include "formats/raw/readers/cr2/Cr2FileStruct.h"
#include "formats/raw/readers/kdc/KdcFileStruct.h"
#include "formats/raw/readers/orf/OrfFileStruct.h"
#include "formats/raw/readers/pef/PefFileStruct.h"
#include "formats/raw/readers/srw/SrwFileStruct.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include <functional>
#include <new>
#include <stdexcept>

using namespace RawTest;
namespace C = FF::Codecs;

namespace {

#ifdef TAVNO_SLOW_SANITIZER
constexpr int kMutants = 400;
constexpr int kCuts = 40;
#else
constexpr int kMutants = 2000;
constexpr int kCuts = 200;
#endif

struct Fixture {
    std::string name;
    Bytes data;
    unsigned short order;
    // May throw FileFormatError (constructors that read a header).
    std::function<C::BaseCodec*(FF::BaseReadWrite*)> make;
    int count;  // samples per call
    int calls;
    bool reset; // Reset before the first call (strip headers)
};

std::vector<Fixture> fixtures()
{
    std::vector<Fixture> f;
    LosslessOptions o;
    o.width = 12, o.height = 6, o.frameComponents = 2, o.tableCount = 2, o.predictor = 6;
    const Samples js = RandomSamples(2 * 12 * 6, 16, 1);
    const Bytes jpeg = EncodeLosslessJpeg(js, o);
    f.push_back({"tile jpeg", jpeg, 0x4D4D, [](FF::BaseReadWrite* s) { return new C::TileJpegCodec(s, false); },
                 int(js.size()), 2, true});
    f.push_back({"strip jpeg", jpeg, 0x4D4D, [](FF::BaseReadWrite* s) { return new C::StripJpegCodec(s, true); }, 24,
                 8, false});
    LosslessOptions leaf = o;
    leaf.writeDri = true, leaf.restartInterval = 12, leaf.sampling = 0x21, leaf.frameComponents = 3;
    const Samples ls = RandomSamples(4 * 12 * 6, 16, 2);
    f.push_back({"leaf", EncodeLosslessJpeg(ls, leaf), 0x4D4D,
                 [](FF::BaseReadWrite* s) { return new C::LeafJpegCodec(s); }, 48, 7, false});

    const Samples s12 = RandomSamples(64 * 4, 12, 3);
    const unsigned short pred[4] = {10, 20, 30, 40};
    std::vector<unsigned short> curve(4096);
    for (std::size_t i = 0; i < curve.size(); ++i)
        curve[i] = static_cast<unsigned short>(i);
    f.push_back({"nikon", EncodeNikon(s12, 64, 4, 0, 4, pred), 0x4949,
                 [pred, curve](FF::BaseReadWrite* s) { return new C::NikonHuffmanCodec(s, 0, 4, pred, curve); }, 64, 5,
                 false});
    f.push_back({"olympus", EncodeOlympus(s12, 64, 4), 0x4949,
                 [](FF::BaseReadWrite* s) { return new C::OlympusHuffmanCodec(s, 64); }, 64, 5, false});
    std::mt19937 rng(4);
    const HuffTable pt = HuffTable::Random(13, rng);
    const Bytes ptable = PentaxTableBytes(pt);
    f.push_back({"pentax", EncodePairRows(s12, 64, 4, pt), 0x4949,
                 [ptable](FF::BaseReadWrite* s) { return new C::PentaxHuffmanCodec(s, ptable); }, 64, 5, false});
    f.push_back({"samsung huffman", EncodePairRows(s12, 64, 4, SamsungTable()), 0x4949,
                 [](FF::BaseReadWrite* s) { return new C::SamsungHuffmanCodec(s); }, 64, 5, false});
    f.push_back({"samsung", EncodeSamsung(s12, 64, 4), 0x4949,
                 [](FF::BaseReadWrite* s) { return new C::SamsungCodec(s); }, 64, 5, false});
    f.push_back({"samsung 5", EncodeSamsung5(s12, 64, 4, 300), 0x4949,
                 [](FF::BaseReadWrite* s) { return new C::SamsungCodec5(s); }, 64, 5, true});
    f.push_back({"sony", EncodeSony(s12, 64, 4), 0x4949, [](FF::BaseReadWrite* s) { return new C::SonyHuffmanCodec(s); },
                 64, 5, false});
    f.push_back({"sony 8", Bytes(256, 0x5A), 0x4949,
                 [](FF::BaseReadWrite* s) { return new C::Sony8Bit(s, {0, 1000, 2000, 3000, 3500, 4095}); }, 64, 5,
                 false});
    const Samples s10 = RandomSamples(64 * 4, 10, 5);
    f.push_back({"crw", EncodeCrw(s10, 64, 1, false), 0x4949,
                 [](FF::BaseReadWrite* s) { return new C::CRWHuffmanCodec(s, 64, 1); }, 64, 5, false});
    f.push_back({"crw low bits", EncodeCrw(s12, 64, 2, true), 0x4949,
                 [](FF::BaseReadWrite* s) { return new C::CRWHuffmanCodec(s, 64, 4, 2); }, 64, 5, false});
    const Samples cr2s = RandomSamples(4 * 10 * 4, 14, 6);
    const Cr2Data cr2 = EncodeCr2(cr2s, 10, 4, 4, 1, 8192, 7);
    f.push_back({"cr2", cr2.stream, 0x4949,
                 [cr2](FF::BaseReadWrite* s) { return new C::CanonHuffmanCodec(s, cr2.dht, 8192, 10, 4, 1); }, 30, 6,
                 false});
    f.push_back({"canon 10", PackWords10(s10, false), 0x4949, [](FF::BaseReadWrite* s) { return new C::Canon10Bit(s); },
                 64, 5, false});
    f.push_back({"nikon 12", WithFillers(PackRaw12(s12), 0), 0x4949,
                 [](FF::BaseReadWrite* s) { return new C::Nikon12Bit(s); }, 64, 5, false});
    f.push_back({"panasonic", Bytes(3000, 0x3C), 0x4949,
                 [](FF::BaseReadWrite* s) { return new C::PanasonicCodec(s, 8200); }, 70, 5, false});
    f.push_back({"panasonic unpacked", Bytes(600, 0x00), 0x4949,
                 [](FF::BaseReadWrite* s) { return new C::PanasonicUnpacked(s, 12); }, 64, 5, false});
    f.push_back({"raw12", PackRaw12(s12), 0x4949, [](FF::BaseReadWrite* s) { return new C::Raw12Bit(s); }, 64, 5, false});
    f.push_back({"raw12r", PackRaw12R(s12), 0x4949, [](FF::BaseReadWrite* s) { return new C::Raw12BitR(s); }, 64, 5,
                 false});
    f.push_back({"packed raw", WithFillers(PackRaw12R(s12), 0), 0x4949,
                 [](FF::BaseReadWrite* s) { return new C::PackedRaw(s); }, 64, 5, false});
    f.push_back({"packed12", PackWords12(s12, false), 0x4949,
                 [](FF::BaseReadWrite* s) { return new C::Packed12Bit(s); }, 64, 5, false});
    f.push_back({"packed12r", PackWords12(s12, true), 0x4949,
                 [](FF::BaseReadWrite* s) { return new C::Packed12BitR(s); }, 64, 5, false});
    f.push_back({"dng8", PackMsb(s12, 8), 0x4949, [](FF::BaseReadWrite* s) { return new C::Dng8Bit(s); }, 64, 5, false});
    f.push_back({"dng10", PackMsb(s10, 10), 0x4949, [](FF::BaseReadWrite* s) { return new C::Dng10Bit(s); }, 64, 5,
                 false});
    Bytes raw16;
    for (unsigned short v : s12)
        raw16.push_back(static_cast<unsigned char>(v)), raw16.push_back(static_cast<unsigned char>(v >> 8));
    f.push_back({"packbits", PackBits(raw16), 0x4D4D, [](FF::BaseReadWrite* s) { return new C::DNGPackBitsCodec(s); },
                 64, 5, false});
    f.push_back({"fuji", raw16, 0x4949, [](FF::BaseReadWrite* s) { return new C::FujiCodec(s); }, 64, 3, false});
    return f;
}

// Runs the fixture's calls over the bytes; failures are reported, never thrown.
void exercise(const Fixture& f, const Bytes& data)
{
    ByteStream st(data, f.order);
    std::unique_ptr<C::BaseCodec> codec;
    try {
        codec.reset(f.make(st.get()));
    } catch (const FF::FileFormatError&) {
        return; // a header the constructor reads may end the data: the reader's message
    }
    if (f.reset)
        codec->Reset();
    for (int k = 0; k < f.calls; ++k) {
        GuardedRun run;
        try {
            run = DecodeGuarded(*codec, f.count);
        } catch (...) {
            ADD_FAILURE() << f.name << ": exception out of DecodeRow";
            return;
        }
        ASSERT_FALSE(run.overrun) << f.name;
        ASSERT_GE(run.result, 0) << f.name;
        ASSERT_LE(run.result, f.count) << f.name;
    }
}

} // namespace

TEST(RawHostile, mutated_and_cut_data_never_faults_throws_or_overruns)
{
    for (const Fixture& f : fixtures()) {
        // The sound data decodes to the end.
        exercise(f, f.data);
        std::mt19937 rng(std::hash<std::string>()(f.name) & 0xFFFF);
        for (int m = 0; m < kMutants; ++m) {
            Bytes b = f.data;
            const int edits = 1 + int(rng() % 8);
            for (int e = 0; e < edits && !b.empty(); ++e) {
                const std::size_t at = rng() % b.size();
                switch (rng() % 4) {
                case 0: b[at] ^= static_cast<unsigned char>(1u << (rng() % 8)); break;
                case 1: b[at] = static_cast<unsigned char>(rng()); break;
                case 2: b.insert(b.begin() + std::ptrdiff_t(at), static_cast<unsigned char>(rng())); break;
                default: b.erase(b.begin() + std::ptrdiff_t(at)); break;
                }
            }
            exercise(f, b);
            if (HasFatalFailure())
                return;
        }
        for (int c = 0; c < kCuts; ++c) {
            const std::size_t len = f.data.empty() ? 0 : rng() % f.data.size();
            exercise(f, Bytes(f.data.begin(), f.data.begin() + std::ptrdiff_t(len)));
            if (HasFatalFailure())
                return;
        }
    }
}

TEST(RawHostile, forged_frame_of_65535_by_65535_by_4_allocates_nothing_big)
{
    // SOI, a DHT of one code, SOF3 65535 x 65535 with 4 components, SOS, a few data bytes.
    Bytes b = {0xFF, 0xD8, 0xFF, 0xC4, 0, 20, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
               0xFF, 0xC3, 0, 20, 16, 0xFF, 0xFF, 0xFF, 0xFF, 4, 1, 0x11, 0, 2, 0x11, 0, 3, 0x11, 0, 4, 0x11, 0,
               0xFF, 0xDA, 0, 14, 4, 1, 0, 2, 0, 3, 0, 4, 0, 1, 0, 0};
    b.insert(b.end(), 200, 0x00);
    const int n = 1 << 20;
    Samples out(std::size_t(n) + 64);
    for (int form = 0; form < 3; ++form) {
        ByteStream st(b, 0x4D4D);
        LargestAllocation::reset();
        int result = -1;
        if (form == 0) {
            C::TileJpegCodec codec(st.get(), false);
            result = codec.DecodeRow(out.data(), n);
        } else if (form == 1) {
            C::StripJpegCodec codec(st.get(), false);
            result = codec.DecodeRow(out.data(), n);
        } else {
            C::LeafJpegCodec codec(st.get());
            result = codec.DecodeRow(out.data(), n);
        }
        // A single code of length 1 reads one bit per sample: the 200 bytes end inside the
        // first row, and no form delivers part of a row.
        EXPECT_EQ(result, 0) << form;
        if (LargestAllocation::tracking())
            EXPECT_LT(LargestAllocation::largest(), std::size_t(4) << 20) << form;
    }
}

namespace {

// A stream over the bytes whose reads, once armed, fail from the read that many reads on:
// either by what fail throws, or, with no fail, as at the end of the data (buffer reads give
// nothing, single values throw "Read error!"). Disarmed, it reads as the plain stream does.
class FailingStream : public FF::BaseReadWrite {
public:
    FailingStream(QIODevice* device, unsigned short order) : FF::BaseReadWrite(device, order) { }
    void arm(int readsBeforeFailure, std::function<void()> thrower)
    {
        left = readsBeforeFailure;
        armed = true;
        fail = std::move(thrower);
    }
    int reads = 0;

    unsigned char GetChar() override { return single(), FF::BaseReadWrite::GetChar(); }
    unsigned short ReadWord() override { return single(), FF::BaseReadWrite::ReadWord(); }
    unsigned int ReadLong() override { return single(), FF::BaseReadWrite::ReadLong(); }
    long long ReadBuffer(unsigned char* data, long long n) override
    {
        return step() ? 0 : FF::BaseReadWrite::ReadBuffer(data, n);
    }
    long long ReadBuffer(unsigned short* data, long long n) override
    {
        return step() ? 0 : FF::BaseReadWrite::ReadBuffer(data, n);
    }

private:
    // True when the data has ended for this read.
    bool step()
    {
        ++reads;
        if (!armed || left > 0) {
            --left;
            return false;
        }
        if (fail)
            fail();
        return true;
    }
    void single()
    {
        if (step())
            FF::ThrowFormatError("Read error!");
    }
    int left = 0;
    bool armed = false;
    std::function<void()> fail;
};

enum class Outcome { Rows, BadAlloc, LogicError, FormatError };

// The fixture's calls over its sound bytes with the read at position k (counted from 0 after
// construction and Reset) failing by fail, or as at the end of the data; what came out of
// DecodeRow.
Outcome decodeFailingAt(const Fixture& f, int k, const std::function<void()>& fail, bool arm = true,
                        int* reads = nullptr)
{
    QByteArray bytes(reinterpret_cast<const char*>(f.data.data()), int(f.data.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    FailingStream stream(&buffer, f.order);
    std::unique_ptr<C::BaseCodec> codec(f.make(&stream));
    if (f.reset)
        codec->Reset();
    stream.reads = 0;
    if (arm)
        stream.arm(k, fail);
    try {
        for (int call = 0; call < f.calls; ++call) {
            const GuardedRun run = DecodeGuarded(*codec, f.count);
            EXPECT_FALSE(run.overrun);
            EXPECT_LE(run.result, f.count);
        }
    } catch (const std::bad_alloc&) {
        return Outcome::BadAlloc;
    } catch (const std::logic_error&) {
        return Outcome::LogicError;
    } catch (const FF::FileFormatError&) {
        return Outcome::FormatError; // never: DecodeRow makes it a short row
    }
    if (reads)
        *reads = stream.reads;
    return Outcome::Rows;
}

} // namespace

TEST(RawHostile, memory_running_out_and_program_faults_leave_the_decoder_damaged_data_does_not)
{
    // Every read of each decoder's calls fails in turn: the end of the data ("Read error!",
    // as damaged data) gives short rows, running out of memory and a logic error leave
    // DecodeRow to the reader's handler, never a short row that looks like damaged data.
    int checked = 0;
    for (const Fixture& f : fixtures()) {
        SCOPED_TRACE(f.name);
        int reads = 0;
        ASSERT_EQ(decodeFailingAt(f, 0, nullptr, false, &reads), Outcome::Rows);
        ASSERT_GT(reads, 0);
        for (int k = 0; k < reads; ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(decodeFailingAt(f, k, [] { throw std::bad_alloc(); }), Outcome::BadAlloc);
            EXPECT_EQ(decodeFailingAt(f, k, [] { throw std::logic_error("fault"); }), Outcome::LogicError);
            EXPECT_EQ(decodeFailingAt(f, k, nullptr), Outcome::Rows);
            ++checked;
        }
        if (HasFatalFailure())
            return;
    }
    EXPECT_GE(checked, int(fixtures().size()));
}

TEST(RawHostile, a_decoders_block_refused_by_the_allocator_fails_its_call_and_is_no_short_row)
{
    if (!LargestAllocation::tracking())
        GTEST_SKIP() << "the allocator belongs to the sanitizer";
    // The decoders that read through a byte feed take a 16 KiB block at their first read;
    // with every request above 8 KiB refused, a call either gives what it gives with memory
    // or lets std::bad_alloc out.
    int refused = 0;
    for (const Fixture& f : fixtures()) {
        SCOPED_TRACE(f.name);
        int sound = -1;
        {
            ByteStream st(f.data, f.order);
            std::unique_ptr<C::BaseCodec> codec(f.make(st.get()));
            if (f.reset)
                codec->Reset();
            sound = DecodeGuarded(*codec, f.count).result;
        }
        ByteStream st(f.data, f.order);
        std::unique_ptr<C::BaseCodec> codec(f.make(st.get()));
        if (f.reset)
            codec->Reset();
        Samples out(std::size_t(f.count));
        int result = -1;
        bool threw = false;
        LargestAllocation::refuseAbove(8192);
        try {
            result = codec->DecodeRow(out.data(), f.count);
        } catch (const std::bad_alloc&) {
            threw = true;
        }
        LargestAllocation::refuseAbove(0);
        if (threw)
            ++refused;
        else
            EXPECT_EQ(result, sound);
    }
    EXPECT_GE(refused, 10);
}

namespace {

void putBigEndian(QByteArray& b, int bytes, std::uint32_t v)
{
    for (int i = bytes - 1; i >= 0; --i)
        b.append(char((v >> (8 * i)) & 0xFF));
}

// A big-endian structure whose EXIF directory holds one maker note: header, then one
// directory of `entries` one-SHORT entries, tags from 0x4002 (past the Olympus sub-directories
// and Canon's colour data, below the tags read as an offset alone).
QByteArray withMakerNote(const QByteArray& header, int entries, std::uint32_t& exif)
{
    QByteArray f("MM\0\x2A\0\0\0\0", 8);
    const std::uint32_t noteAt = std::uint32_t(f.size());
    QByteArray note = header;
    putBigEndian(note, 2, std::uint32_t(entries));
    for (int i = 0; i < entries; ++i) {
        putBigEndian(note, 2, 0x4002u + std::uint32_t(i));
        putBigEndian(note, 2, 3);
        putBigEndian(note, 4, 1);
        putBigEndian(note, 2, std::uint32_t(i));
        putBigEndian(note, 2, 0);
    }
    putBigEndian(note, 4, 0);
    f.append(note);
    exif = std::uint32_t(f.size());
    putBigEndian(f, 2, 1);
    putBigEndian(f, 2, 37500);
    putBigEndian(f, 2, 7);
    putBigEndian(f, 4, std::uint32_t(note.size()));
    putBigEndian(f, 4, noteAt);
    putBigEndian(f, 4, 0);
    return f;
}

template <class Struct>
FF::PContainerNode makerNoteRead(const QByteArray& header, int entries)
{
    std::uint32_t exif = 0;
    QByteArray bytes = withMakerNote(header, entries, exif);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    Struct file(&buffer);
    file.ReadFormat();
    FF::PContainerNode root;
    file.ReadEXIF(root, exif);
    return root.FindContainer("/TMP/MakerNote");
}

} // namespace

// The notes' entries are found by name as they are added: a note of many entries must cost in
// proportion to its length, with every entry kept in the order read.
TEST(RawMakerNotes, a_note_of_many_entries_keeps_them_all_in_order)
{
    const int n = 12000;
    const struct {
        const char* name;
        std::function<FF::PContainerNode()> read;
    } cases[] = {
        {"pef", [] { return makerNoteRead<FF::PefFileStruct>(QByteArray("AOC\0MM", 6), n); }},
        {"srw", [] { return makerNoteRead<FF::SrwFileStruct>(QByteArray(), n); }},
        {"arw", [] { return makerNoteRead<FF::ArwFileStruct>(QByteArray("SONY DSC \0\0\0", 12), n); }},
        {"orf", [] { return makerNoteRead<FF::OrfFileStruct>(QByteArray("OLYMPUS\0MM\x03\0", 12), n); }},
        {"kdc", [] { return makerNoteRead<FF::KdcFileStruct>(QByteArray("MM", 2), n); }},
        {"cr2", [] { return makerNoteRead<FF::Cr2FileStruct>(QByteArray(), n); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FF::PContainerNode note = c.read();
        ASSERT_EQ(note->dataNodes.size(), std::size_t(n));
        for (int i = 0; i < n; ++i) {
            ASSERT_EQ(note->dataNodes[std::size_t(i)].GetAttribute("Id").toUInt(), 0x4002u + unsigned(i)) << i;
            ASSERT_EQ(note->dataNodes[std::size_t(i)].GetUIntValue(0), unsigned(i)) << i;
        }
    }
}
