/*
 * Turns one period summary read into the amounts, scope choices, month chart and balance check
 * that the screen binds to. Opening, a change of dates or a chosen scope updates the selections
 * and calls retry(). fetch() sends those selections, and acceptReply() checks the answer against
 * them before it replaces the held reply and rebuilds the rows. The display code relies on that
 * check and reads amounts and fractions without testing them again. Paging redraws the chart alone
 * from the held reply, while tapping a month makes that month the period.
 */
#include "final/question_bank/cash_bank/cash_bank_period_summary_screen.h"

#include "core/errors.h"
#include "core/reply_check.h"
#include "final/home/cash_bank/cash_bank_screen_ids.h"
#include "final/question_bank/cash_bank/cash_bank_question_screen_ids.h"
#include "final_records/final_question_listing.h"
#include "kits/base/navigator.h"
#include "kits/final_shared/final_date_control.h"
#include "kits/qb/qb_sheets.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/chart_time_axis.h"
#include "kits/report/onb_fmt.h"

#include <QRegularExpression>
#include <cmath>
#include <nlohmann/json.hpp>

using json::member;
using json::textIs;

namespace {
const char* const kReportId = "cash_bank.period_summary.v1";
// Amounts an available reply must carry. build() shows all five, so a figure added there belongs
// in this list too.
const char* const kCashPeriodAmounts[] = {"money_in", "money_out", "net", "transfers_in", "transfers_out"};
const QString kScope = QStringLiteral("Cash and bank summary changed scope.");

[[noreturn]] void cashPeriodFail(const QString& sentence) { throw FormatError(sentence); }
bool cashPeriodUnavailable(const Json& m) { return textIs(m, "state", QStringLiteral("unavailable")); }
// Text that is no number gives 0, so callers establish first that the value is a proper amount.
// The double feeds only the compact figures.
double cashPeriodNumberOf(const Json& v) {
  if (v.is_number()) return v.get<double>();
  return v.is_string() ? json::text(v).trimmed().toDouble() : 0;
}
// Absent, null or the chosen account's guid.
bool accountEchoed(const Json& s, const QString& account) {
  const Json& v = member(s, "money_ledger_guid");
  if (account.isEmpty()) return v.is_null();
  return v.is_string() && json::text(v) == account;
}
// Works from the reply's own text rather than a double, so a long amount loses no digits on the
// way.
QString exact(const Json& v) { return QbMoney::exactText(json::text(v).trimmed()); }
}  // namespace

namespace cash_bank_summary {

// The whole text must fit: "-12.50" and " 7 " pass, while "+5", "1,200", ".5", "5." and "1e3"
// fail. A JSON number fails too, since amounts are expected as text.
bool amountText(const Json& v) {
  static const QRegularExpression shape(QStringLiteral("^-?\\d+(?:\\.\\d+)?$"));
  if (!v.is_string()) return false;
  const QString t = json::text(v).trimmed();
  if (!shape.match(t).hasMatch()) return false;
  // The shape sets no limit on length: 400 digits match it but overflow a double, and are turned
  // down here.
  bool ok = false;
  const double d = t.toDouble(&ok);
  return ok && std::isfinite(d);
}

// The echoed selections are compared first, so figures for another company, period, scope or
// account are never looked at. The containers are checked in the same step because build(), the
// chart and the information sheet walk through them.
void validate(const Json& reply, const Json& request, const QString& scope, const QString& account) {
  const Json& s = member(reply, "selections");
  if (!textIs(reply, "question_id", json::textAt(request, "report_id")) || !s.is_object() ||
      !textIs(s, "company_guid", json::textAt(request, "company_guid")) || !textIs(s, "from_date", json::textAt(request, "from_date")) ||
      !textIs(s, "to_date", json::textAt(request, "to_date")) || !textIs(s, "money_scope", scope) || !accountEchoed(s, account) ||
      !member(reply, "months").is_array() || !member(reply, "money_accounts").is_array() || !member(reply, "tags").is_object() ||
      !member(reply, "field_info").is_object())
    cashPeriodFail(kScope);
  // An unavailable reply needs no amounts; build() then shows its reason instead.
  if (!cashPeriodUnavailable(reply))
    for (const char* key : kCashPeriodAmounts)
      if (!amountText(member(reply, key))) cashPeriodFail(QStringLiteral("Missing money evidence."));
  const QString from = json::textAt(request, "from_date"), to = json::textAt(request, "to_date");
  // Runs over the whole list before any month's fields are read, so a month that is no object is
  // reported as such even when an earlier one has wrong dates.
  for (const Json& m : member(reply, "months"))
    if (!m.is_object()) cashPeriodFail(QStringLiteral("Invalid month."));
  for (const Json& m : member(reply, "months")) {
    const Json &f = member(m, "from_date"), &t = member(m, "to_date");
    // The dates are compared as text, which follows the calendar only while both sides use the
    // same fixed-width, year-first form: "20240331" sorts before "20240401".
    if (!f.is_string() || !t.is_string() || json::text(f) < from || json::text(t) > to) cashPeriodFail(QStringLiteral("Month changed scope."));
    // The tap reads the month as a period: a month it could not read fails here, not there.
    try {
      FinalDateSelection::fromJson(m);
    } catch (const FormatError&) {
      cashPeriodFail(QStringLiteral("Month changed scope."));
    }
    // Skipped only after the date checks, because an unavailable month still has a column and can
    // still be tapped.
    if (cashPeriodUnavailable(m)) continue;
    // buildChart() calls get<double>() on these without a test, and that throws on anything but a
    // number or boolean. The range keeps a bar between nothing and the full scale.
    for (const char* key : {"money_in_fraction", "money_out_fraction"}) {
      const Json& v = member(m, key);
      if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < 0 || v.get<double>() > 1)
        cashPeriodFail(QStringLiteral("Missing chart evidence."));
    }
  }
}

// Up to three months, counted back from the end. Twelve months at offset 0 give [9, 12), at offset
// 3 [6, 9). Five months at offset 3 give [0, 2), a short page. The clamps need a count that is not
// negative.
Window window(int count, int offset) {
  const int end = std::clamp(count - offset, 0, count);
  return {std::clamp(end - 3, 0, count), end};
}

// The new offset puts the next window's end at this window's start: with five months, offset 0
// starts at 2 and moves to 3. Once the start is 0 it would return the count itself, an empty
// window, so previousMonths() stops before that.
int previousOffset(int count, int offset) { return count - window(count, offset).start; }
// Steps back towards the latest months and stops at 0.
int nextOffset(int count, int offset) { return std::clamp(offset - 3, 0, count); }

}  // namespace cash_bank_summary

// ---- the screen -------------------------------------------------------------------------------------------

namespace {
KeyedListModel<SummaryExactRow>* exactRows(QObject* parent) {
  return new KeyedListModel<SummaryExactRow>({{"key", &SummaryExactRow::key},
                                              {"label", &SummaryExactRow::label},
                                              {"amount", &SummaryExactRow::amount},
                                              {"divider", &SummaryExactRow::divider}},
                                             [](const SummaryExactRow& r) { return r.key; }, parent);
}
// The values are also what chooseScope() stores and request() sends as money_scope, so changing
// one changes the request.
const SummaryScopeChoice kFixedChoices[] = {{QStringLiteral("all"), QStringLiteral("All cash, bank & OD"), false},
                                            {QStringLiteral("bank"), QStringLiteral("Bank Accounts + Bank OD"), false},
                                            {QStringLiteral("cash"), QStringLiteral("Cash only"), false}};
// Marks a choice as an account: "account:ab12" becomes scope "account" with account "ab12" in
// chooseScope(), and scopeValue() joins it again.
const QString kAccountPrefix = QStringLiteral("account:");
}  // namespace

CashBankSummaryServices CashBankSummaryServices::defaults() {
  CashBankSummaryServices s;
  // The navigator is looked up at each call, not when the services are built.
  s.open = [](const QString& id, const QVariantMap& properties) { Navigator::instance().open(id, properties); };
  return s;
}

CashBankPeriodSummaryScreenState::CashBankPeriodSummaryScreenState(QObject* parent)
    : CashBankPeriodState(parent),
      barActions_(QbBarAction::model(this)),
      scopeChoices_(new KeyedListModel<SummaryScopeChoice>(
          {{"value", &SummaryScopeChoice::value}, {"label", &SummaryScopeChoice::label}, {"account", &SummaryScopeChoice::account}},
          [](const SummaryScopeChoice& c) { return c.value; }, this)),
      moneyRows_(exactRows(this)),
      columns_(new KeyedListModel<SummaryMonthColumn>({{"key", &SummaryMonthColumn::key},
                                                       {"index", &SummaryMonthColumn::index},
                                                       {"axisLabel", &SummaryMonthColumn::axisLabel},
                                                       {"unavailable", &SummaryMonthColumn::unavailable},
                                                       {"inFraction", &SummaryMonthColumn::inFraction},
                                                       {"outFraction", &SummaryMonthColumn::outFraction}},
                                                      [](const SummaryMonthColumn& c) { return c.key; }, this)),
      balanceRows_(exactRows(this)),
      balanceDetail_(exactRows(this)) {
  setLogPrefix(QStringLiteral("[CASH SUMMARY] "));
  // Gives the dropdown its fixed entries before any reply has arrived.
  scopeChoices_->setRows({std::begin(kFixedChoices), std::end(kFixedChoices)});
}

void CashBankPeriodSummaryScreenState::open(const QVariantMap& p) {
  using namespace cash_bank_inputs;
  setShown(true);
  open(Inputs{text(p, "companyGuid"), text(p, "companyName"), yearStartOr(text(p, "fromYmd")), dayOr(text(p, "toYmd")),
              routeOf(p.value(QString::fromLatin1(kCall)))});
}

void CashBankPeriodSummaryScreenState::open(Inputs in) {
  // Compared with the dates the screen was opened with, not the current period. Reopening with the
  // same inputs therefore keeps a period the user has since chosen.
  const bool same = opened_ && in.companyGuid == in_.companyGuid && in.fromYmd == in_.fromYmd && in.toYmd == in_.toYmd;
  // Name and route are taken over even when nothing else differs, so later reads use the new
  // route.
  in_.companyName = in.companyName;
  in_.route = in.route;
  if (same) {
    emit frameChanged();
    return;
  }
  // An account guid belongs to one company's books, so a new company starts at "all". This has to
  // come before in_ is overwritten, or the two guids would always be equal.
  if (opened_ && in.companyGuid != in_.companyGuid) {
    scope_ = QStringLiteral("all");
    account_.clear();
  }
  // Must be set before retry(), since canFetch() answers with this flag.
  opened_ = true;
  in_ = std::move(in);
  period_ = FinalDateSelection{.fromYmd = in_.fromYmd, .toYmd = in_.toYmd};
  emit frameChanged();
  emit answerChanged();
  retry();
}

QString CashBankPeriodSummaryScreenState::title() const {
  return balanceView_ ? QStringLiteral("Balance check") : QStringLiteral("Cash & bank summary");
}

QString CashBankPeriodSummaryScreenState::scopeValue() const { return account_.isEmpty() ? scope_ : kAccountPrefix + account_; }

// Built from the current selections at each call. acceptReply() builds it again, so a reply is
// checked against what is selected when it arrives, not against a stored request.
Json CashBankPeriodSummaryScreenState::request() const {
  Json r{{"report_id", kReportId},
         {"company_guid", json::toStd(in_.companyGuid)},
         {"from_date", json::toStd(period_.fromYmd)},
         {"to_date", json::toStd(period_.toYmd)},
         {"money_scope", json::toStd(scope_)}};
  if (!account_.isEmpty()) r["money_ledger_guid"] = json::toStd(account_);
  return r;
}

QCoro::Task<Json> CashBankPeriodSummaryScreenState::fetch() {
  ++reads_;
  // A new read starts at the latest months, as an offset from the old list may not fit the new
  // one.
  chartOffset_ = 0;
  emit frameChanged();
  auto job = cash_bank_inputs::businessQuestion(in_.route, request());
  co_return co_await std::move(job);
}

bool CashBankPeriodSummaryScreenState::acceptReply(const Json& reply) {
  if (!reply.is_object()) cashPeriodFail(kScope);
  // Throws before reply_ is assigned, so a reply that fails leaves the earlier one and its rows in
  // place.
  cash_bank_summary::validate(reply, request(), scope_, account_);
  reply_ = reply;
  barActions_->setRows({{QStringLiteral("cashSummaryInfo"), QStringLiteral("How this is worked out"), QStringLiteral("info")}});
  build();
  return true;
}

// The same sentence for every error; the more exact ones thrown during validation do not reach
// this text.
QString CashBankPeriodSummaryScreenState::failureText(const std::exception&) {
  return QStringLiteral("Could not load cash and bank. Try again.");
}

// Needs reply_ to be set, and a reply that passed validation.
void CashBankPeriodSummaryScreenState::build() {
  const Json& r = *reply_;
  std::vector<SummaryScopeChoice> choices(std::begin(kFixedChoices), std::end(kFixedChoices));
  for (const Json& a : member(r, "money_accounts"))
    if (a.is_object() && member(a, "ledger_guid").is_string())
      choices.push_back({kAccountPrefix + json::textAt(a, "ledger_guid"), OnbLedgerName::displayCase(json::textAt(a, "ledger_name")), true});
  // A chosen account the reply no longer offers stays choosable under its guid.
  if (!account_.isEmpty() && std::none_of(choices.begin(), choices.end(), [&](const auto& c) { return c.value == scopeValue(); }))
    choices.push_back({scopeValue(), account_, true});
  // Set after the chosen account was added, so the list always contains the current scopeValue()
  // when an account is chosen.
  scopeChoices_->setRows(std::move(choices));

  const bool off = cashPeriodUnavailable(r);
  const Json& reason = member(r, "reason");
  money_ = {};
  money_.unavailable = off;
  money_.unavailableText = reason.is_string() ? json::text(reason) : QStringLiteral("Movement is unavailable for these dates.");
  money_.inCompact = off ? QString() : QbMoney::compact(cashPeriodNumberOf(member(r, "money_in")));
  money_.inExact = off ? QString() : exact(member(r, "money_in"));
  money_.outCompact = off ? QString() : QbMoney::compact(cashPeriodNumberOf(member(r, "money_out")));
  money_.outExact = off ? QString() : exact(member(r, "money_out"));
  money_.coverage = member(r, "coverage_note").is_null() ? QString() : json::valueText(member(r, "coverage_note"));
  // Stays empty for an unavailable reply, which clears the rows of the one before.
  std::vector<SummaryExactRow> rows;
  if (!off) {
    rows.push_back({QStringLiteral("net"), json::textAt(r, "net_label"), exact(member(r, "net")), true});
    rows.push_back({QStringLiteral("transfers_in"), QStringLiteral("Transfers in"), exact(member(r, "transfers_in"))});
    rows.push_back({QStringLiteral("transfers_out"), QStringLiteral("Transfers out"), exact(member(r, "transfers_out"))});
  }
  moneyRows_->setRows(std::move(rows));

  const Json& c = member(r, "reconciliation");
  // Keys are plain ASCII, but the label "− Money out" holds a true minus sign and needs UTF-8.
  const auto row = [&](const char* key, const char* label, bool divider = false) {
    return SummaryExactRow{QString::fromLatin1(key), QString::fromUtf8(label), exact(member(c, key)), divider};
  };
  balance_ = {};
  balance_.shown = c.is_object();
  // Only a JSON true counts as a match; a missing value or the text "true" reads as a difference.
  balance_.verdict = member(c, "matches") == Json(true) ? QStringLiteral("Matches") : QStringLiteral("Check difference");
  balance_.information = json::textAt(c, "information");
  std::vector<SummaryExactRow> check, detail;
  if (c.is_object()) {
    check = {row("opening", "Opening balance"), row("money_in", "+ Money in"), row("money_out", "− Money out"),
             row("closing", "Closing balance", true)};
    detail = {row("calculated_closing", "Calculated closing"), row("difference", "Difference"), row("external_in", "External receipts"),
              row("transfers_in", "Transfers in"), row("external_out", "External payments"), row("transfers_out", "Transfers out")};
  }
  balanceRows_->setRows(std::move(check));
  balanceDetail_->setRows(std::move(detail));
  emit answerChanged();
  // Comes last and sends its own signal, so paging can redraw the chart without touching the
  // amounts.
  buildChart();
}

void CashBankPeriodSummaryScreenState::buildChart() {
  chart_ = {};
  std::vector<SummaryMonthColumn> columns;
  if (reply_) {
    const Json& months = member(*reply_, "months");
    const int n = int(months.size());
    const cash_bank_summary::Window w = cash_bank_summary::window(n, chartOffset_);
    const Json& top = member(*reply_, "chart_max");
    // The validation does not cover chart_max, so it is tested here. An unusable value shows a
    // dash rather than a scale ending at ₹0.
    const bool topKnown = top.is_number() || (top.is_string() && cash_bank_summary::amountText(top));
    chart_.shown = n >= 2;
    chart_.scale = QStringLiteral("Same scale · ₹0 to ") + (topKnown ? QbMoney::compact(cashPeriodNumberOf(top)) : QStringLiteral("—"));
    chart_.paged = n > 3;
    // With five months the first page is [2, 5): previous on, next off. One step back gives [0,
    // 2): previous off, next on.
    chart_.previousEnabled = w.start > 0;
    chart_.nextEnabled = chartOffset_ > 0;
    for (int i = w.start; i < w.end; ++i) {
      const Json& m = months[size_t(i)];
      SummaryMonthColumn col;
      col.key = QStringLiteral("summary-month-") + json::textAt(m, "month");
      // The position in the reply's whole month list, not in the visible page, because tapMonth()
      // indexes that list.
      col.index = i;
      col.axisLabel = chartMonthLabel(json::textAt(m, "month"));
      col.unavailable = cashPeriodUnavailable(m);
      // An unavailable month's fractions were never checked, so they are not read and stay 0.
      if (!col.unavailable) {
        col.inFraction = member(m, "money_in_fraction").get<double>();
        col.outFraction = member(m, "money_out_fraction").get<double>();
      }
      columns.push_back(std::move(col));
    }
  }
  columns_->setRows(std::move(columns));
  emit chartChanged();
}

void CashBankPeriodSummaryScreenState::choosePeriod(const QVariantMap& map) { choose(finalSelectionFromMap(map)); }

void CashBankPeriodSummaryScreenState::choose(const FinalDateSelection& chosen) {
  // Worked out before period_ is replaced. Equal dates still take over the new selection and leave
  // the balance view, but start no read.
  const bool sameDates = chosen.fromYmd == period_.fromYmd && chosen.toYmd == period_.toYmd;
  period_ = chosen;
  balanceView_ = false;
  emit frameChanged();
  if (!sameDates) retry();
}

void CashBankPeriodSummaryScreenState::chooseScope(const QString& value) {
  if (value.startsWith(kAccountPrefix)) {
    scope_ = QStringLiteral("account");
    account_ = value.mid(kAccountPrefix.size());
  } else {
    scope_ = value;
    account_.clear();
  }
  emit answerChanged();
  retry();
}

void CashBankPeriodSummaryScreenState::tapMonth(int index) {
  if (!reply_) return;
  const Json& months = member(*reply_, "months");
  // Guards against an index from a column that the current reply no longer has.
  if (index < 0 || index >= int(months.size())) return;
  choose(FinalDateSelection::fromJson(months[size_t(index)]));
}

void CashBankPeriodSummaryScreenState::previousMonths() {
  if (!reply_ || !chart_.previousEnabled) return;
  chartOffset_ = cash_bank_summary::previousOffset(int(member(*reply_, "months").size()), chartOffset_);
  buildChart();
}

void CashBankPeriodSummaryScreenState::nextMonths() {
  // Tests the offset itself, which fetch() resets before the chart is rebuilt, so nextEnabled may
  // lag behind it.
  if (!reply_ || chartOffset_ == 0) return;
  chartOffset_ = cash_bank_summary::nextOffset(int(member(*reply_, "months").size()), chartOffset_);
  buildChart();
}

void CashBankPeriodSummaryScreenState::openBalanceView() {
  // The balance view opens only when the reply carries a reconciliation to fill it.
  if (!reply_ || !member(*reply_, "reconciliation").is_object() || balanceView_) return;
  balanceView_ = true;
  emit frameChanged();
}

void CashBankPeriodSummaryScreenState::closeBalanceView() {
  if (!balanceView_) return;
  balanceView_ = false;
  emit frameChanged();
}

void CashBankPeriodSummaryScreenState::openMoney(bool received) {
  // An empty std::function throws when called, so without an opener nothing happens.
  if (!reply_ || !services_.open) return;
  const Json& map = member(*reply_, received ? "receipt_question" : "payment_question");
  if (!map.is_object()) return;
  // The listing comes from the reply and the selections below from this screen, so the opened
  // screen receives the same company, period, scope and account.
  const FinalQuestionListing listing = FinalQuestionListing::fromJson(map);
  QVariantMap p{{QStringLiteral("listingId"), listing.id()},
                {QStringLiteral("wording"), listing.wording()},
                {QStringLiteral("basisLine"), listing.basisLine()},
                {QStringLiteral("destination"), listing.destination().value_or(QString())},
                {QStringLiteral("companyGuid"), in_.companyGuid},
                {QStringLiteral("companyName"), in_.companyName},
                {QStringLiteral("fromYmd"), period_.fromYmd},
                {QStringLiteral("toYmd"), period_.toYmd},
                {QStringLiteral("moneyScope"), scope_},
                {QStringLiteral("moneyLedgerGuid"), account_},
                {QStringLiteral("periodApi"), true},
                {QString::fromLatin1(cash_bank_inputs::kCall), QVariant::fromValue(in_.route)}};
  if (received) {
    // Its receipts are this summary's: the scope stays fixed and the filters hidden.
    p.insert(QStringLiteral("showFilters"), false);
    // The defaults are copied into a shared pointer, so they outlive the local listing.
    if (const Json* d = listing.defaults()) p.insert(QStringLiteral("defaults"), QVariant::fromValue(std::make_shared<const Json>(*d)));
    services_.open(ScreenIds::cashBankCounterparty, p);
  } else {
    services_.open(ScreenIds::paymentPurpose, p);
  }
}

void CashBankPeriodSummaryScreenState::openInformation() { launchAndLog(informationFlow(), QStringLiteral("[CASH SUMMARY] ")); }

QCoro::Task<void> CashBankPeriodSummaryScreenState::informationFlow() {
  if (!reply_) co_return;
  const Json reply = *reply_;
  Json info = Json::object();
  // Wraps each explanation as an object with an "info" text, the form handed to the sheet.
  for (const auto& [key, value] : member(reply, "field_info").items()) info[key] = Json{{"info", json::toStd(json::valueText(value))}};
  auto job = showQbInformation(dialogs(), QString(), Json::object(), info, OnbFmt::window(period_.fromYmd, period_.toYmd),
                               QStringLiteral("How this is worked out"));
  co_await std::move(job);
}
