#pragma once

#include <map>
#include <utility>

#include <QMainWindow>

#include "hostsdk/PMTypes.h"

class QAction;
class QComboBox;
class QListWidget;
class QMenu;
class QToolButton;

namespace host {
class PagePreview;
namespace sdk {
class Runtime;
}

// The host's main window: the File and Help menus, the list of open documents and the Book
// panel (the open books to choose the active one from, its chapters and the panel's menu).
// Plug-in actions appear as QActions at their positions with their shortcuts; state updates
// change them.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(sdk::Runtime& runtime, QWidget* parent = nullptr);

    // The menu of a path's first part: "File", "Help", or "Book" for the Book panel's menu.
    QMenu* MenuNamed(const QString& name) const;
    // The item with that text in the menu (ignoring "&"); null when missing.
    QAction* FindItem(const QString& menuName, const QString& text) const;

public slots:
    // Brings menus, documents and the Book panel in line with the runtime.
    void Refresh();

private slots:
    void OnChapterSelectionChanged();
    void OnOpen();

private:
    void CreateMenus();
    void CreateBookPanel();
    QMenu* MenuForPath(const QString& menuPath);
    // Registers a menu under its plain name, for host and plug-in items.
    QMenu* AddMenu(QMenu* menu, const QString& name, const QString& objectName);
    void RebuildMenu(QMenu* menu);

    sdk::Runtime& runtime_;
    QMenu* bookMenu_;
    QListWidget* documentList_;
    PagePreview* preview_;
    QComboBox* bookChooser_;
    QListWidget* chapterList_;
    QToolButton* bookMenuButton_;
    std::map<QString, QMenu*> menus_;  // by plain name: "File", "Help", "Book" and what plug-ins add
    // Host items and plug-in items of each menu, with their positions.
    std::map<QMenu*, std::vector<std::pair<PMReal, QAction*>>> hostItems_;
    std::map<std::pair<ActionID, QString>, QAction*> pluginItems_;
    bool refreshing_ = false;
};

}  // namespace host
