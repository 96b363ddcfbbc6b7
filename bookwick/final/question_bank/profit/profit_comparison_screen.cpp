/*
 * Turns one comparison reply into the texts, colours and rows of the screen. Opening the page or
 * choosing a period asks for a new read through retry(); fetch() makes it, and acceptReply()
 * checks the reply, stores it and calls build(). build() fills the scoreboard, the came-from card,
 * the notes and the line rows from that one stored reply, so they agree with one another. The
 * driver table ties the parts together: it fixes the order of the lines and links each to its head
 * in the reply.
 */
#include "final/question_bank/profit/profit_comparison_screen.h"

#include "core/errors.h"
#include "core/reply_check.h"
#include "final/question_bank/question_api/profit_comparison_api.h"
#include "final/question_bank/question_api/profit_family.h"
#include "final/question_bank/question_api/profit_money.h"
#include "final/question_bank/profit/profit_screen_ids.h"
#include "kits/final_shared/final_date_control.h"
#include "kits/report/onb_fmt.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <set>

using json::member;

namespace {
const QColor kDarkGreen(0x16, 0x65, 0x34), kLightGreen(0xDC, 0xFC, 0xE7), kDarkRed(0xB9, 0x1C, 0x1C), kLightRed(0xFE, 0xE2, 0xE2);
const QColor kRed(0xEF, 0x44, 0x44), kGreen(0x16, 0xA3, 0x4A);

// key names a line on this page, in effects_, hint() and openLine(); head is the reply's name for
// the same line. They differ for sales, which the reply calls trade_income, so one cannot stand in
// for the other.
struct Driver {
  const char* key;
  const char* head;
  const char* label;
  const char* hint;
};
// The order here is the order on screen, as build() walks the table. readEffects() demands a head
// row and a booked effect for every entry, so a line added here makes any available reply without
// it fail. build() takes the sales title from salesTitle() instead of the label, and hint() works
// out the hints of sales, cost of sales, finance cost and income tax before it looks here.
const Driver kDrivers[] = {
    {"sales", "trade_income", "", ""},
    {"cost_of_sales", "cost_of_sales", "Cost of sales", ""},
    {"running_expenses", "running_expenses", "Running expenses", "Salary, rent, fees and other costs"},
    {"depreciation", "depreciation", "Depreciation", "Not paid out in cash"},
    {"finance_cost", "finance_cost", "Interest and bank charges", ""},
    {"other_income", "other_income", "Other income", "Income outside sales"},
    {"income_tax", "income_tax", "Income tax", ""},
};

// Drops the sign where an arrow or a word such as "less" already tells the direction: "-8.40"
// becomes "8.40". A text without a leading minus passes unchanged.
QString withoutFirstMinus(QString t) {
  if (t.startsWith(QLatin1Char('-'))) t.remove(0, 1);
  return t;
}
// A share counts only when the reply gives it as a text; anything else, null included, shows as a
// dash and not as a made-up 0.
QString percentOrDash(const Json& v) { return v.is_string() ? json::text(v) : QStringLiteral("—"); }
// Stock at both ends is Tally's own stored value.
bool storedStock(const Json& answer) {
  // The basis and both ends must all match. One end from another source is enough to leave the
  // stock sentence out of the footer.
  const Json& check = member(answer, "stock_check");
  return json::textIs(answer, "stock_basis", QStringLiteral("integrated")) && check.is_object() &&
         json::textIs(check, "opening_source", QStringLiteral("tally_pl")) && json::textIs(check, "closing_source", QStringLiteral("tally_pl"));
}
double fraction(const Json& v) {
  bool ok = false;
  const double d = json::text(v).toDouble(&ok);
  return ok && std::isfinite(d) ? std::clamp(d, 0.0, 1.0) : 0.0;
}
}  // namespace

namespace profit_comparison {

// The hyphens are swapped after the two dates are joined, so one replace covers both. The dash
// between the dates is another character and stays, which leaves the spaces around it as the
// places where a narrow line may break.
QString periodLabel(const QString& fromYmd, const QString& toYmd) {
  QString t = OnbFmt::date(fromYmd) + QStringLiteral(" – ") + OnbFmt::date(toYmd);
  return t.replace(QLatin1Char('-'), QChar(0x2011));
}

// Checks what build() later reads without a test: once this returns, every driver has an effect,
// and the net profit row exists with both its values. The result is keyed by the page's key and
// not by the head, so the effect of trade_income is found under "sales".
std::map<QString, QString> readEffects(const Json& reply, const std::map<QString, Json>& heads) {
  using profit_family::decimalText;
  const auto fail = [] { profit_family::fail("Comparison is incomplete."); };
  const Json& booked = member(reply, "booked_effects");
  if (!booked.is_object()) fail();
  const auto values = [&](const char* head) {
    const auto it = heads.find(QString::fromLatin1(head));
    if (it == heads.end() || !decimalText(member(it->second, "current")) || !decimalText(member(it->second, "previous"))) fail();
  };
  std::map<QString, QString> out;
  for (const Driver& d : kDrivers) {
    values(d.head);
    // A word or a number here would read as ₹0 and "No change".
    if (!decimalText(member(booked, d.head))) fail();
    out[QString::fromLatin1(d.key)] = json::textAt(booked, d.head);
  }
  // Net profit is no driver and has no booked effect here, so its row and the total change are
  // checked on their own.
  values("net_profit");
  if (!decimalText(member(reply, "net_profit_change"))) fail();
  return out;
}

// The general notes come first, then the main period's, then the earlier one's. The label is added
// before the test for repeats: a "book" note found in both periods shows once, while another kind
// of note with the same text in both shows twice, once under each label.
QStringList notes(const Json& reply, const QString& nowLabel, const QString& beforeLabel) {
  QStringList out;
  std::set<QString> seen;
  const auto add = [&](const QString& t) {
    if (seen.insert(t).second) out.push_back(t);
  };
  for (const Json& n : member(reply, "notes")) add(json::valueText(n));
  for (const auto& [key, label] : {std::pair{"current_notes", nowLabel}, {"previous_notes", beforeLabel}})
    for (const Json& n : member(reply, key)) {
      if (!n.is_object()) continue;
      add(json::textIs(n, "kind", QStringLiteral("book")) ? json::textAt(n, "text") : label + QStringLiteral(": ") + json::textAt(n, "text"));
    }
  return out;
}

// Zero is tested before the sign, so a line without effect gets the dash and the caller's colours
// whatever up says. build() passes the sign of the effect on profit, not of the line's own amount:
// an effect of "-500.00" gives the red ▼ even on a cost line whose amount went up.
Dot dot(bool up, bool zero, const QColor& muted, const QColor& neutral) {
  if (zero) return {QStringLiteral("—"), muted, neutral};
  return up ? Dot{QStringLiteral("▲"), kDarkGreen, kLightGreen} : Dot{QStringLiteral("▼"), kDarkRed, kLightRed};
}

}  // namespace profit_comparison

ProfitComparisonScreenState::ProfitComparisonScreenState(QObject* parent)
    : ProfitPeriodsState(parent),
      lines_(new KeyedListModel<ProfitDriverRow>({{"key", &ProfitDriverRow::key},
                                                  {"title", &ProfitDriverRow::title},
                                                  {"values", &ProfitDriverRow::values},
                                                  {"hint", &ProfitDriverRow::hint},
                                                  {"effect", &ProfitDriverRow::effect},
                                                  {"glyph", &ProfitDriverRow::glyph},
                                                  {"dotInk", &ProfitDriverRow::dotInk},
                                                  {"dotFill", &ProfitDriverRow::dotFill}},
                                                 [](const ProfitDriverRow& r) { return r.key; }, this)) {
  setLogPrefix(QStringLiteral("[PROFIT COMPARISON] "));
}

void ProfitComparisonScreenState::open(profit_inputs::Inputs in) {
  // Inputs that ask for the same read, earlier days included, keep the answer on screen and any
  // period the user has chosen since. opened_ keeps the very first call from passing as a repeat
  // when its inputs equal the defaults. Name and wording do not change what is read, so they are
  // taken over either way.
  const bool same = opened_ && profit_inputs::sameRead(in, in_) && in.previousFromYmd == in_.previousFromYmd &&
                    in.previousToYmd == in_.previousToYmd;
  in_.companyName = in.companyName;
  in_.wording = in.wording;
  if (same) return;
  opened_ = true;
  in_ = std::move(in);
  // Both earlier days given: that period counts as chosen by hand.
  chosenByHand_ = startPeriods(in_.previousFromYmd, in_.previousToYmd);
  emit frameChanged();
  retry();
}

void ProfitComparisonScreenState::chooseMain(const QVariantMap& p) {
  main_ = finalSelectionFromMap(p);
  // An earlier period picked by the server belonged to the old main period, so it is dropped, and
  // its label stays empty until a reply brings a new one. A period chosen by hand is kept and sent
  // again.
  if (!chosenByHand_) comparison_.reset();
  emit frameChanged();
  retry();
}

void ProfitComparisonScreenState::chooseComparison(const QVariantMap& p) {
  comparison_ = finalSelectionFromMap(p);
  // From here on fetch() sends this period with each read and chooseMain() keeps it, until open()
  // starts over with other inputs.
  chosenByHand_ = true;
  emit frameChanged();
  retry();
}

QString ProfitComparisonScreenState::companyName() const { return OnbLedgerName::displayCase(in_.companyName); }

QString ProfitComparisonScreenState::nowLabel() const { return profit_comparison::periodLabel(main_.fromYmd, main_.toYmd); }
QString ProfitComparisonScreenState::beforeLabel() const {
  return comparison_ ? profit_comparison::periodLabel(comparison_->fromYmd, comparison_->toYmd) : QString();
}

// fetch() leaves the last reply in place, so it is the status test that hides the old answer while
// a new read runs.
bool ProfitComparisonScreenState::showsAnswer() const {
  return status() == Status::Loaded && reply_ && member(*reply_, "state") == "available" && current_ && previous_;
}

QString ProfitComparisonScreenState::unavailableText() const {
  return reasonOr(QStringLiteral("These two periods cannot be compared."));
}

QCoro::Task<Json> ProfitComparisonScreenState::fetch() {
  // The lambda below holds api by reference. This works because api lives in this coroutine until
  // the read has been awaited; handing the task back without awaiting it here would leave the
  // reference dangling.
  const ProfitComparisonApi api(in_.route);
  // The period is shortened to the books' last day when the reply is taken.
  auto read = readToBooksEnd(main_, chosenByHand_ ? comparison_ : std::nullopt,
                             [&api, this](QString from, QString to, auto earlierFrom, auto earlierTo) {
                               return api.compare(in_.companyGuid, std::move(from), std::move(to), std::move(earlierFrom),
                                                  std::move(earlierTo));
                             });
  co_return co_await std::move(read);
}

bool ProfitComparisonScreenState::acceptReply(const Json& read) {
  const Json& reply = read["reply"];
  takeBooksEnd(read, json::textAt(reply, "from_date"));
  // Everything is read into locals first and moved into the fields only after the last check. A
  // failure half-way therefore never leaves new heads beside old effects.
  std::map<QString, Json> heads;
  std::map<QString, QString> effects;
  std::optional<Json> current, previous;
  // A reply in another state skips these checks and is stored with empty maps and no period
  // answers, which makes build() clear the cards.
  if (member(reply, "state") == "available") {
    // Rows that are no objects or name no head are passed over, and a repeated head keeps its last
    // row. A row the page needs is not lost silently, as readEffects() fails without it.
    for (const Json& h : member(reply, "heads"))
      if (h.is_object() && member(h, "head").is_string()) heads[json::textAt(h, "head")] = h;
    effects = profit_comparison::readEffects(reply, heads);
    for (auto [key, out] : {std::pair{"current_answer", &current}, {"previous_answer", &previous}}) {
      const Json& a = member(reply, key);
      if (!a.is_object() || member(a, "state") != "available" || !member(a, "figures").is_object() || !member(a, "lists").is_object())
        profit_family::fail("A period answer is missing.");
      *out = a;
    }
  }
  reply_ = reply;
  heads_ = std::move(heads);
  effects_ = std::move(effects);
  current_ = std::move(current);
  previous_ = std::move(previous);
  // build() writes the labels of both periods, so the dates from here and from takeBooksEnd()
  // above have to be in place before it runs.
  takeComparison(reply);
  build();
  emit frameChanged();
  return true;
}

QString ProfitComparisonScreenState::failureText(const std::exception&) {
  // Nothing of an earlier reply stays on screen.
  reply_.reset();
  current_.reset();
  previous_.reset();
  lines_->setRows({});
  return QStringLiteral("Profit could not be compared.");
}

// An unknown head gives an empty text, not a zero. For the heads that build() asks for,
// readEffects() has already made sure of both values.
QString ProfitComparisonScreenState::head(const QString& key, const char* which) const {
  const auto it = heads_.find(key);
  return it == heads_.end() ? QString() : json::textAt(it->second, which);
}

// Unlike the heads, a missing figure is no failure: it reads as "0.00", so a period without
// interest or direct income counts as having none.
QString ProfitComparisonScreenState::figure(bool current, const char* key) const {
  const std::optional<Json>& a = current ? current_ : previous_;
  const Json& v = a ? member(member(*a, "figures"), key) : Json();
  return v.is_string() ? json::text(v) : QStringLiteral("0.00");
}

// Both periods are asked, so that one title fits both amounts: direct income of 0.00 now but
// 500.00 before still gives the longer title.
QString ProfitComparisonScreenState::salesTitle() const {
  return profit_money::isZero(json::fromQString(figure(true, "direct_income"))) &&
                 profit_money::isZero(json::fromQString(figure(false, "direct_income")))
             ? QStringLiteral("Sales")
             : QStringLiteral("Sales and direct income");
}

QString ProfitComparisonScreenState::hint(const QString& key) const {
  const QString sales = salesTitle().toLower();
  const auto shares = [&](const QString& head) {
    const auto it = heads_.find(head);
    const Json row = it == heads_.end() ? Json() : it->second;
    return percentOrDash(member(row, "previous_percent_of_trade_income")) + QStringLiteral("% → ") +
           percentOrDash(member(row, "current_percent_of_trade_income")) + QStringLiteral("% of ") + sales;
  };
  if (key == u"sales") {
    const auto it = heads_.find(QStringLiteral("trade_income"));
    const Json& pct = it == heads_.end() ? Json() : member(it->second, "change_percent");
    if (!pct.is_string()) return QStringLiteral("No ") + sales + QStringLiteral(" in the earlier period");
    // The sign becomes a word: "-12.50" reads "12.50% less sales" and "8.00" reads "8.00% more
    // sales".
    const QString p = json::text(pct);
    return withoutFirstMinus(p) + QStringLiteral("% ") + (p.startsWith(QLatin1Char('-')) ? QStringLiteral("less") : QStringLiteral("more")) +
           QLatin1Char(' ') + sales;
  }
  if (key == u"cost_of_sales") return shares(QStringLiteral("cost_of_sales"));
  if (key == u"income_tax") return shares(QStringLiteral("income_tax"));
  if (key == u"finance_cost")
    return QStringLiteral("Interest ") + profit_money::compact(json::fromQString(figure(true, "interest"))) + QStringLiteral(" · charges ") +
           profit_money::compact(json::fromQString(figure(true, "finance_charges_and_other")));
  for (const Driver& d : kDrivers)
    if (key == QLatin1String(d.key)) return QString::fromUtf8(d.hint);
  return {};
}

void ProfitComparisonScreenState::build() {
  using profit_money::compact;
  scoreboard_ = {};
  cameFrom_ = {};
  notes_.clear();
  std::vector<ProfitDriverRow> rows;
  if (reply_ && member(*reply_, "state") == "available" && current_ && previous_) {
    const Json& r = *reply_;
    const Json now = json::fromQString(head(QStringLiteral("net_profit"), "current"));
    const Json before = json::fromQString(head(QStringLiteral("net_profit"), "previous"));
    const Json& change = member(r, "net_profit_change");
    const QString changeText = json::text(change);
    // A change of "0.00" has no minus and so counts as up, which is why the pill, the title and
    // the total's label test zero first.
    const bool up = !changeText.startsWith(QLatin1Char('-'));
    const bool zero = profit_money::isZero(change);
    // Used below without a test for end(), because readEffects() has refused any available reply
    // that lacks this row.
    const auto it = heads_.find(QStringLiteral("net_profit"));
    const Json& pct = member(it->second, "change_percent");
    const Json& chart = member(r, "profit_comparison_chart");
    const QColor muted(0x6B, 0x72, 0x80), neutral(0xF3, 0xF4, 0xF6);
    // With a change of "-12500.00" and a percent of "-8.40" the pill is ▼, the compact amount
    // without its minus, then " · 8.40% less". Without a percent text the middle part is left out.
    QString pill;
    if (zero) pill = QStringLiteral("— No change in net profit");
    else
      pill = (up ? QStringLiteral("▲") : QStringLiteral("▼")) + QLatin1Char(' ') + compact(json::fromQString(withoutFirstMinus(changeText))) +
             (pct.is_string() ? QStringLiteral(" · ") + withoutFirstMinus(json::text(pct)) + QLatin1Char('%') : QString()) +
             (up ? QStringLiteral(" more") : QStringLiteral(" less"));
    scoreboard_ = {.heading = QStringLiteral("Net profit · ") + nowLabel(),
                   .hero = compact(now),
                   .heroColor = profit_money::negative(now) ? kDarkRed : kDarkGreen,
                   .was = compact(before),
                   .wasIn = QStringLiteral(" in ") + beforeLabel(),
                   .pill = pill,
                   .pillInk = zero ? muted
                              : up ? kDarkGreen
                                   : kDarkRed,
                   .pillFill = zero ? neutral
                               : up ? kLightGreen
                                    : kLightRed,
                   .beforeLabel = beforeLabel(),
                   .beforeAmount = compact(before),
                   .beforeFraction = fraction(member(chart, "previous_fraction")),
                   .nowLabel = nowLabel(),
                   .nowAmount = compact(now),
                   .nowFraction = fraction(member(chart, "current_fraction")),
                   .nowColor = profit_money::negative(now) ? kRed : kGreen,
                   .basis = json::textAt(chart, "basis"),
                   .shareLabel = QStringLiteral("Profit as % of ") + salesTitle().toLower(),
                   .share = percentOrDash(member(it->second, "previous_percent_of_trade_income")) +
                            QStringLiteral("% → ") +
                            percentOrDash(member(it->second, "current_percent_of_trade_income")) + QLatin1Char('%')};
    // The warning stays away only when statement_reconciles is exactly true; a missing value warns
    // just as false does. The stock sentence needs stored values in both periods, not in one.
    cameFrom_ = {.title = zero
                              ? QStringLiteral("What balanced out")
                              : QStringLiteral("Where the ") + (up ? QStringLiteral("extra") : QStringLiteral("lost")) +
                                    QLatin1Char(' ') + compact(json::fromQString(withoutFirstMinus(changeText))) +
                                    QStringLiteral(" came from"),
                 .caption = QStringLiteral("▲ added to profit · ▼ cut profit, against ") + beforeLabel() +
                            QStringLiteral(". Tap a line for its ledgers."),
                 .totalLabel = zero ? QStringLiteral("No change in net profit")
                                    : (up ? QStringLiteral("Increase") : QStringLiteral("Decrease")) +
                                          QStringLiteral(" in net profit"),
                 .total = compact(change, true),
                 .totalColor = up ? kDarkGreen : kDarkRed,
                 .warning = member(r, "statement_reconciles") == true
                                ? QString()
                                : QStringLiteral("These lines do not add up to the change; this should not happen."),
                 .footer = QStringLiteral("Tap a line for its ledgers, and a ledger for its parties.") +
                           (storedStock(*current_) && storedStock(*previous_)
                                ? QStringLiteral(" Stock is your Tally's stored value at month-ends.")
                                : QString())};
    for (const Driver& d : kDrivers) {
      const QString key = QString::fromLatin1(d.key), headKey = QString::fromLatin1(d.head);
      // effects_[key] would add an empty text for an unknown key, but readEffects() has filled in
      // one for every driver.
      const Json effect = json::fromQString(effects_[key]);
      const auto marker = profit_comparison::dot(!effects_[key].startsWith(QLatin1Char('-')), profit_money::isZero(effect), muted, neutral);
      rows.push_back({QStringLiteral("profit-compare-line-") + key, key == u"sales" ? salesTitle() : QString::fromUtf8(d.label),
                      compact(json::fromQString(head(headKey, "previous"))) + QStringLiteral(" → ") + compact(json::fromQString(head(headKey, "current"))),
                      hint(key), compact(effect, true), marker.glyph, marker.ink, marker.fill});
    }
    notes_ = profit_comparison::notes(r, nowLabel(), beforeLabel());
  }
  // Runs for an unavailable reply too: the empty list takes away the lines of the reply before.
  lines_->setRows(std::move(rows));
  emit answerChanged();
}

// Takes the page's key and passes on the reply's head, so "sales" opens the detail of
// trade_income. A key outside the table opens nothing. The detail page gets its own copy of the
// reply, which a later read here cannot change.
void ProfitComparisonScreenState::openLine(const QString& key) {
  if (!reply_) return;
  for (const Driver& d : kDrivers)
    if (key == QLatin1String(d.key)) {
      QVariantMap p = profit_inputs::properties(in_);
      p.insert(QStringLiteral("head"), QString::fromLatin1(d.head));
      p.insert(QStringLiteral("callName"), QStringLiteral("getFinalProfitGrowth"));
      // The replies share their drills: the detail page shows this one and reads nothing.
      p.insert(QStringLiteral("reply"), QVariant::fromValue(std::make_shared<const Json>(*reply_)));
      services_->open(ScreenIds::profitGrowthDetail, p);
    }
}
