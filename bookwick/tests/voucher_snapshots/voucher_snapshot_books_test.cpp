// End to end over the medium books synced into the cloud stand-in: one voucher of each kind opens its page
// through the universal drill-down, and the page's debit and credit totals, its line, bill and batch counts
// and a stock journal's quantities are the books' own; a cancelled voucher shows why it is unavailable, and a
// company of another workspace is refused.
#include "core/errors.h"
#include "core/service_code_error.h"
#include "final/voucher_snapshots/voucher_snapshot_frame.h"
#include "kits/qb/qb_widgets.h"
#include "tests/voucher_snapshots/voucher_snapshots_cloud.h"
#include "widgets/universal_drilldown/drilldown_screen_ids.h"
#include "widgets/universal_drilldown/voucher/voucher_drilldown_entry.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace voucher_snapshot_books_test {

using namespace voucher_snapshots_cloud;
using voucher_snapshot::Block;
using voucher_snapshot::BlockKind;

// A page's money text ("₹1,234.50", "-₹0.35") in paise.
std::int64_t paiseOf(QString text) {
  // The sign has to be read before the next line strips everything except digits and dots. Only a
  // leading '-' counts, so "-₹0.35" is noted as negative and then reduced to "0.35".
  const bool negative = text.startsWith(u'-');
  // Grouping commas go together with the currency sign, because toLongLong gives 0 for text that
  // still holds one. "₹1,234.50" becomes "1234.50".
  text.remove(QRegularExpression(QStringLiteral("[^0-9.]")));
  const qsizetype dot = text.indexOf(u'.');
  // Whole rupees and paise are read as separate integers, so no floating-point rounding can blur
  // an exact comparison. "1234.50" gives 123400 here, and the fraction adds 50. Empty text gives
  // 0.
  std::int64_t p = (dot < 0 ? text : text.left(dot)).toLongLong() * 100;
  // A single decimal is padded on the right, so "12.5" adds 50 paise and not 5. Digits past the
  // second are dropped without rounding.
  if (dot >= 0) p += text.mid(dot + 1, 2).leftJustified(2, u'0').toLongLong();
  return negative ? -p : p;
}
// A null or numeric value counts as 0, so a line without a text amount leaves the sum unchanged.
std::int64_t paiseOfExact(const Json& v) { return v.is_string() ? paiseOf(QString::fromStdString(v.get<std::string>())) : 0; }

// A quantity text's number in thousandths ("2.500 kg" -> 2500).
std::int64_t milliOf(const QString& quantity) {
  // The pattern is anchored at the start and stops after the number, so the unit behind it is
  // ignored. Being static, it is compiled once and shared by later calls.
  static const QRegularExpression number(QStringLiteral("^\\s*(-?[0-9,]+)(?:\\.([0-9]+))?"));
  const auto m = number.match(quantity);
  // Text without a leading number gives -1 rather than 0, so an unreadable quantity shifts the sum
  // by a thousandth instead of passing as an empty line.
  if (!m.hasMatch()) return -1;
  QString whole = m.captured(1);
  whole.remove(u',');
  // The fraction is padded or cut to three digits. "2.5 kg" gives 2000 + 500, and "3 nos" has no
  // fraction, which pads to "000" and gives 3000.
  return whole.toLongLong() * 1000 + m.captured(2).leftJustified(3, u'0').left(3).toLongLong();
}

// What the books say a voucher holds, in the units that paiseOf and milliOf return, so the totals
// can be compared as plain integers. Debit and credit are both kept as positive sums.
struct BookTotals {
  std::int64_t debit = 0, credit = 0;
  std::size_t bills = 0, batches = 0;
  std::int64_t inward = 0, outward = 0;
};
// A negative ledger amount is a debit and its sign is taken off: lines of -500, 300 and 200 give a
// debit of 500 and a credit of 500. Bills are counted across the ledger lines, batches across the
// stock lines.
BookTotals totalsOf(const sb::Voucher& v) {
  BookTotals t;
  for (const sb::LedgerLine& l : v.ledgerLines) {
    (l.amount < 0 ? t.debit : t.credit) += l.amount < 0 ? -l.amount : l.amount;
    t.bills += l.bills.size();
  }
  // isDeemedPositive alone decides the direction. The quantity is added as it stands, with no sign
  // removed, unlike the ledger amounts above.
  for (const sb::StockLine& s : v.stockLines) {
    t.batches += s.batches.size();
    (s.isDeemedPositive ? t.inward : t.outward) += s.actualQty;
  }
  return t;
}

// Adds to the cloud fixture the two helpers that read an open page through its list of blocks. A
// test calls openAll before shownTotals, because the totals are gathered from rows that may sit
// inside a closed disclosure.
class VoucherPages : public VoucherSnapshotsCloud {
 protected:
  // Opens every disclosure of the page, so its rows are blocks.
  void openAll(VoucherSnapshotScreenState* s) {
    // One disclosure is opened per round and the list is read again, since opening one can bring
    // new blocks, further disclosures among them. The limit of six rounds ends the loop even if a
    // disclosure stays closed after its tap. A page that needs more than six taps would be left
    // partly closed, so raise the limit if pages gain more.
    for (int round = 0; round < 6; ++round) {
      QString closed;
      for (const Block& b : s->blockList())
        if (b.kind == BlockKind::Disclosure && !b.open) closed = b.action;
      // closed holds the last closed disclosure in list order. It stays empty once none is left,
      // which ends the work early.
      if (closed.isEmpty()) return;
      testing_support::run(s->tapFlow(closed));
    }
  }
  // The debit and credit totals as the page shows them.
  std::pair<std::int64_t, std::int64_t> shownTotals(VoucherSnapshotScreenState* s, const QString& root) {
    // Where the totals stand depends on the root, so the loop below picks blocks by key and kind.
    // A page without matching blocks gives 0 and 0, which then fails against a voucher that has
    // amounts.
    std::int64_t debit = 0, credit = 0;
    // The side is matched by its beginning, so further words after "Debit" or "Credit" do no harm.
    // Text that starts with neither adds nothing.
    const auto add = [&](const QString& side, const QString& amount) {
      if (side.startsWith(QStringLiteral("Debit"))) debit += paiseOf(amount);
      if (side.startsWith(QStringLiteral("Credit"))) credit += paiseOf(amount);
    };
    for (const Block& b : s->blockList()) {
      if (root == QStringLiteral("Journal")) {
        // The journal page carries finished totals in two blocks of their own, so they are
        // assigned here. In the other branches the entries are summed.
        if (b.key == QStringLiteral("journal-debit-total")) debit = paiseOf(b.amount);
        if (b.key == QStringLiteral("journal-credit-total")) credit = paiseOf(b.amount);
      } else if (root == QStringLiteral("Contra")) {
        if (b.kind == BlockKind::Entry && b.key.startsWith(QStringLiteral("contra-entry-"))) add(b.after, b.amount);
      } else if (root.endsWith(QStringLiteral("Note"))) {
        // "Credit Note" and "Debit Note" both end in "Note" and share this branch. The side of an
        // entry is in its after text.
        if (b.kind == BlockKind::Entry && b.key.startsWith(QStringLiteral("note-line-"))) add(b.after, b.amount);
      } else if (b.kind == BlockKind::MoneyRow && b.key.contains(QStringLiteral("-ledger-"))) {
        // Purchase, Payment and Receipt arrive here. Their money rows name the side in the row's
        // text, not in after, and "-ledger-" in the key keeps other money rows out of the sum.
        add(b.text, b.amount);
      }
    }
    return {debit, credit};
  }
};

// Each voucher is compared twice with the books, first the reply and then the blocks of the page.
// A failure therefore tells whether the data or its display went wrong.
TEST_F(VoucherPages, VoucherPagesMatchBooks) {
  const sb::Books& books = mediumBooks();
  upload(books);
  loadHost();
  // Declared outside the loop so that it outlives each opening it is passed to.
  QObject caller;
  // The text beside each kind must equal the reply's resolved_root exactly. It also steers
  // shownTotals, so changing a name here changes which blocks are summed.
  const std::pair<sb::VoucherKind, const char*> kinds[] = {
      {sb::VoucherKind::Purchase, "Purchase"},   {sb::VoucherKind::Payment, "Payment"},
      {sb::VoucherKind::Receipt, "Receipt"},     {sb::VoucherKind::Journal, "Journal"},
      {sb::VoucherKind::Contra, "Contra"},       {sb::VoucherKind::CreditNote, "Credit Note"},
      {sb::VoucherKind::DebitNote, "Debit Note"}, {sb::VoucherKind::StockJournal, "Stock Journal"}};
  for (const auto& [kind, root] : kinds) {
    SCOPED_TRACE(root);
    // The voucher of the kind with the most lines, bills among them where the books have any.
    const sb::Voucher* pick = nullptr;
    for (const sb::Voucher& v : books.vouchers) {
      if (v.kind != kind || !counts(v)) continue;
      // Counting bills along with the lines favours vouchers that exercise more of the page. The
      // strict comparison below keeps the first of equals, so the choice is the same on every run
      // over the same books.
      const auto size = [](const sb::Voucher& x) { return x.ledgerLines.size() + x.stockLines.size() + totalsOf(x).bills; };
      if (!pick || size(v) > size(*pick)) pick = &v;
    }
    // A kind missing from the books ends the whole test here, and the kinds after it are not
    // tried.
    ASSERT_TRUE(pick);
    const BookTotals want = totalsOf(*pick);
    auto opening = showUniversalVoucherDrilldown(&caller, {company, QStringLiteral("Sahyadri Trading & Co."), qs(pick->guid)});
    VoucherSnapshotScreenState* s = topPage();
    ASSERT_TRUE(s) << "no voucher page opened";
    // The reply is dereferenced right below, so the test must stop here unless the page has one.
    // The page's own message is printed to show why it did not open.
    ASSERT_EQ(s->content(), VoucherSnapshotScreenState::Content::Available) << s->messageText().toStdString();
    const Json& r = *s->reply();
    EXPECT_EQ(r["header"]["resolved_root"], root);

    // A stock journal is checked by quantities, since its goods move in and out. The other kinds
    // are checked by debit and credit.
    if (kind == sb::VoucherKind::StockJournal) {
      EXPECT_EQ(r["inventory"].size(), pick->stockLines.size());
      EXPECT_EQ(r["batches"].size(), want.batches);
      std::int64_t in = 0, out = 0;
      for (const Json& l : r["inward"]) in += milliOf(QString::fromStdString(l["quantity"].get<std::string>()));
      for (const Json& l : r["outward"]) out += milliOf(QString::fromStdString(l["quantity"].get<std::string>()));
      EXPECT_EQ(in, want.inward);
      EXPECT_EQ(out, want.outward);
      // Without this, a voucher with no quantities would match as 0 against 0 and prove nothing.
      EXPECT_GT(in + out, 0);
      // The page shows each line's quantity character for character.
      const Block* row = s->block(QStringLiteral("stock-journal-item-") + QString::fromStdString(r["inward"][0]["id"].get<std::string>()));
      ASSERT_TRUE(row);
      EXPECT_EQ(row->detail, QString::fromStdString(r["inward"][0]["quantity"].get<std::string>()));
      // The signed amount is summed here, not absolute_amount, so debits and credits cancel out to
      // 0.
      std::int64_t ledgerSum = 0;
      for (const Json& l : r["ledger"]) ledgerSum += paiseOfExact(l["amount"]);
      EXPECT_EQ(ledgerSum, 0) << "the voucher's ledger lines balance";
    } else {
      ASSERT_EQ(r["ledger"].size(), pick->ledgerLines.size());
      std::int64_t debit = 0, credit = 0;
      // absolute_amount has no sign, so the side picks the sum. A side other than "Debit" goes to
      // credit, which would upset the comparison with the books.
      for (const Json& l : r["ledger"]) (l["side"] == "Debit" ? debit : credit) += paiseOfExact(l["absolute_amount"]);
      EXPECT_EQ(debit, want.debit);
      EXPECT_EQ(credit, want.credit);
      EXPECT_EQ(r["bills"].size(), want.bills);
      openAll(s);
      const auto [shownDebit, shownCredit] = shownTotals(s, QString::fromLatin1(root));
      EXPECT_EQ(shownDebit, want.debit);
      EXPECT_EQ(shownCredit, want.credit);
    }
    Navigator::instance().back();
    h.settle(30);
    // The task begun by the drill-down has to finish once the page is left. Waiting for it keeps
    // one kind's opening from running into the next round.
    EXPECT_TRUE(waitFor([&] { return opening.isReady(); }));
  }
  // Checked once after the loop, so a warning from any of the eight pages fails the test, and the
  // joined text shows which it was.
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

// Covers two different ways of having nothing to show. A reply that declares the voucher
// unavailable leads to Unavailable with a reason, while a refused call leads to Failed with a
// Retry.
TEST_F(VoucherPages, ACancelledVoucherShowsItsReasonAndAnotherWorkspaceIsRefused) {
  const sb::Books& books = mediumBooks();
  upload(books);
  // A payment cancelled in Tally, synced with its flag.
  const sb::Voucher* payment = nullptr;
  for (const sb::Voucher& v : books.vouchers)
    if (v.kind == sb::VoucherKind::Payment && counts(v) && !payment) payment = &v;
  ASSERT_TRUE(payment);
  Voucher cancelled;
  // The first 36 characters, the length of a GUID in text form, tie the voucher to the company.
  // The suffix gives it an identity of its own.
  cancelled.voucherGuid = company.left(36) + QStringLiteral("-c0000001");
  cancelled.date = qs(payment->date);
  cancelled.voucherType = QStringLiteral("Payment");
  cancelled.voucherNumber = QStringLiteral("P/cancelled");
  cancelled.isCancelled = true;
  // The two lines sum to zero and borrow ledger names from a payment in the books, so the
  // cancelled flag is what sets this voucher apart.
  LedgerEntry a, b;
  a.ledgerName = qs(payment->ledgerLines[0].ledgerName);
  a.amount = -100;
  b.ledgerName = qs(payment->ledgerLines[1].ledgerName);
  b.amount = 100;
  cancelled.ledgerEntries << a << b;
  run(service->syncVoucherModels({cancelled}, company));
  loadHost();

  Navigator::instance().open(ScreenIds::paymentVoucherSnapshot, {{QStringLiteral("companyGuid"), company},
                                                                  {QStringLiteral("voucherGuid"), cancelled.voucherGuid},
                                                                  {QStringLiteral("companyName"), QStringLiteral("Sahyadri")}});
  VoucherSnapshotScreenState* s = topPage();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->content(), VoucherSnapshotScreenState::Content::Unavailable);
  EXPECT_EQ(s->messageText(), QStringLiteral("This voucher is cancelled in Tally."));
  EXPECT_FALSE(s->showAbout());
  QQuickItem* message = visual(QStringLiteral("voucherMessage"));
  ASSERT_TRUE(message);
  // The state's text was checked above. This looks at the drawn item, so a message that never
  // reaches the screen is noticed too.
  EXPECT_EQ(message->property("text").toString(), QStringLiteral("This voucher is cancelled in Tally."));
  Navigator::instance().back();
  h.settle(30);

  // The same books read from another workspace: the stand-in refuses, the page fails and offers Retry.
  session.accountId = QStringLiteral("ws-2");
  // The guid is a payment's although the page is the journal's. The refusal concerns the company,
  // as the error code below shows, so the kind of voucher does not matter.
  Navigator::instance().open(ScreenIds::journalVoucherSnapshot,
                             {{QStringLiteral("companyGuid"), company},
                              {QStringLiteral("voucherGuid"), qs(payment->guid)},
                              {QStringLiteral("companyName"), QStringLiteral("Sahyadri")}});
  s = topPage();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->content(), VoucherSnapshotScreenState::Content::Failed);
  EXPECT_EQ(s->messageText(), QStringLiteral("This Journal voucher could not be read."));
  EXPECT_TRUE(visual(QStringLiteral("voucherRetry")));
  bool refused = false;
  for (const auto& req : standin.requests())
    refused = refused || req.path.endsWith("getFinalJournalVoucherSnapshot");
  EXPECT_TRUE(refused);
  // The page replaces the error with its own sentence, so the same call is made directly to see
  // the status and code. An exception of another type is not caught here and fails the test.
  try {
    run(client->rpc(QStringLiteral("getFinalJournalVoucherSnapshot"),
                    Json{{"companyGuid", json::toStd(company)}, {"voucherGuid", payment->guid}}));
    ADD_FAILURE() << "another workspace read the voucher";
  } catch (const ServiceCodeError& e) {
    EXPECT_EQ(e.statusCode(), 403);
    EXPECT_EQ(e.code(), "company_not_in_workspace");
  }
}

}  // namespace voucher_snapshot_books_test

namespace voucher_snapshot_books_test {

// The stand-in's switches bend a reply as a faulty server could; each page's check refuses what it tests
// and lets through what it does not look at.
TEST_F(VoucherPages, TheStandinsBentRepliesAreRefusedByThePagesThatCheckThem) {
  // No host is loaded: the test calls load and validate of each kind directly, without drawing a
  // page.
  const sb::Books& books = mediumBooks();
  upload(books);
  struct Type {
    sb::VoucherKind kind;
    const char* root;
    QString screenId;
    QString noteType;
  };
  const Type types[] = {{sb::VoucherKind::Contra, "Contra", ScreenIds::contraVoucherSnapshot, {}},
                        {sb::VoucherKind::Journal, "Journal", ScreenIds::journalVoucherSnapshot, {}},
                        {sb::VoucherKind::CreditNote, "Credit Note", ScreenIds::noteVoucherSnapshot, QStringLiteral("Credit Note")},
                        {sb::VoucherKind::Payment, "Payment", ScreenIds::paymentVoucherSnapshot, {}},
                        {sb::VoucherKind::Purchase, "Purchase", ScreenIds::purchaseVoucherSnapshot, {}},
                        {sb::VoucherKind::Receipt, "Receipt", ScreenIds::receiptVoucherSnapshot, {}},
                        {sb::VoucherKind::StockJournal, "Stock Journal", ScreenIds::stockJournalVoucherSnapshot, {}}};
  using Want = std::map<std::string, std::string>;  // by root; "" passes
  // The pointer to member lets one loop turn on any of the switches. want is read with at(), which
  // throws for a missing root, so a new bend needs an entry for each of the seven types.
  struct Bend {
    const char* name;
    bool cloud_standin::VoucherSnapshotSwitches::*flag;
    Want want;
  };
  const std::vector<Bend> bends = {
      {"another voucher's echo", &cloud_standin::VoucherSnapshotSwitches::otherVoucherEcho,
       {{"Contra", "Contra voucher selection changed."}, {"Journal", "Journal voucher selection changed."},
        {"Credit Note", "Note selection changed."}, {"Payment", "Payment voucher selection changed."},
        {"Purchase", "Purchase voucher selection changed."}, {"Receipt", "Receipt voucher selection changed."},
        {"Stock Journal", "Stock Journal voucher evidence changed."}}},
      {"a copied line changed", &cloud_standin::VoucherSnapshotSwitches::copiedLineChanged,
       {{"Contra", "Contra evidence changed."}, {"Journal", "Journal evidence changed."},
        {"Credit Note", "Party detail changed."}, {"Payment", "Payment evidence changed."}, {"Purchase", ""},
        {"Receipt", "Receipt detail no longer matches the original entry."},
        {"Stock Journal", "Stock Journal voucher evidence changed."}}},
      {"a count off by one", &cloud_standin::VoucherSnapshotSwitches::countOffByOne,
       {{"Contra", "Incomplete contra rows."}, {"Journal", "Incomplete journal rows."},
        {"Credit Note", "Bill references are incomplete."}, {"Payment", "Incomplete payment rows."}, {"Purchase", ""},
        {"Receipt", ""}, {"Stock Journal", "Stock Journal voucher evidence changed."}}},
      {"keys reordered", &cloud_standin::VoucherSnapshotSwitches::keysReordered,
       {{"Contra", ""}, {"Journal", ""}, {"Credit Note", ""}, {"Payment", ""}, {"Purchase", ""}, {"Receipt", ""},
        {"Stock Journal", "Stock Journal voucher evidence changed."}}},
  };
  for (const Type& t : types) {
    SCOPED_TRACE(t.root);
    const sb::Voucher* pick = nullptr;
    for (const sb::Voucher& v : books.vouchers)
      if (v.kind == t.kind && counts(v) && !v.ledgerLines.empty() && (!pick || v.ledgerLines.size() > pick->ledgerLines.size()))
        pick = &v;
    // The loop above looks at ledger lines alone. A stock journal is chosen again here, the last
    // one with stock lines, so that its reply has stock rows to check.
    if (t.kind == sb::VoucherKind::StockJournal)
      for (const sb::Voucher& v : books.vouchers)
        if (v.kind == t.kind && counts(v) && !v.stockLines.empty()) pick = &v;
    ASSERT_TRUE(pick);
    const VoucherSnapshotKind* kind = voucherSnapshotKindFor(t.screenId);
    ASSERT_TRUE(kind);
    const VoucherScope scope{company, qs(pick->guid), t.noteType};
    // Gives the sentence of a FormatError from either load or validate, or empty text when both
    // pass. The return type is spelled out because the bare {} at the end could not be deduced.
    const auto outcome = [&]() -> std::string {
      try {
        const Json reply = run(kind->load(nullptr, scope));
        kind->validate(reply, scope);
      } catch (const FormatError& e) {
        return e.userMessage().toStdString();
      }
      return {};
    };
    // Run before the bends: if the plain reply were refused already, the refusals below would say
    // nothing about the switches.
    EXPECT_EQ(outcome(), "") << "the straight reply";
    // The switches are cleared before each bend so that one is on at a time, and again after the
    // loop so that the next type starts with a plain reply.
    for (const Bend& b : bends) {
      *switches = {};
      (*switches).*(b.flag) = true;
      EXPECT_EQ(outcome(), b.want.at(t.root)) << b.name;
    }
    *switches = {};
  }
}

// A slow answer keeps the page loading; it shows once the answer comes.
TEST_F(VoucherPages, ASlowAnswerKeepsThePageLoadingUntilItComes) {
  const sb::Books& books = mediumBooks();
  upload(books);
  loadHost();
  const sb::Voucher* pick = nullptr;
  for (const sb::Voucher& v : books.vouchers)
    if (v.kind == sb::VoucherKind::Receipt && counts(v) && !pick) pick = &v;
  ASSERT_TRUE(pick);
  // Queued before the page opens, because opening starts the call. The delay of 800 outlasts the
  // settle of 200 below, which leaves a span where the page can be seen loading.
  standin.queueFault(QStringLiteral("getFinalReceiptVoucherSnapshot"), {cloud_standin::Fault::Slow, 800});
  Navigator::instance().open(ScreenIds::receiptVoucherSnapshot, {{QStringLiteral("companyGuid"), company},
                                                                  {QStringLiteral("voucherGuid"), qs(pick->guid)},
                                                                  {QStringLiteral("companyName"), QStringLiteral("Sahyadri")}});
  h.settle(200);
  // The state is taken straight from the current page while the answer is still out. topPage() is
  // used further down, where the page is expected to have finished loading.
  QObject* page = Navigator::instance().currentPage();
  auto* s = page ? qobject_cast<VoucherSnapshotScreenState*>(page->property("screenState").value<QObject*>()) : nullptr;
  ASSERT_TRUE(s);
  EXPECT_EQ(s->content(), VoucherSnapshotScreenState::Content::Loading);
  EXPECT_TRUE(visual(QStringLiteral("voucherLoading")));
  s = topPage();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->content(), VoucherSnapshotScreenState::Content::Available);
  EXPECT_FALSE(visual(QStringLiteral("voucherLoading")));
}

}  // namespace voucher_snapshot_books_test
