#pragma once
// The column lists of the catalog: what CreateTable writes after rec_num for
// every table the system creates, the tables of a period included.

#include "common/data/TableCatalog.h"

#include <QString>
#include <vector>

class CDbTable;

// How a table name is matched against a catalog entry.
enum class TableNameForm {
  Exact, // the whole name, without regard to case
  Month, // the prefix followed by YYYYMM
  Year,  // the prefix followed by YYYY
};

struct TableColumns {
  const char* name; // the table name, or the prefix of the tables of a period
  TableNameForm form;
  const FieldDef* columns; // ends with an entry whose name is null
};

// Every table of the catalog with its column list.
const std::vector<TableColumns>& TableColumnLists();

// The column list of a table name (such as "PersStam" or "bk200801") or of
// a period prefix ("bk"), or nullptr when the catalog has none.
const FieldDef* GetTableFields(const QString& name);

// Opens a table, creating it from the catalog when it is missing; false
// when it exists neither before nor after (never created without columns).
bool OpenOrCreateTable(CDbTable& table, const QString& name);
