#!/usr/bin/env bash
# Builds the program and every test with the address and undefined-behaviour sanitizers into
# build-asan/ and runs all the tests, the ones with windows offscreen. Leak reports are off:
# Qt's own caches allocated at start and never freed would drown ours.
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
jobs="${MVDJ_JOBS:-$(nproc)}"
cmake --build build-asan --parallel "$jobs"
cd build-asan
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$jobs"
