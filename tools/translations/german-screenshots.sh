#!/usr/bin/env bash
# The README's pictures of the Export to Connector dialog in German (LANG=de_DE.UTF-8):
# collapsed, and expanded with its options. layout-host runs with its real window under Xvfb,
# in a fresh home with two Connectors registered by the companion application.
#   tools/translations/german-screenshots.sh BUILD_DIR [OUT_DIR]   (default docs/images/de)
set -euo pipefail
BUILD=$(cd "${1:?usage: german-screenshots.sh BUILD_DIR [OUT_DIR]}" && pwd)
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
OUT=${2:-$ROOT/docs/images/de}
BIN=$BUILD/bin
WORK=$(mktemp -d "$BUILD/screenshots-de.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
export HOME=$WORK XDG_CONFIG_HOME=$WORK/.config TMPDIR=$WORK/tmp MRV_IPC_NAMESPACE=mrvshotsde.$$
export LANGUAGE= LC_ALL= LC_MESSAGES= LANG=de_DE.UTF-8
mkdir -p "$XDG_CONFIG_HOME" "$TMPDIR" "$OUT"

printf '<< /ColorConversionStrategy /LeaveColorUnchanged >>\n' > "$WORK/print.joboptions"
for kv in UserSettings=true IncludeFilePackage=true BleedChoice=BleedValueSet BleedTopValue=9 PrinterMarks=false \
          Trim=true ColorBars=true MarkWeight=MarkWeight025 MarkOffset=6; do
  "$BIN/mrvprefs" set "$WORK/settings.prefs" PluginSettings "${kv%%=*}" "${kv#*=}"
done
for c in "Proof Connector:High Quality Print" "Press Connector:Press Quality"; do
  "$BIN/VidizevOvoziroriRiz" connector add "${c%%:*}" --pdf-settings "${c#*:}" \
    --joboptions "$WORK/print.joboptions" --plugin-settings "$WORK/settings.prefs" >/dev/null
done

xvfb-run -a -s "-screen 0 1280x900x24" "$BIN/layout-host" --units mm \
  --open "$ROOT/host/samples/Brochure.lhd" \
  --menu "File/An Connector exportieren..." --choose "High Quality Print" --range "1-2" \
  --screenshot "$OUT/dialog.png" \
  --option crop=on --screenshot "$OUT/dialog-options.png" \
  --cancel --quit
ls -1 "$OUT"/*.png
