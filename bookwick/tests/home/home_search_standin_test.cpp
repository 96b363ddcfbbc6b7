// The stand-in's home search and examples over the medium books synced into it: totals and pages compared
// with the books themselves, the matched masters of a voucher, narrations, and its two switches.
#include "core/errors.h"
#include "kits/home/final_home_search_examples_api.h"
#include "kits/home/home_search_destinations.h"
#include "final/sales_bill/sales_bill_screen_ids.h"
#include "final_records/final_home_search.h"
#include "standins/cloud/ingest/final_master_routes.h"
#include "standins/cloud/ingest/home_search_routes.h"
#include "tests/question_bank/medium_books_groups.h"
#include "tests/sales_bill/sales_bill_cloud.h"

#include <gtest/gtest.h>
#include <map>
#include <set>

namespace home_search_standin_test {

using namespace sales_bill_cloud;
using namespace Qt::StringLiterals;
using qb_books::mediumBooks;
using qb_books::under;
using testing_support::run;

// Plain substring match, ignoring case: "acme" is found in "ACMEX Traders" too. The expected sets
// below are built with it.
bool holds(const std::string& text, const QString& word) { return qs(text).contains(word, Qt::CaseInsensitive); }

// Cancelled, optional and deleted vouchers are left out of every expected result in these tests.
bool counts(const sb::Voucher& v) { return !v.isCancelled && !v.isOptional && !v.isDeleted; }

// The most common word of at least four letters among the given texts.
QString commonWord(const std::vector<std::string>& texts) {
  // Counts texts, not occurrences: each text first collects its words in a set, so "Acme Acme
  // Steel" adds 1 to "acme". Words are lower-cased before counting, and a word with a digit, a
  // full stop or a non-ASCII letter is skipped whole.
  std::map<QString, int> n;
  for (const std::string& t : texts) {
    std::set<QString> words;
    for (const QString& w : qs(t).split(u' ', Qt::SkipEmptyParts))
      if (w.size() >= 4 && std::all_of(w.begin(), w.end(), [](QChar c) { return c.isLetter() && c.unicode() < 128; }))
        words.insert(w.toLower());
    for (const QString& w : words) ++n[w];
  }
  // The map is sorted and max_element returns the first of equal maxima, so a tie goes to the
  // alphabetically first word and the choice is repeatable. At least one text must hold a usable
  // word, since the result is read directly.
  return std::max_element(n.begin(), n.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
}

class HomeBooksCloud : public SalesBillCloud {
 public:
  HomeBooksCloud() { cloud_standin::registerFinalMasterRoutes(standin, cloud); }

  void sync(const sb::Books& books) {
    uploadSameBooks(books, true);
    // The period is the books' own year, so the tests can filter vouchers by startingFrom and
    // endingAt and expect the same set.
    scope = {company, qs(books.company.name), QDate::fromString(qs(books.company.startingFrom), u"yyyyMMdd"_s),
             QDate::fromString(qs(books.company.endingAt), u"yyyyMMdd"_s)};
  }

  // A category paged from its start to its end, every row once.
  QList<FinalHomeSearchRow> pagedToEnd(const QString& word, const QString& key) {
    const FinalHomeSearchSectionsApi api(route);
    // The overview supplies the first rows, the next offset and the snapshot that the later pages
    // need. For 10 matches the calls bring 3 rows, then 5 from offset 3, then 2 from offset 8.
    const FinalHomeSearchSections overview = run(api.search(scope, word));
    QList<FinalHomeSearchRow> rows;
    for (const FinalHomeSearchSection& s : overview.sections)
      if (s.key == key) {
        rows = s.rows;
        std::optional<qint64> next = s.nextOffset;
        while (next) {
          // Every page passes the overview's snapshot, because a category page past the start is
          // refused without one.
          const FinalHomeSearchSections page = run(api.search(scope, word, key, *next, overview.snapshot));
          EXPECT_EQ(page.snapshot, overview.snapshot);
          rows += page.sections.at(0).rows;
          // An empty next offset ends the loop. Repeated rows are not removed here; callers detect
          // them by inserting the GUIDs into a set.
          next = page.sections.at(0).nextOffset;
        }
      }
    return rows;
  }

  std::shared_ptr<ClientRoute> route = std::make_shared<ClientRoute>(client.get());
  HomeSearchScope scope;
};

TEST_F(HomeBooksCloud, TotalsAndPagesAreTheBooksOwnMatches) {
  const sb::Books& books = mediumBooks();
  sync(books);
  std::vector<std::string> names;
  for (const sb::Ledger& l : books.ledgers) names.push_back(l.name);
  const QString word = commonWord(names);
  std::set<std::string> ledgers;
  for (const sb::Ledger& l : books.ledgers) {
    bool match = holds(l.name, word);
    // A ledger also matches through an alias, so counting names alone could give a smaller total
    // than the search.
    for (const std::string& a : l.aliases) match = match || holds(a, word);
    if (match) ledgers.insert(l.guid);
  }
  // More than 3, because an overview shows 3 rows per category and the paging below would
  // otherwise have nothing to fetch.
  ASSERT_GT(ledgers.size(), 3u) << word.toStdString();
  // Leading blanks and capitals must not alter the result: the total is compared with the set
  // found for the plain lower-case word.
  const FinalHomeSearchSections overview = run(FinalHomeSearchSectionsApi(route).search(scope, u"  "_s + word.toUpper()));
  ASSERT_EQ(overview.sections.size(), 7);
  EXPECT_EQ(overview.sections[0].key, u"ledger"_s);
  EXPECT_EQ(overview.sections[0].total, qint64(ledgers.size()));
  EXPECT_TRUE(overview.periodHint.has_value());
  ASSERT_TRUE(overview.textHint.has_value());
  EXPECT_TRUE(overview.textHint->startsWith(u"Matching names: "_s));
  std::set<std::string> paged;
  // insert reports false for a GUID already present, so a row delivered on two pages fails here.
  // Comparing the sets afterwards catches missing and surplus rows.
  for (const FinalHomeSearchRow& r : pagedToEnd(word, u"ledger"_s)) EXPECT_TRUE(paged.insert(r.entityGuid.toStdString()).second);
  EXPECT_EQ(paged, ledgers);
  // A customer's row opens the customer snapshot with its GUID and the period.
  const QList<FinalHomeSearchRow> customerRows = pagedToEnd(word, u"ledger"_s);
  // Ledgers that are supplier as well are passed over, so the customer flag alone decides which
  // screen opens.
  const auto customer = std::find_if(customerRows.begin(), customerRows.end(), [](const FinalHomeSearchRow& r) { return r.isCustomer && !r.isSupplier; });
  ASSERT_NE(customer, customerRows.end());
  {
    const std::optional<home_search::Destination> d =
        home_search::destination(home_search::rowOpener(*customer), *customer, scope);
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->screenId, ScreenIds::customerSnapshot);
    EXPECT_EQ(d->arguments.value(u"ledgerGuid"_s), customer->entityGuid);
    EXPECT_EQ(d->arguments.value(u"fromYmd"_s), qs(books.company.startingFrom));
    EXPECT_EQ(d->arguments.value(u"toYmd"_s), qs(books.company.endingAt));
  }

  // Vouchers of the period whose number, party or an item holds the word; paged to the end, each once.
  std::vector<std::string> parties;
  for (const sb::Voucher& v : books.vouchers) parties.push_back(v.partyLedgerName);
  const QString partyWord = commonWord(parties);
  std::set<std::string> expected;
  for (const sb::Voucher& v : books.vouchers) {
    // Dates are yyyyMMdd text of fixed width, so comparing them as strings orders them by day;
    // both ends of the period are included.
    if (!counts(v) || v.date < books.company.startingFrom || v.date > books.company.endingAt) continue;
    bool match = holds(v.voucherNumber, partyWord) || holds(v.partyLedgerName, partyWord);
    for (const sb::StockLine& s : v.stockLines) match = match || holds(s.itemName, partyWord);
    if (match) expected.insert(v.guid);
  }
  // The overview brings 3 rows and the first page 5, so more than 8 matches force at least a
  // second category page.
  ASSERT_GT(expected.size(), 8u) << partyWord.toStdString();
  std::set<std::string> got;
  for (const FinalHomeSearchRow& r : pagedToEnd(partyWord, u"voucher"_s)) {
    EXPECT_TRUE(got.insert(r.entityGuid.toStdString()).second) << "twice: " << r.entityGuid.toStdString();
    ASSERT_TRUE(r.voucherFamily.has_value());
    // A party that holds the word comes first among the matched masters, with its flags from the group tree.
    const auto v = std::find_if(books.vouchers.begin(), books.vouchers.end(), [&](const sb::Voucher& b) { return qs(b.guid) == r.entityGuid; });
    ASSERT_NE(v, books.vouchers.end());
    EXPECT_EQ(r.subtitle, qs(v->partyLedgerName));
    // A voucher found through its number or an item alone makes no promise about its party, so it
    // skips these checks.
    if (holds(v->partyLedgerName, partyWord)) {
      ASSERT_FALSE(r.matchedEntities.isEmpty());
      EXPECT_EQ(r.matchedEntities[0].label, qs(v->partyLedgerName));
      const auto party = std::find_if(books.ledgers.begin(), books.ledgers.end(), [&](const sb::Ledger& l) { return l.name == v->partyLedgerName; });
      ASSERT_NE(party, books.ledgers.end());
      // The expected flags come from walking up the books' groups from the ledger's parent,
      // independent of what the search replied.
      EXPECT_EQ(r.matchedEntities[0].isCustomer, under(books, party->parent, "Sundry Debtors"));
      EXPECT_EQ(r.matchedEntities[0].isSupplier, under(books, party->parent, "Sundry Creditors"));
    }
  }
  EXPECT_EQ(got, expected);
}

TEST_F(HomeBooksCloud, NarrationsItemsAndExamples) {
  const sb::Books& books = smallBooks();
  sync(books);
  // A word of some voucher's narration, searched as written with other case.
  std::vector<std::string> narrations;
  for (const sb::Voucher& v : books.vouchers)
    if (counts(v) && !v.narration.empty()) narrations.push_back(v.narration);
  ASSERT_FALSE(narrations.empty());
  const QString word = commonWord(narrations);
  // Turns a word such as "paid" into "Paid", so the search must ignore case to find the same
  // vouchers.
  const QString typed = word.left(1).toUpper() + word.mid(1);
  std::set<std::string> expected;
  for (const sb::Voucher& v : books.vouchers)
    if (counts(v) && holds(v.narration, word) && v.date >= books.company.startingFrom && v.date <= books.company.endingAt)
      expected.insert(v.guid);
  ASSERT_FALSE(expected.empty());
  std::set<std::string> got;
  for (const FinalHomeSearchRow& r : pagedToEnd(typed, u"narration"_s)) {
    got.insert(r.entityGuid.toStdString());
    EXPECT_TRUE(r.narration->contains(word, Qt::CaseInsensitive));
    EXPECT_TRUE(r.date.has_value());
  }
  EXPECT_EQ(got, expected);

  // An item's name finds the vouchers that sold it, with the item matched.
  std::map<std::string, int> lines;
  // Counts stock lines per item; a voucher with two lines of the same item adds 2.
  for (const sb::Voucher& v : books.vouchers)
    if (counts(v))
      for (const sb::StockLine& s : v.stockLines) ++lines[s.itemName];
  ASSERT_FALSE(lines.empty());
  const std::string item = std::max_element(lines.begin(), lines.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
  const QList<FinalHomeSearchRow> vouchers = pagedToEnd(qs(item), u"voucher"_s);
  ASSERT_FALSE(vouchers.isEmpty());
  int withItem = 0;
  // Adds 1 for a row whose matched item is this one; the presence test comes first because the
  // matched item may be absent. One such row is enough, as the item's name can also find vouchers
  // by other means.
  for (const FinalHomeSearchRow& r : vouchers) withItem += r.matchedItem && r.matchedItem->label == qs(item);
  EXPECT_GT(withItem, 0);

  // Examples: the two parties with most vouchers in the dates and the item sold most.
  std::map<std::string, int> byParty;
  for (const sb::Voucher& v : books.vouchers)
    if (counts(v) && !v.partyLedgerName.empty() && v.date >= books.company.startingFrom && v.date <= books.company.endingAt)
      ++byParty[v.partyLedgerName];
  std::vector<std::pair<std::string, int>> ranked(byParty.begin(), byParty.end());
  // The pairs arrive in name order from the map and a stable sort keeps that order among equals.
  // Parties with 4, 7 and 7 vouchers rank as the two sevens by name, then the four.
  std::stable_sort(ranked.begin(), ranked.end(), [](auto& a, auto& b) { return a.second > b.second; });
  const QList<FinalHomeSearchExample> examples = run(FinalHomeSearchExamplesApi(route).loadEntries(scope));
  ASSERT_EQ(examples.size(), 3);
  EXPECT_EQ(examples[0], (FinalHomeSearchExample{u"ledger"_s, qs(ranked[0].first)}));
  EXPECT_EQ(examples[1], (FinalHomeSearchExample{u"ledger"_s, qs(ranked[1].first)}));
  EXPECT_EQ(examples[2].kind, u"item"_s);
}

TEST_F(HomeBooksCloud, SwitchesMakeACategoryUnavailableOrBreakTheEcho) {
  const sb::Books& books = smallBooks();
  sync(books);
  // Sets both switches at once: a reason for godowns, and the echo left intact. Godown is the
  // fifth category, hence index 4 below. Its total must be absent, since 0 would claim a finished
  // search that found nothing.
  routes.ingest->homeSearch = {{{"godown", "Godowns are being rebuilt."}}, false};
  const FinalHomeSearchSections s = run(FinalHomeSearchSectionsApi(route).search(scope, u"a"_s));
  ASSERT_EQ(s.sections.size(), 7);
  EXPECT_EQ(s.sections[4].unavailableReason, u"Godowns are being rebuilt."_s);
  EXPECT_EQ(s.sections[4].total, std::nullopt);
  // Assigning the whole value also drops the godown reason, so the refusal below comes from the
  // broken echo alone.
  routes.ingest->homeSearch = {{}, true};
  try {
    run(FinalHomeSearchSectionsApi(route).search(scope, u"a"_s));
    ADD_FAILURE() << "a broken echo passed";
  } catch (const FormatError& e) {
    EXPECT_EQ(e.userMessage(), u"Search categories changed their scope"_s);
  }
}

}  // namespace home_search_standin_test
