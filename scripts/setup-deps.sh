#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need (Debian 12).
# Skips apt entirely when everything is already there.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  libsoci-dev libsqlite3-dev
  # SOCI's PostgreSQL backend needs libpq's header; the server itself runs a
  # throwaway cluster for the tests (scripts/test-postgresql.sh).
  libpq-dev postgresql
  libfmt-dev libcli11-dev
  # Chinese collation (pinyin order) for sorted lists.
  libicu-dev
  # Template files (JSON) are read and written with RapidJSON.
  rapidjson-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang-format
  # The fuzz targets: clang with libFuzzer and its sanitizer runtimes.
  clang libclang-rt-14-dev
  # The Qt front end; a CJK font for the Chinese captions; xvfb-run for a
  # real window on a machine without a display.
  qt6-base-dev libgl-dev fonts-noto-cjk xvfb xauth
  # The X11 window manager's hints Qt does not keep up to date (the help's owner).
  libxcb1-dev
  # A real window manager for the desktop tests, and the user they play
  # (xdotool) and read the windows with (xwininfo, xprop).
  openbox xdotool x11-utils
  # The Debian package: its library dependencies (dpkg-shlibdeps, file), and
  # Qt's X11 platform plugin that the installed program needs.
  dpkg-dev file qt6-qpa-plugins
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
