// The phone's receivables page: its words and decisions as tables, its state over scripted loads (tabs,
// paging, late and failed loads, the as-on date, the debtor search, the pages a debtor and a door open,
// sharing), the explore sections and their destinations, and the page drawn offscreen through its id, with
// pictures of the skeleton, the failure, the page and an explore page.
#include "core/errors.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "final/receivables/screens/receivables_screen_ids.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/base/navigator.h"
#include "kits/base/screen_registry.h"
#include "screens/mobile/mobile_screen_ids.h"
#include "screens/mobile/mobile_screens.h"
#include "screens/mobile/receivables_explore.h"
#include "screens/mobile/receivables_overview_screen.h"
#include "tests/support/routed_view.h"
#include "tests/support/qml_harness.h"
#include "tests/support/test_support.h"
#include "tests/support/text_contrast.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <map>
#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotimer.h>

namespace receivables_overview_test {

using namespace testing_support;
namespace ro = receivables_overview;
namespace rx = receivables_explore;

// Checks the receivables page in layers: the plain text and decision functions as tables, the
// page's state object over scripted answers, the explore sections, and the QML page drawn in a
// harness. A Script stands in for the outside world: its services take answers, delays and picked
// dates from it and write loads, pushes and shares back, so a test sets the script, drives the
// state, lets the event loop run and then reads both. The drawn tests use the same script through
// the registered screens. Answers are looked up when a load ends its waits, so a test may change
// them between loads.
const QUrl kPageHost = QUrl::fromLocalFile(QStringLiteral(VELMORA_PHONE_DETAILS_TEST_DIR "/PageHost.qml"));

// The amount's sign tells the side: positive is owed to the company (Dr), negative is a credit
// held by the debtor (Cr).
ReceivablesParty party(const QString& guid, const QString& name, double amount) { return {guid, name, amount}; }

// Builds an overview whose totals and counts agree with its lists. Owing amounts fall from the
// first row, credits grow in size: overviewOf(3, 2) gives 3000, 2000 and 1000 owed, 6000 in total,
// and credits of -250.50 and -501, 751.50 in total, so the net is 5248.50.
ReceivablesOverview overviewOf(int owing, int credits, const QString& asOn = QStringLiteral("20250331")) {
  ReceivablesOverview o;
  o.asOn = asOn;
  for (int i = 0; i < owing; ++i) {
    o.owing.push_back(party(QStringLiteral("D%1").arg(i), QStringLiteral("Debtor %1").arg(i), 1000.0 * (owing - i)));
    o.totalOwed += 1000.0 * (owing - i);
  }
  for (int i = 0; i < credits; ++i) {
    o.inCredit.push_back(party(QStringLiteral("K%1").arg(i), QStringLiteral("Creditor %1").arg(i), -250.5 * (i + 1)));
    // The credit total is kept positive although the parties' amounts are negative, which is why
    // the net below subtracts it.
    o.customerCreditTotal += 250.5 * (i + 1);
  }
  o.netReceivable = o.totalOwed - o.customerCreditTotal;
  o.owingCount = owing;
  o.inCreditCount = credits;
  return o;
}

// ---- words and decisions --------------------------------------------------------------------------------

TEST(ReceivablesOverviewTexts, CompanyNameWithItsBooksFromTail) {
  struct Case {
    QString name;
    std::optional<QString> books;
    QString company;
  };
  // The first two rows have a tail to take off, with loose spacing and capitals allowed. The other
  // three come back whole: no tail, a tail with no company name before it, and a bracket that says
  // "since" instead of "from".
  const std::vector<Case> cases{
      {QStringLiteral("ABC Traders - (from 1-Apr-23)"), QStringLiteral("1-Apr-23"), QStringLiteral("ABC Traders")},
      {QStringLiteral("  ABC Traders  -  ( FROM  1-Apr-2023 )  "), QStringLiteral("1-Apr-2023"), QStringLiteral("ABC Traders")},
      {QStringLiteral("ABC Traders"), std::nullopt, QStringLiteral("ABC Traders")},
      {QStringLiteral(" - (from 1-Apr-23)"), std::nullopt, QStringLiteral(" - (from 1-Apr-23)")},
      {QStringLiteral("ABC - (since 1-Apr-23)"), std::nullopt, QStringLiteral("ABC - (since 1-Apr-23)")},
  };
  for (const Case& c : cases) {
    // The books date comes first in the returned pair and the company name second.
    const auto [books, company] = ro::splitTallyCompanyName(c.name);
    EXPECT_EQ(books, c.books) << c.name.toStdString();
    EXPECT_EQ(company, c.company) << c.name.toStdString();
  }
}

TEST(ReceivablesOverviewTexts, WordsAndSigns) {
  EXPECT_EQ(ro::normaliseQuery(QStringLiteral("  Shree-Ganesh & Co.  ")), QStringLiteral("shree ganesh co"));
  EXPECT_EQ(ro::normaliseQuery(QStringLiteral("A/B_(C), d")), QStringLiteral("a b c d"));
  // A query made of punctuation and spaces alone normalises to an empty string, the same as no
  // query.
  EXPECT_EQ(ro::normaliseQuery(QStringLiteral(" .&- ")), QString());
  EXPECT_EQ(ro::ledgersWord(0), QStringLiteral("0 ledgers"));
  EXPECT_EQ(ro::ledgersWord(1), QStringLiteral("1 ledger"));
  EXPECT_EQ(ro::ledgersWord(2), QStringLiteral("2 ledgers"));
  EXPECT_EQ(ro::drCrText(125000), QStringLiteral("₹1,25,000 (Dr)"));
  // Zero counts as a debit, so an even balance reads (Dr).
  EXPECT_EQ(ro::drCrText(0), QStringLiteral("₹0 (Dr)"));
  EXPECT_EQ(ro::drCrText(-1234.5), QStringLiteral("₹1,234.50 (Cr)"));
  // A net that rounds to zero at two decimals is not called a credit: -0.004 stays on the
  // receivable side, while -0.006 rounds to -0.01 and crosses over.
  EXPECT_FALSE(ro::netInCredit(-0.004));
  EXPECT_TRUE(ro::netInCredit(-0.006));
  EXPECT_EQ(ro::spacedDate(QStringLiteral("20240415")), QStringLiteral("15 Apr 2024"));
  EXPECT_EQ(ro::matchesHeading(1), QStringLiteral("1 debtor found"));
  EXPECT_EQ(ro::matchesHeading(0), QStringLiteral("0 debtors found"));
}

TEST(ReceivablesOverviewTexts, ViewAfterALoad) {
  using V = ro::BalanceView;
  // The view moves only when its own list is empty and the other has rows. Here nothing is owed
  // and two parties are in credit, so the page turns to the credits.
  EXPECT_EQ(ro::viewAfterLoad(V::Owing, overviewOf(0, 2)), V::Advances);
  EXPECT_EQ(ro::viewAfterLoad(V::Advances, overviewOf(3, 2)), V::Advances);
  EXPECT_EQ(ro::viewAfterLoad(V::Advances, overviewOf(3, 0)), V::Owing);
  EXPECT_EQ(ro::viewAfterLoad(V::Owing, overviewOf(3, 2)), V::Owing);
  // With both lists empty there is nowhere better to go, and the view falls back to Owing even
  // from Advances.
  EXPECT_EQ(ro::viewAfterLoad(V::Advances, overviewOf(0, 0)), V::Owing);
}

TEST(ReceivablesOverviewTexts, ShareTextHasTheThreeTotals) {
  ReceivablesOverview o = overviewOf(1, 1, QStringLiteral("20250331"));
  // The shared text keeps the company name whole, books tail included, unlike the page's heading.
  // The figures come from one debtor of 1000 and one credit of 250.50, net 749.50. A blank name is
  // replaced by "Receivables", as the next check shows.
  EXPECT_EQ(ro::shareText(QStringLiteral("ABC Traders - (from 1-Apr-23)"), o),
            QStringLiteral("ABC Traders - (from 1-Apr-23) · as on 31-Mar-2025\nTotal receivable: ₹749.50\n"
                           "Due to you: ₹1,000\nIn credit: ₹250.50"));
  EXPECT_TRUE(ro::shareText(QString(), o).startsWith(QStringLiteral("Receivables · as on ")));
}

TEST(ReceivablesOverviewTexts, RankingBreaksTiesByAmountThenName) {
  // The result holds positions in this list, not guids. Positions 1 and 2 both have a size of 900
  // and the same lower-cased name, so they come out in list order; position 0 follows with 500,
  // and Gupta Stores does not match although its amount is the largest.
  const QList<ReceivablesParty> parties{party(QStringLiteral("1"), QStringLiteral("Sharma Traders"), 500),
                                        party(QStringLiteral("2"), QStringLiteral("Sharma Traders"), -900),
                                        party(QStringLiteral("3"), QStringLiteral("sharma traders"), 900),
                                        party(QStringLiteral("4"), QStringLiteral("Gupta Stores"), 5000)};
  // Three equal wordings: the larger amount without sign first, then the lower-cased name.
  EXPECT_EQ(ro::rankDebtors(QStringLiteral("sharma traders"), parties), (std::vector<int>{1, 2, 0}));
  // A single letter is too short to search with and finds nothing, even though names here begin
  // with it.
  EXPECT_TRUE(ro::rankDebtors(QStringLiteral("s"), parties).empty());
  EXPECT_TRUE(ro::rankDebtors(QString(), parties).empty());
}

// ---- the state over scripted loads ----------------------------------------------------------------------

// Loads held until the test lets them go.
struct LoadHold {
  // Covers loads that start after the release: the timer has already fired by then, and waiting
  // for its signal again would never end.
  bool open = false;
  QTimer opened;
  LoadHold() { opened.setSingleShot(true); }
  // The flag is set before the timer starts, and the zero timeout fires from the event loop, so
  // waiting loads resume there and not inside this call.
  void release() {
    open = true;
    opened.start(0);
  }
};

struct Script {
  // The answer (or failure) and delay per as-on date; loads in the order made.
  std::map<QString, std::optional<ReceivablesOverview>> answers;
  // In milliseconds. A date without an entry loads without delay.
  std::map<QString, int> delays;
  // When set, every load waits for it to be released.
  std::shared_ptr<LoadHold> hold;
  // Company, from date and as-on date of each load, noted before any waiting, so a load still on
  // its way is counted too.
  std::vector<std::tuple<QString, QString, QString>> loads;
  std::vector<std::pair<QString, QVariantMap>> pushed;
  std::vector<QString> shared;
  // What the date chooser answers; nullopt is a chooser closed without a date.
  std::optional<QString> picked;
  int picks = 0;

  // The page's outside calls over this script.
  class Services final : public ReceivablesOverviewServices {
   public:
    explicit Services(Script& script) : script_(script) {}
    // Notes the call, sits out the date's delay, then the hold, and only then looks up the answer.
    // The result is therefore what the script holds when the waits end, not when the load began.
    QCoro::Task<ReceivablesOverview> load(QString company, QString from, QString asOn) override {
      Script& s = script_;  // held in the frame: the services may go while the load waits
      s.loads.emplace_back(company, from, asOn);
      if (const int ms = s.delays[asOn]; ms > 0) co_await QCoro::sleepFor(std::chrono::milliseconds(ms));
      // The local copy of the pointer keeps the hold and its timer alive while the load is
      // suspended, even if the script's own pointer is reset meanwhile.
      if (const std::shared_ptr<LoadHold> h = s.hold; h && !h->open) co_await qCoro(&h->opened, &QTimer::timeout);
      const auto it = s.answers.find(asOn);
      // A date missing from the map and a date set to nullopt both fail the load, so an untouched
      // script is a failing one.
      if (it == s.answers.end() || !it->second) throw FormatError(QStringLiteral("R1 receivables answer is unavailable"));
      // Hands out a copy, so the same scripted answer can serve a later refresh.
      co_return ReceivablesOverview(*it->second);
    }
    QCoro::Task<std::optional<QString>> chooseAsOn(DialogHost*, QString) override {
      ++script_.picks;
      co_return std::optional<QString>(script_.picked);
    }
    // Records the destination and opens nothing. In the drawn tests this means that a page pushed
    // through the services leaves the Navigator's depth as it was.
    QCoro::Task<QVariant> push(QString id, QVariantMap p) override {
      script_.pushed.emplace_back(id, p);
      co_return QVariant();
    }
    QCoro::Task<std::optional<QString>> share(QString text, QString) override {
      script_.shared.push_back(text);
      co_return std::nullopt;
    }

   private:
    Script& script_;
  };
  ReceivablesOverviewServicesPtr services() { return std::make_shared<Services>(*this); }
};

// Counts what it is asked to push, opening nothing.
class CountingPusher final : public ScreenPusher {
 public:
  // Keeps a reference to the caller's list, so the list must still exist whenever a push arrives.
  explicit CountingPusher(std::vector<QString>& ids) : ids_(ids) {}
  QCoro::Task<QVariant> push(QString id, QVariantMap) override {
    ids_.push_back(id);
    co_return QVariant();
  }

 private:
  std::vector<QString>& ids_;
};

class OverviewState : public ::testing::Test {
 protected:
  // Sets the services before opening, because opening starts the load, and returns once loading
  // has ended. Answers have to be in the script beforehand, or the state opens failed. It may be
  // called again on the same state to open it afresh.
  void open(const QString& asOn = QStringLiteral("20250331"), const QString& name = QStringLiteral("Sahyadri Traders")) {
    state.setServices(script.services());
    state.open({{u"companyGuid"_qs, u"C1"_qs}, {u"companyName"_qs, name}, {u"fromYmd"_qs, u"20240401"_qs}, {u"toYmd"_qs, asOn}});
    settle();
  }
  // Runs the event loop until loading ends, giving up quietly after 400 waits of 2 ms, so a stuck
  // load shows up in the caller's next check. The extra ms are for work that loading() does not
  // cover, such as a push or a share.
  void settle(int ms = 0) {
    for (int i = 0; i < 400 && state.loading(); ++i) QTest::qWait(2);
    if (ms) QTest::qWait(ms);
  }
  int rowCount() const { return state.rows()->rowCount(); }
  QString rowText(int i, const char* role) const { return state.rows()->get(i).value(QString::fromLatin1(role)).toString(); }
  // Declared before the state so that it is destroyed after it: the state's services refer to this
  // script.
  Script script;
  ReceivablesOverviewScreenState state;
};

TEST_F(OverviewState, CreditsOnlyOpensOnCreditsAndAChosenCreditsTabStays) {
  script.answers[u"20250331"_qs] = overviewOf(0, 2);
  open();
  EXPECT_TRUE(state.advances());
  EXPECT_EQ(rowCount(), 2);
  EXPECT_EQ(rowText(0, "amount"), QStringLiteral("₹250.50 (Cr)"));
  EXPECT_EQ(state.emptyText(), QString());
  // A tab with no rows can still be chosen by hand; it then explains itself instead of jumping
  // back to the credits.
  state.selectView(false);
  EXPECT_EQ(state.emptyText(), QStringLiteral("Nothing to receive on this date."));

  script.answers[u"20250331"_qs] = overviewOf(4, 1);
  state.selectView(true);
  state.refresh();
  settle();
  EXPECT_TRUE(state.advances()) << "a chosen credits tab stays while credits exist";
  // With the last credit gone the chosen tab has nothing to show, and the reload moves back to the
  // owing side.
  script.answers[u"20250331"_qs] = overviewOf(4, 0);
  state.refresh();
  settle();
  EXPECT_FALSE(state.advances());
}

TEST_F(OverviewState, PagesOfTenAndATabSwitchStartsAgainAtFive) {
  // 23 debtors make the last step a short one: 5 rows at first, 15 after one load more, then the
  // remaining 8 for 23, after which the button has no text.
  script.answers[u"20250331"_qs] = overviewOf(23, 3);
  open();
  EXPECT_EQ(rowCount(), 5);
  EXPECT_EQ(state.loadMoreText(), QStringLiteral("Load 10 more"));
  EXPECT_EQ(state.footer(), QStringLiteral("5 of 23 ledgers · debit balances"));
  state.loadMore();
  EXPECT_EQ(rowCount(), 15);
  EXPECT_EQ(state.loadMoreText(), QStringLiteral("Load 8 more"));
  state.loadMore();
  EXPECT_EQ(rowCount(), 23);
  EXPECT_EQ(state.loadMoreText(), QString());
  state.selectView(true);
  EXPECT_EQ(rowCount(), 3);
  EXPECT_EQ(state.footer(), QStringLiteral("3 of 3 ledgers · credit balances"));
  state.selectView(false);
  // The rows opened earlier are forgotten: this list had all 23 showing before the switch and
  // starts again at 5.
  EXPECT_EQ(rowCount(), 5);
  EXPECT_EQ(state.owingTab(), QStringLiteral("To receive\n(Dr) · 23"));
  EXPECT_EQ(state.creditTab(), QStringLiteral("Credits / advances\n(Cr) · 3"));
  // The search covers both lists, 23 owing and 3 in credit, whichever tab is open.
  EXPECT_EQ(state.searchHint(), QStringLiteral("Search all 26 debtor ledgers"));
}

TEST_F(OverviewState, HeroAndWorkings) {
  struct Case {
    double net;
    QString title;
    bool credit;
  };
  for (const Case& c : {Case{-0.004, u"Net receivables"_qs, false}, Case{-0.006, u"Net credit balance"_qs, true},
                        Case{150000, u"Net receivables"_qs, false}}) {
    ReceivablesOverview o = overviewOf(1, 1);
    // Overrides the net alone, so the title and the credit flag are seen to follow the net figure
    // and not the lists, which still hold one party each.
    o.netReceivable = c.net;
    script.answers[u"20250331"_qs] = o;
    open();
    EXPECT_EQ(state.heroTitle(), c.title) << c.net;
    EXPECT_EQ(state.heroCredit(), c.credit) << c.net;
  }
  // The state still holds the loop's last case, 150000, shown in lakhs as 1.50 L.
  EXPECT_EQ(state.heroFigure(), QStringLiteral("₹1.50 L"));
  EXPECT_EQ(state.owingCaption(), QStringLiteral("1 ledger"));
  EXPECT_EQ(state.asOnLine(), QStringLiteral("As on 31-Mar-2025 · including GST"));
  // Both lists empty gives a message about the whole page with its date, different from the one
  // for a single empty tab.
  script.answers[u"20250331"_qs] = overviewOf(0, 0);
  state.refresh();
  settle();
  EXPECT_EQ(state.emptyText(), QStringLiteral("No customer balances are outstanding as on 31-Mar-2025."));
}

TEST_F(OverviewState, FailuresShowTheErrorOnlyWithoutAnOverview) {
  // No answer has been scripted, so this first load fails and there is no overview to fall back
  // on.
  open();
  EXPECT_EQ(state.body(), ReceivablesOverviewScreenState::Body::Failed);
  EXPECT_FALSE(state.shareEnabled());
  state.share();
  EXPECT_TRUE(script.shared.empty()) << "nothing to share before an overview";
  script.answers[u"20250331"_qs] = overviewOf(2, 1);
  state.retry();
  settle();
  EXPECT_EQ(state.body(), ReceivablesOverviewScreenState::Body::Page);
  // Makes the next reload fail while an overview is already held; the two rows must survive it and
  // stay shareable.
  script.answers[u"20250331"_qs] = std::nullopt;
  state.refresh();
  settle();
  EXPECT_EQ(state.body(), ReceivablesOverviewScreenState::Body::Page) << "a failed reload keeps the overview";
  EXPECT_EQ(rowCount(), 2);
  state.share();
  // Sharing is not a load, so the extra 5 ms give it time to reach the script.
  settle(5);
  ASSERT_EQ(script.shared.size(), 1u);
  EXPECT_TRUE(script.shared[0].startsWith(QStringLiteral("Sahyadri Traders · as on 31-Mar-2025\nTotal receivable: ")));
}

TEST_F(OverviewState, ALateAnswerOfAnEarlierDateIsDropped) {
  script.answers[u"20250331"_qs] = overviewOf(3, 0, u"20250331"_qs);
  script.answers[u"20250228"_qs] = overviewOf(7, 0, u"20250228"_qs);
  // The first date is slow and the second immediate, so the answers arrive in the opposite order
  // to the requests.
  script.delays[u"20250331"_qs] = 120;
  // The fixture's open() is not used here because it waits for the load to end, and the second
  // date must be asked for while the first is still out.
  state.setServices(script.services());
  state.open({{u"companyGuid"_qs, u"C1"_qs}, {u"fromYmd"_qs, u"20240401"_qs}, {u"toYmd"_qs, u"20250331"_qs}});
  state.applyDate(u"20250228"_qs);
  // Longer than the 120 ms delay, so the earlier date's answer has had its chance to overwrite the
  // newer one before the checks.
  QTest::qWait(200);
  ASSERT_TRUE(state.overview());
  EXPECT_EQ(state.overview()->asOn, QStringLiteral("20250228"));
  EXPECT_EQ(state.overview()->owingCount, 7);
  // A page that left drops what was on its way.
  script.delays[u"20250228"_qs] = 60;
  state.refresh();
  state.close();
  QTest::qWait(100);
  EXPECT_EQ(state.overview()->owingCount, 7);
}

TEST_F(OverviewState, ANewAsOnDateClearsToTheSkeletonAndKeepsTheFromDate) {
  script.answers[u"20250331"_qs] = overviewOf(3, 0);
  script.answers[u"20250115"_qs] = overviewOf(2, 0, u"20250115"_qs);
  // The delay leaves a moment, after changeDate() returns, in which the page can be seen with its
  // old figures cleared and the new load still out.
  script.delays[u"20250115"_qs] = 50;
  open();
  // Picks the date already shown. It must not load again, nor turn the choice from "today" to
  // "custom", which the ageing door passes on as needsToday.
  script.picked = u"20250331"_qs;
  run(state.changeDate());
  EXPECT_EQ(script.loads.size(), 1u) << "the same date again reads nothing";
  EXPECT_EQ(state.dateChoice(), QStringLiteral("today"));
  EXPECT_EQ(state.doorDestination(u"ageing"_qs)->second.value(u"needsToday"_qs), true);
  script.picked = std::nullopt;
  run(state.changeDate());
  EXPECT_EQ(script.loads.size(), 1u);
  script.picked = u"20250115"_qs;
  run(state.changeDate());
  EXPECT_EQ(state.body(), ReceivablesOverviewScreenState::Body::Skeleton);
  EXPECT_EQ(state.dateChoice(), QStringLiteral("custom"));
  settle();
  ASSERT_EQ(script.loads.size(), 2u);
  // Only the as-on date moves; the from date given at opening is sent again unchanged.
  EXPECT_EQ(script.loads[1], std::make_tuple(u"C1"_qs, u"20240401"_qs, u"20250115"_qs));
  EXPECT_EQ(state.fromDate(), QStringLiteral("20240401"));
  // The key contains the company, the from date and the as-on date, so changing the date changes
  // the key.
  EXPECT_EQ(state.slowerKey(), QStringLiteral("slower-C1-20240401-20250115-0"));
  const auto ageing = state.doorDestination(u"ageing"_qs);
  ASSERT_TRUE(ageing);
  EXPECT_EQ(ageing->first, ScreenIds::receivablesAgeing);
  EXPECT_EQ(ageing->second.value(u"toDate"_qs), u"20250115"_qs);
  EXPECT_EQ(ageing->second.value(u"needsToday"_qs), false);
}

TEST_F(OverviewState, SearchFindsRanksAndOpens) {
  ReceivablesOverview o = overviewOf(2, 0);
  o.owing.push_back(party(u"G1"_qs, u"Shree Ganesh Co"_qs, 700));
  o.owing.push_back(party(u"G2"_qs, u"Shree Ganesh Co"_qs, 900));
  o.inCredit.push_back(party(u"G3"_qs, u"Ganesh Hardware"_qs, -50));
  // The counts are separate fields that do not follow the lists, so they are set by hand after the
  // extra parties: 2 + 2 owing and 1 in credit.
  o.owingCount = 4;
  o.inCreditCount = 1;
  script.answers[u"20250331"_qs] = o;
  open();

  // Normalises to "shree ganesh co", which two debtors share in full, so the amount decides and
  // 900 comes before 700. Ganesh Hardware is not among the results.
  state.setQuery(u"  Shree-Ganesh & Co.  "_qs);
  ASSERT_TRUE(state.searching());
  ASSERT_EQ(state.results()->rowCount(), 2);
  EXPECT_EQ(state.results()->get(0).value(u"amount"_qs), QStringLiteral("₹900 (Dr)")) << "the larger amount first";
  EXPECT_EQ(state.resultsHeading(), QStringLiteral("2 debtors found"));
  // Counts how often the list was ranked. The next query differs in its raw text but not in its
  // normal form, so the number must stay put.
  const int rankings = state.rankings();
  state.setQuery(u"shree ganesh co"_qs);
  EXPECT_EQ(state.rankings(), rankings) << "the same normal form is not ranked again";
  state.submitSearch();
  settle(5);
  EXPECT_TRUE(script.pushed.empty()) << "two matches: the search action opens nothing";

  state.setQuery(u"ganesh hardware"_qs);
  ASSERT_EQ(state.results()->rowCount(), 1);
  EXPECT_EQ(state.results()->get(0).value(u"creditLine"_qs), QStringLiteral("Credit / advance balance (Cr)"));
  // The search action opens a debtor when exactly one matches. Having a single match, this one
  // goes straight to its page, with the as-on date as the ledger's end date.
  state.submitSearch();
  settle(5);
  ASSERT_EQ(script.pushed.size(), 1u);
  EXPECT_EQ(script.pushed[0].first, ScreenIds::customerDetailedLedger) << "a party in credit opens its ledger";
  EXPECT_EQ(script.pushed[0].second.value(u"ledgerGuid"_qs), u"G3"_qs);
  EXPECT_EQ(script.pushed[0].second.value(u"toDate"_qs), u"20250331"_qs);

  // Trimmed, this is one letter, which finds nothing; the message quotes the trimmed text.
  state.setQuery(u" g "_qs);
  EXPECT_EQ(state.results()->rowCount(), 0);
  EXPECT_EQ(state.noMatchText(), QStringLiteral("No debtor found for “g”."));
  state.clearQuery();
  EXPECT_FALSE(state.searching());
  EXPECT_EQ(state.query(), QString());
}

TEST(FinalCustomerPage, CreditOpensTheLedgerOwingTheAnalysisBlankNothing) {
  // The fields are filled by position, and the ledger guid sits between the two dates: company
  // guid, company name, customer name, from date, ledger guid, to date, in credit. All are strings
  // but the last, so a swap would still compile.
  FinalCustomerPage page{u"C1"_qs, u"Sahyadri"_qs, u"Asha Traders"_qs, u"20240401"_qs, u"L9"_qs, u"20250331"_qs, false};
  auto analysis = finalCustomerPageDestination(page);
  ASSERT_TRUE(analysis);
  EXPECT_EQ(analysis->first, ScreenIds::customerAnalysis);
  EXPECT_EQ(analysis->second.value(u"openedFromHub"_qs), true);
  EXPECT_EQ(analysis->second.value(u"selections"_qs).toMap(),
            (QVariantMap{{u"company_guid"_qs, u"C1"_qs}, {u"ledger_guid"_qs, u"L9"_qs}, {u"from_date"_qs, u"20240401"_qs},
                         {u"to_date"_qs, u"20250331"_qs}}));
  page.inCredit = true;
  auto ledger = finalCustomerPageDestination(page);
  ASSERT_TRUE(ledger);
  EXPECT_EQ(ledger->first, ScreenIds::customerDetailedLedger);
  EXPECT_EQ(ledger->second.value(u"customerName"_qs), u"Asha Traders"_qs);
  // Spaces alone count as no ledger: there is no destination, and the opener below pushes nothing.
  page.ledgerGuid = u"   "_qs;
  EXPECT_FALSE(finalCustomerPageDestination(page));
  std::vector<QString> pushes;
  run(openFinalCustomerPage(page, std::make_shared<CountingPusher>(pushes)));
  EXPECT_TRUE(pushes.empty());
}

// ---- explore --------------------------------------------------------------------------------------------

TEST(ReceivablesExplore, SectionsQuestionsAndDestinations) {
  const rx::Scope scope{u"C1"_qs, u"Sahyadri"_qs, u"20240401"_qs, u"20250331"_qs};
  // Finds a question by its exact wording within one section and returns where it leads. Rewording
  // a question or moving it to another section therefore fails here, with the text looked for in
  // the message.
  const auto destination = [&](rx::Section s, const char* text) {
    for (const rx::QuestionRef& q : rx::questionsOf(s))
      if (QString::fromUtf8(q.text) == QString::fromUtf8(text)) return rx::destinationOf(q, scope);
    ADD_FAILURE() << text;
    return std::optional<std::pair<QString, QVariantMap>>();
  };
  using S = rx::Section;
  EXPECT_EQ(destination(S::OutstandingAndAgeing, "Search one customer")->first, ScreenIds::chaseList);
  EXPECT_EQ(destination(S::PaymentBehaviour, "What is happening with the first customer to call?")->first, ScreenIds::chaseList);
  const auto past90 = destination(S::OutstandingAndAgeing, "Receivables crossed 90 days");
  EXPECT_EQ(past90->first, ScreenIds::receivablesAgeing);
  // The 90-day question opens the ageing screen narrowed to one band, while the general buckets
  // question carries no band argument at all.
  EXPECT_EQ(past90->second.value(u"band"_qs), u"91+"_qs);
  EXPECT_EQ(past90->second.value(u"toDate"_qs), u"20250331"_qs);
  EXPECT_FALSE(destination(S::OutstandingAndAgeing, "Ageing buckets")->second.contains(u"band"_qs));
  EXPECT_EQ(destination(S::Collections, "Are customer collections improving month by month?")->first, ScreenIds::customerCollections);
  EXPECT_EQ(destination(S::Collections, "Who paid in the selected month, and how much?")->first, ScreenIds::customerCollections);
  EXPECT_EQ(destination(S::AdvancesAndUnmatched, "Debtors holding advances with you")->second.value(u"credit"_qs), true);
  EXPECT_EQ(destination(S::OutstandingAndAgeing, "All debtor balances")->second.value(u"credit"_qs), false);
  EXPECT_EQ(destination(S::DueAndFollowUp, "Receivable due this week · money to expect")->first, ScreenIds::moneyComingIn);
  const auto slower = destination(S::PaymentBehaviour, "Which regular customers are paying slower?");
  EXPECT_EQ(slower->first, ScreenIds::receivablesPayingSlower);
  EXPECT_EQ(slower->second.value(u"title"_qs), u"Which regular customers are paying slower?"_qs);
  // No question in this section leads anywhere, which the drawn test relies on when it taps one
  // and expects the page to stay.
  for (const rx::QuestionRef& q : rx::questionsOf(S::RiskAndExposure)) EXPECT_FALSE(rx::destinationOf(q, scope)) << q.text;

  // Every section opens; the numbers run across main and further questions.
  ReceivablesExploreState page;
  std::vector<QString> pushed;
  page.setServices(std::make_shared<CountingPusher>(pushed));
  // Reuses one page object for the six section numbers, so a later opening must replace the
  // questions of the earlier one.
  for (int s = 0; s < 6; ++s) {
    page.open({{u"section"_qs, s}, {u"companyGuid"_qs, u"C1"_qs}, {u"asOnDate"_qs, u"20250331"_qs}});
    EXPECT_EQ(page.questions()->rowCount(), int(rx::questionsOf(S(s)).size())) << s;
  }
  page.open({{u"section"_qs, 1}, {u"asOnDate"_qs, u"20250331"_qs}});
  EXPECT_EQ(page.title(), QStringLiteral("Due & follow-up"));
  EXPECT_EQ(page.periodLine(), QStringLiteral("As on 31-Mar-2025 · including GST"));
  ASSERT_EQ(page.questions()->rowCount(), 5);
  // Rows count from zero and their numbers from one, so row 3 is "04".
  EXPECT_EQ(page.questions()->get(3).value(u"number"_qs), u"04"_qs);
  EXPECT_EQ(page.questions()->get(4).value(u"rowKey"_qs), u"receivables-explore-question-R5-within"_qs);
  // Of these three calls two push something, which the exact list below proves in content and
  // order.
  page.openQuestion(1);  // not available
  page.openQuestion(0);
  page.openSection(2);
  QTest::qWait(5);
  EXPECT_EQ(pushed, (std::vector<QString>{ScreenIds::moneyComingIn, ScreenIds::receivablesExploreSection}));
  EXPECT_EQ(ReceivablesExploreState::sectionTitle(0), QStringLiteral("Who owes us?"));
  // The snapshot opener checks its scope before it opens anything.
  EXPECT_THROW(run(showCustomerSnapshot(u"C1"_qs, QString(), u"20240401"_qs, u"20250331"_qs, QString(), u"Asha"_qs)), FormatError);
  // Here the ledger is given but the range runs backwards, 1 April 2025 to 31 March 2025; the
  // check above it left the ledger guid empty with a valid range.
  EXPECT_THROW(run(showCustomerSnapshot(u"C1"_qs, QString(), u"20250401"_qs, u"20250331"_qs, u"L1"_qs, u"Asha"_qs)), FormatError);
  EXPECT_EQ(ReceivablesExploreState::sectionTitle(2), QStringLiteral("Collections"));
}

// ---- the page drawn -------------------------------------------------------------------------------------

class OverviewView : public RoutedViewTest {
 protected:
  // The registered screens get services that refer to this fixture's script, so setting the script
  // in a test steers the page drawn from QML. The placeholder gives the stack a home screen for
  // the page to return to.
  OverviewView() {
    registerOwingScreens(script.services());
    ScreenRegistry::registerPlaceholder(ScreenIds::dashboard, QStringLiteral("Home"));
  }
  static ReceivablesOverviewScreenState* state() { return onTop<ReceivablesOverviewScreenState>(); }
  // Starts the stack again with the home screen and opens the page on top, so a test begins at
  // depth 2. A load may still be out on return; callers wait for the body they need.
  void openPage(QmlHarness& h, QSize size) {
    ASSERT_TRUE(h.load(kPageHost, {}, size));
    Navigator::instance().replaceAll(ScreenIds::dashboard);
    h.settleLayout();
    Navigator::instance().open(ScreenIds::receivablesOverview,
                               {{u"companyGuid"_qs, u"C1"_qs}, {u"companyName"_qs, u"Sahyadri Traders - (from 1-Apr-23)"_qs},
                                {u"fromYmd"_qs, u"20240401"_qs}, {u"toYmd"_qs, u"20250331"_qs}});
    h.settleLayout();
  }
  Script script;
};

TEST_F(OverviewView, FailedRetriedTappedAndLeft) {
  QmlHarness h;
  h.stepAnimations();
  openPage(h, QSize(390, 2400));  // tall enough that every control is in sight
  // The script is empty, so the page arrives at its failure. state() is tested first because it
  // may be null until the page is on top.
  ASSERT_TRUE(h.settleUntil([] { return state() && state()->body() == ReceivablesOverviewScreenState::Body::Failed; }));
  h.settleLayout();
  ASSERT_TRUE(shown(h, u"receivables-failed"_qs));
  // Scripted before the tap, since the retry reads it.
  script.answers[u"20250331"_qs] = overviewOf(8, 2);
  click(h, shown(h, u"receivables-retry"_qs));
  ASSERT_TRUE(h.settleUntil([] { return state()->body() == ReceivablesOverviewScreenState::Body::Page; }));
  h.settleLayout();
  // The heading drops the books tail of the name passed at opening, and the line beneath shows
  // that date instead.
  EXPECT_EQ(qvariant_cast<QString>(shown(h, u"receivables-company"_qs)->property("text")), u"Sahyadri Traders"_qs);
  EXPECT_EQ(qvariant_cast<QString>(shown(h, u"receivables-books-line"_qs)->property("text")),
            u"Books from 1-Apr-23 · as on 31 Mar 2025"_qs);
  click(h, shown(h, u"receivables-load-more"_qs));
  // 8 debtors are fewer than the 15 rows one step allows, so a single tap shows them all.
  EXPECT_EQ(state()->rows()->rowCount(), 8);
  click(h, shown(h, u"receivables-tab-credits"_qs));
  EXPECT_TRUE(state()->advances());
  click(h, shown(h, u"receivables-row-0"_qs));
  QTest::qWait(5);
  ASSERT_EQ(script.pushed.size(), 1u);
  EXPECT_EQ(script.pushed.back().first, ScreenIds::customerDetailedLedger);
  click(h, shown(h, u"receivables-share"_qs));
  EXPECT_EQ(script.shared.size(), 1u);
  click(h, shown(h, u"backButton"_qs));
  // Back to the home screen in one step: the ledger tapped earlier went to the script's record and
  // never onto the Navigator.
  EXPECT_EQ(Navigator::instance().depth(), 1);
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

TEST_F(OverviewView, ExploreCardOpensItsSectionPage) {
  script.answers[u"20250331"_qs] = overviewOf(3, 1);
  QmlHarness h;
  h.stepAnimations();
  openPage(h, QSize(390, 844));
  ASSERT_TRUE(h.settleUntil([] { return state() && state()->body() == ReceivablesOverviewScreenState::Body::Page; }));
  h.settleLayout();
  QQuickItem* row = shown(h, u"receivables-explore-section-2"_qs);
  ASSERT_TRUE(row);
  // The scripted push opens nothing, so the section page is put on the stack through the
  // Navigator. Section 4 is the one whose questions have no destination.
  Navigator::instance().open(ScreenIds::receivablesExploreSection,
                             {{u"section"_qs, 4}, {u"companyGuid"_qs, u"C1"_qs}, {u"asOnDate"_qs, u"20250331"_qs}});
  h.settleLayout();
  EXPECT_EQ(qvariant_cast<QString>(shown(h, u"receivables-explore-title"_qs)->property("text")), u"Risk & exposure"_qs);
  click(h, shown(h, u"receivables-explore-question-R14"_qs));
  // Home, receivables and the section page make 3; Escape then takes off one.
  EXPECT_EQ(Navigator::instance().depth(), 3) << "a question not available opens nothing";
  QTest::keyClick(h.window(), Qt::Key_Escape);
  h.settleLayout();
  EXPECT_EQ(Navigator::instance().depth(), 2);
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

TEST_F(OverviewView, Screenshots) {
  for (const auto& [size, scale, dark, tag] : routed_view::everyLook()) {
    routed_view::useLook(dark, scale);
    QmlHarness h;
    h.stepAnimations();
    // Clears what the previous look left behind, so this look's first load fails once it is
    // released.
    script.answers.clear();
    // A new hold for each look, because a released one stays open and would let the load run past
    // the skeleton.
    script.hold = std::make_shared<LoadHold>();  // the skeleton while the load is out
    openPage(h, size);
    EXPECT_FALSE(h.savePng(QStringLiteral("receivables_overview_skeleton_") + tag).isEmpty());
    // The waiting load resumes, finds no answer and fails, which gives the second picture from the
    // same opening.
    script.hold->release();
    ASSERT_TRUE(h.settleUntil([] { return state()->body() == ReceivablesOverviewScreenState::Body::Failed; }));
    h.settleLayout();
    EXPECT_FALSE(h.savePng(QStringLiteral("receivables_overview_failed_") + tag).isEmpty());
    script.hold.reset();
    script.answers[u"20250331"_qs] = overviewOf(12, 3);
    state()->retry();
    ASSERT_TRUE(h.settleUntil([] { return state()->body() == ReceivablesOverviewScreenState::Body::Page; }));
    h.settleLayout();
    EXPECT_FALSE(h.savePng(QStringLiteral("receivables_overview_loaded_") + tag).isEmpty());
    {
      const text_contrast::Report seen = text_contrast::measure(h.window());
      // A page that drew little or no text would have no contrast faults either, so a minimum
      // number of measured texts is asked for first.
      EXPECT_GE(seen.measured, 10) << tag.toStdString();
      EXPECT_TRUE(seen.faults.empty()) << tag.toStdString() << "\n" << seen.describe().join(u'\n').toStdString();
    }
    // The 12 debtors are named Debtor 0 to Debtor 11, so the query has an exact name to find and
    // the picture shows the search in use.
    state()->setQuery(u"debtor 1"_qs);
    h.settleLayout();
    EXPECT_FALSE(h.savePng(QStringLiteral("receivables_overview_search_") + tag).isEmpty());
    Navigator::instance().open(ScreenIds::receivablesExploreSection,
                               {{u"section"_qs, 1}, {u"companyGuid"_qs, u"C1"_qs}, {u"asOnDate"_qs, u"20250331"_qs}});
    h.settleLayout();
    EXPECT_FALSE(h.savePng(QStringLiteral("receivables_explore_") + tag).isEmpty());
    EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
  }
}

}  // namespace receivables_overview_test
