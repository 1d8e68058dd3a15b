#pragma once

#include "core/channels/ChannelSet.h"
#include "core/geometry/Point.h"
#include "core/geometry/Size.h"
#include "core/icc/ProfileBase.h"
#include "document/ActiveLayers.h"
#include "document/LayerGroup.h"
#include "document/LayerTypes.h"
#include "document/Scriptable.h"
#include "document/ScriptablePtr.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <vector>

namespace Tavno::Document {

class MetaData;
class MetaDataSection;
class Selection;

// One state of a document: size, element type and channel set, profile, the layer tree under a
// root group (id 0), the selections with the active one, the active layers and a metadata
// tree. States share every object that did not change between them; a writer changes one only
// along a path made exclusive from the top (the state, its root, each group on the way, the
// target), inside one edit on one thread. Lookups that find nothing answer references to
// shared static empty pointers: test them, never write through them. Ids of layers and
// selections are unsigned; 0 is none (and the root).
class DocumentData : public Scriptable {
    Q_OBJECT

public:
    using ptr_t = shared_ptr<DocumentData>;
    using SelectionList = std::vector<shared_ptr<Selection>>;

    // RGB with Alpha, 8-bit, 0 x 0, no profile, no metadata, an empty root group.
    DocumentData();
    // Shallow: profile, metadata, root group and selections are shared.
    DocumentData(const DocumentData& other);
    ~DocumentData() override;

    Scriptable* Clone() const override;
    void swap(DocumentData& other);

    const Tavno::DataStorage::ChannelSet& GetChannelSet() const { return channels_; }
    int GetChannelType() const { return channelType_; }
    const Tavno::CMM::ProfilePtr& GetProfile() const { return profile_; }
    const Detail::SizeT<int>& GetSize() const { return size_; }
    const shared_ptr<MetaData>& GetMetaData() const { return metaData_; }
    const shared_ptr<LayerGroup>& GetRootGroup() const { return root_; }
    // The root group made exclusive, for the write path.
    shared_ptr<LayerGroup>& rwRootGroup();
    const ActiveLayers& GetActiveLayers() const { return activeLayers_; }
    ActiveLayers& rwActiveLayers() { return activeLayers_; }
    const SelectionList& GetSelections() const { return selections_; }
    unsigned GetActiveSelectionId() const { return activeSelection_; }
    // The write path of the work space, on a state it has made exclusive: the stored active
    // selection id (0, none, included) and the selection slots.
    unsigned& rwActiveSelectionId() { return activeSelection_; }
    SelectionList& rwSelections() { return selections_; }

    void SetChannelType(int type) { channelType_ = type; }
    void SetSize(const Detail::SizeT<int>& size) { size_ = size; }
    void SetProfile(const Tavno::CMM::ProfilePtr& profile) { profile_ = profile; }
    void SetMetaData(const shared_ptr<MetaData>& metaData);
    // Keeps the colour, Alpha, Mask, Selection and Extra channels; user channels are dropped.
    void SetChannelSet(const Tavno::DataStorage::ChannelSet& channels);

    // Layer tree queries.
    const shared_ptr<Layer>& GetLayer(unsigned id) const;
    // The layer when its Qt class is T, else the empty pointer of T.
    template <typename T>
    const shared_ptr<T>& Get(unsigned id) const;
    const shared_ptr<LayerGroup>& GetParentGroup(unsigned id) const;
    // Enclosing group ids (the root excluded), innermost first when the flag is set.
    void GetPathToLayer(unsigned id, std::vector<unsigned>& path, bool innermostFirst) const;
    // Enclosing groups, the root included.
    void GetParentsToLayer(unsigned id, std::vector<const LayerGroup*>& parents, bool innermostFirst) const;
    // Inherited (enclosing groups but the root) and own lock bits; the direct parent. For an
    // id not in the tree both are LL_All and the result is null.
    const LayerGroup* DetailLayerLocks(unsigned id, LayerLocks& inherited, LayerLocks& own) const;
    LayerLocks TotalLayerLocks(unsigned id) const;
    bool IsLayerVisible(unsigned id) const;
    // The smallest positive id not in use.
    unsigned MakeLayerId() const;
    unsigned MakeSelectionId() const;

    // Adds a layer under the group parentId (0: the root) next to the child refId; gives the
    // layer an id when it has none and makes it active when nothing is. Returns its id, or 0
    // with "ParentId(%d) isn't LayerGroup\n" when parentId is not a group of the tree.
    unsigned internalAddLayer(shared_ptr<Layer>& layer, unsigned parentId, unsigned refId, eInsertMode mode);
    // Removes entries that contradict each other (a layer listed with a group that holds it).
    void NormalizeActiveLayers(ActiveLayers& layers, unsigned keepId) const;

    // Selections.
    unsigned AddSelection(shared_ptr<Selection>& selection, unsigned refId, eInsertMode mode);
    // The active selection id is left as it is.
    shared_ptr<Selection> UnlinkSelection(unsigned id);
    // Only when a selection with that id is listed.
    void SetActiveSelection(unsigned id);
    // With nonEmptyOnly, only a selection with a raster and non-empty bounds.
    const shared_ptr<Selection>& GetSelection(unsigned id, bool nonEmptyOnly) const;

    // Thumbnails of a layer's content (id 0: the root, i.e. the whole document), of its mask,
    // or of a selection. An empty tag given to UpdateThumbnail is made by genThumbnailTag.
    void UpdateThumbnail(eThumbnailType type, unsigned id, const QImage& image, QString tag) const;
    bool GetThumbnail(eThumbnailType type, unsigned id, QImage& out, int size) const;
    QString GetThumbnailTag(eThumbnailType type, unsigned id) const;

    // Metadata. Without a tree: empty pointers, false, lists untouched, nothing created.
    bool MetaData_IsEmpty() const;
    int MetaData_Sections() const;
    const shared_ptr<MetaDataSection>& MetaData_Section(int index) const;
    const shared_ptr<MetaDataSection>& MetaData_GetSection(const char* path) const;
    bool MetaData_IsExistSection(const char* path) const;
    void MetaData_FindByValueName(const char* name, QStringList& out, bool all) const;
    void MetaData_FindBySection(const char* name, QStringList& out, bool all) const;
    // The tree made exclusive, then the section's path (created when missing). A writer
    // attaches a tree first (SetMetaData).
    shared_ptr<MetaDataSection>& MetaData_rwGetSection(const char* path);
    bool MetaData_DeleteSection(const char* path);
    // Resolution in dots per inch from "/STD"; (72, 72) when missing or not positive.
    Detail::PointT<double> MetaData_GetDPI() const;

private:
    const shared_ptr<Layer>& thumbnailLayer(unsigned id) const;

    Tavno::DataStorage::ChannelSet channels_;
    int channelType_ = -1;
    Tavno::CMM::ProfilePtr profile_;
    Detail::SizeT<int> size_;
    shared_ptr<MetaData> metaData_;
    shared_ptr<LayerGroup> root_;
    ActiveLayers activeLayers_;
    SelectionList selections_;
    unsigned activeSelection_ = 0;
};

// "%p:%p:%x": the state's address, the object's address and its id.
QString genThumbnailTag(const DocumentData* document, const Layer* layer);
QString genThumbnailTag(const DocumentData* document, const Selection* selection);

template <typename T>
const shared_ptr<T>& DocumentData::Get(unsigned id) const
{
    const shared_ptr<Layer>& layer = GetLayer(id);
    if (layer && T::staticMetaObject.cast(static_cast<QObject*>(layer.get())))
        return scriptable_ptr_cast<T>(layer);
    static const shared_ptr<T> empty;
    return empty;
}

} // namespace Tavno::Document
