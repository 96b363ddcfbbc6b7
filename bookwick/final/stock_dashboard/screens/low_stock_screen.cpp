#include "final/stock_dashboard/screens/low_stock_screen.h"

#include "core/reply_check.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "final/stock_dashboard/screens/stock_dashboard_screen_ids.h"
#include "final/stock_dashboard/screens/stock_screen_inputs.h"
#include "kits/base/navigator.h"
#include "kits/final_shared/final_date_selector.h"
#include "kits/final_shared/final_date_selector_open.h"
#include "kits/qb/low_stock_api.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/views/stock_detail_kit.h"

#include <QPointer>
#include <cmath>
#include <nlohmann/json.hpp>

namespace {
QString lowU(const char* s) { return QString::fromUtf8(s); }
using json::member;

struct TabText {
  const char* key;
  const char* label;
  const char* line;
  const char* footnote;
};
constexpr TabText kTabs[] = {
    {"low", "Running low", "will run out within a month", "At the recorded usage pace; future receipts excluded."},
    {"nil", "Nil stock", "with nil stock", "Includes inactive items. Nil stock is not proof of unmet demand."},
    {"negative", "Negative", "below zero", "Recorded stock is below zero. Check the movement entries."}};

const TabText& tabText(const QString& key) {
  for (const TabText& t : kTabs)
    if (key == QLatin1String(t.key)) return t;
  return kTabs[0];
}

double countOf(const Json& reply, const char* key) {
  const Json& c = member(member(reply, "counts"), key);
  return c.is_number() ? c.get<double>() : 0;
}

// A quantity with its unit, as the kit writes a number read from a decimal text.
QString quantity(const Json& v, const Json& unit) {
  const std::optional<QString> lowU = unit.is_string() && !json::text(unit).isEmpty() ? std::optional<QString>(json::text(unit)) : std::nullopt;
  return QbQty::withUnit(QbFields::number(v), lowU);
}
}  // namespace

namespace low_stock {
double coverFill(double coverDays) { return std::clamp(coverDays / 30.0, 0.0, 1.0); }
}  // namespace low_stock

void LowStockServices::open(QString id, QVariantMap p) { Navigator::instance().open(id, p); }

QCoro::Task<std::optional<FinalDateSelection>> LowStockServices::choosePeriod(DialogHost* host, FinalDatePickerInputs inputs) {
  return showFinalDateSelector(host, std::move(inputs));
}

LowStockScreenState::LowStockScreenState(QObject* parent)
    : ScreenState(parent),
      rows_(new KeyedListModel<LowStockRow>(
          {{"rowKey", &LowStockRow::key}, {"name", &LowStockRow::name}, {"pillLabel", &LowStockRow::pillLabel},
           {"pillDays", &LowStockRow::pillDays}, {"bar", &LowStockRow::bar}, {"barRed", &LowStockRow::barRed},
           {"inStock", &LowStockRow::inStock}, {"usedPerDay", &LowStockRow::usedPerDay}},
          [](const LowStockRow& r) { return r.key; }, this)),
      tabs_(new KeyedListModel<LowStockChoice>(
          {{"key", &LowStockChoice::key}, {"label", &LowStockChoice::label}, {"tabCount", &LowStockChoice::count},
           {"current", &LowStockChoice::current}},
          [](const LowStockChoice& c) { return c.key; }, this)),
      sortChoices_(new KeyedListModel<LowStockChoice>(
          {{"key", &LowStockChoice::key}, {"label", &LowStockChoice::label}, {"current", &LowStockChoice::current}},
          [](const LowStockChoice& c) { return c.key; }, this)) {
  setLogPrefix(lowU("[LOW STOCK] "));
}

void LowStockScreenState::open(const QVariantMap& p) {
  using stock_screens::text;
  const QString company = text(p, {"companyGuid"});
  QString from = text(p, {"fromYmd", "fromDate"});
  QString to = text(p, {"toYmd", "toDate"});
  stock_screens::defaultPeriod(from, to);
  const CallRoutePtr route = stock_screens::routeOf(p);
  companyName_ = text(p, {"companyName"});
  if (opened_ && company == companyGuid_ && from == inFrom_ && to == inTo_ && route == rpc_) {
    notify();
    return;
  }
  companyGuid_ = company;
  inFrom_ = from;
  inTo_ = to;
  rpc_ = route;
  period_ = stock_screens::customRange(from, to);
  opened_ = true;
  setShown(true);
  read();
}

void LowStockScreenState::read() {
  reply_.reset();
  visible_ = 5;
  rebuild();
  launchAndLog(reload(), lowU("[LOW STOCK] "));
}

QCoro::Task<Json> LowStockScreenState::fetch() {
  ++reads_;
  const LowStockApi api(rpc_);
  const QString company = companyGuid_, from = period_.fromYmd, to = period_.toYmd, tab = tab_, sort = sort_;
  Json reply = co_await api.read(company, from, to, tab, sort);
  co_return reply;
}

bool LowStockScreenState::acceptReply(const Json& reply) {
  reply_ = reply;
  return true;
}

void LowStockScreenState::statusSettled() {
  if (status() != Status::Loaded) reply_.reset();
  rebuild();
}

bool LowStockScreenState::largeText(double textScale) { return stock_screens::largeText(textScale); }

QString LowStockScreenState::badge() const { return lowU("As on ") + stock_screens::shortDay(period_.toYmd); }

LowStockSummary LowStockScreenState::summary() const {
  if (!reply_ || failed()) return {};
  const TabText& t = tabText(tab_);
  return {true, stock_screens::itemCount(countOf(*reply_, t.key), lowU("  ")), lowU(t.line), lowU(t.footnote)};
}

QString LowStockScreenState::listTitle() const {
  if (tab_ != lowU("low")) return lowU("Items by name");
  return sort_ == lowU("ascending") ? lowU("Runs out soonest first") : lowU("Runs out latest first");
}

QString LowStockScreenState::sortName() const {
  for (const LowStockChoice& c : sortChoices_->rows())
    if (c.current) return c.label;
  return {};
}

bool LowStockScreenState::emptyView() const {
  const Json* rows = reply_ ? json::array(*reply_, "rows") : nullptr;
  return rows && rows->empty();
}

bool LowStockScreenState::moreShown() const {
  const Json* rows = reply_ ? json::array(*reply_, "rows") : nullptr;
  return rows && int(rows->size()) > visible_;
}

QString LowStockScreenState::footnote() const {
  if (!reply_) return {};
  return QbQty::format(countOf(*reply_, "other")) + lowU(" other items are outside these views.");
}

void LowStockScreenState::rebuild() {
  std::vector<LowStockRow> rows;
  if (const Json* list = reply_ ? json::array(*reply_, "rows") : nullptr) {
    const int n = std::min<int>(visible_, int(list->size()));
    rows.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i) {
      const Json& r = (*list)[std::size_t(i)];
      LowStockRow row;
      row.key = json::textAt(r, "guid");
      row.name = json::textAt(r, "name");
      row.pillLabel = json::textAt(r, "cover_label");
      const Json& days = member(r, "cover_days");
      if (days.is_number()) row.pillDays = days.get<double>();
      if (tab_ == lowU("low") && days.is_number()) {
        row.bar = low_stock::coverFill(days.get<double>());
        row.barRed = days.get<double>() < 7;
      }
      row.inStock = quantity(member(r, "on_hand"), member(r, "base_unit"));
      row.usedPerDay = member(r, "usage_per_day").is_null() ? lowU("Unavailable") : quantity(member(r, "usage_per_day"), member(r, "base_unit"));
      rows.push_back(std::move(row));
    }
  }
  rows_->setRows(std::move(rows));
  std::vector<LowStockChoice> tabs;
  for (const TabText& t : kTabs)
    tabs.push_back({lowU(t.key), lowU(t.label), reply_ ? QbQty::format(countOf(*reply_, t.key)) : QString(), tab_ == QLatin1String(t.key)});
  tabs_->setRows(std::move(tabs));
  const bool low = tab_ == lowU("low");
  sortChoices_->setRows({{lowU("ascending"), low ? lowU("Runs out soonest") : lowU("Name A–Z"), {}, sort_ == lowU("ascending")},
                         {lowU("descending"), low ? lowU("Runs out latest") : lowU("Name Z–A"), {}, sort_ == lowU("descending")}});
  notify();
}

void LowStockScreenState::chooseTab(const QString& tab) {
  if (tab == tab_) return;
  tab_ = tab;
  read();
}

void LowStockScreenState::chooseSort(const QString& sort) {
  if (sort == sort_) return;
  sort_ = sort;
  read();
}

void LowStockScreenState::showMore() {
  if (!moreShown()) return;
  visible_ += 10;
  rebuild();
}

void LowStockScreenState::changePeriod(const FinalDateSelection& selection) {
  const bool datesMoved = selection.fromYmd != period_.fromYmd || selection.toYmd != period_.toYmd;
  period_ = selection;
  if (datesMoved) read();
  else notify();
}

void LowStockScreenState::choosePeriod() { launchAndLog(choosePeriodFlow(), lowU("[LOW STOCK] ")); }

QCoro::Task<void> LowStockScreenState::choosePeriodFlow() {
  QPointer<LowStockScreenState> self(this);
  FinalDatePickerInputs inputs;
  inputs.initial = period_;
  const std::optional<FinalDateSelection> picked = co_await services_->choosePeriod(dialogs(), std::move(inputs));
  if (!self || !isShown() || !picked) co_return;
  changePeriod(*picked);
}

void LowStockScreenState::openRow(const QString& guid) {
  if (guid.isEmpty()) return;
  QVariantMap p{{lowU("companyGuid"), companyGuid_}, {lowU("companyName"), companyName_}, {lowU("itemGuid"), guid},
                {lowU("fromYmd"), period_.fromYmd}, {lowU("toYmd"), period_.toYmd}};
  if (rpc_) p.insert(lowU("call"), QVariant::fromValue(rpc_));
  services_->open(ScreenIds::lowStockMovement, p);
}

QStringList LowStockScreenState::informationParagraphs() const {
  if (reply_ && member(*reply_, "information").is_string()) return {json::textAt(*reply_, "information")};
  return {};
}

void LowStockScreenState::openInformation() { showStockInformation(dialogs(), informationParagraphs()); }
