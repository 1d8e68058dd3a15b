#!/usr/bin/env python3
"""Lists the chunks of a PNG file, one a line: type, data length, and for tEXt, pHYs and iCCP
what they hold. Exit code 1 when the signature, a length or a CRC is wrong."""
import struct
import sys
import zlib

data = open(sys.argv[1], "rb").read()
if data[:8] != b"\x89PNG\r\n\x1a\n":
    sys.exit(1)
pos = 8
while pos < len(data):
    if pos + 8 > len(data):
        sys.exit(1)
    length, kind = struct.unpack(">I4s", data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + length]
    if len(body) != length or pos + 12 + length > len(data):
        sys.exit(1)
    (crc,) = struct.unpack(">I", data[pos + 8 + length:pos + 12 + length])
    if crc != zlib.crc32(kind + body) & 0xFFFFFFFF:
        sys.exit(1)
    name = kind.decode("latin-1")
    extra = ""
    if name == "tEXt":
        key, _, text = body.partition(b"\0")
        extra = key.decode("latin-1") + "=" + text.decode("latin-1")
    elif name == "pHYs":
        x, y, unit = struct.unpack(">IIB", body)
        extra = "%d %d %d" % (x, y, unit)
    elif name == "iCCP":
        extra = body.partition(b"\0")[0].decode("latin-1")
    print(name, length, extra)
    pos += 12 + length
    if name == "IEND":
        break
