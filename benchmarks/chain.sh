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
# The same data file through karvo: the chain again, then the pictures and
# the data files (results.json, lines-NN.csv) read back from the exchange
# files; the difference with the three programs above is their cost.
/usr/bin/time -f "karvo (chain, pictures, data files): wall %e s, peak memory %M KB" \
  "$build/karvo" chain.dat --workdir karvo-run >/dev/null 2>time.txt || {
  cat time.txt; echo "karvo did not end normally"; exit 1; }
tail -1 time.txt
ls -l karvo-run/results.json | awk '{print $9": "$5" bytes"}'
cat karvo-run/lines-*.csv | wc -c | awk '{print "lines-NN.csv, all cases: "$1" bytes"}'
