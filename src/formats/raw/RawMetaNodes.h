#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

namespace Tavno::Document::FileFormat {

class CameraSensor;
class TagsFileStruct;
class PContainerNode;
class PDataNode;

// The named sub-container of parent, added when it is missing.
PContainerNode AttachedContainer(PContainerNode parent, const QByteArray& name);

// The shot settings an EXIF container states: exposure time, f-number, focal length, ISO and
// the aperture (the largest one, then the one used over it). Missing entries leave the
// sensor's values.
void ReadExifShot(const PContainerNode& exif, CameraSensor& sensor);

// The camera an IFD0 container names: Orientation, Make, and Model (both trimmed) with its
// ModelKey. Missing entries leave the sensor's values.
void ReadCameraIdentity(const PContainerNode& ifd0, CameraSensor& sensor);

// The colour codes of a CFAPattern entry: one byte string (cut to its declared length) or one
// value per code.
QByteArray CfaPatternCodes(const PDataNode& cfa);

// The codes as red, green and blue channel indices repeated by whole copies over at least 16
// cells; cells after the last whole copy stay 0. Empty codes give an empty pattern (they cannot
// be repeated and count as absent).
QByteArray RepeatedRgbPattern(const QByteArray& codes);

// The CRC-32 of text in Latin-1 (a model's key into per-model tables).
unsigned int Latin1Crc32(const QString& text);

// A reader's start on a TIFF-based file: throws message without a device or without a TIFF
// byte order, and leaves the structure at the start of the file.
void RequireTiffByteOrder(TagsFileStruct& tags, const QIODevice* device, const char* message);

} // namespace Tavno::Document::FileFormat

namespace Tavno::Document::FileFormat {

class PDataNode;

// The bytes of a node that holds either one byte array or one number per byte; with
// trimToLength a value kept in the entry's own field loses the field's padding.
QByteArray NodeBytes(const PDataNode& node, bool trimToLength);

} // namespace Tavno::Document::FileFormat

namespace Tavno::Document::FileFormat {

// The one matrix (both illuminants) of cameras without measured matrices of their own.
extern const double kFallbackColorMatrix[9];

// ColorMatrix1 and ColorMatrix2 of the sensor from two row-major 3 x 3 tables, sized by its
// ColorCount (rows beyond the third 0).
void SetCameraMatrices(CameraSensor& sensor, const double* m1, const double* m2);

} // namespace Tavno::Document::FileFormat
