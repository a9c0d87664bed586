#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer and runs each for
# FUZZ_SECONDS (default 60) on all cores (libFuzzer's fork mode, FUZZ_JOBS
# processes, default the number of cores; FUZZ_MODE=jobs runs independent
# processes on the one corpus instead), one target after the other, from
# a corpus kept in $FUZZ_BUILD/corpus/NAME and started from the examples, the
# test data and the findings kept in tests/data/fuzz.  Ends with one summary
# line per target:
#   fuzz_NAME: N executions, C inputs in the corpus, F coverage features
# and exit code 1 when a target found a failure (its input is in fuzz/crashes/).
# Usage: fuzz/run.sh [SECONDS] [TARGET ...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-${FUZZ_SECONDS:-60}}
[ $# -gt 0 ] && shift
build=${FUZZ_BUILD:-build-fuzz}
case "$build" in /*) ;; *) build="$PWD/$build" ;; esac
jobs=${FUZZ_JOBS:-$(nproc)}
mode=${FUZZ_MODE:-fork}
all_targets=(fuzz_datafile fuzz_readers fuzz_analysis fuzz_json fuzz_cmdline fuzz_archgeo fuzz_exchange)
targets=("$@")

if ! command -v clang++ >/dev/null 2>&1; then
  echo "installing clang (Debian packages clang and libclang-rt-14-dev)"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo -n"
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq clang libclang-rt-14-dev >/dev/null ||
    { echo "fuzz: clang is missing: install the Debian packages clang and libclang-rt-14-dev" >&2; exit 1; }
fi

# The schema validator of the results target (header-only).
if [ ! -f /usr/include/rapidjson/schema.h ]; then
  echo "installing the Debian package rapidjson-dev"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo -n"
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends rapidjson-dev >/dev/null ||
    { echo "fuzz: the JSON Schema validator is missing: install the Debian package rapidjson-dev" >&2; exit 1; }
fi

cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DKARVO_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
if [ ${#targets[@]} -eq 0 ]; then
  # Every target this tree defines.
  for t in "${all_targets[@]}"; do
    grep -q "karvo_fuzz_target($t " fuzz/CMakeLists.txt && targets+=("$t")
  done
fi
cmake --build "$build" -j "$(( jobs < 6 ? jobs : 6 ))" --target "${targets[@]}" archgeo archstab archres fuzz_startcut >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p fuzz/crashes "$work/start-data" "$work/start-exchange" "$work/start-cmdline"

# Data-file starting inputs: the examples and the test data files.
for f in examples/*.dat tests/data/*.dat tests/data/*/*.dat docs/*.dat; do
  [ -f "$f" ] && cp "$f" "$work/start-data/$(echo "$f" | tr / _)"
done
for f in tests/data/fuzz/geo-* tests/data/fuzz/data-*; do [ -f "$f" ] && cp "$f" "$work/start-data/"; done

# Exchange starting inputs: the files of a real run on each example, packed as five
# 32-bit lengths followed by 3.TMP 9.TMP 8.TMP 2.TMP 1.TMP.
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
  (cd "$run" && "$build/archgeo" "$OLDPWD/$f" >/dev/null 2>&1 && "$build/archstab" >/dev/null 2>&1) || true
  pack "$work/start-exchange/$(basename "$f" .dat)" "$run"
done
for f in tests/data/fuzz/exchange-*; do [ -f "$f" ] && cp "$f" "$work/start-exchange/"; done
# fuzz_analysis and fuzz_json read one load case of a run, fuzz_exchange
# two: their starting inputs hold just those, with nothing left unread.
for n in 1 2; do
  mkdir -p "$work/exchange-first-$n"
  for f in "$work"/start-exchange/*; do
    "$build/fuzz_startcut" "$f" "$n" "$work/exchange-first-$n/$(basename "$f")"
  done
done
for f in tests/data/fuzz/cmdline-* fuzz/cmdline-start/*; do [ -f "$f" ] && cp "$f" "$work/start-cmdline/"; done

starts_for() {
  case "$1" in
    fuzz_datafile|fuzz_archgeo) echo "$work/start-data" ;;
    fuzz_cmdline) echo "$work/start-cmdline" ;;
    fuzz_analysis|fuzz_json) echo "$work/exchange-first-1" ;;
    fuzz_exchange) echo "$work/exchange-first-2" ;;
    *) echo "$work/start-exchange" ;;
  esac
}
dict_for() {
  case "$1" in
    fuzz_datafile|fuzz_archgeo) echo "-dict=$PWD/fuzz/datafile.dict" ;;
    fuzz_cmdline) [ -f fuzz/cmdline.dict ] && echo "-dict=$PWD/fuzz/cmdline.dict" ;;
  esac
}

# The allocation stacks the address sanitizer records on every malloc were
# about a quarter of an execution of the results target (a document of some
# 100 KB is built and parsed twice).  A report still names the faulting
# access and its stack; replaying the saved input (build-fuzz/fuzz_NAME
# fuzz/crashes/FILE) shows where the block was allocated.
export ASAN_OPTIONS=${ASAN_OPTIONS:-malloc_context_size=0}

status=0
summary=()
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  mkdir -p "$corpus"
  echo "== $target: ${seconds}s on $jobs processes"
  log="$work/$target.log"
  logs="$work/$target-logs"
  mkdir -p "$logs"
  inputs_and_dict=("$corpus" "$(starts_for "$target")" $(dict_for "$target"))
  options=(-max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048
           -artifact_prefix="$PWD/fuzz/crashes/" -print_final_stats=1)
  if [ "$mode" = fork ]; then
    # Fork mode stops at the first failure it cannot go on from; -ignore_*
    # to keep it going is not wanted: a crash must stop and be looked at.
    (cd "$logs" && "$build/$target" "${inputs_and_dict[@]}" -fork="$jobs" "${options[@]}") >"$log" 2>&1 || failed=1
  else
    # Independent processes on one corpus directory, each reloading what the
    # others add; each writes logs/fuzz-K.log.
    (cd "$logs" && "$build/$target" "${inputs_and_dict[@]}" -jobs="$jobs" -workers="$jobs" "${options[@]}") >"$log" 2>&1 || failed=1
    cat "$logs"/fuzz-*.log >>"$log" 2>/dev/null || true
  fi
  if [ "${failed:-0}" = 1 ] || grep -q '^==[0-9]*== *ERROR\|^SUMMARY: \|Test unit written to' "$log"; then
    status=1
    echo "$target found a failure: see fuzz/crashes/ and the log below"
    tail -40 "$log"
  fi
  failed=0
  if grep -qE 'ERROR: (AddressSanitizer|UndefinedBehaviorSanitizer|libFuzzer)|runtime error:' "$log"; then
    status=1
    echo "$target: a sanitizer or libFuzzer report in the log:"
    grep -m5 -E 'ERROR: |runtime error:' "$log"
  fi
  if [ "$mode" = fork ]; then
    # Fork mode prints "#N: cov: C ft: F corp: K ..." lines; the last one holds the totals.
    last=$(grep -E '^#[0-9]+: cov: [0-9]+ ft: [0-9]+ corp: [0-9]+' "$log" | tail -1 || true)
    runs=$(echo "$last" | sed -E 's/^#([0-9]+):.*/\1/')
    features=$(echo "$last" | sed -E 's/.* ft: ([0-9]+).*/\1/')
  else
    # Each process ends with its own count of executions: their sum; the
    # features are those of the process that saw the most.
    runs=0
    features=0
    for f in "$logs"/fuzz-*.log; do
      [ -f "$f" ] || continue
      n=$(grep -E '^stat::number_of_executed_units: [0-9]+' "$f" | tail -1 | sed -E 's/.*: //')
      ft=$(grep -E '^#[0-9]+.*ft: [0-9]+' "$f" | tail -1 | sed -E 's/.* ft: ([0-9]+).*/\1/')
      runs=$((runs + ${n:-0}))
      [ "${ft:-0}" -gt "$features" ] && features=$ft
    done
  fi
  inputs=$(find "$corpus" -type f | wc -l)
  summary+=("$target: ${runs:-0} executions, $inputs inputs in the corpus, ${features:-0} coverage features")
done
echo
printf '%s\n' "${summary[@]}"
exit $status
