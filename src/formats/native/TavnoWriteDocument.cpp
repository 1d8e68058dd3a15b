// The native writer's document blocks: thumbnail and profile, snapshots, layers, effects,
// metadata, colours and selections.
#include "formats/native/TavnoFileStruct.h"

#include <QTextDocument>

#include "colour/ColorExchange.h"
#include "colour/ManagerCMM_Profile.h"
#include "colour/Profile.h"
#include "core/channels/ChannelSet.h"
#include "core/datachannel/DataChannel.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelFormat.h"
#include "core/pixel/PixelPlane.h"
#include "document/Adjustment.h"
#include "document/LayerCombiner.h"
#include "document/LayerEffect.h"
#include "document/MetaData.h"
#include "document/Selection.h"
#include "engine/StrokesMetaType.h"
#include "formats/FileFormatBase.h"
#include "formats/FileFormatError.h"
#include "formats/codecs/JpegFileStruct.h"
#include "formats/native/SnapshotStruct.h"
#include "formats/registry/FormatCatalogue.h"

#include <QBuffer>
#include <QColor>
#include <QVariant>

#include <cstring>
#include <memory>

namespace Tavno::Document::FileFormat {

using namespace Tavno::DataStorage;
using Tavno::CMM::cProfile;
using Tavno::Detail::RectT;

namespace {

// Metadata value codes. Code 18 holds byte arrays with zero bytes (u32 length, bytes), which
// the zero-terminated code 13 would cut.
enum eValueCode : int {
    VC_Bool = 1,
    // Written for a QChar, of which only the low byte is stored. The reader returns it as an int,
    // not as a character.
    VC_Char = 2,
    VC_Int = 6,
    VC_UInt = 7,
    VC_LongLong = 8,
    VC_ULongLong = 9,
    VC_Float = 10,
    VC_Double = 11,
    VC_ByteArray = 13,
    VC_String = 14,
    VC_Color = 15,
    VC_Channel = 16,
    VC_Bytes = 18,
};
// The count of a list is stored in a 16-bit word, which can hold no more than this.
constexpr int kMaxListCount = 65535;

// Maps a variant's type to its stored code; 0 means the type has no stored form, and
// WriteMetaDataValue then leaves the value out.
int valueCode(const QVariant& v)
{
    const int type = v.userType();
    switch (type) {
    case QMetaType::Bool:
        return VC_Bool;
    case QMetaType::QChar:
        return VC_Char;
    case QMetaType::Int:
        return VC_Int;
    case QMetaType::UInt:
        return VC_UInt;
    case QMetaType::LongLong:
        return VC_LongLong;
    case QMetaType::ULongLong:
        return VC_ULongLong;
    case QMetaType::Float:
        return VC_Float;
    case QMetaType::Double:
        return VC_Double;
    case QMetaType::QByteArray:
        return VC_ByteArray;
    case QMetaType::QString:
        return VC_String;
    case QMetaType::QColor:
        return VC_Color;
    default:
        // The id of the channel type comes from a function call, so it cannot be a case label and
        // is compared here.
        return type == Tavno::StrokesMetaTypeId() ? int(VC_Channel) : 0;
    }
}

// The channel a value holds when it has tiles to store; null otherwise.
const DataChannel* storableChannel(const QVariant& v)
{
    // The type must be checked first, as the cast below reinterprets the variant's raw data. The
    // returned pointer does not own the channel and is valid only while something else, such as
    // the variant, keeps it.
    if (v.userType() != Tavno::StrokesMetaTypeId())
        return nullptr;
    const auto* held = static_cast<const DataChannel::shared_ptr_t*>(v.constData());
    if (!held || !*held || (*held)->tileCount() <= 0)
        return nullptr;
    return held->get();
}

unsigned lowByte(const QVariant& v)
{
    // A character is cut to its low byte: U+0141 is stored as 0x41. Other types go through their
    // unsigned value, so true gives 1.
    if (v.userType() == QMetaType::QChar)
        return v.toChar().unicode() & 0xFFu;
    return v.toUInt() & 0xFFu;
}

cProfile::ptr_t defaultProfile(ColorSpace space)
{
    cManagerCMM_Profile* profiles = ManagerCMM_Profile();
    // Null without a profile manager. WriteColor then sees a difference for a colour that has a
    // profile, and converts it.
    return profiles ? profiles->GetDefault(space) : cProfile::ptr_t();
}

void appendFloat(QByteArray& out, float f)
{
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    // Lowest byte first, whatever the byte order of the machine: 1.0f, bits 0x3F800000, becomes 00
    // 00 80 3F.
    for (int i = 0; i < 4; ++i)
        out.append(char(u >> (8 * i)));
}

// Colour components without the alpha, so the result is also the index of the alpha in a colour's
// values.
int componentCount(ColorSpace space)
{
    switch (space) {
    case CS_Gray:
        return 1;
    case CS_CMYK:
        return 4;
    case CS_RGB:
    case CS_Lab:
        return 3;
    default:
        return 0;
    }
}

} // namespace

// ---- thumbnail and profile ----------------------------------------------------------------------

std::uint64_t TavnoFileStruct::WriteThumbnail(const PixelPlane& plane)
{
    // An empty plane writes nothing and returns 0, the sign for callers that there is no block to
    // list.
    if (plane.width() < 1 || plane.height() < 1 || plane.channelCount() < 1)
        return 0;
    const std::uint64_t start = here();
    JpegFileStruct::WriteThumbnail(GetDevice(), plane, 256, 100);
    return here() - start;
}

std::uint64_t TavnoFileStruct::WriteProfile(const Tavno::SmartPtr<cProfile>& profile)
{
    // The profile is first saved to memory because its length has to be written ahead of it.
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        profile->Save(buffer);
    }
    // This is the size before encoding. The returned size counts what went to the file instead:
    // these 4 bytes and the encoded ones.
    WriteLong(std::uint32_t(bytes.size()));
    const long long coded =
        WriteEncoded(reinterpret_cast<const unsigned char*>(bytes.constData()), unsigned(bytes.size()));
    return 4 + std::uint64_t(coded);
}

std::uint64_t TavnoFileStruct::WriteJpegImage(const PixelPlane& plane)
{
    // Through the catalogue: the JPEG format is another format's folder.
    const std::unique_ptr<FileFormatBase> format(CreateFormat(eFileJpeg));
    const FileFormatBase& jpeg = *format;
    const ColorSpace space = plane.channelSet(CF_Color | CF_AlphaMask).colorSpace();
    FileSaveOptionsBase::ptr_t options =
        jpeg.CreateNativeSaveOptions(space, plane.colorChannelType(), plane.size(), BaseCapsFlags(), LostFeaturesFlags());
    // Nothing has been written yet at this point, so 0 truthfully reports an empty block.
    if (!options)
        return 0;
    // The record writes its choices back to the settings when it dies: they are restored.
    const BaseCapsFlags used = options->usedOptions;
    // The embedded image carries neither profile nor Exif. The flags in use were copied just
    // above, so these two changes can be undone.
    options->SetUsedProfile(false);
    options->SetUsedExif(false);
    options->plane = plane;
    options->device = GetDevice();
    const std::uint64_t start = here();
    // The plane and device must be set by now, and the data is adapted to what the format can hold
    // before it is saved.
    jpeg.ConvertDataToCaps(options);
    const bool saved = jpeg.Save(options, nullptr);
    // Put back before the failure test, so the choices are restored even when the throw below
    // leaves the function.
    options->usedOptions = used;
    options->device = nullptr;
    if (!saved)
        throw FileFormatError(jpeg.lastError);
    return here() - start;
}

// ---- snapshots and layers -----------------------------------------------------------------------

std::uint64_t TavnoFileStruct::WriteSnapshot(const SnapshotStruct& snapshot, bool withExif, bool withProfile)
{
    // The active selection is stored as its 1-based position among the selection blocks: a
    // reader numbers the selections it reads 1, 2, 3 ... and finds it by that number.
    std::uint32_t activePosition = 0;
    // Id 0 stands for no active selection. An id that matches none of the selections also leaves
    // the position at 0.
    if (snapshot.activeSelection != 0)
        for (std::size_t i = 0; i < snapshot.selections.size(); ++i)
            if (snapshot.selections[i] && snapshot.selections[i]->Id() == snapshot.activeSelection) {
                activePosition = std::uint32_t(i + 1);
                break;
            }

    // Fixed fields come first, in an order that is part of the format. The running sum must match
    // the bytes written exactly, because the caller lists it as the size of this block.
    std::uint64_t n = WriteText(snapshot.name);
    n += WriteLong(snapshot.width);
    n += WriteLong(snapshot.height);
    n += WriteChannelSet(snapshot.channels);
    PutChar(static_cast<unsigned char>(static_cast<signed char>(snapshot.channelType)));
    // PutChar's byte is counted by hand, here and in the other headers.
    n += 1;
    n += WriteLong(activePosition);

    // Tag and size of each part, in writing order. The table can only go out after the parts, once
    // their sizes are known. A part that reports 0 gets no entry, so a writer returning 0 must not
    // have written any bytes.
    TagsTable entries;
    if (const std::uint64_t size = WriteMetaData(snapshot.metaData, withExif)) {
        entries.emplace_back(TAG_SnapshotMetaData, size);
        n += size;
    }
    if (withProfile && snapshot.profile) {
        const std::uint64_t size = WriteProfile(snapshot.profile);
        entries.emplace_back(TAG_Profile, size);
        n += size;
    }
    if (const std::uint64_t size = WriteLayer(snapshot.rootLayer)) {
        // The root is listed as a group whatever its own tag says, while its descendants are
        // listed under their own tags in WriteLayer.
        entries.emplace_back(TAG_LayerGroup, size);
        n += size;
    }
    for (const auto& selection : snapshot.selections) {
        if (!selection)
            continue;
        if (const std::uint64_t size = WriteSelection(selection)) {
            entries.emplace_back(TAG_Selection, size);
            n += size;
        }
    }
    // The table's bytes belong to the block too and are part of the returned size.
    return n + WriteTagsTable(entries);
}

std::uint64_t TavnoFileStruct::WriteText(const QString& text)
{
    // Readers stop at the first zero unit: the units after one would be read as the fields
    // that follow, so the text is stored up to it.
    const int kept = text.indexOf(QChar(0));
    // For "ab", a zero unit and "cd", kept is 2 and only "ab" is stored. Without a zero unit
    // indexOf gives -1 and the whole text counts.
    const std::size_t count = std::size_t(kept < 0 ? text.size() : kept);
    // One unit more than the text, already zero, serves as the terminator. Empty text is therefore
    // a single zero unit, not an empty block.
    std::vector<unsigned short> units(count + 1, 0);
    std::memcpy(units.data(), text.utf16(), count * 2);
    return std::uint64_t(WriteBuffer(units.data(), (long long)units.size()));
}

std::uint64_t TavnoFileStruct::WriteLayerCombinerFilter(PTavnoLayerStruct record)
{
    return std::uint64_t(WriteBuffer(record->blendIf, 8));
}

std::uint64_t TavnoFileStruct::WriteLayerCombiner(PTavnoLayerStruct record)
{
    return WriteLong(record->blendMode) + WriteFloat(record->opacity);
}

// Same layout as the overload for layer records: mode, then opacity. Without a combiner, mode 2
// and full opacity are stored, so the fields are present in either case.
std::uint64_t TavnoFileStruct::WriteLayerCombiner(const Tavno::Document::shared_ptr<LayerCombiner>& combiner)
{
    const std::uint32_t mode = combiner ? std::uint32_t(combiner->Mode()) : 2u;
    const float opacity = combiner ? combiner->OpacityCoeff() : 1.0f;
    return WriteLong(mode) + WriteFloat(opacity);
}

// Common start of the layer kinds; the specialised headers call this first and append their own
// fields. A field added here would move the fields of them all.
std::uint64_t TavnoFileStruct::WriteLayerHeader(PTavnoLayerStruct record)
{
    std::uint64_t n = WriteLong(record->id);
    n += WriteText(record->name);
    n += WriteLong(record->state);
    n += WriteLong(record->locks);
    // Offsets may be negative. The cast keeps the bit pattern, so -5 is stored as 0xFFFFFFFB and
    // comes back when read as a signed int.
    n += WriteLong(std::uint32_t(record->offset.x));
    n += WriteLong(std::uint32_t(record->offset.y));
    n += WriteLong(std::uint32_t(record->maskOffset.x));
    n += WriteLong(std::uint32_t(record->maskOffset.y));
    n += WriteChannelSet(record->blendChannels);
    n += WriteLayerCombiner(record);
    n += WriteLayerCombinerFilter(record);
    PutChar(record->active ? 1 : 0);
    return n + 1;
}

std::uint64_t TavnoFileStruct::WriteAdjustLayerHeader(PTavnoLayerStruct record)
{
    const std::uint64_t n = WriteLayerHeader(record);
    // A layer without adjustment is stored with code 0, which reads back as none.
    const std::uint32_t code = record->adjustment ? std::uint32_t(record->adjustment->Type() + 1) : 0u;
    // Types are shifted up by one to keep 0 free: type 0 is stored as 1.
    return n + WriteLong(code);
}

std::uint64_t TavnoFileStruct::WriteTextLayerHeader(PTavnoLayerStruct record)
{
    std::uint64_t n = WriteLayerHeader(record);
    const Tavno::Document::TextLayer::sDataHolder* h = record->text.get();
    // Stands in when the record has no text data, so that the header keeps its fixed layout with
    // default values. It must outlive the pointer h, which may point to it.
    const Tavno::Document::TextLayer::sDataHolder fallback;
    if (!h)
        h = &fallback;
    n += WriteLong(std::uint32_t(h->box.width));
    n += WriteLong(std::uint32_t(h->box.height));
    n += WriteFloat(h->rotation);
    n += WriteDouble(h->scale.x);
    n += WriteDouble(h->scale.y);
    n += WriteDouble(h->shear.x);
    n += WriteDouble(h->shear.y);
    n += WriteDouble(h->dpi.x);
    n += WriteDouble(h->dpi.y);
    PutChar(h->antialias ? 1 : 0);
    return n + 1;
}

std::uint64_t TavnoFileStruct::WriteFont(const QFont& font)
{
    std::vector<unsigned short> family;
    for (const QChar c : font.family())
        family.push_back(c.unicode());
    // The zero ends the name, as the length is not stored.
    family.push_back(0);
    std::uint64_t n = std::uint64_t(WriteBuffer(family.data(), static_cast<long long>(family.size())));
    n += WriteFloat(float(font.pointSizeF()));
    n += WriteLong(std::uint32_t(font.weight()));
    PutChar(std::uint8_t(font.capitalization()));
    // Style bits: 1 for any slant, 2 underline, 4 strike-out, 8 preferred antialiasing. An
    // underlined italic font gives 1 + 2 = 3; italic and oblique share a bit and cannot be told
    // apart afterwards.
    std::uint8_t flags = 0;
    if (font.style() != QFont::StyleNormal)
        flags |= 1;
    if (font.underline())
        flags |= 2;
    if (font.strikeOut())
        flags |= 4;
    if (font.styleStrategy() & QFont::PreferAntialias)
        flags |= 8;
    PutChar(flags);
    return n + 2;
}

std::uint64_t TavnoFileStruct::WriteTextBlock(const QString& text)
{
    const unsigned count = unsigned(text.size());
    // The length is in bytes before encoding, two per UTF-16 unit: 10 units are announced as 20.
    WriteLong(std::uint32_t(count) * 2u);
    const long long coded = WriteEncoded(reinterpret_cast<const unsigned short*>(text.utf16()), count);
    // A negative result of the encoder counts as no bytes. The 4 bytes of the length always count,
    // so even an empty text gets its table entry.
    return 4 + std::uint64_t(std::max<long long>(coded, 0));
}

std::uint64_t TavnoFileStruct::WriteArtisticLayerHeader(PTavnoLayerStruct record)
{
    std::uint64_t n = WriteLayerHeader(record);
    const Tavno::Document::ArtisticLayer::sDataHolder fallback;
    // Default values fill the header when the record has no data of its own, as in the text
    // header.
    const Tavno::Document::ArtisticLayer::sDataHolder& h = record->artistic ? *record->artistic : fallback;
    n += WriteLong(h.flags);
    n += WriteFloat(h.textureScale);
    n += WriteFloat(h.textureDepth);
    n += WriteFloat(h.opacity);
    n += WriteFloat(h.transition);
    // A colour record varies in length, because an opaque alpha is left out. Its own length byte
    // tells a reader where the second colour starts.
    n += WriteColor(h.color1);
    n += WriteColor(h.color2);
    return n;
}

// Writes the header that fits the tag, the optional parts, the children by recursion, and finally
// the table. A child's block, with its own table, lies whole inside its parent's block.
std::uint64_t TavnoFileStruct::WriteLayer(PTavnoLayerStruct record)
{
    std::uint64_t n = 0;
    switch (record->tag) {
    case TAG_TextLayer:
        n = WriteTextLayerHeader(record);
        break;
    case TAG_ArtisticLayer:
        n = WriteArtisticLayerHeader(record);
        break;
    case TAG_AdjustLayer:
        n = WriteAdjustLayerHeader(record);
        break;
    // Other tags, groups among them, have no fields beyond the common header.
    default:
        n = WriteLayerHeader(record);
        break;
    }
    TagsTable entries;
    if (record->mask)
        if (const std::uint64_t size = WriteDataChannel(*record->mask)) {
            entries.emplace_back(TAG_LayerMask, size);
            n += size;
        }
    if (!record->effects.empty())
        if (const std::uint64_t size = WriteLayerEffects(record->effects)) {
            entries.emplace_back(TAG_LayerEffects, size);
            n += size;
        }
    if (record->rasterPlane)
        if (const std::uint64_t size = WritePixelPlane(*record->rasterPlane)) {
            entries.emplace_back(TAG_LayerPlane, size);
            n += size;
        }
    // Font and text are two separate parts, both taken from the text document. Without a document
    // only the header is stored.
    if (record->tag == TAG_TextLayer && record->text && record->text->document) {
        const QTextDocument& document = *record->text->document;
        if (const std::uint64_t size = WriteFont(document.defaultFont())) {
            entries.emplace_back(TAG_TextLayerFont, size);
            n += size;
        }
        if (const std::uint64_t size = WriteTextBlock(document.toHtml(QByteArray()))) {
            entries.emplace_back(TAG_TextLayerText, size);
            n += size;
        }
    }
    if (record->tag == TAG_ArtisticLayer && record->artistic) {
        const auto& h = *record->artistic;
        if (h.paint && h.paint->width() > 0 && h.paint->height() > 0)
            if (const std::uint64_t size = WritePixelPlane(*h.paint)) {
                entries.emplace_back(TAG_ArtisticPlane, size);
                n += size;
            }
        // Ties the channels to their tags. The pairing is part of the format: swapping two rows
        // would make readers take one channel for another.
        const std::pair<std::uint32_t, const Tavno::DataStorage::DataChannel*> channels[] = {
            {TAG_ArtisticChannel1, h.heights.get()},
            {TAG_ArtisticChannel2, h.third.get()},
            {TAG_ArtisticChannel3, h.texture.get()},
        };
        for (const auto& [tag, channel] : channels)
            if (channel && channel->width() > 0 && channel->height() > 0)
                if (const std::uint64_t size = WriteDataChannel(*channel)) {
                    entries.emplace_back(tag, size);
                    n += size;
                }
    }
    for (const PTavnoLayerStruct& child : record->children)
        if (const std::uint64_t size = WriteLayer(child)) {
            // The child's own tag goes into the table, since it decides which header was written
            // and so how the block has to be read.
            entries.emplace_back(child->tag, size);
            n += size;
        }
    return n + WriteTagsTable(entries);
}

std::uint64_t TavnoFileStruct::WriteLayerEffects(std::vector<Tavno::Document::shared_ptr<LayerEffect>> effects)
{
    std::uint64_t n = 0;
    TagsTable entries;
    for (const auto& effect : effects) {
        // Null effects and those that report size 0 get no entry, but the table is written even
        // when it ends up empty.
        if (!effect)
            continue;
        const auto [tag, size] = WriteEffect(effect);
        if (size) {
            entries.emplace_back(tag, size);
            n += size;
        }
    }
    return n + WriteTagsTable(entries);
}

// ---- metadata ------------------------------------------------------------------------------------

std::uint64_t TavnoFileStruct::WriteMetaData(const Tavno::Document::shared_ptr<MetaData>& meta, bool withExif)
{
    if (!meta || !meta->Root())
        return 0;
    std::vector<Tavno::Document::shared_ptr<MetaDataSection>> kept;
    // Only the subsections of the root are stored; values placed directly in the root are not.
    for (const auto& section : meta->Root()->Subsections()) {
        if (!section)
            continue;
        const QByteArray& name = section->Name();
        // These two sections are not stored, whatever withExif says.
        if (name == "TMP" || name == "STD")
            continue;
        if (!withExif && (name == "EXIF" || name == "IPTC" || name == "GPS" || name == "XMP"))
            continue;
        kept.push_back(section);
    }
    // Decided before the first byte goes out, so that 0 really means an empty block.
    if (kept.empty())
        return 0;
    // The reader expects a name at the start of the block, before the entries, so the root gets
    // one too.
    std::uint64_t n = WriteByteArray(QByteArray("/"));
    TagsTable entries;
    for (const auto& section : kept)
        if (const std::uint64_t size = WriteMetaDataSection(section)) {
            entries.emplace_back(TAG_MetaDataSection, size);
            n += size;
        }
    return n + WriteTagsTable(entries);
}

std::uint64_t TavnoFileStruct::WriteMetaDataSection(const Tavno::Document::shared_ptr<MetaDataSection>& section)
{
    // An empty section writes nothing. One whose parts all turn out unstorable still gets a name
    // and an empty table, and ReadMetaData drops it on reading.
    if (!section || (section->Values().empty() && section->Subsections().empty()))
        return 0;
    std::uint64_t n = WriteByteArray(section->Name());
    TagsTable entries;
    for (const auto& sub : section->Subsections())
        if (const std::uint64_t size = WriteMetaDataSection(sub)) {
            entries.emplace_back(TAG_MetaDataSection, size);
            n += size;
        }
    // Values follow the subsections. The reader tells the two by their tags, but the order among
    // values matters, as the last one of a name wins there.
    for (const MetaDataSection::Entry& entry : section->Values())
        if (const std::uint64_t size = WriteMetaDataValue(entry)) {
            entries.emplace_back(TAG_MetaDataValue, size);
            n += size;
        }
    return n + WriteTagsTable(entries);
}

std::uint64_t TavnoFileStruct::WriteMetaDataValue(const MetaDataSection::Entry& entry)
{
    const bool list = entry.value.userType() == QMetaType::QVariantList;
    // A single value is treated as a list of one, so the checks and the loop below serve both
    // forms.
    const QVariantList elements = list ? entry.value.toList() : QVariantList{entry.value};
    // What the encoding cannot hold is left out: empty lists and lists over 65535 elements.
    if (elements.isEmpty() || elements.size() > kMaxListCount)
        return 0;
    // The first element decides the code for the whole list, and the others are converted to it:
    // in a list of int 1 and string "7", the string is stored as the int 7.
    int code = valueCode(elements.first());
    if (code == 0)
        return 0;
    if (code == VC_ByteArray)
        for (const QVariant& e : elements)
            if (e.toByteArray().contains('\0')) {
                // One array with a zero byte switches the whole list to the length-prefixed form,
                // because a list has a single code.
                code = VC_Bytes;
                break;
            }
    // One channel without tiles leaves out the whole value. Shortening the list would move the
    // later elements to other positions.
    if (code == VC_Channel)
        for (const QVariant& e : elements)
            if (!storableChannel(e))
                return 0;

    // Bytes go out from here on, so any reason to refuse the value must be tested above this line.
    std::uint64_t n = WriteByteArray(entry.name);
    // The top bit marks a list: three ints give 0x8006 and the count 3, a lone int just 0x0006. A
    // list of one keeps the bit and its count.
    n += WriteWord(std::uint16_t(code | (list ? 0x8000 : 0)));
    if (list)
        n += WriteWord(std::uint16_t(elements.size()));
    for (const QVariant& e : elements) {
        switch (code) {
        case VC_Bool:
        case VC_Char:
            PutChar(static_cast<unsigned char>(lowByte(e)));
            n += 1;
            break;
        case VC_Int:
        case VC_UInt:
            // Signed and unsigned values share the same 32 bits; the code tells the reader which
            // type to rebuild.
            n += WriteLong(e.toUInt());
            break;
        case VC_LongLong:
        case VC_ULongLong:
            n += WriteLongLong(e.toULongLong());
            break;
        case VC_Float:
            n += WriteFloat(e.toFloat());
            break;
        case VC_Double:
            n += WriteDouble(e.toDouble());
            break;
        case VC_ByteArray:
            n += WriteByteArray(e.toByteArray());
            break;
        case VC_Bytes: {
            const QByteArray bytes = e.toByteArray();
            n += WriteLong(std::uint32_t(bytes.size()));
            n += WriteBuffer(reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size());
            break;
        }
        case VC_String:
            n += WriteText(e.toString());
            break;
        case VC_Color:
            n += WriteColor(ColorExchange(qvariant_cast<QColor>(e)));
            break;
        case VC_Channel:
            // Cannot be null here, as the elements were checked before the name was written.
            n += WriteDataChannel(*storableChannel(e));
            break;
        default:
            break;
        }
    }
    return n;
}

// ---- colours and selections ------------------------------------------------------------------------

std::uint64_t TavnoFileStruct::WriteColor(const ColorExchange& colour)
{
    // The colour that is stored: the given one, or its converted form when the record could not
    // express it.
    ColorExchange stored = colour;
    const ColorSpace space = colour.colorSpace();
    if (space == CS_Indexed) {
        // No stored form for an index: the colour it shows, in RGB.
        ColorExchange rgb(PixelFormat(ChannelSet::standardChannels(CS_RGB, true), CT_Float), cProfile::ptr_t(),
                          nullptr);
        colour.ConvertTo(rgb);
        stored = rgb;
    } else if (space != CS_None && colour.profile() && colour.profile() != defaultProfile(space)) {
        // No profile is stored: a colour of another profile goes as Lab of the default one.
        ColorExchange lab(PixelFormat(ChannelSet::standardChannels(CS_Lab, true), CT_Float), cProfile::ptr_t(),
                          nullptr);
        colour.ConvertTo(lab);
        stored = lab;
    }
    QByteArray record;
    // Place for the length, filled in once the record is complete.
    record.append(char(0));
    record.append(char(stored.colorSpace()));
    const float* v = stored.values();
    // A colour of a single channel stores the channel number and one value, without alpha.
    if (stored.colorSpace() == CS_None) {
        record.append(char(stored.channel()));
        appendFloat(record, v[0]);
    } else {
        const int n = componentCount(stored.colorSpace());
        for (int i = 0; i < n; ++i)
            appendFloat(record, v[i]);
        // The value after the components is the alpha, stored only when it is not 1. Opaque RGB
        // makes 14 bytes, RGB with alpha 0.5 makes 18, and ReadColor tells the two apart by the
        // length.
        if (v[n] != 1.0f)
            appendFloat(record, v[n]);
    }
    // The length includes this byte. The largest record, CMYK with alpha, has 2 + 5 * 4 = 22
    // bytes, so one byte is enough.
    record[0] = char(record.size());
    WriteBuffer(reinterpret_cast<const unsigned char*>(record.constData()), record.size());
    return std::uint64_t(record.size());
}

std::uint64_t TavnoFileStruct::WriteSelection(const Tavno::Document::shared_ptr<Selection>& selection)
{
    std::uint64_t n = WriteText(selection->Name());
    n += WriteLong(selection->Flags());
    n += WriteLong(std::uint32_t(selection->Offset().x));
    n += WriteLong(std::uint32_t(selection->Offset().y));
    // Stored as two corners, left and top, then right and bottom, not as a size.
    const RectT<int> bounds = selection->OpacityBounds();
    n += WriteLong(std::uint32_t(bounds.left));
    n += WriteLong(std::uint32_t(bounds.top));
    n += WriteLong(std::uint32_t(bounds.right));
    n += WriteLong(std::uint32_t(bounds.bottom));
    TagsTable entries;
    // Without a raster, or with one that writes nothing, the block ends in an empty table and
    // keeps just its fixed fields.
    if (selection->Raster())
        if (const std::uint64_t size = WriteDataChannel(*selection->Raster())) {
            entries.emplace_back(TAG_DataChannel, size);
            n += size;
        }
    return n + WriteTagsTable(entries);
}

} // namespace Tavno::Document::FileFormat
