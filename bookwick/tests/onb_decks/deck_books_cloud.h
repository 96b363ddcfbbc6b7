#pragma once
// The decks over books synced into the cloud stand-in: a deck's database reading through the process's
// cloud client, and the home's books cloud with the read-query route, the deck preload cleared before and
// after, and a fake clock the test sets.
#include "core/call_route.h"
#include "core/clock.h"
#include "kits/report/onb_preload.h"
#include "kits/report/onb_remote_db.h"
#include "services/api/api_client.h"
#include "standins/cloud/ingest/read_query_route.h"
#include "tests/home_figures/home_books_cloud.h"

#include <memory>

// A deck database for `company` whose reads, long or not, go through `client`.
inline std::shared_ptr<OnbRemoteDb> deckDbThrough(ApiClient* client, const QString& company) {
  auto route = makeCallRoute([client](QString name, Json params) -> QCoro::Task<Json> {
    auto asking = client->rpc(std::move(name), std::move(params));
    co_return co_await std::move(asking);
  });
  return std::make_shared<OnbRemoteDb>(company, route, route);
}

class DeckBooksCloud : public home_books_cloud::HomeBooksCloud {
 protected:
  DeckBooksCloud() {
    cloud_standin::registerReadQueryRoute(standin, cloud);
    OnbPreload::reset();
  }
  ~DeckBooksCloud() override {
    OnbPreload::reset();
    Clock::setInstance(nullptr);
  }
  std::shared_ptr<OnbRemoteDb> db(const QString& guid) { return deckDbThrough(client.get(), guid); }
  FakeClock clock;
};
