#pragma once
// The docking pane "Quorvalis Net": four pages of buttons for the most used
// rule dialogs and evaluations, the user's reports, the statistics and the
// export definitions. The pages are built once; a click only records the
// page, button and label and tells the main window, which acts on it.

#include <QToolBox>

class QToolButton;

enum ToolBoxPage : int {
  TOOLBOX_RULES = 0,
  TOOLBOX_EVALUATIONS = 1,
  TOOLBOX_STATISTICS = 2,
  TOOLBOX_EXPORTS = 3,
};

class CNavigationToolBox : public QToolBox {
  Q_OBJECT
public:
  explicit CNavigationToolBox(QWidget* parent = nullptr);

  // The page and button last clicked and the button's label; -1 and empty
  // before the first click.
  int LastClickedPage() const { return m_nLastPage; }
  int LastClickedButton() const { return m_nLastButton; }
  QString LastClickedLabel() const { return m_strLastLabel; }

  // The buttons of a page, in order.
  QList<QToolButton*> Buttons(int page) const;

signals:
  void ToolClicked();

private:
  void OnCreate();
  void AddPage(const QString& caption, const QStringList& fixedLabels);
  void AddButton(int page, const QString& label, int image);
  void AddPlaceholder(int page, const QString& label, int image);
  void AddReports();
  void AddStatistics();
  void AddExportDefinitions();
  void OnButtonClicked(int page, int button, const QString& label);

  int m_nLastPage = -1;
  int m_nLastButton = -1;
  QString m_strLastLabel;
};
