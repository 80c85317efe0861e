#!/usr/bin/env bash
# The end-to-end demonstration behind `./run demo`: a Connector is registered with the
# companion application, the companion serves on the message bus, a file is handed over as
# the plug-in does, and the sample Connector files it away. Everything happens in a fresh
# folder below the build tree, with HOME and the config and temporary folders inside it.
set -euo pipefail
BUILD=$(cd "${1:?usage: demo.sh BUILD_DIR}" && pwd)
BIN=$BUILD/bin
DEMO=$(mktemp -d "$BUILD/demo.XXXXXX")
export HOME=$DEMO XDG_CONFIG_HOME=$DEMO/.config TMPDIR=$DEMO/tmp
# A bus of the demo's own, apart from any companion that runs for real on this machine.
export MRV_IPC_NAMESPACE=mrvdemo.$$
mkdir -p "$XDG_CONFIG_HOME" "$TMPDIR"

step() { printf '\n== %s\n' "$*"; }
SERVER=
stop_server() {
  if [ -n "$SERVER" ]; then kill -TERM "$SERVER" 2>/dev/null || true; wait "$SERVER" 2>/dev/null || true; SERVER=; fi
}
trap stop_server EXIT

step "Register a Connector with the companion (its settings archive is encrypted)"
printf '<< /ColorConversionStrategy /LeaveColorUnchanged >>\n' > "$DEMO/High Quality Print.joboptions"
"$BIN/VidizevOvoziroriRiz" connector add "Proof Connector" \
  --pdf-settings "[High Quality Print]" --joboptions "$DEMO/High Quality Print.joboptions"
"$BIN/VidizevOvoziroriRiz" connector list --offered

REGISTRY="$XDG_CONFIG_HOME/Morvale Prefs Folder/Razuvad Edirovedi/MorvalePrinterProcessor.prefs"
step "The registry file, as mrvprefs reads it (UTF-16, one dictionary block per Connector)"
"$BIN/mrvprefs" dump "$REGISTRY"

step "Start the companion's service on the message bus"
"$BIN/VidizevOvoziroriRiz" serve --tick-ms 50 &
SERVER=$!
for _ in $(seq 100); do "$BIN/mrvbus" status | grep -q "^$SERVER " && break; sleep 0.05; done
"$BIN/mrvbus" status

step "Hand an exported PDF to the Connector, as the plug-in does"
printf '%%PDF-1.4\n%% exported by the demo\n' > "$DEMO/Brochure.pdf"
"$BIN/VidizevOvoziroriRiz" send "$DEMO/Brochure.pdf" --connector "Proof Connector"
echo "handed over"

step "Where the sample Connector put it"
OUT="$HOME/Connector Output/Proof Connector"
for _ in $(seq 100); do [ -e "$OUT/Brochure.pdf" ] && break; sleep 0.05; done
find "$HOME/Connector Output" -type f

step "The companion's journal"
cat "$XDG_CONFIG_HOME/Morvale Prefs Folder/Razuvad Edirovedi/JobJournal.jsonl"

step "Stop the service: it leaves the bus"
stop_server
"$BIN/mrvbus" status
rm -f /dev/shm/"$MRV_IPC_NAMESPACE".* 2>/dev/null || true

printf '\nThe demo files are in %s\n' "$DEMO"
