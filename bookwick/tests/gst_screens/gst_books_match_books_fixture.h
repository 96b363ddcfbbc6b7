#pragma once
// The medium books synced into the cloud stand-in with the GST papers' routes, the engine stand-in's
// configuration over the same books, and the gate that points the engine client at it.
#include "tests/support/gst_standin_gate.h"
#include "services/api/http_transport.h"
#include "services/gst/gst_ledger_refresh.h"
#include "screens/gst/gst_books_match_screen.h"
#include "services/gst_engine/gst_scraper_service.h"
#include "services/tally/tally_service.h"
#include "standins/tally/tally_standin.h"
#include "standins/cloud/ingest/cloud_routes.h"
#include "standins/gst_engine/gst_engine_standin.h"
#include "tests/sales_bill/sales_bill_cloud.h"
#include "utils/app_config.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <cmath>
#include <map>
#include <memory>
#include <set>

namespace gst_books_fixture {

using namespace sales_bill_cloud;

inline QString s(const char* t) { return QString::fromUtf8(t); }

using Gate = gst_standin_gate::StandinGate;

// The GST screens' reads of the engine, with the company row the case gives as the selected one.
class EngineCompany final : public GstBooksMatchServices {
 public:
  EngineCompany(gst_engine::GstScraperService& engine, Json company) : GstBooksMatchServices(engine), company_(std::move(company)) {}
  QCoro::Task<std::optional<Json>> selectedCompany() override { co_return std::optional<Json>(company_); }

 private:
  Json company_;
};

// A Tally stand-in of `books`, started, with the process's Tally address pointed at it.
inline std::unique_ptr<tally_standin::TallyStandin> tallyOf(const sb::Books& books, PreferencesStore& prefs) {
  auto tally = std::make_unique<tally_standin::TallyStandin>(books);
  EXPECT_TRUE(tally->start());
  prefs.setValue(AppConfig::kTallyUrlKey, tally->url());
  testing_support::run(AppConfig::load());
  return tally;
}
// A request to the Tally the process is pointed at.
inline QCoro::Task<QString> sendToTally(QString request) {
  TallyService service;
  co_return co_await service.getTallyData(std::move(request));
}

// The engine stand-in over `config` and the engine client pointed at it, the portal's sample company saved.
struct PortalEngine {
  explicit PortalEngine(const gst_engine_standin::Config& config) : engine(config) {
    listening = engine.listen();
    gate.url = QUrl(engine.baseUrl());
    gate.key = config.secret;
    testing_support::run(client.saveCompany({.authMode = s("portal"), .companyId = company, .gstin = engine.portal().companyGstin,
                                             .password = s("pw"), .username = s("sample")}));
  }

  // The portal's returns of `years` (none: every year) downloaded by the engine, waited for up to two minutes:
  // whether the download started.
  bool download(QStringList years = {}) {
    const bool started = testing_support::run(client.startDownload({.apiKey = s("solver"), .companyId = company,
                                                                     .financialYears = std::move(years), .forms = {}, .periods = {}}))
                             .started;
    QDeadlineTimer deadline(120000);
    while (testing_support::run(client.progress(company)).running && !deadline.hasExpired())
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return started;
  }

  gst_engine_standin::GstEngineStandin engine;
  bool listening = false;
  Gate gate;
  gst_engine::GstScraperService client{std::make_shared<QtHttpTransport>(), gate};
  const QString company = s("Sample Books");
};

class BooksVsPortal : public SalesBillCloud {
 protected:
  BooksVsPortal() {
    cloud_standin::wireRoutes(standin, routes, {"gst_books", "gst_papers"});
    routes.workspaces->companyHolder = [this](const std::string& guid) { return store->holderOf(guid); };
    config = gst_standin_gate::standinConfig(dir, "books-secret");
    config.booksSize = s("medium");
  }
  // The medium books of the configured seed, sent to the cloud as a sync sends them.
  sb::Books uploadedBooks() {
    sb::Books books = sb::generate(config.seed, sb::Size::Medium);
    uploadMasters(books);
    uploadVouchers(books);
    return books;
  }
  // The books' ledgers read from a Tally stand-in of them (kept for the case) into `papers`.
  GstRefreshReport ledgersFromTally(const sb::Books& books, GstServerWorkingPapers& papers) {
    tally = tallyOf(books, prefs);
    return run(gstRefreshLedgerMetadata(qs(books.company.guid), qs(books.company.name), papers, sendToTally));
  }
  ~BooksVsPortal() override {
    prefs.remove(AppConfig::kTallyUrlKey);
    run(AppConfig::load());
  }

  QTemporaryDir dir;
  gst_engine_standin::Config config;
  MemoryPreferencesStore prefs;
  ScopedPreferences scopedPrefs{prefs};
  std::unique_ptr<tally_standin::TallyStandin> tally;
};

// The year's input tax each voucher of the books holds: its debits on the duty ledgers.
inline std::map<std::string, double> inputTax(const sb::Books& books) {
  std::set<std::string> duty;
  for (const auto& l : books.ledgers)
    if (!l.gstDutyHead.empty()) duty.insert(l.name);
  std::map<std::string, double> out;
  for (const auto& v : books.vouchers) {
    double t = 0;
    for (const auto& line : v.ledgerLines)
      if (duty.count(line.ledgerName)) t += -double(line.amount) / 100.0;
    out[v.guid] = std::round(t * 100) / 100;
  }
  return out;
}

}  // namespace gst_books_fixture
