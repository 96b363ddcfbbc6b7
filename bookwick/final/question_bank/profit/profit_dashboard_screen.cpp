/*
 * Turns one dashboard reply into the values of the overview, the monthly trend and the changes,
 * and opens the pages behind them. Opening the page or choosing dates asks for a read through
 * retry(); fetch() refuses an available reply that breaks the contract, and acceptReply() stores
 * what passes and has build() fill all the groups. reply_ stays the source afterwards: the
 * selected month, the month pages and the links are looked up in it by index or by key. fetch()
 * empties it before each read, so those lookups find nothing until the next reply is in.
 */
#include "final/question_bank/profit/profit_dashboard_screen.h"

#include "core/errors.h"
#include "core/reply_check.h"
#include "final/question_bank/profit/profit_screen_ids.h"
#include "final/question_bank/question_api/profit_dashboard_api.h"
#include "final/question_bank/question_api/profit_dashboard_text.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "final_records/final_question_listing.h"
#include "widgets/charts/profit_chart_data.h"

#include <nlohmann/json.hpp>

using json::member;
namespace pd = profit_dashboard;

namespace {
// Ties the name of each link in the reply's "questions" to its flag. has() and build() both walk
// this table, so a new link needs one entry for them. openLink() must learn its page separately,
// as a name it does not test for goes to the comparison page.
constexpr std::pair<const char*, bool ProfitDashboardLinks::*> kLinkKeys[] = {
    {"statement", &ProfitDashboardLinks::statement},
    {"monthly", &ProfitDashboardLinks::monthly},
    {"expenses", &ProfitDashboardLinks::expenses},
    {"growth", &ProfitDashboardLinks::growth},
    {"comparison", &ProfitDashboardLinks::comparison}};

// A question that is missing or cannot be read costs only its own link: the FormatError ends here
// and the rest of the dashboard still shows. Other exceptions go on to the caller.
std::optional<FinalQuestionListing> listingOf(const Json& questions, const QString& key) {
  const Json& m = member(questions, json::toStd(key));
  if (!m.is_object()) return std::nullopt;
  try {
    return FinalQuestionListing::fromJson(m);
  } catch (const FormatError&) {
    return std::nullopt;
  }
}
}  // namespace

// A name outside the table counts as off, which lets openLink() turn it away.
bool ProfitDashboardLinks::has(const QString& key) const {
  for (const auto& [name, flag] : kLinkKeys)
    if (key == QLatin1String(name)) return this->*flag;
  return false;
}

ProfitDashboardScreenState::ProfitDashboardScreenState(QObject* parent)
    : ScreenState(parent),
      overview_(new KeyedListModel<ProfitDashboardAmount>({{"key", &ProfitDashboardAmount::key},
                                                            {"label", &ProfitDashboardAmount::label},
                                                            {"amount", &ProfitDashboardAmount::amount},
                                                            {"exact", &ProfitDashboardAmount::exact}},
                                                           [](const ProfitDashboardAmount& r) { return r.key; }, this)),
      notes_(new KeyedListModel<ProfitDashboardNote>({{"key", &ProfitDashboardNote::key}, {"text", &ProfitDashboardNote::text}},
                                                      [](const ProfitDashboardNote& r) { return r.key; }, this)),
      months_(new KeyedListModel<ProfitDashboardMonth>({{"key", &ProfitDashboardMonth::key},
                                                         {"index", &ProfitDashboardMonth::index},
                                                         {"label", &ProfitDashboardMonth::label},
                                                         {"profit", &ProfitDashboardMonth::profit},
                                                         {"margin", &ProfitDashboardMonth::margin},
                                                         {"loss", &ProfitDashboardMonth::loss}},
                                                        [](const ProfitDashboardMonth& r) { return r.key; }, this)),
      comparisonNotes_(new KeyedListModel<ProfitDashboardNote>(
          {{"key", &ProfitDashboardNote::key}, {"text", &ProfitDashboardNote::text}}, [](const ProfitDashboardNote& r) { return r.key; },
          this)),
      drivers_(new KeyedListModel<ProfitDashboardBar>({{"key", &ProfitDashboardBar::key},
                                                        {"label", &ProfitDashboardBar::label},
                                                        {"value", &ProfitDashboardBar::value},
                                                        {"lowered", &ProfitDashboardBar::lowered},
                                                        {"fraction", &ProfitDashboardBar::fraction}},
                                                       [](const ProfitDashboardBar& r) { return r.key; }, this)),
      expenses_(new KeyedListModel<ProfitDashboardBar>({{"key", &ProfitDashboardBar::key},
                                                         {"label", &ProfitDashboardBar::label},
                                                         {"value", &ProfitDashboardBar::value},
                                                         {"lowered", &ProfitDashboardBar::lowered},
                                                         {"fraction", &ProfitDashboardBar::fraction}},
                                                        [](const ProfitDashboardBar& r) { return r.key; }, this)),
      barActions_(QbBarAction::model(this)) {
  // The bar's one action does not depend on a reply, so it is set here once and build() leaves it
  // alone.
  barActions_->setRows({{QStringLiteral("profitDashboardInfo"), QStringLiteral("About profit"), QStringLiteral("info")}});
  setLogPrefix(QStringLiteral("[PROFIT DASHBOARD] "));
}

void ProfitDashboardScreenState::open(const QVariantMap& p) {
  setShown(true);
  open(profit_inputs::read(p));
}

void ProfitDashboardScreenState::open(profit_inputs::Inputs in) {
  // The page does not follow new inputs from its parent: it opens once.
  if (opened_) return;
  opened_ = true;
  in_ = std::move(in);
  period_ = FinalDateSelection{.fromYmd = in_.fromYmd, .toYmd = in_.toYmd};
  // The first read names no earlier period, whatever the inputs carry. acceptReply() then takes
  // over the dates the server used.
  comparison_.reset();
  emit frameChanged();
  retry();
}

void ProfitDashboardScreenState::choosePeriod(const QVariantMap& p) {
  // comparison_ is left as it is, so the new period is read against the earlier one already in
  // use, even when the server had picked that one.
  period_ = finalSelectionFromMap(p);
  emit frameChanged();
  retry();
}

void ProfitDashboardScreenState::chooseComparison(const QVariantMap& p) {
  comparison_ = finalSelectionFromMap(p);
  emit frameChanged();
  retry();
}

void ProfitDashboardScreenState::setTab(int tab) {
  // Numbers outside 0 to 2 and the tab already shown are ignored without a signal. Changing tabs
  // needs no read, because build() has filled all the groups at once.
  if (tab < 0 || tab > 2 || tab == tab_) return;
  tab_ = tab;
  emit tabChanged();
}

// The reply's own reason comes first when it is a text. After a failed read reply_ is still empty
// from fetch(), so the general sentence shows.
QString ProfitDashboardScreenState::unavailableText() const {
  if (reply_ && member(*reply_, "reason").is_string()) return json::textAt(*reply_, "reason");
  return QStringLiteral("Profit is unavailable for these dates.");
}

QString ProfitDashboardScreenState::infoText() const {
  // The basis is the only part taken from the reply. Without a reply, or without a basis in it, a
  // fixed sentence takes its place and the rest of the text stays the same.
  const Json* basis = reply_ ? json::present(member(*reply_, "info"), "basis") : nullptr;
  return (basis ? json::valueText(*basis) : QStringLiteral("Profit follows the existing booked profit statement.")) +
         QStringLiteral("\n\nMargins use sales plus direct income. Profit is not the cash balance.\n\n"
                        "The sales and direct-income effect uses their combined change at the earlier gross margin. The margin "
                        "effect uses the rate change on current sales plus direct income. Open the full analysis for exact "
                        "workings and entries.");
}

QVariant ProfitDashboardScreenState::chart() const { return QVariant::fromValue(ProfitChartData{chart_}); }

QCoro::Task<Json> ProfitDashboardScreenState::fetch() {
  ++counter_;
  // Cleared before the wait, so selectMonth(), openMonth() and openLink() do nothing while the
  // read runs. The rows in the models stay until build() replaces them.
  reply_.reset();
  emit frameChanged();
  const ProfitDashboardApi api(in_.route);
  std::optional<QString> previousFrom, previousTo;
  // Both earlier days are sent or neither. Once a reply has been accepted comparison_ is set, so
  // every later read names its earlier period.
  if (comparison_) previousFrom = comparison_->fromYmd, previousTo = comparison_->toYmd;
  auto job = api.load(in_.companyGuid, period_.fromYmd, previousFrom, previousTo, period_.toYmd);
  Json reply = co_await std::move(job);
  // What the reader leaves unchecked but the tabs draw from is refused here, whole.
  if (json::textAt(reply, "state") == QLatin1String("available"))
    if (const QString fault = pd::contractFault(reply); !fault.isEmpty())
      throw FormatError(QStringLiteral("Profit dashboard %1 are not as agreed").arg(fault));
  // A reply that is not available gets here without the contract check; build() takes no figures
  // from it.
  co_return reply;
}

bool ProfitDashboardScreenState::acceptReply(const Json& reply) {
  reply_ = reply;
  // The earlier period is the one the reply names, not the one asked for, so the page shows the
  // dates that were really compared.
  FinalDateSelection c;
  c.fromYmd = json::textAt(reply, "previous_from_date");
  c.toYmd = json::textAt(reply, "previous_to_date");
  comparison_ = c;
  // The old index belonged to the old months and might lie past the end of the new list, so the
  // first month is selected again. This has to come before build(), which fills the month card
  // from it.
  selected_ = 0;
  build();
  emit frameChanged();
  // An unavailable reply has been stored and built like any other by now, so that
  // unavailableText() can find its reason.
  return json::textAt(reply, "state") == QLatin1String("available");
}

// Gives a reference into reply_, or to one lasting null value when there is no reply or no such
// month; callers test is_object(). The reference must not be kept past the next read, which
// empties reply_. The test for a negative index comes before the cast, which would turn -1 into a
// huge number.
const Json& ProfitDashboardScreenState::monthAt(int index) const {
  static const Json none;
  if (!reply_) return none;
  const Json& months = member(member(*reply_, "monthly"), "months");
  return months.is_array() && index >= 0 && size_t(index) < months.size() ? months[size_t(index)] : none;
}

void ProfitDashboardScreenState::build() {
  // Needs reply_ to be set, which acceptReply() does first. Every list and text below is made anew
  // and set even when empty, so nothing of an earlier reply stays beside the new one.
  const Json& r = *reply_;
  const bool available = json::textAt(r, "state") == QLatin1String("available");
  const Json& period = member(r, "period");
  const Json& monthly = member(r, "monthly");
  const Json& comparison = member(r, "comparison");
  const Json& expenses = member(r, "expenses");

  std::vector<ProfitDashboardAmount> rows;
  std::vector<ProfitDashboardNote> notes;
  links_ = {};
  if (available) {
    for (const pd::OverviewLine& l : pd::overviewLines(member(period, "figures"))) {
      const pd::AmountText t = pd::amountRow(*l.value);
      rows.push_back({l.key, l.label, t.amount, t.exact});
    }
    int i = 0;
    for (const QString& n : pd::periodNotes(period)) notes.push_back({QString::number(i++), n});
    // A link is on only if its question can really be read, the same test that openLink() repeats
    // before it opens a page.
    for (const auto& [key, flag] : kLinkKeys)
      links_.*flag = listingOf(member(r, "questions"), QString::fromLatin1(key)).has_value();
  }
  netMargin_ = available ? pd::pct(member(member(period, "percent_of_trade_income"), "net_profit")) : QString();
  overview_->setRows(std::move(rows));
  notes_->setRows(std::move(notes));
  emit overviewChanged();

  std::vector<ProfitDashboardMonth> months;
  chart_.reset();
  monthCounts_ = monthlyReason_ = periodTotal_ = QString();
  if (available) {
    int i = 0;
    // The row's index is the month's place in the reply, the number that monthAt() expects back.
    // Leaving out or sorting months here would make a row select or open the wrong month.
    for (const Json& m : member(monthly, "months")) {
      months.push_back({QStringLiteral("dashboard-month-") + json::valueText(member(m, "key")), i++, json::valueText(member(m, "label")),
                        pd::money(member(m, "profit")),
                        QStringLiteral("Margin ") + (member(m, "margin").is_null() ? QStringLiteral("—") : pd::pct(member(m, "margin"))),
                        json::valueText(member(m, "profit")).startsWith(QLatin1Char('-'))});
    }
    // A copy of its own, held by a shared pointer, so the chart's data stays valid when fetch()
    // empties reply_.
    chart_ = std::make_shared<const Json>(member(monthly, "chart"));
    monthCounts_ = json::valueText(member(monthly, "profit_months")) + QStringLiteral(" profit months · ") +
                   json::valueText(member(monthly, "loss_months")) + QStringLiteral(" loss months");
    if (const Json* reason = json::present(monthly, "reason")) monthlyReason_ = json::valueText(*reason);
    periodTotal_ = pd::money(member(monthly, "profit"));
  }
  months_->setRows(std::move(months));
  emit trendChanged();
  buildMonth();

  std::vector<ProfitDashboardNote> cNotes;
  std::vector<ProfitDashboardBar> drivers, top;
  // Each part counts as available only if the one before it does: the comparison needs the
  // dashboard, and the expenses need the comparison. An expenses part marked available stays
  // hidden when the two periods cannot be compared.
  comparisonAvailable_ = available && json::textAt(comparison, "state") == QLatin1String("available");
  comparisonReason_ = json::present(comparison, "reason") ? json::valueText(member(comparison, "reason"))
                                                          : QStringLiteral("Choose two supported periods to compare profit.");
  netChange_ = comparisonAvailable_ ? pd::money(member(comparison, "net_profit_change")) : QString();
  if (comparisonAvailable_) {
    int i = 0;
    for (const QString& n : pd::comparisonNotes(comparison)) cNotes.push_back({QString::number(i++), n});
    i = 0;
    for (const Json& d : member(comparison, "bridge")) {
      // The mark follows the reply's direction word, not the sign of the amount. Any word but
      // raised_profit and lowered_profit gives the dash and counts as not lowered.
      const QString direction = json::textAt(d, "direction");
      const bool lowered = direction == QLatin1String("lowered_profit");
      const QString mark = lowered ? QStringLiteral("▼") : direction == QLatin1String("raised_profit") ? QStringLiteral("▲") : QStringLiteral("—");
      drivers.push_back({QStringLiteral("driver-%1").arg(i++), pd::driverLabel(d, comparison),
                         mark + QLatin1Char(' ') + pd::money(member(d, "effect_on_net_profit")), lowered,
                         pd::fraction(member(d, "magnitude_fraction"))});
    }
  }
  expensesAvailable_ = comparisonAvailable_ && json::textAt(expenses, "state") == QLatin1String("available");
  if (expensesAvailable_) {
    int i = 0;
    // Entries that are no objects are left out and use up no number, so the keys run expense-0,
    // expense-1 and on without gaps. Each expense bar is flagged as lowered, since the reply's
    // direction words belong to the bridge alone.
    for (const Json& e : member(expenses, "top_largest"))
      if (e.is_object())
        top.push_back({QStringLiteral("expense-%1").arg(i++), json::valueText(member(e, "label")), pd::money(member(e, "current")), true,
                       pd::fraction(member(e, "bar_fraction"))});
  }
  comparisonNotes_->setRows(std::move(cNotes));
  drivers_->setRows(std::move(drivers));
  expenses_->setRows(std::move(top));
  emit changesChanged();
}

void ProfitDashboardScreenState::buildMonth() {
  // Emptied first, so a reply without months clears the card and does not leave the last month on
  // it.
  month_ = {};
  const Json& m = monthAt(selected_);
  if (m.is_object())
    month_ = {
        .label = json::valueText(member(m, "label")),
        .profit = pd::money(member(m, "profit")),
        .loss = json::valueText(member(m, "profit")).startsWith(QLatin1Char('-')),
        .line = QStringLiteral("Margin ") + pd::pct(member(m, "margin")) + QStringLiteral(" · Sales ") +
                pd::money(member(m, "sales")),
        .partial = member(m, "partial") == true ? QStringLiteral("Partial month · selected dates only") : QString()};
  emit monthChanged();
}

void ProfitDashboardScreenState::selectMonth(int index) {
  // A chart index outside the months selects nothing.
  if (!monthAt(index).is_object() || index == selected_) return;
  selected_ = index;
  // The month is already in the reply, so only the card is filled again; the lists and the chart
  // stay untouched.
  buildMonth();
}

void ProfitDashboardScreenState::openMonth(int index) {
  const Json& m = monthAt(index);
  if (!m.is_object()) return;
  // Works on a copy of the inputs, so the page's own stay as they were. The month's first and last
  // day replace the dates, and the earlier period is cleared because the detail is about one month
  // alone.
  profit_inputs::Inputs in = in_;
  in.fromYmd = json::textAt(m, "from_date");
  in.toYmd = json::textAt(m, "to_date");
  in.previousFromYmd.clear();
  in.previousToYmd.clear();
  QVariantMap p = profit_inputs::properties(in);
  // The month's own answer travels whole: its detail page reads nothing the reply already holds.
  p.insert(QStringLiteral("month"), QVariant::fromValue(std::make_shared<const Json>(m)));
  p.insert(QStringLiteral("monthKey"), json::valueText(member(m, "key")));
  p.insert(QStringLiteral("monthLabel"), json::valueText(member(m, "label")));
  services_->open(ScreenIds::monthlyProfitDetail, p);
}

void ProfitDashboardScreenState::openLink(const QString& key) {
  // The choice of page below relies on this test: it lets through only names from the link table
  // whose question could be read.
  if (!reply_ || !links_.has(key)) return;
  const std::optional<FinalQuestionListing> listing = listingOf(member(*reply_, "questions"), key);
  if (!listing) return;
  profit_inputs::Inputs in = in_;
  // The dates come from period_ and not from in_, which still holds those the page was opened
  // with.
  in.fromYmd = period_.fromYmd;
  in.toYmd = period_.toYmd;
  // The statement and the monthly page get no earlier period; the other links carry the one in use
  // here, so they open on the same comparison.
  in.previousFromYmd = comparison_ && key != QLatin1String("statement") && key != QLatin1String("monthly") ? comparison_->fromYmd : QString();
  in.previousToYmd = comparison_ && key != QLatin1String("statement") && key != QLatin1String("monthly") ? comparison_->toYmd : QString();
  in.wording = listing->wording();
  QVariantMap p = profit_inputs::properties(in);
  // Serves the "comparison" link, the one name that has no test of its own below.
  QString id = ScreenIds::profitComparison;
  if (key == QLatin1String("statement")) id = ScreenIds::profitQuestion;
  else if (key == QLatin1String("monthly")) id = ScreenIds::monthlyProfit;
  else if (key == QLatin1String("expenses")) id = ScreenIds::profitExpenses;
  else if (key == QLatin1String("growth")) id = ScreenIds::profitGrowthTogether;
  if (key != QLatin1String("monthly")) p.insert(QStringLiteral("listingId"), listing->id());
  services_->open(id, p);
}
