// A device-link profile made from a transform.
#include "colour/IccSignatures.h"
#include "colour/LUT.h"
#include "colour/Profile.h"
#include "colour/XForm.h"

#include <QString>

namespace Tavno::CMM {

namespace {

bool PCSLike(icColorSpaceSignature s)
{
    return s == icSigLabData || s == icSigXYZData;
}

} // namespace

// Reuses the transform's precalculated table when it has a valid one and otherwise samples the
// transform into a new grid. The result is null when that grid comes out invalid, so callers must
// test it.
cProfile::ptr_t cProfile::CreateDeviceLink(const cProfile&, const cProfile*, const cXForm& transform, int flags)
{
    ptr_t p(new cProfile);
    p->SetTag(icSigProfileDescriptionTag, QStringLiteral("Device link"));
    p->SetTag(icSigDeviceModelDescTag, QStringLiteral("Device link built-in"));

    const icColorSpaceSignature in = transform.InputSpace(), out = transform.OutputSpace();
    icProfileClassSignature deviceClass = icSigLinkClass;
    icColorSpaceSignature space = in, pcs = out;
    if (flags & eXForm_GuessDeviceClass) {
        if (PCSLike(in) && PCSLike(out)) {
            deviceClass = icSigAbstractClass;
        } else if (PCSLike(in)) {
            // An output profile names its device space as colour space even though data enters in
            // the PCS, so the two are exchanged: Lab to CMYK gives colour space CMYK and PCS Lab.
            deviceClass = icSigOutputClass;
            space = out;
            pcs = in;
        } else if (PCSLike(out)) {
            deviceClass = icSigInputClass;
        }
    }
    p->SetDeviceClass(deviceClass);
    p->SetColorSpace(space);
    p->SetPCS(pcs);
    p->SetRenderingIntent(transform.Intent());
    p->SetTag(icSigMediaWhitePointTag, kD50XYZ);

    // The table of an output profile runs from PCS to device and so belongs under BToA0; the other
    // classes use AToB0.
    const icTagSignature tag = deviceClass == icSigOutputClass ? icSigBToA0Tag : icSigAToB0Tag;
    if (transform.PrecalculatedTable().IsValid()) {
        p->SetTag(tag, transform.PrecalculatedTable());
        return p;
    }
    cLUT grid;
    transform.PrecalculateDeviceLink(grid, XFormFlags(std::uint32_t(flags)));
    if (!grid.IsValid())
        return nullptr;
    p->SetTag(tag, grid);
    return p;
}

} // namespace Tavno::CMM
