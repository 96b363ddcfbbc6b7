#include "final/question_bank/profit/profit_growth_detail.h"

#include "core/reply_check.h"
#include "final/question_bank/profit/profit_screen_ids.h"
#include "final/question_bank/question_api/profit_family.h"
#include "final/question_bank/question_api/profit_growth_api.h"
#include "final/question_bank/question_api/profit_money.h"
#include "kits/report/onb_fmt.h"
#include "kits/report/views/onb_kit.h"

#include <QVariant>
#include <cmath>
#include <nlohmann/json.hpp>

using json::member;
using profit_money::growth;

namespace {
constexpr int kGroupRows = 6;

QStringList texts(const Json& list) {
  QStringList out;
  for (const Json& t : list)
    if (t.is_string()) out << json::text(t);
    else if (t.is_object() && member(t, "text").is_string()) out << json::textAt(t, "text");
  return out;
}
}  // namespace

namespace profit_growth {

QString dates(const QString& from, const QString& to) { return OnbFmt::date(from) + QStringLiteral(" – ") + OnbFmt::date(to); }

Body bodyKind(const Json& reply, const QString& key) {
  if (key == u"periods") return Body::Periods;
  if (key == u"bridge") return Body::Bridge;
  if (key == u"info") return Body::Info;
  const Json& d = member(member(reply, "drills"), json::toStd(key));
  if (json::textIs(d, "kind", QStringLiteral("working"))) return Body::Working;
  if (json::textIs(d, "kind", QStringLiteral("ledgers"))) return Body::Ledgers;
  return Body::None;
}

}  // namespace profit_growth

ProfitGrowthDetailState::ProfitGrowthDetailState(QObject* parent)
    : ScreenState(parent),
      table_(new KeyedListModel<GrowthPeriodRow>({{"key", &GrowthPeriodRow::key},
                                                  {"lineKey", &GrowthPeriodRow::lineKey},
                                                  {"label", &GrowthPeriodRow::label},
                                                  {"previous", &GrowthPeriodRow::previous},
                                                  {"current", &GrowthPeriodRow::current},
                                                  {"subtotal", &GrowthPeriodRow::subtotal},
                                                  {"opens", &GrowthPeriodRow::opens}},
                                                 [](const GrowthPeriodRow& r) { return r.key; }, this)),
      bridge_(new KeyedListModel<GrowthBridgeRow>({{"key", [](const GrowthBridgeRow& r) { return r.line.key; }},
                                                   {"glyph", [](const GrowthBridgeRow& r) { return r.line.glyph; }},
                                                   {"family", [](const GrowthBridgeRow& r) { return r.line.family; }},
                                                   {"direction", [](const GrowthBridgeRow& r) { return r.line.direction; }},
                                                   {"title", [](const GrowthBridgeRow& r) { return r.line.title; }},
                                                   {"effect", [](const GrowthBridgeRow& r) { return r.line.effect; }},
                                                   {"fraction", &GrowthBridgeRow::fraction},
                                                   {"barFamily", &GrowthBridgeRow::barFamily}},
                                                  [](const GrowthBridgeRow& r) { return r.line.key; }, this)),
      groups_(new KeyedListModel<GrowthLedgerGroup>({{"key", &GrowthLedgerGroup::key},
                                                     {"label", &GrowthLedgerGroup::label},
                                                     {"sub", &GrowthLedgerGroup::sub},
                                                     {"open", &GrowthLedgerGroup::open},
                                                     {"canShowAll", &GrowthLedgerGroup::canShowAll},
                                                     {"ledgerRows", &GrowthLedgerGroup::rows}},
                                                    [](const GrowthLedgerGroup& g) { return g.key; }, this)),
      adjustments_(profit_growth::statementModel(this)) {
  setLogPrefix(QStringLiteral("[PROFIT DETAIL] "));
}

void ProfitGrowthDetailState::open(const QVariantMap& p) {
  setShown(true);
  in_ = profit_inputs::read(p);
  key_ = p.value(QStringLiteral("head")).toString();
  if (key_.isEmpty()) key_ = QStringLiteral("periods");
  callName_ = p.value(QStringLiteral("callName")).toString();
  if (callName_.isEmpty()) callName_ = ProfitGrowthApi::kGrowth;
  handed_ = p.value(QStringLiteral("reply")).value<std::shared_ptr<const Json>>();
  opened_ = true;
  retry();
}

QCoro::Task<Json> ProfitGrowthDetailState::fetch() {
  if (handed_) co_return *handed_;
  const ProfitGrowthApi api(callName_, in_.route);
  const bool earlier = !in_.previousFromYmd.isEmpty() && !in_.previousToYmd.isEmpty();
  co_return co_await api.load(in_.companyGuid, in_.fromYmd, in_.toYmd, earlier ? std::optional<QString>(in_.previousFromYmd) : std::nullopt,
                              earlier ? std::optional<QString>(in_.previousToYmd) : std::nullopt);
}

bool ProfitGrowthDetailState::acceptReply(const Json& read) {
  if (!read.is_object()) profit_family::fail("No answer to show");
  if (!member(read, "drills").is_null() && !member(read, "drills").is_object()) profit_family::fail("Profit comparison is incomplete");
  reply_ = read;
  build();
  return true;
}

const Json& ProfitGrowthDetailState::drill() const {
  const Json& d = member(member(reply_, "drills"), json::toStd(key_));
  static const Json kNone;
  return d.is_object() ? d : kNone;
}

GrowthLedgerGroup ProfitGrowthDetailState::group(size_t index, bool open, bool showAll) const {
  const Json& g = member(drill(), "groups")[index];
  GrowthLedgerGroup out;
  out.key = QStringLiteral("profit-growth-group-%1").arg(index);
  out.label = json::textAt(g, "label");
  const Json& count = member(g, "count");
  const qint64 n = count.is_number_integer() ? count.get<qint64>() : qint64(member(g, "rows").size());
  out.sub = QString::number(n) + QStringLiteral(" ledgers · ") + growth(member(g, "change"), true) + QStringLiteral(" booked change");
  out.open = open;
  out.showAll = showAll;
  out.canShowAll = !showAll && n > kGroupRows;
  if (open) {
    int i = 0;
    for (const Json& row : member(g, "rows")) {
      if (!showAll && i >= kGroupRows) break;
      if (!row.is_object()) continue;
      ++i;
      const auto [glyph, family] = profit_growth::mark(json::textAt(row, "direction"));
      const QString guid = json::valueText(member(row, "ledger_guid"));
      out.rows.push_back(QVariantMap{{QStringLiteral("key"), QStringLiteral("profit-growth-ledger-") + guid},
                                     {QStringLiteral("guid"), guid},
                                     {QStringLiteral("glyph"), glyph},
                                     {QStringLiteral("family"), family},
                                     {QStringLiteral("direction"), json::textAt(row, "direction")},
                                     {QStringLiteral("label"), json::textAt(row, "label")},
                                     {QStringLiteral("amounts"), growth(member(row, "previous")) + QStringLiteral(" → ") + growth(member(row, "current"))},
                                     {QStringLiteral("change"), QStringLiteral("Booked change ") + growth(member(row, "change"), true)}});
    }
  }
  return out;
}

void ProfitGrowthDetailState::build() {
  const Json& r = reply_;
  const Json& d = drill();
  body_ = Body(int(profit_growth::bodyKind(r, key_)));
  if (key_ == u"periods") heading_ = QStringLiteral("Both periods");
  else if (key_ == u"bridge") heading_ = QStringLiteral("How profit changed");
  else if (key_ == u"info") heading_ = QStringLiteral("About this answer");
  else heading_ = member(d, "label").is_string() ? json::textAt(d, "label") : key_;
  periods_ = QStringLiteral("Main: ") + profit_growth::dates(json::textAt(r, "from_date"), json::textAt(r, "to_date")) + u'\n' +
             QStringLiteral("Earlier: ") + profit_growth::dates(json::textAt(r, "previous_from_date"), json::textAt(r, "previous_to_date"));
  summary_ = {};
  if (const Json& s = member(d, "summary"); s.is_object()) {
    const QString booked = json::textAt(s, "booked_direction");
    summary_ = {.shown = true,
                .heading = QStringLiteral("Change in ") + json::textAt(s, "label"),
                .change = growth(member(s, "change"), true),
                .amounts = QStringLiteral("Earlier ") + growth(member(s, "previous")) + QStringLiteral(" → Main ") +
                           growth(member(s, "current")),
                .booked = QStringLiteral("Booked amount ") +
                          (booked == u"up"     ? QStringLiteral("increased")
                           : booked == u"down" ? QStringLiteral("decreased")
                                               : QStringLiteral("unchanged")) +
                          u'.',
                .reconciliation = member(s, "cost") == true
                                      ? QStringLiteral("Reconciliation: ") + growth(member(s, "effect"), true)
                                      : QString()};
  }
  const Json& info = member(r, "field_info");
  const auto infoText = [&info](const QString& k) {
    const Json& t = member(info, json::toStd(k));
    return t.is_string() ? json::text(t) : QString();
  };
  std::vector<GrowthPeriodRow> table;
  const auto periodRows = [&](const Json& rows, bool openable) {
    for (const Json& row : rows) {
      if (!row.is_object()) continue;
      const QString k = json::textAt(row, "key");
      const bool opens = openable && k != key_ && member(member(r, "drills"), json::toStd(k)).is_object();
      table.push_back({QStringLiteral("profit-growth-period-") + k, k, json::textAt(row, "label"), growth(member(row, "signed_previous"), true),
                       growth(member(row, "signed_current"), true), member(row, "subtotal") == true, opens});
    }
  };
  std::vector<GrowthBridgeRow> bridge;
  heroRow_ = {};
  infoTexts_.clear();
  mainNotes_.clear();
  earlierNotes_.clear();
  explanation_.clear();
  stockNote_.clear();
  ledgers_ = {};
  std::vector<GrowthLedgerGroup> groups;
  std::vector<GrowthStatementRow> adjustments;
  if (body_ == Body::Periods) {
    periodRows(member(r, "statement"), false);
  } else if (body_ == Body::Bridge) {
    for (const Json& b : member(r, "bridge")) {
      if (!b.is_object()) continue;
      const QString dir = json::textAt(b, "direction");
      const Json row{{"key", member(b, "head")}, {"label", member(b, "label")}, {"effect", member(b, "effect_on_net_profit")},
                     {"direction", dir == u"raised_profit" ? "favourable" : dir == u"lowered_profit" ? "unfavourable" : "unchanged"}};
      bool ok = false;
      const double f = json::valueText(member(b, "magnitude_fraction")).toDouble(&ok);
      bridge.push_back({profit_growth::statementRow(row, false, QStringLiteral("profit-growth-bridge-")), ok && std::isfinite(f) ? std::clamp(f, 0.0, 1.0) : 0.0,
                        int(dir == u"raised_profit" ? OnbKit::Income : dir == u"lowered_profit" ? OnbKit::Expense : OnbKit::Neutral)});
    }
    if (member(r, "hero").is_object()) {
      const GrowthStatementRow h = profit_growth::statementRow(member(r, "hero"), false, QStringLiteral("profit-growth-bridge-hero"));
      heroRow_ = {.shown = true,
                  .glyph = h.glyph,
                  .family = h.family,
                  .direction = h.direction,
                  .title = h.title,
                  .amounts = h.amounts,
                  .effect = h.effect};
    }
    explanation_ = infoText(QStringLiteral("bridge"));
  } else if (body_ == Body::Info) {
    for (const char* k : {"statement", "periods", "bridge", "ledgers", "groups", "tax"})
      if (const QString t = infoText(QString::fromLatin1(k)); !t.isEmpty()) infoTexts_ << t;
    mainNotes_ = texts(member(member(r, "current"), "notes"));
    earlierNotes_ = texts(member(member(r, "previous"), "notes"));
  } else if (body_ == Body::Working) {
    periodRows(member(d, "rows"), true);
    explanation_ = infoText(key_);
    if (key_ == u"cost_of_sales") stockNote_ = QStringLiteral("Stock values are balances at the period ends; they are not individual vouchers.");
  } else if (body_ == Body::Ledgers) {
    const Json& count = member(d, "count");
    ledgers_ = {.totals = QStringLiteral("Earlier ") + growth(member(d, "previous")) + QStringLiteral(" → Main ") +
                          growth(member(d, "current")),
                .count = json::valueText(count) + QStringLiteral(" ledgers · tap for parties and vouchers"),
                .empty = member(d, "groups").empty()};
    for (size_t i = 0; i < member(d, "groups").size(); ++i)
      if (member(d, "groups")[i].is_object()) groups.push_back(group(i, true, false));
    for (const Json& a : member(d, "adjustments"))
      if (a.is_object()) adjustments.push_back(profit_growth::statementRow(a, true, QStringLiteral("profit-growth-adjustment-")));
  }
  table_->setRows(std::move(table));
  bridge_->setRows(std::move(bridge));
  groups_->setRows(std::move(groups));
  adjustments_->setRows(std::move(adjustments));
  emit pageChanged();
}

void ProfitGrowthDetailState::openLine(const QString& lineKey) {
  for (const GrowthPeriodRow& row : table_->rows())
    if (row.lineKey == lineKey) {
      if (!row.opens) return;
      QVariantMap p = profit_inputs::properties(in_);
      p.insert(QStringLiteral("head"), lineKey);
      p.insert(QStringLiteral("callName"), callName_);
      p.insert(QStringLiteral("reply"), QVariant::fromValue(std::make_shared<const Json>(reply_)));
      services_->open(ScreenIds::profitGrowthDetail, p);
      return;
    }
}

void ProfitGrowthDetailState::toggleGroup(int index) {
  const auto& rows = groups_->rows();
  if (index < 0 || size_t(index) >= rows.size()) return;
  std::vector<GrowthLedgerGroup> next = rows;
  next[size_t(index)] = group(size_t(index), !rows[size_t(index)].open, rows[size_t(index)].showAll);
  groups_->setRows(std::move(next));
}

void ProfitGrowthDetailState::showAll(int index) {
  const auto& rows = groups_->rows();
  if (index < 0 || size_t(index) >= rows.size()) return;
  std::vector<GrowthLedgerGroup> next = rows;
  next[size_t(index)] = group(size_t(index), rows[size_t(index)].open, true);
  groups_->setRows(std::move(next));
}

void ProfitGrowthDetailState::openParties(const Json& row, bool adjustment) {
  QVariantMap p{{QStringLiteral("companyGuid"), in_.companyGuid},
                {QStringLiteral("companyName"), in_.companyName},
                {QStringLiteral("ledgerGuid"), json::valueText(member(row, "ledger_guid"))},
                {QStringLiteral("ledgerName"), json::valueText(member(row, "label"))},
                {QStringLiteral("fromYmd"), json::textAt(reply_, "from_date")},
                {QStringLiteral("toYmd"), json::textAt(reply_, "to_date")},
                {QStringLiteral("previousFromYmd"), json::textAt(reply_, "previous_from_date")},
                {QStringLiteral("previousToYmd"), json::textAt(reply_, "previous_to_date")},
                // The parties screen matches its own total against the booked amounts of a reclassified entry.
                {QStringLiteral("expected"), json::valueText(member(row, adjustment ? "booked_current" : "current"))},
                {QStringLiteral("expectedPrevious"), json::valueText(member(row, adjustment ? "booked_previous" : "previous"))}};
  if (in_.route) p.insert(QStringLiteral("call"), QVariant::fromValue(in_.route));
  services_->open(ScreenIds::profitLedgerParties, p);
}

void ProfitGrowthDetailState::openLedger(const QString& guid) {
  for (const Json& g : member(drill(), "groups"))
    for (const Json& row : member(g, "rows"))
      if (json::valueText(member(row, "ledger_guid")) == guid) return openParties(row, false);
}

void ProfitGrowthDetailState::openAdjustment(int index) {
  int i = 0;
  for (const Json& a : member(drill(), "adjustments"))
    if (a.is_object() && i++ == index) return openParties(a, true);
}
