#!/usr/bin/env bash
# Pictures for the README: the host's window with a document and a book open, and the Export
# to Connector dialog collapsed, expanded with its options and with Alt held; the dialog again
# in every other shipped language into OUT_DIR/<language> (de, es, fr, it, nl, ja, pl, zh).
# layout-host runs with its real window under Xvfb, in a fresh home with three Connectors
# registered by the companion application. SCALE (default 1) is Qt's scale factor.
#   docs/make-screenshots.sh BUILD_DIR [OUT_DIR]
set -euo pipefail
BUILD=$(cd "${1:?usage: make-screenshots.sh BUILD_DIR [OUT_DIR]}" && pwd)
ROOT=$(cd "$(dirname "$0")/.." && pwd)
OUT=${2:-$ROOT/docs/images}
BIN=$BUILD/bin
WORK=$(mktemp -d "$BUILD/screenshots.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
export HOME=$WORK XDG_CONFIG_HOME=$WORK/.config TMPDIR=$WORK/tmp MRV_IPC_NAMESPACE=mrvshots.$$
mkdir -p "$XDG_CONFIG_HOME" "$TMPDIR"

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
  QT_SCALE_FACTOR=${SCALE:-1} LANGUAGE= LC_ALL= LC_MESSAGES= LANG=$1 xvfb-run -a -s "-screen 0 1280x900x24" "$BIN/layout-host" --units mm "${@:2}"
}

host C.UTF-8 \
  --open "$ROOT/host/samples/Brochure.lhd" --open "$ROOT/host/samples/Travels.lhb" --select-chapters 1,3 \
  --screenshot "$OUT/host-window.png" \
  --menu "File/Export to Connector..." --choose "High Quality Print" --range "1-2" \
  --screenshot "$OUT/dialog.png" \
  --option crop=on --screenshot "$OUT/dialog-options.png" \
  --hold-alt --screenshot "$OUT/dialog-remove.png" --release-alt \
  --cancel --quit
# The language's folder, its locale and the menu item as it reads there.
while IFS='|' read -r dir locale item; do
  mkdir -p "$OUT/$dir"
  host "$locale" \
    --open "$ROOT/host/samples/Brochure.lhd" \
    --menu "File/$item" --choose "High Quality Print" --range "1-2" \
    --screenshot "$OUT/$dir/dialog.png" \
    --option crop=on --screenshot "$OUT/$dir/dialog-options.png" \
    --cancel --quit
done <<'LANGUAGES'
de|de_DE.UTF-8|An Connector exportieren...
es|es_ES.UTF-8|Exportar a Connector...
fr|fr_FR.UTF-8|Exporter vers Connector...
it|it_IT.UTF-8|Esporta in Connector...
nl|nl_NL.UTF-8|Exporteren naar Connector...
ja|ja_JP.UTF-8|Connector に書き出し...
pl|pl_PL.UTF-8|Eksportuj do Connector...
zh|zh_CN.UTF-8|导出到 Connector...
LANGUAGES
ls -1 "$OUT"/*.png "$OUT"/*/*.png
