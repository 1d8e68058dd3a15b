#include "app/OptionsUI.h"

#include "app/HotkeysUI.h"
#include "app/SettingsStore.h"
#include "app/StoredAppSettings.h"
#include "app/base/AppVars.h"
#include "app/shell/TavnoApplication.h"
#include "app/style/StyleManager.h"
#include "core/base/StoredSetting.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QStyle>

#include <algorithm>
#include <memory>

namespace {

const char* const kLanguage = "en";
const char* const kStyle = "TavnoStyle";
constexpr int kRecentCount = StoredAppSettings::kDefaultRecentCount;

// The built-in styles' names as the theme list shows them; other themes show their own names.
[[maybe_unused]] const char* const kStyleNames[] = {QT_TRANSLATE_NOOP("StyleName", "TavnoStyle"),
                                                    QT_TRANSLATE_NOOP("StyleName", "DarkStyle")};

// The store of the organisation alone: preferences that all its programs share.
std::unique_ptr<QSettings> organisationStore()
{
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, Tavno::AppVars::companyName(),
                                       QString());
}

void selectByData(QComboBox* box, const QString& data)
{
    const int index = box->findData(data, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    box->setCurrentIndex(index >= 0 ? index : (box->count() ? 0 : -1));
}

} // namespace

OptionsUI::OptionsUI(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint)
{
    m_InitialStyle.clear();
    setupUi(this);
    setStyleSheet(QStringLiteral("QGroupBox { font-weight: bold; }QGroupBox * { font-weight: normal; }"));

    if (auto* application = qobject_cast<TavnoApplication*>(QCoreApplication::instance()))
        application->fillLangList(langCombo);

    themeCombo->clear();
    m_InitialStyle = QApplication::style()->objectName();
    for (const QString& name : Tavno::Style::StyleManager::styleNames())
        themeCombo->addItem(QCoreApplication::translate("StyleName", name.toUtf8().constData()), name);
    selectByData(themeCombo, m_InitialStyle);

    SettingsStore store;
    // What the file holds now: another running copy may have stored its choices since this one
    // last read it, and OK stores every control.
    store->sync();
    if (StoredAppSettings::initZoom(*store))
        btnZoom100->setChecked(true);
    else
        btnZoomFit->setChecked(true);

    // Another stored number leaves the form's choice.
    switch (StoredAppSettings::hintsMode(*store)) {
    case 0:
        btnHintsOnRight->setChecked(true);
        break;
    case 1:
        btnHintsOnLeft->setChecked(true);
        break;
    case 2:
        btnHintsNone->setChecked(true);
        break;
    default:
        break;
    }

    sboxRecent->setRange(5, 30);
    sboxRecent->setSingleStep(5);
    sboxRecent->setValue(StoredAppSettings::recentCount(*store));

    chkSystemDlg->setChecked(Tavno::StoredSetting::boolean(*organisationStore(), QStringLiteral("SystemFileDialog"), false));
    chkLockTopPanel->setChecked(StoredAppSettings::lockPanel(*store));

    // The form's minimum height fits its rows at the design's font only. The hint choices are
    // what gives way when the form is lower than its layout asks; each needs the room of its text
    // or its indicator, not the style's padding. Where a larger font makes the other rows taller,
    // the dialog grows instead of pressing the choices into each other.
    ensurePolished();
    int needed = layout()->minimumSize().height();
    for (const QRadioButton* choice : {btnHintsOnLeft, btnHintsOnRight, btnHintsNone}) {
        const int shown = std::max(choice->fontMetrics().height(),
                                   choice->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight, nullptr, choice));
        needed -= std::max(0, choice->minimumSizeHint().height() - shown);
    }
    setMinimumHeight(std::max(minimumHeight(), needed));
}

OptionsUI::~OptionsUI() = default;

void OptionsUI::on_btnOk_clicked()
{
    // The language first: its switch retranslates the main window before anything else moves.
    if (auto* application = qobject_cast<TavnoApplication*>(QCoreApplication::instance()))
        application->switchLanguage(langCombo->currentData().toString());

    SettingsStore store;
    const QString style = themeCombo->currentData().toString();
    store->setValue(QStringLiteral("Style"), style);
    if (style != m_InitialStyle)
        Tavno::Style::StyleManager::applyStyle(Tavno::Style::StyleManager::createStyle(style));

    store->setValue(QStringLiteral("InitZoom"), btnZoom100->isChecked());
    store->setValue(QStringLiteral("HintsMode"), btnHintsNone->isChecked() ? 2 : btnHintsOnLeft->isChecked() ? 1 : 0);
    store->setValue(QStringLiteral("recentCount"), sboxRecent->value());
    organisationStore()->setValue(QStringLiteral("SystemFileDialog"), chkSystemDlg->isChecked());
    store->setValue(QStringLiteral("Topbar/LockPanel"), chkLockTopPanel->isChecked());
    accept();
}

void OptionsUI::on_btnCancel_clicked() { reject(); }

void OptionsUI::on_btnReset_clicked()
{
    // The controls only: nothing is stored before OK, and the hot keys have their own Default.
    selectByData(langCombo, QLatin1String(kLanguage));
    selectByData(themeCombo, QLatin1String(kStyle));
    btnZoomFit->setChecked(true);
    btnHintsOnLeft->setChecked(true);
    sboxRecent->setValue(kRecentCount);
    chkSystemDlg->setChecked(false);
    chkLockTopPanel->setChecked(true);
}

void OptionsUI::on_btnHotkey_clicked()
{
    // The editor stores its own keys, whatever becomes of this dialog.
    HotkeysUI dialog(this);
    dialog.exec();
}
