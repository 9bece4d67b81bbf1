#!/usr/bin/env bash
# Installs what is missing, builds, and runs every benchmark: start-up against a bare Qt
# window (under Xvfb and offscreen, alternating runs, and instructions counted by callgrind)
# and the response of each operation as the text grows. Prints the tables and keeps them in docs/PERFORMANCE.md.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${FORMULOX_BUILD_DIR:-$root/build}
runs=${FORMULOX_STARTUP_RUNS:-20}
"$root/scripts/setup.sh"
source "$root/scripts/node-path.sh"
formulox_use_node
# The test command shares the build directory and leaves the benchmarks out of it.
FORMULOX_BUILD_DIR=$build "$root/scripts/build.sh" -DFORMULOX_BUILD_BENCHMARKS=ON
results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT
bench=$build/bench
# The application's data (the formula library, the expression's draft) in the run's folder: the
# benchmarks neither read nor leave the user's.
export XDG_DATA_HOME=$results/data

echo "start-up, offscreen" >&2
QT_QPA_PLATFORM=offscreen "$bench/startup_harness" "$runs" "$bench/startup_floor" \
    "$bench/startup_formulox" >"$results/startup-offscreen.jsonl"
echo "start-up, Xvfb" >&2
xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" env QT_QPA_PLATFORM=xcb \
    "$bench/startup_harness" "$runs" "$bench/startup_floor" "$bench/startup_formulox" \
    >"$results/startup-xcb.jsonl"
# The preview's Show/Hide choice comes from the user's settings: a settings folder of its own for
# each state.
for state in hidden shown; do
    echo "start-up, offscreen, preview $state" >&2
    mkdir -p "$results/config-$state/Formulox"
    printf '[preview]\nshown=%s\n' "$([[ $state == shown ]] && echo true || echo false)" \
        >"$results/config-$state/Formulox/Formulox.conf"
    XDG_CONFIG_HOME=$results/config-$state QT_QPA_PLATFORM=offscreen \
        "$bench/startup_harness" "$runs" "$bench/startup_floor" "$bench/startup_formulox" \
        >"$results/startup-preview-$state.jsonl"
done
echo "start-up instructions, Xvfb (callgrind)" >&2
# The floor, and Formulox with the preview hidden and shown.
for run in startup_floor:hidden startup_formulox:hidden startup_formulox:shown; do
    program=${run%:*} state=${run#*:}
    # The process's own count is the largest; a helper it forks reports a smaller one.
    xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
        env XDG_CONFIG_HOME="$results/config-$state" QT_QPA_PLATFORM=xcb \
        valgrind --tool=callgrind --callgrind-out-file=/dev/null "$bench/$program" 2>&1 >/dev/null |
        sed -n 's/.*Collected : \([0-9]*\).*/\1/p' | sort -n | tail -1 |
        sed "s/^/$program:$state /" >>"$results/startup-instructions.txt"
done
echo "response" >&2
"$bench/bench_response" --benchmark_repetitions=5 --benchmark_format=json \
    --benchmark_filter=-BM_Paste --benchmark_out="$results/response.json" >/dev/null
# The pasted texts report the process's peak memory: a process of their own, so the peak is
# theirs and not that of the cases before them.
"$bench/bench_response" --benchmark_repetitions=5 --benchmark_format=json \
    --benchmark_filter=BM_Paste --benchmark_out="$results/response-paste.json" >/dev/null

echo "live preview (10,000 renders)" >&2
QT_QPA_PLATFORM=offscreen "$bench/bench_preview" 10000 >"$results/preview.json"

echo "copying as MathML and as an image" >&2
QT_QPA_PLATFORM=offscreen "$bench/bench_export" 20 >"$results/export.json"

echo "keys to compose the formulas" >&2
QT_QPA_PLATFORM=offscreen "$bench/bench_keystrokes" >"$results/keystrokes.json"

echo "hostile formulas" >&2
QT_QPA_PLATFORM=offscreen "$bench/bench_faults" >"$results/faults.json"

echo "formula library" >&2
QT_QPA_PLATFORM=offscreen "$bench/bench_library" --benchmark_repetitions=3 \
    --benchmark_format=json >"$results/library.json"

/usr/bin/python3 "$root/bench/report.py" "$results" | tee "$root/docs/PERFORMANCE.md"
