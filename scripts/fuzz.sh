#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (build/fuzz) and runs one of them, or all in turn, for SECONDS each.
# Usage: scripts/fuzz.sh TARGET|all SECONDS [extra libFuzzer options...]
# Each run starts from the committed seeds (fuzz/corpus/TARGET) and keeps what it finds in build/fuzz/corpus;
# an input that crashes is saved in build/fuzz/artifacts and the script fails. A line per target sums up the
# run: inputs executed, seconds, inputs a second and the coverage reached.
# Extra options go to libFuzzer and win over the defaults: on a busy machine, where a process can wait seconds
# for a core, give a longer -timeout=SECONDS so that waiting is not taken for a hang.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
if [ $# -lt 2 ]; then
    echo "Usage: $0 TARGET|all SECONDS [libFuzzer options...]" >&2
    exit 2
fi
which=$1
seconds=$2
shift 2
build_dir="$root/build/fuzz"

VELMORA_BUILD_TARGET=velmora_fuzzers "$root/scripts/setup.sh" "$build_dir" RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DVELMORA_FUZZ=ON -DVELMORA_BUILD_TESTS=OFF -DVELMORA_SANITIZE=OFF

if [ "$which" = all ]; then
    mapfile -t targets < <(cd "$root/fuzz/corpus" && ls -d fuzz_* | sort)
else
    targets=("$which")
fi

export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=0:detect_leaks=1}"
failed=0
summary=()
for target in "${targets[@]}"; do
    work="$build_dir/corpus/$target"
    artifacts="$build_dir/artifacts/$target"
    log="$build_dir/logs/$target.log"
    mkdir -p "$work" "$artifacts/" "$(dirname "$log")"
    echo "== $target for $seconds s"
    # -timeout: an input that takes more than 10 s is a hang; -rss_limit_mb: one that needs 2 GB a leak of
    # memory or an unbounded allocation.
    if ! "$build_dir/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$artifacts/" "$@" "$work" "$root/fuzz/corpus/$target" >"$log" 2>&1; then
        failed=1
        echo "$target FAILED: see $log and $artifacts" >&2
        grep -E '^==[0-9]+==ERROR|SUMMARY|runtime error|Test unit written' "$log" >&2 || true
    fi
    runs=$(grep -oE 'stat::number_of_executed_units: *[0-9]+' "$log" | grep -oE '[0-9]+$' || echo 0)
    rate=$(grep -oE 'stat::average_exec_per_sec: *[0-9]+' "$log" | grep -oE '[0-9]+$' || echo 0)
    cov=$(grep -oE 'cov: [0-9]+ ft: [0-9]+' "$log" | tail -1 || true)
    summary+=("$(printf '%-20s %12s runs %6s s %8s exec/s  %s' "$target" "$runs" "$seconds" "$rate" "$cov")")
done
printf '%s\n' "${summary[@]}"
exit $failed
