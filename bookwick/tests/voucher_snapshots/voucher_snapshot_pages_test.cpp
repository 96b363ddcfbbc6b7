// The seven pages drawn offscreen over scripted replies: each page's cards and empty-list texts, the rows
// that open entry pages and the About page, Retry after a failed read, and screenshots of every page in
// both app themes (the pages stay light), on a phone and a desktop, at two text scales.
#include "final/voucher_snapshots/journal_voucher_screen.h"
#include "final/voucher_snapshots/voucher_snapshot_screen_state.h"
#include "final/voucher_snapshots/voucher_snapshot_screens.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/base/navigator.h"
#include "kits/report/views/onb_motion.h"
#include "tests/support/shown_item.h"
#include "tests/account_screens/kit_taps.h"
#include "tests/support/qml_harness.h"
#include "tests/support/text_contrast.h"
#include "tests/voucher_snapshots/voucher_replies.h"
#include "tests/support/pop_to_root.h"
#include "widgets/universal_drilldown/drilldown_screen_ids.h"

#include <QAccessible>
#include <QFont>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

namespace voucher_snapshot_pages_test {

using namespace voucher_replies;
using voucher_snapshot::Block;
using voucher_snapshot::BlockKind;

const QUrl kHost = QUrl::fromLocalFile(QStringLiteral(VELMORA_VOUCHER_SNAPSHOTS_TEST_DIR "/VoucherHost.qml"));

// Answers `reply` (a failed read when `fail` is set), counting its reads in `reads`.
class CountedSnapshots final : public VoucherSnapshotSource {
 public:
  CountedSnapshots(int& reads, std::shared_ptr<Json> reply, std::shared_ptr<bool> fail)
      : reads_(reads), reply_(std::move(reply)), fail_(std::move(fail)) {}
  QCoro::Task<Json> load(QVariantMap) const override {
    ++reads_;
    if (fail_ && *fail_) throw std::runtime_error("no answer");
    co_return Json(*reply_);
  }

 private:
  int& reads_;
  std::shared_ptr<Json> reply_;
  std::shared_ptr<bool> fail_;
};

class VoucherSnapshotPages : public ::testing::Test {
 protected:
  void SetUp() override {
    registerVoucherSnapshotScreens();
    OnbMotion::setAnimationsOff(true);
  }
  void TearDown() override {
    popToRoot(h);
    OnbMotion::setAnimationsOff(false);
  }
  // A loader that answers `reply` (a failed read when `fail` is set), counting its reads.
  VoucherSnapshotLoader loaderOf(std::shared_ptr<Json> reply, std::shared_ptr<bool> fail = nullptr) {
    return std::make_shared<const CountedSnapshots>(reads, std::move(reply), std::move(fail));
  }
  VoucherSnapshotScreenState* open(const QString& id, const Json& reply, QSize size = QSize(390, 844),
                                   const QString& noteType = {}, std::shared_ptr<bool> fail = nullptr) {
    if (!h.root() || size != loadedSize) {
      while (Navigator::instance().depth() > 1) Navigator::instance().pop();
      h.stepAnimations();
      EXPECT_NE(h.load(kHost, {}, size), nullptr) << h.warnings().join('\n').toStdString();
      loadedSize = size;
    }
    QVariantMap props{{QStringLiteral("companyGuid"), QString::fromLatin1(kCompany)},
                      {QStringLiteral("voucherGuid"), QString::fromLatin1(kVoucher)},
                      {QStringLiteral("companyName"), QStringLiteral("Sahyadri Trading & Co.")},
                      {QStringLiteral("loader"), QVariant::fromValue(loaderOf(std::make_shared<Json>(reply), fail))}};
    if (!noteType.isEmpty()) props.insert(QStringLiteral("noteType"), noteType);
    QObject* before = Navigator::instance().currentPage();
    Navigator::instance().replaceAll(id, props);
    h.settleUntil([&] { return Navigator::instance().currentPage() != before && state<VoucherSnapshotScreenState>(); });
    auto* s = state<VoucherSnapshotScreenState>();
    EXPECT_TRUE(s);
    if (s) h.settleUntil([&] { return s->content() != VoucherSnapshotScreenState::Content::Loading; });
    h.settleLayout();
    return s;
  }
  template <typename S>
  S* state() {
    QObject* page = Navigator::instance().currentPage();
    return page ? qobject_cast<S*>(page->property("screenState").value<QObject*>()) : nullptr;
  }
  QQuickItem* visual(const QString& name) {
    return firstShownNamed(h.window()->contentItem(), name);
  }
  QString shown(const QString& name) {
    QQuickItem* i = visual(name);
    return i ? i->property("text").toString() : QStringLiteral("<none>");
  }
  static QString textOf(const VoucherFrameState* s, const char* key) {
    const Block* b = s->block(QString::fromLatin1(key));
    return b ? b->text : QStringLiteral("<none>");
  }
  static QStringList keys(const VoucherFrameState* s) {
    QStringList out;
    for (const Block& b : s->blockList()) out << b.key;
    return out;
  }
  // Taps the block's item (its row, header or button) as a person would.
  void tap(const QString& key) {
    QQuickItem* i = visual(key);
    ASSERT_TRUE(i) << key.toStdString();
    QQuickItem* target = i->childItems().isEmpty() ? i : i->childItems().first();
    if (QQuickItem* header = visual(key + QStringLiteral("-header"))) target = header;
    tapItem(target);
    EXPECT_TRUE(h.settleLayout());
  }

  QmlHarness h;
  QSize loadedSize;
  int reads = 0;
};

TEST_F(VoucherSnapshotPages, ContraCardsEntryPageAndAbout) {
  Json reply = contra();
  reply["header"]["voucher_type"] = "  ";
  reply["header"]["voucher_number"] = nullptr;
  reply["header"]["narration"] = "";
  VoucherSnapshotScreenState* s = open(ScreenIds::contraVoucherSnapshot, reply);
  ASSERT_TRUE(s);
  EXPECT_EQ(shown(QStringLiteral("voucherTitle")), QStringLiteral("Contra voucher"));
  EXPECT_EQ(textOf(s, "contra-kicker"), QStringLiteral("Contra")) << "a blank voucher type";
  EXPECT_EQ(textOf(s, "contra-number"), QStringLiteral("Number not recorded · 1 Apr 2025"));
  const Block* first = s->block(QStringLiteral("contra-entry-1"));
  const Block* second = s->block(QStringLiteral("contra-entry-2"));
  ASSERT_TRUE(first && second);
  EXPECT_FALSE(first->ruleAbove);
  EXPECT_TRUE(second->ruleAbove);
  EXPECT_EQ(first->kicker, QStringLiteral("From"));
  EXPECT_EQ(first->amount, QStringLiteral("₹5,000.00"));
  EXPECT_EQ(first->after, QStringLiteral("Credit · Bank Accounts"));
  EXPECT_TRUE(visual(QStringLiteral("voucherAbout")));
  // The bills and the narration start closed.
  EXPECT_FALSE(s->block(QStringLiteral("contra-bill-b1")));
  tap(QStringLiteral("contra-narration"));
  EXPECT_EQ(textOf(s, "contra-narration-text"), QStringLiteral("No narration recorded."));

  // A row opens its entry page; its About opens the About page; Back closes each in turn.
  tap(QStringLiteral("contra-entry-2"));
  auto* entry = state<VoucherSubPageState>();
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->title(), QStringLiteral("Account entry"));
  EXPECT_EQ(textOf(entry, "contra-entry-kicker"), QStringLiteral("To · Debit entry"));
  EXPECT_EQ(textOf(entry, "contra-entry-voucher"), QStringLiteral("Contra Number not recorded"));
  ASSERT_TRUE(visual(QStringLiteral("voucherAbout")));
  tapItem(visual(QStringLiteral("voucherAbout")));
  h.settle(60);
  auto* about = state<VoucherSubPageState>();
  ASSERT_TRUE(about && about != entry);
  EXPECT_EQ(about->title(), QStringLiteral("About this contra"));
  EXPECT_FALSE(visual(QStringLiteral("voucherAbout"))) << "the About page offers no About";
  EXPECT_EQ(textOf(about, "contra-about-heading"), QStringLiteral("Between own accounts"));
  tapItem(visual(QStringLiteral("voucherBack")));
  h.settle(60);
  EXPECT_EQ(state<VoucherSubPageState>(), entry);
  tapItem(visual(QStringLiteral("voucherBack")));
  h.settle(60);
  EXPECT_EQ(state<VoucherSnapshotScreenState>(), s);
  // Escape leaves an entry page on the desktop.
  tap(QStringLiteral("contra-entry-1"));
  ASSERT_TRUE(state<VoucherSubPageState>());
  QTest::keyClick(h.window(), Qt::Key_Escape);
  h.settle(60);
  EXPECT_EQ(state<VoucherSnapshotScreenState>(), s);

  // No accounts: the card holds the one note.
  reply = contra();
  reply["ledger"] = Json::array();
  reply["accounts"] = Json::array();
  reply["account_count"] = 0;
  reply["transfer_established"] = false;
  reply["transfer_amount"] = nullptr;
  s = open(ScreenIds::contraVoucherSnapshot, reply);
  ASSERT_TRUE(s);
  EXPECT_EQ(textOf(s, "contra-no-accounts"), QStringLiteral("No original account entries are available."));
  EXPECT_EQ(textOf(s, "contra-not-established"), QStringLiteral("Not established"));
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

TEST_F(VoucherSnapshotPages, TwelveCroreOnANarrowScreenWrapsInPiecesNamedByTheWholeText) {
  Json reply = contra();
  for (const char* k : {"ledger", "accounts"})
    for (Json& l : reply[k]) l["absolute_amount"] = "120000000.00";
  reply["transfer_amount"] = "120000000.00";
  for (const QSize size : {QSize(250, 700), QSize(390, 844)}) {
    SCOPED_TRACE(size.width());
    VoucherSnapshotScreenState* s = open(ScreenIds::contraVoucherSnapshot, reply, size);
    ASSERT_TRUE(s);
    QQuickItem* holder = visual(QStringLiteral("contra-transfer-amount"));
    ASSERT_TRUE(holder);
    QQuickItem* amount = holder->childItems().isEmpty() ? nullptr : holder->childItems().first();
    ASSERT_TRUE(amount);
    // The whole text names the amount either way.
    QAccessibleInterface* named = QAccessible::queryAccessibleInterface(amount);
    ASSERT_TRUE(named);
    EXPECT_EQ(named->text(QAccessible::Name), QStringLiteral("₹12,00,00,000.00"));
    QQuickItem* pieces = nullptr;
    for (QQuickItem* c : amount->childItems())
      if (c->objectName() == QStringLiteral("amountPieces")) pieces = c;
    ASSERT_TRUE(pieces);
    EXPECT_EQ(pieces->isVisible(), size.width() < 300) << "in pieces only when it does not fit";
    if (size.width() < 300) {
      QStringList texts;
      for (QQuickItem* c : pieces->childItems()) texts << c->property("text").toString();
      EXPECT_EQ(texts, (QStringList{QStringLiteral("₹"), QStringLiteral("12,00,00,000"), QStringLiteral(".00")}));
      EXPECT_LT(pieces->childItems().last()->property("font").value<QFont>().pixelSize(),
                pieces->childItems().first()->property("font").value<QFont>().pixelSize());
    }
  }
}

TEST_F(VoucherSnapshotPages, AFailedReadOffersRetryWhichReadsAgain) {
  auto fail = std::make_shared<bool>(true);
  VoucherSnapshotScreenState* s = open(ScreenIds::journalVoucherSnapshot, journal(), QSize(390, 844), {}, fail);
  ASSERT_TRUE(s);
  EXPECT_EQ(shown(QStringLiteral("voucherMessage")), QStringLiteral("This Journal voucher could not be read."));
  EXPECT_FALSE(visual(QStringLiteral("voucherAbout")));
  QQuickItem* retry = visual(QStringLiteral("voucherRetry"));
  ASSERT_TRUE(retry);
  EXPECT_EQ(reads, 1);
  *fail = false;
  tapItem(retry);
  h.settleUntil([&] { return s->content() == VoucherSnapshotScreenState::Content::Available; });
  EXPECT_EQ(reads, 2);
  EXPECT_TRUE(visual(QStringLiteral("voucherAbout")));
  EXPECT_FALSE(visual(QStringLiteral("voucherRetry")));
}

// A type that counts the bodies the page builds from its reply.
class CountingKind final : public VoucherSnapshotKind {
 public:
  explicit CountingKind(const VoucherSnapshotKind& k) : k_(k) {}
  mutable int bodies = 0;
  QString shellTitle(const VoucherScope& s) const override { return k_.shellTitle(s); }
  QString failureText(const VoucherScope& s) const override { return k_.failureText(s); }
  QString unavailableText() const override { return k_.unavailableText(); }
  QString scrollKey(const Json& r) const override { return k_.scrollKey(r); }
  QCoro::Task<Json> load(CallRoutePtr route, VoucherScope scope) const override { return k_.load(std::move(route), std::move(scope)); }
  void validate(const Json& r, const VoucherScope& s) const override { k_.validate(r, s); }
  std::vector<Block> body(const Json& r, const QString& c, const QStringList& o) const override {
    ++bodies;
    return k_.body(r, c, o);
  }
  VoucherSubPage entry(const Json& r, const QString& c, const QString& a, const VoucherScope& s) const override {
    return k_.entry(r, c, a, s);
  }
  VoucherSubPage about(const Json& r, const QString& c, const VoucherScope& s) const override { return k_.about(r, c, s); }

 private:
  const VoucherSnapshotKind& k_;
};

// Frames drawn again and the page given the same inputs again build no body and tell the list of no
// change; a new company name does both.
TEST_F(VoucherSnapshotPages, ARedrawWithoutChangeWalksNoList) {
  VoucherSnapshotScreenState* s = open(ScreenIds::journalVoucherSnapshot, journal());
  ASSERT_TRUE(s);
  const CountingKind counting(*s->kind());
  s->setKind(&counting);
  int told = 0;
  QAbstractItemModel* model = s->blocks();
  QObject::connect(model, &QAbstractItemModel::modelReset, [&] { ++told; });
  QObject::connect(model, &QAbstractItemModel::layoutChanged, [&] { ++told; });
  QObject::connect(model, &QAbstractItemModel::dataChanged, [&] { ++told; });
  QObject::connect(model, &QAbstractItemModel::rowsInserted, [&] { ++told; });
  QObject::connect(model, &QAbstractItemModel::rowsRemoved, [&] { ++told; });
  QObject::connect(model, &QAbstractItemModel::rowsMoved, [&] { ++told; });
  QObject* page = Navigator::instance().currentPage();
  ASSERT_TRUE(page);
  const VoucherScope scope = s->scope();
  const VoucherSnapshotLoader loader = page->property("loader").value<VoucherSnapshotLoader>();
  ASSERT_TRUE(loader);
  for (int i = 0; i < 3; ++i) {
    h.window()->contentItem()->update();
    (void)h.window()->grabWindow();
    QMetaObject::invokeMethod(page, "reopen");
    s->setInputs(scope, QStringLiteral("Sahyadri Trading & Co."), loader);
    h.settle(10);
  }
  EXPECT_EQ(counting.bodies, 0);
  EXPECT_EQ(told, 0);
  EXPECT_EQ(reads, 1);
  s->setInputs(scope, QStringLiteral("Sahyadri Traders"), loader);
  EXPECT_EQ(counting.bodies, 1) << "a change builds the body again";
  EXPECT_GT(told, 0);
  s->setKind(&JournalVoucherScreen::kind());
}

// The texts a block's item lays out: its drawn exact amounts and its measures, none of them empty.
int amountLayouts(QQuickItem* block) {
  int n = 0;
  QList<QObject*> todo{block};
  while (!todo.isEmpty()) {
    QObject* o = todo.takeFirst();
    const bool drawn = o->objectName() == u"qbExactText";
    const bool measure = QByteArray(o->metaObject()->className()).contains("TextMetrics");
    if ((drawn || measure) && !o->property("text").toString().isEmpty()) ++n;
    for (QObject* c : o->children()) todo << c;
    if (auto* item = qobject_cast<QQuickItem*>(o))
      for (QQuickItem* c : item->childItems())
        if (c->parent() != o) todo << c;
  }
  return n;
}

// A row's amount is drawn once, in the form it is shown: an entry's in its column (not also hidden at
// its end), a money row's measured once for its box and drawn once.
TEST_F(VoucherSnapshotPages, EachAmountOfARowIsLaidOutOnce) {
  VoucherSnapshotScreenState* s = open(ScreenIds::purchaseVoucherSnapshot, purchase());
  ASSERT_TRUE(s);
  QQuickItem* entry = visual(QStringLiteral("purchase-item-preview-i1"));
  QQuickItem* money = visual(QStringLiteral("purchase-breakup-t1"));
  ASSERT_TRUE(entry && money);
  EXPECT_EQ(amountLayouts(entry), 1);
  EXPECT_EQ(amountLayouts(money), 2);
}

TEST_F(VoucherSnapshotPages, JournalSidesNotesAndEntries) {
  Json reply = journal();
  reply["credits"] = Json::array();
  reply["credit_count"] = 0;
  reply["ledger"].erase(1);
  VoucherSnapshotScreenState* s = open(ScreenIds::journalVoucherSnapshot, reply);
  ASSERT_TRUE(s);
  EXPECT_EQ(textOf(s, "journal-credit-empty"), QStringLiteral("No entries recorded on this side."));
  EXPECT_FALSE(s->block(QStringLiteral("journal-debit-empty")));
  EXPECT_EQ(s->block(QStringLiteral("journal-entry-3"))->detail, QStringLiteral("Not recorded"));
  EXPECT_EQ(s->block(QStringLiteral("journal-debit-total"))->amount, QStringLiteral("₹1,200.00"));
  EXPECT_FALSE(s->block(QStringLiteral("journal-bills"))) << "no bills: no disclosure";
  EXPECT_TRUE(s->block(QStringLiteral("journal-narration")));
  tap(QStringLiteral("journal-entry-3"));
  auto* entry = state<VoucherSubPageState>();
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->title(), QStringLiteral("Ledger entry"));
  EXPECT_EQ(textOf(entry, "journal-entry-recorded"), QStringLiteral("Recorded not recorded"));
  EXPECT_EQ(entry->block(QStringLiteral("journal-entry-amount"))->amount, QStringLiteral("Not recorded"));

  reply = journal();
  reply["other_entries"] = Json::array();
  reply["other_count"] = 0;
  reply["ledger"].erase(2);
  s = open(ScreenIds::journalVoucherSnapshot, reply);
  ASSERT_TRUE(s);
  EXPECT_FALSE(s->block(QStringLiteral("journal-other-heading")));
}

TEST_F(VoucherSnapshotPages, NoteRowsRulesAndTitles) {
  Json reply = note("Debit Note");
  Json second = reply["ledger"][1];
  second["id"] = "3";
  reply["ledger"].push_back(second);
  VoucherSnapshotScreenState* s = open(ScreenIds::noteVoucherSnapshot, reply, QSize(390, 844), QStringLiteral("Debit Note"));
  ASSERT_TRUE(s);
  EXPECT_EQ(shown(QStringLiteral("voucherTitle")), QStringLiteral("Debit Note"));
  EXPECT_EQ(s->aboutTooltip(), QStringLiteral("About this note"));
  EXPECT_EQ(s->scrollKey(), QStringLiteral("Debit Note-voucher-scroll"));
  EXPECT_FALSE(s->block(QStringLiteral("note-line-1"))->ruleAbove);
  EXPECT_TRUE(s->block(QStringLiteral("note-line-2"))->ruleAbove);
  EXPECT_EQ(s->block(QStringLiteral("note-line-1"))->after, QStringLiteral("Credit"));
  EXPECT_EQ(s->block(QStringLiteral("note-item-i1"))->detail, QStringLiteral("5 Nos"));
  EXPECT_FALSE(s->block(QStringLiteral("note-bills")));
  EXPECT_FALSE(s->block(QStringLiteral("note-narration"))->drawRule) << "no bills above it";
  tap(QStringLiteral("note-line-1"));
  auto* entry = state<VoucherSubPageState>();
  ASSERT_TRUE(entry);
  EXPECT_EQ(textOf(entry, "note-entry-kicker"), QStringLiteral("Credit entry"));
  EXPECT_TRUE(entry->showAbout());

  // Another note type's failure names it.
  Json broken = note("Credit Note");
  broken["page_id"] = "debit_note.voucher_snapshot";
  s = open(ScreenIds::noteVoucherSnapshot, broken, QSize(390, 844), QStringLiteral("Credit Note"));
  ASSERT_TRUE(s);
  EXPECT_EQ(s->messageText(), QStringLiteral("This Credit Note could not be read."));
}

TEST_F(VoucherSnapshotPages, PaymentSourcesBillsAndDebits) {
  Json reply = payment();
  VoucherSnapshotScreenState* s = open(ScreenIds::paymentVoucherSnapshot, reply);
  ASSERT_TRUE(s);
  EXPECT_EQ(textOf(s, "payment-source-1"), QStringLiteral("HDFC Bank"));
  EXPECT_FALSE(s->block(QStringLiteral("payment-source-1-amount"))) << "one paid-from account: no amount";
  EXPECT_EQ(textOf(s, "payment-against"), QStringLiteral("Recorded against"));
  EXPECT_TRUE(s->block(QStringLiteral("payment-entry-2")));

  // Two sources show their amounts; bills come before the note and the debits are not listed.
  Json cash = ledgerLine("3", "Credit", "200.00", "Cash", "Cash-in-Hand");
  reply["ledger"].push_back(cash);
  reply["sources"].push_back(cash);
  reply["source_count"] = 2;
  Json bill = line("b1", "Debit", "800.00");
  bill["bill_name"] = "RENT/APR";
  bill["bill_type"] = "Agst Ref";
  reply["bills"] = Json::array({bill});
  reply["bill_count"] = 1;
  s = open(ScreenIds::paymentVoucherSnapshot, reply);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->block(QStringLiteral("payment-source-1-amount"))->amount, QStringLiteral("₹800.00"));
  EXPECT_EQ(s->block(QStringLiteral("payment-source-3-amount"))->amount, QStringLiteral("₹200.00"));
  EXPECT_EQ(textOf(s, "payment-against"), QStringLiteral("Bill references"));
  const QStringList k = keys(s);
  EXPECT_LT(k.indexOf(QStringLiteral("payment-against")), k.indexOf(QStringLiteral("payment-bill-b1")));
  EXPECT_LT(k.indexOf(QStringLiteral("payment-bill-b1")), k.indexOf(QStringLiteral("payment-note")));
  EXPECT_FALSE(k.contains(QStringLiteral("payment-entry-2")));
  EXPECT_EQ(s->block(QStringLiteral("payment-bill-b1"))->detail, QStringLiteral("Agst Ref · Debit"));

  reply["bills"] = Json::array();
  reply["bill_count"] = 0;
  reply["debits"] = Json::array();
  reply["debit_count"] = 0;
  s = open(ScreenIds::paymentVoucherSnapshot, reply);
  ASSERT_TRUE(s);
  EXPECT_EQ(textOf(s, "payment-no-debits"), QStringLiteral("No debit amounts could be identified. See original ledger entries."));
}

TEST_F(VoucherSnapshotPages, PurchaseItemsShowAllAndFallbacks) {
  Json reply = purchase();
  reply["items"][0]["billed_qty"] = " ";
  reply["preview_items"] = reply["items"];
  reply["breakup"][0].erase("ledger_name");
  VoucherSnapshotScreenState* s = open(ScreenIds::purchaseVoucherSnapshot, reply);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->block(QStringLiteral("purchase-item-preview-i1"))->detail, QStringLiteral("Quantity not recorded · 100.00/Nos"));
  EXPECT_FALSE(s->block(QStringLiteral("purchase-all-items"))) << "no more items: no Show all";
  EXPECT_EQ(textOf(s, "purchase-breakup-t1"), QStringLiteral("Not recorded"));
  EXPECT_EQ(textOf(s, "purchase-party-line"), QStringLiteral("Supplier credit"));
  tap(QStringLiteral("purchase-item-preview-i1"));
  auto* item = state<VoucherSubPageState>();
  ASSERT_TRUE(item);
  EXPECT_EQ(item->title(), QStringLiteral("Item in this voucher"));
  EXPECT_EQ(item->block(QStringLiteral("purchase-item-actual"))->detail, QStringLiteral("10 Nos"));

  reply["has_more_items"] = true;
  reply["item_count"] = 12;
  reply["party_kind"] = "Cash";
  s = open(ScreenIds::purchaseVoucherSnapshot, reply);
  ASSERT_TRUE(s);
  EXPECT_EQ(textOf(s, "purchase-all-items"), QStringLiteral("Show all 12 items ›"));
  EXPECT_EQ(textOf(s, "purchase-party-line"), QStringLiteral("Recorded party credit"));
  tap(QStringLiteral("purchase-all-items"));
  auto* all = state<VoucherSubPageState>();
  ASSERT_TRUE(all);
  EXPECT_EQ(all->title(), QStringLiteral("All purchased items"));
  tap(QStringLiteral("purchase-item-all-i1"));
  auto* fromAll = state<VoucherSubPageState>();
  ASSERT_TRUE(fromAll && fromAll != all);
  EXPECT_EQ(fromAll->title(), QStringLiteral("Item in this voucher"));
}

TEST_F(VoucherSnapshotPages, ReceiptDeductionAndSources) {
  Json reply = receipt();
  reply["counterpart_note_kind"] = "customer_deduction";
  VoucherSnapshotScreenState* s = open(ScreenIds::receiptVoucherSnapshot, reply);
  ASSERT_TRUE(s);
  EXPECT_EQ(textOf(s, "receipt-counterpart-note"),
            QStringLiteral("The customer is credited ₹1,000.00. The bank receives ₹900.00; ₹100.00 is debited to TDS Receivable."));
  EXPECT_FALSE(s->block(QStringLiteral("receipt-source-1-amount"))) << "one source: names only";
  EXPECT_TRUE(s->block(QStringLiteral("receipt-debit-3")));
  EXPECT_TRUE(s->block(QStringLiteral("receipt-received-amount"))->whole);
  EXPECT_FALSE(s->block(QStringLiteral("receipt-ledger"))->drawRule);
  EXPECT_TRUE(s->block(QStringLiteral("receipt-narration"))->drawRule);
}

TEST_F(VoucherSnapshotPages, StockJournalOutFirstAndQuantitiesAsRecorded) {
  Json reply = stockJournal();
  reply["inventory"].erase(0);
  reply["outward"] = Json::array();
  reply["outward_count"] = 0;
  reply["inventory_count"] = 1;
  reply["batches"] = Json::array();
  reply["batch_count"] = 0;
  reply["inward"][0]["quantity"] = "1,250.5 kg (2 bags)";
  reply["inventory"][0] = reply["inward"][0];
  VoucherSnapshotScreenState* s = open(ScreenIds::stockJournalVoucherSnapshot, reply);
  ASSERT_TRUE(s);
  const QStringList k = keys(s);
  EXPECT_LT(k.indexOf(QStringLiteral("stock-journal-outward-heading")), k.indexOf(QStringLiteral("stock-journal-inward-heading")));
  EXPECT_EQ(textOf(s, "stock-journal-outward-empty"), QStringLiteral("No outward entry recorded."));
  EXPECT_EQ(s->block(QStringLiteral("stock-journal-item-s2"))->detail, QStringLiteral("1,250.5 kg (2 bags)"));
  EXPECT_EQ(shown(QStringLiteral("stock-journal-item-s2-detail")), QStringLiteral("1,250.5 kg (2 bags)"));
  tap(QStringLiteral("stock-journal-item-s2"));
  auto* movement = state<VoucherSubPageState>();
  ASSERT_TRUE(movement);
  EXPECT_EQ(movement->title(), QStringLiteral("Item movement"));
  EXPECT_EQ(textOf(movement, "stock-journal-entry-quantity"), QStringLiteral("1,250.5 kg (2 bags)"));
  EXPECT_EQ(textOf(movement, "stock-journal-no-batches"), QStringLiteral("No batch allocations recorded for this item and direction."));
}

// ---- screenshots ----

QString shotName(const char* what, bool dark, QSize size, double scale) {
  return QStringLiteral("voucher_%1_%2_%3%4")
      .arg(QLatin1String(what), dark ? QStringLiteral("dark") : QStringLiteral("light"))
      .arg(size.width())
      .arg(scale > 1 ? QStringLiteral("_x1.3") : QString());
}

// One theme per case: every page at both sizes and scales is too long for one case.
class VoucherSnapshotLooks : public VoucherSnapshotPages, public ::testing::WithParamInterface<bool> {};

TEST_P(VoucherSnapshotLooks, ScreenshotsOfEveryPage) {
  Json paymentWithBills = payment();
  Json bill = line("b1", "Debit", "800.00");
  bill["bill_name"] = "RENT/APR";
  bill["bill_type"] = "Agst Ref";
  paymentWithBills["bills"] = Json::array({bill});
  paymentWithBills["bill_count"] = 1;
  Json bigContra = contra();
  for (const char* k : {"ledger", "accounts"})
    for (Json& l : bigContra[k]) l["absolute_amount"] = "120000000.00";
  bigContra["transfer_amount"] = "120000000.00";
  struct Page {
    const char* what;
    QString id;
    Json reply;
    QString noteType;
    const char* entry;
  };
  const std::vector<Page> pages = {
      {"contra", ScreenIds::contraVoucherSnapshot, bigContra, {}, "contra-entry-1"},
      {"journal", ScreenIds::journalVoucherSnapshot, journal(), {}, "journal-entry-1"},
      {"note", ScreenIds::noteVoucherSnapshot, note(), QStringLiteral("Credit Note"), "note-line-1"},
      {"payment", ScreenIds::paymentVoucherSnapshot, payment(), {}, "payment-entry-2"},
      {"payment_bills", ScreenIds::paymentVoucherSnapshot, paymentWithBills, {}, "payment-bill-b1"},
      {"purchase", ScreenIds::purchaseVoucherSnapshot, purchase(), {}, "purchase-item-preview-i1"},
      {"receipt", ScreenIds::receiptVoucherSnapshot, receipt(), {}, "receipt-credit-2"},
      {"stock_journal", ScreenIds::stockJournalVoucherSnapshot, stockJournal(), {}, "stock-journal-item-s1"},
  };
  for (const bool dark : {GetParam()})
    for (const QSize size : {QSize(390, 844), QSize(1280, 800)})
      for (const double scale : {1.0, 1.3}) {
        AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
        testing_support::run(FontScaleNotifier::instance().setScale(scale));
        const auto save = [&](const QString& what) {
          EXPECT_TRUE(h.settleLayout());  // animations are off: laid out is drawn
          const auto contrast = text_contrast::measure(h.window());
          EXPECT_TRUE(contrast.faults.empty()) << what.toStdString() << "\n" << contrast.describe().join('\n').toStdString();
          EXPECT_FALSE(h.savePng(shotName(what.toUtf8().constData(), dark, size, scale)).isEmpty());
        };
        for (const Page& p : pages) {
          SCOPED_TRACE(p.what);
          VoucherSnapshotScreenState* s = open(p.id, p.reply, size, p.noteType);
          ASSERT_TRUE(s);
          ASSERT_EQ(s->content(), VoucherSnapshotScreenState::Content::Available) << s->messageText().toStdString();
          save(QString::fromLatin1(p.what));
          // The row may lie below the fold: opened as its tap does.
          const Block* row = s->block(QString::fromLatin1(p.entry));
          ASSERT_TRUE(row);
          s->tap(row->action);
          EXPECT_TRUE(h.settleLayout());
          save(QString::fromLatin1(p.what) + QStringLiteral("_entry"));
          Navigator::instance().pop();
          EXPECT_TRUE(h.settleLayout());
          s->openAbout();
          EXPECT_TRUE(h.settleLayout());
          save(QString::fromLatin1(p.what) + QStringLiteral("_about"));
        }
        auto fail = std::make_shared<bool>(true);
        open(ScreenIds::journalVoucherSnapshot, journal(), size, {}, fail);
        save(QStringLiteral("failed"));
        EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
      }
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
  testing_support::run(FontScaleNotifier::instance().setScale(1.0));
}
INSTANTIATE_TEST_SUITE_P(Themes, VoucherSnapshotLooks, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "dark" : "light"; });

}  // namespace voucher_snapshot_pages_test
