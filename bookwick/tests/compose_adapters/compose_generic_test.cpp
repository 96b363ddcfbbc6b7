// The generic adapters: which menu questions they cover, their labels and flags, the registry they join,
// and the read of one generic answer, with the readers the adapter groups share.
#include "core/errors.h"
#include "final/ai_ask/compose/adapters/compose_app_registry.h"
#include "final/ai_ask/compose/adapters/compose_generic_adapters.h"
#include "final_records/expense_head_lists.h"
#include "final/ai_ask/compose/adapters/compose_readers.h"
#include "tests/support/qt_print.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <stdexcept>

namespace compose_generic_test {

using namespace compose;
using V = std::optional<double>;

// Builds a menu listing whose details stay at their defaults unless `more` changes them. The first
// eligibility case shows that a listing with default details is eligible, so a test that passes
// `more` changes just the one detail under test.
FinalQuestionListing listing(const char* id, const char* wording = "How much did we sell?",
                             std::function<void(FinalQuestionListingDetails&)> more = {}) {
  // `more` has to run before the details are moved into the listing, and the emptiness check
  // matters because calling an empty std::function throws.
  FinalQuestionListingDetails d;
  if (more) more(d);
  return FinalQuestionListing(QString::fromLatin1(id), QString::fromUtf8(wording), QStringLiteral("Sales"),
                              QStringLiteral("Net sales"), std::move(d));
}

// The id and the February 2025 dates match those in reply(), so a read made from both is
// consistent. The dates also serve as the expected period when the reply carries no answer.
ComposeRequest request(const char* id = "sales.customers.top") {
  return ComposeRequest({{}, QString::fromLatin1(id), QStringLiteral("C1"), QStringLiteral("20250201"), QStringLiteral("20250228")});
}

// A sound generic answer: two customers, the hero at "totals.net", a drill by ledger.
Json reply() {
  // The hero's "totals.net" is a path into the answer (totals, then net), while under
  // "information" the same text is one flat key. The cases below depend on this: the unit is
  // erased by the whole key, the figure by "net" inside "totals". The two row values add up to the
  // net, 200 + 100.5 = 300.5.
  return Json::parse(R"({
    "question": {
      "id": "sales.customers.top", "family": "Sales by customer", "wording": "Who buys the most?",
      "basis_line": "Net sales", "answer_state_field": "state",
      "states": {"unavailable": "No answer yet", "zero": "Nothing sold", "partial": "Part of the books"},
      "caveats": [],
      "information": {"totals.net": {"unit": "INR"}},
      "list": {"row_fields": ["name", "value"], "initial_rows": 5, "row_choices": [10, 25],
               "visible_value_field": "value", "visible_share_field": "contribution_pct"},
      "hero": {"value_field": "totals.net", "metadata_templates": [], "exact_value_metadata": true},
      "search": {"returned_rows_search": true, "all_master_items_search": false},
      "drill": {"parent_identity_field": "ledger_guid"}
    },
    "answer": {
      "state": "ready", "totals": {"net": 300.5},
      "selections": {"from_date": "20250201", "to_date": "20250228"},
      "rows": [{"name": "Asha Traders", "value": 200, "ledger_guid": "L1"},
               {"name": "Bharat Stores", "value": 100.5, "ledger_guid": "L2"}]
    }
  })");
}

// Goes straight from a reply to a read, with no adapter and no ask between them. The label is
// passed in, so it is independent of the wording inside the reply.
ComposeRead readOf(const Json& r) {
  return composeReadFromGenericAnswer(request(), FinalQuestionAnswer::fromReply(r), QStringLiteral("Top customers"));
}

// Eligibility is decided from the listing alone. Each refused row differs from the plain one in a
// single respect: its state, its destination, its subject or its id.
TEST(GenericAdapterCases, WhichListingsAreRead) {
  struct Case {
    const char* name;
    FinalQuestionListing l;
    bool eligible;
  };
  // The last two rows show that the value of selection_required counts, not its presence: true
  // refuses the listing and false leaves it eligible.
  QList<Case> cases = {
      {"a plain question", listing("sales.customers.top"), true},
      {"built, not verified", listing("x.1", "?", [](auto& d) { d.state = QStringLiteral("built_not_verified"); }), false},
      {"pending an owner rule", listing("x.2", "?", [](auto& d) { d.state = QStringLiteral("pending_owner_rule"); }), false},
      {"a destination of its own", listing("x.3", "?", [](auto& d) { d.destination = QStringLiteral("built_x"); }), false},
      {"R2 opens the ageing screen", listing("R2"), false},
      {"a selection required",
       listing("x.4", "?", [](auto& d) { d.subject = std::make_shared<const Json>(Json{{"selection_required", true}}); }), false},
      {"a selection not required",
       listing("x.5", "?", [](auto& d) { d.subject = std::make_shared<const Json>(Json{{"selection_required", false}}); }), true},
  };
  // These listings have default details, so the id is the sole ground for refusing them. Each id
  // doubles as the case name, which is fine because string literals outlive the list holding the
  // pointer.
  for (const char* id : {"B4", "B7", "B8", "R12", "customer.sales_payment_warning", "expenses.head_by_month", "expenses.money_went",
                         "expenses.monthly", "expenses.movement", "expenses.sales_growth", "sales.items.returns",
                         "sales.movement_drivers", "sales.pending_orders", "sales.dashboard.places", "S5",
                         "sales.items.top_by_quantity", "sales.items.change_vs_previous_period",
                         "sales.items.active_without_sales", "sales.items.recent_selling_rate_trend", "item.rate_range",
                         "expenses.heads.top", "expenses.heads.in_minus", "expenses.income_heads.in_debit"})
    cases.append({id, listing(id), false});
  for (const Case& c : cases) EXPECT_EQ(composeGenericEligible(c.l), c.eligible) << c.name;

  // Outer spaces, the closing question mark and the space before it all go.
  EXPECT_EQ(composeGenericLabel(listing("a", "  Who buys the most ?  ")), QStringLiteral("Who buys the most"));
  // A wording with nothing left after that trimming falls back to the listing's id, so a label is
  // not blank.
  EXPECT_EQ(composeGenericLabel(listing("lone.mark", " ? ")), QStringLiteral("lone.mark"));
}

TEST(GenericAdapterCases, ExpenseHeadListsAreTheThreeAndNoneIsGeneric) {
  // Compared as sets, so the order of the ids is free, but an added or missing id fails.
  EXPECT_EQ(expenseHeadListIds(), (QSet<QString>{QStringLiteral("expenses.heads.top"), QStringLiteral("expenses.heads.in_minus"),
                                                 QStringLiteral("expenses.income_heads.in_debit")}));
  // Walks the shared list rather than repeating its ids, so an id added there must be refused by
  // the generic adapters too.
  for (const QString& id : expenseHeadListIds()) EXPECT_FALSE(composeGenericEligible(listing(id.toLatin1().constData()))) << id.toStdString();
  // A similar id outside the list stays eligible, so the refusal goes by exact id and not by the
  // "expenses.heads." prefix.
  EXPECT_TRUE(composeGenericEligible(listing("expenses.heads.other")));
}

TEST(GenericAdapterCases, AdaptersFromTheMenuAndTheRegistry) {
  // Five listings that should yield two adapters: the second "q.one" is a duplicate, the summary
  // is excluded by the caller, and "S5" is not eligible.
  const QList<FinalQuestionListing> menu = {listing("q.one", "First wording?"), listing("sales.dashboard.summary"),
                                            listing("q.one", "Second wording?"), listing("S5"), listing("q.two", "Two")};
  // The scripted reply, its asks counted.
  class CountedAnswers final : public ComposeGenericAnswers {
   public:
    // Holds a reference to the caller's counter, so the counter must outlive this object and every
    // adapter that shares it.
    explicit CountedAnswers(int& asked) : asked_(asked) {}
    QCoro::Task<FinalQuestionAnswer> answer(QString, QString, QString, QString) const override {
      ++asked_;
      co_return FinalQuestionAnswer::fromReply(reply());
    }

   private:
    int& asked_;
  };
  int asked = 0;
  const auto answer = std::make_shared<const CountedAnswers>(asked);
  // The last argument names ids that already have an adapter. They are skipped here even when the
  // listing itself would qualify.
  const QList<ComposeAdapter> made = composeGenericAdapters(menu, answer, {QStringLiteral("sales.dashboard.summary")});
  // Stops the test on a wrong size, since the lines below index into the list.
  ASSERT_EQ(made.size(), 2);
  EXPECT_EQ(made[0].id, QStringLiteral("q.one"));
  EXPECT_EQ(made[0].label, QStringLiteral("First wording"));  // the first listing of an id wins
  EXPECT_TRUE(made[0].generic && made[0].acrossPeriods && made[0].listsRows);
  EXPECT_FALSE(made[0].monthlySeries || made[0].asOn || made[0].keepOrder || made[0].magnitude || made[0].lists);
  EXPECT_TRUE(made[0].nameKinds.isEmpty());

  // The app's registry: the hand adapters first, the summary not made twice, the generic ids after them.
  const ComposeRegistry registry = composeAppRegistry(nullptr, menu, answer);
  const QList<QString> ids = registry.ids();
  EXPECT_EQ(ids.first(), QStringLiteral("sales.dashboard.summary"));
  EXPECT_EQ(ids.count(QStringLiteral("sales.dashboard.summary")), 1);
  // The generic ids come last and keep the menu's order.
  EXPECT_EQ(ids.mid(ids.size() - 2), (QList<QString>{QStringLiteral("q.one"), QStringLiteral("q.two")}));
  EXPECT_EQ(registry.genericIds(), (QList<QString>{QStringLiteral("q.one"), QStringLiteral("q.two")}));
  // Without a menu the registry has no generic adapters at all.
  EXPECT_TRUE(composeAppRegistry(nullptr).genericIds().isEmpty());
  EXPECT_EQ(asked, 0);  // nothing is asked until a step reads

  // A repeated id in the menu is dropped quietly, but a repeated id among finished adapters is an
  // error: the registry's constructor throws and names the id.
  QList<ComposeAdapter> twice = made;
  twice.append(made[0]);
  try {
    ComposeRegistry bad(twice);
    ADD_FAILURE() << "built";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "two adapters for \"q.one\"");
  }
}

TEST(GenericAdapterCases, ReadingAGenericAnswer) {
  const ComposeRead r = readOf(reply());
  EXPECT_EQ(r->state, ComposeState::ready);
  // Found by following the hero's value_field, "totals.net", into the answer.
  EXPECT_EQ(r->figure, V{300.5});
  EXPECT_EQ(r->label, QStringLiteral("Top customers"));
  EXPECT_EQ(r->basisLine, QStringLiteral("Net sales"));
  ASSERT_EQ(r->rows.size(), 2);
  // The row's identity is taken from the field that the drill names, ledger_guid, and its name and
  // value from the row fields.
  EXPECT_EQ(r->rows[0], ComposeRow({QStringLiteral("L1"), QStringLiteral("Asha Traders"), 200.0}));
  EXPECT_FALSE(r->asOn);

  // The defaults describe the read of an unchanged reply, so each case states only what its change
  // affects. When `error` is set, the remaining expectations are not used.
  struct Case {
    const char* name;
    std::function<void(Json&)> change;
    std::optional<QString> error;  // a ComposeReadError's sentence
    ComposeState state = ComposeState::ready;
    V figure = 300.5;
    qsizetype rows = 2;
    QString from = QStringLiteral("20250201");
  };
  // Rupee spellings and a missing unit are accepted; another unit or a quantity or rate hero is
  // refused. Dates lose dashes and outer spaces, so " 2025-02-28" reads as 20250228. A missing
  // to_date is an error and is not filled from the request. Two rows sharing an identity drop the
  // whole row list, yet the figure 300.5 stays. The partial and zero states also keep the figure
  // and both rows.
  const QList<Case> cases = {
      {"unit rupees", [](Json& j) { j["question"]["information"]["totals.net"]["unit"] = "rupees"; }, std::nullopt},
      {"no unit", [](Json& j) { j["question"]["information"].erase("totals.net"); }, std::nullopt},
      {"another unit", [](Json& j) { j["question"]["information"]["totals.net"]["unit"] = "kg"; },
       QStringLiteral("this answer is not a rupee figure")},
      {"a quantity hero", [](Json& j) { j["answer"]["hero"] = {{"measure", "quantity"}}; },
       QStringLiteral("this answer is not a rupee figure")},
      {"a rate hero", [](Json& j) { j["answer"]["hero"] = {{"measure", "rate"}}; }, QStringLiteral("this answer is not a rupee figure")},
      {"dashed dates", [](Json& j) { j["answer"]["selections"] = {{"from_date", "2025-02-01"}, {"to_date", " 2025-02-28"}}; }, std::nullopt},
      {"no to_date", [](Json& j) { j["answer"]["selections"].erase("to_date"); },
       QStringLiteral("the answer did not say which period it covers")},
      {"two rows of one identity",
       [](Json& j) { j["answer"]["rows"][1]["ledger_guid"] = "L1"; }, std::nullopt, ComposeState::ready, 300.5, 0},
      {"no figure and no rows",
       [](Json& j) {
         j["answer"]["totals"].erase("net");
         j["answer"]["rows"] = Json::array();
       },
       std::nullopt, ComposeState::unavailable, std::nullopt, 0},
      {"a partial state", [](Json& j) { j["answer"]["state"] = "partial"; }, std::nullopt, ComposeState::partial},
      {"a zero state", [](Json& j) { j["answer"]["state"] = "zero"; }, std::nullopt, ComposeState::zero},
  };
  for (const Case& c : cases) {
    // A fresh reply for each case, so one change cannot leak into the next.
    Json j = reply();
    c.change(j);
    try {
      const ComposeRead read = readOf(j);
      // Reaching this line means the read succeeded, which is a failure for a case that expects an
      // error.
      EXPECT_FALSE(c.error.has_value()) << c.name;
      EXPECT_EQ(read->state, c.state) << c.name;
      EXPECT_EQ(read->figure, c.figure) << c.name;
      EXPECT_EQ(read->rows.size(), c.rows) << c.name;
      EXPECT_EQ(read->from, c.from) << c.name;
      EXPECT_EQ(read->to, QStringLiteral("20250228")) << c.name;
      if (c.state == ComposeState::unavailable)
        EXPECT_EQ(read->unavailableReason, QStringLiteral("the answer states no figure")) << c.name;
    } catch (const ComposeReadError& e) {
      // For a case that expects no error, "<read>" stands in as a text no message should equal, so
      // an unexpected error fails and prints its sentence.
      EXPECT_EQ(e.userMessage(), c.error.value_or(QStringLiteral("<read>"))) << c.name;
    } catch (const FormatError& e) {
      ADD_FAILURE() << c.name << ": " << e.userMessage().toStdString();
    }
  }

  // No answer: unavailable with the server's reason, the request's dates and no figure.
  Json none = reply();
  // Unlike an answer lacking its to_date, a reply with no answer at all does not throw: it gives
  // an unavailable read whose period comes from the request.
  none.erase("answer");
  none["unavailable_reason"] = "Sales ledgers are not mapped";
  const ComposeRead u = readOf(none);
  EXPECT_EQ(u->state, ComposeState::unavailable);
  EXPECT_EQ(u->unavailableReason, QStringLiteral("Sales ledgers are not mapped"));
  EXPECT_EQ(u->from, QStringLiteral("20250201"));
  EXPECT_FALSE(u->figure.has_value());
}

TEST(GenericAdapterCases, TheReaders) {
  struct Case {
    Json v;
    V money, number, lenient;
  };
  // The three readers differ mainly on text. The money reader takes plain decimals with outer
  // spaces, the number reader takes JSON numbers only, and the lenient one also takes exponents,
  // so "1e3" is 1000 there and nothing elsewhere. None accepts a thousands comma, a boolean or
  // null.
  const QList<Case> cases = {
      {Json(" 12.5 "), 12.5, std::nullopt, 12.5},
      {Json("1,200"), std::nullopt, std::nullopt, std::nullopt},
      {Json("1e3"), std::nullopt, std::nullopt, 1000.0},
      {Json("-7"), -7.0, std::nullopt, -7.0},
      {Json(12.25), 12.25, 12.25, 12.25},
      {Json(true), std::nullopt, std::nullopt, std::nullopt},
      {Json(nullptr), std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(composeMoneyReader(&c.v), c.money) << c.v.dump();
    EXPECT_EQ(composeNumberReader(&c.v), c.number) << c.v.dump();
    EXPECT_EQ(composeLenientReader(&c.v), c.lenient) << c.v.dump();
  }
  // Minus zero equals zero in a comparison, so only the sign bit can show that the reader has
  // dropped the sign, which could otherwise print as "-0".
  const Json minusZero(-0.0);
  EXPECT_FALSE(std::signbit(*composeMoneyReader(&minusZero)));
  const Json minusZeroText("-0.00");
  EXPECT_FALSE(std::signbit(*composeMoneyReader(&minusZeroText)));
  EXPECT_EQ(composeMoneyReader(nullptr), std::nullopt);
  // Amounts smaller than 0.01 in either direction count as zero, while 0.01 itself does not. NaN
  // is not zero either.
  EXPECT_TRUE(composeIsZero(0.009));
  EXPECT_TRUE(composeIsZero(-0.004));
  EXPECT_FALSE(composeIsZero(0.01));
  EXPECT_FALSE(composeIsZero(std::nan("")));
}

}  // namespace compose_generic_test
