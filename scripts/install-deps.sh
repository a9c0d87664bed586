#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need when they are
# missing.  Called by `make build`; safe to run again (it only looks when
# everything is there).  When it cannot install (no apt-get, no root and no
# sudo, no network), it says which packages to install and stops with 1.
set -uo pipefail

# package: a file whose presence shows it is installed
declare -A marker=(
  [cmake]=/usr/bin/cmake
  [g++]=/usr/bin/g++
  [libgtest-dev]=/usr/include/gtest/gtest.h
  [coinor-libclp-dev]=/usr/include/coin/ClpSimplex.hpp
  [nlohmann-json3-dev]=/usr/include/nlohmann/json.hpp
  [python3-jsonschema]=/usr/lib/python3/dist-packages/jsonschema/__init__.py
  [pkg-config]=/usr/bin/pkg-config
  [poppler-utils]=/usr/bin/pdfinfo
  [gcovr]=/usr/bin/gcovr
)

missing=()
for p in "${!marker[@]}"; do
  [ -e "${marker[$p]}" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "install-deps: installing ${missing[*]}" >&2
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then SUDO="sudo -n"; else SUDO="none"; fi
fi
if [ "$SUDO" != "none" ] && command -v apt-get >/dev/null 2>&1; then
  if $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null 2>&1 ||
     { $SUDO apt-get update -qq >/dev/null 2>&1 &&
       $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null 2>&1; }; then
    exit 0
  fi
fi
echo "install-deps: could not install the Debian packages: ${missing[*]}" >&2
echo "install-deps: install them with: sudo apt-get install ${missing[*]}" >&2
exit 1
