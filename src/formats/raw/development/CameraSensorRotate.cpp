#include "formats/raw/development/CameraSensor.h"

#include "formats/OrientPlane.h"

namespace Tavno::Document::FileFormat {

void CameraSensor::Rotate(Tavno::DataStorage::PixelPlane& plane, unsigned short orientation)
{
    orientPlane(plane, orientation);
}

} // namespace Tavno::Document::FileFormat
