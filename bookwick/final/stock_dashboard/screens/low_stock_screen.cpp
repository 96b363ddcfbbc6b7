/*
 * Turns the server's reply on stock cover into a summary, a list of items and the chips that
 * choose what the list holds. A changed tab, sort or date window is stored first and then read
 * again, since fetch() sends whatever the fields hold at that moment. rebuild() fills the three
 * list models from the reply and the number of visible rows, while titles, summary and footnote
 * are worked out from the same fields when asked. Showing more rows needs no new read.
 */
#include "final/stock_dashboard/screens/low_stock_screen.h"

#include "core/reply_check.h"
#include "final/stock_dashboard/screens/stock_screen_inputs.h"
#include "kits/qb/low_stock_api.h"
#include "kits/qb/qb_widgets.h"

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

// A key that matches no entry gets the first one, "low", so a caller can use the reference without
// a check.
const TabText& tabText(const QString& key) {
  for (const TabText& t : kTabs)
    if (key == QLatin1String(t.key)) return t;
  return kTabs[0];
}

// A count that is not a number reads as 0, so a reply without it still gives a summary and chips.
double countOf(const Json& reply, const char* key) {
  const Json& c = member(member(reply, "counts"), key);
  return c.is_number() ? c.get<double>() : 0;
}

// A quantity with its unit, as the kit writes a number read from a decimal text.
QString quantity(const Json& v, const Json& unit) {
  // Inside this function lowU is the optional unit and hides the text helper of the same name. A
  // unit that is not text, or is empty, becomes nullopt.
  const std::optional<QString> lowU = unit.is_string() && !json::text(unit).isEmpty() ? std::optional<QString>(json::text(unit)) : std::nullopt;
  return QbQty::withUnit(QbFields::number(v), lowU);
}
}  // namespace

namespace low_stock {
// A month counts as 30 days: 15 days of cover fill 0.5, 45 days fill 1, and a negative cover fills
// 0.
double coverFill(double coverDays) { return std::clamp(coverDays / 30.0, 0.0, 1.0); }
}  // namespace low_stock

LowStockScreenState::LowStockScreenState(QObject* parent)
    : StockWindowState(lowU("[LOW STOCK] "), parent),
      rows_(new KeyedListModel<LowStockRow>(
          {{"rowKey", &LowStockRow::key},
           {"name", &LowStockRow::name},
           {"pillLabel", &LowStockRow::pillLabel},
           {"pillDays", &LowStockRow::pillDays},
           {"bar", &LowStockRow::bar},
           {"barRed", &LowStockRow::barRed},
           {"inStock", &LowStockRow::inStock},
           {"usedPerDay", &LowStockRow::usedPerDay}},
          [](const LowStockRow& r) { return r.key; }, this)),
      tabs_(new KeyedListModel<LowStockChoice>(
          {{"key", &LowStockChoice::key},
           {"label", &LowStockChoice::label},
           {"tabCount", &LowStockChoice::count},
           {"current", &LowStockChoice::current}},
          [](const LowStockChoice& c) { return c.key; }, this)),
      sortChoices_(new KeyedListModel<LowStockChoice>(
          {{"key", &LowStockChoice::key}, {"label", &LowStockChoice::label}, {"current", &LowStockChoice::current}},
          [](const LowStockChoice& c) { return c.key; }, this)) {}

void LowStockScreenState::open(const QVariantMap& p) {
  // When takeOpening() answers false nothing else happens here, so no read starts.
  if (!takeOpening(p)) return;
  opened_ = true;
  setShown(true);
  read();
}

QCoro::Task<Json> LowStockScreenState::fetch() {
  ++reads_;
  const LowStockApi api(rpc_);
  // The arguments are copied into the coroutine before it waits, so a tab or sort chosen during
  // the read does not change the request under way.
  const QString company = companyGuid_, from = period_.fromYmd, to = period_.toYmd, tab = tab_, sort = sort_;
  Json reply = co_await api.read(company, from, to, tab, sort);
  co_return reply;
}

QString LowStockScreenState::badge() const { return lowU("As on ") + stock_screens::shortDay(period_.toYmd); }

LowStockSummary LowStockScreenState::summary() const {
  // A default summary has shown false, which hides the card.
  if (!reply_ || failed()) return {};
  const TabText& t = tabText(tab_);
  // The number comes from the reply's counts and not from the rows, so it does not depend on how
  // many are visible.
  return {true, stock_screens::itemCount(countOf(*reply_, t.key), lowU("  ")), lowU(t.line), lowU(t.footnote)};
}

QString LowStockScreenState::listTitle() const {
  // Only the "low" tab is ordered by cover; in the other two the same sort keys order by name.
  if (tab_ != lowU("low")) return lowU("Items by name");
  return sort_ == lowU("ascending") ? lowU("Runs out soonest first") : lowU("Runs out latest first");
}

// Reads the label back from the model, so it is empty until rebuild() has filled the choices.
QString LowStockScreenState::sortName() const {
  for (const LowStockChoice& c : sortChoices_->rows())
    if (c.current) return c.label;
  return {};
}

// True only for a reply whose rows are an empty array; having no reply yet does not count as
// empty.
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
    // With 12 rows in the reply, 5 visible gives 5 and 15 visible gives 12.
    const int n = std::min<int>(visible_, int(list->size()));
    rows.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i) {
      const Json& r = (*list)[std::size_t(i)];
      LowStockRow row;
      row.key = json::textAt(r, "guid");
      row.name = json::textAt(r, "name");
      row.pillLabel = json::textAt(r, "cover_label");
      const Json& days = member(r, "cover_days");
      // Without a number the pill's days stay null and the bar keeps its -1, which means no bar.
      if (days.is_number()) row.pillDays = days.get<double>();
      // In the "low" tab 6 days fill 0.2 in red, while 7 days fill about 0.23 and are not red.
      if (tab_ == lowU("low") && days.is_number()) {
        row.bar = low_stock::coverFill(days.get<double>());
        row.barRed = days.get<double>() < 7;
      }
      row.inStock = quantity(member(r, "on_hand"), member(r, "base_unit"));
      // Null means the pace is not known and is put in words; a recorded 0 is still written as a
      // quantity.
      row.usedPerDay = member(r, "usage_per_day").is_null() ? lowU("Unavailable") : quantity(member(r, "usage_per_day"), member(r, "base_unit"));
      rows.push_back(std::move(row));
    }
  }
  rows_->setRows(std::move(rows));
  std::vector<LowStockChoice> tabs;
  // Before a reply the chips have an empty count, so an unread tab is not shown as zero.
  for (const TabText& t : kTabs)
    tabs.push_back({lowU(t.key), lowU(t.label), reply_ ? QbQty::format(countOf(*reply_, t.key)) : QString(), tab_ == QLatin1String(t.key)});
  tabs_->setRows(std::move(tabs));
  const bool low = tab_ == lowU("low");
  sortChoices_->setRows({{lowU("ascending"), low ? lowU("Runs out soonest") : lowU("Name A–Z"), {}, sort_ == lowU("ascending")},
                         {lowU("descending"), low ? lowU("Runs out latest") : lowU("Name Z–A"), {}, sort_ == lowU("descending")}});
  // Comes last, so that whoever is told of the change already finds the new choices, which
  // sortName() reads.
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
  // The reply already holds the further rows, so the limit goes from 5 to 15 to 25 without a read.
  // It may pass the end of the list, as rebuild() caps it.
  visible_ += 10;
  rebuild();
}

void LowStockScreenState::changePeriod(const FinalDateSelection& selection) {
  // Compared before period_ is overwritten. A selection with the same dates is still stored, since
  // its other fields may differ, but it only notifies.
  const bool datesMoved = selection.fromYmd != period_.fromYmd || selection.toYmd != period_.toYmd;
  period_ = selection;
  if (datesMoved) read();
  else notify();
}

QStringList LowStockScreenState::informationParagraphs() const {
  if (reply_ && member(*reply_, "information").is_string()) return {json::textAt(*reply_, "information")};
  return {};
}
