/*
 * Resets the tables that correction requests touch and then lets a test file a request and read
 * back its state. Set-up builds on the base company, so the base set-up runs first and the request
 * tables are put on top. FileRequest returns the key of the new row, which the tests hand to the
 * code under test and then to RequestState.
 */
#pragma once
// The bookings company with table BookCorr as the request front end creates
// it, requests filed into it the way the front end writes them, Absent
// empty, and neither February's bookings nor CountCorr nor ChangeLog.

#include "BookingsFixture.h"
#include "common/data/DbTable.h"
#include "common/data/Globals.h"
#include "common/data/TableColumns.h"

class CorrectionRequestsCompanyTest : public BookingsCompanyTest {
protected:
  void SetUp() override
  {
    BookingsCompanyTest::SetUp();
    Exec("DROP TABLE IF EXISTS bookcorr");
    Exec("CREATE TABLE bookcorr (rec_num INT AUTO_INCREMENT PRIMARY KEY,"
         " `timestamp` TIMESTAMP(6) NOT NULL DEFAULT CURRENT_TIMESTAMP(6), DateFrom VARCHAR(8), DateTo VARCHAR(8),"
         " PersId VARCHAR(9), TimeFrom VARCHAR(5), TimeTo VARCHAR(5), Fct CHAR(3), clevel VARCHAR(5),"
         " level1 VARCHAR(5), level2 VARCHAR(5), level3 VARCHAR(5), level4 VARCHAR(5), level5 VARCHAR(5),"
         " info TEXT, Type INT, standin VARCHAR(20) NOT NULL DEFAULT ' ', finished CHAR(2),"
         " assigned VARCHAR(1) NOT NULL DEFAULT '', antragsid BIGINT(9) NOT NULL DEFAULT 0, rec_save INT(5),"
         " storno INT(5), flevel INT(1) DEFAULT 0, project VARCHAR(10), cost VARCHAR(11), file VARCHAR(150))");
    // Opening creates a missing table, so the DELETE statements work either way. Code 3 is then
    // the one account name left, the account that the surcharge requests use.
    CDbTable table;
    for (const char* name : {"Absent", "Cntnames"})
      ASSERT_TRUE(OpenOrCreateTable(table, QString::fromLatin1(name)));
    Exec("DELETE FROM absent");
    Exec("DELETE FROM cntnames");
    Exec("INSERT INTO cntnames (code, name, `type`) VALUES (3, 'Nachtzuschlag', 'T')");
    // Dropped rather than emptied, because tests ask whether these tables exist: an approval has
    // to make bk202402 itself, and a refused surcharge must not make countcorr.
    for (const char* name : {"bk202402", "countcorr", "changelog"})
      Exec(QStringLiteral("DROP TABLE IF EXISTS ") + QString::fromLatin1(name));
    // The user who decides a request ends up in its level1, so the tests expect states such as
    // "1|7|".
    g_strCurrentUser = QStringLiteral("7");
  }

  // Files a request; its rec_num.
  static int FileRequest(const QString& persId, int type, const QString& from, const QString& to, const QString& time,
                         const QString& fct, const QString& info = QString(), const QString& finished = "0",
                         const QString& assigned = QString(), const QString& clevel = "1")
  {
    // The eight text values go into one arg call, which fills %3 to %10 in a single pass, so a per
    // cent sign with a digit inside one value is not taken for a later place marker. As literals,
    // values such as 2024011' reach the row as plain text.
    Exec(QStringLiteral("INSERT INTO bookcorr (persid, type, datefrom, dateto, timefrom, fct, info, finished,"
                        " assigned, clevel) VALUES (%1, %2, %3, %4, %5, %6, %7, %8, %9, %10)")
             .arg(SqlLiteral(persId))
             .arg(type)
             .arg(SqlLiteral(from), SqlLiteral(to), SqlLiteral(time), SqlLiteral(fct), SqlLiteral(info),
                  SqlLiteral(finished), SqlLiteral(assigned), SqlLiteral(clevel)));
    // The auto-increment key grows, so the highest number is the row just inserted, provided
    // nothing else files a request in between.
    return Scalar("SELECT MAX(rec_num) FROM bookcorr").toInt();
  }

  // "finished|level1|assigned" of a request.
  static QString RequestState(int recNum)
  {
    // CONCAT_WS skips NULL arguments, so without IFNULL an undecided request would read "0|"
    // instead of "0||" and its parts would shift.
    return Scalar(QStringLiteral("SELECT CONCAT_WS('|', TRIM(finished), IFNULL(level1, ''), assigned)"
                                 " FROM bookcorr WHERE rec_num = %1")
                      .arg(recNum));
  }
};
