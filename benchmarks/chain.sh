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
# on all: /usr/bin/time's 10 ms cannot show the ratio.  RUNS rounds (default
# 21), each timing in microseconds one run on one thread, one on all threads
# and the machine's own ceiling: as many one-thread runs as threads, each in
# a directory of its own with copies of the files archstab reads, started at
# once.  Those runs do the same arithmetic, each on its own, so the ratio of
# their wall time to that of one run alone is what the machine (cores shared
# with the other guests, memory, the kernel's start of a process) takes from
# N times the work on N cores; N x alone / at once is the most the threads
# can give.  Every run is a child forked before the clock starts and held on
# a pipe until all are released, so the clock sees archstab only.  The
# medians give the figures.
echo "load average before the archstab runs: $(cut -d' ' -f1-3 /proc/loadavg) on $threads threads"
for ((k = 0; k < threads; ++k)); do
  mkdir -p "ceiling/$k"
  for f in 3.TMP 8.TMP 9.TMP par.tmp; do if [ -e "$f" ]; then cp "$f" "ceiling/$k/"; fi; done
done
python3 - "$build/archstab" "$threads" "${RUNS:-21}" <<'PY'
import filecmp, os, statistics, sys, time
program, threads, runs = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])

def timed(directories, jobs):
    """Milliseconds from the release of one archstab per directory to the end of the last."""
    gate, release = os.pipe()
    children = []
    for directory in directories:
        pid = os.fork()
        if pid == 0:
            os.close(release)
            os.chdir(directory)
            null = os.open(os.devnull, os.O_RDWR)
            for fd in (0, 1, 2):
                os.dup2(null, fd)
            os.read(gate, 1)  # returns at the release (end of file)
            os.execve(program, [program], dict(os.environ, KARVO_JOBS=str(jobs)))
        children.append(pid)
    os.close(gate)
    start = time.perf_counter()
    os.close(release)
    for pid in children:
        _, status = os.waitpid(pid, 0)
        if status != 0:
            sys.exit("archstab ended with status %d in %s" % (status, directories))
    return 1000 * (time.perf_counter() - start)

alone = ["ceiling/0"]
together = ["ceiling/%d" % k for k in range(threads)]
walls = {"one": [], "all": [], "together": []}
for _ in range(runs):
    walls["one"].append(timed(alone, 1))
    walls["all"].append(timed(alone, threads))
    walls["together"].append(timed(together, 1))
for directory in together:
    if not filecmp.cmp("1.TMP", directory + "/1.TMP", shallow=False):
        sys.exit("1.TMP of the run in %s differs" % directory)
median = {key: statistics.median(w) for key, w in walls.items()}
for key, jobs in (("one", 1), ("all", threads)):
    w = sorted(walls[key])
    print("archstab (KARVO_JOBS=%d), %d runs: median %.1f ms (fastest %.1f, slowest %.1f)"
          % (jobs, runs, median[key], w[0], w[-1]))
w = sorted(walls["together"])
ceiling = threads * median["one"] / median["together"]
print("%d one-thread runs at once: %.1f ms (fastest %.1f, slowest %.1f) against %.1f ms alone, "
      "so at most %.1f times faster on %d threads on this machine"
      % (threads, median["together"], w[0], w[-1], median["one"], ceiling, threads))
print("archstab speed-up on %d threads (medians): %.2f (target at least %.1f = 0.6 x threads; ceiling above %.1f)"
      % (threads, median["one"] / median["all"], 0.6 * threads, ceiling))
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
