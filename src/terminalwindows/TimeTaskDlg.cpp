/*
 * Carries a time task between its stored record and the controls, and drives the task runner from
 * a Qt timer. Selecting a row refills the terminal lists and then the fields; saving checks the
 * fields, stores them and rewrites the row, whose two leading digits serve as the key for loading
 * and deleting. Starting a run locks the editing buttons and leaves the work to the ticks, whose
 * result closes the dialog. The shown record number ties the fields to a stored row, and the
 * running flag decides whether closing asks first and what the caller does after the dialog ends.
 */
#include "terminalwindows/TimeTaskDlg.h"

#include "common/data/DbTable.h"
#include "common/data/GeneralOptions.h"
#include "common/format/DateUtil.h"
#include "common/format/MinutesFormat.h"
#include "drivers/ProjectTimeProgram.h"
#include "drivers/ServiceManagerIni.h"
#include "drivers/TimeTaskStore.h"
#include "platform/FileDialog.h"
#include "platform/Journal.h"
#include "platform/MessageBox.h"
#include "platform/Signals.h"
#include "terminals/TermShell.h"
#include "terminalwindows/TerminalPickLists.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
constexpr int kTemplate = 212;
// Monday comes first, in step with kDayNames, m_checkDays and the digits of the stored weekday
// string. The weekend ids do not follow on from Friday's, hence a table and no arithmetic.
const int kDayIds[] = {IDC_TT_MONDAY, 1056, 1057, 1058, 1059, IDC_TT_SATURDAY, IDC_TT_SUNDAY};
const char* const kDayNames[] = {"Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag", "Sonntag"};
// The position of a text is the function number stored in fct and compared with the TT_ constants,
// so inserting or reordering entries would change the meaning of stored tasks.
const char* const kFunctionTexts[] = {
  "Buchungen empfangen",    "Ergebnisse senden",      "Buch. empfangen / Erg. senden", "Uhren synchronisieren",
  "Online-Modus",           "Bildschirme senden",     "Masterkarten senden",           "Namen senden",
  "Neuberechnung aller MA", "Statistik erzeugen",     "Aufträge senden",               "Buch. empf./Aufträge senden",
  "Daten importieren",
};
const QString kNoGroup = QStringLiteral("<Gruppe auswählen>");
const QString kNoStatistic = QStringLiteral("<Statistik auswählen>");

// Outlives the dialog objects: it is set before a dialog exists and taken by the next one that
// initialises.
bool g_bAutoStartPending = false;

// Number 7 with the name "Nacht" gives "07 Nacht". The leading zero makes the sorted list run in
// numeric order and lets SelectedCode read the number back from the first two characters.
QString TaskEntry(int code, const QString& name)
{
  return QStringLiteral("%1 %2").arg(code, 2, 10, QLatin1Char('0')).arg(name);
}

// An empty field is no time.
int FieldMinutes(const CTimeEdit& field) { return field.text().trimmed().isEmpty() ? -1 : field.GetMinutes(); }

void Refuse(const QString& text) { ShowMessage(text, MB_ICONINFORMATION, QStringLiteral("Fehler")); }

// The time of day is handed over as minutes since midnight, for example 6 * 60 + 30 = 390 at
// 06:30.
QString JournalNow()
{
  const QDateTime now = CurrentLocalDateTime();
  return DateToDisplay(now.toString(QStringLiteral("yyyyMMdd"))) + QLatin1Char(' ')
         + FormatTimeMinutes(now.time().hour() * 60 + now.time().minute(), false);
}
} // namespace

CTimeTaskDlg::CTimeTaskDlg(QWidget* parent)
    : CAppDialog(kTemplate, parent)
{
  BuildControls();
  // The starter captures this dialog, so it must not outlive it; the destructor replaces it with
  // an empty one.
  SetOnlineModeStarter([this](const COnlineModeTask& task) { m_online.Start(task); });
  m_timer.setInterval(kTickMs);
  connect(&m_timer, &QTimer::timeout, this, [this] { OnTimer(kTimerId); });
  MapCommand(IDC_TT_ADD, BN_CLICKED, [this] { MoveCurrentTerminal(m_listAvailable, m_listTargets); });
  MapCommand(IDC_TT_REMOVE, BN_CLICKED, [this] { MoveCurrentTerminal(m_listTargets, m_listAvailable); });
  MapCommand(IDC_TT_ADD_ALL, BN_CLICKED, [this] { MoveAllTerminals(m_listAvailable, m_listTargets); });
  MapCommand(IDC_TT_NEW, BN_CLICKED, [this] { OnAddTask(); });
  MapCommand(IDC_TT_DELETE, BN_CLICKED, [this] { OnDeleteTask(); });
  MapCommand(IDC_TT_START, BN_CLICKED, [this] { OnStart(); });
  MapCommand(IDC_TT_BROWSE, BN_CLICKED, [this] { OnBrowse(); });
  MapCommand(IDC_TT_TRAY, BN_CLICKED, [this] { OnTrayClicked(); });
  MapCommand(IDC_TT_SERVICE, BN_CLICKED, [this] { OnStartAsService(); });
  // Choosing another function changes which fields show but leaves their contents alone.
  MapCommand(IDC_TT_FUNCTION, CBN_SELCHANGE, [this] { ApplyVisibility(); });
  connect(&m_listAvailable, &QListWidget::itemDoubleClicked, this,
          [this] { MoveCurrentTerminal(m_listAvailable, m_listTargets); });
  connect(&m_listTargets, &QListWidget::itemDoubleClicked, this,
          [this] { MoveCurrentTerminal(m_listTargets, m_listAvailable); });
  // Row -1 means that no task is selected; the fields then keep what they show.
  connect(&m_listTasks, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row >= 0)
      LoadTask();
  });
}

void CTimeTaskDlg::PrepareAutoStart()
{
  AppendJournalText(JournalNow() + QStringLiteral(" Starte Zeitaufräge als Service!.\r\n"));
  g_bAutoStartPending = true;
}

// ---- controls

void CTimeTaskDlg::BuildControls()
{
  setWindowTitle(QStringLiteral("Zeitaufträge"));
  auto* layout = new QGridLayout(this);
  // Sorting is by text, which works as an order by number because TaskEntry pads the number.
  m_listTasks.setSortingEnabled(true);
  layout->addWidget(AddControl(IDC_TT_TASKS, &m_listTasks), 0, 0, 3, 1);
  layout->addWidget(BuildTaskFields(), 0, 1);
  // The group box is kept so that ApplyVisibility can hide the terminal lists, their labels and
  // the move buttons in one step.
  m_pTerminalFields = BuildTerminalFields();
  layout->addWidget(m_pTerminalFields, 1, 1);
  layout->addWidget(BuildFileFields(), 2, 1);

  m_checkTray.setText(QStringLiteral("Ablegen in Task-Leiste"));
  m_checkService.setText(QStringLiteral("Starten als Service"));
  layout->addWidget(AddControl(IDC_TT_TRAY, &m_checkTray), 3, 0);
  layout->addWidget(AddControl(IDC_TT_SERVICE, &m_checkService), 4, 0);
  auto* buttons = new QHBoxLayout;
  const std::pair<QPushButton*, std::pair<int, const char*>> kButtons[] = {
    {&m_btnNew, {IDC_TT_NEW, "&Hinzufügen"}}, {&m_btnDelete, {IDC_TT_DELETE, "&Löschen"}},
    {&m_btnSave, {IDOK, "&Übernehmen"}},      {&m_btnStart, {IDC_TT_START, "&Ausführen"}},
    {&m_btnEnd, {IDCANCEL, "&Beenden"}},
  };
  for (const auto& [button, idAndText] : kButtons) {
    button->setText(QString::fromUtf8(idAndText.second));
    buttons->addWidget(AddControl(idAndText.first, button));
  }
  layout->addLayout(buttons, 5, 0, 1, 2);
}

QWidget* CTimeTaskDlg::BuildTaskFields()
{
  auto* box = new QGroupBox;
  auto* grid = new QGridLayout(box);
  // Two digits match the width that TaskEntry writes and ReadTask demands.
  m_editCode.m_nLength = 2;
  m_editName.setMaxLength(32);
  for (const char* text : kFunctionTexts)
    m_comboFunction.addItem(QString::fromUtf8(text));
  grid->addWidget(new QLabel(QStringLiteral("Nummer:")), 0, 0);
  grid->addWidget(AddControl(IDC_TT_CODE, &m_editCode), 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("Name:")), 0, 2);
  grid->addWidget(AddControl(IDC_TT_NAME, &m_editName), 0, 3, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("Funktion:")), 1, 0);
  grid->addWidget(AddControl(IDC_TT_FUNCTION, &m_comboFunction), 1, 1, 1, 5);
  const std::pair<CTimeEdit*, std::pair<int, const char*>> kTimes[] = {
    {&m_editTime, {IDC_TT_TIME, "Von:"}},
    {&m_editTimeTo, {IDC_TT_TIME_TO, "Bis:"}},
    {&m_editInterval, {IDC_TT_INTERVAL, "Intervall:"}},
  };
  // Label and field take one column each, so the three pairs fill columns 0 to 5 of the row.
  int column = 0;
  for (const auto& [edit, idAndText] : kTimes) {
    grid->addWidget(new QLabel(QString::fromUtf8(idAndText.second)), 2, column++);
    grid->addWidget(AddControl(idAndText.first, edit), 2, column++);
  }
  auto* days = new QHBoxLayout;
  for (int day = 0; day < 7; ++day) {
    m_checkDays[day].setText(QString::fromLatin1(kDayNames[day]));
    days->addWidget(AddControl(kDayIds[day], &m_checkDays[day]));
  }
  grid->addLayout(days, 3, 0, 1, 6);
  m_checkNoCalc.setText(QStringLiteral("Ohne Berechnung"));
  grid->addWidget(AddControl(IDC_TT_NO_CALC, &m_checkNoCalc), 4, 0, 1, 6);
  return box;
}

QWidget* CTimeTaskDlg::BuildTerminalFields()
{
  auto* box = new QGroupBox(QStringLiteral("Terminals"));
  auto* grid = new QGridLayout(box);
  m_listAvailable.setSortingEnabled(true);
  m_listTargets.setSortingEnabled(true);
  grid->addWidget(new QLabel(QStringLiteral("Verfügbar:")), 0, 0);
  grid->addWidget(new QLabel(QStringLiteral("Ausgewählt:")), 0, 2);
  grid->addWidget(AddControl(IDC_TT_AVAILABLE, &m_listAvailable), 1, 0);
  auto* moves = new QVBoxLayout;
  moves->addWidget(AddControl(IDC_TT_ADD, new QPushButton(QStringLiteral("->"))));
  moves->addWidget(AddControl(IDC_TT_REMOVE, new QPushButton(QStringLiteral("<-"))));
  moves->addWidget(AddControl(IDC_TT_ADD_ALL, new QPushButton(QStringLiteral(">>"))));
  moves->addStretch();
  grid->addLayout(moves, 1, 1);
  grid->addWidget(AddControl(IDC_TT_TARGETS, &m_listTargets), 1, 2);
  return box;
}

QWidget* CTimeTaskDlg::BuildFileFields()
{
  auto* box = new QWidget;
  auto* grid = new QGridLayout(box);
  grid->setContentsMargins(0, 0, 0, 0);
  const auto label = [](const char* text) { return new QLabel(QString::fromUtf8(text)); };
  auto* pathLabel = label("Speicherort");
  auto* browse = AddControl(IDC_TT_BROWSE, new QPushButton(QStringLiteral("...")));
  grid->addWidget(pathLabel, 0, 0);
  grid->addWidget(AddControl(IDC_TT_PATH, &m_editPath), 0, 1, 1, 3);
  grid->addWidget(browse, 0, 4);
  // These lists only point at the widgets, labels included, so that ApplyVisibility can switch a
  // whole set without naming its parts.
  m_pathFields = {pathLabel, &m_editPath, browse};

  m_editFrom.m_nLength = 8;
  m_editTo.m_nLength = 8;
  m_editFilename.setMaxLength(20);
  auto* fileLabel = label("Dateiname");
  auto* fromLabel = label("Vom:");
  auto* toLabel = label("Bis:");
  grid->addWidget(fileLabel, 1, 0);
  grid->addWidget(AddControl(IDC_TT_FILENAME, &m_editFilename), 1, 1, 1, 3);
  grid->addWidget(fromLabel, 2, 0);
  grid->addWidget(AddControl(IDC_TT_FROM, &m_editFrom), 2, 1);
  grid->addWidget(toLabel, 2, 2);
  grid->addWidget(AddControl(IDC_TT_TO, &m_editTo), 2, 3);
  grid->addWidget(AddControl(IDC_TT_GROUP, &m_comboGroup), 3, 1);
  grid->addWidget(AddControl(IDC_TT_STATISTIC, &m_comboStatistic), 3, 3);
  m_fileFields = {fileLabel, &m_editFilename, fromLabel, &m_editFrom, toLabel, &m_editTo, &m_comboGroup,
                  &m_comboStatistic};
  return box;
}

// ---- editing

void CTimeTaskDlg::OnInitDialog()
{
  // Reading the flag also resets it, so a dialog opened later does not start the tasks by itself.
  m_bAutoStart = std::exchange(g_bAutoStartPending, false);
  if (m_bAutoStart)
    AppendJournalText(QStringLiteral("Starte Zeitaufträge!\r\n"));
  m_checkService.setChecked(ReadGeneralOptionInt(QStringLiteral("RunAsServ")) != 0);
  // This comes before the first row is selected, because ShowTask asks the runner which of the two
  // terminal lists of a task applies.
  m_runner.ReadTerminalListSource();
  m_comboFunction.setCurrentIndex(TT_READ_BOOKINGS);
  // The combo boxes need their entries before a task is shown: ShowTask looks up the stored group
  // and statistic in them and falls back to the first entry if they are not found.
  FillCombos();
  FillAvailable();
  FillTaskList();
  // Writing needs full access; read-only and none only look.
  m_bReadOnly = TermAccessRight(QStringLiteral("MPM004")) % 3 != 0;
  for (QWidget* control : std::initializer_list<QWidget*>{&m_btnSave, &m_btnNew, &m_btnDelete, &m_checkService})
    control->setEnabled(!m_bReadOnly);
  // Selecting the row loads the task through currentRowChanged, and that also sets the visibility.
  // With an empty list no such signal comes, so the visibility is set directly.
  if (m_listTasks.count() > 0)
    m_listTasks.setCurrentRow(0);
  else
    ApplyVisibility();
  if (m_bAutoStart && !StopRequested())
    OnStart();
  m_bTray = QSystemTrayIcon::isSystemTrayAvailable();
  m_checkTray.setChecked(m_bTray);
  if (m_bAutoStart && m_bTray)
    HideToTray();
}

void CTimeTaskDlg::FillCombos()
{
  m_comboStatistic.clear();
  m_comboStatistic.addItem(kNoStatistic);
  CDbTable rows;
  if (rows.Query(QStringLiteral("SELECT name FROM statistic ORDER BY rec_num"), false))
    for (bool more = !rows.NotFound(); more; more = rows.Next())
      m_comboStatistic.addItem(rows.GetFieldValue(0).trimmed());
  m_comboGroup.clear();
  m_comboGroup.addItem(kNoGroup);
  // Ordering by code puts rows with the same code next to each other, so comparing with the
  // previous row is enough to take the first of them: codes 1, 1, 2 give two entries. The code
  // travels as item data, and the placeholder at index 0 has none.
  if (rows.Query(QStringLiteral("SELECT code, name FROM groupdef ORDER BY code"), false)) {
    QString previous;
    for (bool more = !rows.NotFound(); more; more = rows.Next()) {
      const QString code = rows.GetFieldValue(0).trimmed();
      if (code != previous)
        m_comboGroup.addItem(rows.GetFieldValue(1).trimmed(), code);
      previous = code;
    }
  }
  m_comboStatistic.setCurrentIndex(0);
  m_comboGroup.setCurrentIndex(0);
}

// This empties the chosen list too, so the targets have to be moved over again afterwards.
void CTimeTaskDlg::FillAvailable() { FillTerminalNames(m_listAvailable, m_listTargets); }

void CTimeTaskDlg::FillTaskList()
{
  // Without the blocker, clearing the list could report a new current row and load a task in the
  // middle of the refill.
  const QSignalBlocker quiet(m_listTasks);
  m_listTasks.clear();
  for (const CTimeTask& task : LoadTimeTasks())
    m_listTasks.addItem(TaskEntry(task.code, task.name));
}

// "07 Nacht" yields 7. Without a current row the result is -1.
int CTimeTaskDlg::SelectedCode() const
{
  const QListWidgetItem* item = m_listTasks.currentItem();
  return item ? item->text().left(2).trimmed().toInt() : -1;
}

// The lists are refilled first, since ShowTask moves the task's terminals out of a complete
// available list. If the record is not found, the other fields keep their values.
void CTimeTaskDlg::LoadTask()
{
  FillAvailable();
  if (const std::optional<CTimeTask> task = LoadTimeTask(SelectedCode()))
    ShowTask(*task);
  ApplyVisibility();
}

void CTimeTaskDlg::ShowTask(const CTimeTask& task)
{
  // Remembered for the next save, where ReadTask puts it back into the task.
  m_nShownRecNo = task.recNo;
  m_editName.setText(task.name);
  m_editCode.SetText(QStringLiteral("%1").arg(task.code, 2, 10, QLatin1Char('0')));
  m_editFilename.setText(task.filename);
  m_editFrom.SetDate(task.fromdate);
  m_editTo.SetDate(task.todate);
  // A lookup that finds nothing returns -1, which the maximum turns into index 0, the placeholder
  // entry.
  m_comboGroup.setCurrentIndex(std::max(0, m_comboGroup.findData(task.sgroup)));
  m_comboStatistic.setCurrentIndex(std::max(0, m_comboStatistic.findText(task.statistic, Qt::MatchStartsWith)));
  // One digit per day from Monday: "1111100" ticks Monday to Friday. Days beyond the end of a
  // shorter string are left unticked.
  for (int day = 0; day < 7; ++day)
    m_checkDays[day].setChecked(day < task.dow.size() && task.dow.at(day) == QLatin1Char('1'));
  m_comboFunction.setCurrentIndex(task.fct);
  m_editTime.SetMinutes(task.time);
  m_editTimeTo.SetMinutes(task.timeTo);
  m_editInterval.SetMinutes(task.interval);
  // The dest field has two uses. For a file task it is a path, stored with forward slashes and
  // shown with backslashes; for the others it is a number, and anything but 0 ticks "Ohne
  // Berechnung".
  if (IsFileTask(task.fct)) {
    m_editPath.setText(QString(task.dest).replace(QLatin1Char('/'), QLatin1Char('\\')));
  } else {
    m_editPath.setText(task.dest);
    m_checkNoCalc.setChecked(task.dest.toInt() != 0);
  }
  MoveTargets(task.TerminalCodes(m_runner.UsesTerminalList2()));
}

// Expects the available list to be freshly filled. Codes are looked up through the TCode index;
// one without a terminal, or whose name is not in the list, is passed over and the rest still
// move.
void CTimeTaskDlg::MoveTargets(const std::vector<int>& codes)
{
  CDbTable terminals;
  if (!terminals.Open(QStringLiteral("TermDef")) || !terminals.SetIndex(QStringLiteral("TCode")))
    return;
  for (int code : codes) {
    if (!terminals.Seek(QString::number(code)))
      continue;
    const QString name = terminals.GetField(QStringLiteral("Name")).trimmed();
    const QList<QListWidgetItem*> found = m_listAvailable.findItems(name, Qt::MatchStartsWith);
    if (!found.isEmpty())
      m_listTargets.addItem(m_listAvailable.takeItem(m_listAvailable.row(found.front())));
  }
}

// Terminals and path exclude each other. The statistic function shows the path together with the
// file, date, group and statistic fields, while an import shows the path alone.
void CTimeTaskDlg::ApplyVisibility()
{
  const int fct = m_comboFunction.currentIndex();
  m_pTerminalFields->setVisible(!IsFileTask(fct));
  for (QWidget* field : m_pathFields)
    field->setVisible(IsFileTask(fct));
  for (QWidget* field : m_fileFields)
    field->setVisible(fct == TT_STATISTIC);
}

// Function, times and interval stay as they were, so a new task starts from the values of the one
// last shown.
void CTimeTaskDlg::OnAddTask()
{
  if (m_bReadOnly)
    return;
  m_editName.clear();
  m_editCode.Clear();
  for (QCheckBox& day : m_checkDays)
    day.setChecked(false);
  FillAvailable();
  const QSignalBlocker quiet(m_listTasks);
  m_listTasks.setCurrentRow(-1);
  // With -1 as record number the next save no longer refers to the task shown before.
  m_nShownRecNo = -1;
}

// The reverse of MoveTargets: names are looked up through the TName index, and a name that is not
// found there is left out. If the table or its index cannot be opened, the result is empty.
std::vector<int> CTimeTaskDlg::TargetCodes() const
{
  std::vector<int> codes;
  CDbTable terminals;
  if (!terminals.Open(QStringLiteral("TermDef")) || !terminals.SetIndex(QStringLiteral("TName")))
    return codes;
  for (int i = 0; i < m_listTargets.count(); ++i)
    if (terminals.Seek(m_listTargets.item(i)->text()))
      codes.push_back(terminals.GetField(QStringLiteral("Code")).toInt());
  return codes;
}

// The shown values, checked; false after a refusal, the fields as typed.
bool CTimeTaskDlg::ReadTask(CTimeTask& task)
{
  // The number needs both digits: "07" passes and becomes 7, while a single "7" is refused.
  const QString code = CMaskEdit::StripPlaceholders(m_editCode.text()).trimmed();
  const bool twoDigits = code.size() == 2 && code.at(0).isDigit() && code.at(1).isDigit();
  task.time = FieldMinutes(m_editTime);
  task.timeTo = FieldMinutes(m_editTimeTo);
  // FieldMinutes gives -1 for an empty field, so both times are required, while 0, midnight, is
  // accepted.
  if (!twoDigits || task.time < 0 || task.timeTo < 0) {
    Refuse(QStringLiteral("Fehlerhafte Eingabe"));
    return false;
  }
  task.interval = FieldMinutes(m_editInterval);
  // An interval matters only if the two times differ. From 480 to 600 an empty interval, -1, is
  // refused; with 480 in both fields it passes and is raised to 0 below.
  if (task.time != task.timeTo && task.interval < 1) {
    Refuse(QStringLiteral("Intervall-Grösse muss mindestens 1 betragen."));
    return false;
  }
  task.interval = std::max(task.interval, 0);
  task.recNo = m_nShownRecNo;
  task.code = code.toInt();
  task.name = m_editName.text();
  task.fct = m_comboFunction.currentIndex();
  task.SetTerminalCodes(TargetCodes());
  // File tasks fill dest with the path and take the file, date, statistic and group values; other
  // tasks keep just the check box, as "1" or "0".
  if (IsFileTask(task.fct)) {
    task.dest = m_editPath.text().replace(QLatin1Char('\\'), QLatin1Char('/'));
    task.filename = m_editFilename.text();
    task.fromdate = m_editFrom.GetDate();
    task.todate = m_editTo.GetDate();
    task.statistic = m_comboStatistic.currentText();
    const QString group = m_comboGroup.currentData().toString();
    // The placeholder has no code, so the first three characters of its text, "<Gr", are taken. On
    // loading, no group has that code and the box falls back to the placeholder.
    task.sgroup = group.isEmpty() ? m_comboGroup.currentText().left(3) : group;
  } else {
    task.dest = QString::number(m_checkNoCalc.isChecked() ? 1 : 0);
  }
  // The digits are appended, so dow has to be empty on entry, as it is in the new task that
  // SaveTask passes. Monday and Friday alone give "1000100".
  for (const QCheckBox& day : m_checkDays)
    task.dow += day.isChecked() ? QLatin1Char('1') : QLatin1Char('0');
  return true;
}

// A refusal by ReadTask has already shown its message, while the text for a refusal by the store
// comes back in error and is shown here.
int CTimeTaskDlg::SaveTask()
{
  CTimeTask task;
  if (!ReadTask(task))
    return TASK_REFUSED;
  QString error;
  const int result = SaveTimeTask(task, &error);
  // The record number is read from the task after the call, so a number set by the save is used
  // for the next one.
  if (result == TASK_REFUSED)
    ShowMessage(error, MB_ICONSTOP, QStringLiteral("Fehler"));
  else
    m_nShownRecNo = task.recNo;
  return result;
}

void CTimeTaskDlg::OnOK()
{
  if (m_bReadOnly)
    return;
  const int result = SaveTask();
  if (result == TASK_REFUSED)
    return;
  const QString entry = TaskEntry(CMaskEdit::StripPlaceholders(m_editCode.text()).toInt(), m_editName.text());
  // Selecting the saved row would otherwise load the task again and refill the fields and both
  // terminal lists.
  const QSignalBlocker quiet(m_listTasks);
  // An update rewrites the current row; an appended task, or an update with no row selected, gets
  // a row of its own.
  QListWidgetItem* item = result == TASK_UPDATED ? m_listTasks.currentItem() : nullptr;
  if (item) {
    item->setText(entry);
  } else {
    item = new QListWidgetItem(entry);
    m_listTasks.addItem(item);
  }
  // The item is selected by pointer, since sorting may have put it in another row than before.
  m_listTasks.setCurrentItem(item);
  if (m_checkService.isChecked()
      && ShowMessage(QStringLiteral("Der Service für die Zeitaufträge muss nun neu gestartet werden.\n"
                                    "Soll der Neustart jetzt ausgeführt werden?"),
                     MB_YESNO | MB_ICONINFORMATION, QStringLiteral("Information"))
           == IDYES)
    RestartTimeTaskService();
}

void CTimeTaskDlg::OnStartAsService()
{
  // While the tasks run here, or without full access, the box keeps its state.
  if (m_bRunning || m_bReadOnly) {
    // The click has already flipped the box, so it is put back to the stored option.
    const QSignalBlocker blocker(m_checkService);
    m_checkService.setChecked(ReadGeneralOptionInt(QStringLiteral("RunAsServ")) != 0);
    return;
  }
  const QString service = QStringLiteral("QVServiceManager");
  // The order matters: -k and -u are run in both cases, and -i and -r are added behind them only
  // if the ini file still holds a process.
  QList<QStringList> commands{{QStringLiteral("-k"), service}, {QStringLiteral("-u")}};
  const QString program = QCoreApplication::applicationFilePath();
  // A program path with a space is put in quotes, so that the command line does not break at the
  // space; the switch stays outside them.
  const QString commandLine =
      (program.contains(QLatin1Char(' ')) ? QLatin1Char('"') + program + QLatin1Char('"') : program)
      + QStringLiteral(" /TTSERVICE");
  CServiceManagerIni ini;
  // The entry is removed even when the box is ticked, so that ticking replaces process 1 and does
  // not add to an old entry.
  bool processRemains = ini.RemoveProcess(1);
  // AddProcess stands to the left of the || so that it is called even if other processes remain.
  if (m_checkService.isChecked())
    processRemains = ini.AddProcess(1, commandLine) || processRemains;
  if (processRemains)
    commands << QStringList{QStringLiteral("-i")} << QStringList{QStringLiteral("-r"), service};
  RunServiceManagerInOrder(commands);
  WriteGeneralOptionInt(QStringLiteral("RunAsServ"), m_checkService.isChecked() ? 1 : 0);
}

void CTimeTaskDlg::OnDeleteTask()
{
  if (m_bReadOnly || !m_listTasks.currentItem())
    return;
  if (ShowMessage(QStringLiteral("Soll der Eintrag wirklich gelöscht werden?"), MB_YESNO | MB_ICONQUESTION,
                  QStringLiteral("Löschen"))
      != IDYES)
    return;
  // The row goes only after the stored task is gone; on failure the list still matches the table.
  if (!DeleteTimeTask(SelectedCode())) {
    ShowMessage(QStringLiteral("Der Zeitauftrag konnte nicht gelöscht werden."), MB_ICONSTOP,
                QStringLiteral("Fehler"));
    return;
  }
  delete m_listTasks.currentItem();
  // Removing the item may already have made row 0 current, and selecting it again would then send
  // no signal. Going through -1 makes sure that the first task is loaded.
  m_listTasks.setCurrentRow(-1);
  if (m_listTasks.count() > 0)
    m_listTasks.setCurrentRow(0);
}

void CTimeTaskDlg::OnBrowse()
{
  FileDialogRequest request;
  request.title = QStringLiteral("Speicherort");
  const QString path = AskFileName(request);
  // An empty name means that no file was chosen, and the path stays as it was.
  if (!path.isEmpty())
    m_editPath.setText(path);
}

// ---- running

void CTimeTaskDlg::OnStart()
{
  // With the box ticked the service is taken to be running the tasks, so starting them here as
  // well is refused; in service mode this process is itself the one to run them.
  if (!TermShell().serviceMode && m_checkService.isChecked()) {
    ShowMessage(QStringLiteral("Die Zeitaufträge laufen bereits als Service!"), MB_ICONSTOP, QStringLiteral("Fehler"));
    return;
  }
  // "&Beenden" stays enabled as the way to end the run.
  for (QPushButton* button : {&m_btnSave, &m_btnNew, &m_btnDelete, &m_btnStart})
    button->setEnabled(false);
  m_bRunning = true;
  m_runner.Start();
  if (m_bTray)
    HideToTray();
  // The first tick comes one full interval, 30 seconds, after the start.
  m_timer.start();
}

void CTimeTaskDlg::OnTimer(int id)
{
  if (id != kTimerId)
    return;
  switch (m_runner.OnTimer()) {
  case CTimeTaskRunner::TICK_END_OF_DAY:
    // Cleared before the dialog ends, because the code that opened it closes the main window if
    // IsRunning still holds. The end of the day therefore closes the dialog alone, while a stopped
    // run leaves the flag set and takes the main window with it.
    m_bRunning = false;
    EndRun(IDOK);
    break;
  case CTimeTaskRunner::TICK_STOPPED:
    EndRun(IDCANCEL);
    break;
  default:
    break;
  }
}

CTimeTaskDlg::~CTimeTaskDlg() { SetOnlineModeStarter({}); }

void CTimeTaskDlg::EndRun(int result)
{
  // Set first, so that a cancel arriving while the run is being ended does not ask the user again.
  // Timer and online terminals are stopped before the dialog ends; m_bRunning stays as the caller
  // left it.
  m_bClosing = true;
  m_timer.stop();
  m_online.Stop();
  EndDialog(result);
}

void CTimeTaskDlg::OnCancel()
{
  // Any answer but yes leaves the run untouched.
  if (m_bRunning && !m_bClosing
      && ShowMessage(QStringLiteral("Hiermit beenden sie die \nautomatische Ausführung der Zeitaufträge !\n"
                                    "Soll diese Aktion ausgeführt werden"),
                     MB_YESNO | MB_ICONINFORMATION, QStringLiteral("Achtung"))
           != IDYES)
    return;
  // m_bRunning remains true through EndRun, so the main window closes after the dialog.
  if (m_bRunning)
    EndRun(IDCANCEL);
  else
    EndDialog(IDCANCEL);
}

void CTimeTaskDlg::OnTrayClicked()
{
  if (m_checkTray.isChecked() && !QSystemTrayIcon::isSystemTrayAvailable()) {
    ShowMessage(QString::fromUtf8("Der Desktop hat keinen Infobereich: die Zeitaufträge bleiben als Fenster sichtbar."),
                MB_OK | MB_ICONINFORMATION, QStringLiteral("Ablegen in Task-Leiste"));
    m_checkTray.setChecked(false);
  }
  // Read after the possible reset above. Outside a run the choice is only noted, and OnStart acts
  // on it.
  m_bTray = m_checkTray.isChecked();
  if (m_bRunning && m_bTray)
    HideToTray();
}

// The main window and the dialog go; the icon's double click brings them
// back. The dialog is hidden past QDialog's own hiding, which would end the
// modal run.
void CTimeTaskDlg::HideToTray()
{
  // The icon is made once and reused; as a child of the dialog it is deleted with it. If the
  // dialog has no icon of its own, the application's is used.
  if (!m_pTrayIcon) {
    m_pTrayIcon = new QSystemTrayIcon(windowIcon().isNull() ? QApplication::windowIcon() : windowIcon(), this);
    m_pTrayIcon->setToolTip(QString::fromUtf8("Zeitaufträge"));
    connect(m_pTrayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
      if (reason == QSystemTrayIcon::DoubleClick)
        ShowFromTray();
    });
  }
  m_pTrayIcon->show();
  if (parentWidget())
    parentWidget()->window()->hide();
  QWidget::setVisible(false);
}

void CTimeTaskDlg::ShowFromTray()
{
  if (m_pTrayIcon)
    m_pTrayIcon->hide();
  if (parentWidget())
    parentWidget()->window()->show();
  // Showing the dialog leads to showEvent, which brings it to the front and clears the tray box if
  // the user started the run.
  show();
}

// Shown again while a run started by the user goes on: the box is cleared.
void CTimeTaskDlg::showEvent(QShowEvent* event)
{
  CAppDialog::showEvent(event);
  // The first showing, before a run, passes through unchanged. A run that started by itself keeps
  // its tray setting.
  if (!m_bRunning || m_bAutoStart)
    return;
  m_bTray = false;
  m_checkTray.setChecked(false);
  raise();
  activateWindow();
}
