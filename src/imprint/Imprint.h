#pragma once
// The maker's texts by number, for programs outside this system that show
// who made the edition they run with.

#include <cstdint>

#define IMPRINT_API __attribute__((visibility("default")))

// Carries no data; kept because callers link against its members.
class IMPRINT_API CImprint {
public:
  CImprint();
  CImprint& operator=(const CImprint& other);
};

extern "C" {

// Always 0; nothing reads or writes it.
IMPRINT_API extern int nImprint;

// Reads a decimal slot number at buffer + 5 (the first five characters are
// skipped whatever they hold). For 0..7 copies that slot's text with its NUL
// over the start of the buffer and returns 1; otherwise returns 0 and leaves
// the buffer alone. The buffer must hold at least 100 bytes.
//   0 edition name      4 telephone
//   1 company           5 "Internet: " and web address
//   2 street            6 "email: " and mail address
//   3 postcode, city    7 second edition name
IMPRINT_API std::int32_t GetOEMString(char* buffer);
}
