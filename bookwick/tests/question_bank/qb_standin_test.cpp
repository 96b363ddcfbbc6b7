// The cloud stand-in's generic answers, drills and subjects: every reply the catalogue gives passes the
// client's own checks, the figures agree with the sample books after a sync, and the calls are refused, delayed
// and echoed as the screens expect.
#include "core/errors.h"
#include "kits/qb/final_question_api.h"
#include "kits/qb/qb_widgets.h"
#include "final_records/final_ask_menu.h"
#include "final_records/qb_row_choices.h"
#include "standins/cloud/ingest/cash_bank_routes.h"
#include "standins/cloud/ingest/question_answers.h"
#include "tests/question_bank/medium_books_groups.h"
#include "tests/sales_bill/sales_bill_cloud.h"

#include <gtest/gtest.h>
#include <map>
#include <set>

namespace qb_standin_test {

using namespace sales_bill_cloud;
using testing_support::run;

using qb_books::mediumBooks;
using qb_books::salesFamily;
using qb_books::underSales;

// Net sales in paise of the books between two dates, straight from the generated vouchers.
std::int64_t netSales(const sb::Books& books, const std::string& from, const std::string& to) {
  // Ledger lines name their ledger by text, so the names of the ledgers that underSales accepts
  // are gathered once. Each line below is then tested by a set lookup instead of a new walk up the
  // groups.
  std::set<std::string> salesLedgers;
  for (const sb::Ledger& l : books.ledgers)
    if (underSales(books, l.parent)) salesLedgers.insert(l.name);
  // The sum stays in whole paise, so thousands of lines add up without rounding drift. The tests
  // multiply a reply's rupees by 100 and compare them with this integer.
  std::int64_t total = 0;
  for (const sb::Voucher& v : books.vouchers) {
    // Dates are yyyyMMdd text, where alphabetical order is also date order, so plain string
    // comparison works and both end days count. A date with dashes would sort wrongly here.
    if (!salesFamily(v) || v.date < from || v.date > to) continue;
    for (const sb::LedgerLine& l : v.ledgerLines)
      if (salesLedgers.count(l.ledgerName)) total += l.amount;
  }
  return total;
}

class QbStandin : public SalesBillCloud {
 public:
  // The routes get the same shared catalogue that the fixture keeps. A test can therefore edit an
  // entry after registration and see the next reply change, as the unit_limit and order_snapshot
  // cases do.
  QbStandin() { cloud_standin::registerQuestionAnswerRoutes(standin, cloud, catalogue); }

  // Runs the call to its end before returning, so a refused call or a reply that fails the
  // client's checks comes out here as an exception. Tests that expect a refusal wrap this call in
  // EXPECT_THROW.
  FinalQuestionAnswer answer(const std::string& id, Json selections = Json::object(), bool exportCsv = false) {
    return run(api.answer({company, from, qs(id), to, std::make_shared<const Json>(std::move(selections)), exportCsv}));
  }
  // The identity means something different for each kind: a row's own key for "row", a voucher's
  // GUID for "voucher", and an empty string for "hero", which stands for the whole answer.
  // Selections should repeat those of the answer drilled from, or the drill is asked without its
  // customer or unit.
  FinalQuestionDrillResult drill(const std::string& id, const QString& identity, const QString& kind = QStringLiteral("row"),
                                 Json selections = Json::object(), bool exportCsv = false) {
    FinalQuestionDrillRequest r;
    r.companyGuid = company;
    r.fromYmd = from;
    r.toYmd = to;
    r.questionId = qs(id);
    r.identity = identity;
    r.drillKind = kind;
    r.selections = std::make_shared<const Json>(std::move(selections));
    r.exportCsv = exportCsv;
    return run(api.drill(r));
  }
  // The period is one full year with both ends included: a start of 20230401 gives an end of
  // 20240331. Taking off the day keeps the first day of the next year out of the figures.
  void useFirstYear(const sb::Books& books) {
    company = qs(books.company.guid);
    from = qs(books.company.startingFrom);
    to = QDate::fromString(from, QStringLiteral("yyyyMMdd")).addYears(1).addDays(-1).toString(QStringLiteral("yyyyMMdd"));
  }

  // Every test builds its own catalogue object, so an entry edited in one test is back to the
  // sample in the next.
  std::shared_ptr<cloud_standin::QuestionCatalogue> catalogue =
      std::make_shared<cloud_standin::QuestionCatalogue>(cloud_standin::sampleQuestionCatalogue());
  FinalQuestionApi api;
  QString from, to;
};

// The medium books synced as a sync sends them, for each test that reads them.
class QbStandinBooks : public QbStandin {
 public:
  // The base constructor has already registered the question routes when this runs. The company
  // and period are taken from the books themselves, so the questions ask for the same GUID that
  // the upload carries.
  QbStandinBooks() {
    const sb::Books& books = mediumBooks();
    useFirstYear(books);
    uploadBooks(books, "the medium books of seed 11", true);
  }
};

// Checks one question from top to bottom against sums made directly from the vouchers: the
// headline, the ranked rows, the top customer's vouchers, then one voucher's item lines. Each
// level takes its identity from a row of the level above, so a wrong GUID high up shows as a
// failure further down.
TEST_F(QbStandinBooks, CustomersHeroIsTheYearsNetSalesAndADrillListsExactlyThatCustomersVouchers) {
  const sb::Books& books = mediumBooks();
  const FinalQuestionAnswer a = answer("sales.customers.net_sales");
  ASSERT_TRUE(a.answer());
  const std::int64_t expected = netSales(books, json::toStd(from), json::toStd(to));
  // A zero total would let an empty answer pass, and it is also the divisor of the share check
  // below.
  ASSERT_NE(expected, 0);
  // The reply holds rupees as a double, so the product has to be rounded and not cut: 0.29 * 100
  // comes out just under 29, and a plain cast would give 28 paise.
  EXPECT_EQ(std::llround((*a.answer())["net_sales"].get<double>() * 100), expected);
  EXPECT_EQ(a.selections()["from_date"], json::toStd(from));
  EXPECT_EQ(a.selections()["to_date"], json::toStd(to));
  // The ranking, the running rank and the shares are only tested in earnest over a long list.
  // ASSERT is used because the top row is read further down.
  ASSERT_GT(a.rows().size(), 20u);

  // Ranked by value, shares of the hero, identities the ledgers' GUIDs.
  double previous = 1e300;
  // Rank must run 1, 2, 3 without gaps or shared places, even when two customers have equal
  // values; the value itself may repeat, since the comparison allows equality.
  std::int64_t rank = 0;
  for (const auto& row : a.rows()) {
    EXPECT_LE((*row)["value"].get<double>(), previous);
    // Updated before the share is worked out, so the share below uses this row's value. With a
    // value of 250.00 rupees and a total of 100000 paise, 100 * 250 * 100 / 100000 gives 25
    // percent; one factor of 100 makes paise, the other makes percent.
    previous = (*row)["value"].get<double>();
    EXPECT_EQ((*row)["rank"], ++rank);
    EXPECT_NEAR((*row)["contribution_pct"].get<double>(), 100.0 * previous * 100 / double(expected), 0.01);
  }
  const Json& top = *a.rows().front();
  const std::string name = top["customer_name"];
  const auto ledger = std::find_if(books.ledgers.begin(), books.ledgers.end(), [&](const sb::Ledger& l) { return l.name == name; });
  ASSERT_NE(ledger, books.ledgers.end());
  EXPECT_EQ(top["ledger_guid"], ledger->guid);

  // The expected drill is built from the books by the party's name, because vouchers carry the
  // name while the reply's identity is the GUID. The value adds only lines on ledgers under sales,
  // so the party's own line does not cancel it out.
  std::set<std::string> want;
  std::int64_t wantValue = 0;
  for (const sb::Voucher& v : books.vouchers)
    if (salesFamily(v) && v.partyLedgerName == name && v.date >= json::toStd(from) && v.date <= json::toStd(to)) {
      want.insert(v.guid);
      for (const sb::LedgerLine& l : v.ledgerLines)
        if (underSales(books, std::find_if(books.ledgers.begin(), books.ledgers.end(),
                                           [&](const sb::Ledger& x) { return x.name == l.ledgerName; })->parent))
          wantValue += l.amount;
    }
  const FinalQuestionDrillResult d = drill("sales.customers.net_sales", qs(ledger->guid));
  std::set<std::string> got;
  for (const auto& row : d.rows()) got.insert((*row)["voucher_guid"]);
  EXPECT_EQ(got, want);
  // A set hides repeats, so the matching sets alone would not show a voucher listed twice. Equal
  // sizes prove that each voucher has exactly one row.
  EXPECT_EQ(got.size(), d.rows().size());
  EXPECT_EQ(std::llround((*d.answer())["total"].get<double>() * 100), wantValue);
  // The row's count takes in the same vouchers that its drill lists, whatever salesFamily admits,
  // so the number shown on the row and the length of the list behind it agree.
  EXPECT_EQ(top["bills"], std::int64_t(want.size()));
  EXPECT_TRUE(d.presentation().hasExactLines());

  // The hero's drill holds every sales voucher of the year; one voucher's item lines are its stock lines.
  const FinalQuestionDrillResult hero = drill("sales.customers.net_sales", QString(), QStringLiteral("hero"));
  // An empty identity with the kind "hero" drills the whole answer, so its total has to equal the
  // headline and not one customer's part of it.
  EXPECT_EQ(std::llround((*hero.answer())["total"].get<double>() * 100), expected);
  const std::string voucher = (*d.rows().front())["voucher_guid"];
  const auto v = std::find_if(books.vouchers.begin(), books.vouchers.end(), [&](const sb::Voucher& x) { return x.guid == voucher; });
  const FinalQuestionDrillResult lines = drill("sales.customers.net_sales", qs(voucher), QStringLiteral("voucher"));
  EXPECT_EQ(lines.presentation().rowGrain(), QStringLiteral("inventory_line"));
  // Must hold before the loop, which pairs lines by position: the reply keeps the voucher's own
  // line order, and a missing line would otherwise shift all names after it.
  ASSERT_EQ(lines.rows().size(), v->stockLines.size());
  for (size_t i = 0; i < lines.rows().size(); ++i)
    EXPECT_EQ((*lines.rows()[i])["stock_item_name"], v->stockLines[i].itemName);
}

// Every question of the catalogue, read through the client's records, and every drill a row or the hero offers.
// Every item of these books sells within a year: none is without sales.
const std::set<std::string> kMayBeEmpty = {"sales.order_service_time", "stock.closing", "customer.latest_bill",
                                           "receivables.overdue", "sales.items.active_without_sales"};

// The catalogue in three parts, every third question each, so the parts run side by side.
class QbStandinCatalogue : public QbStandinBooks, public ::testing::WithParamInterface<int> {};
// Used both as the divisor when questions are dealt out and as the end of the parameter range. The
// two must stay equal, or some questions would be asked by no part.
constexpr int kCatalogueParts = 3;

// Asks one part's questions with and without export, then follows the drills each answer offers.
// The client's record classes do most of the testing: a malformed reply throws while it is being
// read, before any expectation here is reached.
TEST_P(QbStandinCatalogue, EveryCatalogueReplyPassesTheClientsChecks) {
  const std::vector<Json> subjects = run(api.subjects(company, QStringLiteral("sales.customer.items")));
  ASSERT_FALSE(subjects.empty());
  for (const Json& s : subjects) EXPECT_EQ(s["company_guid"], json::toStd(company));
  const Json customer{{"customer_guid", subjects.front()["ledger_guid"]}};
  // A question that has no subject offers no list to choose from, and asking for one is an error
  // and not an empty list.
  EXPECT_THROW(run(api.subjects(company, QStringLiteral("sales.customers.net_sales"))), VelmoraError);

  // The index starts at -1 because it is raised before it is tested, which makes the first
  // question number 0.
  int index = -1, asked = 0;
  for (const auto& [id, entry] : catalogue->questions) {
    // The increment must run for every entry, also the skipped ones, since it gives the question
    // its place. Part 1 of 3 takes questions 1, 4, 7 and so on; together the parts cover the
    // catalogue as long as each walks it in the same order.
    if (++index % kCatalogueParts != GetParam()) continue;
    ++asked;
    SCOPED_TRACE(id);
    // This entry's reply is meant to fail the client's reading, so FormatError is the right
    // outcome and none of the checks below apply to it.
    if (id == "sales.customers.no_list") {
      EXPECT_THROW(answer(id), FormatError);
      continue;
    }
    const QDate start = QDate::fromString(from, QStringLiteral("yyyyMMdd"));
    // The earlier period is the year that ends the day before this one starts. From 20240401 it
    // runs from 20230401 to 20240331, so the two periods touch but share no day.
    const Json earlier{{"previous_from_date", json::toStd(start.addYears(-1).toString(QStringLiteral("yyyyMMdd")))},
                       {"previous_to_date", json::toStd(start.addDays(-1).toString(QStringLiteral("yyyyMMdd")))}};
    // A question about one customer asks about the first, under the key its subject binds.
    const Json* subject = entry["question"].contains("subject") ? &entry["question"]["subject"] : nullptr;
    // The key differs between questions, so it is read from the entry's identity_bind; elsewhere
    // in these tests one question takes the customer as customer_guid and another as ledger_guid.
    // A subject is looked for first, then the comparison question gets its dates, and the rest are
    // asked with nothing selected.
    const Json selections = subject ? Json{{(*subject)["identity_bind"].get<std::string>(), customer["customer_guid"]}}
                            : id == "sales.customers.vs_previous" ? earlier
                                                                  : Json::object();
    // The export form goes through the same checks as the plain one. A "continue" directly inside
    // this loop moves on to the export round, not to the next question.
    for (bool exportCsv : {false, true}) {
      const FinalQuestionAnswer a = answer(id, selections, exportCsv);
      // An entry marked "none" can never be computed. The reply is still well formed, but it
      // carries a reason in place of an answer, so there are no rows or drills to follow.
      if (entry["compute"] == "none") {
        EXPECT_FALSE(a.answer());
        EXPECT_TRUE(a.unavailableReason());
        continue;
      }
      ASSERT_TRUE(a.answer()) << a.unavailableReason().value_or(QString()).toStdString();
      // Looks up just the keys that were sent, because the reply may add more, such as the
      // period's dates. A selection dropped on the way back would make the drills below ask about
      // something else.
      for (auto it = selections.begin(); it != selections.end(); ++it) {
        EXPECT_EQ(a.selections().value(it.key(), Json()), it.value());
      }
      // A quantity answer keeps its rows inside one group per unit, while other answers keep a
      // flat list. Both are joined here so that the same emptiness and drill checks serve either
      // shape.
      FinalAnswerRows rows = a.rows();
      for (const auto& g : a.unitGroups())
        for (const Json& r : (*g)["rows"]) rows.push_back(std::make_shared<const Json>(r));
      // No orders, no closing snapshots and no bill of the first customer in these books' first year.
      if (!kMayBeEmpty.count(id)) {
        ASSERT_FALSE(rows.empty());
      }
      // The registry's own lists stop at their rows.
      const auto block = a.presentation().drill();
      // Without a drill block there is no field to take a row's identity from. This also skips the
      // hero drill of such an answer.
      if (!block) continue;
      const std::string identityKey = json::toStd(block->parentIdentityField());
      // Three rows at most, which keeps the run short, since each drill is a call of its own and
      // the whole is repeated for the export. An answer allowed to be empty passes through with no
      // drill at all.
      for (size_t i = 0; i < std::min<size_t>(rows.size(), 3); ++i) {
        const FinalQuestionDrillResult d = drill(id, qs((*rows[i])[identityKey].get<std::string>()), QStringLiteral("row"),
                                                 a.selections(), exportCsv);
        EXPECT_FALSE(d.unavailableReason());
        EXPECT_FALSE(d.rows().empty());
        EXPECT_EQ(d.selections().value("from_date", std::string()), json::toStd(from));
      }
      // The hero drill has no parent row, so it is tested even where the row list came back empty.
      if (a.presentation().hasHeroDrill()) {
        EXPECT_FALSE(drill(id, QString(), QStringLiteral("hero"), a.selections()).rows().empty());
      }
    }
  }
  // Guards against a part that is dealt no questions, which would otherwise pass without having
  // asked anything.
  EXPECT_GT(asked, 0);
}
// Range leaves out its end, so the parts are 0, 1 and 2: exactly the remainders a division by
// three can give.
INSTANTIATE_TEST_SUITE_P(Parts, QbStandinCatalogue, ::testing::Range(0, kCatalogueParts));

// An answer asked again is read for its own period and from the rows as they stand: the second year after the
// first, and the first again after a sale's lines went from the cloud.
TEST_F(QbStandinBooks, AnAnswerAskedAgainFollowsItsPeriodAndTheRowsAsTheyStand) {
  const sb::Books& books = mediumBooks();
  // Reads from and to when it is called, so the same lambda serves each period set below. After a
  // missing answer it returns 0 and lets the comparison fail, instead of reading through an empty
  // answer.
  const auto net = [&] {
    const FinalQuestionAnswer a = answer("sales.customers.net_sales");
    EXPECT_TRUE(a.answer());
    return a.answer() ? std::llround((*a.answer())["net_sales"].get<double>() * 100) : 0;
  };
  const QString firstFrom = from, firstTo = to;
  const std::int64_t first = netSales(books, json::toStd(from), json::toStd(to));
  EXPECT_EQ(net(), first);
  // Moving both ends by a year keeps the length of the period: 20240401 to 20250331 becomes
  // 20250401 to 20260331.
  const auto nextYear = [](const QString& ymd) {
    return QDate::fromString(ymd, QStringLiteral("yyyyMMdd")).addYears(1).toString(QStringLiteral("yyyyMMdd"));
  };
  from = nextYear(firstFrom);
  to = nextYear(firstTo);
  const std::int64_t second = netSales(books, json::toStd(from), json::toStd(to));
  // If both years had the same net sales, a reply kept from the first year would look right for
  // the second.
  ASSERT_NE(second, first);
  EXPECT_EQ(net(), second);

  // The first year's first sale with a figure loses its ledger lines in the cloud.
  from = firstFrom;
  to = firstTo;
  // Stays empty until a voucher is found whose loss changes the year's figure, and then ends the
  // loop, so exactly one voucher loses its lines.
  std::optional<std::int64_t> without;
  for (std::size_t i = 0; i < books.vouchers.size() && !without; ++i) {
    const sb::Voucher& v = books.vouchers[i];
    if (!salesFamily(v) || v.date < json::toStd(from) || v.date > json::toStd(to)) continue;
    // The removal is made on a copy, because books refers to the medium books that the other
    // checks read as well. The copy gives the figure the cloud should report once the lines are
    // gone.
    sb::Books less = books;
    less.vouchers.erase(less.vouchers.begin() + std::ptrdiff_t(i));
    const std::int64_t n = netSales(less, json::toStd(from), json::toStd(to));
    // Some vouchers add nothing to net sales. Deleting the lines of such a one would leave the
    // total as it was, and a stale reply could not be told from a fresh one.
    if (n == first) continue;
    without = n;
    // Goes straight to the database, past the sync, so nothing announces the change and the next
    // answer is right only if it reads the rows again. Only the ledger lines are deleted, yet the
    // expected figure left out the whole voucher; the two agree because netSales adds up nothing
    // but ledger lines.
    PgCluster::shared().exec(
        QStringLiteral("DELETE FROM ingest_rows WHERE tbl = 'voucher_ledger_entries' AND scope = '%1'").arg(qs(v.guid)));
  }
  ASSERT_TRUE(without);
  EXPECT_EQ(net(), *without);
}

// A share has one base from an answer down to a bill's item lines: a row's drill repeats the row's share, and
// a bill's item lines are a share of the answer's own total (the customer's item sales for one customer's
// items), not of all customers' sales or of the bill itself.
TEST_F(QbStandinBooks, AShareHasOneBaseFromTheAnswerToABillsItemLines) {
  // Gives the customer for the second case below; the top row is taken because it is sure to have
  // sales to share out.
  const FinalQuestionAnswer customers = answer("sales.customers.net_sales");
  ASSERT_FALSE(customers.rows().empty());
  const Json customer{{"customer_guid", (*customers.rows().front())["ledger_guid"]}};
  struct Case {
    const char* id;
    Json selections;
    const char* share;
    const char* base;
  };
  // Answers do not agree on field names, so each case says which row field holds the share and
  // which answer field holds the total that the share is taken of.
  for (const Case& c : {Case{"sales.customers.net_sales", Json::object(), "contribution_pct", "net_sales"},
                        Case{"sales.customer.items", customer, "contribution_pct", "net_sales"},
                        Case{"sales.items.average_selling_rate", Json::object(), "share_pct", "total_value"}}) {
    SCOPED_TRACE(c.id);
    const FinalQuestionAnswer a = answer(c.id, c.selections);
    ASSERT_TRUE(a.answer());
    ASSERT_GE(a.rows().size(), 2u);
    const double base = (*a.answer())[c.base].get<double>();
    ASSERT_GT(base, 0);
    const std::string identityKey = json::toStd(a.presentation().drill()->parentIdentityField());
    // The drill's headline share is compared with the figure on the row it was opened from. The
    // margin of 0.011 lets the two differ by one hundredth of a percent, with a little room for
    // floating point.
    for (size_t i = 0; i < 3 && i < a.rows().size(); ++i) {
      const Json& row = *a.rows()[i];
      const FinalQuestionDrillResult d = drill(c.id, qs(row[identityKey].get<std::string>()), QStringLiteral("row"),
                                               a.selections());
      ASSERT_TRUE(d.answer());
      EXPECT_NEAR((*d.answer())["share_pct"].get<double>(), row[c.share].get<double>(), 0.011) << row["name"];
      ASSERT_FALSE(d.rows().empty());
      // Goes one level deeper with the same selections, as the base depends on them: for one
      // customer's items it is that customer's sales. A bill of 500 under an answer totalling
      // 20000 must read 2.5 percent, not 100 percent of itself.
      const FinalQuestionDrillResult lines =
          drill(c.id, qs((*d.rows().front())["voucher_guid"].get<std::string>()), QStringLiteral("voucher"), a.selections());
      ASSERT_TRUE(lines.answer());
      EXPECT_NEAR((*lines.answer())["share_pct"].get<double>(), 100.0 * (*lines.answer())["total"].get<double>() / base,
                  0.011);
    }
  }

  // By quantity the share is of the unit's quantity, on the answer and on an item's drill alike.
  const FinalQuestionAnswer q = answer("sales.items.by_quantity");
  ASSERT_FALSE(q.unitGroups().empty());
  for (const auto& g : q.unitGroups()) {
    // The unit has to be sent with the drill, since the share is of that unit's quantity alone.
    // Kilograms and pieces have no common total to take a share of.
    const Json& row = (*g)["rows"][0];
    const FinalQuestionDrillResult d =
        drill("sales.items.by_quantity", qs(row["stock_item_guid"].get<std::string>()), QStringLiteral("row"),
              Json{{"unit", (*g)["unit"]}});
    ASSERT_TRUE(d.answer());
    EXPECT_NEAR((*d.answer())["share_pct"].get<double>(), row["share_pct"].get<double>(), 0.011) << row["name"];
  }
}

// Every question "getFinalQuestions" lists, and every drill door it offers, gets an answer from the synced
// books in a reply the client's own checks pass; none is "not found" and none waits for an owner's rule.
TEST_F(QbStandinBooks, EveryListedQuestionIsAnsweredFromTheBooks) {
  // Reads the menu as the client does, then splits its questions between the generic answer and
  // the screens of their own, and asks the generic ones. The two literal lists are compared
  // exactly, so a question added to or dropped from the menu fails here until its list is brought
  // into line.
  const FinalAskMenu menu = run(api.askMenu());
  std::vector<FinalQuestionListing> listed;
  // The shelves nest to any depth, so they are walked with a stack of pointers into the menu,
  // which therefore has to outlive the loop. The order of the walk does not matter, because the
  // ids end up in sorted sets.
  std::vector<const FinalQuestionShelf*> shelves{&menu.shelf};
  while (!shelves.empty()) {
    const FinalQuestionShelf* shelf = shelves.back();
    shelves.pop_back();
    for (const FinalQuestionListing& l : shelf->questions()) listed.push_back(l);
    for (const FinalQuestionShelf& inner : shelf->sections()) shelves.push_back(&inner);
  }
  // The answers with screens of their own (cash and bank, expenses booked against paid, profit, income, the ledger
  // and party answers, the customer and receivables answers, the payables and supplier answers, the doors to the
  // app's screens, and the chase list, the collections, the pending orders and the sales-payment warning, which the
  // router opens by their ids) are the router's, not the generic answer's.
  const std::set<QString> byId{u"receivables.collection_priority"_qs, u"R12"_qs, u"sales.pending_orders"_qs,
                               u"customer.sales_payment_warning"_qs};
  // A listing goes to built when it stores a destination other than "generic", or when its id is
  // in byId; otherwise it goes to ids. R12, for example, lands in built through its id whatever
  // destination it stores, and a listing without a destination is taken as generic.
  std::set<std::string> ids, built;
  for (const FinalQuestionListing& l : listed)
    ((l.storedDestination() && *l.storedDestination() != u"generic") || byId.count(l.id()) ? built : ids)
        .insert(json::toStd(l.id()));
  // Doors offered on rows count as questions for the generic answer too, so they are asked below
  // like the listed ones. A door that is also on a shelf merges with it in the set.
  for (const FinalRowDrillDoor& door : menu.drillDoors) ids.insert(json::toStd(door.listing().id()));
  EXPECT_EQ(built, (std::set<std::string>{"cash_bank.balances.v1", "bank.balance_position.v1", "bank.monthly_movement.v1",
                                          "cash.monthly_movement.v1", "cash_bank.received.all.v1", "cash_bank.paid.all.v1",
                                          "cash_bank.internal_transfers.v1", "cash_bank.party_received.v1",
                                          "cash_bank.biggest_payments.v1", "cash_bank.biggest_receipts.v1",
                                          "cash_bank.receipt_sources.v1", "cash_bank.repeated_payments.v1",
                                          "cash_bank.payment_purpose.v1", "cash_bank.cash_spent.v1",
                                          "bank.expected_receipts.v1", "expenses.booked_vs_paid", "profit.statement", "profit.levels",
                                          "profit.before_tax", "profit.expenses", "profit.monthly_trend", "profit.compare",
                                          "profit.growth", "profit.growth_together", "profit.change_reasons", "profit.margin_comparison", "profit.cash",
                                          "income.where_from", "income.comparison", "income.change_drivers",
                                          "ledger.closing_as_on", "ledger.period_debit", "ledger.last_entry",
                                          "customer.last_receipt", "supplier.last_payment", "party.biggest_balance",
                                          "creditor.debit_balances", "customer.buying_payment_activity",
                                          "sales_income.where_from", "stock.all_item_summary.v1", "stock.item_movement.v1",
                                          "stock.item_summary.v1", "stock.fastest_moving.v1", "stock.slowest_moving.v1",
                                          "stock.most_returned.v1", "stock.money.godowns.v1", "stock.money.groups.v1",
                                          "stock.money.items.v1", "stock.closing_value.v1", "stock.item_closing.v1",
                                          "item.last_sale", "item.last_purchase", "item.rate_range", "item.sales_summary",
                                          "stock.traded_margin", "stock.godown_snapshot.stock", "stock.low_stock.v1",
                                          "stock.usage_ranking.v1", "purchase.overview", "purchase.ledgers", "purchase.trend", "purchase.items.value",
                                          "purchase.comparison", "purchase.supplier_trend", "purchase.items.suppliers",
                                          "purchase.suppliers", "purchase.top_suppliers", "purchase.tds_threshold",
                                          "purchase.recent_bills", "purchase.returns", "receivables.collection_priority",
                                          "app.add_voucher", "app.gst_books_vs_portal", "ledger.sales.snapshot",
                                          "ledger.purchase.snapshot", "group.income.snapshot", "ledger.income.snapshot",
                                          "ledger.expense.snapshot", "ledger.fixed_asset.snapshot", "ledger.capital.snapshot",
                                          "ledger.duties_tax.snapshot", "ledger.advances.snapshot", "ledger.investment.snapshot",
                                          "ledger.deposits.snapshot", "ledger.loan.snapshot", "group.sales.snapshot",
                                          "group.purchase.snapshot", "group.fixed_asset.snapshot", "group.duties_tax.snapshot",
                                          "group.creditors.snapshot", "group.advances.snapshot", "group.investment.snapshot",
                                          "group.deposits.snapshot",
                                          "receivables.who_owes", "receivables.credit_balances", "receivables.by_place", "R12",
                                          "receivables.customers_paying_slower", "receivables.debtors_group", "B7", "B4",
                                          "customer.payment_timing", "customer.payment_speed", "customer.overdue_movement",
                                          "customer.buying_payment_trend", "customer.overdue_history", "customer.closing",
                                          "customer.last_sale", "customer.vouchers", "S1", "sales.pending_orders",
                                          "customer.sales_payment_warning", "sales.summary", "sales.places",
                                          "payables.payment_priority", "payables.payments_due", "payables.bills_older_than",
                                          "payables.itc_unpaid_review", "purchase.supplier_terms_vs_payment",
                                          "purchase.suppliers_gone_quiet", "purchase.supplier_rate_change",
                                          "parties.customer_and_supplier"}));
  EXPECT_EQ(ids, (std::set<std::string>{"sales.customers.top", "sales.items.top", "stock.closing", "customer.latest_bill",
                                        "R2", "receivables.overdue", "customer.top_customer_sales", "sales.customer.items", "sales.items.top_by_value",
                                        "sales.items.returns", "sales.items.over_time", "sales.items.average_selling_rate",
                                        "sales.items.top_for_customer", "bank.accounts_od_balances.v1", "cash.balances.v1",
                                        "cash_bank.period_summary.v1", "expenses.heads.top", "expenses.money_went",
                                        "expenses.monthly", "sales.items.active_without_sales", "expenses.movement",
                                        "expenses.sales_growth", "expenses.head_by_month", "sales.order_service_time"}));

  // The top customer, to ask the questions about one customer with.
  const FinalQuestionAnswer top = answer("sales.customers.top");
  ASSERT_TRUE(top.answer());
  ASSERT_FALSE(top.rows().empty());
  const Json& first = *top.rows().front();
  for (const std::string& id : ids) {
    SCOPED_TRACE(id);
    // The expense shelf is answered by the expense routes, over these books in tests/expenses.
    if (id.rfind("expenses.", 0) == 0) continue;
    // A listed question that the catalogue does not know throws here, outside the try block, and
    // ends the test: the menu and the catalogue must hold the same ids.
    const Json& q = catalogue->questions.at(id)["question"];
    const Json selections = q.contains("subject")
                                ? Json{{q["subject"]["identity_bind"].get<std::string>(), first["ledger_guid"]}}
                                : Json::object();
    std::optional<FinalQuestionAnswer> got;
    // Catches a refusal so that it is recorded under the question's id and the remaining questions
    // are still asked. The optional carries the answer out of the block, as it can only be built
    // inside it.
    try {
      got = answer(id, selections);
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
      continue;
    }
    const FinalQuestionAnswer& a = *got;
    ASSERT_TRUE(a.answer()) << a.unavailableReason().value_or(QString()).toStdString();
    EXPECT_EQ(a.selections()["from_date"], json::toStd(from));
  }

  // A question of the catalogue that waits for an owner's rule says so.
  EXPECT_EQ(answer("receivables.chase_rule").unavailableReason().value_or(QString()),
            QStringLiteral("Needs an owner's rule on which customers to chase."));

  // The figures are the books': the top customer's sales, that customer's last bill, and bills still open.
  const FinalQuestionAnswer one = answer("customer.top_customer_sales");
  // Two questions must name the same customer with the same value: the one-row answer is the first
  // row of the ranked list and not a separate reckoning.
  ASSERT_EQ(one.rows().size(), 1u);
  EXPECT_EQ((*one.rows().front())["ledger_guid"], first["ledger_guid"]);
  EXPECT_EQ((*one.rows().front())["value"], first["value"]);
  const FinalQuestionAnswer bill = answer("customer.latest_bill", Json{{"ledger_guid", first["ledger_guid"]}});
  ASSERT_EQ(bill.rows().size(), 1u);
  std::string latest;
  // Repeats the search for the latest bill on the books. Credit notes are in the sales family but
  // are no bill, so the kind is tested as well; a return on 20240420 must not hide a bill of
  // 20240415.
  for (const sb::Voucher& v : mediumBooks().vouchers)
    if (salesFamily(v) && v.kind == sb::VoucherKind::Sales && v.partyLedgerName == first["customer_name"] &&
        v.date >= json::toStd(from) && v.date <= json::toStd(to) && v.date >= latest)
      latest = v.date;
  EXPECT_EQ((*bill.rows().front())["date"], latest);
  const FinalQuestionAnswer ageing = answer("R2");
  ASSERT_FALSE(ageing.rows().empty());
  // Adds the four age bands over all rows. A bill left out of the bands, or put in two of them,
  // would move this sum away from the outstanding total; the margin of 0.05 rupee allows for
  // adding many doubles.
  double banded = 0;
  for (const auto& row : ageing.rows())
    banded += (*row)["upto_30"].get<double>() + (*row)["days_31_60"].get<double>() + (*row)["days_61_90"].get<double>() +
              (*row)["over_90"].get<double>();
  EXPECT_NEAR(banded, (*ageing.answer())["outstanding"].get<double>(), 0.05) << "every open rupee is in one band";
}

// "How did item sales move month by month?": a row per month, labelled as the month, in the months' order,
// each the books' item-line value of that month net of credit notes.
TEST_F(QbStandinBooks, ItemSalesMonthByMonthReadAsMonthsInOrder) {
  // Keyed by year and month, so 20240415 falls under 202404. The map sorts its keys as text, which
  // is also the order of the months, and that is the order the rows are compared in below.
  std::map<std::string, std::int64_t> byMonth;
  for (const sb::Voucher& v : mediumBooks().vouchers) {
    // The filter is written out here because this answer counts item lines on sales and credit
    // notes, leaving out cancelled, deleted and optional vouchers. The amounts are added with
    // their own signs, and that is how credit notes reduce a month.
    if (!(v.kind == sb::VoucherKind::Sales || v.kind == sb::VoucherKind::CreditNote) || v.isCancelled || v.isDeleted ||
        v.isOptional || v.date < json::toStd(from) || v.date > json::toStd(to))
      continue;
    for (const sb::StockLine& l : v.stockLines) byMonth[v.date.substr(0, 6)] += l.amount;
  }
  ASSERT_GE(byMonth.size(), 3u);
  const FinalQuestionAnswer a = answer("sales.items.over_time");
  ASSERT_TRUE(a.answer());
  // A month without item lines has no key in the map, so the answer must not fill it with a row of
  // zero. The equal sizes also keep the iterator below from running past the end.
  ASSERT_EQ(a.rows().size(), byMonth.size());
  const QString labelField = a.presentation().rowLabelField();
  auto want = byMonth.begin();
  for (const auto& row : a.rows()) {
    const QString month = qs(want->first);
    // Reads and formats the field through the client's own helpers, so the text compared is what
    // the client makes of the row and not the raw 202404 in it.
    const QString label = QbFields::reportValue(labelField, QbFields::read(*row, labelField));
    // A month alone is not a date, so the first day is added: 202404 becomes 20240401 and reads
    // "Apr 2024".
    EXPECT_EQ(label, QDate::fromString(month + "01", QStringLiteral("yyyyMMdd")).toString(QStringLiteral("MMM yyyy")));
    EXPECT_EQ((*row)["period"], want->first);
    EXPECT_NEAR((*row)["value"].get<double>(), double(want->second) / 100.0, 0.005) << want->first;
    ++want;
  }
}

// The cash and bank shelf's questions that open the generic answer are answered from the books too: each
// account's balance on the period's last day, and the money in and out of each month.
TEST_F(QbStandinBooks, TheCashAndBankShelfsQuestionsAreAnswered) {
  // Gathers the ids from the shelf itself, sections within sections included, so that the test
  // fails if a question is answered but can no longer be found on its shelf.
  std::set<std::string> listed;
  std::vector<const Json*> shelves{};
  const Json shelf = cloud_standin::cashBankShelf({});
  shelves.push_back(&shelf);
  while (!shelves.empty()) {
    const Json* s = shelves.back();
    shelves.pop_back();
    for (const Json& q : (*s)["questions"]) listed.insert(q["id"].get<std::string>());
    for (const Json& inner : (*s)["sections"]) shelves.push_back(&inner);
  }
  // Keeps each question's total under its id, because the last check compares three of them with
  // one another after the loop.
  std::map<std::string, double> balances;
  for (const char* id : {"bank.accounts_od_balances.v1", "cash.balances.v1", "cash_bank.all_balances.v1",
                         "cash_bank.period_summary.v1"}) {
    SCOPED_TRACE(id);
    EXPECT_TRUE(listed.count(id));
    const FinalQuestionAnswer a = answer(id);
    ASSERT_TRUE(a.answer());
    ASSERT_FALSE(a.rows().empty());
    // Two sums are needed: one of everything, and one of the positive balances, which is the base
    // of the shares. Balances of 600, 400 and -200 sum to 800 but hold 1000, so the shares are 60
    // and 40 percent.
    double sum = 0, held = 0;
    for (const auto& row : a.rows()) {
      sum += (*row)["value"].get<double>();
      held += std::max(0.0, (*row)["value"].get<double>());
    }
    balances[id] = sum;
    // The rows of this question are months and not accounts, so the rule for shares of the money
    // held does not apply to them.
    if (std::string(id) == "cash_bank.period_summary.v1") continue;
    // A balance's share is of the money held: an overdrawn account holds none.
    int owed = 0;
    for (const auto& row : a.rows()) {
      const double v = (*row)["value"].get<double>();
      if (v > 0) {
        EXPECT_NEAR((*row)["contribution_pct"].get<double>(), 100.0 * v / held, 0.011) << (*row)["name"];
      } else {
        // The field must be absent and not zero, for an empty account as well as an overdrawn one.
        // Only balances below zero are counted as owed.
        EXPECT_FALSE(row->contains("contribution_pct")) << (*row)["name"];
        owed += v < 0;
      }
    }
    // Proves that the books really contain an overdrawn account; without one, the rule for
    // negative balances would pass untested.
    if (std::string(id) == "cash_bank.all_balances.v1") EXPECT_GT(owed, 0) << "the books hold an overdrawn account";
  }
  EXPECT_NEAR(balances["cash_bank.all_balances.v1"], balances["bank.accounts_od_balances.v1"] + balances["cash.balances.v1"],
              0.05)
      << "every account is cash or bank";
}

// Amounts in different units cannot be added, so quantities come in groups with no common
// headline, and an average rate exists only once a unit is chosen. The units expected are gathered
// from the vouchers, so both a missing group and an invented one fail.
TEST_F(QbStandinBooks, QuantitiesComeOneGroupPerUnitAndRatesNeedOneUnit) {
  const FinalQuestionAnswer q = answer("sales.items.by_quantity");
  ASSERT_TRUE(q.presentation().quantity());
  std::set<std::string> units;
  for (const sb::Voucher& v : mediumBooks().vouchers)
    if (salesFamily(v) && v.date >= json::toStd(from) && v.date <= json::toStd(to))
      for (const sb::StockLine& l : v.stockLines) units.insert(l.unit);
  std::set<std::string> groups;
  for (const auto& g : q.unitGroups()) {
    groups.insert((*g)["unit"]);
    for (const Json& r : (*g)["rows"]) EXPECT_EQ(r["unit"], (*g)["unit"]);
  }
  EXPECT_EQ(groups, units);
  // Books with a single unit could show one headline quantity, so the missing reason is expected
  // only when there are several.
  if (units.size() > 1) {
    EXPECT_EQ((*q.answer())["hero"]["missing_reason"], "select_one_unit");
  }

  // The rate: by one unit a headline rate, across units none ("select_one_unit").
  const FinalQuestionAnswer across = answer("sales.items.average_selling_rate", {{"measure", "rate"}});
  ASSERT_TRUE(across.mode());
  EXPECT_EQ((*across.mode())["key"], "rate");
  const std::string unit = *units.begin();
  const FinalQuestionAnswer one = answer("sales.items.average_selling_rate", {{"measure", "rate"}, {"unit", unit}});
  EXPECT_EQ((*one.answer())["hero"]["unit"], unit);
  // The headline rate must be total value over total quantity, not the mean of the rows' rates.
  // Ten pieces for 100 and thirty for 600 give 700 / 40 = 17.5, while the mean of 10 and 20 would
  // be 15.
  double value = 0, quantity = 0;
  for (const auto& row : one.rows()) {
    EXPECT_EQ((*row)["unit"], unit);
    value += (*row)["value"].get<double>();
    quantity += (*row)["quantity"].get<double>();
  }
  ASSERT_GT(quantity, 0);
  EXPECT_NEAR((*one.answer())["average_rate"].get<double>(), value / quantity, 0.01);
  if (units.size() > 1) {
    EXPECT_EQ((*across.answer())["hero"]["missing_reason"], "select_one_unit");
  }
  EXPECT_EQ((*one.answer())["selections"]["unit"], unit);
  EXPECT_EQ((*one.answer())["selections"]["measure"], "rate");
}

// Walks the special catalogue entries, each of which changes one thing about how an answer is
// presented or withheld. The entries share the same synced books, so differences between the
// replies come from the catalogue alone.
TEST_F(QbStandinBooks, PresentationVariants) {
  // Thirty rows at most with the choices 10 and 20.
  const FinalQuestionAnswer top = answer("sales.customers.top30");
  // The cap is an upper limit: books with fewer than thirty customers give all of them, so the
  // expected count is taken from the uncapped question.
  EXPECT_EQ(top.rows().size(), std::min<size_t>(30, answer("sales.customers.net_sales").rows().size()));
  EXPECT_EQ(top.presentation().rowChoices(), Json({10, 20}));
  EXPECT_EQ(top.presentation().initialRows(), 10);
  // No answer, and why.
  const FinalQuestionAnswer none = answer("sales.customers.unavailable");
  EXPECT_FALSE(none.answer());
  EXPECT_EQ(none.unavailableReason(), QStringLiteral("Sales by customer need the sales ledgers to be mapped first."));
  // Comparing: no answer until the earlier period is chosen.
  const FinalQuestionAnswer waiting = answer("sales.customers.vs_previous");
  EXPECT_TRUE(waiting.presentation().requiresComparisonDates());
  // The comparison dates are left out on purpose. The catalogue test sends them for the same
  // question and does get an answer.
  EXPECT_FALSE(waiting.answer());
  EXPECT_FALSE(top.presentation().requiresComparisonDates());
  // The directory holds every customer, answered or not.
  const FinalQuestionAnswer dir = answer("sales.customers.directory");
  ASSERT_TRUE(dir.searchDirectory());
  // Rows hold the customers with a figure, while the directory is for looking one up, so it may be
  // longer but never shorter.
  EXPECT_GE(dir.searchDirectory()->size(), dir.rows().size());
  EXPECT_TRUE(dir.presentation().directoryLookup());
  // The firm's own branch: marked, with no drill, and listed apart.
  const FinalQuestionAnswer own = answer("sales.customers.own_branch");
  EXPECT_EQ((*own.rows().front())["is_own_branch"], true);
  EXPECT_EQ((*own.rows().front())["drill_available"], false);
  EXPECT_EQ((*own.answer())["value_own_branch_rows"].size(), 1u);
  // Subjects with one of another company; a quantity answer held to its first unit.
  const std::vector<Json> foreign = run(api.subjects(company, QStringLiteral("sales.customer.items.foreign")));
  ASSERT_GE(foreign.size(), 2u);
  // The API hands the foreign entry on as it came, so telling it apart by company_guid is left to
  // whoever shows the list.
  EXPECT_EQ(foreign.back()["company_guid"], "another-company");
  EXPECT_EQ(foreign.front()["company_guid"], json::toStd(company));
  const FinalQuestionAnswer allUnits = answer("sales.items.by_quantity");
  ASSERT_GE(allUnits.unitGroups().size(), 2u);
  // Changes the catalogue the routes already hold, so the next call sees the limit. The answer
  // read before it keeps its groups and gives the unit to compare with.
  catalogue->questions["sales.items.by_quantity"]["unit_limit"] = 1;
  const FinalQuestionAnswer oneUnit = answer("sales.items.by_quantity");
  ASSERT_EQ(oneUnit.unitGroups().size(), 1u);
  EXPECT_EQ((*oneUnit.unitGroups().front())["unit"], (*allUnits.unitGroups().front())["unit"]);
  // The subject question without its customer: no answer.
  const FinalQuestionAnswer subject = answer("sales.customer.items");
  // Withheld and not refused: the call succeeds, and its presentation says that a choice has to be
  // made first.
  EXPECT_FALSE(subject.answer());
  ASSERT_TRUE(subject.presentation().subject());
  EXPECT_EQ((*subject.presentation().subject())["selection_required"], true);
}

// Notes when a reply arrives, by adding its period's end to the list after the wait. The request
// is taken by value so that it lives in the coroutine across the suspension; the API and the list
// are pointers, and the caller must keep both alive until the task is done.
QCoro::Task<void> askInto(const FinalQuestionApi* api, FinalQuestionAnswerRequest request, std::vector<std::string>* arrived) {
  const FinalQuestionAnswer a = co_await api->answer(std::move(request));
  arrived->push_back(a.selections().value("to_date", std::string()));
}

// QCoro tasks start running when they are created, so both requests are already under way when
// this is called. Waiting for them one after the other does not put them in sequence; it only
// makes sure that neither is left unfinished.
QCoro::Task<int> both(QCoro::Task<void> first, QCoro::Task<void> second) {
  co_await std::move(first);
  co_await std::move(second);
  co_return 0;
}

TEST_F(QbStandinBooks, ADelayedReplyArrivesAfterALaterOne) {
  // Queued before either question is asked, so the first call to this path takes the delay and the
  // second is answered at once.
  standin.queueFault(QStringLiteral("getFinalQuestionAnswer"), {cloud_standin::Fault::Slow, 400});
  std::vector<std::string> arrived;
  // The two requests differ only in their end date, which the replies echo. That is what tells
  // them apart both in the request log and in the order of arrival.
  const QString early = QDate::fromString(from, QStringLiteral("yyyyMMdd")).addMonths(1).toString(QStringLiteral("yyyyMMdd"));
  const QString id = QStringLiteral("sales.customers.net_sales");
  QCoro::Task<void> first = askInto(&api, {company, from, id, early, nullptr, false}, &arrived);
  QCoro::Task<void> second = askInto(&api, {company, from, id, to, nullptr, false}, &arrived);
  run(both(std::move(first), std::move(second)));
  // The first asked is the one held back.
  std::vector<QString> asked;
  for (const auto& r : standin.requests())
    if (r.path == "/v1/rpc/getFinalQuestionAnswer") asked.push_back(json::string(r.json(), "toDate").value_or(QString()));
  EXPECT_EQ(asked, (std::vector<QString>{early, to}));
  // The reverse of the order asked. A screen that simply kept the last reply to arrive would end
  // up showing the older question's answer.
  EXPECT_EQ(arrived, (std::vector<std::string>{json::toStd(to), json::toStd(early)}));
}

TEST_F(QbStandinBooks, AnotherWorkspaceIsRefused) {
  // The books were synced under the fixture's first account. Changing it afterwards makes the same
  // company belong to someone else for the calls that follow.
  session.accountId = QStringLiteral("ws-2");
  EXPECT_THROW(answer("sales.customers.net_sales"), VelmoraError);
  EXPECT_THROW(drill("sales.customers.net_sales", QStringLiteral("x")), VelmoraError);
  EXPECT_THROW(run(api.subjects(company, QStringLiteral("sales.customer.items"))), VelmoraError);
}

TEST_F(QbStandin, AskingWrongIsRefused) {
  uploadBills();
  from = billDay.toString(QStringLiteral("yyyyMMdd"));
  to = from;
  EXPECT_THROW(answer("no.such.question"), VelmoraError);
  // The company and question are valid here, so the dashes in the date are what is refused. The
  // field is put back before the next call, so that the refusal there comes from the unknown drill
  // kind.
  from = QStringLiteral("2024-04-01");
  EXPECT_THROW(answer("sales.customers.net_sales"), VelmoraError);
  from = to;
  EXPECT_THROW(drill("sales.customers.net_sales", QStringLiteral("x"), QStringLiteral("sideways")), VelmoraError);
}

// Orders and the bills that supply them: the days to full supply, the linked documents, and the order's own
// map unless the catalogue leaves it out. Books without orders say so in the order's words, not the sales'.
TEST_F(QbStandin, OrderServiceTimeFollowsTheBillsThatSupplyAnOrder) {
  uploadBills();
  // The order is placed six days before the bill day, and the period is opened a day earlier and
  // closed ten days after that day, so the order and its supplying bills all fall well inside it.
  const QDate orderDay = billDay.addDays(-6);
  from = orderDay.addDays(-1).toString(QStringLiteral("yyyyMMdd"));
  to = billDay.addDays(10).toString(QStringLiteral("yyyyMMdd"));
  // Asked before any order is synced, so the question has bills to read but nothing to measure.
  // That counts as an answer in the state "zero", with no rows and its own words, and not as an
  // unavailable one.
  const FinalQuestionAnswer none = answer("sales.order_service_time");
  EXPECT_TRUE(none.rows().empty());
  EXPECT_EQ((*none.answer())["state"], "zero");
  EXPECT_EQ(none.presentation().stateWords(QStringLiteral("zero")), QStringLiteral("No sales order was supplied in full in this period."));
  // Builds an order for one item. The party's amount is negative and the sales amount positive;
  // the 1180 comes back without its sign as the order's total at the end. Only the quantity varies
  // between orders.
  auto order = [&](const char* tail, const QString& number, double qty) {
    Voucher v;
    v.voucherGuid = guid(tail);
    v.date = orderDay.toString(QStringLiteral("yyyyMMdd"));
    v.voucherType = QStringLiteral("Sales Order");
    v.voucherNumber = number;
    v.partyLedgerName = customer;
    LedgerEntry party;
    party.ledgerName = customer;
    party.amount = -1180;
    party.isPartyLedger = true;
    LedgerEntry sales;
    sales.ledgerName = salesLedger;
    sales.amount = 1000;
    v.ledgerEntries << party << sales;
    InventoryEntry e;
    e.stockItemName = QStringLiteral("Widget");
    e.amount = 1000;
    e.actualQty = QStringLiteral("%1 Nos").arg(qty);
    e.billedQty = e.actualQty;
    v.inventoryEntries << e;
    return v;
  };
  // Builds a bill that supplies part of an order, with amounts half those of the order.
  auto supply = [&](const char* tail, const QDate& day, const QString& orderNumber, double qty) {
    Voucher v;
    v.voucherGuid = guid(tail);
    v.date = day.toString(QStringLiteral("yyyyMMdd"));
    v.voucherType = QStringLiteral("Sales");
    v.voucherNumber = QStringLiteral("INV-") + QLatin1String(tail);
    v.partyLedgerName = customer;
    LedgerEntry party;
    party.ledgerName = customer;
    party.amount = -590;
    party.isPartyLedger = true;
    LedgerEntry sales;
    sales.ledgerName = salesLedger;
    sales.amount = 500;
    v.ledgerEntries << party << sales;
    InventoryEntry e;
    e.stockItemName = QStringLiteral("Widget");
    e.amount = 500;
    e.actualQty = QStringLiteral("%1 Nos").arg(qty);
    e.billedQty = e.actualQty;
    // This is what ties the bill to its order: the number on the item line, not a GUID or the
    // voucher's own number. Without it the bill would be an ordinary sale and the order would stay
    // unsupplied.
    e.orderNumber = orderNumber;
    v.inventoryEntries << e;
    return v;
  };
  // SO-1 is supplied in two bills, 2 and 6 days after the order; SO-2 only half.
  QList<Voucher> vouchers{order("c0000001", QStringLiteral("SO-1"), 10), order("c0000002", QStringLiteral("SO-2"), 10),
                          supply("c0000003", orderDay.addDays(2), QStringLiteral("SO-1"), 5),
                          supply("c0000004", orderDay.addDays(6), QStringLiteral("SO-1"), 5),
                          supply("c0000005", orderDay.addDays(3), QStringLiteral("SO-2"), 5)};
  run(service->syncVoucherModels(vouchers, company));
  run(service->resolveForeignKeys(company));
  from = orderDay.addDays(-1).toString(QStringLiteral("yyyyMMdd"));
  to = billDay.addDays(10).toString(QStringLiteral("yyyyMMdd"));

  const FinalQuestionAnswer a = answer("sales.order_service_time");
  // SO-1 reaches 5 + 5 = 10 of 10 and gets the one row. SO-2 has 5 of 10, so it is not dropped
  // silently but named among the excluded orders with its reason.
  ASSERT_EQ(a.rows().size(), 1u);
  const Json& row = *a.rows().front();
  EXPECT_EQ(row["voucher_number"], "SO-1");
  // Counted to the bill that completes the order, on day 6, and not to the first one on day 2.
  EXPECT_EQ(row["days"], 6);
  EXPECT_EQ(row["fulfilled_date"], json::toStd(orderDay.addDays(6).toString(QStringLiteral("yyyyMMdd"))));
  EXPECT_EQ((*a.answer())["excluded_orders"], Json::array({{{"voucher_number", "SO-2"}, {"reason", "Not yet supplied in full."}}}));

  const FinalQuestionDrillResult d = drill("sales.order_service_time", qs(row["order_voucher_guid"]));
  // The drill of an order lists its item lines, and this order has one. The two bills that
  // supplied it appear as linked documents instead of as rows.
  ASSERT_EQ(d.rows().size(), 1u);
  EXPECT_EQ((*d.rows().front())["ordered_quantity"], 10.0);
  EXPECT_EQ((*d.answer())["service_days"], 6);
  const Json& docs = (*d.answer())["linked_documents"];
  // The order comes first and its bills follow by date, so the bill of day 2 is at position 1. The
  // bill of SO-2 must not be among them, though it has the same customer and item.
  ASSERT_EQ(docs.size(), 3u);
  EXPECT_EQ(docs[0]["destination"], "order_snapshot");
  EXPECT_EQ(docs[1]["destination"], "sales_bill_snapshot");
  EXPECT_EQ(docs[1]["voucher_guid"], json::toStd(guid("c0000003")));
  EXPECT_EQ((*d.answer())["order_snapshot"]["total"], 1180.0);

  // Switched off after the drill above had shown the map, so the same drill proves both cases. The
  // key has to be gone from the reply altogether, not present with an empty value.
  catalogue->questions["sales.order_service_time"]["order_snapshot"] = false;
  EXPECT_FALSE(drill("sales.order_service_time", qs(row["order_voucher_guid"])).answer()->contains("order_snapshot"));
}

}  // namespace qb_standin_test
