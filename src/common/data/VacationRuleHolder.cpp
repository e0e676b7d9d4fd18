/*
 * Turns the company-wide vacation rule into one text of fixed character positions and back, and
 * works out extra days from it. Loading cuts the text at set offsets into the public fields, and
 * saving joins the same fields in the same order, so both directions must change together. Callers
 * load first, since the extra-day methods read only the fields in memory.
 */
#include "common/data/VacationRuleHolder.h"

#include "common/data/DbTable.h"
#include "common/data/GeneralOptions.h"
#include "common/format/TextUtil.h"

#include <cstdlib>

namespace {
const QString kKey = QStringLiteral("HolidayDef");
constexpr int kAgeStart = 20;
constexpr int kServiceStart = 60;
constexpr int kProbationStart = 100;

// A decimal field as C's atof reads it.
double FieldDouble(const QString& text, int position, int width)
{
  return std::atof(text.mid(position, width).toLatin1().constData());
}

// Cuts the field out before reading it, so digits of the neighbouring field cannot run into the
// number.
int FieldInt(const QString& text, int position, int width) { return LeadingInt(QStringView(text).mid(position, width)); }

void ReadSteps(const QString& text, int start, std::array<CVacationStep, 10>& steps)
{
  // A step takes four characters, two for years and two for days: age step 3 has its years at 32
  // and its days at 34.
  for (int k = 0; k < 10; ++k)
    steps[k] = {FieldInt(text, start + 4 * k, 2), static_cast<double>(FieldInt(text, start + 4 * k + 2, 2))};
}

QString StepsText(const std::array<CVacationStep, 10>& steps)
{
  QString text;
  // The cast cuts fractions, so 2.5 days are stored as 2.
  for (const CVacationStep& step : steps)
    text += QString::asprintf("%2d%2d", step.years, static_cast<int>(step.days));
  return text;
}

// "%f" cut to five characters: 30 gives 30.00, 2.5 gives 2.500.
QString FiveCharacters(double value) { return QString::asprintf("%f", value).left(5); }

bool StepsFit(const std::array<CVacationStep, 10>& steps)
{
  for (const CVacationStep& step : steps) {
    // Tests the cut value because StepsText writes that one.
    const int days = static_cast<int>(step.days);
    if (step.years < 0 || step.years > 99 || days < 0 || days > 99)
      return false;
  }
  return true;
}

double ReachedDays(const std::array<CVacationStep, 10>& steps, int value)
{
  double days = 0.0;
  // Unused steps of 0 years and 0 days add nothing. With 1 day from 40 and 2 days from 50, age 52
  // gives 3.
  for (const CVacationStep& step : steps)
    if (value >= step.years)
      days += step.days;
  return days;
}
} // namespace

void CVacationRuleHolder::LoadHolidayDef()
{
  CDbTable table;
  if (!table.Open(QStringLiteral("GeneralOptions")) || !table.Seek(kKey))
    return;
  const QString text = table.GetField(QStringLiteral("buffer"));
  BaseDays = FieldDouble(text, 0, 5);
  AgeBonusOn = FieldInt(text, 5, 1);
  ServiceBonusOn = FieldInt(text, 6, 1);
  ReferenceDate = text.mid(7, 8);
  ReadSteps(text, kAgeStart, AgeSteps);
  ReadSteps(text, kServiceStart, ServiceSteps);
  ProbationDaysPerMonth = FieldDouble(text, kProbationStart, 5);
}

QString CVacationRuleHolder::HolidayDefText() const
{
  QString text = FiveCharacters(BaseDays) + (AgeBonusOn ? QLatin1Char('1') : QLatin1Char('0'))
                 + (ServiceBonusOn ? QLatin1Char('1') : QLatin1Char('0'))
                 + ReferenceDate.leftJustified(8, QLatin1Char(' '), true);
  // The fields so far fill 15 characters; blanks take the text to 20, where the age steps start.
  text = text.leftJustified(kAgeStart, QLatin1Char(' '));
  return text + StepsText(AgeSteps) + StepsText(ServiceSteps) + FiveCharacters(ProbationDaysPerMonth);
}

// The leading colons reach the free function, which the member of the same name hides.
bool CVacationRuleHolder::StepsFit() const { return ::StepsFit(AgeSteps) && ::StepsFit(ServiceSteps); }

bool CVacationRuleHolder::SaveHolidayDef() const { return WriteGeneralOption(kKey, HolidayDefText()); }

double CVacationRuleHolder::AgeExtraDays(int age) const { return AgeBonusOn == 1 ? ReachedDays(AgeSteps, age) : 0.0; }

double CVacationRuleHolder::ServiceExtraDays(int years) const
{
  return ServiceBonusOn == 1 ? ReachedDays(ServiceSteps, years) : 0.0;
}
