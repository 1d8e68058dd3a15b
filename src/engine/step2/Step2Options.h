#pragma once

#include "engine/step2/MattecoreStep2.h"

#include <QStringList>
#include <QVariantList>

#include <cstdint>

class QSettings;

// Options of step 2. Only gamma has a name in the settings (group "Step2") and in the
// name/value lists; the main window sets resultBlur and resultContrast before every run and
// leaves epsilonExponent and windowSize at their defaults. No range is enforced here.
struct MattecoreStep2::sOptions {
    std::int32_t epsilonExponent; // decimal exponent of the covariance regularisation
    std::int32_t windowSize;      // side of the colour window; made odd by the run
    float gamma;                  // exponent applied to the solved alpha
    std::int32_t resultBlur;      // Gaussian smoothing radius of the result mask; <= 0: none
    std::int32_t resultContrast;  // contrast of the smoothed result mask

    sOptions() { SetDefaults(); }

    void SetDefaults();
    // Clears both lists and appends "gamma" (double).
    void getValues(QStringList& names, QVariantList& values) const;
    // Takes every "gamma" entry (as double, stored as float); other names are ignored, and so
    // are names without a value.
    void setValues(const QStringList& names, const QVariantList& values);
    // Defaults, then "gamma" of group "Step2" of the store (1.0 as fallback).
    void Restore(QSettings& store);
    // Removes every key of group "Step2" of the store and writes "gamma" (double).
    void Save(QSettings& store) const;
    // The same on the application's settings store.
    void Restore();
    void Save() const;
};
