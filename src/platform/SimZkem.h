#pragma once
// Simulated type-16 terminals behind the terminal control: devices in
// memory keyed by connection ("COM<port>" or "<address>:<tcp port>") and
// terminal number, shared by every control object and locked inside. A
// device answers only the variants of like calls its model and firmware
// take (text calls on extended models; templates by firmware below or from
// 660), as the real terminals do. Bookings leave a device only by
// EraseLogRecords. Tests install devices, script faults, inject bookings
// (event 17 for the controls whose events are enabled) and read the devices
// and the call log.

#include "platform/SimFaults.h"
#include "platform/Zkem.h"

#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QObject;

struct CSimZkemUser {
  QString number; // the user number as digits
  QString name;
  QString password;
  int privilege = 0;
  bool enabled = true;
  quint32 card = 0;
  std::map<int, QString> templates; // by finger
};

struct CSimZkemKey {
  int state = 0, code = 0;
  QString name;
  QString time;
};

struct CSimZkemDevice {
  QString connection = QStringLiteral("COM1");
  int number = 1;
  QString model = QStringLiteral("KVR200");
  bool extended = false;
  QString firmware = QStringLiteral("Ver 6.60 Apr 28 2011");
  std::vector<CZkemLogRecord> records; // oldest first
  std::vector<CSimZkemUser> users;
  int dstMode = 1;
  QString dstStart = QStringLiteral("03-31 02:00"), dstEnd = QStringLiteral("10-27 03:00");
  std::map<int, CSimZkemKey> keys;
  std::map<int, QString> timeZones;
  QStringList texts; // display texts and messages, as "call:text"
  int clockSyncs = 0;
  CSimFaults faults; // unreachable: opens fail; slowMs: every call waits
  int calls = 0;
};

class CSimZkem : public CZkem {
public:
  CSimZkem();
  ~CSimZkem() override;

  bool OpenSerial(int port, int machine, int speed) override;
  bool OpenNetwork(const QString& address, int tcpPort) override;
  void Close() override;
  bool IsExtendedModel(int machine) override;
  bool GetModel(int machine, QString& model) override;
  bool GetFirmware(int machine, QString& firmware) override;
  bool LoadLogRecords(int machine) override;
  bool NextLogRecordText(int machine, CZkemLogRecord& record) override;
  bool NextLogRecord(int machine, CZkemLogRecord& record, int& reserved) override;
  bool EraseLogRecords(int machine) override;
  bool SyncClock(int machine) override;
  bool ReadDaylightSaving(int machine, int& mode, QString& start, QString& end) override;
  bool WriteDaylightSaving(int machine, int mode, const QString& start, const QString& end) override;
  bool AfterDaylightSaving(int machine) override;
  bool DefineFunctionKey(int key, int state, int code, const QString& name, int flag, const QString& time) override;
  void SetBookingEvent(BookingEvent handler) override;
  bool EnableEvents(int machine, int mask) override;
  bool ShowText(const QString& text, int row, int seconds) override;
  bool ShowShortText(int row, int column, const QString& text) override;
  bool ClearMessages(int machine) override;
  bool ClearMessageLinks(int machine) override;
  bool WriteMessage(int machine, int number, int length, int tag, const QString& start, const QString& text) override;
  bool WriteMessageEx(int machine, int number, int length, int tag, const QString& start, const QString& text,
                      int kind) override;
  bool LinkMessageText(int machine, const QString& user, int number) override;
  bool LinkMessage(int machine, quint32 user, int number) override;
  bool LoadUsers(int machine) override;
  bool NextUserText(int machine, CZkemUser& user) override;
  bool NextUser(int machine, CZkemUser& user) override;
  quint32 CardNumber(int index) override;
  void SetCardNumber(int index, quint32 card) override;
  bool GetTemplateText(int machine, const QString& user, int finger, QString& data, int& length) override;
  bool GetTemplateFlag(int machine, quint32 user, int finger, int& flag, QString& data, int& length) override;
  bool GetTemplate(int machine, quint32 user, int finger, QString& data, int& length) override;
  bool ClearAllUsers(int machine) override;
  bool WriteUserText(int machine, const QString& user, const QString& name, const QString& password, int privilege,
                     bool enabled) override;
  bool WriteUser(int machine, quint32 user, const QString& name, const QString& password, int privilege,
                 bool enabled) override;
  bool WriteTimeZone(int machine, int index, const QString& times) override;
  bool DeleteTemplateText(int machine, const QString& user, int finger) override;
  bool DeleteTemplateNew(int machine, const QString& user, int finger) override;
  bool DeleteTemplate(int machine, quint32 user, int finger) override;
  bool WriteTemplateText(int machine, const QString& user, int finger, const QString& data) override;
  bool WriteTemplateNew(int machine, const QString& user, int finger, int flag, const QString& data) override;
  bool WriteTemplate(int machine, quint32 user, int finger, const QString& data) override;
  bool FinishUser(int machine, quint32 user, int& value) override;

  // Adds a device (or replaces the one under its key).
  static void Install(const CSimZkemDevice& device);
  static bool Edit(const QString& connection, int number, const std::function<void(CSimZkemDevice&)>& change);
  static CSimZkemDevice Device(const QString& connection, int number);
  // A booking made at the terminal: kept in its records, and reported by
  // event 17 to every control connected to it with events enabled. A flag
  // other than 0 reports an identification the terminal refused, which it
  // does not keep.
  static void InjectBooking(const QString& connection, int number, const CZkemLogRecord& record, int flag = 0);
  // Every call with its arguments, in order, as "name arg,arg,...".
  static QStringList Calls();
  static void Clear();
  // Loads "*.zk" files: "terminal CONNECTION NUMBER", then "model TEXT",
  // "firmware TEXT", "extended", "booking USER STATE YYYY-MM-DD hh:mm:ss"
  // and "user NUMBER CARD NAME" lines; '#' starts a comment. Returns the
  // number of devices loaded.
  static int LoadFolder(const QString& folder);

  // What one control holds between calls; guarded by the devices' lock.
  struct CState;

private:
  std::unique_ptr<CState> m_state;
  std::unique_ptr<QObject> m_context; // lives on the thread that made the control
};
