// The personnel overview over a real database: its cells, the order that
// perstest.tst chooses, the persons of the selector by number, the terminal
// texts, and the print view's pages on the screen and in a landscape PDF.
#include "overviews/PersView.h"

#include "common/data/DbTable.h"
#include "common/data/TableColumns.h"
#include "common/format/DateUtil.h"
#include "overviews/OverviewWindows.h"
#include "overviews/PersDoc.h"
#include "app/DocTemplate.h"
#include "support/TestDatabase.h"
#include "MonthFrame.h"
#include "PdfOutput.h"

#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>

namespace {
// The working folder is a temporary one while it lives, with perstest.tst
// holding the given text (none for a null text).
class WorkingFolder {
public:
  // A null text and an empty one differ: QByteArray() leaves the folder without perstest.tst,
  // while QByteArray("") makes a file of zero bytes.
  explicit WorkingFolder(const QByteArray& order = QByteArray())
      : m_previous(QDir::currentPath())
  {
    // This has to come before the file is opened, as the file's relative name is resolved against
    // the working folder.
    QDir::setCurrent(m_folder.path());
    // The test is isNull, not isEmpty, so that the empty text still gets its file.
    if (order.isNull())
      return;
    // The file is closed, and so written out, when it leaves scope at the constructor's end,
    // before a test builds its document.
    QFile file(QStringLiteral("perstest.tst"));
    if (file.open(QIODevice::WriteOnly))
      file.write(order);
  }
  // The destructor's body runs before the members are destroyed, so the process has left the
  // folder by the time QTemporaryDir removes it. Some platforms refuse to remove a current folder.
  ~WorkingFolder() { QDir::setCurrent(m_previous); }
  WorkingFolder(const WorkingFolder&) = delete;
  WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
  QTemporaryDir m_folder;
  QString m_previous;
};

// Entries numbered "1" to the given count. Their names, "Person 1" and so on, differ from those in
// PersStam for persons 1 to 4, so an expected "Adam" also proves that the names are read from the
// table.
std::vector<PersonEntry> Selector(int persons)
{
  std::vector<PersonEntry> entries;
  for (int n = 1; n <= persons; ++n)
    entries.push_back({QString::number(n), QStringLiteral("Person %1").arg(n)});
  return entries;
}

// Null when OnNewDocument fails, so callers assert the pointer first. The move is spelled out
// because a conditional expression would otherwise try to copy the unique_ptr.
std::unique_ptr<CPersDoc> Build()
{
  auto document = std::make_unique<CPersDoc>();
  return document->OnNewDocument() ? std::move(document) : nullptr;
}
} // namespace

// The tables are filled once for the whole suite. A test that changes them has to put them back,
// or the tests after it see other persons or definitions.
class PersDocTest : public DbTest {
protected:
  // This hides the base class's static function of the same name, which therefore has to be called
  // by hand, before anything uses the database.
  static void SetUpTestSuite()
  {
    DbTest::SetUpTestSuite();
    // The fixed day is what the date line shows: 10 April 2024 becomes "Datum: 10.04.24".
    SetClockOverride([] { return QDateTime(QDate(2024, 4, 10), QTime(12, 0)); });
    CDbTable table;
    for (const char* name : {"PersStam", "Deps", "Cost", "Departm", "TermDef"})
      ASSERT_TRUE(OpenOrCreateTable(table, QString::fromLatin1(name))) << name;
    // Name, file and card order all differ; person 4 shares person 2's
    // name but is not in the selector.
    Exec("INSERT INTO PersStam (FileNr, Name, PersNr, CardNr, Dptmt, Cost, Time1, Free6) VALUES"
         " (1, 'Meier', 'P-1', '30', 5, '7', 2, ''),"
         " (2, 'Adam', 'P-2', '50', 9, '', 2, '3'),"
         " (3, 'Zeller', 'P-3', '10', 5, '07', 0, '9'),"
         " (4, 'Adam', 'P-4', '40', 5, '7', 2, '0')");
    // Only department 5 is defined, so person 2, in department 9, gets an empty cell.
    Exec("INSERT INTO Deps (Code, Name) VALUES (5, 'Einkauf')");
    // Persons hold this code as '7' and as '07', and both must find it.
    Exec("INSERT INTO Cost (Code, Name) VALUES (7, 'KS Nord')");
    Exec("INSERT INTO Departm (Code, Name) VALUES (2, 'Gleitzeit')");
    // Longer than the cell takes: the expected text is its first 20 characters, "Haupteingang
    // Halle N".
    Exec("INSERT INTO TermDef (Code, Name) VALUES (3, 'Haupteingang Halle Nord-West')");
  }
  static void TearDownTestSuite()
  {
    // The fixed clock must not outlive the suite, since other suites may run in the same process.
    SetClockOverride({});
    DbTest::TearDownTestSuite();
  }
};

TEST_F(PersDocTest, CellsOfTheSelectorsPersons)
{
  // The frame brings the selector and has to live while the document is built; without one the
  // list is empty.
  MonthFrame frame(Selector(3));
  WorkingFolder folder;
  const auto document = Build();
  ASSERT_TRUE(document);
  EXPECT_EQ(document->m_header.m_strTitle, QStringLiteral("Personalübersicht"));
  EXPECT_EQ(document->m_header.m_strDateLine, QStringLiteral("Datum: 10.04.24"));
  ASSERT_EQ(document->m_nColumns, 7);
  EXPECT_EQ(document->m_nLastColumn, 6);
  const char* heads[] = {"Name", "Personal-Nr.", "Karten-Nr.", "Abteilung", "Kostenstelle", "Zeitgruppe", "Terminal"};
  // Width 0 hides the cost centre: its heading and cells are still filled in the document, but the
  // printed pages lack it.
  const int widths[] = {30, 12, 12, 20, 0, 20, 10};
  for (size_t column = 0; column < 7; ++column) {
    EXPECT_EQ(document->m_heads1[column], QString::fromUtf8(heads[column]));
    EXPECT_EQ(document->m_widths[column], widths[column]);
  }
  // Name order; the namesake outside the selector is left out.
  const QStringList rows[] = {
    {"Adam", "P-2", "50", "", "", "Gleitzeit", "Haupteingang Halle N"},
    {"Meier", "P-1", "30", "Einkauf", "KS Nord", "Gleitzeit", "alle"},
    {"Zeller", "P-3", "10", "Einkauf", "KS Nord", "", "9"},
  };
  // How the cells arise: Adam's terminal 3 is defined and shows its name, Zeller's 9 is not and
  // shows the number, and Meier's empty terminal shows "alle". Zeller's time group 0 has no
  // definition and stays empty.
  ASSERT_EQ(document->RowCount(), 3);
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 7; ++column)
      EXPECT_EQ(document->m_columns[size_t(column)][row], rows[row][column]) << row << " " << column;

  // A terminal definition of code 0 names the persons of all terminals.
  Exec("INSERT INTO TermDef (Code, Name) VALUES (0, 'Pforte')");
  // Row 1 is Meier, whose terminal is empty and who read "alle" above. A new document is built
  // because the first one already holds its texts.
  EXPECT_EQ(Build()->m_columns[6][1], QStringLiteral("Pforte"));
  Exec("DELETE FROM TermDef WHERE Code = 0");
}

TEST_F(PersDocTest, OrderChosenByPerstest)
{
  MonthFrame frame(Selector(3));
  struct Case {
    const char* file; // null: no file
    const char* names;
  };
  // By name the order is Adam, Meier, Zeller; by card (10, 30, 50) Zeller, Meier, Adam; by file
  // number (1, 2, 3) Meier, Adam, Zeller. So "1" chooses the cards, while "2", "0" and a text that
  // is no number choose the file numbers. No file, an empty one and "7" leave the names.
  const Case cases[] = {
    {nullptr, "Adam Meier Zeller"}, {"", "Adam Meier Zeller"},   {"1", "Zeller Meier Adam"},
    {"2\n", "Meier Adam Zeller"},   {" 0 ", "Meier Adam Zeller"}, {"abc", "Meier Adam Zeller"},
    {"7", "Adam Meier Zeller"},
  };
  for (const Case& c : cases) {
    // Each case has a folder of its own, so no file is carried over from the case before.
    WorkingFolder folder(c.file ? QByteArray(c.file) : QByteArray());
    const auto document = Build();
    ASSERT_TRUE(document);
    EXPECT_EQ(document->m_columns[0].join(QLatin1Char(' ')), QString::fromLatin1(c.names)) << (c.file ? c.file : "none");
  }
}

TEST_F(PersDocTest, MissingTablesAndNoPersons)
{
  WorkingFolder folder;
  {
    // Without a selector nobody is shown.
    const auto document = Build();
    ASSERT_TRUE(document);
    EXPECT_EQ(document->RowCount(), 0);
  }
  // The frame is made only now, so that the block above ran without a selector.
  MonthFrame frame(Selector(3));
  // A missing cost-centre table empties its column, not the list.
  Exec("RENAME TABLE Cost TO Cost_away");
  const auto document = Build();
  // The table gets its name back before the first assertion, since a failing ASSERT leaves the
  // test at once and would keep it renamed for the others.
  Exec("RENAME TABLE Cost_away TO Cost");
  ASSERT_TRUE(document);
  EXPECT_EQ(document->RowCount(), 3);
  EXPECT_EQ(document->m_columns[4], QStringList({"", "", ""}));
  // The other lookups still work: row 1 is Meier with department 5.
  EXPECT_EQ(document->m_columns[3][1], QStringLiteral("Einkauf"));
}

TEST_F(PersDocTest, PagesInALandscapePdf)
{
  // The four seeded persons are kept aside, because the 76 added below would upset the other
  // tests.
  Exec("CREATE TABLE PersStam_keep LIKE PersStam");
  Exec("INSERT INTO PersStam_keep SELECT * FROM PersStam");
  for (int n = 5; n <= 80; ++n)
    Exec(QStringLiteral("INSERT INTO PersStam (FileNr, Name, CardNr) VALUES (%1, 'Person %2', '%1')")
           .arg(n)
           .arg(n, 3, 10, QLatin1Char('0')));
  // With 80 numbers person 4 is in the selector too, so the list has 4 + 76 = 80 rows.
  MonthFrame frame(Selector(80));
  WorkingFolder working;
  const auto document = Build();
  // The document holds its own texts by now, so the table can be restored before anything is
  // asserted.
  Exec("DELETE FROM PersStam");
  Exec("INSERT INTO PersStam SELECT * FROM PersStam_keep");
  Exec("DROP TABLE PersStam_keep");
  ASSERT_TRUE(document);
  ASSERT_EQ(document->RowCount(), 80);

  QTemporaryDir folder;
  // The printer makes itself the default in its constructor, so it comes before the view.
  PdfPrinter printer(folder.filePath(QStringLiteral("persons.pdf")));
  CPersView view(document.get());
  // The PDF printer is given a paper size but no orientation, so the landscape page is the view's
  // doing.
  EXPECT_GT(view.PageSize().width(), view.PageSize().height());
  // With a single page the paging commands below would prove nothing.
  ASSERT_GE(view.GetPageCount(), 2);
  view.OnPageCommand(ID_PAGE_PREV);
  EXPECT_EQ(view.CurrentPage(), 1);
  view.OnPageCommand(ID_PAGE_LAST);
  // Going on from the last page stays there, as going back from the first does above.
  view.OnPageCommand(ID_PAGE_NEXT);
  EXPECT_EQ(view.CurrentPage(), view.GetPageCount());
  // Zoom + doubles, Zoom - halves.
  view.SetZoom(1);
  view.OnPageCommand(ID_ZOOM_IN);
  view.OnPageCommand(ID_ZOOM_IN);
  EXPECT_FLOAT_EQ(view.Zoom(), 4.0f);
  view.OnPageCommand(ID_ZOOM_OUT);
  EXPECT_FLOAT_EQ(view.Zoom(), 2.0f);

  ASSERT_TRUE(view.PrintTo(printer.Printer()));
  const QStringList pages = printer.Pages();
  // The paper has as many pages as the screen view counts.
  ASSERT_EQ(pages.size(), view.GetPageCount());
  for (int n = 0; n < pages.size(); ++n) {
    EXPECT_TRUE(pages[n].contains(QStringLiteral("Personalübersicht"))) << n;
    EXPECT_TRUE(pages[n].contains(QStringLiteral("Seite: %1").arg(n + 1))) << n;
    EXPECT_TRUE(pages[n].contains(QStringLiteral("Zeitgruppe"))) << n;
    EXPECT_TRUE(pages[n].contains(QStringLiteral("Terminal"))) << n;
    EXPECT_FALSE(pages[n].contains(QStringLiteral("Kostenstelle"))) << n;
  }
  const QString all = pages.join(QString());
  // Exactly once means that no person is lost or repeated at a page break. The three digits keep
  // the search exact: "Person 5" would also be found in "Person 50".
  for (int n = 5; n <= 80; ++n)
    EXPECT_EQ(all.count(QStringLiteral("Person %1").arg(n, 3, 10, QLatin1Char('0'))), 1) << n;

  // The frame 33 hundredths inside the page; the rule after the name
  // column where 31 character widths put it.
  const PagePicture picture = printer.FirstPagePicture(folder.path());
  ASSERT_FALSE(picture.image.isNull());
  const PersLayout& layout = view.Layout();
  const int middle = layout.frame.center().y();
  EXPECT_TRUE(picture.DarkNear(layout.frame.left(), middle));
  // Ten hundredths left of the frame the paper is still white, so the dark point above is a line
  // and not a filled area.
  EXPECT_GT(picture.Gray(layout.frame.left() - 10, middle), 250);
  // The name column is 30 characters wide and gets one more as spacing.
  EXPECT_EQ(layout.columns[0].width, 31 * layout.charWidth);
  EXPECT_TRUE(picture.DarkNear(layout.columns[0].left + layout.columns[0].width + 1, middle));
}

TEST_F(PersDocTest, EmptyListAndTheTemplate)
{
  WorkingFolder working;
  {
    // No frame exists yet, so the document has no persons, but it still opens and fills one page.
    CPersDoc empty;
    ASSERT_TRUE(empty.OnNewDocument());
    QTemporaryDir folder;
    PdfPrinter printer(folder.filePath(QStringLiteral("empty.pdf")));
    CPersView view(&empty);
    EXPECT_EQ(view.GetPageCount(), 1);
    view.OnPageCommand(ID_PAGE_NEXT);
    EXPECT_EQ(view.CurrentPage(), 1);
    // A printer below 300 dots per inch prints the same page, not nothing.
    printer.Printer().setResolution(150);
    ASSERT_TRUE(view.PrintTo(printer.Printer()));
    const QStringList pages = printer.Pages();
    ASSERT_EQ(pages.size(), 1);
    // The title and the column headings are printed even when no row follows.
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Personalübersicht")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Karten-Nr.")));
    const PagePicture picture = printer.FirstPagePicture(folder.path());
    ASSERT_FALSE(picture.image.isNull());
    // The frame lies at the same hundredths of an inch although the printer's resolution was
    // changed after the view was made.
    EXPECT_TRUE(picture.DarkNear(view.Layout().frame.left(), view.Layout().frame.center().y()));
  }
  // The template has to be registered before FindTemplate looks it up, as its result is used
  // straight away.
  RegisterOverviewWindows();
  MonthFrame frame(Selector(3));
  QMdiArea area;
  area.resize(1200, 700);
  area.show();
  QMdiSubWindow* window = FindTemplate(QStringLiteral("CPersDoc"))->OpenDocumentFile(&area);
  ASSERT_TRUE(window);
  EXPECT_TRUE(window->isMaximized());
  auto* view = qobject_cast<CPersView*>(window->widget());
  ASSERT_TRUE(view);
  EXPECT_EQ(view->windowTitle(), QStringLiteral("Personalübersicht"));
  // A picture is saved only when the variable names a folder; an ordinary run writes none.
  const QString shots = qEnvironmentVariable("QV_SHOT_DIR");
  if (!shots.isEmpty())
    area.grab().save(shots + QStringLiteral("/personnel_overview.png"));
}
