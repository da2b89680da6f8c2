#!/usr/bin/env bash
# Runs the fuzz targets built in BUILD_DIR.
#   run.sh BUILD_DIR replay            each target over its committed corpus only (the regression check)
#   run.sh BUILD_DIR fuzz [SECONDS]    each target fuzzed for SECONDS (60 by default), one after another;
#                                      new inputs go to BUILD_DIR/corpus/<target>, findings to
#                                      BUILD_DIR/findings/
# TARGETS="json_codec settings" limits the run to those targets. Exits non-zero when a target fails.
set -uo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:?build directory}" && pwd)"
mode="${2:-replay}"
seconds="${3:-60}"
targets="${TARGETS:-config_file settings key_bindings json_codec fighter_input websocket_server relay_messages client_messages lan_beacon}"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:allocator_may_return_null=1"
export LSAN_OPTIONS="suppressions=$here/../lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null

failed=()
mkdir -p "$build/findings" "$build/logs"
for t in $targets; do
  bin="$build/fuzz_$t"
  seeds="$here/corpus/$t"
  log="$build/logs/$t.$mode.log"
  if [ ! -x "$bin" ]; then
    echo "fuzz_$t: not built"
    failed+=("$t")
    continue
  fi
  if [ "$mode" = replay ]; then
    "$bin" -runs=0 -rss_limit_mb=2048 -timeout=25 -artifact_prefix="$build/findings/$t-" "$seeds" >"$log" 2>&1
    rc=$?
    n=$(find "$seeds" -type f | wc -l)
    if [ $rc -eq 0 ]; then echo "fuzz_$t: $n corpus inputs replayed, no finding"; fi
  else
    work="$build/corpus/$t"
    mkdir -p "$work"
    "$bin" -max_total_time="$seconds" -print_final_stats=1 -rss_limit_mb=2048 -timeout=10 -max_len=8192 \
      -dict="$here/$t.dict" -artifact_prefix="$build/findings/$t-" "$work" "$seeds" >"$log" 2>&1
    rc=$?
    execs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | awk '{print $2}')
    echo "fuzz_$t: ${execs:-?} executions in ${seconds} s, corpus $(find "$work" -type f | wc -l) inputs"
  fi
  if [ $rc -ne 0 ]; then
    echo "fuzz_$t: FINDING (exit $rc), log $log"
    grep -E "ERROR|SUMMARY|runtime error|Test unit written|^[a-z_]+: " "$log" | head -8 | sed 's/^/  /'
    failed+=("$t")
  fi
done
if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz targets with findings: ${failed[*]}"
  exit 1
fi
