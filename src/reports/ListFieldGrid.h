#pragma once
// The two grids that the list generator and the web lists share: the names
// of the stored definitions, and the twenty definition lines of one list: per line a field of the catalog ListFlds, a formula, a
// format, a vertical rule and a column heading, read from and written to
// the Field, Format, Line and Header columns of a Report row.

#include "common/gui/GridBase.h"
#include "common/gui/Notify.h"
#include "reports/ReportDefStore.h"

#include <array>
#include <vector>

// Context-menu items of the grid.
enum : int {
  IDM_LG_INSERT_ROW = 1000,
  IDM_LG_DELETE_ROW = 1001,
};

class CListFieldGrid : public CGridBase {
  Q_OBJECT
public:
  static constexpr int kRows = 20;
  static constexpr int kFormatLength = 15;
  static constexpr int kFormulaLength = 35; // the rest of the stored format column
  enum Column { ColField, ColFormula, ColFormat, ColLine, ColHeading, kColumns };
  using Line = std::array<QString, kColumns>;
  struct CatalogField {
    QString code;
    QString name;
  };

  explicit CListFieldGrid(QWidget* parent = nullptr);

  // The catalog fields in name order (all of ListFlds, or the rows the query
  // gives); empty when the table is missing.
  static std::vector<CatalogField> ReadCatalog(const QString& sql);
  // Builds columns, row headings and menu; the field column offers "<keine>"
  // and the names of choices, the codes are looked up in catalog.
  void SetUp(const std::vector<CatalogField>& catalog, const std::vector<CatalogField>& choices,
             const std::array<int, kColumns>& widths);

  void Clear();
  void SetLine(int row, const Line& cells);
  Line GetLine(int row) const;
  // The lines of a stored row; a column whose code the catalog lacks drops
  // out and the following move up. Formula and line as stored, so hidden
  // columns go back unchanged.
  void Load(const CReportDefStore::Values& row);
  // Field, Format, Line and Header 0 to 19 into values.
  void Collect(CReportDefStore::Values& values) const;
  // False, after a message, when a line with a field has no heading.
  bool CheckHeadings() const;
  // "Zeile einfügen" (insert) or "Zeile löschen" at the row.
  void MoveLines(int row, bool insert);
  // A format or formula cell longer than the stored column holds is cut, with a message.
  void LimitCell(int col, int row);
  // The grid's notices to its dialog: the menu's line insert and delete, a
  // double-click edits formula, format or heading, an edited cell is limited.
  void OnLineNotice(int code, const NotifyRecord& record);

private:
  QString CodeOfField(const QString& name) const;
  QString FieldOfCode(const QString& code) const;

  std::vector<CatalogField> m_catalog;
};

// The names of the stored definitions of one kind: one column "Listen".
class CListNameGrid : public CGridBase {
  Q_OBJECT
public:
  explicit CListNameGrid(QWidget* parent = nullptr);

  void Fill(const QStringList& names);
  // Makes the line of the name the current one.
  void Select(const QString& name);
  // The first name; empty when there is none.
  QString FirstName() const { return rowCount() > 0 ? GetCellText(0, 0) : QString(); }
};
