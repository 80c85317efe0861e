#pragma once

#include <QComboBox>

// A combo box for a long list of names: as wide as a set number of characters whatever its
// items (a long item is elided and whole in its tooltip), and a popup that scrolls after a
// set number of items instead of growing to the screen's height.
class GQUIListComboBox : public QComboBox {
    Q_OBJECT
public:
    // Characters the closed box shows, and items the open list shows at once.
    static constexpr int kShownCharacters = 32;
    static constexpr int kShownItems = 15;

    explicit GQUIListComboBox(QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};
