/*
 * Runs one chosen function on the chosen terminals, one after another. OnOK calls Run, which locks
 * the buttons, resolves the names to code and type and hands each target to RunTarget until one
 * ends the run or m_bCancel is set. The work starts in the dialog's own thread, so its waiting
 * loops process events to let clicks and timers through. The handlers for abort and timer only set
 * flags, which the run sees at its next check. Reading and sending in one go nests Run, which is
 * why m_nRunDepth is a counter.
 */
#include "terminalwindows/TermCommDlg.h"

#include "common/data/DbTable.h"
#include "common/data/LangText.h"
#include "common/data/TACommunicator.h"
#include "common/gui/FilterDlg.h"
#include "drivers/ProjectTimeProgram.h"
#include "drivers/TermDispatch.h"
#include "drivers/TermZkDlg.h"
#include "platform/MessageBox.h"
#include "platform/Signals.h"
#include "terminals/TermClock.h"
#include "terminals/TermShell.h"
#include "terminalwindows/TerminalPickLists.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QStyle>
#include <QThread>
#include <QVBoxLayout>
#include <utility>

namespace {
constexpr int kTemplate = 135;
// Applies to targets without an online mode; the two values below drive the loop for type 16.
constexpr int kOnlineWaitMs = 300;
constexpr int kOnlinePollMs = 20;
constexpr int kOnlineRetryMs = 60000;

// The position in the combo is the function number that Run uses, so a text inserted in the middle
// would shift the functions after it.
const char* const kFunctionTexts[] = {
  "Buchungen empfangen", "Ergebnisse senden", "Buch. empfangen / Erg. senden", "Uhren synchronisieren",
  "Online-Modus", "Fkt.-Codes senden", "Masterkarten senden", "Namen senden", "Sende Stammkostenstelle",
  "Empfange Benutzerdaten", "Sende Benutzerdaten",
};

QStyle::StandardPixmap IconPixmap(int icon)
{
  switch (icon) {
  case IDI_BUSY_FIRST:
    return QStyle::SP_ArrowRight;
  case IDI_BUSY_SECOND:
    return QStyle::SP_ArrowLeft;
  default:
    return QStyle::SP_MessageBoxCritical;
  }
}

QStringList Entries(const QListWidget& list)
{
  QStringList entries;
  for (int i = 0; i < list.count(); ++i)
    entries.append(list.item(i)->text());
  return entries;
}
} // namespace

CTermCommDlg::CTermCommDlg(QWidget* parent)
    : CAppDialog(kTemplate, parent)
{
  BuildControls();
  m_onlineTimer.setInterval(kOnlineWaitMs);
  connect(&m_onlineTimer, &QTimer::timeout, this, [this] { OnTimer(kOnlineTimerId); });
  MapCommand(IDC_TC_ADD, BN_CLICKED, [this] { OnAddTerminal(); });
  MapCommand(IDC_TC_ADD_ALL, BN_CLICKED, [this] { OnAddAllTerminals(); });
  MapCommand(IDC_TC_REMOVE, BN_CLICKED, [this] { OnRemoveTerminal(); });
  MapCommand(IDC_TC_ABORT, BN_CLICKED, [this] { OnAbort(); });
  connect(&m_listAvailable, &QListWidget::itemDoubleClicked, this, [this] { OnAddTerminal(); });
  connect(&m_listTargets, &QListWidget::itemDoubleClicked, this, [this] { OnRemoveTerminal(); });
}

void CTermCommDlg::BuildControls()
{
  setWindowTitle(QStringLiteral("Terminalkommunikation"));
  for (const char* text : kFunctionTexts)
    m_comboFunction.addItem(QString::fromUtf8(text));
  m_listAvailable.setSortingEnabled(true);
  m_listTargets.setSortingEnabled(true);

  auto* layout = new QGridLayout(this);
  auto* functionGroup = AddControl(IDC_TC_GROUP_FUNCTION, new QGroupBox(QStringLiteral("Funktion")));
  auto* functionLayout = new QHBoxLayout(functionGroup);
  functionLayout->addWidget(AddControl(IDC_TC_FUNCTION, &m_comboFunction), 1);
  functionLayout->addWidget(AddControl(IDC_TC_BUSY_ICON, &m_busyIcon));
  layout->addWidget(functionGroup, 0, 0, 1, 2);

  auto* terminalGroup = AddControl(IDC_TC_GROUP_TERMINALS, new QGroupBox(QStringLiteral("Terminals")));
  auto* terminalLayout = new QGridLayout(terminalGroup);
  terminalLayout->addWidget(AddControl(IDC_TC_LABEL_AVAILABLE, new QLabel(QStringLiteral("Verfügbar:"))), 0, 0);
  terminalLayout->addWidget(AddControl(IDC_TC_LABEL_TARGETS, new QLabel(QStringLiteral("Ausgewählt:"))), 0, 2);
  terminalLayout->addWidget(AddControl(IDC_TC_AVAILABLE, &m_listAvailable), 1, 0);
  auto* moveButtons = new QVBoxLayout;
  moveButtons->addWidget(AddControl(IDC_TC_ADD, new QPushButton(QStringLiteral("->"))));
  moveButtons->addWidget(AddControl(IDC_TC_ADD_ALL, new QPushButton(QStringLiteral(">>"))));
  moveButtons->addWidget(AddControl(IDC_TC_REMOVE, new QPushButton(QStringLiteral("<-"))));
  moveButtons->addStretch();
  terminalLayout->addLayout(moveButtons, 1, 1);
  terminalLayout->addWidget(AddControl(IDC_TC_TARGETS, &m_listTargets), 1, 2);
  layout->addWidget(terminalGroup, 1, 0, 1, 2);

  layout->addWidget(AddControl(IDC_TC_LABEL_STATUS, new QLabel(QStringLiteral("Status"))), 2, 0, 1, 2);
  layout->addWidget(AddControl(IDC_TC_STATUS, &m_listStatus), 3, 0, 1, 2);
  m_checkMinimize.setText(QStringLiteral("Ablegen in Task-Leiste:"));
  layout->addWidget(AddControl(IDC_TC_MINIMIZE, &m_checkMinimize), 4, 0, 1, 2);

  auto* buttons = new QHBoxLayout;
  m_btnPicture.setFlat(true);
  m_btnPicture.setIcon(style()->standardIcon(QStyle::SP_DriveNetIcon));
  buttons->addWidget(AddControl(IDC_TC_PICTURE, &m_btnPicture));
  buttons->addStretch();
  m_btnAbort.setText(QStringLiteral("&Abbrechen"));
  m_btnOk.setText(QStringLiteral("&Ausführen"));
  m_btnCancel.setText(QStringLiteral("&Beenden"));
  buttons->addWidget(AddControl(IDC_TC_ABORT, &m_btnAbort));
  buttons->addWidget(AddControl(IDOK, &m_btnOk));
  buttons->addWidget(AddControl(IDCANCEL, &m_btnCancel));
  layout->addLayout(buttons, 5, 0, 1, 2);
  m_btnAbort.setEnabled(false);
  ShowIcon(IDI_BUSY_FIRST);
}

void CTermCommDlg::CreateCentered()
{
  if (QWidget* main = MainWindow()) {
    // The size must be settled first, because the position below is worked out from width and
    // height.
    adjustSize();
    const QRect frame = main->frameGeometry();
    const QPoint centre(frame.right() / 2, frame.bottom() / 2);
    move(centre - QPoint(width() / 2, (height() + 20) / 2));
  }
  show();
}

void CTermCommDlg::OnInitDialog()
{
  m_bConnected = false;
  LayoutButtons();
  TranslateTexts();
  SelectFunction(m_nInitialFunction);
  FillTerminals();
  // Only a right of 0 lets the user run; OnOK and EndRun go by the value kept here.
  m_bMayRun = TermAccessRight(QStringLiteral("MPM000")) == 0;
  m_btnOk.setEnabled(m_bMayRun);
}

void CTermCommDlg::LayoutButtons() { GiveCommonSize({&m_btnAbort, &m_btnOk, &m_btnCancel}); }

void CTermCommDlg::TranslateTexts()
{
  TranslateItem(IDC_TC_GROUP_FUNCTION, QStringLiteral("ID000093"));
  TranslateItem(IDC_TC_LABEL_STATUS, QStringLiteral("ID000094"));
  TranslateItem(IDC_TC_GROUP_TERMINALS, QStringLiteral("ID000095"));
  TranslateItem(IDC_TC_LABEL_AVAILABLE, QStringLiteral("ID000096"), QStringLiteral(":"));
  TranslateItem(IDC_TC_LABEL_TARGETS, QStringLiteral("ID000097"), QStringLiteral(":"));
  TranslateItem(IDC_TC_MINIMIZE, QStringLiteral("ID000098"), QStringLiteral(":"));
  QString caption = QStringLiteral("MPM001");
  if (CLangText().Lookup(caption))
    setWindowTitle(caption + QLatin1Char(' '));
}

void CTermCommDlg::FillTerminals()
{
  FillTerminalNames(m_listAvailable, m_listTargets);
  // OnAddTerminal moves the current row, so one is made current before a single terminal is chosen
  // automatically.
  m_listAvailable.setCurrentRow(0);
  if (m_listAvailable.count() == 1)
    OnAddTerminal();
}

void CTermCommDlg::OnAddTerminal() { MoveCurrentTerminal(m_listAvailable, m_listTargets); }

void CTermCommDlg::OnAddAllTerminals() { MoveAllTerminals(m_listAvailable, m_listTargets); }

void CTermCommDlg::OnRemoveTerminal() { MoveCurrentTerminal(m_listTargets, m_listAvailable); }

// Does not interrupt anything itself; a run ends where it next looks at the flag.
void CTermCommDlg::OnAbort() { m_bCancel = true; }

void CTermCommDlg::OnTimer(int id)
{
  if (id == kOnlineTimerId)
    m_bOnlineWaitEnded = true;
}

// "&Beenden" is disabled while a run goes on; the window's close button
// and Escape wait for the run as well.
void CTermCommDlg::OnCancel()
{
  if (IsRunning())
    return;
  EndDialog(IDCANCEL);
  NotifyRecord record;
  SendNotify(this, kTermCommClosedCode, record);
}

void CTermCommDlg::AddStatusLines(const QString& text)
{
  const QString lineEnd = QStringLiteral("\r\n");
  qsizetype start = 0;
  // For "A\r\nB" the loop adds and marks "A", start becomes 3, and "B" is added after the loop
  // without being marked. A text that ends in a line end leaves no empty line behind.
  for (qsizetype end = text.indexOf(lineEnd); end >= 0; end = text.indexOf(lineEnd, start)) {
    m_listStatus.addItem(text.mid(start, end - start));
    // One old line goes for each complete line once the limit is reached; takeItem hands over
    // ownership, so the item is deleted here.
    if (m_listStatus.count() >= kStatusLimit)
      delete m_listStatus.takeItem(0);
    m_listStatus.setCurrentRow(m_listStatus.count() - 1);
    start = end + lineEnd.size();
  }
  if (start < text.size())
    m_listStatus.addItem(text.mid(start));
}

void CTermCommDlg::TickBusyIcon(int state)
{
  // State 0 shows the failure at once. Any other state swaps the two arrows, at most once per
  // kIconPeriodMs; a stamp of 0 means no swap yet and lets the next one through.
  if (state == 0) {
    ShowIcon(IDI_FAILED);
    return;
  }
  const qint64 now = SystemClock().Now().toMSecsSinceEpoch();
  if (m_nIconStamp != 0 && now - m_nIconStamp < kIconPeriodMs)
    return;
  m_nIconStamp = now;
  m_bIconPhase = !m_bIconPhase;
  ShowIcon(m_bIconPhase ? IDI_BUSY_SECOND : IDI_BUSY_FIRST);
}

void CTermCommDlg::ShowIcon(int icon)
{
  m_nShownIcon = icon;
  m_busyIcon.setPixmap(style()->standardIcon(IconPixmap(icon)).pixmap(32, 32));
  // Draws at once, since a blocking operation may keep the event loop waiting.
  m_busyIcon.repaint();
}

void CTermCommDlg::Pump()
{
  // In another thread processEvents would handle that thread's events and not those of the dialog,
  // so the call does nothing there.
  if (QThread::currentThread() == thread())
    QCoreApplication::processEvents();
}

void CTermCommDlg::NotifyServerChanged() { SendChangedNotice(); }

// The top-level window around the parent, or null for a dialog without a parent, which the callers
// check.
QWidget* CTermCommDlg::MainWindow() const { return parentWidget() ? parentWidget()->window() : nullptr; }

bool CTermCommDlg::eventFilter(QObject* watched, QEvent* event)
{
  // A close of the main window during a run is swallowed and becomes an abort; EndRun makes up for
  // it when the outermost run is over.
  if (watched == m_pWatchedMain && event->type() == QEvent::Close && IsRunning()) {
    m_bCancel = true;
    m_bCloseMainAfterRun = true;
    event->ignore();
    return true;
  }
  return CAppDialog::eventFilter(watched, event);
}

// ---- one run

void CTermCommDlg::OnOK()
{
  // Events processed during a run can bring another OK, which must not start a second one.
  // RunReadAndSend calls Run directly and so is not held back.
  if (m_bMayRun && !IsRunning())
    Run();
}

void CTermCommDlg::BeginRun()
{
  // Only the outermost run looks up the window and installs the filter; a nested one just raises
  // the depth.
  if (m_nRunDepth++ == 0 && (m_pWatchedMain = MainWindow()))
    m_pWatchedMain->installEventFilter(this);
  if (m_checkMinimize.isChecked() && MainWindow())
    MainWindow()->showMinimized();
  m_btnAbort.setEnabled(true);
  m_btnCancel.setEnabled(false);
  m_btnOk.setEnabled(false);
  // Clears what an earlier run left. EndRun does not touch the flag, so RunReadAndSend can still
  // see that its first part was cancelled.
  m_bCancel = false;
}

void CTermCommDlg::EndRun()
{
  m_btnAbort.setEnabled(false);
  m_btnCancel.setEnabled(true);
  m_btnOk.setEnabled(m_bMayRun);
  // The filter stays while an outer run goes on, and without a main window there is none to
  // remove.
  if (--m_nRunDepth > 0 || !m_pWatchedMain)
    return;
  m_pWatchedMain->removeEventFilter(this);
  // The close is queued, so that EndRun returns first, and the exchange clears the request so that
  // the next run does not close the window again.
  if (std::exchange(m_bCloseMainAfterRun, false))
    QTimer::singleShot(0, m_pWatchedMain, &QWidget::close);
}

void CTermCommDlg::Run()
{
  // Has to come first: ResolveTargets and the loop below stop on m_bCancel, which is reset here.
  BeginRun();
  RunState run;
  run.function = m_comboFunction.currentIndex();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Resolved once, so terminals moved between the lists during the operations do not change the
  // targets of this run.
  run.targets = ResolveTargets();
  QApplication::restoreOverrideCursor();
  // Declining the choice of persons cancels the whole run before its first target.
  if (run.function == TF_SEND_USERS && !ChooseUserPersons(run.persons, run.withGroups))
    m_bCancel = true;
  for (const Target& target : run.targets)
    if (m_bCancel || !RunTarget(run, target))
      break;
  EndRun();
  // Any read asks for this, failed or not; it happens once per run, however many terminals were
  // read.
  if (run.startProjectTime)
    StartProjectTimeProgram();
}

std::vector<CTermCommDlg::Target> CTermCommDlg::ResolveTargets()
{
  std::vector<Target> targets;
  CDbTable terminals;
  // Seek goes by the terminal name and so needs the TName index; without table or index the list
  // is empty and no target is run.
  if (!terminals.Open(QStringLiteral("TermDef")) || !terminals.SetIndex(QStringLiteral("TName")))
    return targets;
  for (const QString& name : Entries(m_listTargets)) {
    if (m_bCancel)
      break;
    // A name that is no longer in the table is left out without a message.
    if (terminals.Seek(name))
      targets.push_back({terminals.GetField(QStringLiteral("TermType")).toInt(),
                         terminals.GetField(QStringLiteral("Code")).trimmed()});
  }
  return targets;
}

// The persons ticked in the filter, then every person marked privileged.
bool CTermCommDlg::ChooseUserPersons(CTermPersonList& persons, bool& withGroups)
{
  const QString today = SystemClock().Today();
  CFilterDlg filter(today, today, 0, 0, 0, this);
  filter.m_bHidePeriod = true; // persons only, with the terminal-groups check box
  // Persons and groups flag stay as they were, and Run treats false as a cancel.
  if (filter.DoModal() != IDOK)
    return false;
  withGroups = filter.m_bIncludeTerminalGroups;
  for (const PersonEntry& entry : filter.CheckedPersons())
    persons.push_back({entry.fileNr, entry.name, QString()});
  CDbTable query;
  if (query.Query(QStringLiteral("select filenr, name from persstam where priv>0"), false))
    for (bool more = query.First(); more; more = query.Next())
      persons.push_back({query.GetFieldValue(0).trimmed(), query.GetFieldValue(1).trimmed(), QString()});
  return true;
}

bool CTermCommDlg::RunTarget(RunState& run, const Target& target)
{
  // A time-out that belonged to an earlier target must not cut short the wait for this one.
  m_bOnlineWaitEnded = false;
  // Empty means nothing to report, 0 a failure and any other value a success.
  std::optional<int> result;
  bool goOn = true;
  switch (run.function) {
  case TF_READ_AND_SEND:
    RunReadAndSend();
    result = 1;
    // The inner runs cover all targets themselves; going on here would repeat both of them for
    // every further target.
    goOn = false;
    break;
  case TF_ONLINE:
    // The first type-16 target takes all the others of its type online with it; a target of
    // another type ahead of it only waits its moment first.
    if (target.type == 16) {
      RunOnlineDevices(run.targets);
      result = 1;
    } else {
      WaitOnline();
    }
    break;
  default: {
    // Holds pointers to this dialog and to the person list of the run, which is filled for
    // TF_SEND_USERS only.
    const CTermRun termRun{this, target.code, target.type, &run.persons, run.withGroups};
    result = RunTermOperation(run.function, termRun);
    if (run.function == TF_READ_BOOKINGS) {
      run.startProjectTime = true;
      // A failed read may have stored bookings before it failed (an erase
      // of the terminal that failed, a staged row that could not be
      // stored): only a read that stored nothing new (100) leaves the views.
      if (result && *result != 100) {
        TermRefreshViews();
        NotifyServerChanged();
      }
    }
  }
  }
  ReportResult(result);
  activateWindow();
  // WaitOnline starts the timer but does not stop it, so it is stopped here for every function.
  m_onlineTimer.stop();
  return goOn;
}

// A complete run of reading, then one of sending results unless the first
// was cancelled; the combo shows function 2 again afterwards.
void CTermCommDlg::RunReadAndSend()
{
  // Run reads its function from the combo, so the combo is set before each inner run. The outer
  // run keeps the depth at 1 between the two, and with it the filter on the main window.
  SelectFunction(TF_READ_BOOKINGS);
  Run();
  if (!m_bCancel) {
    SelectFunction(TF_SEND_RESULTS);
    Run();
  }
  SelectFunction(TF_READ_AND_SEND);
}

// Every type-16 target stays online until "&Abbrechen": its bookings are
// stored and answered as the terminal reports them.
void CTermCommDlg::RunOnlineDevices(const std::vector<Target>& targets)
{
  std::vector<std::unique_ptr<CTermZkDlg>> devices;
  for (const Target& target : targets) {
    if (target.type != 16)
      continue;
    auto device = std::make_unique<CTermZkDlg>();
    // Dialog and online flag are in place before the device starts.
    device->m_pCommDlg = this;
    device->m_bOnline = true;
    device->StartOnline(target.code);
    // The vector owns the devices until the function returns, which is after the disconnects at
    // the end.
    devices.push_back(std::move(device));
  }
  QDateTime lastRetry = SystemClock().Now();
  while (!m_bCancel && !StopRequested()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, kOnlinePollMs);
    TickBusyIcon(1);
    // processEvents returns as soon as nothing is pending, so without the pause the loop would
    // keep a processor core busy.
    QThread::msleep(kOnlinePollMs);
    // As in the time tasks: a booking that could not be stored is taken
    // from the terminal's log again once a minute.
    if (lastRetry.msecsTo(SystemClock().Now()) >= kOnlineRetryMs) {
      // Taken before the retries, so the time they need counts towards the next minute.
      lastRetry = SystemClock().Now();
      for (const auto& device : devices)
        device->RetryFailedStore();
    }
  }
  for (const auto& device : devices) {
    // Flag and connection change under one lock, so another holder of it never finds the device
    // half shut down. The lock is released at the end of each pass, before the devices are
    // destroyed.
    std::lock_guard lock(device->DeviceLock());
    device->m_bOnline = false;
    device->Disconnect();
  }
}

// Other types have no online mode: the run only waits a moment.
void CTermCommDlg::WaitOnline()
{
  m_onlineTimer.start();
  // WaitForMoreEvents sleeps until something arrives; the timer started above makes sure that
  // something does, even when the user does nothing.
  while (!m_bOnlineWaitEnded && !m_bCancel)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  m_bOnlineWaitEnded = false;
}

// A pair without a driver operation reports neither success nor failure.
void CTermCommDlg::ReportResult(std::optional<int> result)
{
  if (!result)
    return;
  if (*result == 0) {
    ShowIcon(IDI_FAILED);
    ShowMessage(QStringLiteral("Die Übertragung der Daten war fehlerhaft."), MB_ICONSTOP, QStringLiteral("Fehler"));
    return;
  }
  // With the phase false and the stamp 0 the tick swaps at once and to IDI_BUSY_SECOND, so every
  // success ends on the same icon and replaces a failure sign left by an earlier target.
  m_bIconPhase = false;
  m_nIconStamp = 0;
  TickBusyIcon(1);
}
