#pragma once

// The one object behind the four correction brushes, chosen by the current tool id: 6 magic
// brush (mask from source colours against the keep and drop lists, optional colour recovery),
// 7 restore brush (towards the Original layer), 8 background eraser (optionally only near the
// colour under the first point), 9 blur brush. A stroke stamps dabs into a 16-bit coverage
// channel on the job thread and applies the brush to working copies of the Foreground layer's
// mask and colours, which the GUI thread copies into the document; each stroke is one history
// step. Parameters are written on the GUI thread; the job thread reads pen size, hardness,
// blurRadius and decont live (atomics) and the rest from copies made at the stroke's begin.

#include "core/datachannel/DataChannel.h"
#include "core/geometry/Region.h"
#include "core/pixel/PixelPlane.h"
#include "tools/BrushColourModels.h"
#include "tools/MaskBuild.h"
#include "tools/ThreadTool.h"

#include <atomic>
#include <cstdint>
#include <vector>

class QAbstractButton;
class QCheckBox;
class QFrame;
class QGroupBox;
class QToolButton;
class TavnoDualParam;
class TavnoParamDouble;
class colorButton;

namespace Tavno {

class DataUtils;

class BrushTool : public ThreadTool {
    Q_OBJECT

public:
    enum eBrushMode : int { None = 0, Clean = 1, Repair = 2, Calculate = 3 };
    using s_magicOpt = BrushMagicOptions;
    using s_eraseOpt = BrushEraseOptions;
    using MaskRecord = Document::Tool::s_MaskBuild<unsigned short, DataView::AbstractTool>;

    // The parameter block: the values behind the keys of the tool parameter map.
    struct Parameters {
        int penOpacity = 100;
        double blurRadius = 1.5;
        bool sampling = false;
        int tolerance = 20;
        bool eraseDecont = false;
        int mode = Calculate;
        int transition = 90;
        int threshold = 10;
        int alphaPower = 0;
        bool decont = false;
        int recovery = 50;
        int recoveryColor = 0;
    };

    explicit BrushTool(QObject* parent);
    BrushTool(bool useSlaveViewport, QObject* parent);
    ~BrushTool() override;

    void setDataProv(DataUtils* prov) { dataProv = prov; }
    void setColorListFrame(QFrame* frame) { colorListFrame = frame; }

    void getToolParameters(ToolParameters& params) const override;
    void setToolParameters(const ToolParameters& params) override;
    QWidget* MakePropertyUI() const override;
    QWidget* MakeContextUI() const override;
    void OnDisconnectImageWindow() override;
    void DrawOne(const NodeInfo& p) override;
    void DrawPair(const NodeInfo& a, const NodeInfo& b) override;
    void Apply(int toolId) override;

    void setMode(eBrushMode mode);
    // The mode a magic stroke uses now, from the chosen mode and the colour lists.
    eBrushMode magicMakeMode() const;

    const Parameters& parameters() const { return params; }
    double blurRadius() const { return blurRadiusLive.load(); }
    bool decont() const { return decontLive.load(); }

    // ---- stroke work (job thread during a stroke; any single thread otherwise) ----
    bool step0_makeMaskShape(const Detail::RectT<int>& bufferRect, const Detail::PointT<float>& centre,
                             const Detail::SizeT<int>& box);
    bool step1_makeMaskTrack(const NodeInfo& p);
    bool step1_makeMaskTrack(const NodeInfo& a, const NodeInfo& b);
    void blurAlphaByMask(const Detail::RectT<int>& rect, const DataStorage::DataChannel& coverage,
                         const DataStorage::DataChannel& appliedCoverage, const DataStorage::DataChannel& maskAtStart,
                         DataStorage::DataChannel& resultMask);
    void restoreByMask(const Detail::RectT<int>& rect, const DataStorage::DataChannel& coverage,
                       const DataStorage::DataChannel& maskAtStart, const DataStorage::DataChannel& sourceAlpha,
                       DataStorage::DataChannel& resultMask, const DataStorage::PixelPlane& planeAtStart,
                       const DataStorage::PixelPlane& source, DataStorage::PixelPlane& resultPlane);
    // Replaces each changed pixel of dst by a Gaussian average of src whose width follows its
    // coverage level (kernel entry coverage * 255 / 65535), renormalised inside srcRect.
    template <typename T>
    void maskBluring(const Detail::RectT<int>& srcRect, const T* src, T* dst, const Detail::RectT<int>& dstRect,
                     const std::uint16_t* coverage, const std::uint8_t* changed) const;
    // Entry L: the normalised kernel of deviation L * radius / 255 (entry 0 empty).
    void buildBlurKernels(double radius);
    const std::vector<float>& blurKernel(int level) const { return blurKernels[std::size_t(level)]; }

    // Test and benchmark access to the stroke's working state.
    MaskRecord& maskRecord() { return maskBuilder; }
    DataStorage::DataChannel& Coverage() { return coverage; }
    const DataStorage::DataChannel& ResultMask() const { return resultMask; }
    const Detail::tRegion<int>& PendingRegion() const { return pendingRegion; }
    const Detail::tRegion<int>& StrokeRegion() const { return strokeRegion; }
    const s_magicOpt& magicOptions() const { return magicOpt; }
    const s_eraseOpt& eraseOptions() const { return eraseOpt; }
    float carry() const { return stampCarry; }
    // Sets up a stroke without a transaction (what the begin does besides opening the edit).
    void prepareStroke(int toolId, const Detail::PointT<double>& position);

signals:
    void pickerClicked(QAbstractButton* pickButton);
    // A magic brush stroke began without the colours its mode needs: it changes nothing.
    void magicBrushWithoutColours();

public slots:
    void setPenOpacity(int n);
    void setBlurRadius(double n);
    void setSampling(bool x);
    void setTolerance(int x);
    void setEraseDecont(bool x);
    void setThresholds(int thresh, int trans);
    void setAlphaPower(int power);
    void setDecont(bool x);
    void setRecovery(int x);
    void setRecoveryColor(int x);

protected slots:
    void SignalFromWorkThread(int tag, const void* userData) override;
    void AcceptContextUI(bool ok) override;
    void Retranslate() override;
    void modeChanged();
    void setDefaults() override;
    void getColor();

private slots:
    void emitPicker();

private:
    struct Panel {
        TavnoParam* strength = nullptr;
        TavnoParamDouble* blur = nullptr;
        QCheckBox* sampling = nullptr;
        TavnoParam* tolerance = nullptr;
        QFrame* samplingRow = nullptr;
        TavnoDualParam* dual = nullptr;
        TavnoParam* sensitivity = nullptr;
        TavnoParam* recoveryStrength = nullptr;
        QToolButton* clean = nullptr;
        QToolButton* calculate = nullptr;
        QToolButton* repair = nullptr;
        QGroupBox* fineTuning = nullptr;
        QGroupBox* recoveryGroup = nullptr;
        colorButton* colour = nullptr;
        QFrame* magicFrame = nullptr;
    };

    void init();
    void buildPanel(QWidget* panel, Panel& w, bool context) const;
    void showForId(const Panel& w) const;
    void retranslatePanel(const Panel& w);
    void beginTransaction(int toolId, const Detail::PointT<double>& position);
    void beginStroke(const NodeInfo& r, bool openEdit);
    void flush();
    void updateColourModel(const Detail::RectT<int>& tiles, int toolId);
    void restoreMagic(const Detail::RectT<int>& rect);
    void eraseApply();
    void markPending(const Detail::RectT<int>& rect);
    bool layFarDabs(const Detail::RectT<int>& rect, const Detail::PointT<double>& from,
                    const Detail::PointT<double>& to, float spacing, const Detail::SizeT<int>& box);

    mutable Panel ctx;
    mutable Panel prop;
    QFrame* colorListFrame = nullptr;
    DataUtils* dataProv = nullptr;
    Parameters params;
    mutable Parameters saved;
    std::atomic<double> blurRadiusLive{1.5};
    std::atomic<bool> decontLive{false};

    // Stroke working state.
    DataStorage::DataChannel maskAtStart;
    DataStorage::PixelPlane planeAtStart;
    DataStorage::DataChannel resultMask;
    DataStorage::PixelPlane resultPlane;
    Detail::tRegion<int> dirtyRegion;
    Detail::tRegion<int> strokeRegion;
    std::vector<std::uint16_t> stampBuffer;
    MaskRecord maskBuilder;
    float stampCarry = 0.0f;
    Detail::tRegion<int> pendingRegion;
    DataStorage::DataChannel coverage;
    DataStorage::DataChannel appliedCoverage;
    DataStorage::DataChannel sourceAlpha;
    DataStorage::PixelPlane sourcePlane;
    bool tilesStarted = false;
    std::vector<std::uint8_t> tileDone;
    float opacity = 1.0f;
    s_eraseOpt eraseOpt;
    std::vector<std::vector<float>> blurKernels;
    BrushScratch scratch;
    s_magicOpt magicOpt;
};

} // namespace Tavno
