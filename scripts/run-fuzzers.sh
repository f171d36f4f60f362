#!/usr/bin/env bash
# Runs every libFuzzer target of a fuzz build at once, each for a bounded time.
#
#   scripts/run-fuzzers.sh BUILD_DIR [SECONDS]
#
# Each target starts from its seeds in fuzz/seeds/<target>/ and grows its own corpus in
# fuzz-corpus/<target>/ (not kept in git). A crash, a run over one second, an allocation
# beyond 64 MB and undefined behaviour are findings: the input is written to
# fuzz-corpus/findings/ and the script fails. ASan's quarantine of freed memory is kept
# small, so that the memory limit measures the program rather than the sanitizer. The
# limit is on what the code under test allocates at once (64 MB); the whole process may
# grow to 256 MB over a long run, as libFuzzer's corpus and the sanitizer's records of
# every thread ever started grow with it.
set -uo pipefail

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: $0 BUILD_DIR [SECONDS]" >&2
  exit 2
fi
build=$1
seconds=${2:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
corpus=$root/fuzz-corpus
mkdir -p "$corpus/findings"
export ASAN_OPTIONS=quarantine_size_mb=1:thread_local_quarantine_size_kb=64:malloc_context_size=8:detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

targets=("$build"/fuzzers/*_fuzzer)
if [ ! -x "${targets[0]}" ]; then
  echo "no fuzz targets in $build/fuzzers" >&2
  exit 2
fi

pids=()
names=()
for target in "${targets[@]}"; do
  name=$(basename "$target")
  mkdir -p "$corpus/$name"
  seeds=()
  [ -d "$root/fuzz/seeds/$name" ] && seeds=("$root/fuzz/seeds/$name")
  "$target" -max_total_time="$seconds" -timeout=1 -rss_limit_mb=256 -malloc_limit_mb=64 \
    -print_final_stats=1 \
    -artifact_prefix="$corpus/findings/$name-" "$corpus/$name" "${seeds[@]}" \
    >"$corpus/$name.log" 2>&1 &
  pids+=($!)
  names+=("$name")
done

failed=0
for i in "${!pids[@]}"; do
  name=${names[$i]}
  if wait "${pids[$i]}"; then
    runs=$(grep -ao 'stat::number_of_executed_units: [0-9]*' "$corpus/$name.log" | grep -o '[0-9]*$')
    printf '%-26s clean: %s runs in %s s\n' "$name" "${runs:-?}" "$seconds"
  else
    failed=1
    printf '%-26s FINDING, see %s\n' "$name" "$corpus/$name.log"
    grep -aE 'ERROR|SUMMARY|Test unit written' "$corpus/$name.log" | head -5 | sed 's/^/    /'
  fi
done
exit $failed
