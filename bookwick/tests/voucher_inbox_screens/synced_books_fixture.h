#pragma once
// The medium sample books in the Tally stand-in, their company's models in the cloud stand-in on the shared
// PostgreSQL, owner@example.com (and clerk@example.com for a phone) signed in on ws-1, the process's cloud
// client and Tally address pointed at them. sync() runs the sync service over both, in full or incremental.
#include "services/api/http_transport.h"
#include "services/api/ingest_api.h"
#include "services/sync/aws_sync_service.h"
#include "services/sync/sync_service.h"
#include "services/tally/tally_service.h"
#include "services/tally/tally_xml_parser.h"
#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/ingest/cloud_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/pg/pg_cluster.h"
#include "standins/sample_books/sample_books.h"
#include "standins/tally/tally_standin.h"
#include "tests/api/api_test_support.h"
#include "tests/sales_bill/synced_books.h"
#include "tests/support/standin_books.h"
#include "utils/app_config.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace synced_books {

namespace sb = sample_books;
using namespace api_test;
using namespace Qt::StringLiterals;

inline QString text(const std::string& s) { return QString::fromStdString(s); }
// A name in plain letters: the offscreen fonts have no shaping for other scripts.
inline bool plain(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c > 0 && c < 127; });
}

// Asks for the company to be connected by the first full sync rather than by the fixture, so that a later
// case's first full sync is put back from the process's copy (tests/sales_bill/synced_books.h) when it
// starts from where that one did; the books are the given ones.
struct KeptSync {
  unsigned seed = 23;
  sb::Size size = sb::Size::Medium;
};

class SyncedMediumBooks : public standin_books::StandinBooks {
 protected:
  SyncedMediumBooks() : SyncedMediumBooks(sb::generate(23, sb::Size::Medium)) { connectCompany(); }
  explicit SyncedMediumBooks(KeptSync kept) : SyncedMediumBooks(sb::generate(kept.seed, kept.size)) {
    keptKey = "the books " + std::to_string(kept.seed) + "/" + std::to_string(int(kept.size)) +
              " synced in full from the Tally stand-in";
  }

 private:
  explicit SyncedMediumBooks(sb::Books generated)
      : StandinBooks(std::move(generated),
                     {.now = QDateTime(QDate(2025, 3, 20), QTime(6, 0), Qt::UTC),
                      .routes = {"workspaces", "ingest", "drilldown", "voucher_prompt", "voucher_queue"},
                      .stallLimit = std::chrono::milliseconds(20000),
                      .setAside = true,
                      .dropQueue = true}) {
    standin.addToken("tok-2", u"clerk@example.com"_s);
    routes.voucherQueue->now = [this] { return clock.nowUtc(); };
    routes.workspaces->accounts.push_back({{"account_id", "ws-1"}, {"account_name", "Sharma Traders"},
                                           {"user_email", "clerk@example.com"}, {"role", "data_operator"},
                                           {"status", "active"}, {"permissions", Json::object()}});
    ApiClient::Options clerkOptions;
    clerkOptions.baseUrl = standin.baseUrl();
    clerkClient = std::make_unique<ApiClient>(std::make_shared<QtHttpTransport>(),
                                              std::make_shared<StaticAuthTokens>(TokenResult::ok("tok-2")), clerkOptions);
  }

 protected:
  const sb::Books& books() const { return standinBooks(); }
  QString company() const { return text(books().company.guid); }

  // A full sync of a fixture made with KeptSync connects the company first, and is put back from the
  // process's copy when there is one for where it starts from (`mode`).
  std::optional<QString> sync(bool full, Mode mode = Mode::Once, const QString& leaveOutLocal = QString()) {
    if (!keptKey.empty() && !connected) {
      connected = true;
      if (full)
        return syncKept(place(), local(), keptKey, true, [this] {
          connectCompany();
          return runSync(true);
        }, mode, leaveOutLocal);
      connectCompany();
    }
    return runSync(full);
  }
  Place place() { return {PgCluster::shared(), *routes.ingest, *service, session, company()}; }
  Local local() { return {prefs, clock, {dir.path(), home.path()}, {AppConfig::kTallyUrlKey}}; }

  int importsSent() const {
    int n = 0;
    for (const QByteArray& r : tallyStandin.requests()) n += r.contains("<IMPORTDATA>");
    return n;
  }
  const sb::Voucher* keptOnce(const QString& remoteId) const {
    const sb::Voucher* found = nullptr;
    int n = 0;
    for (const auto& v : books().vouchers)
      if (v.remoteId == remoteId.toStdString()) {
        found = &v;
        ++n;
      }
    EXPECT_EQ(n, 1) << remoteId.toStdString();
    return found;
  }

  std::string keptKey;  // set by KeptSync
  bool connected = false;
  std::unique_ptr<ApiClient> clerkClient;
};

}  // namespace synced_books
