/*
 * Holds the one process-wide factory for online devices in a function-local static, empty until
 * bound, so it can be bound during static initialisation.
 */
#include "drivers/TermDevice.h"

namespace {
TermDeviceFactory& Factory()
{
  static TermDeviceFactory factory;
  return factory;
}
} // namespace

void SetTermDeviceFactory(TermDeviceFactory factory) { Factory() = std::move(factory); }

bool HasTermDevice() { return static_cast<bool>(Factory()); }

std::unique_ptr<ITermDevice> MakeTermDevice(ITermCommLink* link, bool online)
{
  return Factory() ? Factory()(link, online) : nullptr;
}
