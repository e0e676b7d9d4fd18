/*
 * Chooses, at each request, between simulated terminal libraries and absent ones whose calls fail.
 * Simulated makes the choice from the profile and, on its first positive answer, fills the
 * simulators from the demo folder before any caller gets one. The four library functions hand out
 * shared static objects, while MakeZkem and MakeZkfpengx give each caller an object of its own. A
 * mutex and a flag keep the loading to one run until ResetTerminalLibraries clears the flag.
 */
#include "platform/TerminalLibraries.h"

#include "platform/Profile.h"
#include "platform/SimBbs.h"
#include "platform/SimDatafox.h"
#include "platform/SimRac2000.h"
#include "platform/SimTimeboy.h"
#include "platform/SimZkem.h"
#include "platform/SimZkfpengx.h"

#include <QMutex>
#include <QMutexLocker>

// Only the exact value "simulated", in lower case, selects the simulators; a missing or different
// value selects the absent libraries.
const char* const kLibrariesSetting = "Terminals/Libraries";
// Read only when the demo devices are due to be loaded; an empty value leaves the simulators
// without them.
const char* const kDemoFolderSetting = "Terminals/DemoFolder";

namespace {
// Builds one line for the user, ending in CR LF so that texts can be joined. For "RAC2000" it
// reads: Bibliothek RAC2000 fehlt (Einstellung "Terminals/Libraries"). Both arguments go in with
// one arg call, so a percent sign in the first is not taken for a place marker.
QString AbsenceText(const char* library)
{
  return QStringLiteral("Bibliothek %1 fehlt (Einstellung \"%2\").\r\n")
    .arg(QString::fromLatin1(library), QString::fromLatin1(kLibrariesSetting));
}

// The program has no maker's library: every call fails, and Absence says why.
class CAbsentRac2000 : public IRac2000Library {
public:
  QString Absence() const override { return AbsenceText("RAC2000"); }
  // The channel argument is left as the caller had it, so only the return value tells that no
  // channel was opened.
  int hacOpenChannel(const QString&, int, int&) override { return kRacFailed; }
  int hacPolling(int, int, QByteArray&, int& count, int, int, int) override
  {
    // Set even on failure, so that a caller looping over count handles no bookings.
    count = 0;
    return kRacFailed;
  }
  int hacSetDateTime(int, const QString&, const QString&, int, int) override { return kRacFailed; }
  int hacDelCard(int, const QString&, int, int, int) override { return kRacFailed; }
  int hacAddCard(int, const QString&, int, const QString&, int, int, int, int, int) override { return kRacFailed; }
  void hacCloseChannel(int) override {}
};

// Failure is 0 in these calls, except for DFCComSetTime, which fails with -1. A method added here
// needs the failure value of its own call, since a wrong one would look like success.
class CAbsentDatafox : public IDatafoxLibrary {
public:
  QString Absence() const override { return AbsenceText("Datafox (DFComDLL)"); }
  int DFCLogOn(const QString&) override { return 0; }
  void DFCLogOff() override {}
  int DFCComInit(int) override { return 0; }
  int DFCComOpen(int, const QString&) override { return 0; }
  int DFCComOpenIV(int, int, int, const QString&, int, int) override { return 0; }
  void DFCComClose(int) override {}
  int DFCComSetTime(int, int, const QByteArray&) override { return -1; }
  int DFCCheckAE(int, int) override { return 0; }
  int DFCComCollectData(int, int, int&) override { return 0; }
  int DFCComGetDatensatz(int, QByteArray&, int& length, int&) override
  {
    // No record was read, so the length must not keep a value from an earlier call; the buffer
    // itself is not touched.
    length = 0;
    return 0;
  }
  int DFCComSendMessage(int, int, int, int, int, const QString&, int) override { return 0; }
  int DFCClearEntranceListBuffer(int, int) override { return 0; }
  int DFCMakeEntranceList(int, int, int, int, const QByteArray&, int&) override { return 0; }
  int DFCLoadEntranceList(int, int, int, int&) override { return 0; }
  int DFCClrListenBuffer(int) override { return 0; }
  int DFCMakeListe(int, int, int, int, const QByteArray&, int) override { return 0; }
  int DFCLoadListen(int, int, int&) override { return 0; }
  int DFCSetupLaden(int, int, const QString&, int&) override { return 0; }
};

// Uses 0 for failure like the Datafox class, but TBCDatCopy returns -1. The reference arguments
// are not written, so callers find in them what they put there.
class CAbsentTimeboy : public ITimeboyLibrary {
public:
  QString Absence() const override { return AbsenceText("Timeboy (TbCom)"); }
  void TBCSetLogOn() override {}
  void TBCSetLogOff() override {}
  int TBCComInit(int) override { return 0; }
  int TBCComOpen(const QString&) override { return 0; }
  void TBCNurTbIIOn() override {}
  void TBCComClose() override {}
  int TBCSetDateTime(int, int&, const QByteArray&) override { return 0; }
  int TBCCheckTB(int, int&) override { return 0; }
  int TBCLoadDaten(int, int&) override { return 0; }
  // No records are waiting, so a loop up to this count never reaches TBCDatCopy.
  int TBCDatCnt() override { return 0; }
  int TBCDatCopy(int, QByteArray&) override { return -1; }
  int TBCClrDaten(int, int&) override { return 0; }
  int TBCMessage(int, const QString&, int&) override { return 0; }
  int TBCClrListenBuffer() override { return 0; }
  int TBCMakeListe(int, int, int, const QByteArray&, int) override { return 0; }
  int TBCLoadListen(int, int&) override { return 0; }
};

// Here the sense is reversed: 1 is the failure, where the Datafox and Timeboy classes mostly use
// 0. Copying a return value between these classes would turn a failure into a success.
class CAbsentBbs : public IBbsLibrary {
public:
  QString Absence() const override { return AbsenceText("TMR (BBSDLL32)"); }
  void Ordinal9() override {}
  void Ordinal28() override {}
  qint16 Ordinal2(quint8) override { return 1; }
  qint16 Ordinal3(quint8) override { return 1; }
  qint16 Ordinal130(quint8, quint8) override { return 1; }
  qint16 Ordinal131(quint8, quint8) override { return 1; }
  qint16 Ordinal153(quint8, quint8, quint8, CBbsRead& read) override
  {
    // Replaces whatever the caller's object held with a default one, so no earlier read can be
    // taken for a new one.
    read = CBbsRead{};
    return 1;
  }
  qint16 Ordinal154(CBbsRead& read) override
  {
    read = CBbsRead{};
    return 1;
  }
  qint16 Ordinal134(quint8) override { return 1; }
  qint16 Ordinal135(quint8, quint8, quint8, quint8) override { return 1; }
  qint16 Ordinal157(quint8, quint8, quint8, const QByteArray&, quint8) override { return 1; }
  qint16 Ordinal138(quint8, quint8, quint8, qint16& count) override
  {
    count = 0;
    return 1;
  }
  qint16 Ordinal148(quint8, quint8) override { return 1; }
  qint16 Ordinal146(quint8, quint8, const QByteArray&) override { return 1; }
};

// Without the terminal control every open fails; the other calls find no
// connection.
class CAbsentZkem : public CZkem {
public:
  QString Absence() const override { return AbsenceText("Terminal-Steuerelement (CZkem)"); }
  bool OpenSerial(int, int, int) override { return false; }
  bool OpenNetwork(const QString&, int) override { return false; }
  void Close() override {}
  bool IsExtendedModel(int) override { return false; }
  // Like the other reading calls of this class, it leaves its reference arguments unchanged; they
  // mean nothing after false.
  bool GetModel(int, QString&) override { return false; }
  bool GetFirmware(int, QString&) override { return false; }
  bool LoadLogRecords(int) override { return false; }
  // False also ends a loop over the records before its first pass.
  bool NextLogRecordText(int, CZkemLogRecord&) override { return false; }
  bool NextLogRecord(int, CZkemLogRecord&, int&) override { return false; }
  bool EraseLogRecords(int) override { return false; }
  bool SyncClock(int) override { return false; }
  bool ReadDaylightSaving(int, int&, QString&, QString&) override { return false; }
  bool WriteDaylightSaving(int, int, const QString&, const QString&) override { return false; }
  bool AfterDaylightSaving(int) override { return false; }
  bool DefineFunctionKey(int, int, int, const QString&, int, const QString&) override { return false; }
  void SetBookingEvent(BookingEvent) override {}
  bool EnableEvents(int, int) override { return false; }
  bool ShowText(const QString&, int, int) override { return false; }
  bool ShowShortText(int, int, const QString&) override { return false; }
  bool ClearMessages(int) override { return false; }
  bool ClearMessageLinks(int) override { return false; }
  bool WriteMessage(int, int, int, int, const QString&, const QString&) override { return false; }
  bool WriteMessageEx(int, int, int, int, const QString&, const QString&, int) override { return false; }
  bool LinkMessageText(int, const QString&, int) override { return false; }
  bool LinkMessage(int, quint32, int) override { return false; }
  bool LoadUsers(int) override { return false; }
  bool NextUserText(int, CZkemUser&) override { return false; }
  bool NextUser(int, CZkemUser&) override { return false; }
  quint32 CardNumber(int) override { return 0; }
  void SetCardNumber(int, quint32) override {}
  bool GetTemplateText(int, const QString&, int, QString&, int&) override { return false; }
  bool GetTemplateFlag(int, quint32, int, int&, QString&, int&) override { return false; }
  bool GetTemplate(int, quint32, int, QString&, int&) override { return false; }
  bool ClearAllUsers(int) override { return false; }
  bool WriteUserText(int, const QString&, const QString&, const QString&, int, bool) override { return false; }
  bool WriteUser(int, quint32, const QString&, const QString&, int, bool) override { return false; }
  bool WriteTimeZone(int, int, const QString&) override { return false; }
  bool DeleteTemplateText(int, const QString&, int) override { return false; }
  bool DeleteTemplateNew(int, const QString&, int) override { return false; }
  bool DeleteTemplate(int, quint32, int) override { return false; }
  bool WriteTemplateText(int, const QString&, int, const QString&) override { return false; }
  bool WriteTemplateNew(int, const QString&, int, int, const QString&) override { return false; }
  bool WriteTemplate(int, quint32, int, const QString&) override { return false; }
  bool FinishUser(int, quint32, int&) override { return false; }
};

// Without the fingerprint engine its start fails; nothing else happens.
class CAbsentZkfpengx : public CZkfpengx {
public:
  QString Absence() const override { return AbsenceText("Fingerabdruck-Steuerelement (CZkfpengx)"); }
  // Any value but 0 is a failure; the simulated engine returns 1 when no reader is attached.
  long InitEngine() override { return -1; }
  void SetAlgorithmVersion(const QString&) override {}
  QString AlgorithmVersion() const override { return {}; }
  void SetEnrollCount(int) override {}
  int EnrollCount() const override { return 0; }
  int SensorCount() const override { return 0; }
  void BeginEnroll() override {}
  int ImageWidth() const override { return 0; }
  int ImageHeight() const override { return 0; }
  void PrintImageAt(CFpCanvas&, int, int, int, int, quint32) override {}
  QString TemplateText(const QString&) override { return {}; }
  void EndEnroll() override {}
  void SetImageEvent(ImageEvent) override {}
  void SetEnrollEvent(EnrollEvent) override {}
};

// Guards g_demoLoaded and is held for the whole loading, so a second thread waits until the demo
// devices are in place.
QMutex g_demoMutex;
bool g_demoLoaded = false;

// Reads the setting afresh on each call, so a change takes effect at the next request. References
// and objects handed out earlier stay of the kind they were.
bool Simulated()
{
  const auto profile = ApplicationProfile();
  // Returns before the flag is touched: requests made while the simulators are off do not use up
  // the one loading.
  if (profile->value(QString::fromLatin1(kLibrariesSetting)).toString() != QLatin1String("simulated"))
    return false;
  QMutexLocker lock(&g_demoMutex);
  if (!g_demoLoaded) {
    // Set before the folder is looked at, so an empty folder setting counts as loaded too, and a
    // folder entered later is read only after ResetTerminalLibraries.
    g_demoLoaded = true;
    const QString folder = profile->value(QString::fromLatin1(kDemoFolderSetting)).toString();
    if (!folder.isEmpty()) {
      // The lock is held here and is not recursive, so a loader must not ask for a library through
      // the functions below. The fingerprint engine has no files and starts with its default
      // reader.
      CSimRac2000::LoadFolder(folder);
      CSimZkem::LoadFolder(folder);
      CSimDatafox::LoadFolder(folder);
      CSimTimeboy::LoadFolder(folder);
      CSimBbs::LoadFolder(folder);
    }
  }
  return true;
}
} // namespace

IRac2000Library& Rac2000Library()
{
  // Both objects are built on the first call, whichever is chosen, and live until the program
  // ends, so the returned reference stays valid.
  static CAbsentRac2000 absent;
  static CSimRac2000 simulated;
  // The cast gives both branches a common type; the two classes are siblings and do not convert to
  // each other.
  return Simulated() ? static_cast<IRac2000Library&>(simulated) : absent;
}

IDatafoxLibrary& DatafoxLibrary()
{
  static CAbsentDatafox absent;
  static CSimDatafox simulated;
  return Simulated() ? static_cast<IDatafoxLibrary&>(simulated) : absent;
}

ITimeboyLibrary& TimeboyLibrary()
{
  static CAbsentTimeboy absent;
  static CSimTimeboy simulated;
  return Simulated() ? static_cast<ITimeboyLibrary&>(simulated) : absent;
}

IBbsLibrary& BbsLibrary()
{
  static CAbsentBbs absent;
  static CSimBbs simulated;
  return Simulated() ? static_cast<IBbsLibrary&>(simulated) : absent;
}

// Each call makes a new control, because a control holds its own connection and reading state; the
// simulated devices behind them are shared.
std::unique_ptr<CZkem> MakeZkem()
{
  if (Simulated())
    return std::make_unique<CSimZkem>();
  return std::make_unique<CAbsentZkem>();
}

std::unique_ptr<CZkfpengx> MakeZkfpengx()
{
  if (Simulated())
    return std::make_unique<CSimZkfpengx>();
  return std::make_unique<CAbsentZkfpengx>();
}

// Turns the firmware text into a whole number for comparing: "Ver 6.60 Apr 28 2011" gives 660.
// Text without a number at that place gives 0, which compares as older than any real version.
int FirmwareNumber(const QString& firmwareText)
{
  return static_cast<int>(firmwareText.mid(4, 5).toDouble() * 100 + 1e-6);
}

// Makes the next simulated request read the demo folder again. It removes no devices from the
// simulators; their own Clear functions are separate.
void ResetTerminalLibraries()
{
  QMutexLocker lock(&g_demoMutex);
  g_demoLoaded = false;
}
