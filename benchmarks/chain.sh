#!/usr/bin/env bash
# Runs the whole chain on the generated 99-case (the most the listing holds), 199 + 199 voussoir data file
# and prints the wall time and the peak memory of each program.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${BUILD:-build}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 benchmarks/make_chain_data.py "$work/chain.dat" 99
cd "$work"
for step in "archgeo chain.dat" "archstab" "archres"; do
  prog=${step%% *}
  args=${step#"$prog"}
  /usr/bin/time -f "$prog: wall %e s, peak memory %M KB" "$build/$prog" $args >/dev/null 2>time.txt || {
    cat time.txt; echo "$prog did not end normally"; exit 1; }
  tail -1 time.txt
done
ls -l 0.TMP 1.TMP 2.TMP 8.TMP | awk '{print $9": "$5" bytes"}'
