#!/usr/bin/env bash
# Line coverage of the code by the fuzz corpora: builds the fuzz targets with
# clang's source-based coverage (in FUZZ_COVERAGE_BUILD, default
# build-fuzz-coverage), replays each target's corpus once
# ($FUZZ_BUILD/corpus/NAME, as `make fuzz` left it), and prints the line
# coverage of each folder (of the code linked into the targets) by all the
# targets together, then by each target.
# Usage: fuzz/coverage.sh [TARGET ...]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${FUZZ_COVERAGE_BUILD:-build-fuzz-coverage}
case "$build" in /*) ;; *) build="$PWD/$build" ;; esac
corpora=${FUZZ_BUILD:-build-fuzz}
case "$corpora" in /*) ;; *) corpora="$PWD/$corpora" ;; esac
corpora="$corpora/corpus"
jobs=${FUZZ_JOBS:-$(nproc)}
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for d in "$corpora"/fuzz_*; do [ -d "$d" ] && targets+=("$(basename "$d")"); done
fi
[ ${#targets[@]} -gt 0 ] || { echo "fuzz coverage: no corpus in $corpora: run make fuzz first" >&2; exit 1; }
for tool in llvm-profdata llvm-cov; do
  command -v "$tool" >/dev/null 2>&1 ||
    { echo "fuzz coverage: $tool is missing: install the Debian package llvm" >&2; exit 1; }
done

cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DKARVO_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS="-fprofile-instr-generate -fcoverage-mapping" \
  -DCMAKE_EXE_LINKER_FLAGS="-fprofile-instr-generate" >/dev/null
cmake --build "$build" -j "$(( jobs < 6 ? jobs : 6 ))" --target "${targets[@]}" >/dev/null

profiles="$build/profiles"
rm -rf "$profiles"
mkdir -p "$profiles"
for target in "${targets[@]}"; do
  echo "== $target: replaying $(find -L "$corpora/$target" -type f | wc -l) inputs"
  # Each input once, in one process; %m keeps the processes' files apart.
  LLVM_PROFILE_FILE="$profiles/$target-%p.profraw" "$build/$target" -runs=0 "$corpora/$target" \
    >"$profiles/$target.log" 2>&1 || { echo "$target: the replay failed, see $profiles/$target.log" >&2; exit 1; }
  llvm-profdata merge -sparse "$profiles/$target"-*.profraw -o "$profiles/$target.profdata"
done
llvm-profdata merge -sparse "$profiles"/*.profdata -o "$profiles/all.profdata"

# Line coverage per folder of the sources (not the fuzz targets themselves).
report() {
  local profdata=$1 label=$2
  local objects=()
  for target in "${targets[@]}"; do objects+=(-object "$build/$target"); done
  llvm-cov export -summary-only -instr-profile="$profdata" "${objects[@]}" 2>/dev/null |
    python3 -c '
import json, os, sys
root, label = sys.argv[1], sys.argv[2]
folders = {}
for f in json.load(sys.stdin)["data"][0]["files"]:
    path = os.path.relpath(f["filename"], root)
    if path.startswith("..") or path.startswith("fuzz/") or path.startswith("build"):
        continue
    folder = path.split("/")[0] if "/" in path else "."
    lines = f["summary"]["lines"]
    total = folders.setdefault(folder, [0, 0])
    total[0] += lines["covered"]
    total[1] += lines["count"]
covered = sum(c for c, _ in folders.values())
count = sum(n for _, n in folders.values())
parts = ", ".join(f"{k} {100.0 * c / n:.1f}%" for k, (c, n) in sorted(folders.items()) if n)
print(f"{label}: lines {covered}/{count} ({100.0 * covered / max(count, 1):.1f}%): {parts}")
' "$PWD" "$label"
}
echo
report "$profiles/all.profdata" "all targets"
for target in "${targets[@]}"; do report "$profiles/$target.profdata" "$target"; done
