/*
 * Takes one SQL statement from the user and, through RunSqlCommand, executes it. OnOK checks the
 * text and stores it in m_strCommand only when it passes, so callers read that member after
 * DoModal has returned IDOK. OnInitDialog puts the member back into the edit, which lets a caller
 * open the same object again with the last accepted text.
 */
#include "common/gui/SqlCommandDlg.h"

#include "common/data/DbTable.h"
#include "common/data/SqlStatementText.h"
#include "platform/MessageBox.h"

#include <QGridLayout>
#include <QLabel>

namespace {
constexpr int kTemplate = 1108;
}

CSqlCommandDlg::CSqlCommandDlg(QWidget* parent, bool selectOnly)
    : CAppDialog(kTemplate, parent)
    , m_bSelectOnly(selectOnly)
{
  setWindowTitle(QStringLiteral("SQL-Command"));
  auto* layout = new QGridLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Befehl:")), 0, 0, Qt::AlignTop);
  layout->addWidget(AddControl(IDC_SQL_COMMAND, &m_edit), 0, 1, 1, 3);
  m_btnOk.setText(QStringLiteral("&Übernehmen"));
  m_btnCancel.setText(QStringLiteral("Abbrechen"));
  layout->addWidget(AddControl(IDOK, &m_btnOk), 1, 2);
  layout->addWidget(AddControl(IDCANCEL, &m_btnCancel), 1, 3);
  m_edit.setMinimumSize(420, 120);
}

void CSqlCommandDlg::OnInitDialog()
{
  EnableVisualStyle(false);
  m_edit.setPlainText(m_strCommand);
}

void CSqlCommandDlg::OnOK()
{
  const QString text = m_edit.toPlainText();
  QString refusal;
  // The first check that fails decides the message, so the two query checks see only a single,
  // non-empty statement. An empty refusal means that the text is accepted.
  if (text.isEmpty())
    refusal = QStringLiteral("Bitte SQL_Befehl eingeben!");
  else if (!IsSingleStatement(text))
    refusal = QStringLiteral("Bitte nur einen SQL-Befehl eingeben!");
  else if (m_bSelectOnly && !IsSelectStatement(text))
    refusal = QStringLiteral("Die SQL-Liste führt nur eine Abfrage (SELECT) aus!");
  else if (m_bSelectOnly && !IsPlainQuery(text))
    refusal = QStringLiteral("Die SQL-Liste zeigt nur an: kein INTO (Datei oder Variable), kein FOR UPDATE und kein "
                             "LOCK IN SHARE MODE!");
  if (!refusal.isEmpty()) {
    ShowMessage(refusal);
    return;
  }
  m_strCommand = text;
  CAppDialog::OnOK();
}

void RunSqlCommand(QWidget* parent)
{
  // The dialog is built with selectOnly false, so statements other than queries are accepted here.
  CSqlCommandDlg dlg(parent);
  if (dlg.DoModal() != IDOK)
    return;
  CDbTable table;
  ShowMessage(table.ExecuteSql(dlg.m_strCommand) ? QStringLiteral("SQL_Befehl erfolgreich ausgeführt!")
                                                 : QStringLiteral("Fehler bei der Ausführung des SQL-Befehls!"));
}
