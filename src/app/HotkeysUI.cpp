/*
 * Shows the commands in hotKeyList as editable tables and moves their keys between the records,
 * the tables and the settings store. The constructor first brings the records up to date from the
 * store, then builds a table for each named group and copies the keys into its cells. Editing and
 * Default change cells only; OK copies the cells back into the records, makes them live and stores
 * them. Rows find their record by its name, so the definitions must stay in place while the dialog
 * is open. Box states and geometry share the settings group with the keys and are written when the
 * dialog is destroyed.
 */
#include "app/HotkeysUI.h"

#include "app/HotkeyDefinitions.h"
#include "app/base/WindowGeometry.h"
#include "app/KeySequenceDelegate.h"
#include "app/SettingsStore.h"
#include "app/style/SkinHelpers.h"
#include "app/style/SkinValues.h"
#include "core/base/StoredSetting.h"
#include "widgets/RollupBox.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

// Must be filled before a dialog is built: the constructor makes tables only for the groups named
// here. Commands of a group without a table get no row, and OK leaves their keys alone.
std::map<int, QString> HotkeysUI::groupNames_;

namespace {

const char* const kGroup = "Hotkeys";
// Column 0 holds the icon and column 1 the name, which also carries the row's identity; the key
// cells follow in columns 2 to 5.
constexpr int kFirstKeyColumn = 2;
// Also the limit on how many stored keys loadHotkeys reads for a command. The header labels in the
// constructor are written out for four columns and must change with it.
constexpr int kKeyColumns = 4;

// The stored open state of each group's box, with its default.
struct BoxState {
    int group;
    const char* key;
    bool openByDefault;
};
// The destructor writes under these names and the first showEvent reads them, so a renamed key
// falls back to its default once.
const BoxState kBoxStates[] = {{1, "boxCTopExpanded", true},
                               {2, "boxCTooExpanded", false},
                               {3, "boxCOthExpanded", false},
                               {4, "boxAutoExpanded", false},
                               {5, "boxManuExpanded", false}};

// A stored shortcut: the portable text of a key sequence whose every key Qt knows (an empty
// text is none).
const Tavno::StoredSetting::Rule& storedKeyRule()
{
    static const Tavno::StoredSetting::Rule rule =
        Tavno::StoredSetting::Rule::typed(QString(), [](const QVariant& v) {
            if (v.userType() != QMetaType::QString)
                return false;
            const QString text = v.toString();
            // Blank text passes as a valid way to say "no key"; loadHotkeys leaves the empty
            // sequence out.
            if (text.trimmed().isEmpty())
                return true;
            // The length is checked before parsing, so an oversized stored text is turned down
            // without being parsed.
            if (text.size() > 256)
                return false;
            const QKeySequence key = QKeySequence::fromString(text, QKeySequence::PortableText);
            if (key.isEmpty())
                return false;
            // A sequence can hold several key presses, as in "Ctrl+K, Ctrl+C". The modifiers are
            // masked off each one, and a single unknown key rejects the whole text.
            for (int i = 0; i < key.count(); ++i)
                if ((key[uint(i)] & ~Qt::KeyboardModifierMask) == Qt::Key_unknown)
                    return false;
            return true;
        });
    return rule;
}

QString subgroupOf(const s_actionDef& d)
{
    // Loading and saving must build the same path. A command named "x" that belongs to both modes
    // (context -1) is stored under "Context-1/x", one of the auto mode under "Context0/x".
    return QStringLiteral("Context%1/%2").arg(d.context).arg(QString::fromLatin1(d.name));
}

// A key cell: its edit value is the key sequence, its display the sequence's native text.
class KeyCell : public QTableWidgetItem {
public:
    explicit KeyCell(const QKeySequence& key) : QTableWidgetItem(UserType) { setKey(key); }

    QVariant data(int role) const override
    {
        // KeySequenceDelegate opens its editor only where the edit value has the type
        // QKeySequence. An empty cell still returns that type, so a key can be entered there.
        if (role == Qt::EditRole)
            return QVariant::fromValue(m_Key);
        return QTableWidgetItem::data(role);
    }
    void setData(int role, const QVariant& value) override
    {
        // Both roles end in setKey, so the shown text cannot drift from the stored sequence. A
        // value of another type, plain text included, empties the cell.
        if (role == Qt::EditRole || role == Qt::DisplayRole) {
            setKey(value.userType() == qMetaTypeId<QKeySequence>() ? value.value<QKeySequence>() : QKeySequence());
            return;
        }
        QTableWidgetItem::setData(role, value);
    }
    // Without this override a copied cell would be a plain item: it would keep the text but lose
    // the sequence and the edit role that goes with it.
    QTableWidgetItem* clone() const override { return new KeyCell(*this); }

private:
    void setKey(const QKeySequence& key)
    {
        // Set before the base call, because whoever reads the edit role in answer to the change
        // must already get the new sequence.
        m_Key = key;
        // The base class announces the change to the view.
        QTableWidgetItem::setData(Qt::DisplayRole, key.toString(QKeySequence::NativeText));
    }

    QKeySequence m_Key;
};

// A missing item reads as an empty key, so callers need no check of their own.
QKeySequence cellKey(const QTableWidget* table, int row, int column)
{
    const QTableWidgetItem* item = table->item(row, column);
    return item ? item->data(Qt::EditRole).value<QKeySequence>() : QKeySequence();
}

void setCellKey(QTableWidget* table, int row, int column, const QKeySequence& key)
{
    if (QTableWidgetItem* item = table->item(row, column))
        item->setData(Qt::EditRole, QVariant::fromValue(key));
}

s_actionDef* rowDefinition(const QTableWidget* table, int row)
{
    const QTableWidgetItem* item = table->item(row, 1);
    if (!item)
        return nullptr;
    // Looks the record up anew by the name hotkeyToScreen stored in the row. Both directions use
    // Latin-1, so the bytes match exactly. If two definitions shared a name, both rows would lead
    // to the first one.
    return findHotkeyDef(item->data(Qt::UserRole).toString().toLatin1().constData());
}

// The one place that ties group numbers to the form's boxes. An unknown number gives null, which
// the constructor, the destructor and showEvent each test for.
Tavno::GUI::RollupBox* boxOf(const HotkeysUI& dialog, int group)
{
    switch (group) {
    case 1:
        return dialog.boxCommonTopPanel;
    case 2:
        return dialog.boxCommonToolPanel;
    case 3:
        return dialog.boxCommonOther;
    case 4:
        return dialog.boxAutoMode;
    case 5:
        return dialog.boxManualMode;
    default:
        return nullptr;
    }
}

} // namespace

HotkeysUI::HotkeysUI(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::FramelessWindowHint)
{
    setupUi(this);
    // OK writes every command's keys back: it must not put back what another copy changed.
    takeStoredHotkeys();

    // Beside the parent, shifted right and down, kept on the parent's screen.
    if (parent) {
        const QRect frame = parent->window()->frameGeometry();
        QScreen* screen = QGuiApplication::screenAt(frame.center());
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        QPoint position(frame.left() + 20, frame.top() + 30);
        if (screen) {
            const QRect available = screen->availableGeometry();
            const QRect shifted = frame.translated(20, 30);
            // With an available width of 1280 (right edge 1279) and a parent 1000 wide at x 300,
            // the shifted right edge is 1319. The excess of 40 is taken off 320, and the dialog
            // goes to x 280.
            if (shifted.right() > available.right())
                position.rx() -= shifted.right() - available.right();
            if (shifted.bottom() > available.bottom())
                position.ry() -= shifted.bottom() - available.bottom();
        }
        move(qMax(0, position.x()), qMax(0, position.y()));
    }
    {
        // Comes after the move above, so a geometry restored here replaces the place beside the
        // parent.
        SettingsStore store;
        store->beginGroup(QLatin1String(kGroup));
        Tavno::restoreStoredGeometry(this, *store, QStringLiteral("Ui-geometry"));
        store->endGroup();
    }

    auto* delegate = new KeySequenceDelegate(this);
    connect(delegate, &QAbstractItemDelegate::commitData, this, &HotkeysUI::keySequenceEntered);

    for (const auto& [group, name] : groupNames_) {
        Tavno::GUI::RollupBox* box = boxOf(*this, group);
        if (!box)
            continue;
        box->setText(QCoreApplication::translate("HotkeysUI", name.toLatin1().constData()));
        box->setAnimated(false);
        connect(box, &Tavno::GUI::RollupBox::expandClicked, this, &HotkeysUI::my_expandClicked, Qt::DirectConnection);

        auto* table = new QTableWidget(this);
        // The filter sits on the viewport because a scroll area's wheel events arrive there, not
        // at the table itself.
        table->viewport()->installEventFilter(this);
        // Scroll bars are not needed: my_expandClicked makes the table as high as all its rows
        // together.
        table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        table->setTabKeyNavigation(false);
        table->setAlternatingRowColors(true);
        table->setIconSize(QSize(24, 24));
        Tavno::Style::setComponentPalette(table);
        table->setSelectionMode(QAbstractItemView::SingleSelection);
        table->setSelectionBehavior(QAbstractItemView::SelectRows);
        table->setEditTriggers(QAbstractItemView::DoubleClicked);
        table->verticalHeader()->hide();
        table->setColumnCount(2 + kKeyColumns);
        QHeaderView* header = table->horizontalHeader();
        header->setSectionResizeMode(0, QHeaderView::Fixed);
        header->resizeSection(0, 28);
        header->setSectionResizeMode(1, QHeaderView::Stretch);
        for (int column = kFirstKeyColumn; column < kFirstKeyColumn + kKeyColumns; ++column) {
            header->setSectionResizeMode(column, QHeaderView::Fixed);
            header->resizeSection(column, 90);
            table->setItemDelegateForColumn(column, delegate);
        }
        table->setHorizontalHeaderLabels({QString(), QString(), QStringLiteral("1"), QStringLiteral("2"),
                                          QStringLiteral("3"), QStringLiteral("4")});
        box->setContent(table, false);
        if (QWidget* holder = table->parentWidget()) {
            QMargins margins = holder->contentsMargins();
            // Only the left margin goes; fitNames adds whatever margins remain here to the width
            // it asks for.
            margins.setLeft(0);
            holder->setContentsMargins(margins);
        }
        tables_[group] = table;
    }

    // Rows follow the order of hotKeyList. The records were refreshed by takeStoredHotkeys above,
    // so the cells start with the keys in force.
    for (const s_actionDef& d : hotKeyList)
        if (QTableWidget* t = table(d.group))
            hotkeyToScreen(t, d);
    // Needs the filled rows, since it measures their names. keepOnScreen has to follow, because
    // only then is the wanted size known.
    fitNames();
    keepOnScreen();
}

void HotkeysUI::keepOnScreen()
{
    // The placement beside the parent looks at the parent's size, not at ours, and fitNames
    // makes us taller and wider afterwards: on a small screen, or under a parent low on it, OK
    // and Cancel ended below the screen's edge. The scroll area takes what must shrink.
    QScreen* screen = Tavno::screenForFrame(geometry());
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    // The minimum is lowered first: fitNames may have raised it above the screen's width, and
    // setGeometry cannot make a window smaller than its minimum.
    setMinimumSize(qMin(minimumWidth(), available.width()), qMin(minimumHeight(), available.height()));
    const QRect fitted = Tavno::fitFrame(geometry(), available);
    if (!fitted.isNull() && fitted != geometry())
        setGeometry(fitted);
}

void HotkeysUI::fitNames()
{
    // Every command's name on one line: the dialog is made wide enough for the longest name
    // beside the icon and the four key columns (the form's 500 pixels wrap most names).
    int widest = 0;
    for (const auto& [group, table] : tables_) {
        table->setWordWrap(false);
        for (int row = 0; row < table->rowCount(); ++row)
            if (const QTableWidgetItem* item = table->item(row, 1))
                widest = qMax(widest, table->fontMetrics().horizontalAdvance(item->text()));
    }
    if (tables_.empty())
        return;
    const int name = widest + 16;
    int holderMargins = 0;
    if (QWidget* holder = tables_.begin()->second->parentWidget())
        holderMargins = holder->contentsMargins().left() + holder->contentsMargins().right();
    // The 28 and 90 repeat the section widths set in the constructor and must change with them. A
    // longest name of 240 pixels gives a column of 256 and, with a frame of 1, a table of 28 + 256
    // + 360 + 2 = 646.
    const int tableWidth = 28 + name + kKeyColumns * 90 + 2 * tables_.begin()->second->frameWidth();
    const int needed = tableWidth + holderMargins + style()->pixelMetric(QStyle::PM_ScrollBarExtent) +
                       verticalLayout->contentsMargins().left() + verticalLayout->contentsMargins().right() + 24;
    setMinimumWidth(qMax(minimumWidth(), needed));
    // Only ever grows the dialog, so a larger restored size is kept.
    resize(qMax(width(), needed), qMax(height(), 520));
}

// Runs however the dialog was closed, so geometry and box states are kept after Cancel too. The
// form's boxes still exist here, since QWidget deletes its children only after this body.
HotkeysUI::~HotkeysUI()
{
    SettingsStore store;
    store->beginGroup(QLatin1String(kGroup));
    store->setValue(QStringLiteral("Ui-geometry"), saveGeometry());
    for (const BoxState& state : kBoxStates)
        if (Tavno::GUI::RollupBox* box = boxOf(*this, state.group))
            store->setValue(QLatin1String(state.key), box->isExpanded());
    store->endGroup();
}

QTableWidget* HotkeysUI::table(int group) const
{
    const auto found = tables_.find(group);
    return found == tables_.end() ? nullptr : found->second;
}

void HotkeysUI::hotkeyToScreen(QTableWidget* table, const s_actionDef& d)
{
    if (!table)
        return;
    // Silences the table's own signals while the row is half built. The model is a separate object
    // whose signals still reach the view, so the row is displayed.
    const QSignalBlocker blocker(table);
    const int row = table->rowCount();
    table->insertRow(row);
    // The translated name is the fallback. A tool button shows its tooltip instead, and an action
    // shows its text unless it opens a menu.
    QString display = QCoreApplication::translate("HotkeysUI", d.name);
    QIcon icon;
    QBrush plate;
    if (!d.object) {
        if (d.action)
            display = d.action->text();
    } else if (auto* button = qobject_cast<QToolButton*>(d.object)) {
        // With an empty key list makeHotkeyText only removes the earlier key suffix; the keys
        // stand in their own cells.
        display = makeHotkeyText(button->toolTip(), {});
        icon = button->icon();
        // The top bar's icons are light glyphs for its dark plate: they are shown on it here
        // too, not on the table's light ground.
        for (QWidget* w = button->parentWidget(); w; w = w->parentWidget())
            if (w->property(Tavno::Style::tavnoShapeProperty).toString() == QLatin1String(Tavno::Style::tavnoShapeTopBar)) {
                plate = w->palette().brush(QPalette::Window);
                break;
            }
    } else if (auto* action = qobject_cast<QAction*>(d.object)) {
        if (!action->menu())
            display = makeHotkeyText(action->text(), {});
        icon = action->icon();
    }

    const Qt::ItemFlags fixed = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    auto* iconItem = new QTableWidgetItem;
    iconItem->setData(Qt::DecorationRole, icon);
    iconItem->setFlags(fixed);
    if (plate.style() != Qt::NoBrush)
        iconItem->setBackground(plate);
    table->setItem(row, 0, iconItem);
    auto* nameItem = new QTableWidgetItem(display);
    // The row's identity is kept apart from the visible text, which depends on the language and
    // the button's tooltip. rowDefinition reads it back.
    nameItem->setData(Qt::UserRole, QString::fromLatin1(d.name));
    nameItem->setFlags(fixed);
    table->setItem(row, 1, nameItem);
    for (int k = 0; k < kKeyColumns; ++k) {
        // Positions without a key get a KeyCell as well, otherwise the delegate would refuse to
        // edit them.
        auto* cell = new KeyCell(k < d.shortcuts.size() ? d.shortcuts.at(k) : QKeySequence());
        // The delegate hands this number to its editor, and keySequenceEntered uses it to decide
        // which tables the key collides with.
        cell->setData(Qt::UserRole, d.group);
        cell->setTextAlignment(Qt::AlignCenter);
        cell->setFlags(fixed | Qt::ItemIsEditable);
        table->setItem(row, kFirstKeyColumn + k, cell);
    }
}

// An `except` of (-1, -1) matches no cell, so the whole table is searched. The key must not be
// empty, or any unused cell would count as a match.
bool HotkeysUI::findInTable(const QTableWidget* table, const QKeySequence& key, QPoint except)
{
    if (!table)
        return false;
    for (int row = 0; row < table->rowCount(); ++row)
        for (int column = kFirstKeyColumn; column < kFirstKeyColumn + kKeyColumns; ++column)
            if (QPoint(column, row) != except && cellKey(table, row, column) == key)
                return true;
    return false;
}

// Changes cells only. The command that loses the key here keeps it in its record, and live, until
// OK.
void HotkeysUI::removeFromTable(QTableWidget* table, const QKeySequence& key, QPoint except)
{
    if (!table)
        return;
    const QSignalBlocker blocker(table);
    for (int row = 0; row < table->rowCount(); ++row)
        for (int column = kFirstKeyColumn; column < kFirstKeyColumn + kKeyColumns; ++column)
            if (QPoint(column, row) != except && cellKey(table, row, column) == key)
                setCellKey(table, row, column, QKeySequence());
}

// Stores the records as they stand. Edits in the cells reach the records only through
// on_btnOk_clicked, which calls the base version itself.
void HotkeysUI::accept()
{
    saveHotkeys();
    QDialog::accept();
}

void HotkeysUI::keySequenceEntered(QWidget* widget)
{
    auto* editor = qobject_cast<KeySequenceEditor*>(widget);
    // An editor closed without a new key, or after the window's own key was pressed, has changed_
    // false and must take nothing from other cells.
    if (!editor || !editor->changed_)
        return;
    const QKeySequence key = editor->keySequence_;
    // A modifier pressed and released alone leaves an empty sequence with changed_ set; it
    // collides with nothing.
    if (key.isEmpty())
        return;
    QTableWidget* own = table(editor->group_);
    const QPoint none(-1, -1);
    // Ctrl+D entered in group 2 is removed from all the other cells of all the tables. Entered in
    // group 4, it is removed from groups 1 to 4 but may stay in group 5, as those two modes are
    // not active together.
    if (editor->group_ >= 1 && editor->group_ <= 3) {
        // A key of both modes collides everywhere.
        for (const auto& [group, t] : tables_)
            removeFromTable(t, key, t == own ? editor->cell_ : none);
    } else {
        // A mode's key may be used once more by the other mode.
        removeFromTable(own, key, editor->cell_);
        for (int group = 1; group <= 3; ++group)
            removeFromTable(table(group), key, none);
    }
}

void HotkeysUI::on_btnOk_clicked()
{
    for (const auto& [group, t] : tables_) {
        for (int row = 0; row < t->rowCount(); ++row) {
            s_actionDef* d = rowDefinition(t, row);
            if (!d)
                continue;
            // Empty cells are skipped, so gaps close up: F5, empty, F6 becomes F5, F6. The first
            // key left is the one shown in the tooltip.
            QList<QKeySequence> keys;
            for (int column = kFirstKeyColumn; column < kFirstKeyColumn + kKeyColumns; ++column) {
                const QKeySequence key = cellKey(t, row, column);
                if (!key.isEmpty())
                    keys.append(key);
            }
            // Untouched commands are passed over, so their live shortcuts and tooltips are not set
            // again.
            if (keys == d->shortcuts)
                continue;
            // The record comes first, because applyHotkeyShortcuts takes the keys from it.
            d->shortcuts = keys;
            applyHotkeyShortcuts(*d);
            if (auto* button = qobject_cast<QToolButton*>(d->object)) {
                const QString tip = makeHotkeyText(button->toolTip(), keys);
                button->setToolTip(tip);
                if (d->action)
                    d->action->setToolTip(tip);
            } else if (auto* action = qobject_cast<QAction*>(d->object)) {
                action->setToolTip(makeHotkeyText(action->text(), keys));
            }
        }
    }
    saveHotkeys();
    // The base accept: the keys are written once.
    QDialog::accept();
}

void HotkeysUI::on_btnCancel_clicked() { reject(); }

// Works on the tables alone, so Cancel still undoes it. The defaults of all the tables go in
// first; the second pass then compares the remaining keys with the final defaults, not with keys
// about to be replaced.
void HotkeysUI::on_btnReset_clicked()
{
    for (const auto& [group, t] : tables_) {
        const QSignalBlocker blocker(t);
        for (int row = 0; row < t->rowCount(); ++row) {
            const s_actionDef* d = rowDefinition(t, row);
            if (!d || d->defaultShortcuts.isEmpty())
                continue;
            // Goes through all four cells, so extra keys beyond the defaults are emptied.
            for (int k = 0; k < kKeyColumns; ++k)
                setCellKey(t, row, kFirstKeyColumn + k,
                           k < d->defaultShortcuts.size() ? d->defaultShortcuts.at(k) : QKeySequence());
        }
    }
    // Keys given to commands without defaults stay unless something in scope now holds them.
    const QPoint none(-1, -1);
    for (const auto& [group, t] : tables_) {
        const QSignalBlocker blocker(t);
        for (int row = 0; row < t->rowCount(); ++row) {
            const s_actionDef* d = rowDefinition(t, row);
            if (!d || !d->defaultShortcuts.isEmpty())
                continue;
            for (int column = kFirstKeyColumn; column < kFirstKeyColumn + kKeyColumns; ++column) {
                const QKeySequence key = cellKey(t, row, column);
                if (key.isEmpty())
                    continue;
                const QPoint self(column, row);
                bool taken = false;
                // Same scopes as in keySequenceEntered. If a command of group 4 without defaults
                // holds F5, it loses it to a default F5 in group 1, but not to one in group 5.
                if (group >= 1 && group <= 3) {
                    for (const auto& [other, o] : tables_)
                        taken = taken || findInTable(o, key, o == t ? self : none);
                } else {
                    taken = findInTable(t, key, self);
                    for (int other = 1; other <= 3 && !taken; ++other)
                        taken = findInTable(table(other), key, none);
                }
                // Emptied at once, so of two commands without defaults that share a key, the
                // earlier row gives it up and the later one then finds it free.
                if (taken)
                    setCellKey(t, row, column, QKeySequence());
            }
        }
    }
}

void HotkeysUI::showEvent(QShowEvent* event)
{
    // Stored states are applied on the first show only; showing the same dialog again leaves the
    // boxes as the user left them.
    if (firstShow_) {
        firstShow_ = false;
        SettingsStore store;
        store->beginGroup(QLatin1String(kGroup));
        for (const BoxState& state : kBoxStates) {
            Tavno::GUI::RollupBox* box = boxOf(*this, state.group);
            // The click is put off until the event loop runs again, after this show event. It goes
            // through the button like a user's click, so my_expandClicked also sets the table's
            // height.
            if (box && Tavno::StoredSetting::boolean(*store, QLatin1String(state.key), state.openByDefault))
                QTimer::singleShot(0, box->expandButton(), &QToolButton::click);
        }
        store->endGroup();
    }
    QDialog::showEvent(event);
}

void HotkeysUI::my_expandClicked(bool expanded)
{
    if (!expanded)
        return;
    auto* box = qobject_cast<Tavno::GUI::RollupBox*>(sender());
    QTableWidget* t = box ? box->findChild<QTableWidget*>() : nullptr;
    if (!t)
        return;
    // Row heights must be settled before they are added up. A header of 24 and three rows of 30
    // give 24 + 2 + 3 * 31 = 119.
    t->resizeRowsToContents();
    int height = t->horizontalHeader()->sizeHint().height() + 2;
    for (int row = 0; row < t->rowCount(); ++row)
        height += t->rowHeight(row) + 1;
    t->setFixedHeight(height);
}

bool HotkeysUI::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Wheel) {
        for (const auto& [group, t] : tables_) {
            if (watched != t->viewport())
                continue;
            // The tables never scroll: the dialog's scroll area takes the wheel.
            event->ignore();
            QCoreApplication::sendEvent(scrollArea->viewport(), event);
            // Returning true keeps the event from the table, which would otherwise handle it as
            // well.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Changes the records only; putting the keys live is left to the caller, as takeStoredHotkeys
// does.
void HotkeysUI::loadHotkeys()
{
    SettingsStore store;
    store->beginGroup(QLatin1String(kGroup));
    // Only box states and geometry, or nothing at all, are stored: the commands keep the keys they
    // have.
    if (store->childGroups().isEmpty()) {
        store->endGroup();
        return;
    }
    for (s_actionDef& d : hotKeyList) {
        store->beginGroup(subgroupOf(d));
        // A command keeps what the editor's cells hold: a hand-made list of thousands had each
        // key checked against all the others (dropTakenHotkeys) for minutes at the start.
        const int stored = std::min(int(store->childKeys().size()), kKeyColumns);
        // A command without stored entries, such as one added since the last save, keeps its
        // present keys.
        if (stored > 0) {
            // Only "key0" .. "key(n-1)" are read, n being the number of keys stored; a command
            // stored as "keys" = "no" therefore ends with none.
            d.shortcuts.clear();
            for (int i = 0; i < stored; ++i) {
                const QKeySequence key = QKeySequence::fromString(
                    Tavno::StoredSetting::value(*store, QStringLiteral("key%1").arg(i), storedKeyRule()).toString(),
                    QKeySequence::PortableText);
                // An entry that yields no key is left out and the later ones move up, so the list
                // never holds an empty sequence.
                if (!key.isEmpty())
                    d.shortcuts.append(key);
            }
        }
        store->endGroup();
    }
    store->endGroup();
}

void HotkeysUI::takeStoredHotkeys()
{
    // Brings in what another process has written before the keys are read.
    SettingsStore()->sync();
    std::vector<QList<QKeySequence>> before;
    for (const s_actionDef& d : hotKeyList)
        before.push_back(d.shortcuts);
    loadHotkeys();
    dropTakenHotkeys();
    bool changed = false;
    auto was = before.cbegin();
    for (s_actionDef& d : hotKeyList) {
        // `was` must step on for each definition, changed or not. The two lists stay in step
        // because loading and dropping alter the keys of the records, not their number or order.
        if (d.shortcuts != *was++) {
            applyHotkeyShortcuts(d);
            changed = true;
        }
    }
    if (changed)
        initTooltipHotkeys();
}

void HotkeysUI::saveHotkeys()
{
    SettingsStore store;
    store->beginGroup(QLatin1String(kGroup));
    // Old entries go first because loadHotkeys counts them: a command cut from three keys to one
    // would otherwise still count three and get two back. Box states and geometry lie outside
    // these groups and stay.
    for (const char* context : {"Context-1", "Context0", "Context1"})
        store->remove(QLatin1String(context));
    for (const s_actionDef& d : hotKeyList) {
        store->beginGroup(subgroupOf(d));
        if (d.shortcuts.isEmpty()) {
            // An explicit mark is needed, since a command with nothing stored would keep its
            // default keys at the next load.
            store->setValue(QStringLiteral("keys"), QStringLiteral("no"));
        } else {
            // Numbered from 0 without gaps, as loadHotkeys expects. The portable text does not
            // depend on the interface language, unlike the native text in the cells.
            for (int i = 0; i < d.shortcuts.size(); ++i)
                store->setValue(QStringLiteral("key%1").arg(i), d.shortcuts.at(i).toString(QKeySequence::PortableText));
        }
        store->endGroup();
    }
    store->endGroup();
}
