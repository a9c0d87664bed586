#!/usr/bin/env bash
# Rewrites the expected outputs of the examples from a build: run only when a
# change of results is intended, and review the differences (git diff --stat,
# cmp -l) before committing them.  Usage: tests/data/expected/regenerate.sh [BUILD]
set -euo pipefail
cd "$(dirname "$0")/../../.."
build=$(cd "${1:-build}" && pwd)
for f in examples/*.dat; do
  name=$(basename "$f" .dat)
  out="tests/data/expected/$name"
  rm -rf "$out"
  mkdir -p "$out"
  (cd "$out" && "$build/archgeo" "../../../../$f" >/dev/null && "$build/archstab" >/dev/null && "$build/archres" >/dev/null)
  rm -f "$out/KARVO.TMP"
done
