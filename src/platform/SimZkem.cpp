/*
 * Plays terminals for any number of controls at once. Devices, call log and the list of live
 * controls are shared under one mutex, while each control keeps its connection, read cursors, card
 * property and event handler in its CState. Calls on an open device go through Run, which waits,
 * locks, logs, finds the device and checks model and firmware before the call's own body runs. Log
 * records and users are copied into the control by a load and then stepped through, so the load
 * must come first. Injected bookings go the other way, queued to the thread of each listening
 * control.
 */
#include "platform/SimZkem.h"

#include <QDateTime>
#include <QMetaObject>
#include <QMutexLocker>
#include <QObject>

// What one control remembers between calls. Its address also identifies the control in the shared
// list, so it lives on the heap and stays put for the control's life.
struct CSimZkem::CState {
  QString connection; // empty while closed
  // Used by the calls that carry no machine number, such as ShowText, and to match injected
  // bookings to this control.
  int machine = 0;    // of the device the open reached
  std::vector<CZkemLogRecord> loaded;
  // Index of the next record to hand out; the log is used up once it reaches the size of loaded.
  size_t logCursor = 0;
  std::vector<CSimZkemUser> users;
  size_t userCursor = 0;
  // The card property through which card numbers travel: stepping to a user sets it, and writing a
  // user stores it.
  quint32 card = 0;
  // Checked when a booking is injected and again when it is delivered.
  bool events = false;
  BookingEvent handler;
};

namespace {
struct State : CSimDevices<CSimZkemDevice> {
  // Plain pointers without ownership: the constructor adds the pair and the destructor takes it
  // out, both under the mutex.
  std::vector<std::pair<CSimZkem::CState*, QObject*>> controls; // the live controls and their threads' contexts
};

State& Sim()
{
  static State state;
  return state;
}

auto Key(const QString& connection, int number)
{
  return [=](const CSimZkemDevice& device) { return device.connection == connection && device.number == number; };
}

QString Arg(qint64 value) { return QString::number(value); }

// Which of like calls a device answers: text calls on extended models,
// number calls on the others; templates by firmware below or from 660.
enum class Model { Any, Extended, Plain };
enum class Firmware { Any, Old, New };
// By default a call is answered by every model and firmware; calls that exist in several forms
// narrow this down.
struct Variant {
  Model model = Model::Any;
  Firmware firmware = Firmware::Any;
};
constexpr int kNewFirmware = 660;

bool Answers(const CSimZkemDevice& device, Variant variant)
{
  if ((variant.model == Model::Extended && !device.extended) || (variant.model == Model::Plain && device.extended))
    return false;
  const int firmware = FirmwareNumber(device.firmware);
  // The comparison covers both cases: firmware 659 answers Old calls and refuses New ones, 660 the
  // reverse.
  return variant.firmware == Firmware::Any || (variant.firmware == Firmware::Old) == (firmware < kNewFirmware);
}

// The device a call on the open control reaches, counted and refused as its
// faults and its variants say; nullptr when it is not reached.
CSimZkemDevice* Reach(const CSimZkem::CState& state, int machine, Variant variant = {})
{
  // A closed control reaches nothing, and no device counts the call.
  if (state.connection.isEmpty())
    return nullptr;
  // The machine number must be that of a device on the open connection; having opened one device
  // does not redirect other numbers to it.
  CSimZkemDevice* device = Sim().Find(Key(state.connection, machine));
  if (!device || !SimCallAllowed(device->faults, device->calls))
    return nullptr;
  // Tested after SimCallAllowed, so a call meant for another model still goes through the device's
  // counting and faults.
  return Answers(*device, variant) ? device : nullptr;
}

void WaitIfSlow(const CSimZkem::CState& state, int machine)
{
  QString connection;
  {
    QMutexLocker lock(&Sim().mutex);
    // Copied under the lock because the wait that follows must not hold it for the call's sake.
    connection = state.connection;
  }
  Sim().WaitIfSlow(Key(connection, machine));
}

// One call: logged, then the body on the device it reaches.
template <class Body>
bool Run(CSimZkem::CState& state, const char* name, const QStringList& args, int machine, Variant variant,
         Body body)
{
  // Comes before the lock: waiting with the mutex held would stall all other controls.
  WaitIfSlow(state, machine);
  QMutexLocker lock(&Sim().mutex);
  // Logged before the device is looked up, so the log also shows calls that fail.
  Sim().Log(QString::fromLatin1(name), args);
  CSimZkemDevice* device = Reach(state, machine, variant);
  // The body runs with the mutex held and only on a reached device; what it returns is the call's
  // result.
  return device && body(*device);
}

// Trims the number asked for, not the stored one, so " 12" finds "12". The pointer is valid until
// the user list changes.
CSimZkemUser* FindUser(CSimZkemDevice& device, const QString& number)
{
  for (CSimZkemUser& user : device.users)
    if (user.number == number.trimmed())
      return &user;
  return nullptr;
}

bool GiveTemplate(CSimZkemDevice& device, const QString& user, int finger, QString& data, int& length)
{
  const CSimZkemUser* found = FindUser(device, user);
  // Without a user the iterator is a mere placeholder; the test below checks found first and so
  // never compares it.
  const auto it = found ? found->templates.find(finger) : std::map<int, QString>::const_iterator();
  if (!found || it == found->templates.end())
    return false;
  data = it->second;
  // The length of the template text in characters. On failure neither data nor length is changed.
  length = static_cast<int>(data.size());
  return true;
}

// Updates the user with this number or appends a new one. An existing user's templates stay as
// they are.
bool WriteUserRow(CSimZkemDevice& device, const QString& number, const CZkemUser& values, quint32 card)
{
  CSimZkemUser* user = FindUser(device, number);
  if (!user) {
    device.users.push_back({});
    // Taken after the append, since growing the vector may move its elements.
    user = &device.users.back();
    // Stored trimmed, the form FindUser compares with.
    user->number = number.trimmed();
  }
  user->name = values.name;
  user->password = values.password;
  user->privilege = values.privilege;
  user->enabled = values.enabled;
  user->card = card;
  return true;
}

// Null data deletes the template, otherwise it is added or replaced. The user must exist already;
// deleting a finger that has no template succeeds.
bool SetTemplate(CSimZkemDevice& device, const QString& user, int finger, const QString* data)
{
  CSimZkemUser* found = FindUser(device, user);
  if (!found)
    return false;
  if (data)
    found->templates[finger] = *data;
  else
    found->templates.erase(finger);
  return true;
}

// "MMDDhhmm" as written becomes "MM-DD hh:mm", the form the terminal reads back.
QString DaylightText(const QString& text)
{
  // Only the eight-digit form is rewritten. Anything else, such as the eleven characters of the
  // read-back form, is kept as given.
  if (text.size() != 8)
    return text;
  return QStringLiteral("%1-%2 %3:%4").arg(text.mid(0, 2), text.mid(2, 2), text.mid(4, 2), text.mid(6, 2));
}

bool Open(CSimZkem::CState& state, const QString& connection, int machine, bool anyNumber)
{
  for (CSimZkemDevice& device : Sim().devices) {
    // With anyNumber the first device on the connection is taken, whatever its number; otherwise
    // the number has to match too.
    if (device.connection != connection || (!anyNumber && device.number != machine))
      continue;
    // The first match decides: if it refuses, no further device is tried and the control keeps the
    // connection it had.
    if (!SimCallAllowed(device.faults, device.calls))
      return false;
    state.connection = connection;
    // The device's own number, not the argument, which is 0 for a network open.
    state.machine = device.number;
    return true;
  }
  return false;
}
} // namespace

// The context object belongs to the thread that creates the control, so queued booking events are
// delivered there and need that thread's event loop.
CSimZkem::CSimZkem() : m_state(std::make_unique<CState>()), m_context(std::make_unique<QObject>())
{
  QMutexLocker lock(&Sim().mutex);
  Sim().controls.emplace_back(m_state.get(), m_context.get());
}

CSimZkem::~CSimZkem()
{
  QMutexLocker lock(&Sim().mutex);
  // The members are destroyed only after this body, so InjectBooking, working under the same
  // mutex, never meets a control whose state is gone.
  std::erase_if(Sim().controls, [this](const auto& control) { return control.first == m_state.get(); });
}

bool CSimZkem::OpenSerial(int port, int machine, int speed)
{
  QMutexLocker lock(&Sim().mutex);
  Sim().Log(QStringLiteral("OpenSerial"), {Arg(port), Arg(machine), Arg(speed)});
  // Port 3 becomes "COM3", which must equal the device's connection.
  return Open(*m_state, QStringLiteral("COM") + Arg(port), machine, false);
}

bool CSimZkem::OpenNetwork(const QString& address, int tcpPort)
{
  QMutexLocker lock(&Sim().mutex);
  Sim().Log(QStringLiteral("OpenNetwork"), {address, Arg(tcpPort)});
  // Network devices are keyed as "address:port", so the port is part of the connection.
  return Open(*m_state, address + QLatin1Char(':') + Arg(tcpPort), 0, true);
}

void CSimZkem::Close()
{
  QMutexLocker lock(&Sim().mutex);
  Sim().Log(QStringLiteral("Close"), {});
  m_state->connection.clear();
  // Bookings already queued for this control find events off and are dropped. The handler stays
  // set for a later open.
  m_state->events = false;
}

// False can also mean that the device was not reached, not just that it is a plain model.
bool CSimZkem::IsExtendedModel(int machine)
{
  return Run(*m_state, "IsExtendedModel", {Arg(machine)}, machine, {}, [](CSimZkemDevice& device) {
    return device.extended;
  });
}

bool CSimZkem::GetModel(int machine, QString& model)
{
  return Run(*m_state, "GetModel", {Arg(machine)}, machine, {}, [&](CSimZkemDevice& device) {
    model = device.model;
    return true;
  });
}

bool CSimZkem::GetFirmware(int machine, QString& firmware)
{
  return Run(*m_state, "GetFirmware", {Arg(machine)}, machine, {}, [&](CSimZkemDevice& device) {
    firmware = device.firmware;
    return true;
  });
}

bool CSimZkem::LoadLogRecords(int machine)
{
  return Run(*m_state, "LoadLogRecords", {Arg(machine)}, machine, {}, [&](CSimZkemDevice& device) {
    // Bookings made after this copy appear only with the next load. With noData the load succeeds,
    // and the first step finds no record.
    m_state->loaded = device.faults.noData ? std::vector<CZkemLogRecord>{} : device.records;
    m_state->logCursor = 0;
    return true;
  });
}

bool CSimZkem::NextLogRecordText(int machine, CZkemLogRecord& record)
{
  // The record comes from the control's copy, yet the device must still be reachable at each step,
  // and its faults apply.
  return Run(*m_state, "NextLogRecordText", {Arg(machine)}, machine, {Model::Extended}, [&](CSimZkemDevice&) {
    if (m_state->logCursor >= m_state->loaded.size())
      return false;
    record = m_state->loaded[m_state->logCursor++];
    // Extended models name the user by text only, so the number is cleared.
    record.userNumber = 0;
    return true;
  });
}

bool CSimZkem::NextLogRecord(int machine, CZkemLogRecord& record, int& reserved)
{
  return Run(*m_state, "NextLogRecord", {Arg(machine)}, machine, {Model::Plain}, [&](CSimZkemDevice&) {
    if (m_state->logCursor >= m_state->loaded.size())
      return false;
    // Shares its cursor with NextLogRecordText; each loaded record is handed out once per load.
    record = m_state->loaded[m_state->logCursor++];
    // Converted before the text is cleared: "12" gives 12, and text that is no number gives 0.
    record.userNumber = record.userText.trimmed().toUInt();
    record.userText.clear();
    reserved = 0;
    return true;
  });
}

bool CSimZkem::EraseLogRecords(int machine)
{
  return Run(*m_state, "EraseLogRecords", {Arg(machine)}, machine, {}, [&](CSimZkemDevice& device) {
    // The whole log, as the makers' library does: also a booking made since
    // the load.
    device.records.clear();
    // The control's copy goes as well, so stepping on after the erase finds nothing.
    m_state->loaded.clear();
    return true;
  });
}

bool CSimZkem::SyncClock(int machine)
{
  return Run(*m_state, "SyncClock", {Arg(machine)}, machine, {}, [](CSimZkemDevice& device) {
    // No time is stored; the counter shows how often the clock was synchronised.
    ++device.clockSyncs;
    return true;
  });
}

bool CSimZkem::ReadDaylightSaving(int machine, int& mode, QString& start, QString& end)
{
  return Run(*m_state, "ReadDaylightSaving", {Arg(machine)}, machine, {}, [&](CSimZkemDevice& device) {
    mode = device.dstMode;
    start = device.dstStart;
    end = device.dstEnd;
    return true;
  });
}

bool CSimZkem::WriteDaylightSaving(int machine, int mode, const QString& start, const QString& end)
{
  return Run(*m_state, "WriteDaylightSaving", {Arg(machine), Arg(mode), start, end}, machine, {},
             [&](CSimZkemDevice& device) {
               device.dstMode = mode;
               // Converted on writing, so ReadDaylightSaving returns the terminal's form rather
               // than the text passed in.
               device.dstStart = DaylightText(start);
               device.dstEnd = DaylightText(end);
               return true;
             });
}

bool CSimZkem::AfterDaylightSaving(int machine)
{
  // Changes nothing on the device; the result says whether it was reached.
  return Run(*m_state, "AfterDaylightSaving", {Arg(machine)}, machine, {}, [](CSimZkemDevice&) { return true; });
}

bool CSimZkem::DefineFunctionKey(int key, int state, int code, const QString& name, int flag, const QString& time)
{
  return Run(*m_state, "DefineFunctionKey", {Arg(key), Arg(state), Arg(code), name, Arg(flag), time},
             m_state->machine, {}, [&](CSimZkemDevice& device) {
               // Defining a key again replaces its earlier definition. The flag is logged but not
               // kept.
               device.keys[key] = {state, code, name, time};
               return true;
             });
}

// Works without a connection, but bookings arrive only after EnableEvents on an open one.
void CSimZkem::SetBookingEvent(BookingEvent handler)
{
  QMutexLocker lock(&Sim().mutex);
  m_state->handler = std::move(handler);
}

bool CSimZkem::EnableEvents(int machine, int mask)
{
  return Run(*m_state, "EnableEvents", {Arg(machine), Arg(mask)}, machine, {}, [&](CSimZkemDevice&) {
    // Any mask but 0 switches bookings on; its single bits make no difference here.
    m_state->events = mask != 0;
    return true;
  });
}

bool CSimZkem::ShowText(const QString& text, int row, int seconds)
{
  return Run(*m_state, "ShowText", {text, Arg(row), Arg(seconds)}, m_state->machine, {}, [&](CSimZkemDevice& device) {
    // The prefix records which call showed the text, and keeps it apart from the entries that
    // ClearMessages and ClearMessageLinks remove.
    device.texts << QStringLiteral("ShowText:") + text;
    return true;
  });
}

bool CSimZkem::ShowShortText(int row, int column, const QString& text)
{
  return Run(*m_state, "ShowShortText", {Arg(row), Arg(column), text}, m_state->machine, {},
             [&](CSimZkemDevice& device) {
               device.texts << QStringLiteral("ShowShortText:") + text;
               return true;
             });
}

bool CSimZkem::ClearMessages(int machine)
{
  return Run(*m_state, "ClearMessages", {Arg(machine)}, machine, {}, [](CSimZkemDevice& device) {
    // Shown texts and links share this list and stay; the "Message" prefix is what WriteMessageEx
    // puts in front.
    device.texts.removeIf([](const QString& text) { return text.startsWith(QLatin1String("Message")); });
    return true;
  });
}

bool CSimZkem::ClearMessageLinks(int machine)
{
  return Run(*m_state, "ClearMessageLinks", {Arg(machine)}, machine, {}, [](CSimZkemDevice& device) {
    // Removes what LinkMessage and LinkMessageText added; the messages themselves remain.
    device.texts.removeIf([](const QString& text) { return text.startsWith(QLatin1String("Link")); });
    return true;
  });
}

bool CSimZkem::WriteMessage(int machine, int number, int length, int tag, const QString& start, const QString& text)
{
  return WriteMessageEx(machine, number, length, tag, start, text, 0);
}

bool CSimZkem::WriteMessageEx(int machine, int number, int length, int tag, const QString& start, const QString& text,
                              int kind)
{
  // The log name follows kind: 0, which WriteMessage passes on, is logged as "WriteMessage", and
  // other values as "WriteMessageEx".
  return Run(*m_state, kind ? "WriteMessageEx" : "WriteMessage",
             {Arg(machine), Arg(number), Arg(length), Arg(tag), start, text, Arg(kind)}, machine, {},
             [&](CSimZkemDevice& device) {
               // Appended, not replaced: writing number 3 twice leaves two "Message 3:" entries.
               device.texts << QStringLiteral("Message %1:%2").arg(number).arg(text);
               return true;
             });
}

bool CSimZkem::LinkMessageText(int machine, const QString& user, int number)
{
  return Run(*m_state, "LinkMessageText", {Arg(machine), user, Arg(number)}, machine, {Model::Extended},
             [&](CSimZkemDevice& device) {
               // Trimmed, so that user " 12" and message 3 give "Link 12:3", the same entry
               // LinkMessage makes from the number 12.
               device.texts << QStringLiteral("Link %1:%2").arg(user.trimmed()).arg(number);
               return true;
             });
}

bool CSimZkem::LinkMessage(int machine, quint32 user, int number)
{
  return Run(*m_state, "LinkMessage", {Arg(machine), Arg(user), Arg(number)}, machine, {Model::Plain},
             [&](CSimZkemDevice& device) {
               device.texts << QStringLiteral("Link %1:%2").arg(user).arg(number);
               return true;
             });
}

bool CSimZkem::LoadUsers(int machine)
{
  return Run(*m_state, "LoadUsers", {Arg(machine)}, machine, {}, [&](CSimZkemDevice& device) {
    // A copy with cards and templates included; users written later show up only after another
    // load.
    m_state->users = device.users;
    m_state->userCursor = 0;
    return true;
  });
}

namespace {
// The next loaded user, its card becoming the card property.
bool NextLoadedUser(CSimZkem::CState& state, CZkemUser& user, bool asText)
{
  if (state.userCursor >= state.users.size())
    return false;
  const CSimZkemUser& next = state.users[state.userCursor++];
  // Starts from an empty row, so nothing of the previous user lingers and only one of userText and
  // userNumber gets filled.
  user = CZkemUser{};
  if (asText)
    user.userText = next.number;
  else
    user.userNumber = next.number.toUInt();
  user.name = next.name;
  user.password = next.password;
  user.privilege = next.privilege;
  user.enabled = next.enabled;
  // Overwritten with every step, so the caller has to read CardNumber before going on to the next
  // user.
  state.card = next.card;
  return true;
}
} // namespace

bool CSimZkem::NextUserText(int machine, CZkemUser& user)
{
  return Run(*m_state, "NextUserText", {Arg(machine)}, machine, {Model::Extended},
             [&](CSimZkemDevice&) { return NextLoadedUser(*m_state, user, true); });
}

bool CSimZkem::NextUser(int machine, CZkemUser& user)
{
  return Run(*m_state, "NextUser", {Arg(machine)}, machine, {Model::Plain},
             [&](CSimZkemDevice&) { return NextLoadedUser(*m_state, user, false); });
}

// The index is only logged: there is a single card property, the same for reading and writing.
quint32 CSimZkem::CardNumber(int index)
{
  QMutexLocker lock(&Sim().mutex);
  Sim().Log(QStringLiteral("CardNumber"), {Arg(index)});
  return m_state->card;
}

void CSimZkem::SetCardNumber(int index, quint32 card)
{
  QMutexLocker lock(&Sim().mutex);
  Sim().Log(QStringLiteral("SetCardNumber"), {Arg(index), Arg(card)});
  // Stays set until the next change or the next user stepped to, so writing several users in a row
  // needs it set before each one, or they share a card.
  m_state->card = card;
}

bool CSimZkem::GetTemplateText(int machine, const QString& user, int finger, QString& data, int& length)
{
  return Run(*m_state, "GetTemplateText", {Arg(machine), user, Arg(finger)}, machine, {Model::Extended},
             [&](CSimZkemDevice& device) { return GiveTemplate(device, user, finger, data, length); });
}

bool CSimZkem::GetTemplateFlag(int machine, quint32 user, int finger, int& flag, QString& data, int& length)
{
  return Run(*m_state, "GetTemplateFlag", {Arg(machine), Arg(user), Arg(finger)}, machine,
             {Model::Plain, Firmware::New}, [&](CSimZkemDevice& device) {
               // Set even if no template is found; the return value tells whether data is valid.
               flag = 1;
               // The number becomes text for the lookup: 12 finds a user stored as "12" but not
               // one stored as "0012".
               return GiveTemplate(device, Arg(user), finger, data, length);
             });
}

bool CSimZkem::GetTemplate(int machine, quint32 user, int finger, QString& data, int& length)
{
  // The plain-model counterpart for firmware below 660, where GetTemplateFlag is refused.
  return Run(*m_state, "GetTemplate", {Arg(machine), Arg(user), Arg(finger)}, machine, {Model::Plain, Firmware::Old},
             [&](CSimZkemDevice& device) { return GiveTemplate(device, Arg(user), finger, data, length); });
}

bool CSimZkem::ClearAllUsers(int machine)
{
  return Run(*m_state, "ClearAllUsers", {Arg(machine)}, machine, {}, [](CSimZkemDevice& device) {
    // Templates are kept inside the users and go with them. A list loaded into a control earlier
    // is not affected.
    device.users.clear();
    return true;
  });
}

bool CSimZkem::WriteUserText(int machine, const QString& user, const QString& name, const QString& password,
                             int privilege, bool enabled)
{
  return Run(*m_state, "WriteUserText", {Arg(machine), user, name, password, Arg(privilege), Arg(enabled)}, machine,
             {Model::Extended}, [&](CSimZkemDevice& device) {
               // The first two fields stay empty because the user number is passed separately. The
               // card comes from the card property, so SetCardNumber has to run before this call.
               return WriteUserRow(device, user, {{}, 0, name, password, privilege, enabled}, m_state->card);
             });
}

bool CSimZkem::WriteUser(int machine, quint32 user, const QString& name, const QString& password, int privilege,
                         bool enabled)
{
  return Run(*m_state, "WriteUser", {Arg(machine), Arg(user), name, password, Arg(privilege), Arg(enabled)}, machine,
             {Model::Plain}, [&](CSimZkemDevice& device) {
               return WriteUserRow(device, Arg(user), {{}, 0, name, password, privilege, enabled}, m_state->card);
             });
}

bool CSimZkem::WriteTimeZone(int machine, int index, const QString& times)
{
  return Run(*m_state, "WriteTimeZone", {Arg(machine), Arg(index), times}, machine, {}, [&](CSimZkemDevice& device) {
    // One text per index; writing the same index again replaces it.
    device.timeZones[index] = times;
    return true;
  });
}

bool CSimZkem::DeleteTemplateText(int machine, const QString& user, int finger)
{
  return Run(*m_state, "DeleteTemplateText", {Arg(machine), user, Arg(finger)}, machine,
             {Model::Extended, Firmware::Old},
             [&](CSimZkemDevice& device) { return SetTemplate(device, user, finger, nullptr); });
}

bool CSimZkem::DeleteTemplateNew(int machine, const QString& user, int finger)
{
  return Run(*m_state, "DeleteTemplateNew", {Arg(machine), user, Arg(finger)}, machine,
             {Model::Extended, Firmware::New},
             [&](CSimZkemDevice& device) { return SetTemplate(device, user, finger, nullptr); });
}

bool CSimZkem::DeleteTemplate(int machine, quint32 user, int finger)
{
  // Plain models have this one delete call for all firmware.
  return Run(*m_state, "DeleteTemplate", {Arg(machine), Arg(user), Arg(finger)}, machine, {Model::Plain},
             [&](CSimZkemDevice& device) { return SetTemplate(device, Arg(user), finger, nullptr); });
}

bool CSimZkem::WriteTemplateText(int machine, const QString& user, int finger, const QString& data)
{
  // Logs the size of the template instead of its long text.
  return Run(*m_state, "WriteTemplateText", {Arg(machine), user, Arg(finger), Arg(data.size())}, machine,
             {Model::Extended, Firmware::Old},
             [&](CSimZkemDevice& device) { return SetTemplate(device, user, finger, &data); });
}

bool CSimZkem::WriteTemplateNew(int machine, const QString& user, int finger, int flag, const QString& data)
{
  // The only template call that both models answer, provided the firmware is 660 or later; plain
  // models are thus written with a text number here. As with the other template writes, the user
  // must be written first.
  return Run(*m_state, "WriteTemplateNew", {Arg(machine), user, Arg(finger), Arg(flag), Arg(data.size())}, machine,
             {Model::Any, Firmware::New},
             [&](CSimZkemDevice& device) { return SetTemplate(device, user, finger, &data); });
}

bool CSimZkem::WriteTemplate(int machine, quint32 user, int finger, const QString& data)
{
  return Run(*m_state, "WriteTemplate", {Arg(machine), Arg(user), Arg(finger), Arg(data.size())}, machine,
             {Model::Plain, Firmware::Old},
             [&](CSimZkemDevice& device) { return SetTemplate(device, Arg(user), finger, &data); });
}

bool CSimZkem::FinishUser(int machine, quint32 user, int& value)
{
  // Leaves value as the caller passed it and only reports whether the device was reached.
  return Run(*m_state, "FinishUser", {Arg(machine), Arg(user), Arg(value)}, machine, {},
             [](CSimZkemDevice&) { return true; });
}

void CSimZkem::Install(const CSimZkemDevice& device) { Sim().Install(device, Key(device.connection, device.number)); }

bool CSimZkem::Edit(const QString& connection, int number, const std::function<void(CSimZkemDevice&)>& change)
{
  return Sim().Edit(Key(connection, number), change);
}

CSimZkemDevice CSimZkem::Device(const QString& connection, int number) { return Sim().Copy(Key(connection, number)); }

void CSimZkem::InjectBooking(const QString& connection, int number, const CZkemLogRecord& record, int flag)
{
  QMutexLocker lock(&Sim().mutex);
  CSimZkemDevice* device = Sim().Find(Key(connection, number));
  if (!device)
    return;
  // Stored before it is announced and even if no control listens, so a later load finds it. With
  // another flag the booking is announced only, leaving the device's log unchanged.
  if (flag == 0)
    device->records.push_back(record);
  for (const auto& [state, context] : Sim().controls) {
    // Only controls open on this very device with events enabled are told. After a network open,
    // machine holds the number of the device found, so the comparison works there too.
    if (state->connection != connection || state->machine != number || !state->events)
      continue;
    // Delivered by the control's own thread; a control gone by then takes
    // its pending events with it.
    QMetaObject::invokeMethod(
      context,
      [state = state, record, flag] {
        // Runs later in the control's thread, after the injecting call has queued it, so the
        // situation is checked anew.
        CZkem::BookingEvent handler;
        {
          QMutexLocker inner(&Sim().mutex);
          // A Close, or an EnableEvents with mask 0, since the injection leaves the handler empty
          // and drops the booking.
          if (state->events)
            handler = state->handler;
        }
        // Called with the mutex released, so the handler may itself call the control, whose
        // methods take that mutex.
        if (handler)
          handler(record, flag);
      },
      Qt::QueuedConnection);
  }
}

QStringList CSimZkem::Calls() { return Sim().Calls(); }

void CSimZkem::Clear()
{
  QMutexLocker lock(&Sim().mutex);
  // Controls stay registered and keep their connection; their calls fail until a device is
  // installed under the same key again.
  Sim().devices.clear();
  Sim().calls.clear();
}

namespace {
// A demo booking line's user, state and moment.
CZkemLogRecord DemoBooking(const QStringList& words)
{
  // Expects the words "booking", user, state, date and time; FillDemoDevice passes only lines of
  // exactly five.
  const QDateTime at = DemoMoment(words[3], words[4]);
  CZkemLogRecord record;
  record.userText = words[1];
  record.state = words[2].toInt();
  record.detail = 1;
  record.year = at.date().year();
  record.month = at.date().month();
  record.day = at.date().day();
  record.hour = at.time().hour();
  record.minute = at.time().minute();
  record.second = at.time().second();
  return record;
}

// Applies one line to the device begun before it; lines with an unknown keyword or too few words
// are ignored.
void FillDemoDevice(CSimZkemDevice& device, const QStringList& words)
{
  // Joined again, so model and firmware texts may contain blanks.
  const QString rest = words.mid(1).join(QLatin1Char(' '));
  if (words[0] == QLatin1String("model")) {
    device.model = rest;
  } else if (words[0] == QLatin1String("firmware")) {
    device.firmware = rest;
  } else if (words[0] == QLatin1String("extended")) {
    // The keyword alone is enough; devices without it keep the default.
    device.extended = true;
  } else if (words.size() == 5 && words[0] == QLatin1String("booking")) {
    device.records.push_back(DemoBooking(words));
  } else if (words.size() >= 4 && words[0] == QLatin1String("user")) {
    CSimZkemUser user;
    user.number = words[1];
    user.card = words[2].toUInt();
    // The name comes last because it may consist of several words; number and card are one word
    // each.
    user.name = words.mid(3).join(QLatin1Char(' '));
    device.users.push_back(user);
  }
}
} // namespace

int CSimZkem::LoadFolder(const QString& folder)
{
  const auto begin = [](CSimZkemDevice& device, const QStringList& words) {
    // Has to be written as the opens build it: "COM3" for a serial device, "address:port" for a
    // network one.
    device.connection = words[1];
    device.number = words[2].toInt();
    return true;
  };
  return LoadDemoDevices<CSimZkemDevice>(folder, QStringLiteral("*.zk"), 2, begin, FillDemoDevice, &Install);
}
