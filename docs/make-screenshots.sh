#!/usr/bin/env bash
# Pictures for the README: the host's window with a document and a book open, and the Export
# to Connector dialog collapsed, expanded with its options and with Alt held; the dialog again
# in German (LANG=de_DE.UTF-8) into OUT_DIR/de. layout-host runs with its real window under
# Xvfb, in a fresh home with three Connectors registered by the companion application.
#   docs/make-screenshots.sh BUILD_DIR [OUT_DIR]
set -euo pipefail
BUILD=$(cd "${1:?usage: make-screenshots.sh BUILD_DIR [OUT_DIR]}" && pwd)
ROOT=$(cd "$(dirname "$0")/.." && pwd)
OUT=${2:-$ROOT/docs/images}
BIN=$BUILD/bin
WORK=$(mktemp -d "$BUILD/screenshots.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
export HOME=$WORK XDG_CONFIG_HOME=$WORK/.config TMPDIR=$WORK/tmp MRV_IPC_NAMESPACE=mrvshots.$$
mkdir -p "$XDG_CONFIG_HOME" "$TMPDIR" "$OUT/de"

printf '<< /ColorConversionStrategy /LeaveColorUnchanged >>\n' > "$WORK/print.joboptions"
# The Connectors' plug-in settings, written as a preference file.
for kv in UserSettings=true IncludeFilePackage=true BleedChoice=BleedValueSet BleedTopValue=9 PrinterMarks=false \
          Trim=true ColorBars=true MarkWeight=MarkWeight025 MarkOffset=6; do
  "$BIN/mrvprefs" set "$WORK/settings.prefs" PluginSettings "${kv%%=*}" "${kv#*=}"
done
for c in "Proof Connector:High Quality Print" "Press Connector:Press Quality" "Web Connector:Smallest File Size"; do
  "$BIN/VidizevOvoziroriRiz" connector add "${c%%:*}" --pdf-settings "${c#*:}" \
    --joboptions "$WORK/print.joboptions" --plugin-settings "$WORK/settings.prefs" >/dev/null
done

host() {  # LANG, then layout-host's options
  LANGUAGE= LC_ALL= LC_MESSAGES= LANG=$1 xvfb-run -a -s "-screen 0 1280x900x24" "$BIN/layout-host" --units mm "${@:2}"
}

host C.UTF-8 \
  --open "$ROOT/host/samples/Brochure.lhd" --open "$ROOT/host/samples/Travels.lhb" --select-chapters 1,3 \
  --screenshot "$OUT/host-window.png" \
  --menu "File/Export to Connector..." --choose "High Quality Print" --range "1-2" \
  --screenshot "$OUT/dialog.png" \
  --option crop=on --screenshot "$OUT/dialog-options.png" \
  --hold-alt --screenshot "$OUT/dialog-remove.png" --release-alt \
  --cancel --quit
host de_DE.UTF-8 \
  --open "$ROOT/host/samples/Brochure.lhd" \
  --menu "File/An Connector exportieren..." --choose "High Quality Print" --range "1-2" \
  --screenshot "$OUT/de/dialog.png" \
  --option crop=on --screenshot "$OUT/de/dialog-options.png" \
  --cancel --quit
ls -1 "$OUT"/*.png "$OUT"/de/*.png
