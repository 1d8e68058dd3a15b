// Damaged Leaf files: seeded corruption, truncation, forged sizes and record sizes of a
// hand-built MOS; every entry point answers without crashing or hanging, and no heap request
// outgrows what the file justifies.

#include "../JpegTestSupport.h"
#include "../LargestAllocation.h"
#include "RawHostile.h"
#include "MosFixtures.h"

#include "colour/Profile.h"
#include "core/pixel/PixelPlane.h"
#include "document/MetaData.h"
#include "formats/raw/readers/mos/FileFormatMos.h"
#include "formats/raw/readers/mos/MosFileStruct.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace MosTest;
namespace FF = Tavno::Document::FileFormat;
namespace DS = Tavno::DataStorage;

QByteArray sample(unsigned compression)
{
    const unsigned w = 48, h = 16;
    RawTest::Samples s(std::size_t(w) * h);
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<unsigned short>(200 + (i * 37) % 3000);
    MosLayout layout;
    layout.width = w;
    layout.height = h;
    layout.compression = compression;
    if (compression == 1) {
        layout.data = plainSamples(s, true);
    } else {
        RawTest::LosslessOptions o;
        o.width = w / 2, o.height = h, o.frameComponents = 2, o.tableCount = 2;
        o.writeDri = true, o.restartInterval = w / 2;
        layout.data = RawTest::toQt(RawTest::EncodeLosslessJpeg(s, o));
    }
    Profile p;
    p.serial = "L12345";
    p.mosaic = {0, 1, 0, 0};
    p.rawRotation = 0;
    p.shotRotation = 90;
    p.neutrals = {1000, 2000, 1000, 1500};
    p.tones = {0, 0, 2000, 30000, 4095, 65535};
    layout.makerNote = cameraProfile(true, p) + record(true, "CaptInfo", "1\n2") +
        record(true, "JPEG_preview_data", JpegTest::cjpeg(JpegTest::photo(40, 30, 3, 2)));
    layout.xmp = xmpPacket("<exif:ExposureTime>1/125</exif:ExposureTime><exif:FNumber>28/10</exif:FNumber>");
    return buildMos(layout);
}

std::size_t exercise(const QByteArray& bytes)
{
    return RawHostile::exercise<FF::FileFormatMos>(bytes, 32);
}

TEST(MosHostile, whole_files_load_and_every_cut_is_answered)
{
    for (unsigned compression : {1u, 99u}) {
        const QByteArray file = sample(compression);
        ASSERT_NO_FATAL_FAILURE(RawHostile::expectLoads<FF::FileFormatMos>(file));
        for (int n = 0; n < file.size(); n += 5)
            exercise(file.left(n));
    }
}

TEST(MosHostile, seeded_corruption_stays_within_what_the_file_justifies)
{
    for (unsigned compression : {1u, 99u}) {
        const QByteArray file = sample(compression);
        // The whole file's own largest request bounds every damaged copy's, with room for the
        // fixed tables any load makes and for the chunks by which the shared pool of tile
        // descriptors grows over hundreds of loads (a few megabytes, whatever the file).
        std::mt19937 rng(20261220 + compression);
        RawHostile::expectCorruptionBounded<FF::FileFormatMos>(file, rng, 300, 8u << 20,
                                                               " compression " + std::to_string(compression), 32);
    }
}

TEST(MosHostile, forged_frame_and_record_sizes_are_refused_or_stopped)
{
    // The last: one row of 100000 samples with data for part of it, while the plane keeps
    // 64 rows of them.
    struct Forged {
        unsigned w, h;
        int bytes;
    };
    for (const auto& [w, h, bytes] : {Forged{60000, 60000, 2304}, Forged{4000000000u, 2, 2304}, Forged{96, 3000000, 2304},
                                      Forged{100000, 1, 50000}}) {
        MosLayout layout;
        layout.width = w;
        layout.height = h;
        layout.data = QByteArray(bytes, '\x11');
        layout.makerNote = record(true, "CaptInfo", "1");
        RawHostile::expectRefusedAsDamaged<FF::FileFormatMos>(buildMos(layout),
                                                              std::to_string(w) + "x" + std::to_string(h));
    }
    // Records declaring gigabytes, and a tone curve past the 16-bit range: nothing of that
    // size is allocated and the metadata still reads.
    MosLayout layout;
    layout.width = 8;
    layout.height = 8;
    layout.data = QByteArray(128, '\x01');
    Profile p;
    p.tones = {0, 0, 4000000000.0, 65535};
    layout.makerNote = cameraProfile(true, p) + record(true, "Info", "1", 0x7FFFFFF0) + record(true, "big", "x", 0xFFFFFFF0);
    QByteArray data = buildMos(layout);
    QBuffer b(&data);
    FF::MetaDataRef meta(new Tavno::Document::MetaData);
    LargestAllocation::reset();
    EXPECT_TRUE(FF::FileFormatMos().LoadMetaInfo(&b, meta));
    if (LargestAllocation::tracking())
        EXPECT_LT(LargestAllocation::largest(), std::size_t(1) << 22);
}

TEST(MosHostile, xmp_packets_that_expand_or_nest_without_end_allocate_little)
{
    struct Packet {
        const char* what;
        QByteArray xmp;
    };
    // 60 KB of references to a 4000-character entity, 80 million characters once expanded; a
    // million open elements, each kept by the XML reader.
    const Packet packets[] = {
        {"declared entity", "<!DOCTYPE x:xmpmeta [<!ENTITY a '" + QByteArray(4000, 'x') + "'>]>" +
                                xmpPacket("<exif:UserComment>" + QByteArray("&a;").repeated(20000) +
                                          "</exif:UserComment>")},
        {"deep nesting", xmpPacket("<exif:FNumber>28/10</exif:FNumber>" + QByteArray("<e>").repeated(1000000) +
                                   QByteArray("</e>").repeated(1000000))},
    };
    for (const Packet& packet : packets) {
        MosLayout layout;
        layout.width = 8;
        layout.height = 8;
        layout.data = QByteArray(128, '\x01');
        layout.makerNote = record(true, "CaptInfo", "1");
        layout.xmp = packet.xmp;
        QByteArray data = buildMos(layout);
        QBuffer b(&data);
        FF::MetaDataRef meta(new Tavno::Document::MetaData);
        LargestAllocation::reset();
        EXPECT_TRUE(FF::FileFormatMos().LoadMetaInfo(&b, meta)) << packet.what;
        // The packet decoded to text costs a few times its bytes, and no more.
        if (LargestAllocation::tracking())
            EXPECT_LT(LargestAllocation::largest(), std::size_t(data.size()) * 4 + (std::size_t(1) << 20))
                << packet.what;
    }
}

// The note's records are found by name as they are added: a note of many records must cost in
// proportion to its length, at its top and inside a record of records, every one kept in the
// order read, and a repeated name keeps its last record in the last place.
TEST(MosHostile, a_maker_note_of_many_records_keeps_them_all_in_order)
{
    const int n = 30000;
    QByteArray top, inner;
    for (int i = 0; i < n; ++i) {
        top += record(true, "Rec" + QByteArray::number(i), QByteArray::number(i));
        inner += record(true, "CamProf_r" + QByteArray::number(i), QByteArray::number(i));
    }
    // A name met again after all the others, and its first record moved from the front.
    top += record(true, "Rec0", "again");
    MosLayout layout;
    layout.width = 8;
    layout.height = 8;
    layout.data = QByteArray(128, '\x01');
    layout.makerNote = top + record(true, "camera_profile", inner);
    QByteArray data = buildMos(layout);
    QBuffer b(&data);
    b.open(QIODevice::ReadOnly);
    FF::MosFileStruct file(&b);
    FF::PContainerNode root;
    ASSERT_TRUE(file.ReadMetaData(root));
    const FF::PContainerNode note = root.FindContainer("/TMP/MakerNote");
    ASSERT_EQ(note->dataNodes.size(), std::size_t(n));
    for (int i = 1; i < n; ++i) {
        ASSERT_EQ(note->dataNodes[std::size_t(i - 1)]->name, "Rec" + QByteArray::number(i)) << i;
        ASSERT_EQ(note->dataNodes[std::size_t(i - 1)].GetByteArrayValue(0), QByteArray::number(i)) << i;
    }
    EXPECT_EQ(note->dataNodes.back()->name, QByteArray("Rec0"));
    EXPECT_EQ(note->dataNodes.back().GetByteArrayValue(0), QByteArray("again"));
    const FF::PContainerNode profile = root.FindContainer("/TMP/MakerNote/camera_profile");
    ASSERT_EQ(profile->dataNodes.size(), std::size_t(n));
    for (int i = 0; i < n; ++i) {
        ASSERT_EQ(profile->dataNodes[std::size_t(i)]->name, "r" + QByteArray::number(i)) << i;
        ASSERT_EQ(profile->dataNodes[std::size_t(i)].GetIntValue(0), i) << i;
    }
}

} // namespace
