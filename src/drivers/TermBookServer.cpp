/*
 * Replaces the rows of table MSG with one message row per person for a single terminal, then tells
 * the booking server about them. The rows are built in memory first, so the transaction holds
 * nothing but the delete and the inserts. The server is told only after the rows are stored. A
 * server that does not answer gets a journal line and leaves the result at 1, because the rows are
 * already in the table.
 */
#include "drivers/TermBookServer.h"

#include "common/data/TACommunicator.h"
#include "common/data/TableColumns.h"
#include "common/format/DateUtil.h"
#include "common/format/MinutesFormat.h"
#include "platform/Journal.h"
#include "terminals/CalcEngine.h"
#include "terminals/TermClock.h"

#include <algorithm>
#include <vector>

namespace {
// Gives an empty text when the table, its index or the code is not there; SendResults then stores
// a null Node instead of an empty one.
QString LookUpTermNr(const QString& code)
{
  CDbTable terminals;
  if (terminals.Open(QStringLiteral("TermDef")) && terminals.SetIndex(QStringLiteral("TCode")) && terminals.Seek(code))
    return terminals.GetField(QStringLiteral("TermNr")).trimmed();
  return {};
}

bool IsFlexGroup(CDbTable& groups, const QString& code)
{
  return !code.isEmpty() && groups.Seek(code) && groups.GetField(QStringLiteral("Flex")).toInt() == 1;
}
} // namespace

int CTermBookServer::SendResults(QString& code)
{
  TermNr = LookUpTermNr(code);
  CDbTable messages;
  CDbTable persons;
  if (!OpenOrCreateTable(messages, QStringLiteral("MSG")) || !persons.Open(QStringLiteral("PersStam")))
    return 0;
  CDbTable groups;
  if (groups.Open(QStringLiteral("Departm")))
    groups.SetIndex(QStringLiteral("TCode"));
  const auto engine = MakeCalcEngine();
  const QVariant node = TermNr.isEmpty() ? QVariant() : QVariant(TermNr);
  std::vector<FieldValues> rows;
  // MessageText reads the person under the cursor of persons, so it has to be called inside this
  // loop.
  for (bool more = persons.First(); more; more = persons.Next())
    rows.push_back({{QStringLiteral("PERSID"), persons.GetField(QStringLiteral("CardNr")).trimmed()},
                    {QStringLiteral("Node"), node},
                    {QStringLiteral("MSG1"), MessageText(persons, groups, engine.get())},
                    {QStringLiteral("TA"), QStringLiteral("T")}});
  // The table holds the messages of one terminal: other terminals' rows go
  // too. The new list replaces the old one whole, or the old one stays.
  const bool stored = RunInTransaction([&] {
    if (!messages.ExecuteSql(QStringLiteral("DELETE FROM MSG")))
      return false;
    // Stops at the first row refused. Without any person this is true, and MSG ends up empty.
    return std::all_of(rows.cbegin(), rows.cend(), [&](const FieldValues& row) { return messages.AppendRow(row); });
  });
  if (!stored) {
    AppendJournalText(QStringLiteral("%1 %2 Die Nachrichten für Terminal %3 konnten nicht gespeichert werden.\n")
                          .arg(DateToDisplay(Clock().Today()), NowHms(), TermNr));
    return 0;
  }
  SendToBookingServer(TermNr);
  return 1;
}

QString CTermBookServer::MessageText(CDbTable& persons, CDbTable& groups, ITermCalcEngine* engine) const
{
  // The blanks are appended, not filled up to a width: a name of 5 characters puts the balance
  // after 25 characters, one of 20 or more after 40.
  QString text = persons.GetField(QStringLiteral("Name")).left(20) + QString(20, QLatin1Char(' '));
  if (engine && IsFlexGroup(groups, persons.GetField(QStringLiteral("Time1")).trimmed()))
    text += QStringLiteral("Saldo :")
            + FormatSignedMinutes(engine->GetSaldoToday(persons.GetField(QStringLiteral("FileNr")).trimmed()));
  return text;
}

void CTermBookServer::SendToBookingServer(const QString& termNr)
{
  if (SendBookingServerMessage(termNr))
    return;
  AppendJournalText(QStringLiteral("%1 %2 Keine Verbindung zum Buchungsserver beim Senden der Nachrichten für Terminal %3.\n")
                      .arg(DateToDisplay(Clock().Today()), NowHms(), termNr));
}
