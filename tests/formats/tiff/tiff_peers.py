"""tifffile's decode of TIFF files against the samples they should hold.

Usage: tiff_peers.py FOLDER LIST
Each line of LIST names a file of FOLDER and the layout of its expected samples:
    NAME WIDTH HEIGHT SAMPLES DTYPE
where DTYPE is a numpy type (u1, u2, f4); NAME.want holds the expected samples of the first
directory, little-endian, row after row, samples of a pixel together. Prints one line for
every file whose decode differs or fails, nothing else.

Debian's tifffile decodes LZW only through imagecodecs, which Debian does not package: the
TIFF LZW code (MSB first, code width growing one code early) is decoded here for it.
"""
import os
import sys

import numpy as np
import tifffile


def lzw_decode(data, out=None):
    table = [bytes([i]) for i in range(256)] + [b'', b'']
    width, buffer, held, at = 9, 0, 0, 0
    previous = None
    result = bytearray()
    while True:
        while held < width and at < len(data):
            buffer = (buffer << 8) | data[at]
            at += 1
            held += 8
        if held < width:
            break
        held -= width
        code = (buffer >> held) & ((1 << width) - 1)
        buffer &= (1 << held) - 1
        if code == 256:
            table = table[:258]
            width = 9
            previous = None
            continue
        if code == 257:
            break
        if previous is None:
            entry = table[code]
        else:
            if code < len(table):
                entry = table[code]
                table.append(previous + entry[:1])
            elif code == len(table):
                entry = previous + previous[:1]
                table.append(entry)
            else:
                raise ValueError('LZW code beyond the table')
            if len(table) >= (1 << width) - 1 and width < 12:
                width += 1
        result += entry
        previous = entry
    return bytes(result)


def main():
    folder, listing = sys.argv[1], sys.argv[2]
    tifffile.TIFF.DECOMPRESSORS._codecs[5] = lzw_decode
    for line in open(listing).read().splitlines():
        if not line.strip():
            continue
        name, width, height, samples, dtype = line.split()
        width, height, samples = int(width), int(height), int(samples)
        path = os.path.join(folder, name)
        try:
            with tifffile.TiffFile(path) as tif:
                page = tif.pages[0]
                got = page.asarray()
                if page.planarconfig == 2 and got.ndim == 3:
                    got = np.moveaxis(got, 0, -1)
            got = got.reshape(height, width, samples).astype(np.dtype(dtype).newbyteorder('<'))
        except Exception as error:  # any failure of the peer is a finding
            print(f'{name} error: {error}')
            continue
        want = np.frombuffer(open(path + '.want', 'rb').read(), np.dtype(dtype).newbyteorder('<'))
        want = want.reshape(height, width, samples)
        if got.tobytes() == want.tobytes():
            continue
        difference = np.abs(got.astype(np.float64) - want.astype(np.float64))
        y, x, s = np.unravel_index(np.nanargmax(difference), difference.shape)
        print(f'{name} max difference {difference[y, x, s]} at pixel ({x}, {y}) sample {s}: '
              f'{got[y, x, s]} != {want[y, x, s]}')


if __name__ == '__main__':
    main()
