#pragma once
// What a clerk types into a date field or date cell, what the field then
// shows and the date stored from it; none (nullptr) where the field refuses
// the text with a message naming the field. The days lie in January 2024,
// which the booking fixtures hold.

struct TypedDate {
  const char* typed;
  const char* shown;
  const char* stored;
};

inline constexpr TypedDate kTypedDates[] = {
  {"10.01.2024", "10.01.2024", "20240110"},
  {"11.01.24", "11.01.24", "20240111"},
  {"10.1.24", "10.01.24", "20240110"},  // a point after a month of one digit ends it
  {"31.02.2024", "31.02.2024", nullptr},        // no such day
  {"10.01.202", "10.01.202", nullptr},          // three year digits
  {"10.01.1985", "10.01.1985", nullptr},        // a year the field shows again as 2085
  {"10.01.2410.01.24", "10.01.2410", nullptr},  // two dates run together
};
