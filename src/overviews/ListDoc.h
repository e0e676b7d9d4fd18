#pragma once
// The shape every print list shares: a head, two heading lines and a width
// in characters per column (0 hides it), and one text array per column, all
// of the same length. The document fills it once when it is created; its
// view only draws it.

#include "reports/ListHeader.h"
#include "shell/Document.h"

#include <QString>
#include <QStringList>
#include <array>

class CListDoc : public CDocument {
public:
  static constexpr int kMaxColumns = 40;

  CListHeader m_header;
  std::array<QString, kMaxColumns> m_heads1;
  std::array<QString, kMaxColumns> m_heads2;
  std::array<int, kMaxColumns> m_widths{};
  std::array<QStringList, kMaxColumns> m_columns;
  int m_nColumns = 0;

  // Appends a column; false when all columns are in use.
  bool AddColumn(const QString& head1, const QString& head2, int width);
  int RowCount() const { return m_nColumns > 0 ? int(m_columns[0].size()) : 0; }
  // Empties every column's texts; headings and widths stay.
  void ClearRows();
};

// The list font size of the shared setting FONTSIZE: empty, not a number or
// below 4 counts as 14, the setting's default.
int ListFontSize();
