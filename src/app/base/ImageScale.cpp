#include "app/base/ImageScale.h"

#include <algorithm>

namespace Tavno {

namespace {

// The zoom ladder; 0.33 and 0.66 are the steps, not thirds. Step 8 is 1.0.
constexpr double kSteps[] = {0.05, 0.1, 0.15, 0.2, 0.25, 0.33, 0.5, 0.66, 1.0, 1.25, 1.5,
                             1.75, 2.0,  3.0, 4.0,  5.0, 6.0,  8.0, 10.0, 12.0, 16.0};
constexpr int kLast = int(sizeof(kSteps) / sizeof(kSteps[0])) - 1;
constexpr int kOne = 8;
constexpr double kSkip = 0.001;

} // namespace

ImageScale ImageScale::MaxZoomOut() { return ImageScale(kSteps[0]); }

ImageScale ImageScale::MaxZoomIn() { return ImageScale(kSteps[kLast]); }

ImageScale ImageScale::ZoomIn() const
{
    for (double step : kSteps)
        if (step > m_Scale + kSkip)
            return ImageScale(step);
    return MaxZoomIn();
}

ImageScale ImageScale::ZoomOut() const
{
    for (int k = kLast; k >= 1; --k)
        if (m_Scale - kSkip > kSteps[k])
            return ImageScale(kSteps[k]);
    return MaxZoomOut();
}

ImageScale ImageScale::Step(bool in) const
{
    const ImageScale next = in ? ZoomIn() : ZoomOut();
    return (in ? next.m_Scale < m_Scale : next.m_Scale > m_Scale) ? *this : next;
}

double ImageScale::AsPos() const
{
    const double s = m_Scale;
    if (s <= kSteps[0])
        return 0.0;
    if (s >= kSteps[kLast])
        return 1.0;
    if (s == 1.0)
        return 0.5;
    if (s < 1.0) {
        int k = 0;
        while (k < kOne - 1 && kSteps[k + 1] <= s)
            ++k;
        // (k + fraction) / 16 keeps a step's position exact.
        return (k + (s - kSteps[k]) / (kSteps[k + 1] - kSteps[k])) / 16.0;
    }
    int j = kOne + 1;
    while (s > kSteps[j])
        ++j;
    const int k = j - 1;
    return 0.5 + ((k - kOne) + (s - kSteps[k]) / (kSteps[j] - kSteps[k])) / 24.0;
}

void ImageScale::SetByPos(double p)
{
    if (p >= 1.0) {
        m_Scale = kSteps[kLast];
    } else if (p == 0.5) {
        m_Scale = 1.0;
    } else if (p <= 0.0 || p != p) {
        m_Scale = kSteps[0];
    } else if (p < 0.5) {
        int n = 1;
        while (0.5 - n / 16.0 > p)
            ++n;
        const int k = kOne - n;
        m_Scale = kSteps[k] + (p - k / 16.0) * 16.0 * (kSteps[k + 1] - kSteps[k]);
    } else {
        int n = 1;
        while (p > 0.5 + n / 24.0)
            ++n;
        const int k = kOne - 1 + n;
        m_Scale = kSteps[k] + (p - 0.5 - (n - 1) / 24.0) * 24.0 * (kSteps[k + 1] - kSteps[k]);
    }
}

double ImageScale::Fit(const Tavno::Detail::RectT<int>& outer, const Tavno::Detail::RectT<int>& inner)
{
    // Nothing to fit: no scale change (also when only one side of `inner` is zero, which would
    // otherwise divide by zero).
    if (inner.width() <= 0 || inner.height() <= 0)
        return 1.0;
    return std::min(double(outer.width()) / inner.width(), double(outer.height()) / inner.height());
}

} // namespace Tavno
