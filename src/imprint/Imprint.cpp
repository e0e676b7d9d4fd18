#include "Imprint.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

constexpr int kSlotCount = 8;
constexpr std::size_t kSlotSize = 100;

constexpr std::string_view kTexts[kSlotCount] = {
  "Quorvalis Pro Net",
  "Quorvalis Project",
  "Example Street 1",
  "12345 Example City",
  "+1 202 555 0100",
  "Internet: www.example.org",
  "email: info@example.org",
  "Quorvalis Net",
};

// Every text and its NUL must fit its slot: callers only promise 100 bytes.
constexpr bool TextsFitSlots()
{
  for (std::string_view text : kTexts) {
    if (text.size() >= kSlotSize)
      return false;
  }
  return true;
}
static_assert(TextsFitSlots());

// One block, slot n at 100 n bytes.
char slots[kSlotCount][kSlotSize];

// Runs when the library is loaded, before any caller can reach the slots.
__attribute__((constructor)) void FillSlots()
{
  for (int i = 0; i < kSlotCount; ++i) {
    std::memcpy(slots[i], kTexts[i].data(), kTexts[i].size());
    slots[i][kTexts[i].size()] = '\0';
  }
}

} // namespace

CImprint::CImprint() = default;

CImprint& CImprint::operator=(const CImprint&)
{
  return *this;
}

extern "C" {

int nImprint = 0;

std::int32_t GetOEMString(char* buffer)
{
  // strtol, not atoi: a huge number must stay out of range instead of
  // wrapping around into 0..7.
  const long slot = std::strtol(buffer + 5, nullptr, 10);
  if (slot < 0 || slot >= kSlotCount)
    return 0;
  std::memcpy(buffer, slots[slot], std::strlen(slots[slot]) + 1);
  return 1;
}
}
