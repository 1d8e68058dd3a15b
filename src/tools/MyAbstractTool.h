#pragma once

// Base of the interactive tools of the masking workflow: a Qt object joined to the image
// view's tool contract, with per-id texts (translation context, name, icon, description), the
// tool parameter map and the choice of split view. It has no meta-object of its own: its
// subclasses declare their signals and slots with QObject as superclass. GUI thread only.

#include "view/window/AbstractTool.h"

#include <QLatin1String>
#include <QObject>
#include <QString>
#include <QVariant>

#include <map>

namespace Tavno {

namespace GPU {
class FastViewport;
}

using ToolParameters = std::map<QString, QVariant>;

class MyAbstractTool : public QObject, public DataView::AbstractTool {
public:
    explicit MyAbstractTool(QObject* parent);
    MyAbstractTool(bool useSlaveViewport, QObject* parent);
    ~MyAbstractTool() override;

    // The base empties the map and writes nothing.
    virtual void getToolParameters(ToolParameters& params) const;
    // The base applies nothing.
    virtual void setToolParameters(const ToolParameters& params);
    // The tool's panel, made on first call; null when it has none.
    virtual QWidget* MakePropertyUI() const;

    // 2 with the slave-view flag, else 1.
    DataView::SplitIndexFlags SupportedViewports() const override;

    // Null while unbound; else the window's slave or master viewport.
    GPU::FastViewport* supportViewport() const;

    // The strings are kept by pointer: register literals only.
    void setName(int id, const char* context, const char* name);
    void setIconName(int id, const char* icon);
    void setDescText(int id, const char* desc);
    QLatin1String NameContext() const;
    QLatin1String NameText() const;
    QLatin1String IconName() const;
    QLatin1String DescText() const;

    bool useSlaveViewport = false;
    // The role the object plays now; the owner writes it directly.
    int toolId = 0;

private:
    QLatin1String lookup(const std::map<int, QLatin1String>& map) const;

    QLatin1String defaultText{""};
    QLatin1String defaultIcon{""};
    std::map<int, QLatin1String> contexts;
    std::map<int, QLatin1String> names;
    std::map<int, QLatin1String> iconNames;
    std::map<int, QLatin1String> descriptions;
};

} // namespace Tavno
