/*
 * Computes a report for a selection of persons and writes it as a text file into an allowed
 * folder. ExportFilePath turns location and name into a path, whose date pattern is filled in only
 * when WriteExportFile runs. That function collects the persons in a request, opens the target,
 * lets CTestDoc compute while the request is the current one, and writes the header and the row
 * blocks. The days are marked as exported last, after the file has been committed, so a failed
 * write leaves them unmarked.
 */
#include "reports/ExportFile.h"

#include "reports/TestDoc.h"

#include "calc/CalcHelper.h"
#include "common/data/Database.h"
#include "common/data/GroupPersonNode.h"
#include "common/data/ReportRequest.h"
#include "common/format/DateUtil.h"
#include "common/format/TextUtil.h"
#include "platform/ConfinedSaveFile.h"
#include "platform/Folders.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "platform/TextCodec.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace {
// Compared with the plain int selectionKind of the parameters, so the order fixes the numbers:
// kAll is 0 and kFilterGroup is 5.
enum SelectionKind { kAll, kDepartment, kCompanyArea, kClient, kCostCentre, kFilterGroup };

ExportWriteHook g_writeHook;

QString StoredDate(const QDate& date) { return date.toString(QStringLiteral("yyyyMMdd")); }

// "\" as "/", without the trailing blanks of the column.
QString NormalisedLocation(const QString& location)
{
  QString normalised = CutTrailingBlanks(location);
  normalised.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return normalised;
}

// Looks at whole steps: "a/../b" has one, "a..b" has none.
bool HasParentStep(const QString& path) { return path.split(QLatin1Char('/')).contains(QStringLiteral("..")); }

bool IsWithin(const QString& path, const QString& folder)
{
  // The slash is part of the comparison, so that "/data/export2" does not count as inside
  // "/data/export". The folder has to be a cleaned path without a slash at its end.
  const QString cleaned = QDir::cleanPath(path);
  return cleaned == folder || cleaned.startsWith(folder + QLatin1Char('/'));
}

void Refuse(const QString& text) { ShowMessage(text, MB_OK | MB_ICONSTOP); }

const QString kAllowedFoldersKey = QStringLiteral("Folders/ExportAllowed");

// The folders besides the export folder that the administrator lets masks
// write to, separated by ';'.
QStringList AllowedFolders()
{
  // The export folder is in the list even when the setting is empty. The setting may hold several
  // entries, each of which is split at ';' again; relative paths are left out.
  QStringList folders{ExportFolder()};
  for (const QString& item : ApplicationProfile()->value(kAllowedFoldersKey).toStringList())
    for (const QString& folder : item.split(QLatin1Char(';'), Qt::SkipEmptyParts))
      if (QDir::isAbsolutePath(folder.trimmed()))
        folders << QDir::cleanPath(folder.trimmed());
  return folders;
}

// The absolute path with its links resolved, so that a link inside an allowed
// folder counts where it leads; the parts that do not exist yet as written.
// Empty where a link leads nowhere.
QString ResolvedPath(const QString& path)
{
  QFileInfo info(QDir::cleanPath(path));
  QStringList missing;
  // Climbs to the nearest part that exists and remembers the names passed on the way: with only
  // /data/export present, /data/export/2024/03 leaves "2024" and "03" to be put back. The link
  // test stops at a link whose target is gone, which exists() reports as missing; otherwise the
  // link would be taken for a folder still to be made.
  while (!info.exists() && !info.isSymLink() && !info.isRoot()) {
    missing.prepend(info.fileName());
    info.setFile(info.absolutePath());
  }
  const QString resolved = info.canonicalFilePath();
  if (resolved.isEmpty() || missing.isEmpty())
    return resolved;
  return QDir::cleanPath(resolved + QLatin1Char('/') + missing.join(QLatin1Char('/')));
}

bool IsAllowedFolder(const QString& path)
{
  const QString resolved = ResolvedPath(path);
  const QStringList folders = AllowedFolders();
  // Both sides are resolved, since an allowed folder that is itself reached through a link would
  // otherwise not match the resolved path.
  return !resolved.isEmpty() && std::any_of(folders.begin(), folders.end(), [&resolved](const QString& folder) {
    const QString allowed = ResolvedPath(folder);
    return !allowed.isEmpty() && IsWithin(resolved, allowed);
  });
}

void RefuseFolder(const QString& path)
{
  Refuse(QStringLiteral("Der Ordner \"%1\" liegt nicht im Exportordner %2 und ist in der Einstellung %3 (Quorvalis "
                        "Net.ini) nicht erlaubt; es wurde keine Exportdatei geschrieben.")
             .arg(path, ExportFolder(), kAllowedFoldersKey));
}

// The folder is checked again where the file is made, on the open folder:
// it may have become a link since the mask's path was checked, and a link
// in the file's place would have the file written where the link leads.
bool OpenTarget(CConfinedSaveFile& file, const QString& target)
{
  const QFileInfo info(target);
  switch (file.Open(AllowedFolders())) {
  case CConfinedSaveFile::kOpened:
    return true;
  case CConfinedSaveFile::kOutsideFolders:
    RefuseFolder(info.absolutePath());
    return false;
  case CConfinedSaveFile::kLinkInPlace:
    Refuse(QStringLiteral("Die Exportdatei \"%1\" ist eine Verknüpfung auf \"%2\"; geschrieben wird nur in eigene "
                          "Dateien im Exportordner %3 oder in den Ordnern der Einstellung %4 (Quorvalis Net.ini). Es "
                          "wurde keine Exportdatei geschrieben.")
               .arg(target, info.symLinkTarget(), ExportFolder(), kAllowedFoldersKey));
    return false;
  default:
    ShowMessage(QStringLiteral("Exportfile konnte nicht erstellt werden !!!"));
    return false;
  }
}

// A file that a desktop or shell would run or start by itself: hidden files
// (autostart, profiles) and executable or desktop-entry extensions.
bool IsRunnableName(const QString& name)
{
  static const QStringList kRunnable{
      QStringLiteral("desktop"), QStringLiteral("sh"),  QStringLiteral("bash"), QStringLiteral("zsh"),
      QStringLiteral("csh"),     QStringLiteral("ksh"), QStringLiteral("py"),   QStringLiteral("pl"),
      QStringLiteral("exe"),     QStringLiteral("com"), QStringLiteral("bat"),  QStringLiteral("cmd"),
      QStringLiteral("ps1"),     QStringLiteral("vbs"), QStringLiteral("run"),  QStringLiteral("appimage"),
      QStringLiteral("service")};
  // Blanks around the name are ignored for both tests. The extension is what follows the last dot,
  // in upper or lower case: "list.txt.SH" matches, "list.sh.txt" does not.
  const QString trimmed = name.trimmed();
  return trimmed.startsWith(QLatin1Char('.'))
         || kRunnable.contains(QFileInfo(trimmed).suffix(), Qt::CaseInsensitive);
}

// The persons of the selection in name order: a filter group's members
// without the disabled ones, else every person of the unit, disabled ones too.
void AddPersons(CReportRequest& request, int kind, int code)
{
  // AppendPerson gets the last node and returns the new one, so the list keeps the order of the
  // rows.
  GroupPersonNode* tail = nullptr;
  if (kind == kFilterGroup) {
    QStringList fileNumbers, names;
    CCalcHelper::GetGroupMembers(code, fileNumbers, &names);
    for (qsizetype n = 0; n < fileNumbers.size(); ++n)
      tail = AppendPerson(request.m_pPersons, tail, fileNumbers[n], names.value(n));
    return;
  }
  Snapshot persons;
  // A failed query leaves the list empty, which WriteExportFile treats like a selection without
  // persons.
  if (!theDatabase.Query(QStringLiteral("SELECT FileNr, Name, Dptmt, BLZ, Pass, Cost FROM persstam ORDER BY Name, rec_num"),
                         persons))
    return;
  for (const auto& row : persons.rows) {
    const auto field = [&row](int column) { return row[column].value_or(QString()); };
    // The unit of a person is read from the column that belongs to the kind; for a client it is
    // the number in the first three characters of Pass. For the other kinds the code is compared
    // with itself, so that everyone is taken.
    const int unit = kind == kDepartment    ? LeadingInt(field(2))
                     : kind == kCompanyArea ? LeadingInt(field(3))
                     : kind == kClient      ? LeadingInt(field(4).left(3))
                     : kind == kCostCentre  ? LeadingInt(field(5))
                                            : code;
    if (unit == code)
      tail = AppendPerson(request.m_pPersons, tail, field(0).trimmed(), field(1).trimmed());
  }
}

// A cell on one line: line breaks become blanks, the first "_" the
// separator's first character (or nothing).
QString CellText(QString cell, const QString& separator)
{
  // The pair goes first, or one line break would become two blanks.
  cell.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  cell.replace(QLatin1Char('\n'), QLatin1Char(' '));
  cell.replace(QLatin1Char('\r'), QLatin1Char(' '));
  // Only the first "_" is replaced: with the separator ";" the cell "12_5_7" becomes "12;5_7", and
  // with an empty separator "125_7".
  if (const qsizetype blank = cell.indexOf(QLatin1Char('_')); blank >= 0)
    cell.replace(blank, 1, separator.left(1));
  return cell;
}

QString LineEnd(int kind)
{
  switch (kind) {
  case 0:
    return QStringLiteral("\n");
  case 1:
    return QStringLiteral("\r");
  case 2:
    return QStringLiteral("\r\n");
  default:
    // An unknown kind gives no line end, so the rows follow one another directly.
    return QString();
  }
}

// One block's lines: as many as its first column has cells.
QString BlockText(const CReportRow& block, int lastColumn, const QString& separator, const QString& lineEnd)
{
  QString text;
  for (qsizetype line = 0; line < block.m_Cells[0].size(); ++line) {
    for (int column = 0; column <= lastColumn; ++column) {
      // A column with fewer cells than the first gives empty text here, so that the later columns
      // keep their position in the line. Cells beyond the first column's count are not written.
      text += CellText(block.m_Cells[column].value(line), separator);
      text += column < lastColumn ? separator : lineEnd;
    }
  }
  return text;
}

bool WritePiece(CConfinedSaveFile& file, int piece, const QString& text)
{
  // The hook is asked before each piece, and a false from it counts as a failed write.
  if (g_writeHook && !g_writeHook(piece))
    return false;
  const QByteArray bytes = ToCp1252(text);
  return file.Write(bytes);
}

// Piece 0 is the header text, written as it stands without a line end of its own; each row block
// is one further piece. The first failure ends the writing and leaves it to the caller to cancel
// the file.
bool WriteDocument(CConfinedSaveFile& file, const CTestDoc& doc, const ExportParams& params)
{
  int piece = 0;
  if (!WritePiece(file, piece++, doc.m_strHeaderFile))
    return false;
  const QString lineEnd = LineEnd(params.lineEnd);
  for (const CReportRow* block = doc.m_pFirstRow; block; block = block->m_pNext)
    if (!WritePiece(file, piece++, BlockText(*block, doc.m_nLastColumn, params.fieldSeparator, lineEnd)))
      return false;
  return true;
}

// The request is the current one while the document reads it, and the
// person list goes with it.
class ExportRequest {
public:
  ExportRequest() = default;
  ~ExportRequest()
  {
    // WriteExportFile resets the current request itself after the calculation; this covers leaving
    // by an exception. A request that someone else has set since is left alone.
    if (CurrentReportRequest() == &request)
      SetCurrentReportRequest(nullptr);
    FreePersonList(request.m_pPersons);
  }
  ExportRequest(const ExportRequest&) = delete;
  ExportRequest& operator=(const ExportRequest&) = delete;

  CReportRequest request;
};
} // namespace

// Gives the last full month for 0 and the last full quarter for 1. For 20240515 that is 20240401
// to 20240430, or 20240101 to 20240331. Another kind or an invalid date gives two empty texts,
// which WriteExportFile rejects as days.
std::pair<QString, QString> ExportPeriod(int timeZone, const QString& today)
{
  const QDate date = StoredToQDate(today);
  if (!date.isValid() || (timeZone != 0 && timeZone != 1))
    return {};
  QDate last = QDate(date.year(), date.month(), 1).addDays(-1);
  // Steps back from month end to month end until the month closes a quarter: April 30 goes to
  // March 31.
  if (timeZone == 1)
    while (last.month() % 3 != 0)
      last = QDate(last.year(), last.month(), 1).addDays(-1);
  const QDate first = QDate(last.year(), last.month(), 1).addMonths(timeZone == 1 ? -2 : 0);
  return {StoredDate(first), StoredDate(last)};
}

// Fills in the first "<...>" of the name: for 20240315, "exp<YYYYMMDD>.txt" becomes
// "exp20240315.txt" and "<DDMMYY>" becomes "150324". Without a closing ">" the pattern runs to the
// end of the name. The date has to be in the form yyyymmdd, as its parts are taken by position.
QString ExpandDatePattern(const QString& name, const QString& today)
{
  const qsizetype open = name.indexOf(QLatin1Char('<'));
  if (open < 0)
    return name;
  const qsizetype close = name.indexOf(QLatin1Char('>'), open + 1);
  const QString pattern = close < 0 ? name.mid(open + 1) : name.mid(open + 1, close - open - 1);
  QString expanded = name.left(open);
  for (qsizetype n = 0; n < pattern.size();) {
    const QChar letter = pattern[n].toUpper();
    if (letter == QLatin1Char('D') || letter == QLatin1Char('M')) {
      expanded += today.mid(letter == QLatin1Char('D') ? 6 : 4, 2);
      // A D or M uses up two characters of the pattern, whatever the second one is.
      n += 2;
    } else if (letter == QLatin1Char('Y')) {
      // Four digits are chosen by looking at the fourth character from here; otherwise the year
      // has two digits and takes two characters.
      const bool fourDigits = n + 3 < pattern.size() && pattern[n + 3].toUpper() == letter;
      expanded += fourDigits ? today.left(4) : today.mid(2, 2);
      n += fourDigits ? 4 : 2;
    } else {
      expanded += pattern[n++];
    }
  }
  return close < 0 ? expanded : expanded + name.mid(close + 1);
}

// A stored blank means no separator, and "_" stands for a blank as the separator.
QString FieldSeparatorOf(const QString& stored)
{
  if (stored == QLatin1String(" "))
    return QString();
  if (stored == QLatin1String("_"))
    return QStringLiteral(" ");
  return stored;
}

QString ExportFolder()
{
  QString folder = ApplicationProfile()->value(QStringLiteral("Folders/Export")).toString().trimmed();
  if (folder.isEmpty())
    folder = DataFilesFolder() + QStringLiteral("/export");
  // A relative setting is taken from the current working directory. The folder is created if
  // needed, so that the callers can resolve it.
  folder = QDir::cleanPath(QDir(folder).absolutePath());
  QDir().mkpath(folder);
  return folder;
}

bool IsTypedLocationAllowed(const QString& location)
{
  const QString normalised = NormalisedLocation(location);
  if (HasParentStep(normalised))
    return false;
  // A relative location is taken as lying below the export folder, so here it only has to be free
  // of parent steps. Where a link inside that folder leads is tested in ExportFilePath.
  return !QDir::isAbsolutePath(normalised) || IsAllowedFolder(normalised);
}

std::optional<QString> ExportFilePath(const QString& location, const QString& file)
{
  const QString name = CutTrailingBlanks(file);
  if (name.trimmed().isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
      || name.contains(QStringLiteral(".."))) {
    Refuse(QStringLiteral("Der Dateiname \"%1\" ist kein einfacher Name; es wurde keine Exportdatei geschrieben.").arg(name));
    return std::nullopt;
  }
  // Tested on the filled-in name, because the pattern can complete an extension: "a.<s>h" is
  // written as "a.sh".
  if (const QString written = ExpandDatePattern(name, GetToday()); IsRunnableName(written)) {
    Refuse(QStringLiteral("Der Dateiname \"%1\" ist für eine Exportdatei nicht erlaubt: er beginnt mit \".\" oder endet "
                          "auf eine ausführbare Endung. Es wurde keine Exportdatei geschrieben.")
               .arg(written));
    return std::nullopt;
  }
  const QString folder = NormalisedLocation(location);
  if (HasParentStep(folder)) {
    Refuse(QStringLiteral("Der Ort \"%1\" verlässt den Exportordner; es wurde keine Exportdatei geschrieben.").arg(folder));
    return std::nullopt;
  }
  QString path = ExportFolder();
  if (QDir::isAbsolutePath(folder))
    path = QDir::cleanPath(folder);
  else if (!folder.trimmed().isEmpty())
    path = QDir::cleanPath(path + QLatin1Char('/') + folder);
  // Relative locations are tested too, since a folder below the export folder may be a link that
  // leads out of it.
  if (!IsAllowedFolder(path)) {
    RefuseFolder(path);
    return std::nullopt;
  }
  // The name keeps its date pattern; WrittenExportPath fills it in with the day of the writing.
  return path + QLatin1Char('/') + name;
}

QString WrittenExportPath(const QString& filePath)
{
  const QFileInfo target(filePath);
  // Only the file name is expanded, so a "<" in a folder name stays as it is.
  return target.dir().filePath(ExpandDatePattern(target.fileName(), GetToday()));
}

bool WriteExportFile(QWidget* /*parent*/, ExportParams params)
{
  // Declared before the document and so destroyed after it: the request and its person list last
  // as long as the document does.
  ExportRequest scope;
  CReportRequest& request = scope.request;
  request.m_strName = params.maskName;
  request.m_strFrom = params.firstDay;
  request.m_strTo = params.lastDay;
  request.m_nMode = 1;
  request.m_nFlag = params.onceFlag != 0 ? 1 : 0;
  if (params.firstDay.isEmpty() || params.lastDay.isEmpty()) {
    ShowMessage(QStringLiteral("Datumsfehler !!!"));
    return false;
  }
  AddPersons(request, params.selectionKind, params.selectionCode);
  if (!request.m_pPersons)
    return false;
  const QString target = WrittenExportPath(params.filePath);
  // Written beside the target and renamed over it: a failure leaves the old file.
  CConfinedSaveFile file(target);
  // Opened before the calculation, so that a refused folder or link ends the export before any
  // report is computed.
  if (!OpenTarget(file, target))
    return false;
  SetCurrentReportRequest(&request);
  CTestDoc doc;
  const bool computed = doc.OnNewDocument();
  SetCurrentReportRequest(nullptr);
  if (!computed) {
    file.Cancel();
    ShowMessage(QStringLiteral("Der Export wurde nicht beendet: keine Exportdatei geschrieben, kein Tag markiert."),
                MB_OK | MB_ICONSTOP);
    return false;
  }
  // The target is replaced only by Commit, after all pieces have been written; until then Cancel
  // can drop the new contents.
  if (!WriteDocument(file, doc, params) || !file.Commit()) {
    file.Cancel();
    ShowMessage(QStringLiteral("Exportfile konnte nicht geschrieben werden !!! Die bisherige Datei bleibt, kein Tag "
                               "wurde markiert."),
                MB_OK | MB_ICONSTOP);
    return false;
  }
  // Must come after Commit: days marked earlier would count as exported although the file might
  // still fail. When the marking fails, the result is false even though the new file is in place.
  if (!doc.MarkExported()) {
    ShowMessage(QStringLiteral("Die Exportdatei wurde geschrieben, die exportierten Tage konnten aber nicht markiert "
                               "werden: sie werden beim nächsten Export noch einmal übertragen."),
                MB_OK | MB_ICONSTOP);
    return false;
  }
  return true;
}

// Returns the hook that was set before, so that the caller can put it back.
ExportWriteHook SetExportWriteHook(ExportWriteHook hook) { return std::exchange(g_writeHook, std::move(hook)); }
