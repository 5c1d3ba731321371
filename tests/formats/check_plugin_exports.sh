#!/usr/bin/env bash
# Checks a built plug-in binary as a host's loader sees it: it exports exactly
# the given entry points, and it carries no plug-in hosting code (JUCE's
# plug-in formats or the LV2 hosting libraries lilv, serd, sord, sratom, zix).
# Usage: check_plugin_exports.sh BINARY SYMBOL...
set -uo pipefail
binary="$1"
shift

if [ ! -f "$binary" ]; then
    echo "FAIL: no binary at $binary"
    exit 1
fi

expected=$(printf '%s\n' "$@" | sort)
exported=$(nm -D --defined-only "$binary" | awk '{ print $NF }' | sort)
status=0
if [ "$exported" != "$expected" ]; then
    echo "FAIL: $binary exports $(printf '%s\n' "$exported" | wc -l) symbols, expected only: $*"
    diff <(printf '%s\n' "$expected") <(printf '%s\n' "$exported") | sed -n '1,40p'
    status=1
fi

# The full symbol table, local symbols included. Our own processor must show
# up in it, or a stripped binary would pass the hosting check unseen.
symbols=$(nm -C "$binary" 2>/dev/null)
if ! grep -q "nimbra::NimbraFlurrProcessor::" <<<"$symbols"; then
    echo "FAIL: $binary has no symbol table to inspect (stripped?)"
    status=1
fi
hosting=$(grep -E " (lilv|serd|sord|sratom|zix)_[a-z_]+$|juce::(LV2|VST3|VST|LADSPA|AudioUnit)PluginFormat::" <<<"$symbols")
if [ -n "$hosting" ]; then
    echo "FAIL: $binary carries plug-in hosting code ($(wc -l <<<"$hosting") symbols), e.g.:"
    sed -n '1,10p' <<<"$hosting"
    status=1
fi

[ "$status" = 0 ] && echo "OK: $binary exports only $*, no hosting code"
exit "$status"
