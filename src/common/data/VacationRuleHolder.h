#pragma once
// The company-wide vacation rule (GeneralOptions "HolidayDef"): base days,
// days per month in probation and extra days by age and by years of
// service, each in up to ten steps. Whatever needs the rule builds one on
// the stack and loads it; the rule dialog derives from it and saves it.

#include <QString>
#include <array>

// A step of extra days: from an age, or a number of years of service, on.
struct CVacationStep {
  int years = 0;
  double days = 0.0;
};

class CVacationRuleHolder {
public:
  virtual ~CVacationRuleHolder() = default;

  // Reads the stored rule; without the table or the row the values stay.
  void LoadHolidayDef();
  // The stored form: 105 characters at fixed positions.
  QString HolidayDefText() const;
  // Whether every step's years and whole days fit the two characters of the
  // stored form (0 to 99); one that does not would shift every later field.
  bool StepsFit() const;
  // Writes the stored form, creating the table and the row when missing.
  bool SaveHolidayDef() const;

  // The extra days of every step reached (all reached steps add up); 0
  // while the switch of the kind is off.
  double AgeExtraDays(int age) const;
  double ServiceExtraDays(int years) const;

  double BaseDays = 0.0;
  double ProbationDaysPerMonth = 0.0;
  int AgeBonusOn = 0;
  int ServiceBonusOn = 0;
  std::array<CVacationStep, 10> AgeSteps{};
  std::array<CVacationStep, 10> ServiceSteps{};
  QString ReferenceDate; // kept as read; not used by the rule itself
};
