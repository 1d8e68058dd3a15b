#pragma once

#include <QByteArray>

namespace Tavno::Document::FileFormat {

class CameraSensor;
class PContainerNode;

// The named sub-container of parent, added when it is missing.
PContainerNode AttachedContainer(PContainerNode parent, const QByteArray& name);

// The shot settings an EXIF container states: exposure time, f-number, focal length, ISO and
// the aperture (the largest one, then the one used over it). Missing entries leave the
// sensor's values.
void ReadExifShot(const PContainerNode& exif, CameraSensor& sensor);

} // namespace Tavno::Document::FileFormat
