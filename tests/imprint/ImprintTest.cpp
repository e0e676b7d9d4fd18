// Loads the branding library as an outside program does and asks it for
// every slot, in range and out of it.
#include "imprint/Imprint.h"

#include <gtest/gtest.h>
#include <dlfcn.h>
#include <array>
#include <cstring>
#include <string>

namespace {

constexpr std::size_t kBufferSize = 100;
using Buffer = std::array<char, kBufferSize>;

// A buffer holding the given bytes, the rest a pattern that shows any write
// past what the call should touch.
Buffer MakeBuffer(const std::string& bytes)
{
  Buffer buffer;
  buffer.fill('~');
  std::memcpy(buffer.data(), bytes.data(), bytes.size());
  buffer[bytes.size()] = '\0';
  return buffer;
}

class ImprintTest : public ::testing::Test {
protected:
  static void SetUpTestSuite()
  {
    library = dlopen(IMPRINT_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    getOemString = reinterpret_cast<decltype(&GetOEMString)>(dlsym(library, "GetOEMString"));
    ASSERT_NE(getOemString, nullptr) << dlerror();
  }

  static void TearDownTestSuite() { dlclose(library); }

  static inline void* library = nullptr;
  static inline decltype(&GetOEMString) getOemString = nullptr;
};

const char* const kSlotTexts[8] = {
  "Quorvalis Pro Net",
  "Quorvalis Project",
  "Example Street 1",
  "12345 Example City",
  "+1 202 555 0100",
  "Internet: www.example.org",
  "email: info@example.org",
  "Quorvalis Net",
};

TEST_F(ImprintTest, EveryIndexInRangeCopiesItsSlotAndNothingMore)
{
  for (int slot = 0; slot < 8; ++slot) {
    SCOPED_TRACE(slot);
    Buffer buffer = MakeBuffer("Slot:" + std::to_string(slot));
    ASSERT_EQ(getOemString(buffer.data()), 1);
    const std::size_t length = std::strlen(kSlotTexts[slot]);
    EXPECT_EQ(std::string(buffer.data()), kSlotTexts[slot]);
    for (std::size_t i = length + 1; i < kBufferSize; ++i)
      ASSERT_EQ(buffer[i], '~') << "byte " << i << " was overwritten";
  }
}

// The number is read from the sixth character on as a decimal conversion
// reads it; the first five characters do not matter.
TEST_F(ImprintTest, NumberIsReadAfterFiveSkippedCharacters)
{
  struct Case {
    std::string buffer;
    int slot;
  };
  const Case cases[] = {
    {"xxxxx", 0},
    {"xxxxxabc", 0},
    {"12345", 0},
    {"77777 3", 3},
    {"xxxxx\t\n 3", 3},
    {"xxxxx3abc", 3},
    {"xxxxx+2", 2},
    {"xxxxx-0", 0},
    {"xxxxx007", 7},
    {std::string("\0\0\0\0\0" "5", 6), 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.buffer));
    Buffer buffer = MakeBuffer(c.buffer);
    ASSERT_EQ(getOemString(buffer.data()), 1);
    EXPECT_STREQ(buffer.data(), kSlotTexts[c.slot]);
  }
}

TEST_F(ImprintTest, IndexOutOfRangeReturnsZeroAndLeavesTheBuffer)
{
  const char* const numbers[] = {
    "-1", "8", "99", "-2147483648", "2147483648",
    // Would wrap to 0 if the number were cut to 32 bits.
    "4294967296", "-4294967296",
    "99999999999999999999999999", "-99999999999999999999999999",
  };
  for (const char* number : numbers) {
    SCOPED_TRACE(number);
    const Buffer before = MakeBuffer(std::string("Slot:") + number);
    Buffer buffer = before;
    EXPECT_EQ(getOemString(buffer.data()), 0);
    EXPECT_EQ(buffer, before);
  }
}

TEST_F(ImprintTest, ExportsTheClassMembersAndTheInteger)
{
  const int* number = static_cast<const int*>(dlsym(library, "nImprint"));
  ASSERT_NE(number, nullptr) << dlerror();
  EXPECT_EQ(*number, 0);
  for (const char* symbol : {"_ZN8CImprintC1Ev", "_ZN8CImprintaSERKS_"})
    EXPECT_NE(dlsym(library, symbol), nullptr) << symbol;
}

} // namespace
