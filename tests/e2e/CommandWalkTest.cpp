// Every command of the running program, walked the way a user reaches it:
// the menu bar's items, the toolbars' buttons and the navigation toolbox's
// links, with every subsystem's real windows behind them. Each reachable
// command is triggered once and must show what it did: a modal dialog, a
// message box, a file dialog, a new window or document, an outside program,
// a printout, another person, the toolbox shown or hidden, the program
// ended. A command shown disabled must say why in its tip. Once as the
// service account, once as a user with read-only rights.
//
// With QV_SHOT_DIR set, a picture of every window the walk opens is saved
// there (scripts/screenshots.sh).
#include "common/data/DbTable.h"
#include "common/data/Globals.h"
#include "common/data/TACommunicator.h"
#include "common/data/TableColumns.h"
#include "common/gui/ZoomView.h"
#include "reports/ReportView.h"
#include "platform/FileDialog.h"
#include "platform/HelpViewer.h"
#include "platform/MessageBox.h"
#include "platform/ModalDialog.h"
#include "platform/Profile.h"
#include "shell/MainFrame.h"
#include "shell/Commands.h"
#include "shell/NavigationToolBox.h"
#include "shell/QuorvalisApp.h"
#include "ProgramStart.h"
#include "support/TestDatabase.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPrinter>
#include <QRegularExpression>
#include <QThread>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>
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

private:
  void Record(const QString& what)
  {
    std::lock_guard lock(m_lock);
    m_seen << what;
  }

  std::mutex m_lock;  // boxes may come from worker threads
  QStringList m_seen;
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

  QStringList Run(const std::function<void()>& trigger)
  {
    const QList<QWidget*> windows = OpenWindows(m_frame);
    const int documents = int(m_frame.MdiArea()->subWindowList().size());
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
    }
    CloseNewWindows(windows);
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

  void CloseNewWindows(const QList<QWidget*>& windows)
  {
    for (QWidget* window : OpenWindows(m_frame)) {
      if (windows.contains(window))
        continue;
      SaveShot(*window, QString::fromLatin1(window->metaObject()->className()));
      window->close();
    }
    const QList<QMdiSubWindow*> children = m_frame.MdiArea()->subWindowList();
    for (QMdiSubWindow* child : children) {
      if (child->widget())
        SaveShot(*child, QString::fromLatin1(child->widget()->metaObject()->className()));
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
  }

  // Walks the commands, each after prepare; the program's end comes last.
  void WalkAll(CMainFrame& frame, std::vector<Reach> reach, const std::function<void()>& prepare,
               std::vector<Reach>* disabled = nullptr)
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
  WalkAll(frame, reach, FromSecondPerson(frame), &disabled);
  EXPECT_EQ(Count(disabled, ID_ZOOM_IN), 2);  // menu and toolbar
  EXPECT_FALSE(frame.isVisible());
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
