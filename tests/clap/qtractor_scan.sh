#!/bin/sh
# Scans the plug-in with qtractor's own CLAP scanner and checks what a real
# host reads from it: no audio in, two out, one note input, the EXT flag.
plugin="$1"
scanner=/usr/lib/x86_64-linux-gnu/qtractor/qtractor_plugin_scan
if [ ! -x "$scanner" ]; then
    echo "qtractor is not installed: skipped"
    exit 77
fi
line=$(echo "CLAP:$plugin" | timeout 60 "$scanner" 2>/dev/null | grep '^CLAP|')
echo "$line"
case "$line" in
    "CLAP|Nimbra Flurr|0:2|1:0|"*) ;;
    *) echo "unexpected name or ports"; exit 1 ;;
esac
echo "$line" | cut -d'|' -f6 | tr ',' '\n' | grep -qx EXT || { echo "EXT flag missing"; exit 1; }
exit 0
