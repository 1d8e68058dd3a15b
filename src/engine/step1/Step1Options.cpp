#include "engine/step1/Step1Options.h"

#include "core/base/StoredSetting.h"

#include <QSettings>

MattecoreStep1::sOptions MattecoreStep1::Options;

namespace {
const char* const kGroup = "Step1";
const char* const kLambda = "energyLambda";
const char* const kEliminateHoles = "eliminateHoles";
const char* const kAlphaBlur = "alphaBlur";
const char* const kAlphaContrast = "alphaContrast";
} // namespace

void MattecoreStep1::sOptions::SetDefaults()
{
    subclasses = 5;
    minVariance = 0.1f;
    energyLambda = 0.5f;
    eliminateHoles = true;
    alphaBlur = 2;
    alphaContrast = 0;
}

void MattecoreStep1::sOptions::getValues(QStringList& names, QVariantList& values) const
{
    names.clear();
    values.clear();
    names << QString::fromLatin1(kLambda) << QString::fromLatin1(kEliminateHoles) << QString::fromLatin1(kAlphaBlur)
          << QString::fromLatin1(kAlphaContrast);
    values << QVariant(double(energyLambda)) << QVariant(eliminateHoles) << QVariant(int(alphaBlur))
           << QVariant(int(alphaContrast));
}

void MattecoreStep1::sOptions::setValues(const QStringList& names, const QVariantList& values)
{
    // A value list shorter than the name list (a damaged project) sets what it has.
    const int n = names.size() < values.size() ? names.size() : values.size();
    for (int i = 0; i < n; ++i) {
        const QString& name = names.at(i);
        const QVariant& v = values.at(i);
        if (name == QLatin1String(kLambda))
            energyLambda = v.toFloat();
        else if (name == QLatin1String(kEliminateHoles))
            eliminateHoles = v.toBool();
        else if (name == QLatin1String(kAlphaBlur))
            alphaBlur = v.toInt();
        else if (name == QLatin1String(kAlphaContrast))
            alphaContrast = v.toInt();
    }
}

void MattecoreStep1::sOptions::Restore(QSettings& store)
{
    store.beginGroup(QString::fromLatin1(kGroup));
    SetDefaults();
    // Within the ranges the start's check of the settings keeps them in.
    using Tavno::StoredSetting;
    energyLambda = float(StoredSetting::real(store, QString::fromLatin1(kLambda), double(energyLambda), 0.0, 1.0));
    eliminateHoles = StoredSetting::boolean(store, QString::fromLatin1(kEliminateHoles), eliminateHoles);
    alphaBlur = StoredSetting::integer(store, QString::fromLatin1(kAlphaBlur), alphaBlur, 1, 15);
    alphaContrast = StoredSetting::integer(store, QString::fromLatin1(kAlphaContrast), alphaContrast, 0, 30);
    store.endGroup();
}

void MattecoreStep1::sOptions::Save(QSettings& store) const
{
    store.beginGroup(QString::fromLatin1(kGroup));
    store.remove(QString());
    store.setValue(QString::fromLatin1(kLambda), double(energyLambda));
    store.setValue(QString::fromLatin1(kEliminateHoles), eliminateHoles);
    store.setValue(QString::fromLatin1(kAlphaBlur), int(alphaBlur));
    store.setValue(QString::fromLatin1(kAlphaContrast), int(alphaContrast));
    store.endGroup();
}

void MattecoreStep1::sOptions::Restore()
{
    QSettings store;
    Restore(store);
}

void MattecoreStep1::sOptions::Save() const
{
    QSettings store;
    Save(store);
}
