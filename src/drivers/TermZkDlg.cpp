/*
 * Works a terminal through the control object m_Control: takes its booking log into the database,
 * sets its clock and function keys, and moves users, cards and fingerprint templates in both
 * directions. An operation runs Connect, does its work and ends with Disconnect. Connect has to
 * come first, because it loads the machine number, the card columns, the model and the firmware
 * number by which the later calls are chosen. For bookings, ReadLogs loads the log, sorts the
 * records by owner and function code, and hands them to m_pIntake as one batch with a mark. The
 * log is erased only after that batch was taken.
 */
#include "drivers/TermZkDlg.h"

#include "common/data/GeneralOptions.h"
#include "common/data/SecretCipher.h"
#include "common/data/Globals.h"
#include "common/data/TableCatalog.h"
#include "common/data/TableColumns.h"
#include "common/format/DateUtil.h"
#include "common/format/TextUtil.h"
#include "drivers/BatchMark.h"
#include "drivers/TermZkIntake.h"
#include "personnel/PersonRecord.h"
#include "platform/MessageBox.h"
#include "platform/TerminalLibraries.h"
#include "terminals/TermBase.h"
#include "terminals/TermClock.h"
#include "terminals/TermCommLink.h"
#include "terminals/TermGroupMembers.h"
#include "terminals/TermShell.h"

#include <QDateTime>
#include <QHash>
#include <algorithm>
#include <cstdlib>
#include <optional>

namespace {
const QString kMarkKind = QStringLiteral("ZK");
constexpr int kDefaultTcpPort = 4370;
constexpr int kSlowProbeMs = 5000;

// What a booking's row is, by its function code's McDef row and the terminal.
enum class Target { Booking, Access, InfoKey };

// Codes above 1, and code 1 on an extended model, are looked up first: function 2 gives Access,
// function 3 InfoKey. What is left depends on the terminal, where codes 0 and 1 become Access if
// it is an access terminal. Code 5 with function 1 is therefore a Booking even there, and code 0
// is never looked up.
Target Classify(int code, bool extended, bool access, const QHash<int, int>& functions)
{
  if (code > 1 || (code == 1 && extended)) {
    const int function = functions.value(code, -1);
    if (function == 2)
      return Target::Access;
    if (function == 3)
      return Target::InfoKey;
  }
  return (code == 0 || code == 1) && access ? Target::Access : Target::Booking;
}

// Function of every McDef code; empty when the table cannot be read.
QHash<int, int> McDefFunctions()
{
  QHash<int, int> functions;
  Snapshot rows;
  // Insert replaces an entry, so of two rows with the same code the one with the higher rec_num
  // counts. With an empty result Classify goes by the terminal's access setting alone.
  if (theDatabase.Query(QStringLiteral("SELECT `Code`, `Function` FROM McDef ORDER BY rec_num"), rows))
    for (const auto& row : rows.rows)
      functions.insert(row[0].value_or(QString()).toInt(), row[1].value_or(QString()).toInt());
  return functions;
}

// What identifies a record on the device, for the batch's mark.
QByteArray RecordKey(const CZkemLogRecord& r)
{
  // Marks are built from this text and compared with those of a later read. A change of its fields
  // or their order would keep a mark stored before from being recognised.
  return QStringLiteral("%1;%2;%3;%4;%5-%6-%7 %8:%9:%10;%11")
    .arg(r.userText.isEmpty() ? QString::number(r.userNumber) : r.userText)
    .arg(r.detail)
    .arg(r.state)
    .arg(r.extra)
    .arg(r.year)
    .arg(r.month)
    .arg(r.day)
    .arg(r.hour)
    .arg(r.minute)
    .arg(r.second)
    .arg(r.userNumber)
    .toUtf8();
}

bool IsRealMoment(const CZkemLogRecord& r)
{
  // QDate refuses days a month does not have, such as 31 February, and QTime an hour of 24.
  return QDate(r.year, r.month, r.day).isValid() && QTime(r.hour, r.minute, r.second).isValid();
}

// "hh:mm" of the clock with the hour padded by a blank.
QString ClockText(const QTime& time) { return QString::asprintf("%2d:%02d", time.hour(), time.minute()); }

// "MM?DD?hh?mm" as the terminal reports it, as "MMDDhhmm".
QString DaylightEntry(const QString& text)
{
  // The characters at positions 2, 5 and 8 are skipped, whatever they are: "03-29 02:00" gives
  // "03290200". A part that is missing or no number becomes 00, so an empty text gives "00000000".
  return QString::asprintf("%02d%02d%02d%02d", text.mid(0, 2).toInt(), text.mid(3, 2).toInt(), text.mid(6, 2).toInt(),
                           text.mid(9, 2).toInt());
}

bool IsPlainNumber(const QString& text)
{
  // Blanks around the number are allowed, as the columns may be padded: "42   " passes, while
  // "-5", "4a" and a blank text do not.
  const QString digits = text.trimmed();
  return !digits.isEmpty() && std::all_of(digits.begin(), digits.end(), [](QChar c) { return c.isDigit(); });
}

// Finger 3, chunk 5 is "Enroll35". Fingers run from 0 to 9 and chunks from 0 to 6, so two digits
// are enough and no two names collide.
QString EnrollColumn(int finger, int chunk) { return QStringLiteral("Enroll%1%2").arg(finger).arg(chunk); }

// Chunk 0 of a finger that is empty, or three blanks, ends the templates.
bool IsEmptyChunk(const QString& chunk) { return chunk.isEmpty() || chunk.startsWith(QLatin1String("   ")); }

// The person columns the user transfers read.
struct CPerson {
  // userText comes from the column UserColumn names and card from the one CardColumn names, so
  // what they hold depends on the terminal's definition.
  QString fileNr, name, password, userText, card;
  int privilege = 0;
  bool disabled = false;
  int group = 0; // Free6
};

std::optional<CPerson> ReadPerson(const QString& fileNr, const QString& userColumn, const QString& cardColumn)
{
  Snapshot rows;
  // The check comes first, so a text that is no number never reaches the database. The two column
  // names are put into the statement because a placeholder can stand for a value but not for a
  // column.
  if (!IsPlainNumber(fileNr)
      || !theDatabase.Query(QStringLiteral("SELECT `FileNr`, `Name`, `password`, `%1`, `%2`, `priv`, `Disabled`, `Free6` "
                                           "FROM PersStam WHERE `FileNr` = ? ORDER BY rec_num LIMIT 1")
                              .arg(userColumn, cardColumn),
                            {fileNr.trimmed()}, rows)
      || rows.rows.empty())
    return std::nullopt;
  // Fields are taken by position, which still works when both chosen columns are the same one.
  const auto field = [&](int i) { return rows.rows[0][i].value_or(QString()); };
  // The password is passed on untrimmed: it is stored enciphered, and a character cut off would
  // change what DecipherSecret gets.
  CPerson person{field(0).trimmed(), TrimTrailing(field(1)), field(2), TrimTrailing(field(3)), field(4).trimmed()};
  person.privilege = LeadingInt(field(5));
  person.disabled = field(6).startsWith(QLatin1Char('T'));
  person.group = LeadingInt(field(7));
  return person;
}

// The templates of a person by finger, chunks 0 to lastOfFirst for finger 0
// and 0 to 5 for the others, each trailing blanks removed; none when the
// person has no Enrolls row.
std::optional<std::array<QString, 10>> ReadEnrolls(const QString& fileNr, int lastOfFirst)
{
  Snapshot rows;
  if (!theDatabase.Query(QStringLiteral("SELECT * FROM Enrolls WHERE `ID` = ? ORDER BY rec_num LIMIT 1"), {fileNr},
                         rows)
      || rows.rows.empty())
    return std::nullopt;
  std::array<QString, 10> templates;
  for (int finger = 0; finger < 10; ++finger) {
    // Finger 0 may have a seventh chunk, and the caller says whether it is wanted: 5 leaves it
    // out, 6 takes it. A column the table lacks is skipped.
    for (int chunk = 0; chunk <= (finger == 0 ? lastOfFirst : 5); ++chunk) {
      const int column = rows.ColumnIndex(EnrollColumn(finger, chunk));
      if (column >= 0)
        templates[finger] += rows.rows[0][column].value_or(QString());
    }
    // Trimmed after the chunks were joined, so blanks inside the template stay and what follows
    // keeps its place.
    templates[finger] = TrimTrailing(templates[finger]);
  }
  return templates;
}
} // namespace

CTermZkDlg::CTermZkDlg()
  : m_pIntake(std::make_unique<CIntake>(*this)), m_Base(*m_pIntake), m_Control(MakeZkem())
{
  // These options are read once, so a changed setting takes effect with the next object.
  m_bRfidFormat = LeadingInt(ReadGeneralOption(QStringLiteral("RFIDFormat"), QStringLiteral("0"))) != 0;
  m_nMsgDelay = LeadingInt(ReadGeneralOption(QStringLiteral("MsgDelay"), QStringLiteral("0")));
  m_nRepeatMinutes = LeadingInt(ReadGeneralOption(QStringLiteral("NMINUTE"), QStringLiteral("0")));
  m_Control->SetBookingEvent([this](const CZkemLogRecord& record, int flag) { OnBookingEvent(record, flag); });
}

// Defined here because unique_ptr needs the complete type of CIntake to delete it.
CTermZkDlg::~CTermZkDlg() = default;

void CTermZkDlg::SetClock(IClock& clock) { m_Base.SetClock(clock); }

void CTermZkDlg::WriteLog(const QString& text) { m_Base.WriteLog(text); }

void CTermZkDlg::StartOperation(const QString& title)
{
  m_Base.CommDlg = m_pCommDlg;
  WriteLog(title);
}

void CTermZkDlg::PumpAndTick()
{
  // The answer about a cancel is not used here, so the operations calling this carry on; LoadLogs
  // asks for itself and stops.
  m_pIntake->PumpAndCheckCancel();
  if (m_pCommDlg)
    m_pCommDlg->TickBusyIcon(1);
}

QString CTermZkDlg::Prefix() const
{
  const QDateTime now = m_Base.Clock().Now();
  return QStringLiteral("%1 %2 ").arg(DateToDisplay(now.toString(QStringLiteral("yyyyMMdd"))), ClockText(now.time()));
}

// Two indexes into the same four column names: m_nCardColumn picks the column compared with the
// terminal's user number, m_nCardMode the one that holds the card number.
QString CTermZkDlg::UserColumn() const { return m_CardColumns[static_cast<size_t>(m_nCardColumn)]; }

QString CTermZkDlg::CardColumn() const { return m_CardColumns[static_cast<size_t>(m_nCardMode)]; }

void CTermZkDlg::ReadInfoKeys()
{
  // Filled afresh: an object connected again keeps one entry per key.
  m_InfoCodes.clear();
  m_InfoKinds.clear();
  Snapshot rows;
  if (theDatabase.Query(QStringLiteral("SELECT `Code`, `AbsCalc` FROM McDef WHERE `Function` = 3 ORDER BY rec_num"), rows))
    for (const auto& row : rows.rows) {
      // Both lists grow together, so an entry in one belongs to the entry at the same place in the
      // other.
      m_InfoCodes << row[0].value_or(QString()).trimmed();
      m_InfoKinds << row[1].value_or(QString()).trimmed();
    }
}

bool CTermZkDlg::ReadTerminalRow(const QString& termCode, int& port, QString& telephon, QString& interface)
{
  // When the row is not found, the arguments and the members keep the values they had.
  CDbTable terminals;
  if (!terminals.Open(QStringLiteral("TermDef")) || !terminals.SetIndex(QStringLiteral("TCode"))
      || !terminals.Seek(termCode))
    return false;
  const auto field = [&](const char* name) { return terminals.GetField(QString::fromLatin1(name)); };
  port = LeadingInt(field("port"));
  telephon = field("Telephon");
  m_nMachine = LeadingInt(field("TermNr"));
  m_strName = field("Name").trimmed();
  interface = field("Interface").trimmed();
  // Indexes outside the four card columns keep the defaults.
  if (const int column = LeadingInt(field("userid")); column >= 0 && column < 4)
    m_nCardColumn = column;
  if (const int column = LeadingInt(field("cardnr")); column >= 0 && column < 4)
    m_nCardMode = column;
  // Both spellings of a flag are understood: a text starting with 'T', or a number other than 0.
  const QString access = field("Access").trimmed();
  m_bAccess = access.startsWith(QLatin1Char('T')) || LeadingInt(access) != 0;
  m_strDefaultMc = field("Mc").trimmed();
  m_strDefaultCost = field("Cost").trimmed();
  return true;
}

// Opens the serial line or the network connection; shownPort is the port
// the journal names.
bool CTermZkDlg::OpenLine(const QString& telephon, const QString& interface, int tcpPort, int& shownPort)
{
  // The telephone column decides the kind of line: "IP=" followed by an address means network,
  // anything else serial, with the port and speed looked up by the interface name.
  if (!telephon.startsWith(QLatin1String("IP="))) {
    CDbTable params;
    if (!params.Open(QStringLiteral("ComParam")))
      return false;
    // Port 0 and this speed are used when ComParam has no row for the interface.
    int speed = 57600;
    shownPort = 0;
    if (params.SetIndex(QStringLiteral("TPort")) && params.Seek(interface)) {
      // The port number follows the first three characters: "COM3" gives 3.
      shownPort = LeadingInt(interface.mid(3));
      speed = LeadingInt(params.GetField(QStringLiteral("BaudRate")));
      if (speed == 11520) // the column holds five digits
        speed = 115200;
    }
    return m_Control->OpenSerial(shownPort, m_nMachine, speed);
  }
  shownPort = tcpPort == 0 ? kDefaultTcpPort : tcpPort;
  return m_Control->OpenNetwork(TrimTrailing(telephon.mid(3)), shownPort);
}

int CTermZkDlg::Connect(const QString& termCode)
{
  m_Base.CommDlg = m_pCommDlg;
  // Reset because the same object may be connected again, perhaps to a terminal of another model.
  m_bModelFlag = false;
  m_bBusy = false;
  ReadInfoKeys();
  m_nTermCode = LeadingInt(termCode);
  // The intake has to know the terminal before ReadLogs asks it for the stored mark.
  m_pIntake->SetTerminal(termCode);
  int tcpPort = 0;
  QString telephon, interface;
  ReadTerminalRow(termCode, tcpPort, telephon, interface);
  WriteLog(Prefix() + QStringLiteral("Initialisiere Terminal %1.\r\n").arg(m_strName));
  int shownPort = 0;
  const bool opened = OpenLine(telephon, interface, tcpPort, shownPort);
  telephon = TrimTrailing(telephon);
  if (!opened) {
    WriteLog(QStringLiteral("Portnr. %1 (%2) lässt sich nicht öffnen !\r\n").arg(shownPort).arg(telephon));
    WriteLog(QStringLiteral("Initialisierung fehlgeschlagen !\r\n"));
    if (const QString absence = m_Control->Absence(); !absence.isEmpty())
      WriteLog(absence);
    return 0;
  }
  WriteLog(QStringLiteral("Portnr. %1 (%2) wurde geöffnet !\r\n").arg(shownPort).arg(telephon));
  // Disconnect closes the control only while this is set, so it is set as soon as the line is open
  // and not before.
  m_bConnected = true;
  // Model and firmware can be asked only over the open line. They decide between the text and
  // number calls for users and logs, and between the calls for templates.
  m_bExtended = m_Control->IsExtendedModel(m_nMachine);
  QString model, firmware;
  GetModelText(model);
  m_bModelFlag = model.contains(QLatin1String("960")) || model.contains(QLatin1String("EU01-L"))
                 || model.contains(QLatin1String("EU01-RL"));
  GetFirmwareText(firmware);
  m_nFirmware = FirmwareNumber(firmware);
  return 1;
}

void CTermZkDlg::Disconnect()
{
  if (m_bConnected)
    m_Control->Close();
  m_bConnected = false;
  WriteLog(QStringLiteral("Schnittstelle schließen.\r\n"));
}

int CTermZkDlg::CheckStatus()
{
  m_Base.CommDlg = m_pCommDlg;
  const bool german = g_nLanguage == 0;
  WriteLog(Prefix() + m_strName
           + (german ? QStringLiteral(": Empfange Terminalstatus .....\r\n")
                     : QStringLiteral(": Receive terminal status .....\r\n")));
  m_bBusy = true;
  const QDateTime started = m_Base.Clock().Now();
  // The probe is the call SendTime uses for the clock, so a status check synchronises the clock as
  // well. An answer that takes longer than kSlowProbeMs counts as a lost connection: 5000 ms is
  // still in time, 5001 is not.
  const bool answered = m_Control->SyncClock(m_nMachine);
  const bool slow = started.msecsTo(m_Base.Clock().Now()) > kSlowProbeMs;
  m_bBusy = false;
  if (!answered || slow) {
    // Cleared before Disconnect, which then writes its journal line without closing the control a
    // second time.
    m_bConnected = false;
    WriteLog(Prefix() + m_strName
             + (german ? QStringLiteral(": Verbindung abgebrochen !!!\r\n") : QStringLiteral(": Connection aborted !!!\r\n")));
    // Closed all the same: the control may still hold the line.
    m_Control->Close();
    Disconnect();
    return 0;
  }
  WriteLog(Prefix() + m_strName
           + (german ? QStringLiteral(": Terminal ist verbunden!!!\r\n") : QStringLiteral(": Terminal is connected!!!\r\n")));
  return 1;
}

bool CTermZkDlg::ReadBookings(const QString& termCode)
{
  StartOperation(QStringLiteral("*************** Auslesen der Buchungen ***************\r\n"));
  // Set before Connect, so the count is 0 and not that of the previous read when the terminal
  // cannot be reached.
  m_nStored = 0;
  if (!Connect(termCode))
    return false;
  const bool stored = ReadLogs();
  Disconnect();
  QString lastPerson;
  // Runs whatever ReadLogs returned, since false can also mean that the bookings were taken and
  // just the erase failed. The line is closed by then and is not held during the calculation.
  m_Base.RunQueuedRecalc(lastPerson, 0);
  return stored;
}

QString CTermZkDlg::LookupOwner(const QString& user)
{
  // Emptied first, so a user without a person does not get the owner of the record before. The
  // name is not emptied and holds for this user only if m_strOwner is filled. Of several persons
  // with the same number the one with the lowest rec_num is taken.
  m_strOwner.clear();
  Snapshot rows;
  if (theDatabase.Query(
        QStringLiteral("SELECT `FileNr`, `Name` FROM PersStam WHERE `%1` = ? ORDER BY rec_num LIMIT 1").arg(UserColumn()),
        {user}, rows)
      && !rows.rows.empty()) {
    m_strOwner = rows.rows[0][0].value_or(QString()).trimmed();
    m_strOwnerName = rows.rows[0][1].value_or(QString()).trimmed();
  }
  return m_strOwner;
}

QString CTermZkDlg::DefaultCost() const
{
  // A default that is empty, zero or no number becomes "-1"; a positive one is passed on as its
  // text.
  return LeadingInt(m_strDefaultCost) > 0 ? m_strDefaultCost : QStringLiteral("-1");
}

// An empty cost is left to the column's default.
int CTermZkDlg::StoreRow(const CRow& row, int terminal, const QString& cost)
{
  CDbTable table;
  if (row.table.isEmpty() || !OpenOrCreateTable(table, row.table))
    return 0;
  // A repeat within the window of a stored booking of the same person is dropped.
  Snapshot earlier;
  if (!theDatabase.Query(QStringLiteral("SELECT `Time`, `Sec` FROM %1 WHERE `PersId` = ? AND `Date` = ?").arg(row.table),
                         {row.persId, row.date}, earlier))
    return 0;
  // NMINUTE 2 gives a window of 120 seconds; without the setting it is 3 seconds.
  const int window = m_nRepeatMinutes > 0 ? m_nRepeatMinutes * 60 : 3;
  // Counted in seconds from midnight: 8:00:00 is 28800, so with the window of 3 a second booking
  // at 8:00:03 is dropped and one at 8:00:04 is stored. The difference is taken without sign, so a
  // record arriving out of order is caught too. Bookings on either side of midnight are not
  // compared, as the query covers one date.
  const int second = row.minutes * 60 + row.second;
  for (const auto& stored : earlier.rows) {
    const int at = LeadingInt(stored[0].value_or(QString())) * 60 + LeadingInt(stored[1].value_or(QString()));
    if (std::abs(second - at) <= window)
      return 1;
  }
  // The three time columns start with the same minute of the day; the seconds are kept apart in
  // Sec, where the repeat check above reads them.
  FieldValues values{{QStringLiteral("Id"), 31},
                     {QStringLiteral("Date"), row.date},
                     {QStringLiteral("Time"), row.minutes},
                     {QStringLiteral("OrgTime"), row.minutes},
                     {QStringLiteral("RndTime"), row.minutes},
                     {QStringLiteral("Sec"), row.second},
                     {QStringLiteral("GtTn"), terminal},
                     {QStringLiteral("GsTn"), terminal},
                     {QStringLiteral("Sft"), 0},
                     {QStringLiteral("PersId"), row.persId},
                     {QStringLiteral("Mc"), row.mc}};
  if (!cost.isEmpty())
    values.emplace_back(QStringLiteral("Cost"), cost);
  if (!table.AppendRow(values))
    return 0;
  // The condition is the whole "or": a row without recalculation succeeds once appended, while a
  // booking succeeds only together with its queue entry.
  return !row.recalc || m_Base.QueueRecalc(row.persId, row.date) ? 1 : 0;
}

bool CTermZkDlg::LoadLogs(std::vector<CZkemLogRecord>& records, std::vector<QByteArray>& keys)
{
  // Both lists are filled in step, so keys[i] describes records[i]. False means that the user
  // cancelled; an empty log returns true with empty lists.
  records.clear();
  keys.clear();
  m_Control->LoadLogRecords(m_nMachine);
  for (;;) {
    CZkemLogRecord record;
    int reserved = 0;
    if (!(m_bExtended ? m_Control->NextLogRecordText(m_nMachine, record)
                      : m_Control->NextLogRecord(m_nMachine, record, reserved)))
      break;
    // Extended models identify the user by text, so the number is derived from it here. This has
    // to come before RecordKey, which includes the number, and ReadLogs looks up the owner by it.
    if (m_bExtended)
      record.userNumber = static_cast<quint32>(LeadingInt(record.userText));
    records.push_back(record);
    keys.push_back(RecordKey(record));
    // Asked after each record. Nothing has been stored or erased at this point, so a cancelled
    // read can simply be repeated.
    if (m_pIntake->PumpAndCheckCancel()) {
      WriteLog(QStringLiteral("Auslesen abgebrochen, die Buchungen bleiben im Terminal.\r\n"));
      return false;
    }
    if (m_pCommDlg)
      m_pCommDlg->TickBusyIcon(1);
  }
  return true;
}

bool CTermZkDlg::ReadLogs()
{
  m_nStored = 0;
  m_bExtended = m_Control->IsExtendedModel(m_nMachine);
  std::vector<CZkemLogRecord> records;
  std::vector<QByteArray> keys;
  if (!LoadLogs(records, keys))
    return false;
  // Records a read stored before it was interrupted lead the delivery.
  const size_t known = KnownRecords(kMarkKind, keys, m_pIntake->StoredMark());
  const QHash<int, int> functions = McDefFunctions();
  // Kept as floating point for the share computed below; a division of whole numbers would give
  // just 0 or 1.
  double read = 0;
  double assigned = 0;
  QStringList batch;
  for (size_t i = known; i < records.size(); ++i) {
    const CZkemLogRecord& r = records[i];
    const QString date = QString::asprintf("%4d%02d%02d", r.year, r.month, r.day);
    const QString user = QString::number(r.userNumber);
    const QString line = QString::asprintf("%d;%s;%2d%02d%02d;%s;%d;%d;%d\r\n", m_nMachine, qPrintable(date), r.hour,
                                           r.minute, r.second, qPrintable(user), r.state, r.detail, r.extra);
    // Such a record goes to the journal and counts neither as read nor as assigned, so it does not
    // affect the share below. Its key remains part of the mark.
    if (r.year <= 2000 || !IsRealMoment(r)) {
      WriteLog(QStringLiteral("Buchung ohne gültiges Datum nicht gespeichert: ") + line);
      continue;
    }
    read += 1;
    LookupOwner(user);
    WriteLog(line);
    // The row starts with the terminal's user number in place of the person. An owner's FileNr
    // replaces it further down; a row for Badbooks keeps it.
    CRow row{QString(), user, date, r.hour * 60 + r.minute, r.second, FunctionCode(r.state), false};
    // The default replaces code 0 alone, and before Classify, so a default with function 2 in
    // McDef turns a plain booking into an access row.
    if (row.mc == 0 && LeadingInt(m_strDefaultMc) > 0)
      row.mc = LeadingInt(m_strDefaultMc);
    const Target target = Classify(row.mc, m_bExtended, m_bAccess, functions);
    // Info keys count as assigned but are not stored. They are sorted out before the owner is
    // checked, so an unknown card used with one does not reach Badbooks.
    if (target == Target::InfoKey) {
      assigned += 1;
      continue;
    }
    if (m_strOwner.isEmpty()) {
      // Cards nobody owns are kept apart, whatever becomes of the read.
      row.table = QStringLiteral("Badbooks");
      // Written at once and not with the batch. If the log stays in the terminal and is read
      // again, StoreRow finds the row with the same user, date and time and adds no second one.
      if (!StoreRow(row, m_nTermCode, DefaultCost()))
        WriteLog(QStringLiteral("Buchung ohne Person konnte nicht gespeichert werden.\r\n"));
      continue;
    }
    assigned += 1;
    row.persId = m_strOwner;
    // Bookings go to the month's "bk" table and are recalculated; access rows go to "ac" and are
    // not.
    row.recalc = target == Target::Booking;
    row.table = MonthTableName(row.recalc ? QStringLiteral("bk") : QStringLiteral("ac"), date);
    batch << row.Text();
  }
  // Nothing new to store. If the log begins with records an earlier read stored, that read's erase
  // is still due and is made up for here; otherwise the log is left alone.
  if (read == 0)
    return known == 0 || EraseStored(keys);
  // More than four fifths of the new records must be assigned: 9 of 10 go on, 8 of 10 give exactly
  // 0.8 and stop. A stop leaves both the batch unstored and the log in the terminal.
  if (assigned / read <= 0.8) {
    WriteLog(QStringLiteral("!!! FEHLER !!!\r\nEs sind zuviele nicht zuordnenbare Datensätze vorhanden.\r\n"
                            "Die Kommunikation wurde abgebrochen!\r\n"));
    return false;
  }
  // The mark covers the keys of the whole log, including the records skipped above, because the
  // next read compares from the beginning of the log.
  if (!m_pIntake->TakeBatch(batch, BatchMark(kMarkKind, keys, keys.size()))) {
    WriteLog(QStringLiteral("Die Buchungen konnten nicht gespeichert werden, sie bleiben im Terminal.\r\n"));
    return false;
  }
  // Counts the rows handed over, access rows included, but not those in Badbooks. It stands even
  // if the erase below fails and the result is false.
  m_nStored = static_cast<int>(batch.size());
  return EraseStored(keys);
}

// The stored bookings leave the terminal; once they did, the mark is done
// with. The erase takes the whole log: a booking made since the load would
// go with it, so the log is loaded again and erased only when it holds just
// what was read. Otherwise all stays, and the mark keeps the next read from
// storing the read records again. False when the erase failed.
bool CTermZkDlg::EraseStored(const std::vector<QByteArray>& keys)
{
  std::vector<CZkemLogRecord> records;
  std::vector<QByteArray> now;
  // A cancel during this second load still counts as success: the bookings are stored, and just
  // the erase is left out.
  if (!LoadLogs(records, now))
    return true;
  // Number, order and content must all agree, so one added record is enough to keep the log.
  if (now != keys) {
    WriteLog(QStringLiteral("Neue Buchungen während des Auslesens, der Speicher des Terminals wurde nicht gelöscht. "
                            "Die Buchungen werden beim nächsten Auslesen gelesen.\r\n"));
    return true;
  }
  if (!m_Control->EraseLogRecords(m_nMachine)) {
    WriteLog(QStringLiteral("Der Speicher des Terminals konnte nicht gelöscht werden. Die gespeicherten Buchungen "
                            "werden beim nächsten Auslesen nicht noch einmal gespeichert.\r\n"));
    return false;
  }
  // Has to follow the erase. With the mark gone and the log still there, the next read would take
  // the same records as new.
  m_pIntake->ClearMark();
  return true;
}

bool CTermZkDlg::SendTime(const QString& termCode)
{
  StartOperation(QStringLiteral("*************** Sende Uhrzeit ***************\r\n"));
  if (!Connect(termCode))
    return false;
  PumpAndTick();
  m_Control->SyncClock(m_nMachine);
  QString startDay, endDay;
  m_Base.GetDstStartDate(startDay);
  m_Base.GetDstEndDate(endDay);
  // The first four characters are month and day, so "0329" becomes "03290200", the form
  // DaylightEntry gives for comparison.
  const QString start = startDay.left(4) + QStringLiteral("0200");
  const QString end = endDay.left(4) + QStringLiteral("0300");
  int mode = 0;
  QString terminalStart, terminalEnd;
  GetDaylightSaving(mode, terminalStart, terminalEnd);
  // Mode 0 leaves the terminal's setting alone, and it is also the value before the query.
  // Otherwise the times are written only when the start or the end differs.
  if (mode != 0 && (DaylightEntry(terminalStart) != start || DaylightEntry(terminalEnd) != end)) {
    m_Control->WriteDaylightSaving(m_nMachine, 1, start, end);
    if (!TermShell().backgroundMode)
      m_Control->AfterDaylightSaving(m_nMachine);
  }
  Disconnect();
  return true;
}

bool CTermZkDlg::SendFunctionCodes(const QString& termCode)
{
  StartOperation(QStringLiteral("*************** Sende Funktionscodes ***************\r\n"));
  if (!Connect(termCode))
    return false;
  // Read before the first key is written, so a failed query leaves the terminal's keys as they
  // were.
  Snapshot rows;
  if (!theDatabase.Query(QStringLiteral("SELECT `Code`, `Name` FROM McDef ORDER BY rec_num"), rows)) {
    Disconnect();
    return false;
  }
  const QString midnight = QStringLiteral("00:00");
  // Keys 1 to 8 first get an empty name, so a key without a row in McDef does not keep its old
  // text. The rows are written over this afterwards.
  for (int key = 1; key <= 8; ++key)
    m_Control->DefineFunctionKey(key, 0, key, QString(), 0, midnight);
  for (const auto& row : rows.rows) {
    const int code = LeadingInt(row[0].value_or(QString()));
    // Codes from 10 on get no key. The third argument is the code moved by 7, so code 3 gives 10;
    // the name is cut to 14 characters.
    if (code < 10)
      m_Control->DefineFunctionKey(code, 1, code + 7, row[1].value_or(QString()).left(14), 0, midnight);
  }
  Disconnect();
  return true;
}

bool CTermZkDlg::GetFirmwareText(QString& text) { return m_Control->GetFirmware(m_nMachine, text); }

bool CTermZkDlg::GetModelText(QString& text) { return m_Control->GetModel(m_nMachine, text); }

bool CTermZkDlg::GetDaylightSaving(int& mode, QString& start, QString& end)
{
  return m_Control->ReadDaylightSaving(m_nMachine, mode, start, end);
}

// Users, cards and fingerprint templates.

namespace {
const QString kDashLine = QStringLiteral("----------------------------------------------------------\r\n");
// Access-time table 1: every day from 00:00 to 23:59.
const QString kAllDay = QStringLiteral("00002359000023590000235900002359000023590000235900002359");
// From this firmware number on other template calls apply; reading, deleting and writing a
// template compare with it.
constexpr int kNewFirmware = 660;
// Length of one template part in Enrolls. A template of 600 characters fills chunks 0 and 1 with
// 254 each and chunk 2 with 92.
constexpr int kChunk = 254;
} // namespace

QString CTermZkDlg::Transliterate(const QString& text)
{
  // The letters are given by code point, so the table does not depend on the source's encoding.
  // One letter becomes two, as in "Tür" and "Tuer", so the text may grow.
  static const std::pair<QChar, const char*> kSpelled[] = {
    {QChar(0xE4), "ae"}, {QChar(0xF6), "oe"}, {QChar(0xFC), "ue"}, {QChar(0xC4), "Ae"},
    {QChar(0xD6), "Oe"}, {QChar(0xDC), "Ue"}, {QChar(0xDF), "ss"},
  };
  QString result = text;
  for (const auto& [letter, spelled] : kSpelled)
    result.replace(letter, QString::fromLatin1(spelled));
  return result;
}

void CTermZkDlg::LoadTerminalGroups()
{
  // Cleared first, so no group is left over from another terminal. If the query fails all stay
  // false, and a transfer by groups then sends just persons without a group. Needs m_nTermCode,
  // which Connect sets.
  std::fill(m_Groups.begin(), m_Groups.end(), false);
  Snapshot rows;
  if (!theDatabase.Query(QStringLiteral("SELECT `Code`, `Terminals1` FROM TermGroup ORDER BY rec_num"), rows))
    return;
  for (const auto& row : rows.rows) {
    const int code = LeadingInt(row[0].value_or(QString()));
    // A code outside the array is passed over; it would otherwise write beyond its end.
    if (code >= 0 && code < static_cast<int>(m_Groups.size()) && IsGroupMember(row[1].value_or(QString()), m_nTermCode))
      m_Groups[static_cast<size_t>(code)] = true;
  }
}

// The card as the terminal takes it: its low 24 bits unless "RFIDFormat".
quint32 CTermZkDlg::CardForTerminal(const QString& card) const
{
  // A text that is no number gives 0, which the callers treat as no card. With the mask, 16777217
  // (2 to the 24th plus 1) becomes 1.
  const quint32 number = static_cast<quint32>(card.trimmed().toULongLong());
  return m_bRfidFormat ? number : number & 0xFFFFFF;
}

bool CTermZkDlg::NextUser(CZkemUser& user, QString& userText)
{
  if (m_bExtended) {
    if (!m_Control->NextUserText(m_nMachine, user))
      return false;
    userText = user.userText;
    return true;
  }
  if (!m_Control->NextUser(m_nMachine, user))
    return false;
  // Both kinds of model deliver the user as text, so the callers need not tell them apart.
  userText = QString::number(user.userNumber);
  return true;
}

QString CTermZkDlg::ReadTemplate(const QString& userText, int finger)
{
  QString data;
  int length = 0;
  int flag = 0;
  const quint32 number = static_cast<quint32>(LeadingInt(userText));
  // The results of the calls are not looked at; the caller goes by the text, and an empty one
  // means no template.
  if (m_bExtended)
    m_Control->GetTemplateText(m_nMachine, userText, finger, data, length);
  else if (m_nFirmware < kNewFirmware)
    m_Control->GetTemplate(m_nMachine, number, finger, data, length);
  else
    m_Control->GetTemplateFlag(m_nMachine, number, finger, flag, data, length);
  return data;
}

bool CTermZkDlg::WriteUser(const QString& userText, const QString& name, const QString& password, int privilege)
{
  if (m_bExtended)
    return m_Control->WriteUserText(m_nMachine, userText, name, password, privilege, true);
  return m_Control->WriteUser(m_nMachine, static_cast<quint32>(LeadingInt(userText)), name, password, privilege, true);
}

void CTermZkDlg::DeleteTemplate(const QString& userText, int finger)
{
  if (!m_bExtended)
    m_Control->DeleteTemplate(m_nMachine, static_cast<quint32>(LeadingInt(userText)), finger);
  else if (m_nFirmware < kNewFirmware)
    m_Control->DeleteTemplateText(m_nMachine, userText, finger);
  else
    m_Control->DeleteTemplateNew(m_nMachine, userText, finger);
}

void CTermZkDlg::WriteTemplate(const QString& userText, int finger, const QString& data)
{
  // Here the firmware decides first and the model matters below kNewFirmware alone. In
  // DeleteTemplate the model comes first, so a change to one condition cannot be copied to the
  // other.
  if (m_nFirmware >= kNewFirmware)
    m_Control->WriteTemplateNew(m_nMachine, userText, finger, 1, data);
  else if (m_bExtended)
    m_Control->WriteTemplateText(m_nMachine, userText, finger, data);
  else
    m_Control->WriteTemplate(m_nMachine, static_cast<quint32>(LeadingInt(userText)), finger, data);
}

void CTermZkDlg::WriteAccessTimes() { m_Control->WriteTimeZone(m_nMachine, 1, kAllDay); }

// Each finger's template on the terminal deleted, then written when the
// person has one; the user finished.
void CTermZkDlg::SendTemplates(const QString& userText, const QString& fileNr, int lastChunkOfFirst)
{
  const auto templates = ReadEnrolls(fileNr, lastChunkOfFirst);
  // Without an Enrolls row the loop does not start, so the templates on the terminal are not
  // deleted either.
  for (int finger = 0; templates && finger < 10; ++finger) {
    DeleteTemplate(userText, finger);
    if (!(*templates)[finger].isEmpty())
      WriteTemplate(userText, finger, (*templates)[finger]);
  }
}

bool CTermZkDlg::ReceiveUsers(const QString& termCode)
{
  m_Base.CommDlg = m_pCommDlg;
  CDbTable persons, enrolls;
  // Tables and the wider password column before any transaction.
  const bool tables = OpenOrCreateTable(persons, QStringLiteral("PersStam"))
                      && OpenOrCreateTable(enrolls, QStringLiteral("Enrolls")) && WidenPasswordColumn();
  const QString today = m_Base.Clock().Today();
  WriteLog(kDashLine);
  WriteLog(QStringLiteral("Empfange Benutzerdaten !\r\n"));
  if (!tables || !Connect(termCode))
    return false;
  if (m_Control->LoadUsers(m_nMachine)) {
    CZkemUser user;
    QString number;
    while (NextUser(user, number)) {
      // The call names no user: it gives the card of the one NextUser has just fetched and must
      // come before the next is fetched.
      const QString card = QString::number(m_Control->CardNumber(0));
      WriteLog(QStringLiteral("Benutzernr.: %1 Kartennr: %2 \r\n").arg(number.leftJustified(10), card));
      if (IsPlainNumber(number))
        StoreReceivedUser(number, card, user.password, today);
      else
        WriteLog(QStringLiteral("Benutzernummer ist keine Zahl, nicht übernommen.\r\n"));
      PumpAndTick();
    }
  }
  Disconnect();
  return true;
}

// One user from the terminal: its person found by the user number (or
// created), card and password set, templates stored; one transaction.
bool CTermZkDlg::StoreReceivedUser(const QString& number, const QString& card, const QString& password,
                                   const QString& today)
{
  const QString padded = number.trimmed().leftJustified(10);
  // Read from the terminal before the transaction begins, so the database is not held up by the
  // line. As the loop stops at the first empty finger, the index in this list is the finger's
  // number.
  std::vector<QString> templates;
  for (int finger = 0; finger < 10; ++finger) {
    const QString data = ReadTemplate(number.trimmed(), finger);
    if (IsEmptyChunk(data.left(kChunk)))
      break;
    templates.push_back(data);
  }
  // Person, card, password and templates belong together; a return before Commit leaves all of
  // them uncommitted.
  CDbTransaction transaction;
  Snapshot found;
  if (!transaction.IsOpen()
      || !theDatabase.Query(
        QStringLiteral("SELECT rec_num, `FileNr` FROM PersStam WHERE `%1` = ? ORDER BY rec_num LIMIT 1").arg(UserColumn()),
        {padded}, found))
    return false;
  CDbTable persons;
  if (!persons.Open(QStringLiteral("PersStam")))
    return false;
  QString fileNr;
  int recNo = -1;
  if (found.rows.empty()) {
    Snapshot taken;
    // The user number was not found in the user column, but another person may have it as FileNr.
    // Creating a second one would make that number ambiguous, so the user is refused.
    if (!theDatabase.Query(QStringLiteral("SELECT COUNT(*) FROM PersStam WHERE `FileNr` = ?"), {number.trimmed()}, taken)
        || LeadingInt(taken.rows.at(0).at(0).value_or(QString())) > 0) {
      WriteLog(QStringLiteral("Personalnummer %1 ist schon vergeben, Benutzer nicht übernommen.\r\n").arg(number.trimmed()));
      return false;
    }
    // The number serves as the name too, as none is passed in here.
    if (!persons.AppendRow({{QStringLiteral("FileNr"), padded},
                            {QStringLiteral("Name"), padded},
                            {UserColumn(), padded},
                            {QStringLiteral("StartCyc"), today},
                            {QStringLiteral("Time1"), QStringLiteral("1")}}))
      return false;
    WriteLog(QStringLiteral("Person %1 angelegt.\r\n").arg(number.trimmed()));
    fileNr = number.trimmed();
    recNo = persons.GetRecNo();
  } else {
    recNo = LeadingInt(found.rows[0][0].value_or(QString()));
    fileNr = found.rows[0][1].value_or(QString()).trimmed();
  }
  // An empty password is stored empty, not enciphered.
  const QString stored = password.isEmpty() ? QString() : EncipherSecret(password);
  if (!persons.GoToRecNo(recNo)
      || !persons.UpdateRow({{CardColumn(), card}, {QStringLiteral("password"), stored}}))
    return false;
  CDbTable enrolls;
  Snapshot row;
  if (!enrolls.Open(QStringLiteral("Enrolls"))
      || !theDatabase.Query(QStringLiteral("SELECT rec_num FROM Enrolls WHERE `ID` = ? ORDER BY rec_num LIMIT 1"),
                            {fileNr}, row))
    return false;
  // Either branch leaves the table on the person's row, which UpdateRow below then writes.
  if (row.rows.empty() ? !enrolls.AppendRow({{QStringLiteral("ID"), fileNr}})
                       : !enrolls.GoToRecNo(LeadingInt(row.rows[0][0].value_or(QString()))))
    return false;
  FieldValues chunks;
  // Fingers the terminal did not deliver keep what is stored. For the others, chunks beyond the
  // template's end are written empty, which removes the rest of a longer old one.
  for (size_t finger = 0; finger < templates.size(); ++finger)
    for (int chunk = 0; chunk < 6; ++chunk) // chunk 6 of finger 0 stays as it is
      chunks.emplace_back(EnrollColumn(static_cast<int>(finger), chunk), templates[finger].mid(chunk * kChunk, kChunk));
  if ((!chunks.empty() && !enrolls.UpdateRow(chunks)) || !transaction.Commit()) {
    WriteLog(QStringLiteral("Benutzer %1 konnte nicht gespeichert werden.\r\n").arg(number.trimmed()));
    return false;
  }
  return true;
}

int CTermZkDlg::SendAllUsers(const QString& termCode, const QStringList& fileNrs, bool withGroups)
{
  m_Base.CommDlg = m_pCommDlg;
  WriteLog(kDashLine);
  WriteLog(QStringLiteral("Sende Benutzerdaten !\r\n"));
  // Asked before the line is opened. Declining returns 1, since nothing failed.
  if (ShowMessage(QStringLiteral("Alle Daten werden im Terminal überschrieben!\nWollen Sie mit der Aktion fortfahren?"),
                  MB_YESNO | MB_ICONINFORMATION, QStringLiteral("Achtung"))
      == IDNO) {
    WriteLog(QStringLiteral("Aktion wurde abgebrochen!\r\n"));
    return 1;
  }
  CDbTable persons;
  if (!persons.Open(QStringLiteral("PersStam")) || !Connect(termCode))
    return 0;
  // Comes after the table and the line were opened, because what is cleared here can be restored
  // just by the loop below.
  m_Control->ClearAllUsers(m_nMachine);
  WriteAccessTimes();
  if (withGroups)
    LoadTerminalGroups();
  int result = 1;
  for (const QString& fileNr : fileNrs) {
    const std::optional<CPerson> person = ReadPerson(fileNr, UserColumn(), CardColumn());
    if (!person)
      continue;
    // Groups below 1 mean no group, and such persons go to the terminal in any case. A group
    // number beyond the array counts as not belonging.
    const bool inGroup = person->group < 1
                         || (person->group < static_cast<int>(m_Groups.size()) && m_Groups[static_cast<size_t>(person->group)]);
    if (person->disabled || (withGroups && !inGroup))
      continue;
    quint32 card = CardForTerminal(person->card);
    bool templates = ReadEnrolls(person->fileNr, 5).has_value();
    // The person is still written, but without card and templates. SendUser treats the same case
    // differently and writes no user.
    if (LeadingInt(person->userText) == 0) {
      card = 0;
      templates = false;
      WriteLog(QStringLiteral("Keine Benutzernummer für %1\r\n").arg(person->name));
    }
    // WriteUser has no argument for the card, so it is set on the control beforehand. Setting 0 as
    // well keeps the previous person's card from being carried over.
    m_Control->SetCardNumber(0, card);
    WriteLog(QStringLiteral("Benutzernr.: %1 Kartennr: %2\r\n").arg(person->userText).arg(card));
    // A failed user does not stop the others: the terminal was cleared.
    if (WriteUser(person->userText, Transliterate(person->name), DecipherSecret(person->password).value_or(QString()),
                  person->privilege)) {
      if (templates)
        SendTemplates(person->userText, person->fileNr, 5);
      int one = 1;
      m_Control->FinishUser(m_nMachine, static_cast<quint32>(LeadingInt(person->userText)), one);
    } else {
      WriteLog(QStringLiteral("Benutzer %1 konnte nicht geschrieben werden.\r\n").arg(person->userText));
      result = 0;
    }
    PumpAndTick();
  }
  Disconnect();
  return result;
}

int CTermZkDlg::SendUser(const QString& termCode, const QString& fileNr)
{
  m_Base.CommDlg = m_pCommDlg;
  WriteLog(kDashLine);
  WriteLog(QStringLiteral("Sende Benutzerdaten für %1!\r\n").arg(fileNr));
  // Looked up before Connect, so an unknown person does not open the line.
  const std::optional<CPerson> person = ReadPerson(fileNr, UserColumn(), CardColumn());
  if (!person || !Connect(termCode))
    return 0;
  quint32 card = CardForTerminal(person->card);
  bool templates = ReadEnrolls(person->fileNr, 6).has_value();
  const quint32 number = static_cast<quint32>(LeadingInt(person->userText));
  if (number == 0) {
    WriteLog(QStringLiteral("Keine Benutzernummer für %1\r\n").arg(person->name));
    card = 0;
    templates = false;
  }
  // A person with neither card nor templates is not written. The result stays 1, and the access
  // times and the closing FinishUser are sent all the same.
  if (templates || card != 0) {
    m_Control->SetCardNumber(0, card);
    if (card != 0)
      WriteLog(QStringLiteral("Benutzernr.: %1 Kartennr: %2\r\n").arg(person->userText).arg(card));
  }
  int result = 1;
  if (templates || card != 0)
    result = WriteUser(person->userText, Transliterate(person->name), DecipherSecret(person->password).value_or(QString()),
                       person->privilege)
               ? 1
               : 0;
  if (result == 1) {
    WriteAccessTimes();
    if (templates) {
      // The user number was journalled above only together with a card, so it is made up for here
      // when there are just templates.
      if (card == 0)
        WriteLog(QStringLiteral("Benutzernr.: %1\r\n").arg(person->userText));
      SendTemplates(person->userText, person->fileNr, 6);
    }
    int one = 1;
    m_Control->FinishUser(m_nMachine, number, one);
  }
  Disconnect();
  return result;
}
