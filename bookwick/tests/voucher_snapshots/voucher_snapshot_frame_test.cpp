// The frame every voucher page is drawn in: its decisions as tables, its reading helpers, and the read
// cycle of a page (only the newest read shows, whatever ends first; a caller's loader is checked again;
// Retry reads anew; an unavailable reply shows its reason as text).
#include "final/voucher_snapshots/contra_voucher_screen.h"
#include "final/voucher_snapshots/journal_voucher_screen.h"
#include "final/voucher_snapshots/voucher_snapshot_frame.h"
#include "final/voucher_snapshots/voucher_snapshot_screen_state.h"
#include "kits/qb/qb_widgets.h"
#include "tests/support/test_support.h"
#include "tests/voucher_snapshots/voucher_replies.h"

#include <QCoreApplication>
#include <QTimer>
#include <gtest/gtest.h>
#include <qcoro/qcorotimer.h>

#include <cmath>
#include <memory>

namespace voucher_snapshot_frame_test {

using namespace voucher_snapshot;
using namespace voucher_replies;

TEST(VoucherSnapshotFrame, BackMoneyRowAndAmountSizeFollowScaleAndWidth) {
  struct Row {
    double scale;
    bool icon, stacked;
  };
  for (const Row& r : {Row{1.0, false, false}, Row{1.5, false, false}, Row{1.6, true, true}, Row{2.0, true, true}}) {
    EXPECT_EQ(backIsIcon(r.scale), r.icon) << r.scale;
    EXPECT_EQ(moneyRowStacked(r.scale), r.stacked) << r.scale;
  }
  EXPECT_EQ(prominentSize(359), 27);
  EXPECT_EQ(prominentSize(360), 34);
  EXPECT_EQ(prominentSize(std::nan("")), 34);
  EXPECT_EQ(moneyBoxWidth(60, 300), 61);
  EXPECT_EQ(moneyBoxWidth(400, 300), 156);
  EXPECT_EQ(moneyBoxWidth(60, -10), 0);
}

TEST(VoucherSnapshotFrame, AWideAmountBreaksIntoItsPieces) {
  const QString twelveCrore = QbMoney::exactText(Json("120000000.00"));
  EXPECT_EQ(twelveCrore, QStringLiteral("₹12,00,00,000.00"));
  const auto pieces = splitAmount(twelveCrore, 300, 200);
  ASSERT_TRUE(pieces);
  EXPECT_EQ(pieces->lead, QStringLiteral("₹"));
  EXPECT_EQ(pieces->digits, QStringLiteral("12,00,00,000"));
  EXPECT_EQ(pieces->paise, QStringLiteral(".00"));
  EXPECT_FALSE(splitAmount(twelveCrore, 200, 200)) << "fits: drawn whole";
  const auto negative = splitAmount(QbMoney::exactText(Json("-5.5")), 300, 10);
  ASSERT_TRUE(negative);
  EXPECT_EQ(negative->lead, QStringLiteral("-₹"));
  EXPECT_FALSE(splitAmount(QbMoney::exactText(Json("5,5")), 300, 10)) << "the dash is never split";

  // The page's own view: the whole text is the accessible name, the pieces carry the text.
  VoucherSnapshotScreenState state;
  const QVariantMap m = state.amountPieces(twelveCrore, 300, 200);
  EXPECT_EQ(m.value(QStringLiteral("digits")).toString(), QStringLiteral("12,00,00,000"));
  EXPECT_TRUE(state.amountPieces(twelveCrore, 100, 200).isEmpty());
}

TEST(VoucherSnapshotFrame, VoucherDateTextTextAndRows) {
  const Json a = "20251231", b = "2025-04-01", c = "", d = "20250230", e = "20250401", n = 20251001;
  EXPECT_EQ(voucherDate(&a), QStringLiteral("31 Dec 2025"));
  EXPECT_EQ(voucherDate(&e), QStringLiteral("1 Apr 2025"));
  EXPECT_EQ(voucherDate(&b), QStringLiteral("2025 04 01"));
  EXPECT_EQ(voucherDate(&c), QString());
  EXPECT_EQ(voucherDate(nullptr), QStringLiteral("—"));
  EXPECT_EQ(voucherDate(&d), QStringLiteral("20250230")) << "a day that does not exist is shown as it came";
  EXPECT_EQ(voucherDate(&n), QStringLiteral("1 Oct 2025"));

  EXPECT_EQ(text(Json("   "), QStringLiteral("fallback")), QStringLiteral("fallback"));
  EXPECT_EQ(text(Json(" a "), QStringLiteral("fallback")), QStringLiteral(" a "));
  EXPECT_EQ(text(Json(7), QStringLiteral("fallback")), QStringLiteral("7"));
  EXPECT_EQ(text(Json(nullptr), QStringLiteral("fallback")), QStringLiteral("fallback"));
  EXPECT_EQ(fieldText(Json::object(), "missing", QStringLiteral("fallback")), QStringLiteral("fallback"));

  EXPECT_TRUE(rows(Json::object(), "ledger").empty());
  const std::vector<Json> mixed = rows(Json{{"ledger", Json::array({5, Json{{"id", "1"}}})}}, "ledger");
  ASSERT_EQ(mixed.size(), 2u);
  EXPECT_EQ(mixed[0], Json::object());
  EXPECT_EQ(mixed[1], (Json{{"id", "1"}}));

  // The reason of an unavailable reply: a text or number as its text, a map or list never dumped.
  const QString fallback = QStringLiteral("This Contra voucher is unavailable.");
  EXPECT_EQ(reasonText(Json{{"reason", 42}}, fallback), QStringLiteral("42"));
  EXPECT_EQ(reasonText(Json{{"reason", "Cancelled in Tally."}}, fallback), QStringLiteral("Cancelled in Tally."));
  EXPECT_EQ(reasonText(Json{{"reason", Json{{"code", 1}}}}, fallback), fallback);
  EXPECT_EQ(reasonText(Json{{"reason", Json::array({1})}}, fallback), fallback);
  EXPECT_EQ(reasonText(Json::object(), fallback), fallback);
}

TEST(VoucherSnapshotFrame, ExactDecimalTexts) {
  for (const char* ok : {"5", "-5", "+5.50", "0.001", "1000000"}) EXPECT_TRUE(isExactDecimal(Json(ok))) << ok;
  for (const Json bad : {Json("1,000.00"), Json("₹5"), Json("5."), Json(".5"), Json("1e3"), Json(" 5"), Json(5), Json("")})
    EXPECT_FALSE(isExactDecimal(bad)) << bad.dump();
}

// ---- the read cycle ----

// A loader whose replies the test releases one by one, in any order.
struct HeldLoader {
  struct Pending {
    QVariantMap scope;
    std::optional<Json> reply;
    bool fail = false;
  };
  class Held final : public VoucherSnapshotSource {
   public:
    explicit Held(HeldLoader& owner) : owner_(owner) {}
    QCoro::Task<Json> load(QVariantMap scope) const override {
      auto pending = std::make_shared<Pending>();
      pending->scope = scope;
      owner_.calls.push_back(pending);
      while (!pending->reply && !pending->fail) {
        QTimer t;
        t.setSingleShot(true);
        t.start(5);
        co_await t;
      }
      if (pending->fail) throw std::runtime_error("the call failed");
      co_return *pending->reply;
    }

   private:
    HeldLoader& owner_;
  };
  std::vector<std::shared_ptr<Pending>> calls;
  VoucherSnapshotLoader loader() { return std::make_shared<const Held>(*this); }
};

// A loader that answers `reply` as it is at each read (a test may change it between reads), counting its
// reads in `reads` when given.
class AnsweringSnapshots final : public VoucherSnapshotSource {
 public:
  explicit AnsweringSnapshots(const Json& reply, int* reads = nullptr) : reply_(reply), reads_(reads) {}
  QCoro::Task<Json> load(QVariantMap) const override {
    if (reads_) ++*reads_;
    co_return Json(reply_);
  }

 private:
  const Json& reply_;
  int* reads_;
};

Json contraFor(const char* voucher, const char* title) {
  Json r = contra();
  r["selections"]["voucher_guid"] = voucher;
  r["header"]["voucher_guid"] = voucher;
  for (const char* k : {"ledger", "accounts", "bills"})
    for (Json& l : r[k]) l["voucher_guid"] = voucher;
  r["title"] = title;
  return r;
}

void settleUntil(const std::function<bool()>& done) {
  for (int i = 0; i < 400 && !done(); ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QTimer t;
    QEventLoop loop;
    QObject::connect(&t, &QTimer::timeout, &loop, &QEventLoop::quit);
    t.start(5);
    loop.exec();
  }
}

// Lets late replies arrive: long enough for a held reply to be taken, were it still current.
void pump() {
  for (int i = 0; i < 10; ++i) settleUntil([] { return true; }), QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  QTimer t;
  QEventLoop loop;
  QObject::connect(&t, &QTimer::timeout, &loop, &QEventLoop::quit);
  t.start(100);
  loop.exec();
}

QString titleOf(const VoucherSnapshotScreenState& s) {
  const Block* b = s.block(QStringLiteral("contra-voucher-title"));
  return b ? b->text : QString();
}

TEST(VoucherSnapshotFrame, TwoReadsInFlightShowOnlyTheSecondWhicheverEndsFirst) {
  for (const bool firstEndsFirst : {true, false}) {
    SCOPED_TRACE(firstEndsFirst ? "the first ends first" : "the second ends first");
    HeldLoader held;
    const VoucherSnapshotLoader loader = held.loader();
    VoucherSnapshotScreenState s;
    s.setKind(&ContraVoucherScreen::kind());
    s.setInputs({kCompany, "v-1", {}}, QStringLiteral("Sahyadri"), loader);
    s.setInputs({kCompany, "v-2", {}}, QStringLiteral("Sahyadri"), loader);
    settleUntil([&] { return held.calls.size() == 2; });
    ASSERT_EQ(held.calls.size(), 2u);
    EXPECT_EQ(s.content(), VoucherSnapshotScreenState::Content::Loading);
    auto& first = held.calls[0];
    auto& second = held.calls[1];
    if (firstEndsFirst) {
      first->reply = contraFor("v-1", "first");
      pump();
      EXPECT_EQ(s.content(), VoucherSnapshotScreenState::Content::Loading) << "the first read is no longer current";
      second->reply = contraFor("v-2", "second");
    } else {
      second->reply = contraFor("v-2", "second");
      settleUntil([&] { return s.content() == VoucherSnapshotScreenState::Content::Available; });
      first->reply = contraFor("v-1", "first");
    }
    settleUntil([&] { return s.content() == VoucherSnapshotScreenState::Content::Available && titleOf(s) == "second"; });
    pump();
    EXPECT_EQ(titleOf(s), QStringLiteral("second"));
  }
}

TEST(VoucherSnapshotFrame, ACallersLoaderIsCheckedAgainAndRetryReadsAnew) {
  int reads = 0;
  Json reply = journal();
  reply["page_id"] = "contra.voucher_snapshot";
  const VoucherSnapshotLoader loader = std::make_shared<const AnsweringSnapshots>(reply, &reads);
  VoucherSnapshotScreenState s;
  s.setKind(&JournalVoucherScreen::kind());
  s.setInputs({kCompany, kVoucher, {}}, QStringLiteral("Sahyadri"), loader);
  settleUntil([&] { return s.content() != VoucherSnapshotScreenState::Content::Loading; });
  EXPECT_EQ(s.content(), VoucherSnapshotScreenState::Content::Failed);
  EXPECT_EQ(s.messageText(), QStringLiteral("This Journal voucher could not be read."));
  EXPECT_FALSE(s.showAbout());
  EXPECT_EQ(s.blocks()->count(), 0);

  // The same scope and loader again reads nothing; Retry reads anew.
  s.setInputs({kCompany, kVoucher, {}}, QStringLiteral("Sahyadri"), loader);
  EXPECT_EQ(reads, 1);
  reply = journal();
  s.retry();
  settleUntil([&] { return s.content() == VoucherSnapshotScreenState::Content::Available; });
  EXPECT_EQ(reads, 2);
  EXPECT_TRUE(s.showAbout());
  EXPECT_EQ(s.title(), QStringLiteral("Journal voucher"));
  EXPECT_EQ(s.scrollKey(), QStringLiteral("journal-voucher-scroll"));

  // Unavailable: the reason's text form, no About; without a reason the type's sentence.
  reply = Json{{"page_id", "journal.voucher_snapshot"},
               {"selections", {{"company_guid", kCompany}, {"voucher_guid", kVoucher}}},
               {"state", "unavailable"},
               {"reason", 42}};
  s.retry();
  settleUntil([&] { return s.content() == VoucherSnapshotScreenState::Content::Unavailable; });
  EXPECT_EQ(s.messageText(), QStringLiteral("42"));
  EXPECT_FALSE(s.showAbout());
  reply.erase("reason");
  s.retry();
  settleUntil([&] { return s.messageText() == QStringLiteral("This Journal voucher is unavailable."); });
  EXPECT_EQ(s.messageText(), QStringLiteral("This Journal voucher is unavailable."));
}

TEST(VoucherSnapshotFrame, ADisclosureIsClosedThenOpenedThenClosed) {
  const Json reply = contra();
  const VoucherSnapshotLoader loader = std::make_shared<const AnsweringSnapshots>(reply);
  VoucherSnapshotScreenState s;
  s.setKind(&ContraVoucherScreen::kind());
  s.setInputs({kCompany, kVoucher, {}}, QStringLiteral("Sahyadri"), loader);
  settleUntil([&] { return s.content() == VoucherSnapshotScreenState::Content::Available; });
  ASSERT_TRUE(s.block(QStringLiteral("contra-narration")));
  EXPECT_FALSE(s.block(QStringLiteral("contra-narration"))->open);
  EXPECT_FALSE(s.block(QStringLiteral("contra-narration-text")));
  testing_support::run(s.tapFlow(QStringLiteral("contra-narration")));
  EXPECT_TRUE(s.block(QStringLiteral("contra-narration"))->open);
  ASSERT_TRUE(s.block(QStringLiteral("contra-narration-text")));
  EXPECT_EQ(s.block(QStringLiteral("contra-narration-text"))->text, QStringLiteral("Moved for salaries"));
  testing_support::run(s.tapFlow(QStringLiteral("contra-narration")));
  EXPECT_FALSE(s.block(QStringLiteral("contra-narration"))->open);
  EXPECT_FALSE(s.block(QStringLiteral("contra-narration-text")));
}

}  // namespace voucher_snapshot_frame_test
