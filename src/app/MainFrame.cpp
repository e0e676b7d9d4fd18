/*
 * Builds the program's main window and keeps the person, day and user that other windows read
 * through it. The constructor takes the user from the globals and registers the frame; OnCreate
 * then builds menus, tool bars and panes, and the person queries need the selector made there.
 * Menu and tool bar actions carry a command id and go through RunCommand. A change of person or
 * day travels outward as notices through Send, while closing notices come back through OnNotify,
 * which updates the month view pointer and the window records.
 */
#include "app/MainFrame.h"

#include "app/MenuLogo.h"

#include "common/data/GeneralOptionsHolder.h"
#include "common/data/DbTable.h"
#include "common/data/Globals.h"
#include "common/data/AccessRights.h"
#include "shell/Commands.h"
#include "app/NavigationToolBox.h"
#include "platform/Journal.h"
#include "platform/MessageBox.h"
#include "shell/ShellRegistry.h"

#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QDockWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>
#include <span>

namespace {
// One entry of a tool bar table. Id 0 stands for a separator, whose text and icon are not read.
struct ToolButton {
  int id;
  const char* text;
  QStyle::StandardPixmap icon;
};

const ToolButton kMainButtons[] = {
  {32891, "Jahresübersicht", QStyle::SP_FileDialogInfoView},
  {32800, "Monatsübersicht", QStyle::SP_FileDialogDetailedView},
  {32798, "Tagesübersicht", QStyle::SP_FileDialogListView},
  {0, nullptr, QStyle::SP_CustomBase},
  {32796, "Personalstamm", QStyle::SP_DirHomeIcon},
  {0, nullptr, QStyle::SP_CustomBase},
  {32883, "Listen", QStyle::SP_FileIcon},
  {0, nullptr, QStyle::SP_CustomBase},
  {32799, "Kommunikation", QStyle::SP_DriveNetIcon},
};

const ToolButton kPersonButtons[] = {
  {32822, "erste Person", QStyle::SP_MediaSkipBackward},
  {32823, "vorherige Person", QStyle::SP_MediaSeekBackward},
  {32824, "nächste Person", QStyle::SP_MediaSeekForward},
  {32825, "letzte Person", QStyle::SP_MediaSkipForward},
};

const ToolButton kPageButtons[] = {
  {32828, "erste Seite", QStyle::SP_MediaSkipBackward},
  {1190, "vorherige Seite", QStyle::SP_ArrowLeft},
  {1191, "nächste Seite", QStyle::SP_ArrowRight},
  {32829, "letzte Seite", QStyle::SP_MediaSkipForward},
  {0, nullptr, QStyle::SP_CustomBase},
  {57607, "Drucken", QStyle::SP_DialogSaveButton},
  {0, nullptr, QStyle::SP_CustomBase},
  {32833, "Zoom -", QStyle::SP_ArrowDown},
  {32815, "Zoom +", QStyle::SP_ArrowUp},
  {32821, "Seitenbreite", QStyle::SP_TitleBarMaxButton},
  {0, nullptr, QStyle::SP_CustomBase},
  {32818, "", QStyle::SP_DialogCloseButton},
};

// The level of a menu point, with one Passgrp table for a whole menu; the
// service account is refused nothing.
int MenuLevel(const QString& key, CDbTable& passgrp)
{
  return g_bServiceAccount ? kFullAccess : AccessLevelOf(LookupAccessRight(key, passgrp));
}

// The German text a menu item was built with.
const char* const kResourceText = "resourceText";

// The text of a menu item in the user's language. A language text that
// names the item as built, only without its accelerator and shortcut hint,
// keeps the built text, so the menu's keys stay.
QString MenuItemText(const QString& languageText, const QString& builtText)
{
  // With the built text "&Drucken\tStrg+P" the plain form is "Drucken": a language text "Drucken"
  // or an empty one keeps the built text, while "Print" replaces it together with its shortcut
  // hint.
  QString plain = builtText.section(QLatin1Char('\t'), 0, 0);
  plain.remove(QLatin1Char('&'));
  return languageText.isEmpty() || languageText == plain ? builtText : languageText;
}

void AddButtons(QToolBar* bar, std::span<const ToolButton> buttons,
                const std::function<QAction*(int, const QString&)>& makeAction)
{
  for (const ToolButton& button : buttons) {
    if (button.id == 0) {
      bar->addSeparator();
      continue;
    }
    QAction* action = makeAction(button.id, QString::fromUtf8(button.text));
    action->setIcon(bar->style()->standardIcon(button.icon));
    bar->addAction(action);
  }
}
} // namespace

CMainFrame::CMainFrame()
    : m_pMdiArea(new QMdiArea(this))
{
  m_user.group = g_nUserGroup;
  m_user.language = g_nLanguage;
  m_user.name = g_strCurrentUser;
  setCentralWidget(m_pMdiArea);
  InitHandlers();
  // Other code can reach the frame from here on, but the person selector and the panes are still
  // missing until OnCreate has run.
  SetTheMainFrame(this);
}

CMainFrame::~CMainFrame()
{
  // The pages close with the base class, after this object's members are
  // gone: activating the next page must not reach them.
  m_pMdiArea->disconnect(this);
  // The global is cleared only while it still names this frame, so another frame registered since
  // then stays registered.
  if (TheMainFrame() == this)
    SetTheMainFrame(nullptr);
}

bool CMainFrame::OnCreate()
{
  m_pMdiArea->setViewMode(QMdiArea::TabbedView);
  m_pMdiArea->setTabsClosable(true);
  m_pMdiArea->setTabsMovable(false);
  m_pMdiArea->setDocumentMode(true);
  BuildMenuBar();
  TakeCalcLock();
  BuildToolBars();
  // Set before the panes are built, so a pane that asks for the current day during its creation
  // gets today.
  m_strCurrentDay = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
  BuildPanes();
  connect(m_pMdiArea, &QMdiArea::subWindowActivated, this, [this] { UpdatePageCommandStates(); });
  UpdatePageCommandStates();
  return true;
}

// The locked calculation period, as the general options hold it.
void CMainFrame::TakeCalcLock()
{
  const CGeneralOptionsHolder options;
  g_nCalcLockMode = options.m_nCalcPeriodMode;
  g_strCalcLockValue = options.m_strCalcPeriodEntry;
}

QAction* CMainFrame::MakeAction(int id, const QString& text)
{
  // The frame must be the direct parent, because HideMenusByRights collects the actions to update
  // from the frame's direct children.
  auto* action = new QAction(text, this);
  // OnShowPopupMenu reads the command id back from here; an action without one counts as id 0 and
  // is skipped there.
  action->setData(id);
  connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
  return action;
}

void CMainFrame::BuildMenuBar()
{
  // Menus by their full path, so that submenus of the same name under different parents stay
  // apart.
  std::map<QString, QMenu*> menus;
  for (const char* top : TopMenus()) {
    const QString text = QString::fromUtf8(top);
    // The logo strip shows beside the first menu of the bar only.
    auto* menu = new CLogoMenu(text, this);
    if (menuBar()->actions().isEmpty())
      menu->SetLogo(m_imgMenuLogo);
    menuBar()->addMenu(menu);
    menus[text] = menu;
  }
  const auto addSubMenu = [this](QMenu* parent, const QString& text) {
    QMenu* menu = parent->addMenu(text);
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { OnShowPopupMenu(menu); });
    return menu;
  };
  // The path "A|B|C" is walked as the keys "A", "A|B" and "A|B|C"; a missing submenu is created
  // once and shared by later entries. The first part must be one of TopMenus, or at() throws.
  for (const MenuEntry& entry : MenuEntries()) {
    const QStringList path = QString::fromUtf8(entry.path).split(QLatin1Char('|'));
    QString key = path.first();
    QMenu* menu = menus.at(key);
    for (qsizetype i = 1; i < path.size(); ++i) {
      key += QLatin1Char('|') + path[i];
      if (!menus.count(key))
        menus[key] = addSubMenu(menu, path[i]);
      menu = menus.at(key);
    }
    QAction* action = MakeAction(entry.id, QString::fromUtf8(entry.text));
    // OnShowPopupMenu overwrites the visible text, so the built one is kept here for comparison
    // and as the fallback at every later showing.
    action->setProperty(kResourceText, action->text());
    menu->addAction(action);
    // Only menu actions are entered. A tool bar button with the same id is a separate action, so
    // Action() returns the menu's one.
    m_actions[entry.id] = action;
  }
  for (QAction* top : menuBar()->actions())
    connect(top->menu(), &QMenu::aboutToShow, this, [this, top] { OnShowPopupMenu(top->menu()); });
  // This id and 32860 below must both occur in MenuEntries, since at() throws for an absent key.
  UpdateCommandStates({m_actions.at(ID_ACCESS_CONTROL)});
  m_actions.at(32860)->setCheckable(true);
}

QToolBar* CMainFrame::AddToolBar(int id, const QString& caption)
{
  QToolBar* bar = addToolBar(caption);
  bar->setObjectName(QStringLiteral("toolbar%1").arg(id));
  return bar;
}

void CMainFrame::BuildToolBars()
{
  const auto make = [this](int id, const QString& text) { return MakeAction(id, text); };
  QToolBar* main = AddToolBar(IDR_MAIN_TOOLBAR, QStringLiteral("Standard"));
  main->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  main->setIconSize(QSize(24, 24));
  AddButtons(main, kMainButtons, make);
  QToolBar* persons = AddToolBar(IDR_PERSON_TOOLBAR, QStringLiteral("Mitarbeiterselektion"));
  persons->setIconSize(QSize(20, 20));
  AddButtons(persons, kPersonButtons, make);
  BuildPersonSelector(persons);
  QToolBar* pages = AddToolBar(IDR_PAGE_TOOLBAR, QStringLiteral("Seitennavigation"));
  pages->setIconSize(QSize(16, 15));
  AddButtons(pages, kPageButtons, make);
}

// Built once, as the toolbar's reset would build it: a group limited to a
// filter group still lists every person until the first refill.
void CMainFrame::BuildPersonSelector(QToolBar* bar)
{
  m_pPersonCombo = new QComboBox(bar);
  m_pPersonCombo->setObjectName(QStringLiteral("32810"));
  m_pPersonCombo->setMinimumWidth(300);
  m_pPersonCombo->setMaxVisibleItems(25);
  bar->addWidget(m_pPersonCombo);
  // The activated signal comes only from a choice by the user. Filling the list or calling
  // setCurrentIndex does not run command 32810.
  connect(m_pPersonCombo, &QComboBox::activated, this, [this] { RunCommand(32810); });
  FillPersonCombo(ListPersons(m_user.group, m_scope, false));
}

void CMainFrame::FillPersonCombo(const std::vector<PersonEntry>& persons)
{
  m_pPersonCombo->clear();
  for (const PersonEntry& person : persons)
    m_pPersonCombo->addItem(person.name, person.fileNr);
  // Selects the first person, or nothing in an empty list. No notice goes out from here, so
  // windows showing the former person are not told.
  m_pPersonCombo->setCurrentIndex(persons.empty() ? -1 : 0);
}

void CMainFrame::RefillPersonList() { FillPersonCombo(ListPersons(m_user.group, m_scope)); }

// The person filter in the scope has to follow the user. The selector keeps its old entries until
// RefillPersonList reads the new group and scope.
void CMainFrame::SetUser(const FrameUser& user)
{
  m_user = user;
  m_scope.ownPersonFilter = user.persId;
}

void CMainFrame::AddPane(int id, const QString& caption, Qt::DockWidgetArea side, QSize size)
{
  auto* dock = new QDockWidget(caption, this);
  dock->setObjectName(QStringLiteral("pane%1").arg(id));
  QWidget* content = ShellRegistry().CreatePane(id, dock);
  // An empty widget stands in for a pane without a registered class, so Pane(id)->widget() is
  // never null after this; Send passes over it because it is no CNotifyReceiver.
  if (!content)
    content = new QWidget(dock);
  content->resize(size);
  dock->setWidget(content);
  addDockWidget(side, dock);
  m_panes[id] = dock;
}

void CMainFrame::BuildPanes()
{
  AddPane(ID_PANE_CALENDAR, QStringLiteral("Kalender"), Qt::LeftDockWidgetArea, QSize(200, 300));
  AddPane(ID_PANE_TOOLBOX, QStringLiteral("Quorvalis Net"), Qt::LeftDockWidgetArea, QSize(200, 200));
  AddPane(ID_PANE_DAY, QStringLiteral("Buchungen"), Qt::RightDockWidgetArea, QSize(250, 250));
  AddPane(ID_PANE_ACCOUNTS, QStringLiteral("Information"), Qt::BottomDockWidgetArea, QSize(600, 150));
  // The sizes can be set only now that all the docks have been added to the window.
  resizeDocks({m_panes[ID_PANE_CALENDAR], m_panes[ID_PANE_DAY]}, {200, 250}, Qt::Horizontal);
  resizeDocks({m_panes[ID_PANE_ACCOUNTS]}, {150}, Qt::Vertical);
  if (auto* toolBox = qobject_cast<CNavigationToolBox*>(Pane(ID_PANE_TOOLBOX)->widget()))
    connect(toolBox, &CNavigationToolBox::ToolClicked, this, [this] { OnToolBoxLink(true); });
}

bool CMainFrame::StartListener()
{
  const uint16_t port = LocalPortNumber(LocalPort::Listener);
  if (m_sockListener.Create(port))
    return true;
  // The standard port lies below 1024, which an ordinary account may not
  // bind: only a port the user chose is worth a box at every start.
  if (!LocalPortIsSet(LocalPort::Listener)) {
    WriteJournalLine(QStringLiteral("Messages of other programs on this computer are not received: port %1 "
                                    "(setting %2) cannot be bound: %3")
                         .arg(port)
                         .arg(LocalPortKey(LocalPort::Listener), m_sockListener.ErrorText()));
    return false;
  }
  // The error text and the key go in with a single arg call, so a percent sign followed by a digit
  // in the error text is not taken for a place marker.
  ShowMessage(QStringLiteral("Der Port %1 für Nachrichten anderer Programme dieses Rechners kann nicht geöffnet "
                             "werden:\n%2\n\nDas Programm läuft ohne diese Nachrichten weiter. Der Port wird "
                             "mit %3 in den Einstellungen festgelegt.")
                  .arg(port)
                  .arg(m_sockListener.ErrorText(), LocalPortKey(LocalPort::Listener)),
              MB_ICONEXCLAMATION);
  return false;
}

QDockWidget* CMainFrame::Pane(int id) const
{
  const auto it = m_panes.find(id);
  return it == m_panes.end() ? nullptr : it->second;
}

QAction* CMainFrame::Action(int id) const
{
  const auto it = m_actions.find(id);
  return it == m_actions.end() ? nullptr : it->second;
}

// ---- the person selector

std::vector<PersonEntry> CMainFrame::PersonEntries() const
{
  std::vector<PersonEntry> persons;
  for (int i = 0; i < m_pPersonCombo->count(); ++i)
    persons.push_back({m_pPersonCombo->itemData(i).toString(), m_pPersonCombo->itemText(i)});
  return persons;
}

int CMainFrame::CurrentPersonIndex() const { return m_pPersonCombo->currentIndex(); }

// Moves the selector without telling other windows; a caller that wants them refreshed calls
// NotifyPersonChanged as well. An unknown number leaves the selection as it was and returns false.
bool CMainFrame::SelectPerson(const QString& fileNr)
{
  const int index = m_pPersonCombo->findData(fileNr);
  if (index >= 0)
    m_pPersonCombo->setCurrentIndex(index);
  return index >= 0;
}

QString CMainFrame::CurrentPersonNumber() const { return m_pPersonCombo->currentData().toString(); }

QString CMainFrame::CurrentPersonName() const
{
  return m_pPersonCombo->currentIndex() < 0 ? QString() : m_pPersonCombo->currentText();
}

// Setting the index in code does not emit activated, so the notice has to be sent here by hand.
void CMainFrame::SelectIndex(int index)
{
  m_pPersonCombo->setCurrentIndex(index);
  NotifyPersonChanged();
}

void CMainFrame::OnFirstPerson()
{
  if (CurrentPersonIndex() > 0)
    SelectIndex(0);
}

void CMainFrame::OnPrevPerson()
{
  if (CurrentPersonIndex() > 0)
    SelectIndex(CurrentPersonIndex() - 1);
}

void CMainFrame::OnNextPerson()
{
  // With five persons, index 4 is the last and the test stops there. In an empty list the index is
  // -1 and count - 1 is also -1, so nothing happens; OnLastPerson relies on the same equality.
  if (CurrentPersonIndex() < m_pPersonCombo->count() - 1)
    SelectIndex(CurrentPersonIndex() + 1);
}

void CMainFrame::OnLastPerson()
{
  if (CurrentPersonIndex() != m_pPersonCombo->count() - 1)
    SelectIndex(m_pPersonCombo->count() - 1);
}

// ---- notices

void CMainFrame::Send(QWidget* receiver, int code)
{
  // The receiver class is not a QWidget, hence the dynamic cast. It also yields null for a null
  // receiver, so windows that are gone and widgets that take no notices are passed over.
  auto* target = dynamic_cast<CNotifyReceiver*>(receiver);
  if (!target)
    return;
  NotifyRecord record;
  record.from = this;
  record.idFrom = kRefreshSenderId;
  target->OnNotify(code, record);
}

bool CMainFrame::IsWindowOpen(int closingCode) const
{
  // Uses find so that asking adds no record. A window counts as open only if it was recorded, has
  // not announced its closing and still exists; the QPointer turns null when the widget is
  // destroyed without a notice.
  const auto it = m_records.find(closingCode);
  return it != m_records.end() && it->second.open && it->second.window;
}

// Windows that work on bookings get NM_REFRESH_BOOKINGS, the others NM_REFRESH_VIEWS. The day pane
// is reached without a null test, so the panes must have been built before the first call.
void CMainFrame::NotifyPersonChanged()
{
  if (IsWindowOpen(NM_CLOSED_ACCOUNT_EDIT))
    Send(m_records[NM_CLOSED_ACCOUNT_EDIT].window, NM_REFRESH_BOOKINGS);
  if (IsWindowOpen(NM_CLOSED_YEAR_ABSENCES))
    Send(m_records[NM_CLOSED_YEAR_ABSENCES].window, NM_REFRESH_VIEWS);
  if (m_pMonthOvView)
    Send(m_pMonthOvView, NM_REFRESH_VIEWS);
  Send(Pane(ID_PANE_DAY)->widget(), NM_REFRESH_VIEWS);
  if (IsWindowOpen(NM_CLOSED_BOOKINGS))
    Send(m_records[NM_CLOSED_BOOKINGS].window, NM_REFRESH_BOOKINGS);
}

void CMainFrame::SetCurrentDay(const QString& day)
{
  m_strCurrentDay = day;
  // The value true limits the refresh to the calendar; the month overview and the day pane are not
  // told of the new day here.
  SendRefresh(REFRESH_CALENDAR, true);
}

void CMainFrame::SendRefresh(int kind, bool only)
{
  if (g_bBackgroundMode)
    return;
  const std::pair<int, QWidget*> receivers[] = {
    {REFRESH_MONTH_OVERVIEW, m_pMonthOvView},
    {REFRESH_DAY_PANE, Pane(ID_PANE_DAY)->widget()},
    {REFRESH_CALENDAR, Pane(ID_PANE_CALENDAR)->widget()},
  };
  for (const auto& [receiverKind, receiver] : receivers) {
    // With only set, just the receiver of the given kind is told; without it, all but that one.
    // For REFRESH_DAY_PANE and false, the month overview and the calendar are refreshed, so a
    // sender can leave itself out.
    if ((receiverKind == kind) == only && receiver)
      Send(receiver, NM_REFRESH_VIEWS);
  }
}

int CMainFrame::OnNotify(int code, NotifyRecord& /*record*/)
{
  if (code == NM_CLOSED_MONTH_OVERVIEW)
    m_pMonthOvView = nullptr;
  // Codes 10001 to 10006 mark their window as closed. The month overview, 10000, has no record and
  // is tracked by m_pMonthOvView alone.
  if (code > NM_CLOSED_MONTH_OVERVIEW && code <= NM_CLOSED_YEAR_ABSENCES)
    m_records[code].open = false;
  return 0;
}

// ---- menu texts and rights

void CMainFrame::OnShowPopupMenu(QMenu* popup)
{
  // Both tables are opened once per popup and shared by all its items, rather than once for each
  // item.
  CDbTable passgrp;
  passgrp.Open(QStringLiteral("Passgrp"));
  CDbTable texts;
  texts.Open(QStringLiteral("StaticID"));
  const QList<QAction*> items = popup->actions();
  for (auto item = items.rbegin(); item != items.rend(); ++item) {
    QAction* action = *item;
    const int id = action->data().toInt();
    // Entries that open a submenu carry no id, read as 0 and keep their text and visibility.
    if (id == 0)
      continue;
    QString key;
    // Also fills key, which the rights test below needs, so this call has to come first.
    const QString text = GetMenuPointText(id, texts, key);
    action->setText(MenuItemText(text, action->property(kResourceText).toString()));
    const bool forbidden = MenuLevel(key, passgrp) == kNoAccess;
    // Visibility is worked out anew at each showing, so an item hidden earlier returns once the
    // rights allow it.
    action->setVisible(!forbidden && (id != 32858 || g_bServiceAccount));
  }
  UpdateCommandStates(items);
}

void CMainFrame::HideMenusByRights()
{
  CDbTable passgrp;
  passgrp.Open(QStringLiteral("Passgrp"));
  const QList<QAction*> menus = menuBar()->actions();
  // The position in the bar selects the rights key, so the menus must stay in the order
  // BuildMenuBar gave them. At most nine are tested, fewer if the bar is shorter.
  for (int position = 0; position < 9 && position < menus.size(); ++position) {
    if (MenuLevel(TopMenuKey(position), passgrp) != kNoAccess)
      continue;
    menus[position]->setEnabled(false);
    // The menu is blanked rather than removed, because removing it would shift the positions of
    // the menus after it.
    menus[position]->setText(QStringLiteral("    "));
  }
  // Reaches the tool bar buttons as well as the menu items, since MakeAction gives both the frame
  // as parent.
  UpdateCommandStates(findChildren<QAction*>(Qt::FindDirectChildrenOnly));
  UpdateToolBoxStates();
  menuBar()->update();
}
