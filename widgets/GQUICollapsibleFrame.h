#pragma once

#include <QString>
#include <QWidget>

class QHBoxLayout;
class QToolButton;
class QVBoxLayout;

// A section with a header (an arrow button with the title, then any header widgets) over a
// content widget that is shown only while the section is expanded. Starts collapsed.
class GQUICollapsibleFrame : public QWidget {
    Q_OBJECT
public:
    // The object name of the header's button.
    static const char* const kButtonName;

    // `expandedTitle` empty: the same title in both states.
    explicit GQUICollapsibleFrame(const QString& collapsedTitle, const QString& expandedTitle = QString(),
                                  QWidget* parent = nullptr);

    // Adds a widget to the header, after the button; it stays visible in both states.
    void AddHeaderWidget(QWidget* widget);
    // Takes the content widget (owned from now on); an earlier one is deleted.
    void SetContentWidget(QWidget* content);

    bool IsExpanded() const { return expanded_; }
    // As wide as when expanded, also while collapsed: opening never widens the window.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    void SetExpanded(bool expanded);

signals:
    // The user clicked the header's button (after the state changed).
    void ButtonClicked();

private:
    void UpdateButton();

    QString collapsedTitle_;
    QString expandedTitle_;
    QString shownTitle_;
    QToolButton* button_;
    QHBoxLayout* header_;
    QVBoxLayout* layout_;
    QWidget* content_ = nullptr;
    bool expanded_ = false;
};
