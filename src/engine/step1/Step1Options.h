#pragma once

#include "engine/step1/MattecoreStep1.h"

#include <QStringList>
#include <QVariantList>

#include <cstdint>

class QSettings;

// Options of step 1. Only the last four have names in the settings (group "Step1") and in the
// name/value lists; subclasses and minVariance always keep their defaults. The name/value lists
// are taken as they are; the stored values are read within their ranges (Restore).
struct MattecoreStep1::sOptions {
    std::int32_t subclasses;  // starting Gaussian subclasses of each stroke colour model
    float minVariance;        // added to the covariance diagonals when fitting
    float energyLambda;       // weight of region edges against the colour term, 0 to 1
    bool eliminateHoles;      // run hole removal after the solve
    std::int32_t alphaBlur;   // Gaussian smoothing radius of the mask; 0 draws the hard mask
    std::int32_t alphaContrast;

    sOptions() { SetDefaults(); }

    void SetDefaults();
    // Clears both lists and appends "energyLambda" (double), "eliminateHoles" (bool),
    // "alphaBlur" (int), "alphaContrast" (int).
    void getValues(QStringList& names, QVariantList& values) const;
    // Sets the named fields; other names are ignored, and so are names without a value.
    void setValues(const QStringList& names, const QVariantList& values);
    // Defaults, then the four named keys of group "Step1" of the store (defaults as fallback).
    void Restore(QSettings& store);
    // Removes every key of group "Step1" of the store and writes the four named fields.
    void Save(QSettings& store) const;
    // The same on the application's settings store (QSettings of the application's
    // organisation and name).
    void Restore();
    void Save() const;
};
