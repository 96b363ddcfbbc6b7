#include "final/question_bank/profit/profit_growth_screen.h"

#include "core/reply_check.h"
#include "kits/final_shared/final_date_control.h"
#include "final/question_bank/profit/profit_screen_ids.h"
#include "final/question_bank/question_api/profit_family.h"
#include "final/question_bank/question_api/profit_growth_api.h"
#include "final/question_bank/question_api/profit_money.h"
#include "kits/report/views/onb_kit.h"

#include <QVariant>
#include <memory>
#include <nlohmann/json.hpp>

using json::member;
using profit_money::growth;

namespace profit_growth {

std::pair<QString, int> mark(const QString& direction) {
  if (direction == u"favourable") return {QStringLiteral("▲"), int(OnbKit::Income)};
  if (direction == u"unfavourable") return {QStringLiteral("▼"), int(OnbKit::Expense)};
  return {QStringLiteral("—"), int(OnbKit::Neutral)};
}

namespace {
QString share(const Json& row, const char* key) {
  const Json& v = member(row, key);
  return v.is_string() || v.is_number() ? json::valueText(v) : QStringLiteral("—");
}
bool given(const Json& row, const char* key) { return json::present(row, key) != nullptr; }
}  // namespace

GrowthStatementRow statementRow(const Json& row, bool opens, const QString& keyPrefix) {
  GrowthStatementRow r;
  r.lineKey = json::textAt(row, "key");
  r.key = keyPrefix + r.lineKey;
  r.direction = json::textAt(row, "direction");
  std::tie(r.glyph, r.family) = mark(r.direction);
  r.subtotal = member(row, "subtotal") == true;
  const QString label = json::textAt(row, "label");
  r.title = r.subtotal ? QStringLiteral("= ") + label + QStringLiteral(" change") : label;
  if (given(row, "previous") && given(row, "current"))
    r.amounts = growth(member(row, "previous")) + QStringLiteral(" → ") + growth(member(row, "current"));
  if ((r.lineKey == u"cost_of_sales" || r.lineKey == u"gross_profit") && given(row, "current_share"))
    r.shares = share(row, "previous_share") + QStringLiteral("% → ") + share(row, "current_share") +
               QStringLiteral("% of sales and direct income");
  r.effect = growth(member(row, "effect"), true);
  r.opens = opens;
  return r;
}

ProfitGrowthHero hero(const Json& r) {
  const Json& hero = member(r, "hero");
  const Json& sales = member(r, "sales");
  const Json& insight = member(r, "insight");
  const auto [glyph, family] = mark(json::textAt(hero, "direction"));
  const QString salesLabel = json::textAt(sales, "label");
  const bool outpaced = json::textIs(insight, "kind", QStringLiteral("running_outpaced_gross_profit"));
  const QString state = json::textAt(r, "headline_state");
  QString headline;
  if (outpaced)
    headline = QStringLiteral("Running expenses rose ") + growth(member(insight, "running_change")) + QStringLiteral(", more than the ") +
               growth(member(insight, "gross_change")) + QStringLiteral(" rise in gross profit.");
  else if (state == u"sales_up_profit_down")
    headline = salesLabel + QStringLiteral(" increased, but profit fell.");
  else if (state == u"sales_up_profit_flat")
    headline = salesLabel + QStringLiteral(" increased, but profit stayed the same.");
  else if (state == u"sales_and_profit_up")
    headline = salesLabel + QStringLiteral(" and profit both increased.");
  else
    headline = salesLabel + QStringLiteral(" did not increase in these periods.");
  const auto percent = [](const Json& o) { return given(o, "change_percent") ? json::valueText(member(o, "change_percent")) + u'%' : QString(); };
  return {.heading = json::textAt(hero, "label") + QStringLiteral(" · main period"),
          .hero = growth(member(hero, "current")),
          .earlier = QStringLiteral("Earlier ") + growth(member(hero, "previous")),
          .mark = glyph,
          .markFamily = family,
          .direction = json::textAt(hero, "direction"),
          .effect = growth(member(hero, "effect"), true),
          .percent = percent(hero),
          .headline = headline,
          .gross = outpaced ? QString()
                            : QStringLiteral("Gross profit changed by ") +
                                  growth(member(member(r, "gross_profit"), "change"), true) + u'.',
          .salesName = salesLabel + QStringLiteral(" change"),
          .salesFigure = given(sales, "change_percent") ? percent(sales) : growth(member(sales, "change"), true),
          .margin = share(hero, "previous_share") + QStringLiteral("% → ") + share(hero, "current_share") + u'%'};
}

KeyedListModel<GrowthStatementRow>* statementModel(QObject* parent) {
  return new KeyedListModel<GrowthStatementRow>({{"key", &GrowthStatementRow::key},
                                                 {"lineKey", &GrowthStatementRow::lineKey},
                                                 {"glyph", &GrowthStatementRow::glyph},
                                                 {"family", &GrowthStatementRow::family},
                                                 {"direction", &GrowthStatementRow::direction},
                                                 {"title", &GrowthStatementRow::title},
                                                 {"amounts", &GrowthStatementRow::amounts},
                                                 {"shares", &GrowthStatementRow::shares},
                                                 {"effect", &GrowthStatementRow::effect},
                                                 {"subtotal", &GrowthStatementRow::subtotal},
                                                 {"opens", &GrowthStatementRow::opens}},
                                                [](const GrowthStatementRow& r) { return r.key; }, parent);
}

}  // namespace profit_growth

ProfitGrowthScreenState::ProfitGrowthScreenState(QObject* parent)
    : ProfitPeriodsState(parent),
      rows_(profit_growth::statementModel(this)),
      reconciliation_(new KeyedListModel<GrowthReconciliationRow>({{"key", &GrowthReconciliationRow::key},
                                                                   {"label", &GrowthReconciliationRow::label},
                                                                   {"amount", &GrowthReconciliationRow::amount},
                                                                   {"subtotal", &GrowthReconciliationRow::subtotal}},
                                                                  [](const GrowthReconciliationRow& r) { return r.key; }, this)),
      barActions_(QbBarAction::model(this)) {
  setLogPrefix(QStringLiteral("[PROFIT GROWTH] "));
}

void ProfitGrowthScreenState::statusSettled() {
  std::vector<QbBarAction> actions;
  // The action stays, greyed out by the bar, only while a reply is held.
  if (infoEnabled()) actions.push_back({QStringLiteral("profitGrowthInfo"), QStringLiteral("About this answer"), QStringLiteral("info")});
  barActions_->setRows(std::move(actions));
  emit frameChanged();
}

void ProfitGrowthScreenState::open(profit_inputs::Inputs in) {
  const bool same = asksShown(in, false);
  takeInputs(std::move(in), same);
}

bool ProfitGrowthScreenState::available() const {
  return replyAvailable();
}

QString ProfitGrowthScreenState::unavailableText() const {
  return reasonOr(QStringLiteral("These periods cannot be compared."));
}

QCoro::Task<Json> ProfitGrowthScreenState::fetch() {
  reply_.reset();
  build();
  barActions_->setRows({});
  emit frameChanged();
  const ProfitGrowthApi api(ProfitGrowthApi::kGrowth, in_.route);
  auto read = readToBooksEnd(main_, comparison_, [&api, this](QString from, QString to, auto earlierFrom, auto earlierTo) {
    return api.load(in_.companyGuid, std::move(from), std::move(to), std::move(earlierFrom), std::move(earlierTo));
  });
  co_return co_await std::move(read);
}

bool ProfitGrowthScreenState::acceptReply(const Json& read) {
  takeAnswer(read, main_.fromYmd);
  build();
  emit frameChanged();
  return true;
}

void ProfitGrowthScreenState::build() {
  hero_ = {};
  notes_.clear();
  taxNote_.clear();
  std::vector<GrowthStatementRow> rows;
  std::vector<GrowthReconciliationRow> reconciliation;
  if (reply_ && member(*reply_, "state") == "available") {
    const Json& r = *reply_;
    hero_ = profit_growth::hero(r);
    for (const Json& row : member(r, "display_statement"))
      if (row.is_object()) rows.push_back(profit_growth::statementRow(row, true));
    int i = 0;
    for (const Json& line : member(r, "reconciliation")) {
      if (!line.is_object()) continue;
      reconciliation.push_back({QStringLiteral("profit-growth-reconciliation-%1").arg(i++), json::textAt(line, "label"),
                                growth(member(line, "amount"), member(line, "signed") == true), member(line, "subtotal") == true});
    }
    for (const Json& n : member(r, "notes"))
      if (n.is_string()) notes_ << json::text(n);
    if (member(r, "tax_booked") != true) taxNote_ = QStringLiteral("Income tax is not booked in these periods.");
  }
  rows_->setRows(std::move(rows));
  reconciliation_->setRows(std::move(reconciliation));
  emit answerChanged();
}

void ProfitGrowthScreenState::openDetail(const QString& key) {
  if (!reply_) return;
  QVariantMap p = profit_inputs::properties(in_);
  p.insert(QStringLiteral("head"), key);
  p.insert(QStringLiteral("callName"), ProfitGrowthApi::kGrowth);
  p.insert(QStringLiteral("reply"), QVariant::fromValue(std::make_shared<const Json>(*reply_)));
  services_->open(ScreenIds::profitGrowthDetail, p);
}

