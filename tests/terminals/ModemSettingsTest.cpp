/*
 * Checks the modem settings record: fields of 30 bytes in a record of 450, read from and written
 * to modem.set. Texts go in through SetText and come back as text, raw bytes, number or command,
 * so the tests can compare the settings object with the bytes on disk. Load lays a file over the
 * bytes already in the object, which is why the order of SetText, Load and Save matters. The last
 * two tests cover where the file lies; they change the environment or the shared TermShell and
 * undo that at their end.
 */
#include "platform/Folders.h"
#include "platform/Profile.h"
#include "terminals/ModemSettings.h"
#include "terminals/TermShell.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
using M = CModemSettings;

QByteArray ReadAll(const QString& path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes)
{
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// A record with the texts in their fields, zero bytes elsewhere.
M Settings(std::initializer_list<std::pair<M::Field, const char*>> texts)
{
  // A new record is all zero bytes, so fields that are not named read as empty texts.
  M settings;
  for (const auto& [field, text] : texts)
    settings.SetText(field, QString::fromLatin1(text));
  return settings;
}

// The folder is new for each test, so Path() names a file that does not exist until the test
// writes it.
class ModemSettingsTest : public ::testing::Test {
protected:
  QTemporaryDir folder;
  QString Path() const { return folder.filePath(QStringLiteral("modem.set")); }
};
} // namespace

TEST_F(ModemSettingsTest, StoringKeepsReservedBytesAndTheBytesAfterEachZero)
{
  QByteArray odd(M::kRecordSize, '\0');
  for (int i = 0; i < M::kRecordSize; ++i)
    odd[i] = static_cast<char>(QRandomGenerator::global()->bounded(1, 256));
  WriteAll(Path(), odd);

  M settings;
  ASSERT_TRUE(settings.Load(Path()));
  // Set after Load, which would otherwise write the file's bytes over the new texts.
  settings.SetText(M::Init1, QStringLiteral("ATZ^M"));
  settings.SetText(M::HangUp, QStringLiteral("ATH\u00e4"));
  ASSERT_TRUE(settings.Save(Path()));

  QByteArray expected = odd;
  expected.replace(0, 6, QByteArray("ATZ^M\0", 6));
  // The umlaut takes one byte, so 4 characters and a zero change bytes 180 to 184; the other 25 of
  // the field stay as they were.
  expected.replace(180, 5, QByteArray("ATH\xe4\0", 5));
  EXPECT_EQ(ReadAll(Path()), expected);
  M reread;
  ASSERT_TRUE(reread.Load(Path()));
  EXPECT_EQ(reread.Text(M::HangUp), QStringLiteral("ATH\u00e4"));
}

TEST_F(ModemSettingsTest, ATypedTextIsStoredAsItsFirst28Characters)
{
  M settings;
  settings.SetText(M::DialPrefix, QString(40, QLatin1Char('x')));
  settings.SetText(M::DialSuffix, QStringLiteral("S"));
  EXPECT_EQ(settings.Text(M::DialPrefix), QString(28, QLatin1Char('x')));
  // DialPrefix starts at byte 90, three fields of 30 in. Bytes 28 and 29 of the field stay zero,
  // so a stored text always has its end.
  EXPECT_EQ(settings.Bytes().mid(90, 30), QByteArray(28, 'x') + QByteArray(2, '\0'));
  EXPECT_EQ(settings.Text(M::DialSuffix), "S");
}

TEST_F(ModemSettingsTest, ShortMissingAndUnterminatedFiles)
{
  M settings = Settings({{M::Init1, "keep"}, {M::RetryCount, "3"}});
  EXPECT_FALSE(settings.Load(Path()));
  // A failed Load leaves the earlier texts alone.
  EXPECT_EQ(settings.Text(M::Init1), "keep");

  WriteAll(Path(), QByteArray("AT&F", 4));
  ASSERT_TRUE(settings.Load(Path()));
  EXPECT_EQ(settings.Text(M::Init1), "AT&F"); // the old zero byte after "keep" ends it
  // The file's 4 bytes do not reach RetryCount, which keeps its value.
  EXPECT_EQ(settings.Number(M::RetryCount), 3);

  // 60 and 390 bytes make up the 450 of the record; the 20 bytes of C behind them must be ignored.
  WriteAll(Path(), QByteArray(60, 'A') + QByteArray(390, 'B') + QByteArray(20, 'C'));
  ASSERT_TRUE(settings.Load(Path()));
  EXPECT_EQ(settings.Raw(M::Init1), QByteArray(30, 'A'));
  EXPECT_EQ(settings.Raw(M::EscapeSequence), QByteArray(30, 'B'));
  EXPECT_EQ(settings.Bytes().size(), M::kRecordSize);
}

TEST_F(ModemSettingsTest, NumbersAreReadAsAtoiReadsThem)
{
  const struct {
    const char* text;
    int value;
  } cases[] = {{"2", 2}, {"", 0}, {"  45s", 45}, {"abc", 0}, {"-3", -3}, {"12 7", 12}};
  // Reading skips leading blanks and stops at the first character that is no digit, so "  45s"
  // gives 45 and "12 7" gives 12; a text without a number gives 0.
  for (const auto& c : cases)
    EXPECT_EQ(Settings({{M::ConnectTimeout, c.text}}).Number(M::ConnectTimeout), c.value) << c.text;
}

TEST_F(ModemSettingsTest, CommandsEndAtTheFirstCaretMWhereTheRuleApplies)
{
  const struct {
    M::Field field;
    const char* stored;
    QByteArray sent;
    bool empty;
  } cases[] = {
    {M::Init1, "ATZ^M", "ATZ\r", false},          {M::Init2, "AT^MZ^M", "AT\r", false},
    {M::Init3, " ATX", " ATX", true},             {M::Init1, "", "", true},
    {M::DialSuffix, "^M", "\r", false},           {M::HangUp, "ATH0^m", "ATH0^m", false},
    {M::HangUp, "ATH^", "ATH^", false},           {M::DialPrefix, "AT^M", "AT^M", false},
    {M::DialCommand, "DT^M", "DT^M", false},      {M::EscapeSequence, "+++^M", "+++^M", false},
  };
  // What follows the first ^M is dropped: "AT^MZ^M" is sent as AT and a carriage return. Prefix,
  // dial command and escape sequence keep the two characters, and a small m does not count. A
  // leading blank makes a command count as empty, though Command still returns its text.
  for (const auto& c : cases) {
    const M settings = Settings({{c.field, c.stored}});
    EXPECT_EQ(settings.Command(c.field), c.sent) << c.stored;
    EXPECT_EQ(settings.IsEmptyCommand(c.field), c.empty) << c.stored;
  }
}

TEST_F(ModemSettingsTest, TheDialStringJoinsPrefixCommandNumberAndSuffix)
{
  const M settings = Settings({{M::DialPrefix, "AT"}, {M::DialCommand, "DT"}, {M::DialSuffix, "^M"}});
  const struct {
    const char* telephon;
    QByteArray dial;
  } cases[] = {
    {"4711 Zentrale", "ATDT4711\r"}, {"4711", "ATDT4711\r"}, {" 0815 x", "ATDT 0815\r"}, {"", "ATDT\r"}};
  // The number is cut at the first blank after it has begun; a blank in front stays, so " 0815 x"
  // dials " 0815". An empty number still gives prefix, command and suffix.
  for (const auto& c : cases)
    EXPECT_EQ(settings.DialString(c.telephon), c.dial) << c.telephon;
}

TEST_F(ModemSettingsTest, TheDataFolderIsASettingWithTheProgramsDataFolderAsDefault)
{
  QTemporaryDir config;
  setenv("QUORVALIS_CONFIG_DIR", qPrintable(config.path()), 1);
  EXPECT_EQ(ModemSettingsPath(), DefaultDataFolder() + "/db/modem.set");
  ApplicationProfile()->setValue("Folders/DataFiles", folder.path());
  // The new setting counts at the next call, so the path is not kept from the first one.
  EXPECT_EQ(ModemSettingsPath(), folder.path() + "/db/modem.set");
  unsetenv("QUORVALIS_CONFIG_DIR");
}

TEST_F(ModemSettingsTest, TheFileLiesInTheDbFolderOfTheDataFolder)
{
  TermShell().dataFolder = [this] { return folder.path(); };
  EXPECT_EQ(ModemSettingsPath(), folder.path() + "/db/modem.set");
  // The temporary folder has no db folder yet, so Save has to make it. One text is enough for a
  // record of full size.
  EXPECT_TRUE(Settings({{M::Init1, "ATZ"}}).Save(ModemSettingsPath()));
  EXPECT_EQ(ReadAll(ModemSettingsPath()).size(), M::kRecordSize);
  // The function set above points to this fixture and must not outlive it.
  TermShell() = {};
}
