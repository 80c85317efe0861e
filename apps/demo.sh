#!/usr/bin/env bash
# The end-to-end demonstration behind `./run demo`. Everything happens in a fresh folder
# below the build tree, with HOME and the config and temporary folders pointing into it.
set -euo pipefail
BUILD=${1:?usage: demo.sh BUILD_DIR}
DEMO=$(mktemp -d "$BUILD/demo.XXXXXX")
export HOME=$DEMO XDG_CONFIG_HOME=$DEMO/.config TMPDIR=$DEMO/tmp
mkdir -p "$XDG_CONFIG_HOME" "$TMPDIR"
MRVPREFS=$BUILD/bin/mrvprefs

step() { printf '\n== %s\n' "$*"; }

PREFS="$XDG_CONFIG_HOME/Morvale Prefs Folder/Dovanix_CC2020_64_InDesign/DovanixPlugins.pref"
mkdir -p "$(dirname "$PREFS")"
step "The plug-in's preference file, written with mrvprefs"
"$MRVPREFS" set "$PREFS" CSPluginUI LastSelectedPDFSetting "Proof Connector"
"$MRVPREFS" set "$PREFS" General UnitV3 mm
"$MRVPREFS" set "$PREFS" Proof_1 IncludeFilePackageChecked true
"$MRVPREFS" dump "$PREFS"
step "Its bytes: UTF-16 with byte order mark and CR LF line ends"
head -c 96 "$PREFS" | od -A d -t x1 | head -4
step "One value"
"$MRVPREFS" get "$PREFS" CSPluginUI LastSelectedPDFSetting

printf '\nDemo files are in %s\n' "$DEMO"
