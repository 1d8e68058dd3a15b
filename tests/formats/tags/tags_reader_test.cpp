// The directory reader on structures built in the test: chains, sub-directories, entry
// decoding, the JPEG block, EXIF, GPS and the private layer directory. Every case is built in
// both byte orders; the two trees must be equal and meet the case's expectations.

#include "TagsTestSupport.h"
#include "../TiffBytes.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include "formats/FileFormatError.h"

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace {

using namespace TagsTest;

// One structure and what its tree must hold. The build function runs once for each byte order, so
// it has to write numbers through TiffBytes and keep no state between runs. The check function
// sees the little-endian result, and the comparison of the two trees extends its findings to the
// other.
struct ReaderCase {
    // Used as the test's name as well, so it must be unique and hold nothing but letters, digits
    // and underscores.
    const char* name;
    std::function<void(TiffBytes&)> build;
    std::function<void(const ReadResult&)> check;
};

// Directories of the main chain are children of TMP, while EXIF, GPS and IPTC hang directly under
// the root and are fetched there.
FF::PContainerNode ifd(const ReadResult& r, const char* name)
{
    return r.root.GetSubContainer("TMP").GetSubContainer(name);
}

QVariant value(const FF::PContainerNode& c, const char* node, int i = 0)
{
    return c.GetDataNode(QByteArray(node)).GetValue(i);
}

// A function-local static is built on the first call, so the list is ready whenever the test
// registration asks for its size. Tests refer to a case by its index.
const std::vector<ReaderCase>& readerCases()
{
    static const std::vector<ReaderCase> cases = {
        {"chain_back_to_first_directory_reads_each_once",
         [](TiffBytes& t) {
             const auto d0 = t.dir({t.shorts(0x0112, {1})});
             const auto d1 = t.dir({t.shorts(0x0112, {6})}, d0);
             // The loop has to be closed afterwards: the offset of d1 is not known until d1 is
             // written, and d1 already links back to d0.
             t.setNext(d0, d1);
             t.setFirst(d0);
         },
         [](const ReadResult& r) {
             EXPECT_TRUE(r.ok);
             EXPECT_EQ(childNames(r.root.GetSubContainer("TMP")), QStringList({"IFD0", "IFD1"}));
             EXPECT_EQ(value(ifd(r, "IFD1"), "Orientation").toInt(), 6);
         }},
        {"empty_directory_takes_no_number",
         [](TiffBytes& t) {
             // Directories are written from the last to the first because dir() takes the offset
             // of the next one. This one therefore lies right after the eight header bytes, at
             // offset 8.
             const auto d2 = t.dir({t.shorts(0x0112, {3})});
             const auto d1 = t.dir({}, d2);
             const auto d0 = t.dir({t.shorts(0x0112, {1})}, d1);
             t.setFirst(d0);
         },
         [](const ReadResult& r) {
             // The empty directory in the middle is passed over without using up a number, so the
             // third one becomes IFD1.
             EXPECT_EQ(childNames(r.root.GetSubContainer("TMP")), QStringList({"IFD0", "IFD1"}));
             EXPECT_EQ(value(ifd(r, "IFD1"), "Orientation").toInt(), 3);
             EXPECT_EQ(ifd(r, "IFD1").GetAttribute("IFD").toUInt(), 8u); // the third directory's offset
         }},
        {"first_offset_below_eight_gives_empty_tmp",
         [](TiffBytes& t) { t.setFirst(7); },
         [](const ReadResult& r) {
             // An offset inside the eight header bytes means no directories, not a failure: the
             // result is still true and TMP exists without children.
             EXPECT_TRUE(r.ok);
             EXPECT_EQ(childNames(r.root), QStringList({"TMP"}));
             EXPECT_TRUE(r.root.GetSubContainer("TMP")->containers.empty());
         }},
        {"bad_type_in_second_entry_keeps_first_and_ends_chain",
         [](TiffBytes& t) {
             const auto d1 = t.dir({t.shorts(0x0112, {8})});
             // Type 14 is not one the reader accepts. The entry after it and the linked directory
             // d1 are both valid, so their absence from the tree shows where reading ended.
             const auto d0 = t.dir({t.shorts(0x0112, {1}), t.raw(0x0103, 14, 1, 1), t.shorts(0x0128, {2})}, d1);
             t.setFirst(d0);
         },
         [](const ReadResult& r) {
             // A bad entry does not make the read fail; what was read before it is kept.
             EXPECT_TRUE(r.ok);
             EXPECT_EQ(childNames(r.root.GetSubContainer("TMP")), QStringList({"IFD0"}));
             EXPECT_EQ(dataNames(ifd(r, "IFD0")), QStringList({"Orientation"}));
         }},
        {"ascii_in_field_keeps_four_bytes_and_out_of_field_exactly_count",
         [](TiffBytes& t) {
             // Five bytes do not fit the four-byte value field, so the text goes into a block of
             // its own. It is written before the directory and so lands at offset 8, which the
             // check relies on.
             const auto e5 = t.bytes(0x0110, 2, QByteArray("Model"));
             t.setFirst(t.dir({t.bytes(0x010F, 2, QByteArray("ab\0z", 4), 3), e5}));
         },
         [](const ReadResult& r) {
             const auto c = ifd(r, "IFD0");
             // The count is 3, yet all four bytes of the field are kept, including the one after
             // the NUL. A text held in the field has no Offset attribute.
             EXPECT_EQ(value(c, "Make").toByteArray(), QByteArray("ab\0z", 4));
             EXPECT_FALSE(c.GetDataNode("Make").GetAttribute("Offset").isValid());
             EXPECT_EQ(value(c, "Model").toByteArray(), QByteArray("Model"));
             EXPECT_EQ(c.GetDataNode("Model").GetAttribute("Offset").toULongLong(), 8ull);
             EXPECT_EQ(c.GetDataNode("Model").GetAttribute("Length").toUInt(), 5u);
         }},
        {"rationals_divide_with_zero_denominators",
         [](TiffBytes& t) {
             const auto a = t.rationals(0x011A, {{1, 0}, {0, 0}, {3, 4}});
             // Type 10 is the signed rational. The casts store the bits of -1 and -3, which must
             // be read back as signed to give minus infinity and -1.5.
             const auto b = t.rationals(0x9204, {{std::uint32_t(-1), 0}, {std::uint32_t(-3), 2}}, 10);
             t.setFirst(t.dir({a, b}));
         },
         [](const ReadResult& r) {
             const auto c = ifd(r, "IFD0");
             EXPECT_EQ(value(c, "XResolution", 0).toDouble(), std::numeric_limits<double>::infinity());
             // 0/0 is stored as 0 here, whereas the Rational class gives NaN for the same pair.
             EXPECT_EQ(value(c, "XResolution", 1).toDouble(), 0.0);
             EXPECT_EQ(value(c, "XResolution", 2).toDouble(), 0.75);
             EXPECT_EQ(value(c, "ExposureBiasValue", 0).toDouble(), -std::numeric_limits<double>::infinity());
             EXPECT_EQ(value(c, "ExposureBiasValue", 1).toDouble(), -1.5);
         }},
        {"short_counts_zero_and_one_keep_one_value",
         [](TiffBytes& t) {
             t.setFirst(t.dir({t.raw(0x0112, 3, 0, 0), t.shorts(0x0128, {2})}));
             // The directory starts at 8, its entry count takes 2 bytes, and the first entry's id,
             // type and count take 8 more, so its value field is at 18. It is patched because the
             // entry was written with a zero field.
             t.put16(8 + 2 + 8, 5); // Orientation's field: 5
         },
         [](const ReadResult& r) {
             const auto c = ifd(r, "IFD0");
             // A count of 0 is read like a count of 1: the value in the field is kept and Length
             // is reported as 1.
             EXPECT_EQ(c.GetDataNode("Orientation")->values.size(), 1);
             EXPECT_EQ(value(c, "Orientation").toInt(), 5);
             EXPECT_EQ(c.GetDataNode("Orientation").GetAttribute("Length").toUInt(), 1u);
             EXPECT_EQ(c.GetDataNode("ResolutionUnit")->values.size(), 1);
         }},
        {"double_entry_between_shorts_keeps_all_three",
         [](TiffBytes& t) {
             // Two doubles take 16 bytes and lie outside the entry. The SHORT after them is found
             // only if the reader returns to the next entry once it has fetched them.
             const auto d = t.doubles(0x0150, {1.25, -2.5});
             t.setFirst(t.dir({t.shorts(0x0112, {1}), d, t.shorts(0x0128, {2})}));
         },
         [](const ReadResult& r) {
             const auto c = ifd(r, "IFD0");
             EXPECT_EQ(dataNames(c), QStringList({"Orientation", "DotRange", "ResolutionUnit"}));
             EXPECT_EQ(value(c, "DotRange", 0).toDouble(), 1.25);
             EXPECT_EQ(value(c, "DotRange", 1).toDouble(), -2.5);
         }},
        {"subifds_then_type_ifd_entry_number_four_subdirectories",
         [](TiffBytes& t) {
             std::vector<std::uint32_t> subs;
             for (int i = 0; i < 4; ++i)
                 subs.push_back(t.dir({t.shorts(0x0112, {std::uint16_t(i + 1)})}));
             // Three offsets take 12 bytes and stand in a block of their own, while the fourth
             // sits in the field of an entry of type 13 with another tag. Both ways of pointing
             // must draw on one numbering.
             const auto e = t.longsOf(0x014A, {subs[0], subs[1], subs[2]});
             t.setFirst(t.dir({e, t.longs(0xC000, {subs[3]}, 13)}));
         },
         [](const ReadResult& r) {
             const auto c = ifd(r, "IFD0");
             EXPECT_EQ(childNames(c), QStringList({"SubIFD0", "SubIFD1", "SubIFD2", "SubIFD3"}));
             // Entries that point to sub-directories are followed and leave no data node behind.
             EXPECT_TRUE(c->dataNodes.empty());
             EXPECT_EQ(value(c.GetSubContainer("SubIFD3"), "Orientation").toInt(), 4);
         }},
        {"subdirectory_numbering_runs_on_along_the_chain",
         [](TiffBytes& t) {
             const auto a = t.dir({t.shorts(0x0112, {1})});
             const auto b = t.dir({t.shorts(0x0112, {2})});
             const auto d1 = t.dir({t.longs(0x014A, {b})});
             t.setFirst(t.dir({t.longs(0x014A, {a})}, d1));
         },
         [](const ReadResult& r) {
             EXPECT_EQ(childNames(ifd(r, "IFD0")), QStringList({"SubIFD0"}));
             // The counter is not reset for each main directory, so the first sub-directory of
             // IFD1 is SubIFD1. Code that looks for SubIFD0 in every directory would miss it.
             EXPECT_EQ(childNames(ifd(r, "IFD1")), QStringList({"SubIFD1"}));
         }},
        {"offset_listed_twice_gives_two_containers",
         [](TiffBytes& t) {
             const auto s = t.dir({t.shorts(0x0112, {2})});
             // Unlike a chain, where a directory met again ends the walk, a list of
             // sub-directories may name one offset twice and gets a container for each mention.
             const auto e = t.longsOf(0x014A, {s, s});
             t.setFirst(t.dir({e}));
         },
         [](const ReadResult& r) { EXPECT_EQ(childNames(ifd(r, "IFD0")), QStringList({"SubIFD0", "SubIFD1"})); }},
        {"jpeg_pointer_and_length_give_zero_filled_array_after_entries",
         [](TiffBytes& t) {
             // The directory (42 bytes at 8) is followed by the stream's last three bytes at
             // 50; a length of 6 runs past the end, which reads as zeros.
             t.setFirst(t.dir({t.longs(0x0201, {50}), t.longs(0x0202, {6}), t.shorts(0x0112, {1})}));
             t.block(QByteArray("\xFF\xD8\xFF", 3));
         },
         [](const ReadResult& r) {
             const auto c = ifd(r, "IFD0");
             // Orientation follows the pointer and the length in the directory, yet the array
             // comes after it: the bytes are fetched when all entries have been read, since both
             // pointer and length are needed.
             EXPECT_EQ(dataNames(c), QStringList({"JPEGInterchangeFormat", "JPEGInterchangeFormatLength",
                                                  "Orientation", "JPEGInterchangeFormatArray"}));
             const FF::PDataNode a = c.GetDataNode("JPEGInterchangeFormatArray");
             EXPECT_EQ(a.GetValue(0).toByteArray(), QByteArray("\xFF\xD8\xFF\0\0\0", 6));
             EXPECT_EQ(a.GetAttribute("Type").toInt(), 0);
             // The array carries its Type of 0 and nothing else, so neither Offset nor Length can
             // be asked of it.
             EXPECT_EQ(a->attributes.size(), 1);
             // For this tag Offset is the value of the entry, the place it points to, and not the
             // place of the entry's own data.
             EXPECT_EQ(c.GetDataNode("JPEGInterchangeFormat").GetAttribute("Offset").toUInt(), 50u);
         }},
        {"jpeg_with_zero_length_keeps_entries_without_array",
         [](TiffBytes& t) { t.setFirst(t.dir({t.longs(0x0201, {8}), t.longs(0x0202, {0})})); },
         [](const ReadResult& r) {
             // The pointer 8 is a usable offset, so it is the zero length alone that prevents the
             // array.
             EXPECT_EQ(dataNames(ifd(r, "IFD0")), QStringList({"JPEGInterchangeFormat", "JPEGInterchangeFormatLength"}));
         }},
        {"repeated_tag_keeps_later_value_at_later_place",
         [](TiffBytes& t) { t.setFirst(t.dir({t.shorts(0x0112, {1}), t.shorts(0x0128, {2}), t.shorts(0x0112, {7})})); },
         [](const ReadResult& r) {
             // The later entry replaces the earlier one and takes its own place in the order, so
             // Orientation now follows ResolutionUnit.
             EXPECT_EQ(dataNames(ifd(r, "IFD0")), QStringList({"ResolutionUnit", "Orientation"}));
             EXPECT_EQ(value(ifd(r, "IFD0"), "Orientation").toInt(), 7);
         }},
        {"iptc_entry_of_type_long_hands_four_bytes_per_count",
         [](TiffBytes& t) {
             const auto b = t.block(QByteArray("\x1C\x02\x19\x00\x03red", 8));
             // Two LONGs make 2 * 4 = 8 bytes, the size of the block. Handing on the bare count of
             // 2 would cut the record off before its text.
             t.setFirst(t.dir({t.raw(0x83BB, 4, 2, b)}));
         },
         [](const ReadResult& r) {
             EXPECT_EQ(r.root.GetSubContainer("IPTC").GetDataNode("Keywords").GetValue(0).toString(), "red");
             // The decoded values go to an IPTC container under the root, and the directory keeps
             // no node for the entry.
             EXPECT_TRUE(ifd(r, "IFD0")->dataNodes.empty());
         }},
        {"iptc_entry_of_type_undefined_hands_count_bytes",
         [](TiffBytes& t) {
             const auto b = t.block(QByteArray("\x1C\x02\x19\x00\x03red", 8));
             t.setFirst(t.dir({t.raw(0x83BB, 7, 8, b)}));
         },
         [](const ReadResult& r) {
             EXPECT_EQ(r.root.GetSubContainer("IPTC").GetDataNode("Keywords").GetValue(0).toString(), "red");
         }},
        {"maker_note_in_an_ifd_is_kept_as_its_offset",
         [](TiffBytes& t) { t.setFirst(t.dir({t.raw(0x927C, 7, 100, 1234)})); },
         [](const ReadResult& r) {
             // The entry claims 100 bytes at 1234, far past the end of this short stream. It still
             // yields a node, because the offset is stored as the value and the bytes are not
             // fetched.
             const FF::PDataNode n = ifd(r, "IFD0").GetDataNode("MakerNote");
             EXPECT_EQ(n.GetValue(0).toUInt(), 1234u);
             EXPECT_EQ(n.GetAttribute("Type").toInt(), 7);
             EXPECT_EQ(n.GetAttribute("Offset").toUInt(), 1234u);
         }},
        {"xmp_packet_stays_bytes_of_its_directory",
         [](TiffBytes& t) { t.setFirst(t.dir({t.bytes(0x02BC, 1, QByteArray("<x:xmpmeta/>"))})); },
         [](const ReadResult& r) {
             EXPECT_EQ(value(ifd(r, "IFD0"), "XMLPacket").toByteArray(), QByteArray("<x:xmpmeta/>"));
         }},
        // EXIF directory.
        {"exif_pointer_below_eight_reads_nothing",
         [](TiffBytes& t) { t.setFirst(t.dir({t.longs(0x8769, {5}), t.shorts(0x0112, {1})})); },
         [](const ReadResult& r) {
             // The pointer is dropped without a container or a data node, and the entries after it
             // are still read.
             EXPECT_EQ(childNames(r.root), QStringList({"TMP"}));
             EXPECT_EQ(dataNames(ifd(r, "IFD0")), QStringList({"Orientation"}));
         }},
        {"exif_with_no_entries_adds_no_container",
         [](TiffBytes& t) {
             const auto e = t.dir({});
             t.setFirst(t.dir({t.longs(0x8769, {e})}));
         },
         [](const ReadResult& r) { EXPECT_TRUE(r.root.GetSubContainer("EXIF").IsEmpty()); }},
        {"exif_reads_one_directory_with_interoperability_and_subdirectories",
         [](TiffBytes& t) {
             // Linked as the directory after EXIF. The reader takes a single EXIF directory, so
             // nothing from this one may appear in the result.
             const auto ignored = t.dir({t.shorts(0xA001, {2})});
             const auto interop = t.dir({t.bytes(0x0001, 2, QByteArray("R98\0", 4))});
             std::vector<std::uint32_t> subs;
             for (int i = 0; i < 4; ++i)
                 subs.push_back(t.dir({t.shorts(0x0112, {std::uint16_t(i + 1)})}));
             const auto s3 = t.longsOf(0x014A, {subs[0], subs[1], subs[2]});
             const auto exif = t.dir({t.shorts(0x8827, {200}), t.longs(0xA005, {interop}), s3,
                                      t.longs(0xC001, {subs[3]}, 13), t.raw(0x927C, 7, 4, 99)},
                                     ignored);
             t.setFirst(t.dir({t.longs(0x8769, {exif})}));
         },
         [](const ReadResult& r) {
             const auto exif = r.root.GetSubContainer("EXIF");
             // The pointers and the maker note leave no data nodes, so the ISO value is the one
             // entry that remains.
             EXPECT_EQ(dataNames(exif), QStringList({"ISOSpeedRatings"}));
             EXPECT_EQ(childNames(exif), QStringList({"Interoperability", "SubIFD0", "SubIFD1", "SubIFD2", "SubIFD3"}));
             EXPECT_EQ(value(exif.GetSubContainer("Interoperability"), "InteroperabilityIndex").toByteArray(),
                       QByteArray("R98\0", 4));
             EXPECT_EQ(value(exif.GetSubContainer("SubIFD3"), "Orientation").toInt(), 4);
             EXPECT_TRUE(ifd(r, "IFD0")->dataNodes.empty());
         }},
        {"exif_holding_only_a_maker_note_is_an_empty_container",
         [](TiffBytes& t) {
             const auto exif = t.dir({t.raw(0x927C, 7, 2, 40)});
             t.setFirst(t.dir({t.longs(0x8769, {exif})}));
         },
         [](const ReadResult& r) {
             // The directory has an entry, and that is enough for the container to be made, even
             // though nothing is stored in it.
             EXPECT_EQ(childNames(r.root), QStringList({"TMP", "EXIF"}));
             EXPECT_TRUE(r.root.GetSubContainer("EXIF")->dataNodes.empty());
         }},
        // GPS directory.
        {"gps_chain_of_two_fills_one_container",
         [](TiffBytes& t) {
             const auto g1 = t.dir({t.shorts(0x05, {1}), t.rationals(0x06, {{1235, 10}})});
             const auto g0 = t.dir({t.bytes(0x00, 1, QByteArray("\x02\x03\x00\x00", 4)), t.shorts(0x05, {0})}, g1);
             t.setFirst(t.dir({t.longs(0x8825, {g0})}));
         },
         [](const ReadResult& r) {
             const auto gps = r.root.GetSubContainer("GPS");
             EXPECT_EQ(dataNames(gps), QStringList({"GPSVersionID", "GPSAltitudeRef", "GPSAltitude"}));
             // Both directories hold this tag. They fill the same container, so the second one's 1
             // replaces the first one's 0.
             EXPECT_EQ(value(gps, "GPSAltitudeRef").toInt(), 1);
             EXPECT_DOUBLE_EQ(value(gps, "GPSAltitude").toDouble(), 123.5);
         }},
        {"gps_empty_directory_adds_nothing_but_its_chain_is_followed",
         [](TiffBytes& t) {
             const auto g1 = t.dir({t.shorts(0x05, {1})});
             const auto g0 = t.dir({}, g1);
             t.setFirst(t.dir({t.longs(0x8825, {g0})}));
         },
         [](const ReadResult& r) { EXPECT_EQ(dataNames(r.root.GetSubContainer("GPS")), QStringList({"GPSAltitudeRef"})); }},
        {"gps_chain_leading_back_reads_each_once",
         [](TiffBytes& t) {
             const auto a = t.dir({t.shorts(0x05, {1})});
             const auto b = t.dir({t.shorts(0x1E, {1})}, a);
             // The link back is set last, as b has no offset before it is written. The walk has to
             // remember where it has been or it would not end.
             t.setNext(a, b);
             t.setFirst(t.dir({t.longs(0x8825, {a})}));
         },
         [](const ReadResult& r) {
             EXPECT_EQ(dataNames(r.root.GetSubContainer("GPS")), QStringList({"GPSAltitudeRef", "GPSDifferential"}));
         }},
        // Private layer directory.
        {"private_pointer_below_eight_leaves_empty_container",
         [](TiffBytes& t) { t.setFirst(t.dir({t.longs(0xC77F, {3}, 13)})); },
         [](const ReadResult& r) {
             const auto tavno = ifd(r, "IFD0").GetSubContainer("TAVNO");
             // The container is made before the pointer is judged, so it exists here, whereas an
             // EXIF pointer below eight adds none.
             EXPECT_EQ(QString::fromLatin1(tavno->name), "TAVNO");
             EXPECT_TRUE(tavno.IsEmpty());
         }},
        {"private_chain_numbers_directories_with_entries",
         [](TiffBytes& t) {
             const auto c = t.dir({t.longs(0xF003, {9}), t.longs(0xF014, {1})});
             const auto b = t.dir({}, c);
             // The tag occurs twice in this directory, so the later value 8 must win, by the same
             // rule as in the main directories.
             const auto a = t.dir({t.longs(0xF003, {7}), t.longs(0xF003, {8})}, b);
             t.setFirst(t.dir({t.longs(0xC77F, {a}, 13)}));
         },
         [](const ReadResult& r) {
             const auto tavno = ifd(r, "IFD0").GetSubContainer("TAVNO");
             // The empty directory b takes no number, which makes c SubIFD1.
             EXPECT_EQ(childNames(tavno), QStringList({"SubIFD0", "SubIFD1"}));
             EXPECT_EQ(dataNames(tavno.GetSubContainer("SubIFD0")), QStringList({"LayerID"}));
             EXPECT_EQ(value(tavno.GetSubContainer("SubIFD0"), "LayerID").toUInt(), 8u);
             // 0xF014 has no private name and appears in decimal, as 61460.
             EXPECT_EQ(dataNames(tavno.GetSubContainer("SubIFD1")), QStringList({"LayerID", "Unknown (61460)"}));
             EXPECT_TRUE(ifd(r, "IFD0")->dataNodes.empty());
         }},
        // Each directory and entry is found by name as it is added: a long chain or a long
        // directory must cost in proportion to its length, with the same tree as before.
        {"chain_longer_than_a_walk_reads_its_first_65536_directories_in_order",
         [](TiffBytes& t) {
             std::uint32_t next = 0;
             // Counting down makes directory 0 the last one written and the first in the chain.
             // The test in the loop head compares before it decrements, so the unsigned counter
             // stops after 0.
             for (std::uint32_t i = 70000; i-- > 0;)
                 next = t.dir({t.shorts(0x0112, {std::uint16_t(1 + i % 8)})}, next);
             t.setFirst(next);
         },
         [](const ReadResult& r) {
             const FF::PContainerNode tmp = r.root.GetSubContainer("TMP");
             // The walk ends after 65536 of the 70000 directories, and those already read are
             // kept.
             ASSERT_EQ(tmp->containers.size(), 65536u);
             for (std::size_t k = 0; k < tmp->containers.size(); ++k) {
                 const FF::PContainerNode& d = tmp->containers[k];
                 ASSERT_EQ(d->name, "IFD" + QByteArray::number(qulonglong(k)));
                 // The value depends on the position in the chain, so a directory skipped or read
                 // out of order shows as a wrong number: the tenth, k = 9, must hold 1 + 9 % 8 =
                 // 2.
                 ASSERT_EQ(d.GetDataNode(QByteArray("Orientation")).GetUIntValue(0), 1 + k % 8) << k;
                 ASSERT_EQ(dataNames(d).size(), 1);
             }
             // Built from the last: the first directory is the last one in the bytes.
             EXPECT_GT(tmp->containers[0].GetAttribute("IFD").toUInt(), tmp->containers[1].GetAttribute("IFD").toUInt());
         }},
        {"directory_of_many_tags_keeps_them_in_order_and_a_repeat_moves_to_the_end",
         [](TiffBytes& t) {
             std::vector<TiffEntry> entries;
             // Each of the 28000 entries holds its own tag as its value. The range keeps clear of
             // the pointer tags used in the other cases, so every entry becomes a plain data node.
             for (std::uint32_t tag = 1000; tag < 29000; ++tag)
                 entries.push_back(t.shorts(std::uint16_t(tag), {std::uint16_t(tag)}));
             entries.push_back(t.shorts(1000, {7}));
             entries.push_back(t.shorts(20000, {9}));
             entries.push_back(t.shorts(1001, {5}));
             t.setFirst(t.dir(entries));
         },
         [](const ReadResult& r) {
             const FF::PContainerNode d = ifd(r, "IFD0");
             std::vector<unsigned> ids, values;
             for (const FF::PDataNode& n : d->dataNodes) {
                 ids.push_back(n.GetAttribute("Id").toUInt());
                 values.push_back(n.GetUIntValue(0));
             }
             std::vector<unsigned> wantIds, wantValues;
             // Starts at 1002 because 1000 and 1001 are repeated at the end of the directory, as
             // is 20000. The three move to the back in the order of their repeats, with the new
             // values.
             for (unsigned tag = 1002; tag < 29000; ++tag)
                 if (tag != 20000) {
                     wantIds.push_back(tag);
                     wantValues.push_back(tag);
                 }
             wantIds.insert(wantIds.end(), {1000, 20000, 1001});
             wantValues.insert(wantValues.end(), {7, 9, 5});
             // Compared inside EXPECT_TRUE so that a failure prints the number of entries and not
             // the lists themselves.
             EXPECT_TRUE(ids == wantIds) << ids.size() << " entries";
             EXPECT_TRUE(values == wantValues);
         }},
    };
    return cases;
}

// The parameter is an index and not the case itself, which would have to be copied with its two
// functions.
class ReaderTable : public ::testing::TestWithParam<std::size_t> { };

TEST_P(ReaderTable, little_and_big_endian_structures_read_alike_and_as_expected)
{
    const ReaderCase& c = readerCases()[GetParam()];
    SCOPED_TRACE(c.name);
    TiffBytes ii(false);
    TiffBytes mm(true);
    c.build(ii);
    c.build(mm);
    const ReadResult a = readTree(ii.data);
    const ReadResult b = readTree(mm.data);
    EXPECT_EQ(a.ok, b.ok);
    // This comparison comes before the case's own check and does not stop the test, so a failure
    // in one byte order and a wrong expectation are both reported.
    EXPECT_EQ(dump(a.root), dump(b.root));
    c.check(a);
}

// The range runs from 0 to one below the size of the list, so a case added to readerCases() is run
// with no change here.
INSTANTIATE_TEST_SUITE_P(Cases, ReaderTable, ::testing::Range<std::size_t>(0, readerCases().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             return std::string(readerCases()[info.param].name);
                         });

TEST(TagsReader, header_shorter_than_eight_bytes_reads_false)
{
    EXPECT_FALSE(readTree(QByteArray("II*\0", 4)).ok);
    // The header needs eight bytes: the order word, the number 42 and a four-byte offset. Here the
    // offset is cut in half.
    const ReadResult r = readTree(QByteArray("II*\0\x08\0", 6));
    EXPECT_FALSE(r.ok);
    // The TMP container is added even when the header cannot be read, so callers find it after a
    // failure too.
    EXPECT_EQ(childNames(r.root), QStringList({"TMP"}));
}

TEST(TagsReader, entry_decoder_leaves_the_stream_after_the_entry_and_sets_offsets_with_base)
{
    // An embedded structure at position 100 of a larger stream, read with that base.
    TiffBytes t(false);
    // The three LONGs take the 12 bytes from 8 to 19, which puts the text at 20 within the
    // structure and at 120 in the stream.
    const auto longs = t.longs(0x0111, {1, 2, 3});
    const auto text = t.bytes(0x010E, 2, QByteArray("caption"));
    const auto d = t.dir({longs, text, t.longs(0x0201, {40})});
    QByteArray stream = QByteArray(100, 'x') + t.data;
    QBuffer buffer(&stream);
    buffer.open(QIODevice::ReadOnly);
    // The byte order is passed in directly, since no header is read in this test.
    FF::TagsFileStruct tags(&buffer, 0x4949);
    // Skips the two bytes of the entry count, so that the stream stands at the first entry as
    // GetTiffTag expects.
    ASSERT_TRUE(tags.Seek(100 + d + 2));
    FF::PDataNode a, b, c;
    tags.GetTiffTag(a, 100);
    // One entry is 12 bytes, so the position is 2 + 12 past the start of the directory, although
    // the values were fetched from elsewhere. After three entries it is 2 + 36 = 38.
    EXPECT_EQ(tags.Position(), 100u + d + 14);
    tags.GetTiffTag(b, 100);
    tags.GetTiffTag(c, 100);
    EXPECT_EQ(tags.Position(), 100u + d + 38);
    EXPECT_EQ(a->values, QVector<QVariant>({1u, 2u, 3u}));
    EXPECT_FALSE(a.GetAttribute("Offset").isValid()); // several LONGs: no offset
    EXPECT_EQ(b.GetValue(0).toByteArray(), QByteArray("caption"));
    EXPECT_EQ(b.GetAttribute("Offset").toULongLong(), 100ull + 8 + 12);
    // The pointer in the entry is 40 relative to the structure, and the base of 100 is added to
    // it.
    EXPECT_EQ(c.GetAttribute("Offset").toUInt(), 140u);

    // The whole structure read with its base through ReadIFD lands in the same places.
    FF::PContainerNode root;
    FF::PContainerNode parent("TMP");
    // The directory offset is given relative to the base, and the IFD attribute checked below
    // keeps that relative number.
    EXPECT_TRUE(tags.ReadIFD(root, parent, d, "IFD", 100));
    EXPECT_EQ(parent.GetSubContainer("IFD0").GetDataNode("ImageDescription").GetValue(0).toByteArray(),
              QByteArray("caption"));
    EXPECT_EQ(parent.GetSubContainer("IFD0").GetAttribute("IFD").toUInt(), d);
}

TEST(TagsReader, truncated_exif_directory_keeps_earlier_entries_and_restores_position)
{
    TiffBytes t(false);
    const auto exif = t.dir({t.shorts(0x8827, {100}), t.shorts(0x9207, {5}), t.shorts(0x9208, {1})});
    // Keeps the entry count, the whole first entry and 6 of the 12 bytes of the second.
    t.data.truncate(int(exif + 2 + 12 + 6)); // the second entry is cut
    QBuffer buffer(&t.data);
    buffer.open(QIODevice::ReadOnly);
    FF::TagsFileStruct tags(&buffer, 0x4949);
    // An odd position away from the start, so that the check below can tell a restored position
    // from a rewound one.
    tags.Seek(3);
    FF::PContainerNode root;
    // The failure is reported, but the entry read before the cut stays in the container.
    EXPECT_FALSE(tags.ReadEXIF(root, exif));
    EXPECT_EQ(tags.Position(), 3u);
    EXPECT_EQ(dataNames(root.GetSubContainer("EXIF")), QStringList({"ISOSpeedRatings"}));
}

TEST(TagsReader, gps_offset_past_the_end_returns_false_after_storing_earlier_entries)
{
    TiffBytes t(true);
    // The next link of 5000 lies far beyond the data. The directory itself is intact, so its entry
    // must be stored before the walk fails.
    const auto g = t.dir({t.shorts(0x05, {1})}, 5000);
    QBuffer buffer(&t.data);
    buffer.open(QIODevice::ReadOnly);
    FF::TagsFileStruct tags(&buffer, 0x4D4D);
    FF::PContainerNode root;
    EXPECT_FALSE(tags.ReadGPS(root, g));
    EXPECT_EQ(dataNames(root.GetSubContainer("GPS")), QStringList({"GPSAltitudeRef"}));
}

TEST(TagsReader, byte_order_word_decides_every_later_read)
{
    TiffBytes t(true);
    t.setFirst(t.dir({t.shorts(0x0112, {0x0102})}));
    QByteArray other = t.data;
    other[0] = 'X'; // neither II nor MM: big-endian
    other[1] = 'X';
    EXPECT_EQ(dump(readTree(t.data).root), dump(readTree(other).root));

    QBuffer buffer(&t.data);
    buffer.open(QIODevice::ReadOnly);
    FF::TagsFileStruct tags(&buffer, 0);
    // Position 6 is in the middle of the first directory's offset. The order word is still found,
    // so ReadFormat must go to the start of the stream itself.
    buffer.seek(6);
    EXPECT_EQ(tags.ReadFormat(), 0x4D4D);
    EXPECT_TRUE(tags.IsBigEndian());
}

// A camera reader's structure: its own names first, the maker note and private data hooks.
class CameraTags : public FF::TagsFileStruct {
public:
    using FF::TagsFileStruct::TagsFileStruct;
    // Offset and length of each call, in the order the calls came.
    std::vector<std::pair<unsigned, unsigned>> makerNotes;
    std::vector<std::pair<QByteArray, unsigned>> privateData;
    // Makes ReadMakerNote throw, but just for offset 0x1234, the note in the EXIF directory. The
    // one found in IFD0 passes in both runs.
    bool throwInMakerNote = false;

    // The call is recorded and the node added before the throw, so a failing note still counts as
    // delivered.
    void ReadMakerNote(FF::PContainerNode root, unsigned int offset, unsigned int length) override
    {
        makerNotes.emplace_back(offset, length);
        root.AddNode(FF::PContainerNode("MakerNote"));
        if (throwInMakerNote && offset == 0x1234)
            throw FF::FileFormatError("maker note");
    }
    void ReadDNGPrivateData(FF::PContainerNode container, unsigned int offset) override
    {
        privateData.emplace_back(container->name, offset);
    }
    // The camera's own name comes first. The call to the base class is needed for the rest, or
    // tags such as ISOSpeedRatings would go without the names the tree is searched by.
    void SetDescription(FF::PDataNode node) override
    {
        if (node.GetAttribute("Id").toInt() == 0x0118)
            node->name = "RawDataOffset";
        else
            FF::TagsFileStruct::SetDescription(node);
    }
};

TEST(TagsReader, camera_structures_name_entries_and_receive_maker_notes_and_private_data)
{
    TiffBytes t(false);
    const auto exif = t.dir({t.shorts(0x0118, {5}), t.raw(0x927C, 7, 3, 0x1234), t.shorts(0x8827, {64})});
    const auto leaf = t.block(QByteArray(40, 'L'));
    t.setFirst(t.dir({t.shorts(0x0118, {1}), t.raw(0x8606, 7, 40, leaf), t.raw(0xC634, 1, 9, 0x300),
                      t.longs(0x8769, {exif})}));
    // Buffer, reader and root are made anew for each run because the reader collects its calls in
    // vectors.
    for (bool fail : {false, true}) {
        QBuffer buffer(&t.data);
        buffer.open(QIODevice::ReadOnly);
        CameraTags tags(&buffer, 0);
        tags.throwInMakerNote = fail;
        FF::PContainerNode root;
        // True in both runs: an exception from the maker note does not reach the caller or fail
        // the whole read.
        EXPECT_TRUE(tags.ReadMetaData(root));
        // The note in IFD0 comes first because its entry precedes the EXIF pointer. Its length is
        // the entry's count, 40.
        EXPECT_EQ(tags.makerNotes, (std::vector<std::pair<unsigned, unsigned>>{{leaf, 40}, {0x1234, 3}}));
        EXPECT_EQ(tags.privateData, (std::vector<std::pair<QByteArray, unsigned>>{{"IFD0", 0x300}}));
        // The maker note and private data entries go to the hooks and leave no data nodes in the
        // directory.
        EXPECT_EQ(dataNames(root.FindContainer("/TMP/IFD0")), QStringList({"RawDataOffset"}));
        // A failing maker-note reader ends the EXIF directory it was called from.
        EXPECT_EQ(dataNames(root.GetSubContainer("EXIF")),
                  fail ? QStringList({"RawDataOffset"}) : QStringList({"RawDataOffset", "ISOSpeedRatings"}));
    }
}

TEST(TagsReader, byte_accessor_is_zero_outside_the_array)
{
    FF::PDataNode n(QByteArray("x"), QByteArray("\x80\x01", 2));
    EXPECT_EQ(n.GetCharValue(-1), 0);
    EXPECT_EQ(n.GetCharValue(2), 0);
    // The byte is returned as signed: 0x80 gives -128, not 128. Code that wants 0 to 255 has to
    // convert it.
    EXPECT_EQ(n.GetCharValue(0), -128);
    EXPECT_EQ(FF::PDataNode().GetCharValue(0), 0);
}

TEST(TagsReader, large_value_blocks_of_the_files_own_and_a_small_shared_one_are_read_whole)
{
    // 1.2 MB of LONGs and 0.8 MB of SHORTs in blocks of their own (more than any fixed
    // allowance), and a third entry sharing the SHORTs' first values.
    TiffBytes t(true);
    std::vector<std::uint32_t> longs(300000);
    // The largest product is 299999 * 7919 = 2375692081, which fits 32 unsigned bits but not 31,
    // so a value read as signed would show up negative.
    for (std::size_t i = 0; i < longs.size(); ++i)
        longs[i] = std::uint32_t(i * 7919u);
    QByteArray shorts;
    // The products are cut to 16 bits, so the numbers wrap: the last one, 399999 * 31, is stored
    // as 13665.
    for (std::uint32_t i = 0; i < 400000; ++i)
        shorts += t.enc16(std::uint16_t(i * 31u));
    const auto s = t.block(shorts);
    // The third entry starts two bytes into the block of SHORTs, past the first value. Its own
    // first value is therefore the one for i = 1, which is 31.
    t.setFirst(t.dir({t.longsOf(0x0111, longs), t.raw(0x0117, 3, 400000, s), t.raw(0x8001, 3, 1000, s + 2)}));
    const ReadResult r = readTree(t.data);
    ASSERT_TRUE(r.ok);
    const auto d = ifd(r, "IFD0");
    ASSERT_EQ(d->dataNodes.size(), 3u);
    const FF::PDataNode offsets = d.GetDataNode("StripOffsets");
    ASSERT_EQ(offsets->values.size(), 300000);
    EXPECT_EQ(offsets->values.back().toUInt(), 299999u * 7919u);
    const FF::PDataNode counts = d.GetDataNode("StripByteCounts");
    ASSERT_EQ(counts->values.size(), 400000);
    EXPECT_EQ(counts->values.back().toUInt(), std::uint16_t(399999u * 31u));
    const FF::PDataNode shared = d->dataNodes.back();
    ASSERT_EQ(shared->values.size(), 1000);
    EXPECT_EQ(shared->values.front().toUInt(), 31u);
}

} // namespace
