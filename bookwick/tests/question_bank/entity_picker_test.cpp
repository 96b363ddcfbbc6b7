// The entity picker against the cloud stand-in after a sync of the sample books: the debounced search, late
// replies, local matches beside the server's rows, the restricting flags, paging and the whole lists.
#include "kits/qb/final_question_api.h"
#include "final/question_bank/question_entity_picker.h"
#include "standins/cloud/ingest/final_master_routes.h"
#include "tests/question_bank/medium_books_groups.h"
#include "tests/sales_bill/sales_bill_cloud.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <set>

namespace entity_picker_test {

using namespace sales_bill_cloud;
using testing_support::run;
namespace qep = question_entity_picker;

using qb_books::mediumBooks;
using qb_books::under;

// A search the test fires by hand: it records how long it was set for.
class HandDebounce : public PickerDebounce {
 public:
  // Writes through the shared pointers, so the fixture sees each call after the picker has taken
  // ownership of this object. A second start replaces the first callback, which is how many
  // keystrokes end in one pending search; nothing fires until the test calls it.
  void start(int ms, std::function<void()> fire) override {
    *lastMs = ms;
    *pending = std::move(fire);
  }
  // Empties the function but keeps the shared slot, so the fixture's copy of the pointer stays
  // valid and tests false.
  void cancel() override { *pending = nullptr; }
  std::shared_ptr<std::function<void()>> pending = std::make_shared<std::function<void()>>();
  std::shared_ptr<int> lastMs = std::make_shared<int>(0);
};

// The calls the picker makes, through the process's cloud client.
class CountingRoute : public CallRoute {
 public:
  explicit CountingRoute(ApiClient* client) : client_(client) {}
  // The call is recorded before the wait and the reply after it, so count() rises when a request
  // goes out. Replies are stored in order of arrival, so an index in calls need not match the same
  // index in replies.
  QCoro::Task<Json> call(QString name, Json params) const override {
    calls.push_back({name, params});
    auto job = client_->rpc(name, params);
    Json reply = co_await std::move(job);
    replies.push_back(reply);
    co_return reply;
  }
  int count(const char* name) const {
    return int(std::count_if(calls.begin(), calls.end(), [&](const auto& c) { return c.first == QLatin1String(name); }));
  }
  // Mutable because call() is const in the interface.
  mutable std::vector<std::pair<QString, Json>> calls;
  mutable std::vector<Json> replies;

 private:
  // Not owned; the client must outlive the route.
  ApiClient* client_;
};

// Pumps the event loop while it waits, since replies are handled on this thread and a plain sleep
// would hold them back. The condition is tested once more at the end, so one that turns true in
// the last round still counts; false means the time ran out.
bool waitFor(const std::function<bool()>& done, int ms = 5000) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return done();
}

QStringList labels(const std::vector<FinalHomeSearchRow>& rows) {
  QStringList out;
  for (const FinalHomeSearchRow& r : rows) out << r.label;
  return out;
}

class PickerCloud : public SalesBillCloud {
 public:
  PickerCloud() { cloud_standin::registerFinalMasterRoutes(standin, cloud); }

  // Must run before picker(), which hands the scope set here to the picker.
  void sync(const sb::Books& books) {
    uploadSameBooks(books, false);
    scope = {company, qs(books.company.name), QDate::fromString(qs(books.company.startingFrom), QStringLiteral("yyyyMMdd")),
             QDate::fromString(qs(books.company.endingAt), QStringLiteral("yyyyMMdd"))};
  }

  // A picker opened on the synced books, its list loaded when the kind has one.
  std::unique_ptr<QuestionEntityPickerState> picker(const QString& kind, QuestionEntityPickerFlags flags = {}) {
    auto p = std::make_unique<QuestionEntityPickerState>();
    auto d = std::make_unique<HandDebounce>();
    // Copy both pointers before the move below, after which d is null. Each new picker repoints
    // them, so fire() reaches only the search of the picker opened last.
    debounce = d->pending;
    debounceMs = d->lastMs;
    p->setDebounce(std::move(d));
    // The callback writes into the fixture, so the picker must not be used after the fixture is
    // gone.
    p->setOnChosen([this](const FinalHomeSearchRow& r) { chosen = r; });
    QuestionEntityPickerInputs in;
    in.kind = kind;
    in.api = std::make_shared<FinalQuestionApi>(route);
    in.scope = scope;
    in.flags = flags;
    p->open(in);
    if (qep::listable(kind)) {
      // EXPECT, not ASSERT, because a fatal assertion can't be used in a function that returns a
      // value.
      EXPECT_TRUE(waitFor([&] { return !p->progress(); }));
    }
    return p;
  }
  // Fires the pending search and waits until its reply is in.
  void fire(QuestionEntityPickerState& p) {
    ASSERT_TRUE(*debounce) << "no search pending";
    // Take a copy and clear the slot before the call, so a search that gets scheduled while f runs
    // stays pending instead of being wiped.
    const auto f = *debounce;
    *debounce = nullptr;
    f();
    ASSERT_TRUE(waitFor([&] { return !p.searching(); }));
  }

  // Shared by all pickers of one test, so the counts add up across them.
  std::shared_ptr<CountingRoute> route = std::make_shared<CountingRoute>(client.get());
  // Null until picker() has run, so fire() needs a picker first.
  std::shared_ptr<std::function<void()>> debounce;
  std::shared_ptr<int> debounceMs;
  std::optional<FinalHomeSearchRow> chosen;
  HomeSearchScope scope;
};

// A letter many ledger names hold, and a two-letter start of a customer's name that ranks locally.
QString commonLetter(const sb::Books& books) {
  std::map<QChar, int> counts;
  for (const sb::Ledger& l : books.ledgers) {
    const QString lower = qs(l.name).toLower();
    for (const QChar c : std::set<QChar>(lower.begin(), lower.end()))
      if (c.isLetter() && c.unicode() < 128) ++counts[c];
  }
  return QString(std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first);
}

TEST_F(PickerCloud, TypingFastSendsOneSearchAfterTheLastKeyAndLocalMatchesShowAtOnce) {
  const sb::Books& books = smallBooks();
  sync(books);
  auto p = picker(u"ledger"_qs);
  ASSERT_EQ(route->count("listFinalMasters"), 1);
  const auto customer = std::find_if(books.ledgers.begin(), books.ledgers.end(),
                                     [&](const sb::Ledger& l) { return under(books, l.parent, "Sundry Debtors") && l.name.size() > 6; });
  ASSERT_NE(customer, books.ledgers.end());
  const QString name = qs(customer->name);
  // Types the name one key at a time: "Acme" would give "A", "Ac", "Acm", "Acme". Each call may
  // restart the debounce, yet none may reach the server.
  for (int n = 1; n <= name.size(); ++n) p->setText(name.left(n));
  EXPECT_EQ(*debounceMs, 300);
  EXPECT_EQ(route->count("searchFinalHome"), 0);
  // Local matches at once, tappable while the server search is on its way.
  ASSERT_TRUE(p->hasLocalMatches());
  EXPECT_EQ(p->shown().front().label, name);
  EXPECT_TRUE(p->searching());
  EXPECT_TRUE(p->tappable());
  // A search under way shows no progress while local matches fill the list; the next test checks
  // the opposite case.
  EXPECT_FALSE(p->progress());
  fire(*p);
  EXPECT_EQ(route->count("searchFinalHome"), 1);
  EXPECT_EQ(json::toQString(route->calls.back().second["query"].get<std::string>()), name.trimmed());
  EXPECT_EQ(p->shown().front().label, name);  // still the local matches
  // The index refers to shown(), and the callback runs before choose() returns, so no wait is
  // needed.
  p->choose(0);
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(chosen->entityGuid, qs(customer->guid));
  EXPECT_TRUE(chosen->isCustomer);
}

TEST_F(PickerCloud, OneLetterShowsTheServerRowsAndAnOlderReplyIsIgnored) {
  const sb::Books& books = smallBooks();
  sync(books);
  auto p = picker(u"ledger"_qs);
  const QString letter = commonLetter(books);
  // The first search is held back; the second, for newer text, answers first.
  standin.queueFault(QStringLiteral("searchFinalHome"), {cloud_standin::Fault::Slow, 400});
  p->setText(u"zq"_qs);
  // Fired by hand because fire() would wait for the slow reply, and the two searches would then
  // never overlap.
  const auto older = *debounce;
  *debounce = nullptr;
  older();
  p->setText(letter);
  EXPECT_FALSE(p->hasLocalMatches());  // one letter ranks nothing
  EXPECT_TRUE(p->progress());
  EXPECT_FALSE(p->tappable());
  fire(*p);
  // Wait until the held reply has come in too.
  ASSERT_TRUE(waitFor([&] { return route->count("searchFinalHome") == 2; }));
  {
    // Calls are counted when sent, so the check above can pass before the held reply arrives. This
    // loop runs longer than the 400 given to the slow fault, to let that reply come in and try to
    // replace the rows.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 700) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  ASSERT_FALSE(p->shown().empty());
  for (const FinalHomeSearchRow& r : p->shown()) EXPECT_TRUE(r.label.contains(letter, Qt::CaseInsensitive)) << r.label.toStdString();
  EXPECT_EQ(p->text(), letter);
  EXPECT_TRUE(p->tappable());

  // "Load more" appends the next page with the first page's snapshot.
  ASSERT_TRUE(p->canLoadMore());
  const QStringList first = labels(p->shown());
  // The reply of the letter's search (the held one for "zq" came in after it).
  Json firstSnapshot;
  for (const Json& r : route->replies)
    if (r.contains("query") && r.at("query") == letter.toStdString()) firstSnapshot = r.at("snapshot");
  // Stays null when no reply echoes the letter as its query, which would make the comparison below
  // meaningless.
  ASSERT_TRUE(firstSnapshot.is_string());
  p->loadMore();
  ASSERT_TRUE(waitFor([&] { return !p->searching(); }));
  // Refers into the calls vector, so it holds only until another call is recorded.
  const Json& more = route->calls.back().second;
  // The first page took rows 0 to 4, so the next one starts at 5.
  EXPECT_EQ(more["offset"], 5);
  EXPECT_EQ(more["snapshot"], firstSnapshot);
  EXPECT_EQ(labels(p->shown()).mid(0, first.size()), first);
  EXPECT_GT(p->shown().size(), size_t(first.size()));

  // Clearing the text returns to the whole list with no call.
  const size_t calls = route->calls.size();
  p->setText(QString());
  EXPECT_EQ(p->shown().size(), books.ledgers.size());
  // If clearing the text left a search scheduled, run it, so that a needless call would show in
  // the count.
  if (*debounce) fire(*p);
  EXPECT_EQ(route->calls.size(), calls);
}

TEST_F(PickerCloud, FlagsKeepOneRoleAndAVoucherPickerLoadsNoList) {
  const sb::Books& books = smallBooks();
  sync(books);
  QuestionEntityPickerFlags sales;
  sales.salesOnly = true;
  auto p = picker(u"ledger"_qs, sales);
  EXPECT_EQ(p->title(), u"Choose a sales ledger"_qs);
  QStringList expected;
  // The expected names come from the group tree of the books, independent of the flag carried by
  // the rows.
  for (const sb::Ledger& l : books.ledgers)
    if (under(books, l.parent, "Sales Accounts")) expected << qs(l.name);
  QStringList shown = labels(p->shown());
  ASSERT_FALSE(shown.isEmpty());
  for (const FinalHomeSearchRow& r : p->shown()) EXPECT_TRUE(r.isSalesLedger);
  // Both lists are sorted because order is not under test; unlike sets, they still show a name
  // that appears twice.
  std::sort(expected.begin(), expected.end());
  QStringList sorted = shown;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, expected);

  QuestionEntityPickerFlags income;
  income.incomeOnly = true;
  auto g = picker(u"group"_qs, income);
  EXPECT_EQ(g->title(), u"Choose an income group"_qs);
  ASSERT_FALSE(g->shown().empty());
  for (const FinalHomeSearchRow& r : g->shown()) EXPECT_TRUE(r.isIncomeGroup) << r.label.toStdString();
  EXPECT_EQ(picker(u"group"_qs)->title(), u"Choose a group"_qs);

  // Earlier pickers in this test have loaded lists, so compare with the count so far, not with
  // zero.
  const size_t lists = route->count("listFinalMasters");
  auto v = picker(u"voucher"_qs);
  // One turn of the event loop gives a queued list call the chance to go out and be counted.
  QCoreApplication::processEvents();
  EXPECT_EQ(size_t(route->count("listFinalMasters")), lists);
  EXPECT_EQ(v->message(), u"Enter a name or voucher number to choose from these books."_qs);
  EXPECT_FALSE(v->progress());
  EXPECT_EQ(v->title(), u"Choose a Sales voucher"_qs);
}

TEST_F(PickerCloud, AfterAFullSyncOfTheMediumBooksTheListsHoldEveryLedgerAndExactlyTheCustomers) {
  const sb::Books& books = mediumBooks();
  sync(books);
  auto all = picker(u"ledger"_qs);
  // Compared by guid, as sets, so the order of the list does not matter.
  std::set<QString> every, customers;
  for (const sb::Ledger& l : books.ledgers) {
    every.insert(qs(l.guid));
    if (under(books, l.parent, "Sundry Debtors")) customers.insert(qs(l.guid));
  }
  std::set<QString> shown;
  for (const FinalHomeSearchRow& r : all->shown()) shown.insert(r.entityGuid);
  EXPECT_EQ(shown, every);

  QuestionEntityPickerFlags flags;
  flags.customersOnly = true;
  auto c = picker(u"ledger"_qs, flags);
  EXPECT_EQ(c->title(), u"Choose a customer"_qs);
  // Without this the ledgers of the unrestricted list would remain and the comparison would fail.
  shown.clear();
  for (const FinalHomeSearchRow& r : c->shown()) shown.insert(r.entityGuid);
  EXPECT_EQ(shown, customers);
  // Guards against a match between two empty or tiny sets.
  EXPECT_GT(customers.size(), 10u);
}

// Needs no cloud: title() and fits() work from their arguments alone.
TEST(EntityPickerRules, TitlesAndFlags) {
  struct Case {
    const char* kind;
    std::function<void(QuestionEntityPickerFlags&)> set;
    const char* title;
  };
  // The cases with two flags fix which one names the title: income before sales, sales before
  // customers, loans before customers, customers before suppliers. The duties and tax flag keeps
  // the general title.
  const QList<Case> cases = {
      {"item", [](auto&) {}, "Choose an item"},
      {"voucher", [](auto&) {}, "Choose a Sales voucher"},
      {"stock_group", [](auto&) {}, "Choose a stock group"},
      {"godown", [](auto&) {}, "Choose a godown"},
      {"group", [](auto&) {}, "Choose a group"},
      {"group", [](auto& f) { f.incomeOnly = true; }, "Choose an income group"},
      {"ledger", [](auto&) {}, "Choose a ledger"},
      {"ledger", [](auto& f) { f.dutiesTaxOnly = true; }, "Choose a ledger"},
      {"ledger", [](auto& f) { f.incomeOnly = f.salesOnly = true; }, "Choose an income ledger"},
      {"ledger", [](auto& f) { f.salesOnly = f.customersOnly = true; }, "Choose a sales ledger"},
      {"ledger", [](auto& f) { f.loansOnly = f.customersOnly = true; }, "Choose a loan ledger"},
      {"ledger", [](auto& f) { f.customersOnly = f.suppliersOnly = true; }, "Choose a customer"},
      {"ledger", [](auto& f) { f.suppliersOnly = true; }, "Choose a supplier"},
      {"ledger", [](auto& f) { f.depositsOnly = true; }, "Choose a deposit ledger"},
  };
  for (const Case& c : cases) {
    // Fresh flags for each case, so none carry over from the one before.
    QuestionEntityPickerFlags f;
    c.set(f);
    EXPECT_EQ(qep::title(QLatin1String(c.kind), f), QString::fromUtf8(c.title)) << c.kind << " " << c.title;
  }
  // This row gains roles step by step, so the order of the checks below matters.
  FinalHomeSearchRow row;
  row.isIncomeLedger = true;
  QuestionEntityPickerFlags income;
  income.incomeOnly = true;
  EXPECT_TRUE(qep::fits(row, u"ledger"_qs, income));
  EXPECT_FALSE(qep::fits(row, u"group"_qs, income));  // a group needs the group flag
  row.isIncomeGroup = true;
  EXPECT_TRUE(qep::fits(row, u"group"_qs, income));
  QuestionEntityPickerFlags two;
  two.customersOnly = two.suppliersOnly = true;
  row.isCustomer = true;
  EXPECT_FALSE(qep::fits(row, u"ledger"_qs, two));  // every flag that is on must hold
  // Now both roles hold. The income roles set earlier do no harm, since only flags that are on are
  // checked.
  row.isSupplier = true;
  EXPECT_TRUE(qep::fits(row, u"ledger"_qs, two));
}

}  // namespace entity_picker_test
