# A private PulseAudio server with one null sink, "korvale" at 48000 Hz, for the
# real-window sound test and bench/idle. Sourced; needs pulseaudio and pactl.
#
# As root the daemon runs (it only warns) when HOME and XDG_RUNTIME_DIR point to a
# private folder, so --system is not needed; it is not daemonized, so that $! is
# its pid, and reads nothing from stdin. Clients reach it through PULSE_SERVER
# without a cookie (anonymous access on a socket only its owner can reach).

# start_sound_server DIR: starts the server with its socket and log in DIR, exports
# PULSE_SERVER and sets SOUND_SERVER_PID. Returns 1 when it does not come up.
start_sound_server() {
  local dir=$1
  mkdir -p "$dir" && chmod 700 "$dir" || return 1
  HOME=$dir XDG_RUNTIME_DIR=$dir pulseaudio --daemonize=no --exit-idle-time=-1 -n --realtime=no \
    --high-priority=no --load="module-null-sink sink_name=korvale rate=48000" \
    --load="module-native-protocol-unix auth-anonymous=1 socket=$dir/native" \
    </dev/null >"$dir/log" 2>&1 &
  SOUND_SERVER_PID=$!
  export PULSE_SERVER=unix:$dir/native
  for _ in $(seq 50); do
    pactl info >/dev/null 2>&1 && return 0
    kill -0 "$SOUND_SERVER_PID" 2>/dev/null || break
    sleep 0.1
  done
  echo "the sound server did not start:" >&2
  cat "$dir/log" >&2
  stop_sound_server
  return 1
}

# stop_sound_server: stops the server that start_sound_server started, by its pid.
stop_sound_server() {
  [ -n "${SOUND_SERVER_PID:-}" ] || return 0
  kill "$SOUND_SERVER_PID" 2>/dev/null || true
  wait "$SOUND_SERVER_PID" 2>/dev/null || true
  SOUND_SERVER_PID=""
  unset PULSE_SERVER
}
