#pragma once
// The printout of the absence list, "Abwesenheitsübersicht": a framed page
// with the title, the page number, today's date and the period, the
// department when the list is filtered by one, and the columns "Name",
// "Grund", "Beginn" and "Ende" (the minutes are not printed); as many pages
// as the rows need.

#include <QString>
#include <vector>

class QPrinter;

struct AbsencePrintRow {
  QString name;
  QString reason;
  QString from;  // as shown, DD.MM.YY
  QString to;
};

struct AbsencePrintout {
  QString periodFrom;  // DD.MM.YYYY
  QString periodTo;
  QString today;       // DD.MM.YY
  QString department;  // empty without a department filter
  std::vector<AbsencePrintRow> rows;
};

// Prints the document "Abwesenheiten" on the printer; nothing without rows.
// The number of pages printed; 0 when the printer did not start.
int PrintAbsences(QPrinter& printer, const AbsencePrintout& printout);
