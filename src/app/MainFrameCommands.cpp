// The command dispatcher of the main frame and the commands it handles itself.
#include "app/MainFrame.h"

#include "common/data/Database.h"
#include "common/data/DbTable.h"
#include "common/data/Globals.h"
#include "platform/MessageBox.h"
#include "app/AboutDlg.h"
#include "common/data/AccessRights.h"
#include "common/format/DateUtil.h"
#include "common/gui/SqlCommandDlg.h"
#include "shell/DatabaseCheck.h"
#include "shell/Commands.h"
#include "common/gui/ZoomView.h"
#include "app/DocTemplate.h"
#include "app/NavigationToolBox.h"
#include "app/PasswordGroupDlg.h"
#include "shell/ShellRegistry.h"

#include <QAction>
#include <QDockWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolButton>

namespace {
// The fixed buttons of the toolbox's first two pages, by their order.
const int kRuleCommands[] = {32787, 32805, 32786, 32834};
// The order must match the labels that CNavigationToolBox::OnCreate gives its second page: button
// 1, "Urlaubsliste", runs 32895. Changing the order on one side alone would make a button start
// another button's command.
const int kEvaluationCommands[] = {65532, 32895, 32780, 32882};
} // namespace

// Ids without an entry here are still valid commands: RunCommand passes them on to RunTarget, as
// it does for the toolbox's 32895. An entry here takes precedence over a target of the same id.
void CMainFrame::InitHandlers()
{
  m_handlers = {
    {32838, [this] { OnTimeTasks(); }},
    {32800, [this] { OnMonthOverview(); }},
    {32820, [this] { OnRecalculate(); }},
    {32826, [this] { OnRebuildAccounts(); }},
    {32901, [this] { OnRebuildBalances(); }},
    {32772, [this] { OnGeneralOptions(); }},
    {32782, [this] { OnPasswordGroups(); }},
    {57664, [this] { OnAppAbout(); }},
    {57665, [this] { close(); }},
    {32822, [this] { OnFirstPerson(); }},
    {32823, [this] { OnPrevPerson(); }},
    {32824, [this] { OnNextPerson(); }},
    {32825, [this] { OnLastPerson(); }},
    {32810, [this] { NotifyPersonChanged(); }},
    {32860, [this] { OnToggleSqlErrors(); }},
    {32784, [this] { RunSqlCommand(this); }},
    {32843, [] { CheckDatabaseAndReport(GetToday()); }},
    {ID_PANE_TOOLBOX, [this] { OnToolBoxLink(false); }},
    {65532, [this] { OnPrevMonthOverview(); }},
    {32780, [this] { OnWorkTimeOverview(); }},
    {32889, [this] { OnLogbook(); }},
    {32879, [this] { OnHelpFile(); }},
    {32849, [this] { OnImportBookingFiles(); }},
    {32796, [this] { OnPersonnelRecords(); }},
    {57606, [this] { OnFilePrintSetup(); }},
  };
  // Must follow the assignment above, which replaces the whole map and would drop the statistics'
  // entries.
  AddStatisticHandlers();
}

// Every command passes here, whatever started it: the right first, then the
// active view for its page commands, then the frame's own handler or target.
void CMainFrame::RunCommand(int id)
{
  // A refused command ends without a message. The toolbox's fixed buttons come through here too,
  // so a button that is still enabled cannot get round the check.
  if (!CommandAllowed(id))
    return;
  // When the view answers false, the command is not lost but goes on to the frame's own handlers.
  if (IsViewCommand(id) && DispatchToActiveView(id))
    return;
  const auto handler = m_handlers.find(id);
  if (handler != m_handlers.end())
    handler->second();
  else
    RunTarget(id);
}

bool CMainFrame::CommandAllowed(int id) const
{
  // The person import empties and writes users: the service account's alone.
  if (id == 32858 && !g_bServiceAccount)
    return false;
  // A command without an entry in the rights table is allowed. With one, the entry's key fetches
  // the user's right and its rule judges it.
  const CommandRight* right = FindCommandRight(id);
  return !right || RightAllows(right->rule, GetAccessRight(QString::fromLatin1(right->key)));
}

// Finds the first reason against each action and derives everything from it: an empty reason
// enables the action and clears its tips, any other disables it and is shown as the explanation.
void CMainFrame::UpdateCommandStates(const QList<QAction*>& actions) const
{
  for (QAction* action : actions) {
    const int id = action->data().toInt();
    // An action without a number reads as 0 and keeps the state it has.
    if (id == 0)
      continue;
    QString reason;
    // The order decides which reason is shown: a page command with no fitting window names the
    // window, even if the right is missing as well.
    if (id == ID_ACCESS_CONTROL)
      reason = QStringLiteral("Die Zutrittskontrolle gehört nicht zu diesem Programm.");
    else if (IsViewCommand(id) && !ActiveViewTakes(id))
      reason = QStringLiteral("Nur für ein geöffnetes Fenster mit Seiten (Liste oder Übersicht).");
    else if (!CommandAllowed(id))
      reason = QString::fromUtf8(kNoRightText);
    action->setEnabled(reason.isEmpty());
    action->setStatusTip(reason);
    // An empty tip shows the item's text.
    action->setToolTip(reason.isEmpty() ? QString() : action->text() + QStringLiteral(": ") + reason);
  }
}

// Applies the same test to the fixed toolbox buttons that RunCommand makes on a click.
void CMainFrame::UpdateToolBoxStates() const
{
  const auto* toolBox = qobject_cast<CNavigationToolBox*>(Pane(ID_PANE_TOOLBOX)->widget());
  if (!toolBox)
    return;
  const std::pair<int, const int*> pages[] = {{TOOLBOX_RULES, kRuleCommands}, {TOOLBOX_EVALUATIONS, kEvaluationCommands}};
  for (const auto& [page, commands] : pages) {
    const QList<QToolButton*> buttons = toolBox->Buttons(page);
    // Stops after the four fixed buttons, because the evaluations page goes on with the user's
    // reports, which have no command id. The size test covers a page with fewer buttons.
    for (int button = 0; button < 4 && button < buttons.size(); ++button) {
      const bool allowed = CommandAllowed(commands[button]);
      buttons[button]->setEnabled(allowed);
      buttons[button]->setToolTip(allowed ? QString() : QString::fromUtf8(kNoRightText));
    }
  }
}

void CMainFrame::UpdatePageCommandStates() const
{
  // The frame's own items and buttons; the panes' bars number their
  // commands apart.
  QList<QAction*> pageActions;
  for (QAction* action : findChildren<QAction*>(Qt::FindDirectChildrenOnly))
    if (IsViewCommand(action->data().toInt()))
      pageActions << action;
  UpdateCommandStates(pageActions);
}

// Follows the same order of casts as DispatchToActiveView but runs nothing; the two must change
// together. A command receiver counts as taking the command here, and its OnCommand decides only
// when the command is run.
bool CMainFrame::ActiveViewTakes(int id) const
{
  const QMdiSubWindow* frame = m_pMdiArea->activeSubWindow();
  if (!frame)
    return false;
  if (dynamic_cast<CCommandReceiver*>(frame->widget()))
    return true;
  const auto* page = dynamic_cast<CZoomView*>(frame->widget());
  return page && page->TakesPageCommand(id);
}

// Returns whether the view dealt with the command. A command receiver's answer is final, so the
// page view is tried only for windows that are not receivers.
bool CMainFrame::DispatchToActiveView(int id)
{
  QMdiSubWindow* frame = m_pMdiArea->activeSubWindow();
  if (!frame)
    return false;
  if (auto* view = dynamic_cast<CCommandReceiver*>(frame->widget()))
    return view->OnCommand(id);
  auto* page = dynamic_cast<CZoomView*>(frame->widget());
  return page && page->OnPageCommand(id);
}

void CMainFrame::RunTarget(int id)
{
  const CommandTarget* target = FindCommandTarget(id);
  // An id with neither a handler nor a target does nothing.
  if (!target)
    return;
  const QString className = QString::fromLatin1(target->className);
  switch (target->kind) {
  case TargetKind::Modal:
    ShellRegistry().RunModal(className, this, target->mode);
    break;
  case TargetKind::Modeless:
    OpenModeless(target->closingCode, className, target->mode);
    break;
  case TargetKind::Document:
    OpenDocument(className);
    break;
  }
}

// An open window only comes to the top; otherwise the old object goes and
// a new window opens in the record.
void CMainFrame::OpenModeless(int closingCode, const QString& className, int mode)
{
  // The closing code is the key, so there is one record, and at most one open window, for each
  // code.
  ModelessRecord& record = m_records[closingCode];
  if (record.open && record.window) {
    record.window->raise();
    record.window->activateWindow();
    if (closingCode == NM_CLOSED_BOOKINGS)
      Send(record.window, NM_REFRESH_BOOKINGS);
    return;
  }
  // Deleting a null pointer does nothing, so the first opening passes here too.
  delete record.window.data();
  record.window = ShellRegistry().CreateModeless(className, this, mode);
  // If no window could be created the record stays closed, and the next call tries again.
  record.open = record.window != nullptr;
}

// The fixed buttons of the first two pages are commands, with their rights.
void CMainFrame::OnToolBoxLink(bool fromToolBox)
{
  QDockWidget* pane = Pane(ID_PANE_TOOLBOX);
  const auto* toolBox = qobject_cast<CNavigationToolBox*>(pane->widget());
  // Without a click in the toolbox this is the menu command, which shows or hides the pane. A pane
  // just shown is also raised, since it may lie behind others in a tab group.
  if (!fromToolBox || !toolBox) {
    pane->setVisible(!pane->isVisible());
    if (pane->isVisible())
      pane->raise();
    return;
  }
  // The toolbox stored these values before it sent its signal, so they describe the click being
  // handled.
  const int button = toolBox->LastClickedButton();
  const QString label = toolBox->LastClickedLabel();
  switch (toolBox->LastClickedPage()) {
  case TOOLBOX_RULES:
    if (button >= 0 && button < 4)
      RunCommand(kRuleCommands[button]);
    break;
  // Buttons 0 to 3 are commands. Button 4 is the first of the user's reports, and from there on
  // the label is the report's name.
  case TOOLBOX_EVALUATIONS:
    if (button >= 0 && button < 4)
      RunCommand(kEvaluationCommands[button]);
    else if (button >= 4)
      ShellRegistry().Call(QStringLiteral("CListGeneratorDlg::RunReport"), label);
    break;
  case TOOLBOX_STATISTICS:
    // "Name (2)" is the statistic " 2Name".
    if (label.size() >= 3)
      ShellRegistry().Call(QStringLiteral("CStatisticGenDlg::ShowChart"),
                           QLatin1Char(' ') + label[label.size() - 2] + label.left(label.size() - 3));
    break;
  case TOOLBOX_EXPORTS:
    OnExportLink(label);
    break;
  default:
    break;
  }
}

void CMainFrame::OnExportLink(const QString& name)
{
  // The export is started by its code, not its name, so the label is looked up first. An unknown
  // name starts nothing.
  CDbTable masks;
  if (masks.Open(QStringLiteral("ExpMaskN")) && masks.Seek(name))
    ShellRegistry().Call(QStringLiteral("CExportGeneratorDlg::RunExport"),
                         QString::number(masks.GetField(QStringLiteral("Code")).toInt()));
}

// Goes through RunCommand so that the rights apply here as well.
void CMainFrame::ShowBookingsPane() { RunCommand(32798); }

bool CMainFrame::OpenDocument(const QString& documentClass)
{
  const CDocTemplate* docTemplate = FindTemplate(documentClass);
  return docTemplate && docTemplate->OpenDocumentFile(m_pMdiArea);
}

void CMainFrame::OnTimeTasks()
{
  ShellRegistry().RunModal(QStringLiteral("CTimeTaskDlg"), this);
  // The flag is read only after the modal dialog has returned, so the frame is not closed beneath
  // it.
  if (m_bCloseAfterTimeTasks)
    close();
}

void CMainFrame::OnMonthOverview()
{
  // Only one month overview is kept: an existing one is brought to the front instead of opening a
  // second.
  if (m_pMonthOvView) {
    // The view normally sits in a subwindow, which is what must be activated; a view without a
    // parent is raised itself.
    QWidget* frame = m_pMonthOvView->parentWidget() ? m_pMonthOvView->parentWidget() : m_pMonthOvView.data();
    if (auto* child = qobject_cast<QMdiSubWindow*>(frame))
      m_pMdiArea->setActiveSubWindow(child);
    frame->raise();
    return;
  }
  FindTemplate(QStringLiteral("CMonthOvDoc"))->OpenDocumentFile(m_pMdiArea);
}

void CMainFrame::OnGeneralOptions()
{
  if (ShellRegistry().RunModal(QStringLiteral("CGeneralOptionsDlg"), this) == IDOK)
    TakeCalcLock();
}

void CMainFrame::OnPasswordGroups()
{
  CPasswordGroupDlg dialog(this);
  dialog.DoModal();
  // The dialog stays open after saving, so its own flag, not the result of DoModal, tells whether
  // the menus must follow new rights.
  if (dialog.m_bSaved)
    HideMenusByRights();
}

void CMainFrame::OnAppAbout()
{
  CAboutDlg dialog(this);
  dialog.DoModal();
}

void CMainFrame::OnToggleSqlErrors()
{
  g_bShowSqlErrors = !g_bShowSqlErrors;
  // The tick is set from the flag, so the two cannot drift apart. The action must already be in
  // m_actions, because at() does not create an entry.
  m_actions.at(32860)->setChecked(g_bShowSqlErrors);
}
