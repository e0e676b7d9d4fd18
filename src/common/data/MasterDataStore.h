#pragma once
// The widget-free side of a master-data editor: one catalog table of
// numbered records (a code column, a name and, optionally, a colour). It
// lists the records, reads one into a record, finds the next free number,
// saves a record whole (one statement) and deletes one. Tests call it
// without a window; the editors of CMasterDataDlg use it for everything
// they read and write.

#include "common/data/Database.h"
#include "common/data/DbTable.h"

#include <QString>
#include <QStringList>
#include <map>
#include <vector>

struct MasterTableDef {
  QString table;                            // the catalog's name, such as "McDef"
  QString codeColumn = QStringLiteral("Code");
  QString nameColumn = QStringLiteral("Name");
  QString colorColumn;                      // empty: the records have no colour
  QString codeTag = QString();              // the index tag of the code; empty: the table's first
  // A table of several kinds of records (Cntnames TYPE): the editor keeps
  // only the kinds listed, and the number and kind name a record.
  QString typeColumn = QString();
  QStringList types = QStringList();
  bool tableOrder = false;                  // the list in the table's order, not by number
};

// One record as read: every column's text by lower-case column name.
struct MasterRecord {
  int recNo = -1;
  std::map<QString, QString> fields;

  // The column's text; empty for a column the table does not have.
  QString Field(const QString& column) const;
  int FieldInt(const QString& column) const;
};

// A row of the editor's list.
struct MasterListRow {
  int code = 0;
  QString name;
  int color = -1;  // stored form; -1 automatic or no colour column
  QString type = QString();  // the kind, in a table of several kinds
};

// Sorts rows by name, by character code without regard to case (not by
// the locale's collation: "<keine>" stays first, as in the lists users know).
void SortByName(std::vector<MasterListRow>& rows);

// The results of a save.
enum SaveResult : int { kSaveRefused = -1, kSaveAppended = 0, kSaveUpdated = 1 };

class CMasterDataStore {
public:
  explicit CMasterDataStore(MasterTableDef def);

  const MasterTableDef& Def() const { return m_def; }

  // Opens the table, creating it from the catalog when it is missing.
  bool Open();
  // All records in number order (or in the table's order).
  std::vector<MasterListRow> List();
  // The record with the number (and the kind, where given); false when there is none.
  bool Read(int code, MasterRecord& record, const QString& type = QString());
  // The rec_num of the record with the number, -1 when there is none.
  int FindRecNo(int code);
  // The highest number plus 1; 0 (none) on an empty table.
  int NextFreeCode();
  // Writes the values and the number as one row: the row recNo (the record
  // loaded, whatever number it had) or else the record with that number is
  // updated, otherwise a row is appended (values bound); in a table of
  // kinds the number's row is the one of the kind among the values.
  // kSaveRefused when
  // the statement fails (LastError says why; nothing is written).
  SaveResult Save(int code, const FieldValues& values, int recNo = -1);
  // The number's records of the editor's kinds, or of the one kind given.
  bool Delete(int code, const QString& type = QString());
  // The catalog width of a text column; 0 when the catalog has none.
  int TextWidth(const QString& column) const;

  DbError LastError() const { return m_lastError; }

private:
  QString ColumnSql(const QString& column) const;
  bool SeekCode(CDbTable& table, int code, const QString& type = QString()) const;
  // "kind IN (...)" with its values, for the editor's kinds or the one
  // given; empty for a table of one kind.
  QString TypeFilter(const QString& type, SqlParams& params) const;

  MasterTableDef m_def;
  DbError m_lastError;
};
