// The stand-in's home receivables and recent activity over the medium books synced into it, compared with
// the books themselves, and their switches.
#include "core/errors.h"
#include "kits/home/final_home_receivables_api.h"
#include "kits/home/home_recent_activity_api.h"
#include "services/api/cached_api_client.h"
#include "standins/cloud/ingest/home_activity_routes.h"
#include "tests/question_bank/medium_books_groups.h"
#include "tests/sales_bill/sales_bill_cloud.h"

#include <gtest/gtest.h>

namespace home_activity_standin_test {

using namespace sales_bill_cloud;
using namespace Qt::StringLiterals;
using qb_books::mediumBooks;
using qb_books::under;
using testing_support::run;

class ClientRoute : public CallRoute {
 public:
  explicit ClientRoute(ApiClient* client) : client_(client) {}
  // Both arguments are taken by value, so they live in the coroutine's own frame for as long as
  // the call is suspended.
  QCoro::Task<Json> call(QString name, Json params) const override {
    auto job = client_->rpc(name, params);
    co_return co_await std::move(job);
  }

 private:
  // Borrowed, not owned: the client must outlive the route and any call still running on it.
  ApiClient* client_;
};

// The medium books synced once per fixture.
class HomeActivityMatchesBooks : public SalesBillCloud {
 public:
  // gtest builds a new fixture object for each TEST_F, so each test starts from its own
  // registration and upload.
  HomeActivityMatchesBooks() {
    cloud_standin::registerHomeActivityRoutes(standin, cloud);
    uploadSameBooks(mediumBooks(), false);
  }

  // What the debtors owe on the day by the books: their closings summed, debits (negative) owed to us.
  static double debtorsOwe(const std::string& day) {
    const sb::Books& books = mediumBooks();
    const std::vector<sb::Paise> closings = sb::ledgerClosings(books, day);
    sb::Paise sum = 0;
    // closings[i] belongs to books.ledgers[i]. The sum stays in paise and becomes rupees once, at
    // the end: closings of -150000 and 50000 sum to -100000, which returns 1000.0 owed.
    for (size_t i = 0; i < books.ledgers.size(); ++i)
      if (under(books, books.ledgers[i].parent, "Sundry Debtors")) sum += closings[i];
    return double(-sum) / 100.0;
  }

  // The books' vouchers that recent activity lists: counting sales, notes, purchases, receipts and
  // payments of the window.
  static std::vector<const sb::Voucher*> listed(const std::string& from, const std::string& to) {
    using K = sb::VoucherKind;
    // The pointers lead into the books that mediumBooks() holds; nothing is copied.
    std::vector<const sb::Voucher*> out;
    for (const sb::Voucher& v : mediumBooks().vouchers) {
      const bool kind = v.kind == K::Sales || v.kind == K::CreditNote || v.kind == K::DebitNote || v.kind == K::Purchase ||
                        v.kind == K::Receipt || v.kind == K::Payment;
      // The dates are yyyyMMdd text of one width, so comparing them as strings orders them as
      // days. Both ends of the window count.
      if (kind && !v.isCancelled && !v.isOptional && !v.isDeleted && v.date >= from && v.date <= to) out.push_back(&v);
    }
    return out;
  }

  // The window runs from the company's first day to its last, the same two dates the paging test
  // gives listed(); the two must agree for the counts to match.
  HomeActivityScope scope() const {
    const sb::Books& books = mediumBooks();
    return {company, qs(books.company.name), qs(books.company.startingFrom), qs(books.company.endingAt), u"k"_s};
  }

  // Initialised after the base class, which holds the client, and destroyed before it, so the
  // route's raw pointer stays good for the whole test.
  std::shared_ptr<ClientRoute> route = std::make_shared<ClientRoute>(client.get());
};

TEST_F(HomeActivityMatchesBooks, RecentActivityPagesThroughEveryListedVoucherOnce) {
  const sb::Books& books = mediumBooks();
  const std::vector<const sb::Voucher*> expected = listed(books.company.startingFrom, books.company.endingAt);
  // With 30 rows a page, 61 vouchers already need three pages (30, 30 and 1), which the check on
  // the page count below relies on.
  ASSERT_GT(expected.size(), 60u);
  std::string latest;
  for (const sb::Voucher* v : expected) latest = std::max(latest, v->date);

  const HomeRecentActivityApi api(route);
  HomeActivityPage page = run(api.load(scope(), u"all"_s, 0, 30, std::nullopt));
  ASSERT_FALSE(page.rows.isEmpty());
  EXPECT_EQ(page.rows.first().date, qs(latest)) << "opens on a voucher of the window's latest voucher date";
  EXPECT_TRUE(page.lastSyncedAt.has_value());
  std::map<std::string, int> seen;
  QString previous = page.rows.first().date;
  // Counts each voucher by guid. The last date seen carries over from page to page, so the order
  // is checked across page boundaries too; equal dates pass.
  const auto take = [&](const HomeActivityPage& p) {
    for (const HomeActivityRow& r : p.rows) {
      ++seen[r.voucherGuid.toStdString()];
      EXPECT_LE(r.date, previous) << "newest voucher date first";
      previous = r.date;
    }
  };
  take(page);
  int pages = 1;
  while (page.hasMore) {
    const qint64 offset = *page.nextOffset;
    // Each further page hands back the snapshot of the page before it, which ties the whole walk
    // to one listing.
    page = run(api.load(scope(), u"all"_s, offset, 30, page.snapshot));
    ASSERT_EQ(page.state, u"available"_s);
    take(page);
    ++pages;
  }
  EXPECT_GT(pages, 2);
  // Must come before the loop below, whose seen[...] adds a zero entry for a missing guid.
  // Together the two checks rule out missing, extra and repeated vouchers.
  EXPECT_EQ(seen.size(), expected.size());
  for (const sb::Voucher* v : expected) EXPECT_EQ(seen[v->guid], 1) << v->guid;

  // One category: only its vouchers, each with its category; a receipt's amount is its party line.
  const HomeActivityPage in = run(api.load(scope(), u"money_in"_s, 0, 100, std::nullopt));
  ASSERT_FALSE(in.rows.isEmpty());
  for (const HomeActivityRow& r : in.rows) EXPECT_EQ(r.kind, u"money_in"_s);
  const auto receipt = std::find_if(books.vouchers.begin(), books.vouchers.end(),
                                    [&](const sb::Voucher& v) { return qs(v.guid) == in.rows.first().voucherGuid; });
  ASSERT_NE(receipt, books.vouchers.end());
  for (const sb::LedgerLine& l : receipt->ledgerLines)
    if (l.ledgerName == receipt->partyLedgerName) {
      // The ledger line is signed while the row shows a plain amount, hence the absolute value.
      // Only the first line of the party's ledger is compared.
      EXPECT_EQ(in.rows.first().amount, qs(sb::rupees(std::abs(l.amount))));
      break;
    }
}

TEST_F(HomeActivityMatchesBooks, APageAfterASyncIsStaleAndTheSwitchesAreRefused) {
  const HomeRecentActivityApi api(route);
  const HomeActivityPage first = run(api.load(scope(), u"all"_s, 0, 5, std::nullopt));
  ASSERT_TRUE(first.hasMore);
  // The same offset and snapshot are accepted here, so the stale answer further down can only come
  // from the upload in between.
  EXPECT_EQ(run(api.load(scope(), u"all"_s, *first.nextOffset, 5, first.snapshot)).state, u"available"_s);
  // A sync that changes the books: a further page of the old listing is stale.
  sb::Books changed = mediumBooks();
  // Works on a copy, cut to one voucher with an edited narration; the shared books stay as they
  // were for the comparisons of other tests.
  changed.vouchers.resize(1);
  changed.vouchers[0].narration += " (edited)";
  uploadVouchers(changed);
  const HomeActivityPage stale = run(api.load(scope(), u"all"_s, *first.nextOffset, 5, first.snapshot));
  EXPECT_EQ(stale.state, u"stale"_s);
  EXPECT_TRUE(stale.rows.isEmpty());

  cloud_standin::HomeActivitySwitches sw;
  sw.brokenActivityEcho = true;
  routes.ingest->homeActivity = sw;
  EXPECT_THROW(run(api.load(scope(), u"all"_s, 0, 5, std::nullopt)), FormatError);
  sw = {};
  sw.repeatedVoucher = true;
  routes.ingest->homeActivity = sw;
  const HomeActivityPage again = run(api.load(scope(), u"all"_s, 0, 5, std::nullopt));
  const HomeActivityPage repeated = run(api.load(scope(), u"all"_s, *again.nextOffset, 5, again.snapshot));
  EXPECT_EQ(repeated.rows.first().voucherGuid, again.rows.last().voucherGuid) << "the switch repeats a voucher";
  sw = {};
  sw.activityUnavailable = "Vouchers are being rebuilt.";
  routes.ingest->homeActivity = sw;
  // An unavailable listing comes back as an ordinary page with a state and a reason, unlike the
  // broken echo above, which throws.
  const HomeActivityPage off = run(api.load(scope(), u"all"_s, 0, 5, std::nullopt));
  EXPECT_EQ(off.state, u"unavailable"_s);
  EXPECT_EQ(off.reason, u"Vouchers are being rebuilt."_s);
}

// A request's day is eight digits naming a day of the calendar: a leap day is one, the 30th of February
// and other spellings are refused.
TEST_F(HomeActivityMatchesBooks, RequestDaysAreCalendarDays) {
  const auto ask = [&](const std::string& asOn) {
    return client->rpc(u"getFinalHomeReceivables"_s, Json{{"companyGuid", json::toStd(company)}, {"asOnDate", asOn}});
  };
  EXPECT_EQ(run(ask("20240229"))["selection"]["as_on"], "20240229");
  // The last entry has a letter O in place of a zero: it is eight characters long, so a check of
  // length alone would let it through.
  for (const char* bad : {"20240230", "20230229", "20241301", "2024-04-01", "2024041", "202404011", "", "2024O401"}) {
    const ApiException e = api_test::apiFailure(ask(bad));
    EXPECT_EQ(e.message(), u"asOnDate must be a yyyyMMdd day"_s) << bad;
    EXPECT_EQ(e.code(), u"invalid_request"_s) << bad;
  }
}

TEST_F(HomeActivityMatchesBooks, HomeReceivablesAreTheDebtorsClosingsAndBadRepliesAreRefused) {
  const sb::Books& books = mediumBooks();
  const QDate start = QDate::fromString(qs(books.company.startingFrom), u"yyyyMMdd"_s);
  const FinalHomeReceivablesApi api(route);
  int nonZero = 0;
  for (const QDate day : {start.addDays(-1), start.addDays(45), start.addMonths(6), QDate::fromString(qs(books.company.endingAt), u"yyyyMMdd"_s)}) {
    const std::string ymd = day.toString(u"yyyyMMdd"_s).toStdString();
    const double expected = debtorsOwe(ymd);
    // Adds one for each day with a balance. Without the check after the loop, zeros on both sides
    // would pass unnoticed.
    nonZero += expected != 0.0;
    EXPECT_DOUBLE_EQ(run(api.netClosing(qs(ymd), company)), expected) << ymd;
  }
  EXPECT_GE(nonZero, 3) << "the books give the debtors balances to compare";

  // The app's own road: through the answer cache, the second read kept.
  CachedApiClient cached(cache.get());
  const FinalHomeReceivablesApi cachedApi(nullptr, &cached);
  const QString end = qs(books.company.endingAt);
  EXPECT_DOUBLE_EQ(run(cachedApi.netClosing(end, company, u"rev-1"_s)), debtorsOwe(books.company.endingAt));
  // Taken after the first cached read, because the loop above has already sent requests to this
  // route; only the difference matters.
  const int sent = standin.countFor("/v1/rpc/getFinalHomeReceivables");
  EXPECT_DOUBLE_EQ(run(cachedApi.netClosing(end, company, u"rev-1"_s)), debtorsOwe(books.company.endingAt));
  EXPECT_EQ(standin.countFor("/v1/rpc/getFinalHomeReceivables"), sent) << "the second read came from the cache";

  // Switches and faults: refused, or passed on as the call's own failure.
  const auto refused = [&] {
    // Catches FormatError alone, so any other exception still fails the test. "accepted" matches
    // none of the expected messages.
    try {
      run(api.netClosing(end, company));
    } catch (const FormatError& e) {
      return e.userMessage();
    }
    return u"accepted"_s;
  };
  cloud_standin::HomeActivitySwitches sw;
  sw.receivableFigure = Json("Infinity");
  routes.ingest->homeActivity = sw;
  EXPECT_EQ(refused(), u"Receivables reply does not match its selection"_s);
  // A number sent as text with spaces around it is still read, as 1234.5, whereas the text
  // "Infinity" is refused.
  sw.receivableFigure = Json(" 1234.5 ");
  routes.ingest->homeActivity = sw;
  EXPECT_DOUBLE_EQ(run(api.netClosing(end, company)), 1234.5);
  sw = {};
  sw.brokenReceivablesEcho = true;
  routes.ingest->homeActivity = sw;
  EXPECT_EQ(refused(), u"Receivables reply does not match its selection"_s);
  routes.ingest->homeActivity = {};
  // The switches are cleared first, so the failure comes from the fault alone. It is spent on one
  // call: the next read gives the true figure again.
  standin.queueFault(u"getFinalHomeReceivables"_s, {cloud_standin::Fault::Html502});
  EXPECT_THROW(run(api.netClosing(end, company)), VelmoraError);
  EXPECT_DOUBLE_EQ(run(api.netClosing(end, company)), debtorsOwe(mediumBooks().company.endingAt));
}


}  // namespace home_activity_standin_test
