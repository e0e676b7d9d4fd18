#pragma once
// The terminals of type 16, driven through the terminal control (CZkem of
// platform/Zkem.h) instead of the program's own transports: connection,
// bookings, clock and daylight saving, function keys, and the users with
// their cards and fingerprint templates. One object serves one terminal for
// one operation, which connects and disconnects itself. Widget-free: the
// communication dialog, the time tasks and the function-key dialog build it
// on the stack. In the online mode an object stays connected and stores
// each booking the terminal reports at once (TermZkOnline.cpp); its events
// and timers run on the thread that built it, the connection may also be
// probed from a worker thread, always under DeviceLock().

#include <QString>
#include <QStringList>
#include <QTimer>
#include <array>
#include <functional>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

class CTermBase;
class CZkem;
class IClock;
class ITermCommLink;
struct CZkemLogRecord;
struct CZkemUser;

// The person columns the remaining vacation is computed from.
struct CVacationPerson {
  QString startCyc, birthday, probation, entry, fileNr, dptmt;
  int hct = 0;
};

class CTermZkDlg {
public:
  CTermZkDlg();
  virtual ~CTermZkDlg();
  CTermZkDlg(const CTermZkDlg&) = delete;
  CTermZkDlg& operator=(const CTermZkDlg&) = delete;

  // 1 when the terminal of the code is connected, else 0.
  int Connect(const QString& termCode);
  void Disconnect();
  // Probes an open connection: 1 reachable; 0 not (it is then closed).
  int CheckStatus();
  // Reads and stores every booking of the terminal; false when it could not
  // be connected, the read was not stored or the terminal not erased.
  bool ReadBookings(const QString& termCode);
  // The read on an open connection; false when nothing was stored, or the
  // bookings were stored but the terminal could not be erased: either way
  // the terminal keeps its bookings, and those stored keep their mark.
  bool ReadLogs();
  // The FileNr of the person whose chosen card column holds the user number.
  QString LookupOwner(const QString& user);
  bool SendTime(const QString& termCode);
  bool SendFunctionCodes(const QString& termCode);
  bool GetFirmwareText(QString& text);
  bool GetModelText(QString& text);
  bool GetDaylightSaving(int& mode, QString& start, QString& end);

  // Users, cards and templates between the terminal and PersStam/Enrolls.
  bool ReceiveUsers(const QString& termCode);
  // 1 when every user was written or the user declined the question.
  int SendAllUsers(const QString& termCode, const QStringList& fileNrs, bool withGroups);
  int SendUser(const QString& termCode, const QString& fileNr);
  void LoadTerminalGroups();
  static QString Transliterate(const QString& text);

  // Online mode. StartOnline connects, stores what the terminal holds and
  // enables its events (always FALSE, as the dialog expects); ResumeOnline
  // does the same on a connection the time tasks opened.
  bool StartOnline(const QString& termCode);
  int ResumeOnline();
  // Resumes a connected link whose online booking could not be stored, so
  // that the terminal's log delivers it again; false when none waited.
  bool RetryFailedStore();
  // Event 17: a booking made at the terminal (flag non-zero: not valid).
  void OnBookingEvent(const CZkemLogRecord& record, int flag);
  // Timers 10000 to 10003 show their text when they fire.
  void OnTimer(int id);
  // One booking into its month table (Badbooks when nobody owns the user
  // number; *outFlag then 1), with its person's recalculation entry; a
  // repeat is dropped and TRUE.
  bool SaveBooking(int year, int month, int day, int hour, int minute, int second, int state, quint32 user,
                   int* outFlag = nullptr);
  // The answer to a booking (kind 10000) or an information key (10001); a
  // card column of 0 or more makes person a user number of that column.
  QString BuildBookingText(const QString& date, int kind, const QString& person, int cardColumn);
  // The remaining vacation days of the current year, "12.50"; empty when
  // the year has no entry.
  static QString GetVacationLeft(const CVacationPerson& person);
  // Stores the bookings of an attendance log file and renames the file.
  void ImportLogFile(const QString& path);

  // Message lists: every person's four lines, loaded as user messages.
  int SendLists(const QString& termCode);
  // Pairs of user number and message text; the number of texts.
  int BuildMessageTexts(QStringList& list);
  // Whether the newest of the last five days' results shows an odd number
  // of bookings.
  bool HasMissingBooking(const QString& fileNr);

  // Held around every use of the connection and the event handling, which
  // may come from different threads.
  std::recursive_mutex& DeviceLock() { return m_deviceLock; }

  // Bookings the last read stored in booking tables (the dialog refreshes
  // its views only then).
  int StoredBookings() const { return m_nStored; }
  // Tests let time pass faster; the clock must outlive the object.
  void SetClock(IClock& clock);

  ITermCommLink* m_pCommDlg = nullptr;
  std::atomic<bool> m_bOnline{false};
  std::atomic<bool> m_bConnected{false};
  // An online booking could not be stored; the next ResumeOnline takes it
  // from the terminal's log.
  std::atomic<bool> m_bStoreFailed{false};
  QString m_strTermCode;

protected:
  // Called once a read's bookings committed, before the terminal is erased.
  virtual void BatchCommitted() {}

private:
  class CIntake;
  struct CRow;
  friend class CIntake;

  void StartOperation(const QString& title);
  void WriteLog(const QString& text);
  void PumpAndTick();
  QString Prefix() const;
  bool ReadTerminalRow(const QString& termCode, int& port, QString& telephon, QString& interface);
  bool OpenLine(const QString& telephon, const QString& interface, int tcpPort, int& shownPort);
  void ReadInfoKeys();
  // A booking row: a repeat within the window is dropped (1), else appended.
  int StoreRow(const CRow& row, int terminal, const QString& cost);
  QString DefaultCost() const;
  // The cells of the person's day, two balances and what the terminal shows.
  struct CBalances;
  CBalances ReadBalances(const QString& person, const QString& date);
  QStringList DayCells(const QString& date, const QString& person, int previousDayEnd, int dayEnd);
  QString PresentPersonsText(bool display);
  QString DayBookingsDisplay();
  QString DayBookingsMessage();
  void StartTimer(int id);
  // Locks the device for a handler, or puts the handler off a moment while
  // a worker uses the device or another handler runs: the thread of the
  // events never waits for a slow connect.
  bool LockForHandler(std::unique_lock<std::recursive_mutex>& lock, const std::function<void()>& retry);
  void SendUserMessage(const CZkemLogRecord& record, quint32 user, const QString& text);
  // The terminal's bookings and their keys, loaded afresh; false when the
  // read was cancelled.
  bool LoadLogs(std::vector<CZkemLogRecord>& records, std::vector<QByteArray>& keys);
  // Erases the terminal's bookings once they are stored, unless others came
  // since they were read (the keys); false, journalled, when the erase
  // failed (the mark keeps them from being stored twice).
  bool EraseStored(const std::vector<QByteArray>& keys);

  // The variants of like calls, by model and firmware.
  bool NextUser(CZkemUser& user, QString& userText);
  QString ReadTemplate(const QString& userText, int finger);
  bool WriteUser(const QString& userText, const QString& name, const QString& password, int privilege);
  void DeleteTemplate(const QString& userText, int finger);
  void WriteTemplate(const QString& userText, int finger, const QString& data);
  void WriteAccessTimes();
  quint32 CardForTerminal(const QString& card) const;
  void SendTemplates(const QString& userText, const QString& fileNr, int lastChunkOfFirst);
  bool StoreReceivedUser(const QString& number, const QString& card, const QString& password, const QString& today);
  QString UserColumn() const;
  QString CardColumn() const;

  std::unique_ptr<CIntake> m_pIntake;
  CTermBase& m_Base;
  std::unique_ptr<CZkem> m_Control;

  int m_nFirmware = 0;
  bool m_bModelFlag = false;
  bool m_bBusy = false;
  bool m_bExtended = false;
  const std::array<QString, 4> m_CardColumns{QStringLiteral("CardNr"), QStringLiteral("accesscard"),
                                              QStringLiteral("cardnr3"), QStringLiteral("cardnr4")};
  QString m_strDefaultMc;
  QString m_strDefaultCost;
  int m_nMachine = 0;
  int m_nCardColumn = 0;
  int m_nCardMode = 1;
  QString m_strName;
  int m_nTermCode = 0;
  std::vector<bool> m_Groups = std::vector<bool>(1000);
  bool m_bAccess = false;
  bool m_bRfidFormat = false;
  QStringList m_InfoCodes, m_InfoKinds;
  QString m_strOwnerName, m_strOwner;
  int m_nRepeatMinutes = 0;
  int m_nMsgDelay = 0;
  int m_nStored = 0;
  QString m_strDisplay;
  std::map<int, std::unique_ptr<QTimer>> m_timers;
  std::recursive_mutex m_deviceLock;
  bool m_bInHandler = false; // an event or timer is being handled on this thread
  QObject m_retryContext;    // events put off while the device is busy
};
