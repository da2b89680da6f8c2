#!/usr/bin/env bash
# tools/xvfb.sh start|stop DISPLAY STATE_DIR
# Starts (or stops) the private X server that window tests use during a test run.
set -u
cmd=$1; display=$2; state=$3
pidfile="$state/xvfb${display#:}.pid"
num=${display#:}
case "$cmd" in
  start)
    if [ -f "$pidfile" ] && kill -0 "$(cat "$pidfile")" 2>/dev/null; then exit 0; fi
    if ! command -v Xvfb >/dev/null; then echo "Xvfb is not installed (run tools/install-deps.sh)"; exit 1; fi
    # Another live server on this display (another build folder's test run): use it as it is and leave
    # it running; only a lock left behind by a server that is gone is cleared.
    lock="/tmp/.X${num}-lock"
    if [ -f "$lock" ]; then
      owner=$(tr -d ' ' <"$lock" 2>/dev/null)
      if [ -n "$owner" ] && kill -0 "$owner" 2>/dev/null; then
        if [ -S "/tmp/.X11-unix/X${num}" ]; then
          echo "display $display is already served by pid $owner; the tests use it"
          rm -f "$pidfile"
          exit 0
        fi
        echo "display $display is locked by pid $owner but has no socket; configure another VANTREL_TEST_DISPLAY"
        exit 1
      fi
    fi
    rm -f "$lock" "/tmp/.X11-unix/X${num}" 2>/dev/null
    Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >"$state/xvfb${num}.log" 2>&1 &
    echo $! >"$pidfile"
    for _ in $(seq 1 100); do
      [ -S "/tmp/.X11-unix/X${num}" ] && exit 0
      kill -0 "$(cat "$pidfile")" 2>/dev/null || { cat "$state/xvfb${num}.log"; exit 1; }
      sleep 0.05
    done
    echo "Xvfb did not come up on $display"; exit 1 ;;
  stop)
    if [ -f "$pidfile" ]; then kill "$(cat "$pidfile")" 2>/dev/null; rm -f "$pidfile"; fi
    exit 0 ;;
esac
