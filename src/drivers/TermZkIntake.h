#pragma once
// Inside the type-16 driver: a booking row as a read's batch carries it,
// and the embedded terminal base. For TermZkDlg.cpp and TermZkOnline.cpp.

#include "drivers/TermZkDlg.h"
#include "terminals/TermBase.h"

#include <QStringList>

inline QString TrimTrailing(QString text)
{
  while (text.endsWith(QLatin1Char(' ')))
    text.chop(1);
  return text;
}

// The state the terminal delivers with a booking, as a function code.
inline int FunctionCode(int state)
{
  if (state == 1)
    return 0;
  return state >= 8 ? state - 7 : state;
}

// One booking row of a read, as the batch carries it.
struct CTermZkDlg::CRow {
  QString table, persId, date;
  int minutes = 0, second = 0, mc = 0;
  bool recalc = false;

  QString Text() const
  {
    return QStringList{table, persId, date, QString::number(minutes), QString::number(second), QString::number(mc),
                       recalc ? QStringLiteral("1") : QStringLiteral("0")}
      .join(QLatin1Char('\t'));
  }
  static CRow Parse(const QString& text)
  {
    const QStringList f = text.split(QLatin1Char('\t'));
    if (f.size() != 7)
      return {};
    return {f[0], f[1], f[2], f[3].toInt(), f[4].toInt(), f[5].toInt(), f[6] == QLatin1String("1")};
  }
};

// The embedded terminal base: journal, recalculation queue and the batch
// store, whose rows are this driver's.
class CTermZkDlg::CIntake : public CTermBase {
public:
  explicit CIntake(CTermZkDlg& owner) : m_owner(owner) {}
  using CTermBase::ClearMark;
  using CTermBase::PumpAndCheckCancel;
  using CTermBase::QueuedRecalc;
  using CTermBase::StoredMark;
  using CTermBase::TakeBatch;
  void SetTerminal(const QString& code) { TermCode = code; }

protected:
  int StoreBooking(const QString& text) override
  {
    return m_owner.StoreRow(CRow::Parse(text), m_owner.m_nTermCode, m_owner.DefaultCost());
  }
  int StoreJobBooking(const QString& /*text*/) override { return 1; }
  QStringList TargetTables(const QString& text) override { return {CRow::Parse(text).table}; }
  // Persons are queued by StoreRow; a batch taken already queues nobody.
  bool IsBookingKind(const QString& /*id*/) const override { return false; }
  void RecordCommitted() override { m_owner.BatchCommitted(); }

private:
  CTermZkDlg& m_owner;
};
