#pragma once
// The docking pane "Information": for the person of the main window's
// selector, the totals of the day results over the period the calendar
// picked, in three blocks of seven (account, value) rows.

#include <QWidget>

class QTableWidget;

enum : int { IDC_ACCOUNT_LIST = 100 };

class CAccountPane : public QWidget {
  Q_OBJECT
public:
  explicit CAccountPane(QWidget* parent = nullptr);

  // Refills the list for the period (YYYYMMDD; a single day stands for its
  // month). A person the selector names but PersStam does not hold, or no
  // person at all, leaves the list empty.
  void ShowAccounts(QString first, QString last);

  QTableWidget* List() const { return m_pList; }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  void OnCreate();
  void SetEntry(int index, const QString& label, const QString& value);

  QTableWidget* m_pList;
};
