/*
 * Supplies the texture grid with the pixels of a pyramid level, in the byte layout of a texture
 * format. InitData picks that format and one of three modes: direct reads the source, palette
 * reads it through a colour-converted palette, and converted keeps a second pyramid in the display
 * profile's colours. SourcePartialDirty marks changed parts of that second pyramid, and GetData or
 * PrepareData converts the dirty parts of the requested rectangles through ConvertDirty. The
 * conversion runs in parallel, split by 64 x 64 tiles. InitData must run again when the channel
 * selection or the display profile changes.
 */
#include "view/gpu/TextureCacheEntry.h"

#include "colour/ColorExchange.h"
#include "colour/ManagerCMM_XForm.h"
#include "core/convert/ConvertMemory.h"
#include "core/datachannel/DataChannel.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/FlatBuffers.h"
#include "core/pixel/PixelBridge.h"
#include "core/pyramid/DataPyramid.h"
#include "core/pyramid/PyramidLevel.h"
#include "core/tasks/TaskScheduler.h"
#include "view/gpu/ProcessWide.h"
#include "view/gpu/TextureXForm.h"

#include <QtGlobal>

#include <atomic>
#include <cmath>
#include <cstring>
#include <map>

namespace Tavno::GPU {

using namespace Tavno::DataStorage;
using Detail::RectT;
using Tavno::CMM::cProfile;
using Tavno::CMM::cXForm;
using Entry = cTextureGrid::sCacheEntry;

namespace {

// Must equal the side of a data channel's tile: tile numbers and offsets within tiles are computed
// from it below.
constexpr int kTile = 64;
constexpr int kTilePixels = kTile * kTile;

std::atomic<std::vector<Tavno::SmartPtr<Entry>>*> g_Entries{nullptr};

PixelFormat Layout(std::initializer_list<Channel> ids)
{
    PixelFormat f;
    for (Channel c : ids)
        f.addChannel(c, CT_UInt8);
    f.buildTables();
    return f;
}

// An ink value (cyan, magenta, yellow, black) as 8 bits with more ink darker.
bool InvertedTo8(const unsigned char* p, int type, unsigned char& out)
{
    // Each type maps no ink to 255 and full ink to 0. The values are copied out with memcpy
    // because the byte pointer need not be aligned for the type.
    switch (type) {
    case CT_UInt8: out = static_cast<unsigned char>(255 - p[0]); return true;
    case CT_UInt16: {
        std::uint16_t v;
        std::memcpy(&v, p, 2);
        // Dividing by 257 maps 65535 to 255, and adding 127 first rounds to the nearest value:
        // 32768 gives (32767 + 127) / 257 = 127.
        out = static_cast<unsigned char>(((65535u - v) + 127u) / 257u);
        return true;
    }
    case CT_Float:
    case CT_Double: {
        double v;
        if (type == CT_Float) {
            float f;
            std::memcpy(&f, p, 4);
            v = f;
        } else {
            std::memcpy(&v, p, 8);
        }
        const double scaled = (1.0 - v) * 255.0;
        // Written as a negated comparison so that NaN ends here as 0 along with ink above 1. An
        // ink value of 0.25 goes on as 191.25 and becomes 191; negative ink is capped at 255.
        if (!(scaled > 0.0)) {
            out = 0;
            return true;
        }
        const double rounded = std::floor(scaled + 0.5);
        out = static_cast<unsigned char>(rounded >= 255.0 ? 255.0 : rounded);
        return true;
    }
    default: qCritical("can't convert memory for src type: %d, dst type: %d\n", type, int(CT_UInt8)); return false;
    }
}

bool IsInk(int c)
{
    // Relies on the four ink channels having consecutive values in the enumeration.
    return c >= Cyan && c <= Black;
}

} // namespace

std::vector<Tavno::SmartPtr<Entry>>& TextureCacheEntries()
{
    return Private::ProcessWide(g_Entries);
}

Entry::sCacheEntry(DataPyramid* pyramid, const ChannelSet& selection, const cProfile::ptr_t& displayProfile)
    : source(pyramid)
{
    InitData(0, selection, displayProfile);
}

Entry::~sCacheEntry() = default;

// Resets the conversion state for an image without a texture format; GetData then returns false.
// Clearing the transform together with the processor matters, because InitData makes a new
// processor only when the transform changes.
void Entry::Unsupported()
{
    mode = kModeDirect;
    converted.SetEmpty();
    sourceWord = outputWord = 0;
    textureLayout.clear();
    transform = nullptr;
    processor = nullptr;
    qCritical("Unsupported channel set format\n");
}

// Derives everything else from the source's first level, the channel selection and the display
// profile. The order matters: the format decides the conversion words, these decide whether a
// transform is fetched, and the transform decides the mode.
void Entry::InitData(int stamp, const ChannelSet& selection, const cProfile::ptr_t& displayProfile)
{
    changeStamp = stamp;
    channels = selection;
    colourSubset = false;
    m_DisplayProfile = displayProfile;
    m_CopyByChannel = false;

    PixelFormat layout;
    ChannelSet levelColour;
    if (source && source->levelCount() > 0) {
        layout = source->level(0).pixelFormat(CF_Color | CF_AlphaMask);
        levelColour = source->level(0).channelSet(CF_Color);
    }
    // One non-colour channel at most: the lowest of Alpha, Mask, Selection and Extra.
    int aux = 0;
    for (int c = Alpha; c <= Extra; ++c)
        if (layout.hasChannel(c)) {
            if (aux == 0)
                aux = c;
            else
                layout.removeChannel(Channel(c));
        }
    const bool hasAlpha = layout.hasChannel(Alpha);
    const ColorSpace space = levelColour.colorSpace();
    const ChannelSet shown = selection & levelColour;

    textureFormat = eTexFmt_None;
    textureLayout.clear();
    convertedLayout.clear();
    sourceWord = outputWord = 0;

    switch (space) {
    case CS_None:
        // An image without colour is shown just when a single mask-like channel remains; it
        // becomes the texture's alpha.
        if (layout.count() == 1 && layout.channel(0) >= Alpha && layout.channel(0) <= Extra) {
            textureFormat = eTexFmt_A8;
            textureLayout = Layout({Channel(layout.channel(0))});
        }
        break;
    case CS_Gray:
        textureFormat = hasAlpha ? eTexFmt_A8L8 : eTexFmt_L8;
        textureLayout = hasAlpha ? Layout({Gray, Alpha}) : Layout({Gray});
        break;
    case CS_RGB:
    case CS_CMYK:
    case CS_Lab: {
        // Without alpha the other non-colour channel is not shown: the conversion reads the
        // colours alone, so that it writes the three bytes of the converted layout.
        if (!hasAlpha && aux != 0)
            layout.removeChannel(Channel(aux));
        const std::uint32_t word = PixelFormat2CMM_PF(layout);
        // A zero word means that colour management cannot describe this layout. The format stays
        // unset and the entry ends up unsupported.
        if (word == 0)
            break;
        // A single selected colour channel is shown as brightness. The words stay 0, so its values
        // are not colour converted: green alone from an RGB image with alpha gives A8L8 with green
        // and alpha.
        if (shown.count() == 1) {
            textureFormat = hasAlpha ? eTexFmt_A8L8 : eTexFmt_L8;
            textureLayout = hasAlpha ? Layout({Channel(shown.first()), Alpha}) : Layout({Channel(shown.first())});
        } else if (!hasAlpha) {
            textureFormat = eTexFmt_X8R8G8B8;
            // The texture has four bytes per pixel but the fourth belongs to no channel, while the
            // converted pyramid stores just three channels.
            textureLayout = Layout({Blue, Green, Red, Alpha}).skipped(ChannelSet(1, Alpha));
            convertedLayout = Layout({Blue, Green, Red});
            sourceWord = word;
            outputWord = kTextureWordBGR;
        } else {
            textureFormat = eTexFmt_A8R8G8B8;
            textureLayout = Layout({Blue, Green, Red, Alpha});
            convertedLayout = textureLayout;
            sourceWord = word;
            outputWord = kTextureWordBGRA;
        }
        break;
    }
    case CS_Indexed:
        textureFormat = eTexFmt_A8R8G8B8;
        textureLayout = layout;
        // The transform works on the palette's colours and not on the pixel indices, so both words
        // describe a palette colour.
        sourceWord = outputWord = PixelFormat2CMM_PF(PixelFormat::qrgbaFormat());
        break;
    default: break;
    }
    m_LevelLayout = layout;
    // Deselected colours become skipped slots instead of being removed. The pixel keeps its size
    // and offsets, so it still matches the source word, which was made from the full layout.
    sourceLayout = layout.skipped(levelColour - selection);

    if (textureFormat == eTexFmt_None) {
        Unsupported();
        return;
    }

    const Tavno::CMM::ProfilePtr& imageProfile = source->profile();
    // The profiles are compared by address, so two objects with equal content still lead to a
    // transform. Gray images and single channels have a zero source word and bypass it.
    if (sourceWord != 0 && imageProfile && displayProfile && imageProfile.get() != displayProfile.get()) {
        cManagerCMM_XForm* transforms = ManagerCMM_XForm();
        cXForm::ptr_t xf;
        if (transforms) {
            const auto kDefault = Tavno::CMM::icRenderingIntent(0xFFFFFFFFu);
            xf = transforms->Get(cProfile::fromBase(imageProfile), sourceWord, displayProfile, outputWord,
                                 cProfile::ptr_t(), kDefault, kDefault,
                                 Tavno::CMM::XFormFlags(QFlag(int(0xFFFFFFFFu))));
        }
        // An invalid transform counts as none, and the image is then shown unconverted in direct
        // mode.
        if (xf && !xf->IsValid())
            xf = nullptr;
        // The processor is kept as long as the transform is the same object.
        if (xf != transform) {
            transform = xf;
            processor = xf ? GetXFormForTextures(xf.get()) : Tavno::SmartPtr<Tavno::CMM::cProcessing>();
        }
    } else {
        transform = nullptr;
        processor = nullptr;
    }

    if (!processor) {
        // Set when an RGB image has some colours deselected; GetData must then write them as zeros
        // instead of copying whole pixels.
        colourSubset = !(levelColour - selection).isEmpty() && space == CS_RGB &&
                       (textureFormat == eTexFmt_X8R8G8B8 || textureFormat == eTexFmt_A8R8G8B8);
        mode = kModeDirect;
        paletteRefresh = static_cast<bool>(source->palette());
        converted.SetEmpty();
        convertedLayout = textureLayout;
        // Texture channels the image lacks are written as zeros (alpha as opaque) rather than
        // left as whatever the buffer held.
        for (int i = 0; i < textureLayout.count(); ++i) {
            const int c = textureLayout.channel(i);
            if (c != NoChannel && c != Alpha && !sourceLayout.hasChannel(c))
                m_CopyByChannel = true;
        }
        return;
    }
    // Converting the palette once is enough for the whole image, so no converted pyramid is
    // needed.
    if (source->palette()) {
        mode = kModePalette;
        paletteRefresh = true;
        converted.SetEmpty();
        convertedLayout = layout;
        return;
    }
    const Detail::SizeT<int> size = source->level(0).size();
    // With the same size and channels the memory of the converted pyramid is reused and merely
    // marked as out of date; otherwise it is set up anew.
    const bool reusable = !converted.levels.empty() && converted.levels[0].plane.size() == size &&
                          converted.levels[0].plane.channelSet(CF_Color | CF_AlphaMask) == convertedLayout.channels();
    mode = kModeConverted;
    paletteRefresh = false;
    if (reusable)
        converted.InvalidateData(convertedLayout.channels());
    else
        converted.Init(size, convertedLayout, Tavno::CMM::ProfilePtr(displayProfile.get()), -1);
}

void Entry::SourcePartialDirty(int stamp)
{
    // The stamp identifies a state of the source, so a repeated call for the same change does not
    // invalidate the pixels twice.
    if (stamp == changeStamp)
        return;
    changeStamp = stamp;
    // Only the converted mode holds pixel copies that can become stale; the other modes read the
    // source level at each GetData.
    if (mode == kModeConverted && source)
        converted.InvalidateData(source->pending(), convertedLayout.channels());
}

// Writes the rectangle with its top left corner at the destination. False means that there is no
// texture format, no such level in the source, or none in the converted pyramid.
bool Entry::GetData(int level, const RectT<int>& rect, void* destination, int pitch)
{
    if (textureFormat == eTexFmt_None)
        return false;
    if (!source || level < 0 || level >= source->levelCount())
        return false;
    const PyramidLevel& lv = source->level(level);
    auto* out = static_cast<unsigned char*>(destination);
    switch (mode) {
    case kModePalette: {
        if (paletteRefresh && source->palette()) {
            paletteRefresh = false;
            // A private copy is converted in place, so the source's palette keeps its own colours.
            // The flag makes this happen once for each InitData, because a second pass would
            // convert converted colours.
            palette = *source->palette();
            const int n = int(palette.count < DataPalette::kMaxColours ? palette.count : DataPalette::kMaxColours);
            processor->Do(palette.colours, palette.colours, n);
        }
        getData(lv, rect, out, unsigned(pitch), palette);
        return true;
    }
    case kModeConverted: {
        if (std::size_t(level) >= converted.levels.size())
            return false;
        // The conversion has to come first: the plane read on the next line still holds old pixels
        // where it is dirty.
        ConvertDirty(level, {rect});
        getData(converted.levels[std::size_t(level)].plane, rect, out, unsigned(pitch), textureLayout);
        return true;
    }
    default: break;
    }
    if (!colourSubset) {
        if (source->palette())
            getData(lv, rect, out, unsigned(pitch), *source->palette());
        else if (channels.incompleteColorSpace() == CS_CMYK || m_CopyByChannel)
            CopyChannels(level, rect, out, pitch);
        else
            getData(lv, rect, out, unsigned(pitch), textureLayout);
        return true;
    }
    if (source->palette()) {
        if (paletteRefresh) {
            paletteRefresh = false;
            palette = *source->palette();
            // Builds a mask that clears deselected colours in the palette and keeps alpha. With
            // green deselected it is 0xFF00FFFF without its green byte, that is 0xFFFF00FF, and
            // 0xFF204060 becomes 0xFF200060.
            std::uint32_t keep = 0xFF000000u;
            if (sourceLayout.hasChannel(Red))
                keep |= 0x00FF0000u;
            if (sourceLayout.hasChannel(Green))
                keep |= 0x0000FF00u;
            if (sourceLayout.hasChannel(Blue))
                keep |= 0x000000FFu;
            for (std::uint32_t& c : palette.colours)
                c &= keep;
        }
        getData(lv, rect, out, unsigned(pitch), palette);
        return true;
    }
    CopyChannels(level, rect, out, pitch);
    return true;
}

// Writes one texture channel after the other, stepping over the bytes of the others. The
// destination is addressed relative to the requested rectangle, so the part of it outside the
// level is left untouched.
void Entry::CopyChannels(int level, const RectT<int>& rect, unsigned char* destination, int pitch) const
{
    const PyramidLevel& lv = source->level(level);
    const RectT<int> area = rect & lv.rect();
    if (area.isEmpty())
        return;
    const int bpp = textureLayout.pixelSize();
    for (int i = 0; i < textureLayout.count(); ++i) {
        const int c = textureLayout.channel(i);
        // A skipped slot, such as the fourth byte of X8R8G8B8, is not written.
        if (c == NoChannel)
            continue;
        unsigned char* base = destination + textureLayout.offset(i);
        auto fillPiece = [&](const RectT<int>& piece, unsigned char value) {
            for (int y = piece.top; y < piece.bottom; ++y) {
                unsigned char* d = base + std::ptrdiff_t(y - rect.top) * pitch + std::ptrdiff_t(piece.left - rect.left) * bpp;
                for (int x = piece.left; x < piece.right; ++x, d += bpp)
                    *d = value;
            }
        };
        if (!sourceLayout.hasChannel(c)) {
            fillPiece(area, c == Alpha ? 255 : 0);
            continue;
        }
        const DataChannel* ch = lv.channelReadOnly(area, c);
        // A channel that cannot be read is treated like one that is missing: zeros, or opaque for
        // alpha.
        if (!ch) {
            fillPiece(area, c == Alpha ? 255 : 0);
            continue;
        }
        const int type = ch->type();
        const int es = int(ch->elementSize());
        const bool invert = IsInk(c);
        // Walks over the tiles that the area touches. Columns 100 to 200 cover tiles 1 to 3, and
        // the first piece spans columns 100 to 128.
        for (int ty = area.top / kTile; ty * kTile < area.bottom; ++ty)
            for (int tx = area.left / kTile; tx * kTile < area.right; ++tx) {
                const RectT<int> piece = area & RectT<int>(tx * kTile, ty * kTile, (tx + 1) * kTile, (ty + 1) * kTile);
                const int tileNo = ty * ch->tilesAcross() + tx;
                unsigned char* d = base + std::ptrdiff_t(piece.top - rect.top) * pitch + std::ptrdiff_t(piece.left - rect.left) * bpp;
                // A uniform tile needs one conversion, after which the value fills the piece. If
                // its type cannot be converted, the piece keeps what the buffer held.
                if (ch->isTileMonotone(tileNo)) {
                    unsigned char value[16] = {};
                    ch->getTileMonotoneValue(tileNo, value);
                    unsigned char v8 = 0;
                    const bool ok = invert ? InvertedTo8(value, type, v8) : convertMemory(&v8, value, CT_UInt8, type, 1);
                    if (ok)
                        fillPiece(piece, v8);
                    continue;
                }
                DataChannel::TileReadOnly tile(ch, tileNo);
                // The first element of the piece within its tile: row 70 and column 100 of the
                // level are row 6 and column 36 of the tile, so element 6 * 64 + 36 = 420.
                const auto* s = static_cast<const unsigned char*>(tile.data()) +
                                std::ptrdiff_t((piece.top % kTile) * kTile + piece.left % kTile) * es;
                if (!invert) {
                    convertMemory2D(d, s, CT_UInt8, type, piece.width(), piece.height(), bpp, es, pitch, kTile * es);
                    continue;
                }
                // The first element tells whether the type converts; otherwise the piece stays.
                if (!InvertedTo8(s, type, d[0]))
                    continue;
                for (int y = 0; y < piece.height(); ++y)
                    for (int x = 0; x < piece.width(); ++x)
                        InvertedTo8(s + std::ptrdiff_t(y * kTile + x) * es, type, d[std::ptrdiff_t(y) * pitch + std::ptrdiff_t(x) * bpp]);
            }
    }
}

// Converts several rectangles in one go, ahead of the GetData calls that read them. Modes without
// a converted pyramid have nothing to prepare.
void Entry::PrepareData(int level, const std::vector<RectT<int>>& rects)
{
    if (mode != kModeConverted || !source || level < 0 || level >= source->levelCount() ||
        std::size_t(level) >= converted.levels.size())
        return;
    ConvertDirty(level, rects);
}

// Converts the dirty parts of the requested rectangles from the source level into the converted
// one. It collects the pieces by tile, opens all channels on the calling thread, converts the
// tiles in parallel and finally marks the rectangles as up to date.
void Entry::ConvertDirty(int level, const std::vector<RectT<int>>& rects)
{
    PyramidLevelPP& target = converted.levels[std::size_t(level)];
    const ChannelSet convertedChannels = convertedLayout.channels();
    const Detail::tRegion<int> dirty = target.dirty.TotalDirty(convertedChannels);
    if (dirty.isEmpty() || !processor)
        return;
    const PyramidLevel& lv = source->level(level);
    const RectT<int> levelRect = lv.rect();

    // All pieces of one tile go to one block: two threads never write one tile.
    std::map<int, std::vector<RectT<int>>> pieces;
    RectT<int> bounds;
    const int tilesAcross = (levelRect.right + kTile - 1) / kTile;
    for (const RectT<int>& r : rects) {
        const RectT<int> request = r & levelRect;
        if (request.isEmpty())
            continue;
        for (const RectT<int>& d : dirty) {
            const RectT<int> part = d & request;
            if (part.isEmpty())
                continue;
            // The box around all parts lets each source channel be read once for the whole request
            // instead of once per piece.
            bounds |= part;
            for (int ty = part.top / kTile; ty * kTile < part.bottom; ++ty)
                for (int tx = part.left / kTile; tx * kTile < part.right; ++tx)
                    pieces[ty * tilesAcross + tx].push_back(
                        part & RectT<int>(tx * kTile, ty * kTile, (tx + 1) * kTile, (ty + 1) * kTile));
        }
    }
    if (pieces.empty())
        return;

    // Reads of a level compute its pixels: they happen here, on this thread, before the blocks.
    std::vector<const DataChannel*> sources;
    for (int i = 0; i < sourceLayout.count(); ++i)
        if (sourceLayout.channel(i) != NoChannel)
            sources.push_back(lv.channelReadOnly(bounds, sourceLayout.channel(i)));
    std::vector<DataChannel*> targets;
    for (int i = 0; i < convertedLayout.count(); ++i)
        targets.push_back(target.plane.channelReadWrite(convertedLayout.channel(i)));
    // Returning here leaves the region dirty, so a later request tries again.
    for (const void* p : sources)
        if (!p)
            return;
    for (const void* p : targets)
        if (!p)
            return;

    const int inSize = sourceLayout.pixelSize();
    const int outSize = convertedLayout.pixelSize();
    // Left-out colour channels read as neutral: mid grey for Lab, zeros otherwise.
    std::vector<unsigned char> neutral;
    if (sourceLayout.channels().contains(NoChannel)) {
        neutral.assign(std::size_t(inSize), 0);
        if (lv.channelSet(CF_Color).colorSpace() == CS_Lab) {
            const ColorExchange grey(Tavno::CMM::sCIELab{50.0f, 0.0f, 0.0f});
            grey.ConvertTo(m_LevelLayout, cProfile::fromBase(source->profile()), neutral.data());
        }
    }

    std::vector<std::pair<int, std::vector<RectT<int>>>> work(pieces.begin(), pieces.end());
    const Tavno::CMM::cProcessing* proc = processor.get();
    std::atomic<std::int64_t> convertedPixels{0};
    // The grain of 1 lets single tiles be handed out, since the cost of a tile varies: a uniform
    // one converts one pixel, a full one up to 4096.
    Tavno::Tasks::parallelFor(0, std::int64_t(work.size()), 1, [&](std::int64_t b, std::int64_t e) {
        for (std::int64_t k = b; k < e; ++k) {
            const int tileNo = work[std::size_t(k)].first;
            auto* in = static_cast<unsigned char*>(GetCMMInpBuf(static_cast<unsigned long>(kTilePixels * inSize), false));
            auto* out = static_cast<unsigned char*>(GetCMMOutBuf(static_cast<unsigned long>(kTilePixels * outSize), false));
            // The reads below fill just the channels that are present, so the slots of deselected
            // colours must hold their neutral value beforehand. This is repeated for each tile
            // because the input buffer is requested anew each time.
            if (!neutral.empty())
                for (int i = 0; i < kTilePixels; ++i)
                    std::memcpy(in + std::ptrdiff_t(i) * inSize, neutral.data(), std::size_t(inSize));
            std::vector<DataChannel::TileReadOnly> readers;
            readers.reserve(sources.size());
            std::size_t uniform = 0;
            for (const DataChannel* ch : sources) {
                readers.emplace_back(ch, tileNo);
                const TileDescriptor* d = readers.back().descriptor();
                if (d && d->monotoneState() != 0)
                    ++uniform;
            }
            // If each source channel is uniform in this tile, one converted pixel stands for all
            // 4096. Filling the whole tile is right even when just a part was dirty, as the rest
            // has the same source colour.
            if (uniform == sources.size()) {
                channels2Flat(in, readers.data(), sourceLayout, 0, 1);
                proc->Do(in, out, 1);
                convertedPixels += 1;
                readers.clear();
                for (int i = 0; i < convertedLayout.count(); ++i)
                    targets[std::size_t(i)]->tileFill(tileNo, out + convertedLayout.offset(i));
                continue;
            }
            std::vector<DataChannel::TileReadWrite> writers;
            writers.reserve(targets.size());
            for (DataChannel* ch : targets)
                writers.emplace_back(ch, tileNo, DataChannel::TileReadWrite::ProbeLater);
            for (const RectT<int>& piece : work[std::size_t(k)].second) {
                const int x0 = piece.left % kTile, y0 = piece.top % kTile;
                const int w = piece.width(), h = piece.height();
                // A piece as wide as the tile is contiguous in memory and goes through in one
                // call: 10 rows from row 6 start at element 384 and make 640 pixels. A narrower
                // one is converted row by row, so that the pixels beside it are not written.
                if (w == kTile) {
                    const int offset = y0 * kTile;
                    channels2Flat(in, readers.data(), sourceLayout, offset, w * h);
                    proc->Do(in, out, w * h);
                    flat2Channels(writers.data(), out, convertedLayout, offset, w * h);
                } else {
                    for (int y = 0; y < h; ++y) {
                        const int offset = (y0 + y) * kTile + x0;
                        channels2Flat(in, readers.data(), sourceLayout, offset, w);
                        proc->Do(in, out, w);
                        flat2Channels(writers.data(), out, convertedLayout, offset, w);
                    }
                }
                // An atomic sum, because several threads add to it; the member is updated once
                // after they have finished.
                convertedPixels += std::int64_t(w) * h;
            }
        }
    });
    m_ConvertedPixels += convertedPixels.load();

    // Done last, after the blocks have written their tiles. The whole requested rectangles are
    // taken out of the dirty region, since their dirty parts have been converted and the rest was
    // already current.
    for (const RectT<int>& r : rects)
        target.dirty.Exclude(convertedChannels, r & levelRect);
}

} // namespace Tavno::GPU
