/*
 * Turns a company's closing stock for one month into the level rows, breadcrumbs, month picker and
 * footer that the page shows. The helpers in stock_summary build those view records, and the state
 * class keeps the data and pushes the records into three list models. fetch gathers a reply as
 * Json and leaves the held figures alone; acceptReply stores the reply and rebuilds the tree.
 * redrawLevel then derives what is visible from tree_, months_ and selectedMonth_, so it must run
 * after a change to one of them. Moving through groups changes the tree's position and redraws,
 * without a new read.
 */
#include "screens/analysis/stock_summary_screen_state.h"

#include "core/clock.h"
#include "core/errors.h"
#include "kits/base/app_brightness.h"
#include "services/api/user_messages.h"

#include <nlohmann/json.hpp>

#include <QPointer>

namespace stock_summary {

namespace {
// The year and month digits of a yyyyMMdd text, each 0 when they do not read as a whole number.
std::pair<int, int> yearMonth(const QString& month) {
  bool ok = false;
  int year = month.left(4).toInt(&ok);
  if (!ok) year = 0;
  // Characters five and six, so "20250331" reads as {2025, 3}. Each toInt overwrites `ok`, which
  // is why the year is settled before the month is parsed.
  int mon = month.mid(4, 2).toInt(&ok);
  if (!ok) mon = 0;
  return {year, mon};
}

QString itemsWord(int n) { return QString::number(n) + (n == 1 ? QStringLiteral(" item") : QStringLiteral(" items")); }
}  // namespace

QString monthLabel(const QString& month) {
  if (month.size() != 8) return month;
  // The empty first entry lets the month number index the table directly: 3 gives "Mar".
  static const char* const kNames[] = {"", "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const auto [year, mon] = yearMonth(month);
  // Month digits outside 01..12 have no name.
  const QString name = mon >= 1 && mon <= 12 ? QString::fromLatin1(kNames[mon]) : QString();
  return name + u' ' + QString::number(year);
}

QString fyLabel(const QString& month) {
  if (month.size() != 8) return {};
  const auto [year, mon] = yearMonth(month);
  // The year runs from April to March, so January to March belong to the one that began the
  // calendar year before.
  const int start = mon >= 4 ? year : year - 1;
  // mid(2) keeps the last two digits of the closing year, so a start of 1999 gives "FY 1999-00".
  return QStringLiteral("FY %1-%2").arg(start).arg(QString::number(start + 1).mid(2));
}

QList<MonthSection> pickerSections(const QStringList& available, const QDate& today) {
  // On 10 February 2025 this is 2024 and the cut-off below is "20230401"; on 1 April 2025 it is
  // 2025 and the cut-off moves to "20240401".
  const int fyStart = today.month() >= 4 ? today.year() : today.year() - 1;
  // Padded to four digits because the months are compared with it as text, and text order matches
  // date order only when both are yyyyMMdd of equal width.
  const QString cutOff = QStringLiteral("%1").arg(fyStart - 1, 4, 10, QLatin1Char('0')) + QStringLiteral("0401");
  QList<MonthSection> out;
  for (const QString& m : available) {
    if (m < cutOff) continue;
    const QString label = fyLabel(m);
    // Looked up by label rather than by the last section, so months of one year share a section
    // even when the list does not keep them together.
    auto it = std::find_if(out.begin(), out.end(), [&](const MonthSection& s) { return s.label == label; });
    if (it == out.end()) out.append({label, {m}});
    else it->months.append(m);
  }
  return out;
}

std::vector<StockLevelRow> levelRows(StockGroupTree& tree) {
  std::vector<StockLevelRow> out;
  // Runs on from the groups into the items. With the g or i prefix it keeps keys distinct even
  // when names repeat: "g0|Raw", "g1|Raw", "i2|Bolt". The same name at another position therefore
  // has another key.
  int position = 0;
  for (const StockGroupRecord& g : tree.currentSubGroups()) {
    StockLevelRow r;
    r.key = QStringLiteral("g%1|").arg(position++) + g.name;
    r.group = true;
    r.name = g.name;
    r.label = StockGroupTree::groupLabel(g.name);
    const bool subGroups = tree.hasSubGroups(g.name);
    r.openFolder = !subGroups;
    const int count = tree.subtreeItemCount(g.name);
    r.countLine = itemsWord(count) + (subGroups ? QStringLiteral(" • has sub-groups") : QString());
    const QSet<QString> units = tree.subtreeUnits(g.name);
    const bool negative = tree.subtreeHasNegativeQty(g.name);
    const double qty = tree.subtreeQty(g.name);
    // Quantities in different units have no meaningful sum, so the cell says "mixed" instead of a
    // number, and the warning comes from `negative` because there is no shown sum whose sign could
    // carry it.
    if (units.size() > 1) {
      r.qty = negative ? QStringLiteral("⚠ mixed") : QStringLiteral("mixed");
      r.qtyTone = negative ? QStringLiteral("negative") : QStringLiteral("muted");
      r.qtyBold = negative;
      r.phoneLine = itemsWord(count) + QStringLiteral(" • ") + (negative ? QStringLiteral("⚠ mixed units") : QStringLiteral("mixed units"));
      r.phoneLineBold = negative;
    } else {
      r.qty = StockGroupTree::formatAmount(qty);
      // With at most one unit the net quantity is shown, and its own sign picks the tone;
      // `negative` is not consulted here.
      r.qtyTone = qty < 0 ? QStringLiteral("negative") : QStringLiteral("text");
      r.qtyBold = true;
      r.phoneLine = itemsWord(count) + QStringLiteral(" • ") + StockGroupTree::formatAmount(qty) +
                    (units.size() == 1 ? u' ' + *units.begin() : QString());
      r.phoneLineBold = qty < 0;
    }
    // Derived from the bold flag, so on the phone line bold and the negative tone go together.
    r.phoneLineTone = r.phoneLineBold ? QStringLiteral("negative") : QStringLiteral("muted");
    const double value = tree.subtreeValue(g.name);
    r.value = StockGroupTree::formatAmount(value);
    // An exact comparison: 0.001 is not zero here, however its formatted text reads.
    r.valueZero = value == 0;
    r.valueTone = r.valueZero ? QStringLiteral("muted") : QStringLiteral("accent");
    out.push_back(std::move(r));
  }
  // Item rows leave `group` false and `name` empty, since there is nothing below an item to drill
  // into. redrawLevel tells the two sorts of row apart by `group`.
  for (const StockItemInfo& i : tree.currentItems()) {
    StockLevelRow r;
    r.key = QStringLiteral("i%1|").arg(position++) + i.itemName;
    r.label = i.itemName;
    r.unit = i.unit;
    r.qty = StockGroupTree::formatAmount(i.closingQty);
    r.qtyTone = i.closingQty < 0 ? QStringLiteral("negative") : QStringLiteral("text");
    r.rate = StockGroupTree::formatAmount(i.closingRate);
    r.value = StockGroupTree::formatAmount(i.closingValue);
    r.valueZero = i.closingValue == 0;
    r.valueTone = r.valueZero ? QStringLiteral("muted") : QStringLiteral("accent");
    // The space is added with the unit, so an item without one gets no trailing blank.
    r.phoneLine = StockGroupTree::formatAmount(i.closingQty) + (i.unit.isEmpty() ? QString() : u' ' + i.unit);
    r.phoneLineBold = i.closingQty < 0;
    r.phoneLineTone = r.phoneLineBold ? QStringLiteral("negative") : QStringLiteral("muted");
    out.push_back(std::move(r));
  }
  return out;
}

std::vector<StockCrumb> crumbs(const StockGroupTree& tree) {
  std::vector<StockCrumb> out;
  const QStringList& path = tree.path();
  // The root crumb stands outside the path and takes index -1, leaving 0 and up for positions in
  // the path. With a path of two groups the indexes are -1, 0, 1 and the last flag is on 1; with
  // an empty path the root itself is last.
  out.push_back({QStringLiteral("-1"), QStringLiteral("All Groups"), -1, path.isEmpty()});
  for (int i = 0; i < path.size(); ++i)
    out.push_back({QString::number(i), StockGroupTree::groupLabel(path[i]), i, i == path.size() - 1});
  return out;
}

}  // namespace stock_summary

namespace {
// The counterpart of itemsOf: the two must agree on the six key names, because a number under an
// unknown key would come back as 0 there without an error.
Json itemsJson(const QList<StockItemInfo>& items) {
  Json out = Json::array();
  for (const StockItemInfo& i : items)
    out.push_back(Json{{"name", json::toStd(i.itemName)},   {"unit", json::toStd(i.unit)},
                       {"parent", json::toStd(i.parentName)}, {"rate", i.closingRate},
                       {"qty", i.closingQty},                 {"value", i.closingValue}});
  return out;
}

QList<StockItemInfo> itemsOf(const Json& list) {
  // The braces below fill StockItemInfo by position, so their order must follow its fields. A
  // missing rate, qty or value becomes 0.
  QList<StockItemInfo> out;
  for (const Json& j : list)
    out.append({json::textOf(j, "name"), json::textOf(j, "unit"), json::textOf(j, "parent"), j.value("rate", 0.0),
                j.value("qty", 0.0), j.value("value", 0.0)});
  return out;
}
}  // namespace

AnalysisStockSummaryState::AnalysisStockSummaryState(QObject* parent)
    : ScreenState(parent),
      rows_(new KeyedListModel<StockLevelRow>(
          {{"rowKey", &StockLevelRow::key},
           {"isGroup", &StockLevelRow::group},
           {"name", &StockLevelRow::name},
           {"label", &StockLevelRow::label},
           {"unit", &StockLevelRow::unit},
           {"countLine", &StockLevelRow::countLine},
           {"qty", &StockLevelRow::qty},
           {"qtyTone", &StockLevelRow::qtyTone},
           {"qtyBold", &StockLevelRow::qtyBold},
           {"rate", &StockLevelRow::rate},
           {"value", &StockLevelRow::value},
           {"valueTone", &StockLevelRow::valueTone},
           {"valueZero", &StockLevelRow::valueZero},
           {"openFolder", &StockLevelRow::openFolder},
           {"phoneLine", &StockLevelRow::phoneLine},
           {"phoneLineTone", &StockLevelRow::phoneLineTone},
           {"phoneLineBold", &StockLevelRow::phoneLineBold}},
          [](const StockLevelRow& r) { return r.key; }, this)),
      crumbs_(new KeyedListModel<StockCrumb>({{"rowKey", &StockCrumb::key},
                                              {"label", &StockCrumb::label},
                                              {"crumbIndex", &StockCrumb::index},
                                              {"isLast", &StockCrumb::last}},
                                             [](const StockCrumb& c) { return c.key; }, this)),
      monthEntries_(new KeyedListModel<StockMonthEntry>({{"rowKey", &StockMonthEntry::key},
                                                         {"heading", &StockMonthEntry::heading},
                                                         {"text", &StockMonthEntry::text},
                                                         {"month", &StockMonthEntry::month},
                                                         {"selected", &StockMonthEntry::selected}},
                                                        [](const StockMonthEntry& e) { return e.key; }, this)) {
  setLogPrefix(QStringLiteral("[ANALYSIS] "));
  services_ = AnalysisServices::defaults();
  // Fills the models and footer from the empty tree, so the page has its "All Groups" crumb and a
  // total before the first reply.
  redrawLevel();
}

void AnalysisStockSummaryState::open(const QVariantMap&) {
  setShown(true);
  services_->screenView(QStringLiteral("Stock Summary"));
  launchAndLog(reload(), QStringLiteral("[ANALYSIS] "));
}

void AnalysisStockSummaryState::refresh() {
  // A month change may have left the flag set; clearing it makes this a full read of company,
  // months, items and groups.
  itemsOnly_ = false;
  launchAndLog(reload(), QStringLiteral("[ANALYSIS] "));
}

void AnalysisStockSummaryState::chooseMonth(const QString& month) {
  if (selectedMonth_ && *selectedMonth_ == month) return;
  // Set before the read starts because fetch takes the month from here. The redraw below moves the
  // chip and the picker's mark at once, while the rows still show the earlier items until the
  // reply is accepted.
  selectedMonth_ = month;
  itemsOnly_ = true;
  redrawLevel();
  launchAndLog(reload(), QStringLiteral("[ANALYSIS] "));
}

QCoro::Task<Json> AnalysisStockSummaryState::fetch() {
  QPointer<AnalysisStockSummaryState> self(this);
  // Taken and cleared in one step, before the first wait, so the flag serves a single read and a
  // later one is full again unless chooseMonth sets it anew.
  const bool itemsOnly = std::exchange(itemsOnly_, false);
  StockApi api(services_->route);
  if (itemsOnly) {
    const QString month = selectedMonth_.value_or(QString());
    auto reading = api.fetchAllClosingStock(companyGuid_, month);
    const QList<StockItemInfo> items = co_await std::move(reading);
    // Nothing of the object is touched after the wait in this branch, so it needs no check of
    // `self`.
    co_return Json{{"itemsOnly", true}, {"items", itemsJson(items)}};
  }
  auto finding = services_->selectedCompany();
  const std::optional<Json> row = co_await std::move(finding);
  // The screen may be destroyed during a wait, so `self` is checked before members are used again.
  // After the months are in, the rest works on locals and needs no further check.
  if (!row || !self) co_return Json{{"noCompany", true}};
  const QString guid = json::textOf(*row, "company_guid");
  const QString name = json::textOf(*row, "company_name");
  auto listing = api.getAvailableStockMonths(guid);
  const QStringList months = co_await std::move(listing);
  if (!self) co_return Json{{"noCompany", true}};
  // A month chosen earlier survives every refresh, even one the new list no longer holds.
  std::optional<QString> month = selectedMonth_;
  // Without an earlier choice the first listed month is the default. An empty list leaves it
  // unset, and the items are then asked for with an empty month.
  if (!month && !months.isEmpty()) month = months.first();
  auto reading = api.fetchAllClosingStock(guid, month.value_or(QString()));
  const QList<StockItemInfo> items = co_await std::move(reading);
  // The groups after the items, as the books' own order of reading has it.
  auto grouping = api.fetchStockGroups(guid);
  const QList<QMap<QString, QString>> groups = co_await std::move(grouping);
  Json g = Json::array();
  for (const StockGroupRecord& r : StockGroupTree::recordsOf(groups))
    g.push_back(Json{{"name", json::toStd(r.name)}, {"parent", json::toStd(r.parent)}, {"guid", json::toStd(r.guid)}});
  Json m = Json::array();
  for (const QString& x : months) m.push_back(json::toStd(x));
  Json out{{"guid", json::toStd(guid)}, {"name", json::toStd(name)}, {"months", std::move(m)},
           {"items", itemsJson(items)}, {"groups", std::move(g)}};
  // Left out when there is no month, as acceptReply tests for the key's presence before adopting
  // it.
  if (month) out["month"] = json::toStd(*month);
  co_return out;
}

bool AnalysisStockSummaryState::acceptReply(const Json& reply) {
  // Without a company the held figures stay as they were and are just drawn again.
  if (reply.value("noCompany", false)) {
    redrawLevel();
    return true;
  }
  // A month change's reply carries items alone; company, months and groups keep their values, and
  // the rebuild below joins the new items to the held groups.
  if (!reply.value("itemsOnly", false)) {
    companyGuid_ = json::textOf(reply, "guid");
    companyName_ = json::textOf(reply, "name");
    months_.clear();
    for (const Json& m : reply.value("months", Json::array())) months_.append(json::textForm(m));
    // The reply's month fills a gap only: a month picked while the read was running is not
    // overwritten.
    if (!selectedMonth_ && reply.contains("month")) selectedMonth_ = json::textOf(reply, "month");
    groups_.clear();
    for (const Json& g : reply.value("groups", Json::array()))
      groups_.append({json::textOf(g, "name"), json::textOf(g, "parent"), json::textOf(g, "guid")});
  }
  items_ = itemsOf(reply.value("items", Json::array()));
  tree_.rebuild(items_, groups_);
  redrawLevel();
  return true;
}

QString AnalysisStockSummaryState::failureText(const std::exception& error) {
  return UserMessages::friendly(&error, QStringLiteral("load the stock summary"));
}

void AnalysisStockSummaryState::redrawLevel() {
  std::vector<StockLevelRow> rows = stock_summary::levelRows(tree_);
  // Must be worked out before the rows are moved into the model on the next line.
  levelHasItems_ = std::any_of(rows.begin(), rows.end(), [](const StockLevelRow& r) { return !r.group; });
  rows_->setRows(std::move(rows));
  crumbs_->setRows(stock_summary::crumbs(tree_));
  const QSet<QString> units = tree_.currentUnits();
  const double qty = tree_.currentTotalQty();
  // A net quantity needs exactly one unit; with none or several the text is empty.
  footerNetQty_ = units.size() == 1
                      ? QStringLiteral("Net qty: ") + StockGroupTree::formatAmount(qty) + u' ' + *units.begin()
                      : QString();
  footerNetQtyNegative_ = qty < 0;
  footerTotal_ = StockGroupTree::formatAmount(tree_.currentTotalValue());
  std::vector<StockMonthEntry> entries;
  const QDate today = today_.value_or(Clock::instance().indiaToday());
  for (const stock_summary::MonthSection& section : stock_summary::pickerSections(months_, today)) {
    // The prefixes keep headings and months apart in one key space: "fy|FY 2024-25" and
    // "m|20250331".
    entries.push_back({QStringLiteral("fy|") + section.label, true, section.label, {}, false});
    for (const QString& m : section.months)
      entries.push_back({QStringLiteral("m|") + m, false, stock_summary::monthLabel(m), m, selectedMonth_ && *selectedMonth_ == m});
  }
  monthEntries_->setRows(std::move(entries));
  // Comes last, so whoever reads the properties on this signal finds the models and footer already
  // in step.
  Q_EMIT figuresChanged();
}

void AnalysisStockSummaryState::drillInto(const QString& name) {
  tree_.drillInto(name);
  redrawLevel();
}

void AnalysisStockSummaryState::jumpToCrumb(int index) {
  tree_.jumpToCrumb(index);
  redrawLevel();
}

// The status is tested first because tree_.back() itself moves the tree: when the page is not
// loaded, the short-circuit leaves the position untouched. False also means the tree had no level
// to climb.
bool AnalysisStockSummaryState::back() {
  // While a read runs the page closes as usual.
  if (status() != Status::Loaded || !tree_.back()) return false;
  redrawLevel();
  return true;
}

QString AnalysisStockSummaryState::monthChip() const {
  return QStringLiteral("Closing: ") +
         (selectedMonth_ ? stock_summary::monthLabel(*selectedMonth_) : QStringLiteral("Select Month"));
}

QString AnalysisStockSummaryState::emptyText() const {
  return inGroup() ? QStringLiteral("No stock in this group") : QStringLiteral("No stock groups found");
}

QString AnalysisStockSummaryState::footerTitle() const {
  // At the root there is no current group, and the footer names the whole stock instead of a
  // subtotal.
  const auto g = tree_.currentGroup();
  return g ? StockGroupTree::groupLabel(*g) + QStringLiteral(" — subtotal") : QStringLiteral("Total Closing Stock");
}

QString AnalysisStockSummaryState::footerAsOf() const {
  return selectedMonth_ ? QStringLiteral("As of ") + stock_summary::monthLabel(*selectedMonth_) : QString();
}

QColor AnalysisStockSummaryState::tone(const QString& name) const {
  // Read at each call, so a colour handed out earlier does not follow a theme change by itself. An
  // unknown name gets the plain text colour.
  const bool dark = AppBrightness::instance().dark();
  if (name == QLatin1String("accent")) return QColor(0x25, 0x63, 0xEB);
  // The red is lightened on the dark surface, where #DC2626 reads at 3.4:1.
  if (name == QLatin1String("negative")) return dark ? QColor(0xF8, 0x71, 0x71) : QColor(0xDC, 0x26, 0x26);
  if (name == QLatin1String("muted")) return dark ? QColor(0x8A, 0x8A, 0x9A) : QColor(0x6B, 0x72, 0x80);
  return dark ? QColor(0xE8, 0xE8, 0xED) : QColor(0x1A, 0x1A, 0x2E);
}
