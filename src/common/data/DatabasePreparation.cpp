#include "common/data/DatabasePreparation.h"

#include "common/format/DateUtil.h"
#include "common/data/ClusterSchema.h"
#include "common/data/DbTable.h"
#include "common/data/GeneralOptions.h"
#include "common/data/InstallationData.h"
#include "common/data/TableColumns.h"
#include "common/format/TextUtil.h"
#include "platform/Journal.h"
#include "platform/Profile.h"
#include "platform/Signals.h"

#include <QDir>
#include <QStringList>

#include <initializer_list>

namespace {
const QString kVersionKey = QStringLiteral("DBVersion");
const QString kMonthIndexKey = QStringLiteral("MonthIndex");
// 2: chexcnt joined the indexed tables after databases had stored 1;
// 3: the recalculation queue calcta joined them.
constexpr int kMonthIndexLevel = 3;

// Every statement of the preparation: a failure is not shown, the next runs.
bool Run(const QString& sql)
{
  CDbTable statement;
  return statement.ExecuteSql(sql);
}

// A CHANGE of column types runs only when every changed column can hold
// what its rows hold now. The steps run again when the version could not be
// stored, and a later step may have widened a column that an earlier one
// narrows ("from2"); the column then keeps its type and its values.
struct NewWidth {
  const char* column;
  int width;
};

void RunChange(const QString& sql, const QString& table, std::initializer_list<NewWidth> widths)
{
  for (const NewWidth& change : widths) {
    CDbTable longest;
    if (longest.Query(QStringLiteral("SELECT MAX(CHAR_LENGTH(`%1`)) FROM `%2`").arg(QLatin1String(change.column), table),
                      false)
        && longest.GetFieldValue(0).toInt() > change.width)
      return;
  }
  Run(sql);
}

// Reading the column fails also when the table holds no row, so the column
// list of the result set decides; a table without rows gets its columns too.
bool HasColumn(CDbTable& table, const QString& column)
{
  int error = 0;
  table.GetField(column, &error);
  for (int i = 0; error != 0 && i < table.FieldCount(); ++i)
    if (table.GetFieldName(i).compare(column, Qt::CaseInsensitive) == 0)
      error = 0;
  return error == 0;
}

// "ADD `name` type" clauses, one per name, joined by ",".
QString AddClauses(const QString& prefix, int first, int last, const QString& type)
{
  QStringList clauses;
  for (int n = first; n <= last; ++n)
    clauses << QStringLiteral("ADD `%1%2` %3").arg(prefix).arg(n).arg(type);
  return clauses.join(QLatin1Char(','));
}

// The booking table of the month of a date.
QString BookingTable(const QString& date) { return MonthTableName(QStringLiteral("bk"), date); }

// The journals of the terminal side write into the folder Log.
void CreateLogFolder() { LogFolder(); }

// The window durations (threshold, "Min", "Max") take up to 99:59 in
// minutes, five digits; a narrower column is widened, a wider one kept.
void WidenDayProgWindowColumns()
{
  QStringList columns;
  for (const char* prefix : {"h0", "min", "max"})
    for (int r = 0; r < 5; ++r)
      columns << QString::fromLatin1(prefix) + QString::number(r);
  WidenTextColumns(QStringLiteral("dayprog"), columns, 5);
}

void UpgradeDayProgColumns()
{
  CDbTable dayPrograms;
  if (!dayPrograms.Open(QStringLiteral("DayProg")))
    return;
  WidenDayProgWindowColumns();
  if (HasColumn(dayPrograms, QStringLiteral("formel101")))
    return;
  dayPrograms.Close();
  const int first = HasColumn(dayPrograms, QStringLiteral("formel31")) ? 101 : 31;
  Run(QStringLiteral("ALTER TABLE `dayprog` ") + AddClauses(QStringLiteral("formel"), first, 150,
                                                             QStringLiteral("VARCHAR(50) NOT NULL")));
}

// Weekdays kept as a number lost Monday's leading '0' ("0111110" read as
// 111110, the week shifted). Zero-filled first, so a start that ends between
// the two changes finds a number still and does both again.
void ConvertTimeTaskWeekdays()
{
  CDbTable type;
  if (!type.Query(QStringLiteral("SELECT DATA_TYPE FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
                                 "AND TABLE_NAME = 'timetask' AND COLUMN_NAME = 'dow'"),
                  false)
      || type.NotFound() || type.GetFieldValue(0).contains(QLatin1String("char"), Qt::CaseInsensitive))
    return;
  if (Run(QStringLiteral("ALTER TABLE `timetask` MODIFY `dow` INT(7) UNSIGNED ZEROFILL")))
    Run(QStringLiteral("ALTER TABLE `timetask` MODIFY `dow` VARCHAR(7)"));
}

void UpgradeTimeTaskColumns()
{
  CDbTable tasks;
  if (!tasks.Open(QStringLiteral("TimeTask")))
    return;
  ConvertTimeTaskWeekdays();
  if (HasColumn(tasks, QStringLiteral("fromdate")))
    return;
  Run(QStringLiteral("ALTER TABLE `timetask` ADD `filename` VARCHAR( 20 ) NOT NULL,ADD `fromdate` VARCHAR( 8 ) NOT "
                     "NULL ,ADD `todate` VARCHAR( 8 ) NOT NULL,ADD `statistic` VARCHAR( 30 ) NOT NULL,ADD `sgroup` "
                     "VARCHAR( 3 ) NOT NULL"));
}

// Gives a new column one value in every row.
void FillColumn(CDbTable& table, const QString& column, const QString& value)
{
  table.Close();
  for (bool row = table.First(); row; row = table.Next())
    table.SetField(value, column);
}

void UpgradeReportColumns()
{
  CDbTable reports;
  if (!reports.Open(QStringLiteral("Report")))
    return;
  const bool hasFooter = HasColumn(reports, QStringLiteral("footer"));
  const bool hasReportType = HasColumn(reports, QStringLiteral("reptype"));
  if (!hasFooter)
    Run(QStringLiteral("ALTER TABLE `report` ADD `headertext` VARCHAR(200) NOT NULL,ADD `footer` VARCHAR(200) NOT "
                       "NULL,ADD `filterheader` VARCHAR(1) NOT NULL,ADD `filterfooter` VARCHAR(1) NOT NULL"));
  if (!hasReportType) {
    Run(QStringLiteral("ALTER TABLE `report` ADD `reptype` VARCHAR(1) NOT NULL"));
    FillColumn(reports, QStringLiteral("reptype"), QStringLiteral("r"));
  }
}

void UpgradeTermDefColumns()
{
  CDbTable terminals;
  if (!terminals.Open(QStringLiteral("TermDef")))
    return;
  if (!HasColumn(terminals, QStringLiteral("userid")))
    Run(QStringLiteral("ALTER TABLE `termdef` ADD `cardnr` VARCHAR(1) NOT NULL,ADD `userid` VARCHAR(1) NOT NULL"));
  if (!HasColumn(terminals, QStringLiteral("port"))) {
    Run(QStringLiteral("ALTER TABLE `termdef` ADD `port` VARCHAR(6) NOT NULL"));
    FillColumn(terminals, QStringLiteral("port"), QStringLiteral("8000"));
  }
}

void AddClockStateColumn()
{
  const QString table = BookingTable(GetToday());
  CDbTable bookings;
  if (!bookings.Open(table) || HasColumn(bookings, QStringLiteral("clockstate")))
    return;
  Run(QStringLiteral("ALTER TABLE `%1` ADD `clockstate` smallint(6) NOT NULL").arg(table));
}

void UpgradePersStamColumns()
{
  CDbTable persons;
  if (!persons.Open(QStringLiteral("PersStam")))
    return;
  if (!HasColumn(persons, QStringLiteral("cardnr3"))) {
    Run(QStringLiteral("ALTER TABLE `persstam` ADD `accesscard` VARCHAR(10) NOT NULL"));
    Run(QStringLiteral("ALTER TABLE `persstam` ADD `cardnr3` VARCHAR(10) NOT NULL,ADD `cardnr4` VARCHAR(10) NOT NULL"));
  }
  if (!HasColumn(persons, QStringLiteral("password")))
    Run(QStringLiteral("ALTER TABLE `persstam` ADD `priv` VARCHAR(2) NOT NULL,ADD `password` VARCHAR(13) NOT NULL"));
}

// Shift plans held ten day programs as three-digit groups; they become ten
// numbers of four characters each ("%4d").
void ConvertShiftPlans()
{
  // Only a column that this widening changed holds three-digit groups: a
  // second run (the version was not stored, or another workstation was
  // first) must not read four-character numbers as groups again. Without the
  // wider column the forty characters would be cut to thirty.
  const int widthBefore = ColumnWidth(QStringLiteral("shift"), QStringLiteral("tp"));
  if (!Run(QStringLiteral("ALTER TABLE `shift` CHANGE `tp` `tp` CHAR(50) , CHANGE `stdtp` `stdtp` CHAR(5)"))
      || widthBefore < 0 || widthBefore >= 50)
    return;
  CDbTable shifts;
  shifts.Open(QStringLiteral("Shift"));
  for (bool row = shifts.First(); row; row = shifts.Next()) {
    const QString groups = shifts.GetField(QStringLiteral("tp"));
    QString plans;
    for (int i = 0; i < 10; ++i)
      plans += QString::asprintf("%4d", LeadingInt(QStringView(groups).mid(i * 3, 3)));
    shifts.SetField(plans, QStringLiteral("tp"));
  }
}

void Step101()
{
  ConvertShiftPlans();
  Run(QStringLiteral("ALTER TABLE `mcdef` ADD `sendtolevel` CHAR(1) NOT NULL"));
  CDbTable requests;
  if (requests.Open(QStringLiteral("BookCorr")) && !HasColumn(requests, QStringLiteral("assigned")))
    Run(QStringLiteral("ALTER TABLE `bookcorr` ADD `assigned` VARCHAR( 1 ) NOT NULL"));
}

// The name of the terminal with the code, or the code itself.
QString TerminalName(const QString& code)
{
  CDbTable terminals;
  if (terminals.Open(QStringLiteral("TermDef")) && terminals.SetIndex(QStringLiteral("TCode")) && terminals.Seek(code))
    return terminals.GetField(QStringLiteral("Name"));
  return code;
}

// Every terminal number that persons name in Free6 gets a terminal group.
void Step103()
{
  CDbTable persons;
  if (!persons.Query(QStringLiteral("select * from persstam where free6 >0"), false))
    return;
  for (bool row = persons.First(); row; row = persons.Next()) {
    const int terminal = LeadingInt(persons.GetField(QStringLiteral("Free6")));
    if (terminal <= 0)
      continue;
    const QString code = QString::asprintf("%d", terminal);
    CDbTable groups;
    if (!OpenOrCreateTable(groups, QStringLiteral("TermGroup")) || groups.Seek(code) || !groups.Append())
      continue;
    groups.SetField(code, QStringLiteral("Code"));
    groups.SetField(TerminalName(code), QStringLiteral("Name"));
    groups.SetField(code + QLatin1Char('\t'), QStringLiteral("Terminals1"));
  }
}

void Step113()
{
  Run(QStringLiteral("CREATE TABLE IF NOT EXISTS `antragslog` ("
                     "`id` int(10) unsigned NOT NULL auto_increment,"
                     "`arec_num` int(10) unsigned NOT NULL default '0',"
                     "`ltime` timestamp NOT NULL default CURRENT_TIMESTAMP,"
                     "`awho` int(10) unsigned NOT NULL default '0',"
                     "`awhat` text collate latin1_german1_ci NOT NULL,"
                     "PRIMARY KEY (`id`)"
                     ") ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_german1_ci"));
}

void Step115()
{
  Run(QStringLiteral("ALTER TABLE `bookcorr` ADD `flevel` INT(1) default '0'"));
  Run(QStringLiteral("ALTER TABLE `%1` ADD `cost` CHAR( 7 ) NULL default NULL,\tADD `project` CHAR( 10 ) NULL default NULL")
          .arg(BookingTable(GetToday())));
  Run(QStringLiteral("INSERT INTO `generaloptions` (`id` , `buffer` ) VALUES ('proj_reg', '0'), ('proj_cost', '0')"));
  Run(QStringLiteral("ALTER TABLE `bookcorr` ADD `project` VARCHAR( 10 ) NULL default NULL ,ADD `cost` VARCHAR( 11 ) "
                     "NULL default NULL"));
}

void Step122()
{
  Run(QStringLiteral("CREATE TABLE `abschluss` ("
                     "`id` int(10) unsigned NOT NULL auto_increment,"
                     "`yearmonth` varchar(6) collate latin1_german1_ci NOT NULL default '',"
                     "`persid` int(10) unsigned NOT NULL default '0',"
                     "PRIMARY KEY (`id`))"));
}

void Step128()
{
  const QString today = GetToday();
  QString previousMonth = today.left(6) + QStringLiteral("01");
  PrevDay(previousMonth);
  for (const QString& date : {today, previousMonth})
    Run(QStringLiteral("ALTER TABLE `%1` ADD `diff` CHAR( 7 ) NULL Default NULL").arg(BookingTable(date)));
}

// Hard12 of a day-result table that holds rows must take five characters.
// The width is read from the schema; no row is written to find it out.
// True when the column was widened.
bool WidenHard12(const QString& table)
{
  CDbTable probe;
  if (!probe.Query(QStringLiteral("SELECT rec_num FROM %1 LIMIT 1").arg(table), false) || probe.NotFound())
    return false;
  const int width = ColumnWidth(table, QStringLiteral("hard12"));
  if (width < 0 || width >= 5)
    return false;
  Run(QStringLiteral("alter table %1 change hard12 hard12 char(5)").arg(table));
  return true;
}

// The day-result tables from the month a year ago up to the last month whose
// first day lies before today; after a widened month the next one is looked
// at in any case.
void Step129()
{
  const QString today = GetToday();
  QString day = QString::asprintf("%04d", today.left(4).toInt() - 1) + today.mid(4);
  bool widened = false;
  do {
    widened = WidenHard12(MonthTableName(QStringLiteral("ct"), day));
    day = day.left(6) + QStringLiteral("31");
    NextDay(day);
  } while (widened || day < today);
}

void Step131()
{
  CDbTable fields;
  if (!fields.Open(QStringLiteral("ListFlds")) || !fields.SetIndex(QStringLiteral("Code")) || fields.SeekInt(219))
    return;
  Run(QStringLiteral("INSERT INTO  `listflds` (  `rec_num` ,  `fieldname` ,  `code` ,  `dbname` ,  `length` ,  "
                     "`field` ) VALUES ('',  'Urlaub verplant',  '219',  'NODB',  '7',  ''\t)"));
}

// Time tasks name their terminals as three-digit groups in Terminals; the
// new column holds them as "%d#" entries.
void Step132()
{
  if (!Run(QStringLiteral("ALTER TABLE`timetask`ADD`terminals2` TEXT")))
    return;
  CDbTable tasks;
  tasks.Open(QStringLiteral("TimeTask"));
  for (bool row = tasks.First(); row; row = tasks.Next()) {
    const QString groups = tasks.GetField(QStringLiteral("Terminals"));
    QString terminals;
    for (qsizetype i = 0; i < groups.size(); i += 3)
      if (const int terminal = LeadingInt(QStringView(groups).mid(i, 3)); terminal > 0)
        terminals += QString::asprintf("%d#", terminal);
    tasks.SetField(terminals, QStringLiteral("terminals2"));
  }
}

// The month tables are read person by person and date by date; an index on
// the two serves those reads. New tables are made with it; older ones get it
// here, once per database and level: a table left out (a failure, a stop) is
// taken up at the next start, and a table that has it is left alone.
void IndexMonthTables(const PreparationProgress& progress)
{
  if (ReadGeneralOptionInt(kMonthIndexKey) >= kMonthIndexLevel)
    return;
  CDbTable tables;
  if (!tables.Query(QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema=DATABASE() "
                                   "AND table_name REGEXP '^((bk|dp|ct|cj|fc)[0-9]{6}|countcorr|chexcnt|calcta)$' AND table_name NOT IN "
                                   "(SELECT table_name FROM information_schema.statistics WHERE "
                                   "table_schema=DATABASE() AND index_name='person_date') ORDER BY table_name"),
                    false))
    return;
  QStringList names;
  for (bool row = !tables.NotFound(); row; row = tables.Next())
    names << tables.GetFieldValue(0);
  bool allDone = true;
  for (qsizetype i = 0; i < names.size(); ++i) {
    if (StopRequested() || (progress && !progress(int(i), int(names.size()))))
      return;
    const QString columns = PersonDateColumns(names[i]);
    if (!columns.isEmpty())
      allDone = Run(QStringLiteral("ALTER TABLE `%1` ADD INDEX `person_date` (%2)").arg(names[i], columns)) && allDone;
  }
  if (progress && !names.isEmpty())
    progress(int(names.size()), int(names.size()));
  if (allDone)
    WriteGeneralOptionInt(kMonthIndexKey, kMonthIndexLevel);
}

// The change journal's author key (level1) holds a user's number or the
// service account's name; older journals keep five characters, too few for
// the name: it widens to the catalog's width.
void WidenChangeLogAuthor()
{
  for (const FieldDef* field = GetTableFields(QStringLiteral("ChangeLog")); field && field->name; ++field)
    if (qstricmp(field->name, "level1") == 0)
      WidenTextColumns(QStringLiteral("changelog"), {QStringLiteral("level1")}, field->width);
}

// The master tables the calculation keeps open: a new database calculates
// its first booking or absence before any editor has created them.
void CreateCalculationTables()
{
  for (const char* name : {"McDef", "Cyclus", "DpChange", "Departm"}) {
    CDbTable table;
    OpenOrCreateTable(table, QString::fromLatin1(name));
  }
}

// A calculation reads its person's row, absences and vacation accounts by
// the person; older tables get their index here, once.
void IndexPersonTables()
{
  for (const PersonIndex& index : PersonIndexes()) {
    CDbTable probe;
    if (!probe.Query(QStringLiteral("SELECT (SELECT COUNT(*) FROM information_schema.tables WHERE "
                                    "table_schema=DATABASE() AND table_name='%1'), (SELECT COUNT(*) FROM "
                                    "information_schema.statistics WHERE table_schema=DATABASE() AND "
                                    "table_name='%1' AND index_name='%2')")
                         .arg(QLatin1String(index.table), QLatin1String(index.name)),
                     false)
        || probe.NotFound() || probe.GetFieldValue(0) == QLatin1String("0") || probe.GetFieldValue(1) != QLatin1String("0"))
      continue;
    Run(QStringLiteral("ALTER TABLE %1 ADD INDEX %2 (%3)")
            .arg(QLatin1String(index.table), QLatin1String(index.name), QLatin1String(index.column)));
  }
}

// Vacation values are days with two decimals (half days, hours); older
// vacation tables hold some of them as integers, which drop the half.
void DecimalVacationColumns()
{
  CDbTable probe;
  if (!probe.Query(QStringLiteral("SELECT COLUMN_NAME FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
                                  "AND TABLE_NAME = 'vacation' AND DATA_TYPE IN ('tinyint', 'smallint', 'mediumint', "
                                  "'int', 'bigint') AND LOWER(COLUMN_NAME) IN ('holidays', 'sadd', 'correction', "
                                  "'taken', 'takenbef', 'planed', 'planedbef')"),
                   false))
    return;
  QStringList clauses;
  for (bool row = !probe.NotFound(); row; row = probe.Next())
    clauses << QStringLiteral("MODIFY `%1` DECIMAL(10,2)").arg(probe.GetFieldValue(0).toLower());
  if (!clauses.isEmpty())
    Run(QStringLiteral("ALTER TABLE `vacation` ") + clauses.join(u','));
}

struct UpgradeStep {
  double number;
  void (*run)();
};

// In ascending order; there is no step 1.04.
const UpgradeStep kUpgradeSteps[] = {
  {1.01, Step101},
  {1.02, [] { Run(QStringLiteral("ALTER TABLE `cntnames` ADD `cnttype` CHAR(2) , ADD `maxvalue` CHAR(8)")); }},
  {1.03, Step103},
  {1.05, [] { Run(QStringLiteral("ALTER TABLE `persstam` ADD `anz_filter` VARCHAR(150) NOT NULL")); }},
  {1.06, [] { Run(QStringLiteral("ALTER TABLE `bookcorr` ADD `antragsid` BIGINT(9) NOT NULL")); }},
  {1.07,
   [] {
     RunChange(QStringLiteral("ALTER TABLE `persstam` CHANGE `anz_filter` `anz_filter` VARCHAR( 150 )"),
               QStringLiteral("persstam"), {{"anz_filter", 150}});
     RunChange(QStringLiteral("ALTER TABLE `persstam` CHANGE `from2` `from2` VARCHAR( 50 )"), QStringLiteral("persstam"),
               {{"from2", 50}});
   }},
  {1.08, [] { Run(QStringLiteral("ALTER TABLE `persstam` ADD `probation` CHAR(8)")); }},
  {1.09, [] { Run(QStringLiteral("ALTER TABLE `mcdef` ADD `steps` CHAR(1)")); }},
  {1.10,
   [] {
     RunChange(QStringLiteral("ALTER TABLE `bookcorr` CHANGE `standin` `standin` VARCHAR( 20 ) DEFAULT ' ' NOT NULL "
                              ",CHANGE `finished` `finished` CHAR( 2 ) DEFAULT ' ' NOT NULL ,CHANGE `assigned` "
                              "`assigned` VARCHAR( 1 ) DEFAULT ' ' NOT NULL "),
               QStringLiteral("bookcorr"), {{"standin", 20}, {"finished", 2}, {"assigned", 1}});
     Run(QStringLiteral("ALTER TABLE `bookcorr` CHANGE `antragsid` `antragsid` BIGINT( 9 ) DEFAULT '0' NOT NULL"));
   }},
  {1.11,
   [] {
     Run(QStringLiteral("ALTER TABLE `bookcorr` ADD `rec_save` INT(5),ADD `storno` INT(5)"));
     Run(QStringLiteral("INSERT INTO `generaloptions` ( `rec_num` , `id` , `buffer` ) VALUES ('', 'steps', '1')"));
     Run(QStringLiteral("ALTER TABLE `mcdef` CHANGE `steps` `steps` CHAR(1) DEFAULT '1'"));
   }},
  {1.12, [] { Run(QStringLiteral("ALTER TABLE `persstam` CHANGE `from2` `from2` TEXT")); }},
  {1.13, Step113},
  {1.14, [] { Run(QStringLiteral("ALTER TABLE `generaloptions` ADD `idle_period` INT(5)")); }},
  {1.15, Step115},
  {1.16, [] { Run(QStringLiteral("ALTER TABLE `persstam` ADD `offline` INT(1) default '1'")); }},
  {1.17,
   [] {
     Run(QStringLiteral("ALTER TABLE `dayprog` ADD `breakmin` INT(6) default '0', ADD `breakmax` INT(6) default '0'"));
   }},
  {1.18, [] { Run(QStringLiteral("ALTER TABLE `termdef` ADD `cost` varchar(5) default '-1'")); }},
  {1.19, [] { Run(QString::asprintf("ALTER TABLE `cntnames` ADD `color` int(11) default '%d'", 14483420)); }},
  {1.20, [] { Run(QStringLiteral("ALTER TABLE `bookcorr` ADD `file` varchar(150) default NULL after cost")); }},
  {1.21, [] { Run(QStringLiteral("ALTER TABLE `persstam` ADD `hct` varchar(2)")); }},
  {1.22, Step122},
  {1.23, [] { Run(QStringLiteral("ALTER TABLE `expmaskn` ADD `headerfile` varchar(500)")); }},
  {1.24,
   [] {
     RunChange(QStringLiteral("ALTER TABLE `persstam` change `from2` `from2` varchar(200)"), QStringLiteral("persstam"),
               {{"from2", 200}});
   }},
  {1.25,
   [] {
     Run(QStringLiteral("ALTER TABLE `cyclus` ") + AddClauses(QStringLiteral("week"), 8, 12, QStringLiteral("VARCHAR(21)")));
   }},
  {1.26,
   [] {
     Run(QStringLiteral("ALTER TABLE `cyclus` ") + AddClauses(QStringLiteral("week"), 13, 24, QStringLiteral("VARCHAR(21)")));
   }},
  {1.27, [] { Run(QStringLiteral("ALTER TABLE `password` ADD `access` VARCHAR(1)")); }},
  {1.28, Step128},
  {1.29, Step129},
  {1.30,
   [] {
     Run(QStringLiteral("ALTER TABLE`vacation`ADD`r_takeover` VARCHAR( 8) ,ADD`r_holidays` VARCHAR( 8) ,ADD`r_addextra` "
                        "VARCHAR( 8) ,ADD`r_add` VARCHAR( 8) ,ADD`r_corr` VARCHAR( 8) ,ADD`r_all` VARCHAR( 8) "
                        ",ADD`r_taken` VARCHAR( 8) ,ADD`r_fromleft` VARCHAR( 8) ,ADD`r_planned` VARCHAR( 8) "
                        ",ADD`r_left` VARCHAR( 8)"));
   }},
  {1.31, Step131},
  {1.32, Step132},
};

void UpgradeDatabaseVersion()
{
  const double version = ReadGeneralOptionDouble(kVersionKey);
  for (const UpgradeStep& step : kUpgradeSteps)
    if (version < step.number)
      step.run();
  if (version < kDatabaseVersion)
    WriteGeneralOptionDouble(kVersionKey, kDatabaseVersion);
}
} // namespace

QHash<QString, int> ColumnWidths(const QString& table)
{
  QHash<QString, int> widths;
  CDbTable probe;
  if (!probe.Query(QStringLiteral("SELECT COLUMN_NAME, CHARACTER_MAXIMUM_LENGTH FROM INFORMATION_SCHEMA.COLUMNS WHERE "
                                  "TABLE_SCHEMA = DATABASE() AND TABLE_NAME = %1")
                       .arg(SqlLiteral(table.toLower())),
                   false))
    return widths;
  for (bool row = !probe.NotFound(); row; row = probe.Next()) {
    const QString width = probe.GetFieldValue(1);
    widths.insert(probe.GetFieldValue(0).toLower(), width.isEmpty() ? -1 : width.toInt());
  }
  return widths;
}

int ColumnWidth(const QString& table, const QString& column)
{
  return ColumnWidths(table).value(column.toLower(), -1);
}

bool WidenTextColumns(const QString& table, const QStringList& columns, int width)
{
  const QHash<QString, int> widths = ColumnWidths(table);
  QStringList clauses;
  for (const QString& column : columns) {
    const int declared = widths.value(column.toLower(), -1);
    if (declared >= 0 && declared < width)
      clauses << QStringLiteral("MODIFY `%1` VARCHAR(%2)").arg(column.toLower()).arg(width);
  }
  return clauses.isEmpty() || Run(QStringLiteral("ALTER TABLE `%1` %2").arg(table.toLower(), clauses.join(u',')));
}

void PrepareDatabase(const PreparationProgress& progress)
{
  CreateLogFolder();
  // Before the column checks, which give a Report table made from the
  // catalog its later columns, and before the numbered steps, which add
  // their own catalog row.
  WriteInstallationData();
  UpgradeDayProgColumns();
  UpgradeTimeTaskColumns();
  UpgradeReportColumns();
  UpgradeTermDefColumns();
  AddClockStateColumn();
  UpgradePersStamColumns();
  IndexPersonTables();
  WidenChangeLogAuthor();
  DecimalVacationColumns();
  UpgradeDatabaseVersion();
  // After the numbered steps, so that a new database gets these tables in
  // their current layout.
  CreateCalculationTables();
  // After the numbered steps, which find no GeneralOptions in a new database.
  IndexMonthTables(progress);
  FitTablesForCluster();
}

void GetLastUser(int* language, int* group, QString* user)
{
  const QString name = ApplicationProfile()->value(QStringLiteral("Settings/LastUser")).toString();
  CDbTable users;
  if (!users.Open(QStringLiteral("Password")) || !users.Seek(name))
    return;
  *language = LeadingInt(users.GetField(QStringLiteral("Lang")));
  *group = LeadingInt(users.GetField(QStringLiteral("Group")));
  *user = name;
}
