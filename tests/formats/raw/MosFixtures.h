#pragma once

// Small Leaf / Mamiya MOS files built by hand from the format's published layout: IFD0 with
// the sensor data at its first tile offset (plain 16-bit samples or lossless JPEG), the Leaf
// maker note of "PKTS" records (tag 0x8606) and an XMP packet.

#include "../TiffBytes.h"
#include "RawTestSupport.h"

#include <QByteArray>

#include <cstdint>
#include <vector>

namespace MosTest {

using TagsTest::TiffBytes;
using TagsTest::TiffEntry;

struct MosLayout {
    bool big = true;
    unsigned width = 0; // ImageWidth / ImageLength (0: none)
    unsigned height = 0;
    unsigned bitsPerSample = 16; // 0: none
    unsigned compression = 1;
    QByteArray data;         // the sensor data
    bool tileOffsets = true; // TileOffsets pointing at the data
    // The maker note's bytes, made with the record helpers below for this byte order.
    QByteArray makerNote;
    QByteArray xmp; // XMLPacket (empty: none)
};

// A "PKTS" record: the tag as a 32-bit value in the file's order, a skipped word, the name in
// 40 bytes, the data size and the data.
inline QByteArray record(bool big, const QByteArray& name, const QByteArray& data, long long declared = -1)
{
    TiffBytes t(big);
    QByteArray r = t.enc32(0x504B5453u) + t.enc32(0) + name.left(40) + QByteArray(40 - std::min(40, int(name.size())), '\0');
    r += t.enc32(std::uint32_t(declared < 0 ? data.size() : declared));
    return r + data;
}

// Lines joined by line feeds.
inline QByteArray lines(const std::vector<QByteArray>& v)
{
    QByteArray out;
    for (std::size_t i = 0; i < v.size(); ++i)
        out += (i ? "\n" : "") + v[i];
    return out;
}

inline QByteArray numbers(const std::vector<double>& v)
{
    std::vector<QByteArray> l;
    for (double x : v)
        l.push_back(QByteArray::number(x, 'g', 10));
    return lines(l);
}

// The camera profile's records: serial number, mosaic pattern and raw rotation, the shot
// rotation, the neutrals and the tone curve (each left out when empty).
struct Profile {
    QByteArray serial;
    std::vector<double> mosaic;
    long long rawRotation = -1;
    long long shotRotation = -1;
    std::vector<double> neutrals;
    std::vector<double> tones;
};

inline QByteArray cameraProfile(bool big, const Profile& p)
{
    QByteArray capture;
    if (!p.serial.isEmpty())
        capture += record(big, "CaptProf_serial_number", p.serial);
    if (!p.mosaic.empty())
        capture += record(big, "CaptProf_mosaic_pattern", numbers(p.mosaic));
    if (p.rawRotation >= 0)
        capture += record(big, "CaptProf_raw_data_rotation", QByteArray::number(p.rawRotation));
    QByteArray setup;
    if (!p.neutrals.empty())
        setup += record(big, "CaptSetup_neutals", record(big, "CaptSetup_neutrals", numbers(p.neutrals)));
    if (!p.tones.empty())
        setup += record(big, "CaptSetup_tone_curve", record(big, "CaptSetup_tones", numbers(p.tones)));
    QByteArray image;
    if (!setup.isEmpty())
        image += record(big, "ImgProf_shoot_setup", record(big, "ShootSetup_capture_setup", setup));
    if (p.shotRotation >= 0)
        image += record(big, "ImgProf_rotation_angle", QByteArray::number(p.shotRotation));
    QByteArray camera;
    if (!capture.isEmpty())
        camera += record(big, "CamProf_capture_profile", capture);
    if (!image.isEmpty())
        camera += record(big, "CamProf_image_profile", image);
    return record(big, "camera_profile", camera);
}

inline QByteArray xmpPacket(const QByteArray& body)
{
    return "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>\n"
           "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
           "<rdf:Description rdf:about='' xmlns:exif='http://ns.adobe.com/exif/1.0/' "
           "xmlns:tiff='http://ns.adobe.com/tiff/1.0/'>" +
        body + "</rdf:Description></rdf:RDF></x:xmpmeta>\n<?xpacket end='w'?>";
}

inline QByteArray buildMos(const MosLayout& s)
{
    TiffBytes t(s.big);
    const std::uint32_t dataAt = s.data.isEmpty() ? 0 : t.block(s.data);
    const std::uint32_t makerAt = s.makerNote.isEmpty() ? 0 : t.block(s.makerNote);
    std::vector<TiffEntry> ifd0;
    ifd0.push_back(t.longs(0x00FE, {0}));
    if (s.width)
        ifd0.push_back(t.longs(0x0100, {s.width}));
    if (s.height)
        ifd0.push_back(t.longs(0x0101, {s.height}));
    if (s.bitsPerSample)
        ifd0.push_back(t.shorts(0x0102, {std::uint16_t(s.bitsPerSample)}));
    ifd0.push_back(t.shorts(0x0103, {std::uint16_t(s.compression)}));
    ifd0.push_back(t.ascii(0x010F, "Leaf"));
    if (!s.xmp.isEmpty())
        ifd0.push_back(t.bytes(0x02BC, 1, s.xmp));
    if (s.tileOffsets && dataAt) {
        ifd0.push_back(t.longs(0x0142, {s.width}));
        ifd0.push_back(t.longs(0x0143, {s.height}));
        ifd0.push_back(t.longs(0x0144, {dataAt}));
        ifd0.push_back(t.longs(0x0145, {std::uint32_t(s.data.size())}));
    }
    if (makerAt)
        ifd0.push_back({0x8606, 7, std::uint32_t(s.makerNote.size()), t.enc32(makerAt)});
    t.setFirst(t.dir(ifd0));
    return t.data;
}

// Plain 16-bit samples in the file's order.
inline QByteArray plainSamples(const RawTest::Samples& s, bool big)
{
    TiffBytes t(big);
    QByteArray out;
    for (unsigned short v : s)
        out += t.enc16(v);
    return out;
}

} // namespace MosTest
