#!/usr/bin/env bash
# Runs a test command as the unprivileged user 65534 ("nobody") when the suite runs
# as root. Root writes into read-only folders, so only an ordinary user can show how
# the plug-in copes with a disk that refuses a write. Exits 77 (skipped) when the
# suite already runs as an ordinary user (the normal run covers it) or when the
# command cannot be run as that user here.
set -u
[ "$(id -u)" = 0 ] || exit 77
command -v setpriv >/dev/null || exit 77
as_nobody=(setpriv --reuid=65534 --regid=65534 --clear-groups)
"${as_nobody[@]}" test -x "$1" || exit 77

scratch=$(mktemp -d) || exit 1
chmod 0777 "$scratch"
"${as_nobody[@]}" env HOME="$scratch" TMPDIR="$scratch" NIMBRA_FLURR_USER_DATA="$scratch/user-data" "$@"
status=$?
rm -rf "$scratch"
exit "$status"
