#pragma once
// Confirming the person and period filter as the user does: the given rows
// ticked (file number, name) and the period typed in the display form.

#include "common/gui/FilterDlg.h"
#include "platform/MessageBox.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <utility>
#include <vector>

inline void ConfirmFilter(CFilterDlg& filter, const std::vector<std::pair<QString, QString>>& rows, const QString& from,
                          const QString& to)
{
  filter.m_list.setRowCount(static_cast<int>(rows.size()));
  for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
    filter.m_list.SetCellText(-1, row, rows[row].first);
    filter.m_list.SetCellText(0, row, rows[row].second);
    filter.m_list.SetCellText(1, row, QStringLiteral("1"));
  }
  static_cast<QLineEdit*>(filter.GetDlgItem(IDC_FILTER_FROM))->setText(from);
  static_cast<QLineEdit*>(filter.GetDlgItem(IDC_FILTER_TO))->setText(to);
  static_cast<QAbstractButton*>(filter.GetDlgItem(IDOK))->click();
}
