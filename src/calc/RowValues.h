#pragma once
// Reading numbers from rows, and pasting numbers into statements.

#include <QString>

class CDbTable;
struct CDayResult;

// A column of the current row as C's atoi reads it; 0 for an empty text.
int FieldInt(CDbTable& row, const QString& column);
// A clock time that may lie before midnight (stored as the time plus 9999).
int SignedFieldMinutes(CDbTable& row, const QString& column);
// The text itself when it is an optional sign and digits; otherwise NULL,
// which matches nothing.
QString SqlNumber(const QString& value);
// "column='42'": a person's rows by the text the program stores as the key
// (the file number's digits), a comparison that the (person, date) index
// serves and that matches the rows "column=42" matches. A key that is not
// a number matches nothing.
QString PersonKeyEquals(const QString& column, const QString& cardNr);
// A numbered column such as Count12.
QString NumberedColumn(const char* name, int number);
// Count1..Count40, Time1..Time50 and Hard1..Hard20, made once: a day writes them all.
const QString& CountColumn(int number);
const QString& TimeColumn(int number);
const QString& HardColumn(int number);
// A whole number as QString::number writes it; zero, which most cells of a
// day row hold, is made once.
QString IntText(int value);
// The number QString::toDouble reads from the text (0 when it reads none),
// without its cost for the plain decimals ("-12.5") that day rows hold.
double DecimalValue(const QString& text);
// A count as day rows store it ("#.#").
QString CountText(double value);
// "%f" cut after the first decimal, not rounded: 2.96 gives "2.9".
QString OneDecimalText(double value);
// Adds the row's Count1..Count40 (decimals) and Time1..Time50 into the record.
void AddRowAccounts(CDbTable& row, CDayResult& record);
