// The window's working state in a file's metadata: colour lists, engine and tool parameters,
// background colour and view mode, written with every save and read back from a project.

#include "app/PluginUI.h"
#include "core/base/StoredSetting.h"
#include "document/MetaData.h"
#include "document/MetaDataSection.h"
#include "engine/step1/MattecoreStep1.h"
#include "engine/step1/Step1Options.h"
#include "engine/step2/MattecoreStep2.h"
#include "engine/step2/Step2Options.h"
#include "widgets/colorButton.h"

#include <QToolButton>
#include <QTreeWidget>

namespace Doc = Tavno::Document;

namespace {

// Replaces one colour list in the section, or drops its subsection when the tree has no entries,
// so that an earlier save's colours do not survive in metadata that is written again. Names and
// values are parallel lists; the shorter one sets how many pairs are written.
void writeColours(Doc::MetaDataSection& section, const char* name, const QStringList& names,
                  const QList<QVariant>& values, bool empty)
{
    if (empty) {
        section.DeleteSection(name);
        return;
    }
    Doc::shared_ptr<Doc::MetaDataSection>& list = section.rwGetSection(name);
    for (int i = 0; i < names.size() && i < values.size(); ++i)
        list->SetValue(names.at(i).toUtf8().constData(), values.at(i));
}

template <class Options>
void writeOptions(Doc::MetaDataSection& params, const Options& options)
{
    QStringList names;
    QVariantList values;
    options.getValues(names, values);
    for (int i = 0; i < names.size() && i < values.size(); ++i)
        params.SetValue(names.at(i).toUtf8().constData(), values.at(i));
}

// Starts from the values the options hold now and overwrites just those the section has, so a
// parameter absent from the file keeps its present value. The full list then goes back in a single
// setValues call, in the order getValues gave.
template <class Options>
void readOptions(const Doc::MetaDataSection& params, Options& options)
{
    QStringList names;
    QVariantList values;
    options.getValues(names, values);
    for (int i = 0; i < names.size() && i < values.size(); ++i) {
        const QByteArray name = names.at(i).toUtf8();
        if (params.IsExistValue(name.constData()))
            values[i] = params.GetValue(name.constData());
    }
    options.setValues(names, values);
}

// The key is the entry's type, not its place in the list: type 7 gives "Tool_7". A reordered tool
// list therefore still finds its parameters.
QByteArray toolSection(int type)
{
    return QByteArrayLiteral("Tool_") + QByteArray::number(type);
}

} // namespace

// Accepts a null pointer and creates the metadata then; otherwise the state is written into what
// is already there. The colour lists, background and view mode come from the window, the engine
// options by way of the static Options objects.
void PluginUI::saveHostEnv(Doc::shared_ptr<Doc::MetaData>& metaData) const
{
    if (!metaData)
        metaData = Doc::shared_ptr<Doc::MetaData>(new Doc::MetaData);
    metaData.ExclusiveData();
    Doc::shared_ptr<Doc::MetaDataSection>& state = metaData->rwGetSection("Mattecore");
    state.ExclusiveData();

    QStringList names;
    QList<QVariant> values;
    getColorTree(names, values, true);
    writeColours(*state, "KeepColors", names, values, treeKeep->topLevelItemCount() == 0);
    getColorTree(names, values, false);
    writeColours(*state, "DropColors", names, values, treeDrop->topLevelItemCount() == 0);

    // The static Options may lag behind the controls, so they are refreshed before being written.
    // Although this method is const, it changes those shared objects.
    optionFromScreen();
    Doc::shared_ptr<Doc::MetaDataSection>& params = state->rwGetSection("Params");
    writeOptions(*params, MattecoreStep1::Options);
    writeOptions(*params, MattecoreStep2::Options);

    Doc::shared_ptr<Doc::MetaDataSection>& tools = state->rwGetSection("ToolParams");
    for (const sToolList& list : toolLists) {
        for (int j = 0; j < std::min(list.count, sToolList::kSlots); ++j) {
            const sToolPanelEntry& entry = list.entries[j];
            if (!entry.tool || entry.params.empty())
                continue;
            // The entry's own map stays untouched here; the active tool's current values go into
            // the copy. toolId is set first because one tool object can serve several entries and
            // must answer for this one.
            std::map<QString, QVariant> copy = entry.params;
            if (entry.active) {
                entry.tool->toolId = entry.type;
                entry.tool->getToolParameters(copy);
            }
            Doc::shared_ptr<Doc::MetaDataSection>& tool = tools->rwGetSection(toolSection(entry.type).constData());
            for (const auto& [key, value] : copy)
                tool->SetValue(key.toUtf8().constData(), value);
        }
    }

    Doc::shared_ptr<Doc::MetaDataSection>& back = state->rwGetSection("BackParams");
    back->SetValue("backColor", backgroundColor);
    // The two mask views are not kept: mode 2 or 3 is stored as 0, while 1 stays 1. With no button
    // checked the value is -1, which loadHostEnv ignores by its range check.
    int mode = currentViewMode();
    if (mode == 2 || mode == 3)
        mode = 0;
    back->SetValue("viewMode", mode);
}

// Without a "Mattecore" section nothing in the window changes. Each part below is optional too,
// and one that is absent leaves its current state alone.
void PluginUI::loadHostEnv(const Doc::shared_ptr<Doc::MetaData>& metaData)
{
    if (!metaData || !metaData->IsExistSection("Mattecore"))
        return;
    const Doc::MetaDataSection& state = *metaData->GetSection("Mattecore");

    // One stored list is enough to replace both: the other, having no section, is set from the
    // empty values and so cleared. If neither is stored, both lists stay as they are.
    if (state.IsExistSection("KeepColors") || state.IsExistSection("DropColors")) {
        const QStringList names{QStringLiteral("(value)"), QStringLiteral("(stats)")};
        for (const bool keep : {true, false}) {
            const char* name = keep ? "KeepColors" : "DropColors";
            QList<QVariant> values{QVariant(QString()), QVariant(QByteArray())};
            if (state.IsExistSection(name)) {
                const Doc::MetaDataSection& list = *state.GetSection(name);
                values = {list.GetValue("(value)"), list.GetValue("(stats)")};
            }
            // A list beyond the limit (a damaged file) counts as none: the list shown before
            // belongs to another job.
            if (!setColorTree(names, values, keep))
                setColorTree(names, {QVariant(QString()), QVariant(QByteArray())}, keep);
        }
    }

    // The controls are read first so that parameters the file lacks keep what the screen shows.
    // Passing false afterwards shows the merged values; true would reset them to defaults.
    if (state.IsExistSection("Params")) {
        optionFromScreen();
        const Doc::MetaDataSection& params = *state.GetSection("Params");
        readOptions(params, MattecoreStep1::Options);
        readOptions(params, MattecoreStep2::Options);
        optionIntoScreen(false);
    }

    if (state.IsExistSection("ToolParams")) {
        const Doc::MetaDataSection& tools = *state.GetSection("ToolParams");
        for (sToolList& list : toolLists) {
            for (int j = 0; j < std::min(list.count, sToolList::kSlots); ++j) {
                sToolPanelEntry& entry = list.entries[j];
                if (!entry.tool || entry.params.empty())
                    continue;
                const QByteArray name = toolSection(entry.type);
                if (!tools.IsExistSection(name.constData()))
                    continue;
                const Doc::MetaDataSection& tool = *tools.GetSection(name.constData());
                // Walks the keys the entry already has, so an unknown key in the file is never
                // added to the map.
                for (auto& [key, value] : entry.params) {
                    // The maximum size belongs to the program, not to the file.
                    if (key == QLatin1String("maxSize"))
                        continue;
                    // As the settings are read: each parameter keeps its own kind, and a stored
                    // value that is none of it gives way to the one there is. The map goes into
                    // the settings when the window closes.
                    const QByteArray k = key.toUtf8();
                    if (tool.IsExistValue(k.constData())) {
                        QVariant taken;
                        Tavno::StoredSetting::accepts(tool.GetValue(k.constData()),
                                                      Tavno::StoredSetting::Rule::like(value), &taken);
                        value = taken;
                    }
                }
                // Inactive entries need just their map updated; the active one's tool must also be
                // given the values, under this entry's type.
                if (entry.active) {
                    entry.tool->toolId = entry.type;
                    entry.tool->setToolParameters(entry.params);
                }
            }
        }
    }

    // The colour is taken before the view mode because switching to mode 1 fills the background
    // with backgroundColor. An invalid colour leaves the present one.
    if (state.IsExistSection("BackParams")) {
        const Doc::MetaDataSection& back = *state.GetSection("BackParams");
        if (back.IsExistValue("backColor")) {
            const QColor colour = back.GetValue("backColor").value<QColor>();
            if (colour.isValid()) {
                backgroundColor = colour;
                btnPopupColor->SetButtonColor(colour);
            }
        }
        if (back.IsExistValue("viewMode")) {
            // A value that does not convert to a number becomes 0, the transparent view.
            const int mode = back.GetValue("viewMode").toInt();
            if (mode >= 0 && mode <= 3)
                switchViewMode(mode);
        }
    }
}

// Resets both engine steps and shows their defaults, but resets just the active tool of the
// current mode's list. The other entries keep their parameters.
void PluginUI::my_toolSetDefaults()
{
    optionIntoScreen(true);
    sToolList& list = toolLists[isExpress ? 0 : 1];
    for (int j = 0; j < std::min(list.count, sToolList::kSlots); ++j) {
        sToolPanelEntry& entry = list.entries[j];
        if (!entry.active)
            continue;
        if (entry.tool && !entry.params.empty()) {
            // The map and the tool are reset together; otherwise the next save would read the old
            // values back from the tool.
            entry.params = entry.defaultParams;
            entry.tool->toolId = entry.type;
            entry.tool->setToolParameters(entry.params);
        }
        break;
    }
}
