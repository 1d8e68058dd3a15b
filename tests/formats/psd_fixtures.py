#!/usr/bin/python3
"""PSD files written by psd-tools, and psd-tools' own decode of a file's merged image.

  psd_fixtures.py make MODE COMPRESSION IN.ppm OUT.psd   MODE is RGB, L or CMYK; 0 raw, 1 RLE
  psd_fixtures.py merged FILE MODE                        raw 8-bit samples of topil() on stdout
  psd_fixtures.py records FILE                            the layer records and their decoded
                                                          channels (hex) as JSON on stdout
"""
import json
import sys
import warnings

from PIL import Image
from psd_tools import PSDImage
from psd_tools.constants import Compression


def main():
    warnings.simplefilter("ignore")
    if sys.argv[1] == "make":
        mode, compression, source, target = sys.argv[2], int(sys.argv[3]), sys.argv[4], sys.argv[5]
        image = Image.open(source).convert(mode)
        PSDImage.frompil(image, compression=Compression(compression)).save(target)
    elif sys.argv[1] == "merged":
        image = PSDImage.open(sys.argv[2]).topil()
        if image.mode != sys.argv[3]:
            image = image.convert(sys.argv[3])
        sys.stdout.buffer.write(image.tobytes())
    elif sys.argv[1] == "records":
        from psd_tools.psd import PSD
        with open(sys.argv[2], "rb") as f:
            psd = PSD.read(f)
        section = psd.layer_and_mask_information
        info = section.layer_info
        if (info is None or not info.layer_records) and section.tagged_blocks is not None:
            from psd_tools.constants import Tag
            for tag in (Tag.LAYER_16, Tag.LAYER_32):
                if tag in section.tagged_blocks:
                    info = section.tagged_blocks.get_data(tag)
        out = []
        for record, channels in zip(info.layer_records, info.channel_image_data):
            layer = {"rect": [record.left, record.top, record.right, record.bottom],
                     "opacity": record.opacity, "key": record.blend_mode.value.decode("latin1"),
                     "name": record.name, "channels": [],
                     "protected": bool(record.flags.transparency_protected),
                     "visible": bool(record.flags.visible)}
            for entry, data in zip(record.channel_info, channels):
                w, h = record.width, record.height
                if entry.id == -2:
                    w, h = record.mask_data.width, record.mask_data.height
                decoded = data.get_data(w, h, psd.header.depth, psd.header.version)
                layer["channels"].append([int(entry.id), entry.length, decoded.hex()])
            out.append(layer)
        sys.stdout.write(json.dumps(out))
    else:
        sys.exit(2)


if __name__ == "__main__":
    main()
