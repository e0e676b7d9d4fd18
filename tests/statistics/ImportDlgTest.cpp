// The person import dialog, offscreen over a real database: the preview of
// one line, the definition kept in the data folder's "settigs.dat" and laid
// on the rows again, the masked password, and the import with its question
// and closing message.
#include "statistics/gui/ImportDlg.h"

#include "common/format/DateUtil.h"
#include "support/MessageScript.h"
#include "support/Shot.h"
#include "support/TestDatabase.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

// SetUp shows a fresh dialog over a small CSV file for each test, and the helpers act on its
// controls by id. The members are destroyed in reverse order, so the folder outlives the dialog.
class ImportDlgTest : public DbTest {
protected:
  void SetUp() override
  {
    // The import creates the tables itself, and one test checks that they are absent until the
    // user agrees.
    for (const char* table : {"PersStam", "Password"})
      Exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(QString::fromLatin1(table)));
    // Both folders must be set before the dialog is built, since its first path already comes from
    // the data folder.
    qputenv("QUORVALIS_CONFIG_DIR", folder.filePath("config").toLocal8Bit());
    qputenv("QUORVALIS_DATA_DIR", folder.filePath("data").toLocal8Bit());
    SetClockOverride([] { return QDateTime(QDate(2024, 6, 15), QTime(8, 0)); });
    path = folder.filePath("personen.csv");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Three lines, counting the headings. The last has three fields instead of four, which the
    // preview and the import have to cope with.
    file.write("Name;Vorname;Passwort;Ort\nMeier;Anna;geheim;Bonn\nSchulz;Otto;pw\n");
    file.close();
    dlg = std::make_unique<CImportDlg>();
    dlg->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
    // The dialog owns the grid; this pointer is only borrowed.
    grid = static_cast<CGridBase*>(dlg->GetDlgItem(IDC_IMPORT_GRID));
  }
  void TearDown() override
  {
    dlg.reset();
    SetClockOverride(nullptr);
    qunsetenv("QUORVALIS_CONFIG_DIR");
    qunsetenv("QUORVALIS_DATA_DIR");
  }

  void Click(int id) { static_cast<QAbstractButton*>(dlg->GetDlgItem(id))->click(); }
  void SetText(int id, const QString& text) { static_cast<QLineEdit*>(dlg->GetDlgItem(id))->setText(text); }
  // Joins one column from top to bottom with '|', so a whole column is compared in one string and
  // a wrong row count shows too.
  QString Column(int col) const
  {
    QStringList texts;
    for (int row = 0; row < grid->rowCount(); ++row)
      texts << grid->GetCellText(col, row);
    return texts.join('|');
  }
  // The user ticks the row and chooses its assignment.
  void Assign(int row, const QString& assignment)
  {
    grid->SetCellText(CImportDlg::COL_IMPORT, row, "1");
    grid->SetCellText(CImportDlg::COL_ASSIGNMENT, row, assignment);
  }

  QTemporaryDir folder;
  QString path;
  std::unique_ptr<CImportDlg> dlg;
  CGridBase* grid = nullptr;
};

TEST_F(ImportDlgTest, PreviewShowsOneLineAndTheArrowsStepThroughTheFile)
{
  EXPECT_EQ(dlg->windowTitle(), "Dialog");
  EXPECT_EQ(dlg->GetDlgItemText(IDC_IMPORT_PATH), QDir(folder.filePath("data")).filePath("import.csv"));
  EXPECT_EQ(dlg->GetDlgItemText(IDC_IMPORT_SEPARATOR), "<TAB>");
  // Row -1 is the heading row.
  EXPECT_EQ(grid->GetCellText(CImportDlg::COL_ASSIGNMENT, -1), "Zuordnung");

  SetText(IDC_IMPORT_PATH, path);
  SetText(IDC_IMPORT_SEPARATOR, ";");
  Click(IDC_IMPORT_READ);
  EXPECT_EQ(Column(CImportDlg::COL_NR), "1|2|3|4");
  EXPECT_EQ(Column(CImportDlg::COL_VALUE), "Name|Vorname|Passwort|Ort");
  EXPECT_EQ(Column(CImportDlg::COL_IMPORT), "0|0|0|0");
  EXPECT_EQ(Column(CImportDlg::COL_ASSIGNMENT), "Personalnummer|Personalnummer|Personalnummer|Personalnummer");
  Click(IDC_IMPORT_NEXT);
  Click(IDC_IMPORT_NEXT);
  EXPECT_EQ(Column(CImportDlg::COL_VALUE), "Schulz|Otto|pw");
  Click(IDC_IMPORT_PREV);
  Click(IDC_IMPORT_PREV);
  Click(IDC_IMPORT_PREV);
  EXPECT_EQ(dlg->PreviewLine(), 0);
  EXPECT_EQ(Column(CImportDlg::COL_VALUE), "Name|Vorname|Passwort|Ort");

  MessageScript script;
  // The answer has to be queued before the click that raises the message. A file that cannot be
  // opened also empties the grid.
  script.Expect(IDOK, "kann nicht geöffnet werden");
  SetText(IDC_IMPORT_PATH, folder.filePath("fehlt.csv"));
  Click(IDC_IMPORT_READ);
  EXPECT_EQ(grid->rowCount(), 0);
}

TEST_F(ImportDlgTest, TheDefinitionIsKeptAndLaidOnThePreviewWithThePasswordMasked)
{
  SetText(IDC_IMPORT_PATH, path);
  SetText(IDC_IMPORT_SEPARATOR, ";");
  Click(IDC_IMPORT_NEXT);
  Assign(0, "Name");
  Assign(1, "Vorname");
  Assign(2, "Passwort");
  Click(IDC_IMPORT_SAVEDEF);
  QFile kept(QDir(folder.filePath("data")).filePath("settigs.dat"));
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  // The definition has a fixed size of 500 bytes, whatever the number of assigned rows.
  EXPECT_EQ(kept.size(), 500);

  // A second dialog shows that the definition comes from the file: it is laid on the rows without
  // a click on the load button.
  CImportDlg again;
  again.show();
  static_cast<QLineEdit*>(again.GetDlgItem(IDC_IMPORT_PATH))->setText(path);
  static_cast<QLineEdit*>(again.GetDlgItem(IDC_IMPORT_SEPARATOR))->setText(";");
  static_cast<QAbstractButton*>(again.GetDlgItem(IDC_IMPORT_NEXT))->click();
  // From here Column reads the second dialog, while Click and SetText still act on the first;
  // hence the direct casts.
  grid = static_cast<CGridBase*>(again.GetDlgItem(IDC_IMPORT_GRID));
  EXPECT_EQ(Column(CImportDlg::COL_IMPORT), "1|1|1|0");
  EXPECT_EQ(Column(CImportDlg::COL_ASSIGNMENT), "Name|Vorname|Passwort|Personalnummer");
  // The value in the row assigned to "Passwort" is masked. The fourth row was never ticked and
  // keeps the default assignment.
  EXPECT_EQ(Column(CImportDlg::COL_VALUE), "Meier|Anna|********|Bonn");
  SaveShot(again, QStringLiteral("person-import"));

  // A file of another size is said and changes nothing.
  kept.close();
  ASSERT_TRUE(kept.open(QIODevice::WriteOnly | QIODevice::Truncate));
  // Four bytes instead of 500, so loading is refused and the assignments on screen stay.
  kept.write("kurz");
  kept.close();
  MessageScript script;
  script.Expect(IDOK, "keine Importdefinition");
  static_cast<QAbstractButton*>(again.GetDlgItem(IDC_IMPORT_LOADDEF))->click();
  EXPECT_EQ(Column(CImportDlg::COL_ASSIGNMENT), "Name|Vorname|Passwort|Personalnummer");
}

TEST_F(ImportDlgTest, ImportAsksBeforeReplacingAndNamesWhatItCreated)
{
  SetText(IDC_IMPORT_PATH, path);
  SetText(IDC_IMPORT_SEPARATOR, ";");
  Click(IDC_IMPORT_READ);
  Assign(0, "Name");
  Assign(1, "Vorname");
  Assign(2, "Passwort");
  Assign(3, "Personalnummer");
  // With this option on, the import asks before it deletes the present data.
  static_cast<QAbstractButton*>(dlg->GetDlgItem(IDC_IMPORT_REPLACE))->click();

  MessageScript script;
  // After No the table dropped in SetUp must still be missing, so the import had not begun.
  script.Expect(IDNO, "gelöscht");
  Click(IDC_IMPORT_RUN);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema=DATABASE() "
                   "AND table_name='persstam'"),
            "0");

  script.Expect(IDYES, "gelöscht");
  script.Expect(IDOK, "Import wurde abgeschlossen!\n3 Personen und 2 Benutzer angelegt.\nNicht übernommen:\n"
                     "Zeile 3: kein Login, Benutzer nicht angelegt");
  Click(IDC_IMPORT_RUN);
  EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(Name ORDER BY rec_num) FROM PersStam"), "Name Vorname,Meier Anna,Schulz Otto");
  EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(User ORDER BY rec_num) FROM Password"), "Ort,Bonn");
  // Neither the question nor the closing message may show a password from the file.
  for (const MessageRequest& shown : script.Shown())
    EXPECT_FALSE(shown.text.contains("geheim"));
}
