#!/usr/bin/env bash
# Fuzzes the metadata tag readers and writers with libFuzzer (clang), seeded with a TIFF that
# ImageMagick makes and exiftool tags (EXIF, GPS, IPTC, XMP) when both are installed. The tag sources are built instrumented; the rest
# of the format layer comes from the Release build in ./build.
#   scripts/fuzz_tags.sh [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
out=build-fuzz
mkdir -p "$out/corpus"
srcs=(src/formats/tags/TagsFileStruct.cpp src/formats/tags/TagsDirectoryReaders.cpp src/formats/tags/TagNames.cpp
      src/formats/tags/TagsIPTC.cpp src/formats/tags/TagsDirectoryWriter.cpp src/formats/tags/TagWriterTables.cpp
      src/formats/tags/Rational.cpp src/formats/tags/Local8Bit.cpp tests/formats/tags/tags_fuzzer.cpp)
libs=(build/src/formats/libmattecore_formats.a build/src/document/libmattecore_document.a
      build/src/processing/libmattecore_processing.a build/src/colour/libmattecore_colour.a
      build/src/core/libmattecore_core.a)
clang++ -std=c++17 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -Isrc $(pkg-config --cflags Qt5Core Qt5Gui) "${srcs[@]}" \
  -Wl,--start-group "${libs[@]}" -Wl,--end-group \
  $(pkg-config --libs Qt5Core Qt5Gui Qt5Widgets) -lz -ltbb -o "$out/tags_fuzzer"
seeds=()
if command -v convert-im6.q16 >/dev/null && command -v exiftool >/dev/null; then
  mkdir -p "$out/seeds"
  convert-im6.q16 -size 4x4 xc:blue "$out/seeds/tagged.tif"
  exiftool -q -overwrite_original -Make=Nikon -DateTimeOriginal="2020:01:02 03:04:05" -FNumber=2.8 \
    -GPSLatitude=52.5 -GPSLatitudeRef=N -IPTC:Keywords=a -IPTC:Keywords=b -XMP:Title=T "$out/seeds/tagged.tif"
  seeds+=("$out/seeds")
fi
ASAN_OPTIONS=allocator_may_return_null=1:detect_leaks=0 QT_QPA_PLATFORM=offscreen \
  "$out/tags_fuzzer" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 -timeout=10 \
  "$out/corpus" "${seeds[@]}"
