#!/usr/bin/env bash
# Builds every format of Nimbra Flurr (Release), installs the plug-ins into the
# user's plug-in folders and renders a demo.
set -euo pipefail
cd "$(dirname "$0")"
source tools/packages.sh

nimbra_install_missing "${NIMBRA_BUILD_PACKAGES[@]}"

BUILD_DIR=build
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
    cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DNIMBRA_BUILD_TESTS=OFF -DNIMBRA_BUILD_BENCHMARKS=OFF
fi
cmake --build "$BUILD_DIR"

ARTEFACTS="$BUILD_DIR/NimbraFlurr_artefacts/Release"
install_bundle() { # source destination-folder
    local source="$1" folder="$2"
    [ -e "$source" ] || return 0
    mkdir -p "$folder"
    local target="$folder/$(basename "$source")"
    rm -rf "$target.tmp"
    cp -r "$source" "$target.tmp"
    rm -rf "$target"
    mv "$target.tmp" "$target"
    echo "  $target"
}

echo
echo "Installed plug-ins:"
install_bundle "$ARTEFACTS/VST3/Nimbra Flurr.vst3" "$HOME/.vst3"
install_bundle "$ARTEFACTS/LV2/Nimbra Flurr.lv2" "$HOME/.lv2"
install_bundle "$ARTEFACTS/CLAP/Nimbra Flurr.clap" "$HOME/.clap"
echo "Standalone app:"
echo "  $PWD/$ARTEFACTS/Standalone/Nimbra Flurr"

if [ -x "$BUILD_DIR/tools/flurr-render" ]; then
    echo "Command-line renderer:"
    install_bundle "$BUILD_DIR/tools/flurr-render" "$HOME/.local/bin"
    mkdir -p out
    "$BUILD_DIR/tools/flurr-render" --demo --preset "factory/Vizi Classic" --output out/demo.wav >/dev/null
    echo "Demo render:"
    echo "  $PWD/out/demo.wav"
    # ~/.local/bin is not on every shell's PATH (root's, for one), and the
    # README's examples call flurr-render by name.
    if [ "$(command -v flurr-render)" != "$HOME/.local/bin/flurr-render" ]; then
        echo
        echo "flurr-render is installed in $HOME/.local/bin, which is not on your PATH."
        echo "Run it as $HOME/.local/bin/flurr-render, or put the folder on your PATH with:"
        echo "  export PATH=\"\$HOME/.local/bin:\$PATH\""
    fi
fi
