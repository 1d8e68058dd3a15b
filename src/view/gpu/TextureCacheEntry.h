#pragma once

// The source of a texture grid's node pixels: it decides once per image and channel selection
// which texture format shows the channels, how the image's layout maps onto it, and whether
// colours are converted from the image's profile to the display's. Converted pixels are kept
// in a converted copy of the pyramid and converted again only where the image changed.
// Entries are shared by all grids that show one pyramid with one channel selection. GUI
// thread only; conversions run on the task scheduler's threads.

#include "colour/Profile.h"
#include "colour/XForm.h"
#include "core/base/RefCounted.h"
#include "core/base/SmartPtr.h"
#include "core/channels/ChannelSet.h"
#include "core/pixel/DataPalette.h"
#include "core/pixel/ProcessingHook.h"
#include "core/pixel/PixelFormat.h"
#include "core/pyramid/PyramidPP.h"
#include "view/gpu/TextureGrid.h"

#include <cstdint>
#include <vector>

namespace Tavno::GPU {

struct cTextureGrid::sCacheEntry : public Tavno::RefCounted<Tavno::MultiThreadedLocks> {
    enum eMode {
        kModeDirect = 0,    // read the source
        kModeConverted = 1, // read the converted copy
        kModePalette = 2,   // read indexed pixels through a converted palette
    };

    sCacheEntry(DataStorage::DataPyramid* source, const DataStorage::ChannelSet& channels,
                const Tavno::CMM::cProfile::ptr_t& displayProfile);
    ~sCacheEntry() override;

    // Decides format, layouts, transform and mode for the selection (colour channels only).
    void InitData(int changeStamp, const DataStorage::ChannelSet& channels,
                  const Tavno::CMM::cProfile::ptr_t& displayProfile);
    // Writes the rectangle (level pixels) in the texture layout, rows pitch bytes apart;
    // false only when no texture format can show the selection.
    bool GetData(int level, const Detail::RectT<int>& rect, void* destination, int pitch);
    // Converts what is out of date of the converted copy under the rectangles, in parallel
    // over tiles; does nothing outside the converted mode.
    void PrepareData(int level, const std::vector<Detail::RectT<int>>& rects);
    // A partial change of the source: the converted copy is out of date under the pyramid's
    // pending rectangles (read while it delivers Updated).
    void SourcePartialDirty(int changeStamp);

    DataStorage::DataPyramid* source;
    DataStorage::ChannelSet channels;
    eTexFormat textureFormat = eTexFmt_None;
    // How GetData writes pixels: 8-bit entries at the texture's byte offsets.
    DataStorage::PixelFormat textureLayout;
    std::uint32_t sourceWord = 0;
    std::uint32_t outputWord = 0;
    Tavno::CMM::cXForm::ptr_t transform;
    Tavno::SmartPtr<Tavno::CMM::cProcessing> processor;
    // The level layout read for conversion: at most one non-colour channel, unselected colour
    // channels skipped.
    DataStorage::PixelFormat sourceLayout;
    DataStorage::PixelFormat convertedLayout;
    int mode = kModeDirect;
    int changeStamp = 0;
    DataStorage::PyramidPP converted;
    DataStorage::DataPalette palette;
    bool paletteRefresh = false;
    bool colourSubset = false;

    // Pixels run through the processor so far (uniform tiles count once).
    std::int64_t ConvertedPixels() const { return m_ConvertedPixels; }

private:
    void ConvertDirty(int level, const std::vector<Detail::RectT<int>>& rects);
    void CopyChannels(int level, const Detail::RectT<int>& rect, unsigned char* destination, int pitch) const;
    void Unsupported();

    Tavno::CMM::cProfile::ptr_t m_DisplayProfile;
    // The level layout with one non-colour channel at most, nothing skipped.
    DataStorage::PixelFormat m_LevelLayout;
    // Some texture channel is missing from the image: copied channel by channel.
    bool m_CopyByChannel = false;
    std::int64_t m_ConvertedPixels = 0;
};

// The entries in use, shared by the grids.
std::vector<Tavno::SmartPtr<cTextureGrid::sCacheEntry>>& TextureCacheEntries();

} // namespace Tavno::GPU
