// The details section of the prompt over scripted readings: the category summaries and display forms, the
// details card with its rows and add buttons, the detail sheet's answers, the before-posting strip with its
// date offer, and details added after queueing with their record in the preferences store.
#include "screens/mobile/voucher_prompt/prompt_after.h"
#include "screens/mobile/voucher_prompt/prompt_details.h"
#include "screens/mobile/voucher_prompt/prompt_sheets.h"
#include "platform/secure_store.h"
#include "utils/secure_storage.h"
#include "services/voucher_voice_input/voucher_voice_input.h"
#include "tests/voucher_prompt_screen/prompt_fixture.h"
#include "tests/voucher_voice_input/scripted_recogniser.h"

#include "core/json.h"

namespace detail_section_cases {

using namespace prompt_fixture;

// The no-break space that holds short phrases together. Expected texts spell it out, since a plain
// space in its place looks the same on screen but fails the comparison.
const QChar kNb(0x00A0);

// Returns a copy, so the result stays valid when the rows come straight from a temporary, as in
// rowOf(rows(), key). A missing key gives nullopt, which tests use to show that a row is gone.
std::optional<PromptEntryRow> rowOf(const std::vector<PromptEntryRow>& rows, const QString& key) {
  for (const auto& r : rows)
    if (r.key == key) return r;
  return std::nullopt;
}

// Keeps the order of the rows, so comparing with a list checks the layout of a card as well as its
// contents.
QStringList keysOf(const std::vector<PromptEntryRow>& rows, const QString& card) {
  QStringList out;
  for (const auto& r : rows)
    if (r.card == card) out << r.key;
  return out;
}

// The labels of the buttons of one row, by key.
QStringList buttonKeys(const std::optional<PromptEntryRow>& row) {
  QStringList out;
  if (row)
    for (const QVariant& b : row->buttons) out << b.toMap().value(QStringLiteral("key")).toString();
  return out;
}

// A missing row and a missing button both give an empty string, so a comparison with a real label
// fails cleanly instead of dereferencing nothing.
QString buttonLabel(const std::optional<PromptEntryRow>& row, const QString& key) {
  if (row)
    for (const QVariant& b : row->buttons)
      if (b.toMap().value(QStringLiteral("key")).toString() == key) return b.toMap().value(QStringLiteral("label")).toString();
  return {};
}

// A field given a destination in `goes` is also marked as not sent. Without one, neither key is
// written.
Json field(const char* key, const char* label, const char* keyboard = "text", const char* goes = nullptr) {
  Json f = {{"key", key}, {"label", label}, {"keyboard", keyboard}};
  if (goes) {
    f["goes"] = goes;
    f["sent"] = false;
  }
  return f;
}

// The keys of `extra` are copied in last, so they can add "field", "ask", "suggest" or "rare", and
// would replace a key set above if they shared its name.
Json category(const char* key, const char* title, Json fields, Json extra = Json::object()) {
  Json c = {{"key", key}, {"title", title}, {"fields", fields}};
  for (auto it = extra.begin(); it != extra.end(); ++it) c[it.key()] = it.value();
  return c;
}

// A reading with the given categories and values (and where and source of them).
Json withDetails(Json r, Json categories, Json values = Json::object(), Json where = Json::object(),
                 Json source = Json::object()) {
  // The details are replaced whole, but the date is filled in only when the reading has none. A
  // test that needs another entry date must set it before calling this.
  r["detailCategories"] = categories;
  r["details"] = {{"values", values}, {"where", where}, {"source", source}};
  if (!r.contains("date")) r["date"] = {{"iso", "2026-03-30"}};
  return r;
}

VoucherUnderstanding readingOf(const Json& r) { return VoucherUnderstanding::fromJson(r, kCompany); }

// A category with a question: "field" names the main field that the answer goes to, and "ask" is
// the wording shown.
Json dispatch() {
  return category("dispatch", "Dispatch", Json::array({field("lrNo", "LR no."), field("lrDate", "LR date", "date")}),
                  {{"field", "lrNo"}, {"ask", "LR number?"}});
}

// A payment whose instrument date has no value, so summaries show just the type and the number.
// The type value decides how both are worded.
Json bank(const char* type, const char* no) {
  return withDetails(reply("ready", {{"kind", "Payment"}}),
                     Json::array({category("bank", "Cheque or transfer",
                                           Json::array({field("transactionType", "Type"), field("instrumentNo", "Instrument no."),
                                                        field("instrumentDate", "Instrument date", "date")}))}),
                     {{"bank", {{"transactionType", type}, {"instrumentNo", no}}}});
}

// Drives the whole prompt with readings that echo the answers sent to them, so a test can save a
// detail and then look at the rows built from the next reading.
class DetailSummaryCases : public PromptState {
 protected:
  // Each reading answers with `base`, the answers' detail values put in.
  Json base;
  // Each reply starts from a fresh copy of `base`, so an answer shows up only in replies to
  // requests that carry it. The lambda captures `this` and reads `base` when called, so calling
  // serve() again changes later replies.
  void serve(Json r) {
    base = std::move(r);
    reading.answer = [this](const Request& q) {
      Json out = base;
      for (auto it = q.params["answers"].begin(); it != q.params["answers"].end(); ++it) {
        const QStringList parts = QString::fromStdString(it.key()).split(QLatin1Char('.'));
        // An id such as "detail.order.orderNo" splits into three parts and sets
        // values.order.orderNo. Ids with another number of parts, such as those starting with
        // "then.", are ignored here.
        if (parts.size() == 3 && parts[0] == QLatin1String("detail"))
          out["details"]["values"][parts[1].toStdString()][parts[2].toStdString()] = it.value();
        if (it.key() == "date") out["date"]["iso"] = it.value();
      }
      return out;
    };
  }
  std::vector<PromptEntryRow> rows() { return state->entryView()->entryRows(); }
  bool sheetOpen() { return waitUntil([&] { return state->sheets()->detail()->isOpen(); }, 2000); }
  // Waits for the count and for the state to be idle. The count alone could be reached while the
  // reply is still being applied, and rows read then would be the old ones. `n` is a total since
  // the start of the test, so callers add to a count taken beforehand.
  bool readsNow(size_t n) { return waitUntil([&] { return reading.reads().size() >= n && !state->busy(); }, 3000); }
  // Both callbacks acknowledge as queued under the reading's own remoteIdUsed, one for each entry.
  // The coroutines take their readings by value, which keeps them alive in the coroutine frame.
  std::shared_ptr<VoucherPromptOpening> queueing() {
    auto o = opening();
    o->onSendEntries = [](std::vector<VoucherUnderstanding> rs) -> QCoro::Task<PromptQueueAcknowledgement> {
      PromptQueueAcknowledgement a;
      for (const auto& r : rs) a.emplace_back(json::textOf(r.data(), "remoteIdUsed"), PromptQueueStatus::queued);
      co_return a;
    };
    o->onPost = [](VoucherUnderstanding r) -> QCoro::Task<PromptQueueAcknowledgement> {
      PromptQueueAcknowledgement a;
      a.emplace_back(json::textOf(r.data(), "remoteIdUsed"), PromptQueueStatus::queued);
      co_return a;
    };
    return o;
  }
  // Posts a prepared entry while its details are still unanswered and ends on the After stage. The
  // reading must have open "dispatch" and "eway" questions, in that order. A failed ASSERT leaves
  // only this helper, and the calling test carries on.
  void queueWithout() {
    state->setShown(true);
    settle();
    state->post();
    ASSERT_TRUE(waitUntil([&] { return state->sheets()->postOpen(); }, 2000));
    EXPECT_EQ(state->sheets()->postCheck().worthKeys, (QStringList{"dispatch", "eway"}));
    pass(200ms);
    state->sheets()->postAction(QStringLiteral("post"));
    ASSERT_TRUE(waitUntil([&] { return state->stage() == VoucherPromptScreenState::Stage::After; }, 2000));
  }
};

// The summaries, the short names and the display forms, as tables.
TEST_F(DetailSummaryCases, SummariesAndForms) {
  // The last argument is the current year, fixed at 2026 so that the results do not depend on the
  // day the test runs.
  const auto summary = [](const Json& r, int i = 0) {
    const VoucherUnderstanding u = readingOf(r);
    return PromptEntry::detailSummary(u, u.detailCategories().at(i), 2026);
  };
  // The number is kept as text, so its leading zeros survive. At 17 characters the phrase is too
  // long to be held together and keeps its plain spaces.
  EXPECT_EQ(summary(bank("Cheque", "000123")), QStringLiteral("Cheque no. 000123")) << "the type itself is not shown";
  // "Online transfer" has 15 characters and keeps a plain space, while "UTR 998877" has 10 and is
  // held together. The dot is tied to the phrase before it, so a line can break only after the
  // dot.
  EXPECT_EQ(summary(bank("e-Fund Transfer", "998877")),
            QStringLiteral("Online transfer") + kNb + QStringLiteral("· UTR") + kNb + QStringLiteral("998877"))
      << "a phrase over 14 code units may wrap";
  EXPECT_EQ(summary(bank("Others", "A1")),
            QStringLiteral("Other") + kNb + QStringLiteral("· No.") + kNb + QStringLiteral("A1"));

  const Json billTo = category("billTo", "Bill to", Json::array({field("placeOfSupply", "Place of supply")}));
  Json note = withDetails(reply("ready", {{"kind", "Debit Note"}, {"companyState", "Maharashtra"}}), Json::array({billTo}),
                          {{"billTo", {{"placeOfSupply", "Maharashtra"}}}});
  // The place of supply equals the company's state, which makes it local. A debit note counts as a
  // purchase and a sales entry as a sale. "local purchase" is exactly 14 characters, the longest
  // phrase still held together.
  EXPECT_EQ(summary(note), QStringLiteral("local") + kNb + QStringLiteral("purchase"));
  note["kind"] = "Sales";
  EXPECT_EQ(summary(note), QStringLiteral("local") + kNb + QStringLiteral("sale"));
  note["details"]["values"]["billTo"]["placeOfSupply"] = "Kerala";
  // Another state than the company's is named. "supply to Kerala" has 16 characters and may wrap,
  // while "supply to Goa" below has 13 and is held together.
  EXPECT_EQ(summary(note), QStringLiteral("supply to Kerala"));
  note["details"]["values"]["billTo"]["placeOfSupply"] = "Goa";
  EXPECT_EQ(summary(note), QStringLiteral("supply") + kNb + QStringLiteral("to") + kNb + QStringLiteral("Goa"));

  const Json eway = category("eway", "E-way bill", Json::array({field("billNo", "E-way bill no.")}));
  // Twelve digits are shown in groups of four. The groups are held to each other, but the whole
  // phrase is over 14 characters, so the space after "No." stays plain.
  EXPECT_EQ(summary(withDetails(reply("ready"), Json::array({eway}), {{"eway", {{"billNo", "123456789012"}}}})),
            QStringLiteral("No. 1234") + kNb + QStringLiteral("5678") + kNb + QStringLiteral("9012"));
  EXPECT_EQ(summary(withDetails(reply("ready"), Json::array({eway}), {{"eway", {{"billNo", "12345678901"}}}})),
            QStringLiteral("No. 12345678901")) << "eleven digits as typed";

  // Dispatch: short phrases held together, the day without this year, the bill-date marker.
  const Json d = withDetails(reply("ready"), Json::array({dispatch()}), {{"dispatch", {{"lrNo", "88213"}, {"lrDate", "2026-03-02"}}}},
                             {}, {{"dispatch.lrDate", "bill date"}});
  // The date phrase is too long to be held as a whole, yet "2 Mar" and "(bill date)" inside it
  // must not be split. The marker comes from the source given for dispatch.lrDate.
  EXPECT_EQ(summary(d), QStringLiteral("LR") + kNb + QStringLiteral("88213") + kNb + QStringLiteral("· LR date 2") + kNb +
                            QStringLiteral("Mar (bill") + kNb + QStringLiteral("date)"));

  EXPECT_EQ(prompt_details::ewayNo(QStringLiteral("123456789012")).count(kNb), 2);
  // Twelve characters are not enough: one letter among them and the text is returned untouched.
  EXPECT_EQ(prompt_details::ewayNo(QStringLiteral("12345678901a")), QStringLiteral("12345678901a"));
  // Only the year-month-day form is read as a date, and its year is shown because 2025 is not the
  // given 2026. Text in another form comes back as it was typed.
  EXPECT_EQ(prompt_details::showAny(QStringLiteral("2025-03-05"), 2026), QStringLiteral("5") + kNb + QStringLiteral("Mar") + kNb + QStringLiteral("2025"));
  EXPECT_EQ(prompt_details::showAny(QStringLiteral("5-3-2025"), 2026), QStringLiteral("5-3-2025"));

  // Names in notes and in "Optional details".
  const VoucherUnderstanding cheque = readingOf(bank("Cheque", "1"));
  const VoucherDetailCategory bc = cheque.detailCategories().at(0);
  // The same field is named after the transaction type in the reading: a "Cheque" makes it "cheque
  // no.", an "e-Fund Transfer" makes it "UTR".
  EXPECT_EQ(prompt_details::shortName(cheque, bc, bc.fields[1]), QStringLiteral("cheque no."));
  EXPECT_EQ(prompt_details::shortName(cheque, bc, bc.fields[2]), QStringLiteral("cheque date"));
  const VoucherUnderstanding transfer = readingOf(bank("e-Fund Transfer", "1"));
  // `bc` was taken from the cheque reading, yet the transfer wording comes out. The type is looked
  // up in the reading passed first, not in the category.
  EXPECT_EQ(prompt_details::shortName(transfer, bc, bc.fields[1]), QStringLiteral("UTR"));
  EXPECT_EQ(prompt_details::shortName(transfer, bc, bc.fields[2]), QStringLiteral("transfer date"));
  VoucherDetailCategory named;
  named.key = QStringLiteral("dispatch");
  named.title = QStringLiteral("Dispatch");
  VoucherDetailField lr;
  lr.key = QStringLiteral("lrNo");
  lr.label = QStringLiteral("LR Number Of Transport");
  named.fields = {lr};
  named.field = QStringLiteral("lrNo");
  // The label says "LR Number Of Transport", but this field has a short name of its own that takes
  // precedence over the label.
  EXPECT_EQ(prompt_details::shortName(transfer, named, lr), QStringLiteral("LR no."));
  named.ask = QStringLiteral("LR number?");
  // A short question serves as the name once its question mark is dropped. It is put in lower case
  // throughout, so "LR" becomes "lr".
  EXPECT_EQ(prompt_details::itemName(named), QStringLiteral("lr number"));
  named.ask = QStringLiteral("What is the LR number?");
  // The name now comes from the label of the main field, and here the capitals of "LR" are kept
  // while the other words are lowered.
  EXPECT_EQ(prompt_details::itemName(named), QStringLiteral("LR number of transport")) << "five words: the field's name";
  named.field.reset();
  // With no main field to fall back on and a question still too long, the category's title is
  // used, in lower case.
  EXPECT_EQ(prompt_details::itemName(named), QStringLiteral("dispatch"));
}


TEST_F(DetailSummaryCases, DetailsCardRowsAndButtons) {
  make();
  // Only the supplier's bill, not passed: it has its row on the bill card, and no details card shows.
  Json bill = readySale();
  bill["kind"] = "Purchase";
  // This category has neither a value nor a question, so nothing but its special handling on a
  // purchase keeps it off the details card.
  serve(withDetails(bill, Json::array({category("supplierBill", "Supplier's bill",
                                                Json::array({field("billNo", "Bill no."), field("billDate", "Bill date", "date")}))})));
  ASSERT_TRUE(prepare(QStringLiteral("bought 20 tin oil from mehta")));
  EXPECT_TRUE(keysOf(rows(), QStringLiteral("detailsCard")).isEmpty());

  // A filled dispatch, an order with a date kept only here from the entry date, a narration and two rare ones.
  const Json order = category("order", "Order", Json::array({field("orderNo", "Order no."), field("orderDate", "Order date", "date")}));
  // The fourth argument marks the field as one that is not sent on, which is what puts the
  // bracketed remark on its add button further down.
  const Json note = category("note", "Note for us", Json::array({field("text", "Note", "text", "velmora")}));
  const Json exportC = category("export", "Export", Json::array({field("portCode", "Port")}), {{"rare", true}});
  const Json einv = category("einvoice", "E-invoice", Json::array({field("irn", "IRN")}), {{"rare", true}});
  Json sale = readySale();
  // The narration's text comes from the payload, not from the detail values, and is padded to show
  // that the row trims it.
  sale["payload"]["narration"] = "  20 tins to Mehta  ";
  // lrDate is marked as kept only here, lrNo is not, so the dispatch row's note names just the
  // date. The order date is also marked as copied from the entry date, which is why it does not
  // count as filled.
  serve(withDetails(sale,
                    Json::array({dispatch(), order, note, category("narration", "Narr", Json::array({field("text", "Narration")})),
                                 exportC, einv}),
                    {{"dispatch", {{"lrNo", "88213"}, {"lrDate", "2026-03-02"}}}, {"order", {{"orderDate", "2026-03-30"}}}},
                    {{"dispatch.lrDate", "velmora"}, {"order.orderDate", "velmora"}},
                    {{"order.orderDate", "entry date"}}));
  ASSERT_TRUE(prepare(QStringLiteral("sold 20 tin oil to mehta")));
  auto r = rows();
  // The order matters: filled categories first, then the narration behind its divider, then the
  // lead line with the add buttons, and the rare categories last.
  EXPECT_EQ(keysOf(r, QStringLiteral("detailsCard")),
            (QStringList{"details.head", "detail.dispatch", "details.divider.narration", "detail.narration", "details.lead",
                         "details.add", "details.moreRow"}));
  EXPECT_EQ(rowOf(r, QStringLiteral("details.head"))->text, QStringLiteral("DETAILS (OPTIONAL)"));
  EXPECT_EQ(rowOf(r, QStringLiteral("detail.dispatch"))->note, QStringLiteral("Saved in Velmora only: LR date"));
  EXPECT_EQ(rowOf(r, QStringLiteral("detail.narration"))->text, QStringLiteral("Narration"));
  // The outer spaces of the payload text are gone.
  EXPECT_EQ(rowOf(r, QStringLiteral("detail.narration"))->sub, QStringLiteral("20 tins to Mehta"));
  EXPECT_EQ(rowOf(r, QStringLiteral("details.lead"))->text, QStringLiteral("More details you can add"));
  // The order's only value is the entry date kept here: not filled, so offered to add.
  EXPECT_EQ(buttonKeys(rowOf(r, QStringLiteral("details.add"))), (QStringList{"detail.add.order", "detail.add.note"}));
  EXPECT_EQ(buttonLabel(rowOf(r, QStringLiteral("details.add")), QStringLiteral("detail.add.note")),
            QStringLiteral("Note for us (not sent to Tally)"));
  // The rare categories are named by their titles, in the order of the reading.
  EXPECT_EQ(buttonLabel(rowOf(r, QStringLiteral("details.moreRow")), QStringLiteral("detail.more")),
            QStringLiteral("More: Export, E-invoice"));
  // The dispatch category has a question: it is in the strip, not among the add buttons.
  EXPECT_TRUE(rowOf(r, QStringLiteral("strip.dispatch")).has_value());

  state->entryView()->tapButton(QStringLiteral("detail.more"));
  r = rows();
  EXPECT_FALSE(rowOf(r, QStringLiteral("details.moreRow")).has_value()) << "the more button goes away";
  // The rare categories are appended after the ordinary ones, so the buttons already on screen
  // keep their places.
  EXPECT_EQ(buttonKeys(rowOf(r, QStringLiteral("details.add"))),
            (QStringList{"detail.add.order", "detail.add.note", "detail.add.export", "detail.add.einvoice"}));

  // The only rare category an export on a sale, or on a purchase; no rows above: the other lead line.
  const auto moreOf = [&](const char* kind) {
    // Builds a reading whose single category is the rare export one, since the special wording is
    // used only when nothing else stands behind the button.
    Json s = readySale();
    s["kind"] = kind;
    return prompt_details::moreLabel(readingOf(withDetails(s, Json::array({exportC}))),
                                     readingOf(withDetails(s, Json::array({exportC}))).detailCategories());
  };
  EXPECT_EQ(moreOf("Sales"), QStringLiteral("Sale outside India"));
  // A debit note is worded as a purchase here too, as in the place of supply summary.
  EXPECT_EQ(moreOf("Debit Note"), QStringLiteral("Purchase from outside India"));
  state->newEntry();
  serve(withDetails(readySale(), Json::array({order})));
  ASSERT_TRUE(prepare(QStringLiteral("sold 20 tin oil to mehta")));
  // The order has no value in this reading, so no filled row stands above the lead line.
  EXPECT_EQ(rowOf(rows(), QStringLiteral("details.lead"))->text, QStringLiteral("Add anything this entry should carry"));
}

TEST_F(DetailSummaryCases, TheSheetSendsItsChangesAsAnswers) {
  make();
  const Json order = category("order", "Order", Json::array({field("orderNo", "Order no."), field("orderDate", "Order date", "date")}));
  // The order holds one value, the entry date kept only here. It therefore starts out as an add
  // button, and its sheet must not present that date as something the user entered.
  serve(withDetails(readySale(), Json::array({order}), {{"order", {{"orderDate", "2026-03-30"}}}}, {{"order.orderDate", "velmora"}},
                    {{"order.orderDate", "entry date"}}));
  ASSERT_TRUE(prepare(QStringLiteral("sold 20 tin oil to mehta")));
  settle();
  state->entryView()->tapButton(QStringLiteral("detail.add.order"));
  ASSERT_TRUE(sheetOpen());
  // The pointer is used until the end of the test: the same sheet object is closed and opened
  // again, not created anew.
  PromptDetailSheet* sheet = state->sheets()->detail();
  EXPECT_EQ(sheet->model()->text(QStringLiteral("orderNo")), QString());
  EXPECT_EQ(sheet->model()->date(QStringLiteral("orderDate")), std::nullopt) << "the entry date kept here opens empty";
  // Typed and closed: kept as the draft, said in a toast, offered again.
  sheet->setText(QStringLiteral("orderNo"), QStringLiteral("PO-7"));
  sheet->close();
  ASSERT_TRUE(waitUntil([&] { return !state->toastText().isEmpty(); }));
  EXPECT_EQ(state->toastText(), QStringLiteral("Not saved yet. What you typed in Order is kept; open it to save."));
  // Only the field that was typed in is in the draft. The untouched date is left out.
  EXPECT_EQ(state->detailDrafts().value(QStringLiteral("order")), (QMap<QString, QString>{{"orderNo", "PO-7"}}));
  state->entryView()->tapButton(QStringLiteral("detail.add.order"));
  ASSERT_TRUE(sheetOpen());
  EXPECT_TRUE(sheet->draftShown());
  // Counted after the first reading, so the expected totals below are this number plus one, two
  // and three.
  const size_t before = reading.reads().size();
  sheet->save();
  ASSERT_TRUE(readsNow(before + 1));
  // An answer's id is "detail", the category and the field, joined by dots. serve() relies on that
  // shape to put the value into its reply.
  EXPECT_EQ(json::textOf(reading.reads().back().params["answers"], "detail.order.orderNo"), QStringLiteral("PO-7"));
  EXPECT_EQ(state->toastText(), QStringLiteral("Order saved."));
  EXPECT_EQ(state->flashKey(), std::optional<QString>(QStringLiteral("detail.order")));
  // A successful save drops the draft. Otherwise the next opening would show the old text over the
  // saved one.
  EXPECT_TRUE(state->detailDrafts().isEmpty());
  auto r = rows();
  ASSERT_TRUE(rowOf(r, QStringLiteral("detail.order")).has_value()) << "now filled";
  // The reply now carries PO-7, so the category has moved from the add buttons to a row of its
  // own.
  EXPECT_EQ(rowOf(r, QStringLiteral("detail.order"))->sub, QStringLiteral("Order") + kNb + QStringLiteral("PO-7"));
  EXPECT_TRUE(rowOf(r, QStringLiteral("detail.order"))->glow);

  // Every field emptied: empty answers, " cleared.".
  settle();
  // A filled category is opened by tapping its row, as it no longer has an add button.
  state->entryView()->tapRow(QStringLiteral("detail.order"));
  ASSERT_TRUE(sheetOpen());
  sheet->setText(QStringLiteral("orderNo"), QString());
  sheet->save();
  ASSERT_TRUE(readsNow(before + 2));
  // textOf gives an empty text here, and the toast below shows that the save was treated as a
  // clearing.
  EXPECT_EQ(json::textOf(reading.reads().back().params["answers"], "detail.order.orderNo"), QString());
  EXPECT_EQ(state->toastText(), QStringLiteral("Order cleared."));

  // A refused edit keeps what was typed as the draft.
  settle();
  // With its number cleared, the order counts as not filled again, so the add button is back.
  state->entryView()->tapButton(QStringLiteral("detail.add.order"));
  ASSERT_TRUE(sheetOpen());
  // Replaces the reply set by serve(), so every reading from here on fails as a refused
  // connection.
  reading.answer = [](const Request&) -> Json { throw TransportError(TransportError::Kind::ConnectionRefused, QStringLiteral("down")); };
  sheet->setText(QStringLiteral("orderNo"), QStringLiteral("PO-8"));
  sheet->save();
  // A failed reading still counts as a request, and the state must come back to idle after it.
  ASSERT_TRUE(readsNow(before + 3));
  EXPECT_EQ(state->detailDrafts().value(QStringLiteral("order")), (QMap<QString, QString>{{"orderNo", "PO-8"}}));
}

TEST_F(DetailSummaryCases, APairsSecondEntryAnswersUnderThen) {
  make();
  Json bill = readySale();
  bill.erase("companyGuid");
  bill["date"] = {{"iso", "2026-03-30"}};
  // The receipt is the second entry of the pair and the only one with a detail category, so only
  // the "pair1" keys can have a strip.
  Json rec = {{"kind", "Receipt"}, {"amount", "2360"}, {"party", {{"guid", "l-cust"}, {"name", "Mehta Stores"}}},
              {"cashBank", {{"guid", "l-bank"}, {"name", "City Bank"}}}, {"postable", true}, {"date", {{"iso", "2026-03-30"}}},
              {"detailCategories", Json::array({category("bank", "How the money came",
                                                         Json::array({field("instrumentNo", "UTR"), field("instrumentDate", "Date", "date")}),
                                                         {{"field", "instrumentDate"}, {"ask", "When did the money come?"}})})}};
  const Json pair = reply("ready", {{"kind", "Sales"}, {"linkedAs", "sale_then_receipt"}, {"postable", true},
                                    {"entries", Json::array({bill, rec})}, {"remoteIdUsed", "rid-1"}});
  // The reply is the same whatever is asked, so this test checks the request that was sent and not
  // a changed row.
  reading.answer = [&](const Request&) { return pair; };
  ASSERT_TRUE(prepare(QStringLiteral("sold 20 tin oil to mehta and received in city bank")));
  settle();
  auto r = rows();
  ASSERT_TRUE(rowOf(r, QStringLiteral("pair1.strip.bank")).has_value());
  // The card is keyed "pair.1.strip", while the rows in it and the flash key further down use
  // "pair1.strip". The two spellings are not interchangeable.
  EXPECT_EQ(rowOf(r, QStringLiteral("pair1.strip.bank"))->card, QStringLiteral("pair.1.strip"));
  EXPECT_FALSE(rowOf(r, QStringLiteral("pair0.strip.bank")).has_value());
  const size_t before = reading.reads().size();
  state->entryView()->tapButton(QStringLiteral("pair1.strip.bank.other"));
  ASSERT_TRUE(waitUntil([&] { return state->sheets()->dateOpen(); }));
  // The sheet takes its title from the field's label, "Date".
  EXPECT_EQ(state->sheets()->dateTitle(), QStringLiteral("Date"));
  state->sheets()->pickDay(QStringLiteral("2026-03-28"));
  ASSERT_TRUE(readsNow(before + 1));
  // Answers for the second entry carry the prefix "then.". Without it the id would be that of a
  // detail of a single entry.
  EXPECT_EQ(json::textOf(reading.reads().back().params["answers"], "then.detail.bank.instrumentDate"), QStringLiteral("2026-03-28"));
  EXPECT_EQ(state->flashKey(), std::optional<QString>(QStringLiteral("pair1.strip")));
}

TEST_F(DetailSummaryCases, TheStripAsksSkipsAndOffersTheBankDate) {
  make();
  // A suggested date is given on purpose, although the supplier's bill must not offer it.
  const Json supplier = category("supplierBill", "Supplier's bill",
                                 Json::array({field("billNo", "Bill no."), field("billDate", "Bill date", "date")}),
                                 {{"field", "billDate"}, {"ask", "Date on the bill?"}, {"suggest", "2026-03-29"}});
  // Has a question like the others, so only its "rare" mark can keep it out of the strip.
  const Json rareAsk = category("eway", "E-way bill", Json::array({field("billNo", "No.")}), {{"rare", true}, {"ask", "E-way bill?"}});
  Json lrField = field("lrNo", "LR no.");
  // "say" is the name of the field used in messages, seen below in the toast.
  lrField["say"] = "LR no.";
  const Json lr = category("dispatch", "Dispatch", Json::array({lrField}), {{"field", "lrNo"}, {"ask", "LR number?"}});
  // A question without a main field: there is nothing to type or pick directly, so the strip
  // offers a button that opens the sheet.
  const Json paper = category("order", "Order", Json::array({field("orderNo", "Order no.")}), {{"ask", "Any order?"}});
  Json bill = readySale();
  bill["kind"] = "Purchase";
  serve(withDetails(bill, Json::array({supplier, rareAsk, lr, paper})));
  ASSERT_TRUE(prepare(QStringLiteral("bought 20 tin oil from mehta")));
  settle();
  auto r = rows();
  // The kind of main field decides the row under each question: a date or no field gives an
  // ".answer" row with buttons, a text field gives a ".text" row with a box. The questions follow
  // the order of the reading.
  EXPECT_EQ(keysOf(r, QStringLiteral("strip")),
            (QStringList{"strip.head", "strip.supplierBill", "strip.supplierBill.answer", "strip.dispatch", "strip.dispatch.text",
                         "strip.order", "strip.order.answer"}))
      << "a rare category never in the strip";
  EXPECT_EQ(rowOf(r, QStringLiteral("strip.head"))->text, QStringLiteral("OPTIONAL DETAILS"));
  EXPECT_EQ(buttonKeys(rowOf(r, QStringLiteral("strip.supplierBill.answer"))), QStringList{"strip.supplierBill.other"})
      << "the supplier's bill offers no suggested date";
  EXPECT_EQ(buttonLabel(rowOf(r, QStringLiteral("strip.supplierBill.answer")), QStringLiteral("strip.supplierBill.other")),
            QStringLiteral("Pick the date on the bill"));
  EXPECT_EQ(buttonKeys(rowOf(r, QStringLiteral("strip.order.answer"))), QStringList{"strip.order.add"});
  EXPECT_EQ(rowOf(r, QStringLiteral("strip.dispatch.text"))->sub, QStringLiteral("LR no."));

  // The text box's answer: the main field under its id, the field's name in the message, the strip glows.
  const size_t before = reading.reads().size();
  // The outer spaces are trimmed before sending, so both the answer and the toast say "LR-42".
  state->entryView()->saveStripText(QStringLiteral("strip.dispatch.text"), QStringLiteral("  LR-42 "));
  ASSERT_TRUE(readsNow(before + 1));
  EXPECT_EQ(json::textOf(reading.reads().back().params["answers"], "detail.dispatch.lrNo"), QStringLiteral("LR-42"));
  EXPECT_EQ(state->toastText(), QStringLiteral("LR no. is LR-42."));
  EXPECT_EQ(state->flashKey(), std::optional<QString>(QStringLiteral("strip")));
  EXPECT_TRUE(rowOf(rows(), QStringLiteral("strip.head"))->glow);
  EXPECT_TRUE(rowOf(rows(), QStringLiteral("strip.dispatch")).has_value()) << "a question stays until it is passed";

  // The supplier's bill date: its own title, no day chosen beforehand.
  settle();
  state->entryView()->tapButton(QStringLiteral("strip.supplierBill.other"));
  ASSERT_TRUE(waitUntil([&] { return state->sheets()->dateOpen(); }));
  EXPECT_EQ(state->sheets()->dateTitle(), QStringLiteral("Supplier's bill date"));
  state->sheets()->closeDate();
  // Lets queued events run before the count is checked, since a request started by the closing
  // might otherwise be missed.
  QCoreApplication::processEvents();
  EXPECT_EQ(reading.reads().size(), before + 1) << "closed without a day: nothing sent";

  // Skip: out of the strip at once, onto the details card's add buttons.
  state->entryView()->tapButton(QStringLiteral("strip.order.skip"));
  // The rows are read straight after the tap with no waiting, because a skip changes only local
  // state and needs no reading.
  r = rows();
  EXPECT_FALSE(rowOf(r, QStringLiteral("strip.order")).has_value());
  EXPECT_TRUE(state->passedDetails().contains(QStringLiteral("order")));
  EXPECT_TRUE(buttonKeys(rowOf(r, QStringLiteral("details.add"))).contains(QStringLiteral("detail.add.order")));
  // Passed, the supplier's bill joins the details card.
  state->entryView()->tapButton(QStringLiteral("strip.supplierBill.skip"));
  // Until it is passed, the supplier's bill has its question in the strip and no add button on the
  // details card.
  EXPECT_TRUE(buttonKeys(rowOf(rows(), QStringLiteral("details.add"))).contains(QStringLiteral("detail.add.supplierBill")));

  // While a reading runs the strip's buttons do nothing.
  reading.held = true;
  const size_t held = reading.reads().size();
  state->entryView()->saveStripText(QStringLiteral("strip.dispatch.text"), QStringLiteral("LR-43"));
  // The tap below must come after the state has become busy, or the skip would be accepted.
  ASSERT_TRUE(waitUntil([&] { return state->busy(); }));
  state->entryView()->tapButton(QStringLiteral("strip.dispatch.skip"));
  EXPECT_FALSE(state->passedDetails().contains(QStringLiteral("dispatch")));
  EXPECT_EQ(buttonLabel(rowOf(rows(), QStringLiteral("strip.dispatch")), QStringLiteral("strip.dispatch.skip")), QStringLiteral("Skip"));
  reading.release();
  // Waits for the released reading to finish, so that the test does not end with a request still
  // running.
  ASSERT_TRUE(readsNow(held + 1));
}

TEST_F(DetailSummaryCases, ABankDateUnlikeTheEntrysIsOffered) {
  make();
  // The suggested date is the same as the entry's own, and unlike the supplier's bill a bank
  // category does offer it as a button.
  const Json b = category("bank", "Cheque or transfer", Json::array({field("instrumentDate", "Cheque date", "date")}),
                          {{"field", "instrumentDate"}, {"ask", "Date on the cheque?"}, {"suggest", "2026-03-30"}});
  Json pay = reply("ready", {{"kind", "Payment"}, {"amount", "500"}, {"postable", true},
                             {"party", {{"guid", "l-sup"}, {"name", "Ravi Agencies"}}},
                             {"cashBank", {{"guid", "l-bank"}, {"name", "City Bank"}}}, {"date", {{"iso", "2026-03-30"}}}});
  serve(withDetails(pay, Json::array({b})));
  ASSERT_TRUE(prepare(QStringLiteral("paid 500 to ravi by cheque")));
  settle();
  const auto r = rows();
  EXPECT_EQ(buttonKeys(rowOf(r, QStringLiteral("strip.bank.answer"))), (QStringList{"strip.bank.suggest", "strip.bank.other"}));
  EXPECT_EQ(buttonLabel(rowOf(r, QStringLiteral("strip.bank.answer")), QStringLiteral("strip.bank.suggest")),
            VoucherPromptScreenState::dateText(QStringLiteral("2026-03-30"), false));

  // The entry's own date: no offer.
  size_t reads = reading.reads().size();
  // Taking the suggestion sends it as an answer, so the cheque and the entry both carry 2026-03-30
  // afterwards and there is no difference to ask about.
  state->entryView()->tapButton(QStringLiteral("strip.bank.suggest"));
  ASSERT_TRUE(readsNow(reads + 1));
  EXPECT_EQ(state->toastText(), QStringLiteral("Cheque date is 30") + kNb + QStringLiteral("Mar."));
  EXPECT_FALSE(rowOf(rows(), QStringLiteral("dateOffer")).has_value());

  // Another date (of last year): offered, both days without a year; Keep hides it with no reading.
  settle();
  reads = reading.reads().size();
  state->entryView()->tapButton(QStringLiteral("strip.bank.other"));
  ASSERT_TRUE(waitUntil([&] { return state->sheets()->dateOpen(); }));
  EXPECT_EQ(state->sheets()->dateTitle(), QStringLiteral("Cheque date"));
  // 28 December 2025 differs from the entry's 30 March 2026, which raises the offer once the
  // reading is back.
  state->sheets()->pickDay(QStringLiteral("2025-12-28"));
  ASSERT_TRUE(readsNow(reads + 1));
  EXPECT_EQ(state->suggestion(), std::optional<QString>(QStringLiteral("2025-12-28")));
  auto offer = rowOf(rows(), QStringLiteral("dateOffer"));
  ASSERT_TRUE(offer.has_value());
  // The year is left out even though the two days fall in different years, so the texts cannot
  // tell 2025 from 2026.
  EXPECT_EQ(offer->text, QStringLiteral("The cheque is dated 28") + kNb + QStringLiteral("Dec. The entry is dated 30") + kNb +
                             QStringLiteral("Mar."));
  EXPECT_EQ(buttonLabel(rowOf(rows(), QStringLiteral("dateOffer.buttons")), QStringLiteral("entry.dateOffer.use")),
            QStringLiteral("Date the entry 28") + kNb + QStringLiteral("Dec"));
  EXPECT_EQ(buttonLabel(rowOf(rows(), QStringLiteral("dateOffer.buttons")), QStringLiteral("entry.dateOffer.keep")),
            QStringLiteral("Keep 30") + kNb + QStringLiteral("Mar"));
  reads = reading.reads().size();
  state->entryView()->tapButton(QStringLiteral("entry.dateOffer.keep"));
  EXPECT_FALSE(rowOf(rows(), QStringLiteral("dateOffer")).has_value());
  // Keep is settled in the state alone. The count is compared at once, with no reading awaited.
  EXPECT_EQ(reading.reads().size(), reads);

  // Offered again and used: the entry dated as the bank says.
  settle();
  state->entryView()->tapButton(QStringLiteral("strip.bank.other"));
  ASSERT_TRUE(waitUntil([&] { return state->sheets()->dateOpen(); }));
  // A different day from the one that was kept, so the earlier Keep does not silence this offer.
  state->sheets()->pickDay(QStringLiteral("2026-03-27"));
  ASSERT_TRUE(readsNow(reads + 1));
  settle();
  state->entryView()->tapButton(QStringLiteral("entry.dateOffer.use"));
  ASSERT_TRUE(readsNow(reads + 2));
  // The entry's date is answered under the plain id "date", not as a detail. serve() copies it
  // into the reply, which makes the two dates equal and ends the offer.
  EXPECT_EQ(json::textOf(reading.reads().back().params["answers"], "date"), QStringLiteral("2026-03-27"));
  EXPECT_EQ(state->toastText(), QStringLiteral("Date is now ") + VoucherPromptScreenState::dateText(QStringLiteral("2026-03-27"), true) +
                                    QLatin1Char('.'));
  EXPECT_FALSE(state->suggestion().has_value());
  EXPECT_FALSE(rowOf(rows(), QStringLiteral("dateOffer")).has_value());
}

TEST_F(DetailSummaryCases, AddedAfterQueueingAndKeptUnderTheRemoteId) {
  // The callbacks from queueing() are needed here, as the late details exist only once an entry
  // has been acknowledged as queued.
  make(queueing());
  Json ewayNo = field("billNo", "E-way bill no.", "number");
  const Json eway = category("eway", "E-way bill", Json::array({ewayNo, field("billDate", "Date", "date")}),
                             {{"field", "billNo"}, {"ask", "Any e-way bill?"}});
  // This value is already present and marked as not sent on, so it belongs to the kept card, not
  // to the list of things still to do.
  Json kept = field("vehicleNo", "Vehicle no.", "text", "velmora");
  const Json d = category("dispatch", "Dispatch", Json::array({field("lrNo", "LR no."), kept}),
                          {{"field", "lrNo"}, {"ask", "What is the LR number here?"}});
  serve(withDetails(readySale(), Json::array({d, eway}), {{"dispatch", {{"vehicleNo", "MH12 AB 1234"}}}},
                    {{"dispatch.vehicleNo", "velmora"}}));
  ASSERT_TRUE(prepare(QStringLiteral("sold 20 tin oil to mehta")));
  // Both questions are left open on purpose: they are what the After stage lists as still to do.
  queueWithout();
  PromptAfter* after = state->after();
  EXPECT_TRUE(after->stillToDoShown());
  EXPECT_FALSE(after->stillToDoOpen()) << "closed at first";
  // A copy of the list, so it has to be fetched again after each change. The order follows the
  // categories of the reading: dispatch at 0, eway at 1.
  auto late = after->stillToDo();
  ASSERT_EQ(late.size(), 2u);
  EXPECT_EQ(late[0].name, QStringLiteral("LR no.")) << "a five-word question is not the name";
  EXPECT_EQ(late[1].name, QStringLiteral("Any e-way bill")) << "a short question is the name";
  EXPECT_FALSE(late[0].added);
  EXPECT_EQ(after->stillToDoHow(), QStringLiteral("You can keep a note here later. This will not change the queued voucher."));
  // The kept card: the vehicle number stays in Velmora.
  ASSERT_EQ(after->kept().size(), 1u);
  EXPECT_EQ(after->kept()[0].label, QStringLiteral("Vehicle no."));
  EXPECT_EQ(after->kept()[0].value, QStringLiteral("MH12 AB 1234"));

  // Taken after queueing, so the check at the end covers just the late details.
  const size_t reads = reading.reads().size();
  after->addLate(QStringLiteral("eway"));
  ASSERT_TRUE(sheetOpen());
  PromptDetailSheet* sheet = state->sheets()->detail();
  // billDate is a field of the category too, but a late detail asks for nothing beyond the field
  // behind the question.
  EXPECT_EQ(sheet->model()->shown(), QStringList{"billNo"}) << "the main field alone";
  EXPECT_EQ(sheet->keptNote(), QStringLiteral("Saved in Velmora only: it does not go to Tally or print on the bill."));
  sheet->setText(QStringLiteral("billNo"), QStringLiteral("123456789012"));
  sheet->save();
  // Saving is awaited through lateDetails(), as no reading is sent that readsNow() could count.
  ASSERT_TRUE(waitUntil([&] { return state->lateDetails().contains(QStringLiteral("eway")); }));
  late = after->stillToDo();
  EXPECT_TRUE(late[1].added);
  // The saved number is shown with the same grouping in fours as in the summaries.
  EXPECT_EQ(late[1].line, QStringLiteral("Added: 1234") + kNb + QStringLiteral("5678") + kNb + QStringLiteral("9012"));
  EXPECT_EQ(after->stillToDoHow(), QStringLiteral("Saved in Velmora only. The queued voucher is unchanged."));

  // Empty texts change nothing.
  after->addLate(QStringLiteral("dispatch"));
  ASSERT_TRUE(sheetOpen());
  // Three spaces count as empty, so nothing is recorded and the category stays open.
  sheet->setText(QStringLiteral("lrNo"), QStringLiteral("   "));
  sheet->save();
  QCoreApplication::processEvents();
  EXPECT_FALSE(state->lateDetails().contains(QStringLiteral("dispatch")));
  // The blank save has closed the sheet, so it is opened again for the real value.
  after->addLate(QStringLiteral("dispatch"));
  ASSERT_TRUE(sheetOpen());
  sheet->setText(QStringLiteral("lrNo"), QStringLiteral("LR-9"));
  sheet->save();
  ASSERT_TRUE(waitUntil([&] { return state->lateDetails().contains(QStringLiteral("dispatch")); }));
  EXPECT_EQ(reading.reads().size(), reads) << "nothing goes to the server";

  // One record under the remote id holding both categories.
  const auto stored = prefs.text(QStringLiteral("voucher_prompt.late.rid-1"));
  ASSERT_TRUE(stored.has_value());
  const Json record = Json::parse(stored->toStdString());
  // The eway number was saved first and must still be there: the second save adds to the record
  // and does not overwrite it.
  EXPECT_EQ(record, (Json{{"dispatch", {{"lrNo", "LR-9"}}}, {"eway", {{"billNo", "123456789012"}}}}));

  // Signing out takes it with the account's other settings.
  MemorySecureStore secrets;
  // Puts the memory store in place of the real one until the end of the test. It refers to
  // `secrets`, so it must be declared after it and is destroyed before it.
  ScopedSecureStore scopedSecrets{secrets};
  testing_support::run(SecureStorage::wipeAccountValues());
  // The record sits in the preferences, not in the secure store, yet the wipe has to reach it
  // there.
  EXPECT_FALSE(prefs.contains(QStringLiteral("voucher_prompt.late.rid-1")));

  // A new entry starts with no late details.
  state->newEntry();
  EXPECT_TRUE(state->lateDetails().isEmpty());
  EXPECT_TRUE(state->passedDetails().isEmpty());
}

// The narration sheet's speech language: the recogniser's languages in a sheet, the one chosen used by
// this sheet's dictation only.
TEST_F(DetailSummaryCases, TheNarrationSheetChoosesItsSpeechLanguage) {
  make();
  ScriptedRecogniser recogniser;
  // The pointer is kept because the test later watches this input's status directly.
  auto* voice = new DeviceVoucherVoiceInput(&recogniser, state.get());
  state->setVoice(voice);
  serve(withDetails(readySale(), Json::array({category("narration", "Narration", Json::array({field("text", "Narration")}))})));
  ASSERT_TRUE(prepare(QStringLiteral("sold 20 tin oil to mehta")));
  settle();
  state->entryView()->tapButton(QStringLiteral("detail.add.narration"));
  ASSERT_TRUE(sheetOpen());
  PromptDetailSheet* sheet = state->sheets()->detail();
  EXPECT_TRUE(sheet->languageShown());
  EXPECT_EQ(sheet->languageLabel(), QStringLiteral("Speech language"));
  sheet->chooseLanguage();
  ASSERT_TRUE(waitUntil([&] { return state->sheets()->choiceOpen(); }));
  EXPECT_EQ(state->sheets()->choiceTitle(), QStringLiteral("Speech language"));
  const KeyedListModelBase* rows = state->sheets()->choiceRows();
  // The scripted recogniser offers two languages, and Hindi is the second row.
  ASSERT_EQ(rows->count(), 2);
  // The row key carries the prefix "voice.locale.", while choose() below takes the bare id
  // "hi_IN".
  EXPECT_EQ(rows->get(1).value(QStringLiteral("rowKey")).toString(), QStringLiteral("voice.locale.hi_IN"));
  state->sheets()->choose(QStringLiteral("hi_IN"));
  // The choice reaches the sheet asynchronously, so the label may be checked only after the locale
  // is set.
  ASSERT_TRUE(waitUntil([&] { return sheet->locale().has_value(); }));
  EXPECT_EQ(sheet->languageLabel(), QStringLiteral("Speech language: Hindi (India)"));
  EXPECT_TRUE(sheet->isOpen()) << "the language sheet leaves the detail sheet open";
  sheet->mic(QStringLiteral("text"));
  ASSERT_TRUE(waitUntil([&] { return voice->status() == QLatin1String("listening"); }));
  // Checked before it is dereferenced: lastOptions stays empty until a dictation has been started.
  ASSERT_TRUE(recogniser.lastOptions.has_value());
  EXPECT_EQ(recogniser.lastOptions->localeId, std::optional<QString>(QStringLiteral("hi_IN")));
  EXPECT_EQ(state->localeId(), std::nullopt) << "the line box keeps its own language";
  sheet->close();

  // No languages reported: a notice, no sheet.
  recogniser.offered.clear();
  // A second recogniser and a new voice input over it, both with no languages, so nothing reported
  // by the first one can fill the list.
  ScriptedRecogniser none;
  none.offered.clear();
  auto* quiet = new DeviceVoucherVoiceInput(&none, state.get());
  state->setVoice(quiet);
  // This is the chooser of the line box, not of the sheet. With an empty list it must say so in a
  // toast and open no choice sheet.
  state->chooseLineLanguage();
  ASSERT_TRUE(waitUntil([&] { return !state->toastText().isEmpty(); }));
  EXPECT_EQ(state->toastText(), QStringLiteral("No speech languages were reported here. Use your keyboard mic, or type it."));
  EXPECT_FALSE(state->sheets()->choiceOpen());
}

}  // namespace detail_section_cases
