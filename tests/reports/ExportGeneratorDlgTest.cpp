// The export generator worked by its control ids over a real database: a
// mask is loaded, changed, saved, copied under a new code, edited row by row
// and deleted; a taken code, a location outside the export folder and a row
// that is gone are refused with a message, and nothing else is written.
#include "ReportFixture.h"
#include "reports/ExportFile.h"
#include "reports/ExportGeneratorDlg.h"
#include "reports/HeaderInfoDlg.h"

#include "common/data/DbTable.h"
#include "common/data/TableColumns.h"
#include "platform/Profile.h"
#include "support/GridInput.h"
#include "support/MessageScript.h"
#include "support/ModalScript.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
using Dlg = CExportGeneratorDlg;

class ExportGeneratorDlgTest : public ReportTest {
protected:
  static void SetUpTestSuite()
  {
    ReportTest::SetUpTestSuite();
    CDbTable table;
    for (const char* name : {"GroupDef", "Deps"})
      ASSERT_TRUE(OpenOrCreateTable(table, QString::fromLatin1(name))) << name;
  }

  void SetUp() override
  {
    // Field1 names a code the catalog no longer has.
    AddDefinition(QStringLiteral("Lohn"),
                  {{"Code", "5"}, {"File", "LOHN.TXT"}, {"Location", "lohn"}, {"SepFields", ";"}, {"SepLines", "2"},
                   {"InMenu", "3"}, {"AskBefore", "F"}, {"TimeZone", "1"}, {"Head", "T"}, {"FilterGrp", "1"},
                   {"GrpSpec", "2"}, {"PerPerson", "2"}, {"PageFormat", "1"}, {"HeaderFile", "Kopf\r\nZeile"},
                   {"Field0", "10"}, {"Format0", "DDMMYY"}, {"Header0", "Tag"}, {"Field1", "999"}, {"Header1", "Weg"},
                   {"Field2", "21"}, {"Format2", "HH:MM"}, {"Header2", "Zeit"}},
                  QStringLiteral("expmaskn"));
    AddDefinition(QStringLiteral("Abrechnung"), {{"Code", "6"}, {"TimeZone", "2"}, {"AskBefore", "T"}, {"SepLines", "-1"}},
                  QStringLiteral("expmaskn"));
    Exec("INSERT INTO deps (Code, Name) VALUES (1, 'Verwaltung'), (2, 'Lager')");
    Exec("INSERT INTO groupdef (Code, Name, Members) VALUES (4, 'Nacht', '        7'), (4, 'Nacht', '        8'),"
         " (3, 'Alle', '        7')");
  }

  void TearDown() override
  {
    Exec("DELETE FROM deps");
    Exec("DELETE FROM groupdef");
    ReportTest::TearDown();
  }

  template <class T = QAbstractButton>
  static T* Item(Dlg& dlg, int id)
  {
    return static_cast<T*>(dlg.GetDlgItem(id));
  }
  static CGridBase& Fields(Dlg& dlg) { return *Item<CGridBase>(dlg, IDC_EG_FIELDS); }
  static QString Row(Dlg& dlg, int row)
  {
    QStringList cells;
    for (int col = 0; col < 3; ++col)
      cells << Fields(dlg).GetCellText(col, row);
    return cells.join(QLatin1Char('|'));
  }
  static void ChooseMask(Dlg& dlg, const QString& name)
  {
    auto* names = Item<QComboBox>(dlg, IDC_EG_NAME);
    names->setCurrentIndex(names->findText(name));
    emit names->activated(names->currentIndex());
  }
  static QStringList Entries(QComboBox* combo)
  {
    QStringList entries;
    for (int n = 0; n < combo->count(); ++n)
      entries << combo->itemText(n);
    return entries;
  }
  // A column of the mask's row; a null text when there is no such row.
  static QString Stored(int code, const QString& column)
  {
    Snapshot rows;
    EXPECT_TRUE(theDatabase.Query(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM expmaskn WHERE code=?"),
                                  {code}, rows));
    return rows.rows.empty() ? QString() : rows.rows.front()[0].value_or(QString());
  }
  // Runs the dialog modally with the step working it.
  template <class Step>
  static void Work(Step step)
  {
    ModalScript modal;
    modal.Expect<Dlg>([&](Dlg& dlg) {
      step(dlg, modal);
      dlg.EndDialog(IDCANCEL);
    });
    Dlg dlg;
    dlg.DoModal();
  }
};

TEST_F(ExportGeneratorDlgTest, MaskIsLoadedSavedCopiedEditedAndDeleted)
{
  Work([](Dlg& dlg, ModalScript& modal) {
    // The first name is shown; a user-defined period is always asked for.
    EXPECT_EQ(Entries(Item<QComboBox>(dlg, IDC_EG_NAME)), (QStringList{"Abrechnung", "Lohn"}));
    EXPECT_EQ(Item<QLineEdit>(dlg, IDC_EG_CODE)->text(), "6");
    EXPECT_TRUE(Item(dlg, IDC_EG_ASKBEFORE)->isChecked());
    EXPECT_FALSE(Item(dlg, IDC_EG_ASKBEFORE)->isEnabled());
    EXPECT_FALSE(Item(dlg, IDOK)->isEnabled());

    ChooseMask(dlg, QStringLiteral("Lohn"));
    EXPECT_EQ(Item<QLineEdit>(dlg, IDC_EG_CODE)->text(), "5");
    EXPECT_FALSE(Item<QLineEdit>(dlg, IDC_EG_CODE)->isEnabled());
    EXPECT_EQ(Item<QLineEdit>(dlg, IDC_EG_FILE)->text(), "LOHN.TXT");
    EXPECT_EQ(Item<QComboBox>(dlg, IDC_EG_SEPLINES)->currentIndex(), 2);
    EXPECT_TRUE(Item(dlg, IDC_EG_INMENU)->isChecked() && Item(dlg, IDC_EG_ONCE)->isChecked());
    EXPECT_TRUE(Item(dlg, IDC_EG_DECIMAL)->isChecked() && Item(dlg, IDC_EG_ASKBEFORE)->isEnabled());
    EXPECT_TRUE(Item(dlg, IDC_EG_LASTQUARTER)->isChecked() && Item(dlg, IDC_EG_SUMLIST)->isChecked());
    EXPECT_TRUE(Item(dlg, IDC_EG_DEPARTMENT)->isChecked());
    EXPECT_EQ(Item<QComboBox>(dlg, IDC_EG_GROUPING)->currentIndex(), 2);
    EXPECT_EQ(Entries(Item<QComboBox>(dlg, IDC_EG_UNIT)), (QStringList{"Lager", "Verwaltung"}));
    EXPECT_EQ(Item<QComboBox>(dlg, IDC_EG_UNIT)->currentText(), "Lager");
    EXPECT_EQ(Row(dlg, 0), "Datum|DDMMYY|Tag");
    EXPECT_EQ(Row(dlg, 1), "||"); // its field left the catalog
    EXPECT_EQ(Row(dlg, 2), "Zeit 3|HH:MM|Zeit");
    EXPECT_EQ(dlg.HeaderText(), "Kopf\r\nZeile");
    EXPECT_FALSE(dlg.IsModified());

    // Any change allows a save; the lost field is stored empty.
    Item(dlg, IDC_EG_ONCE)->click();
    EXPECT_TRUE(dlg.IsModified() && Item(dlg, IDOK)->isEnabled());
    Item(dlg, IDOK)->click();
    EXPECT_EQ(Stored(5, "InMenu"), "1");
    EXPECT_EQ(Stored(5, "Field1"), "");
    EXPECT_EQ(Stored(5, "Field2"), "21");
    EXPECT_EQ(Stored(5, "GrpSpec"), "2");
    EXPECT_EQ(Stored(5, "PerPerson"), "2");
    EXPECT_FALSE(dlg.IsModified() || Item(dlg, IDOK)->isEnabled());

    // A copy starts as the shown mask without its header, with the next free
    // number proposed; a taken code and one that is no number are refused.
    Item(dlg, IDC_EG_ADD)->click();
    EXPECT_TRUE(Item<QLineEdit>(dlg, IDC_EG_CODE)->isEnabled());
    EXPECT_EQ(Item<QLineEdit>(dlg, IDC_EG_CODE)->text(), "7");
    EXPECT_EQ(dlg.HeaderText(), QString());
    Item<QComboBox>(dlg, IDC_EG_NAME)->setEditText(QStringLiteral("Lohn Kopie"));
    for (const auto& [code, said] : {std::pair{"5", "Code existiert bereits !!!"}, {"7a", "Fehlerhafte Eingabe"}}) {
      Item<QLineEdit>(dlg, IDC_EG_CODE)->setText(QString::fromLatin1(code));
      {
        MessageScript messages;
        messages.Expect(IDOK, QString::fromUtf8(said));
        Item(dlg, IDOK)->click();
      }
      EXPECT_TRUE(dlg.IsNewMask());
      EXPECT_EQ(dlg.focusWidget(), dlg.GetDlgItem(IDC_EG_CODE));
      EXPECT_EQ(Item<QComboBox>(dlg, IDC_EG_NAME)->currentText(), "Lohn Kopie");
      EXPECT_EQ(Scalar("SELECT COUNT(*) FROM expmaskn"), "2") << code;
    }
    Item<QLineEdit>(dlg, IDC_EG_CODE)->setText(QStringLiteral("7"));
    Item(dlg, IDOK)->click();
    EXPECT_EQ(Stored(7, "Name"), "Lohn Kopie");
    EXPECT_EQ(Stored(7, "Field0"), "10");
    EXPECT_EQ(Stored(7, "HeaderFile"), "");
    EXPECT_EQ(Item<QComboBox>(dlg, IDC_EG_NAME)->currentText(), "Lohn Kopie");
    EXPECT_FALSE(dlg.IsNewMask() || Item<QLineEdit>(dlg, IDC_EG_CODE)->isEnabled());

    // Rows are inserted and deleted; "<keine>" stores no field; the header
    // keeps its line breaks as CR LF.
    Fields(dlg).setCurrentCell(0, 0);
    NotifyRecord record;
    record.code = IDM_EG_INSERT_ROW;
    SendNotify(&Fields(dlg), NM_GRID_MENUCOMMAND, record);
    EXPECT_EQ(Row(dlg, 0), "||");
    EXPECT_EQ(Row(dlg, 3), "Zeit 3|HH:MM|Zeit");
    EditGridCell(Fields(dlg), Dlg::ColField, 3, QStringLiteral("<keine>"));
    Fields(dlg).setCurrentCell(1, 0);
    record.code = IDM_EG_DELETE_ROW;
    SendNotify(&Fields(dlg), NM_GRID_MENUCOMMAND, record);
    EXPECT_EQ(Row(dlg, 1), "||");
    modal.Expect<CHeaderInfoDlg>([](CHeaderInfoDlg& header) {
      static_cast<QPlainTextEdit*>(header.GetDlgItem(IDC_HEADERINFO_TEXT))->setPlainText(QStringLiteral("A;B\nC"));
      static_cast<QAbstractButton*>(header.GetDlgItem(IDOK))->click();
    });
    Item(dlg, IDC_EG_HEADER)->click();
    Item(dlg, IDOK)->click();
    EXPECT_EQ(Stored(7, "Field0"), "");
    EXPECT_EQ(Stored(7, "Field1"), "");
    EXPECT_EQ(Stored(7, "Field2"), "");
    EXPECT_EQ(Stored(7, "HeaderFile"), "A;B\r\nC");

    // Deleting asks first.
    {
      MessageScript messages;
      messages.Expect(IDNO, QStringLiteral("Soll der Eintrag wirklich gelöscht werden?"));
      messages.Expect(IDYES, QStringLiteral("Soll der Eintrag wirklich gelöscht werden?"));
      Item(dlg, IDC_EG_DELETE)->click();
      EXPECT_EQ(Stored(7, "Name"), "Lohn Kopie");
      Item(dlg, IDC_EG_DELETE)->click();
      EXPECT_EQ(messages.Shown().back().title, "Löschen");
    }
    EXPECT_TRUE(Stored(7, "Name").isNull());
    EXPECT_EQ(Item<QComboBox>(dlg, IDC_EG_NAME)->currentText(), "Abrechnung");
    EXPECT_EQ(Item<QLineEdit>(dlg, IDC_EG_CODE)->text(), "6");
  });
}

// A location, typed or chosen with the folder button, lies in the export
// folder or in a folder Folders/ExportAllowed names; a chosen one is refused
// at once and the field keeps its location. A row deleted meanwhile is not
// written anew.
TEST_F(ExportGeneratorDlgTest, LocationsAndVanishedRowsAreRefused)
{
  QTemporaryDir outside;
  const QString payroll = outside.filePath(QStringLiteral("lohn"));
  Work([&payroll](Dlg& dlg, ModalScript&) {
    ChooseMask(dlg, QStringLiteral("Lohn"));
    MessageScript messages;
    auto* location = Item<QLineEdit>(dlg, IDC_EG_LOCATION);
    location->setText(payroll);
    messages.Expect(IDOK, QStringLiteral("Der Ort muss im Exportordner"));
    Item(dlg, IDOK)->click();
    EXPECT_EQ(Stored(5, "Location"), "lohn");
    EXPECT_EQ(dlg.focusWidget(), dlg.GetDlgItem(IDC_EG_LOCATION));

    location->setText(QStringLiteral("lohn"));
    messages.ExpectFile(payroll);
    messages.Expect(IDOK, QStringLiteral("Der Ort muss im Exportordner"));
    Item(dlg, IDC_EG_BROWSE)->click();
    EXPECT_TRUE(messages.FileDialogs().back().folder);
    EXPECT_EQ(location->text(), "lohn");

    ApplicationProfile()->setValue("Folders/ExportAllowed", payroll);
    messages.ExpectFile(payroll);
    Item(dlg, IDC_EG_BROWSE)->click();
    EXPECT_EQ(location->text(), payroll);
    Item(dlg, IDOK)->click();
    ApplicationProfile()->remove("Folders/ExportAllowed");
    EXPECT_EQ(Stored(5, "Location"), payroll);

    Item<QLineEdit>(dlg, IDC_EG_LOCATION)->setText(ExportFolder() + QStringLiteral("/maerz"));
    Exec("DELETE FROM expmaskn WHERE code=5");
    messages.Expect(IDOK, QStringLiteral("gibt es nicht mehr"));
    Item(dlg, IDOK)->click();
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM expmaskn"), "1");
  });
}

// Each kind of selection lists its units once, by name; "Alle Mitarbeiter" none.
TEST_F(ExportGeneratorDlgTest, UnitListFollowsTheSelectionKind)
{
  Work([](Dlg& dlg, ModalScript&) {
    ChooseMask(dlg, QStringLiteral("Lohn"));
    auto* units = Item<QComboBox>(dlg, IDC_EG_UNIT);
    Item(dlg, IDC_EG_FILTERGROUP)->click();
    EXPECT_EQ(Entries(units), (QStringList{"Alle", "Nacht"}));
    EXPECT_EQ(units->currentIndex(), 0);
    units->setCurrentIndex(1);
    Item(dlg, IDOK)->click();
    EXPECT_EQ(Stored(5, "FilterGrp"), "5");
    EXPECT_EQ(Stored(5, "GrpSpec"), "4");
    Item(dlg, IDC_EG_ALL)->click();
    EXPECT_FALSE(units->isEnabled());
    Item(dlg, IDOK)->click();
    EXPECT_EQ(Stored(5, "GrpSpec"), "-1");
  });
}
} // namespace

// "Übernehmen" clicked while the last row's "Bezeichner" editor is still
// open stores the text typed there: the button is offered at the first key,
// and its click ends the edit.
TEST_F(ExportGeneratorDlgTest, ApplyStoresAHeadingWhoseEditorIsStillOpen)
{
  const int last = Dlg::kFieldRows - 1;
  Exec("UPDATE expmaskn SET Field29 = '10' WHERE code = 5");
  Work([&](Dlg& dlg, ModalScript&) {
    ChooseMask(dlg, QStringLiteral("Lohn"));
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    CGridBase& fields = Fields(dlg);
    fields.scrollTo(fields.model()->index(last, Dlg::ColHeading));
    OpenAndTypeIntoGridCell(fields, Dlg::ColHeading, last, QStringLiteral("Summe"), CellOpening::DoubleClick);
    QTest::mouseClick(Item(dlg, IDOK), Qt::LeftButton);
  });
  EXPECT_EQ(Stored(5, "Header29"), "Summe");
  Work([&](Dlg& dlg, ModalScript&) {
    ChooseMask(dlg, QStringLiteral("Lohn"));
    EXPECT_EQ(Row(dlg, last), "Datum||Summe");
  });
}
