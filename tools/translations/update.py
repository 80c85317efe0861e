#!/usr/bin/env python3
"""Refreshes the plug-in's translations in plugin/translations from the sources.

1. lupdate collects every translatable Qt text of ui/, widgets/, export/ and plugin/ into
   Plugin_<code>.ts, one per language, with the contexts the code uses.
2. Each message is filled from texts.py (T: English Qt text -> translations) and marked
   finished; a text texts.py does not know is left unfinished and listed, so that it is
   translated there before the next run. Qt's own standard button texts are added in
   Qt's context (QT_CONTEXTS), so that the dialog's Cancel button follows the language too.
3. The message table's texts (texts.py M, with the widget library's "Pages") are written as
   CSP_<code>.pref string files in the preference text format: UTF-16 LE with byte order
   mark, CR LF, one group named by the language code, keys "0x..." with their texts.

Run from anywhere: tools/translations/update.py. The build compiles the .ts files with lrelease.
"""
import os
import subprocess
import sys
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
OUT = os.path.join(ROOT, "plugin", "translations")
sys.path.insert(0, HERE)
from texts import LANGS, T, M  # noqa: E402

QT_LOCALE = {"deDE": "de_DE", "esES": "es_ES", "frFR": "fr_FR", "itIT": "it_IT", "nlNL": "nl_NL",
             "jaJA": "ja_JP", "plPL": "pl_PL", "zhCN": "zh_CN"}


def quoted(text):
    out = text.replace("\\", "\\\\").replace('"', '\\"').replace("\t", "\\t")
    out = out.replace("\r\n", "\\n").replace("\n", "\\n").replace("\r", "\\n")
    return '"' + out + '"'


def write_string_file(code):
    lines = ["#BEGINPREFS", "", quoted(code), "#BEGINDICT"]
    for key in sorted(M):
        lines.append(quoted("0x%X" % key) + " " + quoted(M[key][1][code]))
    lines += ["#ENDDICT", "", "#ENDPREFS"]
    data = "\r\n".join(lines) + "\r\n"
    with open(os.path.join(OUT, "CSP_%s.pref" % code), "wb") as f:
        f.write(b"\xff\xfe" + data.encode("utf-16-le"))


# Texts that Qt itself shows in the plug-in's dialog and message boxes (the standard
# buttons), looked up in Qt's own context: the plug-in's translation file serves them too,
# so they follow the plug-in's language without Qt's translations installed.
QT_CONTEXTS = {"QPlatformTheme": ["OK", "Cancel"]}


def add_qt_contexts(tree):
    root = tree.getroot()
    for name, sources in QT_CONTEXTS.items():
        context = ET.SubElement(root, "context")
        ET.SubElement(context, "name").text = name
        for source in sources:
            message = ET.SubElement(context, "message")
            ET.SubElement(message, "source").text = source
            ET.SubElement(message, "translation")
        ET.indent(context, space="    ", level=0)
        context.tail = "\n"


def fill_ts(code):
    path = os.path.join(OUT, "Plugin_%s.ts" % code)
    tree = ET.parse(path)
    add_qt_contexts(tree)
    missing = []
    for message in tree.iter("message"):
        source = message.find("source").text or ""
        translation = message.find("translation")
        if source in T:
            translation.text = T[source][code]
            translation.attrib.pop("type", None)
        else:
            translation.set("type", "unfinished")
            missing.append(source)
    tree.write(path, encoding="utf-8", xml_declaration=True)
    return missing


def main():
    os.makedirs(OUT, exist_ok=True)
    sources = [os.path.join(ROOT, d) for d in ("ui", "widgets", "export", "plugin")]
    missing = set()
    for code in LANGS:
        ts = os.path.join(OUT, "Plugin_%s.ts" % code)
        subprocess.run(["lupdate", "-silent", "-no-obsolete", "-locations", "none", "-extensions", "cpp,h",
                        "-target-language", QT_LOCALE[code], *sources, "-ts", ts], check=True)
        missing.update(fill_ts(code))
        write_string_file(code)
    for source in sorted(missing):
        print("not translated yet:", source)
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
