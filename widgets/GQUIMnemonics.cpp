#include "widgets/GQUIMnemonics.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLayout>
#include <QSet>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <map>
#include <set>
#include <vector>

namespace {

const char* const kSource = "gquiMnemonicSource";
const char* const kAssigned = "gquiMnemonicAssigned";
const char* const kHint = "gquiMnemonicHint";

// Only what every keyboard types with Alt.
bool Typeable(QChar c) { return c.unicode() < 128 && c.isLetterOrNumber(); }

struct Holder {
    QWidget* widget;
    QString text;  // without a marker
    std::function<void(const QString&)> set;
};

int MarkerAt(const QString& text) {
    for (int i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&')) continue;
        if (text[i + 1] != QLatin1Char('&')) return i;
        ++i;  // "&&" is a plain ampersand
    }
    return -1;
}

}  // namespace

void GQUIMnemonics::SetEnglishText(QWidget* widget, const char* text) {
    widget->setProperty(kHint, QString::fromUtf8(text));
}

QChar GQUIMnemonics::MnemonicOf(const QString& text) {
    const int at = MarkerAt(text);
    return at < 0 ? QChar() : text[at + 1].toUpper();
}

void GQUIMnemonics::Assign(QWidget* root, const QList<const QWidget*>& skip) {
    std::vector<Holder> holders;
    QSet<QChar> used;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (skip.contains(w)) continue;
        QString text;
        std::function<void(const QString&)> set;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            if (!label->buddy()) continue;
            text = label->text();
            set = [label](const QString& t) { label->setText(t); };
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            text = button->text();
            set = [button](const QString& t) { button->setText(t); };
        } else {
            continue;
        }
        if (text.isEmpty()) continue;
        // A text this gave its mnemonic to starts again from what it was, so every run over the
        // same texts gives the same letters.
        if (w->property(kAssigned).toString() == text) text = w->property(kSource).toString();
        w->setProperty(kSource, text);
        set = [w, set](const QString& t) {
            set(t);
            w->setProperty(kAssigned, t);
        };
        const QChar existing = MnemonicOf(text);
        if (!existing.isNull() && !used.contains(existing)) {
            used.insert(existing);
            continue;
        }
        const int marker = MarkerAt(text);
        if (marker >= 0) text.remove(marker, 1);
        holders.push_back({w, text, set});
    }

    // As many texts as can keep a letter of their own get one (a matching of texts to free
    // letters, found by augmenting paths), words' first letters taken first.
    std::vector<int> chosen(holders.size(), -1);  // the position in the text, -1: none
    std::map<QChar, std::size_t> owner;
    std::function<bool(std::size_t, bool, std::set<QChar>&)> place = [&](std::size_t h, bool wordStarts,
                                                                         std::set<QChar>& seen) {
        const QString& text = holders[h].text;
        for (int i = 0; i < text.size(); ++i) {
            const QChar c = text[i].toUpper();
            if (!Typeable(c) || used.contains(c) || seen.count(c)) continue;
            if (wordStarts && i > 0 && text[i - 1].isLetterOrNumber()) continue;
            seen.insert(c);
            const auto taken = owner.find(c);
            if (taken == owner.end() || place(taken->second, wordStarts, seen)) {
                owner[c] = h;
                chosen[h] = i;
                return true;
            }
        }
        return false;
    };
    for (const bool wordStarts : {true, false}) {
        for (std::size_t h = 0; h < holders.size(); ++h) {
            if (chosen[h] >= 0) continue;
            std::set<QChar> seen;
            place(h, wordStarts, seen);
        }
    }
    std::vector<bool> done(holders.size(), false);
    for (std::size_t h = 0; h < holders.size(); ++h) {
        if (chosen[h] < 0) continue;
        used.insert(holders[h].text[chosen[h]].toUpper());
        holders[h].set(QString(holders[h].text).insert(chosen[h], QLatin1Char('&')));
        done[h] = true;
    }
    for (std::size_t h = 0; h < holders.size(); ++h) {
        if (done[h]) continue;
        // The English text's letters first (範囲(&R) for "Range:"), then any free one.
        QString candidates = holders[h].widget->property(kHint).toString().toUpper();
        candidates += QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
        for (const QChar c : candidates) {
            if (!Typeable(c) || used.contains(c)) continue;
            used.insert(c);
            QString text = holders[h].text;
            int at = text.size();
            while (at > 0 && (text[at - 1] == QLatin1Char(':') || text[at - 1] == QChar(0xFF1A) || text[at - 1].isSpace())) --at;
            holders[h].set(text.insert(at, QStringLiteral("(&%1)").arg(c)));
            break;
        }
    }
    // Longer texts in a hidden part (a collapsed section) would otherwise keep their old sizes.
    for (QWidget* widget : root->findChildren<QWidget*>()) widget->updateGeometry();
    for (QLayout* layout : root->findChildren<QLayout*>()) layout->invalidate();
    if (root->layout()) root->layout()->invalidate();
}
