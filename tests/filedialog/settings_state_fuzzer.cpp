// libFuzzer entry for the states read back from the settings. The first byte picks the reader,
// the rest is the value as the store hands it over:
//   0 a window geometry (QWidget::saveGeometry's form), checked, fitted and applied;
//   1 a splitter state, checked and given to QSplitter;
//   2 a header state (the second byte the model's column count), checked and given to
//     QHeaderView;
//   3 a settings file's text, checked as at the start, then opened by a store of its own,
//     every value read with the program's typed readers and its named dock workspaces loaded
//     into a window;
//   4 a whole saved state of the file dialog, given to one dialog made at the start.
// What a check lets through must be safe for Qt and come back as a state that passes again: a
// breach of that aborts, so the fuzzer reports it like a crash.
#include "app/base/SavedState.h"
#include "app/base/ShellServices.h"
#include "app/base/StoredVariants.h"
#include "app/base/WindowGeometry.h"
#include "core/base/StoredSetting.h"
#include "filedialog/FileDialogFactory.h"
#include "filedialog/TavnoFileDialog.h"
#include "widgets/docking/DockList.h"
#include "widgets/docking/DockPanel.h"
#include "widgets/docking/FloatingDock.h"
#include "widgets/docking/TavnoMainWindow.h"
#include "widgets/docking/ToolPalette.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTreeView>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace FF = Tavno::Document::FileFormat;

namespace {

QTemporaryDir* home = nullptr;
FF::TavnoFileDialog* dialog = nullptr;

[[noreturn]] void breach(const char* what)
{
    std::fprintf(stderr, "settings_state_fuzzer: %s\n", what);
    std::abort();
}

bool onSomeScreen(const QRect& frame)
{
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen->availableGeometry().intersects(frame))
            return true;
    return false;
}

void geometry(const QByteArray& blob)
{
    const bool sound = Tavno::SavedState::isWidgetGeometry(blob);
    const QByteArray fitted = Tavno::fittedGeometry(blob);
    if (!sound && !fitted.isEmpty())
        breach("a geometry the check refuses was fitted");
    if (fitted.isEmpty())
        return;
    if (!Tavno::SavedState::isWidgetGeometry(fitted))
        breach("a fitted geometry fails the check");
    QWidget window;
    if (Tavno::restoreWindowGeometry(&window, blob) && !onSomeScreen(window.frameGeometry()))
        breach("a restored window lies off every screen");
}

void splitter(const QByteArray& blob)
{
    constexpr int kWidgets = 3;
    if (!Tavno::SavedState::isSplitterState(blob, kWidgets))
        return;
    QSplitter view;
    for (int i = 0; i < kWidgets; ++i)
        view.addWidget(new QWidget);
    view.resize(400, 300);
    view.restoreState(blob);
    if (!Tavno::SavedState::isSplitterState(view.saveState(), kWidgets))
        breach("a restored splitter writes a state that fails the check");
}

void header(const QByteArray& blob, int columns)
{
    constexpr int kMaxSections = 16;
    if (!Tavno::SavedState::isHeaderState(blob, kMaxSections, columns))
        return;
    QStandardItemModel model(1, columns);
    QTreeView view;
    view.setModel(&model);
    view.header()->restoreState(blob);
    if (!Tavno::SavedState::isHeaderState(view.header()->saveState(), kMaxSections, columns))
        breach("a restored header writes a state that fails the check");
}

// A window with the panels "a" and "b" and the palette "t" that the workspaces name.
struct DockWindow {
    Tavno::GUI::TavnoMainWindow window;
    Tavno::GUI::DockPanel* panels[2];
    Tavno::GUI::ToolPalette* palette;

    DockWindow()
    {
        window.setCentralWidget(new QWidget);
        for (int i = 0; i < 2; ++i) {
            panels[i] = new Tavno::GUI::DockPanel(i == 0 ? "a" : "b", &window);
            panels[i]->setWidget(new QWidget);
        }
        palette = new Tavno::GUI::ToolPalette("t", &window);
    }
};

// The named workspaces of a fuzzed store loaded into a window with two panels and a palette;
// whatever they make is gone before the next input.
void workspaces(QSettings& store)
{
    Tavno::ShellServices shell(&store);
    Tavno::ShellServices::setInstance(&shell);
    store.beginGroup(QStringLiteral("WorkSpace/Docking"));
    const QStringList names = store.childGroups().mid(0, 4);
    store.endGroup();
    {
        DockWindow docked;
        for (const QString& name : names)
            docked.window.loadWorkSpace(name, docked.panels, 2, &docked.palette, 1);
        const QList<Tavno::GUI::BaseDock*> docks = Tavno::GUI::BaseDock::sDockList.docks();
        for (Tavno::GUI::BaseDock* dock : docks)
            if (auto* floating = qobject_cast<Tavno::GUI::FloatingDock*>(dock)) {
                if (!onSomeScreen(floating->frameGeometry()))
                    breach("a floating dock lies off every screen");
                delete floating;
            }
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Tavno::ShellServices::setInstance(nullptr);
}

// Whether a value a store decoded is of the kinds and the depth the check lets through: one
// beyond them means the check read the file otherwise than the store.
bool withinCheckedKinds(const QVariant& value, int depth)
{
    if (depth > Tavno::StoredVariants::kMaxDepth)
        return false;
    switch (value.userType()) {
    case QMetaType::QVariantList:
        for (const QVariant& item : value.toList())
            if (!withinCheckedKinds(item, depth + 1))
                return false;
        return true;
    case QMetaType::QVariantMap:
        for (const QVariant& item : value.toMap())
            if (!withinCheckedKinds(item, depth + 1))
                return false;
        return true;
    case QMetaType::QVariantHash:
        for (const QVariant& item : value.toHash())
            if (!withinCheckedKinds(item, depth + 1))
                return false;
        return true;
    case QMetaType::QImage:
    case QMetaType::QPixmap:
    case QMetaType::QBitmap:
    case QMetaType::QBrush:
    case QMetaType::QRegion:
    case QMetaType::QFont:
    case QMetaType::QIcon:
    case QMetaType::QPolygon:
    case QMetaType::QPolygonF:
    case QMetaType::QTextFormat:
    case QMetaType::QTextLength:
    case QMetaType::QPen:
    case QMetaType::QCursor:
    case QMetaType::QPalette:
    case QMetaType::QTransform:
    case QMetaType::QMatrix4x4:
    case QMetaType::QRegExp:
    case QMetaType::QRegularExpression:
    case QMetaType::QEasingCurve:
    case QMetaType::QJsonValue:
    case QMetaType::QJsonObject:
    case QMetaType::QJsonArray:
    case QMetaType::QJsonDocument:
    case QMetaType::QCborValue:
        return false;
    default:
        return true;
    }
}

void settingsText(const QByteArray& text)
{
    if (!Tavno::StoredVariants::isSafeText(text))
        return;
    const QString fileName = home->filePath(QStringLiteral("fuzzed.conf"));
    {
        QFile file(fileName);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size())
            return;
    }
    QSettings store(fileName, QSettings::IniFormat);
    for (const QString& key : store.allKeys()) {
        // As decoded, before a typed reader below replaces a value it refuses.
        const QVariant value = store.value(key);
        if (!withinCheckedKinds(value, 0))
            breach("the store decoded a value the check of the file's text lets through as another");
        // What the window and dock readers take from such a key.
        if (value.userType() == QMetaType::QByteArray)
            (void)Tavno::fittedGeometry(value.toByteArray());
        (void)Tavno::StoredSetting::integer(store, key, 0, -1000, 1000);
        (void)Tavno::StoredSetting::text(store, key, QString());
        (void)Tavno::StoredSetting::bytes(store, key, 4096);
    }
    workspaces(store);
}

void dialogState(const QByteArray& blob)
{
    if (!dialog->restoreState(blob))
        return;
    if (!onSomeScreen(dialog->frameGeometry()))
        breach("a restored dialog lies off every screen");
    if (!dialog->restoreState(dialog->saveState()))
        breach("a dialog state the dialog took is refused once written again");
}

// Seeds as the program writes them, each with its reader's first byte, into `folder`.
void writeSeeds(const QString& folder)
{
    QDir().mkpath(folder);
    const auto seed = [&](const char* name, char reader, const QByteArray& bytes) {
        QFile file(QDir(folder).filePath(QString::fromLatin1(name)));
        if (file.open(QIODevice::WriteOnly))
            file.write(QByteArray(1, reader) + bytes);
    };
    QWidget window;
    window.setGeometry(40, 50, 300, 200);
    seed("geometry", 0, window.saveGeometry());
    QSplitter split;
    for (int i = 0; i < 3; ++i)
        split.addWidget(new QWidget);
    split.setSizes({50, 0, 120});
    seed("splitter", 1, split.saveState());
    QStandardItemModel model(1, 4);
    QTreeView view;
    view.setModel(&model);
    view.header()->resizeSection(1, 77);
    view.header()->hideSection(2);
    view.header()->moveSection(0, 3);
    seed("header", 2, QByteArray(1, 4) + view.header()->saveState());
    {
        QSettings store(home->filePath(QStringLiteral("seed.conf")), QSettings::IniFormat);
        store.setValue(QStringLiteral("MainWindow/geometry"), window.saveGeometry());
        store.setValue(QStringLiteral("FileDialog/Options"), dialog->saveState());
        store.setValue(QStringLiteral("Recent/files"), QStringList{QStringLiteral("/a b/c.png"), QStringLiteral("d,e")});
        store.setValue(QStringLiteral("Tools/map"),
                       QVariantMap{{QStringLiteral("list"), QVariantList{1, 2.5, QStringLiteral("x")}},
                                   {QStringLiteral("size"), QSize(3, 4)}});
        // Lists within lists to just below the depth the check allows.
        QVariant deep = QStringLiteral("leaf");
        for (int i = 0; i < Tavno::StoredVariants::kMaxDepth; ++i)
            deep = QVariantList{deep};
        store.setValue(QStringLiteral("Tools/deep"), deep);
        store.setValue(QStringLiteral("Tools/when"), QDateTime(QDate(2020, 2, 3), QTime(4, 5), Qt::OffsetFromUTC, 3600));
    }
    {
        // A workspace as a window saves it: a line of a group of both panels and the palette,
        // and a floating dock.
        QSettings store(home->filePath(QStringLiteral("seed.conf")), QSettings::IniFormat);
        Tavno::ShellServices shell(&store);
        Tavno::ShellServices::setInstance(&shell);
        {
            DockWindow docked;
            docked.window.addDockPanel(Tavno::GUI::LeftDockArea, docked.panels[0]);
            docked.window.addDockPanel(Tavno::GUI::RightDockArea, docked.panels[1]);
            docked.window.addToolPalette(Tavno::GUI::TopDockArea, docked.palette);
            docked.window.saveWorkSpace(QStringLiteral("Seed"));
        }
        // A floating dock holding a group, as FloatingDock::saveState writes one.
        const QString floating = QStringLiteral("WorkSpace/Docking/Float/");
        store.setValue(floating + QStringLiteral("size"), 1);
        store.setValue(floating + QStringLiteral("1/FloatingDock/size"), 1);
        store.setValue(floating + QStringLiteral("1/FloatingDock/Geometry"), window.saveGeometry());
        store.setValue(floating + QStringLiteral("1/FloatingDock/1/DockPanelGroup/size"), 1);
        store.setValue(floating + QStringLiteral("1/FloatingDock/1/DockPanelGroup/1/DockPanel/IdString"), QStringLiteral("b"));
        store.setValue(floating + QStringLiteral("1/FloatingDock/1/DockPanelGroup/1/DockPanel/Visible"), true);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Tavno::ShellServices::setInstance(nullptr);
    }
    QFile text(home->filePath(QStringLiteral("seed.conf")));
    if (text.open(QIODevice::ReadOnly))
        seed("settings", 3, text.readAll());
    seed("dialog", 4, dialog->saveState());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Removed when the fuzzer ends.
    static QTemporaryDir folder(QDir::temp().filePath(QStringLiteral("settings-state-fuzzer-XXXXXX")));
    home = &folder;
    if (!home->isValid())
        breach("no temporary folder");
    // The dialog's own store and every other one in the fuzzer's folder, never the user's.
    const QByteArray path = home->path().toLocal8Bit();
    ::setenv("HOME", path.constData(), 1);
    ::setenv("XDG_CONFIG_HOME", (path + "/config").constData(), 1);
    ::setenv("XDG_CACHE_HOME", (path + "/cache").constData(), 1);
    static QApplication* app = new QApplication(*argc, *argv);
    (void)app;
    // The readers' notes of what they replaced, millions of lines in a run, say nothing here.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    FF::initFileDialog();
    dialog = new FF::TavnoFileDialog(nullptr, QString(), QString());
    // A folder of its own, whatever folder a state names.
    FF::TavnoFileDialog::setLastVisitedDirectory(home->path());
    // scripts/fuzz_smoke.sh has the states the program writes made here.
    if (const char* seeds = std::getenv("SETTINGS_STATE_SEEDS")) {
        writeSeeds(QString::fromLocal8Bit(seeds));
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray blob(reinterpret_cast<const char*>(data) + 1, int(size) - 1);
    switch (data[0] % 5) {
    case 0:
        geometry(blob);
        break;
    case 1:
        splitter(blob);
        break;
    case 2:
        if (!blob.isEmpty())
            header(blob.mid(1), std::uint8_t(blob.at(0)) % 8);
        break;
    case 3:
        settingsText(blob);
        break;
    default:
        dialogState(blob);
        break;
    }
    return 0;
}
