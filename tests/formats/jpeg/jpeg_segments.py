#!/usr/bin/env python3
"""Walks the segments of a JPEG file and prints one line per segment up to the first scan:
the marker's name, the segment's length field and, for application segments, what identifies
them ("APP2 65535 ICC_PROFILE 1 2"). SOI and the first SOS are printed as their names."""
import sys

NAMES = {0xD8: "SOI", 0xDA: "SOS", 0xD9: "EOI", 0xDB: "DQT", 0xC4: "DHT", 0xC0: "SOF0",
         0xC1: "SOF1", 0xC2: "SOF2", 0xDD: "DRI", 0xFE: "COM"}


def name(marker):
    if 0xE0 <= marker <= 0xEF:
        return "APP%d" % (marker - 0xE0)
    return NAMES.get(marker, "0x%02X" % marker)


def main(path):
    data = open(path, "rb").read()
    if data[:2] != b"\xff\xd8":
        print("NOT-JPEG")
        return 1
    print("SOI")
    i = 2
    while i + 4 <= len(data):
        if data[i] != 0xFF:
            print("BAD-MARKER-AT %d" % i)
            return 1
        marker = data[i + 1]
        length = (data[i + 2] << 8) | data[i + 3]
        payload = data[i + 4:i + 2 + length]
        line = "%s %d" % (name(marker), length)
        if marker == 0xE0:
            line += " %s unit=%d x=%d y=%d" % (payload[:4].decode("latin-1"), payload[7],
                                               (payload[8] << 8) | payload[9], (payload[10] << 8) | payload[11])
        elif marker == 0xE1:
            line += " " + payload[:4].decode("latin-1")
        elif marker == 0xE2 and payload[:12] == b"ICC_PROFILE\x00":
            line += " ICC_PROFILE %d %d" % (payload[12], payload[13])
        elif marker == 0xED:
            line += " " + payload[:payload.find(b"\x00")].decode("latin-1")
        elif marker == 0xEE:
            line += " " + payload[:5].decode("latin-1")
        print(line)
        if marker == 0xDA:
            break
        i += 2 + length
    if not data.rstrip(b"\x00").endswith(b"\xff\xd9"):
        print("NO-EOI")
        return 1
    print("EOI")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
