#!/usr/bin/env bash
# Builds the tests that open no window with the address and undefined-behaviour sanitizers
# into build-asan/ and runs them. Leak reports are off: Qt's own caches allocated at start
# and never freed would drown ours.
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ ! -f build-asan/build.ninja ]]; then
    launcher=()
    if command -v ccache >/dev/null; then
        launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
    fi
    cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMVDJ_ASAN=ON -DMVDJ_WERROR=ON \
        -DMVDJ_BENCH=OFF "${launcher[@]}" >/dev/null
fi
cmake --build build-asan --parallel "$(nproc)" --target nogui_tests
cd build-asan
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    QT_QPA_PLATFORM=offscreen ctest -L nogui --output-on-failure --parallel "$(nproc)"
