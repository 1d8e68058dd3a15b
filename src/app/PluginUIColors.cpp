// The keep and drop colour lists: entries with a colour and a check box, the active colours the
// magic brush reads, picking, editing, and the text and settings forms of a list.

#include "app/PluginUI.h"
#include "app/SettingsStore.h"
#include "app/base/AppVars.h"
#include "app/shell/TavnoApplication.h"
#include "colour/ManagerCMM_Profile.h"
#include "colour/ProcessingCMM.h"
#include "colour/Profile.h"
#include "core/base/StoredSetting.h"
#include "core/pixel/PixelFormat.h"
#include "core/pixel/ProcessingHook.h"
#include "view/window/ImageWindow.h"
#include "widgets/colorButton.h"

#include <QAbstractButton>
#include <QColorDialog>
#include <QFont>
#include <QHeaderView>
#include <QMessageBox>
#include <QScopedValueRollback>
#include <QSettings>
#include <QTreeWidget>

#include <vector>

namespace {

// The colours a stored list may hold; far more is damage.
constexpr int kMaxStoredColours = 4096;

// Set while the window changes entries itself, so that the change signals are not taken as
// the user's. GUI thread only.
int listUpdating = 0;

// Without Qt::ItemIsEditable the row text can't be edited in place; a colour is changed through
// the dialog in my_ListColor.
constexpr Qt::ItemFlags kEntryFlags = Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;

QFont entryFont()
{
    return QFont(QStringLiteral("Verdana"), 11);
}

// Takes the colour out of the active colours unless a checked entry still carries it.
void ListRelease(QTreeWidget* tree, QList<QColor>& active, const QColor& colour)
{
    // Expects the entry being released to be already unchecked or taken out of the tree, otherwise
    // the loop below finds that entry itself and the colour stays active.
    if (!active.contains(colour))
        return;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = tree->topLevelItem(i);
        if (item->checkState(0) == Qt::Checked && item->data(0, Qt::UserRole).value<QColor>() == colour)
            return;
    }
    // removeAll, because addColourEntries appends once per checked entry and the list may hold a
    // colour twice. With two checked red entries, unchecking the first leaves both copies active,
    // and unchecking the second removes both.
    active.removeAll(colour);
}

} // namespace

// Puts a list into its empty starting state. It clears only the tree, so the matching active
// colours are left as they were.
void PluginUI::setupTree(QTreeWidget* tree)
{
    tree->show();
    tree->clear();
    tree->setFixedHeight(80);
    tree->setColumnCount(1);
    tree->setUniformRowHeights(true);
    tree->header()->hide();
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Several rows can be selected at once, which is why ListDel works through a list of entries.
    tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tree->setDragEnabled(false);
    tree->setIconSize(QSize(66, 16));
    tree->setIndentation(12);
    tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tree->setAutoScroll(true);
    tree->setAllColumnsShowFocus(false);
    tree->setTextElideMode(Qt::ElideNone);
    // The view doesn't take ownership of a delegate, so colorDelegate must outlive the tree.
    tree->setItemDelegate(&colorDelegate);
}

// rgb is the function's own copy, converted in place as a batch of one. For more than one colour
// use getProfileColors, which builds the transform once for all of them.
unsigned int PluginUI::getProfileColor(unsigned int rgb, bool toSrgb) const
{
    getProfileColors(&rgb, 1, toSrgb);
    return rgb;
}

// Converts count packed colours in place between sRGB and the profile of the main view: display to
// sRGB when toSrgb is set, sRGB to display otherwise. If a profile or the transform can't be had,
// the values stay as they were, so callers get usable colours either way.
void PluginUI::getProfileColors(unsigned int* rgb, int count, bool toSrgb) const
{
    namespace DS = Tavno::DataStorage;
    if (count <= 0)
        return;
    const Tavno::CMM::cProfile::ptr_t srgb = Tavno::CMM::cProfile::Create_sRGB();
    const Tavno::CMM::cProfile::ptr_t display = DS::ManagerCMM_Profile()->Get(mainView);
    if (!srgb || !display)
        return;
    const DS::PixelFormat format = DS::PixelFormat::qrgbaFormat();
    // One transform for all: building it is what costs, about a millisecond each time.
    const auto converter =
        DS::GetProcessingCMM(format, toSrgb ? display : srgb, format, toSrgb ? srgb : display,
                             Tavno::CMM::icRenderingIntent(-1), Tavno::CMM::icRenderingIntent(-1),
                             Tavno::CMM::XFormFlags(QFlag(-1)));
    if (converter)
        converter->Do(rgb, rgb, count);
}

namespace {

// An entry carries two colours: UserRole holds the stored one, which is compared, saved and put
// among the active colours, and DecorationRole holds the one shown on this display. Code that
// changes one must change the other.
QTreeWidgetItem* newEntry(const QColor& stored, const QColor& display, bool checked)
{
    // The 0 is the item type, not a parent: the entry belongs to the caller until it is added to a
    // tree. Filling it before then means no change signal is sent for these settings.
    auto* item = new QTreeWidgetItem(0);
    item->setFlags(kEntryFlags);
    item->setData(0, Qt::DecorationRole, display);
    item->setData(0, Qt::UserRole, stored);
    item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    item->setData(0, Qt::FontRole, entryFont());
    return item;
}

} // namespace

// Appends to both the tree and the active colours and clears neither. checked needs a value for
// each colour, and the callers hold listUpdating while this runs.
void PluginUI::addColourEntries(QTreeWidget* tree, QList<QColor>& active, const std::vector<QColor>& colours,
                                const std::vector<bool>& checked) const
{
    // All colours go through one conversion call, so a long list pays for building the transform
    // once, not per entry.
    std::vector<unsigned int> shown(colours.size());
    for (std::size_t i = 0; i < colours.size(); ++i)
        shown[i] = colours[i].rgba();
    getProfileColors(shown.data(), int(shown.size()), false);
    for (std::size_t i = 0; i < colours.size(); ++i) {
        tree->addTopLevelItem(newEntry(colours[i], QColor::fromRgb(shown[i] | 0xFF000000u), checked[i]));
        if (checked[i])
            active.append(colours[i]);
    }
}

// Adds a colour as a checked entry, or checks the entry that already has it, so picking a colour
// twice gives one row. colour is the stored form; only the swatch is converted for the display.
void PluginUI::ListAdd(bool keep, const QColor& colour)
{
    QTreeWidget* tree = keep ? treeKeep : treeDrop;
    QList<QColor>& active = keep ? dataUtils.keepColors : dataUtils.dropColors;
    // The limit of five holds for colours added here one at a time. Lists read by setColorTree or
    // loadColorTree are bound by kMaxStoredColours instead.
    if (tree->topLevelItemCount() >= 5) {
        QMessageBox::information(this,
                                 QStringLiteral("%1 %2 v.%3")
                                     .arg(Tavno::AppVars::companyName(), Tavno::AppVars::applicationName(),
                                          Tavno::AppVars::applicationVersion()),
                                 QCoreApplication::translate("PluginUIClass", "The number of colors is limited by 5"),
                                 QMessageBox::Ok, QMessageBox::NoButton);
        return;
    }
    if (!active.contains(colour))
        active.append(colour);
    // Checking an existing entry sends a change signal, which my_ListChanged would otherwise
    // handle as a click by the user. Each way out below must set the flag back to 0, or later
    // clicks on the check boxes are ignored.
    listUpdating = 1;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = tree->topLevelItem(i);
        if (item->data(0, Qt::UserRole).value<QColor>() == colour) {
            item->setCheckState(0, Qt::Checked);
            listUpdating = 0;
            return;
        }
    }
    const QColor display = QColor::fromRgb(getProfileColor(colour.rgba(), false) | 0xFF000000u);
    QTreeWidgetItem* item = newEntry(colour, display, true);
    tree->addTopLevelItem(item);
    tree->setCurrentItem(item);
    listUpdating = 0;
}

// Removes the selected entries, or the current one when nothing is selected. With neither, nothing
// happens.
void PluginUI::ListDel(bool keep)
{
    QTreeWidget* tree = keep ? treeKeep : treeDrop;
    QList<QColor>& active = keep ? dataUtils.keepColors : dataUtils.dropColors;
    listUpdating = 1;
    QList<QTreeWidgetItem*> taken = tree->selectedItems();
    if (taken.isEmpty() && tree->currentItem())
        taken.append(tree->currentItem());
    for (int i = taken.size() - 1; i >= 0; --i) {
        QTreeWidgetItem* item = taken.at(i);
        // Copied out before the entry is deleted, since the release below still needs it.
        const QColor colour = item->data(0, Qt::UserRole).value<QColor>();
        // The entry leaves the tree before ListRelease searches it, so a checked entry doesn't
        // keep its own colour active. Taking it also hands ownership over, hence the delete.
        tree->takeTopLevelItem(tree->indexOfTopLevelItem(item));
        ListRelease(tree, active, colour);
        delete item;
    }
    listUpdating = 0;
}

// A colour button takes the picked colour and ends the picking. For the lists the picker stays on,
// so several colours can be picked one after another.
void PluginUI::pointPicked(QColor colour)
{
    if (!pickerButton)
        return;
    if (auto* button = qobject_cast<colorButton*>(pickerButton)) {
        button->SetButtonColor(colour);
        // Comes after the colour is set, because the reset clears pickerButton and puts the
        // earlier tool back.
        pickerReset();
        return;
    }
    if (eyeDropperTool.toolId == Tavno::DataUtils::ToolKeepEyeDropper)
        ListAdd(true, colour);
    else if (eyeDropperTool.toolId == Tavno::DataUtils::ToolDropEyeDropper)
        ListAdd(false, colour);
}

void PluginUI::EyeColorSelected(QColor colour)
{
    if (eyeDropperTool.toolId == Tavno::DataUtils::ToolKeepEyeDropper)
        ListAdd(true, colour);
    else if (eyeDropperTool.toolId == Tavno::DataUtils::ToolDropEyeDropper)
        ListAdd(false, colour);
}

// Keeps the active colours in step with a check box. sender() tells the two lists apart, so this
// has to run as a slot of one of the trees; called directly, it returns without doing anything.
void PluginUI::my_ListChanged(QTreeWidgetItem* item, int column)
{
    const bool keep = sender() == treeKeep;
    if ((!keep && sender() != treeDrop) || listUpdating || !item)
        return;
    listUpdating = 1;
    QList<QColor>& active = keep ? dataUtils.keepColors : dataUtils.dropColors;
    const QColor colour = item->data(column, Qt::UserRole).value<QColor>();
    // The box has already changed when the signal arrives, so ListRelease counts only other
    // checked entries with this colour.
    if (item->checkState(column) != Qt::Checked)
        ListRelease(keep ? treeKeep : treeDrop, active, colour);
    else if (!active.contains(colour))
        active.append(colour);
    listUpdating = 0;
}

// The dialog works in display colours, while the list stores sRGB: it opens with the swatch
// colour, and the choice is converted back before it is stored.
void PluginUI::my_ListColor(QTreeWidgetItem* item, int column)
{
    const bool keep = sender() == treeKeep;
    if ((!keep && sender() != treeDrop) || !item)
        return;
    const QColor display = item->data(column, Qt::DecorationRole).value<QColor>();
    const QColor old = item->data(column, Qt::UserRole).value<QColor>();
    QColor chosen;
    {
        // The dialog serves events: a project opened there would rebuild the lists, this entry
        // with them.
        const QScopedValueRollback<bool> opensHeld(m_OpensHeld, true);
        // While the dialog is open closeQuest also returns false, since it checks the same flag;
        // item therefore isn't lost to a close either.
        chosen = QColorDialog::getColor(display, this);
    }
    // A cancelled dialog returns an invalid colour, and the entry stays as it was.
    if (!chosen.isValid())
        return;
    const QColor stored = QColor::fromRgb(getProfileColor(chosen.rgba(), true) | 0xFF000000u);
    if (stored == old)
        return;
    // The two setData calls each signal a change. Between them the entry has the new swatch with
    // the old stored colour, which my_ListChanged must not act on.
    listUpdating = 1;
    item->setData(column, Qt::DecorationRole, chosen);
    item->setData(column, Qt::UserRole, stored);
    if (item->checkState(0) == Qt::Checked) {
        QList<QColor>& active = keep ? dataUtils.keepColors : dataUtils.dropColors;
        active.removeAll(old);
        active.append(stored);
    }
    listUpdating = 0;
}

void PluginUI::my_btnKeepDel_clicked()
{
    ListDel(true);
}

void PluginUI::my_btnDropDel_clicked()
{
    ListDel(false);
}

// Acts on the list that has the keyboard focus; with the focus elsewhere nothing is deleted.
void PluginUI::Step3DelColor()
{
    if (treeKeep->hasFocus())
        ListDel(true);
    if (treeDrop->hasFocus())
        ListDel(false);
}

// Clears the focused list together with its active colours. Clearing only the tree would leave the
// brush working with colours that no longer have an entry.
void PluginUI::Step3ClearColors()
{
    if (treeDrop->hasFocus()) {
        treeDrop->clear();
        dataUtils.dropColors.clear();
    }
    if (treeKeep->hasFocus()) {
        treeKeep->clear();
        dataUtils.keepColors.clear();
    }
}

// Writes the list as text plus one byte per entry for the check box. A checked red and an
// unchecked green give "255/0/0;0/255/0" and the bytes 1, 0. Alpha isn't written; setColorTree
// reads each colour back as opaque.
void PluginUI::getColorTree(QStringList& names, QList<QVariant>& values, bool keep) const
{
    const QTreeWidget* tree = keep ? treeKeep : treeDrop;
    QString text;
    QByteArray stats(tree->topLevelItemCount(), 0);
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = tree->topLevelItem(i);
        const QColor colour = item->data(0, Qt::UserRole).value<QColor>();
        if (i > 0)
            text += QLatin1Char(';');
        text += QStringLiteral("%1/%2/%3").arg(colour.red()).arg(colour.green()).arg(colour.blue());
        stats[i] = item->checkState(0) == Qt::Checked ? 1 : 0;
    }
    names.clear();
    values.clear();
    names << QStringLiteral("(value)") << QStringLiteral("(stats)");
    values << QVariant(text) << QVariant(stats);
}

// A missing value counts as fitting, because setColorTree treats it as an empty list.
bool PluginUI::colourListFits(const QStringList& names, const QList<QVariant>& values)
{
    const int valueAt = names.indexOf(QStringLiteral("(value)"));
    if (valueAt < 0 || valueAt >= values.size())
        return true;
    // Counted in place: a damaged file may hold millions of entries.
    const QString text = values.at(valueAt).toString();
    // Counts the non-empty stretches between semicolons, the same parts that the split in
    // setColorTree keeps: ";;1/2/3;4/5/6" counts as 2. Exactly 4096 entries pass, and the count
    // stops at the next one.
    int entries = 0;
    bool inEntry = false;
    for (const QChar c : text) {
        if (c == QLatin1Char(';')) {
            inEntry = false;
        } else if (!inEntry) {
            inEntry = true;
            if (++entries > kMaxStoredColours)
                return false;
        }
    }
    return true;
}

bool PluginUI::setColorTree(const QStringList& names, const QList<QVariant>& values, bool keep)
{
    // Each entry costs a colour conversion and a row of the tree: a list of a million took
    // a quarter of an hour.
    if (!colourListFits(names, values))
        return false;
    // From here the old list is replaced. A list that is too long has been refused above, with the
    // tree and the active colours untouched.
    QTreeWidget* tree = keep ? treeKeep : treeDrop;
    QList<QColor>& active = keep ? dataUtils.keepColors : dataUtils.dropColors;
    listUpdating = 1;
    tree->clear();
    active.clear();
    // A hand-edited file may lack either name: a missing one counts as empty.
    const int valueAt = names.indexOf(QStringLiteral("(value)"));
    const int statsAt = names.indexOf(QStringLiteral("(stats)"));
    const QString text = valueAt >= 0 && valueAt < values.size() ? values.at(valueAt).toString() : QString();
    QByteArray stats = statsAt >= 0 && statsAt < values.size() ? values.at(statsAt).toByteArray() : QByteArray();
    const QStringList parts = text.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    const int had = stats.size();
    // Makes one byte per part: surplus bytes are cut off, and missing ones are set to 1, so
    // entries without a state come in checked. Three parts with one stored byte keep that byte and
    // get 1 for the other two. The loop is needed because resize leaves new bytes uninitialised.
    stats.resize(parts.size());
    for (int i = had; i < stats.size(); ++i)
        stats[i] = 1;
    std::vector<QColor> read;
    std::vector<bool> checks;
    for (int i = 0; i < parts.size(); ++i) {
        const QStringList components = parts.at(i).split(QLatin1Char('/'), Qt::SkipEmptyParts);
        // Too few components: the entry is skipped; values are kept to 0..255.
        if (components.size() < 3)
            continue;
        // Text that isn't a number reads as 0, so "300/-5/x" becomes 255, 0, 0.
        const auto component = [&](int k) { return qBound(0, components.at(k).toInt(), 255); };
        read.emplace_back(component(0), component(1), component(2), 255);
        // Indexed by the part, not by the colours read so far, so a skipped entry doesn't shift
        // the check marks of those after it.
        checks.push_back(stats.at(i) != 0);
    }
    addColourEntries(tree, active, read, checks);
    listUpdating = 0;
    return true;
}

// Stores the colours as QColor values, not as the text getColorTree builds; loadColorTree reads
// this form.
void PluginUI::saveColorTree(TavnoApplication* application, bool keep)
{
    const QTreeWidget* tree = keep ? treeKeep : treeDrop;
    QVariantList colours;
    QByteArray stats(tree->topLevelItemCount(), 0);
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        colours << tree->topLevelItem(i)->data(0, Qt::UserRole);
        stats[i] = tree->topLevelItem(i)->checkState(0) == Qt::Checked ? 1 : 0;
    }
    SettingsStore fallback;
    // fallback stays in scope to the end of the function because settings may refer to what it
    // holds.
    QSettings& settings = application ? application->settings() : *fallback;
    settings.beginGroup(QStringLiteral("Step3/") + (keep ? QStringLiteral("Keep") : QStringLiteral("Drop")));
    // An empty key removes everything in the current group, so nothing from an earlier save
    // remains beside the new values.
    settings.remove(QString());
    settings.setValue(QStringLiteral("(value)"), colours);
    settings.setValue(QStringLiteral("(stats)"), stats);
    settings.endGroup();
}

// Replaces the list and its active colours with the stored ones. The swatches are converted
// afresh, so they follow the display profile in use now.
void PluginUI::loadColorTree(TavnoApplication* application, bool keep)
{
    QTreeWidget* tree = keep ? treeKeep : treeDrop;
    QList<QColor>& active = keep ? dataUtils.keepColors : dataUtils.dropColors;
    listUpdating = 1;
    tree->clear();
    active.clear();
    SettingsStore fallback;
    QSettings& settings = application ? application->settings() : *fallback;
    settings.beginGroup(QStringLiteral("Step3/") + (keep ? QStringLiteral("Keep") : QStringLiteral("Drop")));
    // A list of one colour is stored as that colour.
    const auto colourList = Tavno::StoredSetting::Rule::typed(QVariantList(), [](const QVariant& v) {
        if (v.userType() == QMetaType::QColor)
            return v.value<QColor>().isValid();
        // The size is tested before the entries are looked at, and one entry that isn't a valid
        // colour rejects the whole list.
        if (v.userType() != QMetaType::QVariantList || v.toList().size() > kMaxStoredColours)
            return false;
        for (const QVariant& item : v.toList())
            if (item.userType() != QMetaType::QColor || !item.value<QColor>().isValid())
                return false;
        return true;
    });
    const QVariant storedColours = Tavno::StoredSetting::value(settings, QStringLiteral("(value)"), colourList);
    // toList() on a single colour would give an empty list, so that colour is wrapped in a list
    // first.
    const QVariantList colours =
        storedColours.userType() == QMetaType::QColor ? QVariantList{storedColours} : storedColours.toList();
    const QByteArray stats = Tavno::StoredSetting::bytes(settings, QStringLiteral("(stats)"), kMaxStoredColours);
    settings.endGroup();
    std::vector<QColor> read;
    std::vector<bool> checks;
    for (int i = 0; i < colours.size(); ++i) {
        read.push_back(colours.at(i).value<QColor>());
        // An entry without a stored state comes in unchecked here, whereas setColorTree checks it.
        checks.push_back(i < stats.size() && stats.at(i) != 0);
    }
    addColourEntries(tree, active, read, checks);
    tree->expandAll();
    // With a current entry set, ListDel has something to act on even before the user selects a
    // row.
    if (tree->topLevelItemCount() > 0)
        tree->setCurrentItem(tree->topLevelItem(0));
    listUpdating = 0;
}

// Ends colour picking: the button gets its normal look back, then the tool that was in use before
// the picker is bound to the view again.
void PluginUI::pickerReset()
{
    if (pickerButton) {
        pickerButton->unsetCursor();
        if (pickerButton->isCheckable() && pickerButton->isChecked())
            pickerButton->setChecked(false);
        if (auto* button = qobject_cast<colorButton*>(pickerButton))
            button->setSelected(false);
        // Forgetting the button makes pointPicked ignore any colour that arrives after the reset.
        pickerButton = nullptr;
    }
    // If the remembered tool is the eyedropper itself, binding it would only start the picker
    // again, so the view is left alone.
    if (toolBeforePicker != &eyeDropperTool) {
        bindViewTool(toolBeforePicker);
        toolBeforePicker = nullptr;
    }
    eyeDropperTool.toolId = 0;
}
