#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those
# missing, saying on standard error what it installs as it goes.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config bison flex
  # the sanitizer build: its runtimes and libFuzzer, llvm-symbolizer for
  # named frames in its reports, and its linker (the first lld whose packed
  # relocations name the C library version that reads them)
  clang libclang-rt-14-dev llvm lld-15
  libgtest-dev libgmock-dev libbenchmark-dev
  libx11-dev libxt-dev libxext-dev libxtst-dev libxfixes-dev libmotif-dev uil
  xvfb xdotool x11-utils xclip xfonts-base xfonts-75dpi
  # a reparenting window manager: the dialogs tested as a desktop frames them
  twm
  libnss-wrapper
  # the sources localedef builds the tests' GB18030 locale from
  locales
  # mkfs.ext4: a small ext4 image the full-disk tests fill
  e2fsprogs
  # the test command's own tests check its scripts with it
  shellcheck
)
# One question to the package database for all of them: it names each
# package it knows with its state, and exits non-zero when it knows some
# not at all (those are missing like any other).
declare -A installed=()
while read -r name state; do
  if [ "$state" = "install ok installed" ]; then installed[$name]=1; fi
done < <(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null || true)
missing=()
for p in "${packages[@]}"; do
  [ -n "${installed[$p]:-}" ] || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all ${#packages[@]} packages are installed" >&2
  exit 0
fi
export DEBIAN_FRONTEND=noninteractive
echo "setup: updating the package lists" >&2
apt-get update -qq
for p in "${missing[@]}"; do
  echo "setup: installing $p" >&2
  apt-get install -y -qq --no-install-recommends "$p" >&2
done
