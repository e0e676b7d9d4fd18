#pragma once
// Day results of the monthly tables and persons for report calculations,
// written as batched INSERTs, so that a company's month is quick to write.

#include <QString>
#include <vector>

struct DayRow {
  DayRow(int card, const QString& day, int actual, int target = 0, int dayBalance = 0, int balance = 0,
         const QString& projectCode = QString(), int account3 = 0, double counter2 = 0)
    : cardNr(card), date(day), ist(actual), soll(target), dsaldo(dayBalance), saldo(balance),
      project(projectCode), time3(account3), count2(counter2)
  {
  }

  int cardNr;
  QString date; // YYYYMMDD
  int ist;
  int soll;
  int dsaldo;
  int saldo;
  QString project;
  int time3;
  double count2;
};
// Into table ct<YYYYMM> (or cj<YYYYMM>) of each row's month; the tables are
// created from the catalog when missing.
void WriteDayRows(const QString& prefix, const std::vector<DayRow>& rows);

// A booking of table bk<YYYYMM>: come (50) or go (51) with its function
// code, entered at the terminal.
struct BookingRow {
  int cardNr;
  QString date; // YYYYMMDD
  int time;
  int clockState;
  int functionCode = 0;
};
void WriteBookings(const std::vector<BookingRow>& rows);

// PersStam rows first..last: "Person <n>", the cycle start, time group 1.
void WritePersons(int first, int last, const QString& startCyc);
