// The client over real HTTP against the Tally stand-in on a loopback port: what reaches Tally, and how
// each way Tally can fail reaches the caller.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <functional>
#include <gtest/gtest.h>

#include "core/log.h"
#include "services/tally/tally_service.h"
#include "standins/tally/tally_standin.h"
#include "tally_test_support.h"
#include "tests/support/test_support.h"

namespace standin_client_test {

using namespace std::chrono_literals;
using tally_standin::Fault;
using tally_standin::TallyStandin;

const sample_books::Books& smallBooks() {
  static const sample_books::Books books = sample_books::generate(7, sample_books::Size::Small);
  return books;
}

// Runs the event loop until the test holds or the time (real milliseconds) is up; gives the last answer.
bool waitFor(const std::function<bool()>& test, int ms) {
  return testing_support::pumpUntil(test, std::chrono::milliseconds(ms));
}

struct Live {
  TallyStandin standin{smallBooks()};
  // An ASSERT cannot stand in a member initialiser, so the result is kept here and each test that
  // uses Live checks it first; without that check a failed start would show up later as a
  // confusing network error.
  bool started = standin.start();
  TallySettings settings{standin.url()};
  QString company = QString::fromStdString(smallBooks().company.name);
};

TEST(StandinClient, PostsUtf8XmlWithTheExpectedHeaders) {
  Live live;
  ASSERT_TRUE(live.started);
  TallyService service;
  const QList<CompanyListEntry> companies = TallyXmlParser::parseCompanyList(runTask(service.getCompanyList()));
  ASSERT_EQ(companies.size(), 1);
  EXPECT_EQ(companies[0].name, live.company);
  // The count has to be exact before index 0 is used below; an ASSERT stops the test here instead
  // of letting it read past the end of an empty list.
  ASSERT_EQ(live.standin.requestCount(), 1);
  EXPECT_EQ(QString::fromUtf8(live.standin.requests()[0]), TallyRequestText::companyList());
  // HTTP header names are not case-sensitive, so the whole head is lowered before the comparison.
  // That lowers the values too, which is why "utf-8" and "post" are expected in small letters.
  const QByteArray head = live.standin.requestHeads()[0].toLower();
  EXPECT_TRUE(head.startsWith("post "));
  EXPECT_TRUE(head.contains("content-type: application/xml; charset=utf-8"));
  EXPECT_TRUE(head.contains("access-control-allow-origin: *"));
  // A name that is not ASCII goes out as UTF-8.
  runTask(service.getAllGroups(QStringLiteral("Śrī Traders"), 0));
  // Index 1 is the second request, after the company list. The raw bytes are searched without
  // decoding, so a name sent in another encoding or with replacement marks would not match.
  EXPECT_TRUE(live.standin.requests()[1].contains("Śrī Traders"));
}

TEST(StandinClient, EveryWayTallyFailsReachesTheCallerAsItsOwnKind) {
  enum class Expect { HttpStatus, Unreachable, CutOff, NotXml, TallyRefused };
  struct Case {
    const char* name;
    Fault fault;
    int status;
    Expect expect;
    // Compared as the start of the user's message, so words after it may vary without failing the
    // case.
    const char* sentence;
  };
  const Case cases[] = {
      {"status 500", Fault::HttpStatus, 500, Expect::HttpStatus, "Tally error: 500"},
      {"status 404", Fault::HttpStatus, 404, Expect::HttpStatus, "Tally error: 404"},
      {"cut off", Fault::CutOff, 0, Expect::NotXml, "Tally's reply to AllLedgers could not be read"},
      {"cut off before its declared length", Fault::CutOffDeclared, 0, Expect::CutOff,
       "Tally's reply to AllLedgers was cut off before it was complete"},
      {"error reply", Fault::TallyErrorReply, 0, Expect::TallyRefused,
       "Tally could not answer AllLedgers: Could not set 'SVCurrentCompany'"},
      {"status zero", Fault::StatusZero, 0, Expect::TallyRefused,
       "Tally could not answer AllLedgers: the request failed (status 0)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Live live;
    ASSERT_TRUE(live.started);
    live.standin.setFault(c.fault, -1, c.status);
    TallyService service;
    // The capture has to start before the read, or the log line the case looks for would be
    // written before anything listens.
    vlog::Capture log;
    try {
      runTask(service.getAllLedgers(live.company, 0, QStringLiteral("20240401"), QStringLiteral("20250331")));
      // ADD_FAILURE records the failure without throwing, so it cannot be caught below. An
      // exception that is not a VelmoraError passes the catch as well and GoogleTest reports it.
      ADD_FAILURE() << "the read must fail";
    } catch (const VelmoraError& e) {
      EXPECT_TRUE(e.userMessage().startsWith(QLatin1String(c.sentence))) << e.userMessage().toStdString();
      switch (c.expect) {
        case Expect::HttpStatus:
          EXPECT_NE(dynamic_cast<const HttpStatusError*>(&e), nullptr);
          // A dynamic_cast also succeeds for a base class, so the check above would still pass if
          // a status error were derived from the unreachable one. This line keeps the two kinds
          // apart for callers that catch by type.
          EXPECT_EQ(dynamic_cast<const TallyUnreachableException*>(&e), nullptr);
          EXPECT_TRUE(log.contains(QStringLiteral("[TALLY] x  AllLedgers  HTTP %1").arg(c.status)));
          break;
        case Expect::Unreachable:
          EXPECT_NE(dynamic_cast<const TallyUnreachableException*>(&e), nullptr);
          EXPECT_TRUE(log.contains(QStringLiteral("[TALLY] x  AllLedgers  unreachable (http)")));
          break;
        case Expect::CutOff:
          // Tally was reached: never the sentence that sends the user to the port settings.
          EXPECT_NE(dynamic_cast<const TallyReplyCutOffError*>(&e), nullptr);
          EXPECT_EQ(dynamic_cast<const TallyUnreachableException*>(&e), nullptr);
          EXPECT_FALSE(e.userMessage().contains(QLatin1String("XML port"))) << e.userMessage().toStdString();
          EXPECT_TRUE(log.contains(QStringLiteral("[TALLY] x  AllLedgers  reply cut off")));
          break;
        case Expect::NotXml:
        case Expect::TallyRefused: {
          // Both kinds arrive as one exception class and differ in kind(), so the cast is checked
          // for null before it is used. The failed ASSERT returns from the test, which also skips
          // the remaining cases.
          const auto* reply = dynamic_cast<const TallyReplyError*>(&e);
          ASSERT_NE(reply, nullptr);
          EXPECT_EQ(reply->kind(), c.expect == Expect::NotXml ? TallyReplyError::Kind::NotXml
                                                              : TallyReplyError::Kind::TallyReportedError);
          break;
        }
      }
    }
  }
}

// Tally never redirects: a 307 or 308 is a failure with its own sentence, and the request goes nowhere else.
TEST(StandinClient, ARedirectIsAFailureAndIsNotFollowed) {
  // 307 and 308 are the redirects that keep the method and the body, so a client that followed
  // them would post the whole request again to the other address.
  for (const int status : {307, 308}) {
    SCOPED_TRACE(status);
    Live live;
    ASSERT_TRUE(live.started);
    TallyStandin elsewhere(smallBooks());
    ASSERT_TRUE(elsewhere.start());
    live.standin.setRedirectTarget(elsewhere.url().toUtf8() + "/");
    live.standin.setFault(Fault::Redirect, -1, status);
    TallyService service;
    try {
      runTask(service.getAllGroups(live.company, 0));
      ADD_FAILURE() << "a redirect was read as the books";
    } catch (const TallyRedirectError& e) {
      EXPECT_EQ(e.status(), status);
      EXPECT_EQ(e.userMessage(),
                QStringLiteral("The Tally address %1 answered with a redirect (HTTP %2). Tally never redirects, so "
                               "another program is answering there; check the Tally address in settings.")
                    .arg(live.standin.url())
                    .arg(status));
    }
    EXPECT_EQ(live.standin.requestCount(), 1);
    EXPECT_EQ(elsewhere.requestCount(), 0);
  }
}

// Twenty failures in a row of every kind (a stall, a cut-off reply, a redirect): each exchange closes its
// connection, and nothing (connection, thread, memory) is left behind.
TEST(StandinClient, TwentyFailuresInARowLeaveNothingBehind) {
  Live live;
  ASSERT_TRUE(live.started);
  // The short stall limit keeps the test quick. Every fourth exchange is a silent one, five of the
  // twenty, so waiting costs about half a second in all.
  TallyService service(TallyServiceOptions{nullptr, 100ms});
  ASSERT_FALSE(runTask(service.getCompanyList()).isEmpty());  // the network stack's own start-up, before counting
  const Fault faults[] = {Fault::Silence, Fault::CutOff, Fault::CutOffDeclared, Fault::Redirect};
  const int threadsBefore = testing_support::threadCount();
  const qint64 residentBefore = testing_support::residentKb();
  for (int i = 0; i < 20; ++i) {
    const Fault fault = faults[i % 4];
    // The fault is set for one request and set again on each turn, so the four kinds come round in
    // order: turns 0, 4, 8, 12 and 16 are silent, turns 3, 7, 11, 15 and 19 redirect.
    live.standin.setFault(fault, 1, fault == Fault::Redirect ? 308 : 500);
    EXPECT_THROW(runTask(service.getAllGroups(live.company, 0)), VelmoraError) << i;
    ASSERT_TRUE(waitFor([&] { return live.standin.openConnections() == 0; }, 1000)) << "exchange " << i;
  }
  // One company list before the loop and twenty failures: a retry inside the client would raise
  // this number.
  EXPECT_EQ(live.standin.requestCount(), 21);
  EXPECT_TRUE(waitFor([&] { return testing_support::threadCount() <= threadsBefore; }, 3000))
      << testing_support::threadCount() << " threads, " << threadsBefore << " before";
  // Resident memory is noisy, since an allocator may keep freed pages, so up to 16 MB of growth is
  // let through.
  EXPECT_LT(testing_support::residentKb() - residentBefore, 16 * 1024);
  // And the next read succeeds.
  EXPECT_FALSE(runTask(service.getCompanyList()).isEmpty());
}

TEST(StandinClient, ARefusedPortIsUnreachable) {
  // Port 0 lets the system choose a free port. The number must be read before close(), because a
  // server that is not listening reports port 0; after it, nothing accepts connections there.
  QTcpServer probe;
  ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
  const QString url = QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort());
  probe.close();
  TallySettings settings(url);
  TallyService service;
  vlog::Capture log;
  try {
    runTask(service.getCompanyList());
    ADD_FAILURE() << "nothing listens there";
  } catch (const TallyUnreachableException& e) {
    EXPECT_EQ(e.url(), url);
    EXPECT_EQ(e.kind(), TransportError::Kind::ConnectionRefused);
    EXPECT_EQ(e.userMessage(),
              QStringLiteral("Tally is not responding at %1. Make sure Tally is running and the ODBC / XML "
                             "port (default 9000) is open.")
                  .arg(url));
  }
  EXPECT_TRUE(log.contains(QStringLiteral("[TALLY] x  CompanyList  unreachable (socket)")));
}

TEST(StandinClient, ATallyThatGoesSilentFailsAfterTheStallLimit) {
  Live live;
  ASSERT_TRUE(live.started);
  live.standin.setFault(Fault::Silence);
  TallyService service(TallyServiceOptions{nullptr, 300ms});
  vlog::Capture log;
  try {
    runTask(service.getCompanyList());
    ADD_FAILURE() << "a silent Tally must not hang the read";
  } catch (const TallyStalledError& e) {
    EXPECT_TRUE(e.userMessage().startsWith(
        QStringLiteral("Tally stopped answering: nothing arrived from %1").arg(live.standin.url())));
  }
  EXPECT_TRUE(log.contains(QStringLiteral("[TALLY] x  CompanyList  stalled")));
}

TEST(StandinClient, SevenStallsInARowThenAReadThatSucceeds) {
  Live live;
  ASSERT_TRUE(live.started);
  live.standin.setFault(Fault::Silence, 7);
  // The stand-in answers from this thread within a few milliseconds, so a short stall limit still lets the
  // good read through; a quarter second leaves room for a machine busy with other tests (60 ms did not).
  TallyService service(TallyServiceOptions{nullptr, 250ms});
  for (int i = 0; i < 7; ++i) EXPECT_THROW(runTask(service.getCompanyList()), TallyStalledError) << i;
  EXPECT_FALSE(TallyXmlParser::parseCompanyList(runTask(service.getCompanyList())).isEmpty());
  // Seven stalls and one good read make eight: each failed call sends one request, with no hidden
  // retry using up the faults.
  EXPECT_EQ(live.standin.requestCount(), 8);
}

TEST(StandinClient, ASlowButLiveTallyIsNotAStall) {
  Live live;
  ASSERT_TRUE(live.started);
  // Eight pieces 50 ms apart: 400 ms in all, never 150 ms without a byte.
  live.standin.setFault(Fault::Trickle);
  live.standin.setTrickleGap(50);
  // The limit is shorter than the whole reply takes, so a client that timed the total instead of
  // the gap between bytes would fail here.
  TallyService service(TallyServiceOptions{nullptr, 150ms});
  EXPECT_EQ(TallyXmlParser::parseGroups(runTask(service.getAllGroups(live.company, 0)), QStringLiteral("c")).size(),
            static_cast<qsizetype>(smallBooks().groups.size()));
}

TEST(StandinClient, InvalidUtf8IsReplacedNotFatal) {
  Live live;
  ASSERT_TRUE(live.started);
  live.standin.setFault(Fault::InvalidUtf8, 1);
  TallyService service;
  const QString reply = runTask(service.getAllGroups(live.company, 0));
  EXPECT_TRUE(reply.contains(QChar(0xFFFD)));
  EXPECT_FALSE(TallyXmlParser::parseGroups(reply, QStringLiteral("c")).isEmpty());
  // The fault was for one request only.
  EXPECT_FALSE(runTask(service.getAllGroups(live.company, 0)).contains(QChar(0xFFFD)));
}

TEST(StandinClient, AnAddressThatIsNotAUrlFailsBeforeAnyRequest) {
  TallySettings settings(QStringLiteral("localhost 9000"));
  TallyService service;
  vlog::Capture log;
  EXPECT_THROW(runTask(service.getCompanyList()), VelmoraError);
  EXPECT_TRUE(log.contains(QStringLiteral("[TALLY] x  CompanyList  FAILED after")));
}

TEST(StandinClient, TheStandinHonoursTheAlterIdFloorAndGuidBatches) {
  Live live;
  ASSERT_TRUE(live.started);
  TallyService service;
  const auto& books = smallBooks();
  // Half the ledgers by alteration id: the floor is the median.
  std::vector<std::int64_t> ids;
  for (const auto& l : books.ledgers) ids.push_back(l.alterId);
  std::sort(ids.begin(), ids.end());
  // With ids 10, 20, 30, 40, 50 the floor is 30 and two ledgers lie above it. The comparison is
  // strict, so the ledger at the floor itself is not expected.
  const qint64 floor = ids[ids.size() / 2];
  const auto expected =
      std::count_if(books.ledgers.begin(), books.ledgers.end(), [&](const auto& l) { return l.alterId > floor; });
  const QList<Ledger> changed = TallyXmlParser::parseLedgers(
      runTask(service.getAllLedgers(live.company, floor, QStringLiteral("20240401"), QStringLiteral("20250331"))));
  EXPECT_EQ(changed.size(), expected);
  for (const Ledger& l : changed) EXPECT_GT(l.alterId, floor);

  const QString from = QString::fromStdString(books.company.startingFrom);
  const QString to = QString::fromStdString(books.company.endingAt);
  const QStringList all = runTask(service.fetchVoucherGUIDs(live.company, from, to));
  ASSERT_EQ(all.size(), static_cast<qsizetype>(books.vouchers.size()));
  const QStringList some = {all[3], all[1]};
  const QList<Voucher> got =
      TallyXmlParser::parseVouchers(runTask(service.fetchVoucherBatch(live.company, from, to, some)));
  ASSERT_EQ(got.size(), 2);
  EXPECT_EQ(QSet<QString>({got[0].voucherGuid, got[1].voucherGuid}), QSet<QString>(some.begin(), some.end()));
}

// Several companies open at once, each answered from its own books; one closed while running drops out of
// the list and its data can no longer be read, and opening it again brings it back.
TEST(StandinClient, ServesSeveralOpenCompaniesEachFromItsOwnBooks) {
  TallyStandin standin(tally_standin::booksNamed(21, "Alpha Traders"));
  standin.addCompany(tally_standin::booksNamed(22, "Beta Mills"));
  standin.addCompany(tally_standin::booksNamed(23, "Gamma Services"), false);
  ASSERT_TRUE(standin.start());
  TallySettings settings{standin.url()};
  TallyService service;
  auto names = [&] {
    QStringList out;
    for (const auto& c : TallyXmlParser::parseCompanyList(runTask(service.getCompanyList()))) out << c.name;
    return out;
  };
  EXPECT_EQ(names(), (QStringList{QStringLiteral("Alpha Traders"), QStringLiteral("Beta Mills")}));

  // These books are read again after Alpha has been closed, so closing a company must leave its
  // books in place.
  const auto& alpha = *standin.booksOf(QStringLiteral("Alpha Traders"));
  const auto& beta = *standin.booksOf(QStringLiteral("Beta Mills"));
  // With equal GUIDs the company detail check below could pass on the wrong company's books.
  ASSERT_NE(alpha.company.guid, beta.company.guid);
  const auto detail = TallyXmlParser::parseCompanyDetail(runTask(service.getCompanyDetail(QStringLiteral("Beta Mills"))));
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->company.companyGuid, QString::fromStdString(beta.company.guid));
  const auto guidsOf = [&](const QString& company, const sample_books::Books& b) {
    return runTask(service.fetchVoucherGUIDs(company, QString::fromStdString(b.company.startingFrom),
                                             QString::fromStdString(b.company.endingAt)));
  };
  const QStringList alphaGuids = guidsOf(QStringLiteral("Alpha Traders"), alpha);
  ASSERT_EQ(alphaGuids.size(), static_cast<qsizetype>(alpha.vouchers.size()));
  EXPECT_EQ(alphaGuids.front(), QString::fromStdString(alpha.vouchers.front().guid));
  EXPECT_EQ(guidsOf(QStringLiteral("Beta Mills"), beta).front(), QString::fromStdString(beta.vouchers.front().guid));

  standin.closeCompany(QStringLiteral("Alpha Traders"));
  EXPECT_TRUE(standin.openCompany(QStringLiteral("Gamma Services")));
  EXPECT_FALSE(standin.openCompany(QStringLiteral("Nobody Ltd")));
  EXPECT_EQ(names(), (QStringList{QStringLiteral("Beta Mills"), QStringLiteral("Gamma Services")}));
  EXPECT_ANY_THROW(guidsOf(QStringLiteral("Alpha Traders"), alpha));
  standin.openCompany(QStringLiteral("Alpha Traders"));
  EXPECT_EQ(guidsOf(QStringLiteral("Alpha Traders"), alpha), alphaGuids);

  standin.closeAll();
  EXPECT_TRUE(names().isEmpty());
  // The one-company form answers as before: its company and nothing for another name.
  EXPECT_EQ(TallyStandin(smallBooks()).openCompanies(), QStringList{QString::fromStdString(smallBooks().company.name)});
}

}  // namespace standin_client_test
