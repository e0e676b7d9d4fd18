#pragma once
// "SQL-Command": an administrator types one SQL statement. OK takes it;
// an empty text or more than one statement is refused and the dialog stays
// open. For the SQL list only a query is taken.

#include "common/gui/AppDialog.h"

#include <QPlainTextEdit>
#include <QPushButton>

enum : int {
  IDC_SQL_COMMAND = 1007,
};

class CSqlCommandDlg : public CAppDialog {
  Q_OBJECT
public:
  explicit CSqlCommandDlg(QWidget* parent = nullptr, bool selectOnly = false);

  QString m_strCommand;

protected:
  void OnInitDialog() override;
  void OnOK() override;

private:
  QPlainTextEdit m_edit;
  QPushButton m_btnOk;
  QPushButton m_btnCancel;
  bool m_bSelectOnly;
};

// The SQL command of the main window's database menu: the statement as
// typed, then a message whether it ran.
void RunSqlCommand(QWidget* parent);
