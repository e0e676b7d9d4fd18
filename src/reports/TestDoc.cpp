/*
 * Turns the current report request into a chain of row blocks, each filled for the current person
 * between m_strDate and m_strEndDate. Calculate opens the tables, reads the definition and then
 * walks the request's entries, either person by person (RunEntries) or day by day
 * (CalculatePerDay). Both walks meet in BuildPersonRows, FillBalances and FillVacation, which take
 * their person, dates and block from members, so those must be set before the calls. The person
 * table's cursor is shared state too: SeekPerson places it and the field reads after it depend on
 * that. The tables live for one calculation only, while the rows stay until the next one or the
 * destructor.
 */
#include "reports/TestDoc.h"

#include "calc/DayRowStore.h"
#include "common/data/Database.h"
#include "common/data/GroupPersonNode.h"
#include "common/data/ReportRequest.h"
#include "common/data/TableColumns.h"
#include "common/format/DateUtil.h"
#include "common/format/MinutesFormat.h"
#include "common/format/TextUtil.h"
#include "common/gui/WaitCursor.h"


namespace {
// The definition's Head sets the time format for one calculation only.
class TimeFormatScope {
public:
  TimeFormatScope() = default;
  // Restores on every way out of Calculate, because ReadDefinition overwrites the global in
  // between.
  ~TimeFormatScope() { g_nDecimalHours = m_nSaved; }
  TimeFormatScope(const TimeFormatScope&) = delete;
  TimeFormatScope& operator=(const TimeFormatScope&) = delete;

private:
  int m_nSaved = g_nDecimalHours;
};

int CountEntries(const GroupPersonNode* entry)
{
  int count = 0;
  for (; entry; entry = entry->next)
    ++count;
  return count;
}

bool StartsWithT(const QString& text) { return text.startsWith(QLatin1Char('T')); }

// The project selection arrives as quoted codes joined by commas. It is
// pasted into the day rows' statement, so every code is quoted anew.
QString QuotedProjects(const QString& selection)
{
  QStringList codes;
  for (QString code : selection.split(QLatin1Char(','))) {
    code = code.trimmed();
    // The size test keeps a lone quote character from counting as both its opening and closing
    // quote. The input 'A1',"B2",, yields the codes A1 and B2; empty pieces are dropped.
    if (code.size() >= 2 && (code.front() == QLatin1Char('\'') || code.front() == QLatin1Char('"'))
        && code.back() == code.front())
      code = code.mid(1, code.size() - 2);
    if (!code.isEmpty())
      codes << SqlLiteral(code);
  }
  return codes.join(QLatin1Char(','));
}

// Pads to three places, so "7" becomes "  7". Text that is no number would become "  0", which is
// why DepartmentPersons tests the key first.
QString DepartmentKey(const QString& key) { return QString::asprintf("%3d", key.trimmed().toInt()); }

// The groups of an export mask's grouping 1 to 3: the person's column that
// names the group, and the table of the groups' names.
struct ExportGrouping {
  const char* column;
  const char* table;
};
// Indexed by m_nPerPerson - 1. ReadDefinition resets an export's value outside 0 to 3, and 0 never
// reaches the lookup, so the index stays in range. The names go into SQL text as they stand and
// must remain constants.
constexpr ExportGrouping kExportGroupings[] = {{"Time1", "departm"}, {"Dptmt", "deps"}, {"Cost", "cost"}};

// The code of every person's group.
QHash<QString, int> GroupOfPersons(const ExportGrouping& grouping)
{
  // Keyed by trimmed file number, as ExportGroupEntries looks them up. A failed query gives an
  // empty map, and then the export has no groups at all.
  QHash<QString, int> groups;
  Snapshot rows;
  if (theDatabase.Query(QStringLiteral("SELECT FileNr, %1 FROM persstam").arg(QLatin1String(grouping.column)), rows))
    for (const auto& row : rows.rows)
      groups.insert(row[0].value_or(QString()).trimmed(), LeadingInt(row[1].value_or(QString())));
  return groups;
}

// The name of every group; none when the table is missing.
QHash<int, QString> GroupNames(const ExportGrouping& grouping)
{
  QHash<int, QString> names;
  Snapshot rows;
  // Testing for the table first avoids a query on a table that does not exist. Without names the
  // groups are still exported, with an empty name.
  if (theDatabase.DescribeTable(QLatin1String(grouping.table))
      && theDatabase.Query(QStringLiteral("SELECT Code, Name FROM %1").arg(QLatin1String(grouping.table)), rows))
    for (const auto& row : rows.rows)
      names.insert(LeadingInt(row[0].value_or(QString())), CutTrailingBlanks(row[1].value_or(QString())));
  return names;
}

// Entries the document made itself, freed with it.
struct OwnedEntries {
  OwnedEntries() = default;
  ~OwnedEntries() { FreePersonList(head); }
  OwnedEntries(const OwnedEntries&) = delete;
  OwnedEntries& operator=(const OwnedEntries&) = delete;
  GroupPersonNode* head = nullptr;
};
} // namespace

CTestDoc::CTestDoc() = default;

CTestDoc::~CTestDoc() { FreeRows(); }

bool CTestDoc::OnNewDocument() { return CDocument::OnNewDocument() && Calculate(); }

bool CTestDoc::Calculate()
{
  const TimeFormatScope timeFormat;
  const WaitCursor waitCursor;
  m_dGrandTotal = {};
  m_dGroupTotal = {};
  m_bColumnsFailed = false;
  // These caches hold database values for one calculation; keeping them would show old data after
  // a change in the tables.
  m_Items1.clear();
  m_lookupRows.clear();
  m_periodPlans.clear();
  m_specialAccounts.clear();
  const CReportRequest* request = CurrentReportRequest();
  // Without a request the rows of an earlier calculation stay, since only OpenTables frees them.
  if (!request)
    return true;
  m_strName = request->m_strName;
  m_strProjects = QuotedProjects(request->m_strText1);
  m_strProjectNo = request->m_strText2;
  m_nLineNo = 0;
  // An unknown mode or definition is no failure here: the flag stays false, the document is empty
  // and the result is true.
  if (OpenTables(*request)) {
    OwnedEntries groups;
    const GroupPersonNode* entries = request->m_pPersons;
    // A grouped export walks groups instead of the request's persons. Only the list made here is
    // freed at the end of this block; the request's own list is left alone.
    if (m_nMode == 1 && m_nPerPerson > 0)
      entries = groups.head = ExportGroupEntries(request->m_pPersons);
    m_Progress.SetRange(CountEntries(entries), request->m_strFrom, request->m_strTo);
    m_Progress.Open();
    m_dPersonTotal = {};
    m_dWeekSum = {};
    const bool done =
      m_nPerPerson > 0 && m_nPageFormat == 0 ? CalculatePerDay(entries, *request) : RunEntries(entries, *request);
    // The walks also return false when the user cancels, so a cancelled calculation ends like a
    // failed column set-up.
    m_bColumnsFailed = !done;
    m_Progress.Step(m_Progress.Range());
    m_Progress.Close();
  }
  // Runs after a failed OpenTables as well, which may have opened some tables already. Persons()
  // must not be called afterwards, as its table is gone.
  CloseTables();
  return !m_bColumnsFailed;
}

bool CTestDoc::OpenTables(const CReportRequest& request)
{
  QString definition;
  if (request.m_nMode == 0) {
    definition = QStringLiteral("Report");
    m_bExport = false;
  } else if (request.m_nMode == 1) {
    definition = QStringLiteral("ExpMaskN");
    m_bExport = request.m_nFlag != 0;
    m_exportMarks.Clear();
    m_strCorrectionMonth.clear();
    // Created before any transaction; without it no day has corrections.
    if (m_bExport)
      OpenOrCreateTable(m_Chexcnt, QStringLiteral("chexcnt"));
    NextExportNumber();
  }
  m_nMode = request.m_nMode;
  // Must come before ReadDefinition, which may already add the first block of the new calculation.
  FreeRows();
  m_pCyclus = std::make_unique<CDbTable>();
  m_pCyclus->Open(QStringLiteral("Cyclus"));
  m_pTables.clear();
  // m_pTables and m_strTableName run in parallel, and Persons() takes entry 0 for granted, so the
  // person table goes in first.
  m_pTables.push_back(std::make_unique<CDbTable>());
  m_strTableName = QStringList{QStringLiteral("PersStam")};
  Persons().Open(QStringLiteral("PersStam"));
  m_bTGChangeOpen = m_TGChange.Open(QStringLiteral("TGChange"));
  if (definition.isEmpty() || !m_Definition.Open(definition) || !m_Definition.Seek(m_strName))
    return false;
  ReadDefinition();
  return true;
}

void CTestDoc::ReadDefinition()
{
  m_nPageFormat = Definition(QStringLiteral("PageFormat")).toInt();
  // The single block is added here, up front, because PersonBlock adds none while m_bOneBlock is
  // set.
  if (m_nPageFormat == 2) {
    m_nPageFormat = 0;
    m_bOneBlock = true;
    AddRow();
    m_nLines = 0;
  }
  g_nDecimalHours = StartsWithT(Definition(QStringLiteral("Head"))) ? 1 : 0;
  m_strFilter1 = Definition(QStringLiteral("Filter1"));
  m_strFilter2 = Definition(QStringLiteral("Filter2"));
  m_strHeaderFile = Definition(QStringLiteral("HeaderFile"));
  m_strHeaderText = Definition(QStringLiteral("headertext"));
  m_strFooter = Definition(QStringLiteral("footer"));
  m_nFilterHeader = LeadingInt(Definition(QStringLiteral("filterheader")));
  m_nFilterFooter = LeadingInt(Definition(QStringLiteral("filterfooter")));
  m_strRow1 = Definition(QStringLiteral("Row1"));
  m_strRow2 = Definition(QStringLiteral("Row2"));
  m_nPerPerson = LeadingInt(Definition(QStringLiteral("PerPerson")));
  // A mask offers four groupings; any other value exports persons.
  if (m_nMode == 1 && (m_nPerPerson < 0 || m_nPerPerson > int(std::size(kExportGroupings))))
    m_nPerPerson = 0;
  m_nDateStyle = LeadingInt(Definition(QStringLiteral("Date")));
}

QString CTestDoc::Definition(const QString& column) { return m_Definition.GetField(column); }

void CTestDoc::CloseTables()
{
  m_Definition.Close();
  m_Chexcnt.Close();
  m_TGChange.Close();
  m_bTGChangeOpen = false;
  m_pTables.clear();
  m_pCyclus.reset();
}

// The loop header does not advance: an entry is repeated until FindEntryPerson sets m_bNextEntry,
// so a group takes one pass per person. The group totals are cleared only when the entry is
// finished and so add up over its persons. In one-block mode the person and week sums run on
// across entries.
bool CTestDoc::RunEntries(const GroupPersonNode* entries, const CReportRequest& request)
{
  int entryNo = 0;
  for (const GroupPersonNode* entry = entries; entry;) {
    if (!m_bOneBlock) {
      m_dPersonTotal = {};
      m_dWeekSum = {};
    }
    m_strPersId.clear();
    FindEntryPerson(*entry);
    m_Progress.Step(entryNo * m_Progress.DaysPerEntry());
    if (m_Progress.IsCancelled())
      return false;
    // Covers a person not found and a group without persons. Moving on here is what ends the loop
    // for an empty group, as FindEntryPerson leaves m_bNextEntry false for it.
    if (m_strPersId.isEmpty()) {
      m_bNextEntry = true;
      if (m_nPageFormat == 1 && m_nPerPerson == 0)
        HeadOnlyBlock(*entry);
    } else if (!PersonBlock(*entry, *entries, request)) {
      return false;
    }
    if (m_bNextEntry) {
      entry = entry->next;
      ++entryNo;
      m_dGroupTotal = {};
    }
  }
  return true;
}

void CTestDoc::FindEntryPerson(const GroupPersonNode& entry)
{
  // Only a group gives more than one pass.
  m_bNextEntry = m_nPerPerson == 0;
  if (m_nPerPerson == 0) {
    if (SeekPerson(entry.fileNr))
      m_strPersId = entry.fileNr.trimmed();
    return;
  }
  // m_nDeptPerson keeps the place between passes, and 0 means the group's persons are still to be
  // read. With three persons the passes leave it at 1 and 2; the third reaches 3, asks for the
  // next entry and sets it back to 0.
  if (m_nDeptPerson == 0)
    m_deptPersons = GroupPersons(entry.fileNr);
  if (m_nDeptPerson >= m_deptPersons.size())
    return;
  m_strPersId = m_deptPersons[m_nDeptPerson++];
  if (m_nDeptPerson == m_deptPersons.size()) {
    m_bNextEntry = true;
    m_nDeptPerson = 0;
  }
}

QStringList CTestDoc::GroupPersons(const QString& key)
{
  // The entry's fileNr holds the group code here, written by ExportGroupEntries, and is turned
  // back into the map's key.
  if (m_nMode == 1)
    return m_exportGroups.value(LeadingInt(key));
  return m_nPerPerson == 1 ? DepartmentPersons(key) : QStringList();
}

GroupPersonNode* CTestDoc::ExportGroupEntries(const GroupPersonNode* persons)
{
  const ExportGrouping& grouping = kExportGroupings[m_nPerPerson - 1];
  const QHash<QString, int> groupOf = GroupOfPersons(grouping);
  m_exportGroups.clear();
  // Chosen persons without a row in persstam fall out here; the others keep the order of the
  // request within their group.
  for (const GroupPersonNode* person = persons; person; person = person->next) {
    const QString fileNr = person->fileNr.trimmed();
    if (groupOf.contains(fileNr))
      m_exportGroups[groupOf.value(fileNr)] << fileNr;
  }
  const QHash<int, QString> names = GroupNames(grouping);
  GroupPersonNode* head = nullptr;
  GroupPersonNode* tail = nullptr;
  // The map is sorted by its key, so the groups come out in ascending code order.
  for (auto group = m_exportGroups.cbegin(); group != m_exportGroups.cend(); ++group)
    tail = AppendPerson(head, tail, QString::number(group.key()), names.value(group.key()));
  return head;
}

QStringList CTestDoc::DepartmentPersons(const QString& department)
{
  QStringList persons;
  if (!IsPlainInteger(department.trimmed()) || !Persons().SetIndex(QStringLiteral("TDepPer"))
      || !Persons().SeekKey(DepartmentKey(department)))
    return persons;
  do
    persons << Persons().GetField(QStringLiteral("FileNr"));
  while (Persons().Next());
  return persons;
}

bool CTestDoc::SeekPerson(const QString& fileNr)
{
  // Going through a number drops leading zeros, so "00042" seeks "42". On success the person table
  // stands on that person, and the GetField calls that follow read this row.
  const QString key = fileNr.trimmed();
  return IsPlainInteger(key) && Persons().SetIndex(QStringLiteral("TFileEnable"))
         && Persons().Seek(QString::number(key.toLongLong()));
}

void CTestDoc::ReadPersonValues()
{
  m_strDptmt = Persons().GetField(QStringLiteral("Dptmt"));
  m_strCost = Persons().GetField(QStringLiteral("Cost"));
  m_strPass = Persons().GetField(QStringLiteral("Pass")).left(3);
  m_strBlz = Persons().GetField(QStringLiteral("BLZ"));
}

void CTestDoc::ReadTimeGroup()
{
  QString group;
  // A time group change valid at m_strDate goes before the person's own Time1, so the date and
  // m_strPersId must be set before this call.
  if (!FindTimeGroupAt(group, m_strDate, m_strPersId))
    group = Persons().GetField(QStringLiteral("Time1"));
  CDbTable groups;
  if (!groups.Open(QStringLiteral("Departm")) || !groups.SetIndex(QStringLiteral("TCode"))
      || !IsPlainInteger(group.trimmed()) || !groups.Seek(group.trimmed()))
    return;
  m_nTpPreHol = groups.GetField(QStringLiteral("TpPreHol")).toInt();
  m_nTpHol[0] = groups.GetField(QStringLiteral("TpHol")).toInt();
  // The first column has no number, so TpHol2 to TpHol6 land in places 1 to 5.
  for (int n = 2; n <= 6; ++n)
    m_nTpHol[n - 1] = groups.GetField(QStringLiteral("TpHol%1").arg(n)).toInt();
  m_szCyclus = groups.GetField(QStringLiteral("Cyclus")).left(39);
  m_strGroupName = groups.GetField(QStringLiteral("Name"));
}

bool CTestDoc::PersonBlock(const GroupPersonNode& entry, const GroupPersonNode& firstEntry,
                           const CReportRequest& request)
{
  // Seeks again because reading a department's persons moves the cursor off the person wanted.
  SeekPerson(m_strPersId);
  m_strPersName = m_nPageFormat == 1 && !entry.groupName.isEmpty() ? entry.groupName : entry.name;
  ReadPersonValues();
  m_strDate = request.m_strFrom;
  m_strEndDate = request.m_strTo;
  ReadTimeGroup();
  // A sum list adds its one block for the first person only; a day list adds one per person unless
  // all share a block.
  if (m_nPageFormat == 1 ? !m_pFirstRow : !m_bOneBlock) {
    AddRow();
    m_nLines = 0;
  }
  m_pCurRow->m_strEmail = Persons().GetField(QStringLiteral("EMAIL"));
  const bool sumListOfAll = m_nPageFormat == 1 && m_nPerPerson == 0 && firstEntry.fileNr.isEmpty();
  if (!sumListOfAll)
    FillPageHead();
  // Remembered so that the balances and vacation read this person again, wherever the day loop
  // left the cursor.
  const int person = Persons().GetRecNo();
  if (!BuildPersonRows())
    return false;
  Persons().GoToRecNo(person);
  FillBalances();
  FillVacation();
  return true;
}

void CTestDoc::HeadOnlyBlock(const GroupPersonNode& entry)
{
  AddRow();
  m_pCurRow->m_strEmail = Persons().GetField(QStringLiteral("EMAIL"));
  m_strPersName = entry.name;
  FillPageHead();
  m_dGrandTotal = {};
}

bool CTestDoc::CalculatePerDay(const GroupPersonNode* entries, const CReportRequest& request)
{
  AddRow();
  int entryNo = 0;
  for (const GroupPersonNode* entry = entries; entry; entry = entry->next, ++entryNo) {
    m_dGrandTotal = {};
    m_dWeekSum = {};
    int dayNo = 0;
    // NextDay moves the day on in place. Progress counts finished days: with 31 days per entry,
    // the fifth day of the second entry gives 31 + 4 + 1 = 36.
    for (QString day = request.m_strFrom; IsPeriodDay(day, request.m_strTo); NextDay(day), ++dayNo) {
      if (!CalculateDay(*entry, day))
        return false;
      m_Progress.Step(entryNo * m_Progress.DaysPerEntry() + dayNo + 1);
      if (m_Progress.IsCancelled())
        return false;
    }
    // Adding a block only when another entry follows avoids an empty one at the end.
    if (entry->next)
      AddRow();
  }
  return true;
}

bool CTestDoc::IsPeriodDay(const QString& day, const QString& lastDay)
{
  // Stored dates are YYYYMMDD, so comparing them as text orders them by time. An invalid start
  // date gives no days instead of an endless loop.
  return StoredToQDate(day).isValid() && day <= lastDay;
}

bool CTestDoc::CalculateDay(const GroupPersonNode& entry, const QString& day)
{
  m_dPersonTotal = {};
  // Equal start and end dates limit BuildPersonRows to this one day.
  m_strDate = m_strEndDate = day;
  m_strPersId.clear();
  m_bNextEntry = false;
  m_strPersId = GroupPersons(entry.fileNr).value(0);
  FillPageHead();
  // Stands after FillPageHead, which sets the view's flags, so that these blocks stay off; the
  // entry's name replaces the first head line for the same reason.
  m_bSums = m_bBalances = m_bAbsence = false;
  m_pCurRow->m_strPersHead[0] = entry.name;
  if (m_strPersId.isEmpty())
    return true;
  SeekPerson(m_strPersId);
  m_strPersName = entry.name;
  m_strDptmt = Persons().GetField(QStringLiteral("Dptmt"));
  m_strCost = Persons().GetField(QStringLiteral("Cost"));
  ReadTimeGroup();
  // A definition without headings is reported once, not for every day.
  if (!BuildPersonRows())
    return false;
  FillBalances();
  FillVacation();
  return true;
}

// On false timeGroup is left untouched and the caller takes its own fallback.
bool CTestDoc::FindTimeGroupAt(QString& timeGroup, const QString& date, const QString& fileNr)
{
  if (!m_bTGChangeOpen || !IsPlainInteger(fileNr)
      || !m_TGChange.Query(QStringLiteral("select * from tgchange where `persid` = ") + SqlLiteral(fileNr)
                               + QStringLiteral(" order by `fromdate`, rec_num"),
                           true)
      || m_TGChange.NotFound())
    return false;
  do {
    const QString from = m_TGChange.GetField(QStringLiteral("fromdate"));
    const QString to = m_TGChange.GetField(QStringLiteral("todate"));
    // A blank end date means still valid. The first match by start date wins: with rows 20240101
    // to 20240331 and 20240301 to blank, 20240315 takes the first and 20240401 the second.
    if (from <= date && (date <= to || to.trimmed().isEmpty())) {
      timeGroup = m_TGChange.GetField(QStringLiteral("TimeGroup"));
      return true;
    }
  } while (m_TGChange.Next());
  return false;
}

void CTestDoc::AddRow()
{
  // The document owns the row through the chain; the current, last and mark pointers only refer to
  // it.
  auto* row = new CReportRow;
  row->m_pPrev = m_pLastRow;
  if (m_pLastRow)
    m_pLastRow->m_pNext = row;
  else
    m_pFirstRow = row;
  m_pLastRow = m_pCurRow = m_pMarkRow = row;
}

void CTestDoc::FreeRows()
{
  while (m_pFirstRow) {
    CReportRow* next = m_pFirstRow->m_pNext;
    delete m_pFirstRow;
    m_pFirstRow = next;
  }
  // All three may point at freed rows by now; AddRow would link to a dead row if m_pLastRow were
  // kept.
  m_pCurRow = m_pLastRow = m_pMarkRow = nullptr;
}
