/*
 * Converts day plans between the editor's record and the text and number columns of a DayProg row.
 * DayProgValues and ReadDayProgRecord are the two directions and must agree on every column name,
 * width and encoding; the plain numbers share one column table, the rest is spelled out in both.
 * Saving and loading wrap these conversions around a CMasterDataStore opened for the same table.
 * Reading also looks into other tables, to drop references to plans that no longer exist.
 */
#include "rules/DayProgRecord.h"

#include "calc/RowValues.h"
#include "common/data/TableColumns.h"

namespace {
constexpr int kSignedBase = 9999;
constexpr int kSignedLimit = 5000;
constexpr int kEventWidth = 5;

QString Numbered(const char* name, int n) { return QLatin1String(name) + QString::number(n); }

// The plain values with the unit each column holds.
struct IntColumn {
  const char* column;
  int CDayProgRecord::* value;
  // True for clock times that may lie before midnight and so pass through the 9999 encoding; the
  // others are stored unchanged.
  bool signedTime;
};
// Writer and reader both loop over this table, so an entry added here is saved and loaded without
// further code.
constexpr IntColumn kIntColumns[] = {
  {"KernStart", &CDayProgRecord::kernStart, true},   {"KernEnde", &CDayProgRecord::kernEnde, true},
  {"StandStart", &CDayProgRecord::standStart, true}, {"StandEnde", &CDayProgRecord::standEnde, true},
  {"FrameStart", &CDayProgRecord::frameStart, true}, {"FrameEnde", &CDayProgRecord::frameEnde, true},
  {"SollZeit", &CDayProgRecord::sollZeit, false},    {"SaldoMax", &CDayProgRecord::saldoMax, false},
  {"DayMin", &CDayProgRecord::dayMin, false},        {"DayEnd", &CDayProgRecord::dayEnd, false},
  {"DayStart", &CDayProgRecord::dayStart, false},    {"BreakMin", &CDayProgRecord::breakMin, false},
  {"BreakMax", &CDayProgRecord::breakMax, false},
};

QString FreeDayText(const CDayProgRecord& record)
{
  // The holiday is tested first, since one letter has to carry both flags and "H" implies a free
  // day.
  if (record.holiday)
    return QStringLiteral("H");
  return record.freeDay ? QStringLiteral("T") : QStringLiteral("F");
}

// Ten fields of five characters in two columns, each field in its place.
std::array<QString, 2> EventTexts(const std::array<QString, 10>& events)
{
  std::array<QString, 2> texts;
  // Event 7 becomes the third field of the second text. Padding keeps the later fields in place
  // when one is short or empty, and longer text is cut to five characters.
  for (int k = 0; k < 10; ++k)
    texts[k / 5] += events[k].leftJustified(kEventWidth, QLatin1Char(' '), true);
  return texts;
}

// The code when the table has a row for it, else kNoCode.
int ExistingCode(const QString& table, int code)
{
  // Negative codes mean no choice, so no table is opened for them.
  if (code < 0)
    return kNoCode;
  CDbTable rows;
  return rows.Open(table) && rows.SeekInt(code) ? code : kNoCode;
}
} // namespace

MasterTableDef DayProgTable()
{
  MasterTableDef def;
  def.table = QStringLiteral("DayProg");
  return def;
}

// -60 is stored as 9939 and read back as 9939 - 9999 = -60. The pair is only reversible for times
// from -4998 to 5000: beyond that a stored value falls on the wrong side of the limit.
int StoredSignedTime(int minutes) { return minutes < 0 ? kSignedBase + minutes : minutes; }

int SignedTimeFromStored(int stored) { return stored > kSignedLimit ? stored - kSignedBase : stored; }

QString BreakText(const std::array<int, kDayPlanBreakChoices>& codes)
{
  QString text;
  for (int code : codes)
    if (code != kNoCode)
      text += QString::asprintf("%3d", code);
  return text;
}

// Code is left out because the store takes it separately as the key of the row.
FieldValues DayProgValues(const CDayProgRecord& record)
{
  FieldValues values;
  values.emplace_back(QStringLiteral("Name"), record.name);
  values.emplace_back(QStringLiteral("Short"), record.shortName);
  for (const IntColumn& column : kIntColumns) {
    const int value = record.*column.value;
    values.emplace_back(QLatin1String(column.column), column.signedTime ? StoredSignedTime(value) : value);
  }
  values.emplace_back(QStringLiteral("FreeDay"), FreeDayText(record));
  values.emplace_back(QStringLiteral("Break"), BreakText(record.breakPlans));
  values.emplace_back(QStringLiteral("MC"), record.functionCode);
  for (int r = 0; r < 5; ++r) {
    const CAccountWindowEntry& window = record.accounts.windows[r];
    values.emplace_back(Numbered("C0", r), window.accounts);
    values.emplace_back(Numbered("CTime", r), StoredSignedTime(window.from));
    // Starts and ends share one numbering: window 2 starts in CTime2 and ends in CTime7.
    values.emplace_back(Numbered("CTime", r + 5), StoredSignedTime(window.to));
    values.emplace_back(Numbered("H0", r), window.threshold);
    // The columns are crossed against their names: the lower value goes to MAX and the cap to MIN.
    // ReadDayProgRecord crosses them the same way, so a change on one side alone would swap the
    // two.
    values.emplace_back(Numbered("MAX", r), window.lower);
    values.emplace_back(Numbered("MIN", r), window.cap);
  }
  const std::array<QString, 2> events = EventTexts(record.accounts.events);
  // C00 to C04 hold the accounts of the windows, so the events continue in C05 and C06.
  values.emplace_back(QStringLiteral("C05"), events[0]);
  values.emplace_back(QStringLiteral("C06"), events[1]);
  for (int r = 0; r < 5; ++r) {
    values.emplace_back(Numbered("Sum0", r), StoredSumColumn(record.sums[r]));
    values.emplace_back(Numbered("SumTime", r), record.sums[r].threshold);
  }
  values.emplace_back(QStringLiteral("Rounding"), QString::number(record.rounding));
  // Only this direction converts: a black plan is read back with the colour 12632256, not 0.
  values.emplace_back(QStringLiteral("Color"), record.color == 0 ? kStoredBlack : record.color);
  for (int n = 0; n < kDayPlanFormulaCount; ++n)
    values.emplace_back(Numbered("Formel", n + 1), WriteDayPlanFormula(record.formulas[n]));
  return values;
}

CDayProgRecord ReadDayProgRecord(const MasterRecord& row)
{
  const auto text = [&row](const QString& column) { return row.Field(column); };
  const auto number = [&row](const QString& column) { return row.FieldInt(column); };
  CDayProgRecord record;
  record.code = number(QStringLiteral("Code"));
  record.name = text(QStringLiteral("Name"));
  record.shortName = text(QStringLiteral("Short"));
  for (const IntColumn& column : kIntColumns) {
    const int stored = number(QLatin1String(column.column));
    record.*column.value = column.signedTime ? SignedTimeFromStored(stored) : stored;
  }
  const QString freeDay = text(QStringLiteral("FreeDay"));
  // "H" sets both flags, "T" only the free day, and other text neither.
  record.holiday = freeDay.startsWith(QLatin1Char('H'));
  record.freeDay = record.holiday || freeDay.startsWith(QLatin1Char('T'));
  const QString breaks = text(QStringLiteral("Break"));
  // The text may be shorter than four codes; positions past its end read as no choice.
  for (int i = 0; i < kDayPlanBreakChoices; ++i)
    record.breakPlans[i] = 3 * i < breaks.size()
                               ? ExistingCode(QStringLiteral("Breakgrp"), breaks.mid(3 * i, 3).trimmed().toInt())
                               : kNoCode;
  record.functionCode = ExistingCode(QStringLiteral("McDef"), number(QStringLiteral("MC")));
  record.rounding = ExistingCode(QStringLiteral("RndGroup"), number(QStringLiteral("Rounding")));
  record.color = number(QStringLiteral("Color"));
  for (int r = 0; r < 5; ++r) {
    CAccountWindowEntry& window = record.accounts.windows[r];
    window.accounts = text(Numbered("C0", r));
    window.from = SignedTimeFromStored(number(Numbered("CTime", r)));
    window.to = SignedTimeFromStored(number(Numbered("CTime", r + 5)));
    window.threshold = text(Numbered("H0", r));
    window.lower = text(Numbered("MAX", r));
    window.cap = text(Numbered("MIN", r));
    record.sums[r] = SumFromColumn(text(Numbered("Sum0", r)), number(Numbered("SumTime", r)));
  }
  const QString eventTexts[] = {text(QStringLiteral("C05")), text(QStringLiteral("C06"))};
  // Event 7 is cut from the second text at 5 * 2 = 10. Where the text is too short, the event is
  // empty or shorter than five characters.
  for (int k = 0; k < 10; ++k)
    record.accounts.events[k] = eventTexts[k / 5].mid(kEventWidth * (k % 5), kEventWidth);
  for (int n = 0; n < kDayPlanFormulaCount; ++n)
    record.formulas[n] = ReadDayPlanFormula(text(Numbered("Formel", n + 1)));
  return record;
}

SaveResult SaveDayProgRecord(const CDayProgRecord& record, DbError* error)
{
  CMasterDataStore store(DayProgTable());
  // A table that cannot be opened is reported like a refused save, and error is written only in
  // these cases.
  const SaveResult result = store.Open() ? store.Save(record.code, DayProgValues(record)) : kSaveRefused;
  if (result == kSaveRefused && error)
    *error = store.LastError();
  return result;
}

bool LoadDayProgRecord(int code, CDayProgRecord& record)
{
  CMasterDataStore store(DayProgTable());
  // Reading into a separate row leaves the caller's record untouched when the plan is not found.
  MasterRecord row;
  if (!store.Read(code, row))
    return false;
  record = ReadDayProgRecord(row);
  return true;
}
