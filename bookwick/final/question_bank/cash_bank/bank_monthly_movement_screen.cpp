/*
 * Fetches one answer about bank or cash movement over a period, checks it strictly and turns it
 * into finished texts, money rows and chart columns for QML. open() and choose() settle the dates
 * and call retry() when the scope changed; fetch() sends request(), and acceptReply() validates
 * the answer before keeping it in reply_. From there buildSummary() fills the period card once per
 * accepted reply, while buildMonth() runs again whenever another month or page is picked. Both
 * work from reply_ and selected_, so these must be set before either is called. The bank_movement
 * functions depend on nothing but their arguments.
 */
#include "final/question_bank/cash_bank/bank_monthly_movement_screen.h"

#include "core/errors.h"
#include "core/reply_check.h"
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
// The member names of the five figures, used for the whole reply, for each month and for the
// explanations in field_info.
const char* const kAmounts[] = {"money_in", "money_out", "net", "transfers_in", "transfers_out"};
// Texts that presentation must hold. They include every entry of kAmountLabels, so the builders
// can use those labels without checking them again.
const char* const kLabels[] = {"title", "summary_label", "basis", "net_note", "money_in_label", "money_out_label",
                               "net_label", "transfers_in_label", "transfers_out_label", "months_label"};
// Runs parallel to kAmounts: entry i labels amount i. Reordering one array without the other would
// put figures under the wrong label.
const char* const kAmountLabels[] = {"money_in_label", "money_out_label", "net_label", "transfers_in_label", "transfers_out_label"};

[[noreturn]] void monthlyMovementFail(const char* sentence) { throw FormatError(QString::fromUtf8(sentence)); }
// Serves the whole reply and a single month alike, since both carry a "state" member.
bool unavailable(const Json& m) { return textIs(m, "state", QStringLiteral("unavailable")); }
bool filled(const Json& v) { return v.is_string() && !json::text(v).trimmed().isEmpty(); }
// Anything that is not a string counts as 0, which lets unitOf() and shortText() run on an
// unavailable map that has no amounts.
double numberOf(const Json& v) { return v.is_string() ? json::text(v).toDouble() : 0; }
}  // namespace

// Searches from the end, so with states available, available, unavailable it returns 1.
int bankMovementOpeningMonth(const Json& months) {
  if (!months.is_array() || months.empty()) return 0;
  for (int i = int(months.size()) - 1; i >= 0; --i)
    if (months[size_t(i)].is_object() && !unavailable(months[size_t(i)])) return i;
  return int(months.size()) - 1;
}

namespace bank_movement {

// Puts the selected month last on the page and then clamps. Of 12 months, selected 9 gives start 7
// (months 7 to 9) and selected 1 gives 0. With fewer than three months the upper bound is held at
// 0, so the start is never negative.
int pageStart(int selected, int count) { return std::min(std::max(selected - 2, 0), std::max(count - 3, 0)); }

Page move(int start, int direction, int count) {
  Page p;
  // The last page is pulled back to stay full, so it can overlap the one before: of 5 months,
  // moving on from 0 gives 2, not 3. At an edge the start stays put, yet the selection still goes
  // to the page's last month.
  p.start = std::min(std::max(start + 3 * direction, 0), std::max(count - 3, 0));
  // With two months the page's last index is 1, not 2, hence the cap at count - 1. The outer max
  // keeps 0 when there are no months.
  p.selected = std::max(0, std::min(p.start + 2, count - 1));
  return p;
}

bool amountText(const Json& v) {
  static const QRegularExpression shape(QStringLiteral("^-?\\d+(?:\\.\\d+)?$"));
  if (!v.is_string()) return false;
  const QString t = json::text(v);
  if (!shape.match(t).hasMatch()) return false;
  bool ok = false;
  // The shape alone does not limit the length, so a run of digits too long for a double is caught
  // by this conversion.
  const double d = t.toDouble(&ok);
  return ok && std::isfinite(d);
}

namespace {
// Demands all five amounts of an available map. Net may be negative because it is a difference;
// the other four are sizes whose direction is given by their name.
void amounts(const Json& m) {
  for (const char* key : kAmounts) {
    const Json& v = member(m, key);
    if (!amountText(v)) monthlyMovementFail("Missing bank amount");
    if (std::string_view(key) != "net" && numberOf(v) < 0) monthlyMovementFail("Missing bank amount");
  }
}
}  // namespace

// Goes from the outside in: scope and structure first, then texts, period amounts and months. The
// later steps rely on the earlier ones, for instance on months being an array before it is looped
// over.
void validate(const Json& reply, const Json& request, const QString& reportId) {
  const Json& s = member(reply, "selections");
  // The reply must repeat the report id, company and both dates of the request, so an answer to a
  // different question is refused rather than shown under the wrong heading.
  if (!textIs(reply, "question_id", reportId) || !s.is_object() || !textIs(s, "company_guid", json::textAt(request, "company_guid")) ||
      !textIs(s, "from_date", json::textAt(request, "from_date")) || !textIs(s, "to_date", json::textAt(request, "to_date")) ||
      !json::oneOf(member(reply, "state"), {"available", "unavailable"}) || !member(reply, "months").is_array() ||
      !member(reply, "presentation").is_object() || !member(reply, "field_info").is_object())
    monthlyMovementFail("Incomplete bank answer or changed scope");
  // Labels and explanations are required even when the reply is unavailable, because the cards and
  // the information dialog still use them.
  for (const char* key : kLabels)
    if (!filled(member(member(reply, "presentation"), key))) monthlyMovementFail("Missing bank presentation");
  for (const char* key : kAmounts)
    if (!filled(member(member(reply, "field_info"), key))) monthlyMovementFail("Missing amount explanation");
  // An unavailable period needs no amounts, but its months are still checked below.
  if (!unavailable(reply)) amounts(reply);
  static const QRegularExpression monthShape(QStringLiteral("^\\d{4}(0[1-9]|1[0-2])$"));
  const QString from = json::textAt(request, "from_date"), to = json::textAt(request, "to_date");
  QString previous;
  for (const Json& m : member(reply, "months")) {
    if (!m.is_object() || !json::oneOf(member(m, "state"), {"available", "unavailable"}) || !member(m, "month").is_string() ||
        !monthShape.match(json::textAt(m, "month")).hasMatch())
      monthlyMovementFail("Invalid bank month");
    const FinalDateSelection period = FinalDateSelection::fromJson(m);
    const QString month = json::textAt(m, "month");
    // A month's own dates must lie inside both the request and that calendar month. With a request
    // from 20240415, month 202404 may start on 20240415 but not on 20240401. Comparing as text
    // works because the digits run from year to day at a fixed width.
    if (period.fromYmd < from || period.toYmd > to || !period.fromYmd.startsWith(month) || !period.toYmd.startsWith(month) ||
        (!previous.isEmpty() && month <= previous))
      monthlyMovementFail("Changed month scope");
    previous = month;
    // An unavailable month may lack amounts and fractions, so buildMonth() must not read them for
    // such a month.
    if (unavailable(m)) continue;
    amounts(m);
    for (const char* key : {"money_in_fraction", "money_out_fraction"}) {
      const Json& f = member(m, key);
      // The type test has to come first, since get<double>() throws the JSON library's own error
      // on a value that is not a number. Passing here is what lets buildMonth() read both
      // fractions directly.
      if (!f.is_number() || !std::isfinite(f.get<double>()) || f.get<double>() < 0 || f.get<double>() > 1) monthlyMovementFail("Missing chart evidence");
    }
  }
}

// Chooses one unit from both sizes together, so money in and money out can be compared at a glance
// instead of each being scaled by itself.
OnbUnit unitOf(const Json& map) {
  return OnbFmt::unitFor({std::abs(numberOf(member(map, "money_in"))), std::abs(numberOf(member(map, "money_out")))});
}

QString shortText(const Json& map, const char* key, std::optional<OnbUnit> unit, bool cash) {
  const Json& v = member(map, key);
  const double n = numberOf(v);
  // Zero is excluded here and takes the normal path below; "-0.50" is shown exactly, as a scaled
  // text would lose such a small amount.
  if (n != 0 && std::abs(n) < 1) return QbMoney::exactText(v);
  if (!unit || cash) return QbMoney::compact(n);
  // The unit is applied to the size without its sign, and the minus is put back in front
  // afterwards.
  const QString text = OnbFmt::inUnit(std::abs(n), *unit);
  return n < 0 ? QStringLiteral("-") + text : text;
}

}  // namespace bank_movement

// ---- the screen -------------------------------------------------------------------------------------------

namespace {
KeyedListModel<MovementMoneyRow>* moneyRows(QObject* parent) {
  return new KeyedListModel<MovementMoneyRow>(
      {{"key", &MovementMoneyRow::key}, {"label", &MovementMoneyRow::label}, {"amount", &MovementMoneyRow::amount}},
      [](const MovementMoneyRow& r) { return r.key; }, parent);
}
// The hero part of a short text and its unit: cut at the last blank.
std::pair<QString, QString> heroParts(const QString& text) {
  // The blank stays with the unit, so the two parts joined give the original text again. Text
  // without a blank goes wholly into the first part.
  const int blank = text.lastIndexOf(QLatin1Char(' '));
  if (blank < 0) return {text, {}};
  return {text.left(blank), text.mid(blank)};
}
}  // namespace

// The models are created once with this object as parent, which therefore deletes them. Later
// changes replace their rows and not the pointers, as the CONSTANT properties in the header
// require.
BankMonthlyMovementScreenState::BankMonthlyMovementScreenState(QObject* parent)
    : CashBankPeriodState(parent),
      barActions_(QbBarAction::model(this)),
      summaryRows_(moneyRows(this)),
      summaryExact_(moneyRows(this)),
      columns_(new KeyedListModel<MovementMonthColumn>({{"key", &MovementMonthColumn::key},
                                                        {"index", &MovementMonthColumn::index},
                                                        {"axisLabel", &MovementMonthColumn::axisLabel},
                                                        {"accessible", &MovementMonthColumn::accessible},
                                                        {"unavailable", &MovementMonthColumn::unavailable},
                                                        {"selected", &MovementMonthColumn::selected},
                                                        {"inFraction", &MovementMonthColumn::inFraction},
                                                        {"outFraction", &MovementMonthColumn::outFraction}},
                                                       [](const MovementMonthColumn& c) { return c.key; }, this)),
      monthRows_(moneyRows(this)),
      monthExact_(moneyRows(this)) {
  setLogPrefix(QStringLiteral("[BANK MOVEMENT] "));
}

// Entry point for QML: converts the property map to Inputs and leaves it to the other overload to
// decide whether a read is needed.
void BankMonthlyMovementScreenState::open(const QVariantMap& p) {
  using namespace cash_bank_inputs;
  setShown(true);
  open(Inputs{text(p, "companyGuid"), text(p, "companyName"), yearStartOr(text(p, "fromYmd")), dayOr(text(p, "toYmd")),
              routeOf(p.value(QString::fromLatin1(kCall))), p.value(QStringLiteral("cash")).toBool()});
}

void BankMonthlyMovementScreenState::open(Inputs in) {
  // opened_ makes the first call read even if its inputs equal the defaults. The company name is
  // not compared because request() does not carry it. The dates are compared with those last
  // opened, not with period_, so opening again with the same inputs keeps a period picked through
  // choose().
  const bool same = opened_ && in.companyGuid == in_.companyGuid && in.fromYmd == in_.fromYmd && in.toYmd == in_.toYmd &&
                    in.route == in_.route && in.cash == in_.cash;
  in_.companyName = in.companyName;
  if (same) return;
  opened_ = true;
  in_ = std::move(in);
  // Must be set before retry(), because request() takes its dates from period_ and not from in_.
  period_ = FinalDateSelection{.fromYmd = in_.fromYmd, .toYmd = in_.toYmd};
  emit frameChanged();
  retry();
}

// Sent as report_id and expected back as question_id, so both sides of the check in validate()
// come from here.
QString BankMonthlyMovementScreenState::reportId() const {
  return in_.cash ? QStringLiteral("cash.monthly_movement.v1") : QStringLiteral("bank.monthly_movement.v1");
}

QString BankMonthlyMovementScreenState::moneyName(bool capital) const {
  if (in_.cash) return capital ? QStringLiteral("Cash") : QStringLiteral("cash");
  return capital ? QStringLiteral("Bank") : QStringLiteral("bank");
}

QString BankMonthlyMovementScreenState::title() const {
  // validate() has made sure that this title is filled. While no reply is held, the built-in
  // wording below stands in.
  if (reply_) return json::textAt(member(*reply_, "presentation"), "title");
  return QStringLiteral("Monthly ") + moneyName(false) + QStringLiteral(" movement");
}

QString BankMonthlyMovementScreenState::loadingText() const {
  return QStringLiteral("Reading ") + moneyName(false) + QStringLiteral(" movement…");
}

QString BankMonthlyMovementScreenState::failedText() const {
  return moneyName(true) + QStringLiteral(" movement could not be loaded.");
}

// Built afresh for sending and again for checking in acceptReply(). A reply for dates that no
// longer match period_ therefore fails validation.
Json BankMonthlyMovementScreenState::request() const {
  return Json{{"report_id", json::toStd(reportId())},
              {"company_guid", json::toStd(in_.companyGuid)},
              {"from_date", json::toStd(period_.fromYmd)},
              {"to_date", json::toStd(period_.toYmd)}};
}

QCoro::Task<Json> BankMonthlyMovementScreenState::fetch() {
  // The count becomes part of the exact keys, so each read gives the cards new ones.
  ++reads_;
  // Dropping the old reply makes title() fall back and turns selectMonth(), movePage() and
  // informationFlow() into no-ops until a new one is accepted.
  reply_.reset();
  barActions_->setRows({});
  emit frameChanged();
  auto job = cash_bank_inputs::businessQuestion(in_.route, request());
  co_return co_await std::move(job);
}

bool BankMonthlyMovementScreenState::acceptReply(const Json& reply) {
  if (!reply.is_object()) throw FormatError(QStringLiteral("Incomplete bank answer or changed scope"));
  // Throws before reply_ is assigned, so a refused answer is never kept and the builders can trust
  // the structure they read.
  bank_movement::validate(reply, request(), reportId());
  reply_ = reply;
  // Refers to the stored copy, not to the parameter.
  const Json& months = member(*reply_, "months");
  // The selection comes first because the page is worked out from it. With 12 months of which the
  // last two are unavailable, selected_ is 9 and the page shows 7 to 9.
  selected_ = bankMovementOpeningMonth(months);
  pageStart_ = bank_movement::pageStart(selected_, int(months.size()));
  barActions_->setRows({{QStringLiteral("bankMovementInfo"), QStringLiteral("How ") + moneyName(false) + QStringLiteral(" movement is worked out"),
                         QStringLiteral("info")}});
  buildSummary();
  buildMonth();
  return true;
}

// The error is ignored on purpose of one fixed wording: the sentence thrown by validate() does not
// appear in this text.
QString BankMonthlyMovementScreenState::failureText(const std::exception&) { return failedText(); }

// Looks for the most specific text first: the reason on the period or month itself, then the
// reply's general sentence, then a built-in one. validate() requires neither of the first two.
// Needs reply_ to be set.
QString BankMonthlyMovementScreenState::unavailableOf(const Json& map) const {
  if (filled(member(map, "reason"))) return json::textAt(map, "reason");
  const Json& p = member(member(*reply_, "presentation"), "unavailable");
  if (p.is_string()) return json::text(p);
  return moneyName(true) + QStringLiteral(" movement is unavailable for these dates.");
}

void BankMonthlyMovementScreenState::buildSummary() {
  const Json& r = *reply_;
  const Json& p = member(r, "presentation");
  // Also runs for an unavailable reply, where absent amounts count as 0; the card's unavailable
  // flag tells the page which case it has.
  const OnbUnit unit = bank_movement::unitOf(r);
  const auto [inHero, inUnit] = heroParts(bank_movement::shortText(r, "money_in", unit, in_.cash));
  const auto [outHero, outUnit] = heroParts(bank_movement::shortText(r, "money_out", unit, in_.cash));
  QString recorded;
  // Coverage state and book dates are not covered by validate(), so they are tested here and the
  // line stays empty unless all three fit.
  if (textIs(r, "coverage_state", QStringLiteral("partial")) && member(r, "books_start_ymd").is_string() &&
      member(r, "books_end_ymd").is_string())
    recorded = QStringLiteral("Recorded entries: ") + OnbFmt::window(json::textAt(r, "books_start_ymd"), json::textAt(r, "books_end_ymd"));
  summary_ = {};
  summary_.kicker = json::textAt(p, "summary_label").toUpper();
  summary_.unavailable = unavailable(r);
  summary_.unavailableText = unavailable(r) ? unavailableOf(r) : QString();
  summary_.inLabel = json::textAt(p, "money_in_label");
  summary_.outLabel = json::textAt(p, "money_out_label");
  summary_.inHero = inHero;
  summary_.inUnit = inUnit;
  summary_.outHero = outHero;
  summary_.outUnit = outUnit;
  // The exact figures beside the headlines are filled for cash; for bank they stay empty, and the
  // exact amounts are found in summaryExact_.
  summary_.inExact = in_.cash ? QbMoney::exactText(member(r, "money_in")) : QString();
  summary_.outExact = in_.cash ? QbMoney::exactText(member(r, "money_out")) : QString();
  // Only a JSON true counts; an absent member or another type leaves the text empty.
  summary_.noMovement = member(r, "no_movement") == Json(true) ? QStringLiteral("No ") + moneyName(false) + QStringLiteral(" movement in this period.") : QString();
  summary_.basis = json::textAt(p, "basis");
  summary_.coverage = member(r, "coverage_note").is_string() ? json::textAt(r, "coverage_note") : QString();
  summary_.recorded = recorded;
  summary_.netNote = json::textAt(p, "net_note");
  summary_.exactKey = QStringLiteral("bank-year-exact-%1-%2").arg(reads_).arg(selected_);
  std::vector<MovementMoneyRow> rows, exact;
  if (!unavailable(r)) {
    // Net is given no unit and so takes the compact form, independent of the unit shared by money
    // in and out.
    rows.push_back({QStringLiteral("net"), json::textAt(p, "net_label"), bank_movement::shortText(r, "net", std::nullopt, in_.cash)});
    for (size_t i = 0; i < std::size(kAmounts); ++i)
      exact.push_back({QString::fromLatin1(kAmounts[i]), json::textAt(p, kAmountLabels[i]), OnbFmt::moneyText(member(r, kAmounts[i]), true)});
  }
  // Set even when the lists are empty, so that an unavailable reply clears the rows left by the
  // previous one.
  summaryRows_->setRows(std::move(rows));
  summaryExact_->setRows(std::move(exact));
  emit answerChanged();
}

// Rebuilds the chart page and the month detail together from reply_, pageStart_ and selected_.
// Starting from blank values means nothing from the previously selected month can linger.
void BankMonthlyMovementScreenState::buildMonth() {
  monthsCard_ = {};
  std::vector<MovementMonthColumn> columns;
  std::vector<MovementMoneyRow> rows, exact;
  if (reply_) {
    const Json& p = member(*reply_, "presentation");
    const Json& months = member(*reply_, "months");
    const int n = int(months.size());
    monthsCard_.hasMonths = n > 0;
    monthsCard_.noMonthsText = QStringLiteral("No monthly ") + moneyName(false) + QStringLiteral(" figures are available for these dates.");
    if (n > 0) {
      // One past the last month shown. With two months in all, e is 2 and the page has two
      // columns.
      const int e = std::min(pageStart_ + 3, n);
      const QString first = OnbFmt::month(json::textAt(months[size_t(pageStart_)], "month"));
      const QString last = OnbFmt::month(json::textAt(months[size_t(e - 1)], "month"));
      const QString inLabel = json::textAt(p, "money_in_label"), outLabel = json::textAt(p, "money_out_label");
      monthsCard_.heading = json::textAt(p, "months_label");
      // A page of one month shows its name alone instead of a range from that month to itself.
      monthsCard_.navLabel = e - pageStart_ == 1 ? first : first + QStringLiteral(" – ") + last;
      monthsCard_.previousEnabled = pageStart_ > 0;
      monthsCard_.nextEnabled = e < n;
      monthsCard_.inLabel = inLabel;
      monthsCard_.outLabel = outLabel;
      for (int i = pageStart_; i < e; ++i) {
        const Json& m = months[size_t(i)];
        MovementMonthColumn c;
        c.key = QStringLiteral("bank-month-") + json::textAt(m, "month");
        // The key follows the month, not its place on the page, so a month keeps its key when the
        // page moves.
        c.index = i;
        c.axisLabel = chartMonthLabel(json::textAt(m, "month"));
        // The index counts within all months of the reply, which is what selectMonth() expects.
        c.unavailable = unavailable(m);
        c.selected = i == selected_;
        const QString name = OnbFmt::month(json::textAt(m, "month"));
        c.accessible = c.unavailable ? name + QStringLiteral(", unavailable")
                                     : name + QStringLiteral(", ") + inLabel + QLatin1Char(' ') + QbMoney::exactText(member(m, "money_in")) +
                                           QStringLiteral(", ") + outLabel + QLatin1Char(' ') + QbMoney::exactText(member(m, "money_out"));
        // Fractions were checked for available months alone; for the others both keep their
        // default of 0.
        if (!c.unavailable) {
          c.inFraction = member(m, "money_in_fraction").get<double>();
          c.outFraction = member(m, "money_out_fraction").get<double>();
        }
        columns.push_back(std::move(c));
      }
      // selected_ is in range here: acceptReply() and movePage() derive it from the month count,
      // and selectMonth() refuses an index outside it.
      const Json& m = months[size_t(selected_)];
      monthsCard_.name = OnbFmt::month(json::textAt(m, "month"));
      monthsCard_.dates = OnbFmt::window(json::textAt(m, "from_date"), json::textAt(m, "to_date"));
      monthsCard_.coverage = member(m, "coverage_note").is_string() ? json::textAt(m, "coverage_note") : QString();
      monthsCard_.unavailable = unavailable(m);
      monthsCard_.unavailableText = unavailable(m) ? unavailableOf(m) : QString();
      monthsCard_.noMovement = member(m, "no_movement") == Json(true) ? QStringLiteral("No ") + moneyName(false) + QStringLiteral(" movement in this month.") : QString();
      // Holds the selected month as well as the read, so it changes with either: read 2 and month
      // 9 give "bank-month-exact-2-9".
      monthsCard_.exactKey = QStringLiteral("bank-month-exact-%1-%2").arg(reads_).arg(selected_);
      if (!unavailable(m)) {
        // The unit is chosen from this month's own amounts, so it can differ from the unit on the
        // period card.
        const OnbUnit unit = bank_movement::unitOf(m);
        rows.push_back({QStringLiteral("in"), inLabel, bank_movement::shortText(m, "money_in", unit, in_.cash)});
        rows.push_back({QStringLiteral("out"), outLabel, bank_movement::shortText(m, "money_out", unit, in_.cash)});
        rows.push_back({QStringLiteral("net"), json::textAt(p, "net_label"), bank_movement::shortText(m, "net", std::nullopt, in_.cash)});
        for (size_t i = 0; i < std::size(kAmounts); ++i)
          exact.push_back({QString::fromLatin1(kAmounts[i]), json::textAt(p, kAmountLabels[i]), OnbFmt::moneyText(member(m, kAmounts[i]), true)});
      }
    }
  }
  columns_->setRows(std::move(columns));
  monthRows_->setRows(std::move(rows));
  monthExact_->setRows(std::move(exact));
  emit monthChanged();
}

void BankMonthlyMovementScreenState::choosePeriod(const QVariantMap& map) { choose(finalSelectionFromMap(map)); }

void BankMonthlyMovementScreenState::choose(const FinalDateSelection& chosen) {
  // Compared before period_ is overwritten; afterwards the two would always be equal.
  const bool sameDates = chosen.fromYmd == period_.fromYmd && chosen.toYmd == period_.toYmd;
  period_ = chosen;
  emit frameChanged();
  // Choosing the same dates again keeps the current answer and does not read again.
  if (!sameDates) retry();
}

void BankMonthlyMovementScreenState::selectMonth(int index) {
  // Picking the month already selected returns early, which avoids a needless rebuild and signal.
  // The page itself does not move here.
  if (!reply_ || index < 0 || index >= int(member(*reply_, "months").size()) || index == selected_) return;
  selected_ = index;
  buildMonth();
}

void BankMonthlyMovementScreenState::movePage(int direction) {
  if (!reply_) return;
  const int n = int(member(*reply_, "months").size());
  if (n == 0) return;
  // Start and selection are taken from one result, so the selected month is on the new page.
  const bank_movement::Page page = bank_movement::move(pageStart_, direction, n);
  pageStart_ = page.start;
  selected_ = page.selected;
  buildMonth();
}

void BankMonthlyMovementScreenState::openInformation() { launchAndLog(informationFlow(), QStringLiteral("[BANK MOVEMENT] ")); }

QCoro::Task<void> BankMonthlyMovementScreenState::informationFlow() {
  if (!reply_) co_return;
  // Copied because fetch() can reset reply_ while the dialog is awaited; p points into this copy
  // and stays valid throughout.
  const Json reply = *reply_;
  const Json& p = member(reply, "presentation");
  Json info = Json::object();
  // Each explanation becomes label, colon and text, stored under its amount name. Label and
  // explanation are matched by the shared index i.
  for (size_t i = 0; i < std::size(kAmounts); ++i)
    info[kAmounts[i]] = Json{{"info", json::toStd(json::textAt(p, kAmountLabels[i]) + QStringLiteral(": ") +
                                                  json::textAt(member(reply, "field_info"), kAmounts[i]))}};
  auto job = showQbInformation(dialogs(), json::textAt(p, "basis"), Json::object(), info, OnbFmt::window(period_.fromYmd, period_.toYmd),
                               QStringLiteral("How ") + moneyName(false) + QStringLiteral(" movement is worked out"));
  co_await std::move(job);
}
