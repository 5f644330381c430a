#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, in build-fuzz/ or $KALYX_FUZZ_BUILD_DIR) and runs them on
# their seed corpora under fuzz/corpus/. Fails when any target crashes or a sanitizer reports.
#   scripts/fuzz.sh [SECONDS] [TARGET...]   run the given targets (default: all) SECONDS each (default 300)
#   scripts/fuzz.sh --smoke                 the short run of the test command: the targets switched on below
# A crash leaves its input in build-fuzz/artifacts/TARGET/; rerun it with build-fuzz/fuzz/fuzz_TARGET FILE.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="${KALYX_FUZZ_BUILD_DIR:-$root/build-fuzz}"

targets=(calendar_parser sandbox_calendar sql ini tnsnames rtf oci_values editors)
# The smoke run of the test command, per target: 1 runs it, 0 leaves it out.
declare -A smoke=(
    [calendar_parser]=1
    [sandbox_calendar]=1
    [sql]=1
    [ini]=1
    [tnsnames]=1
    [rtf]=1
    [oci_values]=1
    [editors]=1
)
smoke_seconds=5

seconds=300
selected=()
if [ "${1:-}" = "--smoke" ]; then
    seconds=$smoke_seconds
    for t in "${targets[@]}"; do
        [ "${smoke[$t]}" = 1 ] && selected+=("$t")
    done
else
    if [[ "${1:-}" =~ ^[0-9]+$ ]]; then
        seconds=$1
        shift
    fi
    selected=("$@")
    [ ${#selected[@]} -eq 0 ] && selected=("${targets[@]}")
fi

flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer -g -O1"
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DKALYX_BUILD_FUZZ=ON -DKALYX_BUILD_TESTS=OFF -DKALYX_BUILD_BENCH=OFF \
    "-DCMAKE_C_FLAGS=$flags" "-DCMAKE_CXX_FLAGS=$flags" \
    "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined" >/dev/null
build=()
for t in "${selected[@]}"; do build+=("fuzz_$t"); done
cmake --build "$dir" --parallel "$(nproc)" --target "${build[@]}"

export ASAN_OPTIONS="${ASAN_OPTIONS:-halt_on_error=1:detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$root/scripts/lsan.supp:print_suppressions=0}"
export QT_QPA_PLATFORM=offscreen
# Under AddressSanitizer every frame is several times its size: the parsers' 255 levels of nesting need
# more than the usual 8 MB of stack.
ulimit -s 65536 2>/dev/null || true
failed=()
for t in "${selected[@]}"; do
    # The seeds stay as committed: new inputs go to a working corpus in the build folder.
    work="$dir/corpus/$t"
    artifacts="$dir/artifacts/$t"
    mkdir -p "$work" "$artifacts"
    echo "fuzz $t: ${seconds}s"
    if ! "$dir/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=25 -print_final_stats=0 \
        -artifact_prefix="$artifacts/" "$work" "$root/fuzz/corpus/$t" >"$dir/fuzz_$t.log" 2>&1; then
        failed+=("$t")
        tail -n 60 "$dir/fuzz_$t.log"
    fi
done
if [ ${#failed[@]} -ne 0 ]; then
    echo "crashes in ${failed[*]} (inputs in $dir/artifacts/)" >&2
fi
echo "fuzz: $((${#selected[@]} - ${#failed[@]})) passed, ${#failed[@]} failed"
[ ${#failed[@]} -eq 0 ]
