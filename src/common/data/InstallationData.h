#pragma once
// The rows a database is delivered with: the field catalog ListFlds (the
// fields that reports, the list generator, web lists, statistics, export
// masks and the month-overview layout offer), the fields of the terminal
// messages MsgFlds (message groups), the report "Monatsübersicht"
// of the previous-month overview, the five internal statistics of the
// menu "Statistik" ("Intern 1" to "Intern 5"), and the menu points of the
// rights: their positions in the password groups' rights strings (access)
// and their names (the "MP" rows of StaticID), without which every user
// would have every right and the password-group dialog would list nothing.
//
// Written at every preparation, but only what a table lacks: a row whose key
// the table already holds (a catalog row's code or name, a definition's
// name) is left as the company has it, and a table of its own rows gets
// nothing else; the positions go only into a table that holds none of them,
// so a delivered position never moves. Each table's rows go in one
// transaction, the table created before it, so two workstations starting a
// new database at once write every row once.

#include "common/data/DbTable.h"

#include <vector>

// The catalog rows: Fieldname, Code, Dbname, Length, Field. Code 219 is not
// among them: the schema upgrade adds it.
std::vector<FieldValues> FieldCatalogRows();

// Writes the missing installation rows; false when a table could not be
// written (the reason goes to the journal; the next start tries again).
bool WriteInstallationData();
