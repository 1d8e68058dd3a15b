#pragma once

// Conversions between pixel containers and Qt images. 32-bit images are Qt's RGB32 and
// ARGB32 (never premultiplied), bytes Blue, Green, Red, Alpha in memory. Colours pass through
// a conversion whenever the two sides' colour spaces or profiles differ (the default intents,
// evaluated without a precalculated table); a side without a profile has its colour space's
// default. Plain functions: any thread may call them on its own images.

#include "core/icc/ProfileBase.h"

class QColor;
class QImage;

namespace Tavno::DataStorage {

class DataChannel;
class DataPyramid;
class PixelPlane;
class PyramidLevel;

// Stores the image in the plane; returns true. A grey indexed image becomes one 8-bit Gray
// channel (bytes taken through its colour table), every other image the 32-bit layout
// (Red, Green, Blue, Alpha), converted by Qt first where it is neither RGB32 nor ARGB32.
// keepFormat keeps the plane's channels and profile, resized to the image and converted into;
// otherwise the plane is replaced by a new one of the image's layout without profile, with an
// opaque Alpha added to a grey image when addAlpha is set.
bool QImage2DataStorage(PixelPlane& plane, const QImage& image, bool keepFormat, bool addAlpha);
// The same into a pyramid's base level (a new pyramid without profile unless keepFormat).
bool QImage2DataStorage(DataPyramid& pyramid, const QImage& image, bool keepFormat, bool addAlpha);

// An image of the whole source: an 8-bit indexed image for an indexed plane (its palette), a
// grey plane without Alpha or with a uniform one (the grey ramp) and a single channel (the
// grey ramp), unless force32; otherwise ARGB32 when the source has Alpha, else RGB32. A source
// without pixels gives a null image. Returns true. A level is brought up to date as read.
bool DataStorage2QImage(QImage& out, const PixelPlane& source, bool force32);
bool DataStorage2QImage(QImage& out, const PyramidLevel& source, bool force32);

// One channel tinted with a colour: sample s shows colour × s on a 256-step ramp (8-bit as is,
// 16-bit / 257, floats × 255 rounded, every index limited to 0..255), as RGB32 or as an
// indexed image with the ramp as its table. A channel without elements gives a null image; an
// element type other than 8-bit, 16-bit, float and double leaves out unchanged.
void DataChannel2QImage(QImage& out, const DataChannel* channel, const QColor& colour, bool rgb32);

// The image's sRGB colours converted, in place, into the profile's (made RGB32 or ARGB32 first).
void ConvertQImage_sRGBtoProfile(QImage& image, const Tavno::CMM::ProfilePtr& profile);

} // namespace Tavno::DataStorage
