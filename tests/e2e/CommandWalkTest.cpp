// Every command of the running program, walked the way a user reaches it:
// the menu bar's items, the toolbars' buttons and the navigation toolbox's
// links, with every subsystem's real windows behind them. Each reachable
// command is triggered once and must show what it did: a modal dialog, a
// message box, a file dialog, a new window or document, an outside program,
// a printout, another person, the toolbox shown or hidden, the program
// ended. A command shown disabled must say why in its tip. Once as the
// service account, once as a user with read-only rights. Then every item of
// the context menus of the windows those commands open, each chosen in a
// freshly opened window: it must show an effect as well, or change what the
// grid shows.
//
// With QV_SHOT_DIR set, a picture of every window the walk opens is saved
// there (scripts/screenshots.sh).
#include "common/data/DbTable.h"
#include "common/data/Globals.h"
#include "common/data/TACommunicator.h"
#include "common/data/TableColumns.h"
#include "common/format/DateUtil.h"
#include "common/gui/AppDialog.h"
#include "common/gui/GridBase.h"
#include "common/gui/Notify.h"
#include "common/gui/ZoomView.h"
#include "personnel/gui/PersSheet.h"
#include "reports/ReportView.h"
#include "platform/FileDialog.h"
#include "platform/HelpViewer.h"
#include "platform/MessageBox.h"
#include "app/DayGridCtrl.h"
#include "app/DayInfoBar.h"
#include "platform/ModalDialog.h"
#include "platform/Profile.h"
#include "app/MainFrame.h"
#include "shell/Commands.h"
#include "app/NavigationToolBox.h"
#include "app/QuorvalisApp.h"
#include "ProgramStart.h"
#include "support/TestDatabase.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPrinter>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <utility>

namespace {
// A way to a command as the user sees it.
struct Reach {
  QString where;  // "Datei > Service > SQL-Command", "Symbolleiste Standard: Listen"
  int id = 0;     // the command; 0 for a toolbox link
  bool enabled = true;
  QString reason;  // the tip of a disabled command
  std::function<void()> trigger;
};

QString Plain(QString text)
{
  text.remove(QLatin1Char('&'));
  return text.section(QLatin1Char('\t'), 0, 0);
}

Reach ReachOf(const QString& where, QAction* action)
{
  return {where, action->data().toInt(), action->isEnabled(), action->statusTip(), [action] { action->trigger(); }};
}

// A menu as it opens: its texts and rights are applied first; items the
// user may not use are removed (hidden).
void CollectMenu(QMenu* menu, const QString& path, std::vector<Reach>& reach)
{
  emit menu->aboutToShow();
  for (QAction* action : menu->actions()) {
    if (action->isSeparator() || !action->isVisible())
      continue;
    const QString where = path + QStringLiteral(" > ") + Plain(action->text());
    if (action->menu())
      CollectMenu(action->menu(), where, reach);
    else
      reach.push_back(ReachOf(where, action));
  }
}

std::vector<Reach> ReachableCommands(CMainFrame& frame)
{
  std::vector<Reach> reach;
  // A top-level menu of no access is a gap that cannot open.
  for (QAction* top : frame.menuBar()->actions())
    if (top->isEnabled() && top->menu())
      CollectMenu(top->menu(), Plain(top->text()), reach);
  // The frame's own bars (the panes have bars of their own).
  for (QToolBar* bar : frame.findChildren<QToolBar*>(Qt::FindDirectChildrenOnly)) {
    for (QAction* action : bar->actions()) {
      const int id = action->data().toInt();
      if (id != 0)
        reach.push_back(ReachOf(QStringLiteral("Symbolleiste %1: %2")
                                  .arg(bar->windowTitle(), action->text().isEmpty() ? QString::number(id) : action->text()),
                                action));
    }
  }
  auto* box = qobject_cast<CNavigationToolBox*>(frame.Pane(ID_PANE_TOOLBOX)->widget());
  for (int page = 0; box && page < box->count(); ++page) {
    for (QToolButton* button : box->Buttons(page))
      reach.push_back({QStringLiteral("Toolbox %1: %2").arg(box->itemText(page), button->text()), 0,
                       button->isEnabled(), button->toolTip(), [button] { button->click(); }});
  }
  return reach;
}

// What the user sees of a grid: its rows, its columns shown or not, the
// texts and colours of its cells.
QStringList GridPicture(const CGridBase& grid)
{
  QStringList picture{QString::number(grid.rowCount())};
  for (int col = 0; col < grid.columnCount(); ++col) {
    picture << (grid.isColumnHidden(col) || grid.columnWidth(col) == 0 ? QStringLiteral("-") : QStringLiteral("+"));
    for (int row = 0; row < grid.rowCount(); ++row) {
      const QTableWidgetItem* item = grid.item(row, col);
      picture << grid.GetCellText(col, row)
                   + (item ? item->foreground().color().name() + item->background().color().name() : QString());
    }
  }
  return picture;
}

// The grids of a window that have a context menu, as "class:control id".
QStringList MenuGrids(const QWidget& window)
{
  QStringList grids;
  for (const CGridBase* grid : window.findChildren<CGridBase*>())
    if (grid->IsMenuEnabled())
      grids << QStringLiteral("%1:%2").arg(QString::fromLatin1(window.metaObject()->className())).arg(ControlId(grid));
  return grids;
}

void SaveShot(QWidget& window, const QString& name)
{
  const QString folder = qEnvironmentVariable("QV_SHOT_DIR");
  if (folder.isEmpty())
    return;
  QString file = name;
  file.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]+")), QStringLiteral("_"));
  window.grab().save(QDir(folder).absoluteFilePath(file + QStringLiteral(".png")));
}

// Answers every dialog, box and file dialog as a user who only looks
// (cancel, no), and records what was shown.
class Witness {
public:
  Witness()
  {
    m_modal = SetModalHook([this](QDialog& dialog) {
      const QString name = QString::fromLatin1(dialog.metaObject()->className());
      Record(QStringLiteral("Dialog %1 \"%2\"").arg(name, dialog.windowTitle()));
      NoteMenuGrids(dialog);
      SaveShot(dialog, name);
      return int(QDialog::Rejected);
    });
    m_message = SetMessageHook([this](const MessageRequest& request) {
      Record(QStringLiteral("Meldung \"%1\"").arg(request.text.left(80)));
      switch (request.Buttons()) {
      case MB_OK:
        return int(IDOK);
      case MB_YESNO:
        return int(IDNO);
      case MB_ABORTRETRYIGNORE:
        return int(IDABORT);
      default:
        return int(IDCANCEL);
      }
    });
    m_file = SetFileDialogHook([this](const FileDialogRequest&) {
      Record(QStringLiteral("Dateiauswahl"));
      return QString();
    });
    SetHelpViewerHook([this](const QString& path) { Record(QStringLiteral("Hilfe ") + path); });
  }
  ~Witness()
  {
    SetModalHook(m_modal);
    SetMessageHook(m_message);
    SetFileDialogHook(m_file);
    SetHelpViewerHook({});
  }
  Witness(const Witness&) = delete;
  Witness& operator=(const Witness&) = delete;

  QStringList Take()
  {
    std::lock_guard lock(m_lock);
    return std::exchange(m_seen, {});
  }

  void NoteMenuGrids(const QWidget& window)
  {
    for (const QString& grid : MenuGrids(window))
      m_menuGrids.insert(grid);
  }
  const std::set<QString>& MenuGridsSeen() const { return m_menuGrids; }

private:
  void Record(const QString& what)
  {
    std::lock_guard lock(m_lock);
    m_seen << what;
  }

  std::mutex m_lock;  // boxes may come from worker threads
  QStringList m_seen;
  std::set<QString> m_menuGrids;  // of every window shown
  ModalHandler m_modal;
  MessageHandler m_message;
  FileDialogHandler m_file;
};

QList<QWidget*> OpenWindows(const CMainFrame& frame)
{
  QList<QWidget*> windows;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget != &frame && widget->isVisible() && !qobject_cast<QMenu*>(widget))
      windows << widget;
  return windows;
}

CZoomView* ActivePageView(const CMainFrame& frame)
{
  const QMdiSubWindow* child = frame.MdiArea()->activeSubWindow();
  return child ? dynamic_cast<CZoomView*>(child->widget()) : nullptr;
}

long Count(const std::vector<Reach>& reach, int id)
{
  return std::count_if(reach.begin(), reach.end(), [id](const Reach& r) { return r.id == id; });
}

qint64 FileSize(const QString& path) { return QFileInfo(path).size(); }

// What a command did that the user can see; the windows it opened are
// closed again.
class Walk {
public:
  Walk(CMainFrame& frame, QString marker, QString printout)
      : m_frame(frame)
      , m_marker(std::move(marker))
      , m_printout(std::move(printout))
  {
  }

  // The grids with a context menu of every window the walk saw.
  const std::set<QString>& MenuGridsSeen() const { return m_witness.MenuGridsSeen(); }

  // With a grid, a change of what it shows is an effect as well.
  QStringList Run(const std::function<void()>& trigger, const CGridBase* grid = nullptr)
  {
    const QList<QWidget*> windows = OpenWindows(m_frame);
    const QList<QMdiSubWindow*> children = m_frame.MdiArea()->subWindowList();
    const int documents = int(children.size());
    const QStringList picture = grid ? GridPicture(*grid) : QStringList();
    const bool toolBoxHidden = m_frame.Pane(ID_PANE_TOOLBOX)->isHidden();
    const int person = m_frame.CurrentPersonIndex();
    const bool sqlErrors = g_bShowSqlErrors;
    const qint64 printed = FileSize(m_printout);
    const CZoomView* view = ActivePageView(m_frame);
    m_page = view ? std::make_pair(view->CurrentPage(), view->Zoom()) : std::make_pair(0, 0.0f);
    QFile::remove(m_marker);
    m_witness.Take();

    trigger();
    QStringList effects;
    // Outside programs start on their own time.
    for (QDeadlineTimer deadline(2000); effects.isEmpty() && !deadline.hasExpired(); QThread::msleep(20)) {
      QCoreApplication::processEvents();
      effects = Effects(windows, documents, toolBoxHidden, person, sqlErrors, printed);
      if (grid && GridPicture(*grid) != picture)
        effects << QStringLiteral("Tabelle");
    }
    CloseNewWindows(windows, children);
    if (m_frame.Pane(ID_PANE_TOOLBOX)->isHidden() != toolBoxHidden)
      m_frame.Pane(ID_PANE_TOOLBOX)->setHidden(toolBoxHidden);
    return effects;
  }

private:
  QStringList Effects(const QList<QWidget*>& windows, int documents, bool toolBoxHidden, int person, bool sqlErrors,
                      qint64 printed)
  {
    QStringList effects = m_witness.Take();
    for (QWidget* window : OpenWindows(m_frame))
      if (!windows.contains(window))
        effects << QStringLiteral("Fenster %1 \"%2\"").arg(window->metaObject()->className(), window->windowTitle());
    if (m_frame.MdiArea()->subWindowList().size() > documents)
      effects << QStringLiteral("Dokument");
    if (m_frame.Pane(ID_PANE_TOOLBOX)->isHidden() != toolBoxHidden)
      effects << QStringLiteral("Toolbox");
    if (m_frame.CurrentPersonIndex() != person)
      effects << QStringLiteral("Person");
    if (g_bShowSqlErrors != sqlErrors)
      effects << QStringLiteral("SQL-Fehlermeldung");
    if (FileSize(m_printout) != printed)
      effects << QStringLiteral("Druck");
    if (QFile::exists(m_marker))
      effects << QStringLiteral("Programm");
    if (const CZoomView* view = ActivePageView(m_frame); view && std::make_pair(view->CurrentPage(), view->Zoom()) != m_page)
      effects << QStringLiteral("Seite");
    if (!m_frame.isVisible())
      effects << QStringLiteral("beendet");
    return effects;
  }

  void CloseNewWindows(const QList<QWidget*>& windows, const QList<QMdiSubWindow*>& children)
  {
    for (QWidget* window : OpenWindows(m_frame)) {
      if (windows.contains(window))
        continue;
      SaveShot(*window, QString::fromLatin1(window->metaObject()->className()));
      m_witness.NoteMenuGrids(*window);
      window->close();
    }
    for (QMdiSubWindow* child : m_frame.MdiArea()->subWindowList()) {
      if (children.contains(child))
        continue;
      if (child->widget()) {
        SaveShot(*child, QString::fromLatin1(child->widget()->metaObject()->className()));
        m_witness.NoteMenuGrids(*child->widget());
      }
      child->close();
    }
    // Back in the event loop the closed windows go.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  CMainFrame& m_frame;
  QString m_marker;
  QString m_printout;
  std::pair<int, float> m_page;  // of the active page view
  Witness m_witness;
};

// A rights group: every menu point and command at one digit, some at
// others.
void GiveGroupRights(int group, int digit, const std::map<QString, int>& others)
{
  QStringList keys;
  for (int position = 0; position < 9; ++position)
    keys << TopMenuKey(position);
  for (const MenuEntry& entry : MenuEntries()) {
    keys << MenuPointKey(entry.id);
    if (const CommandRight* right = FindCommandRight(entry.id))
      keys << QString::fromLatin1(right->key);
  }
  // Keys of "ID" and "BB" are texts only.
  keys.removeIf([](const QString& key) { return key.isEmpty() || key.startsWith("ID") || key.startsWith("BB"); });
  keys.removeDuplicates();
  ASSERT_LE(keys.size(), 100);
  CDbTable table;
  ASSERT_TRUE(OpenOrCreateTable(table, QStringLiteral("Passgrp")));
  ASSERT_TRUE(OpenOrCreateTable(table, QStringLiteral("access")));
  ASSERT_TRUE(table.ExecuteSql(QStringLiteral("DELETE FROM access")));
  QString digits;
  for (int position = 0; position < keys.size(); ++position) {
    ASSERT_TRUE(table.ExecuteSql(QStringLiteral("INSERT INTO access (id, pos) VALUES (%1, '%2')")
                                   .arg(SqlLiteral(keys[position]))
                                   .arg(position)));
    const auto other = others.find(keys[position]);
    digits += QString::number(other == others.end() ? digit : other->second);
  }
  ASSERT_TRUE(table.ExecuteSql(QStringLiteral("DELETE FROM passgrp WHERE sgroup=%1").arg(group)));
  ASSERT_TRUE(table.ExecuteSql(
    QStringLiteral("INSERT INTO passgrp (sgroup, Name, slimit, Department, Field1) VALUES (%1, 'Lesen', 0, '', '%2')")
      .arg(group)
      .arg(digits)));
}

// A context menu of a window that a command opens: the grid it belongs to
// (0: the window's own menu), the cells whose right click opens it (row -1: the top heading; each item
// must show an effect at one of them at least), what the
// user does in the window first, the column of the clicked line the user
// has typed into (-1: none), a table whose new rows count as an effect
// (what the window shows of them depends on a whole calculation), and the
// button of the command's dialog that opens the window (0: the command
// opens it itself).
struct ContextMenu {
  const char* window;
  int command;
  int grid;
  std::vector<std::pair<int, int>> spots;
  std::function<void(QWidget&)> prepare = {};
  int typed = -1;
  const char* stores = nullptr;
  int opener = 0;
};

CGridBase* FindGrid(const QWidget& window, int id);

// In the abnormalities list: January 2024 of the first person (chosen in
// the person filter), its day lines opened.
void ChooseFirstPersonsFailures(QWidget& window)
{
  auto& dialog = static_cast<CAppDialog&>(window);
  const ModalHandler outer = SetModalHook([](QDialog& filter) {
    auto& persons = static_cast<CAppDialog&>(filter);
    FindGrid(persons, 1185)->SetCellText(1, 0, QStringLiteral("1"));
    static_cast<QLineEdit*>(persons.GetDlgItem(1220))->setText(QStringLiteral("01.01.24"));
    static_cast<QLineEdit*>(persons.GetDlgItem(1221))->setText(QStringLiteral("31.01.24"));
    static_cast<QAbstractButton*>(persons.GetDlgItem(IDOK))->click();
    return int(QDialog::Accepted);
  });
  static_cast<QAbstractButton*>(dialog.GetDlgItem(1306))->setChecked(true);  // "kein Eintrag"
  static_cast<QAbstractButton*>(dialog.GetDlgItem(1018))->click();
  SetModalHook(outer);
  CGridBase* list = FindGrid(window, 101);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());
}

// The personnel sheet with the first person loaded, on one of its pages.
std::function<void(QWidget&)> FirstPersonOnPage(int page)
{
  return [page](QWidget& window) {
    auto& sheet = static_cast<CPersSheet&>(window);
    CDbTable person;
    person.Query(QStringLiteral("SELECT rec_num FROM persstam WHERE FileNr = 1"), true);
    sheet.LoadPerson(person.GetField(QStringLiteral("rec_num")).toInt());
    sheet.ShowPage(page);
  };
}

const std::vector<ContextMenu>& ContextMenus()
{
  static const std::vector<ContextMenu> menus{
    {"CMonthOvView", 32800, 1185, {{3, 0}}},
    // The headings; the first person's line and, opened, its day without an
    // entry (in "kein Eintrag").
    {"CFailureListDlg", 32882, 101, {{3, -1}, {4, -1}}},
    {"CFailureListDlg", 32882, 101, {{11, 0}, {11, 1}}, ChooseFirstPersonsFailures},
    {"CGroupBookingDlg", 32840, 101, {{1, 0}}},
    {"CCorrectionRequestsDlg", 32844, 1100, {{0, 0}},
     [](QWidget& window) {
       static_cast<QRadioButton*>(static_cast<CAppDialog&>(window).GetDlgItem(1263))->click();
       // The first request ticked, the second not.
       window.findChild<CGridBase*>()->SetCellText(7, 0, QStringLiteral("1"));
     }},
    // The persons of a recalculation: the first one chosen, the second not.
    {"CFilterDlg", 32820, 1185, {{0, 0}, {0, 1}},
     [](QWidget& window) {
       CGridBase* list = FindGrid(window, 1185);
       list->SetCellText(1, 0, QStringLiteral("1"));
       list->SetCellText(1, 1, QStringLiteral("0"));
     }},
    {"CPasswordGroupDlg", 32782, 101, {{2, 0}}},
    {"CRoundingPlanDlg", 32839, 101, {{0, 0}}},
    {"CPersSheet", 32796, 1185, {{0, 0}}, FirstPersonOnPage(2)},
    {"CTermGroupDlg", 32814, 1320, {{0, 0}}},
    {"CYearAbsenceDlg", 32891, 1185, {{9, 2}}, {}, -1, "Absent"},
    {"CWebListDlg", 32778, 1100, {{0, 0}}, {}, 2},
    {"CListGeneratorDlg", 32808, 1100, {{0, 0}}, {}, 2},
    {"CStatisticGenDlg", 32880, 1100, {{0, 0}}, {}, 2},
    {"CExportGeneratorDlg", 32777, 101, {{0, 0}}, {}, 2},
    // The previous month's report: mailing it.
    {"CReportView", 65532, 0, {{0, 0}}},
    // The day plans' formulas.
    {.window = "CFormulaEditorDlg", .command = 32787, .grid = 1185, .spots = {{1, 0}}, .typed = 1, .opener = 1087},
  };
  return menus;
}

QString Where(const ContextMenu& menu, std::pair<int, int> spot)
{
  return QStringLiteral("%1 (Befehl %2), Tabelle %3, Zelle %4/%5")
    .arg(QString::fromLatin1(menu.window))
    .arg(menu.command)
    .arg(menu.grid)
    .arg(spot.first)
    .arg(spot.second);
}

// The shown grid of the id (pages of a sheet may use one id twice).
CGridBase* FindGrid(const QWidget& window, int id)
{
  for (CGridBase* grid : window.findChildren<CGridBase*>())
    if (ControlId(grid) == id && grid->isVisible())
      return grid;
  return nullptr;
}

// A widget of the class shown somewhere in the program.
QWidget* ShownWidget(const char* className)
{
  for (QWidget* widget : QApplication::allWidgets())
    if (widget->isVisible() && qstrcmp(widget->metaObject()->className(), className) == 0)
      return widget;
  return nullptr;
}

// Runs the command (and the button of its dialog that opens the window)
// and hands the window of the class that it opens to use, a dialog while it
// runs modally; the window goes again afterwards.
void Visit(CMainFrame& frame, const ContextMenu& menu, const std::function<void(QWidget&)>& use)
{
  const char* className = menu.window;
  const int command = menu.command;
  // A window of the class left open would only come to the front.
  frame.MdiArea()->closeAllSubWindows();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  bool visited = false;
  bool opened = false;
  const ModalHandler outer = SetModalHook([&](QDialog& dialog) {
    if (!visited && qstrcmp(dialog.metaObject()->className(), className) == 0) {
      visited = true;
      use(dialog);
    } else if (menu.opener != 0 && !opened) {
      opened = true;
      static_cast<QAbstractButton*>(static_cast<CAppDialog&>(dialog).GetDlgItem(menu.opener))->click();
    }
    return int(QDialog::Rejected);
  });
  frame.RunCommand(command);
  QCoreApplication::processEvents();
  SetModalHook(outer);
  if (!visited) {
    QWidget* window = ShownWidget(className);
    ASSERT_NE(window, nullptr) << className << ": not opened by command " << command;
    visited = true;
    use(*window);
    if (window->window() == &frame)
      frame.MdiArea()->closeAllSubWindows();
    else
      window->window()->close();
  }
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Right-clicks the grid at a cell (row -1: its top heading), or a window
// without grid in its middle; while the menu shows, choose gets it (nullptr
// when none opened) and may pick an item.
void RightClick(QWidget& target, std::pair<int, int> spot, const std::function<void(QMenu*)>& choose)
{
  auto handled = std::make_shared<bool>(false);
  QTimer::singleShot(0, &target, [handled, choose] {
    *handled = true;
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    choose(menu);
    if (menu && menu->isVisible())
      menu->close();
  });
  const auto [col, row] = spot;
  auto* grid = qobject_cast<CGridBase*>(&target);
  if (!grid) {
    // A scroll area takes a mouse's context menu through its viewport.
    auto* area = qobject_cast<QAbstractScrollArea*>(&target);
    QWidget* receiver = area ? area->viewport() : &target;
    const QPoint middle = receiver->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, middle, receiver->mapToGlobal(middle));
    QApplication::sendEvent(receiver, &event);
  } else if (row < 0) {
    QHeaderView* heading = grid->horizontalHeader();
    emit heading->customContextMenuRequested(QPoint(heading->sectionViewportPosition(col) + 2, 5));
  } else {
    const QModelIndex cell = grid->model()->index(row, col);
    grid->scrollTo(cell);
    QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, grid->visualRect(cell).center());
  }
  // No menu came: the timer still has to run.
  for (QDeadlineTimer deadline(2000); !*handled && !deadline.hasExpired();)
    QCoreApplication::processEvents();
}

QStringList ItemTexts(const QMenu* menu)
{
  QStringList texts;
  for (const QAction* action : menu ? menu->actions() : QList<QAction*>())
    if (!action->isSeparator())
      texts << action->text();
  return texts;
}

int RowCount(const char* table)
{
  CDbTable rows;
  return table && rows.Query(QStringLiteral("SELECT COUNT(*) AS n FROM ") + QString::fromLatin1(table), true)
           ? rows.GetField(QStringLiteral("n")).toInt()
           : 0;
}

// The grid of the menu in a window (the window itself for its own menu),
// after what the user does first.
QWidget* PreparedGrid(QWidget& window, const ContextMenu& menu, std::pair<int, int> spot)
{
  if (menu.prepare)
    menu.prepare(window);
  if (menu.grid == 0)
    return &window;
  CGridBase* grid = FindGrid(window, menu.grid);
  if (grid && menu.typed >= 0)
    grid->SetCellText(menu.typed, spot.second, QStringLiteral("Eingabe"));
  return grid;
}
// A message box as the user meets it: a window of its own that takes the
// focus and runs its own event loop until it is answered.
int AnswerLikeABox(const MessageRequest& request)
{
  if (QThread::currentThread() != QCoreApplication::instance()->thread())
    return request.DefaultAnswer();
  QDialog box;
  box.setWindowTitle(request.title);
  QTimer::singleShot(0, &box, &QDialog::accept);
  box.exec();
  return request.DefaultAnswer();
}

QLineEdit* OpenEditor(const QAbstractItemView& grid)
{
  return qobject_cast<QLineEdit*>(grid.indexWidget(grid.currentIndex()));
}

// Types the text into the open editor and ends it with Enter, as the user
// does; boxes that come are answered. The grid may be gone afterwards.
void TypeAndEnter(QAbstractItemView& grid, const QString& text)
{
  QPointer<QLineEdit> editor = OpenEditor(grid);
  if (!editor)
    return;
  QTest::keyClicks(editor, text);
  if (editor)
    QTest::keyClick(editor, Qt::Key_Return);
  for (int round = 0; round < 3; ++round) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// What a cell may hold after a refused value: no letter where a number stood.
bool KeepsItsKind(const QString& before, const QString& after)
{
  static const QRegularExpression number(QStringLiteral("^[-+]?[0-9]+([.,][0-9]+)?$"));
  static const QRegularExpression letter(QStringLiteral("[A-Za-z]"));
  return !number.match(before).hasMatch() || !letter.match(after).hasMatch();
}

// A column of an editable grid, "grid id:column", and what a user types
// there that the grid takes, with the text the cell then shows (empty: the
// cell is a drop list, its last choice is taken).
struct EditedColumn {
  QString column;
  QString typed = QStringLiteral("30");
  QString shown = QStringLiteral("30");
};

const EditedColumn* FindColumn(const std::vector<EditedColumn>& columns, const QString& column)
{
  const auto found = std::find_if(columns.begin(), columns.end(), [&](const EditedColumn& c) { return c.column == column; });
  return found == columns.end() ? nullptr : &*found;
}

QComboBox* OpenDropList(const QAbstractItemView& grid)
{
  return qobject_cast<QComboBox*>(grid.indexWidget(grid.currentIndex()));
}

// Chooses the last entry of the open drop list with the keyboard, its
// pop-up closed first. The entry's text.
QString ChooseLast(QAbstractItemView& grid)
{
  QCoreApplication::processEvents();
  QPointer<QComboBox> list = OpenDropList(grid);
  if (!list || list->count() == 0)
    return QString();
  const QString last = list->itemText(list->count() - 1);
  list->hidePopup();
  if (list->currentIndex() == list->count() - 1)
    QTest::keyClick(list, Qt::Key_Up);
  if (list)
    QTest::keyClick(list, Qt::Key_End);
  for (int round = 0; round < 3; ++round) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  return last;
}

// Opens the cell's editor as the user does: a click into the cell (some
// grids start editing on it), else a double click. Any editor left open is
// ended first.
void ClickIntoCell(CGridBase& grid, int col, int row)
{
  if (QLineEdit* left = OpenEditor(grid))
    QTest::keyClick(left, Qt::Key_Escape);
  const QModelIndex cell = grid.model()->index(row, col);
  grid.scrollTo(cell);
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(cell).center());
  if (!OpenEditor(grid) && !OpenDropList(grid))
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(cell).center());
}

// Every cell of the first rows of every grid in the window that starts
// editing on a double click gets letters typed and Enter (the box that
// refuses them answered), then a value the cell takes and Enter; a drop
// list gets its last choice. The cells of the listed columns must show
// what was typed, no cell keeps letters where a number stood. The columns
// that opened an editor, as "grid id:column".
QStringList TypeIntoEveryGrid(QWidget& window, const std::vector<EditedColumn>& columns)
{
  QStringList edited;
  const QPointer<QWidget> alive(&window);
  QList<QPointer<CGridBase>> grids;
  for (CGridBase* grid : window.findChildren<CGridBase*>())
    if (grid->isVisible())
      grids << grid;
  for (const QPointer<CGridBase>& grid : grids) {
    for (int row = 0; grid && row < std::min(grid->rowCount(), 2); ++row) {
      for (int col = 0; grid && alive && col < grid->columnCount(); ++col) {
        const QString column = QStringLiteral("%1:%2").arg(ControlId(grid)).arg(col);
        const EditedColumn* listed = FindColumn(columns, column);
        const QString where = QStringLiteral("%1, row %2").arg(column).arg(row);
        for (const QString& text : {QStringLiteral("abc"), listed ? listed->typed : QStringLiteral("30")}) {
          if (!grid || !alive || grid->isColumnHidden(col) || row >= grid->rowCount())
            break;
          const QString before = grid->GetCellText(col, row);
          ClickIntoCell(*grid, col, row);
          if (grid && OpenDropList(*grid)) {
            edited << column;
            const QString chosen = ChooseLast(*grid);
            if (grid && listed && row < grid->rowCount()) {
              EXPECT_EQ(grid->GetCellText(col, row).toStdString(), chosen.toStdString()) << where.toStdString();
            }
            break;
          }
          if (!grid || !OpenEditor(*grid))
            break;
          edited << column;
          TypeAndEnter(*grid, text);
          if (!grid || row >= grid->rowCount())
            break;
          const QString after = grid->GetCellText(col, row);
          EXPECT_TRUE(KeepsItsKind(before, after)) << where.toStdString() << ": " << after.toStdString();
          if (listed && text != QStringLiteral("abc")) {
            EXPECT_EQ(after.toStdString(), listed->shown.toStdString()) << where.toStdString();
          }
        }
      }
    }
    if (grid && OpenEditor(*grid))
      QTest::keyClick(OpenEditor(*grid), Qt::Key_Escape);
  }
  edited.removeDuplicates();
  return edited;
}

// The windows with editable grids, as the commands open them, and the
// grids' columns that must start an editor.
struct EditableGrids {
  ContextMenu reach;
  std::vector<EditedColumn> columns;
};

const std::vector<EditableGrids>& EditableGridWindows()
{
  const auto dateIn = [](const char* column) {
    return EditedColumn{QString::fromLatin1(column), QStringLiteral("010224"), QStringLiteral("01.02.24")};
  };
  const auto dropList = [](const char* column) { return EditedColumn{QString::fromLatin1(column), QString(), QString()}; };
  static const QString year = CurrentLocalDateTime().date().toString(QStringLiteral("yy"));
  static const std::vector<EditableGrids> windows{
    {{"CRoundingPlanDlg", 32839, 101, {}}, {{"101:0"}, {"101:1"}, {"101:2"}, {"101:3"}}},
    {{"CHolidayDlg", 32785, 1100, {}}, {{"1100:0"}}},
    {{"CLanguageTableDlg", 32806, 1001, {}}, {{"1001:1"}}},
    {{.window = "CFormulaEditorDlg", .command = 32787, .grid = 1185, .spots = {}, .opener = 1087}, {{"1185:1"}}},
    {{"CWebDayOverviewDlg", 32802, 101, {}}, {{"101:1"}}},
    {{"CPeriodPlanDlg", 32786, 1323, {}}, {dropList("1323:2")}},
    {{"CMessageGroupDlg", 32855, 1003, {}}, {dropList("1003:1"), {"1003:2"}}},
    {{"CVacationRuleDlg", 32774, 1185, {}}, {{"1185:0"}, {"1185:1"}}},
    // The absence stays in this year's list.
    {{"CAbsenceDlg", 32830, 1317, {}},
     {{"1317:2", QStringLiteral("0212") + year, QStringLiteral("02.12.") + year},
      {"1317:3", QStringLiteral("0412") + year, QStringLiteral("04.12.") + year}}},
    {{"CBadBookingsDlg", 32887, 1100, {}}, {{"1100:0", "1", "1"}}},
    {{"CGroupBookingDlg", 32840, 101, {}}, {dateIn("101:0"), {"101:1", "0800", "08:00"}, {"101:2", "1600", "16:00"}}},
    {{"CAccountEditDlg", 32836, 101, {}}, {{"101:3", "30", "+ 30:00"}}},
    {{"CSubstitution", 32846, 101, {}}, {dropList("101:1"), dateIn("101:2")}},
    {{"CStatisticGenDlg", 32880, 1100, {}}, {{"1100:1"}, {"1100:2"}, {"1100:3"}}},
    {{"CExportGeneratorDlg", 32777, 101, {}}, {{"101:1"}, {"101:2"}}},
    {{"CListGeneratorDlg", 32808, 1100, {}}, {{"1100:1"}, {"1100:2"}, {"1100:4"}}},
    {{"CWebListDlg", 32778, 1100, {}}, {{"1100:2"}, {"1100:4"}}},
    {{"CSchoolHolidayDlg", 32775, 1185, {}}, {{"1185:0"}, dateIn("1185:1"), dateIn("1185:2")}},
    // The personnel sheet's time-group changes, vacation card ("abc" and
    // then 30 in a year's "Akt" crashed) and projects.
    {{"CPersSheet", 32796, 1185, {}, FirstPersonOnPage(2)}, {dropList("1185:0"), dateIn("1185:1"), dateIn("1185:2")}},
    {{"CPersSheet", 32796, 1185, {}, FirstPersonOnPage(3)},
     {{"1185:1", "30", "30.00"}, {"1185:3", "30", "30.00"}, {"1185:4", "30", "30.00"}}},
    {{"CPersSheet", 32796, 1185, {}, FirstPersonOnPage(5)}, {dropList("1185:0"), dateIn("1185:1"), dateIn("1185:2")}},
  };
  return windows;
}
} // namespace

class CommandWalkTest : public ProgramTest {
protected:
  void SetUp() override
  {
    ProgramTest::SetUp();
    // The log viewer: a program that leaves a mark.
    const QString viewer = m_config.filePath(QStringLiteral("viewer.sh"));
    QFile script(viewer);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(QStringLiteral("#!/bin/sh\ntouch '%1'\n").arg(Marker()).toUtf8());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ApplicationProfile()->setValue(QStringLiteral("Programs/LogViewer"), viewer);
    m_printer.setOutputFormat(QPrinter::PdfFormat);
    m_printer.setOutputFileName(Printout());
    SetDefaultPrinter(&m_printer);
  }

  void TearDown() override
  {
    SetDefaultPrinter(nullptr);
    g_bShowSqlErrors = false;
    ProgramTest::TearDown();
  }

  QString Marker() const { return m_config.filePath(QStringLiteral("program-started")); }
  QString Printout() const { return m_config.filePath(QStringLiteral("printout.pdf")); }

  // The program as it starts: the log-in of the service account, then the
  // main window with the month overview.
  void Start(CQuorvalisApp& app)
  {
    ASSERT_NO_FATAL_FAILURE(StartAsServiceAccount(app));
    // Enough persons for a personnel overview of several pages.
    QStringList persons;
    for (int number = 1; number <= 150; ++number)
      persons << QStringLiteral("(%1, 'Person %2', 'F')").arg(number).arg(number, 3, 10, QLatin1Char('0'));
    CDbTable table;
    ASSERT_TRUE(OpenOrCreateTable(table, QStringLiteral("PersStam")));
    Exec(QStringLiteral("DELETE FROM persstam"));
    Exec(QStringLiteral("INSERT INTO persstam (FileNr, Name, Disabled) VALUES ") + persons.join(QLatin1Char(',')));
    app.MainFrame()->RefillPersonList();
    // The month overview opened before the persons came.
    app.MainFrame()->MdiArea()->closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // Walks the commands, each after prepare; the program's end comes last.
  void WalkAll(CMainFrame& frame, std::vector<Reach> reach, const std::function<void()>& prepare,
               std::vector<Reach>* disabled = nullptr, std::set<QString>* menuGrids = nullptr)
  {
    std::stable_partition(reach.begin(), reach.end(), [](const Reach& r) { return !r.where.contains("Beenden"); });
    Walk walk(frame, Marker(), Printout());
    for (const Reach& command : reach) {
      if (!command.enabled) {
        EXPECT_FALSE(command.reason.isEmpty()) << command.where.toStdString() << ": disabled without a reason";
        if (disabled)
          disabled->push_back(command);
        continue;
      }
      prepare();
      const QStringList effects = walk.Run(command.trigger);
      EXPECT_FALSE(effects.isEmpty()) << command.where.toStdString() << ": opens nothing and runs nothing";
    }
    if (menuGrids)
      *menuGrids = walk.MenuGridsSeen();
  }

  // What the context menus need to show an effect (the period plans as well,
  // so that an absence entered can be calculated): a changed day plan on
  // the first of the month, a rounding plan with an entry, a time-group
  // change, the previous month's report, a terminal group with one of two
  // terminals, an absence code, two
  // approved absence requests, and a rights group with the texts of two menu
  // points.
  void PrepareContextMenus(const CMainFrame& frame)
  {
    CDbTable table;
    for (const char* name :
         {"DpChange", "RndGroup", "TGChange", "TermDef", "TermGroup", "McDef", "StaticID", "Cyclus", "Report"})
      ASSERT_TRUE(OpenOrCreateTable(table, QString::fromLatin1(name))) << name;
    // The web client's table of requests, with the columns the dialog reads.
    Exec(QStringLiteral("CREATE TABLE IF NOT EXISTS bookcorr (rec_num INT AUTO_INCREMENT PRIMARY KEY, `timestamp` "
                        "TIMESTAMP(6) NOT NULL DEFAULT CURRENT_TIMESTAMP(6), DateFrom VARCHAR(8), DateTo VARCHAR(8), "
                        "PersId VARCHAR(9), TimeFrom VARCHAR(5), Fct CHAR(3), clevel VARCHAR(5), level1 VARCHAR(5), "
                        "info TEXT, Type INT, finished CHAR(2), assigned VARCHAR(1) NOT NULL DEFAULT '')"));
    Exec(QStringLiteral("INSERT INTO dpchange (Persid, Date, DP) VALUES ('1', '%1', 2)")
           .arg(frame.CurrentDay().left(6) + QStringLiteral("01")));
    // A day of the first person without any entry.
    ASSERT_TRUE(OpenOrCreateTable(table, QStringLiteral("ct202401")));
    Exec(QStringLiteral("INSERT INTO ct202401 (CardNr, Datum) VALUES (1, '2024-01-08')"));
    Exec(QStringLiteral("UPDATE persstam SET PersNr = 'P1' WHERE FileNr = 1"));
    Exec(QStringLiteral("INSERT INTO report (Name, PageFormat, Header0) VALUES ('Monatsübersicht', 1, 'Tag')"));
    Exec(QStringLiteral("INSERT INTO rndgroup (code, entryno, name, fromdate, todate, intervsize, value, booktype, "
                        "roundtype) VALUES (4, 0, 'Früh', 360, 420, 0, 390, 1, 1)"));
    Exec(QStringLiteral("INSERT INTO tgchange (persid, timegroup, fromdate, todate) VALUES ('1', 3, '20240108', '')"));
    Exec(QStringLiteral("INSERT INTO termdef (code, name) VALUES (3, 'Eingang'), (7, 'Werkstatt')"));
    Exec(QStringLiteral("INSERT INTO termgroup (code, name, terminals1) VALUES (1, 'Halle', '3')"));
    Exec(QStringLiteral("INSERT INTO mcdef (Code, Name, short, color, `Function`, AbsCalc) VALUES "
                        "(50, 'Urlaub', 'U', 255, 0, 0)"));
    for (const char* person : {"1", "2"})
      Exec(QStringLiteral("INSERT INTO bookcorr (persid, type, datefrom, dateto, timefrom, fct, info, finished, assigned,"
                          " clevel) VALUES ('%1', 3, '20240108', '20240108', '', '50', '', '1', '', '1')")
             .arg(QString::fromLatin1(person)));
    Exec(QStringLiteral("INSERT INTO staticid (ID, Text) VALUES ('MPG000', 'Programm'), ('MPG001', 'Tagesplan')"));
    // Mixed rights, so that each "alle ..." changes some.
    ASSERT_NO_FATAL_FAILURE(GiveGroupRights(20, 1, {{QStringLiteral("MPG000"), 0}, {QStringLiteral("MPG001"), 2}}));
  }

  // What the editable grids need besides: the first person's vacation card
  // counts from a start date on, an absence of this year, a bad booking, a
  // school holiday, a project of the first person, a period plan of two day
  // plans.
  void PrepareEditableGrids()
  {
    CDbTable table;
    for (const char* name : {"Absent", "Badbooks", "Schoolho", "Projects", "ProjectsLimit", "Cyclus", "DayProg"})
      ASSERT_TRUE(OpenOrCreateTable(table, QString::fromLatin1(name))) << name;
    Exec(QStringLiteral("INSERT INTO schoolho (Name, `%1`, `%2`) VALUES ('Herbst', '20241021', '20241025')")
           .arg(CDbTable::MapColumnName(QStringLiteral("From")), CDbTable::MapColumnName(QStringLiteral("To"))));
    Exec(QStringLiteral("INSERT INTO projects (Code, Name) VALUES (7, 'Umbau')"));
    Exec(QStringLiteral("INSERT INTO projectslimit (persid, project, sfrom, sto) VALUES ('1', '7', '20240101', '')"));
    Exec(QStringLiteral("INSERT INTO dayprog (Code, Name) VALUES (1, 'Normal'), (2, 'Kurz')"));
    Exec(QStringLiteral("INSERT INTO cyclus (Code, Name, NrDays, StartDate) VALUES (1, 'Woche', 7, '20240101')"));
    Exec(QStringLiteral("UPDATE persstam SET StartCyc = '20240101' WHERE FileNr = 1"));
    const QString year = CurrentLocalDateTime().date().toString(QStringLiteral("yyyy"));
    Exec(QStringLiteral("INSERT INTO absent (persid, abscode, fromdate, todate) VALUES ('1', 50, '%1', '%2')")
           .arg(year + QStringLiteral("1201"), year + QStringLiteral("1203")));
    Exec(QStringLiteral("INSERT INTO badbooks (PersId, `Date`, `Time`, Mc) VALUES ('4711', '20240108', 480, 0)"));
  }

  // The person commands move from the second person.
  static std::function<void()> FromSecondPerson(CMainFrame& frame)
  {
    return [&frame] { frame.PersonCombo()->setCurrentIndex(1); };
  }

  QPrinter m_printer;
};

TEST_F(CommandWalkTest, EveryCommandOfTheServiceAccountOpensOrRuns)
{
  CQuorvalisApp app;
  ASSERT_NO_FATAL_FAILURE(Start(app));
  CMainFrame& frame = *app.MainFrame();
  SaveShot(frame, QStringLiteral("CMainFrame"));

  // The page commands with a page view active: the personnel overview, on
  // its second page, zoomed in beyond the page width.
  const auto openOverview = [&frame] {
    frame.RunCommand(32804);
    ASSERT_NE(ActivePageView(frame), nullptr);
    ActivePageView(frame)->SetCurrentPage(2);
    ActivePageView(frame)->SetZoom(3.0f);
  };
  openOverview();
  ASSERT_GE(ActivePageView(frame)->GetPageCount(), 3);
  std::vector<Reach> pageCommands;
  for (const Reach& command : ReachableCommands(frame))
    if (command.where.startsWith(QStringLiteral("Symbolleiste Seitennavigation")))
      pageCommands.push_back(command);
  std::vector<Reach> disabled;
  WalkAll(frame, pageCommands, openOverview, &disabled);
  // The CSV export belongs to the report view.
  ASSERT_EQ(disabled.size(), 1u);
  EXPECT_EQ(disabled[0].id, ID_REPORT_CSV);

  // Everything else, without a page view: the page commands say why they
  // cannot run. Every item of the menu bar is reached.
  frame.MdiArea()->closeAllSubWindows();
  QCoreApplication::processEvents();
  const std::vector<Reach> reach = ReachableCommands(frame);
  for (const MenuEntry& entry : MenuEntries())
    EXPECT_GE(Count(reach, entry.id), 1) << entry.text;
  disabled.clear();
  std::set<QString> menuGrids;
  WalkAll(frame, reach, FromSecondPerson(frame), &disabled, &menuGrids);
  EXPECT_EQ(Count(disabled, ID_ZOOM_IN), 2);  // menu and toolbar
  EXPECT_FALSE(frame.isVisible());
  // Every context menu the walk met is walked item by item below.
  for (const QString& grid : menuGrids)
    EXPECT_TRUE(std::any_of(ContextMenus().begin(), ContextMenus().end(), [&grid](const ContextMenu& menu) {
      return grid == QStringLiteral("%1:%2").arg(QString::fromLatin1(menu.window)).arg(menu.grid);
    })) << grid.toStdString() << ": a context menu the walk does not know";
}

TEST_F(CommandWalkTest, EveryItemOfTheContextMenusOpensOrRunsOrChangesTheGrid)
{
  CQuorvalisApp app;
  ASSERT_NO_FATAL_FAILURE(Start(app));
  CMainFrame& frame = *app.MainFrame();
  ASSERT_NO_FATAL_FAILURE(PrepareContextMenus(frame));
  for (const ContextMenu& menu : ContextMenus()) {
    std::map<QString, QStringList> effectsOf;  // of each item, at every spot
    for (const auto& spot : menu.spots) {
      const std::string where = Where(menu, spot).toStdString();
      QStringList items;
      int rows = 0;
      Visit(frame, menu, [&](QWidget& window) {
        QWidget* target = PreparedGrid(window, menu, spot);
        ASSERT_NE(target, nullptr) << where;
        if (auto* grid = qobject_cast<CGridBase*>(target))
          rows = grid->rowCount();
        RightClick(*target, spot, [&items](QMenu* shown) { items = ItemTexts(shown); });
      });
      EXPECT_FALSE(items.isEmpty()) << where << ": no menu (" << rows << " rows)";
      // Each item in a window of its own: one item's effect hides none of
      // the next.
      for (const QString& item : items) {
        Visit(frame, menu, [&](QWidget& window) {
          QWidget* target = PreparedGrid(window, menu, spot);
          ASSERT_NE(target, nullptr) << where;
          Walk walk(frame, Marker(), Printout());
          bool offered = false;
          const int stored = RowCount(menu.stores);
          effectsOf[item] << walk.Run(
            [&] {
              RightClick(*target, spot, [&](QMenu* shown) {
                for (QAction* action : shown ? shown->actions() : QList<QAction*>())
                  if (action->text() == item && action->isEnabled()) {
                    offered = true;
                    shown->setActiveAction(action);
                    QTest::keyClick(shown, Qt::Key_Return);
                    return;
                  }
              });
            },
            qobject_cast<CGridBase*>(target));
          if (RowCount(menu.stores) != stored)
            effectsOf[item] << QStringLiteral("Gespeichert");
          EXPECT_TRUE(offered) << where << ": \"" << item.toStdString() << "\" no longer offered";
        });
      }
    }
    for (const auto& [item, effects] : effectsOf)
      EXPECT_FALSE(effects.isEmpty()) << menu.window << ": \"" << item.toStdString() << "\" does nothing";
  }
}

TEST_F(CommandWalkTest, AReadOnlyUserSeesWhatItMayNotRunDisabledWithTheReason)
{
  CQuorvalisApp app;
  ASSERT_NO_FATAL_FAILURE(Start(app));
  CMainFrame& frame = *app.MainFrame();
  // Read only everywhere; no access to the menu "Programm" and the day plans.
  GiveGroupRights(20, 1, {{QStringLiteral("MPG000"), 2}, {QStringLiteral("MPG001"), 2}});
  g_bServiceAccount = false;
  g_nUserGroup = 20;
  frame.SetUser(FrameUser{20, 0, QStringLiteral("eva"), QString()});
  frame.RefillPersonList();
  frame.ApplyMenuRights();

  std::vector<Reach> disabled;
  WalkAll(frame, ReachableCommands(frame), FromSecondPerson(frame), &disabled);
  // "Senden/Empfangen" needs full access, in the menu and on the toolbar;
  // the bookings open read only; the toolbox's day plans are refused.
  EXPECT_EQ(Count(disabled, 32799), 2);
  EXPECT_EQ(Count(disabled, 32798), 0);
  EXPECT_TRUE(std::any_of(disabled.begin(), disabled.end(), [](const Reach& r) {
    return r.where == QStringLiteral("Toolbox Arbeitszeitregelungen: Tagesplan");
  }));
}

// Enter after a refused value in a grid cell: the box that says so comes
// once, the editor is not used after the grid was filled anew, and no letter
// stays where a number stood. Every editable grid, reached as the user
// reaches it; the day pane's bookings list among them.
TEST_F(CommandWalkTest, EnterAfterARefusedValueInEveryEditableGrid)
{
  CQuorvalisApp app;
  ASSERT_NO_FATAL_FAILURE(Start(app));
  CMainFrame& frame = *app.MainFrame();
  ASSERT_NO_FATAL_FAILURE(PrepareContextMenus(frame));
  ASSERT_NO_FATAL_FAILURE(PrepareEditableGrids());
  const MessageHandler outer = SetMessageHook(AnswerLikeABox);
  for (const EditableGrids& window : EditableGridWindows()) {
    QStringList edited;
    Visit(frame, window.reach, [&edited, &window](QWidget& shown) {
      if (window.reach.prepare)
        window.reach.prepare(shown);
      edited = TypeIntoEveryGrid(shown, window.columns);
    });
    for (const EditedColumn& column : window.columns)
      EXPECT_TRUE(edited.contains(column.column)) << window.reach.window << ": no editor in "
                                                  << column.column.toStdString() << " (edited: "
                                                  << edited.join(' ').toStdString() << ")";
  }

  // The day pane: a new booking's go time typed as no clock shows it.
  frame.SelectPerson(QStringLiteral("1"));
  frame.SetCurrentDay(QStringLiteral("20240108"));
  frame.NotifyPersonChanged();
  auto* pane = static_cast<CDayInfoBar*>(frame.Pane(ID_PANE_DAY)->widget());
  for (const QString& text : {QStringLiteral("25:00"), QStringLiteral("1630")}) {
    pane->OnNewBooking();
    CDayGridCtrl* list = pane->BookingList();
    const QModelIndex cell = list->currentIndex();
    list->editItem(list->item(cell.row(), cell.column()));
    ASSERT_NE(OpenEditor(*list), nullptr) << text.toStdString();
    TypeAndEnter(*list, text);
    EXPECT_EQ(OpenEditor(*list), nullptr) << text.toStdString();
  }
  SetMessageHook(outer);
}
