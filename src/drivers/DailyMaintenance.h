#pragma once
// The archiving of the first of a month: data older than the locked
// calculation period leaves the working tables. Month tables of bookings
// (bk) and day results (ct) before the month that carries the balance into
// the boundary month get the prefix "ar_";
// absences and correction requests that end before it are copied to
// ar_Absent and ar_bookcorr and deleted, each table in one transaction.
// Set-based statements only, never row by row. Widget-free.

#include <QDate>
#include <QString>

// The first day (YYYYMM01) of the month before which data is archived, from
// the locked period: mode 0 its date, mode 1 n > 0 months before today's
// month. Empty (nothing archived) for 0 months, a date that is none or
// after today's month, or another mode.
QString ArchiveBoundary(int lockMode, const QString& lockValue, const QDate& today);

// Archives everything before the boundary. A failure leaves the data where
// it was and goes to the journal.
void ArchiveBefore(const QString& boundary);
