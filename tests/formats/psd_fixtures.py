#!/usr/bin/python3
"""PSD files written by psd-tools, and psd-tools' own decode of a file's merged image.

  psd_fixtures.py make MODE COMPRESSION IN.ppm OUT.psd   MODE is RGB, L or CMYK; 0 raw, 1 RLE
  psd_fixtures.py merged FILE MODE                        raw 8-bit samples of topil() on stdout
"""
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
    else:
        sys.exit(2)


if __name__ == "__main__":
    main()
