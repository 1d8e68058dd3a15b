#pragma once

// Helpers of the transform tests: fixture profiles, copying transforms and one-pixel runs.
#include "colour/InternalProcessing.h"
#include "colour/Profile.h"
#include "colour/XForm.h"

#include "TestSupport.h"

#include "colour/GammaTable.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace ColourTest {

inline const QString kIcc = QStringLiteral("/usr/share/color/icc/");

inline Tavno::CMM::cProfile::ptr_t LoadFixture(const QString& relative)
{
    Tavno::CMM::cProfile::ptr_t p(new Tavno::CMM::cProfile);
    const QString path = kIcc + relative;
    EXPECT_TRUE(p->Load(path)) << "fixture " << qPrintable(path) << " (run scripts/setup.sh)";
    return p;
}

inline Tavno::CMM::cProfile::ptr_t LabD50()
{
    Tavno::CMM::sCIExyY d50;
    d50.Set(Tavno::CMM::kD50XYZ);
    return Tavno::CMM::cProfile::CreateLab(&d50);
}

// Runs one pixel of 16-bit words through a transform's main routine (four words out at
// least, as every routine may write four).
inline std::vector<std::uint16_t> Eval(const Tavno::CMM::cXForm& xf, std::vector<std::uint16_t> in)
{
    in.resize(16, 0);
    std::vector<std::uint16_t> out(16, 0);
    xf.Eval(in.data(), out.data());
    return out;
}

// A device link that copies n channels of a space: identity curves and no grid.
inline Tavno::CMM::cProfile::ptr_t CopyingLink(Tavno::CMM::icColorSpaceSignature space, int n)
{
    std::vector<Tavno::CMM::cGammaTable> curves(static_cast<std::size_t>(n));
    for (auto& c : curves)
        c.Table() = {0, 65535};
    return Tavno::CMM::cProfile::CreateLinearizationDeviceLink(space, curves.data());
}

} // namespace ColourTest
