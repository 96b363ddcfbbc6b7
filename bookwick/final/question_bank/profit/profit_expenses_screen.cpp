/*
 * Compares a company's running expenses over two periods and turns the reply into headline
 * figures, a ranked list and a list of adjustments. fetch() reads, acceptReply() stores the
 * answer, and derive() rebuilds the hero and both row models from reply_, the state they share.
 * Switching the ranking or showing all rows goes through derive() again without a new read. A tap
 * on a row looks its ledger up in the held reply and opens the ledger's screen with the same
 * periods. Amounts and shares are formatted by the helpers in profit_expenses, which show a dash
 * for what does not read.
 */
#include "final/question_bank/profit/profit_expenses_screen.h"

#include "core/reply_check.h"
#include "final/question_bank/profit/profit_screen_ids.h"
#include "final/question_bank/question_api/profit_expenses_api.h"
#include "kits/final_shared/final_date_control.h"
#include "kits/report/onb_fmt.h"

#include <cmath>
#include <nlohmann/json.hpp>

using json::member;

namespace profit_expenses {

namespace {
std::optional<double> number(const Json& v) {
  if (v.is_number()) return v.get<double>();
  if (!v.is_string()) return std::nullopt;
  bool ok = false;
  const double d = json::text(v).trimmed().toDouble(&ok);
  return ok && std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
}
}  // namespace

// Formats the size first and puts the sign in front afterwards, so -1500 becomes a minus and the
// compact form of 1500, while 999 keeps the full money form. Spaces become non-breaking so that an
// amount does not wrap in the middle. With absolute set the sign is dropped, for callers whose
// wording or arrow already gives the direction.
QString money(const Json& value, bool absolute) {
  const std::optional<double> v = number(value);
  if (!v) return QStringLiteral("—");
  const double a = std::fabs(*v);
  QString out = a >= 1000 ? OnbFmt::compact(a) : OnbFmt::money(a);
  out.replace(QLatin1Char(' '), QChar(0x00A0));
  return *v < 0 && !absolute ? QStringLiteral("\u2212") + out : out;
}

// The value is taken as a percentage already and is not scaled: the string "12.5" gives "12.5%".
QString share(const Json& value) {
  if (value.is_string()) return json::text(value) + QLatin1Char('%');
  if (value.is_number()) return json::valueText(value) + QLatin1Char('%');
  return QStringLiteral("—");
}

// The amount comes from the reply and is not summed from the leaders here. One label takes
// "accounts for", two or more are joined with "and" and take "account for".
QString leadersLine(const Json& insight) {
  const Json& leaders = member(insight, "leaders");
  QStringList labels;
  if (leaders.is_array())
    for (const Json& l : leaders) labels << json::valueText(member(l, "label"));
  if (labels.isEmpty()) return QStringLiteral("No booked expense increased in these periods.");
  return labels.join(QStringLiteral(" and ")) + (labels.size() == 1 ? QStringLiteral(" accounts for ") : QStringLiteral(" account for ")) +
         money(member(insight, "amount")) + QStringLiteral(" of the increases.");
}

// Empty without leaders, because leadersLine() then already says that nothing increased, and empty
// for an unreadable figure, so that it does not pass for "No net change". A change of -250 reads
// "offset" with 250 unsigned, as the word carries the direction.
QString otherLine(const Json& insight) {
  const Json& leaders = member(insight, "leaders");
  if (!leaders.is_array() || leaders.empty()) return QString();
  const std::optional<double> other = number(member(insight, "other_change"));
  if (!other) return QString();
  if (*other > 0) return QStringLiteral("Other changes add ") + money(member(insight, "other_change")) + QLatin1Char('.');
  if (*other < 0) return QStringLiteral("Other changes offset ") + money(member(insight, "other_change"), true) + QLatin1Char('.');
  return QStringLiteral("No net change from other expenses.");
}

}  // namespace profit_expenses

namespace {

std::optional<double> numberOf(const Json& v) {
  if (v.is_number()) return v.get<double>();
  if (!v.is_string()) return std::nullopt;
  bool ok = false;
  const double d = json::text(v).toDouble(&ok);
  return ok && std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
}

// Gives a list that can be looped over even when the key holds something else. The empty array is
// static because a reference is returned; otherwise the reference points into the reply and lasts
// no longer than it.
const Json& listAt(const Json& reply, const char* key) {
  static const Json empty = Json::array();
  const Json& v = member(reply, key);
  return v.is_array() ? v : empty;
}

}  // namespace

// Both lists use the same row type and roles, and rows are identified by their key. The models are
// children of this object, which deletes them.
ProfitExpensesScreenState::ProfitExpensesScreenState(QObject* parent) : ProfitPeriodsState(parent) {
  const auto model = [this] {
    return new KeyedListModel<ProfitExpenseRow>({{"key", &ProfitExpenseRow::key},
                                                 {"guid", &ProfitExpenseRow::guid},
                                                 {"label", &ProfitExpenseRow::label},
                                                 {"leftText", &ProfitExpenseRow::left},
                                                 {"rightText", &ProfitExpenseRow::right},
                                                 {"bar", &ProfitExpenseRow::bar},
                                                 {"tone", &ProfitExpenseRow::tone}},
                                                [](const ProfitExpenseRow& r) { return r.key; }, this);
  };
  ranking_ = model();
  adjustments_ = model();
  barActions_ = QbBarAction::model(this);
  setLogPrefix(QStringLiteral("[PROFIT EXPENSES] "));
}

// in_ is filled first: startPeriods() takes the earlier dates from it, and the read started by
// retry() needs its route and company.
void ProfitExpensesScreenState::open(profit_inputs::Inputs in) {
  in_ = std::move(in);
  startPeriods(in_.previousFromYmd, in_.previousToYmd);
  opened_ = true;
  emit frameChanged();
  retry();
}

// Both rankings are in the held reply, so a switch only derives again.
void ProfitExpensesScreenState::chooseLargest(bool largest) {
  largest_ = largest;
  derive();
}

void ProfitExpensesScreenState::toggleShowAll() {
  showAll_ = !showAll_;
  derive();
}

QString ProfitExpensesScreenState::title() const {
  return in_.wording.isEmpty() ? QStringLiteral("Which expenses took my profit?") : in_.wording;
}

QCoro::Task<Json> ProfitExpensesScreenState::fetch() {
  const ProfitExpensesApi api(in_.route);
  // The callback holds api by reference, so the read is awaited here, which keeps api alive in the
  // coroutine frame until it ends. Mind the order of the dates: the callback receives the end of
  // the main period second, while load() takes it last.
  auto read = readToBooksEnd(main_, comparison_, [&api, this](QString from, QString to, auto earlierFrom, auto earlierTo) {
    return api.load(in_.companyGuid, std::move(from), std::move(earlierFrom), std::move(earlierTo), std::move(to));
  });
  co_return co_await std::move(read);
}

// The answer is taken before derive(), which works from reply_. A reply whose state is not
// "available" is accepted too; view() shows it as Unavailable.
bool ProfitExpensesScreenState::acceptReply(const Json& read) {
  takeAnswer(read, main_.fromYmd);
  derive();
  return true;
}

// Does more than give the text: it drops the held reply and derives again, so that figures of an
// earlier read do not stay behind a failure.
QString ProfitExpensesScreenState::failureText(const std::exception&) {
  reply_.reset();
  derive();
  return QStringLiteral("Expenses could not be compared.");
}

// view() depends on status() as well as on reply_, so the signals go out here too and not just
// from derive(). The info action is offered while there is a reply to explain.
void ProfitExpensesScreenState::statusSettled() {
  std::vector<QbBarAction> actions;
  if (reply_) actions.push_back({QStringLiteral("expense-info"), QStringLiteral("About this answer"), QStringLiteral("info")});
  barActions_->setRows(std::move(actions));
  emit frameChanged();
  emit answerChanged();
  emit rankingChanged();
}

// Failed is tested first, because failureText() has cleared reply_ by then and the next test would
// report Loading. During a new read Loading wins over a reply still held.
ProfitExpensesScreenState::View ProfitExpensesScreenState::view() const {
  if (status() == Status::Failed) return View::Failed;
  if (!reply_ || status() == Status::Loading || status() == Status::Idle) return View::Loading;
  return json::textIs(*reply_, "state", QStringLiteral("available")) ? View::Available : View::Unavailable;
}

QString ProfitExpensesScreenState::unavailableText() const {
  return reasonOr(QStringLiteral("These periods cannot be compared."));
}

const Json& ProfitExpensesScreenState::info() const {
  static const Json none = Json::object();
  return reply_ && member(*reply_, "info").is_object() ? member(*reply_, "info") : none;
}

// Starts from an empty hero and empty rows, so a missing or unavailable reply clears what was
// shown before.
void ProfitExpensesScreenState::derive() {
  using profit_expenses::money;
  hero_ = {};
  std::vector<ProfitExpenseRow> rows, adjusted;
  if (reply_ && json::textIs(*reply_, "state", QStringLiteral("available"))) {
    const Json& a = *reply_;
    const Json& hero = member(a, "hero");
    const Json& insight = member(a, "insight");
    // empty() is true for null as well as for an empty array.
    const bool hasAdjustments = !member(a, "adjustments").empty();
    const std::optional<double> change = numberOf(member(hero, "change"));
    QString changeText;
    int changeTone = 0;  // -1 a fall, 0 none, 1 a rise; -2 the ink colour
    // With adjustments the change keeps its sign and gets neither arrow nor "more" or "less", and
    // its tone is the ink colour.
    if (hasAdjustments) {
      changeText = money(member(hero, "change")) + QStringLiteral(" change");
      changeTone = -2;
    } else if (!change) {
      changeText = QStringLiteral("—");
    } else {
      // The arrow follows legend(): a higher cost points down. A change of 500 gives "▼", the
      // amount, "more" and tone 1; -500 gives "▲", the unsigned amount, "less" and tone -1; zero
      // has no arrow.
      const QString arrow = *change > 0 ? QStringLiteral("▼ ") : *change < 0 ? QStringLiteral("▲ ") : QString();
      const QString word = *change > 0 ? QStringLiteral("more") : *change < 0 ? QStringLiteral("less") : QStringLiteral("change");
      changeText = arrow + money(member(hero, "change"), true) + QLatin1Char(' ') + word;
      changeTone = *change > 0 ? 1 : *change < 0 ? -1 : 0;
    }
    const auto pct = [](const Json& v) { return v.is_string() || v.is_number() ? profit_expenses::share(v) : QStringLiteral("—"); };
    hero_ = {
        .current = money(member(hero, "current")),
        .earlier = QStringLiteral("Earlier ") + money(member(hero, "previous")),
        .change = changeText,
        .changeTone = changeTone,
        .notice = hasAdjustments ? json::valueText(member(info(), "adjustment_notice")) : QString(),
        .leaders = profit_expenses::leadersLine(insight),
        .other = profit_expenses::otherLine(insight),
        .shareLine = pct(member(hero, "previous_share")) + QStringLiteral(" → ") + pct(member(hero, "current_share"))};
    // The reply carries each ranking in full and in short, so rows are neither sorted nor cut
    // here. Largest without show-all reads "top_largest".
    const char* list = largest_ ? (showAll_ ? "largest" : "top_largest") : (showAll_ ? "increases" : "top_increases");
    for (const Json& r : listAt(a, list)) {
      if (!r.is_object()) continue;
      const QString guid = json::valueText(member(r, "ledger_guid"));
      // Kept within 0 and 1 for drawing: 1.3 becomes 1, and a missing or unreadable fraction
      // becomes 0.
      const double bar = std::clamp(numberOf(member(r, "bar_fraction")).value_or(0), 0.0, 1.0);
      ProfitExpenseRow row{QStringLiteral("expense-ledger-") + guid, guid, json::valueText(member(r, "label")), {}, {}, bar, 0};
      if (largest_) {
        const Json& s = member(r, "share");
        // A null share gets its own words; any other value goes through share().
        row.left = s.is_null() ? QStringLiteral("Share unavailable") : profit_expenses::share(s) + QStringLiteral(" of running expenses");
        row.right = money(member(r, "current")) + QStringLiteral(" ›");
      } else {
        row.left = money(member(r, "previous")) + QStringLiteral(" → ") + money(member(r, "current"));
        const QString dir = json::valueText(member(r, "booked_direction"));
        const std::optional<double> c = numberOf(member(r, "change"));
        // The arrow comes from the booked direction in the reply, the tone below from the sign of
        // the change.
        row.right = (dir == QLatin1String("up") ? QStringLiteral("▼ ") : dir == QLatin1String("down") ? QStringLiteral("▲ ") : QString()) +
                    money(member(r, "change"), true) + QStringLiteral(" ›");
        // These codes differ from the hero's: 1 is a rise, 2 a fall, 3 no change or an unreadable
        // one. Rows of the largest ranking and adjustments stay at 0.
        row.tone = !c ? 3 : *c > 0 ? 1 : *c < 0 ? 2 : 3;
      }
      rows.push_back(std::move(row));
    }
    // Adjustments are listed whichever ranking is chosen, with a signed change and no bar.
    for (const Json& r : listAt(a, "adjustments")) {
      if (!r.is_object()) continue;
      const QString guid = json::valueText(member(r, "ledger_guid"));
      adjusted.push_back({QStringLiteral("expense-adjustment-") + guid, guid, json::valueText(member(r, "label")),
                          money(member(r, "previous")) + QStringLiteral(" → ") + money(member(r, "current")),
                          money(member(r, "change")) + QStringLiteral(" ›"), 0, 0});
    }
  }
  ranking_->setRows(std::move(rows));
  adjustments_->setRows(std::move(adjusted));
  emit frameChanged();
  emit answerChanged();
  emit rankingChanged();
}

// Empty for a count that is zero or unreadable. A count of 12 gives "See all 12 expenses" until
// the list is expanded.
QString ProfitExpensesScreenState::showAllLabel() const {
  if (!reply_) return QString();
  const qint64 count = json::asInteger(member(*reply_, "count")).value_or(0);
  if (count == 0) return QString();
  return showAll_ ? QStringLiteral("Show top three") : QStringLiteral("See all ") + QString::number(count) + QStringLiteral(" expenses");
}

QString ProfitExpensesScreenState::legend() const {
  return largest_ ? QStringLiteral("Main-period amount · Share of running expenses") : QStringLiteral("▼ Higher cost · ▲ Lower cost");
}

QString ProfitExpensesScreenState::totalLabel() const {
  return largest_ ? QStringLiteral("Total running expenses") : QStringLiteral("Net change");
}

// Matches totalLabel(): the main-period total for the largest ranking, otherwise the net change
// with its sign.
QString ProfitExpensesScreenState::totalValue() const {
  if (!reply_) return QString();
  return profit_expenses::money(member(member(*reply_, "hero"), largest_ ? "current" : "change"));
}

QString ProfitExpensesScreenState::adjustmentsInfo() const { return json::valueText(member(info(), "adjustments")); }
QString ProfitExpensesScreenState::scopeInfo() const { return json::valueText(member(info(), "scope")); }

QStringList ProfitExpensesScreenState::notes() const {
  QStringList out;
  if (reply_ && member(*reply_, "notes").is_array())
    for (const Json& n : member(*reply_, "notes")) out << json::valueText(n);
  return out;
}

// Keeps the values of the info object and drops their keys; without a reply info() is an empty
// object and the list is empty.
QStringList ProfitExpensesScreenState::infoParagraphs() const {
  QStringList out;
  for (const auto& [k, v] : info().items()) out << json::valueText(v);
  return out;
}

// Searches every ranking, not just the one on show, with the full lists first. The first row with
// this ledger is opened, and an unknown guid does nothing.
void ProfitExpensesScreenState::openLedger(const QString& guid) {
  if (!reply_) return;
  for (const char* list : {"largest", "increases", "top_largest", "top_increases"})
    for (const Json& r : listAt(*reply_, list))
      if (json::valueText(member(r, "ledger_guid")) == guid) return openRow(r, false);
}

void ProfitExpensesScreenState::openAdjustment(const QString& guid) {
  if (!reply_) return;
  for (const Json& r : listAt(*reply_, "adjustments"))
    if (json::valueText(member(r, "ledger_guid")) == guid) return openRow(r, true);
}

// Passes on the amounts the opened screen is expected to arrive at. An adjustment sends its booked
// amounts, any other row the current and previous ones shown in the ranking.
void ProfitExpensesScreenState::openRow(const Json& row, bool adjustment) {
  QVariantMap p{{QStringLiteral("companyGuid"), in_.companyGuid},
                {QStringLiteral("companyName"), in_.companyName},
                {QStringLiteral("ledgerGuid"), json::valueText(member(row, "ledger_guid"))},
                {QStringLiteral("ledgerName"), json::valueText(member(row, "label"))},
                {QStringLiteral("fromYmd"), main_.fromYmd},
                {QStringLiteral("toYmd"), main_.toYmd},
                {QStringLiteral("expected"), json::valueText(member(row, adjustment ? "booked_current" : "current"))},
                {QStringLiteral("expectedPrevious"), json::valueText(member(row, adjustment ? "booked_previous" : "previous"))}};
  // Without a comparison the earlier dates are left out of the map rather than sent empty.
  if (comparison_) {
    p.insert(QStringLiteral("previousFromYmd"), comparison_->fromYmd);
    p.insert(QStringLiteral("previousToYmd"), comparison_->toYmd);
  }
  if (in_.route) p.insert(QStringLiteral("call"), QVariant::fromValue(in_.route));
  services_->open(ScreenIds::profitLedgerParties, p);
}

