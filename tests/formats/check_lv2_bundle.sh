#!/usr/bin/env bash
# Asks lilv (as LV2 hosts do) about a bundle, the built or an installed one:
# stable URI, instrument class, maintainer, named preset, stereo out, and
# exactly our 56 parameters. (nimbra_lv2_tests checks the parameters in depth.)
set -euo pipefail
bundle="$(realpath "$1")"
uri="https://nimbra-audio.com/plugins/nimbra-flurr"

if ! command -v lv2info >/dev/null; then
    echo "lv2info not installed (package lilv-utils)" >&2
    exit 1
fi
# System bundles too, so lilv knows the class labels.
info="$(LV2_PATH="$(dirname "$bundle"):/usr/lib/lv2:/usr/lib/x86_64-linux-gnu/lv2" lv2info "$uri")"
fail() { echo "FAIL: $1"; echo "$info"; exit 1; }

grep -q "Name: *Nimbra Flurr" <<<"$info" || fail "name"
grep -q "Class: *Instrument Plugin" <<<"$info" || fail "class"
grep -q "Author: *Nimbra Audio" <<<"$info" || fail "author"
# An e-mail only as a mailto: address; an empty `foaf:mbox <>` reads as the file.
! grep "Author Email:" <<<"$info" | grep -qv "mailto:" || fail "author e-mail that is no address"
grep -A1 "Presets:" <<<"$info" | tail -n 1 | grep -q "[^[:space:]]" || fail "named preset"
[ "$(grep -c 'AudioPort' <<<"$info")" -eq 2 ] || fail "two audio ports"
grep -q "audio_out_1" <<<"$info" && grep -q "audio_out_2" <<<"$info" || fail "stereo output"
! grep -q "audio_in" <<<"$info" || fail "no audio input"
grep -q "state#interface" <<<"$info" || fail "state extension"

parameters="$(grep -c 'a lv2:Parameter' "$bundle/dsp.ttl")"
[ "$parameters" -eq 56 ] || fail "56 parameters, found $parameters"
for id in o1_wave lfo_retrig master; do
    grep -q "plug:$id" "$bundle/dsp.ttl" || fail "parameter $id"
done
echo "LV2 bundle OK: $uri, $parameters parameters"
