// The voucher reading's reply model: the check of a reply, the strict and lenient readers, the verdict,
// the questions and the extra details, each as tables over small replies.
#include "core/errors.h"
#include "services/voucher_understanding/voucher_understanding.h"

#include <gtest/gtest.h>

namespace reply_model_test {

// Both sides of the company check use this id: base writes the same text into companyGuid, and
// read, refusal and the verdict cases pass kCo as the company asked for. Change one without the
// other and every reply built by base is refused before its shape is looked at.
const QString kCo = QStringLiteral("CO-1");

// Builds the smallest reply the check accepts, then lays extra over it key by key at the top level
// only. With {"status": "ask"} the other three keys keep their defaults; a nested object such as
// review replaces an earlier one whole and is not merged. A key can be changed this way but not
// removed, so cases about an absent key call erase on the result.
Json base(Json extra = Json::object()) {
  Json d = {{"companyGuid", "CO-1"}, {"status", "ready"}, {"requiresConfirmation", true}, {"modelCalls", 0}};
  for (auto it = extra.begin(); it != extra.end(); ++it) d[it.key()] = it.value();
  return d;
}

// The reply passes through fromJson first, so a bad status, company, confirmation or call count
// would throw here and not in the accessor under test. Cases that expect an accessor to throw must
// therefore leave those four keys valid, or they would pass for the wrong reason.
VoucherUnderstanding read(Json extra) { return VoucherUnderstanding::fromJson(base(std::move(extra)), kCo); }

// Turns the outcome of the check into text that a table can compare: "accepted" when nothing is
// thrown, else the user message of the FormatError. An exception of another type is not caught
// here and fails the test that called it.
QString refusal(const Json& data) {
  try {
    VoucherUnderstanding::fromJson(data, kCo);
    return QStringLiteral("accepted");
  } catch (const FormatError& e) {
    return e.userMessage();
  }
}

// A ready reading that every rule of the verdict lets through.
Json postableReply() {
  // Debit and credit are both 100.00 and both review lines are complete, so changing a single
  // value is enough to turn the verdict. The refusal cases depend on that: if this reply stopped
  // being postable by itself, they would all pass without proving their own rule. The payload has
  // one entry without an amount, so the verdict does not need the entries to mirror the review
  // lines.
  return base({{"postable", true},
               {"payload", {{"entries", Json::array({{{"ledger_guid", "L1"}, {"is_debit", true}}})}}},
               {"review",
                {{"debitTotal", "100.00"},
                 {"creditTotal", "100.00"},
                 {"balanced", true},
                 {"ledgerLines", Json::array({{{"ledgerGuid", "L1"}, {"name", "Cash"}, {"side", "debit"}, {"amount", "100.00"}},
                                              {{"ledgerGuid", "L2"}, {"name", "Ravi"}, {"side", "credit"}, {"amount", "100.00"}}})}}}});
}

TEST(ReplyModelCases, TheCheckRefusesAnotherCompanyBeforeTheShape) {
  // Both refusals are the same exception type, so only their messages tell which check spoke
  // first.
  const QString other = VoucherUnderstanding::kOtherCompany, bad = VoucherUnderstanding::kBadShape;
  // Two things are wrong here on purpose, the missing company and the unknown status. Expecting
  // the company message shows that the company is looked at first; with a valid status the order
  // would stay untested.
  Json noCompany = base({{"status", "done"}});
  noCompany.erase("companyGuid");
  // Everything but the confirmation stays valid, so the refusal can only come from its absence.
  Json noConfirm = base();
  noConfirm.erase("requiresConfirmation");
  // Call counts must be whole, not negative and sent as numbers: 0 and 3 pass, while 1.5, -1 and
  // the text "0" do not. Status is matched with its case, so "Ready" is refused although "ready"
  // passes. A company of the wrong kind counts as another company, not as a bad shape.
  const struct {
    const char* what;
    Json data;
    QString expected;
  } cases[] = {
      {"ask with zero calls", base({{"status", "ask"}}), QStringLiteral("accepted")},
      {"unsupported", base({{"status", "unsupported"}, {"modelCalls", 3}}), QStringLiteral("accepted")},
      {"calls 1.5", base({{"modelCalls", 1.5}}), bad},
      {"calls -1", base({{"modelCalls", -1}}), bad},
      {"calls as text", base({{"modelCalls", "0"}}), bad},
      {"calls absent", [] { Json d = base(); d.erase("modelCalls"); return d; }(), bad},
      {"confirmation absent", noConfirm, bad},
      {"confirmation as text", base({{"requiresConfirmation", "true"}}), bad},
      {"status done", base({{"status", "done"}}), bad},
      {"status Ready", base({{"status", "Ready"}}), bad},
      {"another company with a bad shape", base({{"companyGuid", "CO-2"}, {"status", "done"}}), other},
      {"no company with a bad shape", noCompany, other},
      {"company as a number", base({{"companyGuid", 1}}), other},
  };
  for (const auto& c : cases) EXPECT_EQ(refusal(c.data), c.expected) << c.what;
}

// Strictness is lazy: a reply with wrong kinds in its optional fields is still built, and the
// error comes when the accessor for that field is called. A screen that never asks for a field is
// not stopped by it.
TEST(ReplyModelCases, PlainReadersAreStrictAboutKinds) {
  const VoucherUnderstanding u = read({{"kind", "Receipt"},
                                       {"amount", "12500.00"},
                                       {"party", {{"name", "Ravi"}, {"guid", "G"}}},
                                       {"date", {{"iso", "2025-03-15"}}},
                                       {"notes", Json::array({"one", "two"})},
                                       {"reference", nullptr}});
  EXPECT_EQ(u.kind(), QStringLiteral("Receipt"));
  EXPECT_EQ(u.amount(), QStringLiteral("12500.00"));
  EXPECT_EQ(u.reference(), std::nullopt);  // null reads as absent
  EXPECT_EQ(u.dateIso(), QStringLiteral("2025-03-15"));
  // A date without a source reads as empty text and not as nullopt. QString() and "" compare equal
  // in Qt, so callers should test for empty and not for null.
  EXPECT_EQ(u.dateSource(), QString());
  EXPECT_EQ(u.notes(), QStringList({QStringLiteral("one"), QStringLiteral("two")}));
  EXPECT_EQ(u.name("party"), QStringLiteral("Ravi"));
  // An absent entity gives no name, while one that is present with a name of the wrong kind
  // throws, as the second reading shows.
  EXPECT_EQ(u.name("cashBank"), std::nullopt);
  EXPECT_FALSE(u.party()->empty());

  // Five fields are wrong at once, yet construction succeeds because the check covers none of
  // them. In notes a single number among the texts is enough to fail the whole list.
  const VoucherUnderstanding bad = read({{"kind", 5}, {"party", "Ravi"}, {"notes", Json::array({"a", 1})},
                                         {"date", {{"iso", 20250315}}}, {"cashBank", {{"name", 7}}}});
  EXPECT_THROW(bad.kind(), FormatError);
  EXPECT_THROW(bad.party(), FormatError);
  // The same text in party makes name throw but leaves entity empty, so the two keyed readers
  // cannot be swapped for each other without changing how a bad reply ends.
  EXPECT_THROW(bad.name("party"), FormatError);
  EXPECT_THROW(bad.name("cashBank"), FormatError);
  EXPECT_THROW(bad.notes(), FormatError);
  EXPECT_THROW(bad.dateIso(), FormatError);
  EXPECT_EQ(bad.entity("party"), std::nullopt);  // the keyed entity never fails
  // EXPECT_THROW cannot look inside the exception, so the call is repeated to check that the
  // message names the offending key. That kind throws at all is already settled by the first
  // expectation on it.
  try {
    bad.kind();
  } catch (const FormatError& e) {
    EXPECT_TRUE(e.userMessage().contains(QStringLiteral("\"kind\""))) << e.userMessage().toStdString();
  }
}

// An id carries the element's place in the list as sent, not its place among the usable ones. In
// accountLines the text at 0 is left out but still counted, so the first object is acct.1.
// Renumbering after the filter would make ids point at other lines.
TEST(ReplyModelCases, LedgerLinesNumberEveryElementOfTheirList) {
  const VoucherUnderstanding u = read({{"accountLines", Json::array({"text", {{"a", 1}}, {{"a", 2}}})},
                                       {"journalLines", Json::array({{{"j", 1}}})},
                                       {"moneyLines", Json::array({7, {{"m", 1}}})}});
  std::vector<QString> ids;
  for (const VoucherLedgerLine& l : u.ledgerLines()) ids.push_back(l.id);
  EXPECT_EQ(ids, (std::vector<QString>{QStringLiteral("acct.1"), QStringLiteral("acct.2"), QStringLiteral("jv.0"),
                                       QStringLiteral("line.1")}));
  // The id and the line come from the same element: acct.2 is the object whose a is 2.
  EXPECT_EQ(u.ledgerLines()[1].line["a"], 2);
  // Tolerance differs by list. A stray element in the ledger lines or the review lines is passed
  // over, but moneyLines that is no list at all throws, and items throws for one element that is
  // not an object.
  EXPECT_THROW(read({{"moneyLines", "x"}}).ledgerLines(), FormatError);
  EXPECT_THROW(read({{"items", Json::array({1})}}).items(), FormatError);
  EXPECT_EQ(read({{"review", {{"ledgerLines", Json::array({1, {{"x", 1}}})}}}}).reviewLines().size(), 1u);
}

TEST(ReplyModelCases, BlockedBecauseAndBillsAndHeard) {
  // The reason may be one text or a list of texts. Each is trimmed and blanks are dropped, so
  // three spaces give an empty list and ["a", "", "  b  "] gives a and b. A value of another kind,
  // such as 5, also gives an empty list instead of an error.
  EXPECT_TRUE(read({{"blockedBecause", "   "}}).blockedBecause().isEmpty());
  EXPECT_EQ(read({{"blockedBecause", Json::array({"a", "", "  b  "})}}).blockedBecause(),
            QStringList({QStringLiteral("a"), QStringLiteral("b")}));
  EXPECT_EQ(read({{"blockedBecause", " why "}}).blockedBecause(), QStringList({QStringLiteral("why")}));
  EXPECT_TRUE(read({{"blockedBecause", 5}}).blockedBecause().isEmpty());
  // Without billAllocations the bills are taken from billSoFar, where the 2 is dropped for not
  // being an object, leaving one.
  EXPECT_EQ(read({{"billSoFar", Json::array({{{"n", 1}}, 2})}}).billAllocations().size(), 1u);
  // An empty billAllocations is still an answer: it hides the one bill in billSoFar. Testing for
  // emptiness instead of presence would bring that bill back and give 1.
  EXPECT_EQ(read({{"billAllocations", Json::array()}, {"billSoFar", Json::array({{{"n", 1}}})}}).billAllocations().size(), 0u);
  const auto heard = read({{"heard", Json::array({{{"start", 0}, {"end", 4}, {"role", "amount"}}})}}).heard();
  // ASSERT and not EXPECT, since the next line indexes the list and would read past its end if it
  // were empty.
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].end, 4);
  // Positions must be whole numbers; 0.5 is refused and not rounded.
  EXPECT_THROW(read({{"heard", Json::array({{{"start", 0.5}, {"end", 4}, {"role", "amount"}}})}}).heard(), FormatError);
}

TEST(ReplyModelCases, TotalsAndTaxLedgers) {
  // The two igst rates share the guid G1 under different names, which sets up the case where
  // several keys still mean one ledger.
  const VoucherUnderstanding u = read(
      {{"review", {{"debitTotal", "1,000.00"}, {"creditTotal", "-5"}}},
       {"taxLedgers",
        {{"igst@18", {{"name", "IGST 18"}, {"guid", "G1"}}},
         {"cgst@9", {{"name", "CGST"}, {"guid", "G3"}}},
         {"igst@12", {{"name", "IGST 12"}, {"guid", "G1"}}}}}});
  // A total with a comma is no decimal text, so it reads as absent without throwing. A negative
  // one is kept, as the sign is allowed.
  EXPECT_EQ(u.debitTotal(), std::nullopt);
  EXPECT_EQ(u.creditTotal(), QStringLiteral("-5"));
  ASSERT_EQ(u.taxLedgers().size(), 3u);
  // The order is that of the reply: igst@18, cgst@9, igst@12. A key-sorted Json would put igst@18
  // last and this would read IGST 18.
  EXPECT_EQ(u.taxLedgers()[2].second, QStringLiteral("IGST 12"));
  // Both igst keys lead to G1, so the tax has one ledger and the first key's entry, IGST 18, is
  // returned.
  EXPECT_EQ((*u.manualTaxLedger(QStringLiteral("igst")))["name"], "IGST 18");
  EXPECT_EQ((*u.manualTaxLedger(QStringLiteral("cgst")))["guid"], "G3");
  EXPECT_EQ(u.manualTaxLedger(QStringLiteral("sgst")), std::nullopt);
  const VoucherUnderstanding split = read(
      {{"taxLedgers", {{"igst@18", {{"name", "A"}, {"guid", "G1"}}}, {"igst@12", {{"name", "B"}, {"guid", "G2"}}}, {"x", 1}}}});
  // Here the two igst keys name G1 and G2, so no single ledger can be chosen and none is given.
  EXPECT_EQ(split.manualTaxLedger(QStringLiteral("igst")), std::nullopt);
  // The entity reader skips x because its value is not an object, while taxLedgers refuses the
  // same reply. Use the first where a partial list will do.
  EXPECT_EQ(split.taxLedgerEntities().size(), 2u);
  EXPECT_THROW(split.taxLedgers(), FormatError);
  // An entity without a guid cannot be used as the ledger, even when it is the only one for its
  // tax.
  EXPECT_EQ(read({{"taxLedgers", {{"igst@18", {{"name", "A"}}}}}}).manualTaxLedger(QStringLiteral("igst")), std::nullopt);

  // The rule is an optional minus, digits, and a point only with digits on both sides. No plus
  // sign, grouping, exponent or bare number is taken. The last refused text is a digit outside
  // ASCII, so a test built on QChar::isDigit would wrongly let it in.
  for (const char* decimal : {"0", "-12", "12.50"}) EXPECT_TRUE(VoucherUnderstanding::isDecimalText(decimal)) << decimal;
  for (const Json& no : {Json("+1"), Json("1,000"), Json(".5"), Json("1e3"), Json("1."), Json(""), Json(5), Json("١")})
    EXPECT_FALSE(VoucherUnderstanding::isDecimalText(no)) << no.dump();
}

TEST(ReplyModelCases, ManualCards) {
  const Json totals = {{"taxable", "100.00"}, {"cgst", "9.00"}, {"sgst", "9.00"}, {"igst", "0.00"}, {"gross", "118.00"}};
  const VoucherUnderstanding q = read({{"quote", {{"totals", totals}}}});
  // Copied from the totals themselves, so the first comparison is between identical texts and the
  // later change to one key is the only difference.
  std::map<QString, QString> typed;
  for (auto it = totals.begin(); it != totals.end(); ++it) typed[json::toQString(it.key())] = json::toQString(it.value());
  EXPECT_TRUE(q.manualInvoiceAmountsMatch(typed));
  // The comparison is by text and not by value: "100" equals "100.00" as a number but does not
  // match it here.
  typed[QStringLiteral("taxable")] = QStringLiteral("100");
  EXPECT_FALSE(q.manualInvoiceAmountsMatch(typed));
  // With no quote in the reply and nothing typed there is nothing to differ, which counts as a
  // match.
  EXPECT_TRUE(read({}).manualInvoiceAmountsMatch({}));

  // Quantities are found by the item's guid and not by position. Item 2 has guid S2 and so gets q
  // 2, although that row is second in the quantities; the line in between is an account and has no
  // row.
  const VoucherUnderstanding items = read(
      {{"items", Json::array({{{"item", {{"guid", "S1"}}}}, {{"account", true}}, {{"item", {{"guid", "S2"}}}}})},
       {"review", {{"quantities", Json::array({{{"itemGuid", "S1"}, {"q", 1}}, {{"itemGuid", "S2"}, {"q", 2}}})}}}});
  EXPECT_EQ(items.manualQuantityForItem(2)["q"], 2);
  EXPECT_EQ(items.manualQuantityForItem(0)["q"], 1);
  EXPECT_TRUE(items.manualQuantityForItem(1).empty());
  // An index past the end or below zero gives an empty object, so callers need not check the range
  // first but must expect an empty result.
  EXPECT_TRUE(items.manualQuantityForItem(3).empty());
  EXPECT_TRUE(items.manualQuantityForItem(-1).empty());
  const VoucherUnderstanding noGuids = read({{"items", Json::array({Json::object()})},
                                             {"review", {{"quantities", Json::array({{{"q", 7}}})}}}});
  EXPECT_EQ(noGuids.manualQuantityForItem(0)["q"], 7);  // both absent count as equal

  // One ledger stands on both sides, so the guid alone does not settle which bills are meant. The
  // text among the entries is passed over without an error.
  const VoucherUnderstanding bills = read(
      {{"payload",
        {{"entries", Json::array({{{"ledger_guid", "L1"}, {"is_debit", true}, {"bill_allocations", Json::array({{{"n", 1}}, 2})}},
                                  {{"ledger_guid", "L1"}, {"is_debit", false}, {"bill_allocations", Json::array({{{"n", 2}}})}},
                                  "x"})}}}});
  EXPECT_EQ(bills.manualBillsForLedger(QStringLiteral("L1")).size(), 2u);
  // Passing false picks the credit entry, whose list starts with n 2; the debit entry's starts
  // with n 1.
  EXPECT_EQ(bills.manualBillsForLedger(QStringLiteral("L1"), false).at(0)["n"], 2);
  EXPECT_TRUE(bills.manualBillsForLedger(std::nullopt).empty());
}

TEST(ReplyModelCases, ThePostableVerdict) {
  EXPECT_TRUE(VoucherUnderstanding::fromJson(postableReply(), kCo).postable());
  // Each case starts from a fresh postable reply, so changes never add up and a refusal belongs to
  // its own row.
  const auto with = [](const std::function<void(Json&)>& change) {
    Json d = postableReply();
    change(d);
    return VoucherUnderstanding::fromJson(d, kCo).postable();
  };
  // Every row breaks one rule. The question row sends no mandatory key, so a question blocks
  // posting unless it is marked as optional. Side must be "debit" in lower case, and a total sent
  // as the number 100 is refused because it is not text.
  const struct {
    const char* what;
    std::function<void(Json&)> change;
  } refusals[] = {
      {"status ask", [](Json& d) { d["status"] = "ask"; }},
      {"postable as text", [](Json& d) { d["postable"] = "true"; }},
      {"a mandatory question", [](Json& d) { d["questions"] = Json::array({{{"id", "party"}, {"question", "Who?"}}}); }},
      {"side Debit", [](Json& d) { d["review"]["ledgerLines"][0]["side"] = "Debit"; }},
      {"amount with a comma", [](Json& d) { d["review"]["ledgerLines"][0]["amount"] = "1,000.00"; }},
      {"blank ledger", [](Json& d) { d["review"]["ledgerLines"][1]["ledgerGuid"] = "  "; }},
      {"no name", [](Json& d) { d["review"]["ledgerLines"][1].erase("name"); }},
      {"unbalanced", [](Json& d) { d["review"]["balanced"] = false; }},
      {"total not decimal", [](Json& d) { d["review"]["creditTotal"] = 100; }},
      {"no lines", [](Json& d) { d["review"]["ledgerLines"] = Json::array(); }},
      {"no entries", [](Json& d) { d["payload"]["entries"] = Json::array(); }},
  };
  for (const auto& r : refusals) EXPECT_FALSE(with(r.change)) << r.what;
  // The counterpart of the question row above: marked mandatory false, the question stays open and
  // the reply can still be posted.
  EXPECT_TRUE(with([](Json& d) {
    d["questions"] = Json::array({{{"id", "note"}, {"question", "Anything?"}, {"mandatory", false}}});
  }));
  EXPECT_TRUE(with([](Json& d) { d["review"]["ledgerLines"][0]["ledgerGuid"] = 12; }));  // a number turned to text
}

TEST(ReplyModelCases, LinkedEntries) {
  const Json entry = postableReply();
  // The outer reply has neither payload nor review, so its verdict can only come from the two
  // entries inside it.
  Json two = base({{"postable", true}, {"linkedAs", "split"}, {"entries", Json::array({entry, entry})}});
  const VoucherUnderstanding u = VoucherUnderstanding::fromJson(two, kCo);
  ASSERT_EQ(u.linked().size(), 2u);
  EXPECT_TRUE(u.postable());  // decided by the linked ones: this reply has no payload of its own

  Json oneNotObject = two;
  // The unreadable entry is missing from linked, which then looks like one good entry. The verdict
  // still refuses the whole, so half of a linked pair is never posted; callers must ask postable
  // and not judge by linked alone.
  oneNotObject["entries"][1] = "not an entry";
  const VoucherUnderstanding broken = VoucherUnderstanding::fromJson(oneNotObject, kCo);
  EXPECT_EQ(broken.linked().size(), 1u);
  EXPECT_FALSE(broken.postable());

  Json elsewhere = two;
  elsewhere["entries"][1]["companyGuid"] = "CO-2";  // an element's own company wins
  // An element for another company does not make fromJson throw as it would for the outer reply.
  // It is kept with its own company, and the verdict does the refusing.
  EXPECT_EQ(VoucherUnderstanding::fromJson(elsewhere, kCo).linked()[1].data()["companyGuid"], "CO-2");
  EXPECT_FALSE(VoucherUnderstanding::fromJson(elsewhere, kCo).postable());

  // A single entry is not a linked set, even with linkedAs present, so linked is empty and the
  // outer reply is judged like any other.
  Json single = postableReply();
  single["linkedAs"] = "split";
  single["entries"] = Json::array({entry});
  const VoucherUnderstanding one = VoucherUnderstanding::fromJson(single, kCo);
  EXPECT_TRUE(one.linked().empty());
  EXPECT_TRUE(one.postable());  // rule 5 on its own payload and review
  // Entries count as linked only together with linkedAs; without it the two are ignored.
  Json noAs = two;
  noAs.erase("linkedAs");
  EXPECT_TRUE(VoucherUnderstanding::fromJson(noAs, kCo).linked().empty());
}

TEST(ReplyModelCases, Questions) {
  // Of four elements two survive: the one whose question is a number and the bare text are dropped
  // without an error. The last carries options that mix texts and numbers to show how each is
  // read.
  const VoucherUnderstanding u = read(
      {{"questions",
        Json::array({{{"id", "a"}, {"question", "A?"}, {"mandatory", false}},
                     {{"id", "skip"}, {"question", 5}},
                     "not a question",
                     {{"id", "voucherType"},
                      {"question", "Which type?"},
                      {"mandatory", "false"},
                      {"free", {{"keyboard", "text"}}},
                      {"options",
                       Json::array({{{"value", "G1"}, {"label", "Receipt"}, {"detail", "last used for Ravi"}},
                                    {{"value", 2}, {"label", "Cash Receipt"}, {"detail", "last used for Ravi"}, {"bill", "118.00"}, {"taxable", "100.00"}},
                                    {{"value", "G3"}, {"label", "C"}, {"detail", ""}, {"taxable", 100}, {"books", true}}})}}})}});
  const std::vector<VoucherQuestion> qs = u.questions();
  ASSERT_EQ(qs.size(), 2u);
  EXPECT_FALSE(qs[0].mandatory);
  EXPECT_TRUE(qs[1].mandatory);  // the text "false" does not count
  // The question to ask is the first mandatory one, so the optional one ahead of it is passed
  // over.
  EXPECT_EQ(u.question()->id, QStringLiteral("voucherType"));
  // Checked with ASSERT because free returns a pointer that is null when the question has no such
  // object, and the next line dereferences it.
  ASSERT_NE(qs[1].free(), nullptr);
  EXPECT_EQ((*qs[1].free())["keyboard"], "text");
  const auto& o = qs[1].options;
  ASSERT_EQ(o.size(), 3u);
  EXPECT_TRUE(o[0].books);   // the books rule holds for the first option only
  // This option has the same detail as the first and, like it, sends no books flag, yet only the
  // first is marked. The third is marked because it sends the flag itself.
  EXPECT_FALSE(o[1].books);
  EXPECT_TRUE(o[2].books);
  EXPECT_EQ(o[1].value, QStringLiteral("2"));
  // With both bill and taxable sent, bill wins and sets the caption to match, so 118.00 is shown
  // and not 100.00.
  EXPECT_EQ(o[1].figure, QStringLiteral("118.00"));
  EXPECT_EQ(o[1].figureCaption, QStringLiteral("Bill total"));
  // Only taxable is sent here, as a number; it becomes the text 100 and takes the other caption.
  EXPECT_EQ(o[2].figure, QStringLiteral("100"));
  EXPECT_EQ(o[2].figureCaption, QStringLiteral("Before GST"));
  // Empty detail text is the same as none, so nothing blank needs to be drawn under the option.
  EXPECT_EQ(o[2].detail, std::nullopt);
  EXPECT_EQ(o[0].figure, std::nullopt);
  EXPECT_EQ(o[0].figureCaption, std::nullopt);

  // Dereferences the result directly, so each list given to it must hold at least one readable
  // question.
  const auto first = [](Json list) { return read({{"questions", std::move(list)}}).question()->id.toStdString(); };
  // A is optional, B and C are mandatory, so B is asked; mandatory beats order, and order decides
  // between equals.
  EXPECT_EQ(first(Json::array({{{"id", "A"}, {"question", "?"}, {"mandatory", false}}, {{"id", "B"}, {"question", "?"}},
                               {{"id", "C"}, {"question", "?"}}})),
            "B");
  // With nothing mandatory the first optional question is asked.
  EXPECT_EQ(first(Json::array({{{"id", "A"}, {"question", "?"}, {"mandatory", false}},
                               {{"id", "B"}, {"question", "?"}, {"mandatory", false}}})),
            "A");
  EXPECT_EQ(read({}).question(), std::nullopt);

  // Once an element is accepted as a question, its parts are strict: a wrong option, free or
  // detail throws, where a wrong element as a whole is only skipped.
  EXPECT_THROW(read({{"questions", Json::array({{{"id", "a"}, {"question", "?"}, {"options", Json::array({1})}}})}}).questions(),
               FormatError);
  EXPECT_THROW(read({{"questions", Json::array({{{"id", "a"}, {"question", "?"}, {"free", "x"}}})}}).questions(), FormatError);
  EXPECT_THROW(read({{"questions", Json::array({{{"id", "a"}, {"question", "?"}, {"detail", 3}}})}}).questions(), FormatError);
}

TEST(ReplyModelCases, BaseIdAndSearchKind) {
  // One leading "then." is removed, and only one: then.then.party becomes then.party, which
  // matches no kind. Numbered ids need digits alone after the prefix, so line.3 searches ledgers
  // while line.x and acct.1.2 search nothing. Other dots, as in contra.to, belong to the id.
  const struct {
    const char* id;
    const char* base;
    std::optional<const char*> kind;
  } cases[] = {
      {"then.party", "party", "ledger"},       {"cashBank", "cashBank", "ledger"},
      {"ledger.round", "ledger.round", "ledger"}, {"contra.to", "contra.to", "ledger"},
      {"acct.12", "acct.12", "ledger"},         {"jv.0", "jv.0", "ledger"},
      {"line.3", "line.3", "ledger"},           {"line.x", "line.x", std::nullopt},
      {"item.3", "item.3", "stockItem"},        {"item.x", "item.x", std::nullopt},
      {"then.godown", "godown", "godown"},      {"then.then.party", "then.party", std::nullopt},
      {"amount", "amount", std::nullopt},       {"acct.1.2", "acct.1.2", std::nullopt},
  };
  for (const auto& c : cases) {
    VoucherQuestion q;
    q.id = QString::fromLatin1(c.id);
    EXPECT_EQ(q.baseId(), QString::fromLatin1(c.base)) << c.id;
    // The expected kind is turned into QString so that texts and not pointers are compared; an
    // empty optional means there is nothing to search.
    EXPECT_EQ(q.searchKind(), c.kind ? std::optional<QString>(QString::fromLatin1(*c.kind)) : std::nullopt) << c.id;
  }
}

TEST(ReplyModelCases, DetailCategoriesAndPlaces) {
  // The narration holds the date in day-first form and the vehicle number, while the values hold
  // 2024-03-05 and a padded MH12. The five fields then each reach a different outcome when their
  // place is worked out.
  const VoucherUnderstanding u = read(
      {{"payload", {{"narration", "Dispatched 05-03-2024 by lorry MH12"}}},
       {"detailCategories",
        Json::array({"skip",
                     {{"key", "dispatch"},
                      {"ask", "  Any dispatch?  "},
                      {"rare", "true"},
                      {"fields",
                       Json::array({{{"key", "date"}, {"sent", false}},
                                    {{"key", "vehicle"}, {"sent", false}, {"label", "Vehicle"}, {"goes", "master"}},
                                    {{"key", "doc"}, {"keyboard", "number"}, {"choices", Json::array({"a", 1})}, {"say", " "}},
                                    {{"key", "other"}, {"sent", false}},
                                    {{"key", "where"}, {"sent", false}},
                                    5})}}})},
       {"details",
        {{"values", {{"dispatch", {{"date", "2024-03-05"}, {"vehicle", " MH12 "}, {"doc", "77"}, {"other", "x9"}, {"where", ""}}}}},
         {"where", {{"dispatch.doc", ""}, {"dispatch.other", "tally"}}},
         {"source", {{"dispatch.date", "on 5 March"}}}}}});
  const auto cats = u.detailCategories();
  ASSERT_EQ(cats.size(), 1u);
  const VoucherDetailCategory& c = cats[0];
  // No title is sent, so the key stands in for it, as it does below for the label of a field
  // without one.
  EXPECT_EQ(c.title, QStringLiteral("dispatch"));
  EXPECT_EQ(c.ask, QStringLiteral("Any dispatch?"));
  // The text "true" does not count as the flag, just as "false" does not for a question.
  EXPECT_FALSE(c.rare);
  ASSERT_EQ(c.fields.size(), 5u);
  EXPECT_EQ(c.fields[0].label, QStringLiteral("date"));
  EXPECT_EQ(c.fields[2].keyboard, QStringLiteral("number"));
  // A number among the choices becomes text, unlike in notes, where it would fail the list.
  EXPECT_EQ(c.fields[2].choices, QStringList({QStringLiteral("a"), QStringLiteral("1")}));
  EXPECT_EQ(c.fields[2].say, std::nullopt);
  EXPECT_EQ(c.fields[0].keyboard, QStringLiteral("text"));

  EXPECT_EQ(u.detail(QStringLiteral("dispatch"), QStringLiteral("vehicle")), QStringLiteral("MH12"));
  // A blank value reads as absent, so a field cleared to "" looks the same as one never filled.
  EXPECT_EQ(u.detail(QStringLiteral("dispatch"), QStringLiteral("where")), std::nullopt);
  EXPECT_EQ(u.detail(QStringLiteral("nothing"), QStringLiteral("x")), std::nullopt);
  EXPECT_EQ(u.detailSource(QStringLiteral("dispatch"), QStringLiteral("date")), QStringLiteral("on 5 March"));
  const auto place = [&](int i) { return u.detailPlace(c, c.fields[size_t(i)]).toStdString(); };
  EXPECT_EQ(place(0), "narration");  // 2024-03-05 written as 05-03-2024
  EXPECT_EQ(place(1), "narration");  // its value stands in the narration, before where it "goes"
  EXPECT_EQ(place(2), "tally");      // sent; the empty "where" is ignored
  EXPECT_EQ(place(3), "tally");      // "where" wins over not being sent
  EXPECT_EQ(place(4), "velmora");
  // The key is changed so that no value and no recorded place can be found; only then does the
  // field's own goes decide.
  VoucherDetailField goes = c.fields[1];
  goes.key = QStringLiteral("unknown");
  EXPECT_EQ(u.detailPlace(c, goes), QStringLiteral("master"));

  // The value stands in the narration here too, but the field is not marked as unsent, so the
  // narration is not considered. Only unsent fields are looked for there.
  const VoucherUnderstanding sentInNarration = read({{"payload", {{"narration", "MH12"}}},
                                                     {"details", {{"values", {{"d", {{"v", "MH12"}}}}}}}});
  VoucherDetailCategory d;
  d.key = QStringLiteral("d");
  VoucherDetailField v;
  v.key = QStringLiteral("v");
  EXPECT_EQ(sentInNarration.detailPlace(d, v), QStringLiteral("tally"));
  // A missing category gives none, but a container of the wrong kind, either values or one
  // category in it, throws.
  EXPECT_THROW(read({{"details", {{"values", "x"}}}}).detail(QStringLiteral("d"), QStringLiteral("v")), FormatError);
  EXPECT_THROW(read({{"details", {{"values", {{"d", 5}}}}}}).detail(QStringLiteral("d"), QStringLiteral("v")), FormatError);
}

}  // namespace reply_model_test
