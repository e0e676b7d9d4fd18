// The connection to one terminal: a direct serial line, a serial line with
// a dial-up modem, or TCP; and the one read primitive of the native protocol.

#include "terminals/TermBase.h"

#include "common/format/TextUtil.h"
#include "platform/TextCodec.h"
#include "terminals/ComParams.h"
#include "terminals/TermClock.h"
#include "terminals/TermCommLink.h"

namespace {
// "COM1:9600,n,8,1" from the port's ComParam row; the port name alone when
// it has none, which keeps the port's own settings.
QString DeviceControlText(const QString& portName)
{
  // A row with 9600 baud, parity 1, 8 data bits and 1 stop bit gives "COM1:9600,e,8,1". A parity
  // value other than 1 or 2 becomes "n".
  ComParamRow row;
  if (!ReadComParam(portName, row))
    return portName;
  const QLatin1String parity(row.parity == 1 ? "e" : row.parity == 2 ? "o" : "n");
  return QStringLiteral("%1:%2,%3,%4,%5").arg(portName).arg(row.baudRate).arg(parity).arg(row.dataBits).arg(row.stopBits);
}
} // namespace

// Returns 1 when the line stands and 0 when it does not. When a definition is found, the caller's
// code is overwritten with its TermNr. Without one the port name stays empty, and a serial open
// then fails because an empty name has no device path.
int CTermBase::Open(QString& code)
{
  WorkTable.Open(QStringLiteral("PersStam"));
  WorkTable.Close();
  QString portName;
  QString deviceControl;
  if (const std::optional<CTermDefinition> definition = LookUpDefinition(code)) {
    portName = definition->interfaceName.trimmed();
    deviceControl = DeviceControlText(portName);
  }
  OpenJournal();
  JournalWrite(JournalStamp() + QStringLiteral("Initialisiere Terminal ") + code + QStringLiteral(".\n"));
  // After a successful lookup code holds TermNr, so the address is the leading number of TermNr
  // and not of the code passed in.
  TermAddress = LeadingInt(code);
  // Must be set before the connection is opened: OpenTcp, OpenSerial and DialAttempt derive the
  // read time-out from it.
  TimeoutSeconds = 5;
  AckDigit = '0';
  Retries = 0;
  FrameSent = false;
  const bool connected = Telephon.startsWith(QLatin1String("IP=")) ? OpenTcp() : OpenSerial(portName, deviceControl);
  // The check is installed only once the line stands, so reads made while dialling are not cut
  // short by a cancel; in that phase the retry pause asks for it.
  if (connected)
    Port->SetCancelCheck([this] { return PumpAndCheckCancel(); });
  // A failed dial has already gone through Close, which ends the journal; this branch serves
  // failures that left it open.
  if (!connected && Journal.isOpen()) {
    JournalWrite(QStringLiteral("Initialisierung fehlgeschlagen !\n"));
    CloseJournal();
  }
  return connected ? 1 : 0;
}

// On a miss neither the members nor code are touched.
std::optional<CTermBase::CTermDefinition> CTermBase::LookUpDefinition(QString& code)
{
  CDbTable terminals;
  if (!terminals.Open(QStringLiteral("TermDef")) || !terminals.SetIndex(QStringLiteral("TCode")) || !terminals.Seek(code))
    return std::nullopt;
  TermCode = code;
  Telephon = terminals.GetField(QStringLiteral("Telephon"));
  TermNr = terminals.GetField(QStringLiteral("TermNr"));
  TermTypeNo = terminals.GetField(QStringLiteral("TermType")).toInt();
  // TermCode has to be taken first, since this replaces the search key.
  code = TermNr;
  return CTermDefinition{terminals.GetField(QStringLiteral("port")).toInt(), terminals.GetField(QStringLiteral("Name")),
                         terminals.GetField(QStringLiteral("Interface"))};
}

bool CTermBase::OpenTcp()
{
  // Drops the three characters of "IP=", so the rest, trimmed, is the host.
  Port = OpenTcpTransport(Telephon.mid(3).trimmed(), NativeTcpPort());
  if (CommDlg)
    CommDlg->SetConnected(true);
  if (Port)
    SetReadTotalConstant(TimeoutSeconds * TransportTimings().second);
  return Port != nullptr;
}

bool CTermBase::OpenSerial(const QString& portName, const QString& deviceControl)
{
  Port = OpenSerialTransport(portName, deviceControl);
  if (!Port) {
    if (CommDlg)
      CommDlg->SetConnected(false);
    return false;
  }
  Port->SetTimeouts(TransportTimings().Initial());
  // Discards bytes left on the line, one at a time, so that they are not taken for the first
  // reply. The loop ends with a read that times out empty, so it runs under the initial time-outs,
  // before the reply time-out is set below.
  while (!Port->Read(1).isEmpty()) {
  }
  SetReadTotalConstant(TimeoutSeconds * TransportTimings().second);
  // An empty Telephon or one with a leading blank means a direct line. A number whose modem
  // settings cannot be loaded also counts as open, without dialling.
  const bool directLine = Telephon.isEmpty() || Telephon.startsWith(QLatin1Char(' '));
  if (directLine || !ModemSettings.Load(ModemSettingsPath())) {
    if (directLine && CommDlg)
      CommDlg->SetConnected(false);
    return true;
  }
  return DialModem();
}

bool CTermBase::DialModem()
{
  // Set before the first attempt, so that Close hangs up the modem even when no attempt succeeded.
  ModemDialled = true;
  const int retryCount = ModemSettings.Number(CModemSettings::RetryCount);
  // The count is of repeats, not of dials: a RetryCount of 2 allows three attempts.
  for (int attempt = 0; attempt <= retryCount; ++attempt)
    if (DialAttempt())
      return true;
  JournalWrite(QStringLiteral("Modem konnte nicht angewählt werden!\n"));
  Close();
  return false;
}

bool CTermBase::DialAttempt()
{
  // The dialog's connected flag, set just below, marks an earlier dial. The first dial therefore
  // skips the pause, and without a dialog there is none at all.
  if (CommDlg && CommDlg->IsConnected() && !WaitRetryPause())
    return false;
  if (CommDlg)
    CommDlg->SetConnected(true);
  SetReadTotalConstant(ModemSettings.Number(CModemSettings::ConnectTimeout) * TransportTimings().second);
  const bool connected = SendInitCommands() && DialNumber();
  // Restored after success and failure alike, because the constant stays in the port and would
  // otherwise govern later reads too.
  SetReadTotalConstant(TimeoutSeconds * TransportTimings().second);
  return connected;
}

// The repeat pause before every dial after the first of a dialog run; a
// cancel ends it and fails the attempt.
bool CTermBase::WaitRetryPause()
{
  // TimerElapsed becomes true only when the whole pause has passed; a cancel during it leaves it
  // false.
  TimerElapsed = false;
  constexpr int kStep = 10;
  for (int left = ModemSettings.Number(CModemSettings::RetryPause) * TransportTimings().second; left > 0; left -= kStep) {
    if (PumpAndCheckCancel())
      return false;
    // Short steps keep the dialog responsive. With 25 ms left the waits are 10, 10 and 5.
    Clock().Wait(std::min(left, kStep));
  }
  TimerElapsed = true;
  return !PumpAndCheckCancel();
}

bool CTermBase::SendInitCommands()
{
  const CModemSettings::Field commands[] = {CModemSettings::Init1, CModemSettings::Init2, CModemSettings::Init3};
  for (int i = 0; i < 3; ++i) {
    if (ModemSettings.IsEmptyCommand(commands[i]))
      continue;
    const QByteArray command = ModemSettings.Command(commands[i]);
    WriteFrame(command);
    // Leaves room for the echo of the command plus 30 bytes: a command of 4 bytes asks for up to
    // 34. The content of the answer is only journalled; a time-out is what fails the sequence.
    if (Receive(static_cast<quint8>(command.size() + 30)) == StepTimeout) {
      JournalWrite(QStringLiteral("Timeout nach %1. Init-String\n").arg(i + 1));
      return false;
    }
    JournalWrite(QStringLiteral("%1. Init-String Rückgabewert %2\n").arg(i + 1).arg(FromCp1252(Reply())));
  }
  return true;
}

// A modem that answers within two seconds has sent its echo or a note: the
// connect message is read once more. Either answer may hold "CONNECT" (a
// modem without echo connects at once).
bool CTermBase::DialNumber()
{
  // The search starts at index 1, and what follows the blank is cut off: "123 x" becomes "123".
  // The shortened number stays in Telephon for further attempts.
  const qsizetype blank = Telephon.indexOf(QLatin1Char(' '), 1);
  if (blank >= 0)
    Telephon = Telephon.left(blank);
  const QByteArray dial = ModemSettings.DialString(Telephon);
  JournalWrite(QStringLiteral("Wählstring %1\n").arg(FromCp1252(dial)));
  WriteFrame(dial);
  const qint64 start = GetClock();
  Receive(static_cast<quint8>(dial.size() + 20));
  QByteArray answer = Reply();
  // The clock counts whole seconds, so a difference of 0 or 1 triggers the second read. Receive
  // overwrites Frame, hence the first answer is kept and the second appended; a "CONNECT" split
  // between the two is still found.
  if (GetClock() - start < 2) {
    JournalWrite(QStringLiteral("sofortige Rückgabe von %1\n").arg(FromCp1252(answer)));
    Receive(20);
    answer += Reply();
  }
  if (answer.contains("CONNECT"))
    return true;
  JournalWrite(QStringLiteral("Fehlerstring: ") + FromCp1252(answer) + QLatin1Char('\n'));
  return false;
}

// Hanging up needs the port, so it comes before the reset. A repeated call finds no port and a
// closed journal and does nothing more.
void CTermBase::Close()
{
  if (ModemDialled && Port)
    HangUp();
  ModemDialled = false;
  Port.reset();
  if (Journal.isOpen()) {
    JournalWrite(JournalStamp() + QStringLiteral("Schliesse Verbindung Terminal ") + TermNr + QStringLiteral(".\n"));
    CloseJournal();
  }
}

// The modem wants two quiet seconds around its escape sequence.
void CTermBase::HangUp()
{
  SetReadTotalConstant(TransportTimings().second);
  // LastActivity moves with each successful write and each read that brought bytes. If it is 10,
  // the escape sequence goes out once the clock reads 12; a clock that reads 0 ends the wait.
  const qint64 until = LastActivity + 2;
  while (GetClock() != 0 && GetClock() < until)
    Clock().Wait(50);
  WriteFrame(ModemSettings.Raw(CModemSettings::EscapeSequence));
  // The modem's answers are not evaluated here; the read gives it up to one second before the next
  // command.
  Receive(10);
  WriteFrame(ModemSettings.Command(CModemSettings::HangUp));
  Receive(10);
}

// Returns StepReply as soon as there is at least one byte, so a reply may be shorter than
// maxBytes; BytesRead holds its length. Without a port the read counts as empty and ends as a
// cancel or a time-out.
int CTermBase::Receive(quint8 maxBytes)
{
  // Clearing first keeps bytes of a longer earlier reply from showing behind a shorter new one.
  Frame.fill('\0');
  const QByteArray data = Port ? Port->Read(maxBytes) : QByteArray();
  BytesRead = static_cast<quint32>(data.size());
  Frame.replace(0, data.size(), data);
  if (!data.isEmpty()) {
    LastActivity = GetClock();
    return StepReply;
  }
  // Cancelled while waiting: no time-out of the terminal.
  if (CancelRead)
    return StepEnd;
  JournalWrite(JournalStamp() + QStringLiteral("Timeout.\n"));
  if (CommDlg)
    CommDlg->TickBusyIcon(0);
  return StepTimeout;
}

bool CTermBase::WriteFrame(const QByteArray& frame)
{
  if (!Port || !Port->Write(frame))
    return false;
  LastActivity = GetClock();
  return true;
}

// Changes the constant part alone; the byte gap, the multiplier and the write limits keep their
// values. Does nothing without a port.
void CTermBase::SetReadTotalConstant(int milliseconds)
{
  if (!Port)
    return;
  CPortTimeouts timeouts = Port->Timeouts();
  timeouts.readTotalConstant = milliseconds;
  Port->SetTimeouts(timeouts);
}
