// End to end, the medium books synced into the cloud stand-in: the Burn Report folded on the device over
// runReadQuery for its default window as on 15 Mar 2025 leaves the money that left cash and bank in that
// window less the moves between own accounts, worked out here from the books; its sections add up to it.
#include "kits/report/onb_burn_repository.h"
#include "screens/onb_decks/onb_burn_period.h"

#include "core/clock.h"
#include "kits/report/onb_preload.h"
#include "kits/report/onb_runway_host.h"
#include "standins/cloud/ingest/read_query_route.h"
#include "tests/home_figures/home_books_cloud.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace money_decks_books_test {

using namespace Qt::StringLiterals;
namespace sb = sample_books;
using home_books_cloud::books;
using home_books_cloud::qs;

// Every ledger under Cash-in-Hand, Bank Accounts or Bank OD A/c.
std::set<std::string> moneyLedgers(const sb::Books& b) {
  std::map<std::string, const sb::Group*> groups;
  for (const sb::Group& g : b.groups) groups[g.name] = &g;
  std::set<std::string> out;
  for (const sb::Ledger& l : b.ledgers) {
    std::string g = l.parent;
    for (int step = 0; step < 64 && !g.empty(); ++step) {
      const auto it = groups.find(g);
      const std::string reserved = it == groups.end() ? std::string() : it->second->reservedName;
      const auto money = [](const std::string& n) { return n == "Cash-in-Hand" || n == "Bank Accounts" || n == "Bank OD A/c"; };
      if (money(g) || money(reserved)) {
        out.insert(l.name);
        break;
      }
      g = it == groups.end() ? std::string() : it->second->parent;
    }
  }
  return out;
}

class MoneyDecksBooks : public home_books_cloud::HomeBooksCloud {
 protected:
  MoneyDecksBooks() {
    cloud_standin::registerReadQueryRoute(standin, cloud);
    OnbPreload::reset();
    OnbRunwayHost::burn().clear();
  }
  ~MoneyDecksBooks() override {
    OnbPreload::reset();
    Clock::setInstance(nullptr);
  }
  std::shared_ptr<OnbRemoteDb> db(const QString& guid) {
    auto route = makeCallRoute([c = client.get()](QString name, Json params) -> QCoro::Task<Json> {
      auto asking = c->rpc(std::move(name), std::move(params));
      co_return co_await std::move(asking);
    });
    return std::make_shared<OnbRemoteDb>(guid, route, route);
  }
  FakeClock clock;
};

TEST_F(MoneyDecksBooks, BurnFoldMatchesBooks) {
  const sb::Books& b = books();
  sync();
  clock.setNow(QDateTime(QDate(2025, 3, 15), QTime(6, 0), Qt::UTC));
  Clock::setInstance(&clock);
  OnbBurnRepository repo(db(company));
  const std::optional<QString> latest = testing_support::run(repo.latestVoucherYmd(company));
  ASSERT_TRUE(latest);
  const OnbPeriod window = onbBurnWindowFor(QDateTime(QDate(2025, 3, 15), QTime(12, 0)), latest);
  // The books' own money out of cash and bank in the window, by voucher, less what came back in the same
  // voucher.
  const std::set<std::string> money = moneyLedgers(b);
  sb::Paise out = 0, back = 0;
  for (const sb::Voucher& v : b.vouchers) {
    if (v.isCancelled || v.isDeleted || v.isOptional || qs(v.date) < window.from || qs(v.date) > window.to) continue;
    sb::Paise o = 0, i = 0;
    for (const sb::LedgerLine& l : v.ledgerLines)
      if (money.count(l.ledgerName)) (l.amount > 0 ? o : i) += l.amount > 0 ? l.amount : -l.amount;
    if (o <= 0) continue;
    out += o;
    back += i;
  }
  ASSERT_GT(out, 0);
  const OnbBurnSnapshot s = testing_support::run(repo.load(company, true, window));
  EXPECT_EQ(std::llround(s.moneyOut * 100), out);
  EXPECT_EQ(std::llround(s.transfers * 100), back);
  EXPECT_EQ(std::llround(s.totalBurn * 100), out - back);
  double sections = 0, cells = 0;
  for (const OnbBurnSection& x : s.sections) sections += x.total;
  for (const OnbBurnCell& c : s.cells) cells += c.amount;
  EXPECT_NEAR(cells, s.totalBurn, 0.01 * double(s.cells.size()));
  EXPECT_NEAR(sections, s.totalBurn, 1.0) << "heads under the thresholds count in the total but in no head";
}

}  // namespace money_decks_books_test
