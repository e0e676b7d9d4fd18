#pragma once
// Writing an export mask's file: the period of the mask, the folder and name
// of the file, and the run of the report document in export mode whose
// cells become the file's lines, in Windows-1252. The file is written beside
// its target and renamed over it once whole; only then are the exported
// days marked.

#include <QString>
#include <functional>
#include <optional>
#include <utility>

class QWidget;

// What RunExport hands to WriteExportFile.
struct ExportParams {
  QString maskName;
  QString firstDay; // YYYYMMDD
  QString lastDay;
  int selectionKind = 0; // FilterGrp: 0 all, 1 department, 2 company area, 3 client, 4 cost centre, 5 filter group
  int selectionCode = -1; // GrpSpec
  QString filePath;       // folder, "/" and the file name, its date pattern not yet expanded
  int lineEnd = -1;       // SepLines: 0 LF, 1 CR, 2 CR LF, else none
  QString fieldSeparator; // SepFields after its blank rules
  int onceFlag = 0;       // InMenu bit 1 (0 or 2)
};

// The period of a mask's TimeZone from today: 0 the previous month, 1 the
// last whole calendar quarter; any other kind gives two empty days.
std::pair<QString, QString> ExportPeriod(int timeZone, const QString& today);
// The file name with its date pattern between "<" and ">" (or to the end)
// written out for today: "D" the day, "M" the month (each taking two
// characters), "YYYY" the year or "YY" its last two digits.
QString ExpandDatePattern(const QString& name, const QString& today);
// The file a run writes today: the path with its name's date pattern expanded.
QString WrittenExportPath(const QString& filePath);
// The field separator of a stored SepFields: " " none, "_" one blank.
QString FieldSeparatorOf(const QString& stored);

// The folder of the export files: the profile's "Folders/Export", else
// "export" in the data-files folder; made when missing.
QString ExportFolder();
// The path of a mask's file, or nothing after a message: the file is a
// plain name that is neither hidden nor runnable (".desktop", ".sh", ...);
// the location ("\" read as "/") lies within the export folder or within a
// folder that the setting "Folders/ExportAllowed" lists (separated by ';').
// A mask is written by others: the folder button's choice is checked too.
std::optional<QString> ExportFilePath(const QString& location, const QString& file);
// A location typed by hand: empty, relative, or absolute within the export
// folder or an allowed folder, and leaving it nowhere ("..").
bool IsTypedLocationAllowed(const QString& location);

// Builds the request, computes it and writes the file; messages go to the
// parent. True when the file was written and its days marked.
bool WriteExportFile(QWidget* parent, ExportParams params);

// Tests: called before each piece of the file is written; false makes the
// write fail. Returns the hook it replaces.
using ExportWriteHook = std::function<bool(int piece)>;
ExportWriteHook SetExportWriteHook(ExportWriteHook hook);
