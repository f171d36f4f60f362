#!/usr/bin/env bash
# Makes sure the packages that build Starsift are installed (Debian).
# As root it installs what is missing; otherwise, and always with --check, it prints the
# command to run and fails.
# Without an argument it wants what builds the program; with "test" also GoogleTest,
# libvterm, clang, zsh (for its completion test) and the locale sources the tests compile a
# locale from, with "bench" Google Benchmark and libvterm, with "fuzz" clang and its
# libFuzzer, with "deb" what builds the Debian package (the Build-Depends of
# debian/control).
#
#   scripts/install-deps.sh [--check] [test|bench|fuzz|deb]
set -euo pipefail

install=yes
if [ "${1:-}" = "--check" ]; then
  install=no
  shift
fi
packages=(g++ cmake make pkg-config libncurses-dev)
case "${1:-}" in
  "") ;;
  test) packages+=(libgtest-dev libvterm-dev clang locales zsh) ;;
  bench) packages+=(libbenchmark-dev libvterm-dev) ;;
  fuzz) packages+=(clang libclang-rt-14-dev) ;;
  deb) packages+=(dpkg-dev debhelper libgtest-dev libvterm-dev locales) ;;
  *)
    echo "usage: $0 [--check] [test|bench|fuzz|deb]" >&2
    exit 2
    ;;
esac
missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$install" = yes ] && [ "$(id -u)" -eq 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}"
else
  echo "Starsift needs these packages: ${missing[*]}" >&2
  echo "Install them with:" >&2
  if [ "$(id -u)" -eq 0 ]; then
    echo "  apt-get update && apt-get install -y ${missing[*]}" >&2
  else
    echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
  fi
  exit 1
fi
