#pragma once

// The OpenGL widget through which images are seen. So far it holds what decides and prepares
// its OpenGL use: the capability test with its failure text, GL initialisation, the
// projection on resize and the release of GL objects.

#include "view/gpu/GPUWidget.h"

namespace Tavno::GPU {

class FastViewport : public GPUWidget {
    Q_OBJECT

public:
    // The extensions the viewport asks the probe for. The Apple storage hint (0x2000000) is
    // not asked for on X11, where Mesa refuses its enumerant.
    static constexpr unsigned kRequestedExtensions = 0x18681;
    // The settings key of the maker's support address named in the failure text.
    static const char* const kSupportAddressKey;

    explicit FastViewport(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~FastViewport() override;

    // True when the capability record of the widget's screen meets the viewport's needs;
    // probes once per record, later calls give the stored answer. On failure the record holds
    // the translated text shown in place of the image, and the English text is logged.
    bool DoTestDrawCaps() override;
    void OnInitializeGPU(bool flag) override;
    void OnCleanupGPU(bool keep) override;
    void OnResizeGPU(int width, int height) override;

    // The next paint must redraw everything.
    bool FullRedraw() const { return m_FullRedraw; }

    // The request to send the log file, translated, with the support address from settings.
    static QString SendLogRequest();

private:
    bool m_FullRedraw = true;
};

} // namespace Tavno::GPU
