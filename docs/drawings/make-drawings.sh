#!/usr/bin/env bash
# Draws the pictures of the curve pieces of docs/data-file.md: each
# typeNN.dat runs through the whole chain and its first load case's picture
# becomes typeNN.svg.  Usage: docs/drawings/make-drawings.sh [BUILD]
set -euo pipefail
build=$(cd "${1:-$(dirname "$0")/../../build}" && pwd)
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for data in type*.dat; do
  name=$(basename "$data" .dat)
  "$build/karvo" "$data" --workdir "$work/$name" > "$work/$name.log" 2>&1 || { cat "$work/$name.log"; exit 1; }
  cp "$work/$name/case-01.svg" "$name.svg"
done
