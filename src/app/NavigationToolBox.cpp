/*
 * Builds the toolbox's four pages at construction and turns each click into a stored record and a
 * signal. OnCreate adds the pages first, then fills the last three from database tables. All
 * buttons are made by AddButton, which binds page, position and label into the click handler.
 * OnButtonClicked stores these three before it emits ToolClicked, so that the receiver can read
 * them during the signal.
 */
#include "app/NavigationToolBox.h"

#include "common/data/DbTable.h"
#include "common/format/TextUtil.h"

#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int kReportImage = 3;
constexpr int kExportImage = 4;
constexpr int kNoImage = -1;

// The toolbox's 16 x 16 images by number.
QIcon ToolImage(const QStyle* style, int image)
{
  static const QStyle::StandardPixmap images[] = {
    QStyle::SP_FileDialogDetailedView, QStyle::SP_FileDialogInfoView, QStyle::SP_FileDialogListView,
    QStyle::SP_FileIcon,               QStyle::SP_DialogSaveButton,   QStyle::SP_FileDialogContentsView,
    QStyle::SP_DirIcon,                QStyle::SP_ComputerIcon,       QStyle::SP_DriveNetIcon,
    QStyle::SP_MessageBoxInformation,
  };
  // The ten images cover the digits 0 to 9 that AddStatistics may pass; kNoImage falls outside and
  // gives an empty icon.
  if (image < 0 || image >= int(std::size(images)))
    return {};
  return style->standardIcon(images[image]);
}

QString Trimmed(CDbTable& table, const char* column)
{
  return CutTrailingBlanks(table.GetField(QString::fromLatin1(column)));
}
} // namespace

CNavigationToolBox::CNavigationToolBox(QWidget* parent)
    : QToolBox(parent)
{
  OnCreate();
}

void CNavigationToolBox::OnCreate()
{
  // The order of the AddPage calls must follow the ToolBoxPage values, because addItem numbers the
  // pages as they come.
  AddPage(QStringLiteral("Arbeitszeitregelungen"),
          {QStringLiteral("Tagesplan"), QStringLiteral("Schichtplan"), QStringLiteral("Periodenplan"),
           QStringLiteral("Zeitgruppe")});
  AddPage(QStringLiteral("Auswertungen"),
          {QStringLiteral("Monatsliste"), QStringLiteral("Urlaubsliste"), QStringLiteral("Arbeitszeitübersicht"),
           QStringLiteral("Abnormitäten")});
  AddPage(QStringLiteral("Statistiken"), {});
  AddPage(QStringLiteral("Datenexport"), {});
  AddReports();
  AddStatistics();
  AddExportDefinitions();
}

void CNavigationToolBox::AddPage(const QString& caption, const QStringList& fixedLabels)
{
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(0);
  // The stretch stays the last item and pushes the buttons to the top; AddButton counts on it.
  layout->addStretch();
  const int index = addItem(page, caption);
  for (int button = 0; button < fixedLabels.size(); ++button)
    AddButton(index, fixedLabels[button], button);
}

void CNavigationToolBox::AddButton(int page, const QString& label, int image)
{
  auto* layout = static_cast<QVBoxLayout*>(widget(page)->layout());
  // With only the stretch in the layout count() is 1, so the first button gets number 0. After the
  // four fixed evaluations the first report gets 4, the number from which OnToolBoxLink treats
  // buttons as reports.
  const int button = layout->count() - 1; // before the closing stretch
  auto* tool = new QToolButton;
  tool->setText(label);
  tool->setIcon(ToolImage(style(), image));
  tool->setIconSize(QSize(16, 16));
  tool->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  tool->setAutoRaise(true);
  tool->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  connect(tool, &QToolButton::clicked, this, [this, page, button, label] { OnButtonClicked(page, button, label); });
  layout->insertWidget(button, tool);
}

// An empty page says so on a button that cannot be clicked: it would run
// nothing.
void CNavigationToolBox::AddPlaceholder(int page, const QString& label, int image)
{
  AddButton(page, label, image);
  // The button just added is the last child of the page.
  QToolButton* placeholder = Buttons(page).last();
  placeholder->setEnabled(false);
  placeholder->setToolTip(label);
}

QList<QToolButton*> CNavigationToolBox::Buttons(int page) const
{
  return widget(page)->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly);
}

void CNavigationToolBox::AddReports()
{
  CDbTable reports;
  // No placeholder is needed when there are no reports, since the page already has its fixed
  // buttons.
  if (!reports.Open(QStringLiteral("Report"))
      || !reports.Query(QStringLiteral("select * from report where reptype=\"r\" order by name"), true))
    return;
  for (bool row = reports.First(); row; row = reports.Next())
    AddButton(TOOLBOX_EVALUATIONS, Trimmed(reports, "Name"), kReportImage);
}

// Internal statistics (SepLines not 0) are left out. A stored name is one
// character, the orientation digit and the name shown.
void CNavigationToolBox::AddStatistics()
{
  CDbTable statistics;
  bool rows = false;
  if (statistics.Open(QStringLiteral("Statistic"))) {
    for (bool row = statistics.First(); row; row = statistics.Next()) {
      rows = true;
      if (statistics.GetField(QStringLiteral("SepLines")).trimmed().toInt() != 0)
        continue;
      // A stored " 2Alter" becomes the label "Alter (2)" with image 2. If the second character is
      // no digit, the button gets no image.
      const QString name = Trimmed(statistics, "Name");
      const QChar digit = name.size() > 1 ? name[1] : QChar();
      AddButton(TOOLBOX_STATISTICS, name.mid(2) + QStringLiteral(" (") + digit + QLatin1Char(')'),
                digit.isDigit() ? digit.digitValue() : kNoImage);
    }
  }
  if (!rows)
    AddPlaceholder(TOOLBOX_STATISTICS, QStringLiteral("keine Statistiken vorhanden"), kReportImage);
}

void CNavigationToolBox::AddExportDefinitions()
{
  CDbTable masks;
  // Turns true in the loop's step, after the first row's button is added. A table that is empty or
  // cannot be opened therefore leads to the placeholder.
  bool rows = false;
  if (masks.Open(QStringLiteral("ExpMaskN"))) {
    for (bool row = masks.First(); row; row = masks.Next(), rows = true)
      AddButton(TOOLBOX_EXPORTS, Trimmed(masks, "Name"), kExportImage);
  }
  if (!rows)
    AddPlaceholder(TOOLBOX_EXPORTS, QStringLiteral("keine Exportdef. vorhanden"), kNoImage);
}

void CNavigationToolBox::OnButtonClicked(int page, int button, const QString& label)
{
  m_nLastPage = page;
  m_nLastButton = button;
  m_strLastLabel = label;
  emit ToolClicked();
}
