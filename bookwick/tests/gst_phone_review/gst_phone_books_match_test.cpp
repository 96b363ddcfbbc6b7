// The phone's Books vs Portal review through its state: loading with late replies dropped, the pages and
// the back steps, the health card's lines and warnings, the group list with its runs, search and filters,
// filing remarks on one row or many with undo, and the row page's wording.
#include "core/latch.h"
#include "gst_recon/gst_books_match_view.h"
#include "kits/base/app_brightness.h"
#include "kits/base/dialog_host.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/base/message_helper.h"
#include "kits/base/navigator.h"
#include "screens/gst/phone/gst_phone_screen_ids.h"
#include "screens/gst/phone/gst_phone_screens.h"
#include "tests/account_screens/screen_items.h"
#include "tests/support/qml_harness.h"
#include "tests/support/qml_snippet_host.h"
#include "screens/gst/phone/bvp_phone_review.h"
#include "screens/gst/phone/gst_phone_books_match.h"
#include "screens/gst/phone/gst_phone_bvp_summary.h"
#include "screens/gst/phone/gst_phone_questions.h"
#include "screens/gst/phone/gst_phone_row_page.h"
#include "services/gst/gst_bvp_logic.h"
#include "services/gst/gst_row_decision.h"
#include "services/gst/gst_working_papers.h"
#include "tests/support/qt_print.h"
#include "tests/support/test_support.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <qcoro/qcorotimer.h>
#include <QTimeZone>
#include <gtest/gtest.h>
#include <cstring>
#include <deque>
#include <map>
#include <new>
#include <nlohmann/json.hpp>

namespace gst_phone_books_match_test {

using gst_recon::GstBucket;
using testing_support::run;

// Both sides agree by default, 1180 of value and 180 of tax, so a test changes just the field it
// is about. The guid "1" gives the invoice "INV-1" and the voucher "G-1"; an empty guid leaves the
// voucher out, but the portal GSTIN and invoice number stay until the test blanks them.
Json row(const char* bucket, const std::string& guid, const std::string& supplier = "Shree Traders",
         const char* date = "20240415") {
  Json r{{"bucket", bucket},         {"published", bucket},     {"gstin", "27AAAAA1111A1Z1"},
         {"invoiceNo", "INV-" + guid}, {"date", date},          {"booksValue", 1180},
         {"portalTax", 180},         {"portalValue", 1180},     {"booksGst", 180},
         {"matchKind", "exact"},     {"supplier", supplier},    {"portalGstin", "27AAAAA1111A1Z1"},
         {"portalInvoiceNo", "INV-" + guid}, {"gstClaimed", true}};
  if (!guid.empty()) r["voucherGuid"] = "G-" + guid;
  return r;
}

// Rows go through the real reply reader, so tests work on parsed rows and not on hand-built ones.
// Without a view the screen has no status line and the summary has no sections.
GstPhoneBvp reply(Json rows, bool withView = true) {
  Json r{{"rows", rows}, {"published", Json::object()}, {"taxBasis", "guids"}};
  if (withView) {
    gst_recon::GstBooksMatchView view;
    view.booksCount = 10;
    view.portalCount = 9;
    r["view"] = view.toJson();
  }
  return gstPhoneBvpFromReply(r);
}

// The server's papers in memory, refusing on demand, with every batch recorded.
class FakePapers : public GstWorkingPapers {
 public:
  // The current record of each row, by financial year and then row key. saveMany writes it and
  // load reads it, so a filing shows up at the next load.
  std::map<QString, std::map<QString, GstReviewRecord>> byYear;
  // Past decisions by row key alone, oldest first. Filing again adds an entry here, while byYear
  // keeps just the latest.
  std::map<QString, std::vector<Json>> history_;
  // Noted before any refusal is worked out, so a refused batch is counted too.
  std::vector<std::vector<GstReviewDecision>> batches;
  // Makes load throw while saveMany still works, which lets a test file a decision that then
  // cannot be read back.
  bool failLoad = false;
  bool refuseAll = false;
  // Counts accepted decisions and gives each its day in decidedAt.
  int clock = 0;
  int saveDelayMs = 0;
  QCoro::Task<GstReviewSnapshot> load(QString, QString fy) override {
    // This is a coroutine, so the exception reaches the caller when the task is awaited, not at
    // the call itself.
    if (failLoad) throw std::runtime_error("offline");
    std::vector<GstReviewRecord> out;
    // Records are copied out, so a snapshot does not change when a later filing overwrites one. A
    // year with nothing filed gives an empty snapshot, not a failure.
    for (const auto& [k, r] : byYear[fy]) out.push_back(r);
    co_return GstReviewSnapshot(out);
  }
  // A single filing goes through saveMany as a batch of one, so it is recorded and refused by the
  // same rules.
  QCoro::Task<GstReviewSaveResult> save(QString bucket, QString company, QString docDate, QString fy,
                                        GstReviewKeyOutcome key, double booksValue, double portalValue,
                                        GstReviewStatus status, QString supplier, QString reason) override {
    std::vector<GstReviewDecision> one;
    // The struct is filled by position and its order differs from the parameters': key, status,
    // reason, bucket, date, supplier, books value, portal value.
    one.push_back(GstReviewDecision{key, status, reason, bucket, docDate, supplier, booksValue, portalValue});
    auto all = co_await saveMany(company, std::move(one), fy);
    // saveMany gives one result per decision, so a batch of one has a front.
    co_return all.front();
  }
  QCoro::Task<std::vector<GstReviewSaveResult>> saveMany(QString, std::vector<GstReviewDecision> decisions,
                                                         QString fy) override {
    // Recorded ahead of the wait below, so a test can see the batch while its filing is still
    // running.
    batches.push_back(decisions);
    // The wait keeps a filing unfinished long enough for a test to try a second one.
    if (saveDelayMs > 0) co_await QCoro::sleepFor(std::chrono::milliseconds(saveDelayMs));
    std::vector<GstReviewSaveResult> out;
    for (const auto& d : decisions) {
      // A refused decision still takes its place in the results, so result i belongs to decision
      // i. A decision without a key is refused alone and the rest of the batch goes on.
      if (refuseAll || !d.key.key) {
        out.push_back({std::nullopt, QStringLiteral("Refused by the server."), false});
        continue;
      }
      GstReviewRecord rec;
      rec.rowKey = d.key.key->rowKey;
      rec.statusText = gstReviewStatusName(d.status);
      rec.reason = d.reason;
      rec.decidedBy = QStringLiteral("ravi@patil.in");
      // The remainder keeps the day to one digit, as the text has a fixed 0 before it. The first
      // filing gives 1 % 9 + 1 = 2, so 2025-01-02; the eighth gives 09 and the ninth starts again
      // at 01.
      rec.decidedAt = QStringLiteral("2025-01-0%1T10:00:00Z").arg(++clock % 9 + 1);
      // Filing a row again replaces its record. Clearing a remark is a filing too, with the status
      // pending, so the record stays.
      byYear[fy][rec.rowKey] = rec;
      // The entry has the snake-case names that the timeline reads, the same ones the timeline
      // test builds by hand.
      Json entry = Json::object();
      entry["to_status"] = rec.statusText.toStdString();
      entry["reason"] = d.reason.toStdString();
      entry["decided_by"] = "ravi@patil.in";
      entry["decided_at"] = rec.decidedAt.toStdString();
      history_[rec.rowKey].push_back(entry);
      out.push_back({rec, {}, true});
    }
    co_return out;
  }
  QCoro::Task<std::vector<Json>> history(QString, QString, GstReviewKeyOutcome key) override {
    // A row that has no key, or was never filed, has an empty history.
    co_return key.key ? history_[key.key->rowKey] : std::vector<Json>{};
  }
};

// A fetch whose replies the test hands over when it likes.
struct Fetcher {
  std::map<QString, GstPhoneBvp> replies;
  // Milliseconds to wait by year; a year that is not listed answers without a wait.
  std::map<QString, int> delayMs;
  int calls = 0;
  // The year is taken by value because the coroutine uses it after its first wait, when the
  // caller's string may be gone.
  QCoro::Task<GstPhoneBvp> read(QString fy) {
    // Counted at the call, so fetches that fail later are counted as well.
    ++calls;
    // The reply as the server had it when asked; the map keeps it for the next fetch.
    const bool held = replies.count(fy) > 0;
    GstPhoneBvp copy = held ? replies[fy] : GstPhoneBvp();
    // The delay is read as the fetch starts. Clearing delayMs afterwards does not hurry a fetch
    // that is already waiting.
    if (delayMs.count(fy)) co_await QCoro::sleepFor(std::chrono::milliseconds(delayMs[fy]));
    // A year without a reply fails like a broken connection. The text is raw on purpose, so a test
    // can check that the screen does not show it.
    if (!held) throw std::runtime_error("the network socket was closed at 10.0.0.7:443");
    co_return copy;
  }
};

struct Inputs {
  // The fetcher's replies; the ledger questions opened and the years shared are counted.
  class Scripted : public GstPhoneBooksMatchServices {
   public:
    // Holds a plain pointer, so the Inputs must outlive the services made from it.
    explicit Scripted(Inputs* inputs) : inputs_(inputs) {}
    QCoro::Task<GstPhoneBvp> fetch(QString fy) override { return inputs_->fetch.read(std::move(fy)); }
    QCoro::Task<void> ledgerQuestions() override {
      ++inputs_->ledgers;
      co_return;
    }
    // The returned text is what the user is told about the share; empty means there is nothing to
    // tell. The year is added to `shared`, so that stays empty as long as nothing was shared.
    QCoro::Task<QString> shareExcel(GstPhoneBvp, QString fy) override {
      inputs_->shared += fy;
      co_return QString();
    }

   private:
    Inputs* inputs_;
  };

  FakePapers papers;
  Fetcher fetch;
  int ledgers = 0;
  QString shared;
  // The result points back at this object through both services and papers, so the Inputs must
  // stay in place while a state uses it. Calling it again gives a fresh set over the same papers
  // and fetcher, for tests that change one field.
  GstPhoneBooksMatchInputs make() {
    GstPhoneBooksMatchInputs in;
    in.companyGuid = "co-1";
    in.companyName = "Sahyadri Trading";
    in.recipientGstin = "27AAACS1234A1Z5";
    in.fy = "2024-25";
    in.years = {"2024-25", "2023-24"};
    in.services = std::make_shared<Scripted>(this);
    in.papers = &papers;
    // A fixed clock, so that texts with the time in them can be compared whole.
    in.now = [] { return QDateTime(QDate(2025, 2, 3), QTime(9, 5)); };
    return in;
  }
};

// The inputs are a base class and the state is a member, so the papers and the fetcher are built
// before the state and destroyed after it.
struct Screen : Inputs {
  GstPhoneBooksMatchScreenState state;
  // The reply is in place before the load, and run waits for the load, so a test starts with the
  // first answer already taken in.
  explicit Screen(Json rows, bool withView = true) {
    fetch.replies["2024-25"] = reply(std::move(rows), withView);
    state.setInputs(make());
    state.setShown(true);
    run(state.load());
  }
  // Screen calls take an index into the loaded rows. Looking it up by voucher keeps a test free of
  // the order in which the rows are held. An unknown voucher gives -1.
  int rowIndex(const QString& guid) const {
    const auto& rows = state.bvp()->rows;
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i].voucherGuid == guid) return int(i);
    return -1;
  }
};

TEST(PhoneReviewScreen, LoadsTheYearAndShowsTheFirstPage) {
  Screen s(Json::array({row("missingInPortal", "1"), row("matched", "2"), row("matched", "3")}));
  EXPECT_EQ(s.state.body(), GstPhoneBooksMatchScreenState::Body::Loaded);
  EXPECT_EQ(s.state.title(), "Books vs Portal");
  // The financial year 2024-25 runs from April of the first year to March of the next.
  EXPECT_EQ(s.state.rangeLabel(), QString::fromUtf8("1 Apr 2024 – 31 Mar 2025"));
  // The time comes from the fixed clock in make(), not from the reply.
  EXPECT_EQ(s.state.footer(), "Worked out on the server 3 Feb 2025 09:05");
  const auto& lines = s.state.healthLines();
  // There are four lines although just two groups have rows. The first is the group in books but
  // not in 2A, the last the matched one.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].count, 1);
  EXPECT_EQ(lines[3].count, 2);
  // With these rows the matched line states an amount and the first line does not, so a reader of
  // the lines must allow for an empty amount.
  EXPECT_TRUE(lines[3].amount.has_value());
  EXPECT_FALSE(lines[0].amount.has_value());
  EXPECT_TRUE(s.state.barShown());
  EXPECT_TRUE(s.state.atRiskDanger());
  EXPECT_FALSE(s.state.questionsShown()) << "no cases and no findings: no questions card";
}

// Back undoes one layer per press, and canLeave turns true once the first page is showing with no
// layer left. Leaving on the first press would lose the selection and the group together.
TEST(PhoneReviewScreen, BackEmptiesTheSelectionThenTheGroupThenLeaves) {
  Screen s(Json::array({row("missingInPortal", "1"), row("missingInPortal", "2")}));
  s.state.openGroup(GstBucket::missingInPortal);
  EXPECT_EQ(s.state.title(), "In books not in 2A");
  // A long press starts the selection, and from then on the title is the count and not the group's
  // name.
  s.state.longPressRow(0);
  EXPECT_EQ(s.state.title(), "1 selected");
  EXPECT_FALSE(s.state.canLeave());
  s.state.back();
  EXPECT_EQ(s.state.selectedCount(), 0);
  // The first back took the selection away and left the group open.
  EXPECT_EQ(s.state.page(), GstPhoneBooksMatchScreenState::Page::Group);
  s.state.back();
  EXPECT_EQ(s.state.page(), GstPhoneBooksMatchScreenState::Page::First);
  EXPECT_TRUE(s.state.canLeave());
  // The full statement is one layer deep, so a single back returns to the first page.
  s.state.openStatement();
  EXPECT_EQ(s.state.title(), "Full statement");
  EXPECT_FALSE(s.state.canLeave());
  s.state.back();
  EXPECT_TRUE(s.state.canLeave());
}

TEST(PhoneReviewScreen, RefusalsAndFailedFetchesShowTheirSentence) {
  Screen s(Json::array());
  // Replaces the empty reply that the constructor loaded; the load below then reads the refusal.
  // This code is what makes the screen ask for the ledger answers.
  s.fetch.replies["2024-25"] = gstPhoneBvpFromRefusal(409, "gst_ledgers_not_settled", "Answer the ledger questions first.");
  run(s.state.load());
  EXPECT_EQ(s.state.body(), GstPhoneBooksMatchScreenState::Body::Refused);
  EXPECT_TRUE(s.state.needsLedgerAnswers());
  // After the ledger questions close, the screen fetches again.
  const int before = s.fetch.calls;
  // The call gives no task to wait on, so events are run until the fetch count moves. Twenty
  // rounds is the limit: a fetch that does not come fails the check below and does not hang the
  // test.
  s.state.answerLedgers();
  for (int i = 0; i < 20 && s.fetch.calls == before; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(s.ledgers, 1);
  EXPECT_EQ(s.fetch.calls, before + 1);

  // With no reply held, the fetcher throws its raw socket error on the next load.
  s.fetch.replies.clear();
  run(s.state.load());
  // The friendly sentence in the bracket; the raw failure only in the log.
  EXPECT_EQ(s.state.refusal(),
            QString::fromUtf8("The reconciliation could not be fetched (Couldn’t reach the server. Please check your "
                              "connection and try again.). Nothing is shown rather than a guess. Check the connection "
                              "and try again."));
  EXPECT_FALSE(s.state.refusal().contains("10.0.0.7"));
  // "Download Excel" on a refusal does nothing.
  run(s.state.exportExcel());
  EXPECT_TRUE(s.shared.isEmpty());

  // The code decides the body even with status 200 and a blank message: an empty portal register
  // gets a page of its own, not the refusal page.
  s.fetch.replies["2024-25"] = gstPhoneBvpFromRefusal(200, "portal_register_empty", "");
  run(s.state.load());
  EXPECT_EQ(s.state.body(), GstPhoneBooksMatchScreenState::Body::NotDownloaded);
}

TEST(PhoneReviewScreen, ExcelTappedTwiceStartsOneShareAndYearsFallBack) {
  // The helper is shared by the whole process, so messages left by other tests are cleared before
  // the queue is read, and this test's own are cleared after.
  MessageHelper::instance().clear();
  Screen s(Json::array({row("matched", "1")}));
  std::vector<QString> notices;
  QObject::connect(&s.state, &GstPhoneBooksMatchScreenState::noticed, [&](QString text, QString) { notices.push_back(text); });
  // A share that waits: the second tap meanwhile does nothing.
  int started = 0;
  bool release = false;
  // A share that waits for `release` and then refuses.
  class HeldShare final : public Inputs::Scripted {
   public:
    HeldShare(Inputs* inputs, int* started, bool* release) : Scripted(inputs), started_(started), release_(release) {}
    QCoro::Task<QString> shareExcel(GstPhoneBvp, QString) override {
      // The flag's address is copied before the first wait, so the loop does not read a member of
      // this object after it resumes, when the services may have been replaced.
      const bool* release = release_;
      // Counted ahead of the wait, so the test can read it while the share is held.
      ++*started_;
      while (!*release) co_await QCoro::sleepFor(std::chrono::milliseconds(5));
      co_return QStringLiteral("Sharing is not available on this system.");
    }

   private:
    int* started_;
    bool* release_;
  };
  // The state already has the plain services, so new inputs with the held share are set and the
  // year is loaded again; an export needs a loaded year.
  GstPhoneBooksMatchInputs in = s.make();
  in.services = std::make_shared<HeldShare>(&s, &started, &release);
  s.state.setInputs(std::move(in));
  run(s.state.load());
  // The task runs up to its first wait as soon as it is made, so exporting() is already true on
  // the next line.
  auto first = s.state.exportExcel();
  EXPECT_TRUE(s.state.exporting());
  // This must return at once. If it waited on a share of its own, run would not come back, as the
  // flag is still false.
  run(s.state.exportExcel());
  EXPECT_EQ(started, 1);
  ASSERT_FALSE(MessageHelper::instance().queue().isEmpty());
  EXPECT_EQ(MessageHelper::instance().queue().first().message, QString::fromUtf8("Preparing the Excel…"));
  EXPECT_EQ(MessageHelper::instance().queue().first().shownFor, std::chrono::milliseconds(4000));
  // Set before the first task is run to its end, because that task waits for this flag.
  release = true;
  run(std::move(first));
  EXPECT_FALSE(s.state.exporting());
  EXPECT_EQ(notices.back(), "Sharing is not available on this system.") << "a failed share says why";
  MessageHelper::instance().clear();
  // Years: an empty list offers the year on show alone, which does not open.
  GstPhoneBooksMatchInputs none = s.make();
  // With no list of years given, the choice falls back to the year on show, and one year is no
  // choice.
  none.years = {};
  s.state.setInputs(std::move(none));
  EXPECT_EQ(s.state.yearsOffered(), QStringList{"2024-25"});
  EXPECT_FALSE(s.state.yearOpenable());
}

// A reply can load well and still be useless: when the view says that no purchases were read, the
// body is Blocked and not Loaded, because all unmatched portal rows would look like missing
// purchases.
TEST(PhoneReviewScreen, NoPurchasesReadShowsOnlyTheNotShownCard) {
  gst_recon::GstBooksMatchView view;
  view.booksNoPurchaseWhy = "No purchase voucher in the year.";
  Screen s(Json::array());
  s.fetch.replies["2024-25"] =
      gstPhoneBvpFromReply(Json{{"rows", Json::array()}, {"published", Json::object()}, {"view", view.toJson()}});
  run(s.state.load());
  EXPECT_EQ(s.state.body(), GstPhoneBooksMatchScreenState::Body::Blocked);
  // The warning is fixed and the view's own reason is added at its end.
  EXPECT_EQ(s.state.blockedSentence(),
            QString::fromUtf8("NO PURCHASES WERE READ — every figure here would be wrong. No purchase voucher in the year."));
}

TEST(PhoneReviewScreen, ALateReplyOfAnotherYearIsDropped) {
  Screen s(Json::array({row("matched", "1")}));
  // Two rows here against one in 2024-25, so the row count tells which reply was kept.
  s.fetch.replies["2023-24"] = reply(Json::array({row("matched", "7"), row("matched", "8")}));
  // The first fetch of 2024-25 still runs while the year changes: only 2023-24's reply is shown.
  s.fetch.delayMs["2024-25"] = 200;
  // This fetch has taken its one-row reply and now waits 200 ms.
  auto slow = s.state.load();
  // Changing the year starts a fetch of its own, which has no delay and can finish while events
  // are run below.
  s.state.chooseYear("2023-24");
  for (int i = 0; i < 50; ++i) QCoreApplication::processEvents();
  // The old fetch is run to its end before the checks, otherwise its late answer would not have
  // been put to the test.
  run(std::move(slow));
  ASSERT_TRUE(s.state.bvp());
  EXPECT_EQ(s.state.fy(), "2023-24");
  EXPECT_EQ(s.state.bvp()->rows.size(), 2u) << s.state.refusal().toStdString();
}

// The year cannot tell these two replies apart, as both are for 2024-25, so the state has to know
// which fetch was asked last.
TEST(PhoneReviewScreen, ALateReplyOfTheSameYearNeverReplacesANewerOne) {
  Screen s(Json::array({row("matched", "1")}));
  s.fetch.delayMs["2024-25"] = 200;
  auto slow = s.state.load();  // asked first, answers last
  // The waiting fetch keeps its 200 ms and its one-row copy. Only the fetch asked after this line
  // sees no delay and the two new rows.
  s.fetch.delayMs.clear();
  s.fetch.replies["2024-25"] = reply(Json::array({row("matched", "7"), row("matched", "8")}));
  run(s.state.load());  // "Check again"
  // The older answer arrives here, after the newer one is on show, and must change nothing.
  run(std::move(slow));
  EXPECT_EQ(s.state.bvp()->rows.size(), 2u);
  EXPECT_EQ(s.state.body(), GstPhoneBooksMatchScreenState::Body::Loaded);
}

TEST(PhoneReviewScreen, DecisionsUnreadableCountEveryCaseAndAddTheNote) {
  // The reply has no view, which gives one warning of its own; the unreadable decisions add the
  // second.
  Screen s(Json::array({row("missingInPortal", "1")}), false);
  // Set after the constructor's load, which succeeded, so the year is loaded again to meet the
  // failure.
  s.papers.failLoad = true;
  run(s.state.load());
  EXPECT_EQ(s.state.decisionsNote(), "The decisions could not be read. Rows show as not decided until they can be.");
  ASSERT_EQ(s.state.warningsShort().size(), 2);
  EXPECT_EQ(s.state.warningsShort().last(), s.state.decisionsNote());
  // The row shows the first warning and counts the rest: two warnings give "1 more".
  EXPECT_EQ(s.state.warningRow(), s.state.warningsShort().first() + " · 1 more");
  EXPECT_EQ(s.state.statusLine(), "") << "no view, no status line";
}

TEST(PhoneReviewLists, RunsFoldSearchAndFilter) {
  Json explained = row("missingInBooks", "3", "Kirti Steel");
  // A row flagged prevYear counts as explained and goes to run 1, below the open rows.
  explained["prevYear"] = true;
  Json settled = row("missingInBooks", "4", "Omkar");
  // A null `published` with a reason beside it puts the row in run 2, the settled one, though its
  // bucket still says missingInBooks.
  settled["published"] = nullptr;
  settled["correctionWhy"] = "Paired with its credit note.";
  // An empty date: the row belongs to no month but is otherwise an ordinary open row.
  Json undated = row("missingInBooks", "5", "Undated Co", "");
  Json noted = row("missingInBooks", "6", "Zen");
  // The narration is the one place where this row has the word that is searched for below.
  noted["narration"] = "FREIGHT FOR MARCH";
  Screen s(Json::array({row("missingInBooks", "1", "Anand"), explained, settled, undated, noted}));
  s.state.openGroup(GstBucket::missingInBooks);
  // Runs 1 and 2 start folded: their dividers stay, their rows do not show.
  std::vector<QString> keys;
  for (const auto& it : s.state.listItems()) keys.push_back(it.key);
  const int r1 = s.rowIndex("G-1"), r5 = s.rowIndex("G-5"), r6 = s.rowIndex("G-6"), r4 = s.rowIndex("G-4");
  // visible() holds row indexes without the dividers, and rows of folded runs are left out of it.
  EXPECT_EQ(s.state.visible(), (std::vector<int>{r1, r5, r6}));
  // Three open rows and the dividers of the two folded runs make five entries.
  ASSERT_EQ(s.state.listItems().size(), 5u);
  EXPECT_TRUE(s.state.listItems()[3].divider);
  EXPECT_EQ(s.state.listItems()[3].dividerText, QString::fromUtf8("Not findings — listed with the reason on each row · 1 row"));
  EXPECT_TRUE(s.state.listItems()[4].folded);
  // Unfolding the settled run shows its row; folding again drops it from the selection.
  s.state.toggleRun(2);
  EXPECT_NE(std::find(s.state.visible().begin(), s.state.visible().end(), r4), s.state.visible().end());
  s.state.longPressRow(r4);
  // Two rows are selected, one in the run about to be folded and one outside it, so the fold can
  // be seen to drop just the hidden one.
  s.state.longPressRow(r1);
  s.state.toggleRun(2);
  EXPECT_EQ(s.state.selected(), std::vector<int>{r1});
  s.state.stopSelecting();
  // Search ignores case and never amounts.
  s.state.setQuery("  freight ");
  EXPECT_EQ(s.state.visible(), std::vector<int>{r6});
  // Every row here has 1180 as its value, so a search that looked at amounts would return rows.
  s.state.setQuery("1180");
  EXPECT_TRUE(s.state.visible().empty());
  EXPECT_TRUE(s.state.emptyShown());
  EXPECT_EQ(s.state.emptyTitle(), "No row here matches the filter");
  // The count takes in the folded runs: three open rows, one explained and one settled.
  EXPECT_EQ(s.state.emptyBody(), "This tab holds 5 rows.");
  s.state.emptyTapped();
  EXPECT_EQ(s.state.query(), "");
  EXPECT_TRUE(s.state.collapsedRuns().contains(1)) << "clearing the filter leaves the folds";
  // The month filter hides undated rows.
  EXPECT_EQ(s.state.monthKeys(), QStringList{"202404"});
  s.state.setMonth("202404");
  EXPECT_EQ(s.state.visible(), (std::vector<int>{r1, r6}));
  s.state.clearFilters();
  // "All shown" takes only rows of unfolded runs that pass the filters.
  s.state.longPressRow(r1);
  s.state.selectAllShown();
  EXPECT_EQ(s.state.selected(), (std::vector<int>{r1, r5, r6}));
}

// A long group: a screenful of entries first, a page more each time the list asks, the same entries in the
// same order as the whole list; a selection far down keeps what was made.
TEST(PhoneReviewLists, ALongGroupIsMadeAPageAtATime) {
  // Guids count from 100 and suppliers from 0, so "Supplier 59" is the last open row.
  Json rows = Json::array();
  for (int i = 0; i < 60; ++i) rows.push_back(row("missingInBooks", std::to_string(100 + i), "Supplier " + std::to_string(i)));
  for (int i = 0; i < 2; ++i) {
    Json explained = row("missingInBooks", std::to_string(200 + i), "Explained " + std::to_string(i));
    explained["prevYear"] = true;
    rows.push_back(explained);
  }
  Screen s(rows);
  s.state.openGroup(GstBucket::missingInBooks);
  // 60 open rows and the folded divider of the two explained ones.
  ASSERT_EQ(s.state.listLength(), 61);
  EXPECT_EQ(int(s.state.listItems().size()), GstPhoneBooksMatchScreenState::kFirstEntries);
  EXPECT_EQ(s.state.visible().size(), 60u) << "the rows shown are all rows, made or not";
  // The paging goes through Qt's own model calls, which a list view makes as it nears its end. The
  // empty index stands for the root of the flat list.
  auto* model = s.state.listItemsModel();
  EXPECT_TRUE(model->canFetchMore({}));
  model->fetchMore({});
  EXPECT_EQ(int(s.state.listItems().size()), GstPhoneBooksMatchScreenState::kFirstEntries +
                                                 GstPhoneBooksMatchScreenState::kPageEntries);
  // showMore returns false once all entries are made, which ends the loop.
  while (s.state.showMore()) {
  }
  EXPECT_FALSE(model->canFetchMore({}));
  const auto& items = s.state.listItems();
  ASSERT_EQ(items.size(), 61u);
  // Compared one by one, since a page added out of order would still give the right total.
  for (size_t i = 0; i < 60; ++i) EXPECT_EQ(items[i].row, s.state.visible()[i]) << i;
  EXPECT_TRUE(items[60].divider);
  EXPECT_TRUE(items[60].folded);
  EXPECT_EQ(items[60].dividerText, QString::fromUtf8("Not findings — listed with the reason on each row · 2 rows"));
  // Selecting a row far down marks it where it is and keeps the entries made.
  s.state.longPressRow(items[50].row);
  ASSERT_EQ(s.state.listItems().size(), 61u);
  EXPECT_TRUE(s.state.listItems()[50].selected);
  // Unfolding adds the explained rows after their divider.
  s.state.toggleRun(1);
  // The divider stays when its run opens, so 61 entries become 61 + 2 = 63.
  EXPECT_EQ(s.state.listLength(), 63);
  // Unfolding may leave the new rows unmade, so the rest is asked for before the last entry is
  // read.
  while (s.state.showMore()) {
  }
  EXPECT_EQ(s.state.listItems().back().supplier, "Explained 1");
  // A filter walks the whole group, not only the entries made.
  s.state.setQuery("supplier 59");
  ASSERT_EQ(s.state.visible().size(), 1u);
  EXPECT_EQ(s.state.listItems().front().supplier, "Supplier 59");
}

TEST(PhoneReviewLists, EmptyGroupsSayWhy) {
  // The one row is in another group, so both groups opened below are empty.
  Screen s(Json::array({row("missingInPortal", "1")}));
  s.state.openGroup(GstBucket::matched);
  EXPECT_TRUE(s.state.emptyShown());
  EXPECT_TRUE(s.state.emptyAlarm()) << "an empty matched group is alarming";
  // No filter is set, so the empty page offers no button; an empty result of a filter is handled
  // in the fold and search test.
  EXPECT_EQ(s.state.emptyAction(), "");
  s.state.openGroup(GstBucket::amountDiffers);
  EXPECT_FALSE(s.state.emptyAlarm());
}

// The filings of the review as a table: rows picked, remark (none clears), what comes back and the snack.
TEST(PhoneReviewFilingCases, FilesInOneBatchReadsBackAndUndoes) {
  MessageHelper::instance().clear();
  // A row can be keyed by its voucher or by its portal document. Leaving out the guid and blanking
  // both portal fields takes away both.
  Json keyless = row("missingInPortal", "");
  keyless["portalGstin"] = "";
  keyless["portalInvoiceNo"] = "";
  Screen s(Json::array({row("missingInPortal", "1"), row("missingInPortal", "2"), keyless}));
  std::vector<std::pair<QString, QString>> notices;
  // Keeps the text and the action button of each notice, so a test can also tell whether Undo was
  // offered.
  QObject::connect(&s.state, &GstPhoneBooksMatchScreenState::noticed,
                   [&](QString text, QString action) { notices.emplace_back(text, action); });
  const int a = s.rowIndex("G-1"), b = s.rowIndex("G-2");
  int c = -1;
  // The row without a key is the one whose voucher guid is blank.
  for (size_t i = 0; i < s.state.bvp()->rows.size(); ++i)
    if (s.state.bvp()->rows[i].voucherGuid.isEmpty()) c = int(i);
  // A remark of the kind toFix is filed with the status rejected, which the checks below rely on.
  const GstRemark credit{"Credit to be reversed", GstRemarkKind::toFix, {}};

  // One row without a key: its reason alone, nothing sent, no undo.
  EXPECT_EQ(run(s.state.decide({c}, credit)),
            "This row carries no Tally voucher and no portal document, so there is nothing stable to file a decision against.");
  EXPECT_TRUE(s.papers.batches.empty());
  EXPECT_TRUE(notices.empty());
  EXPECT_FALSE(s.state.undoOffered());

  // Three rows, one without a key.
  const QString outcome = run(s.state.decide({a, b, c}, credit));
  EXPECT_TRUE(outcome.startsWith("1 of 3 could not be filed. This row carries no Tally voucher")) << outcome.toStdString();
  // Still the first batch: the filing of the keyless row alone sent nothing.
  ASSERT_EQ(s.papers.batches.size(), 1u);
  EXPECT_EQ(s.papers.batches[0].size(), 2u);
  EXPECT_EQ(s.papers.batches[0][0].bucket, "In books not in 2A");
  EXPECT_EQ(s.papers.batches[0][0].status, GstReviewStatus::rejected);
  ASSERT_FALSE(notices.empty());
  EXPECT_EQ(notices.back(), std::make_pair(QString("Remark saved on 2 bills"), QString("Undo")));
  // The sentence is returned to the caller and also kept for the line on the screen.
  EXPECT_EQ(s.state.lineMessage(), outcome);
  EXPECT_EQ(s.state.statusOf(s.state.bvp()->rows[size_t(a)]), GstReviewStatus::rejected);

  // Clearing the two and undoing puts their remarks back.
  EXPECT_EQ(run(s.state.decide({a, b}, std::nullopt)), "");
  EXPECT_EQ(notices.back().first, "Remark cleared on 2 bills");
  EXPECT_EQ(s.state.statusOf(s.state.bvp()->rows[size_t(a)]), GstReviewStatus::pending);
  ASSERT_TRUE(s.state.undoOffered());
  // Undo files the former remarks again and gives no task to wait on, so events are run until the
  // status changes, for 50 rounds at most.
  s.state.pressUndo();
  for (int i = 0; i < 50 && s.state.statusOf(s.state.bvp()->rows[size_t(a)]) == GstReviewStatus::pending; ++i)
    QCoreApplication::processEvents();
  EXPECT_EQ(s.state.statusOf(s.state.bvp()->rows[size_t(a)]), GstReviewStatus::rejected);
  // Read from the papers and not from the screen, to show that the undo reached the store. The key
  // has the voucher guid in small letters: "G-1" becomes "g-1".
  EXPECT_EQ(s.papers.byYear["2024-25"]["row:v:g-1"].reason, "Credit to be reversed");

  // The undo of a first remark files pending with "undone".
  Screen t(Json::array({row("missingInPortal", "9")}));
  EXPECT_EQ(run(t.state.decide({0}, credit)), "");
  t.state.pressUndo();
  // The first batch is the filing and the second is the undo, so two batches mean that it was
  // sent.
  for (int i = 0; i < 50 && t.papers.batches.size() < 2; ++i) QCoreApplication::processEvents();
  ASSERT_EQ(t.papers.batches.size(), 2u);
  EXPECT_EQ(t.papers.batches[1][0].status, GstReviewStatus::pending);
  EXPECT_EQ(t.papers.batches[1][0].reason, "undone");

  // A refused filing is said as sent; nothing is offered for undo.
  notices.clear();
  // Row a keeps the remark that undo restored; a refusal must not change it, and the last check of
  // this test depends on that.
  s.papers.refuseAll = true;
  EXPECT_EQ(run(s.state.decide({a}, credit)), "Refused by the server.");
  EXPECT_TRUE(notices.empty());
  s.papers.refuseAll = false;

  // Decisions that cannot be read back after a filing keep the old ones and say so.
  s.papers.failLoad = true;
  const QString unread = run(s.state.decide({a}, std::nullopt));
  EXPECT_TRUE(unread.startsWith(QString::fromUtf8("The decision could not be confirmed — reopen the year"))) << unread.toStdString();
  EXPECT_EQ(s.state.statusOf(s.state.bvp()->rows[size_t(a)]), GstReviewStatus::rejected);
  // The failure must still end the busy spell, or no further remark could be filed.
  EXPECT_FALSE(s.state.busy());
}

TEST(PhoneReviewFilingCases, WithoutTheReviewRightNothingIsFiled) {
  Screen s(Json::array({row("missingInPortal", "1"), row("matched", "2")}));
  // The inputs are made again over the same papers, with one field changed, and replace those of
  // the loaded screen.
  GstPhoneBooksMatchInputs in = s.make();
  in.canReview = false;
  s.state.setInputs(std::move(in));
  EXPECT_TRUE(s.state.readOnly());
  // The check comes before any saving, so no batch reaches the papers and the reason is the
  // result.
  EXPECT_EQ(run(s.state.decide({0}, GstRemark{"Credit to be reversed", GstRemarkKind::toFix, {}})),
            "You can read this review; filing remarks needs the review right.");
  EXPECT_TRUE(s.papers.batches.empty());
  EXPECT_EQ(s.state.lineMessage(), "You can read this review; filing remarks needs the review right.");
  GstPhoneRowPageState page;
  // The row page takes the right from the screen's state: it has no face to file with and shows
  // the same sentence as the reason.
  page.open(&s.state, QVariantList{0}, 0);
  EXPECT_EQ(page.face(), GstPhoneRowPageState::Face::None);
  EXPECT_EQ(page.keyReason(), "You can read this review; filing remarks needs the review right.");
}

TEST(PhoneReviewFilingCases, ASecondFilingWhileOneRunsDoesNothing) {
  Screen s(Json::array({row("missingInPortal", "1"), row("missingInPortal", "2")}));
  const GstRemark r{"Supplier has not filed it yet", GstRemarkKind::withSupplier, {}};
  // Keeps the first filing waiting in saveMany while the second is tried.
  s.papers.saveDelayMs = 100;
  auto first = s.state.decide({0}, r);  // runs to its first await
  EXPECT_TRUE(s.state.busy());
  // The second call ends with an empty text, which is no error, but nothing is sent for row 1: the
  // batch count below stays at one.
  EXPECT_EQ(run(s.state.decide({1}, r)), "");
  run(std::move(first));
  EXPECT_EQ(s.papers.batches.size(), 1u);
}

// Of the four rows, one is a duplicate and one has no GST claimed, and these two bring a
// suggestion. The third already has a remark and the fourth has nothing.
TEST(PhoneReviewFilingCases, TheBulkBarCountsSuggestionsAndClears) {
  Json dup = row("missingInPortal", "1");
  dup["duplicate"] = true;  // "Entered twice in Tally"
  Json noGst = row("missingInPortal", "2");
  noGst["gstClaimed"] = false;
  Screen s(Json::array({dup, noGst, row("missingInPortal", "3"), row("missingInPortal", "4")}));
  const int r1 = s.rowIndex("G-1"), r2 = s.rowIndex("G-2"), r3 = s.rowIndex("G-3"), r4 = s.rowIndex("G-4");
  EXPECT_EQ(run(s.state.decide({r3}, GstRemark{"Credit to be reversed", GstRemarkKind::toFix, {}})), "");
  s.state.openGroup(GstBucket::missingInPortal);
  s.state.toggleRun(1);
  for (int i : {r1, r2, r3, r4}) s.state.longPressRow(i);
  EXPECT_EQ(s.state.bulkText(), QString::fromUtf8("4 bills selected — one remark for each"));
  EXPECT_EQ(s.state.bulkSuggestions(), 2);
  // One selected row with a remark is enough to offer clearing for the whole selection.
  EXPECT_TRUE(s.state.bulkCanClear());
}

TEST(PhoneReviewRowPage, TimelineAndWording) {
  // The clock is in UTC while the texts are in Indian time, five and a half hours ahead: 04:00
  // becomes 09:30.
  const QDateTime now(QDate(2025, 3, 10), QTime(12, 0), Qt::UTC);
  EXPECT_EQ(bvpPhoneWhen("2025-03-10T04:00:00Z", now), "09:30");
  // The text grows with the distance: the time alone on the same day, the day and month within the
  // year, and the year as well beyond it.
  EXPECT_EQ(bvpPhoneWhen("2025-01-05T04:00:00Z", now), "5 Jan, 09:30");
  // The shift comes before the year is read: 20:00 on 31 December is 01:30 on 1 January 2024, and
  // 2024 is printed because it is not the clock's year.
  EXPECT_EQ(bvpPhoneWhen("2023-12-31T20:00:00Z", now), "1 Jan 2024, 01:30") << "another year in Indian time";
  EXPECT_EQ(bvpPhoneWhen("soon", now), "");
  // The name is the trimmed part before the @. When nothing stands before it, the whole text is
  // kept, so the name is not blank.
  EXPECT_EQ(bvpPhoneWho(" ravi@patil.in "), "ravi");
  EXPECT_EQ(bvpPhoneWho("@x"), "@x");
  // "undone" is a marker written by undo and not a remark, so the status word is shown in its
  // place.
  EXPECT_EQ(bvpRemarkText(GstReviewStatus::accepted, "undone"), "Explained");

  auto e = [](const char* to, const char* reason, const char* by, const char* at) {
    return Json{{"to_status", to}, {"reason", reason}, {"decided_by", by}, {"decided_at", at}};
  };
  // Given out of order on purpose: the second and third have the same time, and the last is the
  // oldest.
  std::vector<Json> four{e("accepted", "Small difference, rounding", "ravi@patil.in", "2025-03-01T04:00:00Z"),
                         e("pending", "undone", "ravi@patil.in", "2025-03-02T04:00:00Z"),
                         e("rejected", "Credit to be reversed", "ravi@patil.in", "2025-03-02T04:00:00Z"),
                         e("maybe", "", "ravi@patil.in", "2025-02-01T04:00:00Z")};
  // Folded, the timeline shows the newest three of the four and a button that counts them all.
  const auto t = bvpPhoneTimeline(four, false, now);
  ASSERT_EQ(t.lines.size(), 3u);
  EXPECT_EQ(t.lines[0].main, "Credit to be reversed") << "equal times: the later entry first";
  EXPECT_EQ(t.lines[0].sub, "To fix");
  EXPECT_EQ(t.lines[1].main, QString::fromUtf8("Not looked at · undone"));
  EXPECT_EQ(t.button, "Show all 4 changes");
  EXPECT_EQ(t.allBy, "All by ravi@patil.in");
  const auto all = bvpPhoneTimeline(four, true, now);
  ASSERT_EQ(all.lines.size(), 4u);
  // A status that is not known is shown by its own word with a note, so the entry is not lost from
  // the history.
  EXPECT_EQ(all.lines[3].main, "maybe (not understood)");
  EXPECT_EQ(all.lines[3].tone, 4);
  EXPECT_EQ(all.button, "Show fewer");
  // With one person throughout, the name stands once below the lines. A second person moves the
  // names onto the lines, and the shared line goes empty.
  four[0]["decided_by"] = "meena@patil.in";
  EXPECT_EQ(bvpPhoneTimeline(four, false, now).lines[0].sub, "To fix · ravi");
  EXPECT_EQ(bvpPhoneTimeline(four, false, now).allBy, "");
}

TEST(PhoneReviewRowPage, SidesTableMarksOnlyRealDifferences) {
  // Each call parses the row again, so a change made to r between two calls is seen.
  auto lines = [](Json r) {
    const auto bvp = reply(Json::array({r}));
    return bvpPhoneSideLines(bvp.rows.at(0));
  };
  // Returns a blank line when the label is not there, so an empty label means that the line is not
  // shown.
  auto find = [](const std::vector<BvpPhoneSideLine>& ls, const char* label) {
    for (const auto& l : ls)
      if (l.label == label) return l;
    return BvpPhoneSideLine{};
  };
  Json r = row("amountDiffers", "1");
  // The books tax is 180, so these two values try either side of the limit: a gap of 0.01 is
  // ignored and 0.02 is marked.
  r["portalTax"] = 180.01;
  EXPECT_FALSE(find(lines(r), "Tax").differs) << "0.01 apart is not a difference";
  r["portalTax"] = 180.02;
  EXPECT_TRUE(find(lines(r), "Tax").differs);
  r["portalSupplier"] = "SHREE TRADERS";
  EXPECT_EQ(find(lines(r), "Supplier").label, "") << "names differing in case only show no line";
  // The bill is on the portal alone. The books side shows a dash, and a missing side is not marked
  // as a difference.
  Json nib = row("missingInBooks", "2");
  const auto l = lines(nib);
  EXPECT_EQ(find(l, "Value").books, QString::fromUtf8("—"));
  EXPECT_FALSE(find(l, "Value").differs);
}

TEST(PhoneReviewRowPage, PagesTheListAndFilesThroughTheScreen) {
  Screen s(Json::array({row("missingInPortal", "1"), row("matched", "2")}));
  GstPhoneRowPageState page;
  // The page gets the list of row indexes it may turn through and the position to start at. With
  // one row, the first is also the last.
  page.open(&s.state, QVariantList{0}, 0);
  page.setShown(true);
  EXPECT_EQ(page.title(), "In books not in 2A · 1 of 1");
  EXPECT_TRUE(page.isLast());
  EXPECT_EQ(page.face(), GstPhoneRowPageState::Face::Pick);
  EXPECT_EQ(page.question(), "Why is this not in 2A?");
  // The pick face's reasons, as the view's model holds them.
  const auto* reasons = page.reasonsModel();
  // Compared with the size of the source list, so adding a reason there does not break this test.
  ASSERT_EQ(reasons->count(), int(bvpPhoneRemarks(GstBucket::missingInPortal).reasons.size()));
  EXPECT_EQ(reasons->get(0).value("title").toString(), "Supplier has not filed it yet");
  EXPECT_GT(page.sideLinesModel()->count(), 0);
  // A refused filing: the remark block hears of the refusal once it is known, and of the busy spell's end.
  QStringList refusalsHeard;
  // The text is read at the moment of the signal. If the refusal were set after the last signal,
  // the final entry here would still be the old text.
  QObject::connect(&page, &GstPhoneRowPageState::remarkChanged, [&] { refusalsHeard << page.refusal(); });
  QSignalSpy busySpy(&page, &GstPhoneRowPageState::busyChanged);
  s.papers.refuseAll = true;
  run(page.fileRemark(GstRemark{"Credit to be reversed", GstRemarkKind::toFix, {}}));
  s.papers.refuseAll = false;
  ASSERT_FALSE(refusalsHeard.isEmpty());
  EXPECT_EQ(refusalsHeard.last(), "Refused by the server.");
  // One change when the filing starts and one when it ends; a missing second change would leave
  // the page looking busy.
  EXPECT_EQ(busySpy.count(), 2);
  EXPECT_FALSE(page.busy());
  // A filing that works clears the refusal left by the one before and turns the page to the
  // decided face.
  run(page.fileRemark(GstRemark{"Supplier has not filed it yet", GstRemarkKind::withSupplier, {}}));
  EXPECT_EQ(page.refusal(), "");
  EXPECT_EQ(page.face(), GstPhoneRowPageState::Face::Decided);
  EXPECT_EQ(page.remarkText(), "Supplier has not filed it yet");
  EXPECT_EQ(page.stateWords(), "With the supplier");
  run(page.readHistory());
  EXPECT_EQ(page.historyState(), GstPhoneRowPageState::History::Shown);
  // One line and not two: the refused filing left no entry in the history.
  ASSERT_EQ(page.timelineModel()->count(), 1);
  EXPECT_EQ(page.timelineModel()->get(0).value("main").toString(), "Supplier has not filed it yet");
  GstPhoneRowPageState matched;
  // A matched row has nothing to explain, so its page offers to flag it and gives no reasons to
  // pick from.
  matched.open(&s.state, QVariantList{1}, 0);
  EXPECT_EQ(matched.face(), GstPhoneRowPageState::Face::Flag);
}


// Like reply(), but with the test's own view and the cases that the questions page walks through.
GstPhoneBvp withView(Json rows, const gst_recon::GstBooksMatchView& view, Json cases = Json::array()) {
  return gstPhoneBvpFromReply(Json{{"rows", rows}, {"published", Json::object()}, {"view", view.toJson()}, {"decisionCases", cases}});
}

// The result refers into the list passed in, so a caller that passes a temporary list must copy
// the section or finish with it in the same statement. An unknown id gives a blank static section,
// which stays valid.
const BvpSummarySection& sectionOf(const std::vector<BvpSummarySection>& all, const char* id) {
  for (const auto& s : all)
    if (s.id == id) return s;
  static const BvpSummarySection none;
  return none;
}

TEST(PhoneReviewSummary, GatesAndMonths) {
  gst_recon::GstBooksMatchView v;
  // Without a view there is nothing to sum up, and the list of sections is empty.
  EXPECT_TRUE(gstPhoneBvpSummary(reply(Json::array(), false), "2024-25", 0, "ledger names").empty());
  auto first = gstPhoneBvpSummary(withView(Json::array(), v), "2024-25", 0, "ledger names");
  // Any view gives all seven sections, so one with nothing to say is still there with a quiet
  // answer.
  ASSERT_EQ(first.size(), 7u);
  EXPECT_EQ(sectionOf(first, "open-first").answer, "Nothing to settle first");
  EXPECT_EQ(sectionOf(first, "open-first").answerTone, 3);
  EXPECT_TRUE(sectionOf(first, "open-first").items.empty());
  // staleNotInBooks without unsynced months: no gate.
  v.staleNotInBooks = 2;
  EXPECT_TRUE(sectionOf(gstPhoneBvpSummary(withView(Json::array(), v), "2024-25", 0, ""), "open-first").items.empty());
  // Two stale rows and an unsynced month make the sync item; the count of 1 passed in makes the
  // question item. That gives two items, the sync item first.
  v.unsyncedMonths = {"202501"};
  auto one = sectionOf(gstPhoneBvpSummary(withView(Json::array({row("missingInBooks", "1")}), v), "2024-25", 1, ""), "open-first");
  ASSERT_EQ(one.items.size(), 2u);
  EXPECT_EQ(one.items[0].detail, "Jan 2025");
  EXPECT_TRUE(one.items[0].body.contains("fall in month your books")) << one.items[0].body.toStdString();
  EXPECT_EQ(one.items[1].label, "1 question");
  EXPECT_EQ(one.items[1].headline, "One case the engine refused to decide");
  EXPECT_EQ(one.answer, QString::fromUtf8("1 question to answer · 2 rows wait for a Tally sync"));
  // January and March are named as a range from the first to the last. February is not in the
  // list, though the text seems to cover it.
  v.unsyncedMonths = {"202501", "202503"};
  auto two = sectionOf(gstPhoneBvpSummary(withView(Json::array(), v), "2024-25", 0, ""), "open-first");
  EXPECT_EQ(two.items[0].detail, QString::fromUtf8("Jan 2025 – Mar 2025"));
  EXPECT_TRUE(two.items[0].body.contains("fall in months")) << two.items[0].body.toStdString();
  // A month exactly 50,000 apart is flagged; an unsynced one is purple whatever its gap.
  gst_recon::GstBooksMatchView m;
  // April is 150,000 against 100,000, a gap of exactly 50,000. May has no gap. June is 90,000
  // apart but not synced, so it is counted as unsynced and not as off.
  m.months = {{"202404", 150000, 100000, 3, 2, false}, {"202405", 10, 10, 1, 1, false}, {"202406", 0, 90000, 0, 4, true}};
  auto months = sectionOf(gstPhoneBvpSummary(withView(Json::array(), m), "2024-25", 0, ""), "months");
  EXPECT_EQ(months.answer, QString::fromUtf8("1 month off by ₹ 50,000 or more · 1 month not synced yet"));
  // Three months and one item before them, so month n is at index n.
  ASSERT_EQ(months.items.size(), 4u);
  EXPECT_EQ(months.items[1].right, QString::fromUtf8("3 · 2 bills · books ahead by ₹ 50.0 K"));
  EXPECT_EQ(months.items[3].tone, bvp_summary_tone::purple);
  EXPECT_EQ(months.items[3].right, QString::fromUtf8("0 · 4 bills · books not synced"));
  // April's books, 150,000, are the largest amount among the months and get the full length of 1.
  EXPECT_DOUBLE_EQ(months.items[1].books, 1.0);
}

TEST(PhoneReviewSummary, MoneyAndStatement) {
  gst_recon::GstBooksMatchView v;
  // Just under 500, the point from which the statement no longer closes.
  v.statement.difference.total = 499.99;
  Json explained = row("missingInPortal", "2");
  explained["prevYear"] = true;
  Json noTax = row("missingInPortal", "3");
  // A negative tax stands for a row that states none. It is counted as a bill but adds nothing to
  // the amount.
  noTax["booksGst"] = -1;
  auto all = gstPhoneBvpSummary(withView(Json::array({row("missingInPortal", "1"), explained, noTax}), v), "2024-25", 0, "");
  const auto& money = sectionOf(all, "money");
  // Only the first row adds money: 180. The explained row is left out, and the one without tax has
  // no figure to add.
  EXPECT_EQ(money.answer, QString::fromUtf8("₹ 180 at risk · ₹ 0 not in books"));
  EXPECT_EQ(money.answerTone, 2);
  ASSERT_GE(money.items.size(), 5u);
  EXPECT_EQ(money.items[0].note, QString::fromUtf8("1 of them state no tax and are out of this figure · 1 more listed here "
                                                   "with a reason, not counted"));
  // Two bills: the plain row and the one that states no tax. The explained row is told in the note
  // instead.
  EXPECT_EQ(money.items[0].right, "2 bills");
  EXPECT_TRUE(money.items[4].value.startsWith(QString::fromUtf8("The four buckets account for the whole gap")));
  const auto& st = sectionOf(all, "statement");
  EXPECT_EQ(st.answer, "Closes") << "a worst head of 499.99 closes";
  // Exactly 500 is already too much, so the limit itself does not close.
  v.statement.difference.total = 500;
  EXPECT_EQ(sectionOf(gstPhoneBvpSummary(withView(Json::array(), v), "2024-25", 0, ""), "statement").answer,
            QString::fromUtf8("Does not close — unexplained ₹ 500.00"));
  // A withheld statement has no figures to draw, so the section must have no amount lines, and the
  // money section must say that the gap is not established.
  v.statement = gst_recon::GstReconciliationStatement::withheld("The books tax could not be read.", false);
  const auto held = gstPhoneBvpSummary(withView(Json::array(), v), "2024-25", 0, "");
  EXPECT_EQ(sectionOf(held, "statement").answer, "Could not be worked out this year");
  for (const auto& i : sectionOf(held, "statement").items) EXPECT_NE(i.kind, BvpSummaryItemKind::Line);
  EXPECT_TRUE(sectionOf(held, "money").items.back().value.contains("not established"));
}

TEST(PhoneReviewSummary, ComparedAndNotes) {
  gst_recon::GstBooksMatchView v;
  // One and two, so that both the singular and the plural wording are checked.
  v.booksCount = 1;
  v.portalCount = 2;
  const auto none = gstPhoneBvpSummary(withView(Json::array(), v), "2024-25", 0, "ledger names");
  EXPECT_EQ(sectionOf(none, "compared").answer, QString::fromUtf8("1 voucher · 2 portal invoices"));
  EXPECT_EQ(sectionOf(none, "compared").items[2].value, "GSTIN + the supplier's own bill number, where both sides state one");
  EXPECT_EQ(sectionOf(none, "notes").answer, "No credit or debit notes this year");
  // Thirteen suppliers: twelve blocks and one more.
  for (int i = 0; i < 13; ++i)
    v.noteRecon.push_back(Json{{"supplier", "S" + std::to_string(i)}, {"reading", i == 0 ? "portal only" : "agreed"},
                               {"portalTax", 100 - i}, {"booksTax", 0}});
  v.noteReconTotals = Json{{"suppliers", 13}, {"toReview", 1}};
  v.identityTotals = Json{{"defects", 1}};
  const auto notes = sectionOf(gstPhoneBvpSummary(withView(Json::array(), v), "2024-25", 0, ""), "notes");
  EXPECT_EQ(notes.answer, QString::fromUtf8("1 of 13 suppliers read “portal only” · 1 supplier ledger wrong in Tally"));
  EXPECT_EQ(notes.answerTone, 2);
  int blocks = 0;
  // The comparison adds 1 for each block and 0 for any other item.
  for (const auto& i : notes.items) blocks += i.kind == BvpSummaryItemKind::Block;
  EXPECT_EQ(blocks, 12);
  EXPECT_EQ(notes.items[0].label, "S0") << "portal only first";
  // The twelve blocks take indexes 0 to 11, so the line about the rest is at 12.
  EXPECT_TRUE(notes.items[12].value.startsWith("1 more supplier below this, smallest first, all of them agreeing"))
      << notes.items[12].value.toStdString();
}

// A named question has a voucher, so the page can ask about one certain bill. Without it, the case
// has the portal side alone.
Json question(const char* no, bool named) {
  Json c{{"kind", "Amended by the supplier"}, {"candidateId", std::string("C-") + no}, {"portalGstin", "27AAAAA1111A1Z1"},
         {"portalInvoiceNo", no}, {"portalSupplier", "Shree"}, {"portalFiledValue", -1180.5}, {"portalGst", 180}};
  if (named) {
    c["voucherNumber"] = "P-9";
    c["voucherType"] = "Purchase";
  }
  return c;
}

TEST(PhoneReviewQuestions, WalksCasesThenIssuesThenFinishes) {
  gst_recon::GstBooksMatchView v;
  // Seven places in one finding, more than the page lists.
  v.dataQuality.push_back({"D9", "high", "Ledger without GSTIN", "Why", {"a", "b", "c", "d", "e", "f", "g"}});
  Screen s(Json::array());
  // The constructor loaded an empty year; this reply brings three cases and the finding, and is
  // read by the load below.
  s.fetch.replies["2024-25"] = withView(Json::array(), v, Json::array({question("1", true), question("2", false), question("3", false)}));
  run(s.state.load());
  EXPECT_EQ(s.state.questionsMain(), "3 questions left to answer");
  GstPhoneQuestionsPageState page;
  // The page works on the screen's own state, so an answer given on the page also moves the counts
  // on the first page.
  page.open(&s.state);
  EXPECT_EQ(page.title(), "Question 1 of 3");
  EXPECT_EQ(page.question().yes, QString::fromUtf8("Yes — that is the one"));
  EXPECT_EQ(gstPhoneMoney(-1180.5), QString::fromUtf8("₹ -1,180.50"));
  run(page.answer(GstReviewStatus::accepted));
  EXPECT_EQ(page.at(), 1) << "yes moves on";
  EXPECT_EQ(s.state.questionsAnswered(), 1);
  EXPECT_EQ(s.state.questionsMain(), "2 questions left to answer");
  // A chasing answer reads as the no words, with neither tick.
  run(s.state.answerCase(1, GstReviewStatus::chasing));
  EXPECT_EQ(page.question().onFile,
            QString::fromUtf8("Your answer: No — the bill is genuinely missing · answered by ravi@patil.in"));
  EXPECT_FALSE(page.question().noTicked);
  // Clearing is filed as pending and takes the answer away, so moving on would leave the question
  // behind unanswered.
  run(page.answer(GstReviewStatus::pending));
  EXPECT_EQ(page.at(), 1) << "clearing stays";
  // From question 2 to question 3, then on to the findings, which follow the cases in the same
  // walk.
  page.next();
  page.next();
  EXPECT_EQ(page.title(), "Data issue 1 of 1");
  const QStringList rows = page.issue().rows;
  // Five of the seven places are listed and the sixth line counts the other two.
  ASSERT_EQ(rows.size(), 6);
  EXPECT_EQ(rows.last(), QString::fromUtf8("… and 2 more"));
  EXPECT_EQ(page.issue().button, "Done");
  page.next();
  EXPECT_EQ(page.kind(), GstPhoneQuestionsPageState::Kind::Finished);
  // The first answer is the one that counts: the second question was answered and then cleared,
  // and the third was passed over.
  EXPECT_EQ(page.finished().line, "1 of 3 questions answered");
  page.again();
  // Index 0 has its answer, so going through again starts at index 1, the first question still
  // open.
  EXPECT_EQ(page.at(), 1);
  // A refused answer stays with its sentence.
  s.papers.refuseAll = true;
  // The same answer moved the page on earlier; refused, it must stay, or the user would take the
  // question as answered.
  run(page.answer(GstReviewStatus::accepted));
  EXPECT_EQ(page.refusal(), "Refused by the server.");
  EXPECT_EQ(page.at(), 1);
}

TEST(PhoneReviewQuestions, NoCasesOneFinding) {
  gst_recon::GstBooksMatchView v;
  // Five places fit, so all are listed and there is no line for the rest.
  v.dataQuality.push_back({"D9", "medium", "Ledger", "Why", {"a", "b", "c", "d", "e"}});
  Screen s(Json::array());
  s.fetch.replies["2024-25"] = withView(Json::array(), v);
  run(s.state.load());
  EXPECT_TRUE(s.state.questionsShown());
  EXPECT_EQ(s.state.questionsMain(), "1 data issue to fix in Tally");
  GstPhoneQuestionsPageState page;
  page.open(&s.state);
  // With no cases the walk starts at the findings, not at an empty question.
  EXPECT_EQ(page.title(), "Data issue 1 of 1");
  EXPECT_EQ(page.issue().rows.size(), 5);
  page.next();
  EXPECT_EQ(page.finished().line, "No questions to answer");
  EXPECT_EQ(page.finished().issues, "1 data issue to fix in Tally");
  // Having nothing to answer counts as all answered.
  EXPECT_TRUE(page.finished().all);
}

// The remark sheet's "Something else" answer on its way when the row page goes (with its state and host): the
// second sheet is not asked of the host that went. The host is made in storage of the test's own, filled with
// a pattern once destroyed, so a call on it crashes.
TEST(PhoneReviewRowPage, TheOwnRemarkSheetIsNotAskedOfAHostThatWent) {
  // A class inside a function cannot use the function's local variables unless they are static, so
  // the latch and the counter are. They are set again at the start of each run of the test.
  static std::shared_ptr<Latch> released;
  static int opened;
  released = std::make_shared<Latch>();
  opened = 0;
  class LateDialogs final : public DialogHost {
   public:
    QCoro::Task<bool> ask(DialogQuestion) override { co_return false; }
    // The answer comes once released, whatever became of this host: nothing of it is read then.
    QCoro::Task<std::optional<QVariant>> open(ModalRequest) override {
      // open() is not a coroutine itself, so the count goes up at the call and does not wait for
      // the answer.
      ++opened;
      // The lambda captures nothing and takes the latch as a parameter, so the waiting coroutine
      // holds its own share of the latch and no pointer to this host.
      return [](std::shared_ptr<Latch> l) -> QCoro::Task<std::optional<QVariant>> {
        co_await waitFor(std::move(l));
        co_return QVariant(QStringLiteral("own"));
      }(released);
    }
  };
  Screen s(Json::array({row("missingInPortal", "1")}));
  // Storage of the right size and alignment that remains after the host is destroyed, so it can be
  // overwritten without touching freed memory.
  alignas(LateDialogs) unsigned char place[sizeof(LateDialogs)];
  auto* host = new (place) LateDialogs;
  auto* page = new GstPhoneRowPageState;
  page->open(&s.state, QVariantList{0}, 0);
  page->setShown(true);
  page->setDialogs(host);
  // Opens the first sheet, whose answer hangs on the latch; the check below makes sure that the
  // page is really waiting before it is deleted.
  page->change();
  ASSERT_EQ(opened, 1);
  // The order matters: the page goes first, then its host, then the storage is overwritten, and
  // only after that is the answer let go.
  delete page;
  host->~LateDialogs();
  std::memset(place, 0xA5, sizeof place);
  // The answer "own" would lead a living page to ask for the second sheet. Events are run so that
  // whatever still waits on the answer gets its turn before the count is checked.
  released->fire();
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(opened, 1) << "the second sheet was asked of the host that went";
  EXPECT_TRUE(s.papers.batches.empty());
  released.reset();
}

// Answers each modal with the next scripted value (none: dismissed).
class ScriptedDialogs : public DialogHost {
 public:
  // Used up from the front, one per modal.
  std::deque<std::optional<QVariant>> answers;
  // Keeps the properties of each modal in the order opened, dismissed ones too, since they are
  // stored before the answer is looked up.
  std::vector<QVariantMap> opened;
  // Yes-or-no questions always get no; the script covers the modals.
  QCoro::Task<bool> ask(DialogQuestion) override { co_return false; }
  QCoro::Task<std::optional<QVariant>> open(ModalRequest request) override {
    opened.push_back(request.properties);
    if (answers.empty()) co_return std::nullopt;
    auto next = answers.front();
    answers.pop_front();
    co_return next;
  }
};

// One way of drawing a page: theme, text size and window. The name ends up in the picture's file
// name, so it must differ between looks.
struct Look {
  const char* name;
  bool dark;
  double scale;
  QSize size;
};
// Four looks cover both sizes in both themes and both text sizes, without drawing all eight mixes.
// The first two are the phone ones, which the long group test picks by index.
const std::vector<Look> kLooks = {{"phone_light_100", false, 1.0, {390, 844}},
                                  {"phone_dark_130", true, 1.3, {390, 844}},
                                  {"desktop_light_130", false, 1.3, {1280, 800}},
                                  {"desktop_dark_100", true, 1.0, {1280, 800}}};

// One row for each thing the pages draw: a duplicate that brings a suggestion, a long name with a
// narration, a tax of 150 against 180, a bill missing from the books and two matched ones. Tests
// find them by voucher, so the guids must stay as they are.
Json screenRows() {
  Json dup = row("missingInPortal", "1", "Anand Hardware");
  dup["duplicate"] = true;
  Json noted = row("missingInPortal", "2", "Kirti Steel Traders Private Limited of Pune");
  noted["narration"] = "Freight for March";
  Json differs = row("amountDiffers", "3", "Zen Papers");
  differs["portalTax"] = 150;
  return Json::array({dup, noted, differs, row("missingInBooks", "4", "Omkar"), row("matched", "5"), row("matched", "6")});
}

TEST(PhoneReviewScreens, PagesDrawInEveryLook) {
  registerGstPhoneScreens();
  for (const Look& look : kLooks) {
    // Theme and text size are shared by the whole process, so they are set for each look and put
    // back at the end for the tests that follow.
    AppBrightness::instance().set(look.dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
    run(FontScaleNotifier::instance().setScale(look.scale));
    // Declared before the harness, so it is destroyed after the screen that points into it.
    Inputs in;
    {
      gst_recon::GstBooksMatchView view;
      view.booksCount = 6;
      view.portalCount = 5;
      // An unsynced month together with a stale row is what makes the sync item in the statement's
      // first section.
      view.unsyncedMonths = {"202503"};
      view.staleNotInBooks = 1;
      view.statement.books.total = 360;
      view.statement.difference.total = 720;
      view.dataQuality.push_back({"D9", "high", "Two ledgers share one GSTIN", "One of them is wrong.", {"Anand", "Omkar"}});
      view.months = {{"202404", 360, 180, 3, 2, false}, {"202503", 0, 180, 0, 1, true}};
      view.noteRecon.push_back(Json{{"supplier", "Zen Papers"}, {"reading", "portal only"}, {"portalTax", 90}, {"portalNotes", 1}});
      view.noteReconTotals = Json{{"suppliers", 1}, {"toReview", 1}};
      in.fetch.replies["2024-25"] = withView(screenRows(), view, Json::array({question("1", true), question("2", false), question("3", false)}));
    }
    // No answers are scripted, so any modal that the screen opens is dismissed.
    ScriptedDialogs dialogs;
    std::vector<QString> pushed;
    QmlHarness h;
    GstPhoneBooksMatchScreenState* st = nullptr;
    QObject* root = h.load(QUrl(QStringLiteral("qrc:/Velmora/GstPhone/GstPhoneBooksMatchScreen.qml")),
                           {{"companyGuid", "co-1"}, {"companyName", "Sahyadri Trading"}, {"fy", "2024-25"}}, look.size,
                           [&](QObject* s) {
                             // The test does not start the first load itself: it hands over the
                             // fakes here and then waits for the screen to reach Loaded.
                             st = qobject_cast<GstPhoneBooksMatchScreenState*>(s);
                             st->inject(in.make());
                             st->setDialogs(&dialogs);
                           });
    ASSERT_NE(root, nullptr) << h.warnings().join('\n').toStdString();
    ASSERT_TRUE(h.settleUntil([&] { return st->body() == GstPhoneBooksMatchScreenState::Body::Loaded; }));
    h.settleLayout();
    const QString tag = QString::fromLatin1(look.name);
    EXPECT_TRUE(visibleNamed(root, "bvp-phone-health"));
    EXPECT_TRUE(visibleNamed(root, "bvp-phone-group-missingInPortal"));
    EXPECT_TRUE(visibleNamed(root, "bvp-phone-statement"));
    EXPECT_TRUE(visibleNamed(root, "bvp-phone-ring"));
    // Three cases came with the reply and none has been answered.
    EXPECT_EQ(textNamed(root, "bvp-phone-ring-text"), "0/3");
    h.savePng("bvp_phone_first_" + tag);
    // A group page with a selection and the bulk bar.
    st->openGroup(GstBucket::missingInPortal);
    h.settleLayout();
    EXPECT_TRUE(visibleNamed(root, "bvp-group-missingInPortal"));
    EXPECT_TRUE(visibleNamed(root, "bvp-phone-row-card"));
    // The bulk bar belongs to a selection, so one row is picked before looking for it.
    st->longPressRow(st->visible().front());
    h.settleLayout();
    EXPECT_TRUE(visibleNamed(root, "bvp-phone-bulk"));
    EXPECT_TRUE(visibleNamed(root, "bvp-phone-bulk-suggested"));
    h.savePng("bvp_phone_group_selected_" + tag);
    // Back empties the selection, then closes the group, then the screen may be left.
    EXPECT_TRUE(QMetaObject::invokeMethod(root, "takeBack"));
    EXPECT_EQ(st->selectedCount(), 0);
    // The selection is already gone, so this back closes the group, and the statement is opened
    // from the first page.
    st->back();
    st->openStatement();
    h.settleLayout();
    EXPECT_TRUE(visibleNamed(root, "bvp-phone-summary"));
    EXPECT_EQ(st->summaryModel()->count(), 7);
    EXPECT_FALSE(itemsNamed(root, QStringLiteral("bvp-stmt-open-first")).isEmpty());
    h.savePng("bvp_phone_statement_" + tag);
    for (const char* id : {"open-first", "money", "statement", "notes"}) {
      // The sections start folded; opening them by property draws their contents without depending
      // on where a click would land.
      for (auto* item : itemsNamed(root, QStringLiteral("bvp-stmt-") + id))
        item->setProperty("open", true);
    }
    h.settleLayout();
    h.savePng("bvp_phone_summary_open_" + tag);
    st->back();
    EXPECT_EQ(st->summaryModel()->count(), 0) << "the statement's sections are dropped with its page";
    // The refusal and the year not downloaded.
    in.fetch.replies["2024-25"] = gstPhoneBvpFromRefusal(409, "gst_ledgers_not_settled", "Answer the GST ledger questions first.");
    run(st->load());
    h.settleLayout();
    EXPECT_TRUE(visibleNamed(root, "bvp-phone-refusal"));
    h.savePng("bvp_phone_refusal_" + tag);
    in.fetch.replies["2024-25"] = gstPhoneBvpFromRefusal(200, "portal_register_empty", "");
    run(st->load());
    h.settleLayout();
    EXPECT_TRUE(visibleNamed(root, "bvp-phone-not-downloaded"));
    h.savePng("bvp_phone_not_downloaded_" + tag);
    // Checked once all the pages have been drawn, so a QML warning from any of them fails the
    // look.
    EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
  }
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
  run(FontScaleNotifier::instance().setScale(1.0));
}

// A group longer than the screen: rows beyond the first screen are made as the list scrolls to them. While
// rows are selected, the leading button is "Stop selecting" and empties the selection on the group page.
// The information sheet holds the group's sentence.
TEST(PhoneReviewScreens, LongGroupScrollsStopSelectingAndGroupSheet) {
  registerGstPhoneScreens();
  // The phone looks alone: the test needs a window that is far too short for 80 rows.
  for (const Look& look : {kLooks[0], kLooks[1]}) {
    AppBrightness::instance().set(look.dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
    run(FontScaleNotifier::instance().setScale(look.scale));
    const QString tag = QString::fromLatin1(look.name);
    Inputs in;
    Json rows = Json::array();
    for (int i = 0; i < 80; ++i) rows.push_back(row("missingInPortal", std::to_string(100 + i), "Supplier " + std::to_string(i)));
    in.fetch.replies["2024-25"] = reply(rows);
    QmlHarness h;
    GstPhoneBooksMatchScreenState* st = nullptr;
    QObject* root = h.load(QUrl(QStringLiteral("qrc:/Velmora/GstPhone/GstPhoneBooksMatchScreen.qml")),
                           {{"companyGuid", "co-1"}, {"companyName", "Sahyadri Trading"}, {"fy", "2024-25"}}, look.size,
                           [&](QObject* s) {
                             st = qobject_cast<GstPhoneBooksMatchScreenState*>(s);
                             st->inject(in.make());
                           });
    ASSERT_NE(root, nullptr) << h.warnings().join('\n').toStdString();
    ASSERT_TRUE(h.settleUntil([&] { return st->body() == GstPhoneBooksMatchScreenState::Body::Loaded; }));
    st->openGroup(GstBucket::missingInPortal);
    h.settleLayout();
    // Names the cards that exist and are visible now. A list view makes cards near its window
    // only, so the result follows the scrolling.
    auto shownSuppliers = [&] {
      QStringList out;
      for (auto* card : itemsNamed(root, "bvp-phone-row-card"))
        if (card->isVisible()) out << card->property("card").toMap().value("title").toString();
      return out;
    };
    QObject* list = h.find("bvp-group-missingInPortal");
    ASSERT_NE(list, nullptr);
    // The count is of the entries made so far, not of the rows in the group.
    EXPECT_LT(list->property("count").toInt(), 80) << "only the first screens are made";
    // Taken from the order on show, which need not be the order in which the rows were sent.
    const QString firstRow = st->bvp()->rows[size_t(st->visible().front())].supplier;
    const QString lastRow = st->bvp()->rows[size_t(st->visible().back())].supplier;
    EXPECT_TRUE(shownSuppliers().contains(firstRow));
    EXPECT_FALSE(shownSuppliers().contains(lastRow));
    // Reaching the end makes the list ask for another page. Six rounds is the limit, so a list
    // that stops growing fails the count below and does not loop for ever.
    for (int i = 0; i < 6 && list->property("count").toInt() < 80; ++i) {
      QMetaObject::invokeMethod(list, "positionViewAtEnd");
      h.settleLayout();
    }
    EXPECT_EQ(list->property("count").toInt(), 80);
    // The last page may have been added after the last jump, so the view is moved to the end once
    // more.
    QMetaObject::invokeMethod(list, "positionViewAtEnd");
    h.settleLayout();
    EXPECT_TRUE(shownSuppliers().contains(lastRow)) << shownSuppliers().join(", ").toStdString();
    h.savePng("bvp_phone_group_scrolled_" + tag);
    // "Stop selecting" in place of the back arrow while rows are selected.
    EXPECT_TRUE(visibleNamed(root, "bvp-phone-back"));
    // The last row is picked while the list is scrolled down, so the button is tried away from the
    // top of the list.
    st->longPressRow(st->visible().back());
    h.settleLayout();
    auto* stop = h.find("bvp-phone-stop-selecting");
    // The button may exist while hidden, so finding it is not enough.
    ASSERT_TRUE(stop && stop->property("visible").toBool());
    EXPECT_FALSE(visibleNamed(root, "bvp-phone-back"));
    auto* stopItem = qobject_cast<QQuickItem*>(stop);
    EXPECT_EQ(textNamed(root, "mobTopBarTitle"), "1 selected");
    h.savePng("bvp_phone_stop_selecting_" + tag);
    // A real click in the middle of the button, turned into window coordinates, so that the
    // button's own handler is tried and not just the state.
    QTest::mouseClick(h.window(), Qt::LeftButton, {}, stopItem->mapToScene(QPointF(stopItem->width() / 2, stopItem->height() / 2)).toPoint());
    h.settleLayout();
    EXPECT_EQ(st->selectedCount(), 0);
    EXPECT_EQ(st->page(), GstPhoneBooksMatchScreenState::Page::Group) << "closing the selection stays on the group";
    EXPECT_TRUE(visibleNamed(root, "bvp-phone-back"));
    // The group information sheet and its sentence.
    st->groupInfo();
    // The sheet is looked for from the window's content and not from the page, as a popup is not
    // drawn inside the page that opens it.
    ASSERT_TRUE(h.settleUntil([&] { return visibleNamed(h.window()->contentItem(), "bvp-phone-group-sentence"); }));
    h.settleLayout();
    // Compared with the function that writes the sentence, so a change of wording needs no change
    // here.
    EXPECT_EQ(textNamed(h.window()->contentItem(), "bvp-phone-group-sentence"),
              gstListHeader(st->bvp()->rows, GstBucket::missingInPortal, "2024-25"));
    EXPECT_EQ(textNamed(h.window()->contentItem(), "bvp-phone-info-title"), "In books not in 2A");
    h.savePng("bvp_phone_group_sheet_" + tag);
    EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
  }
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
  run(FontScaleNotifier::instance().setScale(1.0));
}

TEST(PhoneReviewScreens, RowPageDrawsEachFace) {
  registerGstPhoneScreens();
  for (const Look& look : kLooks) {
    AppBrightness::instance().set(look.dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
    run(FontScaleNotifier::instance().setScale(look.scale));
    // The rows live in a state without a page of its own, and it is declared before the harness so
    // that it outlasts the row pages opened on it.
    Screen s(screenRows());
    QmlHarness h;
    const QString tag = QString::fromLatin1(look.name);
    // Loads a new page for one row, waits, checks the face and draws it. The ASSERT inside returns
    // from this lambda alone, so the faces after it are still tried.
    auto page = [&](int row, const char* name, const char* shows) {
      GstPhoneRowPageState* st = nullptr;
      QObject* root = h.load(QUrl(QStringLiteral("qrc:/Velmora/GstPhone/GstPhoneRowPage.qml")),
                             {{"review", QVariant::fromValue<QObject*>(&s.state)}, {"rows", QVariantList{row}}, {"initial", 0}},
                             look.size, [&](QObject* x) { st = qobject_cast<GstPhoneRowPageState*>(x); });
      ASSERT_NE(root, nullptr) << h.warnings().join('\n').toStdString();
      // The page reads its history by itself; waiting for the end of that keeps the reading state
      // out of the picture.
      h.settleUntil([&] { return st->historyState() != GstPhoneRowPageState::History::Reading; });
      h.settleLayout();
      EXPECT_TRUE(visibleNamed(root, shows)) << name;
      h.savePng(QStringLiteral("bvp_phone_row_%1_%2").arg(name, tag));
    };
    // The duplicate has a suggestion, the bill with a narration has none and offers the list of
    // reasons, and the matched one can be flagged.
    page(s.rowIndex("G-1"), "suggested", "bvp-row-suggested");
    page(s.rowIndex("G-2"), "pick", "bvp-row-pick");
    page(s.rowIndex("G-5"), "flag", "bvp-row-flag");
    // Filed twice so that the timeline has two entries; the later remark is the one in force.
    run(s.state.decide({s.rowIndex("G-2")}, GstRemark{"Credit to be reversed", GstRemarkKind::toFix, {}}));
    run(s.state.decide({s.rowIndex("G-2")}, GstRemark{"Supplier has not filed it yet", GstRemarkKind::withSupplier, {}}));
    page(s.rowIndex("G-2"), "decided", "bvp-row-timeline");
    // The questions page on a case and on its finished view.
    {
      gst_recon::GstBooksMatchView view;
      view.dataQuality.push_back({"D9", "high", "Two ledgers share one GSTIN", "One of them is wrong.", {"Anand", "Omkar"}});
      // The same rows with two cases and one finding added, as the questions page needs something
      // to ask.
      s.fetch.replies["2024-25"] = withView(screenRows(), view, Json::array({question("1", true), question("2", false)}));
      run(s.state.load());
      GstPhoneQuestionsPageState* q = nullptr;
      QObject* root = h.load(QUrl(QStringLiteral("qrc:/Velmora/GstPhone/GstPhoneQuestionsPage.qml")),
                             {{"review", QVariant::fromValue<QObject*>(&s.state)}}, look.size,
                             [&](QObject* x) { q = qobject_cast<GstPhoneQuestionsPageState*>(x); });
      ASSERT_NE(root, nullptr) << h.warnings().join('\n').toStdString();
      h.settleLayout();
      EXPECT_TRUE(visibleNamed(root, "bvp-q-case"));
      h.savePng("bvp_phone_questions_case_" + tag);
      // Two cases, so two steps lead to the finding, and the third step below leads to the end.
      q->next();
      q->next();
      h.settleLayout();
      EXPECT_TRUE(visibleNamed(root, "bvp-q-issue"));
      h.savePng("bvp_phone_questions_issue_" + tag);
      q->next();
      h.settleLayout();
      EXPECT_TRUE(visibleNamed(root, "bvp-q-finished"));
      EXPECT_TRUE(visibleNamed(root, "bvp-q-again"));
      h.savePng("bvp_phone_questions_finished_" + tag);
    }
    EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
    // The remarks filed here may leave messages in the shared helper, which would otherwise reach
    // the next look.
    MessageHelper::instance().clear();
  }
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
  run(FontScaleNotifier::instance().setScale(1.0));
}

// The remark sheet (the kit's choice sheet over the list's reasons) and the own-remark dialog, whose "Save"
// waits for words that are not only spaces and a choice of who acts.
TEST(PhoneReviewScreens, RemarkSheetAndOwnRemarkDialog) {
  registerGstPhoneScreens();
  for (const Look& look : kLooks) {
    AppBrightness::instance().set(look.dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
    run(FontScaleNotifier::instance().setScale(look.scale));
    const QString tag = QString::fromLatin1(look.name);
    // Both parts are made directly from a snippet, so they can be drawn without the row page that
    // opens them in the app.
    QmlSnippetHost host({QStringLiteral("Velmora.GstPhone")}, QStringLiteral("AppColors.background"), look.size);
    QObject* root = host.load(QStringLiteral(
        "BvpPhoneOwnRemark { objectName: \"own\"; initial: \"   \" }\n"
        "BvpPhoneChoiceSheet { objectName: \"sheet\"; title: \"Why is this not in 2A?\"; current: \"r4\";"
        " choices: [{key: \"r0\", label: \"Supplier has not filed it yet\"}, {key: \"r4\", label: \"Credit to be reversed\"},"
        " {key: \"own\", label: \"Something else, write it\"}, {key: \"clear\", label: \"Clear the remark\"}] }"));
    ASSERT_NE(root, nullptr) << host.harness.warnings().join('\n').toStdString();
    QObject* own = root->findChild<QObject*>(QStringLiteral("own"));
    QObject* sheet = root->findChild<QObject*>(QStringLiteral("sheet"));
    ASSERT_TRUE(own && sheet);
    // The sheet is opened, drawn and closed before the dialog opens, so neither picture shows the
    // other.
    QMetaObject::invokeMethod(sheet, "open");
    host.harness.settleUntil([&] { return sheet->property("opened").toBool(); });
    host.harness.settleLayout();
    host.harness.savePng("bvp_phone_remark_sheet_" + tag);
    QMetaObject::invokeMethod(sheet, "close");
    // Closing can take a moment, so the test waits until the sheet is no longer visible.
    host.harness.settleUntil([&] { return !sheet->property("visible").toBool(); });
    QMetaObject::invokeMethod(own, "open");
    host.harness.settleUntil([&] { return own->property("opened").toBool(); });
    host.harness.settleLayout();
    EXPECT_FALSE(own->property("canSave").toBool()) << "spaces only";
    // The kind is set while the text is still spaces, to show that the kind alone does not allow
    // saving.
    own->setProperty("kind", 1);
    EXPECT_FALSE(own->property("canSave").toBool()) << "a kind but no words";
    // The field is found from the window's content, as the open dialog is drawn there.
    for (auto* item : itemsNamed(host.harness.window()->contentItem(), "bvp-phone-own-text")) item->setProperty("text", "Freight billed twice");
    EXPECT_TRUE(own->property("canSave").toBool());
    host.harness.settleLayout();
    host.harness.savePng("bvp_phone_own_remark_" + tag);
    EXPECT_TRUE(host.harness.warnings().isEmpty()) << host.harness.warnings().join('\n').toStdString();
  }
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
  run(FontScaleNotifier::instance().setScale(1.0));
}

// The totals read with the reply and a walk of the rows for a reply without them give the same first page.
TEST(PhoneReviewScreen, TotalsReadWithTheReplyEqualAWalkOfTheRows) {
  Json rows = screenRows();
  Json prev = row("missingInBooks", "7", "Omkar");
  prev["prevYear"] = true;  // explained: counted under "more"
  rows.push_back(prev);
  Json unclaimed = row("missingInPortal", "8", "Vidya");
  unclaimed["gstClaimed"] = false;
  rows.push_back(unclaimed);
  // Read through the real reply reader, which also fills in the tally that the first pass uses.
  const GstPhoneBvp read = reply(rows);
  ASSERT_TRUE(read.tally);
  GstPhoneBvp handMade = read;
  // Taking the tally away leaves the same rows, so the state has to count them itself.
  handMade.tally.reset();
  std::vector<std::vector<BvpPhoneGroupLine>> lines;
  QStringList atRisk;
  // The same steps for both replies, each with its own inputs and state, so that nothing from the
  // first pass helps the second.
  for (const GstPhoneBvp& bvp : {read, handMade}) {
    Inputs in;
    in.fetch.replies["2024-25"] = bvp;
    GstPhoneBooksMatchScreenState state;
    state.setInputs(in.make());
    state.setShown(true);
    run(state.load());
    ASSERT_EQ(state.body(), GstPhoneBooksMatchScreenState::Body::Loaded);
    lines.push_back(state.healthLines());
    // The figure and its line are joined so that one comparison covers both.
    atRisk << state.atRisk() + u'|' + state.atRiskLine();
  }
  ASSERT_EQ(lines[0].size(), 4u);
  // In books not in 2A: two to review, one explained; in 2A not in books: one, one more.
  EXPECT_EQ(lines[0][0].count, 2);
  EXPECT_EQ(lines[0][0].more, 1);
  EXPECT_EQ(lines[0][2].count, 1);
  EXPECT_EQ(lines[0][2].more, 1);
  // The numbers above were checked on the first pass alone, so equality here carries them over to
  // the second.
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(lines[1][i].count, lines[0][i].count);
    EXPECT_EQ(lines[1][i].more, lines[0][i].more);
    EXPECT_EQ(lines[1][i].amount, lines[0][i].amount);
  }
  EXPECT_EQ(atRisk[0], atRisk[1]);
  // The same two invoices, G-1 and G-2; the one with no GST claimed puts no credit at risk.
  EXPECT_TRUE(atRisk[0].contains(QStringLiteral("2 invoices"))) << atRisk[0].toStdString();
}

}  // namespace gst_phone_books_match_test
