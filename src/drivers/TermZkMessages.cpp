// The message lists of the type-16 terminals ("Ergebnisse senden"): every
// person of the terminal's groups gets four lines built from the message
// group named in its Pass, loaded as the user's message.

#include "drivers/TermZkDlg.h"
#include "drivers/TermZkIntake.h"

#include "calc/CalcHelper.h"
#include "calc/TimeCalc.h"
#include "common/data/Database.h"
#include "common/data/TableCatalog.h"
#include "common/format/DateUtil.h"
#include "common/format/MinutesFormat.h"
#include "common/format/TextUtil.h"
#include "platform/Zkem.h"
#include "terminals/TermClock.h"

#include <QDate>
#include <array>
#include <optional>

namespace {
constexpr int kDaysBack = 5;
// The line types that get filled in. A line of another type stays in the text as blanks.
constexpr int kLineName = 5;
constexpr int kLineBalance = 9;
constexpr int kLineVacation = 18;
// 35 characters, so it fits whole on a 39-character line; a 16-character line would cut it to "!!!
// Fehlende Buc".
const QString kMissing = QStringLiteral("!!! Fehlende Buchung am Vortag  !!!");

// The four lines of a message group: their types and texts (masks).
struct CMessageGroup {
  // -1 is none of the line types, so a group left at its defaults yields four blank lines.
  std::array<int, 4> types{-1, -1, -1, -1};
  std::array<QString, 4> lines;
};

// Compares codes as numbers and takes the first row that matches. A missing Field or Line column
// leaves that line blank or without a mask; a missing Code column finds no group.
std::optional<CMessageGroup> FindMessageGroup(const Snapshot& groups, int code)
{
  const int codeColumn = groups.ColumnIndex(QStringLiteral("Code"));
  for (const auto& row : groups.rows) {
    if (codeColumn < 0 || LeadingInt(row[codeColumn].value_or(QString())) != code)
      continue;
    CMessageGroup group;
    for (int i = 0; i < 4; ++i) {
      const int type = groups.ColumnIndex(QStringLiteral("Field%1").arg(i + 1));
      const int line = groups.ColumnIndex(QStringLiteral("Line%1").arg(i + 1));
      group.types[i] = type < 0 ? -1 : LeadingInt(row[type].value_or(QString()));
      group.lines[i] = line < 0 ? QString() : row[line].value_or(QString());
    }
    return group;
  }
  return std::nullopt;
}
} // namespace

// Walks back from yesterday, since the day is stepped before each query, and lets the first day
// with a result row decide. A count of 3 there gives true, a count of 4 gives false, and older
// days are then not examined. The table name is derived anew for each day because the walk may
// cross into the previous month.
bool CTermZkDlg::HasMissingBooking(const QString& fileNr)
{
  QString day = m_Base.Clock().Today();
  for (int i = 0; i < kDaysBack; ++i) {
    PrevDay(day);
    Snapshot rows;
    if (!theDatabase.Query(QStringLiteral("SELECT hard15, datum FROM %1 WHERE cardnr = ? AND datum = ?")
                             .arg(MonthTableName(QStringLiteral("ct"), day)),
                           {fileNr.trimmed(), day}, rows)
        || rows.rows.empty())
      continue;
    return LeadingInt(rows.rows[0][0].value_or(QString())) % 2 != 0;
  }
  return false;
}

// Appends to the list, and the returned count is half its size, so pass an empty list. 0 means
// that a query failed or that no person qualified.
int CTermZkDlg::BuildMessageTexts(QStringList& list)
{
  const int width = m_Control->IsExtendedModel(m_nMachine) ? 39 : 16;
  LoadTerminalGroups();
  Snapshot groups, persons;
  if (!theDatabase.Query(QStringLiteral("SELECT * FROM MsgParam ORDER BY rec_num"), groups)
      || !theDatabase.Query(QStringLiteral("SELECT `%1`, `Free6`, `Pass`, `FileNr`, `Name`, `StartCyc`, `Birthday`, "
                                           "`Probation`, `Entry`, `HCT`, `Dptmt` FROM PersStam ORDER BY rec_num")
                              .arg(UserColumn()),
                            persons))
    return 0;
  CTimeCalc calc;
  CMessageGroup current;
  QString previousGroup;
  for (const auto& row : persons.rows) {
    PumpAndTick();
    const auto field = [&](int i) { return row[i].value_or(QString()); };
    const QString userText = TrimTrailing(field(0));
    const int terminalGroup = LeadingInt(field(1));
    // A person with a group below 1 belongs to every terminal. The size check must come before the
    // index, as the number comes from the database.
    const bool inGroup = terminalGroup < 1
                         || (terminalGroup < static_cast<int>(m_Groups.size()) && m_Groups[static_cast<size_t>(terminalGroup)]);
    if (userText.isEmpty() || !inGroup)
      continue;
    const QString pass = field(2);
    // The group code is characters 7 to 9 of Pass; a Pass shorter than 7 characters gives no
    // group.
    const QString groupText = pass.size() >= 7 ? pass.mid(6, 3) : QString();
    // The group is looked up only when it differs from that of the person handled before.
    if (groupText != previousGroup)
      if (const auto found = FindMessageGroup(groups, LeadingInt(groupText)))
        current = *found;
    if (LeadingInt(groupText) <= 0)
      current = CMessageGroup{};
    previousGroup = groupText;
    const QString fileNr = field(3).trimmed();
    QString text;
    for (int i = 0; i < 4; ++i) {
      QString line;
      switch (current.types[i]) {
      case kLineName:
        line = Transliterate(field(4).trimmed());
        break;
      case kLineBalance:
        line = FormatMinutesByMask(calc.GetSaldoToday(fileNr), current.lines[i]);
        break;
      case kLineVacation:
        line = CCalcHelper::FormatNumberMask(
          GetVacationLeft({field(5).trimmed(), field(6).trimmed(), field(7).trimmed(), field(8).trimmed(), fileNr,
                           field(10).trimmed(), LeadingInt(field(9))})
            .toDouble(),
          current.lines[i]);
        break;
      default:
        break;
      }
      // Cutting and padding give each line the same length, so the lines start at fixed places:
      // with a width of 16, at 0, 16, 32 and 48. An empty line must be padded too, or the next
      // ones would move up.
      text += line.left(width).leftJustified(width);
    }
    if (m_bExtended && HasMissingBooking(fileNr))
      text += kMissing.left(width).leftJustified(width);
    list << userText << text;
  }
  return static_cast<int>(list.size() / 2);
}

int CTermZkDlg::SendLists(const QString& termCode)
{
  m_Base.CommDlg = m_pCommDlg;
  WriteLog(QStringLiteral("----------------------- Sende Listen.-------------------------\r\n"));
  // Midnight of the current day, by the clock of the terminal base.
  const QString start = m_Base.Clock().Now().toString(QStringLiteral("yyyy-MM-dd 00:00"));
  // Connecting comes first because the texts depend on the terminal's model and groups.
  if (!Connect(termCode))
    return 0;
  QStringList list;
  if (BuildMessageTexts(list) == 0) {
    WriteLog(QStringLiteral("Fehler beim Erstellen der Nachrichten!\r\n"));
    Disconnect();
    return 0;
  }
  // Cleared only after the texts were built, so a failed build leaves the terminal's messages as
  // they were.
  m_Control->ClearMessages(m_nMachine);
  m_Control->ClearMessageLinks(m_nMachine);
  for (int pair = 0; pair + 1 < list.size(); pair += 2) {
    // An empty text uses up its number all the same.
    const int number = pair / 2 + 1;
    // Drops the padding at the end, which turns four blank lines into an empty text; padding
    // between lines stays.
    const QString text = TrimTrailing(list[pair + 1]);
    if (text.isEmpty())
      continue;
    if (m_bModelFlag)
      m_Control->WriteMessageEx(m_nMachine, number, 254, 0, start, text, 4);
    else
      m_Control->WriteMessage(m_nMachine, number, 254, 0, start, text);
    // The message was written under its number alone; this ties it to the user, by text or by
    // numeric user number.
    if (m_bExtended)
      m_Control->LinkMessageText(m_nMachine, list[pair], number);
    else
      m_Control->LinkMessage(m_nMachine, static_cast<quint32>(LeadingInt(list[pair])), number);
    PumpAndTick();
  }
  Disconnect();
  return 1;
}
