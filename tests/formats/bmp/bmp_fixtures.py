#!/usr/bin/env python3
"""Writes the BMP files that ImageMagick does not make, field by field with struct, into the
folder given as the first argument: 16-bit plain and bit-field files, 32-bit bit fields with
alpha, 32-bit files whose fourth bytes are zero, RLE4 and RLE8 data with delta escapes, top-down
rows, and 124-byte headers naming sRGB or an embedded profile (the second argument: an ICC
file). Each file's pixels are a small deterministic pattern."""

import os
import struct
import sys


def file_header(size, offset):
    return b"BM" + struct.pack("<IHHI", size, 0, 0, offset)


def info_header(width, height, bits, compression, header_size=40, colors=0, image_size=0,
                masks=None, cs_type=0, intent=0, profile_data=0, profile_size=0, ppm=(2835, 2835)):
    h = struct.pack("<IiiHHIIiiII", header_size, width, height, 1, bits, compression, image_size,
                    ppm[0], ppm[1], colors, 0)
    if header_size >= 108:
        m = masks or (0, 0, 0, 0)
        h += struct.pack("<IIII", *m) + struct.pack("<I", cs_type) + b"\0" * 36 + b"\0" * 12
    if header_size >= 124:
        h += struct.pack("<IIII", intent, profile_data, profile_size, 0)
    return h


def pad4(row):
    return row + b"\0" * ((4 - len(row) % 4) % 4)


def bmp(width, height, bits, compression, rows, header_size=40, palette=b"", colors=0, extra=b"",
        masks=None, cs_type=0, intent=0, profile=b"", ppm=(2835, 2835)):
    """rows: the stored bytes (already in storage order); extra: bytes between the info header
    (and palette) and the pixel data."""
    pixels = b"".join(rows)
    offset = 14 + header_size + len(palette) + len(extra)
    profile_data = 0
    if profile:
        profile_data = header_size + len(palette) + len(extra) + len(pixels)
    info = info_header(width, height, bits, compression, header_size, colors, len(pixels), masks,
                       cs_type, intent, profile_data, len(profile), ppm)
    size = offset + len(pixels) + len(profile)
    return file_header(size, offset) + info + palette + extra + pixels + profile


def gray_palette(n):
    return b"".join(struct.pack("<BBBB", v, v, v, 0) for v in
                    [round(i * 255 / max(1, n - 1)) for i in range(n)])


def colour_palette(n):
    out = b""
    for i in range(n):
        out += struct.pack("<BBBB", (i * 53) & 0xFF, (i * 97 + 30) & 0xFF, (i * 31 + 200) & 0xFF, 0)
    return out


def main():
    folder = sys.argv[1]
    icc = open(sys.argv[2], "rb").read() if len(sys.argv) > 2 else b""
    files = {}

    # 16 bits, no bit fields: five bits per colour, opaque.
    w, h = 7, 5
    values = [0x7FFF, 0x4210, 0x0000, 0x7C00, 0x03E0, 0x001F, 0x1234]
    rows = []
    for y in range(h):
        rows.append(pad4(b"".join(struct.pack("<H", (values[(x + y) % len(values)] + 37 * y) & 0x7FFF)
                                  for x in range(w))))
    files["rgb555.bmp"] = bmp(w, h, 16, 0, rows)

    # 16 bits, 5-6-5 bit fields in a 108-byte header.
    values = [0x07E0, 0xF800, 0x001F, 0xFFFF, 0x0000, 0x8410, 0x1234, 0xABCD]
    rows = []
    for y in range(h):
        rows.append(pad4(b"".join(struct.pack("<H", (values[(x * 3 + y) % len(values)] + 101 * y) & 0xFFFF)
                                  for x in range(w))))
    files["rgb565_v4.bmp"] = bmp(w, h, 16, 3, rows, header_size=108, masks=(0xF800, 0x07E0, 0x001F, 0))
    # The same after a 40-byte header with three masks only: the pixel data follows them.
    three = struct.pack("<III", 0xF800, 0x07E0, 0x001F)
    files["rgb565_three_masks.bmp"] = bmp(w, h, 16, 3, rows, extra=three)
    # Three masks and then a colour table (for palette displays) of as many entries as the
    # header counts: the table's first entry is no alpha mask.
    table = b"".join(struct.pack("<BBBB", 255, 255, 255, 0) if i == 0 else struct.pack("<BBBB", i, 2 * i, 3 * i, 0)
                     for i in range(3))
    files["rgb565_three_masks_table.bmp"] = bmp(w, h, 16, 3, rows, extra=three + table, colors=3)

    # 32-bit bit fields with alpha in a 108-byte header.
    rows = []
    for y in range(h):
        rows.append(b"".join(struct.pack("<I", ((x * 40 + y) & 0xFF) << 24 | ((x * 30) & 0xFF) << 16 |
                                         ((y * 50) & 0xFF) << 8 | ((x * y * 9) & 0xFF)) for x in range(w)))
    files["argb32_v4.bmp"] = bmp(w, h, 32, 3, rows, header_size=108,
                                 masks=(0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000))
    files["xrgb32_three_masks_table.bmp"] = bmp(
        w, h, 32, 3, rows, extra=struct.pack("<III", 0x00FF0000, 0x0000FF00, 0x000000FF) + table, colors=3)

    # 32 bits without bit fields: fourth bytes all zero, and all zero but one.
    def bgr0(x, y, a):
        return struct.pack("<BBBB", (x * 20) & 0xFF, (y * 40) & 0xFF, (x * y * 7) & 0xFF, a)
    rows = [b"".join(bgr0(x, y, 0) for x in range(w)) for y in range(h)]
    files["bgr0_all_zero.bmp"] = bmp(w, h, 32, 0, rows)
    rows = [b"".join(bgr0(x, y, 200 if (x, y) == (3, 2) else 0) for x in range(w)) for y in range(h)]
    files["bgr0_one_alpha.bmp"] = bmp(w, h, 32, 0, rows)

    # RLE4: runs, an absolute run, a delta across rows, end of line and end of bitmap.
    w, h = 10, 4
    rle = b""
    rle += bytes([10, 0x12])                       # row 0: 1 2 1 2 ...
    rle += bytes([0, 0])
    rle += bytes([0, 5, 0x34, 0x56, 0x70, 0x00])   # row 1: absolute 3 4 5 6 7 ...
    rle += bytes([3, 0x99])                        #        then 9 9 9, rest by end of line
    rle += bytes([0, 0])
    rle += bytes([2, 0xAB])                        # row 2: A B, then a delta to row 3, x 4
    rle += bytes([0, 2, 2, 1])
    rle += bytes([4, 0xCD])                        # row 3: from x 4: C D C D
    rle += bytes([0, 0, 0, 1])
    files["rle4_delta.bmp"] = bmp(w, h, 4, 2, [rle], palette=colour_palette(16), colors=16)

    # RLE8 with a delta that moves past the end of its row.
    w, h = 6, 4
    rle = bytes([6, 3]) + bytes([0, 0])            # row 0: six of 3
    rle += bytes([2, 7]) + bytes([0, 2, 1, 1])     # row 1: 7 7, delta right 1 and down 1
    rle += bytes([0, 3, 9, 8, 7, 0])               # row 2 from x 3: 9 8 7
    rle += bytes([0, 0])
    rle += bytes([1, 5]) + bytes([0, 0]) + bytes([0, 1])
    files["rle8_delta.bmp"] = bmp(w, h, 8, 1, [rle], palette=colour_palette(256), colors=0)

    # Top-down rows: the same image as ImageMagick's bottom-up 24-bit file is made by the test.
    w, h = 5, 3
    def bgr(x, y):
        return struct.pack("<BBB", (x * 50) & 0xFF, (y * 80) & 0xFF, (x * 10 + y * 60) & 0xFF)
    top_first = [pad4(b"".join(bgr(x, y) for x in range(w))) for y in range(h)]
    files["top_down.bmp"] = bmp(w, -h, 24, 0, top_first)
    files["bottom_up.bmp"] = bmp(w, h, 24, 0, list(reversed(top_first)))

    # 124-byte headers: sRGB, and an embedded profile behind the pixel data.
    files["v5_srgb.bmp"] = bmp(w, h, 24, 0, list(reversed(top_first)), header_size=124,
                               cs_type=0x42475273, intent=4)
    if icc:
        files["v5_embedded.bmp"] = bmp(w, h, 24, 0, list(reversed(top_first)), header_size=124,
                                       cs_type=0x4445424D, intent=4, profile=icc)

    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
    print("\n".join(sorted(files)))


if __name__ == "__main__":
    main()
