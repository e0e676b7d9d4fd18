/*
 * Checks the lookup of interface texts by key in the StaticID table. The language comes from the
 * global g_nLanguage at the moment a CLangText is made, and Lookup replaces the key in its
 * argument by the text. Answers outlive the single object and are dropped when the table is
 * written through CDbTable.
 */
#include "common/data/DbTable.h"
#include "common/data/Globals.h"
#include "common/data/LangText.h"
#include "common/data/TableColumns.h"
#include "support/TestDatabase.h"

class LangTextTest : public DbTest {
protected:
  // The language is a global, so it is set back for the tests that follow.
  void TearDown() override { g_nLanguage = 0; }

  // Rows are written through the table object, as the text editor does.
  static void AddText(const QStringList& texts)
  {
    CDbTable table;
    ASSERT_TRUE(OpenOrCreateTable(table, QStringLiteral("StaticID")));
    ASSERT_TRUE(table.Append());
    // The position of a text selects its column: the key first, then language 0 in Text and
    // languages 1 to 5 after it. A shorter list leaves the remaining columns unset.
    const QStringList columns{"ID", "Text", "Lang1", "Lang2", "Lang3", "Lang4", "Lang5"};
    for (int i = 0; i < texts.size(); ++i)
      table.SetField(texts[i], columns[i]);
  }

  // The language must be set before the object is constructed. Returns whether the key was found
  // together with the text, which is still the key if nothing replaced it.
  static std::pair<bool, QString> Lookup(int language, const QString& key)
  {
    g_nLanguage = language;
    CLangText texts;
    QString text = key;
    const bool found = texts.Lookup(text);
    return {found, text};
  }
};

TEST_F(LangTextTest, KeysGiveTheTextOfTheCurrentLanguage)
{
  AddText({"ID000001", "Speichern   ", "Save", "Enregistrer", "", "Salvar", "Guardar"});
  AddText({"ID000002", "Übernehmen und schließen", "Apply", "Größe ändern"});
  // Trailing blanks are cut, and keys match in either case. An empty translation counts as found
  // and gives an empty text. Languages outside 0 to 5 also report found but leave the key in
  // place.
  const struct {
    int language;
    const char* key;
    bool found;
    const char* text;
  } cases[] = {
    {0, "ID000001", true, "Speichern"},
    {1, "id000001", true, "Save"},
    {3, "ID000001", true, ""},
    {5, "ID000001", true, "Guardar"},
    {6, "ID000001", true, "ID000001"},
    {-1, "ID000001", true, "ID000001"},
    {0, "ID000999", false, "ID000999"},
    {0, "ID000002", true, "Übernehmen und schließen"},
    {2, "ID000002", true, "Größe ändern"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Lookup(c.language, c.key), std::make_pair(c.found, QString::fromUtf8(c.text)))
        << c.language << " " << c.key;
}

TEST_F(LangTextTest, UmlautsAreStoredAsSingleCharacters)
{
  AddText({"ID000002", "Übernehmen"});
  // DC is Ü in one byte, as in Latin-1; UTF-8 bytes taken for characters would give C39C and a
  // length of 11.
  EXPECT_EQ(Scalar("SELECT HEX(text) FROM staticid"), "DC6265726E65686D656E");
  EXPECT_EQ(Scalar("SELECT CHAR_LENGTH(text) FROM staticid"), "10");
}

TEST_F(LangTextTest, TheLanguageIsTakenWhenTheObjectIsMade)
{
  AddText({"ID000001", "Speichern", "Save"});
  g_nLanguage = 1;
  CLangText texts;
  g_nLanguage = 0;
  QString text = "ID000001";
  EXPECT_TRUE(texts.Lookup(text));
  EXPECT_EQ(text, "Save");
}

TEST_F(LangTextTest, WithoutTheTableNothingIsFound)
{
  EXPECT_EQ(Lookup(0, "ID000001"), std::make_pair(false, QStringLiteral("ID000001")));
  EXPECT_EQ(Lookup(2, "BBOK"), std::make_pair(false, QStringLiteral("BBOK")));
}

TEST_F(LangTextTest, AnswersAreKeptPerLanguageUntilTheTableChanges)
{
  AddText({"ID000001", "Speichern", "Save"});
  EXPECT_EQ(Lookup(0, "ID000001"), std::make_pair(true, QStringLiteral("Speichern")));
  EXPECT_EQ(Lookup(0, "ID000404"), std::make_pair(false, QStringLiteral("ID000404")));
  // Counting statements shows that the repeated lookups below, a hit and a miss, are answered
  // without asking the server, although each one makes a new CLangText.
  const quint64 before = theDatabase.StatementCount();
  EXPECT_EQ(Lookup(0, "ID000001"), std::make_pair(true, QStringLiteral("Speichern")));
  EXPECT_EQ(Lookup(0, "ID000404"), std::make_pair(false, QStringLiteral("ID000404")));
  EXPECT_EQ(theDatabase.StatementCount(), before);
  EXPECT_EQ(Lookup(1, "ID000001"), std::make_pair(true, QStringLiteral("Save")));

  CDbTable table;
  ASSERT_TRUE(table.Open("StaticID"));
  ASSERT_TRUE(table.Seek("ID000001"));
  // Writing the field drops the kept answers, so the next lookup reads the new text.
  table.SetField("Sichern", "Text");
  EXPECT_EQ(Lookup(0, "ID000001"), std::make_pair(true, QStringLiteral("Sichern")));
  AddText({"ID000404", "Neu"});
  // The kept miss is dropped as well when a row is appended; otherwise the new key would stay
  // unfound.
  EXPECT_EQ(Lookup(0, "ID000404"), std::make_pair(true, QStringLiteral("Neu")));
}
