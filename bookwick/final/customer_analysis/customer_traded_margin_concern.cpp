/*
 * Asks one question about a customer's traded margin for the selected period and turns the reply
 * into the card's texts and bars. New values arrive through setValues, which drops what was held
 * for other selections and starts load when the card is active and nothing is held. load stores a
 * reply only after checkEcho has matched it to the selections asked. The view and the face are
 * then worked out from the stored reply on each call. Both setValues and load advance generation_,
 * so a read that has been overtaken changes nothing.
 */
#include "final/customer_analysis/customer_traded_margin_concern.h"

#include "core/async.h"
#include "core/errors.h"
#include "final/customer_analysis/customer_analysis_reading.h"
#include "kits/report/onb_fmt.h"
#include "utils/audit_number_formatter.h"

#include <nlohmann/json.hpp>

namespace ca = customer_analysis;

namespace {
QString tradedMarginS(const char* t) { return QString::fromUtf8(t); }
}  // namespace

namespace traded_margin_card {

// A selection that is missing goes out as JSON null, so the request has the same five keys every
// time. The selection's ledger_guid is sent as customerGuid.
Json question(const Json& sel) {
  auto held = [&](const char* key) { const Json* v = ca::at(sel, key); return v ? *v : Json(); };
  return Json{{"questionId", "stock.customer_traded_margin"}, {"companyGuid", held("company_guid")},
              {"customerGuid", held("ledger_guid")},         {"fromDate", held("from_date")},
              {"toDate", held("to_date")}};
}

// Throws on the first difference; load catches that, so a reply for another customer or period
// ends as a failed card and its figures are not shown.
void checkEcho(const Json& reply, const Json& sel) {
  if (ca::text(reply, "question_id") != u"stock.customer_traded_margin") throw FormatError(kWrongMarginScope);
  const std::pair<const char*, const char*> pairs[] = {
      {"company_guid", "company_guid"}, {"customer_guid", "ledger_guid"}, {"from_date", "from_date"}, {"to_date", "to_date"}};
  for (const auto& [mine, theirs] : pairs)
    if (ca::text(reply, mine) != ca::text(sel, theirs)) throw FormatError(kWrongMarginScope);
}

QString marginText(const Json* value) {
  const std::optional<double> n = ca::number(value);
  return n ? AuditNumberFormatter::compactIndianNumber(*n) : tradedMarginS("Unavailable");
}

// An empty itemGuid gives a bar for each point, labelled with item name and margin; otherwise only
// that item's points are kept, with an empty label.
QVariantList contributionBars(const Json& chart, const QString& itemGuid) {
  const Json* zero = ca::at(chart, "zero_ratio");
  QVariantList out;
  int i = 0;
  for (const Json& p : ca::maps(chart, "points")) {
    // Counted before the filter, so a key keeps the point's place in the chart: the third point is
    // "margin-item-3" even when it is the only one returned.
    ++i;
    if (!itemGuid.isEmpty() && ca::text(p, "item_guid") != itemGuid) continue;
    const Json *a = ca::at(p, "start_ratio"), *b = ca::at(p, "end_ratio"), *v = ca::at(p, "value");
    // get<double> throws on a JSON value of another type such as a string, so the ratios are read
    // only when all three are numbers. Without a numeric zero_ratio every bar is unavailable.
    const bool gone = !v || v->is_null() || ca::text(p, "state") == u"unavailable" || !a || !a->is_number() || !b ||
                      !b->is_number() || !zero || !zero->is_number();
    out.push_back(QVariantMap{{tradedMarginS("key"), tradedMarginS("margin-item-") + QString::number(i)},
                              {tradedMarginS("label"), itemGuid.isEmpty() ? ca::text(p, "item_name") + tradedMarginS(" · ") + marginText(v) : QString()},
                              {tradedMarginS("unavailable"), gone},
                              {tradedMarginS("start"), gone ? 0.0 : a->get<double>()},
                              {tradedMarginS("end"), gone ? 0.0 : b->get<double>()},
                              {tradedMarginS("zero"), gone ? 0.0 : zero->get<double>()},
                              {tradedMarginS("value"), ca::text(v)}});
  }
  return out;
}

TradedMarginFace summaryFace(const Json& reply) {
  const Json& sum = ca::map(reply, "summary");
  const Json* pct = ca::at(sum, "margin_pct");
  const bool hasPct = pct && !pct->is_null();
  const Json* count = ca::at(sum, "sold_item_count");
  const QString countText = count && !count->is_null() ? ca::text(count) : tradedMarginS("Unavailable");
  TradedMarginFace out;
  out.margin = marginText(ca::at(sum, "margin"));
  out.pctLine = tradedMarginS("Bill gross profit · ") + (hasPct ? ca::text(pct) + u'%' : tradedMarginS("Unavailable")) + tradedMarginS(" margin");
  out.itemsLine = countText + tradedMarginS(" traded items with entries · excluding GST");
  const double estimated = ca::number(ca::at(sum, "estimated_cost_lines")).value_or(0);
  out.estimatedLine = estimated > 0 ? ca::text(sum, "estimated_cost_lines") + tradedMarginS(" sale lines include estimated cost. ") +
                                                ca::text(sum, "estimate_caveat")
                                          : QString();
  const Json* eligible = ca::at(reply, "velmora_eligible");
  const bool velmora = eligible && eligible->is_boolean() && eligible->get<bool>();
  out.velmora = velmora;
  out.bars = velmora ? contributionBars(ca::map(reply, "velmora_item_margin_chart")) : QVariantList();
  const std::optional<double> uncosted = ca::number(ca::at(sum, "uncosted_lines"));
  QString note;
  // The note explains a gap that nothing else on the card explains. With 3 uncosted lines it stays
  // empty, because the uncosted text below gives the reason.
  if (!velmora && (!uncosted || *uncosted == 0)) {
    // A count that cannot be read is an empty optional, which does not equal 0.0, so a missing
    // count is not reported as a period without sales.
    if (ca::text(sum, "state") == u"available" && ca::number(count) == 0.0) {
      note = tradedMarginS("No traded-item sales in this period.");
    } else {
      const Json* own = ca::at(sum, "state_explanation");
      note = own && !own->is_null() ? ca::text(own) : tradedMarginS("Some margin is unavailable; open the report for its coverage.");
    }
  }
  out.note = note;
  out.uncosted = uncosted && *uncosted > 0
                           ? ca::text(sum, "uncosted_lines") +
                                 tradedMarginS(" sale or return lines still need purchase cost. Complete margin is unavailable; their sales are not profit.")
                           : QString();
  return out;
}

}  // namespace traded_margin_card

namespace tmc = traded_margin_card;

CustomerTradedMarginConcernState::CustomerTradedMarginConcernState(QObject* parent) : QObject(parent) {}

void CustomerTradedMarginConcernState::setValues(const Json& selections, bool active, Ask ask) {
  const std::string text = json::dump(selections).toStdString();
  active_ = active;
  ask_ = std::move(ask);
  // Selections are compared as dumped text, so passing the same ones again keeps the reply or the
  // failure. Clearing loading_ lets the new read start while an older one is still running.
  if (text != selectionsText_) {
    ++generation_;
    selections_ = selections;
    selectionsText_ = text;
    reply_.reset();
    loading_ = failed_ = false;
  }
  // A failure is not read again here; it takes new selections or tryAgain.
  if (active_ && !loading_ && !reply_ && !failed_) launchAndLog(load(), tradedMarginS("[CUSTOMER ANALYSIS] "));
  Q_EMIT cardChanged();
}

QCoro::Task<void> CustomerTradedMarginConcernState::load() {
  QPointer<CustomerTradedMarginConcernState> self(this);
  const int mine = ++generation_;
  loading_ = true;
  failed_ = false;
  Q_EMIT cardChanged();
  // A copy, because selections_ may change during the wait and the echo must be compared with what
  // was asked.
  const Json sel = selections_;
  std::optional<Json> got;
  try {
    const Ask ask = ask_;  // held: new values may replace it while it reads
    if (!ask) throw FormatError(kWrongMarginScope);
    auto job = ask->read(tmc::question(sel));
    Json reply = co_await std::move(job);
    tmc::checkEcho(reply, sel);
    got = std::move(reply);
  } catch (const std::exception&) {
  }
  // The object may be gone after the wait, so self is tested before any member is touched.
  if (!self || generation_ != mine) co_return;
  loading_ = false;
  if (got) reply_ = std::move(got);
  else failed_ = true;
  Q_EMIT cardChanged();
}

void CustomerTradedMarginConcernState::tryAgain() { launchAndLog(load(), tradedMarginS("[CUSTOMER ANALYSIS] ")); }

// The order matters: a failed retry leaves an earlier reply in place, yet Failed is shown. A reply
// without history_state counts as covered.
CustomerTradedMarginConcernState::View CustomerTradedMarginConcernState::view() const {
  if (loading_) return View::Loading;
  if (failed_) return View::Failed;
  if (reply_) {
    const Json* state = ca::at(*reply_, "history_state");
    if (state && !state->is_null() && ca::text(state) != u"covered") return View::History;
    return View::Summary;
  }
  return View::NotAsked;
}

QString CustomerTradedMarginConcernState::periodLine() const {
  return OnbFmt::window(ca::text(selections_, "from_date"), ca::text(selections_, "to_date"));
}

QString CustomerTradedMarginConcernState::historyText() const {
  if (!reply_) return {};
  const Json* reason = ca::at(*reply_, "history_reason");
  return reason && !reason->is_null() ? ca::text(reason) : tradedMarginS("History is unavailable for this period.");
}

TradedMarginFace CustomerTradedMarginConcernState::face() const { return reply_ ? tmc::summaryFace(*reply_) : TradedMarginFace(); }
