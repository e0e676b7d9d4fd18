/*
 * Fills a column-wise personnel list. The staff table is read in the chosen order, its codes are
 * turned into names through tables read beforehand, and persons the person selector does not offer
 * are dropped by file number. The columns must be added before the rows, since a row appends one
 * text to each of the seven columns by index. When the staff query fails, the headings stand
 * without rows and the document still counts as built.
 */
#include "overviews/PersDoc.h"

#include "common/data/Database.h"
#include "common/data/PersonSelector.h"
#include "common/format/DateUtil.h"
#include "common/format/TextUtil.h"
#include "common/gui/WaitCursor.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace {
constexpr int kTerminalTextLength = 20;

QString Text(const std::optional<QString>& value) { return value ? value->trimmed() : QString(); }

// Codes stand as numbers in one table and as text in another: "05" and "5"
// are one code.
QString CodeKey(const QString& code)
{
  const QString key = code.trimmed();
  bool number = false;
  const int value = key.toInt(&number);
  // A code that is not a plain number keeps its text, so "A5" matches only "A5"; an empty code
  // stays empty.
  return number ? QString::number(value) : key;
}

// The names of a code table by code, the first row of a code winning. A
// table that cannot be read gives no names: its column stays empty.
QHash<QString, QString> CodeNames(const QString& table)
{
  QHash<QString, QString> names;
  Snapshot rows;
  // Sorting by rec_num settles which row is the first of a code, as the loop keeps the name
  // already stored.
  if (!theDatabase.Query(QStringLiteral("SELECT code, name FROM ") + table + QStringLiteral(" ORDER BY rec_num"), rows))
    return names;
  for (const auto& row : rows.rows) {
    const QString key = CodeKey(Text(row[0]));
    if (!names.contains(key))
      names.insert(key, Text(row[1]));
  }
  return names;
}

// What the terminal column shows for a person's terminal code.
QString TerminalText(const QString& code, const QHash<QString, QString>& terminals)
{
  const int number = LeadingInt(code);
  QString text = number == 0 ? QStringLiteral("alle") : code.trimmed();
  // A name found for the number wins, even over "alle" for number 0. A number without an entry
  // shows the code itself.
  const auto found = terminals.constFind(QString::number(number));
  if (found != terminals.constEnd())
    text = *found;
  return text.left(kTerminalTextLength);
}

// Returns one of three fixed column names, because the result is joined into the SQL text, where a
// column name cannot be a bound value.
QString OrderColumn(CPersDoc::Order order)
{
  switch (order) {
  case CPersDoc::ByCardNumber:
    return QStringLiteral("cardnr");
  case CPersDoc::ByFileNumber:
    return QStringLiteral("filenr");
  default:
    return QStringLiteral("name");
  }
}
} // namespace

CPersDoc::Order PersonnelOrder()
{
  QFile file(QStringLiteral("perstest.tst"));
  if (!file.open(QIODevice::ReadOnly))
    return CPersDoc::ByName;
  const QStringList words =
    QString::fromLatin1(file.read(256)).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
  if (words.isEmpty())
    return CPersDoc::ByName;
  switch (LeadingInt(words.first())) {
  case 1:
    return CPersDoc::ByCardNumber;
  case 0:
  case 2:
    return CPersDoc::ByFileNumber;
  default:
    return CPersDoc::ByName;
  }
}

bool CPersDoc::OnNewDocument()
{
  // BuildOverview() returns 1 on a failed query too, so the document opens in that case as well.
  return BuildOverview() == 1;
}

int CPersDoc::BuildOverview()
{
  WaitCursor wait;
  m_header.m_strTitle = QStringLiteral("Personalübersicht");
  m_header.m_strDateLine = QStringLiteral("Datum: ") + DateToDisplay(GetToday());
  const Order order = PersonnelOrder();
  // This order fixes the indexes 0 to 6 that the row loop writes to. Width 0 keeps the cost centre
  // in the document but off the page.
  AddColumn(QStringLiteral("Name"), QString(), 30);
  AddColumn(QStringLiteral("Personal-Nr."), QString(), 12);
  AddColumn(QStringLiteral("Karten-Nr."), QString(), 12);
  AddColumn(QStringLiteral("Abteilung"), QString(), 20);
  AddColumn(QStringLiteral("Kostenstelle"), QString(), 0);
  AddColumn(QStringLiteral("Zeitgruppe"), QString(), 20);
  AddColumn(QStringLiteral("Terminal"), QString(), 10);
  m_nLastColumn = m_nColumns - 1;

  Snapshot persons;
  if (!theDatabase.Query(QStringLiteral("SELECT name, persnr, cardnr, filenr, dptmt, cost, time1, free6 FROM PersStam"
                                        " ORDER BY ")
                           + OrderColumn(order),
                         persons))
    return 1;
  const QHash<QString, QString> departments = CodeNames(QStringLiteral("Deps"));
  const QHash<QString, QString> costCentres = CodeNames(QStringLiteral("Cost"));
  const QHash<QString, QString> timeGroups = CodeNames(QStringLiteral("Departm"));
  const QHash<QString, QString> terminals = CodeNames(QStringLiteral("TermDef"));
  // The persons the user may see, by number: two of one name stay apart.
  QSet<QString> visible;
  for (const PersonEntry& entry : SelectorPersons())
    visible.insert(entry.fileNr.trimmed());

  for (const auto& row : persons.rows) {
    // The filter goes by file number, row[3], which has no column of its own; both sides are
    // trimmed so that padding does not hide a person.
    if (!visible.contains(Text(row[3])))
      continue;
    m_columns[0] << Text(row[0]);
    m_columns[1] << Text(row[1]);
    m_columns[2] << Text(row[2]);
    // An unknown code gives an empty text that is still appended; skipping it would shift the
    // column against the others.
    m_columns[3] << departments.value(CodeKey(Text(row[4])));
    m_columns[4] << costCentres.value(CodeKey(Text(row[5])));
    m_columns[5] << timeGroups.value(CodeKey(Text(row[6])));
    m_columns[6] << TerminalText(Text(row[7]), terminals);
  }
  return 1;
}
