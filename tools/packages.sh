# Debian packages the project needs; sourced by build.sh and test.sh.
NIMBRA_BUILD_PACKAGES=(
    g++ cmake ninja-build pkg-config ccache
    juce-modules-source fonts-inter
    libasound2-dev libjack-jackd2-dev libfreetype-dev libfontconfig1-dev
    libx11-dev libxext-dev libxrandr-dev libxinerama-dev libxcursor-dev
    libpng-dev libjpeg-dev zlib1g-dev
    # flurr-bench hosts its peer LV2 synthesizers through lilv.
    liblilv-dev
    # The VST3 wrapper is patched at configure time (cmake/JuceVst3Wrapper.cmake).
    patch
)
NIMBRA_TEST_PACKAGES=(
    libgtest-dev libbenchmark-dev xvfb xauth lilv-utils lv2-dev qtractor
    # Sanitizer and fuzzing builds: clang, its sanitizer and libFuzzer runtimes,
    # and llvm-symbolizer for readable reports.
    clang libclang-rt-14-dev llvm
)

# Installs whichever of the given packages are missing; nothing when all are there.
nimbra_install_missing() {
    local missing=()
    local package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$package")
        fi
    done
    if [ ${#missing[@]} -eq 0 ]; then
        return 0
    fi
    echo "Installing missing packages: ${missing[*]}"
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if command -v sudo >/dev/null; then
            sudo=(sudo)
        else
            echo "error: missing packages (${missing[*]}) and no root rights to install them" >&2
            return 1
        fi
    fi
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
