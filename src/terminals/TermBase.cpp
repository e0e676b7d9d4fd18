/*
 * Holds the part of the terminal driver that needs no line: the card owner's lookup, the journals,
 * the clock, the cancel check and the job text. Text for the journals goes to the log and, where a
 * dialog is linked, to its status list as well. The journals opened here stay open until they are
 * closed or opened anew.
 */
#include "terminals/TermBase.h"

#include "common/data/TableColumns.h"
#include "common/format/DateUtil.h"
#include "platform/Journal.h"
#include "platform/Signals.h"
#include "platform/TextCodec.h"
#include "terminals/CalcEngine.h"
#include "terminals/TermClock.h"
#include "terminals/TermCommLink.h"

CTermBase::CTermBase() : m_pClock(&SystemClock()) {}

// Defined here because the header only declares the calculation engine, and its unique_ptr needs
// the full type to delete it.
CTermBase::~CTermBase() = default;

int CTermBase::SendFunctionCodes(QString& /*code*/) { return 1; }

QString& CTermBase::FindCardOwner(const QString& card, QString& person, int& inJob)
{
  // Cleared before the card is looked at, so person and card must not be the same string.
  person.clear();
  // An empty card (all zeros) would match every person without a card.
  if (card.isEmpty())
    return person;
  CDbTable persons;
  if (persons.Open(QStringLiteral("PersStam")) && persons.SetIndex(QStringLiteral("TCardNr")) && persons.Seek(card)) {
    person = persons.GetField(QStringLiteral("FileNr"));
    inJob = persons.GetField(QStringLiteral("InJob")).startsWith(QLatin1Char('T')) ? 1 : 0;
  }
  return person;
}

void CTermBase::WriteLog(const QString& text)
{
  AppendJournalText(text);
  if (CommDlg)
    CommDlg->AddStatusLines(text);
}

void CTermBase::WriteDataLog(const QByteArray& records)
{
  AppendToLogFile(DataJournalFileName(), records);
  if (CommDlg)
    CommDlg->AddStatusLines(FromCp1252(records));
}

void CTermBase::ResetAck() { AckDigit = '0'; }

// The leading colons call the free function; without them the method would call itself.
QString& CTermBase::TrimLeadingBlanks(QString& text) { return ::TrimLeadingBlanks(text); }

QString& CTermBase::TrimLeadingZeros(QString& text) { return ::TrimLeadingZeros(text); }

int CTermBase::BuildMessageRecord(QByteArray& /*buffer*/) { return 0; }

// A start value of 0 stands for a clock that was not started.
qint64 CTermBase::GetClock() { return ClockStart != 0 ? m_pClock->Seconds() : 0; }

int CTermBase::StartClock()
{
  ClockStart = m_pClock->Seconds();
  return 1;
}

bool CTermBase::PumpAndCheckCancel()
{
  if (StopRequested())
    return true;
  if (!CommDlg)
    return false;
  // Events are handled before the question, so an abort waiting among them counts in this call.
  // CancelRead is not reset here: once set, later calls with a dialog return true as well.
  CommDlg->Pump();
  if (CommDlg->IsCancelled())
    CancelRead = true;
  return CancelRead;
}

bool CTermBase::OpenJournal()
{
  // Closed first, because a QFile must not get a new name while it is open.
  CloseJournal();
  Journal.setFileName(JournalPath());
  return Journal.open(QIODevice::Append | QIODevice::Unbuffered);
}

void CTermBase::CloseJournal() { Journal.close(); }

QString CTermBase::JournalStamp() const
{
  // Date and time come from one reading, so a stamp made at midnight cannot join the old date with
  // the new time.
  const QDateTime now = m_pClock->Now();
  return DateToDisplay(now.toString(QStringLiteral("yyyyMMdd"))) + QLatin1Char(' ')
         + now.toString(QStringLiteral("HH:mm:ss "));
}

void CTermBase::JournalWrite(const QString& text)
{
  // Without an open journal the status list gets nothing either. For the list, CR LF is first
  // reduced to LF; otherwise an existing CR LF would end up as CR CR LF.
  if (!Journal.isOpen())
    return;
  Journal.write(ToCp1252(text));
  // The status list takes a line as finished only at CR LF; the file keeps its LF.
  if (CommDlg)
    CommDlg->AddStatusLines(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                                .replace(QLatin1Char('\n'), QStringLiteral("\r\n")));
}

QString CTermBase::DataJournalFileName() const
{
  return QStringLiteral("db") + m_pClock->CurrentMonth() + QStringLiteral(".txt");
}

bool CTermBase::OpenDataJournal()
{
  CloseDataJournal();
  DataJournal.setFileName(LogFolder() + QLatin1Char('/') + DataJournalFileName());
  return DataJournal.open(QIODevice::Append | QIODevice::Unbuffered);
}

void CTermBase::CloseDataJournal() { DataJournal.close(); }

std::optional<QString> CTermBase::BuildJobStr(int functionCode, const QString& jobPart, JobPlacement placement) const
{
  // The range is tested before the index is used: codes 0 to 99 have a place, which may still be
  // without a layout.
  if (functionCode < 0 || functionCode >= static_cast<int>(JobLayouts.size()) || !JobLayouts[functionCode])
    return std::nullopt;
  return BuildJobText(jobPart, placement(*JobLayouts[functionCode], JobFields)).jobStr;
}

// From here on BuildJobStr gives nothing for any code until layouts are set again.
void CTermBase::ReleaseJobLayouts() { JobLayouts.fill(std::nullopt); }

// The imports of booking files and of an outside attendance database are
// not connected yet; they report failure.

