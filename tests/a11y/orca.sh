#!/usr/bin/env bash
# What the Orca screen reader says while Formulox is used from the keyboard. On the current X
# display and session bus (private ones: run this under xvfb-run and dbus-run-session), starts
# the AT-SPI bus launcher and registry, speech-dispatcher with a configuration of this run
# (speaking through its dummy module into ALSA's null device, so no sound card is needed) and
# Orca with a settings folder of this run and a debug log; then orca_check.py runs the binary
# given as $1 and checks the log's spoken lines. Everything started is stopped by PID, whatever
# the outcome. Works as root.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/stack.sh"

# Orca and speech-dispatcher keep state under HOME, XDG_RUNTIME_DIR and the XDG data and cache
# folders: all of them in this run's folder.
export HOME=$work/home XDG_RUNTIME_DIR=$work/runtime XDG_DATA_HOME=$work/data \
    XDG_CACHE_HOME=$work/cache
mkdir -m 700 "$HOME" "$XDG_RUNTIME_DIR" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"

start_atspi

speechd=$work/speechd
mkdir -p "$speechd/config" "$speechd/log"
cat >"$speechd/config/speechd.conf" <<'CONF'
AddModule "dummy" "sd_dummy" ""
DefaultModule dummy
AudioOutputMethod "alsa"
AudioALSADevice "null"
CONF
export SPEECHD_ADDRESS=unix_socket:$speechd/socket
speech-dispatcher --run-single --timeout 0 --communication-method unix_socket \
    --socket-path "$speechd/socket" --config-dir "$speechd/config" --log-dir "$speechd/log" \
    --pid-file "$speechd/pid" >"$speechd/log/output" 2>&1 &
pids+=($!)
wait_until 100 test -S "$speechd/socket" || {
    echo "FAIL: speech-dispatcher did not start; its output:" >&2
    cat "$speechd"/log/* >&2
    exit 1
}

# Orca refuses to start while another Orca of the same user runs: another run of this test
# ends first.
no_other_orca() { ! pgrep -u "$(id -u)" -x orca >/dev/null; }
wait_until 600 no_other_orca || {
    echo "FAIL: another Orca of this user is still running: $(pgrep -u "$(id -u)" -x orca)" >&2
    exit 1
}

# The settings folder: Orca writes its defaults there on first start (speech on, no setup
# questions); the customisations it loads from there make its debug log line-buffered, so
# that each spoken line can be read as soon as it is said.
prefs=$work/orca
mkdir "$prefs"
cat >"$prefs/orca-customizations.py" <<'PY'
from orca import debug

if debug.debugFile:
    debug.debugFile.reconfigure(line_buffering=True)
PY
log=$work/orca.log
# In English, the words the checks look for.
LC_ALL=C.UTF-8 LANGUAGE= orca --user-prefs "$prefs" --debug --debug-file "$log" \
    --enable speech --disable braille >"$work/orca.out" 2>&1 &
orca_pid=$!
pids+=("$orca_pid")

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 /usr/bin/python3 "$here/orca_check.py" "$1" "$log" "$orca_pid" ||
    { echo "Orca's output:" >&2; tail -20 "$work/orca.out" >&2; exit 1; }
