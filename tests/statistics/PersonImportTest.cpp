// The person import over a real database: how lines are split and cleaned,
// which persons and users come of small files, the file numbers, emptying
// the tables, and that a cancel or a lost connection leaves every table as
// it was. The definition file's 500 bytes.
#include "statistics/PersonImport.h"

#include "common/data/DbTable.h"
#include "common/data/TableColumns.h"
#include "common/format/DateUtil.h"
#include "platform/TextCodec.h"
#include "support/TestDatabase.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

namespace {
// Columns of the files below: number, name, first name, login, password, leaving date.
const std::vector<int> kColumns = {IMPORT_PERSNR, IMPORT_NAME, IMPORT_FIRSTNAME, IMPORT_LOGIN, IMPORT_PASSWORD,
                                   IMPORT_LEAVING};
} // namespace

// Runs ImportPersons on the database of DbTest. Each test starts without the seven tables, so the
// import has to create what it needs; tests that need rows beforehand call CreateTables first.
class PersonImportTest : public DbTest {
protected:
  void SetUp() override
  {
    for (const char* table : {"PersStam", "CompGrp", "FltGrp", "Deps", "Cost", "Password", "GeneralOptions"})
      Exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(QString::fromLatin1(table)));
    // This day decides who has already left, and it appears as 20240615 in StartCyc.
    SetClockOverride([] { return QDateTime(QDate(2024, 6, 15), QTime(8, 0)); });
  }
  // The override would otherwise outlive the fixture and reach later tests.
  void TearDown() override { SetClockOverride(nullptr); }

  QString WriteFile(const QByteArray& bytes)
  {
    // One path for all files, so a second import in the same test replaces the first file.
    const QString path = folder.filePath(QStringLiteral("import.csv"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    return path;
  }
  ImportResult Import(const QByteArray& bytes, const std::vector<int>& columns = kColumns, bool replace = false,
                      const QString& separator = QStringLiteral(";"))
  {
    // The callback is taken from the fixture at the time of the call, so a test sets progress
    // before it imports. Left empty, the import runs without reporting.
    ImportRequest request;
    request.path = WriteFile(bytes);
    request.separator = separator;
    request.columnAssignments = columns;
    request.replaceData = replace;
    request.today = GetToday();
    request.progress = progress;
    return ImportPersons(request);
  }
  // "FileNr|Name|PersNr|CardNr|StartCyc|Time1|Disabled" per row.
  static QString Persons()
  {
    // CONCAT_WS drops a NULL column together with its separator, while an empty string leaves two
    // bars in a row, so the expected texts tell the two apart. An empty table gives an empty text.
    return Scalar("SELECT GROUP_CONCAT(CONCAT_WS('|', FileNr, Name, PersNr, CardNr, StartCyc, Time1, Disabled) "
                  "ORDER BY rec_num SEPARATOR '\\n') FROM PersStam");
  }
  // "User|persid|level|leveltype|sgroup|directStore|Enabled" per row.
  static QString Users()
  {
    // Leaves out the password column, which holds a hash; the tests check it with queries of their
    // own.
    return Scalar("SELECT GROUP_CONCAT(CONCAT_WS('|', User, persid, level, leveltype, sgroup, directStore, Enabled) "
                  "ORDER BY rec_num SEPARATOR '\\n') FROM Password");
  }
  // For tests that insert rows before the import. A failed ASSERT leaves only this helper, not the
  // calling test.
  static void CreateTables()
  {
    CDbTable table;
    for (const char* name : {"PersStam", "CompGrp", "FltGrp", "Deps", "Cost", "Password", "GeneralOptions"})
      ASSERT_TRUE(OpenOrCreateTable(table, QString::fromLatin1(name)));
  }

  QTemporaryDir folder;
  // Gets the number of lines done and the total; returning false cancels the import.
  std::function<bool(int, int)> progress;
};

TEST(ImportLineTest, SeparatorsSplitAndValuesAreCleanedInOrder)
{
  // The separator counts as a whole: :: does not split at a single colon, and x<TAB> means an x
  // followed by a tab. An empty line still gives one empty piece, and a separator at the end adds
  // one.
  const struct {
    const char* separator;
    const char* line;
    QStringList pieces;
  } splits[] = {
    {"<TAB>", "a\tb\t\tc", {"a", "b", "", "c"}},
    {";", "a;b;", {"a", "b", ""}},
    {"::", "a::b:c", {"a", "b:c"}},
    {"x<TAB>", "1x\t2", {"1", "2"}},
    {";", "", {""}},
  };
  for (const auto& c : splits)
    EXPECT_EQ(SplitImportLine(QString::fromUtf8(c.line), SeparatorFromText(QString::fromUtf8(c.separator))), c.pieces)
      << c.line;

  // A CR becomes a blank, then blanks at the end go, then one pair of quotes. So a blank inside
  // the quotes survives, a blank in front stays and keeps the quotes behind it from being removed,
  // and a lone quote is no pair.
  const struct {
    const char* raw;
    const char* clean;
  } values[] = {
    {"Meier  ", "Meier"}, {"\"Meier\"", "Meier"}, {"\"Meier\"  \r", "Meier"}, {"\"Meier \"", "Meier "},
    {"a\rb", "a b"},      {"\"", "\""},           {"\"\"", ""},               {" \"x\"", " \"x\""},
  };
  for (const auto& c : values)
    EXPECT_EQ(CleanImportValue(QString::fromUtf8(c.raw)), QString::fromUtf8(c.clean)) << c.raw;

  // Titles have to match exactly, letter case included; -1 means that there is no such assignment.
  EXPECT_EQ(FindAssignment("Personalnummer"), 0);
  EXPECT_EQ(FindAssignment("Passwort"), 13);
  EXPECT_EQ(FindAssignment("Probezeitende"), 15);
  EXPECT_EQ(FindAssignment("passwort"), -1);
  EXPECT_EQ(FindAssignment(""), -1);
}

TEST(ImportDefinitionTest, TheFileHoldsExactly500BytesAndAnotherSizeIsRefused)
{
  QTemporaryDir folder;
  const QString path = folder.filePath("settigs.dat");
  ImportDefinition definition;
  // Sets both ends of each block. The file holds 100 assignments of 4 bytes, low byte first, and
  // then 100 flags of 1 byte, so assignment 99 lies at 4 * 99 = 396 and flag 99 at 400 + 99 = 499.
  definition.assignment[0] = 2;
  definition.assignment[1] = -1;
  definition.assignment[99] = 15;
  definition.import[0] = true;
  definition.import[99] = true;
  QString message;
  ASSERT_TRUE(SaveDefinitionFile(path, definition, &message));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  ASSERT_EQ(bytes.size(), 500);
  EXPECT_EQ(bytes.mid(0, 8), QByteArray::fromHex("02000000ffffffff"));
  EXPECT_EQ(bytes.mid(396, 4), QByteArray::fromHex("0f000000"));
  EXPECT_EQ(bytes.at(400), 1);
  EXPECT_EQ(bytes.at(401), 0);
  EXPECT_EQ(bytes.at(499), 1);

  ImportDefinition loaded;
  ASSERT_TRUE(LoadDefinitionFile(path, loaded, &message));
  EXPECT_EQ(loaded.assignment, definition.assignment);
  EXPECT_EQ(loaded.import, definition.import);

  // A missing file changes nothing and says nothing; a wrong size says so.
  ImportDefinition untouched = loaded;
  EXPECT_FALSE(LoadDefinitionFile(folder.filePath("none.dat"), untouched, &message));
  EXPECT_TRUE(message.isEmpty());
  // One byte short, one too many, and empty. Bytes of 1 would give other assignments than the
  // saved ones, so a partly loaded file would show.
  for (const int size : {499, 501, 0}) {
    QFile wrong(path);
    ASSERT_TRUE(wrong.open(QIODevice::WriteOnly | QIODevice::Truncate));
    wrong.write(QByteArray(size, '\1'));
    // Writes the buffered bytes out before the load opens the same path.
    wrong.close();
    EXPECT_FALSE(LoadDefinitionFile(path, untouched, &message)) << size;
    EXPECT_TRUE(message.contains("500")) << message.toStdString();
    EXPECT_EQ(untouched.assignment, definition.assignment);
  }
}

TEST_F(PersonImportTest, LinesBecomePersonsAndUsersAsTheColumnsSay)
{
  const ImportResult result = Import(
    "Nr;Name;Vorname;Login;Passwort;\n"                  // 1: the titles are a person too
    "4711;\"Meier\";Anna;ameier;geheim;\r\n"             // 2
    ";Schulz;;;pw2;31.12.2030\n"                         // 3: generated number, log-in by number
    "12;MEIER  ;anna;ameier;other;\n"                    // 4: the same person and user again
    "13;Alt;Otto;alt;pw;14.06.2024\n"                    // 5: has left
    "14;Heute;Ida;;;15.06.2024\n"                        // 6: leaves today, still here
    "15;Falsch;;;;31.02.2024\n"                          // 7: no real date
    "16;;Nur;;;\n"                                       // 8: no name
    "17;Kurz\n"                                          // 9: fewer columns
    "18;Lang;Eva;eva;pw;;extra;columns\n"                // 10: more columns
    "19;Meier Anna;;ameier2;pw3;\n");                    // 11: gains a second user
  ASSERT_EQ(result.status, ImportResult::Imported) << result.error.toStdString();
  EXPECT_EQ(Persons(), "1|Name Vorname|Nr|1|20240615|1|F\n"
                       "2|Meier Anna|4711|2|20240615|1|F\n"
                       "3|Schulz|P00001|3|20240615|1|F\n"
                       "4|Heute Ida|14|4|20240615|1|F\n"
                       "5|Kurz|17|5|20240615|1|F\n"
                       "6|Lang Eva|18|6|20240615|1|F");
  EXPECT_EQ(Users(), "Login|1|5|0|2|0|T\n"
                     "ameier|2|5|0|2|0|T\n"
                     "P00001|3|5|0|2|0|T\n"
                     "eva|6|5|0|2|0|T\n"
                     "ameier2|2|5|0|2|0|T");
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Password WHERE User='ameier' AND Password=PASSWORD('geheim')"), "1");
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Password WHERE Password LIKE '%geheim%'"), "0");
  EXPECT_EQ(result.personsCreated, 6);
  EXPECT_EQ(result.usersCreated, 5);
  ASSERT_EQ(result.refused.size(), 2u);
  EXPECT_EQ(result.refused[0].line, 7);
  EXPECT_TRUE(result.refused[0].reason.contains("31.02.2024"));
  EXPECT_EQ(result.refused[1].line, 8);
  const QString text = ImportResultText(result, "x");
  EXPECT_TRUE(text.startsWith("Import wurde abgeschlossen!")) << text.toStdString();
  EXPECT_TRUE(text.contains("6 Personen und 5 Benutzer")) << text.toStdString();
  EXPECT_TRUE(text.contains("Zeile 7:") && text.contains("Zeile 8: kein Name")) << text.toStdString();
  EXPECT_FALSE(text.contains("geheim"));
}

TEST_F(PersonImportTest, JoinedNumbersUnimportedColumnsAndTabs)
{
  // Two number columns give one number; a column not ticked (-1) and the
  // assignments stored nowhere are ignored.
  const ImportResult result =
    Import("A\t7\tBerg\tBonn\tx\n\tB\tTal\tKöln\ty\n", {IMPORT_PERSNR, IMPORT_PERSNR, IMPORT_NAME, IMPORT_TOWN, -1},
           false, "<TAB>");
  // Number pieces are joined in column order, A and 7 to A7. In the second line the first piece is
  // empty and the generated P00001 takes its place, which gives P00001B. Without log-in and
  // password there are no users.
  ASSERT_EQ(result.status, ImportResult::Imported);
  EXPECT_EQ(Persons(), "1|Berg|A7|1|20240615|1|F\n2|Tal|P00001B|2|20240615|1|F");
  EXPECT_EQ(Users(), "");
}

TEST_F(PersonImportTest, LongLinesAndWindows1252AreReadWhole)
{
  // The filler pushes the names more than 2000 characters into the line, so a reader that cut long
  // lines would lose them.
  const QString filler(2000, QLatin1Char('x'));
  QByteArray bytes = ToCp1252(filler + ";Müller;Jörg\n");
  bytes += ToCp1252("x;Weiß;\n");
  const ImportResult result = Import(bytes, {-1, IMPORT_NAME, IMPORT_FIRSTNAME});
  ASSERT_EQ(result.status, ImportResult::Imported);
  // No column is assigned to the number, so PersNr stays empty and none is generated. The empty
  // first name adds no blank behind Weiß.
  EXPECT_EQ(Persons(), "1|Müller Jörg||1|20240615|1|F\n2|Weiß||2|20240615|1|F");
  // UTF-8 stays UTF-8; a name too long for its column is refused, not cut.
  const ImportResult utf8 = Import(QString("x;Groß;\nx;%1;\n").arg(QString(31, 'L')).toUtf8(),
                                   {-1, IMPORT_NAME, IMPORT_FIRSTNAME});
  // The first import used file numbers 1 and 2, so this person is number 3.
  EXPECT_EQ(Scalar("SELECT Name FROM PersStam WHERE FileNr=3"), "Groß");
  ASSERT_EQ(utf8.refused.size(), 1u);
  EXPECT_EQ(utf8.refused[0].line, 2);
}

TEST_F(PersonImportTest, NewFileNumbersLieAboveEveryNumberAndCardAndReplacingEmptiesTheSixTables)
{
  CreateTables();
  // The next number has to pass the highest file number 7, the highest card 40 and the stored 9,
  // so it is 41. Cards have to be compared as numbers, since '5' sorts above '40' as text.
  Exec("INSERT INTO PersStam (FileNr, Name, CardNr) VALUES (3, 'Alt', '40'), (7, 'Anders', '5')");
  Exec("INSERT INTO GeneralOptions (id, buffer) VALUES ('LastFileNr', '9')");
  for (const char* table : {"CompGrp", "FltGrp", "Deps", "Cost"})
    Exec(QStringLiteral("INSERT INTO %1 (Name) VALUES ('alt')").arg(QString::fromLatin1(table)));
  Exec("INSERT INTO Password (User) VALUES ('alt')");

  ASSERT_EQ(Import("1;Neu;;;;\n2;ALT ;;;;\n").status, ImportResult::Imported);
  // ALT with its blank is the existing Alt, so only Neu adds a row.
  EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(FileNr ORDER BY rec_num) FROM PersStam"), "3,7,41");
  EXPECT_EQ(Scalar("SELECT buffer FROM GeneralOptions WHERE id='LastFileNr'"), "41");

  // Replacing empties the persons but keeps LastFileNr, so counting goes on from 41 and the file
  // numbers of deleted persons are not given out again.
  ASSERT_EQ(Import("1;Neu;;neu;pw;\n", kColumns, true).status, ImportResult::Imported);
  EXPECT_EQ(Persons(), "42|Neu|1|42|20240615|1|F");
  EXPECT_EQ(Users(), "neu|42|5|0|2|0|T");
  for (const char* table : {"CompGrp", "FltGrp", "Deps", "Cost"})
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(table))), "0") << table;
}

TEST_F(PersonImportTest, AFileThatDoesNotOpenOrNoSeparatorEmptiesNothing)
{
  CreateTables();
  Exec("INSERT INTO PersStam (FileNr, Name) VALUES (1, 'Bleibt')");
  // Built by hand, because Import would create the file first. With replaceData set, emptying the
  // tables too early would lose the row Bleibt.
  ImportRequest request;
  request.path = folder.filePath("none.csv");
  request.separator = ";";
  request.columnAssignments = kColumns;
  request.replaceData = true;
  request.today = GetToday();
  ImportResult result = ImportPersons(request);
  EXPECT_EQ(result.status, ImportResult::FileNotOpened);
  EXPECT_TRUE(ImportResultText(result, request.path).contains("none.csv"));

  // This file opens, but the empty separator has to stop the import before anything is deleted.
  result = Import("1;Neu;;;;\n", kColumns, true, "");
  EXPECT_EQ(result.status, ImportResult::NoSeparator);
  EXPECT_TRUE(ImportResultText(result, "").contains("keine Daten importiert"));
  EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(Name) FROM PersStam"), "Bleibt");
}

TEST_F(PersonImportTest, ThousandsOfPersonsGoInOneTransactionAndACancelKeepsNothing)
{
  CreateTables();
  Exec("INSERT INTO PersStam (FileNr, Name) VALUES (1, 'Bleibt')");
  QByteArray bytes;
  for (int person = 1; person <= 3000; ++person)
    bytes += QStringLiteral("%1;Person %1;;;;\n").arg(person).toLatin1();
  int calls = 0;
  // done rises by one with each call, and the total does not count the end of the last line as
  // another line. The first false comes at 2500.
  progress = [&calls](int done, int total) {
    EXPECT_EQ(total, 3000);
    EXPECT_EQ(done, ++calls);
    return done < 2500;
  };
  const ImportResult cancelled = Import(bytes, kColumns, true);
  EXPECT_EQ(cancelled.status, ImportResult::Cancelled);
  EXPECT_EQ(cancelled.personsCreated, 0);
  EXPECT_TRUE(ImportResultText(cancelled, "").contains("keine Daten importiert"));
  // Emptying the table belongs to the same transaction, so the cancel brings the old row back too.
  EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(Name) FROM PersStam"), "Bleibt");

  // The old callback would cancel again, and its running count would no longer match.
  progress = nullptr;
  const ImportResult done = Import(bytes, kColumns, true);
  ASSERT_EQ(done.status, ImportResult::Imported);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM PersStam"), "3000");
  // The deleted person 1 still counts, so numbering starts at 2. A counter kept from the cancelled
  // run would have pushed it far higher.
  EXPECT_EQ(Scalar("SELECT MIN(FileNr) FROM PersStam"), "2");
}

TEST_F(PersonImportTest, AConnectionKilledMidFileLeavesTheTablesUnchangedAndSaysSo)
{
  CreateTables();
  Exec("INSERT INTO PersStam (FileNr, Name) VALUES (1, 'Bleibt')");
  Exec("INSERT INTO Password (User) VALUES ('bleibt')");
  CDatabase other;
  // A second session is needed to end the one that is busy with the import.
  ASSERT_TRUE(other.Open(TestConnectionString(DatabaseName())));
  const QString session = SessionId(theDatabase);
  QByteArray bytes;
  // A password without a log-in gives each person a user as well, so the import has work in both
  // tables when the connection goes.
  for (int person = 1; person <= 200; ++person)
    bytes += QStringLiteral("%1;Person %1;;;pw;\n").arg(person).toLatin1();
  progress = [&](int done, int) {
    if (done == 100) {
      EXPECT_TRUE(other.Execute("KILL CONNECTION " + session));
    }
    // Never asks for a cancel, so the failure can come only from the lost connection.
    return true;
  };
  const ImportResult result = Import(bytes, kColumns, true);
  EXPECT_EQ(result.status, ImportResult::Failed);
  EXPECT_TRUE(ImportResultText(result, "").contains("keine Daten importiert"));
  // The server rolls back the open transaction of a killed session, which restores the deleted
  // rows and drops the new ones.
  EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(Name) FROM PersStam"), "Bleibt");
  EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(User) FROM Password"), "bleibt");
}
