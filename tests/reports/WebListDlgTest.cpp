// The web lists worked by their control ids over a real database: the
// choice of counter fields, load, add, copy, delete and save with the stored
// columns checked one by one, lines inserted and deleted, a field gone from
// the catalog, a list deleted meanwhile, refused names and headings, and a
// user who may only read.
#include "ReportFixture.h"
#include "reports/WebListDlg.h"

#include "common/data/Database.h"
#include "support/GridInput.h"
#include "support/MessageScript.h"
#include "support/ModalScript.h"
#include "support/Shot.h"
#include "support/TestRights.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {
using Dlg = CWebListDlg;

class WebListDlgTest : public ReportTest {
protected:
  static void SetUpTestSuite()
  {
    ReportTest::SetUpTestSuite();
    Exec("ALTER TABLE report ADD COLUMN IF NOT EXISTS reptype varchar(1) NOT NULL DEFAULT ''");
    // An excluded code and a counter without a column are not offered.
    Exec("INSERT INTO listflds (Fieldname, Code, Dbname, Length, Field) VALUES "
         "('Ausgeschlossen', 13, 'counter', 5, 'x'), ('Ohne Spalte', 24, 'Counter', 5, '')");
  }

  void SetUp() override
  {
    GiveRight(QStringLiteral("MPW007"), 0);
    // Field1 names a code the catalog no longer has; the formula runs past 20 characters.
    AddDefinition("Anwesend", {{"reptype", "w"}, {"Field0", "21"}, {"Header0", "Zeit"}, {"Line0", "1"},
                               {"Format0", QStringLiteral("HH:MM").leftJustified(15) + "F1+F2+F3+F4+F5+F6+F7+F8"},
                               {"Field1", "999"}, {"Header1", "Weg"}, {"Field2", "22"}, {"Header2", "Zahl"},
                               {"Code", "5"}});
    AddDefinition("Bericht", {{"reptype", "r"}, {"Field0", "10"}, {"Header0", "Tag"}});
  }

  static QAbstractButton* Button(Dlg& dlg, int id) { return static_cast<QAbstractButton*>(dlg.GetDlgItem(id)); }
  static QLineEdit* Name(Dlg& dlg) { return static_cast<QLineEdit*>(dlg.GetDlgItem(IDC_WL_NAME)); }
  static CGridBase& Fields(Dlg& dlg) { return *static_cast<CGridBase*>(dlg.GetDlgItem(IDC_WL_FIELDS)); }
  static CGridBase& Names(Dlg& dlg) { return *static_cast<CGridBase*>(dlg.GetDlgItem(IDC_WL_NAMES)); }
  static QString Line(Dlg& dlg, int row)
  {
    QStringList cells;
    for (int col = 0; col < 5; ++col)
      cells << Fields(dlg).GetCellText(col, row);
    return cells.join(QLatin1Char('|'));
  }
  static QString NameList(Dlg& dlg)
  {
    QStringList names;
    for (int row = 0; row < Names(dlg).rowCount(); ++row)
      names << Names(dlg).GetCellText(0, row);
    return names.join(QLatin1Char(','));
  }
  // Columns of the web list's row, joined by "|"; a null text when there is no such row.
  static QString Stored(const QString& name, const QString& columns)
  {
    Snapshot rows;
    EXPECT_TRUE(theDatabase.Query(QStringLiteral("SELECT CONCAT_WS('|', %1) FROM report WHERE name=? AND reptype='w'")
                                    .arg(columns),
                                  {name}, rows));
    return rows.rows.empty() ? QString() : rows.rows.front()[0].value_or(QString());
  }
  static QString Count(const QString& where)
  {
    Snapshot rows;
    EXPECT_TRUE(theDatabase.Query(QStringLiteral("SELECT COUNT(*) FROM report WHERE ") + where, rows));
    return rows.rows.front()[0].value_or(QString());
  }
  template <class Step>
  static void Work(Step step)
  {
    ModalScript modal;
    modal.Expect<Dlg>([&](Dlg& dlg) {
      step(dlg);
      dlg.EndDialog(IDCANCEL);
    });
    Dlg dlg;
    dlg.DoModal();
  }
};

TEST_F(WebListDlgTest, ListLoadsWithoutTheLostFieldAndSavesItsColumnsBack)
{
  Work([&](Dlg& dlg) {
    EXPECT_EQ(dlg.windowTitle(), "Weblisten");
    EXPECT_EQ(NameList(dlg), "Anwesend");
    EXPECT_EQ(Name(dlg)->text(), "Anwesend");
    EXPECT_EQ(Line(dlg, 0), "Zeit 3|F1+F2+F3+F4+F5+F6+F7+F8|HH:MM|1|Zeit");
    EXPECT_EQ(Line(dlg, 1), "Zaehler 2||||Zahl");
    EXPECT_EQ(Line(dlg, 2), "||||");
    EXPECT_TRUE(Fields(dlg).isColumnHidden(CWebListDlg::ColFormula));
    EXPECT_TRUE(Fields(dlg).isColumnHidden(CWebListDlg::ColLine));
    EXPECT_EQ(Fields(dlg).columnWidth(CWebListDlg::ColHeading), 220);
    EXPECT_EQ(Fields(dlg).item(0, 0)->data(Qt::UserRole + 2).toString(), "<keine>\nAlle\nZaehler 2\nZeit 3\n");
    SaveShot(dlg, QStringLiteral("web-lists"));

    // Saved again: the lines close up, the hidden formula and line go back
    // whole, columns of other uses keep their values.
    Button(dlg, IDOK)->click();
    EXPECT_EQ(Stored("Anwesend", "Field0, Format0, Line0, Header0"),
              QStringLiteral("21|") + QStringLiteral("HH:MM").leftJustified(15) + "F1+F2+F3+F4+F5+F6+F7+F8|1|Zeit");
    EXPECT_EQ(Stored("Anwesend", "Field1, Format1, Line1, Header1"), QString("22|%1||Zahl").arg(QString(15, ' ')));
    EXPECT_EQ(Stored("Anwesend", "Field2, Format2, Line2, Header2"), QString("|%1||").arg(QString(15, ' ')));
    EXPECT_EQ(Stored("Anwesend", "Code"), "5");
    EXPECT_EQ(Count("reptype='r'"), "1");
  });
}

TEST_F(WebListDlgTest, AddCopyAndDeleteMakeAndRemoveWholeLists)
{
  Work([&](Dlg& dlg) {
    MessageScript script;
    // A copy under a new name is a second row with the same lines.
    Button(dlg, IDC_WL_COPY)->click();
    EXPECT_EQ(Name(dlg)->text(), "");
    EXPECT_EQ(Line(dlg, 0), "Zeit 3|F1+F2+F3+F4+F5+F6+F7+F8|HH:MM|1|Zeit");
    Name(dlg)->setText("Kopie");
    Button(dlg, IDOK)->click();
    EXPECT_EQ(NameList(dlg), "Anwesend,Kopie");
    EXPECT_EQ(dlg.EditedName(), "Kopie");
    EXPECT_EQ(Stored("Kopie", "Field0, Header0, Field1"), Stored("Anwesend", "Field0, Header0, Field2"));

    // A new list starts empty.
    Button(dlg, IDC_WL_ADD)->click();
    EXPECT_EQ(Line(dlg, 0), "||||");
    Name(dlg)->setText("Neu");
    EditGridCell(Fields(dlg), CWebListDlg::ColField, 0, "Alle");
    EditGridCell(Fields(dlg), CWebListDlg::ColHeading, 0, "Alles");
    EditGridCell(Fields(dlg), CWebListDlg::ColFormat, 0, "#0.00");
    Button(dlg, IDOK)->click();
    EXPECT_EQ(Stored("Neu", "Field0, Format0, Header0"), QStringLiteral("23|#0.00          |Alles"));

    // Deleting asks first; the lines stay on screen.
    script.Expect(IDNO, "wirklich gelöscht");
    Button(dlg, IDC_WL_DELETE)->click();
    EXPECT_EQ(Count("name='Neu'"), "1");
    script.Expect(IDYES, "wirklich gelöscht");
    Button(dlg, IDC_WL_DELETE)->click();
    EXPECT_EQ(Count("name='Neu'"), "0");
    EXPECT_EQ(NameList(dlg), "Anwesend,Kopie");
    EXPECT_EQ(Line(dlg, 0), "Alle||#0.00||Alles");
  });
}

TEST_F(WebListDlgTest, MenuInsertsAndDeletesLines)
{
  Work([&](Dlg& dlg) {
    CGridBase& fields = Fields(dlg);
    const auto menu = [&fields](int item, int row) {
      fields.setCurrentCell(row, 0);
      NotifyRecord record;
      record.code = item;
      SendNotify(&fields, NM_GRID_MENUCOMMAND, record);
    };
    const QString first = Line(dlg, 0);
    const QString second = Line(dlg, 1);
    menu(IDM_LG_INSERT_ROW, 0);
    EXPECT_EQ(Line(dlg, 0), "||||");
    EXPECT_EQ(Line(dlg, 1), first);
    menu(IDM_LG_DELETE_ROW, 0);
    EXPECT_EQ(Line(dlg, 0), first);
    EXPECT_EQ(Line(dlg, 1), second);
    EditGridCell(fields, CWebListDlg::ColHeading, 19, "letzte");
    menu(IDM_LG_INSERT_ROW, 19);
    EXPECT_EQ(Line(dlg, 19), "||||");
  });
}

TEST_F(WebListDlgTest, BadNamesAndMissingHeadingsAreRefusedAndAListDeletedMeanwhileGetsANewRow)
{
  AddDefinition("Zweite", {{"reptype", "w"}, {"Field0", "22"}, {"Header0", "Z"}});
  Work([&](Dlg& dlg) {
    MessageScript script;
    const struct {
      const char* name;
      bool copy;
      const char* message;
    } refused[] = {
      {"", false, "Listennamen"},
      {"  ", false, "Listennamen"},
      {"Zweite", false, "gibt es bereits"},
      {"zweite", true, "gibt es bereits"},
    };
    for (const auto& c : refused) {
      if (c.copy)
        Button(dlg, IDC_WL_COPY)->click();
      Name(dlg)->setText(QString::fromUtf8(c.name));
      script.Expect(IDOK, QString::fromUtf8(c.message));
      Fields(dlg).setFocus();
      Button(dlg, IDOK)->click();
      EXPECT_EQ(dlg.focusWidget(), Name(dlg)) << c.name;
    }
    EXPECT_EQ(Count("reptype='w'"), "2");
    EXPECT_EQ(Stored("Zweite", "Header0"), "Z");

    // A field without heading; "<keine>" needs none.
    Name(dlg)->setText("Dritte");
    EditGridCell(Fields(dlg), CWebListDlg::ColField, 2, "<keine>");
    EditGridCell(Fields(dlg), CWebListDlg::ColHeading, 0, " ");
    script.Expect(IDOK, "Spaltenbezeichner");
    Button(dlg, IDOK)->click();
    EXPECT_EQ(Count("reptype='w'"), "2");
    EditGridCell(Fields(dlg), CWebListDlg::ColHeading, 0, "Zeit");
    Button(dlg, IDOK)->click();
    EXPECT_EQ(Stored("Dritte", "Field2, Header2"), "|");

    // Another workstation deletes the list being edited: saving writes a new row, no other.
    Exec("DELETE FROM report WHERE name='Dritte'");
    Button(dlg, IDOK)->click();
    EXPECT_EQ(Count("name='Dritte'"), "1");
    EXPECT_EQ(Stored("Zweite", "Header0"), "Z");
    EXPECT_EQ(Stored("Anwesend", "Header0"), "Zeit");
  });
}

TEST_F(WebListDlgTest, AReadOnlyUserCanNeitherSaveNorDelete)
{
  GiveRight(QStringLiteral("MPW007"), 1);
  Work([&](Dlg& dlg) {
    EXPECT_FALSE(Button(dlg, IDOK)->isEnabled());
    EXPECT_FALSE(Button(dlg, IDC_WL_DELETE)->isEnabled());
    EXPECT_EQ(Line(dlg, 0), "Zeit 3|F1+F2+F3+F4+F5+F6+F7+F8|HH:MM|1|Zeit");
    Name(dlg)->setText("Anders");
    Button(dlg, IDOK)->animateClick(); // disabled: nothing happens
    QApplication::processEvents();
  });
  EXPECT_EQ(Count("reptype='w'"), "1");
  EXPECT_EQ(Stored("Anwesend", "Name"), "Anwesend");
}
} // namespace
