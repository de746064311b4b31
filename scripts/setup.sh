#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#
# Installs the Debian packages that building, running and testing need.
# The one list of the project's system dependencies; safe to run again.
set -euo pipefail

packages=(
  # build
  cmake g++ make pkg-config
  qt6-base-dev qt6-multimedia-dev libgl-dev
  # the operator's statistics page: Qt Charts (whose CMake package needs Qt OpenGL's)
  qt6-charts-dev libqt6opengl6-dev
  libsodium-dev
  # msgfmt and xgettext: the operator messages' catalogues, built and checked.
  gettext
  # the usage statistics' store, and its export as a workbook (muhe-bank stats)
  libsqlite3-dev libxlsxwriter-dev
  # the kiosk unit's readiness and watchdog (sd_notify)
  libsystemd-dev
  # the bank tool's import: zip and XML of xlsx workbooks, Unicode normalisation,
  # traditional to simplified Chinese, and the equivalent-ideograph table read at build time
  libzip-dev libexpat1-dev libicu-dev libopencc-dev libopencc-data unicode-data
  # the bank tool's layout check: glyph advances from the quiz's font files
  libfreetype-dev libfontconfig-dev
  # the bank tool's pictures: Debian's decoders and encoders of JPEG (BMP through
  # libturbojpeg's loader), PNG, GIF and WebP, and the EXIF orientation
  libjpeg62-turbo-dev libturbojpeg0-dev libpng-dev libgif-dev libwebp-dev libexif-dev
  # Qt Multimedia's playback backend
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  # Qt's own texts in Chinese (the message boxes' buttons)
  qt6-translations-l10n
  # the faces behind the window's font names
  fonts-noto-cjk fonts-arphic-ukai fonts-dejavu-core fonts-liberation2
  # tests, lint, fuzzing and benchmarks
  libgtest-dev clang clang-format clang-tidy libclang-rt-dev libbenchmark-dev openssl
  # fault injection: muhe-bank pack killed at each of its system calls
  strace
  # gnumeric's ssconvert reads the statistics workbook back in the tests
  gnumeric
  # a bus of the tests' own, on which a stand-in for udisks2 answers the panel
  dbus-daemon
  # the benchmarks' peak memory of whole processes; scripts/import-bench.sh and
  # scripts/make-xlsx.py
  time python3
  # the picture fixtures' generator, tests/data/pictures/make-pictures.py
  python3-pil
  # the Debian package and its test (a fresh Debian root, screenshots from Xvfb's file;
  # systemd-nspawn boots the root for the kiosk unit)
  dpkg-dev file lintian appstream debootstrap netpbm systemd-container
  # the package test's sticks: a FAT image filled without a mount, and an ext4 one; fusefat where the kernel has no FAT
  dosfstools mtools e2fsprogs fusefat
  # groff formats the manual pages in their test; man-db shows them as installed
  groff-base man-db
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  sudo=(sudo)
fi
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
