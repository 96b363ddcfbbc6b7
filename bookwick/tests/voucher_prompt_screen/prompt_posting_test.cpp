// Queueing from the prompt: the balance wording and the entry card's block, the post check of one voucher
// and of a pair, the send read against the acknowledgement (a plain text or a wrong reply never counts as
// queued, and the draft stays), and the after stage in each phase.
#include "tests/voucher_prompt_screen/prompt_fixture.h"

#include "platform/clipboard.h"
#include "platform/share_sheet.h"
#include "screens/mobile/voucher_prompt/prompt_after.h"
#include "screens/mobile/voucher_prompt/prompt_balance.h"
#include "screens/mobile/voucher_prompt/prompt_sheets.h"

namespace {

using namespace prompt_fixture;

// A receipt of `amount` from Mehta Stores, postable.
Json readyReceipt(const char* amount, const char* remoteId, Json cashBank = nullptr) {
  // Both ledger lines carry the same amount, cash debited and the customer credited, so the debit
  // and credit totals below agree and the reply's "balanced" flag is true for whatever amount a
  // test passes in.
  const Json lines = Json::array({{{"side", "debit"}, {"ledgerGuid", "l-cash"}, {"name", "Cash in hand"}, {"amount", amount}},
                                  {{"side", "credit"}, {"ledgerGuid", "l-cust"}, {"name", "Mehta Stores"}, {"amount", amount}}});
  // The remoteIdUsed value is the id a queue acknowledgement has to name for this entry, so a test
  // that hands out acknowledgements must use the same id it passed here.
  Json r = reply("ready", {{"kind", "Receipt"}, {"postable", true}, {"amount", amount},
                           {"party", {{"guid", "l-cust"}, {"name", "Mehta Stores"}}},
                           {"review", {{"debitTotal", amount}, {"creditTotal", amount}, {"balanced", true}, {"ledgerLines", lines}}},
                           {"payload", {{"entries", Json::array({{{"ledger", "Mehta Stores"}}})}}},
                           {"remoteIdUsed", remoteId}});
  // The key is left out altogether when no account is given, rather than being written as a JSON
  // null, so the reply looks like one that does not mention a cash or bank account.
  if (!cashBank.is_null()) r["cashBank"] = cashBank;
  return r;
}
using testing_support::run;
// U+00A0, the no-break space. It looks the same as a plain space in a failure message, so the
// expected strings build it from its code point instead of typing it.
const QChar kNb(0x00A0);
// The string is taken by value because replace() changes it in place; the caller's text stays as
// it was. Only the part of an expected text that must not wrap goes through here.
QString nb(QString s) { return s.replace(QLatin1Char(' '), kNb); }

// Parses a balance and reports the JSON text when that fails. EXPECT is used because GoogleTest's
// ASSERT macros return without a value and so do not compile in a function that returns one; the
// empty balance stands in so that the function can still return.
VoucherPartyBalance balanceOf(const Json& j) {
  auto b = VoucherPartyBalance::fromJson(j);
  EXPECT_TRUE(b) << j.dump();
  return b.value_or(VoucherPartyBalance{});
}

TEST(BalanceWordsCases, SidesNounsLinesAndClocks) {
  // Puts one figure through the wording as the "before" side of a party in the given group, so
  // that each case below differs just in group, direction, figure or meaning.
  const auto words = [](const char* group, Json side) {
    const VoucherPartyBalance b = balanceOf({{"group", group}, {"before", side}});
    return PromptBalance::balanceWords(b, *b.before);
  };
  // The same direction reads differently by group. Dr on a debtor is money owed to the user, while
  // Dr on a creditor is an advance the user has paid. Figures are also put in full form:
  // "12500.00" gains its comma and "10" becomes ₹10.00.
  EXPECT_EQ(words("Sundry Debtors", {{"display", "12500.00"}, {"direction", "Dr"}}), nb("owes you ₹12,500.00"));
  EXPECT_EQ(words("Sundry Debtors", {{"display", "12500.00"}, {"direction", "Cr"}}), nb("he has ₹12,500.00 with you"));
  EXPECT_EQ(words("Sundry Creditors", {{"display", "10"}, {"direction", "Cr"}}), nb("you owe ₹10.00"));
  EXPECT_EQ(words("Sundry Creditors", {{"display", "10"}, {"direction", "Dr"}}), nb("advance paid ₹10.00"));
  // With no direction the words are "nothing due" even though the figure is 10: the side decides
  // the wording, not the amount.
  EXPECT_EQ(words("Sundry Creditors", {{"display", "10"}}), nb("nothing due"));
  // A meaning sent with the figure takes the place of the words derived from group and direction;
  // without it this case would read "you owe ₹10.00".
  EXPECT_EQ(words("Sundry Creditors", {{"display", "10"}, {"direction", "Cr"}, {"meaning", "own branch"}}),
            nb("own branch ₹10.00"));
  // Every space of the words is a no-break one, by code point.
  EXPECT_FALSE(words("Sundry Debtors", {{"display", "1"}, {"direction", "Cr"}}).contains(QLatin1Char(' ')));

  // A count of 1 takes the singular "entry", and the raw "1500" is shown as ₹1,500.00.
  EXPECT_EQ(PromptBalance::unsyncedLine(balanceOf({{"before", {{"display", "1"}}},
                                                   {"unsynced", {{"count", 1}, {"entries", {{"display", "1500"}}}}}})),
            QStringLiteral("1 entry in Velmora, not in Tally yet: ₹1,500.00"));
  // The count decides whether there is a line: at 0 nothing is returned, even though the entries
  // object still holds a figure.
  EXPECT_FALSE(PromptBalance::unsyncedLine(balanceOf({{"before", {{"display", "1"}}},
                                                      {"unsynced", {{"count", 0}, {"entries", {{"display", "1500"}}}}}})));

  // The IST clock: 18:45 UTC is 12:15 am the next day; 09:37 UTC on 5 March is 3:07 pm.
  EXPECT_EQ(PromptBalance::istClock(QDateTime(QDate(2025, 3, 4), QTime(18, 45), Qt::UTC)), nb("5 Mar, 12:15 am"));
  EXPECT_EQ(PromptBalance::istClock(QDateTime(QDate(2025, 3, 5), QTime(9, 37), Qt::UTC)), nb("5 Mar, 3:07 pm"));
  // The fixed present for the age checks below. It is passed in rather than read from the system,
  // so the cases on either side of the age limit give the same result on any day.
  const QDateTime now(QDate(2025, 3, 15), QTime(6, 0), Qt::UTC);
  // Lays the fields under test over a minimal balance that has just a "before" figure, then asks
  // for its source line as seen at the fixed time above.
  const auto source = [&](Json extra) {
    Json j = {{"before", {{"display", "1"}}}};
    for (auto it = extra.begin(); it != extra.end(); ++it) j[it.key()] = it.value();
    return PromptBalance::balanceSource(balanceOf(j), now);
  };
  // 7 March 06:00 to 15 March 06:00 is exactly 8 days, and that already counts as out of date. The
  // warning names the day without a time.
  EXPECT_EQ(source({{"syncedAt", "2025-03-07T06:00:00Z"}, {"basis", "saved_tally_closing"}}),
            QStringLiteral("Books last synced ") + nb("7 Mar") + QStringLiteral(": this may be out of date"));
  // One hour later the sync is 7 days and 23 hours old, so it still reads as current. The time is
  // shown in IST: 07:00 UTC plus 5:30 is 12:30 pm.
  EXPECT_EQ(source({{"syncedAt", "2025-03-07T07:00:00Z"}, {"basis", "saved_tally_closing"}}),
            QStringLiteral("Tally's balance, as last synced ") + nb("7 Mar, 12:30 pm"));
  // A ready-made short text is shown in its own words; the one change is the no-break space that
  // keeps "am" on the line of its time.
  EXPECT_EQ(source({{"syncedShort", "Synced today, 10:30 am"}}), QStringLiteral("Synced today, 10:30") + kNb + QStringLiteral("am"));
  // The checked-against date is read in its compact form, 20240331 giving 31 Mar. The next case
  // sends the same day with dashes: it is not taken as a date, and the line falls back to the
  // general wording instead of showing raw text.
  EXPECT_EQ(source({{"basis", "ledger_closing_as_on"}, {"checkedAgainstSavedAsOn", "20240331"}}),
            QStringLiteral("Your synced books, checked against Tally's balance of ") + nb("31 Mar") + QLatin1Char('.'));
  EXPECT_EQ(source({{"basis", "ledger_closing_as_on"}, {"checkedAgainstSavedAsOn", "2024-03-31"}}),
            QStringLiteral("From your synced entries."));

  // Builds a balance line from its text and figure. The key is a dummy, since the cases that use
  // this helper look at the wording alone.
  const auto line = [](const char* text, const char* figure) {
    return VoucherBalanceLine{QStringLiteral("x"), QString::fromUtf8(text), QString::fromUtf8(figure)};
  };
  // The text already holds ₹5,000.00, so just the side "Cr" is taken from the figure. Adding the
  // whole figure would print the amount twice.
  EXPECT_EQ(PromptBalance::withSide(line("Balance after: ₹5,000.00", "₹5,000.00 Cr")),
            QStringLiteral("Balance after: ₹5,000.00") + kNb + QStringLiteral("Cr"));
  // A zero figure without a side adds nothing, so the text comes back unchanged.
  EXPECT_EQ(PromptBalance::withSide(line("Balance after", "₹0.00")), QStringLiteral("Balance after"));
  // Here the text has no amount, so the whole figure is added, with a plain space before the
  // amount and a no-break one before its side.
  EXPECT_EQ(PromptBalance::withSide(line("Balance after", "₹7,000.00 Dr")), QStringLiteral("Balance after ₹7,000.00") + kNb + QStringLiteral("Dr"));
  // The last word is tied to the one before it so that it cannot wrap alone. The earlier space
  // stays an ordinary one, which leaves the line a place to break.
  EXPECT_EQ(PromptBalance::displayForm(line("Owes you now", "")), QStringLiteral("Owes you") + kNb + QStringLiteral("now"));
  // The comparison looks past the side: "₹2,360.00 Dr" repeats a total of "₹2,360.00". A plain
  // string comparison would miss it, and the card would show the entry's amount a second time.
  EXPECT_TRUE(PromptBalance::repeatsTotal({QStringLiteral("entry"), QStringLiteral("e"), QStringLiteral("₹2,360.00 Dr")},
                                          QStringLiteral("₹2,360.00")));
  // "Cash" has to match as a word. "Cashew Stores" begins with the same four letters and must not
  // be taken for a cash account.
  EXPECT_TRUE(PromptBalance::isCashAccount(QStringLiteral("Cash in hand")));
  EXPECT_FALSE(PromptBalance::isCashAccount(QStringLiteral("Cashew Stores")));
  EXPECT_FALSE(PromptBalance::isCashAccount(QStringLiteral("City Cooperative Bank")));
}

TEST(BalanceWordsCases, BlockAndInfoSheet) {
  const QDateTime now(QDate(2025, 3, 15), QTime(6, 0), Qt::UTC);
  // "Now: " with the no-change line; no info button without information.
  const VoucherPartyBalance plain = balanceOf(
      {{"group", "Sundry Debtors"}, {"before", {{"display", "100"}, {"direction", "Dr"}}}, {"entryPosts", false}});
  // The false argument says that the entry is not one of a pair, and ₹1.00 is the entry's total,
  // which nothing in this balance repeats.
  const PromptBalanceBlock b1 = PromptBalance::block(plain, QStringLiteral("Mehta Stores"), QStringLiteral("bill"), false,
                                                     QStringLiteral("₹1.00"), now);
  // An ASSERT rather than an EXPECT, because the rows are indexed next and a shorter list would be
  // read past its end.
  ASSERT_EQ(b1.rows.size(), 2u);
  EXPECT_EQ(b1.rows[0].text, QStringLiteral("Now: ") + nb("owes you ₹100.00"));
  EXPECT_EQ(b1.rows[1].text, QStringLiteral("This entry does not change Mehta Stores' balance"));
  EXPECT_TRUE(b1.infoTip.isEmpty());
  // Lines: "noAfter" hidden in a pair, the entry's own total hidden, the main key bold.
  const VoucherPartyBalance lined = balanceOf(
      {{"before", {{"display", "100"}}},
       {"information", {{"before", "What was due"}}},
       {"lines", Json::array({{{"key", "before"}, {"text", "Now ₹100.00"}, {"figure", "₹100.00 Dr"}},
                              {{"key", "entry"}, {"text", "This bill"}, {"figure", "₹2,360.00 Dr"}},
                              {{"key", "after"}, {"text", "After ₹2,460.00"}, {"figure", "₹2,460.00 Dr"}},
                              {{"key", "noAfter"}, {"text", "No after"}}})}});
  // Of the four lines two remain. "entry" goes because its ₹2,360.00 equals the total passed here,
  // and "noAfter" goes because the true argument marks the entry as part of a pair.
  const PromptBalanceBlock b2 = PromptBalance::block(lined, QStringLiteral("M"), QStringLiteral("bill"), true,
                                                     QStringLiteral("₹2,360.00"), now);
  QStringList keys;
  for (const auto& r : b2.rows) keys << r.key;
  // Row keys are the reply's own line keys behind a fixed prefix, in the order of the reply.
  EXPECT_EQ(keys, (QStringList{"entry.balance.line.before", "entry.balance.line.after"}));
  EXPECT_EQ(b2.rows[1].style, QStringLiteral("main"));
  // The tip is present because this balance carries information; the plain balance above had none
  // and its tip was empty.
  EXPECT_EQ(b2.infoTip, QStringLiteral("What these figures mean"));
  // A disputed reply without figures or reason: the explanation form; with figures, the dispute form.
  const VoucherPartyBalance bare = balanceOf({{"state", "disputed"}, {"information", {{"before", "B"}}}});
  // The noun passed in ends up in the label, so the same explanation reads "Before this sale" for
  // a sale and would name another kind of entry for another noun.
  EXPECT_EQ(PromptBalance::infoPairs(bare, QStringLiteral("sale")).front().first, QStringLiteral("Before this sale"));
  const VoucherPartyBalance disputed = balanceOf(
      {{"state", "disputed"}, {"reason", "They differ."},
       {"disputed", {{"saved_tally", "100"}, {"saved_as_on", "20250301"}, {"difference", "5"}}}});
  const auto pairs = PromptBalance::infoPairs(disputed, QStringLiteral("sale"));
  // Guards the two reads by index below. The size is a lower bound, so further explanation pairs
  // may follow without breaking this test.
  ASSERT_GE(pairs.size(), 3u);
  EXPECT_EQ(pairs[0], (std::pair<QString, QString>{"Why it is not shown", "They differ."}));
  // The compact date 20250301 is written out with its year here, unlike the short "7 Mar" form
  // used in the source line.
  EXPECT_EQ(pairs[1].first, QStringLiteral("Tally's saved balance of 1 Mar 2025"));
  // A day that is not in the compact form comes back as it was given, so an unexpected date still
  // shows as text instead of vanishing.
  EXPECT_EQ(PromptBalance::sheetDay(QStringLiteral("2025-03-01")), QStringLiteral("2025-03-01"));
  // In the disputed state the block leads with a row that says so, and the tip changes from what
  // the figures mean to why the balance is not shown.
  const PromptBalanceBlock b3 = PromptBalance::block(disputed, QStringLiteral("M"), QStringLiteral("sale"), false, {}, now);
  EXPECT_EQ(b3.rows.front().key, QStringLiteral("entry.balance.disputed"));
  EXPECT_EQ(b3.infoTip, QStringLiteral("Why the balance is not shown"));
}

// Adds a recorded queue to the prompt fixture. The callbacks from queueing() store what the screen
// sends and answer with ack; openCheck() and confirm() then play the two taps of a send. Both sent
// and ack belong to the fixture, so they survive a new make() within one test.
class PostingState : public PromptState {
 protected:
  // One inner list for each request: sent.size() counts requests and sent[i].size() counts the
  // vouchers in one. This is how a pair sent together is told from two separate sends.
  std::vector<std::vector<VoucherUnderstanding>> sent;
  // The default reply acknowledges each draft as queued under that draft's own id, so it matches
  // whatever was sent. Tests assign another function here to get a wrong reply, another status or
  // an exception.
  std::function<PromptQueueAcknowledgement(const std::vector<VoucherUnderstanding>&)> ack =
      [](const std::vector<VoucherUnderstanding>& rs) {
        PromptQueueAcknowledgement a;
        for (const auto& r : rs) a.emplace_back(json::textOf(r.data(), "remoteIdUsed"), PromptQueueStatus::queued);
        return a;
      };

  // The callbacks capture the fixture and look up ack when they are called, so a test may replace
  // ack after make() and the next send uses the new one.
  std::shared_ptr<VoucherPromptOpening> queueing() {
    auto o = opening();
    // The request is recorded before ack runs. An ack that throws therefore still counts as a
    // send, which the request counts in the tests rely on.
    o->onPost = [this](VoucherUnderstanding r) -> QCoro::Task<PromptQueueAcknowledgement> {
      sent.push_back({r});
      co_return ack(sent.back());
    };
    // The route for several vouchers: the whole list is stored as one request, where the single
    // route above wraps its one voucher in a list.
    o->onSendEntries = [this](std::vector<VoucherUnderstanding> rs) -> QCoro::Task<PromptQueueAcknowledgement> {
      sent.push_back(rs);
      co_return ack(sent.back());
    };
    return o;
  }
  // Opens the sheet through the bar's button and waits for it.
  bool openCheck() {
    // The screen is marked as shown and left to settle before the button is pressed. The result is
    // false if the sheet has not opened within two seconds, so callers wrap this in ASSERT_TRUE
    // before they confirm.
    state->setShown(true);
    settle();
    state->post();
    return waitUntil([&] { return state->sheets()->postOpen(); }, 2000);
  }
  void confirm() {
    // The sheet ignores its queueing button for the first 180 ms. With 200 ms gone by the press
    // counts; without this pause nothing would be sent and the wait below would run out.
    pass(200ms);
    // Compares with the count before the press instead of with zero, so that several sends can
    // follow one another in one test.
    const size_t before = sent.size();
    state->sheets()->postAction(QStringLiteral("post"));
    // Both conditions are needed. Not posting is also true before the send has started, and a
    // recorded request alone does not mean that the screen has dealt with the reply.
    waitUntil([&] { return sent.size() > before && !state->posting(); }, 2000);
    QCoreApplication::processEvents();
  }
};

TEST_F(PostingState, PostCheckCases) {
  // No callback: no sheet.
  make();
  // The callbacks are what is missing here: the sale itself is ready, so the sheet staying shut
  // comes from the opening made without them.
  reading.answer = [](const Request&) { return readySale(); };
  ASSERT_TRUE(prepare(QStringLiteral("sold 20 tin oil to mehta")));
  settle();
  state->post();
  QCoreApplication::processEvents();
  EXPECT_FALSE(state->sheets()->postOpen());

  make(queueing());
  Json sale = readySale();
  sale["voucherNumber"] = {{"number", "42"}};
  sale["booksAsOf"] = "2025-01-01T00:00:00Z";
  sale["quote"]["totals"]["tax"] = "360";
  sale["quote"]["totals"]["adjustment"] = "-0.40";
  // The lambda holds the sale by reference, so the reading sees the document with all the changes
  // made above.
  reading.answer = [&](const Request&) { return sale; };
  ASSERT_TRUE(prepare(QStringLiteral("sold 20 tin oil to mehta")));
  ASSERT_TRUE(openCheck());
  const PromptPostCheck& c = state->sheets()->postCheck();
  EXPECT_EQ(c.title, QStringLiteral("Check this sale"));
  EXPECT_EQ(c.role, QStringLiteral("Sold to"));
  EXPECT_EQ(c.reference, QStringLiteral("Bill no. 42"));
  // Old books: the warning opens the number, "Change" is not offered.
  ASSERT_TRUE(c.warn);
  EXPECT_FALSE(state->sheets()->postView().changeShown);
  // Item, tax and rounding each get a line. The minus of the adjustment stands before the rupee
  // sign: "-0.40" becomes -₹0.40.
  EXPECT_EQ(c.confirmationLines, (QStringList{QStringLiteral("Tin Oil · 20 tin · ₹2,000.00"), QStringLiteral("GST  ₹360.00"),
                                             QStringLiteral("Round off  -₹0.40")}));
  // Within 180 ms the queueing button does nothing.
  state->sheets()->postAction(QStringLiteral("post"));
  EXPECT_TRUE(state->sheets()->postOpen());
  EXPECT_TRUE(sent.empty());
  state->sheets()->postAction(QStringLiteral("back"));
  EXPECT_FALSE(state->sheets()->postOpen());
  EXPECT_TRUE(sent.empty());

  // A payment by cheque with no number: "Cheque no. 000123"; two balanced lines, no confirmation lines.
  Json pay = reply("ready", {{"kind", "Payment"}, {"postable", true}, {"amount", "5000"},
                             {"party", {{"guid", "l-sup"}, {"name", "Deccan  Mart"}}},
                             {"cashBank", {{"guid", "l-bank"}, {"name", "HDFC Bank"}, {"account", "bank"}}},
                             {"review", {{"ledgerLines", Json::array({{{"side", "debit"}, {"name", "Deccan Mart"}, {"amount", "5000"}},
                                                                       {{"side", "credit"}, {"name", "HDFC Bank"}, {"amount", "5000"}}})}}},
                             {"details", {{"values", {{"bank", {{"instrumentNo", "000123"}, {"transactionType", "Cheque"}}}}}}},
                             {"payload", {{"entries", Json::array()}}},
                             {"remoteIdUsed", "rid-9"}});
  // The check is built straight from a parsed reply and passed in as an argument, so the payment
  // need not be read through the prompt first; the sale above is still the one on screen.
  const VoucherUnderstanding payR = VoucherUnderstanding::fromJson(pay, kCompany);
  const PromptPostCheck pc = state->postCheckOf(payR);
  if (payR.detail(QStringLiteral("bank"), QStringLiteral("instrumentNo")))
    EXPECT_EQ(pc.reference, QStringLiteral("Cheque no. 000123"));
  // The reply spells the name with two spaces between the words; the check shows it with one.
  EXPECT_EQ(pc.who, QStringLiteral("Deccan Mart"));
  // The account kind from cashBank is spelled out after the name, which tells a bank account from
  // cash when the name alone does not.
  EXPECT_EQ(pc.via, QStringLiteral("from HDFC Bank · bank account"));
  EXPECT_TRUE(pc.confirmationLines.isEmpty());
  // The check keeps the amount as the reply wrote it, with no rupee sign or comma, while its text
  // lines hold formatted amounts.
  EXPECT_EQ(pc.amount, QStringLiteral("5000"));
  // A journal lists its lines and both totals.
  Json jv = reply("ready", {{"kind", "Journal"},
                            {"review", {{"debitTotal", "300"}, {"creditTotal", "300"},
                                        {"ledgerLines", Json::array({{{"side", "debit"}, {"name", "Rent"}, {"amount", "300"}},
                                                                     {{"side", "credit"}, {"name", "Cash"}, {"amount", "300"}}})}}}});
  // Each line takes its Dr or Cr from the side of the ledger line, and the two totals come last
  // from the review. No party or item is needed for this form.
  EXPECT_EQ(VoucherPromptScreenState::confirmationLines(VoucherUnderstanding::fromJson(jv, kCompany)),
            (QStringList{"Dr  Rent · ₹300.00", "Cr  Cash · ₹300.00", "Total debit  ₹300.00", "Total credit  ₹300.00"}));
  // With amountOnly set on the item the quantity is replaced by a note that stock does not move,
  // so "20 tin" disappears while the amount of ₹2,000.00 stays.
  Json valueOnly = readySale();
  valueOnly["items"][0]["amountOnly"] = true;
  EXPECT_EQ(VoucherPromptScreenState::itemLines(VoucherUnderstanding::fromJson(valueOnly, kCompany)),
            (QStringList{"Tin Oil · Value only · stock quantity unchanged · ₹2,000.00"}));
}

TEST_F(PostingState, SendResultCases) {
  // This draft's id is rid-1, as the matching replies below show. The second draft gets rid-2, so
  // that the two can be told apart by id.
  const VoucherUnderstanding one = VoucherUnderstanding::fromJson(readySale(), kCompany);
  Json second = readySale();
  second["remoteIdUsed"] = "rid-2";
  const VoucherUnderstanding two = VoucherUnderstanding::fromJson(second, kCompany);
  using P = VoucherPromptScreenState::PostPhase;
  // Reads a matching reply of one status for one draft. The four cases fold into three phases:
  // fetched and posting both mean that the office PC has the voucher but Tally does not yet hold
  // it.
  const auto phaseOf = [&](PromptQueueStatus s) {
    return VoucherPromptScreenState::readSendResult(PromptQueueAcknowledgement{{"rid-1", s}}, {one}).phase;
  };
  EXPECT_EQ(phaseOf(PromptQueueStatus::queued), P::Saved);
  EXPECT_EQ(phaseOf(PromptQueueStatus::fetched), P::PickedUp);
  EXPECT_EQ(phaseOf(PromptQueueStatus::posting), P::PickedUp);
  EXPECT_EQ(phaseOf(PromptQueueStatus::posted), P::Posted);
  // Returns the user's message of a refused reply, or an empty string when the reply was accepted.
  // A reply that is wrongly accepted therefore fails the comparison with the expected message.
  const auto refusal = [&](const VoucherPromptScreenState::SendReply& r, std::vector<VoucherUnderstanding> s) {
    try {
      VoucherPromptScreenState::readSendResult(r, s);
    } catch (const FormatError& e) {
      return e.userMessage();
    }
    return QString();
  };
  const QString noMatch = QStringLiteral("The queue reply does not match this entry. Retry the same entry.");
  // An id that was not sent is refused, even though its status is queued.
  EXPECT_EQ(refusal(PromptQueueAcknowledgement{{"rid-x", PromptQueueStatus::queued}}, {one}), noMatch);
  // The same id twice is refused for a single draft, so a repeated row cannot stand for a second
  // voucher.
  EXPECT_EQ(refusal(PromptQueueAcknowledgement{{"rid-1", PromptQueueStatus::queued}, {"rid-1", PromptQueueStatus::queued}}, {one}),
            noMatch);
  // The reverse case: two drafts share one id and the reply has one row. One acknowledgement must
  // not cover two sent entries.
  EXPECT_EQ(refusal(PromptQueueAcknowledgement{{"rid-1", PromptQueueStatus::queued}}, {one, one}), noMatch);
  // A plain text never counts as queued.
  EXPECT_EQ(refusal(QStringLiteral("Saved"), {one}),
            QStringLiteral("The queue reply could not be checked. Retry the same entry."));
  // The rows come back in the opposite order to the drafts, so this passes only if they are
  // matched by id. One posted and one still queued give PickedUp for the pair as a whole.
  const auto pairResult = VoucherPromptScreenState::readSendResult(
      PromptQueueAcknowledgement{{"rid-2", PromptQueueStatus::posted}, {"rid-1", PromptQueueStatus::queued}}, {one, two});
  EXPECT_EQ(pairResult.phase, P::PickedUp);
  // Updates are keyed by the draft's position in the sent list: rid-2 was sent second, so its
  // Posted status is under 1 although its row came first in the reply.
  EXPECT_EQ(pairResult.updates.value(1), P::Posted);

  // Through the screen: a refused reply and no network keep the draft and the entry; "Try again" queues once.
  make(queueing());
  reading.answer = [](const Request&) { return readySale(); };
  ASSERT_TRUE(prepare(QStringLiteral("sold 20 tin oil to mehta")));
  // Gives the screen time to store the draft. The check that follows matters at the end of the
  // test: without a draft stored here, finding it gone after the successful send would prove
  // nothing.
  pass(900ms);
  ASSERT_TRUE(prefs.text(state->draftKey()));
  ack = [](const std::vector<VoucherUnderstanding>&) { return PromptQueueAcknowledgement{{"other", PromptQueueStatus::queued}}; };
  ASSERT_TRUE(openCheck());
  confirm();
  // The refusal message from the reply check is shown after a fixed opening, so the user learns
  // first that the entry was not confirmed.
  EXPECT_EQ(state->toastText(), QStringLiteral("Queue not confirmed. ") + noMatch);
  EXPECT_TRUE(state->toastWarning());
  // A refused reply leaves the screen in review with no phase set, so the same entry can be sent
  // again.
  EXPECT_EQ(state->stage(), VoucherPromptScreenState::Stage::Review);
  EXPECT_FALSE(state->phase());
  EXPECT_TRUE(prefs.text(state->draftKey()));
  // A connection failure is worded by the screen itself: the exception's own text, "down", does
  // not reach the user.
  ack = [](const std::vector<VoucherUnderstanding>&) -> PromptQueueAcknowledgement {
    throw TransportError(TransportError::Kind::ConnectionRefused, QStringLiteral("down"));
  };
  ASSERT_TRUE(openCheck());
  confirm();
  EXPECT_EQ(state->toastText(), QStringLiteral("Queue not confirmed. Check the connection and tap Add to queue again. The "
                                               "same draft is kept."));
  EXPECT_TRUE(prefs.text(state->draftKey()));
  // A FormatError raised by the callback is treated like one raised while reading the reply: its
  // message is shown as it stands after the same opening.
  ack = [](const std::vector<VoucherUnderstanding>&) -> PromptQueueAcknowledgement {
    throw FormatError(QStringLiteral("Check the company and complete every entry."));
  };
  ASSERT_TRUE(openCheck());
  confirm();
  EXPECT_EQ(state->toastText(), QStringLiteral("Queue not confirmed. Check the company and complete every entry."));
  // The id is taken from the draft that was sent, so the reply matches. The status is posting,
  // which leads to the picked-up phase rather than the saved one.
  ack = [](const std::vector<VoucherUnderstanding>& rs) {
    return PromptQueueAcknowledgement{{json::textOf(rs.front().data(), "remoteIdUsed"), PromptQueueStatus::posting}};
  };
  ASSERT_TRUE(openCheck());
  confirm();
  EXPECT_EQ(state->stage(), VoucherPromptScreenState::Stage::After);
  EXPECT_EQ(state->phase(), P::PickedUp);
  EXPECT_EQ(state->postMessage(), QStringLiteral("Queue status confirmed."));
  // The draft is removed once a reply has been accepted; the three failures above each left it in
  // place.
  EXPECT_FALSE(prefs.text(state->draftKey()));
  // Four requests: the wrong id, the refused connection, the FormatError and the accepted one.
  // Each failed attempt was sent once, with no automatic retry that would raise the count.
  EXPECT_EQ(sent.size(), 4u);
  // Queued once: the button is gone and a second post does nothing.
  state->post();
  QCoreApplication::processEvents();
  EXPECT_FALSE(state->sheets()->postOpen());
  EXPECT_EQ(sent.size(), 4u);
  EXPECT_EQ(state->after()->headline(), QStringLiteral("Your office PC has picked up this voucher."));
}

Json cashSalePair(int entries = 2) {
  // The sale keeps rid-1 and its total of 2360 equals the receipt's amount, so the two describe
  // one bill paid in full in cash. The ids must differ, because the queue reply is matched by
  // them.
  Json sale = readySale();
  Json receipt = readyReceipt("2360", "rid-2", {{"guid", "l-cash"}, {"name", "Cash in hand"}, {"account", "cash"}});
  Json linked = Json::array({sale, receipt});
  // A copy of the receipt under its own id makes the third entry. Any count other than 3 gives the
  // plain pair.
  if (entries == 3) {
    Json third = receipt;
    third["remoteIdUsed"] = "rid-3";
    linked.push_back(third);
  }
  Json whole = readySale();
  // The linked vouchers sit inside a reply that is itself a complete sale; the entries list is
  // what makes the prompt treat it as more than one voucher.
  whole["entries"] = linked;
  whole["linkedAs"] = "Sales";
  return whole;
}

TEST_F(PostingState, PairAndAfterCases) {
  make(queueing());
  reading.answer = [](const Request&) { return cashSalePair(); };
  ASSERT_TRUE(prepare(QStringLiteral("sold 20 tin oil to mehta for cash")));
  ASSERT_EQ(state->understanding()->linked().size(), 2u);
  ASSERT_TRUE(openCheck());
  const PromptPostCheck c = state->sheets()->postCheck();
  EXPECT_EQ(c.title, QStringLiteral("Check this cash sale"));
  // Each section is a heading with its lines. The size is asserted first because both are read by
  // index.
  ASSERT_EQ(c.sections.size(), 2u);
  EXPECT_EQ(c.sections[0].first, QStringLiteral("1 · WHAT YOU SOLD"));
  EXPECT_EQ(c.sections[0].second.back(), QStringLiteral("Bill total ₹2,360.00"));
  EXPECT_EQ(c.sections[1].first, QStringLiteral("2 · WHAT YOU GOT"));
  EXPECT_EQ(c.sections[1].second.front(), QStringLiteral("Into Cash in hand, against this bill"));
  EXPECT_EQ(c.sections[1].second.back(), QStringLiteral("Cash received ₹2,360.00"));
  EXPECT_EQ(c.postLabel, QStringLiteral("Add both to queue"));
  // The two vouchers get different statuses on purpose, to show that each keeps its own while the
  // pair shares one headline. The function is set before confirm() because it is looked up at the
  // moment of sending.
  ack = [](const std::vector<VoucherUnderstanding>&) {
    return PromptQueueAcknowledgement{{"rid-1", PromptQueueStatus::fetched}, {"rid-2", PromptQueueStatus::queued}};
  };
  confirm();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].size(), 2u);  // one request of two drafts
  EXPECT_EQ(state->stage(), VoucherPromptScreenState::Stage::After);
  PromptAfter* a = state->after();
  EXPECT_EQ(a->headline(), QStringLiteral("Waiting for both vouchers in Tally."));
  // Each line shows the status of its own voucher, and the receipt also names the account the
  // money went into.
  EXPECT_EQ(a->pairLines(), (QStringList{"1. Sales bill · Mehta Stores · ₹2,360.00 · Picked up",
                                         "2. Receipt · Mehta Stores · into Cash in hand · ₹2,360.00 · Queued"}));
  const std::vector<PromptAfterStep> steps = a->steps();
  ASSERT_EQ(steps.size(), 3u);
  // One of the two vouchers is fetched, so the middle step is under way but not finished: it is
  // current and not done, while the first step, queueing, is complete.
  EXPECT_EQ(steps[1].detail, QStringLiteral("Partly picked up"));
  EXPECT_TRUE(steps[1].current);
  EXPECT_TRUE(steps[0].done);
  EXPECT_FALSE(steps[1].done);
  EXPECT_EQ(state->pairChips(), (QStringList{"1 · Sales bill", "2 · Receipt"}));

  // Three linked entries: the mend's toast, nothing queued.
  make(queueing());
  // The recorded requests outlive the new screen. Without clearing them the pair sent above would
  // still be there and the empty check below would fail.
  sent.clear();
  reading.answer = [](const Request&) { return cashSalePair(3); };
  ASSERT_TRUE(prepare(QStringLiteral("three of them")));
  // Calls the pair route directly, without the sheet, and waits for the coroutine to end. This
  // shows that the limit of two is kept at the send itself and not just by the sheet.
  run(state->postPair(*state->understanding()));
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(state->toastText(),
            QStringLiteral("Queue not confirmed. This line holds more than two vouchers. Enter them one at a time."));
}

TEST_F(PostingState, AfterStageCases) {
  make(queueing());
  Json receipt = readyReceipt("5000", "rid-1");
  reading.answer = [&](const Request&) { return receipt; };
  ASSERT_TRUE(prepare(QStringLiteral("got 5000 from mehta")));
  // Five minutes past midnight, an hour that a 12-hour clock must write as 12 and not as 0. The
  // first step's time comes from the moment of posting, which is read from this clock.
  clock.setNow(QDateTime(QDate(2025, 3, 15), QTime(0, 5)));
  ack = [](const std::vector<VoucherUnderstanding>&) { return PromptQueueAcknowledgement{{"rid-1", PromptQueueStatus::queued}}; };
  ASSERT_TRUE(openCheck());
  confirm();
  PromptAfter* a = state->after();
  EXPECT_EQ(a->viewKey(), QStringLiteral("voucher.after.saved"));
  EXPECT_EQ(a->headline(), QStringLiteral("Queued, not in Tally yet."));
  EXPECT_TRUE(a->body().contains(QStringLiteral("Asha Traders")));
  const std::vector<PromptAfterStep> steps = a->steps();
  // The first step shows when the voucher was queued; the other two say what is still awaited,
  // first the office PC and then Tally.
  EXPECT_EQ(steps[0].detail, PromptAfter::clock(state->postedAt()));
  EXPECT_EQ(steps[1].detail, QStringLiteral("Velmora must be open on that PC"));
  EXPECT_EQ(steps[2].detail, QStringLiteral("Not yet"));
  // Hour 0 becomes 12 am, hour 12 stays 12 and turns pm, and 13:40 becomes 1:40 pm. The two
  // twelves are where a plain hour modulo 12 would print 0.
  EXPECT_EQ(PromptAfter::clock(QDateTime(QDate(2025, 1, 1), QTime(0, 5))), QStringLiteral("12:05 am"));
  EXPECT_EQ(PromptAfter::clock(QDateTime(QDate(2025, 1, 1), QTime(12, 30))), QStringLiteral("12:30 pm"));
  EXPECT_EQ(PromptAfter::clock(QDateTime(QDate(2025, 1, 1), QTime(13, 40))), QStringLiteral("1:40 pm"));
  // The company's name ends the sentence: a name ending in its own full stop takes no second one.
  for (const auto& [company, body] :
       {std::pair{"Asha Traders", "Your office PC will add it when Tally is open with Asha Traders. You can find it in Pending vouchers."},
        std::pair{"Sahyadri Trading & Co.",
                  "Your office PC will add it when Tally is open with Sahyadri Trading & Co. You can find it in Pending vouchers."}}) {
    // The company name belongs to the opening, so each name needs a fresh one and a new screen.
    // The queued reply set earlier still applies, as ack is kept by the fixture.
    auto o = queueing();
    o->companyName = QString::fromUtf8(company);
    make(o);
    reading.answer = [&](const Request&) { return receipt; };
    ASSERT_TRUE(prepare(QStringLiteral("got 5000 from mehta")));
    ASSERT_TRUE(openCheck());
    confirm();
    EXPECT_EQ(state->after()->body(), QString::fromUtf8(body));
  }

  // Posted: the done line, the buttons, no steps; sharing on this desktop goes to the clipboard.
  make(queueing());
  reading.answer = [&](const Request&) { return receipt; };
  ASSERT_TRUE(prepare(QStringLiteral("got 5000 from mehta")));
  // A first reply of posted takes the screen straight to the finished phase, with no waiting steps
  // in between.
  ack = [](const std::vector<VoucherUnderstanding>&) { return PromptQueueAcknowledgement{{"rid-1", PromptQueueStatus::posted}}; };
  ASSERT_TRUE(openCheck());
  confirm();
  a = state->after();
  EXPECT_EQ(a->headline(), QStringLiteral("₹5,000.00 received from Mehta Stores is in Tally."));
  EXPECT_EQ(a->body(), QString());
  EXPECT_TRUE(a->steps().empty());
  EXPECT_EQ(a->seeLabel(), QStringLiteral("See the entry"));
  EXPECT_EQ(a->shareLabel(), QStringLiteral("Share the entry"));
  EXPECT_EQ(state->title(), QStringLiteral("Done"));
  // Keeps the copied text in memory, so the test can read it back and the real clipboard is left
  // alone.
  struct Board : Clipboard {
    QString text;
    void setText(const QString& t) override { text = t; }
  } board;
  // The global instance points at a local object, so it is set back to null after the flow, before
  // the object goes out of scope. The share sheet below follows the same rule.
  Clipboard::setInstance(&board);
  DesktopShareSheet desktop;
  ShareSheet::setInstance(&desktop);
  state->setShown(true);
  // Waits for the share flow to finish, because the text and the toast are checked straight after
  // it.
  run(a->sendBillFlow());
  Clipboard::setInstance(nullptr);
  ShareSheet::setInstance(nullptr);
  EXPECT_TRUE(board.text.startsWith(QStringLiteral("Receipt · ")));
  EXPECT_TRUE(board.text.endsWith(QStringLiteral("Total ₹5,000.00")));
  EXPECT_EQ(state->toastText(), QStringLiteral("Bill details copied. Paste them in WhatsApp."));
  // "See the entry" opens the Tally view of it, with its stamp.
  a->seeBill();
  EXPECT_EQ(state->stage(), VoucherPromptScreenState::Stage::Tally);
}

// "This entry does not change …" is said of the entry the balance was read for: while the next read loads, the
// kept balance says nothing of it. A name ending in "s" takes the apostrophe alone.
TEST_F(PostingState, NoChangeLineOnlyForTheEntryItWasReadFor) {
  make(queueing());
  Json sale = readySale();
  sale["party"]["name"] = "Krishna Traders";
  reading.answer = [&](const Request&) { return sale; };
  // The reply has a "before" figure, no "after", and says that the entry does not post; that last
  // flag is what brings the no-change line.
  reading.balance = [&](const Request&) {
    return Json{{"partyBalance", {{"group", "Sundry Debtors"}, {"before", {{"display", "100"}, {"direction", "Dr"}}},
                                  {"entryPosts", false}}}};
  };
  // Collects the balance rows as key=text, so that one comparison covers both which row it is and
  // what it says.
  const auto balanceRows = [&] {
    QStringList rows;
    for (const auto& r : state->entryView()->entryRows())
      if (r.kind == PromptRowKind::Balance) rows << r.key + QLatin1Char('=') + r.text;
    return rows;
  };
  const QString noChange = QStringLiteral("balance.noChange=This entry does not change Krishna Traders' balance");
  ASSERT_TRUE(prepare(QStringLiteral("sold 20 tin oil to krishna")));
  // Waits for the figure and for the end of loading, since a kept figure can be there while a
  // newer one is still on its way.
  ASSERT_TRUE(waitUntil([&] { return state->balance().has_value() && !state->balanceLoading(); }));
  EXPECT_TRUE(balanceRows().contains(noChange)) << balanceRows().join(QLatin1Char('|')).toStdString();
  // Another amount: the old figure stays while it loads, but not what it said of the old entry.
  sale["payload"]["entries"][0]["amount"] = 5;
  // Holds the next balance reply back until it is released, which keeps the screen in its loading
  // state long enough to look at the rows.
  reading.balanceHeld = true;
  ASSERT_TRUE(prepare(QStringLiteral("sold 20 tin oil to krishna")));
  ASSERT_TRUE(state->balanceLoading());
  const QStringList loading = balanceRows();
  EXPECT_FALSE(loading.join(QLatin1Char('|')).contains(QStringLiteral("does not change"))) << loading.join(QLatin1Char('|')).toStdString();
  // The old figure itself is still shown as "Now", so what disappears during loading is the
  // statement about the entry, not the whole block.
  EXPECT_TRUE(loading.join(QLatin1Char('|')).contains(QStringLiteral("balance.before=Now: "))) << loading.join(QLatin1Char('|')).toStdString();
  reading.releaseBalance();
  ASSERT_TRUE(waitUntil([&] { return !state->balanceLoading(); }));
  // The new reply says the same of the changed entry, so the line returns once it has been read
  // for that entry.
  EXPECT_TRUE(balanceRows().contains(noChange)) << balanceRows().join(QLatin1Char('|')).toStdString();
  // The possessive of other names.
  for (const auto& [name, reads] : {std::pair{"Mehta Stores", "Mehta Stores'"}, std::pair{"ABC TRADERS", "ABC TRADERS'"},
                                    std::pair{"Ganesh & Sons", "Ganesh & Sons'"}, std::pair{"Omkar Marketing", "Omkar Marketing's"},
                                    std::pair{"Sahyadri Trading & Co.", "Sahyadri Trading & Co.'s"}})
    EXPECT_EQ(PromptBalance::possessive(QString::fromUtf8(name)), QString::fromUtf8(reads));
}

TEST_F(PostingState, BalanceFetchCases) {
  make(queueing());
  Json sale = readySale();
  reading.answer = [&](const Request&) { return sale; };
  // Counts the balance requests. The cases below turn on whether a request was made, which the
  // figure on screen alone would not show.
  int calls = 0;
  reading.balance = [&](const Request&) {
    ++calls;
    return Json{{"partyBalance", {{"group", "Sundry Debtors"}, {"before", {{"display", "100"}, {"direction", "Dr"}}},
                                  {"after", {{"display", "2460"}, {"direction", "Dr"}}}}}};
  };
  ASSERT_TRUE(prepare(QStringLiteral("sold 20 tin oil to mehta")));
  ASSERT_TRUE(waitUntil([&] { return state->balance().has_value(); }));
  EXPECT_EQ(calls, 1);
  // The card's block under the party.
  QStringList keys;
  for (const auto& r : state->entryView()->entryRows())
    if (r.kind == PromptRowKind::Balance) keys << r.key + QLatin1Char('=') + r.text;
  // The size is asserted before the rows are read by index. The balance after the entry comes
  // first and names the entry by its noun, here "bill".
  ASSERT_EQ(keys.size(), 2) << keys.join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(keys[0], QStringLiteral("balance.after=After this bill: ") + nb("owes you ₹2,460.00"));
  // The same reading again: no new request.
  ASSERT_TRUE(prepare(QStringLiteral("sold 20 tin oil to mehta")));
  QCoreApplication::processEvents();
  // The count is still 1: an unchanged entry keeps the figure it has and does not ask again.
  EXPECT_EQ(calls, 1);
  // Another amount of the same party: the old figure stays while it loads.
  sale["payload"]["entries"][0]["amount"] = 5;
  // The amount inside the payload has changed, which is enough to make a new request. Holding the
  // reply shows the state in between: loading, with the figure of the same party still present.
  reading.balanceHeld = true;
  ASSERT_TRUE(prepare(QStringLiteral("sold 20 tin oil to mehta")));
  EXPECT_TRUE(state->balanceLoading());
  EXPECT_TRUE(state->balance().has_value());
  // Another party: the figure goes at once; the older reply is dropped when it comes.
  sale["party"] = {{"guid", "l-other"}, {"name", "Other"}};
  ASSERT_TRUE(prepare(QStringLiteral("sold 20 tin oil to other")));
  // A figure of one party must not appear under another's name, so it is dropped at once rather
  // than kept until the new reply arrives.
  EXPECT_FALSE(state->balance().has_value());
  // The new party's request fails while any other party still gets a figure. A balance on screen
  // after the release would thus have come from the older request, whose reply must be ignored.
  reading.balance = [&](const Request& r) {
    ++calls;
    if (json::textOf(r.params, "partyGuid") == QLatin1String("l-other")) throw HttpStatusError(500, QStringLiteral("x"));
    return Json{{"partyBalance", {{"before", {{"display", "1"}}}}}};
  };
  reading.releaseBalance();
  ASSERT_TRUE(waitUntil([&] { return !state->balanceLoading(); }));
  EXPECT_FALSE(state->balance().has_value());
  // A failed request forgets its key: the next read asks again.
  const int before = calls;
  // The reading is the same as the one before it, which for a successful balance led to no
  // request. Here the count must rise, because a failure is not remembered as an answer.
  ASSERT_TRUE(prepare(QStringLiteral("sold 20 tin oil to other")));
  ASSERT_TRUE(waitUntil([&] { return calls > before; }));
}

}  // namespace
