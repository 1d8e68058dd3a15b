#pragma once

// Fixtures of the step-2 tests: float Lab planes and channels from plain arrays, a calculation
// thread that counts steps and can cancel at a given step, and scoped process-wide values.

#include "core/channels/Channel.h"
#include "core/channels/ChannelSet.h"
#include "core/datachannel/DataChannel.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelFormat.h"
#include "core/pixel/PixelPlane.h"
#include "core/progress/ProgressData.h"
#include "engine/common/ICalcThread.h"
#include "engine/step2/MattecoreStep2.h"
#include "engine/step2/Step2Options.h"

#include <QString>

#include <cstdint>
#include <random>
#include <vector>

namespace Step2Test {

using Tavno::DataStorage::DataChannel;
using Tavno::DataStorage::PixelPlane;
using Tavno::DataStorage::ProgressData;
using Tavno::Detail::RectT;
using Tavno::Detail::SizeT;

// A row-major image of W x H values.
template <typename T>
struct Grid {
    int width = 0;
    int height = 0;
    std::vector<T> v;

    Grid() = default;
    Grid(int w, int h, T fill = T()) : width(w), height(h), v(std::size_t(w) * std::size_t(h), fill) {}
    T& operator()(int x, int y) { return v[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
    const T& operator()(int x, int y) const { return v[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

// Three colour grids: L, a, b.
struct Lab {
    Grid<float> c[3];

    Lab() = default;
    Lab(int w, int h) : c{Grid<float>(w, h), Grid<float>(w, h), Grid<float>(w, h)} {}
    int width() const { return c[0].width; }
    int height() const { return c[0].height; }
    void set(int x, int y, float l, float a, float b)
    {
        c[0](x, y) = l;
        c[1](x, y) = a;
        c[2](x, y) = b;
    }
};

inline Tavno::DataStorage::ChannelSet labSet()
{
    return Tavno::DataStorage::ChannelSet(3, Tavno::DataStorage::L, Tavno::DataStorage::A, Tavno::DataStorage::B);
}

inline const Tavno::DataStorage::Channel* labIds()
{
    static const Tavno::DataStorage::Channel ids[3] = {Tavno::DataStorage::L, Tavno::DataStorage::A,
                                                       Tavno::DataStorage::B};
    return ids;
}

template <typename T>
int typeOf();
template <>
inline int typeOf<float>()
{
    return Tavno::DataStorage::CT_Float;
}
template <>
inline int typeOf<std::uint8_t>()
{
    return Tavno::DataStorage::CT_UInt8;
}

template <typename T>
DataChannel makeChannel(const Grid<T>& g)
{
    DataChannel c(SizeT<int>{g.width, g.height}, typeOf<T>());
    if (!g.v.empty())
        setData(c, c.rect(), g.v.data(), unsigned(g.width * int(sizeof(T))));
    return c;
}

template <typename T>
Grid<T> readChannel(const DataChannel& c)
{
    Grid<T> g(c.width(), c.height());
    if (!g.v.empty())
        getData(c, c.rect(), g.v.data(), unsigned(c.width() * int(sizeof(T))));
    return g;
}

inline PixelPlane makePlane(const Lab& lab)
{
    PixelPlane plane(labSet(), Tavno::DataStorage::CT_Float, SizeT<int>{lab.width(), lab.height()});
    for (int k = 0; k < 3; ++k) {
        DataChannel* c = plane.channelReadWrite(labIds()[k]);
        if (!lab.c[k].v.empty())
            setData(*c, c->rect(), lab.c[k].v.data(), unsigned(lab.width()) * sizeof(float));
    }
    return plane;
}

inline Lab readPlane(const PixelPlane& plane)
{
    Lab lab;
    for (int k = 0; k < 3; ++k)
        lab.c[k] = readChannel<float>(*plane.channelReadOnly(labIds()[k]));
    return lab;
}

// Counts steps; cancels once the step count reaches cancelAt (when positive).
class CountingProgress : public ProgressData {
public:
    void incStep() override
    {
        ProgressData::incStep();
        after(1);
    }
    void addStep(int n) override
    {
        ProgressData::addStep(n);
        after(n);
    }

    long long steps = 0;
    long long cancelAt = -1;

private:
    void after(int n)
    {
        steps += n;
        if (cancelAt > 0 && steps >= cancelAt)
            cancel();
    }
};

class FakeThread : public Tavno::ICalcThread {
public:
    ProgressData& progressData() override { return progress; }
    const ProgressData& progressData() const override { return progress; }
    int MsgCritical(const QString&, const QString&) override { return 0; }

    CountingProgress progress;
};

// Binds a thread as step 2's running thread for a scope.
class RunningThread {
public:
    explicit RunningThread(Tavno::ICalcThread* t) { MattecoreStep2::calcThread = t; }
    ~RunningThread() { MattecoreStep2::calcThread = nullptr; }
    RunningThread(const RunningThread&) = delete;
    RunningThread& operator=(const RunningThread&) = delete;
};

// The default options' process-wide values for every test (tests may change them after).
inline void defaultValues()
{
    MattecoreStep2::Options.SetDefaults();
    MattecoreStep2::SetWorkingValues();
    MattecoreStep2::calcThread = nullptr;
}

inline Lab randomLab(int w, int h, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    Lab lab(w, h);
    for (int k = 0; k < 3; ++k)
        for (float& v : lab.c[k].v)
            v = u(rng);
    return lab;
}

} // namespace Step2Test
