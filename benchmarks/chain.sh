#!/usr/bin/env bash
# Runs the whole chain on the generated 99-case (the most the listing holds),
# 199 + 199 voussoir data file and prints the wall time and the peak memory of
# each program.  archstab and archres each run twice side by side, on one
# thread (KARVO_JOBS=1) and on all the hardware threads, with a check that
# both wrote the same files; the chain total uses the runs on all threads.
# archstab's speed-up is then taken from the medians of many runs of each
# (RUNS, default 21), archres's from the two runs.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=$(cd "${BUILD:-build}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$root/benchmarks/make_chain_data.py" "$work/chain.dat" 99
cd "$work"
threads=$(nproc)

# run LABEL ENV PROGRAM ARGS...: prints "LABEL: wall W s, peak memory M KB",
# leaves the wall time in $wall and the largest peak memory so far in $largest.
largest=0
run() {
  local label=$1 env=$2; shift 2
  env $env /usr/bin/time -f "%e %M" "$@" >/dev/null 2>time.txt || {
    cat time.txt; echo "$label did not end normally"; exit 1; }
  read -r wall memory < <(tail -1 time.txt)
  echo "$label: wall $wall s, peak memory $memory KB"
  if [ "$memory" -gt "$largest" ]; then largest=$memory; fi
}

run archgeo "" "$build/archgeo" chain.dat; geo=$wall
cp 0.TMP 0.TMP.geo  # archres appends to the listing archgeo began
run "archstab (KARVO_JOBS=1)" "KARVO_JOBS=1" "$build/archstab"
mv 1.TMP 1.TMP.one
run "archstab (KARVO_JOBS=$threads)" "KARVO_JOBS=$threads" "$build/archstab"; all=$wall
cmp -s 1.TMP 1.TMP.one || { echo "1.TMP differs between one and $threads threads"; exit 1; }
run "archres (KARVO_JOBS=1)" "KARVO_JOBS=1" "$build/archres"; resOne=$wall
mv 0.TMP 0.TMP.one; mv 7.TMP 7.TMP.one; cp 0.TMP.geo 0.TMP
run "archres (KARVO_JOBS=$threads)" "KARVO_JOBS=$threads" "$build/archres"; res=$wall
cmp -s 0.TMP 0.TMP.one && cmp -s 7.TMP 7.TMP.one || { echo "0.TMP or 7.TMP differs between one and $threads threads"; exit 1; }
# archstab's run is about a tenth of a second on one thread and a hundredth
# on all: /usr/bin/time's 10 ms cannot show the ratio.  RUNS runs of each
# (default 21), one thread and all threads alternately so that both see the
# same load, timed in microseconds from the start of the process to its end;
# the medians give the speed-up.
echo "load average before the archstab runs: $(cut -d' ' -f1-3 /proc/loadavg) on $threads threads"
python3 - "$build/archstab" "$threads" "${RUNS:-21}" <<'PY'
import os, statistics, subprocess, sys, time
program, threads, runs = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
walls = {1: [], threads: []}
for _ in range(runs):
    for jobs in (1, threads):
        start = time.perf_counter()
        subprocess.run([program], env=dict(os.environ, KARVO_JOBS=str(jobs)), stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        walls[jobs].append(1000 * (time.perf_counter() - start))
for jobs in (1, threads):
    w = sorted(walls[jobs])
    print("archstab (KARVO_JOBS=%d), %d runs: median %.1f ms (fastest %.1f, slowest %.1f)" % (jobs, runs, statistics.median(w), w[0], w[-1]))
print("archstab speed-up on %d threads (medians): %.2f (target at least %.1f = 0.6 x threads)"
      % (threads, statistics.median(walls[1]) / statistics.median(walls[threads]), 0.6 * threads))
PY
awk -v all="$all" -v n="$threads" -v geo="$geo" -v res="$res" -v resOne="$resOne" 'BEGIN {
  printf "archres speed-up on %d threads (it lays out on 8 at most): %.2f\n", n, resOne / res
  printf "whole chain on all threads: wall %.2f s (target at most 0.3 s)\n", geo + all + res }'
ls -l 0.TMP 1.TMP 2.TMP 8.TMP | awk '{print $9": "$5" bytes"}'
# The same data file through karvo: the chain again, then the pictures and
# the data files (results.json, lines-NN.csv) read back from the exchange
# files; the difference with the three programs above is their cost.
run "karvo (chain, pictures, data files)" "" "$build/karvo" chain.dat --workdir karvo-run
ls -l karvo-run/results.json | awk '{print $9": "$5" bytes"}'
cat karvo-run/lines-*.csv | wc -c | awk '{print "lines-NN.csv, all cases: "$1" bytes"}'

# The assessment on a smaller arch (60 + 60 voussoirs, the same 99 cases):
# the capacity factors of every case, and a tandem moved across the arch in
# about 100 positions with the capacity at each; both on all threads.
python3 "$root/benchmarks/make_chain_data.py" small.dat 99 60
echo "load average before the assessment: $(cut -d' ' -f1-3 /proc/loadavg) on $threads threads"
run "karvo capacity (60 + 60 voussoirs, 99 cases)" "" "$build/karvo" capacity small.dat --workdir capacity
run "karvo sweep (60 + 60 voussoirs, about 100 positions)" "" "$build/karvo" sweep small.dat --vehicle 100@0,100@1.3 --step 0.112 --workdir sweep
echo "targets: capacity and sweep each under 1 s wall, peak memory at most 16 MB"
echo "largest peak memory of a program above: $largest KB (at most 16000 KB)"
