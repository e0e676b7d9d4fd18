#pragma once
// What the communication dialog's online loop needs of the type-16 driver.
// The online mode binds its factory when it is built; until then the loop
// only waits. Tests bind a fake. The persons a user transfer sends travel
// in CTermPersonList.

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class ITermCommLink;

// A person handed to a terminal: FileNr, name and a spare text.
struct CTermPerson {
  QString fileNr;
  QString name;
  QString spare;
  bool operator==(const CTermPerson&) const = default;
};
using CTermPersonList = std::vector<CTermPerson>;

class ITermDevice {
public:
  virtual ~ITermDevice() = default;
  // Connects the terminal of the code and reports its bookings as they come.
  virtual int StartOnline(const QString& code) = 0;
  virtual void Disconnect() = 0;
};

// Builds the device linked to the dialog; online for the online mode.
using TermDeviceFactory = std::function<std::unique_ptr<ITermDevice>(ITermCommLink* link, bool online)>;
void SetTermDeviceFactory(TermDeviceFactory factory);
bool HasTermDevice();
// nullptr while no driver is bound.
std::unique_ptr<ITermDevice> MakeTermDevice(ITermCommLink* link, bool online);
