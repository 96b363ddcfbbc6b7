// The pair view over scripted readings (two linked vouchers read from one line), and the bill card's GST
// block, ledgers card and bill-wise row: what each shows and the edits their rows send.
#include "screens/mobile/voucher_prompt/prompt_sheets.h"
#include "tests/voucher_prompt_screen/prompt_fixture.h"

#include "core/json.h"

namespace pair_cases {

using namespace prompt_fixture;

// A copy, since the rows are built afresh on every call.
std::optional<PromptEntryRow> rowOf(const std::vector<PromptEntryRow>& rows, const QString& key) {
  // The first row with the key wins, and no match gives an empty result, which the tests use to
  // show that a row is absent.
  for (const auto& r : rows)
    if (r.key == key) return r;
  return std::nullopt;
}

// Parsed for the company that reply() names by default, so the two agree.
VoucherUnderstanding readingOf(const Json& r) { return VoucherUnderstanding::fromJson(r, kCompany); }

// A purchase of oil from Mehta Stores, then its payment from `cash`.
Json purchaseThenPayment(const char* secondParty = "Mehta Stores", const char* cash = "Cash") {
  Json bill = readySale();
  // The company belongs to the outer reply; a voucher inside `entries` carries none.
  bill.erase("companyGuid");
  bill["kind"] = "Purchase";
  // The party has the same guid whatever name is passed, so `secondParty` changes the text and not
  // the ledger.
  Json pay = {{"kind", "Payment"},
              {"amount", "2360"},
              {"party", {{"guid", "l-cust"}, {"name", secondParty}}},
              {"postable", true}};
  // A null `cash` leaves the key out altogether, which stands for a line that did not say where
  // the money came from or went.
  if (cash) pay["cashBank"] = {{"guid", "l-cash"}, {"name", cash}};
  return reply("ready", {{"kind", "Purchase"}, {"linkedAs", "purchase_then_payment"}, {"entries", Json::array({bill, pay})}});
}

class PromptPairViewCases : public PromptState {
 protected:
  std::vector<PromptEntryRow> rows() { return state->entryView()->entryRows(); }
};

TEST_F(PromptPairViewCases, WhyTheyAreTwo) {
  struct Case {
    const char* linkedAs;
    const char* lastKind;
    const char* cash;
    const char* why;
  };
  // A payment goes "from" its cash or bank ledger and a receipt "into" it, and without a ledger
  // the phrase is dropped. A link the view does not know gives the general sentence, even with a
  // cash ledger at hand.
  const Case cases[] = {
      {"purchase_then_payment", "Payment", "Cash", "Purchase bill + payment from Cash"},
      {"purchase_then_payment", "Payment", nullptr, "Purchase bill + payment"},
      {"sale_then_receipt", "Receipt", "City Cooperative Bank", "Sales bill + receipt into City Cooperative Bank"},
      {"sale_then_receipt", "Receipt", nullptr, "Sales bill + receipt"},
      {"two_bills", "Sales", "Cash", "Check both vouchers below."},
  };
  for (const Case& c : cases) {
    Json r = purchaseThenPayment("Mehta Stores", c.cash);
    // The first voucher stays a Purchase in each case, so "Sales bill" in the receipt cases cannot
    // come from its kind.
    r["linkedAs"] = c.linkedAs;
    r["entries"][1]["kind"] = c.lastKind;
    EXPECT_EQ(PromptEntry::pairWhy(readingOf(r)), QString::fromLatin1(c.why)) << c.linkedAs;
  }
}

TEST_F(PromptPairViewCases, EachVoucherGetsItsCardsUnderItsOwnKeysAndHeading) {
  make();
  reading.answer = [](const Request&) { return purchaseThenPayment(); };
  ASSERT_TRUE(prepare(QStringLiteral("bought 20 tin oil from mehta @100 paid cash")));
  settle();
  PromptEntry* e = state->entryView();
  ASSERT_TRUE(e->pairShown());
  EXPECT_EQ(e->pairWhyText(), QStringLiteral("Purchase bill + payment from Cash"));
  // Cards and headings are named "pair.0." and "pair.1.", with a dot before the index, while the
  // row keys checked below start with "pair0." and "pair1.".
  EXPECT_EQ(e->cards(), (QStringList{"pair.0.bill", "pair.1.money"}));
  EXPECT_EQ(e->cardHeadKeys(), (QStringList{"pair.0.head", "pair.1.head"}));
  EXPECT_EQ(e->cardHeadTexts(), (QStringList{"1 · PURCHASE BILL", "2 · PAYMENT"}));

  // The rows of the two vouchers never share a key; the second voucher's answers go under "then.".
  QSet<QString> keys;
  for (const auto& row : rows()) {
    EXPECT_FALSE(keys.contains(row.key)) << row.key.toStdString();
    keys.insert(row.key);
    // The row's entry index and its key must agree, as the key alone tells the two vouchers' rows
    // apart when one is tapped.
    EXPECT_TRUE(row.key.startsWith(QStringLiteral("pair%1.").arg(row.entry))) << row.key.toStdString();
  }
  // A pick row's key is the voucher's prefix, "pick." and the answer id. So "pair0.pick.party"
  // answers "party", and "pair1.pick.then.cashBank" answers "then.cashBank".
  const std::optional<PromptEntryRow> firstParty = rowOf(rows(), QStringLiteral("pair0.pick.party"));
  const std::optional<PromptEntryRow> secondParty = rowOf(rows(), QStringLiteral("pair1.party"));
  const std::optional<PromptEntryRow> cash = rowOf(rows(), QStringLiteral("pair1.pick.then.cashBank"));
  ASSERT_TRUE(firstParty && secondParty && cash);
  EXPECT_EQ(firstParty->answerId, QStringLiteral("party"));
  // An empty action means that a tap on the row does nothing.
  EXPECT_TRUE(secondParty->action.isEmpty()) << "the later voucher's party is plain text";
  EXPECT_EQ(cash->text, QStringLiteral("Cash"));
  EXPECT_EQ(rowOf(rows(), QStringLiteral("pair1.amount"))->text, VoucherPromptScreenState::money(QStringLiteral("2360")));
  EXPECT_TRUE(rowOf(rows(), QStringLiteral("pair1.amount"))->action.isEmpty()) << "its amount is not tapped";

  // A single reading is the entry view, not the pair.
  reading.answer = [](const Request&) { return readySale(); };
  // The same state goes on to a single voucher, so anything the pair left behind would show in the
  // checks below.
  state->newEntry();
  ASSERT_TRUE(prepare(QStringLiteral("sold 20 tin oil to mehta @100")));
  EXPECT_FALSE(e->pairShown());
  // Joined, so the check passes whether the cards have empty headings or the list itself is empty.
  EXPECT_EQ(e->cardHeadKeys().join(QString()), QString()) << "no card has a heading";
  EXPECT_EQ(e->cards().front(), QStringLiteral("bill"));
}

TEST_F(PromptPairViewCases, AnEditOfTheSecondVoucherGoesUnderThenAndGlowsThere) {
  // Set before make(), so the state starts with this day as its today.
  clock.setNow(QDateTime(QDate(2026, 3, 30), QTime(10, 0), Qt::LocalTime));
  make();
  reading.answer = [](const Request& req) {
    Json r = purchaseThenPayment();
    // The alternative gives the picker another ledger to offer in place of Cash.
    r["entries"][1]["cashBank"]["alternatives"] = Json::array({{{"guid", "l-bank"}, {"name", "City Bank"}}});
    // The choice between the two makes a temporary copy, which the reference keeps alive until the
    // reply is built.
    const Json& answers = req.params.contains("answers") ? req.params["answers"] : Json::object();
    // The whole ledger is replaced, alternatives included, as in a reading that has taken the
    // user's pick as settled.
    if (answers.contains("then.cashBank")) r["entries"][1]["cashBank"] = {{"guid", answers["then.cashBank"]}, {"name", "City Bank"}};
    return r;
  };
  ASSERT_TRUE(prepare(QStringLiteral("bought 20 tin oil from mehta @100 paid cash")));
  settle();
  // The later voucher's money card heads with a plain line and its party as plain text.
  EXPECT_EQ(rowOf(rows(), QStringLiteral("pair1.date")), std::nullopt);
  // The heading row must exist before its action is read; an empty result here ends the test
  // instead of being dereferenced.
  ASSERT_TRUE(rowOf(rows(), QStringLiteral("pair1.head")));
  EXPECT_TRUE(rowOf(rows(), QStringLiteral("pair1.head"))->action.isEmpty());
  EXPECT_TRUE(rowOf(rows(), QStringLiteral("pair1.party"))->action.isEmpty());
  state->entryView()->tapRow(QStringLiteral("pair1.pick.then.cashBank"));
  ASSERT_TRUE(waitUntil([&] { return state->sheets()->pickerOpen(); }));
  state->sheets()->pickMaster(QStringLiteral("l-bank"));
  // The first read was the line itself, so the second is the one that carries the pick.
  ASSERT_TRUE(waitUntil([&] { return reading.reads().size() == 2 && !state->busy(); }));
  const Json sent = reading.reads().back().params["answers"];
  EXPECT_EQ(json::toQString(sent["then.cashBank"]), QStringLiteral("l-bank"));
  EXPECT_FALSE(sent.contains("cashBank")) << "the first voucher stays as read";
  // The flash goes by answer id, prefix included, and not by the row's key, which also has
  // "pair1.pick." in front.
  EXPECT_EQ(state->flashKey(), std::optional<QString>(QStringLiteral("then.cashBank")));
}

TEST_F(PromptPairViewCases, TheAnswerPrefixAndTheEntryReadBack) {
  const VoucherUnderstanding pair = readingOf(purchaseThenPayment());
  const auto linked = pair.linked();
  ASSERT_EQ(linked.size(), 2u);
  // The first voucher's answers go under plain ids, so an edit of it looks the same as an edit of
  // a single entry.
  EXPECT_EQ(PromptEntry::entryAnswerPrefix(pair, linked[0]), QString());
  EXPECT_EQ(PromptEntry::entryAnswerPrefix(pair, linked[1]), QStringLiteral("then."));
  // Two vouchers of one kind both take "then.".
  Json same = purchaseThenPayment();
  // Only the kind of the first entry changes and its prefix changes with it, so the prefix goes by
  // kind and not by place in the list.
  same["entries"][0]["kind"] = "Payment";
  const VoucherUnderstanding twin = readingOf(same);
  EXPECT_EQ(PromptEntry::entryAnswerPrefix(twin, twin.linked()[0]), QStringLiteral("then."));
  const VoucherUnderstanding single = readingOf(readySale());
  EXPECT_EQ(PromptEntry::entryAnswerPrefix(single, single), QString());
  // entryAfter() is the way back from a prefix to its voucher. A single reading has no second
  // voucher, so asking it for "then." gives the reading itself.
  EXPECT_EQ(PromptEntry::entryAfter(pair, QStringLiteral("then.")).kind(), std::optional<QString>("Payment"));
  EXPECT_EQ(PromptEntry::entryAfter(pair, QString()).kind(), std::optional<QString>("Purchase"));
  EXPECT_EQ(PromptEntry::entryAfter(single, QStringLiteral("then.")).kind(), std::optional<QString>("Sales"));
  // The prefix is resolved first, then the rest of the id is looked up in that voucher, which
  // gives the payment's cash ledger.
  EXPECT_EQ(PromptEntry::pickedGuid(pair, QStringLiteral("then.cashBank")), QStringLiteral("l-cash"));
}

// ---- the bill card's GST block, ledgers card and bill-wise row ----

class BillCardCases : public PromptState {
 protected:
  std::vector<PromptEntryRow> rows() { return state->entryView()->entryRows(); }
  // Turns rows into short text, "GST 18%=₹360.00", or the text alone when there is no figure. The
  // prefix "gst" takes in the header and the rows under it, in the order shown.
  QStringList shown(const std::vector<PromptEntryRow>& rows, const QString& prefix) {
    QStringList out;
    for (const auto& r : rows)
      if (r.key.startsWith(prefix)) out << r.text + (r.figure.isEmpty() ? QString() : QLatin1Char('=') + r.figure);
    return out;
  }
};

TEST_F(BillCardCases, TheGstBlockItsRateLabelAndOpenRows) {
  struct Case {
    const char* name;
    std::vector<Json> rates;  // per item line; null for none
    Json extra;
    bool open;
    QStringList rows;
  };
  // A tax ledger's key is the tax and its rate joined by "@"; a key may also be a bare tax name.
  const Json ledgers = {{"CGST@9", {{"guid", "l-c"}, {"name", "CGST Output"}}}, {"SGST@9", {{"guid", "l-s"}, {"name", "SGST Output"}}}};
  // The header names a rate only when the lines agree on one. The number 18 and the text "18"
  // count as the same rate, while 18 with 12, or 18 with a line that has none, leaves plain "GST".
  const Case cases[] = {
      {"closed, one rate", {18, "18"}, Json::object(), false, {"GST 18%=₹360.00"}},
      {"two rates", {18, 12}, Json::object(), false, {"GST=₹360.00"}},
      {"a line without a rate", {18, nullptr}, Json::object(), false, {"GST=₹360.00"}},
      {"open within the state", {18}, {{"taxMode", "intraState"}, {"taxReason", "the party is in Maharashtra"}}, true,
       {"GST 18%=₹360.00", "Taxable value=₹2,000.00", "CGST=₹180.00", "SGST=₹180.00",
        "CGST + SGST: the party is in Maharashtra"}},
      {"open, another state", {18}, {{"taxMode", "interState"}}, true, {"GST 18%=₹360.00", "Taxable value=₹2,000.00", "IGST=—"}},
      {"open with tax ledgers, an amount per key", {18}, {{"taxLedgers", ledgers}}, true,
       {"GST 18%=₹360.00", "Taxable value=₹2,000.00", "CGST 9%=₹180.00", "SGST 9%=₹180.00"}},
      {"open with tax ledgers, amounts by name", {18},
       {{"taxLedgers", {{"CGST@9", {{"name", "C9"}}}, {"CGST@2.5", {{"name", "C2"}}}, {"IGST", {{"name", "I"}}}}}}, true,
       {"GST 18%=₹360.00", "Taxable value=₹2,000.00", "CGST 9% + 2.5%=₹180.00", "IGST=—"}},
  };
  for (const Case& c : cases) {
    Json r = readySale();
    // The header's figure: 180 of CGST and 180 of SGST.
    r["quote"]["totals"]["tax"] = "360";
    Json line = r["items"][0];
    // The list is built again from copies of the one line, so the cases differ in their rates and
    // in nothing else about the items.
    r["items"] = Json::array();
    for (const Json& rate : c.rates) {
      Json l = line;
      // A null rate leaves the key out, which is how a line without a rate arrives.
      if (!rate.is_null()) l["gstRate"] = rate;
      r["items"].push_back(l);
    }
    for (auto it = c.extra.begin(); it != c.extra.end(); ++it) r[it.key()] = it.value();
    // Only the case named "an amount per key" has an SGST@9 ledger and gets totals under the same
    // keys. The case by name has one cgst total for two CGST ledgers, so they share a row, "CGST
    // 9% + 2.5%", and IGST, which has no total, shows a dash. contains() comes first because
    // reading a missing key of a const object is not allowed.
    if (c.extra.contains("taxLedgers") && c.extra["taxLedgers"].contains("SGST@9")) {
      r["quote"]["totals"]["CGST@9"] = "180";
      r["quote"]["totals"]["SGST@9"] = "180";
    }
    EXPECT_EQ(shown(PromptEntry::gstRows(readingOf(r), c.open), "gst"), c.rows) << c.name;
  }
  // The round off shows with the block closed, signed; none at zero; an unreadable one counts as zero.
  for (const auto& [adjustment, figure] : {std::pair{"-0.40", QStringLiteral("−₹0.40")}, std::pair{"0.40", QStringLiteral("+₹0.40")},
                                           std::pair{"0.00", QString()}, std::pair{"about 1", QString()}}) {
    Json r = readySale();
    r["quote"]["totals"]["adjustment"] = adjustment;
    const auto rows = PromptEntry::gstRows(readingOf(r), false);
    const std::optional<PromptEntryRow> round = rowOf(rows, QStringLiteral("gst.roundOff"));
    EXPECT_EQ(round ? round->figure : QString(), figure) << adjustment;
  }
  // No gross, no block.
  Json bare = readySale();
  // The gross decides whether the block shows at all; the tax amounts are still in this reply and
  // do not bring it back.
  bare["quote"]["totals"].erase("gross");
  EXPECT_FALSE(rowOf(PromptEntry::cardRows(readingOf(bare), {}, QDate(2026, 4, 10)), QStringLiteral("gst")));
}

TEST_F(BillCardCases, TheGstHeaderOpensTheRowsAndTheBlockGlowsAsTheTotal) {
  make();
  Json sale = readySale();
  sale["quote"]["totals"]["tax"] = "360";
  // The tax mode is what gives the open block its CGST and SGST rows, since this bill names no tax
  // ledgers.
  sale["taxMode"] = "intraState";
  reading.answer = [&](const Request&) { return sale; };
  ASSERT_TRUE(prepare(QStringLiteral("sold 20 tin oil to mehta @100")));
  settle();
  EXPECT_FALSE(rowOf(rows(), QStringLiteral("gst.cgst")));
  // Opening is a matter of the view alone, so the rows can be checked straight after the tap, with
  // no wait.
  state->entryView()->tapRow(QStringLiteral("gst"));
  EXPECT_TRUE(rowOf(rows(), QStringLiteral("gst.cgst")));
  EXPECT_EQ(reading.reads().size(), 1u) << "opening the block reads nothing";
  // The block has no flash key of its own: "totals" lights the header and its open rows together,
  // and leaves the party's row dark.
  state->flashRow(QStringLiteral("totals"));
  for (const auto& r : rows())
    if (r.key.startsWith(QLatin1String("gst"))) EXPECT_TRUE(r.glow) << r.key.toStdString();
  EXPECT_FALSE(rowOf(rows(), QStringLiteral("pick.party"))->glow);
  // A new entry leaves the block as the user left it.
  state->newEntry();
  // The line differs from the first but the reply is the same, so the open rows can only come from
  // the choice kept in the view.
  ASSERT_TRUE(prepare(QStringLiteral("sold 20 tin oil to mehta @101")));
  EXPECT_TRUE(rowOf(rows(), QStringLiteral("gst.cgst")));
}

TEST_F(BillCardCases, TheLedgersCardListsWhereTheEntryGoesAndSwapsALedger) {
  // The lines, their ids and labels, and the guid each id finds again.
  Json r = readySale();
  // The goods ledger's label follows the voucher's kind, hence "Purchase ledger" below.
  r["kind"] = "Purchase";
  r["goodsLedger"] = {{"guid", "l-pur"}, {"name", "Purchase A/c"}};
  // In the answer id the "@" becomes a colon, so "CGST@9" is "ledger.tax:CGST:9"; Cess has no
  // rate, and its id ends with the name.
  r["taxLedgers"] = {{"CGST@9", {{"guid", "l-c"}, {"name", "Input CGST"}}}, {"Cess", {{"guid", "l-cess"}, {"name", "Cess"}}}};
  r["roundOffLedger"] = {{"guid", "l-round"}, {"name", "Round Off"}};
  // The round off ledger is given but nothing is rounded, so its line must stay out of the list.
  r["quote"]["totals"]["adjustment"] = "0.00";
  auto lines = PromptEntry::ledgerLines(readingOf(r));
  QStringList ids, labels;
  for (const auto& l : lines) ids << l.id, labels << l.label;
  EXPECT_EQ(ids, (QStringList{"ledger.goods", "ledger.tax:CGST:9", "ledger.tax:Cess"})) << "no round off at zero";
  EXPECT_EQ(labels, (QStringList{"Purchase ledger", "CGST ledger", "Cess ledger"}));
  r["quote"]["totals"]["adjustment"] = "-0.40";
  // Asked again from a fresh parse, as the lines made earlier do not follow changes to the Json.
  lines = PromptEntry::ledgerLines(readingOf(r));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines.back().label, QStringLiteral("Round off ledger"));
  const VoucherUnderstanding u = readingOf(r);
  // Each id that ledgerLines() can give here must lead back to its own ledger, or a swap would
  // start from the wrong one.
  for (const auto& [id, guid] : {std::pair{"ledger.goods", "l-pur"}, std::pair{"ledger.tax:CGST:9", "l-c"},
                                 std::pair{"ledger.tax:Cess", "l-cess"}, std::pair{"ledger.roundoff", "l-round"}})
    EXPECT_EQ(PromptEntry::ledgerGuid(u, QString::fromLatin1(id)), std::optional<QString>(QString::fromLatin1(guid))) << id;
  // A well-formed id for a tax this bill does not have gives nothing, not the nearest ledger.
  EXPECT_EQ(PromptEntry::ledgerGuid(u, QStringLiteral("ledger.tax:IGST:18")), std::nullopt);
  EXPECT_TRUE(PromptEntry::moreCard(readingOf(readySale()), {}).empty()) << "no ledgers, no card";

  make();
  reading.answer = [&](const Request& req) {
    // A copy for each reply, so a swapped ledger shows only while the request carries the answer.
    // `r` still has the -0.40 adjustment, which is why Round Off is in the summary below.
    Json out = r;
    if (req.params.contains("answers") && req.params["answers"].contains("ledger.tax:CGST:9"))
      out["taxLedgers"]["CGST@9"] = {{"guid", req.params["answers"]["ledger.tax:CGST:9"]}, {"name", "CGST 9% Input"}};
    return out;
  };
  ASSERT_TRUE(prepare(QStringLiteral("bought 20 tin oil from mehta @100")));
  settle();
  const std::optional<PromptEntryRow> head = rowOf(rows(), QStringLiteral("ledgers"));
  ASSERT_TRUE(head);
  EXPECT_EQ(head->card, QStringLiteral("ledgers"));
  EXPECT_EQ(head->text, QStringLiteral("Ledgers it goes to in Tally"));
  EXPECT_EQ(head->sub, QStringLiteral("Purchase A/c, Input CGST, Cess, Round Off"));
  EXPECT_FALSE(rowOf(rows(), QStringLiteral("pick.ledger.goods"))) << "closed";
  state->entryView()->tapRow(QStringLiteral("ledgers"));
  // Closed, the header sums up the ledger names; open, the rows show them, so the summary is
  // cleared.
  EXPECT_EQ(rowOf(rows(), QStringLiteral("ledgers"))->sub, QString());
  // Each ledger has two rows when open: a caption keyed "ledgers." and the id, and the row to tap,
  // keyed "pick." and the id.
  EXPECT_EQ(rowOf(rows(), QStringLiteral("ledgers.ledger.tax:CGST:9"))->text, QStringLiteral("CGST LEDGER"));
  const std::optional<PromptEntryRow> cgst = rowOf(rows(), QStringLiteral("pick.ledger.tax:CGST:9"));
  ASSERT_TRUE(cgst);
  EXPECT_EQ(cgst->text, QStringLiteral("Input CGST"));
  EXPECT_EQ(cgst->answerId, QStringLiteral("ledger.tax:CGST:9"));
  // Called directly with the new ledger's guid and name, so the picker has no part in this test.
  // The guid goes into the answer and the name into the toast.
  ASSERT_TRUE(testing_support::run(state->entryView()->swap(cgst->answerId, QStringLiteral("ledger"), QStringLiteral("l-c9"),
                                                            QStringLiteral("CGST 9% Input"))));
  EXPECT_EQ(json::toQString(reading.reads().back().params["answers"]["ledger.tax:CGST:9"]), QStringLiteral("l-c9"));
  EXPECT_EQ(state->toastText(), QStringLiteral("Ledger changed to CGST 9% Input."));
  EXPECT_TRUE(rowOf(rows(), QStringLiteral("pick.ledger.tax:CGST:9"))->glow);
}

TEST_F(BillCardCases, BillWiseAsksTheBillQuestionAgain) {
  make();
  Json sale = readySale();
  sale["billType"] = "New Ref";
  // The reply lists the open bill first and marks "New bill" as the one that books; the sheet is
  // expected to put that one on top.
  const Json billQuestion = question("bill", "How does this go in the party's account?",
                                     Json::array({option("agst:INV-41", "Against INV-41", false, "Sundry Debtors · due 5 Mar"),
                                                  option("new", "New bill", true)}));
  // Captured by reference, so the test can make the same request fail later without changing the
  // script.
  bool offer = true;
  reading.answer = [&](const Request& req) {
    const Json& a = req.params.contains("answers") ? req.params["answers"] : Json::object();
    // "bill.edit" asks for the choices again and gets a question back; other requests get the
    // sale.
    if (a.contains("bill.edit")) {
      // Thrown inside the scripted call, so it reaches the client as a failed connection would.
      if (!offer) throw TransportError(TransportError::Kind::ConnectionRefused, QStringLiteral("offline"));
      Json r = reply("ask", {{"kind", "Sales"}, {"questions", Json::array({billQuestion})}});
      return r;
    }
    Json r = sale;
    // The reply changes only once the answer comes back, so billName in the data shows that the
    // choice was sent and read.
    if (a.contains("bill") && a["bill"] == "agst:INV-41") r["billType"] = "Agst Ref", r["billName"] = "INV-41";
    return r;
  };
  ASSERT_TRUE(prepare(QStringLiteral("sold 20 tin oil to mehta @100")));
  settle();
  // A copy of the data, to compare with after the asking read.
  const auto before = state->understanding()->data();
  state->entryView()->tapRow(QStringLiteral("billWise"));
  ASSERT_TRUE(waitUntil([&] { return state->sheets()->choiceOpen(); }));
  // The asking read goes without the model and with the edit flag, and changes nothing on screen.
  const Request asked = reading.requests.back();
  EXPECT_EQ(asked.params.value("allowAi", true), false);
  EXPECT_EQ(json::toQString(asked.params["answers"]["bill.edit"]), QStringLiteral("1"));
  EXPECT_EQ(state->understanding()->data(), before);
  EXPECT_FALSE(state->busy());
  EXPECT_EQ(state->sheets()->choiceTitle(), QStringLiteral("In the party's account"));
  auto* choices = state->sheets()->choiceRows();
  ASSERT_EQ(choices->rowCount(), 2);
  // Finds the role by its name, so the checks do not depend on the model's role numbers.
  const auto role = [&](int row, const char* name) {
    return choices->data(choices->index(row), choices->roleNames().key(name)).toString();
  };
  EXPECT_EQ(role(0, "label"), QStringLiteral("New bill")) << "the usual first";
  EXPECT_EQ(role(0, "detail"), QStringLiteral("Usual"));
  // The ledger group "Sundry Debtors" is put in plain words as "Customer", and the due date is
  // kept.
  EXPECT_EQ(role(1, "detail"), QStringLiteral("Customer · due 5 Mar"));
  state->sheets()->choose(QStringLiteral("agst:INV-41"));
  // The state is idle while the sheet is open, so the wait also looks for billName, which comes
  // with the new reading.
  ASSERT_TRUE(waitUntil([&] { return !state->busy() && state->understanding()->data().contains("billName"); }));
  EXPECT_EQ(json::toQString(reading.requests.back().params["answers"]["bill"]), QStringLiteral("agst:INV-41"));
  EXPECT_EQ(state->toastText(), QStringLiteral("Against INV-41."));
  EXPECT_EQ(rowOf(rows(), QStringLiteral("billWise"))->text, QStringLiteral("against INV-41"));

  // When the choices cannot be had, the entry says so and stays.
  offer = false;
  settle();
  state->entryView()->tapRow(QStringLiteral("billWise"));
  // The notice is the sign that the failed read has ended; no sheet opens that could be waited
  // for.
  ASSERT_TRUE(waitUntil([&] { return !state->entryView()->notice().isEmpty(); }));
  EXPECT_EQ(state->entryView()->notice(), QStringLiteral("Could not load bill choices. Tap Bill-wise to try again."));
  EXPECT_FALSE(state->sheets()->choiceOpen());
}

}  // namespace pair_cases
