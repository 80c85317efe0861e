/*
 * Builds the host's main window and keeps it in step with the runtime. The constructor makes the
 * document list and the preview, then the menus, then the Book panel, whose button needs the Book
 * menu. Only then does it call Refresh, which needs all of them. Refresh merges the host's fixed
 * items with one QAction per plug-in action and menu path, orders each menu by position, and
 * refills the document list, preview, book chooser and chapter list. The refreshing_ flag keeps
 * Refresh from re-entering and keeps selection changes it makes itself from going back to the
 * runtime.
 */
#include "MainWindow.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

#include "host/sdk/Objects.h"
#include "host/ui/PagePreview.h"

namespace host {
namespace {

// Drops every mnemonic marker so "&File" and "File" compare equal; menu names and item texts are
// matched through this.
QString Plain(QString text) { return text.remove(QLatin1Char('&')); }

// A key of 0 means no shortcut, and each ShortcutModifier bit adds the matching Qt modifier: key
// 'E' with modifiers 5 (Shift and Alt) gives Alt+Shift+E.
QKeySequence Shortcut(std::int32_t key, std::int32_t modifiers) {
    if (key == 0) return QKeySequence();
    int code = key;
    if (modifiers & kShiftModifier) code |= Qt::SHIFT;
    if (modifiers & kControlModifier) code |= Qt::CTRL;
    if (modifiers & kAltModifier) code |= Qt::ALT;
    return QKeySequence(code);
}

}  // namespace

MainWindow::MainWindow(sdk::Runtime& runtime, QWidget* parent) : QMainWindow(parent), runtime_(runtime) {
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(tr("layout-host"));
    documentList_ = new QListWidget;
    documentList_->setObjectName(QStringLiteral("documentList"));
    preview_ = new PagePreview;
    // The open documents beside the front one's pages as they will print.
    auto* centre = new QSplitter;
    centre->setObjectName(QStringLiteral("documentSplitter"));
    centre->addWidget(documentList_);
    centre->addWidget(preview_);
    centre->setStretchFactor(1, 1);
    centre->setSizes({160, 560});
    setCentralWidget(centre);
    CreateMenus();
    CreateBookPanel();
    resize(1000, 680);
    Refresh();
}

QMenu* MainWindow::AddMenu(QMenu* menu, const QString& name, const QString& objectName) {
    menu->setObjectName(objectName);
    menus_[name] = menu;
    // An empty host list still puts the menu into every Refresh's merge, so a menu whose plug-in
    // items have all gone is emptied rather than left stale.
    hostItems_[menu] = {};
    // A person opening a menu sees the states as the plug-ins have them now.
    connect(menu, &QMenu::aboutToShow, this, [this] { runtime_.UpdateActionStates(); });
    return menu;
}

void MainWindow::CreateMenus() {
    QMenu* file = AddMenu(menuBar()->addMenu(tr("&File")), QStringLiteral("File"), QStringLiteral("fileMenu"));
    auto* open = new QAction(tr("&Open..."), this);
    open->setObjectName(QStringLiteral("openAction"));
    open->setShortcut(QKeySequence::Open);
    connect(open, &QAction::triggered, this, &MainWindow::OnOpen);
    auto* quit = new QAction(tr("&Quit"), this);
    quit->setObjectName(QStringLiteral("quitAction"));
    quit->setShortcut(QKeySequence::Quit);
    connect(quit, &QAction::triggered, qApp, &QApplication::quit);
    // Host and plug-in positions share one scale: a plug-in item at 500 lands between Open (100)
    // and Quit (10000).
    hostItems_[file] = {{100.0, open}, {10000.0, quit}};

    AddMenu(menuBar()->addMenu(tr("&Help")), QStringLiteral("Help"), QStringLiteral("helpMenu"));
    // The Book menu is not on the menu bar; the panel's button and the chapter list's context menu
    // show it, and the plug-in path "BookPanelPopup" reaches it through MenuForPath.
    bookMenu_ = AddMenu(new QMenu(tr("Book"), this), QStringLiteral("Book"), QStringLiteral("bookPanelMenu"));
}

void MainWindow::CreateBookPanel() {
    auto* dock = new QDockWidget(tr("Book"), this);
    dock->setObjectName(QStringLiteral("bookPanel"));
    auto* body = new QWidget;
    chapterList_ = new QListWidget;
    chapterList_->setObjectName(QStringLiteral("chapterList"));
    chapterList_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    chapterList_->setContextMenuPolicy(Qt::CustomContextMenu);
    bookMenuButton_ = new QToolButton;
    bookMenuButton_->setObjectName(QStringLiteral("bookPanelMenuButton"));
    bookMenuButton_->setText(tr("Menu"));
    bookMenuButton_->setPopupMode(QToolButton::InstantPopup);
    bookMenuButton_->setMenu(bookMenu_);
    bookChooser_ = new QComboBox;
    bookChooser_->setObjectName(QStringLiteral("bookChooser"));
    auto* top = new QHBoxLayout;
    top->addWidget(bookChooser_, 1);
    top->addWidget(bookMenuButton_);
    auto* layout = new QVBoxLayout(body);
    layout->addLayout(top);
    layout->addWidget(chapterList_);
    dock->setWidget(body);
    addDockWidget(Qt::RightDockWidgetArea, dock);

    connect(chapterList_, &QListWidget::itemSelectionChanged, this, &MainWindow::OnChapterSelectionChanged);
    // Several books can be open; the one chosen here is the active book the panel shows.
    connect(bookChooser_, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
        // The chooser's rows are filled in the order of Books(), so a row is an index into it; the
        // bounds check keeps a stale row from reaching past the list.
        if (index >= 0 && std::size_t(index) < runtime_.Books().size()) runtime_.SetActiveBook(runtime_.Books()[index]);
    });
    // The requested point is in the list viewport's coordinates, so it is mapped from there to
    // place the popup under the pointer.
    connect(chapterList_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { bookMenu_->popup(chapterList_->viewport()->mapToGlobal(at)); });
}

QMenu* MainWindow::MenuNamed(const QString& name) const {
    const auto it = menus_.find(Plain(name));
    return it == menus_.end() ? nullptr : it->second;
}

QAction* MainWindow::FindItem(const QString& menuName, const QString& text) const {
    QMenu* menu = MenuNamed(menuName);
    if (!menu) return nullptr;
    for (QAction* action : menu->actions())
        if (!action->isSeparator() && Plain(action->text()) == Plain(text)) return action;
    return nullptr;
}

QMenu* MainWindow::MenuForPath(const QString& menuPath) {
    if (menuPath == QLatin1String("BookPanelPopup")) return bookMenu_;
    // "Main:&File" and the like: the main menu bar's menu of that name, made when new.
    const QString name = Plain(menuPath.section(QLatin1Char(':'), -1));
    if (QMenu* menu = MenuNamed(name)) return menu;
    // A new menu keeps the mnemonic in its title but is registered under the plain name:
    // "Main:&Tools" gives a menu titled "&Tools", found as "Tools", with object name "toolsMenu".
    // A path without a colon is used whole.
    return AddMenu(menuBar()->addMenu(menuPath.section(QLatin1Char(':'), -1)), name, name.toLower() + QStringLiteral("Menu"));
}

void MainWindow::Refresh() {
    // A Refresh called while one is running, or while a chapter selection is being sent to the
    // runtime, returns at once.
    if (refreshing_) return;
    refreshing_ = true;
    // A copy, so plug-in items added below never build up in hostItems_ from one refresh to the
    // next.
    std::map<QMenu*, std::vector<std::pair<PMReal, QAction*>>> items = hostItems_;
    for (const sdk::ActionEntry& entry : runtime_.Actions()) {
        for (const sdk::ActionEntry::Place& place : entry.places) {
            // One QAction per action and menu path, made once and kept so its connection lasts;
            // text, state and shortcut are set anew each time. An id of 255 gives "action_0xff".
            QAction*& action = pluginItems_[{entry.id, place.menuPath}];
            if (!action) {
                action = new QAction(this);
                action->setObjectName(QStringLiteral("action_0x%1").arg(entry.id, 0, 16));
                const ActionID id = entry.id;
                connect(action, &QAction::triggered, this, [this, id] { runtime_.PerformAction(id); });
            }
            action->setText(entry.name);
            action->setEnabled(entry.enabled);
            action->setShortcut(Shortcut(entry.key, entry.modifiers));
            // ApplicationShortcut lets the key work while any of the application's windows is
            // active.
            action->setShortcutContext(Qt::ApplicationShortcut);
            items[MenuForPath(place.menuPath)].emplace_back(place.position, action);
        }
    }
    for (auto& [menu, list] : items) {
        // Stable, so items of equal position keep their order: host items first, then plug-in
        // items in the order of Actions().
        std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        QList<QAction*> wanted;
        for (const auto& item : list) wanted << item.second;
        if (menu->actions() != wanted) {
            menu->clear();  // the actions belong to the window, so clearing only removes them
            menu->addActions(wanted);
        }
        // Actions in no menu widget still need the window to own their shortcuts.
        for (QAction* a : wanted)
            if (!actions().contains(a)) addAction(a);
    }
    // While a plug-in's modal window is up, the host's own menus wait.
    const bool modal = !runtime_.ModalStates().empty();
    menuBar()->setEnabled(!modal);
    // The Book button is also off while nothing has been put in the Book menu.
    bookMenuButton_->setEnabled(!modal && !bookMenu_->actions().isEmpty());

    documentList_->clear();
    for (const sdk::DocumentBoss* doc : runtime_.Documents()) {
        QString name = doc->Model().DisplayName();
        if (doc->Model().IsModified()) name += QStringLiteral(" *");
        documentList_->addItem(name);
    }
    // The front one (the last) is the one previewed.
    documentList_->setCurrentRow(documentList_->count() - 1);
    // The front document with the session's PDF settings, its own bleed and slug shown.
    const sdk::DocumentBoss* front = runtime_.FrontDocument();
    PdfExportSettings shown = runtime_.SessionPdfSettings();
    shown.useDocumentBleed = true;
    shown.includeSlug = true;
    preview_->Show(front ? &front->Model() : nullptr, shown);

    const sdk::BookBoss* book = runtime_.ActiveBook();
    bookChooser_->clear();
    for (const sdk::BookBoss* b : runtime_.Books()) {
        bookChooser_->addItem(b->Model().DisplayName());
        if (b == book) bookChooser_->setCurrentIndex(bookChooser_->count() - 1);
    }
    // Chapters are listed by file name. A selected index with no row is skipped because item()
    // gives null. Selecting here fires itemSelectionChanged, which OnChapterSelectionChanged
    // ignores while refreshing_ is set.
    chapterList_->clear();
    if (book) {
        for (const QString& chapter : book->Model().Chapters()) chapterList_->addItem(QFileInfo(chapter).fileName());
        for (int index : runtime_.SelectedChapters())
            if (QListWidgetItem* item = chapterList_->item(index)) item->setSelected(true);
    }
    refreshing_ = false;
}

void MainWindow::OnChapterSelectionChanged() {
    if (refreshing_) return;
    // Rows are sent as indexes, which follow the order of the book's Chapters().
    std::set<int> selected;
    for (int i = 0; i < chapterList_->count(); ++i)
        if (chapterList_->item(i)->isSelected()) selected.insert(i);
    refreshing_ = true;  // the runtime's change notice comes back here
    runtime_.SelectChapters(selected);
    refreshing_ = false;
}

void MainWindow::OnOpen() {
    const QString path = QFileDialog::getOpenFileName(this, tr("Open"), QString(),
                                                      tr("Documents and books (*.lhd *.lhb)"));
    // An empty path means the file dialog was cancelled; a failed open shows the runtime's own
    // message.
    if (path.isEmpty()) return;
    QString error;
    if (!runtime_.Open(path, &error)) QMessageBox::warning(this, tr("Open"), error);
}

}  // namespace host
