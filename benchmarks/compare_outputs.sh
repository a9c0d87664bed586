#!/usr/bin/env bash
# Byte-for-byte regression check of the whole chain.
#
#   benchmarks/compare_outputs.sh run BUILD_DIR OUT_DIR
#       runs archgeo, archstab and archres of BUILD_DIR on every examples/*.dat,
#       on the data files of the tests (tests/data/*/*.dat, tests/*/data/*.dat)
#       and on a generated chain benchmark file (CASES load cases, default 20),
#       keeping every output file (*.TMP) and the return codes in OUT_DIR/<name>/.
#   benchmarks/compare_outputs.sh cmp OUT_DIR_A OUT_DIR_B
#       compares two such output trees with cmp; any difference is reported
#       and the script ends with status 1.
#   benchmarks/compare_outputs.sh BUILD_A BUILD_B
#       both steps: runs the two builds into temporary trees and compares them.
set -uo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)

run_chain() {  # build out
    local build out name work
    build=$(cd "$1" && pwd)
    mkdir -p "$2"; out=$(cd "$2" && pwd)
    python3 "$src/benchmarks/make_chain_data.py" "$out/chain.dat" "${CASES:-20}"
    for data in "$src"/examples/*.dat "$src"/tests/data/*/*.dat "$src"/tests/*/data/*.dat "$out/chain.dat"; do
        [ -e "$data" ] || continue
        name=$(basename "$data" .dat)
        work="$out/$name"
        rm -rf "$work"; mkdir -p "$work"
        cp "$data" "$work/input.dat"
        (
            cd "$work" || exit 1
            "$build/archgeo" input.dat </dev/null >console.txt 2>&1; echo "archgeo $?" >rc.txt
            "$build/archstab" </dev/null >>console.txt 2>&1; echo "archstab $?" >>rc.txt
            "$build/archres" </dev/null >>console.txt 2>&1; echo "archres $?" >>rc.txt
        )
    done
}

compare() {  # a b
    local a=$1 b=$2 status=0 count=0 f rel
    while IFS= read -r f; do
        rel=${f#"$a"/}
        count=$((count + 1))
        if [ ! -e "$b/$rel" ]; then echo "missing in $b: $rel"; status=1; continue; fi
        cmp -s "$f" "$b/$rel" || { echo "DIFFERENT: $rel"; cmp "$f" "$b/$rel" | head -1; status=1; }
    done < <(find "$a" -mindepth 2 \( -name '*.TMP' -o -name rc.txt -o -name console.txt \) | sort)
    # Files the second tree has and the first one lacks.
    while IFS= read -r f; do
        rel=${f#"$b"/}
        [ -e "$a/$rel" ] || { echo "missing in $a: $rel"; status=1; }
    done < <(find "$b" -mindepth 2 \( -name '*.TMP' -o -name rc.txt -o -name console.txt \) | sort)
    if [ $status -eq 0 ]; then echo "identical: $count files"; fi
    return $status
}

case "${1:-}" in
    run) run_chain "$2" "$3" ;;
    cmp) compare "$2" "$3" ;;
    *)
        [ $# -eq 2 ] || { echo "usage: $0 BUILD_A BUILD_B | run BUILD OUT | cmp OUT_A OUT_B" >&2; exit 2; }
        tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
        run_chain "$1" "$tmp/a" && run_chain "$2" "$tmp/b" && compare "$tmp/a" "$tmp/b" ;;
esac
