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
