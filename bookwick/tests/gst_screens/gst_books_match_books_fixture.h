#pragma once
// The medium books synced into the cloud stand-in with the GST papers' routes, the engine stand-in's
// configuration over the same books, and the gate that points the engine client at it.
#include "services/gst_engine/gst_scraper_service.h"
#include "standins/cloud/ingest/cloud_routes.h"
#include "standins/gst_engine/gst_engine_standin.h"
#include "tests/sales_bill/sales_bill_cloud.h"
#include "utils/app_config.h"

#include <QTemporaryDir>
#include <cmath>
#include <map>
#include <set>

namespace gst_books_fixture {

using namespace sales_bill_cloud;

inline QString s(const char* t) { return QString::fromUtf8(t); }

class Gate : public gst_engine::GstEngineGate {
 public:
  QCoro::Task<void> ensureRunning() override { co_return; }
  QUrl baseUrl() const override { return url; }
  QByteArray secret() const override { return key; }
  QString lastError() const override { return {}; }
  QString logTail() const override { return {}; }
  QUrl url;
  QByteArray key;
};

class BooksVsPortal : public SalesBillCloud {
 protected:
  BooksVsPortal() {
    cloud_standin::wireRoutes(standin, routes, {"gst_books", "gst_papers"});
    routes.workspaces->companyHolder = [this](const std::string& guid) { return store->holderOf(guid); };
    config.companiesPath = dir.filePath(s("gst/companies.json"));
    config.downloadDir = dir.filePath(s("gst/downloads"));
    config.credPath = dir.filePath(s("gst/sandbox.cred"));
    config.secret = "books-secret";
    config.booksSize = s("medium");
    config.stepMs = 0;
  }
  ~BooksVsPortal() override {
    prefs.remove(AppConfig::kTallyUrlKey);
    run(AppConfig::load());
  }

  QTemporaryDir dir;
  gst_engine_standin::Config config;
  MemoryPreferencesStore prefs;
  ScopedPreferences scopedPrefs{prefs};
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
