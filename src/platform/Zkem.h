#pragma once
// The terminal control of the type-16 terminals (an ActiveX control on
// Windows), reached through one widget-free interface with the calls the
// driver makes, by their names. Each driver object holds a control of its
// own (MakeZkem in TerminalLibraries.h); the profile setting chooses the
// implementation: none (every open fails, Absence() says why) or the
// simulated devices (SimZkem.h). Every call returns true on success unless
// noted; M is the terminal's number on its line.

#include <QString>
#include <functional>

// One booking as the control delivers it: by NextLogRecordText (user as
// text), NextLogRecord (user as number) and event 17.
struct CZkemLogRecord {
  QString userText;
  quint32 userNumber = 0;
  int detail = 0; // how the person identified (finger, card, ...)
  int state = 0;  // the key pressed; the driver maps it to a function code
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  int extra = 0;
};

// One user of the terminal's list, as NextUser and NextUserText give it.
struct CZkemUser {
  QString userText;
  quint32 userNumber = 0;
  QString name;
  QString password;
  int privilege = 0;
  bool enabled = true;
};

class CZkem {
public:
  virtual ~CZkem() = default;
  // The line naming the missing control and the setting; empty when present.
  virtual QString Absence() const { return {}; }

  // Connection.
  virtual bool OpenSerial(int port, int machine, int speed) = 0;
  virtual bool OpenNetwork(const QString& address, int tcpPort) = 0;
  virtual void Close() = 0;
  virtual bool IsExtendedModel(int machine) = 0;
  virtual bool GetModel(int machine, QString& model) = 0;
  virtual bool GetFirmware(int machine, QString& firmware) = 0;

  // Bookings: loaded into the control, fetched one by one (false after the
  // last); they leave the terminal only by EraseLogRecords, which erases the
  // whole log, also what came after the load.
  virtual bool LoadLogRecords(int machine) = 0;
  virtual bool NextLogRecordText(int machine, CZkemLogRecord& record) = 0;
  virtual bool NextLogRecord(int machine, CZkemLogRecord& record, int& reserved) = 0;
  virtual bool EraseLogRecords(int machine) = 0;

  // Clock, daylight saving ("MM-DD hh:mm" texts) and function keys.
  virtual bool SyncClock(int machine) = 0;
  virtual bool ReadDaylightSaving(int machine, int& mode, QString& start, QString& end) = 0;
  virtual bool WriteDaylightSaving(int machine, int mode, const QString& start, const QString& end) = 0;
  virtual bool AfterDaylightSaving(int machine) = 0;
  virtual bool DefineFunctionKey(int key, int state, int code, const QString& name, int flag, const QString& time) = 0;

  // Online mode: event 17 reports each new booking while events are enabled
  // (mask not 0), on the thread that made the control; display texts.
  using BookingEvent = std::function<void(const CZkemLogRecord& record, int flag)>;
  virtual void SetBookingEvent(BookingEvent handler) = 0;
  virtual bool EnableEvents(int machine, int mask) = 0;
  virtual bool ShowText(const QString& text, int row, int seconds) = 0;
  virtual bool ShowShortText(int row, int column, const QString& text) = 0;

  // Message lists.
  virtual bool ClearMessages(int machine) = 0;
  virtual bool ClearMessageLinks(int machine) = 0;
  virtual bool WriteMessage(int machine, int number, int length, int tag, const QString& start, const QString& text) = 0;
  virtual bool WriteMessageEx(int machine, int number, int length, int tag, const QString& start, const QString& text,
                              int kind) = 0;
  virtual bool LinkMessageText(int machine, const QString& user, int number) = 0;
  virtual bool LinkMessage(int machine, quint32 user, int number) = 0;

  // Users, cards and fingerprint templates. Which of like calls a model
  // takes depends on IsExtendedModel and the firmware; the card property
  // belongs to the user last fetched, or to the one written next.
  virtual bool LoadUsers(int machine) = 0;
  virtual bool NextUserText(int machine, CZkemUser& user) = 0;
  virtual bool NextUser(int machine, CZkemUser& user) = 0;
  virtual quint32 CardNumber(int index) = 0;
  virtual void SetCardNumber(int index, quint32 card) = 0;
  virtual bool GetTemplateText(int machine, const QString& user, int finger, QString& data, int& length) = 0;
  virtual bool GetTemplateFlag(int machine, quint32 user, int finger, int& flag, QString& data, int& length) = 0;
  virtual bool GetTemplate(int machine, quint32 user, int finger, QString& data, int& length) = 0;
  virtual bool ClearAllUsers(int machine) = 0;
  virtual bool WriteUserText(int machine, const QString& user, const QString& name, const QString& password,
                             int privilege, bool enabled) = 0;
  virtual bool WriteUser(int machine, quint32 user, const QString& name, const QString& password, int privilege,
                         bool enabled) = 0;
  virtual bool WriteTimeZone(int machine, int index, const QString& times) = 0;
  virtual bool DeleteTemplateText(int machine, const QString& user, int finger) = 0;
  virtual bool DeleteTemplateNew(int machine, const QString& user, int finger) = 0;
  virtual bool DeleteTemplate(int machine, quint32 user, int finger) = 0;
  virtual bool WriteTemplateText(int machine, const QString& user, int finger, const QString& data) = 0;
  virtual bool WriteTemplateNew(int machine, const QString& user, int finger, int flag, const QString& data) = 0;
  virtual bool WriteTemplate(int machine, quint32 user, int finger, const QString& data) = 0;
  virtual bool FinishUser(int machine, quint32 user, int& value) = 0;
};

// The firmware as a number: the five characters from position 4 of the
// firmware text times 100, truncated ("Ver 6.60 ..." gives 660).
int FirmwareNumber(const QString& firmwareText);
