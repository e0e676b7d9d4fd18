#pragma once
// Picks one day plan (or one row of another table, or one of a list of
// records) from a coloured list that opens next to the field it serves.
// A double-click chooses; the dialog never ends with OK otherwise.

#include "common/gui/AppDialog.h"
#include "common/gui/GridBase.h"

#include <QPoint>
#include <QStringList>

enum : int { IDC_DAYPROGSEL_LIST = 101 };

// Where a dialog of size opens at point (screen coordinates): to its right
// and below, or to the left and above where it would pass the right or
// bottom edge of area.
QPoint PlaceNextToPoint(QPoint point, QSize size, const QRect& area);

class CDayProgSelectDlg : public CAppDialog {
  Q_OBJECT
public:
  explicit CDayProgSelectDlg(QWidget* parent = nullptr);

  CGridBase m_list;
  QStringList m_texts;         // not used by the dialog itself
  QString m_strPreselected;    // the code whose row is current at the start
  QPoint m_point;              // in the parent's client coordinates
  int m_nChosenCode = 0;
  QString m_strTable = QStringLiteral("DayProg");
  QString m_strIndex = QStringLiteral("TDayName");
  QString m_strColumn;         // record mode: the column shown
  const QStringList* m_pRecords = nullptr;  // record numbers; switches to record mode
  QWidget* m_pParent;
  int m_bChosen = 0;

protected:
  void OnInitDialog() override;
  int OnNotify(int code, NotifyRecord& record) override;

private:
  void FillFromTable();
  void FillFromRecords();
  void PlaceAtPoint();
};
