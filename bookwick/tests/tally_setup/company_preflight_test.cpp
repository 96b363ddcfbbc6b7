// The company probe over real HTTP against the Tally stand-in, and its reading of replies.
#include <QElapsedTimer>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <cstdio>
#include <QTcpServer>
#include <gtest/gtest.h>

#include "services/tally/tally_service.h"
#include "services/tally_setup/tally_company_preflight_service.h"
#include "standins/tally/tally_reply_render.h"
#include "standins/tally/tally_standin.h"
#include "tally_setup_support.h"
#include "tests/support/test_support.h"

namespace company_preflight_test {

using namespace std::chrono_literals;
using tally_standin::Fault;
using tally_standin::TallyStandin;

QString bookName() { return QString::fromStdString(smallBooks().company.name); }
QString bookGuid() { return QString::fromStdString(smallBooks().company.guid); }

// A loopback port that nothing listens on.
quint16 closedPort() {
  QTcpServer s;
  s.listen(QHostAddress::LocalHost, 0);
  const quint16 port = s.serverPort();
  s.close();
  return port;
}

TEST(CompanyPreflight, SendsItsOwnFourLineRequestAndReadsTheLoadedCompany) {
  TallyStandin standin(smallBooks());
  ASSERT_TRUE(standin.start());
  TallyCompanyPreflightService service(standin.url());
  const PreflightResult r = runTask(service.check({{QStringLiteral("other-guid"), bookName()}}));
  ASSERT_TRUE(r.tallyReachable);
  EXPECT_EQ(r.failure, TallyProbeFailure::none);
  ASSERT_EQ(r.loadedCompanies.size(), 1);
  EXPECT_EQ(r.loadedCompanies[0], (TallyLoadedCompany{bookName(), bookGuid()}));
  EXPECT_EQ(r.loadedNames, QStringList{bookName()});
  EXPECT_EQ(r.loaded.size(), 1);
  EXPECT_TRUE(r.allLoaded());

  ASSERT_EQ(standin.requestCount(), 1);
  const QByteArray body = standin.requests()[0];
  EXPECT_EQ(body.count('\n'), 3);
  EXPECT_FALSE(body.endsWith('\n'));
  EXPECT_TRUE(body.contains("<COLLECTION NAME=\"CompanyList\" ISMODIFY=\"No\"><TYPE>Company</TYPE><FETCH>*</FETCH>"));
  EXPECT_TRUE(body.contains("</STATICVARIABLES><TDL>"));
  EXPECT_TRUE(standin.requestHeads()[0].toLower().contains("content-type: application/xml"));
}

TEST(CompanyPreflight, EveryWayTheProbeFailsIsClassifiedAndLeavesAllTargetsMissing) {
  struct Case {
    const char* name;
    std::optional<Fault> fault;  // none: nothing listens
    TallyProbeFailure expect;
  };
  const Case cases[] = {
      {"nothing listens", std::nullopt, TallyProbeFailure::unreachable},
      {"silence", Fault::Silence, TallyProbeFailure::timedOut},
      {"another program's page", Fault::NotTally, TallyProbeFailure::notTally},
      {"reply cut off", Fault::CutOff, TallyProbeFailure::badReply},
  };
  const QList<TargetCompany> targets = {{bookGuid(), bookName()}, {QStringLiteral("g2"), QStringLiteral("Two")}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TallyStandin standin(smallBooks());
    QString url = QStringLiteral("http://127.0.0.1:%1").arg(closedPort());
    if (c.fault) {
      ASSERT_TRUE(standin.start());
      standin.setFault(*c.fault);
      url = standin.url();
    }
    TallyCompanyPreflightService service(url, 300ms);
    const PreflightResult r = runTask(service.check(targets));
    EXPECT_FALSE(r.tallyReachable);
    EXPECT_EQ(toString(r.failure), toString(c.expect));
    EXPECT_EQ(r.missing.size(), 2);
    EXPECT_TRUE(r.loaded.isEmpty());
    EXPECT_TRUE(r.loadedNames.isEmpty());
    EXPECT_TRUE(r.loadedCompanies.isEmpty());
    EXPECT_FALSE(r.allLoaded());
  }
}

TEST(CompanyPreflight, RepeatedTimeOutsLeaveNoConnectionOpen) {
  TallyStandin standin(smallBooks());
  ASSERT_TRUE(standin.start());
  standin.setFault(Fault::Silence);
  TallyCompanyPreflightService service(standin.url(), 50ms);
  QElapsedTimer t;
  t.start();
  for (int i = 0; i < 6; ++i) EXPECT_EQ(runTask(service.check({})).failure, TallyProbeFailure::timedOut);
  EXPECT_LT(t.elapsed(), 6 * 1000);
  // Each given-up request is closed by its own stall limit.
  EXPECT_TRUE(waitUntil([&] { return standin.openConnections() == 0; }, 3000));
}

// Tally never redirects: whatever answers with a redirect is not Tally, and the probe goes nowhere else.
TEST(CompanyPreflight, ARedirectIsNotTallyAndIsNotFollowed) {
  TallyStandin standin(smallBooks());
  TallyStandin elsewhere(smallBooks());
  ASSERT_TRUE(standin.start());
  ASSERT_TRUE(elsewhere.start());
  standin.setRedirectTarget(elsewhere.url().toUtf8() + "/");
  standin.setFault(Fault::Redirect, -1, 307);
  const PreflightResult r = runTask(TallyCompanyPreflightService(standin.url(), 2s).check({{bookGuid(), bookName()}}));
  EXPECT_EQ(toString(r.failure), toString(TallyProbeFailure::notTally));
  EXPECT_FALSE(r.tallyReachable);
  EXPECT_EQ(elsewhere.requestCount(), 0);
}

// A program on Tally's port that never finishes its reply: each probe ends at its bound or its size limit,
// closes its connection before it reports, and twenty in a row leave no connection, thread or memory.
TEST(CompanyPreflight, TwentyProbesAgainstATrickleOrAFloodLeaveNothingBehind) {
  struct Case {
    const char* name;
    Fault fault;
    std::chrono::milliseconds bound;
    TallyProbeFailure expect;
  };
  const Case cases[] = {
      // A byte every 5 ms: it never stalls, so only the bound can end it.
      {"a reply that trickles forever", Fault::EndlessTrickle, 60ms, TallyProbeFailure::timedOut},
      // Bound long enough that only the size limit can end it.
      {"a reply that floods forever", Fault::Flood, 5s, TallyProbeFailure::badReply},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TallyStandin standin(smallBooks());
    ASSERT_TRUE(standin.start());
    standin.setTrickleGap(5);
    // One good probe first, so whatever the network stack keeps for the process is counted before.
    ASSERT_TRUE(runTask(TallyCompanyPreflightService(standin.url(), 2s).check({})).tallyReachable);
    ASSERT_TRUE(waitUntil([&] { return standin.openConnections() == 0; }, 1000));
    standin.setFault(c.fault);
    const int threadsBefore = testing_support::threadCount();
    const qint64 residentBefore = testing_support::residentKb();
    testing_support::resetPeakResident();
    for (int i = 0; i < 20; ++i) {
      TallyCompanyPreflightService service(standin.url(), c.bound);
      QElapsedTimer t;
      t.start();
      const TallyProbeFailure failure = runTask(service.check({})).failure;
      // On a loaded machine the flood may reach its bound before the size limit: either ends it.
      EXPECT_TRUE(failure == c.expect || failure == TallyProbeFailure::timedOut) << toString(failure).toStdString();
      EXPECT_LT(t.elapsed(), c.bound.count() + 500);
      ASSERT_TRUE(waitUntil([&] { return standin.openConnections() == 0; }, 1000))
          << "probe " << i << " kept its connection after reporting";
    }
    EXPECT_EQ(standin.requestCount(), 21);
    const qint64 peakGrowth = testing_support::peakResidentKb() - residentBefore;
#ifdef __GLIBC__
    malloc_trim(0);  // freed flood buffers the allocator still holds are not kept by the probe
#endif
    const qint64 left = testing_support::residentKb() - residentBefore;
    std::printf("%s: resident set grew at most %lld kB, %lld kB after\n", c.name, (long long)peakGrowth,
                (long long)left);
#ifndef __SANITIZE_ADDRESS__
    // AddressSanitizer keeps freed memory back in its quarantine, so there the resident set tells nothing;
    // its leak check at exit stands in for these.
    EXPECT_LT(peakGrowth, 160 * 1024);
    EXPECT_LT(left, 32 * 1024);  // twenty flood buffers kept would be hundreds of megabytes
#endif
    EXPECT_TRUE(waitUntil([&] { return testing_support::threadCount() <= threadsBefore; }, 3000))
        << testing_support::threadCount() << " threads, " << threadsBefore << " before";
  }
}

TEST(CompanyPreflight, RepliesAreReadAsTheyLook) {
  struct Case {
    const char* name;
    int status;
    const char* body;
    TallyProbeFailure failure;
    QList<TallyLoadedCompany> companies;
  };
  const Case cases[] = {
      {"a plain page", 200, "<html>It works</html>", TallyProbeFailure::notTally, {}},
      {"a plain error page (marker test first)", 500, "oops", TallyProbeFailure::notTally, {}},
      {"Tally's envelope with status 500", 500, "<ENVELOPE></ENVELOPE>", TallyProbeFailure::badReply, {}},
      {"the word tally in any case passes the marker", 200, "<x>tallyprime</x>", TallyProbeFailure::none, {}},
      {"lower-case envelope without the word", 200, "<envelope/>", TallyProbeFailure::notTally, {}},
      {"cut off", 200, "<ENVELOPE><COMPANY><NAME>A", TallyProbeFailure::badReply, {}},
      {"an empty list", 200, "<ENVELOPE><DATA/></ENVELOPE>", TallyProbeFailure::none, {}},
      {"name attribute only",
       200,
       "<ENVELOPE><COMPANY NAME=\" Alpha \"/></ENVELOPE>",
       TallyProbeFailure::none,
       {{"Alpha", ""}}},
      {"last non-empty NAME child wins over the attribute",
       200,
       "<ENVELOPE><COMPANY NAME=\"Attr\"><NAME>First</NAME><NAME>Second</NAME><NAME>  </NAME>"
       "<GUID> g-1 </GUID><GUID></GUID></COMPANY></ENVELOPE>",
       TallyProbeFailure::none,
       {{"Second", "g-1"}}},
      {"inner text joins nested text",
       200,
       "<ENVELOPE><COMPANY><NAME>Al<B>ph</B>a</NAME></COMPANY></ENVELOPE>",
       TallyProbeFailure::none,
       {{"Alpha", ""}}},
      {"the same company twice, once in other case",
       200,
       "<ENVELOPE><COMPANY><NAME>Alpha</NAME><GUID>G</GUID></COMPANY>"
       "<COMPANY><NAME> alpha </NAME><GUID>g</GUID></COMPANY><COMPANY><GUID>only-guid</GUID></COMPANY></ENVELOPE>",
       TallyProbeFailure::none,
       {{"Alpha", "G"}, {"", "only-guid"}}},
      {"no COMPANY: NAME elements anywhere",
       200,
       "<ENVELOPE><LIST><NAME>Beta</NAME><X><NAME>Gamma</NAME></X><NAME>beta</NAME><NAME/></LIST></ENVELOPE>",
       TallyProbeFailure::none,
       {{"Beta", ""}, {"Gamma", ""}}},
      {"Tally's blank marks and undeclared prefixes",
       200,
       "<ENVELOPE><COMPANY><NAME>&#4; Delta</NAME><UDF:X>1</UDF:X></COMPANY></ENVELOPE>",
       TallyProbeFailure::none,
       {{QString(QChar(4)) + " Delta", ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TallyProbeReading r = TallyCompanyPreflightService::readReply(c.status, QByteArray(c.body));
    EXPECT_EQ(toString(r.failure), toString(c.failure));
    EXPECT_EQ(r.companies, c.companies);
  }
}

// UTF-16 as Tally may send it (little-endian, with a byte-order mark), from UTF-8 text.
QByteArray utf16WithMark(const QByteArray& utf8) {
  const QString text = QChar(0xFEFF) + QString::fromUtf8(utf8);
  QByteArray out;
  for (const QChar c : text) {
    out += char(c.unicode() & 0xFF);
    out += char(c.unicode() >> 8);
  }
  return out;
}

// Answers the probe as the stand-in would, in UTF-8 or UTF-16.
class RenderingTransport final : public TallyTransport {
 public:
  explicit RenderingTransport(bool wide) : wide_(wide) {}
  QCoro::Task<TallyHttpReply> post(QUrl, QByteArray body, TallyPostLimits) override {
    const QByteArray utf8 = renderer_.answer(body);
    co_return TallyHttpReply{200, wide_ ? utf16WithMark(utf8) : utf8};
  }

 private:
  tally_standin::ReplyRenderer renderer_{smallBooks()};
  bool wide_;
};

// The probe decodes a reply as the client does: UTF-16 is Tally too, not another program on its port.
TEST(CompanyPreflight, EveryReplyReadOneWay) {
  for (const bool wide : {false, true}) {
    SCOPED_TRACE(wide ? "UTF-16LE with a mark" : "UTF-8");
    TallyCompanyPreflightService service(QStringLiteral("http://127.0.0.1:9"), 2s,
                                         std::make_shared<RenderingTransport>(wide));
    const PreflightResult r = runTask(service.check({{bookGuid(), bookName()}}));
    EXPECT_EQ(toString(r.failure), toString(TallyProbeFailure::none));
    EXPECT_TRUE(r.allLoaded());
    EXPECT_EQ(r.loadedCompanies, (QList<TallyLoadedCompany>{{bookName(), bookGuid()}}));
  }
}

TEST(CompanyPreflight, DeepReplyIsReadWithoutRecursion) {
  QByteArray body = "<ENVELOPE>";
  for (int i = 0; i < 200000; ++i) body += "<A>";
  body += "<COMPANY><NAME>Deep</NAME></COMPANY>";
  for (int i = 0; i < 200000; ++i) body += "</A>";
  body += "</ENVELOPE>";
  const TallyProbeReading r = TallyCompanyPreflightService::readReply(200, body);
  // pugixml refuses absurd depth or reads it; either way nothing recurses and nothing crashes.
  if (r.failure == TallyProbeFailure::none) {
    ASSERT_EQ(r.companies.size(), 1);
    EXPECT_EQ(r.companies[0].name, QStringLiteral("Deep"));
  } else {
    EXPECT_EQ(r.failure, TallyProbeFailure::badReply);
  }
}

TEST(CompanyPreflight, TargetsMatchByGuidOrNameIgnoringCaseAndOuterSpaces) {
  TallyStandin standin(smallBooks());
  ASSERT_TRUE(standin.start());
  TallyCompanyPreflightService service(standin.url());
  const TargetCompany byGuid{bookGuid().toUpper(), QStringLiteral("Renamed Since")};
  const TargetCompany byName{QStringLiteral("unknown-guid"), QStringLiteral("  ") + bookName().toLower() + "  "};
  const TargetCompany absent{QStringLiteral("g-x"), QStringLiteral("Absent Traders")};
  const TargetCompany emptyName{QStringLiteral("g-y"), QString()};
  const PreflightResult r = runTask(service.check({absent, byGuid, emptyName, byName}));
  ASSERT_TRUE(r.tallyReachable);
  ASSERT_EQ(r.loaded.size(), 2);
  EXPECT_EQ(r.loaded[0].name, byGuid.name);
  EXPECT_EQ(r.loaded[1].name, byName.name);
  ASSERT_EQ(r.missing.size(), 2);
  EXPECT_EQ(r.missing[0].name, absent.name);
  EXPECT_EQ(r.missing[1].guid, emptyName.guid);
  EXPECT_FALSE(r.allLoaded());

  const PreflightResult none = runTask(service.check({}));
  EXPECT_TRUE(none.allLoaded());
}

}  // namespace company_preflight_test

namespace company_preflight_test {

// Tally writes into the open company bearing the name: only when every open company of that name is the
// target by its GUID may a write go on.
TEST(CompanyPreflight, AWriteTargetIsTheCompanyOfItsGuid) {
  using V = WriteTargetCheck::Verdict;
  const TargetCompany target{QStringLiteral("5e1f2a9c-7b3d-4c8e-9a61-2f4b8d0c3e75"), QStringLiteral("Konkan Mills")};
  const TallyLoadedCompany ours{QStringLiteral(" konkan mills "), QStringLiteral("5E1F2A9C-7B3D-4C8E-9A61-2F4B8D0C3E75")};
  const TallyLoadedCompany namesake{QStringLiteral("Konkan Mills"), QStringLiteral("0b7e3d1a-2c4f-4a6b-8d9e-1f2a3b4c5d6e")};
  const TallyLoadedCompany nameless{QStringLiteral("Konkan Mills"), QString()};
  const TallyLoadedCompany other{QStringLiteral("Sharma Traders"), target.guid};
  const struct {
    const char* what;
    TallyProbeReading reading;
    V verdict;
  } rows[] = {
      {"ours, its name and GUID spelt otherwise", {TallyProbeFailure::none, {other, ours}}, V::same},
      {"a namesake of another GUID", {TallyProbeFailure::none, {namesake}}, V::other},
      {"ours and a namesake both open", {TallyProbeFailure::none, {ours, namesake}}, V::other},
      {"a namesake without a GUID", {TallyProbeFailure::none, {nameless}}, V::other},
      {"our GUID under another name only", {TallyProbeFailure::none, {other}}, V::other},
      {"Tally could not be asked", {TallyProbeFailure::timedOut, {}}, V::unknown},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    const WriteTargetCheck check = TallyCompanyPreflightService::judgeWriteTarget(row.reading, target);
    EXPECT_EQ(check.verdict, row.verdict);
    EXPECT_EQ(check.reason.isEmpty(), row.verdict == V::same);
  }
}

}  // namespace company_preflight_test
