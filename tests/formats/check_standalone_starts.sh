#!/usr/bin/env bash
# The standalone app opens its window and keeps running (no audio device needed).
set -uo pipefail
app="$1"
if [ -z "${DISPLAY:-}" ]; then
    echo "no X display: run under xvfb-run" >&2
    exit 77
fi
timeout 5 "$app" >/dev/null 2>&1
status=$?
if [ "$status" -ne 124 ]; then
    echo "FAIL: standalone app exited with status $status within 5 s"
    exit 1
fi
echo "standalone app ran for 5 s"
