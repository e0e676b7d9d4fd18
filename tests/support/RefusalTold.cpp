/*
 * Carries out one refused store and checks both places that must tell of it, the last message box
 * and the journal. The journal mark and the message script are set up before the action runs.
 */
#include "support/RefusalTold.h"

#include "support/AccountWithout.h"
#include "support/JournalMark.h"
#include "support/MessageScript.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

void ExpectRefusalTold(const RefusedStore& store)
{
  // Declared first and so destroyed last: the right stays taken until the checks are over.
  std::optional<AccountWithout> account;
  if (store.taken)
    account.emplace(QStringList{QString::fromLatin1(store.taken)});
  const JournalMark journal;
  MessageScript messages;
  for (const int answer : store.answers)
    messages.Expect(answer);
  store.act();
  // Stops here on a wrong count, since the box is read from the end of the list; answers must
  // therefore hold at least one entry.
  ASSERT_EQ(messages.Shown().size(), store.answers.size());
  const MessageRequest& box = messages.Shown().back();
  EXPECT_EQ(box.text.toStdString(),
            std::string(store.unstored) + " Der Datenbankserver hat das Speichern abgelehnt; der Grund steht im Journal.");
  EXPECT_EQ(box.title, QStringLiteral("Fehler"));
  const QStringList lines = journal.NewLines();
  const QStringList refusals = lines.filter(QStringLiteral("der Datenbankserver lehnte ab"));
  ASSERT_EQ(refusals.size(), 1) << lines.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(refusals[0].contains(QLatin1String("Nicht gespeichert, der Datenbankserver lehnte ab: "))
              && refusals[0].contains(QLatin1String(store.reason)))
      << refusals[0].toStdString();
}
