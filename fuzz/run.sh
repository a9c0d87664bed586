#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer and runs each for a bounded
# time from a starting corpus made of the examples.  Usage: fuzz/run.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-${FUZZ_SECONDS:-60}}
build=${FUZZ_BUILD:-build-fuzz}

if ! command -v clang++ >/dev/null 2>&1; then
  echo "installing clang (Debian packages clang and libclang-rt-14-dev)"
  apt-get install -y -qq clang libclang-rt-14-dev >/dev/null
fi

cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DKARVO_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" --target fuzz_archgeo fuzz_exchange archgeo archstab archres >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/geo" "$work/exchange" fuzz/crashes

# Data-file corpus: the examples and the test data files.
for f in examples/*.dat tests/data/*.dat tests/data/*/*.dat; do
  [ -f "$f" ] && cp "$f" "$work/geo/$(echo "$f" | tr / _)"
done

# Exchange-file corpus: the files of a real run on each example, packed as
# five 32-bit lengths followed by 3.TMP 9.TMP 8.TMP 2.TMP 1.TMP.
pack() {
  python3 - "$@" <<'PY'
import struct, sys, os
out, d = sys.argv[1], sys.argv[2]
parts = []
for n in ("3.TMP", "9.TMP", "8.TMP", "2.TMP", "1.TMP"):
    p = os.path.join(d, n)
    parts.append(open(p, "rb").read() if os.path.exists(p) else b"")
with open(out, "wb") as f:
    f.write(b"".join(struct.pack("<I", len(p)) for p in parts))
    f.write(b"".join(parts))
PY
}
for f in examples/*.dat; do
  [ -f "$f" ] || continue
  run="$work/run-$(basename "$f" .dat)"
  mkdir -p "$run"
  (cd "$run" && "$OLDPWD/$build/archgeo" "$OLDPWD/$f" >/dev/null 2>&1 && "$OLDPWD/$build/archstab" >/dev/null 2>&1) || true
  pack "$work/exchange/$(basename "$f" .dat)" "$run"
done

# The inputs kept from earlier findings start the search too.
for f in tests/data/fuzz/exchange-*; do [ -f "$f" ] && cp "$f" "$work/exchange/"; done
for f in tests/data/fuzz/geo-*; do [ -f "$f" ] && cp "$f" "$work/geo/"; done

status=0
for target in fuzz_archgeo fuzz_exchange; do
  corpus="$work/geo"; [ "$target" = fuzz_exchange ] && corpus="$work/exchange"
  echo "== $target for ${seconds}s"
  if ! "$build/$target" "$corpus" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
        -artifact_prefix="$PWD/fuzz/crashes/" -print_final_stats=1 2>"$work/$target.log"; then
    status=1
    echo "$target found a failure: see fuzz/crashes/ and the log below"
    tail -40 "$work/$target.log"
  fi
  grep -E 'stat::number_of_executed_units|Done [0-9]+ runs' "$work/$target.log" | tail -2 || true
done
exit $status
