#pragma once
// The tables a report calculation reads, the field catalog of the report
// tests, and requests built from file or department numbers.

#include "common/data/GroupPersonNode.h"
#include "common/data/ReportRequest.h"
#include "support/TestDatabase.h"

#include <QString>
#include <QStringList>
#include <map>

class ReportTest : public DbTest {
protected:
  static void SetUpTestSuite();
  void TearDown() override;

  // A Report row: columns by name; headings, codes and formats as given.
  static void AddDefinition(const QString& name, const std::map<QString, QString>& values,
                            const QString& table = QStringLiteral("report"));
};

// A request published as the current one while it lives.
class RequestScope {
public:
  RequestScope(const QString& name, const QStringList& keys, const QString& from = QStringLiteral("20240301"),
               const QString& to = QStringLiteral("20240331"));
  ~RequestScope();
  RequestScope(const RequestScope&) = delete;
  RequestScope& operator=(const RequestScope&) = delete;

  CReportRequest request;
};
