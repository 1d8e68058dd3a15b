#pragma once

// One pyramid level as a grid of 128 x 128 textures for one viewport: the nodes cover the
// visible part of the level, are filled from the grid's cache entry nearest the focus first,
// in slices sized to keep a paint near a thirtieth of a second, and only the nodes that a
// change touches are filled again. GUI thread only, with the viewport's context current.

#include "colour/Profile.h"
#include "core/base/SmartPtr.h"
#include "core/channels/ChannelSet.h"
#include "core/geometry/AffineTransform.h"
#include "core/geometry/Point.h"
#include "core/geometry/Rect.h"
#include "core/geometry/Region.h"
#include "view/gpu/GPUTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Tavno::DataStorage {
class DataPyramid;
}

namespace Tavno::GPU {

class cTexture2D;

class cTextureGrid {
public:
    static constexpr int kNodeSize = 128;

    // Where the node pixels come from (TextureCacheEntry.h); shared by the grids that show one
    // pyramid with one channel selection.
    struct sCacheEntry;

    enum eNodeState {
        kNodeFilled = 1, // the texture holds the node's current pixels
        kNodeDrawn = 2,  // drawn in the current paint (set by the drawing code)
    };

    struct sNodeInfo {
        int state = 0;
        std::unique_ptr<cTexture2D> texture;
        // Screen corners (left, top), (right, top), (right, bottom), (left, bottom), whole pixels.
        float corners[8] = {};
        Detail::RectT<int> screenBounds;
        // The node's part of the level (at most 128 x 128).
        int size[2] = {0, 0};

        sNodeInfo();
        sNodeInfo(sNodeInfo&&) noexcept;
        sNodeInfo& operator=(sNodeInfo&&) noexcept;
        ~sNodeInfo();
    };

    struct sTexGenPriority {
        // Squared distance in nodes from the focus node.
        int priority = 0;
        // The node's rectangle in level pixels.
        Detail::RectT<int> rect;
        sNodeInfo* node = nullptr;
    };

    // Microseconds of a steady clock.
    using Clock = std::int64_t (*)();

    cTextureGrid();
    // Drops the cache entry, the queue and the nodes with their textures.
    ~cTextureGrid();
    cTextureGrid(const cTextureGrid&) = delete;
    cTextureGrid& operator=(const cTextureGrid&) = delete;

    // Binds the grid to the cache entry of the pyramid and channels (looked up again only
    // after a full dirty mark); true when the entry can deliver pixels.
    bool InitCache(DataStorage::DataPyramid* pyramid, const DataStorage::ChannelSet& channels,
                   const Tavno::CMM::cProfile::ptr_t& displayProfile);
    // Brings the nodes in line with the arguments and fills textures; returns the number of
    // nodes still waiting (0 when all are current). nodeRange is in node units (ends
    // exclusive); the transform maps level pixels to viewport pixels.
    int UpdateTextures(const Detail::RectT<int>& nodeRange, int level, const Detail::PointT<double>& pivot,
                       const Tavno::tAffineTransform<double>& transform, eTexFilter minFilter, eTexFilter magFilter,
                       bool monotoneCheck);
    // Every node must be filled again, and the entry is looked up again.
    void MarkFullDirty(int changeStamp);
    // The nodes under the pyramid's pending rectangles must be filled again. Call it while
    // the pyramid delivers Updated: the rectangles exist only then.
    void MarkPartialDirty(int changeStamp);
    // Adds the clipped screen bounds of every node not drawn in this paint.
    void AddDirtyBackground(Detail::tRegion<int>& region, const Detail::RectT<int>& clip) const;
    // Releases every node texture's name; all nodes become unfilled.
    void CleanupGPU();
    bool IsResourcesGPU() const;
    bool IsValidCache() const;
    // Valid and without colour conversion.
    bool DirectCopy() const;
    eTexFormat TextureFmt() const;
    // Drops the entry, and removes it from the shared list when no other grid holds it.
    void ResetCacheEntry();

    const Detail::RectT<int>& ImageRect() const { return m_ImageRect; }
    const Detail::RectT<int>& NodeRange() const { return m_NodeRange; }
    int Level() const { return m_Level; }
    int DirtyCount() const { return m_DirtyCount; }
    // Nodes filled per update; -1 until measured.
    int Budget() const { return m_Budget; }
    void SetBudget(int budget) { m_Budget = budget; }
    bool IsFullDirty() const { return m_FullDirty; }
    int ChangeStamp() const { return m_ChangeStamp; }
    const std::vector<sTexGenPriority>& Queue() const { return m_Queue; }
    sCacheEntry* CacheEntry() const { return m_Entry.get(); }
    // The node of a column and row of the node range, null outside it.
    sNodeInfo* Node(int column, int row);
    const sNodeInfo* Node(int column, int row) const;
    // The node's rectangle in level pixels, clipped to the image.
    Detail::RectT<int> NodeRect(int column, int row) const;

    // Replaces the clock of the fill budget (null restores the steady clock); returns the
    // previous one.
    static Clock SetClock(Clock clock);

private:
    void InitGrid(const Detail::RectT<int>& nodeRange, const Detail::RectT<int>& imageRect, int level,
                  const Detail::PointT<double>& pivot, const Tavno::tAffineTransform<double>& transform,
                  eTexFilter minFilter, eTexFilter magFilter);
    void UpdateScreenCoord(const Tavno::tAffineTransform<double>& transform);
    void CreateQueue(int directionX, int directionY);
    void FillNodeTexture(sNodeInfo& node, const Detail::RectT<int>& rect, eTexFilter minFilter, eTexFilter magFilter,
                         bool monotoneCheck);
    int NodeCount() const { return int(m_Nodes.size()); }

    Detail::RectT<int> m_ImageRect;
    Detail::RectT<int> m_NodeRange;
    int m_Level = -1;
    Detail::PointT<double> m_Pivot{0.0, 0.0};
    int m_Translation[2] = {0, 0};
    eTexFilter m_MinFilter = eTexFilter_None;
    eTexFilter m_MagFilter = eTexFilter_Nearest;
    std::vector<sNodeInfo> m_Nodes;
    int m_DirtyCount = 0;
    std::vector<sTexGenPriority> m_Queue;
    int m_Budget = -1;
    bool m_FullDirty = true;
    int m_ChangeStamp = 0;
    Tavno::SmartPtr<sCacheEntry> m_Entry;
};

} // namespace Tavno::GPU
