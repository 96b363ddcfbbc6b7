/*
 * Reads a comparison of two periods, refuses a reply whose scope differs from what was asked, and
 * turns it into a hero plus either a table of levels or a two-period breakdown. Opening stores the
 * listing's defaults before the inputs are taken; fetch() then reads and validates, acceptReply()
 * takes the answer, and build() derives everything drawn from reply_, defaults_ and selected_.
 * Choosing a level makes no new read, since select() only changes selected_ and rebuilds. A failed
 * read drops the reply and rebuilds, which leaves the hero, lists and notes empty.
 */
#include "final/question_bank/profit/profit_margin_screen.h"

#include "core/reply_check.h"
#include "final/question_bank/question_api/profit_comparison_api.h"
#include "final/question_bank/question_api/profit_family.h"
#include "final/question_bank/question_api/profit_money.h"
#include "final/question_bank/profit/profit_comparison_screen.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "kits/final_shared/final_date_control.h"
#include "kits/report/onb_fmt.h"

#include <memory>
#include <nlohmann/json.hpp>

using json::member;

namespace profit_margin {

// Reports a mismatch through profit_family::fail. `request` carries the company and the main
// period's dates; `held` is the earlier period already settled on, or none, in which case the
// reply's own choice of earlier period is accepted.
void validate(const Json& reply, const Json& request, const std::optional<FinalDateSelection>& held) {
  if (held && (!json::textIs(reply, "previous_from_date", held->fromYmd) || !json::textIs(reply, "previous_to_date", held->toYmd)))
    profit_family::fail("Comparison scope differs");
  // A reply with another state has its answers and levels left unchecked, so it can still reach
  // the screen and supply its reason text.
  if (member(reply, "state") != "available") return;
  // The type check on from_date matters because two absent dates could otherwise compare equal and
  // pass as the same scope.
  const auto sameScope = [&](const Json& a, const Json& from, const Json& to) {
    return a.is_object() && profit_family::echoes(a, request, "company_guid") && member(a, "from_date").is_string() &&
           member(a, "from_date") == from && member(a, "to_date") == to;
  };
  // The main answer is held to the requested dates, the earlier one to the dates the reply itself
  // names at its top level; both must be for the requested company.
  if (!sameScope(member(reply, "current_answer"), member(request, "from_date"), member(request, "to_date")) ||
      !sameScope(member(reply, "previous_answer"), member(reply, "previous_from_date"), member(reply, "previous_to_date")))
    profit_family::fail("Profit scope differs");
  const Json& levels = member(reply, "profit_levels");
  if (!levels.is_array() || levels.size() != 6) profit_family::fail("Profit levels missing");
  // Only the amounts are required here. A level's percentages may be null, and build() words that
  // case.
  for (const Json& l : levels)
    if (!l.is_object() || member(l, "current").is_null() || member(l, "previous").is_null()) profit_family::fail("Profit levels missing");
}

std::pair<QString, Tone> points(const Json& level) {
  const Json& v = member(level, "share_change_points");
  const QString text = v.is_number() ? json::textForm(v) : v.is_string() ? json::text(v).trimmed() : QString();
  const std::optional<int> sign = profit_money::signOf(json::fromQString(text));
  bool ok = false;
  const double n = text.toDouble(&ok);
  if (!sign || !ok) return {QStringLiteral("Change unavailable"), Muted};
  // The arrow already tells the direction, so the minus is dropped. This also turns "-0.00" into
  // "— 0.00", because negative zero equals 0.
  QString digits = text;
  if (digits.startsWith(u'-')) digits.remove(0, 1);
  const QString mark = n == 0 ? QStringLiteral("—") : n < 0 ? QStringLiteral("▼") : QStringLiteral("▲");
  return {mark + u' ' + digits + QStringLiteral(" percentage points"), n == 0 ? Muted : n < 0 ? Fall : Rise};
}

QString pct(const Json& value) {
  if (value.is_null()) return QStringLiteral("—");
  return json::valueText(value) + u'%';
}

// The pointers refer into `levels`, so the array must outlive the result and stay unchanged. With
// six distinct heads that include these three, five rows remain when tax is booked and four when
// it is not. The reply's order is kept.
std::vector<const Json*> tableLevels(const Json& levels, bool tax) {
  std::vector<const Json*> out;
  for (const Json& l : levels) {
    const QString head = json::textAt(l, "head");
    if (tax && head == u"net_profit") continue;
    if (!tax && (head == u"profit_before_tax" || head == u"profit_after_tax")) continue;
    out.push_back(&l);
  }
  return out;
}

}  // namespace profit_margin

// Both models are children of this object, which therefore owns them. Each is given its role names
// and a function that yields a row's key, so keys must be distinct within a model.
ProfitMarginScreenState::ProfitMarginScreenState(QObject* parent)
    : ProfitPeriodsState(parent),
      levels_(new KeyedListModel<ProfitMarginRow>({{"key", &ProfitMarginRow::key},
                                                   {"head", &ProfitMarginRow::head},
                                                   {"label", &ProfitMarginRow::label},
                                                   {"previous", &ProfitMarginRow::previous},
                                                   {"current", &ProfitMarginRow::current},
                                                   {"points", &ProfitMarginRow::points},
                                                   {"tone", &ProfitMarginRow::tone}},
                                                  [](const ProfitMarginRow& r) { return r.key; }, this)),
      details_(new KeyedListModel<ProfitMarginPeriod>({{"key", &ProfitMarginPeriod::key},
                                                       {"name", &ProfitMarginPeriod::name},
                                                       {"dates", &ProfitMarginPeriod::dates},
                                                       {"label", &ProfitMarginPeriod::label},
                                                       {"amount", &ProfitMarginPeriod::amount},
                                                       {"trade", &ProfitMarginPeriod::trade},
                                                       {"margin", &ProfitMarginPeriod::margin},
                                                       {"current", &ProfitMarginPeriod::current}},
                                                      [](const ProfitMarginPeriod& r) { return r.key; }, this)) {
  setLogPrefix(QStringLiteral("[PROFIT MARGINS] "));
}

// The defaults must be in place before the inputs are handed on, because all() and shownHead()
// read them. Defaults that are missing or not an object become an empty object, which means a
// single level, net_profit.
void ProfitMarginScreenState::open(const QVariantMap& p) {
  setShown(true);
  listingId_ = p.value(QStringLiteral("listingId")).toString();
  const auto d = p.value(QStringLiteral("defaults")).value<std::shared_ptr<const Json>>();
  defaults_ = d && d->is_object() ? *d : Json::object();
  open(profit_inputs::read(p));
}

bool ProfitMarginScreenState::all() const { return json::textIs(defaults_, "metric", QStringLiteral("all")); }

QString ProfitMarginScreenState::shownHead() const {
  if (!selected_.isEmpty()) return selected_;
  if (all()) return QStringLiteral("net_profit");
  const Json& field = member(defaults_, "field");
  return field.is_string() ? json::text(field) : QStringLiteral("net_profit");
}

// The result points into reply_ and is valid only until the reply is replaced or reset. Null means
// no reply is held or it has no level with the shown head.
const Json* ProfitMarginScreenState::shownLevel() const {
  if (!reply_) return nullptr;
  const QString head = shownHead();
  for (const Json& l : member(*reply_, "profit_levels"))
    if (json::textIs(l, "head", head)) return &l;
  return nullptr;
}

// One period with tax booked is enough, so both columns of the table list the same levels.
// Anything but an exact true counts as not booked, as does having no reply.
bool ProfitMarginScreenState::tax() const {
  return reply_ && (member(member(*reply_, "current_answer"), "tax_booked_in_period") == true ||
                    member(member(*reply_, "previous_answer"), "tax_booked_in_period") == true);
}

// The offset is stored only when a level is opened, so the return finds it intact. For example,
// select("net_profit", 340) jumps to 0, and a later select("") jumps back to 340.
void ProfitMarginScreenState::select(const QString& head, double offset) {
  if (!head.isEmpty()) offset_ = offset;
  // Must be set before build(), which chooses between the table and the breakdown by it.
  selected_ = head;
  build();
  emit frameChanged();
  emit jumpRequested(head.isEmpty() ? offset_ : 0.0);
}

// False tells the caller that no level was open and nothing was changed.
bool ProfitMarginScreenState::takeBack() {
  if (selected_.isEmpty()) return false;
  select(QString());
  return true;
}

void ProfitMarginScreenState::open(profit_inputs::Inputs in) {
  // Compared before the move on the next line, which leaves `in` without dependable contents.
  const bool same = asksShown(in, true);
  takeInputs(std::move(in), same);
}

QString ProfitMarginScreenState::nowLabel() const { return profit_comparison::periodLabel(main_.fromYmd, main_.toYmd); }
// Empty while no earlier period is known.
QString ProfitMarginScreenState::beforeLabel() const {
  return comparison_ ? profit_comparison::periodLabel(comparison_->fromYmd, comparison_->toYmd) : QString();
}

bool ProfitMarginScreenState::available() const {
  // A level asked for (or selected) that the reply lacks is no answer either.
  return status() == Status::Loaded && reply_ && member(*reply_, "state") == "available" && shownLevel();
}

// The server's reason is used only when its state is not "available". An available reply that
// lacks the shown level gets the fixed sentence.
QString ProfitMarginScreenState::unavailableText() const {
  if (reply_ && member(*reply_, "state") != "available" && member(*reply_, "reason").is_string()) return json::textAt(*reply_, "reason");
  return QStringLiteral("These periods cannot be compared.");
}

// The periods are copied into locals before the wait, so the reply is checked against what was
// asked even if main_ or comparison_ changes meanwhile.
QCoro::Task<Json> ProfitMarginScreenState::fetch() {
  const ProfitComparisonApi api(in_.route);
  const FinalDateSelection main = main_;
  const std::optional<FinalDateSelection> held = comparison_;
  auto reading = readToBooksEnd(main, held, [&api, this](QString from, QString to, auto earlierFrom, auto earlierTo) {
    return api.compare(in_.companyGuid, std::move(from), std::move(to), std::move(earlierFrom), std::move(earlierTo));
  });
  Json out = co_await std::move(reading);
  // When the read reports a books_end, that date replaces the requested end for validation. If the
  // main period ends on 31 March and books_end is 15 February, the current answer must end on 15
  // February.
  const QString to = out.contains("books_end") ? json::textAt(out, "books_end") : main.toYmd;
  profit_margin::validate(out["reply"], Json{{"company_guid", json::toStd(in_.companyGuid)}, {"from_date", json::toStd(main.fromYmd)},
                                             {"to_date", json::toStd(to)}},
                          held);
  co_return out;
}

// frameChanged is emitted besides build()'s own signal because the period labels and the
// availability properties notify through it.
bool ProfitMarginScreenState::acceptReply(const Json& read) {
  const Json& reply = read["reply"];
  takeAnswer(read, json::textAt(reply, "from_date"));
  build();
  emit frameChanged();
  return true;
}

// Does more than word the failure: it discards the reply and rebuilds, so no figures from an
// earlier read stay beside the message. The exception's own text is not shown.
QString ProfitMarginScreenState::failureText(const std::exception&) {
  reply_.reset();
  build();
  return QStringLiteral("Profit margins could not be shown.");
}

void ProfitMarginScreenState::openStatement(bool current) {
  const Json* level = shownLevel();
  // available() also guarantees that reply_ holds a value, which the next line dereferences.
  if (!available() || !level) return;
  const Json& answer = member(*reply_, current ? "current_answer" : "previous_answer");
  profit_inputs::Inputs in = in_;
  in.fromYmd = json::textAt(answer, "from_date");
  in.toYmd = json::textAt(answer, "to_date");
  // The opened screen covers a single period, so the comparison dates copied from in_ are cleared.
  in.previousFromYmd.clear();
  in.previousToYmd.clear();
  in.wording = json::textAt(*level, "label");
  QVariantMap p = profit_inputs::properties(in);
  // The level answer of that period, opened with its answer in hand so it makes no read.
  const Json head = member(*level, "head");
  p.insert(QStringLiteral("listingId"), listingId_);
  p.insert(QStringLiteral("family"), QStringLiteral("Profit"));
  p.insert(QStringLiteral("basisLine"), QStringLiteral("Selected period"));
  p.insert(QStringLiteral("destination"), QStringLiteral("built_profit_level"));
  p.insert(QStringLiteral("defaults"), QVariant::fromValue(std::make_shared<const Json>(
                                           Json{{"metric", head}, {"field", head}, {"label", member(*level, "label")}, {"measure", "amount"}})));
  // The answer is copied into shared ownership, so the opened screen does not depend on this
  // screen's reply_ staying alive.
  p.insert(QStringLiteral("answer"), QVariant::fromValue(std::make_shared<const Json>(answer)));
  services_->open(ScreenIds::profitQuestion, p);
}

// Starts from empty values and fills them only when an available reply has the shown level, so
// every other case clears the display. Emits answerChanged alone; frameChanged is left to the
// callers.
void ProfitMarginScreenState::build() {
  using namespace profit_margin;
  hero_ = {};
  std::vector<ProfitMarginPeriod> details;
  taxNote_.clear();
  notes_.clear();
  std::vector<ProfitMarginRow> rows;
  const Json* level = status() == Status::Failed ? nullptr : shownLevel();
  if (reply_ && member(*reply_, "state") == "available" && level) {
    const Json& r = *reply_;
    const bool withTax = tax();
    const Json& now = member(*level, "current_percent_of_trade_income");
    const Json& before = member(*level, "previous_percent_of_trade_income");
    const auto [change, tone] = points(*level);
    hero_ = {.heading = json::textAt(*level, "label") + QStringLiteral(" margin · main period"),
             .figure = now.is_null() ? QStringLiteral("Unavailable") : pct(now),
             .earlier = QStringLiteral("Earlier ") + pct(before),
             .points = change,
             .tone = int(tone),
             .note = now.is_null() || before.is_null()
                         ? QStringLiteral("Margin needs positive sales and direct income in each period.")
                         : QString()};
    // Exactly one list is filled: the table when all levels are asked for and none is open,
    // otherwise the two period sections. The other is set empty below.
    if (all() && selected_.isEmpty())
      for (const Json* l : tableLevels(member(r, "profit_levels"), withTax)) {
        const auto [p, t] = points(*l);
        const QString head = json::textAt(*l, "head");
        rows.push_back({QStringLiteral("profit-margin-") + head, head, json::textAt(*l, "label"), pct(member(*l, "previous_percent_of_trade_income")),
                        pct(member(*l, "current_percent_of_trade_income")), p, int(t)});
      }
    else
      for (const auto& [name, key, amountKey, marginKey, current] :
           {std::tuple{"Earlier period", "previous_answer", "previous", "previous_percent_of_trade_income", false},
            {"Main period", "current_answer", "current", "current_percent_of_trade_income", true}}) {
        const Json& answer = member(r, key);
        // Stays null when the answer's common_size has no trade_income head.
        Json trade;
        for (const Json& c : member(answer, "common_size"))
          if (json::textIs(c, "head", QStringLiteral("trade_income"))) trade = member(c, "amount");
        details.push_back({current ? QStringLiteral("profit-margin-period-main") : QStringLiteral("profit-margin-period-earlier"),
                           QString::fromLatin1(name),
                           OnbFmt::date(json::textAt(answer, "from_date")) + QStringLiteral(" – ") + OnbFmt::date(json::textAt(answer, "to_date")),
                           json::textAt(*level, "label"), OnbFmt::moneyText(member(*level, amountKey)), OnbFmt::moneyText(trade),
                           pct(member(*level, marginKey)), current});
      }
    const QString head = shownHead();
    // A single level gets the note only if it is one of the two that tax would separate. all()
    // stays true while a level is open from the table, so the longer wording appears there too.
    if (!withTax && (all() || head == u"profit_before_tax" || head == u"profit_after_tax"))
      taxNote_ = QStringLiteral("No income tax is booked in either period. PBT and PAT equal net profit") +
                 (all() ? QStringLiteral(" and are shown once") : QString()) + u'.';
    notes_ << periodNotes(r);
  }
  levels_->setRows(std::move(rows));
  details_->setRows(std::move(details));
  emit answerChanged();
}
