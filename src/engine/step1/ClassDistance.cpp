/*
 * Scores a packed colour against the Gaussian subclasses of a class and keeps the lowest score.
 * ClassConstants has to fill the table from the same class first, because ClassDistance reads one
 * entry per subclass and adds the quadratic form of the colour's offset from the mean.
 */
#include "engine/step1/ClassDistance.h"

#include "engine/step1/cluster/SigSet.h"

#include <cmath>

float ClassDistance(const Tavno::Cluster::ClassSig& c, std::uint32_t color, const float* constants)
{
    const double x[3] = {double(color & 0xFFu), double((color >> 8) & 0xFFu), double((color >> 16) & 0xFFu)};
    float best = 0.0f;
    for (int k = 0; k < c.subclassCount; ++k) {
        const Tavno::Cluster::SubSig& sub = c.subSigs[k];
        float d[3];
        for (int b = 0; b < 3; ++b)
            d[b] = float(x[b] - sub.means[b]);
        // The running sum starts at the subclass constant and is narrowed after each addition.
        float q = constants[k];
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                const float product = d[j] * d[i];
                q = float(double(q) + double(product) * sub.inverse[j][i]);
            }
        // The first subclass always seeds best, since scores can be negative or all above the
        // initial 0; a class without subclasses returns 0.
        if (k == 0 || q < best)
            best = q;
    }
    return best;
}

void ClassConstants(const Tavno::Cluster::ClassSig& c, float* constants)
{
    for (int k = 0; k < c.subclassCount; ++k) {
        const Tavno::Cluster::SubSig& sub = c.subSigs[k];
        const float lnPi = std::log(float(sub.pi));
        constants[k] = float(2.0 * (-sub.constant - double(lnPi)));
    }
}
