#!/usr/bin/env bash
# Builds the libFuzzer programs of the readers with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer into ./build-fuzz and runs each a short while, grown from small
# seeds made here (ImageMagick, cjpeg, a native document written byte by byte, and the camera
# files that the RAW readers' tests in ./build write when asked).
#   scripts/fuzz_smoke.sh [seconds per fuzzer]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-15}
out=build-fuzz
raw_families=(arw cr2 crw dng kdc mos nef orf pef raf rw2 srw)
fuzzers=(png_fuzzer tiff_fuzzer psd_fuzzer jpeg_fuzzer tavno_fuzzer tags_fuzzer bmp_fuzzer hdr_fuzzer
  preset_fuzzer settings_state_fuzzer "${raw_families[@]/%/_fuzzer}")
cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DMATTECORE_SANITIZE=address -DMATTECORE_FUZZ=ON -DMATTECORE_BUILD_BENCH=OFF -DMATTECORE_FUZZ_SECONDS="$seconds" >/dev/null
cmake --build "$out" --parallel "$(nproc)" --target "${fuzzers[@]}"

seeds="$out/fuzz-seeds"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
convert -size 19x13 gradient:red-blue "$seeds/png_fuzzer/rgb.png"
convert -size 9x7 -depth 16 gradient:white-black -alpha set -channel A -evaluate set 50% "$seeds/png_fuzzer/gray_alpha16.png"
convert -size 9x7 plasma:fractal -colors 5 "$seeds/png_fuzzer/palette.png"
convert -size 17x11 gradient:green-yellow -compress lzw "$seeds/tiff_fuzzer/lzw.tif"
convert -size 17x11 gradient:green-yellow -depth 16 -compress zip -define tiff:tile-geometry=16x16 "$seeds/tiff_fuzzer/tiled16.tif"
convert -size 17x11 gradient:green-yellow -colorspace CMYK "$seeds/tiff_fuzzer/cmyk.tif"
cp "$seeds/tiff_fuzzer/lzw.tif" "$seeds/tags_fuzzer/"
# Most camera files are TIFF underneath: a plain one is where the RAW readers start from. A
# plain one stops at each format's marks, so the files of every layout that the readers' own
# tests build are seeds too, from the program's build (scripts/build.sh) when it is there.
for family in "${raw_families[@]}"; do
  cp "$seeds/tiff_fuzzer/lzw.tif" "$seeds/${family}_fuzzer/"
  tests="build/tests/formats/raw/formats_raw_${family}_tests"
  if [ ! -x "$tests" ]; then
    echo "fuzz_smoke: $tests is not built; the ${family} fuzzer starts from the plain TIFF alone" >&2
  elif ! QT_QPA_PLATFORM=offscreen MATTECORE_FUZZ_SEEDS="$seeds/${family}_fuzzer" "$tests" >/dev/null 2>&1; then
    echo "fuzz_smoke: $tests failed; the ${family} fuzzer has the seeds it wrote before that" >&2
  fi
done
convert -size 13x9 gradient:red-blue "$seeds/bmp_fuzzer/rgb24.bmp"
convert -size 13x9 gradient:red-blue -colors 16 -type Palette "BMP3:$seeds/bmp_fuzzer/palette.bmp"
convert -size 13x9 gradient:red-blue -alpha set -channel A -evaluate set 50% "$seeds/bmp_fuzzer/rgba.bmp"
convert -size 13x9 gradient:red-blue "$seeds/hdr_fuzzer/rgbe.hdr"
convert -size 12x10 xc:red \( -size 6x5 xc:blue \) "$seeds/psd_fuzzer/layers.psd"
convert -size 24x16 gradient:red-blue "$tmp/in.ppm"
convert -size 24x16 gradient:white-black "$tmp/gray.pgm"
cjpeg "$tmp/in.ppm" >"$seeds/jpeg_fuzzer/baseline.jpg"
cjpeg -progressive "$tmp/gray.pgm" >"$seeds/jpeg_fuzzer/progressive.jpg"
cjpeg -restart 1 -sample 1x1 "$tmp/in.ppm" >"$seeds/jpeg_fuzzer/restart.jpg"
cjpeg -arithmetic "$tmp/in.ppm" >"$seeds/jpeg_fuzzer/arithmetic.jpg"
# The XML files users swap: the built-in theme's palettes and a preset of colour lists.
cp resources/TavnoStyle/DarkStyle/Standard.palette resources/TavnoStyle/DarkStyle/Extended.palette "$seeds/preset_fuzzer/"
printf '%s\n' '<?xml version="1.0"?>' '<Mattecore_Preset version="1.0"><group_def name="Drop Colors">' \
  '<param_def type="10" name="(value)" value="255/0/0;0/128/255"/><param_def type="2" name="(count)" value="7"/>' \
  '<param_def type="26" name="p" value="1.5;2"/></group_def></Mattecore_Preset>' >"$seeds/preset_fuzzer/colours.xml"
# The states the program keeps in its settings, as its own widgets and stores write them.
QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 SETTINGS_STATE_SEEDS="$seeds/settings_state_fuzzer" \
  "$out/tests/filedialog/settings_state_fuzzer"
# A native document: a composite of uniform channels and a state with one text layer.
python3 - "$seeds/tavno_fuzzer/text.tavno" <<'PY'
import struct, sys, zlib
le16 = lambda v: struct.pack('<H', v)
le32 = lambda v: struct.pack('<I', v & 0xFFFFFFFF)
f32 = lambda v: struct.pack('<f', v)
f64 = lambda v: struct.pack('<d', v)
utf16z = lambda s: s.encode('utf-16-le') + b'\0\0'
def block(header, subs):
    entries = b''.join(le32(tag) + le32(len(data)) for tag, data in subs)
    crc = zlib.crc32(entries) if entries else 0
    return header + b''.join(data for _, data in subs) + entries + le32(crc) + le32(len(entries) + 4)
def layer(id, name, mode=2):
    return (le32(id) + utf16z(name) + le32(1) + le32(0) + le32(0) * 4 + le32(0x201C) + le32(mode) + f32(1.0)
            + bytes([0, 0, 255, 255, 0, 0, 255, 255]) + b'\0')
uniform = le32(8) + le32(8) + bytes([0xFF]) + b'M' + b'\x80'
composite = block(le32(0x1C), [(25, uniform)] * 3)
html = '<p>Fuzz <i>text</i></p>'.encode('utf-16-le')
text = block(layer(1, 't') + le32(0) + le32(0) + f32(0) + f64(1) + f64(1) + f64(0) + f64(0) + f64(72) + f64(72) + b'\1',
             [(8, utf16z('DejaVu Sans') + f32(9) + le32(50) + b'\0' + b'\x08'), (7, le32(len(html)) + zlib.compress(html))])
root = block(layer(0, '', 1), [(0x800009, text)])
snapshot = block(utf16z('s') + le32(8) + le32(8) + le32(0x201C) + bytes([0xFF]) + le32(0), [(0x800006, root)])
open(sys.argv[1], 'wb').write(b'Tavno\r\n\0' + block(le16(0), [(0x800001, composite), (0x80000D, snapshot)]))
PY
ctest --test-dir "$out" -R '\.smoke$' --output-on-failure --parallel "$(nproc)"
