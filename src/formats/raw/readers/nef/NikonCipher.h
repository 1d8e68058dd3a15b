#pragma once

#include <QByteArray>

namespace Tavno::Document::FileFormat {

// Nikon's cipher of maker-note blocks (the colour balance of newer cameras): each byte of the
// range is combined with a keystream that starts from the serial-number key and the shutter
// count, drawn through two fixed 256-byte tables. The same call enciphers and deciphers. The
// range is cut at the end of the block.
void NikonDecipher(QByteArray& block, int start, int length, unsigned int serialKey, unsigned int shutterCount);

} // namespace Tavno::Document::FileFormat
