#!/usr/bin/env bash
# Runs a test command with a private PulseAudio server of its own whose only output is a
# null sink: nothing is heard, and the sink's monitor records what is played. The test
# finds the server through PULSE_SERVER and the sink through MVDJ_NULL_SINK. Where no
# server can be started the command runs without them (and skips what needs sound).
set -u
dir=$(mktemp -d "${TMPDIR:-/tmp}/mvdj-audio.XXXXXX")
server=""
cleanup() {
    if [[ -n "$server" ]]; then
        kill "$server" 2>/dev/null
        wait "$server" 2>/dev/null
    fi
    rm -rf "$dir"
}
trap cleanup EXIT

if command -v pulseaudio >/dev/null && command -v pactl >/dev/null; then
    mkdir -p "$dir/home" "$dir/run"
    chmod 700 "$dir/run"
    cat >"$dir/server.pa" <<CONF
load-module module-null-sink sink_name=mvdjnull rate=44100 channels=2
load-module module-native-protocol-unix auth-anonymous=1 socket=$dir/native
set-default-sink mvdjnull
CONF
    HOME="$dir/home" XDG_RUNTIME_DIR="$dir/run" XDG_CONFIG_HOME="$dir/home" \
        pulseaudio -n -F "$dir/server.pa" --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
        --disallow-module-loading --log-target=file:"$dir/server.log" >/dev/null 2>&1 &
    server=$!
    for _ in $(seq 50); do
        if PULSE_SERVER="unix:$dir/native" pactl info >/dev/null 2>&1; then
            export PULSE_SERVER="unix:$dir/native" MVDJ_NULL_SINK=mvdjnull
            break
        fi
        sleep 0.1
    done
    if [[ -z "${PULSE_SERVER:-}" ]]; then
        echo "with-null-audio: the sound server did not start:" >&2
        cat "$dir/server.log" >&2 2>/dev/null
    fi
else
    echo "with-null-audio: pulseaudio is not installed" >&2
fi

"$@"
