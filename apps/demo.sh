#!/usr/bin/env bash
# The end-to-end demonstration behind `./run demo`: the whole job as a user sees it. The
# companion application (Razuvad Edirovedi stand-in) registers a sample Connector whose
# settings ask for crop marks and a 9 pt bleed and let the user adjust them, then serves on
# the message bus. layout-host runs headless with the plug-in: it opens a sample document,
# performs File > Export to Connector..., chooses the Connector's PDF settings, a page range
# and "Include File Package", and accepts. What the Connector received is shown with
# pdfinfo, then the journal; then the same for a sample book with two chapters selected in
# the Book panel. Everything happens in a fresh folder below the build tree, with HOME and
# the config and temporary folders inside it.
set -euo pipefail
BUILD=$(cd "${1:?usage: demo.sh BUILD_DIR}" && pwd)
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BIN=$BUILD/bin
SAMPLES=$ROOT/host/samples
DEMO=$(mktemp -d "$BUILD/demo.XXXXXX")
export HOME=$DEMO XDG_CONFIG_HOME=$DEMO/.config TMPDIR=$DEMO/tmp XDG_RUNTIME_DIR=$DEMO/runtime
# A bus of the demo's own, apart from any companion that runs for real on this machine.
export MRV_IPC_NAMESPACE=mrvdemo.$$
# English texts whatever the machine's locale (the German run below sets its own).
export LANGUAGE= LC_ALL=C.UTF-8 LC_MESSAGES= LANG=C.UTF-8
unset DISPLAY WAYLAND_DISPLAY
mkdir -p "$XDG_CONFIG_HOME" "$TMPDIR"
mkdir -m 700 "$XDG_RUNTIME_DIR"

step() { printf '\n== %s\n' "$*"; }
SERVER=
stop_server() {
  if [ -n "$SERVER" ]; then kill -TERM "$SERVER" 2>/dev/null || true; wait "$SERVER" 2>/dev/null || true; SERVER=; fi
}
cleanup() { stop_server; rm -f /dev/shm/"$MRV_IPC_NAMESPACE".* 2>/dev/null || true; }
trap cleanup EXIT

CONNECTOR="Proof Connector"
PDF_SETTINGS="[Press Proof]"
OUT="$HOME/Connector Output/$CONNECTOR"
COMPANION_PREFS="$XDG_CONFIG_HOME/Morvale Prefs Folder/Razuvad Edirovedi"

step "Register a Connector with the companion: crop marks and a 9 pt bleed, adjustable by the user"
cat > "$DEMO/Press Proof.joboptions" <<'JOB'
<<
    /CompatibilityLevel 1.6
    /OtherNamespaces [ <<
        /UseDocumentBleed false
        /BleedOffset [ 9 9 9 9 ]
        /AddCropMarks true
        /MarksOffset 6
        /MarksWeight 0.25
    >> ]
>> setdistillerparams
JOB
# The plug-in settings the Connector was made with (the preference text format, UTF-16).
printf '#BEGINPREFS\r\n\r\n"PluginSettings"\r\n#BEGINDICT\r\n"UserSettings" "true"\r\n"IncludeFilePackage" "false"\r\n"BleedChoice" "BleedValueSet"\r\n"BleedTopValue" "9"\r\n"BleedBottomValue" "9"\r\n"BleedInsideValue" "9"\r\n"BleedOutsideValue" "9"\r\n"Trim" "true"\r\n"MarkWeight" "MarkWeight025"\r\n"MarkOffset" "6"\r\n#ENDDICT\r\n\r\n#ENDPREFS\r\n' \
  | iconv -f UTF-8 -t UTF-16LE | { printf '\xff\xfe'; cat; } > "$DEMO/Project.prefs"
"$BIN/VidizevOvoziroriRiz" connector add "$CONNECTOR" --pdf-settings "$PDF_SETTINGS" \
  --joboptions "$DEMO/Press Proof.joboptions" --plugin-settings "$DEMO/Project.prefs" >/dev/null
echo "-- the Connectors offered to the plug-in"
"$BIN/VidizevOvoziroriRiz" connector list --offered
echo "-- the registry file, as mrvprefs reads it (UTF-16, one dictionary block per Connector)"
"$BIN/mrvprefs" dump "$COMPANION_PREFS/MorvalePrinterProcessor.prefs"

step "Start the companion's service on the message bus"
"$BIN/VidizevOvoziroriRiz" serve --tick-ms 50 2>>"$DEMO/companion.log" &
SERVER=$!
for _ in $(seq 100); do "$BIN/mrvbus" status | grep -q "^$SERVER " && break; sleep 0.05; done
"$BIN/mrvbus" status

# The dialog's choices: the Connector's PDF settings and its file package.
DIALOG=(--choose "$PDF_SETTINGS" --package on)

# Shows what the Connector filed for an export: the PDF's boxes and the package folder. A PDF
# that never arrives is reported and fails the demo at its end, after everything else has
# been shown.
MISSED=0
show_delivery() {
  local name=$1
  for _ in $(seq 200); do [ -e "$OUT/$name.pdf" ] && break; sleep 0.05; done
  if [ ! -e "$OUT/$name.pdf" ]; then
    echo "!! nothing named $name.pdf arrived in $OUT" >&2; MISSED=1; return 0
  fi
  echo "-- $name.pdf"
  pdfinfo -box "$OUT/$name.pdf" | grep -E '^(Pages|Page size|MediaBox|CropBox|BleedBox|TrimBox|PDF version)'
  if [ -d "$OUT/$name Folder" ]; then
    echo "-- the package folder"
    (cd "$OUT" && find "$name Folder" | sort)
  fi
}

step "Export the sample document: File > Export to Connector..., page 2 of 2, with its file package"
# Exit 1 when an alert came up (answered by its default button): the demo goes on and fails at its end.
"$BIN/layout-host" --headless --open "$SAMPLES/Brochure.lhd" \
  --menu "File/Export to Connector..." "${DIALOG[@]}" --range 2 --accept --check-references --quit || MISSED=1
step "What the Connector received for the document"
show_delivery Brochure

step "Export the sample book: two chapters selected in the Book panel, Book > Export to Connector..."
"$BIN/layout-host" --headless --open "$SAMPLES/Travels.lhb" --select-chapters 1,3 \
  --menu "Book/Export to Connector..." "${DIALOG[@]}" --accept --check-references --quit || MISSED=1
step "What the Connector received for the book"
show_delivery Travels

step "The companion's journal"
cat "$COMPANION_PREFS/JobJournal.jsonl" 2>/dev/null || echo "(no job yet)"

step "Without the companion, in German: the export says to start the Connector by hand"
stop_server
CODE=0
LANG=de_DE.UTF-8 LC_ALL= "$BIN/layout-host" --headless --open "$SAMPLES/Letter.lhd" \
  --menu "File/An Connector exportieren..." --choose "$PDF_SETTINGS" --accept --quit 2>"$DEMO/german.err" || CODE=$?
grep -E '^alert' "$DEMO/german.err" || true
echo "-- layout-host ended with exit code $CODE: an alert was answered by its default button, as a script can tell"
[ "$CODE" = 1 ] || MISSED=1

step "What the plug-in remembers in its own preference file"
"$BIN/mrvprefs" dump "$XDG_CONFIG_HOME/Morvale Prefs Folder/Dovanix_CC2020_64_InDesign/DovanixPlugins.pref"

step "The companion has left the bus"
"$BIN/mrvbus" status

printf '\nThe demo files are in %s\n' "$DEMO"
exit $MISSED
