#!/usr/bin/env bash
# Makes sure the packages that build Starsift are installed (Debian).
# As root it installs what is missing; otherwise it prints the command to run.
# Without an argument it wants what builds the program; with "test" also GoogleTest,
# libvterm and clang, with "bench" Google Benchmark and libvterm, with "fuzz" clang and
# its libFuzzer.
#
#   scripts/install-deps.sh [test|bench|fuzz]
set -euo pipefail

packages=(g++ cmake make pkg-config libncurses-dev)
case "${1:-}" in
  "") ;;
  test) packages+=(libgtest-dev libvterm-dev clang) ;;
  bench) packages+=(libbenchmark-dev libvterm-dev) ;;
  fuzz) packages+=(clang libclang-rt-14-dev) ;;
  *)
    echo "usage: $0 [test|bench|fuzz]" >&2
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

if [ "$(id -u)" -eq 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}"
else
  echo "Starsift needs these packages: ${missing[*]}" >&2
  echo "Install them with:" >&2
  echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
