/*
 * Checks how a message box is answered when nobody can press a button: by a script, by its default
 * button in unattended mode, or by failing the test if neither was arranged. MessageScript and
 * UnhookedPrompts work by their lifetime, so the scope in which they stand decides what
 * ShowMessage does.
 */
#include "platform/Journal.h"
#include "platform/MessageBox.h"
#include "support/MessageScript.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest-spi.h>

TEST(MessageBox, ScriptedAnswersAndRecordedBoxes)
{
  MessageScript script;
  script.Expect(IDNO, QStringLiteral("gelöscht"));
  EXPECT_EQ(ShowMessage(QStringLiteral("Soll der Eintrag wirklich gelöscht werden?"), MB_YESNO | MB_ICONQUESTION), IDNO);
  ASSERT_EQ(script.Shown().size(), 1u);
  EXPECT_EQ(script.Shown()[0].title, ApplicationTitle());
  // Buttons() leaves out the icon that was part of the style.
  EXPECT_EQ(script.Shown()[0].Buttons(), unsigned(MB_YESNO));
}

TEST(MessageBox, DefaultAnswerFollowsButtonsAndDefaultButton)
{
  const struct {
    unsigned style;
    int answer;
  } cases[] = {
    {MB_OK, IDOK},
    {MB_YESNO, IDYES},
    {MB_YESNO | MB_DEFBUTTON2, IDNO},
    {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
    {MB_OKCANCEL | MB_DEFBUTTON3, IDCANCEL}, // past the last button: the last
    {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
  };
  for (const auto& c : cases)
    EXPECT_EQ((MessageRequest{QString(), QString(), c.style}.DefaultAnswer()), c.answer) << c.style;
}

TEST(MessageBox, UnattendedBoxGoesToTheJournalAndNeverBlocks)
{
  QTemporaryDir dir;
  const QString previous = QDir::currentPath();
  QDir::setCurrent(dir.path());
  // Lifts the hook that fails a test on a box without a script, so the call gets as far as the
  // unattended answer.
  UnhookedPrompts seam;
  SetUnattended(true);
  EXPECT_EQ(ShowMessage(QStringLiteral("Terminal 3 antwortet nicht"), MB_RETRYCANCEL | MB_DEFBUTTON2), IDCANCEL);
  SetUnattended(false);
  QFile journal(JournalPath());
  ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
  EXPECT_TRUE(journal.readAll().contains("Terminal 3 antwortet nicht"));
  // Back to the old folder before the temporary one is deleted.
  QDir::setCurrent(previous);
}

namespace {
QString AskForAFile()
{
  FileDialogRequest request;
  request.title = QStringLiteral("Datei laden");
  return AskFileName(request);
}
} // namespace

TEST(MessageBox, PromptsOutsideAScriptFailTheTest)
{
  // Exactly one failure may occur, so the inner comparison has to hold: the box reports the
  // failure and still returns its default answer.
  EXPECT_NONFATAL_FAILURE(EXPECT_EQ(ShowMessage(QStringLiteral("Nicht erwartet"), MB_YESNO | MB_DEFBUTTON2), IDNO),
                          "message box without a script: \"Nicht erwartet\"");
  EXPECT_NONFATAL_FAILURE(EXPECT_EQ(AskForAFile(), QString()),
                          "file dialog without a script: \"Datei laden\"");
  {
    MessageScript script;  // its end brings the failing hook back
  }
  EXPECT_NONFATAL_FAILURE(ShowMessage(QStringLiteral("Danach")), "Danach");
}
