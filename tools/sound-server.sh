# Sourced by ./test: a private sound server with a null output, so the sound
# device's real-server path (and the heard-click test) runs anywhere, CI
# included, without touching a user's own server or another run's.
#
# kelno_start_sound_server exports PULSE_SERVER (its socket) and
# KELNO_SOUND_SERVER=private for the tests; without the server program it
# says so and the tests that need it skip. kelno_stop_sound_server ends it
# and removes its folder.
kelno_sound_server_pid=""
kelno_sound_server_dir=""

kelno_start_sound_server() {
    if ! command -v pulseaudio >/dev/null || ! command -v pactl >/dev/null; then
        echo "kelno: no pulseaudio here; the sound-server tests skip" >&2
        return 0
    fi
    kelno_sound_server_dir=$(mktemp -d "${TMPDIR:-/tmp}/kelno-sound.XXXXXX")
    local dir=$kelno_sound_server_dir
    mkdir -p "$dir/home" "$dir/runtime" "$dir/state" "$dir/config"
    chmod 700 "$dir/runtime"
    # Its own home, runtime and state folders, so it meets no other server's
    # socket, cookie or saved settings; as root it runs as a per-user server
    # all the same (it warns once). No idle exit: it lives as long as the run.
    HOME="$dir/home" XDG_RUNTIME_DIR="$dir/runtime" XDG_CONFIG_HOME="$dir/config" \
    PULSE_RUNTIME_PATH="$dir/runtime/pulse" PULSE_STATE_PATH="$dir/state" \
        pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --disallow-exit \
            --log-target="file:$dir/server.log" \
            --load="module-null-sink sink_name=kelno_null rate=48000" \
            --load="module-native-protocol-unix auth-anonymous=1 socket=$dir/socket" &
    kelno_sound_server_pid=$!
    local tries
    for tries in $(seq 100); do
        if PULSE_SERVER="unix:$dir/socket" pactl info >/dev/null 2>&1; then
            export PULSE_SERVER="unix:$dir/socket" KELNO_SOUND_SERVER=private
            return 0
        fi
        if ! kill -0 "$kelno_sound_server_pid" 2>/dev/null; then break; fi
        sleep 0.1
    done
    echo "kelno: the private sound server did not start:" >&2
    cat "$dir/server.log" >&2 || true
    kelno_stop_sound_server
    return 1
}

kelno_stop_sound_server() {
    if [ -n "$kelno_sound_server_pid" ]; then
        kill "$kelno_sound_server_pid" 2>/dev/null || true
        wait "$kelno_sound_server_pid" 2>/dev/null || true
        kelno_sound_server_pid=""
    fi
    if [ -n "$kelno_sound_server_dir" ]; then
        rm -rf "$kelno_sound_server_dir"
        kelno_sound_server_dir=""
    fi
    unset KELNO_SOUND_SERVER
}
