/*
 * Runs a booking dialog in which entries pass from the edits to the grid and, after OK, into
 * m_bookings. Button clicks and number changes reach their handlers through the command map, while
 * grid and time edit notices arrive in OnNotify. The grid is the one store of the bookings: rows
 * are added from the edits, loaded back into them, and read out as lines for printing and for the
 * result. m_bOpened separates the filling of the controls at the start from later changes, which
 * enable OK.
 */
#include "ExampleDlg.h"

#include "ExampleListView.h"
#include "ExampleNumberDlg.h"
#include "common/gui/VirtualKey.h"
#include "platform/MessageBox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

// Takes plain values so that it can be tested without a dialog. An empty date and negative minutes
// stand for invalid input; 0 minutes, midnight, passes. The date is checked first, so its message
// wins when both are wrong.
QString CheckBooking(const QString& date, int minutes)
{
  if (date.isEmpty())
    return QStringLiteral("Bitte ein gültiges Datum eingeben!");
  if (minutes < 0)
    return QStringLiteral("Bitte eine gültige Uhrzeit eingeben!");
  return {};
}

CExampleDlg::CExampleDlg(QWidget* parent)
    : CAppDialog(1999, parent)
    , m_separator(QStringLiteral("Buchung"))
{
  BuildControls();
  MapCommand(IDC_EXAMPLE_ADD, BN_CLICKED, [this] { OnAdd(); });
  MapCommand(IDC_EXAMPLE_DELETE, BN_CLICKED, [this] { OnDelete(); });
  MapCommand(IDC_EXAMPLE_PRINT, BN_CLICKED, [this] { OnPrint(); });
  MapCommand(IDC_EXAMPLE_CHOOSE, BN_CLICKED, [this] { OnChooseNumber(); });
  MapCommand(IDC_EXAMPLE_NUMBER, EN_CHANGE, [this] { OnNumberChanged(); });
}

void CExampleDlg::BuildControls()
{
  setWindowTitle(QStringLiteral("Buchungen"));
  auto* layout = new QGridLayout(this);
  // AddControl returns the widget it registers, so each control gets its id and its place in the
  // layout in one step.
  layout->addWidget(AddControl(IDC_EXAMPLE_SEPARATOR, &m_separator), 0, 0, 1, 4);
  layout->addWidget(new QLabel(QStringLiteral("Datum:")), 1, 0);
  layout->addWidget(AddControl(IDC_EXAMPLE_DATE, &m_editDate), 1, 1);
  layout->addWidget(new QLabel(QStringLiteral("Zeit:")), 1, 2);
  layout->addWidget(AddControl(IDC_EXAMPLE_TIME, &m_editTime), 1, 3);
  layout->addWidget(new QLabel(QStringLiteral("Nr.:")), 2, 0);
  layout->addWidget(AddControl(IDC_EXAMPLE_NUMBER, &m_editNumber), 2, 1);
  m_btnChoose.setText(QStringLiteral("Nummer..."));
  layout->addWidget(AddControl(IDC_EXAMPLE_CHOOSE, &m_btnChoose), 2, 2);
  layout->addWidget(AddControl(IDC_EXAMPLE_LIST, &m_list), 3, 0, 1, 4);
  auto* buttons = new QHBoxLayout;
  m_btnAdd.setText(QStringLiteral("&Hinzufügen"));
  m_btnDelete.setText(QStringLiteral("&Löschen"));
  m_btnPrint.setText(QStringLiteral("\nDrucken"));
  m_btnOk.setText(QStringLiteral("&Übernehmen"));
  m_btnCancel.setText(QStringLiteral("&Beenden"));
  buttons->addWidget(AddControl(IDC_EXAMPLE_ADD, &m_btnAdd));
  buttons->addWidget(AddControl(IDC_EXAMPLE_DELETE, &m_btnDelete));
  buttons->addWidget(AddControl(IDC_EXAMPLE_PRINT, &m_btnPrint));
  buttons->addWidget(AddControl(IDOK, &m_btnOk));
  buttons->addWidget(AddControl(IDCANCEL, &m_btnCancel));
  layout->addLayout(buttons, 4, 0, 1, 4);
}

void CExampleDlg::OnInitDialog()
{
  m_editDate.m_nLength = 8;
  m_editNumber.m_nMaximum = 999;
  m_list.SetColCount(3);
  m_list.SetCellText(0, -1, QStringLiteral("Datum"));
  m_list.SetCellText(1, -1, QStringLiteral("Zeit"));
  m_list.SetCellText(2, -1, QStringLiteral("Nr."));
  m_list.EnableSortOnHeading(true);
  // The change notice of this call runs OnAnyCommand while m_bOpened is still false. The flag must
  // therefore be set last, or the dialog would open with OK enabled.
  m_editNumber.SetNumberText(QStringLiteral("1"));  // an EN_CHANGE, but no change by the user
  m_btnOk.EnableButton(false);
  m_bOpened = true;
}

void CExampleDlg::OnAnyCommand()
{
  m_log << QStringLiteral("OnAnyCommand");
  if (m_bOpened)
    m_btnOk.EnableButton(true);
}

void CExampleDlg::OnAdd()
{
  m_log << QStringLiteral("OnAdd");
  // GetDate is empty for an incomplete or impossible date, which is what CheckBooking tests for.
  const QString error = CheckBooking(m_editDate.GetDate(), m_editTime.GetMinutes());
  if (!error.isEmpty()) {
    ShowMessage(error, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  // Taken once, before the first cell is written, so that all three cells go to the same new row
  // behind the last one.
  const int row = m_list.rowCount();
  m_list.SetCellText(0, row, m_editDate.text());
  m_list.SetCellText(1, row, m_editTime.FormatMinutes(m_editTime.GetMinutes(), true));
  m_list.SetCellText(2, row, m_editNumber.GetText().trimmed());
}

void CExampleDlg::OnDelete()
{
  m_log << QStringLiteral("OnDelete");
  // currentRow is -1 when no row is current, and then nothing is deleted.
  if (m_list.currentRow() >= 0)
    m_list.removeRow(m_list.currentRow());
}

void CExampleDlg::OnPrint()
{
  m_log << QStringLiteral("OnPrint");
  CExampleListView view(ListLines());
  view.Print(QStringLiteral("Buchungen"));
}

void CExampleDlg::OnChooseNumber()
{
  m_log << QStringLiteral("OnChooseNumber");
  CExampleNumberDlg dlg(this);
  // An empty field gives 0 here. The field is written again only after OK, so Cancel leaves the
  // number as it was.
  dlg.m_nNumber = m_editNumber.text().toInt();
  if (dlg.DoModal() == IDOK)
    m_editNumber.SetNumberText(QString::number(dlg.m_nNumber));
}

void CExampleDlg::OnNumberChanged()
{
  m_log << QStringLiteral("OnNumberChanged");
}

void CExampleDlg::OnOK()
{
  m_log << QStringLiteral("OnOK");
  // The lines are collected before the base class ends the dialog, so the caller finds them when
  // DoModal returns.
  m_bookings = ListLines();
  CAppDialog::OnOK();
}

int CExampleDlg::OnNotify(int code, NotifyRecord& record)
{
  // Insert and Delete in the time edit do the same as the two buttons. Returning 1 marks a notice
  // as handled; all others go on to the base class.
  m_log << QStringLiteral("OnNotify %1").arg(code);
  if (code == NM_TIMEEDIT_KEY && record.code == VK_INSERT)
    OnAdd();
  else if (code == NM_TIMEEDIT_KEY && record.code == VK_DELETE)
    OnDelete();
  else if (code == NM_GRID_ROWCHANGED && record.idFrom == IDC_EXAMPLE_LIST)
    LoadRow(record.value[1]);
  else
    return CAppDialog::OnNotify(code, record);
  return 1;
}

void CExampleDlg::LoadRow(int row)
{
  // The date goes back as the text shown in the grid, not through SetDate, which takes the form
  // YYYYMMDD.
  m_editDate.setText(m_list.GetCellText(0, row));
  m_editTime.setText(m_list.GetCellText(1, row));
  m_editNumber.SetNumberText(m_list.GetCellText(2, row));
}

QStringList CExampleDlg::ListLines() const
{
  QStringList lines;
  for (int row = 0; row < m_list.rowCount(); ++row)
    lines << QStringLiteral("%1 %2 %3").arg(m_list.GetCellText(0, row), m_list.GetCellText(1, row),
                                           m_list.GetCellText(2, row));
  return lines;
}
