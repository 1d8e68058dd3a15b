// The Nikon reader: the maker note, its tag names and the capture-editor records.
#include "formats/raw/readers/nef/NefFileStruct.h"

#include "formats/FileFormatError.h"
#include "formats/raw/RawMetaNodes.h"
#include "formats/raw/ScopeExit.h"
#include "formats/tags/ContainerIndex.h"

#include <QBuffer>
#include <QRegularExpression>

#include <algorithm>
#include <memory>
#include <set>
#include <utility>

namespace Tavno::Document::FileFormat {

namespace {

// Pairs a tag number with the node name it is stored under; the names are string literals, so
// nothing has to be freed.
struct TagName {
    unsigned short id;
    const char* name;
};

// The names serve as lookup keys in the note's container. Two pairs of tags share one: 0x001D and
// 0x00A0 are both SerialNumber, 0x0094 and 0x00AA both Saturation, and of such a pair the note
// keeps the entry it meets first. The search is linear, so the ascending order is not needed.
const TagName kMakerTags[] = {
    {0x0001, "MakerNoteVersion"},  {0x0002, "ISO"},
    {0x0003, "ColorMode"},         {0x0004, "Quality"},
    {0x0005, "WhiteBalance"},      {0x0006, "Sharpening"},
    {0x0007, "FocusMode"},         {0x0008, "FlashSetting"},
    {0x0009, "FlashType"},         {0x000B, "WhiteBalanceFineTune"},
    {0x000C, "WhiteBalanceRBCoefficients"}, {0x000D, "ProgramShift"},
    {0x000E, "ExposureDiff"},      {0x000F, "ISOSelection"},
    {0x0010, "DataDump"},          {0x0011, "PreviewImage"},
    {0x0012, "FlashExposureComp"}, {0x0013, "ISOSettings"},
    {0x0014, "ColorBalanceA"},     {0x0016, "ImageBoundary"},
    {0x0018, "FlashBracketComp"},  {0x0019, "ExposureBracketComp"},
    {0x001A, "ImageProcessing"},   {0x001B, "CropHiSpeed"},
    {0x001D, "SerialNumber"},      {0x001E, "ColorSpace"},
    {0x001F, "VRInfo"},            {0x0020, "ImageAuthentication"},
    {0x0022, "ActiveD-Lighting"},  {0x0023, "PictureControl"},
    {0x0024, "WorldTime"},         {0x0025, "ISOInfo"},
    {0x002A, "VignetteControl"},   {0x003D, "BlackLevel"},
    {0x0080, "ImageAdjustment"},   {0x0081, "ToneCompensation"},
    {0x0082, "AuxiliaryLens"},     {0x0083, "LensType"},
    {0x0084, "LensInfo"},          {0x0085, "FocusDistance"},
    {0x0086, "DigitalZoom"},       {0x0087, "FlashMode"},
    {0x0088, "AFFocusPos"},        {0x0089, "ShootingMode"},
    {0x008A, "AutoBracketRelease"}, {0x008B, "LensFStops"},
    {0x008C, "ToneCurve"},         {0x008D, "ColorHue"},
    {0x008F, "SceneMode"},         {0x0090, "LightType"},
    {0x0091, "ShotInfo"},          {0x0092, "HueAdjustment"},
    {0x0093, "NEFCompression"},    {0x0094, "Saturation"},
    {0x0095, "NoiseReduction"},    {0x0096, "DecodeTable"},
    {0x0097, "ColorBalance"},      {0x0098, "LensData"},
    {0x0099, "NEFThumbnailSize"},  {0x009A, "SensorPixelSize"},
    {0x009C, "SceneAssist"},       {0x009E, "RetouchHistory"},
    {0x00A0, "SerialNumber"},      {0x00A2, "ImageDataSize"},
    {0x00A5, "ImageCount"},        {0x00A6, "DeleteImageCount"},
    {0x00A7, "ShutterCount"},      {0x00A8, "FlashInfo"},
    {0x00A9, "ImageOptimization"}, {0x00AA, "Saturation"},
    {0x00AB, "VariProgram"},       {0x00AC, "ImageStabilization"},
    {0x00AD, "AFResponse"},        {0x00B0, "MultiExposure"},
    {0x00B1, "HighISONoiseReduction"}, {0x00B3, "ToningEffect"},
    {0x00B6, "PowerUpTime"},       {0x00B7, "AFInfo2"},
    {0x00B8, "FileInfo"},          {0x00B9, "AFTune"},
    {0x0E00, "PrintIM"},           {0x0E01, "CaptureEditorData"},
    {0x0E09, "CaptureVersion"},    {0x0E0E, "CaptureOffsets"},
    {0x0E10, "ScanIFD"},           {0x0E1D, "ICCProfile"},
    {0x0E1E, "CaptureOutput"},     {0x0E22, "NEFBitDepth"},
};

// The one capture-editor record that ReadCaptureTags stores; the walk steps over the others.
constexpr unsigned int kRotationRecord = 0x76A43207u;
// Directories a chain may link in all; the walked set already stops cycles.
constexpr int kMaxDirectories = 256;

// Joins two bytes in the given order: 12 34 in hex is 0x1234 big-endian and 0x3412 little-endian.
// The casts to unsigned char keep a byte of 0x80 or more from spreading its sign over the result.
// The caller must make sure that at + 1 lies inside the block.
unsigned int word(const QByteArray& b, int at, bool big)
{
    const auto lo = static_cast<unsigned char>(b[at]), hi = static_cast<unsigned char>(b[at + 1]);
    return big ? (unsigned(lo) << 8) | hi : (unsigned(hi) << 8) | lo;
}

// Two words joined in the same order: 00 01 00 02 gives 0x00010002 big-endian and 0x02000100
// little-endian. Four bytes from at must exist.
unsigned int long32(const QByteArray& b, int at, bool big)
{
    const unsigned int a = word(b, at, big), c = word(b, at + 2, big);
    return big ? (a << 16) | c : (c << 16) | a;
}

// The 0x0014 block: four values of an NRW file, else every big-endian word.
PDataNode colorBalanceA(const QByteArray& data, bool big)
{
    PDataNode node(new DataNode);
    node->name = QByteArrayLiteral("ColorBalanceA");
    if (data.startsWith("NRW")) {
        // The version text in bytes 4 to 7 decides where the values lie. Version 0100 has them at
        // 1556 and so needs a block of 1572 bytes; other versions have them at 56 and need 72.
        const int at = data.mid(4, 4) == "0100" ? 0x614 : 0x38;
        // A block too short for its four values holds no balance.
        if (data.size() < at + 16)
            return PDataNode();
        // These values follow the note's byte order, unlike the words of the other branch, which
        // are big-endian in every file.
        for (int i = 0; i < 4; ++i)
            node.AddValue(long32(data, at + 4 * i, big));
    } else {
        // The bound drops an odd last byte: 7 bytes give 3 words.
        for (int i = 0; i + 1 < data.size(); i += 2)
            node.AddValue(int(word(data, i, true)));
    }
    return node;
}

} // namespace

// Looks the tag up by number. An unlisted one gets a name with its decimal number, 0x0015 becoming
// "Unknown (21)", so two unknown tags do not collide when entries are kept by name.
QByteArray NefFileStruct::MakerTagName(unsigned int id)
{
    for (const TagName& t : kMakerTags)
        if (t.id == id)
            return QByteArray(t.name);
    return "Unknown (" + QByteArray::number(id) + ")";
}

// Turns the serial text into a number: "1234" gives 1234. Empty text, or text with any other
// character in it, gets one of two fixed keys chosen by the model.
unsigned int NefFileStruct::SerialKey(const QByteArray& text, const QString& model)
{
    const bool digits =
        !text.isEmpty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!digits) {
        // Cameras whose serial is no number key the scheme with a fixed value.
        static const QRegularExpression d50(QStringLiteral("\\bD50$"));
        // The pattern wants the name as a whole word at the very end, so a model with one more
        // digit does not match. This is why ReadMakerNote trims the model before it is kept.
        return d50.match(model).hasMatch() ? 0x22u : 0x60u;
    }
    // Only the low byte keys the scheme, so the number may wrap.
    unsigned int key = 0;
    // Unsigned wrapping leaves the low byte exact, because 2^32 is a multiple of 256: 4294967297
    // ends as 1, and the low byte of both is 1.
    for (char c : text)
        key = key * 10u + unsigned(c - '0');
    return key;
}

// Gives a raw entry its name and replaces the text of the two serial tags with the number from
// SerialKey. It needs the Id attribute that reading the tag has set, and NoteModel, which must be
// filled before the first entry. The changes show in the caller's node, which goes on to use the
// new name.
void NefFileStruct::SetMakerNoteDescription(PDataNode node)
{
    const unsigned int id = node.GetAttribute(QByteArrayLiteral("Id")).toUInt();
    node->name = MakerTagName(id);
    if (id == 0x001D || id == 0x00A0) {
        const QByteArray text = node.GetStringValue(0).toLocal8Bit();
        // Type 4 is an unsigned 32-bit value in TIFF; type and length must describe the number now
        // stored and no longer the text.
        node.SetAttribute(QByteArrayLiteral("Type"), 4);
        node.SetAttribute(QByteArrayLiteral("Length"), 1);
        node.SetValue(SerialKey(text, NoteModel));
    }
}

// Walks the chain of directories in the note and stores the entries under TMP/MakerNote. Two
// layouts are read: one starts with "Nikon" and carries a TIFF header of its own, from which its
// offsets count; the other is a bare directory with offsets from the start of the file. The length
// argument is not used. Position and byte order are restored at the end, also after an error.
void NefFileStruct::ReadMakerNote(PContainerNode root, unsigned int offset, unsigned int)
{
    const unsigned long long back = Position();
    const unsigned short order = GetByteOrder();
    ScopeExit restore([&] {
        SetByteOrder(order);
        Seek(back);
    });
    // IFD0 is read before the EXIF directory that holds the note.
    const PDataNode model = root.FindContainer(QByteArrayLiteral("/TMP/IFD0")).GetDataNode(QByteArrayLiteral("Model"));
    NoteModel = model.IsEmpty() ? QString() : model.GetStringValue(0).trimmed();
    try {
        Seek(offset);
        char head[5] = {};
        unsigned long long at = offset;
        bool nikon = true;
        for (char& c : head) {
            // Fewer than five bytes left: the second layout.
            if (at >= Size()) {
                nikon = false;
                break;
            }
            c = char(GetChar(at));
        }
        unsigned int base = 0;
        // For the bare layout the directory begins at the note itself and base stays 0.
        unsigned int current = offset;
        if (nikon && QByteArray(head, 5) == "Nikon") {
            // The embedded TIFF header starts 10 bytes into the note, and offsets count from
            // there: a note at 1000 has base 1010, and a first directory at 8 lies at 1018.
            Seek((unsigned long long)offset + 10);
            base = offset + 10;
            // Both bytes of the mark are equal, so it reads the same in whichever order is active.
            // Anything but 0x4949 is taken as big-endian.
            SetByteOrder(ReadWord() == 0x4949 ? 0x4949 : 0x4D4D);
            // Steps over the word between the mark and the directory offset; its value is not
            // checked.
            ReadWord();
            current = base + ReadLong();
        } else {
            Seek(offset);
        }
        // Taken after the note's own order is set, for the blocks that arrive as raw bytes and are
        // decoded here by hand.
        const bool big = IsBigEndian();
        std::set<unsigned int> walked;
        PContainerNode maker;
        // The note's entries by name: a note of many entries would otherwise look each one up
        // among all those before it.
        std::unique_ptr<ContainerIndex> entries;
        bool attached = false;
        // A directory is entered only once. An offset under 8 would lie within a TIFF header, so
        // it ends the walk too.
        for (int d = 0; d < kMaxDirectories && current >= 8 && walked.insert(current).second; ++d) {
            if (!Seek(current))
                break;
            const unsigned int count = ReadWord();
            // The container is made at the first directory that has entries, so a note without any
            // leaves no MakerNote node behind. Later directories add to the same container and
            // index.
            if (count != 0 && !attached) {
                maker = AttachedContainer(AttachedContainer(root, QByteArrayLiteral("TMP")), QByteArrayLiteral("MakerNote"));
                entries = std::make_unique<ContainerIndex>(maker);
                attached = true;
            }
            for (unsigned int e = 0; e < count; ++e) {
                PDataNode node(new DataNode);
                GetTiffTag(node, int(base));
                SetMakerNoteDescription(node);
                const unsigned int id = node.GetAttribute(QByteArrayLiteral("Id")).toUInt();
                const QVariant first = node->values.isEmpty() ? QVariant() : node->values.front();
                const bool bytes = first.type() == QVariant::ByteArray;
                // The version is rebuilt as a number from the low four bits of each byte, which
                // works for text and for plain digits alike: "0210" and the bytes 0 2 1 0 both
                // give 210.
                if (id == 0x0001) {
                    PDataNode version(new DataNode);
                    version->name = QByteArrayLiteral("MakerNoteVersion");
                    version.SetAttribute(QByteArrayLiteral("Id"), 1);
                    version.SetAttribute(QByteArrayLiteral("Type"), 4);
                    version.SetAttribute(QByteArrayLiteral("Length"), 1);
                    unsigned int v = 0;
                    for (char c : node.GetByteArrayValue(0))
                        v = v * 10u + (static_cast<unsigned char>(c) & 15u);
                    version.SetValue(v);
                    chargeWalk(entries->AddDataNode(version));
                } else if (id == 0x0011) {
                    // Reading the preview directory moves the position, and the next entry follows
                    // the one just read, so the place is kept and restored.
                    const unsigned long long here = Position();
                    ReadIFD(root, maker, node.GetUIntValue(0), QByteArrayLiteral("PreviewImage"), int(base));
                    Seek(here);
                } else if (id == 0x0014) {
                    if (bytes) {
                        const PDataNode balance = colorBalanceA(first.toByteArray(), big);
                        if (!balance.IsEmpty())
                            chargeWalk(entries->AddDataNode(balance));
                    }
                } else if (id == 0x0E01) {
                    const QVariant o = node.GetAttribute(QByteArrayLiteral("Offset"));
                    const unsigned int length = node.GetAttribute(QByteArrayLiteral("Length")).toUInt();
                    // The block opens with 22 bytes that are not records. A length of 122 hands on
                    // 100 bytes, and one of 22 or less has nothing to walk.
                    if (o.isValid() && length > 22) {
                        const unsigned long long here = Position();
                        ReadCaptureTags(maker, o.toUInt() + 22u, length - 22u);
                        Seek(here);
                    }
                } else {
                    if (id == 0x0096) {
                        // Only a byte block holds a table.
                        if (!bytes)
                            continue;
                        const QByteArray data = first.toByteArray();
                        // A table held in the entry's own field is padded to four bytes.
                        const unsigned int length = node.GetAttribute(QByteArrayLiteral("Length")).toUInt();
                        // An entry of 2 bytes whose field delivers 4 counts as one word, not two;
                        // n is the number of 16-bit words.
                        const int n = int(std::min<unsigned int>(unsigned(data.size()), length) / 2);
                        if (n == 0)
                            continue;
                        node->values.clear();
                        // The first word is read big-endian in each file, the rest in the note's
                        // order, so the two calls must not be merged into one loop.
                        node.AddValue(int(word(data, 0, true)));
                        for (int i = 1; i < n; ++i)
                            node.AddValue(int(word(data, 2 * i, big)));
                        // The bytes have become words, so the type turns into 3, TIFF's 16-bit
                        // value, and the length now counts words.
                        node.SetAttribute(QByteArrayLiteral("Type"), 3);
                        node.SetAttribute(QByteArrayLiteral("Length"), unsigned(n));
                    }
                    // The first entry of a name wins. A 0x00A0 that follows a 0x001D is dropped,
                    // since both are named SerialNumber.
                    if (!entries->HasDataNode(node->name))
                        entries->AddDataNode(node);
                }
            }
            // The link to the next directory stands right after the entries, so each branch above
            // must leave the position behind its own entry. Zero is the usual end of the chain.
            const unsigned int next = ReadLong();
            if (next < 8)
                break;
            current = base + next;
        }
    } catch (const FileFormatError&) {
        // A damaged note keeps what was read.
    }
}

// Walks the capture-editor records and keeps the rotation. Each record has a 4-byte id, 14 bytes
// that are passed over, a 4-byte size and then its data. The offset counts from the start of the
// file, and position and byte order are put back for the caller.
void NefFileStruct::ReadCaptureTags(PContainerNode makerNote, unsigned int offset, unsigned int length)
{
    const unsigned long long back = Position();
    const unsigned short order = GetByteOrder();
    ScopeExit restore([&] {
        SetByteOrder(order);
        Seek(back);
    });
    // The records are little-endian whatever order the note itself uses.
    SetByteOrder(0x4949);
    try {
        if (!Seek(offset))
            return;
        PContainerNode capture = AttachedContainer(makerNote, QByteArrayLiteral("CaptureEditorData"));
        // Held in 64 bits, so adding a 32-bit size cannot wrap and send the walk backwards.
        unsigned long long start = offset;
        unsigned long long remaining = length;
        while (remaining != 0) {
            // A record needs 22 bytes for its header alone; a shorter rest ends the walk.
            if (remaining < 22 || !Seek(start))
                return;
            const unsigned int id = ReadLong();
            Skip(14);
            const unsigned int size = ReadLong();
            // A record under its own header or past the block ends the walk.
            if (size < 4 || (unsigned long long)size + 18 > remaining)
                return;
            if (id == kRotationRecord) {
                PDataNode rotation(new DataNode);
                rotation->name = QByteArrayLiteral("Rotation");
                rotation.SetAttribute(QByteArrayLiteral("Id"), int(kRotationRecord));
                rotation.SetAttribute(QByteArrayLiteral("Type"), 3);
                rotation.SetAttribute(QByteArrayLiteral("Length"), 1);
                rotation.SetValue(int(ReadWord()));
                capture.AddNode(rotation);
            }
            // The size counts its own four bytes but not the 18 before them. A size of 6 means 2
            // bytes of data and a record of 24 bytes. The step depends on the size alone, so data
            // left unread is skipped, and as size is at least 4 the walk moves on by 22 bytes or
            // more each time.
            start += (unsigned long long)size + 18;
            remaining -= (unsigned long long)size + 18;
        }
    } catch (const FileFormatError&) {
        // Records read so far stay.
    }
}

} // namespace Tavno::Document::FileFormat
