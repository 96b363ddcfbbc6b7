// The engine client against the engine stand-in: companies saved, listed and deleted by ids that could
// change a route, each fault the engine can serve, and the per-launch secret.
#include "gst_protocol_table.h"
#include "gst_recon/gst_portal_collapse.h"
#include "gst_recon/gst_register_summary.h"
#include "tests/support/gst_standin_gate.h"
#include "services/api/http_transport.h"
#include "services/gst_engine/gst_engine_sentences.h"
#include "services/gst_engine/gst_scraper_service.h"
#include "standins/gst_engine/gst_engine_standin.h"
#include "tests/support/qt_print.h"
#include "tests/support/test_support.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace gst_scraper_standin_test {

using namespace gst_engine;
using namespace std::chrono_literals;
using gst_engine_standin::Fault;
using gst_engine_standin::GstEngineStandin;
using testing_support::run;

QString s(const char* t) { return QString::fromUtf8(t); }

using StandinGate = gst_standin_gate::StandinGate;

class ClientOnStandin : public ::testing::Test {
 protected:
  ClientOnStandin() {
    const gst_engine_standin::Config c = gst_standin_gate::standinConfig(dir, "launch-secret-61c");
    standin = std::make_unique<GstEngineStandin>(c);
    EXPECT_TRUE(standin->listen());
    gate.url = QUrl(standin->baseUrl());
    gate.key = c.secret;
  }

  QTemporaryDir dir;
  std::unique_ptr<GstEngineStandin> standin;
  StandinGate gate;
  GstScraperService client{std::make_shared<QtHttpTransport>(), gate};
  // For the faults that only a time-out ends.
  GstScraperService impatient{std::make_shared<QtHttpTransport>(), gate, {250ms}};
};

QStringList ids(const std::vector<GstCompany>& companies) {
  QStringList out;
  for (const auto& c : companies) out << c.id;
  return out;
}

TEST_F(ClientOnStandin, CompaniesByIdsThatCouldChangeARoute) {
  const QStringList names = {s("a/b"), s("../health"), s("Acme Pvt. Ltd."), s("x?y#z&w=1"), s("Mäx+Söhne")};
  for (const QString& id : names) {
    GstSaveCompany c;
    c.authMode = s("portal");
    c.companyId = id;
    c.username = s("user");
    c.password = s("pw");
    run(client.saveCompany(c));
  }
  EXPECT_EQ(ids(run(client.companies())), names);
  // Each deletion reaches its own company and nothing else.
  for (qsizetype i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(names[i].toStdString());
    EXPECT_EQ(run(client.deleteCompany(names[i])).files, 0);
    EXPECT_EQ(ids(run(client.companies())), names.mid(i + 1));
  }
  // The stand-in keeps no password in its file.
  QFile file(standin->config().companiesPath);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_FALSE(file.readAll().contains("pw\""));
}

template <typename T>
std::pair<std::string, QString> failureOf(QCoro::Task<T> task) {
  try {
    run(std::move(task));
  } catch (const GstEngineException& e) {
    return {"engine", e.userMessage()};
  } catch (const TimeoutError& e) {
    return {"timeout", QString()};
  } catch (const TransportError& e) {
    return {"transport", QString()};
  }
  return {"none", QString()};
}

TEST_F(ClientOnStandin, EachFaultTheEngineServes) {
  const struct {
    const char* name;
    Fault fault;
    const char* kind;
    const char* text;
  } cases[] = {
      {"ok false under 200", {Fault::OkFalse, 200, s("Log in to the GST portal first.")}, "engine",
       "Log in to the GST portal first."},
      {"ok false under 500", {Fault::OkFalse, 500, s("Log in to the GST portal first.")}, "engine",
       "Log in to the GST portal first."},
      {"a gateway page", {Fault::Html502}, "engine", "Engine returned an unreadable reply (HTTP 502)."},
      {"a list body", {Fault::ListBody}, "engine", "Engine returned an unreadable reply (HTTP 200)."},
      {"no ok is success", {Fault::NoOk}, "none", ""},
      {"slow", {Fault::Slow, 200, {}, 3000}, "timeout", ""},
      {"stalled", {Fault::Stall}, "timeout", ""},
      {"dropped", {Fault::Drop}, "transport", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    standin->queueFault(s("/companies"), c.fault);
    EXPECT_EQ(failureOf(impatient.companies()), std::pair(std::string(c.kind), s(c.text)));
  }
  // An older engine without the route: the sentence says what to do.
  standin->queueFault(s("*"), Fault{Fault::RouteNotFound});
  const auto [kind, text] = failureOf(client.deleteCompany(s("ACME")));
  EXPECT_EQ(kind, "engine");
  EXPECT_TRUE(text.startsWith(s("The GST component running on this computer is older than this app"))) << text.toStdString();
  // Afterwards the engine answers as usual.
  EXPECT_TRUE(run(client.companies()).empty());
  // The stalled exchange is closed by the client a second after its limit; the test ends after that.
  QDeadlineTimer closing(1500);
  while (!closing.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

TEST_F(ClientOnStandin, ARequestWithoutTheLaunchSecretIsRefused) {
  for (const QByteArray& key : {QByteArray(), QByteArray("launch-secret-61"), QByteArray("another")}) {
    gate.key = key;
    const auto [kind, text] = failureOf(client.companies());
    EXPECT_EQ(kind, "engine") << key.constData();
    EXPECT_EQ(text, "Unauthorized");
  }
  gate.key = "launch-secret-61c";
  EXPECT_TRUE(run(client.companies()).empty());
}

// The protocol's table once more, as the engine stand-in records what arrived: refusals of unknown companies
// and the like do not matter here, only the request.
TEST_F(ClientOnStandin, TheStandinReceivesWhatTheProtocolFixes) {
  for (const gst_engine_test::Row& row : gst_engine_test::protocolTable()) {
    SCOPED_TRACE(row.name);
    standin->clearRequests();
    try {
      row.call(client);
    } catch (const GstEngineException&) {
    } catch (const FormatError&) {
    }
    ASSERT_EQ(standin->requests().size(), 1);
    const auto& r = standin->requests().front();
    EXPECT_EQ(r.method, row.method);
    EXPECT_EQ(r.path, row.target);
    EXPECT_EQ(r.header("X-Velmora-Engine-Secret"), "launch-secret-61c");
    EXPECT_EQ(r.body, row.body ? QByteArray(row.body) : QByteArray());
  }
}

// The hub reads the totals with a page of one; the phone's summary of the documents themselves (the
// register summary map) must read the same figures the engine sent.
TEST_F(ClientOnStandin, TheRegisterSummaryOfTheDocumentsReadsTheEnginesOwn) {
  const QString company = s("Sample Books");
  GstSaveCompany save;
  save.authMode = s("portal");
  save.companyId = company;
  save.username = s("sample");
  save.password = s("pw");
  run(client.saveCompany(save));
  GstDownloadScope scope;
  scope.apiKey = s("solver");
  scope.companyId = company;
  const GstStartResult started = run(client.startDownload(scope));
  ASSERT_TRUE(started.started);
  QDeadlineTimer deadline(60000);
  while (run(client.progress(company)).running && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);

  const gst_recon::GstRegister totals = run(client.registerPage(company, 1));
  ASSERT_EQ(totals.rows.size(), 1u);
  ASSERT_GT(totals.matched, 10);
  std::vector<gst_recon::GstDocPtr> docs;
  GstRegisterFilter filter;
  do {
    const gst_recon::GstRegister page = run(client.registerPage(company, 150, filter));
    docs.insert(docs.end(), page.rows.begin(), page.rows.end());
    filter.offset += 150;
  } while (filter.offset < totals.matched);
  ASSERT_EQ(qint64(docs.size()), totals.matched);

  const gst_recon::GstCollapseResult collapsed = gst_recon::collapsePortalDuplicates(docs);
  const gst_recon::GstRegisterSummary engine = totals.summary;
  const gst_recon::GstRegisterSummary ours(gst_recon::gstSummariseRegister(collapsed.kept));
  EXPECT_EQ(engine.collapsedDuplicates(), collapsed.removed);
  EXPECT_GT(engine.collapsedDuplicates(), 0);
  EXPECT_EQ(ours.count(), engine.count());
  EXPECT_EQ(ours.suppliers(), engine.suppliers());
  EXPECT_EQ(ours.itcBlocked(), engine.itcBlocked());
  EXPECT_GT(engine.itcBlocked(), 0);
  EXPECT_EQ(ours.supplier3BNotFiled(), engine.supplier3BNotFiled());
  EXPECT_GT(engine.supplier3BNotFiled(), 0);
  EXPECT_EQ(ours.amendments(), engine.amendments());
  EXPECT_EQ(ours.reverseCharge(), engine.reverseCharge());
  EXPECT_EQ(ours.superseded(), engine.superseded());
  for (const auto& [name, a, b] : {std::tuple{"taxable", ours.taxableValue(), engine.taxableValue()},
                                   std::tuple{"igst", ours.igst(), engine.igst()},
                                   std::tuple{"cgst", ours.cgst(), engine.cgst()},
                                   std::tuple{"sgst", ours.sgst(), engine.sgst()},
                                   std::tuple{"cess", ours.cess(), engine.cess()},
                                   std::tuple{"total tax", ours.totalTax(), engine.totalTax()}})
    EXPECT_NEAR(a, b, 0.005) << name;
  EXPECT_GT(engine.totalTax(), 0);
}

}  // namespace gst_scraper_standin_test
