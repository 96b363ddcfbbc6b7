/*
 * Turns one profit reply into ready-made text and rows for the page, which does no arithmetic of
 * its own here. Opening the page or choosing other dates sets the period and calls retry(); fetch
 * then takes the ready answer or asks the server, and acceptReply stores the result in answer_.
 * From there derive rebuilds the statement, hero, notes and footer, and deriveLevels the level
 * view, so all of them come from the same reply. Sheets and ledger drills are built from answer_
 * on demand and store nothing.
 */
#include "final/question_bank/profit/profit_question_screen.h"

#include "core/reply_check.h"
#include "final/question_bank/profit/profit_line_sheet.h"
#include "final/question_bank/profit/profit_screen_ids.h"
#include "final/question_bank/question_api/profit_family.h"
#include "final/question_bank/question_api/profit_question_api.h"
#include "kits/final_shared/final_date_control.h"
#include "kits/report/onb_fmt.h"

#include <cmath>
#include <nlohmann/json.hpp>

using json::member;

namespace profit_question {

namespace {
std::optional<double> parse(const QString& text) {
  bool ok = false;
  const double v = text.trimmed().toDouble(&ok);
  return ok && std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
}
}  // namespace

QString compact(const QString& decimal) {
  const std::optional<double> v = parse(decimal);
  if (!v) return QStringLiteral("—");
  const double a = std::fabs(*v);
  QString out;
  // The size test uses the value without its sign: "-1234.50" takes the compact form because
  // 1234.5 is at least 1000, and "250.00" because it is whole. "12.50" is neither and goes to the
  // exact form.
  if (a >= 1000 || a == std::floor(a)) out = OnbFmt::compact(a);
  else {
    // The exact form works on the given text rather than the double, so its digits are not put
    // through a conversion. The hyphen is cut because the return line puts its own minus sign in
    // front; "-12.50" would otherwise carry two.
    QString t = decimal.trimmed();
    if (t.startsWith(QLatin1Char('-'))) t.remove(0, 1);
    out = OnbFmt::moneyText(t);
  }
  return *v < 0 ? QStringLiteral("\u2212") + out : out;
}

int tone(const QString& decimal) {
  const double v = parse(decimal).value_or(0);
  return v < 0 ? 2 : v > 0 ? 1 : 0;
}

QString footer(const Json& reply) {
  QStringList parts{QStringLiteral("Tap any line to see its ledgers.")};
  const Json& check = member(reply, "stock_check");
  // The sentence speaks of both month-ends, so the opening and the closing source must both match.
  // One alone leaves it out.
  if (json::textIs(reply, "stock_basis", QStringLiteral("integrated")) &&
      json::textIs(check, "opening_source", QStringLiteral("tally_pl")) && json::textIs(check, "closing_source", QStringLiteral("tally_pl")))
    parts << QStringLiteral("Stock is your Tally's stored value at both month-ends.");
  if (member(reply, "synced_on").is_string())
    parts << QStringLiteral("Synced ") + OnbFmt::date(json::textAt(reply, "synced_on")) + QLatin1Char('.');
  if (member(reply, "last_entry_date").is_string())
    parts << QStringLiteral("Latest entry ") + OnbFmt::date(json::textAt(reply, "last_entry_date")) + QLatin1Char('.');
  return parts.join(QLatin1Char(' '));
}

void validateLevels(const Json& reply, const QString& company, const FinalDateSelection& period, const Json& defaults) {
  // An unavailable reply passes unchecked, so that its reason can reach the page instead of a
  // failure.
  if (!json::textIs(reply, "state", QStringLiteral("available"))) return;
  const Json& levels = member(reply, "profit_levels");
  bool ok = json::textIs(reply, "company_guid", company) && json::textIs(reply, "from_date", period.fromYmd) &&
            json::textIs(reply, "to_date", period.toYmd) && levels.is_array() && levels.size() == 6;
  if (ok && !json::textIs(defaults, "metric", QStringLiteral("all"))) {
    bool found = false;
    // The string test keeps two equal values that are not text, such as two nulls, from counting
    // as the level asked for.
    for (const Json& l : levels) found = found || (l.is_object() && member(l, "head") == member(defaults, "field") && member(l, "head").is_string());
    ok = found;
  }
  if (!ok) profit_family::fail("Profit level scope differs");
}

// Both ends count as valid. A loss of "-4.00" or a share of "120" gives none, which hides the bar
// while the share itself is still printed as text.
std::optional<double> barShare(const std::optional<QString>& share) {
  if (!share) return std::nullopt;
  const std::optional<double> v = parse(*share);
  if (!v || *v < 0 || *v > 100) return std::nullopt;
  return v;
}

}  // namespace profit_question

namespace {

const QString kProfitLevel = QStringLiteral("built_profit_level");

// Gives null when the variant is absent or holds another type, so callers must test the pointer
// before reading it.
std::shared_ptr<const Json> sharedJson(const QVariant& v) {
  if (v.canConvert<std::shared_ptr<const Json>>()) return v.value<std::shared_ptr<const Json>>();
  return nullptr;
}

QString shareOrDash(const std::optional<QString>& s) { return s ? *s : QStringLiteral("—"); }

}  // namespace

// Both models are made once, with this state as their parent, and later only their rows are
// replaced. That is what lets the statement and levels properties be CONSTANT. The lambda names
// the field that identifies a row, so keys must stay distinct within a list.
ProfitQuestionScreenState::ProfitQuestionScreenState(QObject* parent)
    : ScreenState(parent),
      statement_(new KeyedListModel<ProfitStatementRow>({{"key", &ProfitStatementRow::key},
                                                         {"lineId", &ProfitStatementRow::lineId},
                                                         {"prefix", &ProfitStatementRow::prefix},
                                                         {"label", &ProfitStatementRow::label},
                                                         {"tag", &ProfitStatementRow::tag},
                                                         {"amount", &ProfitStatementRow::amount},
                                                         {"share", &ProfitStatementRow::share},
                                                         {"subtotal", &ProfitStatementRow::subtotal},
                                                         {"isFinal", &ProfitStatementRow::isFinal},
                                                         {"tone", &ProfitStatementRow::tone}},
                                                        [](const ProfitStatementRow& r) { return r.key; }, this)),
      levels_(new KeyedListModel<ProfitLevelRow>({{"key", &ProfitLevelRow::key},
                                                  {"head", &ProfitLevelRow::head},
                                                  {"label", &ProfitLevelRow::label},
                                                  {"compact", &ProfitLevelRow::compact},
                                                  {"exact", &ProfitLevelRow::exact},
                                                  {"share", &ProfitLevelRow::share},
                                                  {"selected", &ProfitLevelRow::selected}},
                                                 [](const ProfitLevelRow& r) { return r.key; }, this)) {
  setLogPrefix(QStringLiteral("[PROFIT] "));
}

void ProfitQuestionScreenState::open(const QVariantMap& p) {
  setShown(true);
  in_ = profit_inputs::read(p);
  destination_ = p.value(QStringLiteral("destination")).toString();
  // Anything but a shared JSON object leaves defaults_ as it was, which is an empty object at
  // first.
  if (const auto d = sharedJson(p.value(QStringLiteral("defaults"))); d && d->is_object()) defaults_ = *d;
  // The answer is copied because fetch later moves it out, and the shared one is const and may
  // have other holders.
  if (const auto a = sharedJson(p.value(QStringLiteral("answer")))) initial_ = *a;
  period_ = FinalDateSelection{.fromYmd = in_.fromYmd, .toYmd = in_.toYmd};
  // canFetch() returns this flag, so it has to be set before retry().
  opened_ = true;
  emit frameChanged();
  retry();
}

// Choosing the dates already shown does nothing, not even a new read.
void ProfitQuestionScreenState::choosePeriod(const QVariantMap& p) {
  const FinalDateSelection next = finalSelectionFromMap(p);
  if (next.fromYmd == period_.fromYmd && next.toYmd == period_.toYmd) return;
  period_ = next;
  // A ready answer belongs to the dates the page was opened with. If it has not been taken yet,
  // the next fetch would otherwise show it under the new dates.
  initial_.reset();
  emit frameChanged();
  retry();
}

bool ProfitQuestionScreenState::levelQuestion() const { return destination_ == kProfitLevel; }

QString ProfitQuestionScreenState::title() const { return in_.wording.isEmpty() ? QStringLiteral("What profit did we make?") : in_.wording; }
QString ProfitQuestionScreenState::companyName() const { return OnbLedgerName::displayCase(in_.companyName); }

QCoro::Task<Json> ProfitQuestionScreenState::fetch() {
  const FinalDateSelection period = period_;
  // The check after the read uses only these copies: the page may be gone, its state with it, by then.
  const bool levels = levelQuestion();
  const QString companyGuid = in_.companyGuid;
  const Json defaults = defaults_;
  Json reply;
  if (initial_) {
    // A ready answer is taken once; every later read asks the server.
    reply = std::move(*initial_);
    // Moving the value out does not empty the optional. Without the reset, the next fetch would
    // again take this branch and find a moved-from reply.
    initial_.reset();
  } else {
    const ProfitQuestionApi api(in_.route);
    auto job = api.load(companyGuid, period.fromYmd, period.toYmd);
    reply = co_await std::move(job);
  }
  if (levels) profit_question::validateLevels(reply, companyGuid, period, defaults);
  co_return reply;
}

// derive reads answer_, so the reply is stored before it runs.
bool ProfitQuestionScreenState::acceptReply(const Json& reply) {
  answer_ = reply;
  derive();
  return true;
}

// Asking for the text also drops the answer. derive then runs without one and empties the hero,
// notes, footer and both row lists, so figures from an earlier read do not stay behind the
// failure.
QString ProfitQuestionScreenState::failureText(const std::exception&) {
  answer_.reset();
  derive();
  return QStringLiteral("Profit could not be shown.");
}

// The status is judged before the answer, because answer_ can still hold the previous reply while
// a new read runs. A finished read without an answer counts as failed, and an unavailable one is
// sorted out before the choice between levels and statement.
ProfitQuestionScreenState::View ProfitQuestionScreenState::view() const {
  switch (status()) {
    case Status::Idle:
    case Status::Loading: return View::Loading;
    case Status::Failed: return View::Failed;
    default: break;
  }
  if (!answer_) return View::Failed;
  if (!json::textIs(*answer_, "state", QStringLiteral("available"))) return View::Unavailable;
  return levelQuestion() ? View::Levels : View::Statement;
}

// An empty reason is treated like a missing one, so the page does not show a blank message.
QString ProfitQuestionScreenState::unavailableText() const {
  if (answer_ && member(*answer_, "reason").is_string() && !json::textAt(*answer_, "reason").isEmpty()) return json::textAt(*answer_, "reason");
  return QStringLiteral("Profit is not available for these dates.");
}

// Everything is reset first and refilled only from an available answer, so a missing or
// unavailable one leaves an empty page model. Hero, rows and levels are all in place before the
// single frameChanged at the end.
void ProfitQuestionScreenState::derive() {
  hero_ = {};
  notes_.clear();
  footer_.clear();
  std::vector<ProfitStatementRow> rows;
  if (answer_ && json::textIs(*answer_, "state", QStringLiteral("available"))) {
    const Json& a = *answer_;
    const bool tax = profit_sheet::taxBooked(a);
    const QString trade = profit_sheet::tradeLabel(a);
    for (const profit_statement::Line* l : profit_statement::shown(tax)) {
      const QString key = QString::fromLatin1(l->key);
      const QString amount = profit_sheet::amountOf(a, key);
      QString tag = QString::fromUtf8(l->tag);
      // Without booked tax the final line loses its tag; its amount, share and tone stay.
      if (l->isFinal && !tax) tag.clear();
      rows.push_back({QStringLiteral("profit-line-") + key, key, QString::fromLatin1(l->prefix),
                      key == QLatin1String("trade_income") ? trade : QString::fromUtf8(l->label), tag,
                      profit_question::compact(amount), shareOrDash(profit_sheet::shareOf(a, key)) + QLatin1Char('%'), l->subtotal,
                      l->isFinal, l->isFinal ? profit_question::tone(amount) : 0});
    }
    // For a net profit of "125000" with a share of "12.50", the tone is 1, the bar shows,
    // barFraction is 0.125 and barLeft reads "Net profit 12.50%". With a share of "-4.00", showBar
    // is false and barFraction 0, but shareLine still starts with "-4.00% of".
    const QString net = profit_sheet::amountOf(a, QStringLiteral("net_profit"));
    const std::optional<QString> netShare = profit_sheet::shareOf(a, QStringLiteral("net_profit"));
    const std::optional<double> bar = profit_question::barShare(netShare);
    hero_ = {.amount = profit_question::compact(net),
             .tone = profit_question::tone(net),
             .shareLine = shareOrDash(netShare) + QStringLiteral("% of ") + trade.toLower() + QStringLiteral(" of ") +
                          profit_question::compact(profit_sheet::amountOf(a, QStringLiteral("trade_income"))),
             .showBar = bar.has_value(),
             .barFraction = bar.value_or(0) / 100.0,
             .barLeft = QStringLiteral("Net profit ") + shareOrDash(netShare) + QLatin1Char('%'),
             .barRight = trade + QLatin1Char(' ') +
                         shareOrDash(profit_sheet::shareOf(a, QStringLiteral("trade_income"))) + QLatin1Char('%')};
    if (member(a, "note_items").is_array())
      for (const Json& n : member(a, "note_items"))
        if (member(n, "text").is_string()) notes_ << json::textAt(n, "text");
    footer_ = profit_question::footer(a);
  }
  // This runs without an available answer too, and then clears the rows of the last one.
  statement_->setRows(std::move(rows));
  deriveLevels();
  emit frameChanged();
}

// Works from answer_, defaults_ and selectedLevel_ alone and sends no signal, so each caller emits
// frameChanged afterwards. derive calls it for a new reply, selectLevel for a new choice.
void ProfitQuestionScreenState::deriveLevels() {
  level_ = {};
  std::vector<ProfitLevelRow> rows;
  if (!answer_ || !levelQuestion() || !json::textIs(*answer_, "state", QStringLiteral("available"))) {
    levels_->setRows({});
    return;
  }
  const Json& a = *answer_;
  const bool all = json::textIs(defaults_, "metric", QStringLiteral("all"));
  const bool percentage = json::textIs(defaults_, "measure", QStringLiteral("percentage"));
  const bool tax = profit_sheet::taxBooked(a);
  // With all levels on show the user's choice decides, and gross profit stands in until there is
  // one. A question about one level ignores selectedLevel_ and keeps to the field in its defaults.
  const QString head = all ? selectedLevel_.value_or(QStringLiteral("gross_profit")) : json::textAt(defaults_, "field");
  const Json* chosen = nullptr;
  // The first level with the wanted head wins; later ones with the same head are passed over.
  for (const Json& l : member(a, "profit_levels"))
    if (!chosen && json::textIs(l, "head", head)) chosen = &l;
  // Stands in when no level matches, so the lookups below need no null test. It is a named object
  // because `l` refers to it until the end of the method.
  const Json none = Json::object();
  const Json& l = chosen ? *chosen : none;
  const Json& shareValue = member(l, "percent_of_trade_income");
  const std::optional<QString> share =
      shareValue.is_string() ? std::optional<QString>(json::text(shareValue)) : std::nullopt;
  const QString amount = json::valueText(member(l, "amount"));
  const QString label = json::valueText(member(l, "label"));
  const QString noTax = QStringLiteral("No income tax is booked. PBT and PAT equal net profit") +
                        (all ? QStringLiteral(", so the same figure is shown once") : QString()) + QLatin1Char('.');
  // The explanation of profit after tax is looked up under net_profit, the same swap that
  // selectedLine() makes for the sheet.
  const QString infoHead = head == QLatin1String("profit_after_tax") ? QStringLiteral("net_profit") : head;
  const Json& info = member(member(a, "field_info"), json::toStd(infoHead));
  // An amount question gives a compact headline with the exact figure beside it. A percentage
  // question with a share of "18.25" has the headline "18.25%", adds " margin" to the title and
  // leaves headlineExact empty; without a share it reads "Unavailable" and sub says why. The
  // no-tax note goes to rowsNoTax when all levels show, and to noTax only for the two tax levels.
  level_ = {
      .shown = true,
      .allLevels = all,
      .percentage = percentage,
      .title = label + (percentage ? QStringLiteral(" margin") : QString()),
      .headline = percentage ? (share ? *share + QLatin1Char('%') : QStringLiteral("Unavailable"))
                             : profit_question::compact(amount),
      .headlineExact = percentage ? QString() : OnbFmt::moneyText(amount),
      .sub = percentage ? (share ? QStringLiteral("Of sales and direct income")
                                 : QStringLiteral("Margin needs positive sales and direct income."))
                        : QString(),
      .shareLine = all ? (share ? *share + QStringLiteral("% of sales and direct income")
                                : QStringLiteral("Margin unavailable: sales and direct income are not positive."))
                       : QString(),
      .explanation = info.is_string() ? json::text(info) : QString(),
      .noTax = !all && !tax && (head == QLatin1String("profit_before_tax") || head == QLatin1String("profit_after_tax"))
                   ? noTax
                   : QString(),
      .rowsNoTax = all && !tax ? noTax : QString(),
      .openLabel = all ? QStringLiteral("See what makes ") + label + QStringLiteral(" ›")
                       : QStringLiteral("See what makes this profit ›")};
  // Levels that would repeat a figure are left out: net profit when tax is booked, the before-tax
  // and after-tax levels when it is not. Of six levels holding each of these three heads once,
  // five rows remain with tax and four without. A question about one level makes no rows, so the
  // list ends up empty.
  if (all)
    for (const Json& r : member(a, "profit_levels")) {
      const QString h = json::textAt(r, "head");
      if (tax && h == QLatin1String("net_profit")) continue;
      if (!tax && (h == QLatin1String("profit_before_tax") || h == QLatin1String("profit_after_tax"))) continue;
      const Json& s = member(r, "percent_of_trade_income");
      const QString amt = json::valueText(member(r, "amount"));
      rows.push_back({QStringLiteral("profit-level-") + h, h, json::valueText(member(r, "label")), profit_question::compact(amt),
                      OnbFmt::moneyText(amt), s.is_string() ? json::text(s) + QLatin1Char('%') : QStringLiteral("—"), h == head});
    }
  levels_->setRows(std::move(rows));
}

// Redraws the level view from the held answer without a read. The choice is not cleared by a new
// period or reply, so it carries over to the next answer.
void ProfitQuestionScreenState::selectLevel(const QString& head) {
  selectedLevel_ = head;
  deriveLevels();
  emit frameChanged();
}

// The head is chosen by the same rule as in deriveLevels. The two must change together, or the
// button would open a different line from the one in the headline.
QString ProfitQuestionScreenState::selectedLine() const {
  const bool all = json::textIs(defaults_, "metric", QStringLiteral("all"));
  const QString head = all ? selectedLevel_.value_or(QStringLiteral("gross_profit")) : json::textAt(defaults_, "field");
  return head == QLatin1String("profit_after_tax") ? QStringLiteral("net_profit") : head;
}

QVariantMap ProfitQuestionScreenState::sheet(const QString& lineId) const {
  if (!answer_) return {};
  return profit_sheet::toMap(profit_sheet::build(*answer_, lineId));
}

// The index counts within the sheet that build gives for this line, the same one sheet() hands to
// the view. It is rebuilt from the current answer, so the range is tested again here; a line
// without ledgers opens nothing.
void ProfitQuestionScreenState::openLedger(const QString& lineId, int index) {
  if (!answer_ || index < 0) return;
  const profit_sheet::Sheet s = profit_sheet::build(*answer_, lineId);
  if (!s.ledgers || size_t(index) >= s.ledgers->size()) return;
  openParties((*s.ledgers)[size_t(index)]);
}

void ProfitQuestionScreenState::openAdjustment(int index) {
  if (!answer_ || index < 0) return;
  // Reclassified rows are taken from the running expenses sheet, so the caller passes no line.
  const profit_sheet::Sheet s = profit_sheet::build(*answer_, QStringLiteral("running_expenses"));
  if (size_t(index) >= s.adjustments.size()) return;
  // The drill reconciles with what the ledger booked, not with the amount moved.
  Json row = s.adjustments[size_t(index)];
  // If 12000 was moved out of 50000 booked, the copied row's amount becomes 50000, and openParties
  // passes that on as the expected total. The sheet's own row keeps its amount.
  row["amount"] = member(row, "booked_amount");
  openParties(row);
}

// Sends the ledger's amount along as "expected", together with the company and the period now
// chosen, so the opened screen covers the same dates as the figure tapped. The "call" entry is
// added only when this page was given a route.
void ProfitQuestionScreenState::openParties(const Json& ledger) {
  QVariantMap p{{QStringLiteral("companyGuid"), in_.companyGuid},
                {QStringLiteral("companyName"), in_.companyName},
                {QStringLiteral("ledgerGuid"), json::valueText(member(ledger, "ledger_guid"))},
                {QStringLiteral("ledgerName"), json::valueText(member(ledger, "ledger_name"))},
                {QStringLiteral("fromYmd"), period_.fromYmd},
                {QStringLiteral("toYmd"), period_.toYmd},
                {QStringLiteral("expected"), json::valueText(member(ledger, "amount"))}};
  if (in_.route) p.insert(QStringLiteral("call"), QVariant::fromValue(in_.route));
  services_->open(ScreenIds::profitLedgerParties, p);
}

FinalDateSelection ProfitQuestionScreenState::period() const { return period_; }
