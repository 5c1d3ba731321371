#!/usr/bin/env bash
# Runs a command on a fresh Xvfb of its own: no window manager, and none of the
# atoms that earlier clients of a shared server would have left behind. Xvfb
# picks a free display number itself (-displayfd), so parallel runs never race.
set -u
fifo=$(mktemp -u)
mkfifo "$fifo" || exit 1
Xvfb -displayfd 3 -screen 0 1920x1200x24 -nolisten tcp 3>"$fifo" 2>/dev/null &
server=$!
number=
read -r -t 30 number <"$fifo"
rm -f "$fifo"
if [ -z "$number" ]; then
    echo "on_bare_x_server: Xvfb did not start" >&2
    kill "$server" 2>/dev/null
    exit 1
fi
DISPLAY=":$number" "$@"
status=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
exit "$status"
