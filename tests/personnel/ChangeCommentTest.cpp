// Change comments against the test server: two authors on one day, the
// own row removed by an empty text, the year tables, the length limit, a
// year table that cannot be created, and the dialog with its refresh.

#include "common/data/DbTable.h"
#include "common/data/TableColumns.h"
#include "personnel/gui/ChangeCommentDlg.h"
#include "personnel/ChangeComments.h"
#include "support/MessageScript.h"
#include "support/TestDatabase.h"
#include "TestFrame.h"

#include <QAbstractButton>
#include <QPlainTextEdit>

namespace {
// The tests store comments through the dialog or directly through StoreDayComment and then compare
// the whole year table as one string. Persons are inserted once for the suite, because they only
// supply the authors' names, while the year tables are dropped before each test and come back when
// a comment is stored. The current author is the frame's user, so changing persId between two
// dialogs plays two people at work. The frame also collects the refreshes, which shows whether a
// dialog really changed something.
class ChangeCommentTest : public DbTest {
protected:
  static void SetUpTestSuite()
  {
    DbTest::SetUpTestSuite();
    CDbTable table;
    ASSERT_TRUE(OpenOrCreateTable(table, QStringLiteral("PersStam")));
    Exec("INSERT INTO persstam (filenr, name) VALUES (42, 'Meier'), (7, 'Anna Chef'), (8, 'Bert Leiter')");
  }
  void SetUp() override
  {
    for (const char* year : {"2023", "2024", "2025"})
      Exec(QStringLiteral("DROP TABLE IF EXISTS chmsg%1").arg(QString::fromLatin1(year)));
  }

  // Joins the rows in the order they were inserted, fields separated by '|' and rows by ';', so
  // one comparison covers number, order and contents.
  static QString Rows(const char* year)
  {
    return Scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('|', persid, cmtdate, cmtfrom, remark) ORDER BY rec_num "
                                 "SEPARATOR ';') FROM chmsg%1")
                      .arg(QString::fromLatin1(year)));
  }

  // Runs the dialog for person 42 on the day as the main frame's user.
  static void Comment(const QString& date, const std::function<void(CChangeCommentDlg&)>& step)
  {
    // Person and date have to be set before the dialog is shown. It is shown without a modal loop,
    // so the step can work on it directly, and it lives only for this call.
    CChangeCommentDlg dlg;
    dlg.SetPerson(QStringLiteral("42"));
    dlg.SetDate(date);
    dlg.show();
    step(dlg);
  }
  static QPlainTextEdit* Own(CChangeCommentDlg& dlg) { return static_cast<QPlainTextEdit*>(dlg.GetDlgItem(IDC_COMMENT_OWN)); }
  static QPlainTextEdit* Others(CChangeCommentDlg& dlg) { return static_cast<QPlainTextEdit*>(dlg.GetDlgItem(IDC_COMMENT_OTHERS)); }
  static QAbstractButton* Ok(CChangeCommentDlg& dlg) { return static_cast<QAbstractButton*>(dlg.GetDlgItem(IDOK)); }
};
} // namespace

TEST_F(ChangeCommentTest, TwoAuthorsSeeEachOthersTextUnderTheName)
{
  TestFrame frame;
  frame.user.persId = QStringLiteral("7");
  Comment(QStringLiteral("20240115"), [](CChangeCommentDlg& dlg) {
    // OK stays disabled until the own text has been edited.
    EXPECT_FALSE(Ok(dlg)->isEnabled());
    Own(dlg)->setPlainText(QStringLiteral("Buchung nachgetragen\nlaut Zettel"));
    EXPECT_TRUE(Ok(dlg)->isEnabled());
    Ok(dlg)->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  frame.user.persId = QStringLiteral("8");
  Comment(QStringLiteral("20240115"), [](CChangeCommentDlg& dlg) {
    EXPECT_EQ(Own(dlg)->toPlainText(), QString());
    EXPECT_EQ(Others(dlg)->toPlainText(), QStringLiteral("Anna Chef:\nBuchung nachgetragen\nlaut Zettel\n"));
    EXPECT_FALSE(Others(dlg)->isEnabled());
    // Quote, semicolon and backslash must reach the table unchanged, which fails if the text is
    // put into the statement without escaping.
    Own(dlg)->setPlainText(QStringLiteral("geprüft 'OK'; \\"));
    Ok(dlg)->click();
  });
  // Line ends are stored as CR LF, though the field works with a single LF; reading the text back
  // into the field reverses this.
  EXPECT_EQ(Rows("2024"), QStringLiteral("42|20240115|7|Buchung nachgetragen\r\nlaut Zettel;42|20240115|8|geprüft 'OK'; \\"));
  ASSERT_EQ(frame.refreshes.size(), 2u);
  EXPECT_EQ(frame.refreshes[0], std::make_pair(int(REFRESH_MONTH_OVERVIEW), true));

  frame.user.persId = QStringLiteral("7");
  Comment(QStringLiteral("20240115"), [](CChangeCommentDlg& dlg) {
    EXPECT_EQ(Own(dlg)->toPlainText(), QStringLiteral("Buchung nachgetragen\nlaut Zettel"));
    EXPECT_EQ(Others(dlg)->toPlainText(), QStringLiteral("Bert Leiter:\ngeprüft 'OK'; \\\n"));
    SaveShot(dlg, QStringLiteral("ChangeComment"));
    // Changing the text updates the own row; the other stays.
    Own(dlg)->setPlainText(QStringLiteral("korrigiert"));
    Ok(dlg)->click();
  });
  // Author 7 still comes first, so the row was updated in place and not deleted and inserted
  // again.
  EXPECT_EQ(Rows("2024"), QStringLiteral("42|20240115|7|korrigiert;42|20240115|8|geprüft 'OK'; \\"));
  // An author without a person row is shown without a name line.
  Exec("INSERT INTO chmsg2024 (persid, cmtdate, cmtfrom, remark) VALUES ('42', '20240115', '99', 'ohne Namen')");
  EXPECT_EQ(ReadDayComments(QStringLiteral("42"), QStringLiteral("20240115"), QStringLiteral("7")).others,
            QStringLiteral("Bert Leiter:\r\ngeprüft 'OK'; \\\r\nohne Namen\r\n"));
}

TEST_F(ChangeCommentTest, EmptyingRemovesOnlyTheOwnRow)
{
  StoreDayComment(QStringLiteral("42"), QStringLiteral("20240115"), QStringLiteral("7"), QStringLiteral("eins"));
  StoreDayComment(QStringLiteral("42"), QStringLiteral("20240115"), QStringLiteral("8"), QStringLiteral("zwei"));
  StoreDayComment(QStringLiteral("42"), QStringLiteral("20240116"), QStringLiteral("7"), QStringLiteral("drei"));
  TestFrame frame;
  frame.user.persId = QStringLiteral("7");
  Comment(QStringLiteral("20240115"), [](CChangeCommentDlg& dlg) {
    Own(dlg)->clear();
    Ok(dlg)->click();
  });
  // Two rows survive: another author's on the same day and the own one of another day. The removal
  // thus matches person, day and author together.
  EXPECT_EQ(Rows("2024"), QStringLiteral("42|20240115|8|zwei;42|20240116|7|drei"));
  // Removing a comment refreshes the overview just as storing one does.
  EXPECT_EQ(frame.refreshes.size(), 1u);
}

TEST_F(ChangeCommentTest, AnAuthorWithoutPersonNumberFindsOnlyTheOwnComment)
{
  StoreDayComment(QStringLiteral("42"), QStringLiteral("20240115"), QStringLiteral("7"), QStringLiteral("von Anna"));
  // The empty author must match neither Anna's row nor count as her; her text appears among the
  // others.
  const DayComments comments = ReadDayComments(QStringLiteral("42"), QStringLiteral("20240115"), QString());
  EXPECT_EQ(comments.own, QString());
  EXPECT_EQ(comments.others, QStringLiteral("Anna Chef:\r\nvon Anna\r\n"));
  EXPECT_EQ(StoreDayComment(QStringLiteral("42"), QStringLiteral("20240115"), QString(), QStringLiteral("anonym")),
            CommentStore::Stored);
  // An empty text removes the row stored just before, and a removal is reported as Stored too.
  EXPECT_EQ(StoreDayComment(QStringLiteral("42"), QStringLiteral("20240115"), QString(), QString()), CommentStore::Stored);
  EXPECT_EQ(Rows("2024"), QStringLiteral("42|20240115|7|von Anna"));
}

TEST_F(ChangeCommentTest, TheYearOfTheDayChoosesTheTable)
{
  // Two neighbouring days on either side of New Year end up in different tables.
  for (const char* date : {"20231231", "20240101"})
    EXPECT_EQ(StoreDayComment(QStringLiteral("42"), QString::fromLatin1(date), QStringLiteral("7"), QStringLiteral("x")),
              CommentStore::Stored);
  EXPECT_EQ(Rows("2023"), QStringLiteral("42|20231231|7|x"));
  EXPECT_EQ(Rows("2024"), QStringLiteral("42|20240101|7|x"));
  // Only an eight-digit date names a table.
  for (const char* date : {"", "2024011", "202401011", "2024-1-1", "2024x101", "2024`101", "２０２４0101"}) {
    // The date becomes part of a table name, so length and characters are both checked. The list
    // has seven and nine characters, a letter, a backquote and full-width digits, which Unicode
    // counts as digits too.
    EXPECT_EQ(CommentTableName(QString::fromUtf8(date)), QString()) << date;
    EXPECT_EQ(StoreDayComment(QStringLiteral("42"), QString::fromUtf8(date), QStringLiteral("7"), QStringLiteral("x")),
              CommentStore::NotStored);
  }
  EXPECT_EQ(CommentTableName(QStringLiteral("20250607")), QStringLiteral("chmsg2025"));
}

TEST_F(ChangeCommentTest, ALongCommentIsRefusedAndStaysInTheField)
{
  TestFrame frame;
  frame.user.persId = QStringLiteral("7");
  // The field holds 298 + 1 + 1 = 300 characters, but the line break is stored as two, which makes
  // 301. The limit applies to the stored form.
  const QString exact = QString(298, QLatin1Char('a')) + QStringLiteral("\nb");  // 301 with CR LF
  Comment(QStringLiteral("20240115"), [&](CChangeCommentDlg& dlg) {
    Own(dlg)->setPlainText(exact);
    MessageScript script;
    script.Expect(IDOK, QStringLiteral("300 Zeichen"));
    Ok(dlg)->click();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(Own(dlg)->toPlainText(), exact);
    // Exactly 300 characters without a line break are accepted.
    Own(dlg)->setPlainText(QString(300, QLatin1Char('a')));
    Ok(dlg)->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(Scalar("SELECT LENGTH(remark) FROM chmsg2024"), QStringLiteral("300"));
  // Only the successful attempt leads to a refresh.
  EXPECT_EQ(frame.refreshes.size(), 1u);
}

TEST_F(ChangeCommentTest, AYearTableThatCannotBeCreatedStoresNothing)
{
  // A broken view holds the name: the table neither opens nor can be created.
  Exec("CREATE TABLE gone (x INT)");
  Exec("CREATE VIEW chmsg2025 AS SELECT x FROM gone");
  Exec("DROP TABLE gone");
  TestFrame frame;
  frame.user.persId = QStringLiteral("7");
  Comment(QStringLiteral("20250301"), [](CChangeCommentDlg& dlg) {
    EXPECT_EQ(Own(dlg)->toPlainText(), QString());
    Own(dlg)->setPlainText(QStringLiteral("geht nicht"));
    Ok(dlg)->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  // Nothing was stored, so the month overview is not told to reload.
  EXPECT_TRUE(frame.refreshes.empty());
  // SetUp drops only tables, so the view has to be removed here or it would block the name for
  // later tests.
  Exec("DROP VIEW chmsg2025");
}
