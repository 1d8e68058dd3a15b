#pragma once

namespace Tavno {

// Writes count copies of the sampleSize bytes at sample, one after another.
// Destination and sample must not overlap. Nothing for count < 1.
void fillBySample(void* destination, const void* sample, int sampleSize, int count);

// height rows of width consecutive samples; row r starts rowStride bytes after row r - 1.
void fillBySample2D(void* destination, const void* sample, int sampleSize, int width, int height, int rowStride);

// The same with samples pixelStride bytes apart inside a row; the bytes between them are
// left alone (one component of an interleaved buffer).
void fillBySample2D(void* destination, const void* sample, int sampleSize, int width, int height, int pixelStride,
                    int rowStride);

} // namespace Tavno
