#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program in its folder build/app/
# on the embedded default database.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup-deps.sh --gui
# Only the program and its folder (the tests and benchmarks are built by test.sh).
scripts/build.sh mvdj appfiles
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    cat <<'MSG'
The program is built in build/app/, but there is no display to show it on
(neither DISPLAY nor WAYLAND_DISPLAY is set).
Start it under a virtual display with:

    xvfb-run -a -s "-screen 0 1600x900x24" build/app/mvdj

or run ./run.sh from a desktop session.
MSG
    exit 2
fi
exec build/app/mvdj
