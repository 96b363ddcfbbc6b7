/*
 * Shows one month's profit at three depths with the same state: the month's ladder, one head's
 * support, and the split of cost of sales. The month is either handed over by the page before or
 * fetched, then kept in `month_`, and `build` works out all the texts and rows from it. A tapped
 * line is found again by its key and opens a deeper page, which receives the same month, or the
 * parties of a ledger. Rows carry display text, so amounts that travel onward are read from
 * `month_` again.
 */
#include "final/question_bank/profit/monthly_profit_detail_screen.h"

#include "core/reply_check.h"
#include "final/question_bank/profit/monthly_profit_screen.h"
#include "final/question_bank/profit/profit_screen_ids.h"
#include "final/question_bank/question_api/monthly_profit_api.h"
#include "final/question_bank/question_api/profit_family.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"

#include <QVariant>
#include <nlohmann/json.hpp>

using json::member;

namespace monthly_detail {

namespace {
// `key` names the figure in the answer and `label` carries the sign shown before it. `result`
// marks a subtotal, which has no page of its own to open.
struct Step {
  const char* key;
  const char* label;
  bool result;
};
// The order is the order on screen, and each subtotal follows the steps it sums up.
const Step kLadder[] = {{"sales", "+ Sales", false},
                        {"direct_income", "+ Direct income", false},
                        {"cost_of_sales", "\u2212 Cost of sales", false},
                        {"gross_profit", "= Gross profit", true},
                        {"running_expenses", "\u2212 Running expenses", false},
                        {"ebitda", "= EBITDA", true},
                        {"depreciation", "\u2212 Depreciation", false},
                        {"operating_profit", "= EBIT", true},
                        {"finance_cost", "\u2212 Finance cost", false},
                        {"other_income", "+ Other income", false},
                        {"profit_before_tax", "= PBT", true},
                        {"income_tax", "\u2212 Income tax", false},
                        {"net_profit", "= Profit", true}};
// `opens` says whether the part has ledgers to go on to; the two stock figures do not.
struct Breakdown {
  const char* label;
  const char* key;
  bool opens;
};
const Breakdown kCostOfSales[] = {{"Opening stock", "opening_stock", false},
                                  {"Purchases", "purchases", true},
                                  {"Direct expenses", "direct_expenses", true},
                                  {"Less closing stock", "closing_stock", false}};
}  // namespace

// Walks the thirteen steps and drops those that say nothing. With direct income at 0.00 and no tax
// booked, three go and ten lines remain, the last one labelled "= Profit".
std::vector<MonthlyLine> ladder(const Json& answer) {
  const Json& figures = member(answer, "figures");
  const bool tax = member(answer, "tax_booked_in_period") == true;
  std::vector<MonthlyLine> out;
  for (const Step& s : kLadder) {
    const std::string key = s.key;
    if (key == "direct_income" && json::textIs(figures, "direct_income", QStringLiteral("0.00"))) continue;
    // Without booked tax, profit before tax and income tax are both left out; with it they stay,
    // and the last line becomes "= PAT" below.
    if ((key == "profit_before_tax" || key == "income_tax") && !tax) continue;
    Json amount = member(figures, key);
    if (key == "running_expenses") {
      // Running expenses come from the `common_size` list, not from `figures`. The amount is
      // cleared first, so a month with no such entry gets a null amount and not the figure read
      // above.
      amount = Json();
      for (const Json& c : member(answer, "common_size"))
        if (json::textIs(c, "head", QStringLiteral("running_expenses"))) amount = member(c, "amount");
    }
    QString label = QString::fromUtf8(s.label);
    if (key == "net_profit" && tax) label = QStringLiteral("= PAT");
    // Subtotals are passed as not opening, which is what `openLine` later checks.
    out.push_back({QStringLiteral("monthly-head-") + QString::fromLatin1(s.key), QString::fromLatin1(s.key), label, monthly_profit::compact(amount),
                   s.result, !s.result, false});
  }
  return out;
}

// Finds the ledger rows behind a head. Running expenses prefer their evidence list, even when that
// array is empty; otherwise `posting_lists` is used if it is an object, and `lists` if not. The
// result refers into `answer`, so `answer` must outlive it.
const Json& ledgerRows(const Json& answer, const QString& head) {
  if (head == u"running_expenses") {
    const Json& evidence = member(member(answer, "running_expense_evidence"), "ledgers");
    if (evidence.is_array()) return evidence;
  }
  const Json& posting = member(answer, "posting_lists");
  return member(posting.is_object() ? posting : member(answer, "lists"), json::toStd(head));
}

}  // namespace monthly_detail

// Both models identify a row by its `key`, so keys have to be unique within a list. They are
// children of this object and go when it goes.
MonthlyProfitDetailState::MonthlyProfitDetailState(QObject* parent)
    : ScreenState(parent),
      lines_(new KeyedListModel<MonthlyLine>({{"key", &MonthlyLine::key},
                                              {"head", &MonthlyLine::head},
                                              {"label", &MonthlyLine::label},
                                              {"amount", &MonthlyLine::amount},
                                              {"result", &MonthlyLine::result},
                                              {"opens", &MonthlyLine::opens}},
                                             [](const MonthlyLine& l) { return l.key; }, this)),
      adjustments_(new KeyedListModel<MonthlyLine>({{"key", &MonthlyLine::key},
                                                    {"label", &MonthlyLine::label},
                                                    {"amount", &MonthlyLine::amount}},
                                                   [](const MonthlyLine& l) { return l.key; }, this)) {
  setLogPrefix(QStringLiteral("[MONTH PROFIT] "));
}

// `fetch` and `acceptReply` depend on these fields, so all of them are set before `retry`.
void MonthlyProfitDetailState::open(const QVariantMap& p) {
  setShown(true);
  in_ = profit_inputs::read(p);
  handed_ = p.value(QStringLiteral("month")).value<std::shared_ptr<const Json>>();
  head_ = p.value(QStringLiteral("head")).toString();
  headLabel_ = p.value(QStringLiteral("headLabel")).toString();
  headAmount_ = p.value(QStringLiteral("headAmount")).toString();
  opened_ = true;
  retry();
}

// A month handed over by the previous page is returned as it is, with no call. Otherwise the
// period is loaded and its first month is taken.
QCoro::Task<Json> MonthlyProfitDetailState::fetch() {
  if (handed_) co_return *handed_;
  const MonthlyProfitApi api(in_.route);
  const Json reply = co_await api.load(in_.companyGuid, in_.fromYmd, in_.toYmd);
  const Json& months = member(reply, "months");
  // The tests run in this order so that the first element is looked at only once the array is
  // known to have one.
  if (!months.is_array() || months.empty() || !months[0].is_object()) profit_family::fail("No month to show");
  co_return months[0];
}

// Stores the month before anything is built, since `headPage` amounts and `build` both read from
// `month_`.
bool MonthlyProfitDetailState::acceptReply(const Json& read) {
  if (!read.is_object()) profit_family::fail("No month to show");
  month_ = read;
  if (headPage() && headAmount_.isEmpty()) {
    // Opened by id alone: the head's amount is the month's own figure.
    const Json& amount = member(member(member(month_, "answer"), "figures"), json::toStd(head_));
    headAmount_ = json::valueText(amount);
  }
  build();
  return true;
}

bool MonthlyProfitDetailState::monthAvailable() const { return member(month_, "state") == "available"; }

// Falls back to a general sentence when the answer gives no reason as text.
QString MonthlyProfitDetailState::monthReason() const {
  const Json& r = member(month_, "reason");
  return r.is_string() ? json::text(r) : QStringLiteral("This month is unavailable.");
}

// Rebuilds the whole page from `month_`. Everything is cleared first because each kind of page
// fills a different part: a head page leaves the result and notes empty, and a month page leaves
// the booked amount and explanation empty.
void MonthlyProfitDetailState::build() {
  const Json& answer = member(month_, "answer");
  window_ = OnbFmt::window(json::textAt(month_, "from_date"), json::textAt(month_, "to_date"));
  std::vector<MonthlyLine> lines, adjustments;
  result_ = {};
  notes_.clear();
  booked_.clear();
  explanation_.clear();
  if (!headPage()) {
    heading_ = json::textAt(month_, "label") + QStringLiteral(" · Profit");
    const bool loss = monthly_profit::negative(member(month_, "profit"));
    result_ = {
        .kind = (loss ? QStringLiteral("Loss") : QStringLiteral("Profit")) + QStringLiteral(" · booked for this month"),
        .summary = monthly_profit::compact(member(month_, "profit")),
        .summaryExact = QbMoney::exactText(member(month_, "profit")),
        .loss = loss,
        .margin = monthly_profit::percent(member(month_, "margin"))};
    // An unavailable month keeps an empty ladder, so no lines are shown from a partial answer.
    if (monthAvailable()) lines = monthly_detail::ladder(answer);
    for (const Json& n : member(answer, "notes"))
      if (n.is_string()) notes_ << json::text(n);
    // A missing list reads as null, which counts as empty here, so either list having entries is
    // enough to show the notes.
    showNotes_ = !member(answer, "note_items").empty() || !member(answer, "notes").empty();
  } else {
    heading_ = headLabel_.isEmpty() ? head_ : headLabel_;
    booked_ = QbMoney::exactText(headAmount_);
    showNotes_ = false;
    // Cost of sales is split into its four figures instead of listing ledgers.
    if (breakdown()) {
      const Json& figures = member(answer, "figures");
      for (const auto& b : monthly_detail::kCostOfSales)
        lines.push_back({QStringLiteral("monthly-breakdown-") + QString::fromLatin1(b.key), QString::fromLatin1(b.key), QString::fromLatin1(b.label),
                         OnbFmt::moneyText(member(figures, b.key), true), false, b.opens, false});
    } else {
      for (const Json& row : monthly_detail::ledgerRows(answer, head_)) {
        if (!row.is_object()) continue;
        // The guid serves twice, as the end of the row's key and as its `head`, by which
        // `openLine` finds the ledger again.
        const QString guid = json::valueText(member(row, "ledger_guid"));
        lines.push_back({QStringLiteral("monthly-ledger-") + guid, guid, json::textAt(row, "ledger_name"), QbMoney::exactText(member(row, "amount")),
                         false, true, false});
      }
      if (head_ == u"running_expenses") {
        // Counts objects alone, so the number in the key is the index that `openAdjustment`
        // expects.
        int i = 0;
        for (const Json& a : member(member(answer, "running_expense_evidence"), "adjustments"))
          if (a.is_object())
            adjustments.push_back({QStringLiteral("monthly-adjustment-%1").arg(i++), json::valueText(member(a, "ledger_guid")),
                                   json::textAt(a, "ledger_name"), QbMoney::exactText(member(a, "amount")), false, true, true});
      }
    }
    // A head without its own text in `field_info` gets the general sentence.
    const Json& info = member(member(answer, "field_info"), json::toStd(head_));
    explanation_ = info.is_string() ? json::text(info) : QStringLiteral("Ledger support from this month’s profit answer.");
  }
  // The rows go in before `pageChanged`, so a page reacting to the signal finds texts and rows of
  // the same build.
  lines_->setRows(std::move(lines));
  adjustments_->setRows(std::move(adjustments));
  emit pageChanged();
}

// Passes a shared copy of the month along, which lets the next page skip the call in `fetch`.
void MonthlyProfitDetailState::openHead(const QString& head, const QString& label, const QString& amount) {
  QVariantMap p = profit_inputs::properties(in_);
  p.insert(QStringLiteral("month"), QVariant::fromValue(std::make_shared<const Json>(month_)));
  p.insert(QStringLiteral("head"), head);
  p.insert(QStringLiteral("headLabel"), label);
  p.insert(QStringLiteral("headAmount"), amount);
  services_->open(ScreenIds::monthlyProfitHead, p);
}

// Where a line leads depends on the page: a ladder step or a cost of sales part opens a head page,
// and a ledger line opens its parties. An unknown key, or a line that does not open, does nothing.
void MonthlyProfitDetailState::openLine(const QString& key) {
  const Json& answer = member(month_, "answer");
  for (const MonthlyLine& l : lines_->rows()) {
    if (l.key != key || !l.opens) continue;
    if (!headPage()) {
      // "+ Sales" is "Sales" on its page; the amount is the step's own figure.
      QString label = l.label;
      // Cuts up to the first space: in "+ Sales" it is at 1, so the text from 2 on is kept. Later
      // spaces survive, and a label with none stays whole, since -1 + 1 is 0.
      label = label.mid(label.indexOf(u' ') + 1);
      Json amount = member(member(answer, "figures"), json::toStd(l.head));
      // Read from the same place as in `ladder`, so that the head page opens with the amount shown
      // on the step.
      if (l.head == u"running_expenses")
        for (const Json& c : member(answer, "common_size"))
          if (json::textIs(c, "head", QStringLiteral("running_expenses"))) amount = member(c, "amount");
      return openHead(l.head, label, json::valueText(amount));
    }
    // The breakdown labels have no sign in front, so they are passed on uncut.
    if (breakdown()) return openHead(l.head, l.label, json::valueText(member(member(answer, "figures"), json::toStd(l.head))));
    for (const Json& row : monthly_detail::ledgerRows(answer, head_))
      if (json::valueText(member(row, "ledger_guid")) == l.head) return openParties(row, false);
  }
}

void MonthlyProfitDetailState::openAdjustment(int index) {
  int i = 0;
  // The index moves on for objects alone, matching the numbering in `build`. With an object, a
  // null and an object, index 1 is the third entry.
  for (const Json& a : member(member(member(month_, "answer"), "running_expense_evidence"), "adjustments"))
    if (a.is_object() && i++ == index) return openParties(a, true);
}

// The dates are the month's own, not those in `in_`, which may cover a longer period. For an
// adjustment the expected total is `booked_amount`, while the list shows its `amount`.
void MonthlyProfitDetailState::openParties(const Json& row, bool adjustment) {
  QVariantMap p{{QStringLiteral("companyGuid"), in_.companyGuid},
                {QStringLiteral("companyName"), in_.companyName},
                {QStringLiteral("ledgerGuid"), json::valueText(member(row, "ledger_guid"))},
                {QStringLiteral("ledgerName"), json::valueText(member(row, "ledger_name"))},
                {QStringLiteral("fromYmd"), json::textAt(month_, "from_date")},
                {QStringLiteral("toYmd"), json::textAt(month_, "to_date")},
                {QStringLiteral("expected"), json::valueText(member(row, adjustment ? "booked_amount" : "amount"))}};
  if (in_.route) p.insert(QStringLiteral("call"), QVariant::fromValue(in_.route));
  services_->open(ScreenIds::profitLedgerParties, p);
}
