/*
 * Turns one monthly profit reply into a trend card, a row per month and a box for the selected
 * month. Opening the screen or choosing a period calls retry(), and the reply that fetch() brings
 * lands in acceptOwnedReply(), which stores it before buildTrend() and buildMonth() read it back.
 * reply_ is the state they share, and it is empty during a read. Picking another month rebuilds
 * the box from the held reply without a new read, and opening a month hands its JSON on to the
 * detail page.
 */
#include "final/question_bank/profit/monthly_profit_screen.h"

#include "core/reply_check.h"
#include "final/question_bank/question_api/monthly_profit_api.h"
#include "final/question_bank/profit/profit_screen_ids.h"
#include "kits/final_shared/final_date_control.h"
#include "kits/qb/qb_widgets.h"
#include "widgets/charts/profit_chart_data.h"

#include <memory>
#include <nlohmann/json.hpp>

using json::member;

namespace monthly_profit {

// The sign is read from the text, so only a JSON string that starts with "-" counts as a loss; a
// JSON number or null gives false.
bool negative(const Json& value) { return value.is_string() && json::text(value).startsWith(QLatin1Char('-')); }

// Amounts are expected as decimal strings. Any other type is passed on as no value rather than as
// 0, so a missing amount does not pose as a zero result.
QString compact(const Json& value) {
  return QbMoney::compact(value.is_string() ? std::optional<double>(json::text(value).toDouble()) : std::nullopt);
}

// A null margin gives a bare dash without "%", while "12.5" gives "12.5%".
QString percent(const Json& value) {
  if (value.is_null()) return QStringLiteral("—");
  return json::valueText(value) + QLatin1Char('%');
}

QString changeLine(const Json& m) {
  if (member(m, "change").is_null()) return QStringLiteral("First month or preceding result unavailable");
  const Json& d = member(m, "change_direction");
  // A direction that is not an integer becomes -1 and is worded as "less". Direction 1 gives "▲",
  // the compact magnitude and "more than" with the previous month's label.
  const qint64 direction = d.is_number_integer() ? d.get<qint64>() : -1;
  QString part;
  if (direction == 0) part = QStringLiteral("Unchanged");
  else
    part = (direction == 1 ? QStringLiteral("▲") : QStringLiteral("▼")) + QLatin1Char(' ') + compact(member(m, "change_magnitude")) +
           QLatin1Char(' ') + (direction == 1 ? QStringLiteral("more") : QStringLiteral("less"));
  return part + QStringLiteral(" than ") + json::textAt(m, "previous_label");
}

}  // namespace monthly_profit

// Both models are children of this object and are exposed as CONSTANT properties, so a new answer
// must replace their rows, not the models themselves.
MonthlyProfitScreenState::MonthlyProfitScreenState(QObject* parent)
    : ScreenState(parent),
      months_(new KeyedListModel<MonthlyProfitRow>({{"key", &MonthlyProfitRow::key},
                                                    {"index", &MonthlyProfitRow::index},
                                                    {"label", &MonthlyProfitRow::label},
                                                    {"pickLabel", &MonthlyProfitRow::pickLabel},
                                                    {"profit", &MonthlyProfitRow::profit},
                                                    {"margin", &MonthlyProfitRow::margin},
                                                    {"openKey", &MonthlyProfitRow::openKey},
                                                    {"loss", &MonthlyProfitRow::loss}},
                                                   [](const MonthlyProfitRow& r) { return r.key; }, this)),
      barActions_(QbBarAction::model(this)) {
  setLogPrefix(QStringLiteral("[MONTHLY PROFIT] "));
}

// Accepting a reply emits answerChanged and monthChanged but not frameChanged, so bindings on
// answered, hasMonths and unavailableText rely on the emit here. The info action follows reply_,
// so it is also offered for a reply that holds a reason and no months.
void MonthlyProfitScreenState::statusSettled() {
  std::vector<QbBarAction> actions;
  if (reply_) actions.push_back({QStringLiteral("monthlyProfitInfo"), QStringLiteral("About this answer"), QStringLiteral("info")});
  barActions_->setRows(std::move(actions));
  emit frameChanged();
}

QStringList MonthlyProfitScreenState::infoParagraphs() const {
  QStringList paragraphs;
  if (reply_)
    for (const auto& [key, value] : member(*reply_, "info").items()) paragraphs << json::valueText(value);
  return paragraphs;
}

void MonthlyProfitScreenState::open(const QVariantMap& p) {
  setShown(true);
  open(profit_inputs::read(p));
}

void MonthlyProfitScreenState::open(profit_inputs::Inputs in) {
  // Compared before in_ is overwritten. Opening again with the same read keeps the reply, the
  // selected month and any period picked since, because choosePeriod() leaves in_ alone.
  const bool same = opened_ && profit_inputs::sameRead(in, in_);
  in_.companyName = in.companyName;
  if (same) return;
  // Must be set before retry(), because canFetch() answers with this flag.
  opened_ = true;
  in_ = std::move(in);
  period_ = FinalDateSelection{.fromYmd = in_.fromYmd, .toYmd = in_.toYmd};
  emit frameChanged();
  retry();
}

// The picked dates go into period_ alone; in_ keeps the opener's dates, which open() compares
// against. Picking the same period again still starts a new read.
void MonthlyProfitScreenState::choosePeriod(const QVariantMap& p) {
  period_ = finalSelectionFromMap(p);
  emit frameChanged();
  retry();
}

FinalDateSelection MonthlyProfitScreenState::period() const { return period_; }

QString MonthlyProfitScreenState::unavailableText() const {
  if (reply_ && member(*reply_, "reason").is_string()) return json::textAt(*reply_, "reason");
  return QStringLiteral("Monthly profit is unavailable.");
}

bool MonthlyProfitScreenState::hasMonths() const {
  // A reply neither "available" nor "partial" is its reason alone: its months were never checked.
  return reply_ && MonthlyProfitApi::answered(*reply_) && !member(*reply_, "months").empty();
}

QVariant MonthlyProfitScreenState::chart() const { return QVariant::fromValue(ProfitChartData{chart_}); }

QCoro::Task<Json> MonthlyProfitScreenState::fetch() {
  // The answer goes while reading: the frame shows its loading state.
  reply_.reset();
  chart_.reset();
  months_->setRows({});
  barActions_->setRows({});
  emit answerChanged();
  // api and job are locals of the coroutine, so they stay alive across the await. The dates come
  // from period_, not in_, so a picked period is the one that is read.
  const MonthlyProfitApi api(in_.route);
  auto job = api.load(in_.companyGuid, period_.fromYmd, period_.toYmd);
  co_return co_await std::move(job);
}

// The owned variant moves from its argument, so a const reply has to be copied first.
bool MonthlyProfitScreenState::acceptReply(const Json& reply) {
  Json copy = reply;
  return acceptOwnedReply(copy);
}

// reply_ is filled first because hasMonths() and monthAt() read it, and selected_ and chart_ are
// set before the builders emit their signals. A reply without months returns false but stays in
// reply_, so unavailableText() can show its reason.
bool MonthlyProfitScreenState::acceptOwnedReply(Json& reply) {
  reply_ = std::move(reply);
  const Json& months = member(*reply_, "months");
  // With 24 months this selects index 23. The size is used only after hasMonths() has ruled out an
  // empty list, so the index cannot become -1.
  selected_ = hasMonths() ? int(months.size()) - 1 : 0;
  chart_ = hasMonths() ? std::make_shared<const Json>(member(*reply_, "chart")) : nullptr;
  buildTrend();
  buildMonth();
  return hasMonths();
}

// Without a reply, or with an index out of range, the result is a static null, so callers test
// is_object(). Otherwise the reference points into reply_ and must not be kept past the next
// fetch().
const Json& MonthlyProfitScreenState::monthAt(int index) const {
  static const Json none;
  if (!reply_) return none;
  const Json& months = member(*reply_, "months");
  return index >= 0 && size_t(index) < months.size() ? months[size_t(index)] : none;
}

void MonthlyProfitScreenState::buildTrend() {
  using namespace monthly_profit;
  trend_ = {};
  std::vector<MonthlyProfitRow> rows;
  if (hasMonths()) {
    const Json& r = *reply_;
    const Json& months = member(r, "months");
    // front() and back() need at least one element, which hasMonths() has established.
    const Json& first = months.front();
    const Json& last = months.back();
    // The heading follows the last month alone, so a period with an overall profit can still be
    // headed by a loss. With a single month the journey names it at both ends. A zero_months of 2
    // gives "2 zero-result months"; 0 or a non-number leaves that line empty.
    trend_ = {.summary = compact(member(r, "profit")),
              .summaryExact = QbMoney::exactText(member(r, "profit")),
              .summaryLoss = negative(member(r, "profit")),
              .counts = json::valueText(member(r, "profit_months")) + QStringLiteral(" profit months · ") +
                        json::valueText(member(r, "loss_months")) + QStringLiteral(" loss months"),
              .margin = percent(member(r, "margin")) + QStringLiteral(" of sales"),
              .zeroLine = member(r, "zero_months") == 0 || !member(r, "zero_months").is_number()
                              ? QString()
                              : json::valueText(member(r, "zero_months")) + QStringLiteral(" zero-result months"),
              .reason = json::textAt(r, "reason"),
              .heading = negative(member(last, "profit"))
                             ? json::textAt(last, "label") + QStringLiteral(" recorded a loss.")
                             : QStringLiteral("Profit across the selected months"),
              .journey = json::textAt(first, "label") + QLatin1Char(' ') + compact(member(first, "profit")) +
                         QStringLiteral(" → ") + json::textAt(last, "label") + QLatin1Char(' ') +
                         compact(member(last, "profit"))};
    int i = 0;
    for (const Json& m : months) {
      // i is the position in the reply's months, which is the index selectMonth() and openMonth()
      // look up, so a row's index must keep matching the reply's order.
      rows.push_back({QStringLiteral("monthly-select-%1").arg(i), i, json::textAt(m, "label"),
                      json::textAt(m, "label") + QStringLiteral(" · ") + compact(member(m, "profit")), compact(member(m, "profit")),
                      percent(member(m, "margin")), QStringLiteral("month-open-") + json::valueText(member(m, "key")),
                      negative(member(m, "profit"))});
      ++i;
    }
    total_ = compact(member(r, "profit"));
    totalMargin_ = percent(member(r, "margin"));
  } else {
    total_.clear();
    totalMargin_.clear();
  }
  // Runs with or without months, so a reply that has none also empties the table.
  months_->setRows(std::move(rows));
  emit answerChanged();
}

void MonthlyProfitScreenState::buildMonth() {
  using namespace monthly_profit;
  // Cleared first, so a selection with no month object leaves an empty box instead of the previous
  // month's text.
  month_ = {};
  const Json& m = monthAt(selected_);
  if (m.is_object()) {
    month_ = {
        .label = json::textAt(m, "label"),
        .profit = compact(member(m, "profit")),
        .loss = negative(member(m, "profit")),
        .change = changeLine(m),
        .partial = member(m, "partial") == true ? QStringLiteral("Partial month · selected dates only") : QString(),
        .sales = QStringLiteral("Sales ") + compact(member(m, "sales")),
        .margin = QStringLiteral("Profit margin ") + percent(member(m, "margin")),
        .breakdown = QStringLiteral("See ") + json::textAt(m, "label") + QStringLiteral(" profit breakdown ›")};
  }
  emit monthChanged();
}

void MonthlyProfitScreenState::selectMonth(int index) {
  // Choosing the selected month again emits nothing, and during a read monthAt() finds no month,
  // so the call has no effect.
  if (!monthAt(index).is_object() || index == selected_) return;
  selected_ = index;
  buildMonth();
}

void MonthlyProfitScreenState::openMonth(int index) {
  const Json& m = monthAt(index);
  if (!m.is_object()) return;
  // The month's statement reads through this screen's own call, as a chain of pages does.
  profit_inputs::Inputs in = in_;
  // Only the copy is narrowed to the month; in_ keeps the dates that open() compares with.
  in.fromYmd = json::textAt(m, "from_date");
  in.toYmd = json::textAt(m, "to_date");
  QVariantMap p = profit_inputs::properties(in);
  p.insert(QStringLiteral("monthKey"), json::textAt(m, "key"));
  p.insert(QStringLiteral("monthLabel"), json::textAt(m, "label"));
  // The month page shows the month's captured answer that came in this reply; it reads nothing itself.
  p.insert(QStringLiteral("month"), QVariant::fromValue(std::make_shared<const Json>(m)));
  // The map carries its own copy of the month, so the page can go on showing it after a new read
  // here resets reply_.
  services_->open(ScreenIds::monthlyProfitDetail, p);
}
