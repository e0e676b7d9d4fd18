#pragma once
// The map from a terminal function and a terminal's type (TermDef.TermType)
// to the driver operation the communication dialog runs, and the time tasks'
// map beside it. A row builds the
// driver for one terminal, links it to the dialog, calls one operation with
// the terminal's code and destroys the driver. A pair without a row runs
// nothing. The driver families add their rows to the table in
// TermDispatch.cpp as they are built.

#include <QString>
#include <functional>
#include <optional>
#include <vector>

class ITermCommLink;

// A person handed to a terminal: FileNr, name and a spare text.
struct CTermPerson {
  QString fileNr;
  QString name;
  QString spare;
  bool operator==(const CTermPerson&) const = default;
};
using CTermPersonList = std::vector<CTermPerson>;

// The functions of the communication dialog, by their number.
enum TermFunction : int {
  TF_READ_BOOKINGS = 0,
  TF_SEND_RESULTS = 1,
  TF_READ_AND_SEND = 2,
  TF_SEND_TIME = 3,
  TF_ONLINE = 4,
  TF_FUNCTION_CODES = 5,
  TF_MASTER_CARDS = 6,
  TF_NAMES = 7,
  TF_COST_CENTRE = 8,
  TF_RECEIVE_USERS = 9,
  TF_SEND_USERS = 10,
};

// What one operation gets.
struct CTermRun {
  ITermCommLink* link = nullptr;
  QString code; // TermDef.Code
  int termType = 0;
  const CTermPersonList* persons = nullptr; // function 10
  bool withGroups = false;                  // function 10
};

// Results: 0 failure; for function 0, 100 is success without new bookings.
using TermOperation = std::function<int(const CTermRun& run)>;

// Runs the row of (function, run.termType); none when there is no row.
std::optional<int> RunTermOperation(int function, const CTermRun& run);
bool HasTermOperation(int function, int termType);

// Puts an operation in the place of a row (an empty one removes it), until
// ResetTermOperations; for tests and drivers that register at start-up.
void SetTermOperation(int function, int termType, TermOperation operation);
void ResetTermOperations();

// The time tasks' own map, by task function (TimeTaskFunction): no dialog is
// linked (run.link stays empty), and a type may run another operation than
// from the dialog. Function 2 is composed by the caller (0, then 1).
std::optional<int> RunTaskOperation(int taskFunction, const CTermRun& run);
void SetTaskOperation(int taskFunction, int termType, TermOperation operation);
