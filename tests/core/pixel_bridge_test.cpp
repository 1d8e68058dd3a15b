// Pixel formats and the colour engine's pixel-format words.
#include "core/channels/ChannelSet.h"
#include "core/pixel/PixelBridge.h"
#include "core/pixel/PixelFormat.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

using namespace Tavno::DataStorage;

namespace {

// Collects the critical messages logged while it lives.
class Critical {
public:
    // qInstallMessageHandler takes a plain function with no context argument, so Handler finds its
    // object through s_current. The pointer is set before the handler goes in, so that the first
    // message already has a collector.
    Critical()
    {
        s_current = this;
        m_previous = qInstallMessageHandler(&Handler);
    }
    ~Critical()
    {
        // The previous handler comes back before s_current is cleared. With a single static
        // pointer, two collectors must not be alive at the same time.
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    QStringList messages;

private:
    static void Handler(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        // Nothing is passed on to the previous handler, so messages of other levels vanish while a
        // collector lives.
        if (s_current && type == QtCriticalMsg)
            s_current->messages << text;
    }
    static inline Critical* s_current = nullptr;
    QtMessageHandler m_previous;
};

PixelFormat Format(std::initializer_list<Channel> ids, ChannelType type)
{
    std::vector<Channel> list(ids);
    // The constructor gets a bare pointer without a length and reads up to ChannelListEnd, so the
    // terminator has to be appended here.
    list.push_back(ChannelListEnd);
    return PixelFormat(list.data(), type);
}

std::vector<int> Channels(const PixelFormat& f)
{
    std::vector<int> ids;
    for (int i = 0; i < f.count(); ++i)
        ids.push_back(f.channel(i));
    return ids;
}

} // namespace

TEST(PixelBridge, the_24_standard_words)
{
    // Within a row the lowest digits differ by type: +0 for float, +1 for 8 bits, +2 for 16 bits.
    // The colour channels count 8 each, so RGB has 0x18 and CMYK 0x20. One extra channel adds
    // 0x80: CMYK with alpha in 8 bits is 0x80021 + 0x80 = 0x800A1.
    struct {
        ColorSpace space;
        std::uint32_t f, u8, u16;
    } rows[] = {
        {CS_Lab, 0x40018, 0x40019, 0x4001A},
        {CS_Gray, 0x50008, 0x50009, 0x5000A},
        {CS_RGB, 0x60018, 0x60019, 0x6001A},
        {CS_CMYK, 0x80020, 0x80021, 0x80022},
    };
    for (const auto& r : rows) {
        for (bool alpha : {false, true}) {
            const ChannelSet set = ChannelSet::standardChannels(r.space, alpha);
            const std::uint32_t extra = alpha ? 0x80 : 0;
            EXPECT_EQ(PixelFormat2CMM_PF(PixelFormat(set, CT_Float)), r.f + extra) << r.space << alpha;
            EXPECT_EQ(PixelFormat2CMM_PF(PixelFormat(set, CT_UInt8)), r.u8 + extra) << r.space << alpha;
            EXPECT_EQ(PixelFormat2CMM_PF(PixelFormat(set, CT_UInt16)), r.u16 + extra) << r.space << alpha;
            // The way back through a PixelFormat must give the same word, which shows that neither
            // direction loses the space, the type or the alpha channel.
            for (std::uint32_t w : {r.f + extra, r.u8 + extra, r.u16 + extra}) {
                EXPECT_EQ(PixelFormat2CMM_PF(CMM_PF2PixelFormat(w)), w) << std::hex << w;
                EXPECT_EQ(CMM_PF2ColorSpace(w), r.space);
            }
        }
        // This function is given no channel list, so its words carry no extra and must match the
        // rows without 0x80.
        EXPECT_EQ(ColorSpace2CMM_PF(r.space, CT_UInt8), r.u8);
        EXPECT_EQ(ColorSpace2CMM_PF(r.space, CT_UInt16), r.u16);
        EXPECT_EQ(ColorSpace2CMM_PF(r.space, CT_Float), r.f);
    }
}

// Starting from colours then extra (RGBA), 0x800 moves the extra to the front (ARGB) and 0x400
// then reverses the whole pixel. ABGR is RGBA reversed, so it has 0x400 alone, while BGRA is ARGB
// reversed and has both, 0xC00. Two extras add 2 * 0x80 = 0x100 whatever their order, and
// UserType3 counts as an extra just as Alpha does.
TEST(PixelBridge, memory_orders_give_their_layout_bits)
{
    struct {
        std::initializer_list<Channel> ids;
        ChannelType type;
        std::uint32_t word;
    } cases[] = {
        {{Red, Green, Blue, Alpha}, CT_UInt8, 0x60099},
        {{Alpha, Red, Green, Blue}, CT_UInt8, 0x60899},
        {{Alpha, Blue, Green, Red}, CT_UInt8, 0x60499},
        {{Blue, Green, Red, Alpha}, CT_UInt8, 0x60C99},
        {{Blue, Green, Red}, CT_UInt8, 0x60419},
        {{Gray, Alpha}, CT_UInt16, 0x5008A},
        {{Alpha, Gray}, CT_UInt16, 0x5088A},
        {{Black, Yellow, Magenta, Cyan}, CT_Float, 0x80420},
        {{Red, Green, Blue, Alpha, Mask}, CT_UInt8, 0x60119},
        {{Red, Green, Blue, Mask, Alpha}, CT_UInt8, 0x60119},
        {{L, A, B, UserType3}, CT_UInt16, 0x4009A},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PixelFormat2CMM_PF(Format(c.ids, c.type)), c.word) << std::hex << c.word;
}

TEST(PixelBridge, layouts_without_a_word_are_refused)
{
    Critical log;
    const std::initializer_list<Channel> refused[] = {
        {Red, Blue, Green},               // colours out of order
        {Red, Alpha, Green, Blue},        // an extra between the colours
        {Alpha, Red, Green, Blue, Mask},  // extras on both sides
        {Red, Green},                     // no complete colour space
        {Red, Green, Blue, Gray},         // two colour spaces
        {Alpha, Mask, Red, Green, Blue},  // several extras before the colours
        {Mask, Alpha, Blue, Green, Red},  // the same, reversed
        {Blue, Green, Red, Alpha, Mask},  // reversed colours before several extras
        {Indexed},                        // no colour space of the engine
        {Red, Green, Blue, Red},          // a channel twice
        {Red, NoChannel, Green, Blue},    // a skipped entry
    };
    // A refusal is the word 0 and logs nothing, as the empty log checked further down confirms.
    for (const auto& ids : refused)
        EXPECT_EQ(PixelFormat2CMM_PF(Format(ids, CT_UInt8)), 0u);
    // Eight extras overflow the three bits of the count.
    EXPECT_EQ(PixelFormat2CMM_PF(Format({Red, Green, Blue, Alpha, Mask, Selection, Extra, UserType0, UserType1,
                                         UserType2, UserType3},
                                        CT_UInt8)),
              0u);
    EXPECT_EQ(PixelFormat2CMM_PF(Format({Red, Green, Blue}, CT_Double)), 0u);
    EXPECT_TRUE(log.messages.isEmpty()) << log.messages.join("").toStdString();

    // Mixed types are the one refusal here that logs. This part has to follow the check for an
    // empty log, because the collector keeps what it has gathered.
    PixelFormat mixed = Format({Red, Green, Blue}, CT_UInt8);
    mixed.addChannel(Alpha, CT_UInt16);
    EXPECT_EQ(PixelFormat2CMM_PF(mixed), 0u);
    EXPECT_EQ(log.messages, QStringList({"Not identical pixel type in Tavno pixel format not supported\n"}));
}

TEST(PixelBridge, words_become_formats_in_their_memory_order)
{
    Critical log;
    EXPECT_EQ(Channels(CMM_PF2PixelFormat(0x60C99)), (std::vector<int>{Blue, Green, Red, Alpha}));
    EXPECT_EQ(Channels(CMM_PF2PixelFormat(0x60899)), (std::vector<int>{Alpha, Red, Green, Blue}));
    EXPECT_EQ(Channels(CMM_PF2PixelFormat(0x60499)), (std::vector<int>{Alpha, Blue, Green, Red}));
    // The word counts two extras without naming them, and the format comes back with the colours
    // alone. Such a word does not survive a round trip, unlike those with one extra, which becomes
    // Alpha.
    EXPECT_EQ(Channels(CMM_PF2PixelFormat(0x60119)), (std::vector<int>{Red, Green, Blue}));
    EXPECT_EQ(CMM_PF2PixelFormat(0x60C99).commonType(), CT_UInt8);
    EXPECT_EQ(CMM_PF2PixelFormat(0x4009A).commonType(), CT_UInt16);
    EXPECT_EQ(CMM_PF2PixelFormat(0x50088).commonType(), CT_Float);
    EXPECT_EQ(CMM_PF2PixelFormat(0x60003).count(), 0);
    EXPECT_TRUE(log.messages.isEmpty());
    // 0x62019 is the plain RGB word 0x60019 with 0x2000 added. It gives an empty format like
    // 0x60003 above, but with a message.
    EXPECT_EQ(CMM_PF2PixelFormat(0x62019).count(), 0);
    EXPECT_EQ(log.messages, QStringList({"CMM Flavor in color format not supported\n"}));
}

TEST(PixelBridge, rgb_and_cmyk_words_with_one_extra_survive_every_layout)
{
    // Six bases with four layouts each make 24 words, for example 0x800A1 with 0xC00 gives
    // 0x80CA1. The bits do not overlap the bases, so the or is a plain sum.
    for (std::uint32_t base : {0x60099u, 0x6009Au, 0x60098u, 0x800A1u, 0x800A2u, 0x800A0u})
        for (std::uint32_t bits : {0x0u, 0x400u, 0x800u, 0xC00u})
            EXPECT_EQ(PixelFormat2CMM_PF(CMM_PF2PixelFormat(base | bits)), base | bits) << std::hex << (base | bits);
}

TEST(PixelBridge, colour_spaces_and_icc_signatures)
{
    EXPECT_EQ(ColorSpace2CMM_PF(CS_CMYK, CT_UInt8), 0x80021u);
    EXPECT_EQ(ColorSpace2CMM_PF(CS_Indexed, CT_UInt8), 0u);
    EXPECT_EQ(ColorSpace2CMM_PF(CS_RGB, CT_Double), 0u);
    EXPECT_EQ(ColorSpace2CMM_PF(CS_None, CT_UInt8), 0u);
    EXPECT_EQ(CMM_PF2ColorSpace(0x70019), CS_None);
    // ICC signatures are four ASCII characters, the first in the highest byte: 43 4D 59 4B spells
    // CMYK. Shorter names are padded with a space, 0x20, as in 'Lab ' and 'RGB '.
    EXPECT_EQ(ColorSpaceCMM2Tavno(0x434D594B), CS_CMYK);
    EXPECT_EQ(ColorSpaceCMM2Tavno(0x47524159), CS_Gray);
    EXPECT_EQ(ColorSpaceCMM2Tavno(0x4C616220), CS_Lab);
    EXPECT_EQ(ColorSpaceCMM2Tavno(0x52474220), CS_RGB);
    EXPECT_EQ(ColorSpaceCMM2Tavno(0x58595A20), CS_None); // 'XYZ '
}
