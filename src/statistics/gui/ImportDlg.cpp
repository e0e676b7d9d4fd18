/*
 * Builds the import window in code, shows one line of a delimited file as grid rows and hands the
 * marked columns to the importer. A grid row stands for a column of the file: ReadPreview splits
 * the line into m_previewValues and fills the rows, LoadDefinition puts the stored marks over
 * them, and ShowValues writes the values last, masking those assigned as a password. Editing a
 * cell runs ShowValues again. SaveDefinition and ColumnAssignments both read the marks back from
 * the grid, so Import uses what is on screen and not the stored definition.
 */
#include "statistics/gui/ImportDlg.h"

#include "common/format/DateUtil.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "shell/ShellRegistry.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressDialog>
#include <QVBoxLayout>
#include <iterator>

namespace {
// The order must match the Column enum: an entry's index is the grid column that COL_NR to
// COL_ASSIGNMENT address.
const struct {
  const char* heading;
  int width;
} kColumns[] = {{"Nr.", 30}, {"Wert", 250}, {"Importieren", 100}, {"Zuordnung", 250}};

const QString kPasswordMask = QStringLiteral("********");
} // namespace

void RegisterImportDlg()
{
  RegisterModalDialog<CImportDlg>("CImportDlg");
}

CImportDlg::CImportDlg(QWidget* parent)
    : CAppDialog(1423, parent)
{
  BuildControls();
  SetUpGrid();
}

void CImportDlg::BuildControls()
{
  setWindowTitle(QStringLiteral("Dialog"));
  auto* layout = new QVBoxLayout(this);
  auto* fields = new QGridLayout;
  fields->addWidget(new QLabel(QStringLiteral("Importdatei")), 0, 0);
  auto* path = new QHBoxLayout;
  path->addWidget(AddControl(IDC_IMPORT_PATH, &m_editPath), 1);
  m_btnBrowse.setText(QStringLiteral("..."));
  path->addWidget(AddControl(IDC_IMPORT_BROWSE, &m_btnBrowse));
  fields->addLayout(path, 0, 1);
  fields->addWidget(new QLabel(QStringLiteral("Trennzeichen")), 1, 0);
  fields->addWidget(AddControl(IDC_IMPORT_SEPARATOR, &m_editSeparator), 1, 1);
  m_checkNewOnly.setText(QStringLiteral("nur neue Daten"));
  m_checkReplace.setText(QStringLiteral("Daten ersetzen"));
  fields->addWidget(AddControl(IDC_IMPORT_NEWONLY, &m_checkNewOnly), 2, 1);
  fields->addWidget(AddControl(IDC_IMPORT_REPLACE, &m_checkReplace), 3, 1);
  layout->addLayout(fields);

  auto* preview = new QHBoxLayout;
  const std::pair<QPushButton*, std::pair<int, const char*>> buttons[] = {
    {&m_btnRead, {IDC_IMPORT_READ, "Einlesen"}},          {&m_btnPrev, {IDC_IMPORT_PREV, "<"}},
    {&m_btnNext, {IDC_IMPORT_NEXT, ">"}},                 {&m_btnSaveDef, {IDC_IMPORT_SAVEDEF, "Def. sichern"}},
    {&m_btnLoadDef, {IDC_IMPORT_LOADDEF, "Def. laden"}}, {&m_btnImport, {IDC_IMPORT_RUN, "Importieren"}},
  };
  for (const auto& [button, idText] : buttons) {
    button->setText(QString::fromUtf8(idText.second));
    preview->addWidget(AddControl(idText.first, button));
  }
  preview->addStretch();
  layout->addLayout(preview);
  layout->addWidget(AddControl(IDC_IMPORT_GRID, &m_grid), 1);
  m_btnClose.setText(QStringLiteral("Schließen"));
  auto* closing = new QHBoxLayout;
  closing->addStretch();
  closing->addWidget(AddControl(IDCANCEL, &m_btnClose));
  layout->addLayout(closing);

  MapCommand(IDC_IMPORT_BROWSE, BN_CLICKED, [this] { Browse(); });
  MapCommand(IDC_IMPORT_READ, BN_CLICKED, [this] { ReadPreview(); });
  MapCommand(IDC_IMPORT_PREV, BN_CLICKED, [this] { StepPreview(-1); });
  MapCommand(IDC_IMPORT_NEXT, BN_CLICKED, [this] { StepPreview(1); });
  MapCommand(IDC_IMPORT_SAVEDEF, BN_CLICKED, [this] { SaveDefinition(); });
  MapCommand(IDC_IMPORT_LOADDEF, BN_CLICKED, [this] { LoadDefinition(); });
  MapCommand(IDC_IMPORT_RUN, BN_CLICKED, [this] { Import(); });
  // The field holds a readable text for the separator; ReadPreview passes it through
  // SeparatorFromText before splitting, while Import hands the text on as it stands.
  m_editSeparator.setText(QStringLiteral("<TAB>"));
}

void CImportDlg::SetUpGrid()
{
  m_grid.SetColCount(int(std::size(kColumns)));
  for (int col = 0; col < int(std::size(kColumns)); ++col) {
    // Row -1 addresses the heading line, so data rows start at 0.
    m_grid.SetCellText(col, -1, QString::fromUtf8(kColumns[col].heading));
    m_grid.setColumnWidth(col, kColumns[col].width);
  }
  m_grid.setSelectionBehavior(QAbstractItemView::SelectRows);
  m_grid.verticalHeader()->hide();
  // All four columns in view, as the dialog was laid out for.
  m_grid.setMinimumWidth(m_grid.horizontalHeader()->length() + 2 * m_grid.frameWidth() + 20);
}

void CImportDlg::OnInitDialog()
{
  m_editPath.setText(DefaultImportPath());
}

void CImportDlg::Browse()
{
  FileDialogRequest request;
  request.filter = QStringLiteral("Textdateien (*.csv;*.txt)|*.csv;*.txt|Alle Dateien (*.*)|*.*||");
  request.title = QStringLiteral("Importdatei");
  request.initialPath = m_editPath.text();
  const QString chosen = AskFileName(request);
  // An empty result means no file was chosen; the path already entered then stays.
  if (!chosen.isEmpty())
    m_editPath.setText(chosen);
}

void CImportDlg::StepPreview(int step)
{
  m_nPreviewLine = std::max(0, m_nPreviewLine + step);
  ReadPreview();
}

void CImportDlg::ReadPreview()
{
  // Rows and values are emptied first, so a file that cannot be opened, or a line index at or past
  // the end of the file, leaves an empty grid and not the marks of an earlier line.
  m_grid.setRowCount(0);
  m_previewValues.clear();
  QStringList lines;
  if (!ReadImportLines(m_editPath.text(), lines))
    ShowMessage(QStringLiteral("Die Datei %1 kann nicht geöffnet werden.").arg(m_editPath.text()), MB_OK | MB_ICONSTOP);
  else if (m_nPreviewLine < lines.size())
    m_previewValues = SplitImportLine(lines[m_nPreviewLine], SeparatorFromText(m_editSeparator.text()));
  const QString choices = AssignmentNames().join(QLatin1Char('\n')) + QLatin1Char('\n');
  m_grid.setRowCount(int(m_previewValues.size()));
  // Every row starts unticked and with the first assignment. The value column is left empty here,
  // because whether a value must be masked is known only after LoadDefinition has set the
  // assignments.
  for (int row = 0; row < m_previewValues.size(); ++row) {
    m_grid.SetCellText(COL_NR, row, QString::number(row + 1));
    m_grid.SetCellType(COL_IMPORT, row, CGridBase::CELLTYPE_CHECKBOX);
    m_grid.SetCellText(COL_IMPORT, row, QStringLiteral("0"));
    m_grid.SetCellType(COL_ASSIGNMENT, row, CGridBase::CELLTYPE_DROPLIST, choices);
    m_grid.SetCellText(COL_ASSIGNMENT, row, AssignmentNames().first());
  }
  // Replaces the starting marks with the stored ones and ends in ShowValues, which fills the value
  // column. Rows beyond ImportDefinition::kColumns keep their starting marks.
  LoadDefinition();
}

void CImportDlg::ShowValues()
{
  // Reads the clear text from m_previewValues and not from the grid, so a value masked as a
  // password reappears when its row gets another assignment.
  for (int row = 0; row < m_previewValues.size(); ++row) {
    const bool password = FindAssignment(m_grid.GetCellText(COL_ASSIGNMENT, row)) == IMPORT_PASSWORD;
    m_grid.SetCellText(COL_VALUE, row, password ? kPasswordMask : m_previewValues[row]);
  }
}

void CImportDlg::SaveDefinition()
{
  ImportDefinition definition;
  // ImportDefinition::kColumns limits the columns of the file, which are rows here; it is not the
  // heading table above. With fewer rows than that, the remaining entries keep the defaults of a
  // new ImportDefinition.
  for (int row = 0; row < std::min(m_grid.rowCount(), ImportDefinition::kColumns); ++row) {
    definition.import[size_t(row)] = m_grid.GetCellText(COL_IMPORT, row).trimmed().toInt() != 0;
    definition.assignment[size_t(row)] = FindAssignment(m_grid.GetCellText(COL_ASSIGNMENT, row));
  }
  QString message;
  if (!SaveDefinitionFile(DefinitionFilePath(), definition, &message)) {
    ShowMessage(message, MB_OK | MB_ICONSTOP);
    return;
  }
  // Taken over only after the file was written, so a failed save leaves the definition in memory
  // as it was.
  m_definition = definition;
}

void CImportDlg::LoadDefinition()
{
  QString message;
  // A failure without a message passes silently. In either case the rows below are set from what
  // m_definition holds afterwards.
  if (!LoadDefinitionFile(DefinitionFilePath(), m_definition, &message) && !message.isEmpty())
    ShowMessage(message, MB_OK | MB_ICONSTOP);
  const QStringList names = AssignmentNames();
  for (int row = 0; row < std::min(m_grid.rowCount(), ImportDefinition::kColumns); ++row) {
    m_grid.SetCellText(COL_IMPORT, row, m_definition.import[size_t(row)] ? QStringLiteral("1") : QStringLiteral("0"));
    const int assignment = m_definition.assignment[size_t(row)];
    // A stored number outside the list of names, such as -1, leaves the row's assignment as it is;
    // it also keeps the index into names valid.
    if (assignment >= 0 && assignment < kAssignmentCount)
      m_grid.SetCellText(COL_ASSIGNMENT, row, names[assignment]);
  }
  ShowValues();
}

// The position in the result is the column of the file, so unticked columns must stay in as -1 and
// not be skipped. Ticks 1, 0, 1 with the assignments 2, 5, 3 give {2, -1, 3}.
std::vector<int> CImportDlg::ColumnAssignments() const
{
  std::vector<int> assignments;
  for (int row = 0; row < m_grid.rowCount(); ++row) {
    const bool imported = m_grid.GetCellText(COL_IMPORT, row).trimmed().toInt() != 0;
    assignments.push_back(imported ? FindAssignment(m_grid.GetCellText(COL_ASSIGNMENT, row)) : -1);
  }
  return assignments;
}

void CImportDlg::Import()
{
  // Only replacing asks first, since it deletes existing data; any answer but yes ends here,
  // before the importer is called.
  if (m_checkReplace.isChecked()
      && ShowMessage(QStringLiteral("Vor dem Import werden alle Personen, Firmenbereiche, Filtergruppen, Abteilungen, "
                                    "Kostenstellen und Benutzer gelöscht. Fortfahren?"),
                     MB_YESNO | MB_ICONQUESTION)
           != IDYES)
    return;
  // The total is not known yet, so the range starts as 0 to 0 and the first callback sets it.
  QProgressDialog progress(QStringLiteral("Personen werden importiert ..."), QStringLiteral("Abbrechen"), 0, 0, this);
  progress.setWindowModality(Qt::WindowModal);
  progress.setMinimumDuration(500);
  ImportRequest request;
  request.path = m_editPath.text();
  request.separator = m_editSeparator.text();
  request.columnAssignments = ColumnAssignments();
  request.replaceData = m_checkReplace.isChecked();
  request.today = GetToday();
  // Called back by the importer with its progress. Processing events lets a click on "Abbrechen"
  // arrive while the import occupies this thread, and returning false reports the cancellation.
  // The lambda refers to the local progress dialog, so it must not be kept beyond this method.
  request.progress = [&progress](int done, int total) {
    progress.setMaximum(total);
    progress.setValue(done);
    QApplication::processEvents();
    return !progress.wasCanceled();
  };
  const ImportResult result = ImportPersons(request);
  // Takes the progress window away before the result is shown.
  progress.reset();
  const bool imported = result.status == ImportResult::Imported;
  ShowMessage(ImportResultText(result, request.path), MB_OK | (imported ? MB_ICONINFORMATION : MB_ICONSTOP));
}

int CImportDlg::OnNotify(int code, NotifyRecord&)
{
  // An edit may have changed an assignment to or from the password, so the masking is worked out
  // anew for all rows.
  if (code == NM_GRID_CELLEDITED)
    ShowValues();
  return 1;
}
