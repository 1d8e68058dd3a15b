#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Mattecore needs.
# Idempotent: when everything is present it only checks and returns.
set -euo pipefail

# Toolchain and build.
BUILD_PACKAGES=(
  g++ cmake ninja-build ccache pkg-config make git ca-certificates
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  clang libclang-rt-14-dev
)

# Libraries the program links, and Qt's own translations (built into the program).
PROGRAM_PACKAGES=(
  qtbase5-dev qtbase5-private-dev qtbase5-dev-tools libqt5opengl5-dev
  libqt5webkit5-dev qttools5-dev qttools5-dev-tools libqt5svg5-dev
  qtchooser qt5-qmake
  libtbb-dev zlib1g-dev libjpeg62-turbo-dev libtiff-dev libdeflate-dev libminizip-dev libboost-dev
  libgl-dev libglu1-mesa-dev
  libsecret-1-dev
  libxcb1-dev libfontconfig-dev libice-dev
  qttranslations5-l10n
)

# Running without a display: virtual X server, Mesa software OpenGL, fonts (DejaVu covers the
# Latin and Cyrillic languages, IPA Gothic the Japanese interface).
# The Wayland tests run natively on a headless Weston of their own.
RUNTIME_PACKAGES=(
  xvfb xauth libgl1-mesa-dri libglx-mesa0 mesa-utils
  weston qtwayland5
  fonts-dejavu-core fonts-liberation2 fontconfig fonts-ipafont-gothic
)

# Test-only references: never linked by the program.
TEST_PACKAGES=(
  liblcms2-dev liblcms2-utils
  libopencv-core-dev libopencv-imgproc-dev
  libeigen3-dev libboost-graph-dev
  libopencv-ml-dev python3-skimage gegl
  icc-profiles-free colord-data libgs-common
  zip python3
  libpixman-1-dev imagemagick libimage-exiftool-perl
  libpng-dev pngcheck
  xclip
  libjpeg-turbo-progs
  libraw-dev libraw-bin
  libopencv-imgcodecs-dev libopencv-contrib-dev
  libtiff-tools python3-tifffile
  python3-psd-tools python3-fonttools locales
  openssl dbus gnome-keyring python3-oauthlib
  poppler-utils
  exfatprogs exfat-fuse fuse
  faketime
  xdotool
  # xrandr: the window tests change the virtual screen's size; time: the benches' peers' peaks.
  x11-xserver-utils time
  libsm-dev
  desktop-file-utils shared-mime-info
)

ALL=("${BUILD_PACKAGES[@]}" "${PROGRAM_PACKAGES[@]}" "${RUNTIME_PACKAGES[@]}" "${TEST_PACKAGES[@]}")

missing=()
for p in "${ALL[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
echo "setup: installing ${missing[*]}"
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
