#pragma once

#include <QList>
#include <QString>

class QWidget;

// Mnemonics (Alt plus a letter) for a window's labels and buttons, chosen from the texts as
// they are shown, so every language gets them without its translators marking letters.
namespace GQUIMnemonics {

// Gives every button and every label with a buddy below `root` a mnemonic no other of them
// has, except the widgets in `skip`: a letter or digit of its text, a word's first one
// first; a text without a free one (Japanese, Chinese) gets "(&X)" before a closing colon,
// as programs in those languages write it. A mnemonic a text has already is kept when free.
void Assign(QWidget* root, const QList<const QWidget*>& skip = {});

// The text's English words, whose letters a text without a free one of its own takes first.
void SetEnglishText(QWidget* widget, const char* text);

// The character after the text's mnemonic marker, uppercase; null when it has none.
QChar MnemonicOf(const QString& text);

}  // namespace GQUIMnemonics
