// The five organisation master tables against the test server: one set of
// cases over all members (list, add, save, refusals, delete, rights), then
// each member's own differences.

#include "common/data/DbTable.h"
#include "common/data/Globals.h"
#include "common/data/TableColumns.h"
#include "common/gui/ColorButton.h"
#include "personnel/gui/ClientDlg.h"
#include "personnel/gui/CompanyPartDlg.h"
#include "personnel/gui/CostCentreDlg.h"
#include "personnel/gui/CostUnitDlg.h"
#include "personnel/gui/DepartmentDlg.h"
#include "personnel/OrganisationValues.h"
#include "personnel/gui/PersonnelWindows.h"
#include "shell/ShellRegistry.h"
#include "support/GridInput.h"
#include "support/MessageScript.h"
#include "support/ModalScript.h"
#include "support/TestDatabase.h"
#include "support/TestRights.h"
#include "TestFrame.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <functional>
#include <memory>

namespace {
// Runs five master table dialogs through one set of parameterised cases, then covers what differs
// between them in separate cases. A case writes rows with plain SQL and grants a right level,
// opens the dialog, works its fields and buttons, and compares the list, the form and the table.
// Rows and rights must be in place before the dialog opens, because the cases expect the first
// record and the button states right after that. The tables are created once per suite and keep
// their rows between tests, so a case that counts or lists rows has to empty its table first.
struct Member {
  const char* name;
  // Key under which the menu command test starts the dialog through the shell registry.
  const char* className;
  // A factory instead of a dialog, because kMembers is built during static initialisation, before
  // a QApplication can exist for a widget. The caller owns the result.
  std::function<std::unique_ptr<CMasterDataDlg>()> make;
  const char* table;
  const char* rightKey;
  const char* caption;
  // False means that the delete test scripts no answer and expects the row to go on the first
  // click.
  bool confirmDelete;
  // True if the number typed in the form decides what is deleted: with row 2 selected and 3 typed,
  // record 3 goes.
  bool deletesFormNumber;
  // State of the OK button after adding, when it was enabled before. Disabled also marks the
  // member that proposes a number.
  AddLeavesOk addLeavesOk;
};

template <class T>
std::unique_ptr<CMasterDataDlg> Make()
{
  return std::make_unique<T>();
}

// A table named here must also be opened in SetUpTestSuite, since SetUp deletes from it straight
// away. Captions are read as UTF-8, the other strings as Latin-1, so umlauts belong in the
// captions alone.
const Member kMembers[] = {
  {"Departments", "CDepartmentDlg", Make<CDepartmentDlg>, "deps", "MPG009", "Abteilungesdefinition", true, true, AddLeavesOk::Enabled},
  {"CostCentres", "CCostCentreDlg", Make<CCostCentreDlg>, "cost", "MPG010", "Kostenstelle", true, false, AddLeavesOk::Enabled},
  {"Clients", "CClientDlg", Make<CClientDlg>, "fltgrp", "MPG016", "Filtergruppe", true, false, AddLeavesOk::Unchanged},
  {"CompanyParts", "CCompanyPartDlg", Make<CCompanyPartDlg>, "compgrp", "MPG015", "Firmenteil", false, false, AddLeavesOk::Disabled},
  {"CostUnits", "CCostUnitDlg", Make<CCostUnitDlg>, "projects", "MPG017", "Kostenträger", true, false, AddLeavesOk::Enabled},
};

class OrganisationTest : public DbTest {
protected:
  // Hides the static function of the base, which therefore has to be called by hand before a table
  // can be opened. MemberTest inherits it, so it runs once for each of the two fixtures.
  static void SetUpTestSuite()
  {
    DbTest::SetUpTestSuite();
    CDbTable table;
    // StaticID belongs to no member; the title test at the end writes its texts there.
    for (const char* name : {"Deps", "Cost", "FltGrp", "CompGrp", "Projects", "StaticID"})
      ASSERT_TRUE(OpenOrCreateTable(table, QString::fromLatin1(name)));
  }
  // The user group is a global that outlives the test, so it is put back to 0 for the next one.
  void TearDown() override { g_nUserGroup = 0; }

  static void Clear(const char* table) { Exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table))); }
  static void Add(const char* table, int code, const char* name)
  {
    // Both %2 markers take the code, so code 3 also gets the short name K3. The name goes into the
    // SQL unescaped and must not contain a single quote.
    Exec(QStringLiteral("INSERT INTO %1 (code, name, shortname) VALUES (%2, '%3', 'K%2')")
             .arg(QString::fromLatin1(table)).arg(code).arg(QString::fromUtf8(name)));
  }
  // Sorted by code whatever the insertion order, for example "1=Alpha,3=Gamma". It shows what is
  // stored, while ListText shows what the dialog displays.
  static QString Names(const char* table)
  {
    return Scalar(QStringLiteral("SELECT GROUP_CONCAT(code, '=', name ORDER BY code) FROM %1").arg(QString::fromLatin1(table)));
  }
  // The column may be an SQL expression, which is how callers count rows with COUNT(*) or join
  // several fields into one text.
  static QString Column(const char* table, int code, const char* column)
  {
    return Scalar(QStringLiteral("SELECT %1 FROM %2 WHERE code=%3").arg(QString::fromLatin1(column), QString::fromLatin1(table)).arg(code));
  }
  // Joins the rows in displayed order, number and name, so that sorting and the place of an
  // appended row become visible.
  static QString ListText(CMasterDataDlg& dlg)
  {
    QStringList rows;
    for (int row = 0; row < dlg.List().rowCount(); ++row)
      rows << dlg.List().GetCellText(0, row) + QLatin1Char('=') + dlg.List().GetCellText(1, row);
    return rows.join(QLatin1Char(','));
  }
  // The cast is unchecked: the id must belong to a button of this dialog.
  static QAbstractButton* Button(CMasterDataDlg& dlg, int id) { return static_cast<QAbstractButton*>(dlg.GetDlgItem(id)); }
  static QLineEdit* Edit(CMasterDataDlg& dlg, int id) { return static_cast<QLineEdit*>(dlg.GetDlgItem(id)); }
  // setText bypasses validators, so bad input such as "abc" reaches the dialog's own checks. It
  // emits textChanged but not textEdited, so the dialog has to react to the former to enable OK.
  static void Type(CMasterDataDlg& dlg, int id, const QString& text) { Edit(dlg, id)->setText(text); }
  static void SelectCode(CMasterDataDlg& dlg, int code) { SelectRowOfCode(dlg.List(), code); }
};

class MemberTest : public OrganisationTest, public ::testing::WithParamInterface<Member> {
protected:
  // Level 0 is the one with full access; RightsByLevel replaces it with 1 and 2 before opening its
  // dialogs.
  void SetUp() override
  {
    Clear(GetParam().table);
    GiveRight(QString::fromLatin1(GetParam().rightKey), 0);
  }
  // Shows the dialog without a modal loop, so the test keeps control and may have two dialogs open
  // at once. The caller owns it.
  std::unique_ptr<CMasterDataDlg> Open()
  {
    auto dlg = GetParam().make();
    dlg->show();
    return dlg;
  }
};
} // namespace

// The member name becomes the suffix of the test name, so it must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Members, MemberTest, ::testing::ValuesIn(kMembers),
                         [](const ::testing::TestParamInfo<Member>& info) { return std::string(info.param.name); });

TEST_P(MemberTest, ListsAddsAndSavesByNumber)
{
  const char* table = GetParam().table;
  // Inserted in the order 3, 1, so that the expected list proves sorting by number and not by
  // insertion.
  Add(table, 3, "Gamma");
  Add(table, 1, "Alpha");
  auto dlg = Open();
  EXPECT_EQ(dlg->windowTitle(), QString::fromUtf8(GetParam().caption));
  EXPECT_EQ(ListText(*dlg), QStringLiteral("1=Alpha,3=Gamma"));
  EXPECT_EQ(dlg->GetDlgItemText(IDC_ORG_NAME), QStringLiteral("Alpha"));
  EXPECT_FALSE(Button(*dlg, IDOK)->isEnabled());

  // A new record appends a row; the number and name come from the form.
  Button(*dlg, IDC_MASTER_ADD)->click();
  EXPECT_EQ(dlg->GetDlgItemText(IDC_ORG_NAME), QString());
  Type(*dlg, IDC_ORG_CODE, QStringLiteral("2"));
  Type(*dlg, IDC_ORG_NAME, QStringLiteral("Beta"));
  EXPECT_TRUE(Button(*dlg, IDOK)->isEnabled());
  Button(*dlg, IDOK)->click();
  EXPECT_EQ(Names(table), QStringLiteral("1=Alpha,2=Beta,3=Gamma"));
  // The new row stands at the end although 2 lies between 1 and 3; the list is not sorted again on
  // saving.
  EXPECT_EQ(ListText(*dlg), QStringLiteral("1=Alpha,3=Gamma,2=Beta"));
  EXPECT_FALSE(Button(*dlg, IDOK)->isEnabled());

  // A shown record saved under a new number is a new record; the old one stays.
  SelectCode(*dlg, 1);
  Type(*dlg, IDC_ORG_CODE, QStringLiteral("7"));
  Type(*dlg, IDC_ORG_NAME, QStringLiteral("Sieben"));
  // Saved without the button, so the return value and the table are checked here. The list is
  // checked further down, in a second dialog.
  EXPECT_EQ(dlg->SaveRecord(), kSaveAppended);
  // Saved under another record's number, that record is updated.
  Type(*dlg, IDC_ORG_CODE, QStringLiteral("3"));
  Type(*dlg, IDC_ORG_NAME, QStringLiteral("Drei"));
  EXPECT_EQ(dlg->SaveRecord(), kSaveUpdated);
  EXPECT_EQ(Names(table), QStringLiteral("1=Alpha,2=Beta,3=Drei,7=Sieben"));

  // Through "&Übernehmen" the list follows: a new row for a new number, the
  // number's own row for an existing one; the shown record's row stays.
  auto again = Open();
  // The name is left alone, so saving record 2 under 9 stores a second Beta. Record 2 is then
  // saved under 7 as Sept, which overwrites Sieben, while row 2 still reads Beta.
  SelectCode(*again, 2);
  Type(*again, IDC_ORG_CODE, QStringLiteral("9"));
  Button(*again, IDOK)->click();
  SelectCode(*again, 2);
  Type(*again, IDC_ORG_CODE, QStringLiteral("7"));
  Type(*again, IDC_ORG_NAME, QStringLiteral("Sept"));
  Button(*again, IDOK)->click();
  EXPECT_EQ(ListText(*again), QStringLiteral("1=Alpha,2=Beta,3=Drei,7=Sept,9=Beta"));
  SaveShot(*again, QString::fromLatin1(GetParam().name));
}

TEST_P(MemberTest, RefusesBadNumbersAndEmptyNames)
{
  const char* table = GetParam().table;
  Add(table, 1, "Alpha");
  auto dlg = Open();
  // The number cases carry a valid name and the name cases a valid number, so one fault at a time
  // causes the refusal. A name of blanks counts as empty.
  const struct {
    const char* code;
    const char* name;
    const char* message;
  } cases[] = {
    {"", "Neu", "Fehlerhafte Eingabe"},    {"0", "Neu", "Fehlerhafte Eingabe"},
    {"abc", "Neu", "Fehlerhafte Eingabe"}, {"12x", "Neu", "Fehlerhafte Eingabe"},
    {"-4", "Neu", "Fehlerhafte Eingabe"},  {"5", "   ", "Bitte einen Bezeichner eingeben."},
    {"5", "", "Bitte einen Bezeichner eingeben."},
  };
  for (const auto& c : cases) {
    // Adding again gives a blank name field in each round, so nothing typed in the previous round
    // carries over.
    Button(*dlg, IDC_MASTER_ADD)->click();
    Type(*dlg, IDC_ORG_CODE, QString::fromLatin1(c.code));
    Type(*dlg, IDC_ORG_NAME, QString::fromLatin1(c.name));
    // The script must exist before the click, because it answers the message box that the click
    // opens.
    MessageScript script;
    script.Expect(IDOK, QString::fromUtf8(c.message));
    Button(*dlg, IDOK)->click();
    // An assertion that stops the test, because the next lines index the first message.
    ASSERT_EQ(script.Shown().size(), 1u) << c.code;
    EXPECT_EQ(script.Shown()[0].title, QStringLiteral("Fehler"));
    // The mask keeps the icon bits of the message box style and leaves out the button bits.
    EXPECT_EQ(script.Shown()[0].style & 0xF0, unsigned(MB_ICONINFORMATION));
    EXPECT_EQ(dlg->GetDlgItemText(IDC_ORG_NAME), QString::fromLatin1(c.name)) << "the form keeps the input";
  }
  // None of the seven attempts left a row behind, neither in the table nor in the list.
  EXPECT_EQ(Names(table), QStringLiteral("1=Alpha"));
  EXPECT_EQ(dlg->List().rowCount(), 1);
}

TEST_P(MemberTest, DeletesWithOrWithoutTheQuestion)
{
  const char* table = GetParam().table;
  for (int code = 1; code <= 3; ++code)
    Add(table, code, "X");
  auto dlg = Open();
  SelectCode(*dlg, 2);
  // Departments delete the number of the form, the others the list row's.
  const int deleted = GetParam().deletesFormNumber ? 3 : 2;
  // Typing 3 while row 2 is selected makes form and list disagree, so the result shows which of
  // them the deletion follows.
  if (GetParam().deletesFormNumber)
    Type(*dlg, IDC_ORG_CODE, QStringLiteral("3"));
  {
    MessageScript script;
    // The question is answered twice: No must leave the three rows in place, then Yes lets the
    // click below delete.
    if (GetParam().confirmDelete) {
      script.Expect(IDNO, QStringLiteral("Soll der Eintrag wirklich gelöscht werden?"));
      Button(*dlg, IDC_MASTER_DELETE)->click();
      EXPECT_EQ(Names(table), QStringLiteral("1=X,2=X,3=X"));
      EXPECT_EQ(script.Shown().at(0).title, QStringLiteral("Löschen"));
      script.Expect(IDYES);
    }
    Button(*dlg, IDC_MASTER_DELETE)->click();
  }
  EXPECT_EQ(Column(table, deleted, "COUNT(*)"), QStringLiteral("0"));
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(table))), QStringLiteral("2"));
  EXPECT_EQ(dlg->List().rowCount(), 2);
  // Whichever record went, the first row becomes current and the form shows record 1 with nothing
  // to save.
  EXPECT_EQ(dlg->List().currentRow(), 0);
  EXPECT_EQ(dlg->GetDlgItemText(IDC_ORG_CODE).trimmed(), QStringLiteral("1"));
  EXPECT_FALSE(Button(*dlg, IDOK)->isEnabled());
}

// Level 1 opens the dialog for reading, level 2 does not open it, level 0 allows changes. The
// rights are set before each dialog is made.
TEST_P(MemberTest, RightsByLevel)
{
  const char* table = GetParam().table;
  const QString key = QString::fromLatin1(GetParam().rightKey);
  Add(table, 1, "Alpha");
  {
    GiveRight(key, 1);
    auto dlg = Open();
    EXPECT_FALSE(Button(*dlg, IDC_MASTER_ADD)->isEnabled());
    EXPECT_FALSE(Button(*dlg, IDC_MASTER_DELETE)->isEnabled());
    Type(*dlg, IDC_ORG_NAME, QStringLiteral("Geändert"));
    EXPECT_FALSE(Button(*dlg, IDOK)->isEnabled());
    // Called past the disabled button, to show that the save itself refuses as well.
    EXPECT_EQ(dlg->SaveRecord(), kSaveRefused);
  }
  {
    GiveRight(key, 2);
    // Made without Open, which would show the dialog and spoil the check that DoModal leaves it
    // hidden.
    auto dlg = GetParam().make();
    EXPECT_EQ(dlg->DoModal(), IDCANCEL);
    EXPECT_FALSE(dlg->isVisible());
  }
  EXPECT_EQ(Names(table), QStringLiteral("1=Alpha"));
  GiveRight(key, 0);
  auto dlg = Open();
  EXPECT_TRUE(Button(*dlg, IDC_MASTER_ADD)->isEnabled());
  Type(*dlg, IDC_ORG_NAME, QStringLiteral("Geändert"));
  EXPECT_TRUE(Button(*dlg, IDOK)->isEnabled());
}

TEST_P(MemberTest, WhatAddingDoesToSaving)
{
  Add(GetParam().table, 12, "Zwölf");
  auto dlg = Open();
  Type(*dlg, IDC_ORG_NAME, QStringLiteral("geändert"));
  // Needed for the comparison below: since OK is enabled before adding, both Enabled and Unchanged
  // expect it enabled afterwards. With 12 as the one stored number, company parts propose 13 and
  // the others leave the field empty.
  ASSERT_TRUE(Button(*dlg, IDOK)->isEnabled());
  Button(*dlg, IDC_MASTER_ADD)->click();
  const AddLeavesOk expected = GetParam().addLeavesOk;
  EXPECT_EQ(Button(*dlg, IDOK)->isEnabled(), expected != AddLeavesOk::Disabled);
  // Company parts propose the next free number.
  EXPECT_EQ(dlg->GetDlgItemText(IDC_ORG_CODE).trimmed(),
            expected == AddLeavesOk::Disabled ? QStringLiteral("13") : QString());
}

TEST_P(MemberTest, TheMenuCommandOpensTheDialog)
{
  RegisterPersonnelWindows();
  // Must be set up before RunModal, which returns once the dialog is closed; the handler closes it
  // with Cancel.
  ModalScript dialogs;
  QString title;
  dialogs.Expect<CMasterDataDlg>([&](CMasterDataDlg& dlg) {
    title = dlg.windowTitle();
    Button(dlg, IDCANCEL)->click();
  });
  EXPECT_EQ(ShellRegistry().RunModal(QString::fromLatin1(GetParam().className), nullptr), IDCANCEL);
  EXPECT_EQ(title, QString::fromUtf8(GetParam().caption));
  // The registry is shared by the whole program, so its entries are removed before the next member
  // registers them again.
  ShellRegistry().Clear();
}

// --- the members' own differences ---

TEST_F(OrganisationTest, DepartmentDeadlineMinimumAndServiceKinds)
{
  Clear("deps");
  GiveRight(QStringLiteral("MPG009"), 0);
  // The stored deadline carries the year 2000, but the form shows day and month alone: 20000331
  // becomes "31.03.".
  Exec("INSERT INTO deps (code, name, soll, ist, saldo, kappp, savetime, holidayto, holidaymin) "
       "VALUES (4, 'Lager', 'S1', 'I1', 'B1', 'K1', 'V1', '20000331', 2.5)");
  CDepartmentDlg dlg;
  dlg.show();
  EXPECT_EQ(dlg.GetDlgItemText(IDC_DEP_DEADLINE), QStringLiteral("31.03."));
  EXPECT_EQ(dlg.GetDlgItemText(IDC_DEP_MINDAYS), QStringLiteral("2.50"));
  // "&Hinzufügen" keeps the service kinds and empties the vacation fields.
  Button(dlg, IDC_MASTER_ADD)->click();
  EXPECT_EQ(dlg.GetDlgItemText(IDC_DEP_TARGET), QStringLiteral("S1"));
  EXPECT_EQ(dlg.GetDlgItemText(IDC_DEP_SAVETIME), QStringLiteral("V1"));
  EXPECT_EQ(dlg.GetDlgItemText(IDC_DEP_MINDAYS), QString());
  Type(dlg, IDC_ORG_CODE, QStringLiteral("5"));
  Type(dlg, IDC_ORG_NAME, QStringLiteral("Büro"));
  // Longer than the field takes: the stored value is checked below as "ZU_LAN", the first six
  // characters.
  Type(dlg, IDC_DEP_ACTUAL, QStringLiteral("ZU_LANGER_TEXT"));

  // Impossible deadlines and minimums that are no DECIMAL(5,2) are refused.
  const struct {
    const char* deadline;
    const char* minimum;
  } refused[] = {{"31.02", "1"}, {"00.05", "1"}, {"12.13", "1"}, {"3_.__", "1"},
                 {"15.04", "abc"}, {"15.04", "1,5"}, {"15.04", "1234"}, {"15.04", "1.234"}};
  // The first four cases pair a bad deadline with a valid minimum, the last four the reverse.
  // DECIMAL(5,2) leaves three digits before the point and two after it, so 1234 and 1.234 both
  // fall outside.
  for (const auto& c : refused) {
    Type(dlg, IDC_DEP_DEADLINE, QString::fromLatin1(c.deadline));
    Type(dlg, IDC_DEP_MINDAYS, QString::fromLatin1(c.minimum));
    MessageScript script;
    script.Expect(IDOK, QStringLiteral("Fehlerhafte Eingabe"));
    EXPECT_EQ(dlg.SaveRecord(), kSaveRefused) << c.deadline << " " << c.minimum;
  }
  EXPECT_EQ(Column("deps", 5, "COUNT(*)"), QStringLiteral("0"));

  // 29 February is accepted because the date is stored in 2000, a leap year.
  Type(dlg, IDC_DEP_DEADLINE, QStringLiteral("29.02"));
  Type(dlg, IDC_DEP_MINDAYS, QStringLiteral("12.5"));
  EXPECT_EQ(dlg.SaveRecord(), kSaveAppended);
  // S1 comes from the record shown before adding, which proves that the kept service kind is also
  // saved.
  EXPECT_EQ(Column("deps", 5, "CONCAT_WS('|', name, soll, ist, holidayto, holidaymin)"),
            QStringLiteral("Büro|S1|ZU_LAN|20000229|12.50"));
  // An empty deadline and minimum are stored empty.
  Type(dlg, IDC_DEP_DEADLINE, QString());
  Type(dlg, IDC_DEP_MINDAYS, QString());
  EXPECT_EQ(dlg.SaveRecord(), kSaveUpdated);
  // CONCAT returns NULL as soon as one argument is NULL, hence the IFNULL. The deadline is stored
  // as an empty string, the minimum as NULL.
  EXPECT_EQ(Column("deps", 5, "CONCAT('[', holidayto, '|', IFNULL(holidaymin, 'NULL'), ']')"), QStringLiteral("[|NULL]"));
}

TEST_F(OrganisationTest, CostCentreFlagFactorAndColour)
{
  Clear("cost");
  GiveRight(QStringLiteral("MPG010"), 0);
  CCostCentreDlg dlg;
  dlg.show();
  auto* productive = static_cast<QCheckBox*>(dlg.GetDlgItem(IDC_COST_PRODUCTIVE));
  auto* color = static_cast<CColorButton*>(dlg.GetDlgItem(IDC_COST_COLOR));
  Button(dlg, IDC_MASTER_ADD)->click();
  EXPECT_TRUE(productive->isChecked());
  Type(dlg, IDC_ORG_CODE, QStringLiteral("1"));
  Type(dlg, IDC_ORG_NAME, QStringLiteral("Dreherei"));
  Type(dlg, IDC_ORG_SHORT, QStringLiteral("DR"));
  Type(dlg, IDC_COST_FACTOR, QStringLiteral("1.5"));
  EXPECT_EQ(dlg.SaveRecord(), kSaveAppended);
  // With no colour chosen, -1 is stored.
  EXPECT_EQ(Column("cost", 1, "CONCAT_WS('|', shortname, factor, produktiv, color)"), QStringLiteral("DR|1.500000|T|-1"));

  // Black is kept as light grey; an unchecked flag as "F"; the colour stays on adding.
  color->ChooseColor(Qt::black);
  productive->setChecked(false);
  Type(dlg, IDC_COST_FACTOR, QString());
  EXPECT_EQ(dlg.SaveRecord(), kSaveUpdated);
  // 12632256 is 0xC0C0C0, the light grey. An empty factor is stored as zero.
  EXPECT_EQ(Column("cost", 1, "CONCAT_WS('|', factor, produktiv, color)"), QStringLiteral("0.000000|F|12632256"));
  Button(dlg, IDC_MASTER_ADD)->click();
  // The button still holds black, 0, so the change to grey affects the stored value and not the
  // button.
  EXPECT_EQ(color->GetColor(), 0);

  // A decimal comma, an exponent and too large a number are refused like plain text, and the field
  // keeps what was typed.
  for (const char* factor : {"abc", "1,5", "1e3", "99999999.9"}) {
    Type(dlg, IDC_ORG_CODE, QStringLiteral("2"));
    Type(dlg, IDC_ORG_NAME, QStringLiteral("Fräserei"));
    Type(dlg, IDC_COST_FACTOR, QString::fromLatin1(factor));
    MessageScript script;
    script.Expect(IDOK, QStringLiteral("Fehlerhafte Eingabe"));
    EXPECT_EQ(dlg.SaveRecord(), kSaveRefused) << factor;
    EXPECT_EQ(dlg.GetDlgItemText(IDC_COST_FACTOR), QString::fromLatin1(factor));
  }
  EXPECT_EQ(Column("cost", 2, "COUNT(*)"), QStringLiteral("0"));

  Exec("UPDATE cost SET produktiv='t' WHERE code=1");
  // A second dialog, because the first one read its record before the UPDATE.
  CCostCentreDlg again;
  again.show();
  EXPECT_FALSE(static_cast<QCheckBox*>(again.GetDlgItem(IDC_COST_PRODUCTIVE))->isChecked()) << "only exactly \"T\"";
}

TEST_F(OrganisationTest, CostUnitDefaultProjectIsHeldByOneUnit)
{
  Clear("projects");
  GiveRight(QStringLiteral("MPG017"), 0);
  // Unit 1 starts with the flag, so that taking it over by unit 2 can be seen on both rows.
  Exec("INSERT INTO projects (code, name, produktiv) VALUES (1, 'Alt', '1'), (2, 'Neu', '0')");
  CCostUnitDlg dlg;
  dlg.show();
  auto* flag = static_cast<QCheckBox*>(dlg.GetDlgItem(IDC_COST_DEFAULT_PROJECT));
  EXPECT_TRUE(flag->isChecked());
  SelectCode(dlg, 2);
  EXPECT_FALSE(flag->isChecked());
  flag->click();
  static_cast<CColorButton*>(dlg.GetDlgItem(IDC_COST_COLOR))->ChooseColor(Qt::black);
  EXPECT_TRUE(Button(dlg, IDOK)->isEnabled());
  Button(dlg, IDOK)->click();
  // Saving unit 2 with the flag also rewrote unit 1, although that record was not the one being
  // edited.
  EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(code, '=', produktiv ORDER BY code) FROM projects"), QStringLiteral("1=0,2=1"));
  // Black turns into 0xFFFFFF, white, here, unlike the light grey of the cost centres.
  EXPECT_EQ(Column("projects", 2, "color"), QStringLiteral("16777215"));
  // "&Hinzufügen" clears the flag; the new unit takes it over.
  Button(dlg, IDC_MASTER_ADD)->click();
  EXPECT_FALSE(flag->isChecked());
  EXPECT_EQ(dlg.List().currentRow(), 0);
  Type(dlg, IDC_ORG_CODE, QStringLiteral("3"));
  Type(dlg, IDC_ORG_NAME, QStringLiteral("Drei"));
  // Adding has cleared the flag, so one click sets it; clicked while set, it would be cleared.
  flag->click();
  EXPECT_EQ(dlg.SaveRecord(), kSaveAppended);
  EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(code, '=', produktiv ORDER BY code) FROM projects"), QStringLiteral("1=0,2=0,3=1"));
}

TEST_F(OrganisationTest, CostUnitSaveThatFailsKeepsTheOtherFlags)
{
  Clear("projects");
  Exec("INSERT INTO projects (code, name, produktiv) VALUES (1, 'Alt', '1')");
  // Works on the store without a dialog, because a form cannot supply a column that does not
  // exist.
  MasterTableDef def;
  def.table = QStringLiteral("Projects");
  CMasterDataStore store(def);
  // A column that does not exist makes the save fail: the flags stay as they were.
  EXPECT_EQ(SaveCostUnit(store, 2, {{QStringLiteral("NoSuchColumn"), 1}}, true), kSaveRefused);
  // Had the flags been cleared before the failure and stayed so, this would read "1=0". Unit 2
  // must not appear either.
  EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(code, '=', produktiv) FROM projects"), QStringLiteral("1=1"));
}

TEST_F(OrganisationTest, CompanyPartsProposeTheNextNumberAndSortByHeading)
{
  Clear("compgrp");
  GiveRight(QStringLiteral("MPG015"), 0);
  {
    // The inner scope destroys this dialog before the rows are added, so the one below starts with
    // a filled table.
    CCompanyPartDlg dlg;
    dlg.show();
    Button(dlg, IDC_MASTER_ADD)->click();
    EXPECT_EQ(dlg.GetDlgItemText(IDC_ORG_CODE), QString()) << "an empty table proposes nothing";
  }
  Add("compgrp", 2, "Zentrale");
  Add("compgrp", 12, "Außenlager");
  CCompanyPartDlg dlg;
  dlg.show();
  NotifyRecord heading;
  heading.idFrom = IDC_MASTER_LIST;
  // Headings count differently from GetCellText, where the name is column 1.
  heading.value[0] = 2;  // the name heading
  static_cast<CAppDialog&>(dlg).OnNotify(NM_GRID_HEADINGCLICKED, heading);
  EXPECT_EQ(ListText(dlg), QStringLiteral("12=Außenlager,2=Zentrale"));
  // The form follows the new order and shows the first row, number 12.
  EXPECT_EQ(dlg.GetDlgItemText(IDC_ORG_NAME), QStringLiteral("Außenlager"));
}

TEST_F(OrganisationTest, ClientsAndCompanyPartsTakeTheTitleWithoutTheBlank)
{
  GiveRight(QStringLiteral("MPG016"), 0);
  GiveRight(QStringLiteral("MPG009"), 0);
  Exec("DELETE FROM staticid");
  // The title texts are stored under the right keys of the dialogs, the label text under an id of
  // its own.
  Exec("INSERT INTO staticid (id, text) VALUES ('MPG016', 'Mandanten'), ('MPG009', 'Abteilungen'), ('ID000244', 'Titel')");
  CClientDlg clients;
  clients.show();
  CDepartmentDlg departments;
  departments.show();
  // The shown dialogs have already taken their texts, so the rows can go before the checks. Left
  // in place, they would replace the captions that other cases expect.
  Exec("DELETE FROM staticid");
  EXPECT_EQ(clients.windowTitle(), QStringLiteral("Mandanten"));
  // The department title keeps a trailing blank that the client title does not have.
  EXPECT_EQ(departments.windowTitle(), QStringLiteral("Abteilungen "));
  EXPECT_EQ(clients.GetDlgItemText(IDC_ORG_NAME_LABEL), QStringLiteral("Titel:"));
  EXPECT_EQ(clients.GetDlgItemText(IDC_ORG_CODE_LABEL), QStringLiteral("Nr. :"));
}
