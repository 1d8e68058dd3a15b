/*
 * Supplies a tool's texts, panel, parameters and viewport with defaults for subclasses to build
 * on. Texts are registered under integer ids and looked up by the current toolId at each query, so
 * an object changes name, icon and description as soon as its owner writes another id. The slave
 * flag decides both the reported split index and the viewport handed out, so the two agree.
 */
#include "tools/MyAbstractTool.h"

#include "view/window/ImageWindow.h"

namespace Tavno {

MyAbstractTool::MyAbstractTool(QObject* parent) : MyAbstractTool(false, parent) {}

MyAbstractTool::MyAbstractTool(bool slave, QObject* parent) : QObject(parent), useSlaveViewport(slave) {}

MyAbstractTool::~MyAbstractTool() = default;

void MyAbstractTool::getToolParameters(ToolParameters& params) const
{
    params.clear();
}

void MyAbstractTool::setToolParameters(const ToolParameters&) {}

QWidget* MyAbstractTool::MakePropertyUI() const
{
    return nullptr;
}

DataView::SplitIndexFlags MyAbstractTool::SupportedViewports() const
{
    return DataView::SplitIndexFlags(useSlaveViewport ? 2 : 1);
}

GPU::FastViewport* MyAbstractTool::supportViewport() const
{
    if (!imageWindow)
        return nullptr;
    return useSlaveViewport ? imageWindow->SlaveViewport() : imageWindow->MasterViewport();
}

void MyAbstractTool::setName(int id, const char* context, const char* name)
{
    // Context and name go in under the same id, so NameContext and NameText hit or miss together;
    // registering an id again replaces both.
    contexts.insert_or_assign(id, QLatin1String(context));
    names.insert_or_assign(id, QLatin1String(name));
}

void MyAbstractTool::setIconName(int id, const char* icon)
{
    iconNames.insert_or_assign(id, QLatin1String(icon));
}

void MyAbstractTool::setDescText(int id, const char* desc)
{
    descriptions.insert_or_assign(id, QLatin1String(desc));
}

QLatin1String MyAbstractTool::lookup(const std::map<int, QLatin1String>& map) const
{
    const auto it = map.find(toolId);
    return it == map.end() ? defaultText : it->second;
}

QLatin1String MyAbstractTool::NameContext() const
{
    return lookup(contexts);
}

QLatin1String MyAbstractTool::NameText() const
{
    return lookup(names);
}

QLatin1String MyAbstractTool::IconName() const
{
    // Icons have a fallback of their own, so this does not go through lookup.
    const auto it = iconNames.find(toolId);
    return it == iconNames.end() ? defaultIcon : it->second;
}

QLatin1String MyAbstractTool::DescText() const
{
    return lookup(descriptions);
}

} // namespace Tavno
