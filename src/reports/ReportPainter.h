#pragma once
// The printed pages of a computed report, without a window: which lines of
// which block each page shows (computed before anything is drawn), and the
// one routine that draws a page on the screen, the printer or the preview.
// Units are hundredths of an inch on every device.

#include <QFont>
#include <QSize>
#include <QString>
#include <utility>
#include <vector>

class CTestDoc;
class QPainter;
struct CReportRow;

struct ReportPage {
  CReportRow* block = nullptr;
  int index = 0;     // page within the block, from 0
  int firstLine = 0;
  int lines = 0;     // lines of the block on this page
};

// GeneralOptions "FONTSIZE"; 14 when it is missing, not a number or below 4.
int ReportFontSize();

class CReportPainter {
public:
  CReportPainter(const CTestDoc& document, QSize page, int fontSize);

  // Every page of every block, in order; none without blocks.
  std::vector<ReportPage> Pages() const;
  // Draws the page; the screen's page is first filled white.
  void Draw(QPainter& painter, const ReportPage& page, bool screen) const;

private:
  struct Cursor;
  struct Column {
    int index;
    int left;
    int width;
  };
  // Draws (or, without a painter, only lays out) a page from its first
  // line on until the page is full or the block ends; the lines it took.
  int Run(QPainter* painter, const CReportRow& block, int index, int firstLine, int lastLine) const;
  void Head(Cursor& cursor, const CReportRow& block, int index) const;
  // A labelled block: its title, then label and value pairs left and in the middle.
  void LabelBlock(Cursor& cursor, const QString& title, const std::vector<std::pair<QString, QString>>& left,
                  const std::vector<std::pair<QString, QString>>& middle, int rows) const;
  int Lines(Cursor& cursor, const CReportRow& block, int index, int firstLine, int lastLine) const;
  std::vector<Column> DrawnColumns() const;
  static bool Placed(int placement, int index, bool blockEnds, bool footer);

  const CTestDoc& m_doc;
  int m_nLeft, m_nTop, m_nRight, m_nBottom;
  int m_nLineHeight;
  QFont m_titleFont, m_normalFont, m_boldFont;
  int m_hTitle, m_hNormal, m_hBold;
};
