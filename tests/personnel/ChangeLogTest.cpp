// The change journal against the test server: rows of every type written
// through the one writer and listed with their texts, the filters, the
// joins that leave out unknown authors and persons, and the dialog.

#include "common/data/DbTable.h"
#include "common/data/Globals.h"
#include "common/data/TableColumns.h"
#include "common/format/DateUtil.h"
#include "common/gui/DateEdit.h"
#include "personnel/ChangeLog.h"
#include "personnel/gui/ChangeLogDlg.h"
#include "personnel/gui/PersonnelWindows.h"
#include "platform/MessageBox.h"
#include "shell/ShellRegistry.h"
#include "support/MessageScript.h"
#include "support/ModalScript.h"
#include "support/TestDatabase.h"
#include "TestFrame.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>

namespace {
// Sends change entries through WriteChangeLog into a real table and reads them back with
// ReadChangeLog, directly or by way of the dialog. Users and persons are stored once for the
// suite, while the journal table is dropped before each test, so the first write has to create it.
// Besides the entry itself, two pieces of shared state steer a write: the session clock of the
// server gives the stamp and g_strCurrentUser gives the author. Both are put back after each test.
class ChangeLogTest : public DbTest {
protected:
  // The listing joins the journal with these two tables, so the keys matter: authors 1 and 2
  // exist, persons 42 to 44 exist, and the tests use other keys to get rows that find no partner.
  static void SetUpTestSuite()
  {
    DbTest::SetUpTestSuite();
    CDbTable table;
    for (const char* name : {"Password", "PersStam"})
      ASSERT_TRUE(OpenOrCreateTable(table, QString::fromLatin1(name)));
    Exec("INSERT INTO password (rec_num, `user`) VALUES (1, 'anna'), (2, 'bert')");
    // Two persons of one name stay apart.
    Exec("INSERT INTO persstam (filenr, name) VALUES (42, 'Meier'), (43, 'Schulz'), (44, 'Meier')");
  }

  void SetUp() override { Exec("DROP TABLE IF EXISTS changelog"); }
  void TearDown() override
  {
    // The clock set by Write belongs to the database session and would stay frozen at the last
    // stamp for the tests that follow.
    Exec("SET timestamp = DEFAULT");
    g_strCurrentUser.clear();
  }

  // The server stamps the rows: its clock is set for this session.
  static void Write(const char* stamp, const QString& user, ChangeLogEntry entry)
  {
    // UNIX_TIMESTAMP reads the text in the session's time zone, so the server's current time comes
    // back as the same local date and time. This works only while Exec and the writer share one
    // connection.
    Exec(QStringLiteral("SET timestamp = UNIX_TIMESTAMP('%1')").arg(QString::fromLatin1(stamp)));
    // The entry has no field for its author; the writer takes it from this global, so it must be
    // set before the call.
    g_strCurrentUser = user;
    ASSERT_TRUE(WriteChangeLog(entry));
  }

  // Bookings, absences and a day-plan change of three persons by two users.
  static void WriteSample()
  {
    // The time is in minutes since midnight: 425 is 7 * 60 + 5, listed as 7:05. The last number is
    // the function code, or the day plan for a day-plan change.
    Write("2024-01-15 10:30:00", "1", {CHANGE_BOOKING_ADDED, "42", "20240115", "", 425, 3});
    Write("2024-01-16 08:05:00", "2", {CHANGE_BOOKING_CHANGED, "43", "20240116", "", 750, 4});
    Write("2024-02-01 09:00:00", "1", {CHANGE_BOOKING_DELETED, "44", "20240201", "", 1439, 5});
    // An absence has an end date but no time; the -1 must reach the table as NULL, not as a
    // number.
    Write("2024-03-01 11:00:00", "2", {CHANGE_ABSENCE_ADDED, "42", "20240301", "20240305", -1, 12});
    Write("2024-03-02 11:00:00", "2", {CHANGE_ABSENCE_DELETED, "42", "20240302", "20240303", -1, 12});
    Write("2024-03-10 12:00:00", "1", {CHANGE_DAYPLAN_REMOVED, "43", "20240310", "", -1, 7});
  }

  // A failed read is recorded without ending the test, and the caller gets whatever lines there
  // are. The default filter restricts nothing.
  static std::vector<ChangeLogLine> Read(const ChangeLogFilter& filter = {})
  {
    std::vector<ChangeLogLine> lines;
    EXPECT_TRUE(ReadChangeLog(filter, lines));
    return lines;
  }

  // One joined text lets a single comparison check both which rows were listed and their order.
  static QString Dates(const std::vector<ChangeLogLine>& lines)
  {
    QStringList dates;
    for (const ChangeLogLine& line : lines)
      dates << line.date;
    return dates.join(QLatin1Char(','));
  }
};
} // namespace

TEST_F(ChangeLogTest, EachTypeIsWrittenAndListedWithItsTexts)
{
  WriteSample();
  // Only the columns of each type are written; the author's key goes to level1.
  EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(CONCAT_WS('|', `type`, persid, datefrom, IFNULL(dateto, '-'), "
                   "IFNULL(timefrom, '-'), fct, level1) ORDER BY rec_num SEPARATOR ';') FROM changelog"),
            QStringLiteral("10|42|20240115|-|425|3|1;11|43|20240116|-|750|4|2;12|44|20240201|-|1439|5|1;"
                           "30|42|20240301|20240305|-|12|2;32|42|20240302|20240303|-|12|2;42|43|20240310|-|-|7|1"));
  // A day-plan change set elsewhere, and a type the dialog does not know.
  Exec("INSERT INTO changelog (`timestamp`, datefrom, persid, fct, level1, `type`) VALUES "
       "('2024-03-11 07:00:00', '20240311', '44', '9', '2', 40), ('2024-03-12 07:00:00', '20240312', '44', '9', '2', 77)");

  const std::vector<ChangeLogLine> lines = Read();
  // Six written rows and two inserted ones. The check has to stop the test, because the loop below
  // indexes expected[] by the number of lines and would run past its end on a ninth.
  ASSERT_EQ(lines.size(), 8u);
  // Stamps are listed as yy-mm-dd, dates inside the detail as dd.mm.yy, and an hour below ten is
  // padded with a blank. The unknown type 77 still gives a line, with its change and detail texts
  // empty.
  const struct {
    const char* date;
    const char* time;
    const char* user;
    const char* change;
    const char* person;
    const char* detail;
  } expected[] = {
    {"24-01-15", "10:30", "anna", "Hinzufügen einer Buchung", "Meier", "am 15.01.24 um  7:05 mit Funktionscode: 3"},
    {"24-01-16", "08:05", "bert", "Ändern einer Buchung", "Schulz", "am 16.01.24 um 12:30 mit Funktionscode: 4"},
    {"24-02-01", "09:00", "anna", "Löschen einer Buchung", "Meier", "am 01.02.24 um 23:59 mit Funktionscode: 5"},
    {"24-03-01", "11:00", "bert", "Hinzufügen einer Abwesenheit", "Meier", "von 01.03.24 bis 05.03.24 mit Funktionscode: 12"},
    {"24-03-02", "11:00", "bert", "Löschen einer Abwesenheit", "Meier", "von 02.03.24 bis 03.03.24 mit Funktionscode: 12"},
    {"24-03-10", "12:00", "anna", "Löschen eines Tagesplanwechsels", "Schulz", "am 10.03.24 mit Tagesplan: 7"},
    {"24-03-11", "07:00", "bert", "Einstellung eines Tagesplanwechsels", "Meier", "am 11.03.24 mit Tagesplan: 9"},
    {"24-03-12", "07:00", "bert", "", "Meier", ""},
  };
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto& e = expected[i];
    const ChangeLogLine& line = lines[i];
    EXPECT_EQ(QStringList({line.date, line.time, line.user, line.change, line.person, line.detail}),
              QStringList({QString::fromUtf8(e.date), QString::fromUtf8(e.time), QString::fromUtf8(e.user),
                           QString::fromUtf8(e.change), QString::fromUtf8(e.person), QString::fromUtf8(e.detail)}))
        << i;
  }
}

TEST_F(ChangeLogTest, RowsOfUnknownAuthorsOrPersonsAreNotListedTheServiceAccountsAre)
{
  // A service account has no row in the password table; its name itself is stored in level1 where
  // a user's number would stand.
  const QString service = QStringLiteral("Zeitdienst-Server");
  Write("2024-01-15 10:30:00", "1", {CHANGE_BOOKING_ADDED, "42", "20240115", "", 425, 3});
  Write("2024-01-15 10:31:00", service, {CHANGE_BOOKING_ADDED, "42", "20240115", "", 425, 3});
  Write("2024-01-15 10:32:00", "1", {CHANGE_BOOKING_ADDED, "99", "20240115", "", 425, 3});
  Write("2024-01-15 10:33:00", "", {CHANGE_BOOKING_ADDED, "43", "20240115", "", 425, 3});
  // Compared as a number, MySQL would read this text as 42 and find Meier, so the row shows that
  // the join must not convert the person's key that way.
  Write("2024-01-15 10:34:00", "1", {CHANGE_BOOKING_ADDED, "42abc", "20240115", "", 425, 3});
  Write("2024-01-15 10:35:00", "7", {CHANGE_BOOKING_ADDED, "42", "20240115", "", 425, 3});
  // The writer stores all six rows without checking author or person; leaving rows out is the
  // reader's work.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM changelog"), QStringLiteral("6"));
  EXPECT_EQ(Scalar("SELECT level1 FROM changelog WHERE `timestamp` = '2024-01-15 10:31:00'"), service);
  // Without a service account just the 10:30 row has both partners. Naming the account adds 10:31,
  // while the beginning of its name adds nothing, so the whole name is compared. The empty account
  // must not match the empty author of 10:33 either.
  const struct {
    QString serviceAccount;
    const char* times;
  } cases[] = {{QString(), "10:30"}, {service, "10:30,10:31"}, {QStringLiteral("Zeitd"), "10:30"}};
  for (const auto& c : cases) {
    ChangeLogFilter filter;
    filter.serviceAccount = c.serviceAccount;
    QStringList times;
    for (const ChangeLogLine& line : Read(filter))
      times << line.time;
    EXPECT_EQ(times.join(u','), QString::fromLatin1(c.times)) << c.serviceAccount.toStdString();
  }
  ChangeLogFilter filter;
  filter.serviceAccount = service;
  EXPECT_EQ(Read(filter).back().user, service);
}

TEST_F(ChangeLogTest, FiltersByPersonNumberAndByACompleteOrderedPeriod)
{
  WriteSample();
  // The filter's fields are person, first day, last day and service account. Both days are
  // included: 20240116 to 20240301 gives the rows of January 16, February 1 and March 1. A period
  // that is reversed, half empty or malformed is ignored as a whole, whereas a person text that is
  // no number matches no row.
  const struct {
    ChangeLogFilter filter;
    const char* dates;
  } cases[] = {
    {{"42", "", "", ""}, "24-01-15,24-03-01,24-03-02"},
    {{"44", "", "", ""}, "24-02-01"},  // the other Meier
    {{"", "20240116", "20240301", ""}, "24-01-16,24-02-01,24-03-01"},
    {{"42", "20240116", "20240301", ""}, "24-03-01"},
    {{"", "20240301", "20240116", ""}, "24-01-15,24-01-16,24-02-01,24-03-01,24-03-02,24-03-10"},  // "bis" before "vom"
    {{"", "20240116", "", ""}, "24-01-15,24-01-16,24-02-01,24-03-01,24-03-02,24-03-10"},          // incomplete
    {{"", "2024011", "20240301", ""}, "24-01-15,24-01-16,24-02-01,24-03-01,24-03-02,24-03-10"},
    {{"'42' OR 1=1", "", "", ""}, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Dates(Read(c.filter)), QString::fromLatin1(c.dates)) << c.filter.persId.toStdString() << " "
                                                                   << c.filter.dateFrom.toStdString();
}

TEST_F(ChangeLogTest, TheDialogListsUnderItsFilters)
{
  WriteSample();
  // The dialog derives its start period from the clock, January 1 of the current year up to today,
  // so the override must be in place before it is built and may go once it is shown.
  SetClockOverride([] { return QDateTime(QDate(2024, 3, 20), QTime(9, 0)); });
  TestFrame frame({{QStringLiteral("42"), QStringLiteral("Meier")},
                   {QStringLiteral("44"), QStringLiteral("Meier")},
                   {QStringLiteral("43"), QStringLiteral("Schulz")}});
  CChangeLogDlg dlg;
  dlg.show();
  SetClockOverride({});
  EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Änderungsprotokoll"));
  EXPECT_EQ(dlg.GetDlgItemText(IDC_CHANGELOG_FROM), QStringLiteral("01.01.24"));
  EXPECT_EQ(dlg.GetDlgItemText(IDC_CHANGELOG_TO), QStringLiteral("20.03.24"));
  auto* person = static_cast<QComboBox*>(dlg.GetDlgItem(IDC_CHANGELOG_PERSON));
  // The three persons of the frame and the entry "<alle>" in front of them, which makes index 2
  // the person 44.
  ASSERT_EQ(person->count(), 4);
  EXPECT_EQ(person->currentText(), QStringLiteral("<alle>"));
  CQVGridCtrl& list = dlg.List();
  ASSERT_EQ(list.columnCount(), 6);
  EXPECT_EQ(list.horizontalHeaderItem(3)->text(), QStringLiteral("Änderung"));
  EXPECT_EQ(list.columnWidth(5), 360);
  EXPECT_EQ(list.rowCount(), 6);
  EXPECT_EQ(list.item(0, 5)->text(), QStringLiteral("am 15.01.24 um  7:05 mit Funktionscode: 3"));
  SaveShot(dlg, QStringLiteral("ChangeLog"));

  // The second Meier, and a period typed by the user.
  person->setCurrentIndex(2);
  auto* refresh = static_cast<QAbstractButton*>(dlg.GetDlgItem(IDC_CHANGELOG_REFRESH));
  refresh->click();
  // The cell read next exists only if there is a row, so a wrong count must end the test here.
  ASSERT_EQ(list.rowCount(), 1);
  EXPECT_EQ(list.item(0, 0)->text(), QStringLiteral("24-02-01"));
  person->setCurrentIndex(0);
  static_cast<CDateEdit*>(dlg.GetDlgItem(IDC_CHANGELOG_FROM))->setText(QStringLiteral("01.03.24"));
  refresh->click();
  // From 01.03.24 to the 20.03.24 still standing in the other field: the rows of March 1, 2 and
  // 10.
  EXPECT_EQ(list.rowCount(), 3);
  // Bad text in a date field lists every date.
  static_cast<CDateEdit*>(dlg.GetDlgItem(IDC_CHANGELOG_TO))->setText(QStringLiteral("3x.__.2_"));
  refresh->click();
  EXPECT_EQ(list.rowCount(), 6);
  static_cast<CDateEdit*>(dlg.GetDlgItem(IDC_CHANGELOG_TO))->setText(QStringLiteral("02.03.24"));
  // With the box ticked, 01.03.24 to 02.03.24 would leave two rows. Unticked, the valid dates are
  // disregarded and six are listed.
  static_cast<QCheckBox*>(dlg.GetDlgItem(IDC_CHANGELOG_PERIOD))->setChecked(false);
  refresh->click();
  EXPECT_EQ(list.rowCount(), 6);
}

TEST_F(ChangeLogTest, AFailingQueryIsReportedAndListsNothing)
{
  // The table exists but has none of the columns the query names, so reading fails; a table that
  // is missing altogether is a different case, tested below.
  Exec("CREATE TABLE changelog (other INT)");
  CChangeLogDlg dlg;
  MessageScript messages;
  // The list is first read while the dialog is being shown, so the expected box has to be
  // announced before show().
  messages.Expect(IDOK, QStringLiteral("Das Änderungsprotokoll konnte nicht gelesen werden."));
  dlg.show();
  EXPECT_EQ(dlg.List().rowCount(), 0);
}

TEST_F(ChangeLogTest, TheMenuCommandOpensTheDialogOnAMissingTable)
{
  RegisterPersonnelWindows();
  TestFrame frame;
  ModalScript dialogs;
  dialogs.Expect<CChangeLogDlg>([](CChangeLogDlg& dlg) {
    // SetUp dropped the table and nothing was written since: a missing journal counts as an empty
    // one.
    EXPECT_EQ(dlg.List().rowCount(), 0);
    EXPECT_EQ(static_cast<QComboBox*>(dlg.GetDlgItem(IDC_CHANGELOG_PERSON))->count(), 1);
    // The script has to close the dialog itself, since RunModal returns only after that; the
    // cancel button supplies the IDCANCEL checked below.
    static_cast<QAbstractButton*>(dlg.GetDlgItem(IDCANCEL))->click();
  });
  EXPECT_EQ(ShellRegistry().RunModal(QStringLiteral("CChangeLogDlg"), nullptr), IDCANCEL);
  // The registry is shared by the whole program, so the windows registered here are taken out
  // again for later tests.
  ShellRegistry().Clear();
}
