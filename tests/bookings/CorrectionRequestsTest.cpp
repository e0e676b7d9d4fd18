// Correction requests as the request front end writes them: the views and
// the persons listed, each kind approved and rejected on real rows, two
// surcharges adding up, the acknowledgement of approved absences, and
// hostile values that write nothing and leave the request open.
#include "CorrectionRequestsFixture.h"
#include "bookings/CorrectionRequests.h"

#include <thread>

class CorrectionRequestsTest : public CorrectionRequestsCompanyTest {
protected:
  // The persons the user may see. A request of somebody else is left out of the lists, and
  // approving one gives Invalid.
  const std::vector<PersonEntry> m_persons{{"1", "Person 1"}, {"2", "Person 2"}};
};

// Types 0, 2 and 3 go to the booking, surcharge and absence views while finished is 0 and clevel
// is 1. An absence with finished 1 moves to the approved view until assigned is set.
TEST_F(CorrectionRequestsTest, EachViewListsItsOpenRequestsOfTheVisiblePersons)
{
  // Filed before the requests of person 1 but expected after them, so a list in filing order would
  // fail.
  FileRequest("2", 0, "20240110", "", "480", "20", "zu spät gestempelt");
  FileRequest("1", 0, "20240111", "", "495", "21");
  FileRequest("1", 3, "20240115", "20240116", "", "20");
  FileRequest("1", 2, "20240117", "", "30", "3");
  FileRequest("1", 3, "20240118", "20240118", "", "21", "", "1");         // approved
  FileRequest("1", 3, "20240119", "20240119", "", "21", "", "1", "1");    // and acknowledged
  FileRequest("1", 0, "20240112", "", "480", "20", "", "2");              // rejected
  FileRequest("1", 0, "20240113", "", "480", "20", "", "0", "", "2");     // another approval level
  FileRequest("9", 0, "20240112", "", "480", "20");                        // a person not in the list

  // Joins the fields of a request into one string, so a failed comparison prints whole rows and an
  // empty field still shows between its bars.
  const auto listed = [this](int view) {
    QStringList rows;
    for (const CorrectionRequest& request : ListCorrectionRequests(view, m_persons))
      rows << QStringList{request.persId, request.name, request.dateFrom, request.dateTo, request.timeFrom,
                          request.fctName, request.info}
                  .join(u'|');
    return rows;
  };
  EXPECT_EQ(listed(kRequestBookings), (QStringList{"1|Person 1|20240111||495|Krank|",
                                                   "2|Person 2|20240110||480|Urlaub|zu spät gestempelt"}));
  EXPECT_EQ(listed(kRequestAbsences), QStringList{"1|Person 1|20240115|20240116||Urlaub|"});
  // For a surcharge the function is an account number: 3 is looked up in cntnames and reads
  // Nachtzuschlag, whereas 20 and 21 in the other views read Urlaub and Krank.
  EXPECT_EQ(listed(kRequestSurcharges), QStringList{"1|Person 1|20240117||30|Nachtzuschlag|"});
  EXPECT_EQ(listed(kRequestApproved), QStringList{"1|Person 1|20240118|20240118||Krank|"});
  // An empty person list must give no requests, not those of everybody.
  EXPECT_TRUE(ListCorrectionRequests(kRequestBookings, {}).empty());
}

TEST_F(CorrectionRequestsTest, ApprovalCarriesOutAndMarksTheRequestRejectionOnlyMarksIt)
{
  // Filed for February because the set-up drops bk202402, so the first approval meets a month
  // without a table.
  const int booking = FileRequest("1", 0, "20240215", "", "450", "20");
  const int rejected = FileRequest("1", 0, "20240216", "", "460", "20");
  const int absence = FileRequest("2", 3, "20240122", "20240124", "", "21");
  const int surcharge1 = FileRequest("1", 2, "20240117", "", "30", "3");
  const int surcharge2 = FileRequest("1", 2, "20240117", "", "45", "3");

  RequestResult result = ProcessCorrectionRequest(kRequestBookings, booking, true, m_persons);
  EXPECT_EQ(result.outcome, RequestOutcome::Done);
  EXPECT_TRUE(result.recalculate);
  // The request has no end date, so the range to recalculate begins and ends on its one day.
  // Comparing the joined strings checks both ends at once.
  EXPECT_EQ(result.from + result.to, "2024021520240215");
  // Date, time and mc come from the request's datefrom, timefrom and fct. The sft of -2 marks a
  // booking entered by an approval, and later tests count rows by it.
  EXPECT_EQ(Scalar("SELECT CONCAT_WS('/', sft, persid, `date`, `time`, mc) FROM bk202402"), "-2/1/20240215/450/20")
      << "the month's table is made";
  EXPECT_EQ(RequestState(booking), "1|7|");

  result = ProcessCorrectionRequest(kRequestBookings, rejected, false, m_persons);
  EXPECT_EQ(result.outcome, RequestOutcome::Done);
  EXPECT_FALSE(result.recalculate);
  EXPECT_EQ(RequestState(rejected), "2|7|");
  // Still the one row of the approved request, so the rejection entered no booking.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM bk202402").toInt(), 1);
  // A decided request stays decided: approving it after its rejection finds no open request and
  // reports Gone.
  EXPECT_EQ(ProcessCorrectionRequest(kRequestBookings, rejected, true, m_persons).outcome, RequestOutcome::Gone);

  result = ProcessCorrectionRequest(kRequestAbsences, absence, true, m_persons);
  EXPECT_EQ(result.outcome, RequestOutcome::Done);
  EXPECT_EQ(result.persId + '/' + result.from + '-' + result.to, "2/20240122-20240124");
  EXPECT_EQ(Scalar("SELECT CONCAT_WS('/', persid, abscode, fromdate, todate) FROM absent"), "2/21/20240122/20240124");
  EXPECT_FALSE(theDatabase.DescribeTable("ChangeLog")) << "requests write no journal";

  EXPECT_EQ(ProcessCorrectionRequest(kRequestSurcharges, surcharge1, true, m_persons).outcome, RequestOutcome::Done);
  EXPECT_EQ(ProcessCorrectionRequest(kRequestSurcharges, surcharge2, true, m_persons).outcome, RequestOutcome::Done);
  // Fct 3 selects column time3. The second approval has to find the row of the first and add to
  // it, 30 + 45 = 75; a row for each would read "2/75".
  EXPECT_EQ(Scalar("SELECT CONCAT(COUNT(*), '/', SUM(time3)) FROM countcorr WHERE cardnr = 1 AND datum = '20240117'"),
            "1/75")
      << "two surcharges add up in one row";

  // The approved absence waits in the fourth view until it is acknowledged.
  ASSERT_EQ(ListCorrectionRequests(kRequestApproved, m_persons).size(), 1u);
  // In this view a true decision acknowledges. It sets assigned to 1, leaves finished and level1
  // as they were and asks for no recalculation, since the absence was entered at its approval.
  result = ProcessCorrectionRequest(kRequestApproved, absence, true, m_persons);
  EXPECT_EQ(result.outcome, RequestOutcome::Done);
  EXPECT_FALSE(result.recalculate);
  EXPECT_EQ(RequestState(absence), "1|7|1");
  EXPECT_TRUE(ListCorrectionRequests(kRequestApproved, m_persons).empty());
}

TEST_F(CorrectionRequestsTest, ARequestThatCannotBeCarriedOutStaysOpen)
{
  // The request below has good values, so the missing table is what makes it fail. That gives
  // NotStored, as opposed to the Invalid that bad values give.
  Exec("DROP TABLE absent");
  const int absence = FileRequest("1", 3, "20240122", "20240124", "", "21");
  EXPECT_EQ(ProcessCorrectionRequest(kRequestAbsences, absence, true, m_persons).outcome, RequestOutcome::NotStored);
  // A failed approval must leave neither the finished mark nor the user's number behind, so the
  // request can be decided again.
  EXPECT_EQ(RequestState(absence), "0||");

  // Values from outside that name no date, time, person, code or account.
  const struct {
    const char* persId;
    int type;
    const char* from;
    const char* to;
    // For a booking, minutes since midnight: 480 is 8:00 and 1439 the last minute of the day, so
    // 1440 is refused. For a surcharge, the minutes to add.
    const char* time;
    // A function code for bookings and absences, but a time account number for surcharges, where 0
    // and 51 are both out of range.
    const char* fct;
  } hostile[] = {
    {"1 OR 1=1", 0, "20240110", "", "480", "20"},
    {"3", 0, "20240110", "", "480", "20"},              // not among the user's persons
    {"1", 0, "20240230", "", "480", "20"},              // no such day
    {"1", 0, "2024011'", "", "480", "20"},
    {"1", 0, "20240110", "", "1440", "20"},              // past the day
    {"1", 0, "20240110", "", "8:00", "20"},
    {"1", 0, "20240110", "", "480", "99"},               // no such function code
    {"1", 0, "20240110", "", "480", "2;"},
    {"1", 2, "20240110", "", "30", "51"},                // no time account 51
    {"1", 2, "20240110", "", "30", "0"},
    {"1", 2, "20240110", "", "30", "3`"},
    {"1", 2, "20240110", "", "x", "3"},
    {"1", 3, "20240110", "20240109", "", "21"},          // ends before it begins
    {"1", 3, "20240110", "2024011", "", "21"},
  };
  CDbTable absent;
  // Makes the table dropped above again, so that the absence cases are refused for their values
  // and the count at the end has a table to read.
  ASSERT_TRUE(OpenOrCreateTable(absent, "Absent"));
  for (const auto& request : hostile) {
    const int recNum = FileRequest(request.persId, request.type, request.from, request.to, request.time, request.fct);
    // Goes through the view that matches the request's type, so the view itself gives no ground
    // for a refusal.
    const int view = request.type == 0 ? kRequestBookings : request.type == 2 ? kRequestSurcharges : kRequestAbsences;
    EXPECT_EQ(ProcessCorrectionRequest(view, recNum, true, m_persons).outcome, RequestOutcome::Invalid)
        << request.persId << ' ' << request.from << ' ' << request.time << ' ' << request.fct;
    EXPECT_EQ(RequestState(recNum), "0||");
  }
  // Counts by the mark of approved bookings, so other bookings in January's table do not matter.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM bk202401 WHERE sft = -2").toInt(), 0);
  // Surcharges are checked before anything is prepared for them: a refused one does not even
  // create the correction table.
  EXPECT_FALSE(theDatabase.DescribeTable("countcorr"));
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM absent").toInt(), 0);
}

// Another workstation approves the same request while this one waits for
// its row: the booking is entered once.
TEST_F(CorrectionRequestsTest, ARequestApprovedElsewhereMeanwhileIsNotCarriedOutAgain)
{
  const int recNum = FileRequest("1", 0, "20240110", "", "455", "20");
  CDatabase other;
  ASSERT_TRUE(other.Open(theDatabase.ConnectionString()));
  ASSERT_TRUE(other.Execute("START TRANSACTION"));
  Snapshot locked;
  // The row lock and the uncommitted update make this session wait when it comes to lock the same
  // request.
  ASSERT_TRUE(other.Query(QStringLiteral("SELECT rec_num FROM bookcorr WHERE rec_num = %1 FOR UPDATE").arg(recNum),
                          locked));
  ASSERT_TRUE(other.Execute(QStringLiteral("UPDATE bookcorr SET finished = '1', level1 = '8' WHERE rec_num = %1")
                                .arg(recNum)));
  // Read before the thread starts, because the main thread then uses this connection for the
  // approval.
  const QString session = SessionId(theDatabase);
  std::thread workstation([&] {
    // Commits once this session is seen waiting. An earlier commit would test a request already
    // decided at the start, not one decided during the wait.
    WaitForLockWait(session);
    other.Execute("COMMIT");
  });
  // Gone shows that the state is judged after the lock is obtained; a state read before the wait
  // would still say open.
  EXPECT_EQ(ProcessCorrectionRequest(kRequestBookings, recNum, true, m_persons).outcome, RequestOutcome::Gone);
  workstation.join();
  // User 8 decided first, and the later attempt by user 7 must not overwrite that.
  EXPECT_EQ(RequestState(recNum), "1|8|");
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM bk202401 WHERE sft = -2").toInt(), 0);
}
