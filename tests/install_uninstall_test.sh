#!/usr/bin/env bash
# make uninstall removes exactly what the build installs, under a DESTDIR, and needs no
# build directory to do it.
#
#   tests/install_uninstall_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

DESTDIR=$stage cmake --install "$build" --prefix /opt/starsift >/dev/null
installed=$(cd "$stage" && find . -type f -o -type l | sort)
expected="./opt/starsift/bin/starsift
./opt/starsift/share/bash-completion/completions/starsift
./opt/starsift/share/man/man1/starsift.1
./opt/starsift/share/zsh/vendor-completions/_starsift"
if [ "$installed" != "$expected" ]; then
  printf 'installed:\n%s\nexpected:\n%s\n' "$installed" "$expected" >&2
  exit 1
fi

# BUILD names a folder that does not exist: uninstall must not need one. The make that
# runs the tests, if any, keeps its flags to itself.
env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL make -C "$source" uninstall DESTDIR="$stage" \
  PREFIX=/opt/starsift BUILD="$stage/no-build" >/dev/null
left=$(cd "$stage" && find . -type f -o -type l)
if [ -n "$left" ]; then
  printf 'left after make uninstall:\n%s\n' "$left" >&2
  exit 1
fi
echo "install and uninstall agree"
