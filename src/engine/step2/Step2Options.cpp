/*
 * Moves step 2's gamma between the shared options, name/value lists and a QSettings store. Saving
 * and restoring share one group and key, so renaming either orphans stored values.
 */
#include "engine/step2/Step2Options.h"

#include "core/base/StoredSetting.h"

#include <QSettings>

MattecoreStep2::sOptions MattecoreStep2::Options;

namespace {
const char* const kGroup = "Step2";
const char* const kGamma = "gamma";
} // namespace

void MattecoreStep2::sOptions::SetDefaults()
{
    epsilonExponent = -7;
    windowSize = 3;
    gamma = 1.0f;
    resultBlur = 2;
    resultContrast = 0;
}

void MattecoreStep2::sOptions::getValues(QStringList& names, QVariantList& values) const
{
    names.clear();
    values.clear();
    names << QString::fromLatin1(kGamma);
    values << QVariant(double(gamma));
}

void MattecoreStep2::sOptions::setValues(const QStringList& names, const QVariantList& values)
{
    // A value list shorter than the name list (a damaged project) sets what it has.
    const int n = names.size() < values.size() ? names.size() : values.size();
    // Later entries win: "gamma" listed with 0.8 and then 1.2 ends as 1.2.
    for (int i = 0; i < n; ++i) {
        if (names.at(i) == QLatin1String(kGamma))
            gamma = float(values.at(i).toDouble());
    }
}

void MattecoreStep2::sOptions::Restore(QSettings& store)
{
    store.beginGroup(QString::fromLatin1(kGroup));
    // Resets the unsaved fields too, so a resultBlur of 5 returns to 2 here.
    SetDefaults();
    // Within the range the start's check of the settings keeps it in.
    gamma = float(Tavno::StoredSetting::real(store, QString::fromLatin1(kGamma), 1.0, 0.5, 1.5));
    store.endGroup();
}

void MattecoreStep2::sOptions::Save(QSettings& store) const
{
    store.beginGroup(QString::fromLatin1(kGroup));
    store.remove(QString());
    // Must follow the removal, which would otherwise delete this key as well.
    store.setValue(QString::fromLatin1(kGamma), double(gamma));
    store.endGroup();
}

void MattecoreStep2::sOptions::Restore()
{
    // Default-constructed, so the application's organisation and application names must be set
    // beforehand.
    QSettings store;
    Restore(store);
}

void MattecoreStep2::sOptions::Save() const
{
    QSettings store;
    Save(store);
}
