#!/usr/bin/env bash
# Builds the tests with clang, AddressSanitizer and UndefinedBehaviorSanitizer
# (leaks checked too) into build-sanitize/, runs them there, then runs each
# fuzz target for FUZZ_SECONDS (30 by default) on its seed corpus. Any
# finding (error, leak, undefined behaviour, crash, timeout, out of memory)
# fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
tools/install-deps.sh

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DTELLARIN_SANITIZE=ON -DTELLARIN_FUZZ=ON \
    -DTELLARIN_BENCHMARKS=OFF >/dev/null
cmake --build build-sanitize --parallel "$(nproc)"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=0
export LSAN_OPTIONS=suppressions=$root/tools/lsan-suppressions.txt:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export TELLARIN_TEST_NET="${TELLARIN_TEST_NET:-$(( $$ % 254 + 1 ))}"
ctest --test-dir build-sanitize --output-on-failure --parallel "$(nproc)"

seconds=${FUZZ_SECONDS:-30}
artifacts=build-sanitize/fuzz-artifacts
mkdir -p "$artifacts"
for seeds in fuzz/corpus/*/; do
    name=$(basename "$seeds")
    work=$(mktemp -d)
    echo "Fuzzing $name for $seconds s"
    # New inputs go to a scratch folder; the seeds in the repository stay as they are.
    # A fixed seed makes a run repeatable; FUZZ_SEED=0 lets libFuzzer pick one.
    if ! build-sanitize/bin/fuzz_"$name" -seed="${FUZZ_SEED:-1}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -max_len=65536 -print_final_stats=1 -artifact_prefix="$artifacts/$name-" \
        "$work" "$seeds" >"$artifacts/$name.log" 2>&1; then
        tail -n 60 "$artifacts/$name.log"
        echo "fuzz_$name found a fault; the input is in $artifacts/"
        rm -rf "$work"
        exit 1
    fi
    grep -E '^stat::number_of_executed_units' "$artifacts/$name.log" || true
    rm -rf "$work"
done
echo "Sanitizer tests and fuzzing passed"
