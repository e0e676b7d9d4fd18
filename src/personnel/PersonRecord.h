#pragma once
// The person record of the personnel sheet and what the sheet does to
// PersStam with it, free of widgets: load a row, look for numbers another
// person holds, save a new row whole or the changed columns of a loaded
// one in one transaction, delete a row, and give new file numbers.

#include "common/data/DbTable.h"

#include <QString>
#include <vector>

// One person as the sheet edits it; numbers of other tables are codes,
// -1 while unset. The terminal password is kept clear here and stored
// enciphered.
struct PersonRecord {
  int recNo = -1;  // rec_num of the loaded row
  QString fileNr;
  QString persNr;
  QString cardNr;
  QString cardNr3;
  QString cardNr4;
  QString accessCard;
  QString partTime;  // Free10
  QString name;
  bool masterRight = false;  // Time2
  QString startCyc;          // YYYYMMDD
  int timeGroup = -1;        // Time1, a Departm code
  int department = -1;       // Dptmt, a Deps code
  int costCentre = -1;       // Cost
  int termGroup = -1;        // Free6, a TermGroup code
  int companyArea = -1;      // BLZ, a CompGrp code
  int termStatus = 0;        // priv: 0, 8 or 14
  QString password;
  QString free4;
  QString free5;
  QString passClient;    // the three parts of Pass: an FltGrp code,
  QString passMiddle;    // a part carried unchanged,
  QString passMsgGroup;  // a MsgParam code
  QString email;
  bool inactive = false;     // Disabled
  bool jobBookings = false;  // InJob
  QString free1;
  QString free2;
  QString free3;
  QString note;  // From2
  QString bank;
  QString konto;
  QString entry;
  QString leave;
  QString probation;
  QString birthday;
  QString street;
  QString town;
  QString telephone;
  QString wageIntern;  // Free7
  QString wageExtern;  // FamStatus
  int vacationBasis = 0;  // HCT: 0 calendar year, 1 birthday, 2 entry
  QString free18;
  bool passwordUnreadable = false;  // the stored password did not decipher

  // Empties what a new person starts without; the rest stays from the
  // person shown before.
  void ClearForNewPerson();
};

// The values written to PersStam, by column, in the order of the save;
// the password clear.
FieldValues PersonColumnValues(const PersonRecord& record);

// Reads the row; false when there is none (the record is unchanged then).
bool LoadPerson(int recNo, PersonRecord& record);

// A number of the record that another person holds.
struct DuplicateNumber {
  const char* column;
  QString label;  // as the message names it
};
// The user number, personnel number, access card and file number that
// other persons hold (numbers whose leading number is 0 are not looked
// up); every row counts for a new person, the loaded row does not.
std::vector<DuplicateNumber> CheckDuplicates(const PersonRecord& record, bool newPerson);

// A text longer than its column is wide (the widths from the table itself).
struct TooLongText {
  QString label;
  int width = 0;
};
std::vector<TooLongText> CheckWidths(const PersonRecord& record);

enum class SaveStatus {
  Saved,
  NoRight,     // below full access at "MPP001"
  Duplicate,   // duplicates holds the numbers
  NoStart,     // the calculation start is empty
  TooLong,     // tooLong holds the texts
  NoCipher,    // the terminal password cannot be enciphered
  NotFound,    // the loaded row is gone
  Failed,      // the database refused or the commit failed; error says why
};

struct SaveOutcome {
  SaveStatus status = SaveStatus::Saved;
  std::vector<DuplicateNumber> duplicates;
  std::vector<TooLongText> tooLong;
  DbError error;
};

// Saves the record: a new person as one whole row, a loaded one by its
// record number with the columns that differ from loaded (as it was
// read). The numbers are checked again inside the transaction, under a
// lock that every save takes, so two workstations cannot both add one
// number. On success the record keeps its new record number and loaded
// becomes the record.
SaveOutcome SavePerson(PersonRecord& record, PersonRecord& loaded, bool newPerson);

// Deletes the loaded row (only that row); false when the user lacks full
// access or the database refused.
bool DeletePerson(const PersonRecord& record, DbError* error = nullptr);

// The next file number: above every number PersStam holds and every
// number ever given or deleted (kept in GeneralOptions), so no new person
// inherits a deleted person's rows.
int NextFileNr();

// For a writer that adds many persons in one transaction of its own (the
// person import). Before the transaction: the tables and the mark of file
// numbers. Inside it: the mark locked, as every save locks it, so the
// numbers after NextFileNr stay free; at its end the mark raised to the
// highest number given.
bool PrepareFileNrMark(QString* error);
bool LockFileNrs(DbError* error);
bool KeepFileNrsGiven(int highest, DbError* error);

// The width of each text column of PersStam, by lower-case name.
QHash<QString, int> PersStamWidths();
// Widens PersStam.password to hold an enciphered terminal password (never
// narrows it); false when it could not be widened. Before any transaction:
// the change commits. Waits a few seconds at most for others' transactions.
bool WidenPasswordColumn();
