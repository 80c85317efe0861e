#!/usr/bin/env bash
# Behind `./run host`: the host's window with the plug-in and the sample documents, for a
# person to use. The session lives in BUILD_DIR/host-session (kept between runs, so the
# plug-in's remembered choices stay), with a sample Connector registered there once and the
# companion serving on a bus of its own while the window is open. Extra arguments go to
# layout-host (for example LANG=de_DE.UTF-8 ./run host for the German texts).
set -euo pipefail
BUILD=$(cd "${1:?usage: host-session.sh BUILD_DIR [layout-host options...]}" && pwd)
shift
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BIN=$BUILD/bin
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "./run host opens a window and needs a display, but neither DISPLAY nor WAYLAND_DISPLAY is set." >&2
  echo "Run it in a desktop session, or under a virtual display: xvfb-run -a ./run host" >&2
  echo "(./run demo shows the whole job without a display.)" >&2
  exit 1
fi
SESSION=$BUILD/host-session
export HOME=$SESSION XDG_CONFIG_HOME=$SESSION/.config TMPDIR=$SESSION/tmp XDG_RUNTIME_DIR=$SESSION/runtime
export MRV_IPC_NAMESPACE=mrvhost.$$
mkdir -p "$XDG_CONFIG_HOME" "$TMPDIR"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"

# The sample Connector is offered at every start, also after the dialog took it off the list
# (Alt+Remove keeps its record, marked as not for the plug-in).
if "$BIN/VidizevOvoziroriRiz" connector list | grep -q '"name":"Sample Connector"'; then
  "$BIN/VidizevOvoziroriRiz" connector set "Sample Connector" IsPlugin true
  "$BIN/VidizevOvoziroriRiz" connector set "Sample Connector" IsActive true
else
  "$BIN/VidizevOvoziroriRiz" connector add "Sample Connector" --pdf-settings "[Press Quality]" \
    --joboptions "$ROOT/host/samples/PressQuality.joboptions" >/dev/null
fi
# The companion's own lines go to a log of the session, not between the host's.
"$BIN/VidizevOvoziroriRiz" serve --tick-ms 50 2>>"$SESSION/companion.log" &
SERVER=$!
trap 'kill -TERM $SERVER 2>/dev/null || true; wait $SERVER 2>/dev/null || true; rm -f /dev/shm/"$MRV_IPC_NAMESPACE".* 2>/dev/null || true' EXIT
echo "Exported files arrive in $HOME/Connector Output/Sample Connector"
"$BIN/layout-host" --open "$ROOT/host/samples/Brochure.lhd" --open "$ROOT/host/samples/Letter.lhd" \
  --open "$ROOT/host/samples/Travels.lhb" "$@"
