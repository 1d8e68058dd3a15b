// The BMP run-length and bit-field codecs and the Radiance scan-line codec: the stated byte
// sequences, and round trips through an independent decoder written here from the format.

#include "../RasterTestSupport.h"

#include "formats/io/BaseReadWrite.h"
#include "formats/codecs/BitFields.h"
#include "formats/codecs/NewRleCodec.h"
#include "formats/codecs/OldRleCodec.h"
#include "formats/codecs/RLE4.h"
#include "formats/codecs/RLE8.h"

#include <random>

using namespace RasterTest;
using Tavno::Document::FileFormat::BaseReadWrite;
namespace Codecs = Tavno::Document::FileFormat::Codecs;

namespace {

// A stream over bytes in memory that can be written, then read from the start.
struct Memory {
    explicit Memory(const QByteArray& initial = QByteArray(), unsigned short order = 0x4949) : data(initial)
    {
        buffer.setBuffer(&data);
        buffer.open(QIODevice::ReadWrite);
        stream.reset(new BaseReadWrite(&buffer, order));
    }
    template <class C, class... A>
    C* install(A... args)
    {
        C* c = new C(stream.get(), args...);
        stream->SetCodec(boost::shared_ptr<Codecs::BaseCodec>(c));
        return c;
    }
    QByteArray data;
    QBuffer buffer;
    std::unique_ptr<BaseReadWrite> stream;
};

QByteArray row(const std::vector<std::uint8_t>& v)
{
    return QByteArray(reinterpret_cast<const char*>(v.data()), int(v.size()));
}

// Decodes one row into a buffer with guard bytes behind it; the guards must survive.
QByteArray decodeRow(BaseReadWrite& s, int n, int* result)
{
    std::vector<std::uint8_t> out(std::size_t(n) + 8, 0xEE);
    *result = s.ReadDecoded(out.data(), unsigned(n));
    for (int i = n; i < n + 8; ++i)
        EXPECT_EQ(out[std::size_t(i)], 0xEE) << "written past the row at " << i;
    out.resize(std::size_t(n));
    return row(out);
}

// Rows with runs of every length, literal stretches and single bytes.
std::vector<std::uint8_t> mixedRow(std::mt19937& random, int n)
{
    std::vector<std::uint8_t> v;
    while (int(v.size()) < n) {
        const int kind = int(random() % 4);
        const int len = 1 + int(random() % (kind == 0 ? 300 : 9));
        const std::uint8_t b = std::uint8_t(random() % (kind == 3 ? 3 : 256));
        for (int i = 0; i < len && int(v.size()) < n; ++i)
            v.push_back(kind == 1 ? std::uint8_t(random()) : b);
    }
    return v;
}

// The Radiance run-length form read back independently: header, then per component packets.
bool radianceDecode(const QByteArray& in, int& at, int pixels, std::vector<std::uint8_t>& rgbe)
{
    if (at + 4 > in.size() || std::uint8_t(in[at]) != 2 || std::uint8_t(in[at + 1]) != 2)
        return false;
    const int w = (std::uint8_t(in[at + 2]) << 8) | std::uint8_t(in[at + 3]);
    if (w != pixels)
        return false;
    at += 4;
    rgbe.assign(std::size_t(pixels) * 4, 0);
    for (int c = 0; c < 4; ++c) {
        int x = 0;
        while (x < pixels) {
            if (at >= in.size())
                return false;
            int code = std::uint8_t(in[at++]);
            if (code > 128) {
                code -= 128;
                if (x + code > pixels || at >= in.size())
                    return false;
                const std::uint8_t v = std::uint8_t(in[at++]);
                for (int k = 0; k < code; ++k)
                    rgbe[std::size_t(x++) * 4 + c] = v;
            } else {
                if (code == 0 || x + code > pixels || at + code > in.size())
                    return false;
                for (int k = 0; k < code; ++k)
                    rgbe[std::size_t(x++) * 4 + c] = std::uint8_t(in[at++]);
            }
        }
    }
    return true;
}

} // namespace

TEST(Rle8Codec, decodes_the_escapes_of_the_format)
{
    struct Case {
        const char* name;
        QByteArray data;
        int n;
        QByteArray expected;
        int result;
        int consumed;
    };
    const Case cases[] = {
        {"a run then end of line", bytes({0x03, 0x07, 0x00, 0x00}), 4, bytes({7, 7, 7, 0}), 4, 4},
        {"an odd absolute run takes its pad byte", bytes({0x00, 0x03, 0x41, 0x42, 0x43, 0x00, 0x01, 0x09}), 4,
         bytes({0x41, 0x42, 0x43, 0x09}), 4, 8},
        {"end of bitmap after two pixels, the rest 0", bytes({0x02, 0x05, 0x00, 0x01}), 4, bytes({5, 5, 0, 0}), 2, 4},
        {"a run longer than the row is cut", bytes({0x06, 0x09}), 4, bytes({9, 9, 9, 9}), 4, 2},
        {"a full row takes its end of line along", bytes({0x04, 0x01, 0x00, 0x00, 0x02, 0x03}), 4, bytes({1, 1, 1, 1}),
         4, 4},
        {"a full row leaves an end of bitmap", bytes({0x04, 0x01, 0x00, 0x01}), 4, bytes({1, 1, 1, 1}), 4, 2},
        {"truncated inside a run", bytes({0x02, 0x05, 0x03}), 4, bytes({5, 5, 0, 0}), 2, 3},
        {"nothing at all", QByteArray(), 4, QByteArray(), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Memory m(c.data);
        m.install<Codecs::RLE8>();
        int result = -1;
        const QByteArray got = decodeRow(*m.stream, c.n, &result);
        EXPECT_EQ(result, c.result);
        if (!c.expected.isEmpty())
            EXPECT_EQ(got.toHex(), c.expected.toHex());
        EXPECT_EQ(int(m.stream->Position()), c.consumed);
    }
}

TEST(Rle8Codec, a_delta_past_the_row_end_starts_the_next_rows_with_zeros)
{
    // Row of 4: delta right 2, down 1 from x 0 skips 6 pixels: this row and two of the next.
    Memory m(bytes({0x00, 0x02, 0x02, 0x01, 0x02, 0x07, 0x00, 0x00}));
    auto* codec = m.install<Codecs::RLE8>();
    int result = 0;
    EXPECT_EQ(decodeRow(*m.stream, 4, &result).toHex(), bytes({0, 0, 0, 0}).toHex());
    EXPECT_EQ(result, 4);
    EXPECT_EQ(codec->PendingSkip(), 2);
    EXPECT_EQ(decodeRow(*m.stream, 4, &result).toHex(), bytes({0, 0, 7, 7}).toHex());
    EXPECT_EQ(result, 4);
    EXPECT_EQ(codec->PendingSkip(), 0);
}

TEST(Rle8Codec, encodes_runs_absolute_runs_and_the_end_of_line)
{
    QByteArray same300(300, char(0x5A));
    QByteArray ten(10, char(0x80));
    ten.append(2, '\0');
    struct Case {
        const char* name;
        QByteArray in;
        QByteArray out;
    };
    const Case cases[] = {
        {"a run of three and one byte", bytes({5, 5, 5, 1}), bytes({3, 5, 1, 1, 0, 0})},
        {"300 equal bytes", same300, bytes({0xFF, 0x5A, 0x2D, 0x5A, 0, 0})},
        {"three equal bytes", bytes({0x80, 0x80, 0x80}), bytes({3, 0x80, 0, 0})},
        {"an absolute run with its pad, then a run of four", bytes({1, 2, 3, 7, 7, 7, 7}),
         bytes({0, 3, 1, 2, 3, 0, 4, 7, 0, 0})},
        {"ten bytes and the row padding", ten, bytes({0x0A, 0x80, 0x02, 0x00, 0x00, 0x00})},
        {"an empty row", QByteArray(), bytes({0, 0})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Memory m;
        m.install<Codecs::RLE8>();
        const long long written =
            m.stream->WriteEncoded(reinterpret_cast<const unsigned char*>(c.in.constData()), unsigned(c.in.size()));
        EXPECT_EQ(m.data.toHex(), c.out.toHex());
        EXPECT_EQ(written, c.out.size());
    }
}

TEST(Rle8Codec, decoding_what_it_encodes_gives_the_rows_back)
{
    std::mt19937 random(8);
    for (int n : {1, 2, 3, 4, 5, 8, 12, 31, 64, 255, 256, 300, 1024}) {
        SCOPED_TRACE(n);
        Memory m;
        m.install<Codecs::RLE8>();
        std::vector<std::vector<std::uint8_t>> rows;
        for (int k = 0; k < 12; ++k) {
            rows.push_back(mixedRow(random, n));
            m.stream->WriteEncoded(rows.back().data(), unsigned(n));
        }
        m.buffer.seek(0);
        m.install<Codecs::RLE8>();
        for (const auto& r : rows) {
            int result = 0;
            EXPECT_EQ(decodeRow(*m.stream, n, &result), row(r));
            EXPECT_EQ(result, n);
        }
        // Every row ended exactly at its end-of-line escape.
        EXPECT_EQ(qint64(m.stream->Position()), m.data.size());
    }
}

TEST(Rle4Codec, decodes_nibble_runs_absolute_runs_and_deltas)
{
    struct Case {
        const char* name;
        QByteArray data;
        int n;
        QByteArray expected;
        int result;
    };
    const Case cases[] = {
        {"a run alternates the nibbles", bytes({0x04, 0x12}), 2, bytes({0x12, 0x12}), 2},
        {"an odd run leaves a low zero", bytes({0x03, 0xAB, 0x00, 0x00}), 2, bytes({0xAB, 0xA0}), 2},
        {"an absolute run of five takes four bytes", bytes({0x00, 0x05, 0x12, 0x34, 0x50, 0x00, 0x01, 0x60}), 3,
         bytes({0x12, 0x34, 0x56}), 3},
        {"end of line fills zeros", bytes({0x01, 0xF0, 0x00, 0x00}), 2, bytes({0xF0, 0x00}), 2},
        {"end of bitmap after three pixels, the third in its high nibble", bytes({0x03, 0x12, 0x00, 0x01}), 2,
         bytes({0x12, 0x10}), 1},
        {"the data running out after one pixel", bytes({0x01, 0x70}), 2, bytes({0x70, 0x00}), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Memory m(c.data);
        m.install<Codecs::RLE4>();
        int result = -1;
        const QByteArray got = decodeRow(*m.stream, c.n, &result);
        EXPECT_EQ(result, c.result);
        if (!c.expected.isEmpty())
            EXPECT_EQ(got.toHex(), c.expected.toHex());
    }
    // A delta counts pixels: right 3, down 1 in rows of 4 pixels skips 7.
    Memory m(bytes({0x00, 0x02, 0x03, 0x01, 0x01, 0x90, 0x00, 0x00}));
    auto* codec = m.install<Codecs::RLE4>();
    int result = 0;
    EXPECT_EQ(decodeRow(*m.stream, 2, &result).toHex(), bytes({0, 0}).toHex());
    EXPECT_EQ(codec->PendingSkip(), 3);
    EXPECT_EQ(decodeRow(*m.stream, 2, &result).toHex(), bytes({0x00, 0x09}).toHex());
}

TEST(BitFieldsCodecs, channels_keep_their_highest_bits_widened_downwards)
{
    struct Case {
        const char* name;
        std::uint16_t masks[4];
        std::uint16_t pixel;
        QByteArray bgra;
    };
    const Case cases[] = {
        {"5-5-5 white", {0x7C00, 0x03E0, 0x001F, 0}, 0x7FFF, bytes({0xFF, 0xFF, 0xFF, 0xFF})},
        {"5-5-5 half", {0x7C00, 0x03E0, 0x001F, 0}, 0x4210, bytes({0x84, 0x84, 0x84, 0xFF})},
        {"5-6-5 pure green", {0xF800, 0x07E0, 0x001F, 0}, 0x07E0, bytes({0x00, 0xFF, 0x00, 0xFF})},
        {"5-6-5 one bit of blue", {0xF800, 0x07E0, 0x001F, 0}, 0x0001, bytes({0x08, 0x00, 0x00, 0xFF})},
        {"1-bit alpha", {0x7C00, 0x03E0, 0x001F, 0x8000}, 0x8000, bytes({0x00, 0x00, 0x00, 0xFF})},
        {"no red mask", {0, 0x03E0, 0x001F, 0}, 0x7FFF, bytes({0xFF, 0xFF, 0x00, 0xFF})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Memory m(bytes({c.pixel & 0xFF, c.pixel >> 8}));
        m.install<Codecs::BitFields16>(c.masks[0], c.masks[1], c.masks[2], c.masks[3]);
        int result = 0;
        EXPECT_EQ(decodeRow(*m.stream, 4, &result).toHex(), c.bgra.toHex());
        EXPECT_EQ(result, 4);
    }
}

TEST(BitFieldsCodecs, masks_are_read_from_the_stream_and_short_data_throws)
{
    // Masks red, green, blue, alpha, then one 32-bit pixel with alpha in its top byte.
    QByteArray data;
    for (std::uint32_t v : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u, 0x80112233u})
        for (int i = 0; i < 4; ++i)
            data.append(char((v >> (8 * i)) & 0xFF));
    {
        Memory m(data);
        m.install<Codecs::BitFields32>();
        int result = 0;
        EXPECT_EQ(decodeRow(*m.stream, 4, &result).toHex(), bytes({0x33, 0x22, 0x11, 0x80}).toHex());
    }
    {
        Memory m(data.left(18));
        m.install<Codecs::BitFields32>();
        std::vector<std::uint8_t> out(4);
        try {
            m.stream->ReadDecoded(out.data(), 4);
            ADD_FAILURE() << "no exception";
        } catch (const FF::FileFormatError& e) {
            EXPECT_EQ(e.message, QStringLiteral("Read error!"));
        }
    }
}

TEST(RadianceRowCodec, encodes_each_component_as_runs_and_literals)
{
    auto encode = [](const std::vector<std::uint8_t>& component) {
        // One component row; the other three are zeros and ignored here.
        std::vector<std::uint8_t> rgbe(component.size() * 4, 0);
        for (std::size_t i = 0; i < component.size(); ++i)
            rgbe[i * 4] = component[i];
        Memory m(QByteArray(), 0x4D4D);
        m.install<Codecs::NewRleCodec>();
        m.stream->WriteEncoded(rgbe.data(), unsigned(rgbe.size()));
        // The red block follows the 4 header bytes and ends where the green block begins;
        // the green block of w zeros is its own runs, so only the red block is returned.
        QByteArray red;
        int at = 4;
        int x = 0;
        while (x < int(component.size())) {
            const int code = std::uint8_t(m.data[at]);
            const int len = code > 128 ? code - 128 : code;
            const int take = code > 128 ? 2 : 1 + code;
            red.append(m.data.mid(at, take));
            at += take;
            x += len;
        }
        return red;
    };
    std::vector<std::uint8_t> different(200);
    for (int i = 0; i < 200; ++i)
        different[std::size_t(i)] = std::uint8_t(i);
    QByteArray literals = bytes({127});
    for (int i = 0; i < 127; ++i)
        literals.append(char(i));
    literals.append(char(73));
    for (int i = 127; i < 200; ++i)
        literals.append(char(i));
    struct Case {
        const char* name;
        std::vector<std::uint8_t> in;
        QByteArray out;
    };
    const Case cases[] = {
        {"literal, run, literal", {1, 2, 3, 3, 3, 4}, bytes({0x02, 1, 2, 0x83, 3, 0x01, 4})},
        {"a single byte", {5}, bytes({0x01, 5})},
        {"two equal bytes", {1, 1}, bytes({0x82, 1})},
        {"eight equal bytes", std::vector<std::uint8_t>(8, 9), bytes({0x88, 9})},
        {"300 equal bytes", std::vector<std::uint8_t>(300, 7), bytes({0xFF, 7, 0xFF, 7, 0xAE, 7})},
        {"200 different bytes", different, literals},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(encode(c.in).toHex(), c.out.toHex());
    }
}

TEST(RadianceRowCodec, rows_round_trip_and_an_independent_reader_agrees)
{
    std::mt19937 random(3);
    for (int w : {1, 2, 7, 8, 9, 127, 128, 300, 1000}) {
        SCOPED_TRACE(w);
        std::vector<std::uint8_t> rgbe(std::size_t(w) * 4);
        for (int c = 0; c < 4; ++c) {
            const std::vector<std::uint8_t> comp = mixedRow(random, w);
            for (int x = 0; x < w; ++x)
                rgbe[std::size_t(x) * 4 + c] = comp[std::size_t(x)];
        }
        Memory m(QByteArray(), 0x4D4D);
        m.install<Codecs::NewRleCodec>();
        const long long packets = m.stream->WriteEncoded(rgbe.data(), unsigned(rgbe.size()));
        EXPECT_EQ(packets + 4, m.data.size());
        EXPECT_GE(m.data.size(), qint64(Codecs::NewRleCodec::MinimumRowBytes(std::uint64_t(w))));
        int at = 0;
        std::vector<std::uint8_t> independent;
        ASSERT_TRUE(radianceDecode(m.data, at, w, independent));
        EXPECT_EQ(at, m.data.size());
        EXPECT_EQ(independent, rgbe);
        m.buffer.seek(0);
        int result = 0;
        EXPECT_EQ(decodeRow(*m.stream, w * 4, &result), row(rgbe));
        EXPECT_EQ(result, w * 4);
    }
}

TEST(RadianceRowCodec, damaged_rows_end_short_and_never_write_past_the_row)
{
    struct Case {
        const char* name;
        QByteArray data;
        int n;
        int result;
    };
    const Case cases[] = {
        {"a zero code", bytes({2, 2, 0, 2, 0x82, 5, 0x00}), 8, 2},
        {"a run longer than the row", bytes({2, 2, 0, 2, 0x89, 5}), 8, 0},
        {"a run past its component", bytes({2, 2, 0, 2, 0x85, 5}), 8, 2},
        {"a literal past its component", bytes({2, 2, 0, 2, 0x03, 1, 2, 3}), 8, 2},
        {"the data ends", bytes({2, 2, 0, 2, 0x82, 5, 0x82}), 8, 2},
        {"no header", bytes({2}), 8, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Memory m(c.data, 0x4D4D);
        m.install<Codecs::NewRleCodec>();
        int result = -1;
        decodeRow(*m.stream, c.n, &result);
        EXPECT_EQ(result, c.result);
    }
}

TEST(RadianceRowCodec, a_refused_write_fails_instead_of_reporting_nothing_written)
{
    RefusingDevice device;
    BaseReadWrite stream(&device, 0x4D4D);
    stream.SetCodec(boost::shared_ptr<Codecs::BaseCodec>(new Codecs::NewRleCodec(&stream)));
    std::vector<std::uint8_t> rgbe(64, 3);
    try {
        stream.WriteEncoded(rgbe.data(), unsigned(rgbe.size()));
        ADD_FAILURE() << "the write failure was swallowed";
    } catch (const FF::FileFormatError& e) {
        EXPECT_EQ(e.message, QStringLiteral("Write error!"));
    }
}

TEST(RadianceOldRowCodec, hands_the_stored_bytes_back_unchanged)
{
    const QByteArray data = bytes({1, 2, 3, 4, 0x81, 0x82, 0x83, 0x84});
    Memory m(data);
    m.install<Codecs::OldRleCodec>();
    int result = 0;
    EXPECT_EQ(decodeRow(*m.stream, 8, &result), data);
    EXPECT_EQ(result, 8);
}

namespace {

// A device that reads once and cannot seek, like a pipe.
class Stream : public QIODevice {
public:
    explicit Stream(const QByteArray& data) : data_(data) { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* out, qint64 n) override
    {
        const qint64 k = std::min<qint64>(n, data_.size() - at_);
        std::memcpy(out, data_.constData() + at_, std::size_t(k));
        at_ += k;
        return k;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray data_;
    qint64 at_ = 0;
};

} // namespace

TEST(RunLengthCodecs, rows_decode_alike_from_a_device_that_cannot_seek)
{
    std::mt19937 random(21);
    const int n = 40;
    std::vector<std::vector<std::uint8_t>> rows;
    Memory encoded;
    encoded.install<Codecs::RLE8>();
    for (int k = 0; k < 6; ++k) {
        rows.push_back(mixedRow(random, n));
        encoded.stream->WriteEncoded(rows.back().data(), unsigned(n));
    }
    // Behind the rows: an end of bitmap that a full row must leave in the stream.
    const QByteArray data = encoded.data + bytes({0x00, 0x01});
    Stream pipe(data);
    BaseReadWrite stream(&pipe, 0x4949);
    stream.SetCodec(boost::shared_ptr<Codecs::BaseCodec>(new Codecs::RLE8(&stream)));
    for (const auto& r : rows) {
        int result = 0;
        EXPECT_EQ(decodeRow(stream, n, &result), row(r));
        EXPECT_EQ(result, n);
    }
    int result = -1;
    decodeRow(stream, n, &result);
    EXPECT_EQ(result, 0);
}
