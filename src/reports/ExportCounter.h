#pragma once
// The running number of the exports: one decimal number without line end in
// exportCnt.txt under "db/" of the data-files folder. Two workstations that
// export at once take turns by a lock file beside it.

#include <QString>

QString ExportCounterPath();
// Reads the last number (a first word that is empty, not a number or longer
// than 120 characters counts as 0), writes the next one whole through a
// temporary file and a rename, and returns it; empty when the file can be
// neither read nor written.
QString AdvanceExportCounter(const QString& path);
