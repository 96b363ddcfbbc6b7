// The home search's picker forms (the search page and the master list) against the cloud stand-in after a
// sync of the sample books, and their checks of replies that are not the request's.
#include "core/errors.h"
#include "final_records/final_home_search.h"
#include "standins/cloud/ingest/final_master_routes.h"
#include "tests/question_bank/medium_books_groups.h"
#include "tests/sales_bill/sales_bill_cloud.h"

#include <gtest/gtest.h>
#include <set>

namespace home_search_test {

using namespace sales_bill_cloud;
using testing_support::run;

using qb_books::mediumBooks;
using qb_books::under;

// A call route over the process's cloud client that counts and can hold the calls it makes.
class CountingClientRoute : public CallRoute {
 public:
  // The client is borrowed, not owned, and must outlive every call made through this route.
  explicit CountingClientRoute(ApiClient* client) : client_(client) {}
  // Name and parameters come by value because this is a coroutine: references to a caller's
  // temporaries could dangle once it suspends. The call is recorded before it is sent, so one that
  // fails is counted too.
  QCoro::Task<Json> call(QString name, Json params) const override {
    calls.push_back({name, params});
    auto job = client_->rpc(name, params);
    co_return co_await std::move(job);
  }
  // Mutable because `call` is const in the route's interface. The newest call is at the back,
  // where the tests read what was just sent.
  mutable std::vector<std::pair<QString, Json>> calls;

 private:
  ApiClient* client_;
};

class HomeSearchCloud : public SalesBillCloud {
 public:
  HomeSearchCloud() { cloud_standin::registerFinalMasterRoutes(standin, cloud); }

  // Uploads the books and takes the scope from the same books, so the company and period asked for
  // are the ones synced. It has to come before any request that uses `scope`, which is otherwise
  // unset.
  void sync(const sb::Books& books) {
    uploadSameBooks(books, false);
    scope = {company, qs(books.company.name), QDate::fromString(qs(books.company.startingFrom), QStringLiteral("yyyyMMdd")),
             QDate::fromString(qs(books.company.endingAt), QStringLiteral("yyyyMMdd"))};
  }

  // `client` belongs to the base fixture, so it exists before this initializer runs and is
  // destroyed only after this member.
  std::shared_ptr<CountingClientRoute> route = std::make_shared<CountingClientRoute>(client.get());
  HomeSearchScope scope;
};

// The expected roles are worked out from the books' own group tree and compared with the flags the
// server sent, so a ledger in a subgroup must be recognised as well as one directly under the main
// group.
TEST_F(HomeSearchCloud, LedgerListHoldsEveryLedgerWithRolesFromTheGroupTree) {
  const sb::Books& books = mediumBooks();
  sync(books);
  const QList<FinalHomeSearchRow> rows = run(loadFinalMasterList(route, scope, QStringLiteral("ledger")));
  // The equal size together with the lookup of each guid below rules out both missing ledgers and
  // extra rows.
  ASSERT_EQ(rows.size(), qsizetype(books.ledgers.size()));
  // The map points into `rows`, which is const and lives to the end of the test, so the pointers
  // stay valid.
  std::map<QString, const FinalHomeSearchRow*> byGuid;
  for (const FinalHomeSearchRow& r : rows) byGuid[r.entityGuid] = &r;
  int customers = 0, sales = 0;
  for (const sb::Ledger& l : books.ledgers) {
    ASSERT_TRUE(byGuid.count(qs(l.guid))) << l.name;
    const FinalHomeSearchRow& r = *byGuid[qs(l.guid)];
    EXPECT_EQ(r.label, qs(l.name));
    EXPECT_EQ(r.kind, QStringLiteral("ledger"));
    EXPECT_EQ(r.companyGuid, company);
    // `under` climbs from the ledger's parent. A parent of "Sundry Debtors" matches at the first
    // step, a subgroup of it one step later, and a group the books do not hold gives false.
    EXPECT_EQ(r.isCustomer, under(books, l.parent, "Sundry Debtors")) << l.name;
    EXPECT_EQ(r.isSupplier, under(books, l.parent, "Sundry Creditors")) << l.name;
    EXPECT_EQ(r.isSalesLedger, under(books, l.parent, "Sales Accounts")) << l.name;
    EXPECT_EQ(r.isDutiesTax, under(books, l.parent, "Duties & Taxes")) << l.name;
    // Three separate branches of the tree count as cash or bank, and being under one of them is
    // enough.
    EXPECT_EQ(r.isCashBank, under(books, l.parent, "Cash-in-Hand") || under(books, l.parent, "Bank Accounts") ||
                                under(books, l.parent, "Bank OD A/c"))
        << l.name;
    customers += r.isCustomer;
    sales += r.isSalesLedger;
  }
  // If no ledger had a role, the comparisons above would pass with false on both sides; these
  // counts make sure that true was compared as well.
  EXPECT_GT(customers, 5);
  EXPECT_GT(sales, 0);

  const QList<FinalHomeSearchRow> groups = run(loadFinalMasterList(route, scope, QStringLiteral("group")));
  ASSERT_EQ(groups.size(), qsizetype(books.groups.size()));
  for (const FinalHomeSearchRow& g : groups) {
    const auto it = std::find_if(books.groups.begin(), books.groups.end(), [&](const sb::Group& b) { return qs(b.guid) == g.entityGuid; });
    ASSERT_NE(it, books.groups.end());
    // The climb starts at the group itself, so the "Sales Accounts" group is expected to be an
    // income group just like those below it.
    EXPECT_EQ(g.isIncomeGroup, under(books, it->name, "Sales Accounts") || under(books, it->name, "Direct Incomes") ||
                                   under(books, it->name, "Indirect Incomes"))
        << it->name;
    EXPECT_EQ(g.isDebtorsGroup, under(books, it->name, "Sundry Debtors")) << it->name;
  }
}

// Follows one search over two pages, then a voucher search, the overview without a section, and a
// failing reply. The order matters, since the second page needs the first one's next offset and
// snapshot.
TEST_F(HomeSearchCloud, SearchPagesEchoTheRequestAndKeepTheirSnapshot) {
  const sb::Books& books = smallBooks();
  sync(books);
  // A text many ledgers hold, so there are several pages.
  std::map<QChar, int> counts;
  for (const sb::Ledger& l : books.ledgers) {
    const QString lower = qs(l.name).toLower();
    // The set counts a letter once per ledger however often the name repeats it: "anand" adds one
    // each to a, n and d. A letter's count is therefore the number of ledgers holding it, which
    // the search's total is compared with further down.
    for (const QChar c : std::set<QChar>(lower.begin(), lower.end()))
      if (c.isLetter() && c.unicode() < 128) ++counts[c];
  }
  const auto best = std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; });
  // With pages of 5, more than 10 matches fill the first two pages and still leave rows over: 11
  // would give 5, 5 and 1.
  ASSERT_GT(best->second, 10);
  const QString letter = QString(best->first);
  const FinalHomeSearchSectionsApi api(route);
  // The spaces around the text are there to be trimmed. The request below expects the bare letter,
  // still in upper case, so case is left for the server to ignore.
  const FinalHomeSearchSections first = run(api.search(scope, u"  "_qs + letter.toUpper() + u" "_qs, QStringLiteral("ledger"), 0, std::nullopt, true));
  const Json& sent = route->calls.back().second;
  // The whole object is compared, so an extra key fails too; in particular, a first page must not
  // send a snapshot.
  EXPECT_EQ(sent, (Json{{"companyGuid", company.toStdString()}, {"query", letter.toUpper().toStdString()},
                        {"fromDate", books.company.startingFrom}, {"toDate", books.company.endingAt}, {"view", "sections"},
                        {"pageSize", 5}, {"offset", 0}, {"section", "ledger"}, {"pick", "ledger"}}));
  ASSERT_EQ(first.sections.size(), 1);
  EXPECT_EQ(first.sections[0].rows.size(), 5);
  EXPECT_EQ(first.sections[0].total, best->second);
  ASSERT_TRUE(first.sections[0].hasMore);
  // This page asks with the lower-case letter, and its offset and snapshot come from the first
  // reply. The snapshot must be sent and must come back unchanged.
  const FinalHomeSearchSections second =
      run(api.search(scope, letter, QStringLiteral("ledger"), *first.sections[0].nextOffset, first.snapshot, true));
  EXPECT_EQ(route->calls.back().second["snapshot"], first.snapshot.toStdString());
  EXPECT_EQ(second.snapshot, first.snapshot);
  EXPECT_EQ(second.sections[0].offset, 5);
  std::set<QString> seen;
  // One set serves both pages, so `insert` reports a guid that appears twice within a page or once
  // on each.
  for (const auto* page : {&first, &second})
    for (const FinalHomeSearchRow& r : page->sections[0].rows) {
      EXPECT_TRUE(r.label.contains(letter, Qt::CaseInsensitive)) << r.label.toStdString();
      EXPECT_TRUE(seen.insert(r.entityGuid).second) << "a row twice across pages";
    }

  // Sales vouchers by number, within the period; the overview answers all seven categories.
  const auto sale = std::find_if(books.vouchers.begin(), books.vouchers.end(), [](const sb::Voucher& v) {
    // Cancelled, deleted and optional vouchers are passed over, and so are those without a number,
    // since the number is the text searched for.
    return v.kind == sb::VoucherKind::Sales && !v.isCancelled && !v.isDeleted && !v.isOptional && !v.voucherNumber.empty();
  });
  ASSERT_NE(sale, books.vouchers.end());
  const FinalHomeSearchSections vouchers = run(api.search(scope, qs(sale->voucherNumber), QStringLiteral("voucher"), 0, std::nullopt, true));
  // The last argument asks for a pick here as well, yet for the voucher section no `pick` key is
  // sent.
  EXPECT_FALSE(route->calls.back().second.contains("pick"));
  // The number may match several vouchers, so the chosen one may stand anywhere on the page, while
  // each row must be of the Sales family and dated.
  bool found = false;
  for (const FinalHomeSearchRow& r : vouchers.sections[0].rows) {
    found = found || r.entityGuid == qs(sale->guid);
    EXPECT_EQ(r.voucherFamily, QStringLiteral("Sales"));
    EXPECT_TRUE(r.date.has_value());
  }
  EXPECT_TRUE(found);
  EXPECT_EQ(run(api.search(scope, letter)).sections.size(), 7);

  // A fault from the queue reaches the caller.
  standin.queueFault(QStringLiteral("searchFinalHome"), {cloud_standin::Fault::NonJson});
  EXPECT_ANY_THROW(run(api.search(scope, letter, QStringLiteral("ledger"), 0, std::nullopt, true)));
}

// A scripted call that answers with whatever a test gives it and records what it was sent.
struct Scripted : CallRoute {
  std::function<Json(const QString&, const Json&)> reply;
  // Filled before the reply is made, so an empty list proves that no request went out.
  mutable std::vector<Json> sent;
  QCoro::Task<Json> call(QString name, Json params) const override {
    sent.push_back(params);
    co_return reply(name, params);
  }
};

// These dates match the "20250401" and "20260331" that `page` echoes; changing one without the
// other would make each scripted reply look like an answer to another request.
HomeSearchScope testScope() { return {u"C1"_qs, u"Acme"_qs, QDate(2025, 4, 1), QDate(2026, 3, 31)}; }

// Builds a reply whose paging fields agree with one another. With 5 rows, a total of 7 and offset
// 0, `has_more` is true, `next_count` is 2 and `next_offset` is 5; with 2 rows of 2 they are
// false, 0 and null. `section` changes only the echoed request field, while the category's own key
// stays "ledger".
Json page(Json rows, qint64 total, qint64 offset = 0, Json section = "ledger") {
  // Counted before `rows` is moved into the reply below.
  const qint64 n = qint64(rows.size());
  const bool more = offset + n < total;
  return Json{{"company_guid", "C1"}, {"pick", "ledger"}, {"query", "ac"}, {"from_date", "20250401"}, {"to_date", "20260331"},
              {"view", "sections"}, {"section", section}, {"offset", offset}, {"page_size", 5}, {"snapshot", "s1"},
              {"sections", Json::array({Json{{"key", "ledger"}, {"rows", std::move(rows)}, {"total", total}, {"offset", offset},
                                             {"next_count", std::clamp<qint64>(total - offset - n, 0, 5)}, {"has_more", more},
                                             {"next_offset", more ? Json(offset + n) : Json(nullptr)}}})}};
}

// The guid doubles as the label. `update` overwrites keys that are already there, so `extra` can
// replace a default as well as add a flag.
Json ledgerRow(const char* guid, Json extra = Json::object()) {
  Json r{{"company_guid", "C1"}, {"kind", "ledger"}, {"entity_guid", guid}, {"label", guid}, {"subtitle", ""}};
  r.update(extra);
  return r;
}

// Each case takes a valid reply, changes it, and names the sentence the search must fail with; a
// null sentence means the reply must still be accepted.
TEST(HomeSearchChecks, RequestsAndRepliesThatAreNotTheRequestsFailWithTheirSentence) {
  struct Case {
    const char* name;
    std::function<void(Json&)> change;
    const char* sentence;
  };
  const QList<Case> cases = {
      {"fine", [](Json&) {}, nullptr},
      {"another company", [](Json& r) { r["company_guid"] = "C2"; }, "Search categories changed their scope"},
      {"another query", [](Json& r) { r["query"] = "acme"; }, "Search categories changed their scope"},
      {"another pick", [](Json& r) { r["pick"] = "group"; }, "Search categories changed their scope"},
      {"no section key", [](Json& r) { r.erase("section"); }, "Search categories changed their scope"},
      {"blank snapshot", [](Json& r) { r["snapshot"] = "  "; }, "Search categories changed their scope"},
      {"page size", [](Json& r) { r["page_size"] = 3; }, "Search categories changed their scope"},
      {"row of another kind", [](Json& r) { r["sections"][0]["rows"][1]["kind"] = "group"; }, "Search row changed its category"},
      {"total too small", [](Json& r) { r["sections"][0]["total"] = 0; }, "Search category has an incomplete page"},
      {"has more wrong", [](Json& r) { r["sections"][0]["has_more"] = true; }, "Search category has an incomplete page"},
      {"customer group", [](Json& r) { r["sections"][0]["rows"][0]["kind"] = "group"; r["sections"][0]["rows"][0]["is_customer"] = true; },
       "Search customer identity is invalid"},
      {"debtors flag as text passes", [](Json& r) { r["sections"][0]["rows"][0]["is_debtors_group"] = "yes"; }, nullptr},
      {"repeated row", [](Json& r) { r["sections"][0]["rows"][1]["entity_guid"] = "L1"; }, "Search reply repeats an identity"},
      {"blank label", [](Json& r) { r["sections"][0]["rows"][0]["label"] = " "; }, "Search reply has an unidentified result"},
      {"second category", [](Json& r) { r["sections"].push_back(r["sections"][0]); r["sections"][1]["key"] = "group"; },
       "Search category has no valid identity"},
      {"unavailable with total", [](Json& r) { auto& s = r["sections"][0]; s["unavailable_reason"] = "Off"; s["rows"] = Json::array();
         // The paging fields are brought in line with an empty page, so the reply is consistent as
         // a page. It must still be refused, because a category that gives a reason for being
         // unavailable may not also state a total of 0 as its result.
         s["total"] = 0; s["has_more"] = false; s["next_offset"] = nullptr; s["next_count"] = 0; },
       "Unavailable category claims complete results"},
  };
  for (const Case& c : cases) {
    auto script = std::make_shared<Scripted>();
    script->reply = [&](const QString&, const Json&) {
      // The starting reply is built anew for each case, so one case's change cannot leak into the
      // next. Its two rows of a total of 2 make a complete page.
      Json r = page(Json::array({ledgerRow("L1", {{"is_customer", true}}), ledgerRow("L2")}), 2);
      r["query"] = "ac";
      c.change(r);
      return r;
    };
    try {
      // The padded " ac " has to be trimmed before it is compared with the reply's "ac"; otherwise
      // even the unchanged reply would fail as another query.
      const FinalHomeSearchSections s = run(FinalHomeSearchSectionsApi(script).search(testScope(), u" ac "_qs, u"ledger"_qs, 0, std::nullopt, true));
      // Reaching this line means that the reply was accepted, which is an error for a case that
      // has a sentence.
      EXPECT_EQ(c.sentence, nullptr) << c.name;
      if (!c.sentence) {
        EXPECT_TRUE(s.sections[0].rows[0].isCustomer) << c.name;
        EXPECT_FALSE(s.sections[0].rows[1].isDebtorsGroup) << c.name;
      }
    } catch (const FormatError& e) {
      // "(passes)" stands in for the null sentence, so a reply that should have been accepted
      // shows up as a mismatch beside the message actually thrown.
      EXPECT_EQ(e.userMessage(), QString::fromUtf8(c.sentence ? c.sentence : "(passes)")) << c.name;
    }
  }
  // Requests that are never sent.
  auto script = std::make_shared<Scripted>();
  script->reply = [](const QString&, const Json&) { return Json::object(); };
  const FinalHomeSearchSectionsApi api(script);
  // In turn: an unknown section name, a negative offset, a later page without a snapshot, a later
  // page without a section, and a blank snapshot. Each must be refused with the same sentence.
  for (const auto& [section, offset, snapshot] : std::vector<std::tuple<std::optional<QString>, qint64, std::optional<QString>>>{
           {u"ledgers"_qs, 0, std::nullopt}, {u"ledger"_qs, -1, std::nullopt}, {u"ledger"_qs, 10, std::nullopt},
           {std::nullopt, 10, u"s1"_qs}, {u"ledger"_qs, 0, u" "_qs}}) {
    try {
      run(api.search(testScope(), u"ac"_qs, section, offset, snapshot, true));
      ADD_FAILURE() << "sent";
    } catch (const FormatError& e) {
      EXPECT_EQ(e.userMessage(), u"Choose a valid search category page"_qs);
    }
  }
  // The empty record shows that all five were refused before reaching the route, not because of
  // the empty reply.
  EXPECT_TRUE(script->sent.empty());
}

TEST(HomeSearchChecks, MasterListRefusesAnotherKindOrCompany) {
  auto script = std::make_shared<Scripted>();
  Json reply{{"company_guid", "C1"}, {"kind", "ledger"}, {"rows", Json::array({ledgerRow("L1")})}};
  // `reply` is captured by reference, so the one script can answer differently each time after
  // `sentence` below replaces it.
  script->reply = [&](const QString& name, const Json& p) {
    EXPECT_EQ(name, u"listFinalMasters"_qs);
    EXPECT_EQ(p, (Json{{"companyGuid", "C1"}, {"kind", "ledger"}}));
    return reply;
  };
  EXPECT_EQ(run(loadFinalMasterList(script, testScope(), u"ledger"_qs)).size(), 1);
  // Swaps in a reply and gives back the message it fails with. An accepted reply gives an empty
  // string, which matches none of the sentences expected below.
  const auto sentence = [&](Json r) {
    reply = std::move(r);
    try {
      run(loadFinalMasterList(script, testScope(), u"ledger"_qs));
      return QString();
    } catch (const FormatError& e) {
      return e.userMessage();
    }
  };
  EXPECT_EQ(sentence({{"company_guid", "C2"}, {"kind", "ledger"}, {"rows", Json::array()}}), u"Master list does not match the request"_qs);
  EXPECT_EQ(sentence({{"company_guid", "C1"}, {"kind", "group"}, {"rows", Json::array()}}), u"Master list does not match the request"_qs);
  // A reply with no `rows` key is refused, not read as an empty list.
  EXPECT_EQ(sentence({{"company_guid", "C1"}, {"kind", "ledger"}}), u"Master list does not match the request"_qs);
  Json group = ledgerRow("G1");
  group["kind"] = "group";
  // The header matches the request and only the row inside is of another kind, so rows are checked
  // on their own and fail with a different sentence.
  EXPECT_EQ(sentence({{"company_guid", "C1"}, {"kind", "ledger"}, {"rows", Json::array({group})}}), u"Master list carries another kind"_qs);
  // The script has already been called several times, so the count is kept here and compared at
  // the end: a kind that cannot be listed must be refused without a request.
  const size_t before = script->sent.size();
  try {
    run(loadFinalMasterList(script, testScope(), u"voucher"_qs));
    ADD_FAILURE() << "listed vouchers";
  } catch (const MasterKindError& e) {
    EXPECT_EQ(e.userMessage(), u"Not a listable master kind"_qs);
    // The error carries the refused kind as well as the sentence for the user.
    EXPECT_EQ(e.value(), u"voucher"_qs);
  }
  EXPECT_EQ(script->sent.size(), before);
}

}  // namespace home_search_test
