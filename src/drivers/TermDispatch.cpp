/*
 * Turns a pair of function and terminal type into one driver call and hands back that driver's
 * result. Two tables, one for the dialog and one for the time tasks, are built from constant rows
 * on first use. Each keeps its built-in rows beside a set of replacements, and the replacements
 * are looked up first. What a built-in row finds is a small adapter that builds a driver on the
 * stack, links it to the dialog, runs one operation with the terminal's code and lets the driver
 * go.
 */
#include "drivers/TermDispatch.h"

#include "drivers/TermBbs.h"
#include "drivers/TermBookServer.h"
#include "drivers/TermDatafox.h"
#include "drivers/TermRac2000.h"
#include "drivers/TermParenCmd.h"
#include "drivers/TermStxCmd.h"
#include "drivers/TermTilde.h"
#include "drivers/TermType4.h"
#include "drivers/TermType5.h"
#include "drivers/TermZkDlg.h"
#include "drivers/TimeTaskStore.h"
#include "terminals/TermBase.h"

#include <initializer_list>
#include <map>
#include <utility>

namespace {
using Key = std::pair<int, int>; // function, type

// The operation is a virtual one of the base; the driver's own version runs.
template <class Driver, int (CTermBase::*Operation)(QString&)>
int RunDriver(const CTermRun& run)
{
  // The driver lives for this one run, so nothing kept in its members reaches the next. Going
  // through the base reference lets one member pointer type serve all drivers, while virtual
  // dispatch still picks the override.
  Driver driver;
  CTermBase& terminal = driver;
  terminal.CommDlg = run.link;
  // The operations take a QString& but the run is const, so a driver that changes the code changes
  // only this copy.
  QString code = run.code;
  return (terminal.*Operation)(code);
}

// The access terminals send the same cards for master cards (1) and names (0).
template <int Mode>
int RunRacCards(const CTermRun& run)
{
  CTermRac2000 driver;
  driver.CommDlg = run.link;
  QString code = run.code;
  return driver.SendCards(code, Mode);
}

// The card functions of type 8: master cards (true) and names (false).
template <bool MasterCards>
int RunTildeCards(const CTermRun& run)
{
  // A separate adapter is needed because SendAccessData takes a second argument here and so does
  // not fit the member pointer of RunOwn.
  CTermTilde driver;
  driver.CommDlg = run.link;
  QString code = run.code;
  return driver.SendAccessData(code, MasterCards);
}

// An operation of the driver's own (the lists of the Datafox, Timeboy and
// TMR terminals).
template <class Driver, int (Driver::*Operation)(QString&)>
int RunOwn(const CTermRun& run)
{
  // The member pointer belongs to the driver class itself. It would not convert to one of
  // CTermBase, which is why RunDriver cannot take these operations.
  Driver driver;
  driver.CommDlg = run.link;
  QString code = run.code;
  return (driver.*Operation)(code);
}

// The type-16 terminals, through the terminal control. A read that stored
// nothing new reports 100, so the dialog refreshes nothing.
int ZkReadBookings(const CTermRun& run)
{
  // Success and yield are asked separately: a failed read gives 0, a read that stored three
  // bookings gives 1, and one that stored none gives 100. The count has to come from the same
  // driver object, after the read.
  CTermZkDlg driver;
  driver.m_pCommDlg = run.link;
  if (!driver.ReadBookings(run.code))
    return 0;
  return driver.StoredBookings() > 0 ? 1 : 100;
}

int ZkSendTime(const CTermRun& run)
{
  CTermZkDlg driver;
  driver.m_pCommDlg = run.link;
  return driver.SendTime(run.code) ? 1 : 0;
}

// The driver's own number is passed on unchanged, whereas ZkSendTime and ZkReceiveUsers turn a
// bool into 1 or 0.
int ZkSendLists(const CTermRun& run)
{
  CTermZkDlg driver;
  driver.m_pCommDlg = run.link;
  return driver.SendLists(run.code);
}

int ZkReceiveUsers(const CTermRun& run)
{
  CTermZkDlg driver;
  driver.m_pCommDlg = run.link;
  return driver.ReceiveUsers(run.code) ? 1 : 0;
}

int ZkSendAllUsers(const CTermRun& run)
{
  // Only the file numbers go to the driver; name and spare are left behind. Without a person list
  // the driver gets an empty one, just as for an empty selection.
  QStringList fileNrs;
  if (run.persons)
    for (const CTermPerson& person : *run.persons)
      fileNrs << person.fileNr;
  CTermZkDlg driver;
  driver.m_pCommDlg = run.link;
  return driver.SendAllUsers(run.code, fileNrs, run.withGroups);
}

// One line of a source table: a function, the types it serves and the adapter to run. The
// initializer_list does not own its numbers; they live as long as the array the row is written in,
// so rows belong in static tables like the two below.
struct Row {
  int function;
  std::initializer_list<int> types;
  int (*operation)(const CTermRun&);
};

// No pair stands here twice; if one did, the later row would win in MakeTable. There is no row for
// TF_READ_AND_SEND or TF_ONLINE, so these find nothing unless an operation is set for them.
// RunDriver<CTermBase, ...> builds the base itself, so those types get the base's own version.
// Type 15 sends its time through the terminal control here but through CTermParenCmd in the task
// table.
const Row kRows[] = {
  {TF_SEND_RESULTS, {0, 1, 2}, RunDriver<CTermBase, &CTermBase::SendResults>},
  {TF_SEND_TIME, {0, 1, 2, 4}, RunDriver<CTermBase, &CTermBase::SendTime>},
  {TF_SEND_RESULTS, {7}, RunDriver<CTermBookServer, &CTermBase::SendResults>},
  {TF_READ_BOOKINGS, {0}, RunDriver<CTermType0, &CTermBase::ReadBookings>},
  {TF_READ_BOOKINGS, {1}, RunDriver<CTermType1, &CTermBase::ReadBookings>},
  {TF_READ_BOOKINGS, {2}, RunDriver<CTermType2, &CTermBase::ReadBookings>},
  {TF_FUNCTION_CODES, {0}, RunDriver<CTermType0, &CTermBase::SendFunctionCodes>},
  {TF_READ_BOOKINGS, {4}, RunDriver<CTermType4, &CTermBase::ReadBookings>},
  {TF_SEND_RESULTS, {4}, RunDriver<CTermType4, &CTermBase::SendResults>},
  {TF_READ_BOOKINGS, {5}, RunDriver<CTermType5, &CTermBase::ReadBookings>},
  {TF_SEND_RESULTS, {5}, RunDriver<CTermType5, &CTermBase::SendResults>},
  {TF_READ_BOOKINGS, {9}, RunDriver<CTermStxCmd, &CTermBase::ReadBookings>},
  {TF_SEND_TIME, {9}, RunDriver<CTermStxCmd, &CTermBase::SendTime>},
  {TF_READ_BOOKINGS, {13, 14}, RunDriver<CTermRac2000, &CTermBase::ReadBookings>},
  {TF_SEND_TIME, {13, 14}, RunDriver<CTermRac2000, &CTermBase::SendTime>},
  {TF_MASTER_CARDS, {13, 14}, RunRacCards<1>},
  {TF_NAMES, {13, 14}, RunRacCards<0>},
  {TF_READ_BOOKINGS, {8}, RunDriver<CTermTilde, &CTermBase::ReadBookings>},
  {TF_SEND_RESULTS, {8}, RunDriver<CTermTilde, &CTermBase::SendResults>},
  {TF_SEND_TIME, {8}, RunDriver<CTermTilde, &CTermBase::SendTime>},
  {TF_MASTER_CARDS, {8}, RunTildeCards<true>},
  {TF_NAMES, {8}, RunTildeCards<false>},
  {TF_READ_BOOKINGS, {10, 11, 12}, RunDriver<CTermDatafox, &CTermBase::ReadBookings>},
  {TF_SEND_TIME, {10, 11, 12}, RunDriver<CTermDatafox, &CTermBase::SendTime>},
  {TF_NAMES, {12}, RunOwn<CTermDatafox, &CTermDatafox::SendAccessData>},
  {TF_SEND_RESULTS, {11, 12}, RunOwn<CTermDatafox, &CTermDatafox::SendListsWithoutTasks>},
  {TF_FUNCTION_CODES, {11, 12}, RunOwn<CTermDatafox, &CTermDatafox::SendListsWithoutTasks>},
  {TF_READ_BOOKINGS, {6}, RunDriver<CTermBbs, &CTermBase::ReadBookings>},
  {TF_SEND_TIME, {6}, RunDriver<CTermBbs, &CTermBase::SendTime>},
  {TF_FUNCTION_CODES, {6}, RunDriver<CTermBbs, &CTermBase::SendFunctionCodes>},
  {TF_SEND_RESULTS, {6}, RunDriver<CTermBbs, &CTermBase::SendResults>},
  {TF_MASTER_CARDS, {6}, RunOwn<CTermBbs, &CTermBbs::SendMasterCards>},
  {TF_NAMES, {6}, RunOwn<CTermBbs, &CTermBbs::SendNames>},
  {TF_COST_CENTRE, {6}, RunOwn<CTermBbs, &CTermBbs::SendCostCentres>},
  {TF_READ_BOOKINGS, {16}, ZkReadBookings},
  {TF_SEND_RESULTS, {16}, ZkSendLists},
  {TF_SEND_TIME, {15, 16}, ZkSendTime},
  {TF_RECEIVE_USERS, {16}, ZkReceiveUsers},
  {TF_SEND_USERS, {16}, ZkSendAllUsers},
};

// The time tasks' rows, by task function (drivers/TimeTaskStore.h): no
// dialog is linked, and some types run other operations than from the dialog.
const Row kTaskRows[] = {
  {TT_READ_BOOKINGS, {0}, RunDriver<CTermType0, &CTermBase::ReadBookings>},
  {TT_READ_BOOKINGS, {1}, RunDriver<CTermType1, &CTermBase::ReadBookings>},
  {TT_READ_BOOKINGS, {2}, RunDriver<CTermType2, &CTermBase::ReadBookings>},
  {TT_READ_BOOKINGS, {4}, RunDriver<CTermType4, &CTermBase::ReadBookings>},
  {TT_READ_BOOKINGS, {5}, RunDriver<CTermType5, &CTermBase::ReadBookings>},
  {TT_SEND_RESULTS, {0, 1, 2, 9, 10, 13, 14}, RunDriver<CTermBase, &CTermBase::SendResults>},
  {TT_SEND_RESULTS, {4}, RunDriver<CTermType4, &CTermBase::SendResults>},
  {TT_SEND_RESULTS, {5}, RunDriver<CTermType5, &CTermBase::SendResults>},
  {TT_SEND_RESULTS, {7}, RunDriver<CTermBookServer, &CTermBase::SendResults>},
  {TT_SEND_TIME, {0, 1, 2, 4, 5, 7, 9}, RunDriver<CTermBase, &CTermBase::SendTime>},
  {TT_READ_BOOKINGS, {13, 14}, RunDriver<CTermRac2000, &CTermBase::ReadBookings>},
  {TT_SEND_TIME, {13, 14}, RunDriver<CTermRac2000, &CTermBase::SendTime>},
  {TT_MASTER_CARDS, {13, 14}, RunRacCards<1>},
  {TT_NAMES, {13, 14}, RunRacCards<0>},
  {TT_READ_BOOKINGS, {10, 11, 12}, RunDriver<CTermDatafox, &CTermBase::ReadBookings>},
  {TT_SEND_TIME, {10, 11, 12}, RunDriver<CTermDatafox, &CTermBase::SendTime>},
  {TT_SEND_JOB_TASKS, {10, 11}, RunOwn<CTermDatafox, &CTermDatafox::SendTasks>},
  {TT_SEND_RESULTS, {11, 12}, RunOwn<CTermDatafox, &CTermDatafox::SendListsWithoutTasks>},
  {TT_READ_AND_JOB_TASKS, {10}, RunOwn<CTermDatafox, &CTermDatafox::ExchangeTimeboy>},
  {TT_READ_BOOKINGS, {6}, RunDriver<CTermBbs, &CTermBase::ReadBookings>},
  {TT_SEND_TIME, {6}, RunDriver<CTermBbs, &CTermBase::SendTime>},
  {TT_SEND_RESULTS, {6}, RunDriver<CTermBbs, &CTermBase::SendResults>},
  {TT_MASTER_CARDS, {6}, RunOwn<CTermBbs, &CTermBbs::SendMasterCards>},
  {TT_NAMES, {6}, RunOwn<CTermBbs, &CTermBbs::SendNames>},
  {TT_READ_BOOKINGS, {16}, ZkReadBookings},
  {TT_SEND_RESULTS, {16}, ZkSendLists},
  {TT_SEND_TIME, {16}, ZkSendTime},
  {TT_READ_BOOKINGS, {8}, RunDriver<CTermTilde, &CTermBase::ReadBookings>},
  {TT_SEND_RESULTS, {8}, RunDriver<CTermTilde, &CTermBase::SendResults>},
  {TT_SEND_TIME, {8}, RunDriver<CTermTilde, &CTermBase::SendTime>},
  {TT_READ_BOOKINGS, {15}, RunDriver<CTermParenCmd, &CTermBase::ReadBookings>},
  {TT_SEND_TIME, {15}, RunDriver<CTermParenCmd, &CTermBase::SendTime>},
  // The list driver finds no line for this type and journals the failed open.
  {TT_SEND_RESULTS, {15}, RunOwn<CTermDatafox, &CTermDatafox::SendListsWithoutTasks>},
};

// The built-in rows and the replacements are kept apart, so that clearing the replacements is
// enough to bring every built-in row back.
struct Table {
  std::map<Key, TermOperation> rows;
  std::map<Key, TermOperation> replaced;
};

// Spreads each row over its types: {TF_SEND_TIME, {13, 14}} becomes the keys (3, 13) and (3, 14),
// both with the same operation.
template <size_t N>
Table MakeTable(const Row (&source)[N])
{
  Table table;
  for (const Row& row : source)
    for (int type : row.types)
      table.rows[{row.function, type}] = row.operation;
  return table;
}

// Built at the first call and then kept, so an operation set before the first lookup lands in the
// same table that later lookups read.
Table& DialogTable()
{
  static Table table = MakeTable(kRows);
  return table;
}

// Kept apart from the dialog's table, so that SetTermOperation does not change what a time task
// runs.
Table& TaskTable()
{
  static Table table = MakeTable(kTaskRows);
  return table;
}

// The row's operation; a replaced entry takes its place.
const TermOperation* Find(Table& table, int function, int termType)
{
  // A replacement ends the search even when it is empty: the result is then nullptr and not the
  // built-in row, which is how an empty operation removes a row.
  if (const auto it = table.replaced.find({function, termType}); it != table.replaced.end())
    return it->second ? &it->second : nullptr;
  const auto it = table.rows.find({function, termType});
  // The pointer leads into the map. Inserting other entries leaves it valid, but clearing the map
  // or assigning to this entry does not.
  return it == table.rows.end() ? nullptr : &it->second;
}

// No value means that the pair has no operation, while 0 means that a driver ran and failed;
// callers must keep the two apart. The operation is called where it is stored, so it must not
// replace or reset its own entry while it runs.
std::optional<int> Run(Table& table, int function, const CTermRun& run)
{
  const TermOperation* operation = Find(table, function, run.termType);
  if (!operation)
    return std::nullopt;
  return (*operation)(run);
}
} // namespace

std::optional<int> RunTermOperation(int function, const CTermRun& run) { return Run(DialogTable(), function, run); }

// Only looks the pair up and builds no driver, so it says nothing about whether the terminal can
// be reached.
bool HasTermOperation(int function, int termType) { return Find(DialogTable(), function, termType) != nullptr; }

// Also works for a pair without a built-in row, which then gains an operation. Setting the same
// pair again drops the earlier replacement.
void SetTermOperation(int function, int termType, TermOperation operation)
{
  DialogTable().replaced[{function, termType}] = std::move(operation);
}

// The type is taken from run.termType, so the caller must fill it in even though the function is
// passed separately.
std::optional<int> RunTaskOperation(int taskFunction, const CTermRun& run)
{
  return Run(TaskTable(), taskFunction, run);
}

void SetTaskOperation(int taskFunction, int termType, TermOperation operation)
{
  TaskTable().replaced[{taskFunction, termType}] = std::move(operation);
}

// Clears both tables at once, including what drivers registered at start-up; these have to
// register again afterwards.
void ResetTermOperations()
{
  DialogTable().replaced.clear();
  TaskTable().replaced.clear();
}
