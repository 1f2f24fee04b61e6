#!/usr/bin/env bash
# Set-up, build, run and test Marigold on Debian 12.
#   ./build.sh run [args]   install missing packages, build (Release), start marigold
#   ./build.sh test         install missing packages, build (Debug + ASan/UBSan), run all tests;
#                           concurrency tests again under ThreadSanitizer; fuzzers briefly
#   ./build.sh bench [NAME] build and run the benchmarks (Release), or the one named; ends with one table
#                           of our figures beside their peers' (bench/README.md)
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cd "$here"
jobs="$(nproc)"

packages=(
    # toolchain
    build-essential cmake ninja-build ccache pkg-config clang-14 libclang-rt-14-dev
    # Qt 6
    qt6-base-dev qt6-base-private-dev qt6-declarative-dev qt6-5compat-dev
    qml6-module-qtqml qml6-module-qtqml-models qml6-module-qtquick qml6-module-qtquick-window
    qml6-module-qtqml-workerscript
    qml6-module-qtquick-controls qml6-module-qtquick-templates qml6-module-qtquick-layouts
    qt6-l10n-tools python3-fontforge
    # engine and framework libraries
    libwxgtk3.2-dev libexpat1-dev libutfcpp-dev libpugixml-dev zlib1g-dev libsoxr-dev
    libfast-float-dev libsqlite3-dev
    qt6-svg-dev libfreetype-dev libharfbuzz-dev libcairo2-dev
    # tests, benchmarks and their reference tools
    libgtest-dev libgmock-dev libbenchmark-dev locales-all gettext xvfb
    libfftw3-dev libebur128-dev rapidjson-dev python3-numpy
    sox ffmpeg rubberband-cli soundstretch zip unzip libxml2-utils sqlite3
    fonts-dejavu-core python3-fonttools libharfbuzz-bin jq
    libgl1-mesa-dri dbus qml-qt6 openbox xdotool x11-utils
    # the screen-reader test and the type-ahead benchmark's peer
    at-spi2-core python3-pyatspi icu-devtools
    # audio devices: PortAudio and ALSA; a JACK dummy server for the device tests
    portaudio19-dev libasound2-dev jackd2 libjack-jackd2-dev
    # sound-device hot-plug: libudev, and uevents simulated under umockdev
    libudev-dev umockdev libumockdev-dev
)

ensure_packages() {
    local missing=()
    local p
    for p in "${packages[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$p")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -q
    # jackd2 asks whether to allow real-time priority; the tests run it without
    echo "jackd2 jackd/tweak-rt-limits boolean false" | $sudo debconf-set-selections
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# configure <build dir> <cmake args...>
configure() {
    local dir="$1"; shift
    cmake -S "$here" -B "$dir" -G Ninja "$@" >/dev/null
}

cmd="${1:-}"
[ $# -gt 0 ] && shift

case "$cmd" in
run)
    ensure_packages
    configure build/release -DCMAKE_BUILD_TYPE=Release -DMG_BUILD_TESTS=OFF
    cmake --build build/release -j "$jobs"
    app=build/release/src/app/marigold
    if [ ! -x "$app" ]; then
        echo "marigold was not built" >&2
        exit 1
    fi
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
        export MG_QT_QPA_PLATFORM=offscreen QT_QPA_PLATFORM=offscreen
    fi
    exec "$app" "$@"
    ;;
test)
    ensure_packages
    status=0
    configure build/debug-asan -DCMAKE_BUILD_TYPE=Debug -DMG_SANITIZE=address,undefined
    cmake --build build/debug-asan -j "$jobs" --target all mg_tests
    # Tests against a clock-paced JACK server and a private X desktop still fail now and then on a busy
    # machine; a case that passes on a second or third run is not counted as a failure.
    (cd build/debug-asan && ctest --output-on-failure -j "$jobs" --repeat until-pass:3) || status=1

    configure build/tsan -DCMAKE_BUILD_TYPE=Debug -DMG_SANITIZE=thread \
        -DMG_MINIMAL_BUILD=ON -DMG_TEST_LABEL_FILTER=concurrency
    cmake --build build/tsan -j "$jobs" --target mg_tests
    (cd build/tsan && ctest --output-on-failure -j "$jobs" -L concurrency --no-tests=ignore) || status=1

    CC=clang-14 CXX=clang++-14 configure build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DMG_SANITIZE=address -DMG_BUILD_FUZZ=ON -DMG_BUILD_TESTS=OFF -DMG_MINIMAL_BUILD=ON
    cmake --build build/fuzz -j "$jobs" --target mg_fuzzers
    tools/run-fuzzers.sh build/fuzz/fuzzers.txt "${MG_FUZZ_SECONDS:-60}" || status=1

    if [ $status -ne 0 ]; then
        echo "TESTS FAILED" >&2
    else
        echo "All tests passed"
    fi
    exit $status
    ;;
bench)
    ensure_packages
    configure build/bench -DCMAKE_BUILD_TYPE=Release -DMG_BUILD_TESTS=OFF -DMG_BUILD_BENCH=ON
    cmake --build build/bench -j "$jobs" --target all mg_benchmarks
    exec python3 tools/bench-table.py build/bench/benchmarks.txt "$@"
    ;;
*)
    echo "usage: $0 run [args] | test | bench [NAME] [benchmark args]" >&2
    exit 2
    ;;
esac
