#include "common/data/InstallationData.h"

#include "common/data/Database.h"
#include "common/data/TableColumns.h"
#include "platform/Journal.h"

#include <QSet>

#include <span>

namespace {
// One field of the catalog. Dbname names the table the value comes from, or
// is one of the engine's words: "NODB" computed, "Counter" the month's day
// results, "Clocking" the month's bookings, "Cntnames" the account names
// (with the departments beside them).
struct CatalogField {
  int code;
  const char* name;
  const char* dbName;
  int length;
  const char* field;
};

// Every code the report engine computes a value for, by what it computes.
// The numbered accounts follow in FieldCatalogRows.
const CatalogField kCatalog[] = {
  {1, "Kommen", "Clocking", 8, "Time"},
  {2, "Gehen", "Clocking", 8, "Time"},
  {3, "Erste Buchung", "Clocking", 8, "Time"},
  {4, "Letzte Buchung", "Clocking", 8, "Time"},
  {156, "Erste Buchung (Terminal)", "Clocking", 8, "OrgTime"},
  {157, "Letzte Buchung (Terminal)", "Clocking", 8, "OrgTime"},
  {158, "Erste Buchung (gerundet)", "Clocking", 8, "RndTime"},
  {159, "Letzte Buchung (gerundet)", "Clocking", 8, "RndTime"},
  {160, "Kommen (Terminal)", "Clocking", 8, "OrgTime"},
  {161, "Gehen (Terminal)", "Clocking", 8, "OrgTime"},
  {162, "Kommen (gerundet)", "Clocking", 8, "RndTime"},
  {163, "Gehen (gerundet)", "Clocking", 8, "RndTime"},
  {164, "Funktion Kommen", "Clocking", 4, "Time"},
  {177, "Anzahl Buchungen", "Clocking", 4, "Time"},

  {5, "Name", "PersStam", 30, "Name"},
  {15, "Personalnummer", "PersStam", 10, "PersNr"},
  {16, "Geburtsdatum", "PersStam", 10, "Birthday"},
  {17, "Eintrittsdatum", "PersStam", 10, "Entry"},
  {20, "Austrittsdatum", "PersStam", 10, "Leave"},
  {109, "Straße", "PersStam", 30, "street"},
  {110, "Ort", "PersStam", 30, "town"},
  {111, "Telefon", "PersStam", 20, "telephon"},
  {165, "Kartennummer", "PersStam", 13, "CardNr"},
  {166, "E-Mail", "PersStam", 40, "EMAIL"},
  {196, "Familienstand", "PersStam", 20, "FamStatus"},
  {197, "Kontonummer", "PersStam", 20, "Konto"},
  {198, "Bank", "PersStam", 20, "Bank"},
  {199, "Freies Feld 1", "PersStam", 20, "Free1"},
  {200, "Freies Feld 2", "PersStam", 20, "Free2"},
  {201, "Freies Feld 3", "PersStam", 20, "Free3"},

  {6, "Istzeit", "Counter", 6, "Ist"},
  {7, "Sollzeit", "Counter", 6, "Soll"},
  {8, "Tagessaldo", "Counter", 7, "DSaldo"},
  {9, "Saldo", "Counter", 7, "Saldo"},
  {13, "Abwesenheitszeit", "Counter", 6, "Absent"},
  {14, "Fehlgrund", "Counter", 20, "MC"},
  {100, "Kappungskonto", "Counter", 7, "Hard6"},
  {102, "Vorholzeitkonto", "Counter", 7, "Hard8"},
  {167, "Urlaubstage", "Counter", 5, "Hard5"},
  {168, "Krankheitstage", "Counter", 5, "Hard4"},
  {171, "Solltage", "Counter", 4, "Soll"},

  {10, "Datum", "NODB", 10, ""},
  {11, "Wochentag", "NODB", 10, ""},
  {12, "Tagesplan", "NODB", 4, ""},
  {18, "Resturlaub", "NODB", 6, ""},
  {19, "Text", "NODB", 10, ""},
  {152, "Laufende Nummer", "NODB", 4, ""},
  {154, "Formel", "NODB", 10, ""},
  {155, "Exportnummer", "NODB", 6, ""},
  {176, "Resturlaub am Tag", "NODB", 6, ""},
  {178, "Zeitgruppe", "NODB", 20, ""},
  {212, "Bemerkung", "NODB", 30, ""},

  {103, "Tageskonten (Bezeichnung)", "Cntnames", 20, "Name"},
  {104, "Tageskonten (Wert)", "Cntnames", 8, "Name"},
  {105, "Abteilung", "Deps", 30, "Name"},
  {106, "Abteilung (Kurzname)", "Deps", 10, "Shortname"},
  {107, "Abteilungsnummer", "Deps", 7, "Code"},
  {195, "Mindestbesetzung", "Deps", 24, "MinMA"},
  {108, "Kostenstelle", "Cost", 30, "Name"},
  {174, "Kostenstelle (Kurzname)", "Cost", 10, "Shortname"},
  {175, "Kostenstellennummer", "Cost", 7, "Code"},
  {204, "Kostenstelle (Buchung)", "Cost", 30, "Name"},
  {179, "Mandant", "FltGrp", 30, "Name"},
  {180, "Mandant (Kurzname)", "FltGrp", 10, "Shortname"},
  {181, "Mandantennummer", "FltGrp", 7, "Code"},
  {194, "Firmenbereich", "CompGrp", 30, "Name"},
  {203, "Projekt", "Projects", 30, "Name"},
};

// The fields of the terminal messages (message groups), by the kind of
// value the terminal drivers make of a code: the month, yesterday and the
// week of a day-result column, the rest of the month's plan of a day-plan
// column, the name, the balance and the remaining vacation.
const CatalogField kMessageFields[] = {
  {1, "Istzeit Monat", "Counter", 20, "Ist"},
  {2, "Istzeit gestern", "Counter", 20, "Ist"},
  {3, "Restliche Sollzeit Monat", "DayProg", 20, "SollZeit"},
  {4, "Istzeit Woche", "Counter", 20, "Ist"},
  {5, "Name", "PersStam", 20, "Name"},
  {9, "Saldo", "Counter", 20, "Saldo"},
  {18, "Resturlaub", "NODB", 20, ""},
};

// The codes of the numbered accounts of the day results, in account order.
QList<int> CodeRuns(std::initializer_list<std::pair<int, int>> runs)
{
  QList<int> codes;
  for (const auto& [first, last] : runs)
    for (int code = first; code <= last; ++code)
      codes << code;
  return codes;
}

FieldValues CatalogRow(const QString& name, int code, const QString& dbName, int length, const QString& field)
{
  return {{QStringLiteral("Fieldname"), name},
          {QStringLiteral("Code"), code},
          {QStringLiteral("Dbname"), dbName},
          {QStringLiteral("Length"), length},
          {QStringLiteral("Field"), field}};
}

std::vector<FieldValues> CatalogRows(std::span<const CatalogField> fields)
{
  std::vector<FieldValues> rows;
  for (const CatalogField& field : fields)
    rows.push_back(CatalogRow(QString::fromUtf8(field.name), field.code, QString::fromLatin1(field.dbName),
                              field.length, QString::fromLatin1(field.field)));
  return rows;
}

void AddAccounts(std::vector<FieldValues>& rows, const QList<int>& codes, const QString& label, const QString& column)
{
  for (qsizetype n = 0; n < codes.size(); ++n)
    rows.push_back(CatalogRow(QStringLiteral("%1 %2").arg(label).arg(n + 1), codes[n], QStringLiteral("Counter"), 6,
                              column + QString::number(n + 1)));
}

// A column of a stored definition (Report, Statistic): code, format (15
// characters), heading and the line text; slots without a column get the
// line text the definition's editor writes for an empty one.
struct DefinitionColumn {
  int code;
  const char* format;
  const char* heading;
  const char* line;
};

void AddColumns(FieldValues& row, std::initializer_list<DefinitionColumn> columns, int count, const char* unusedLine)
{
  const DefinitionColumn unused{0, "", "", unusedLine};
  for (int i = 0; i < count; ++i) {
    const bool used = i < static_cast<int>(columns.size());
    const DefinitionColumn& column = used ? columns.begin()[i] : unused;
    const QString n = QString::number(i);
    row.emplace_back(QStringLiteral("Field") + n, used ? QString::number(column.code) : QString());
    row.emplace_back(QStringLiteral("Format") + n, QString::fromUtf8(column.format).leftJustified(15, QLatin1Char(' ')));
    row.emplace_back(QStringLiteral("Header") + n, QString::fromUtf8(column.heading));
    row.emplace_back(QStringLiteral("Line") + n, QString::fromLatin1(column.line));
  }
}

// The month of one person, day by day, with the balance block: what the
// previous-month overview shows.
std::vector<FieldValues> ReportRows()
{
  FieldValues row{
    {QStringLiteral("Name"), QStringLiteral("Monatsübersicht")},
    {QStringLiteral("Header"), QStringLiteral("Monatsübersicht")},
    {QStringLiteral("reptype"), QStringLiteral("r")},
    {QStringLiteral("PageFormat"), QStringLiteral("0")},
    {QStringLiteral("PerPerson"), QStringLiteral("0")},
    {QStringLiteral("Date"), QStringLiteral("0")},
    {QStringLiteral("Head"), QStringLiteral("F")},
    {QStringLiteral("Firm"), QStringLiteral("F")},
    {QStringLiteral("Period"), QStringLiteral("T")},
    {QStringLiteral("PersHead"), QStringLiteral("T")},
    {QStringLiteral("Salden"), QStringLiteral("T")},
    {QStringLiteral("Sums"), QStringLiteral("T")},
    {QStringLiteral("Absence"), QStringLiteral("F")},
    {QStringLiteral("WeekSum"), QStringLiteral("F")},
    {QStringLiteral("filterheader"), QStringLiteral("0")},
    {QStringLiteral("filterfooter"), QStringLiteral("0")},
  };
  // Headings no wider than their columns, as in the month overview.
  AddColumns(row,
             {{10, "", "Datum", "0"},
              {11, "2", "WT", "0"},
              {1, "", "Kommen", "0"},
              {2, "", "Gehen", "0"},
              {7, "", "Soll", "0"},
              {6, "", "Ist", "0"},
              {8, "", "TSaldo", "0"},
              {9, "", "Saldo", "0"},
              {14, "", "Fehlgrund", "0"}},
             20, "0");
  return {row};
}

// An internal statistic (kept out of the generator's list and the toolbox):
// per person and month, as a chart unless the menu shows it as a table.
FieldValues InternalStatistic(int number, const char* header, const char* axisTitle,
                              std::initializer_list<DefinitionColumn> columns, bool intervalTotal)
{
  // Location: no marks, value labels, group-oriented, standard palette,
  // automatic (white) colours, then the title of the y axis.
  const QString location =
      QString::asprintf("%5d%5d%1d%1d%1d%1d%9d%2d%2d%3d%3d%3d%3d%3d%3d%3d%3d%3d", 0, 0, 0, 0, 1, 0, 0, 0, 1, 255, 255,
                        255, 255, 255, 255, 255, 255, 255)
      + QString::fromUtf8(axisTitle).leftJustified(20, QLatin1Char(' '), true);
  FieldValues row{
    {QStringLiteral("Name"), QStringLiteral(" 0Intern %1").arg(number)},
    {QStringLiteral("Header"), QString::fromUtf8(header)},
    {QStringLiteral("PersHead"), QStringLiteral("0")},
    {QStringLiteral("Period"), QStringLiteral("0")},
    {QStringLiteral("PageFormat"), QStringLiteral("0")},
    {QStringLiteral("PerPerson"), QStringLiteral("0")},
    {QStringLiteral("Absence"), QStringLiteral("0")},
    {QStringLiteral("Sums"), intervalTotal ? QStringLiteral("1") : QStringLiteral("0")},
    {QStringLiteral("WeekSum"), QStringLiteral("2")},
    {QStringLiteral("SepLines"), QStringLiteral("1")},
    {QStringLiteral("Location"), location},
  };
  AddColumns(row, columns, 10, "013");
  return row;
}

// "Krankheit", "Urlaub", "Abwesenheiten", "Überstundenentwicklung" and
// "Überstunden pro Monat" of the menu "Statistik". The line text is the
// chart flag and the chart type: 0 columns, 3 a line.
std::vector<FieldValues> StatisticRows()
{
  return {
    InternalStatistic(1, "Krankheitstage pro Monat", "Tage", {{168, "##,#", "Krankheitstage", "1 0"}}, false),
    InternalStatistic(2, "Urlaubstage pro Monat", "Tage", {{167, "##,#", "Urlaubstage", "1 0"}}, false),
    InternalStatistic(3, "Abwesenheiten pro Monat", "",
                      {{167, "##,#", "Urlaubstage", "013"},
                       {168, "##,#", "Krankheitstage", "013"},
                       {13, "", "Abwesenheitszeit", "013"}},
                      true),
    InternalStatistic(4, "Überstundenentwicklung", "Minuten", {{9, "", "Saldo", "1 3"}}, false),
    InternalStatistic(5, "Überstunden pro Monat", "Minuten", {{8, "", "Überstunden", "1 0"}}, false),
  };
}

// The menu points of the rights: each key's fixed position in the rights
// strings of the password groups, and its name as the menu or the window
// shows it (menus and window titles take these texts, so they carry no
// accelerator). Positions are shared by every workstation and every stored
// group: a new key gets the next free one, none ever moves.
struct MenuPoint {
  const char* key;
  int position;
  const char* text;
};

const MenuPoint kMenuPoints[] = {
  {"MPB001", 0, "Berechnung"},
  {"MPD000", 1, "Datei"},
  {"MPD001", 2, "Überprüfung"},
  {"MPD003", 3, "Drucker einstellen ..."},
  {"MPD004", 4, "Drucken"},
  {"MPG000", 5, "Programm"},
  {"MPG001", 6, "Tagesplan"},
  {"MPG002", 7, "Schichtplan"},
  {"MPG003", 8, "Periodenplan"},
  {"MPG004", 9, "Zeitgruppe"},
  {"MPG005", 10, "Pausenplan"},
  {"MPG006", 11, "Rundungsplan"},
  {"MPG007", 12, "Feiertage"},
  {"MPG008", 13, "Schulferien"},
  {"MPG009", 14, "Abteilungen"},
  {"MPG010", 15, "Kostenstellen"},
  {"MPG011", 16, "Funktionscodes"},
  {"MPG013", 17, "Zeitkonten"},
  {"MPG014", 18, "Zählkonten"},
  {"MPG015", 19, "Firmenbereich"},
  {"MPG016", 20, "Mandant"},
  {"MPG017", 21, "Kostenträger"},
  {"MPH000", 22, "? (Hilfe)"},
  {"MPH002", 23, "Info..."},
  {"MPH003", 24, "Quorvalis Hilfe"},
  {"MPK000", 25, "Bearbeiten"},
  {"MPK001", 26, "Monatsübersicht"},
  {"MPK002", 27, "Buchungen"},
  {"MPK003", 28, "Konten"},
  {"MPK004", 29, "Fehlzeiten"},
  {"MPM000", 30, "Kommunikation"},
  {"MPM001", 31, "Senden/Empfangen"},
  {"MPM002", 32, "Terminaldefinition"},
  {"MPM003", 33, "Schnittstellen"},
  {"MPM004", 34, "Zeitaufträge"},
  {"MPM005", 35, "Modemkonfiguration"},
  {"MPM006", 36, "Kommunikation, weitere Funktionen"},
  {"MPM007", 37, "Logbuch"},
  {"MPO000", 38, "Extras"},
  {"MPO002", 39, "Passwort ändern"},
  {"MPO003", 40, "Paßwortgruppen"},
  {"MPO006", 41, "Urlaub"},
  {"MPO008", 42, "Netzwerkparameter"},
  {"MPO009", 43, "Sprachtabelle"},
  {"MPO00B", 44, "Benutzerverwaltung"},
  {"MPP000", 45, "Personal"},
  {"MPP001", 46, "Stammsätze"},
  {"MPV000", 47, "Ansicht"},
  {"MPW000", 48, "Auswertungen"},
  {"MPW001", 49, "Abnormitäten"},
  {"MPW007", 50, "Reportgenerator"},
  {"MPW009", 51, "Fehlzeitübersicht"},
  {"MPZ001", 52, "Seitenbreite"},
};

std::vector<FieldValues> AccessRows()
{
  std::vector<FieldValues> rows;
  for (const MenuPoint& point : kMenuPoints)
    rows.push_back({{QStringLiteral("id"), QString::fromLatin1(point.key)},
                    {QStringLiteral("pos"), QString::number(point.position)}});
  return rows;
}

// Every language gets the German name until the language table says
// otherwise: an empty text would blank the menus and labels of the others.
std::vector<FieldValues> MenuPointTextRows()
{
  std::vector<FieldValues> rows;
  for (const MenuPoint& point : kMenuPoints) {
    const QString text = QString::fromUtf8(point.text);
    FieldValues row{{QStringLiteral("ID"), QString::fromLatin1(point.key)}, {QStringLiteral("Text"), text}};
    for (int language = 1; language <= 5; ++language)
      row.emplace_back(QStringLiteral("Lang%1").arg(language), text);
    rows.push_back(row);
  }
  return rows;
}

QString KeyText(const QVariant& value) { return value.toString().trimmed().toLower(); }

QVariant ValueOf(const FieldValues& row, const QString& column)
{
  for (const auto& [name, value] : row)
    if (name.compare(column, Qt::CaseInsensitive) == 0)
      return value;
  return {};
}

// A table made from the catalog may lack the columns that the preparation
// adds afterwards (Report's "reptype"); those are left out of the row.
FieldValues WithinColumns(const FieldValues& row, const QStringList& columns)
{
  FieldValues kept;
  for (const auto& value : row)
    if (columns.contains(value.first, Qt::CaseInsensitive))
      kept.push_back(value);
  return kept;
}

// The rows of one table. A row counts as present when one of its key
// columns holds a value that a row of the table holds in that column. A
// whole set goes only into a table that holds none of its rows.
struct InstallationSet {
  QString table;
  QStringList keys;
  std::vector<FieldValues> rows;
  bool whole = false;
};

bool WriteMissingRows(const InstallationSet& set)
{
  CDbTable table;
  QStringList columns;
  // Another workstation may have created the table in between.
  if ((!OpenOrCreateTable(table, set.table) && !table.Open(set.table))
      || !theDatabase.DescribeTable(set.table, &columns))
    return false;
  QStringList quotedKeys;
  for (const QString& key : set.keys)
    quotedKeys << QLatin1Char('`') + key + QLatin1Char('`');
  const QString present =
      QStringLiteral("SELECT %1 FROM `%2` FOR UPDATE").arg(quotedKeys.join(QLatin1Char(',')), set.table.toLower());
  return RunInTransaction([&] {
    // The locking read waits for another workstation writing the same rows
    // and then sees them.
    Snapshot rows;
    if (!theDatabase.Query(present, rows))
      return false;
    std::vector<QSet<QString>> taken(set.keys.size());
    for (const auto& row : rows.rows)
      for (size_t k = 0; k < taken.size(); ++k)
        taken[k].insert(KeyText(row[k].value_or(QString())));
    std::vector<FieldValues> missing;
    for (const FieldValues& row : set.rows) {
      bool known = false;
      for (qsizetype k = 0; k < set.keys.size(); ++k)
        known = known || taken[size_t(k)].contains(KeyText(ValueOf(row, set.keys[k])));
      if (!known)
        missing.push_back(WithinColumns(row, columns));
    }
    if (set.whole && missing.size() != set.rows.size())
      return true;
    return table.AppendRows(missing);
  });
}
} // namespace

std::vector<FieldValues> FieldCatalogRows()
{
  std::vector<FieldValues> rows = CatalogRows(kCatalog);
  AddAccounts(rows, CodeRuns({{21, 40}, {61, 80}}), QStringLiteral("Zählkonto"), QStringLiteral("Count"));
  AddAccounts(rows, CodeRuns({{112, 151}, {182, 182}, {184, 192}}), QStringLiteral("Zeitkonto"), QStringLiteral("Time"));
  return rows;
}

bool WriteInstallationData()
{
  const InstallationSet sets[] = {
    {QStringLiteral("ListFlds"), {QStringLiteral("Code"), QStringLiteral("Fieldname")}, FieldCatalogRows()},
    {QStringLiteral("MsgFlds"), {QStringLiteral("Code"), QStringLiteral("Fieldname")}, CatalogRows(kMessageFields)},
    {QStringLiteral("Report"), {QStringLiteral("Name")}, ReportRows()},
    {QStringLiteral("Statistic"), {QStringLiteral("Name")}, StatisticRows()},
    // Positions already delivered stay where they are.
    {QStringLiteral("access"), {QStringLiteral("id")}, AccessRows(), true},
    {QStringLiteral("StaticID"), {QStringLiteral("ID")}, MenuPointTextRows()},
  };
  bool written = true;
  for (const InstallationSet& set : sets) {
    if (WriteMissingRows(set))
      continue;
    WriteJournalLine(QStringLiteral("The rows delivered with the database could not be written into %1; the next start "
                                    "tries again.")
                         .arg(set.table));
    written = false;
  }
  return written;
}
