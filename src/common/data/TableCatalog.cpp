/*
 * Maps a table name to its index tags, its person and date columns, or the name of a period's
 * table. The tag lists are constant arrays; Lookups pairs them with name tests, and
 * GetTableIndexes returns the list of the first test that holds. PersonDateColumns works apart
 * from those rules, with its own pattern that ignores case, while the tag lookup respects case.
 * The builders at the end cut a date to month or year and put a prefix before it, giving names
 * such as bk202403 that the lookups recognise.
 */
#include "common/data/TableCatalog.h"

#include <QRegularExpression>
#include <QStringList>

namespace {
constexpr const char* kNotDeleted = ".NOT.DELETED()";
// Narrower than kNotDeleted: a search through a tag with this filter also misses disabled rows
// that the other tags of the same table still find.
constexpr const char* kEnabled = ".NOT.DELETED().AND. Disabled = .FALSE.";
// Goes into the flags of TCardDesc, TPersDaTiD and TPersidDesc. Each repeats the key and filter of
// a sibling tag whose flags are 0.
constexpr int32_t kDescending = 655360;

// Shared by many rules in Lookups, so a tag added here reaches Departm, Shift, Cars and others at
// once. The empty last element has a null tag; the list is handed out as a bare pointer, so that
// element is the only sign of its end.
constexpr IndexDef kCodeAndName[] = {
  {"TCode", "Code", kNotDeleted, 0}, {"TName", "Name", kNotDeleted, 0}, {}};

// The columns all and correction divide the rows between the tags. The first two take rows where
// both are false, TCardDateM takes rows marked all and is keyed by card alone, and TCardDateC has
// no filter on either column.
constexpr IndexDef kDayResults[] = {
  {"TCardDateD", "CardNr+Datum+correction", "all = .FALSE. .AND. correction =.FALSE.", 0},
  {"TCardDesc", "CardNr+Datum+correction", "all = .FALSE. .AND. correction =.FALSE.", kDescending},
  {"TCardDateM", "CardNr", "all = .TRUE.", 0},
  {"TCardDateC", "CardNr+Datum+correction", nullptr, 0},
  {}};

constexpr IndexDef kFlexAccounts[] = {{"TCardDateD", "CardNr+Datum", nullptr, 0}, {}};

// Fixed-width parts make the joined text sort like its numbers: STR pads 930 to four characters,
// so it comes before 1015, and DTOS writes a date as YYYYMMDD. The record number at the end
// separates bookings of the same person, day and time. Both arrays below take their tags from
// here.
#define QV_BOOKING_TAGS                                                                                   \
  {"TPersDateTime", "PERSID+DTOS(DATE)+STR(Time,4,0)+STR(RECNO(),5,0)", kNotDeleted, 0},                  \
  {"TPersDaTiD", "PERSID+DTOS(DATE)+STR(Time,4,0)+STR(RECNO(),5,0)", kNotDeleted, kDescending},           \
  {"DATIMEPERS", "DTOS(DATE)+STR(Time,4,0)+PersId", kNotDeleted, 0},                                      \
  {"TJOBSTRING", "JobStr", kNotDeleted, 0},                                                               \
  {"TTASKDATEPERS", "SUBSTR(JobStr,0,36)+DTOS(DATE)+PersId+STR(Time,4,0)+STR(RECNO(),5,0)", kNotDeleted, 0}, \
  {}
constexpr IndexDef kBookings[] = {QV_BOOKING_TAGS};
constexpr IndexDef kJobBookings[] = {QV_BOOKING_TAGS};
#undef QV_BOOKING_TAGS

constexpr IndexDef kDayPlanDetails[] = {{"TCode", "PersId+DTOS(Date)", kNotDeleted, 0}, {}};
constexpr IndexDef kFieldLists[] = {
  {"TName", "Fieldname", kNotDeleted, 0}, {"Code", "Code", kNotDeleted, 0}, {}};
constexpr IndexDef kHolidays[] = {
  {"THoliday", "STR(Code,3,0)+Hard+DTOS(Holiday)", kNotDeleted, 0},
  {"TRecnum", "rec_num", kNotDeleted, 0},
  {"TCode", "Code", kNotDeleted, 25},
  {"TGroup", "sgroup", kNotDeleted, 25},
  {}};
// TFileEnable, TFilter and TDepPer leave out disabled persons, the other tags include them. The
// two file number tags also differ in key: TFilenr holds nine characters of text followed by the
// name, TFileEnable the bare number.
constexpr IndexDef kPersons[] = {
  {"TFileEnable", "Filenr", kEnabled, 0},
  {"TFilenr", "STR(Filenr,9,0)+Name", kNotDeleted, 0},
  {"TFilter", "Pass", kEnabled, 0},
  {"TCardNr", "CardNr", kNotDeleted, 0},
  {"TPersnr", "PersNr", kNotDeleted, 0},
  {"TName", "Name", kNotDeleted, 0},
  {"TCost", "Cost", kNotDeleted, 0},
  {"TDepPer", "STR(Dptmt,3,0)+Name", kEnabled, 0},
  {"TTermPers", "Free6+Name", kNotDeleted, 0},
  {}};
// The logical column TYPE splits this table. The Time tags see rows where it is true and the Count
// tags rows where it is false, while TCounter spans both.
constexpr IndexDef kAccounts[] = {
  {"TCounter", "Code+Type", kNotDeleted, 0},
  {"TNameTime", "Name+Type", ".NOT.DELETED().AND. TYPE = .TRUE.", 0},
  {"TCodeTime", "Code+Type", ".NOT.DELETED().AND. TYPE = .TRUE.", 0},
  {"TNameCount", "Name+Type", ".NOT.DELETED().AND. TYPE = .FALSE.", 0},
  {"TCodeCount", "Code+Type", ".NOT.DELETED().AND. TYPE = .FALSE.", 0},
  {}};
constexpr IndexDef kTerminals[] = {
  {"TNr", "TermNr", kNotDeleted, 0},
  {"TName", "Name", kNotDeleted, 0},
  {"TGueltig", "Name", ".NOT.DELETED().AND. gueltig = .TRUE.", 0},
  {"TCode", "Code", kNotDeleted, 0},
  {}};
constexpr IndexDef kReports[] = {
  {"TName", "Name+reptype", kNotDeleted, 0},
  {"TCode", "rec_num", kNotDeleted, 0},
  {"TCodeExp", "Code", kNotDeleted, 0},
  {}};
constexpr IndexDef kUsers[] = {
  {"TUser", "User", ".NOT.DELETED().AND. Enabled = .TRUE.", 0}, {"TAll", "User", kNotDeleted, 0}, {}};
constexpr IndexDef kPersonFrom[] = {{"TPersid", "persid+DTOS(from)", kNotDeleted, 0}, {}};
constexpr IndexDef kPersonFromDesc[] = {
  {"TPersid", "persid+DTOS(from)", kNotDeleted, 0},
  {"TPersidDesc", "persid+DTOS(from)", kNotDeleted, kDescending},
  {}};
// TCode holds unfinished tasks only. Once FINISHED is set, a task leaves it and appears in
// TTaskFinished; TTaskAll finds a code in either state.
constexpr IndexDef kTasks[] = {
  {"TCode", "Code", ".NOT.DELETED().AND. FINISHED=.FALSE.", 0},
  {"TName", "Name", kNotDeleted, 0},
  {"TTaskFinished", "Code", ".NOT.DELETED().AND. FINISHED=.TRUE.", 0},
  {"TTaskAll", "Code", kNotDeleted, 0},
  {}};
constexpr IndexDef kMessages[] = {
  {"TSearchAll", "Persid", kNotDeleted, 0},
  {"TOnlyWithMsg", "Persid", ".NOT.DELETED().AND. MsgIn = .TRUE.", 0},
  {}};
// The second tag turns the usual filter round and holds only deleted rows, so removed entries can
// be read by person and date.
constexpr IndexDef kChangeJournal[] = {
  {"TPersDate", "PERSID+DTOS(DATE)", kNotDeleted, 0}, {"TPersDateDel", "PERSID+DTOS(DATE)", "DELETED()", 0}, {}};

constexpr IndexDef kComParam[] = {{"TPort", "Port", kNotDeleted, 0}, {}};
constexpr IndexDef kDpChange[] = {{"TSearch", "Persid+DTOS(Date)", kNotDeleted, 0}, {}};
constexpr IndexDef kDayProg[] = {{"TDayCode", "Code", kNotDeleted, 0}, {"TDayName", "Name", kNotDeleted, 0}, {}};
constexpr IndexDef kCyclus[] = {
  {"TCyclusCode", "Code", kNotDeleted, 0}, {"TCyclusName", "Name", kNotDeleted, 0}, {}};
constexpr IndexDef kBreakgrp[] = {{"TBreak", "Code", kNotDeleted, 0}, {"TBreakName", "Name", kNotDeleted, 0}, {}};
constexpr IndexDef kMcDef[] = {{"TMcCode", "Code", kNotDeleted, 0}, {"TMcName", "Name", kNotDeleted, 0}, {}};
constexpr IndexDef kPassgrp[] = {{"TGroup", "sgroup", kNotDeleted, 0}, {"TName", "Name", kNotDeleted, 0}, {}};
constexpr IndexDef kParam[] = {{"TParam1", "Param1", kNotDeleted, 0}, {}};
constexpr IndexDef kSearchPersid[] = {{"TSearch", "Persid", kNotDeleted, 0}, {}};
// The queue is looked up by person and day; its table is made with that key.
constexpr IndexDef kSearchPersidDate[] = {{"TSearch", "Persid+DTOS(Date)", kNotDeleted, 0}, {}};
constexpr IndexDef kMsg[] = {{"TSearch", "Persid", kNotDeleted, 0}, {"TNode", "Node", kNotDeleted, 0}, {}};
constexpr IndexDef kCustomer[] = {
  {"TSearchID", "CustomerId", kNotDeleted, 0}, {"TSearchName", "Name", kNotDeleted, 0}, {}};
constexpr IndexDef kTempAmx[] = {{"TSearch", "RECNO()", kNotDeleted, 0}, {}};
constexpr IndexDef kSchoolho[] = {{"TSort", "fromdate", kNotDeleted, 0}, {}};
constexpr IndexDef kVacation[] = {{"TPersidYear", "persid+STR(Year,4,0)", kNotDeleted, 0}, {}};
constexpr IndexDef kTaskOnly[] = {{"TTask", "Task", kNotDeleted, 0}, {}};
constexpr IndexDef kTaskPos[] = {{"TTask", "Task+Pos", kNotDeleted, 0}, {}};
constexpr IndexDef kMonetary[] = {{"TName", "Name", kNotDeleted, 0}, {"TShort", "Short", kNotDeleted, 0}, {}};
constexpr IndexDef kById[] = {{"TID", "ID", kNotDeleted, 0}, {}};
constexpr IndexDef kAcDayPro[] = {{"TCode", "Code", kNotDeleted, 0}, {}};
constexpr IndexDef kGeneralOptions[] = {{"TSearch", "id", kNotDeleted, 0}, {}};
constexpr IndexDef kChmsg[] = {{"TSearch", "persid+cmtdate+cmtfrom", kNotDeleted, 0}, {}};
constexpr IndexDef kAccess[] = {{"TId", "Id", kNotDeleted, 0}, {}};
constexpr IndexDef kProjectsLimit[] = {{"TPersid", "persid", kNotDeleted, 0}, {}};

// Case counts in all three tests, which keeps DpChange away from the prefix rule for DP.
enum class Test { Prefix, Exact, Contains };

struct Lookup {
  Test test;
  QStringList names;
  const IndexDef* list;
};

// The order matters: the first test that holds gives the list.
const std::vector<Lookup>& Lookups()
{
  // The rule for access must stay above the prefix rule for ac, or that table would get the
  // booking tags. Prefix rules do not check what follows, so bk takes any name that begins with
  // it. A Contains rule also reaches longer names: ar_Absent gets the tags of Absent, whereas
  // ar_bk202403 matches nothing.
  static const std::vector<Lookup> lookups = {
    {Test::Prefix, {"ct"}, kDayResults},
    {Test::Prefix, {"fc"}, kFlexAccounts},
    {Test::Prefix, {"bk"}, kBookings},
    {Test::Prefix, {"jb"}, kJobBookings},
    {Test::Prefix, {"DP"}, kDayPlanDetails},
    {Test::Prefix, {"CountCorr"}, kDayResults},
    {Test::Exact, {"ListFlds", "BDEFlds"}, kFieldLists},
    {Test::Exact, {"ComParam"}, kComParam},
    {Test::Exact, {"MsgParam"}, kCodeAndName},
    {Test::Exact, {"ScrDecod", "Holiday"}, kHolidays},
    {Test::Exact, {"DpChange"}, kDpChange},
    {Test::Exact, {"DayProg"}, kDayProg},
    {Test::Exact, {"Cyclus"}, kCyclus},
    {Test::Exact, {"Breakgrp"}, kBreakgrp},
    {Test::Exact, {"PersStam"}, kPersons},
    {Test::Exact, {"Departm"}, kCodeAndName},
    {Test::Exact, {"GroupDef"}, kCodeAndName},
    {Test::Exact, {"FltGrp", "CompGrp"}, kCodeAndName},
    {Test::Exact, {"Cntnames", "BDECnt"}, kAccounts},
    {Test::Exact, {"TermDef"}, kTerminals},
    {Test::Exact, {"McDef"}, kMcDef},
    {Test::Exact, {"Report", "RepsBDE", "ExpMaskN", "MonthDef", "ExpMask", "GraphBDE", "Statistic"}, kReports},
    {Test::Exact, {"Password"}, kUsers},
    {Test::Exact, {"Passgrp"}, kPassgrp},
    {Test::Contains, {"Absent"}, kPersonFrom},
    {Test::Exact, {"Param"}, kParam},
    {Test::Exact, {"Deps"}, kCodeAndName},
    {Test::Exact, {"FreeFld", "Works", "ProdGrp", "Cost"}, kCodeAndName},
    {Test::Exact, {"TimeTask", "TimeTaskGPS", "RndGroup"}, kCodeAndName},
    {Test::Exact, {"Shift", "shiftbak"}, kCodeAndName},
    {Test::Exact, {"Task"}, kTasks},
    {Test::Exact, {"CalcBDE"}, kSearchPersid},
    {Test::Exact, {"CalcTA"}, kSearchPersidDate},
    {Test::Exact, {"MSG"}, kMsg},
    {Test::Exact, {"Customer"}, kCustomer},
    {Test::Exact, {"tempAMX"}, kTempAmx},
    {Test::Exact, {"CPChange", "TGChange"}, kPersonFromDesc},
    {Test::Exact, {"Schoolho"}, kSchoolho},
    {Test::Exact, {"Vacation"}, kVacation},
    {Test::Exact, {"CustRep"}, kCodeAndName},
    {Test::Exact, {"MigCost"}, kTaskOnly},
    {Test::Exact, {"EndContr"}, kTaskPos},
    {Test::Exact, {"WoAWo"}, kTaskOnly},
    {Test::Exact, {"Monetary"}, kMonetary},
    {Test::Exact, {"StaticID", "BDEID"}, kById},
    {Test::Exact, {"RelCtrl"}, kCodeAndName},
    {Test::Exact, {"PTMsg"}, kMessages},
    {Test::Contains, {"BookCorr"}, kChangeJournal},
    {Test::Exact, {"Qual"}, kCodeAndName},
    {Test::Exact, {"ACDayPro"}, kAcDayPro},
    {Test::Exact, {"ACGroups"}, kCodeAndName},
    {Test::Exact, {"Cars"}, kCodeAndName},
    {Test::Exact, {"MsgFlds"}, kFieldLists},
    {Test::Exact, {"Badbooks"}, kBookings},
    {Test::Exact, {"GeneralOptions"}, kGeneralOptions},
    {Test::Contains, {"chexcnt"}, kDayResults},
    {Test::Contains, {"StandIn"}, kSearchPersid},
    {Test::Contains, {"ChangeLog"}, kChangeJournal},
    {Test::Contains, {"Enrolls"}, kById},
    {Test::Contains, {"chmsg"}, kChmsg},
    {Test::Contains, {"TermGroup"}, kCodeAndName},
    {Test::Contains, {"access"}, kAccess},
    {Test::Exact, {"ProjectsLimit"}, kProjectsLimit},
    {Test::Exact, {"Projects"}, kCodeAndName},
    {Test::Prefix, {"ac"}, kBookings},
    {Test::Prefix, {"cj"}, kDayResults},
  };
  return lookups;
}

bool Holds(const Lookup& lookup, const QString& name)
{
  for (const QString& text : lookup.names) {
    const bool hit = lookup.test == Test::Prefix ? name.startsWith(text)
                     : lookup.test == Test::Exact ? name == text
                                                  : name.contains(text);
    if (hit)
      return true;
  }
  return false;
}
} // namespace

// The result points into the constant arrays, so the caller must not free it. ct202403 stops at
// the first rule, chmsg2024 runs down to the Contains rule for chmsg, and CalcLock passes every
// rule and gives nullptr.
const IndexDef* GetTableIndexes(const QString& name)
{
  for (const Lookup& lookup : Lookups())
    if (Holds(lookup, name))
      return lookup.list;
  return nullptr;
}

QString PersonDateColumns(const QString& name)
{
  // The anchors demand the whole name: two letters with exactly six digits, or one of three fixed
  // names. A bare bk or a name like jb202403 therefore gives an empty result.
  static const QRegularExpression monthTable(QStringLiteral("^((bk|dp|ct|cj|fc)\\d{6}|countcorr|chexcnt|calcta)$"),
                                             QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch match = monthTable.match(name);
  if (!match.hasMatch())
    return QString();
  // The second group is empty for the names without a month, so CalcTA has to be recognised by the
  // first group. DP202403 gives the prefix dp and so persid,date; ct202403 and CountCorr fall
  // through to cardnr,datum.
  const QString prefix = match.captured(2).toLower();
  return prefix == QLatin1String("bk") || prefix == QLatin1String("dp")
             || match.captured(1).compare(QLatin1String("calcta"), Qt::CaseInsensitive) == 0
           ? QStringLiteral("persid,date")
           : QStringLiteral("cardnr,datum");
}

const std::vector<PersonIndex>& PersonIndexes()
{
  // These lower-case table names do not find their tags through GetTableIndexes, which compares
  // case.
  static const std::vector<PersonIndex> indexes{
      {"persstam", "file_nr", "filenr"}, {"absent", "person", "persid"}, {"vacation", "person", "persid"}};
  return indexes;
}

namespace {
// Made in one piece: a day's run asks for its month's tables many times.
QString PrefixedName(const QString& prefix, QStringView date, qsizetype digits)
{
  QString name;
  name.reserve(prefix.size() + digits);
  name += prefix;
  // A date shorter than digits is taken whole and its content is not checked, so callers must pass
  // a full date that begins with the year. From 20240315, six digits give 202403 and four give
  // 2024.
  name += date.left(digits);
  return name;
}
} // namespace

QString MonthTableName(const QString& prefix, const QString& date) { return PrefixedName(prefix, date, 6); }
QString YearTableName(const QString& prefix, const QString& date) { return PrefixedName(prefix, date, 4); }
// Each call adds the prefix again, so pass the plain name. An archived month table no longer
// begins with its two letters, so PersonDateColumns returns nothing for it.
QString ArchiveTableName(const QString& name) { return QStringLiteral("ar_") + name; }
