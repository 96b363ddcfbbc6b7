/*
 * Turns saved key-metric tiles into the ones shown on the phone dashboard and refreshes their
 * figures. Loading reads the stored list, rebuilds it in the metric table's order, announces it
 * with saved or placeholder values, then starts a refresh that is not awaited. The refresh reads
 * the receipts, payments and stock figures, replaces the tiles in one step and saves them. Each
 * read tile carries its company's guid, which decides whether its value may be shown for the
 * company now in scope. Since reads suspend, the object's life, the stop flag and finally the
 * scope are checked again before results are stored.
 */
#include "screens/mobile/dashboard_kpi_tiles.h"

#include "core/async.h"
#include "core/errors.h"
#include "core/log.h"
#include "core/reply_check.h"
#include "kits/home/home_boxes.h"
#include "kits/qb/stock_headline_api.h"
#include "models/kpi_metric.h"
#include "period/date_utils.h"
#include "platform/preferences_store.h"
#include "utils/amount_formatter.h"

#include <QLocale>
#include <QDateTime>
#include <QHash>
#include <QPointer>
#include <cmath>
#include <exception>
#include <nlohmann/json.hpp>

namespace dashboard_kpi_tiles {

// Marks a tile that holds no read value. showsFor compares against this exact text, so a tile
// carrying it counts as belonging to no company.
const QString kPlaceholder = QStringLiteral("--");

[[noreturn]] void unreadable() { throw FormatError(QStringLiteral("The saved key metrics could not be read.")); }

// A text member: absent or null reads as empty, another kind makes the object unreadable.
QString textMember(const Json& obj, const char* key) {
  const auto it = obj.find(key);
  if (it == obj.end() || it->is_null()) return {};
  if (!it->is_string()) unreadable();
  return json::toQString(it->get_ref<const std::string&>());
}

// A number, or a text that reads as one; none otherwise.
std::optional<double> numberOrText(const Json* v) {
  if (!v) return std::nullopt;
  if (v->is_number()) return v->get<double>();
  if (v->is_string()) {
    bool ok = false;
    const double d = json::toQString(v->get_ref<const std::string&>()).trimmed().toDouble(&ok);
    if (ok) return d;
  }
  return std::nullopt;
}

using json::find;

// A stored list holding one of these values is dropped whole by load, which also removes the key.
bool isSampleValue(const QString& v) {
  return v == QLatin1String("Umbrella") || v == QLatin1String("1.12 Cr") || v == QLatin1String("87.2 L");
}

// The guid stays empty because nothing was read, and the order is 0 until the caller sets it.
KpiConfig placeholder(const QString& metricId, const std::pair<QDate, QDate>& window) {
  return KpiConfig{metricId, kPlaceholder, DashboardKpiTiles::windowText(window), {}, true, 0, {}};
}

// A tile shows for `companyGuid` when it was read for that company or holds no read value at all.
bool showsFor(const KpiConfig& tile, const QString& companyGuid) {
  // This test comes first because placeholders have no guid and would fail the next line. A real
  // value without a guid is hidden for every company, since its owner is unknown.
  if (tile.value == kPlaceholder) return true;
  return !tile.companyGuid.isEmpty() && tile.companyGuid == companyGuid;
}

void logDashboard(const QString& line) { vlog::print(QStringLiteral("[Dashboard] ") + line); }

}  // namespace dashboard_kpi_tiles

using namespace dashboard_kpi_tiles;

// An empty guid is left out, and fromJson reads the absent member back as empty, so the round trip
// keeps its meaning.
Json KpiConfig::toJson() const {
  Json j = Json::object();
  j["metricId"] = json::toStd(metricId);
  j["value"] = json::toStd(value);
  j["sub"] = json::toStd(sub);
  j["badge"] = json::toStd(badge);
  j["isPositive"] = isPositive;
  j["displayOrder"] = displayOrder;
  if (!companyGuid.isEmpty()) j["companyGuid"] = json::toStd(companyGuid);
  return j;
}

// The company guid is not passed on, so a tile must be matched to the company before it is turned
// into a map; kpiConfigs does that.
QVariantMap KpiConfig::toMap() const {
  return {{QStringLiteral("metricId"), metricId},
          {QStringLiteral("value"), value},
          {QStringLiteral("sub"), sub},
          {QStringLiteral("badge"), badge},
          {QStringLiteral("isPositive"), isPositive},
          {QStringLiteral("displayOrder"), displayOrder}};
}

// Absent and null members are accepted, but a member of the wrong kind throws, and one such
// element costs load the whole list rather than a single tile.
KpiConfig KpiConfig::fromJson(const Json& object) {
  if (!object.is_object()) unreadable();
  KpiConfig c;
  c.metricId = textMember(object, "metricId");
  c.value = textMember(object, "value");
  c.sub = textMember(object, "sub");
  c.badge = textMember(object, "badge");
  c.companyGuid = textMember(object, "companyGuid");
  if (const auto it = object.find("isPositive"); it != object.end() && !it->is_null()) {
    if (!it->is_boolean()) unreadable();
    c.isPositive = it->get<bool>();
  }
  if (const auto it = object.find("displayOrder"); it != object.end() && !it->is_null()) {
    const auto n = json::asInteger(*it);
    // The range is tested on the wider integer before the cast, which would otherwise change a
    // value such as 3000000000 silently.
    if (!n || *n < INT32_MIN || *n > INT32_MAX) unreadable();
    c.displayOrder = static_cast<int>(*n);
  }
  return c;
}

const QString KpiConfigStorage::kKey = QStringLiteral("kpi_configs");

QList<KpiConfig> KpiConfigStorage::defaults() {
  return {
      KpiConfig{QStringLiteral("sales"), kPlaceholder, QStringLiteral("YTD"), {}, true, 0, {}},
      KpiConfig{QStringLiteral("payments"), kPlaceholder, QStringLiteral("Total"), {}, true, 1, {}},
      KpiConfig{QStringLiteral("receivable"), kPlaceholder, QStringLiteral("Total"), {}, true, 2, {}},
  };
}

// Ends with a usable list in each handled case: a missing key, no text, a root that is not an
// array or a parse error all give the defaults.
QCoro::Task<QList<KpiConfig>> KpiConfigStorage::load() {
  try {
    PreferencesStore& store = PreferencesStore::instance();
    if (!store.contains(kKey)) co_return defaults();
    const std::optional<QString> text = store.text(kKey);
    if (!text) co_return defaults();
    const Json decoded = json::parse(text->toUtf8());
    if (!decoded.is_array()) co_return defaults();
    QList<KpiConfig> tiles;
    tiles.reserve(static_cast<qsizetype>(decoded.size()));
    for (const Json& element : decoded) tiles.append(KpiConfig::fromJson(element));
    for (const KpiConfig& t : tiles) {
      // The check runs after the whole list has parsed, and one match discards the real tiles
      // beside it too.
      if (isSampleValue(t.value)) {
        store.remove(kKey);
        co_return defaults();
      }
    }
    co_return tiles;
  } catch (const std::exception&) {
    co_return defaults();
  }
}

// The list is taken by value, so the coroutine owns its tiles and does not depend on the caller's
// copy.
QCoro::Task<void> KpiConfigStorage::save(QList<KpiConfig> tiles) {
  try {
    Json list = Json::array();
    for (const KpiConfig& t : tiles) list.push_back(t.toJson());
    PreferencesStore::instance().setValue(kKey, QString::fromUtf8(json::dump(list)));
  } catch (const std::exception&) {
    // The tiles stay on screen; the next start shows older values.
  }
  co_return;
}

DashboardKpiTiles::DashboardKpiTiles(std::shared_ptr<const Source> source, CallRoutePtr stockRoute, QObject* parent)
    : QObject(parent), source_(std::move(source)), stockRoute_(std::move(stockRoute)) {}

// Substitution happens on a copy. With a value read for company A and company B in scope, the tile
// shows "--", yet tiles_ keeps A's value and shows it again if the scope returns to A before a
// refresh replaces it.
QList<KpiConfig> DashboardKpiTiles::kpiConfigs() const {
  const KpiTileScope s = scope();
  const auto period = home_boxes::homeBoxWindow(s.from, s.to);
  const auto window = DateUtils::homeAnswerWindow(period.first, period.second);
  QList<KpiConfig> shown = tiles_;
  for (KpiConfig& t : shown) {
    // The kept tile's order is carried over because placeholder() sets it to 0.
    if (showsFor(t, s.companyGuid)) continue;
    KpiConfig p = placeholder(t.metricId, window);
    p.displayOrder = t.displayOrder;
    t = p;
  }
  return shown;
}

QList<KpiConfig> DashboardKpiTiles::remainingMetricConfigs(const QList<KpiConfig>& saved, const QString& companyGuid,
                                                           const std::pair<QDate, QDate>& homeWindow) {
  QHash<QString, KpiConfig> byId;
  // insert replaces an earlier entry, so when a saved list repeats an id the last one wins.
  for (const KpiConfig& t : saved) byId.insert(t.metricId, t);
  QList<KpiConfig> tiles;
  for (const KpiMetric& m : allKpiMetrics()) {
    // These three ids get no tile here, even when the saved list or the defaults contain them.
    if (m.id == QLatin1String("sales") || m.id == QLatin1String("purchase") || m.id == QLatin1String("receivable"))
      continue;
    const auto it = byId.constFind(m.id);
    KpiConfig t = it != byId.constEnd() && showsFor(*it, companyGuid) ? *it : placeholder(m.id, homeWindow);
    // The saved order is overwritten with the position in this list, so numbers run 0, 1, 2
    // without gaps for the skipped metrics.
    t.displayOrder = static_cast<int>(tiles.size());
    tiles.append(t);
  }
  return tiles;
}

// An id outside the table gives none, which the refresh treats as a tile it does not read.
std::optional<ReportMetric> DashboardKpiTiles::metricFromId(const QString& id) {
  static const QHash<QString, ReportMetric> table{
      {QStringLiteral("sales"), ReportMetric::sales},       {QStringLiteral("purchase"), ReportMetric::purchase},
      {QStringLiteral("profit"), ReportMetric::profit},     {QStringLiteral("receivable"), ReportMetric::receivable},
      {QStringLiteral("payable"), ReportMetric::payable},   {QStringLiteral("receipts"), ReportMetric::receipts},
      {QStringLiteral("payments"), ReportMetric::payments}, {QStringLiteral("stock"), ReportMetric::stock},
  };
  const auto it = table.constFind(id);
  if (it == table.constEnd()) return std::nullopt;
  return *it;
}

// The sign is added here, in front of the formatted value. Parts "1.12" and "Cr" for a negative
// amount give "-1.12 Cr"; an empty unit leaves no trailing space.
QString DashboardKpiTiles::moneyText(double amount) {
  const QMap<QString, QString> parts = AmountFormatter::format(amount);
  const QString value = (amount < 0 ? QStringLiteral("-") : QString()) + parts.value(QStringLiteral("value"));
  const QString unit = parts.value(QStringLiteral("unit"));
  return unit.isEmpty() ? value : value + QLatin1Char(' ') + unit;
}

// The English locale is fixed so that month names do not follow the device language: 1 April 2025
// reads "01-Apr-2025".
QString DashboardKpiTiles::fmtDate(const QDate& d) {
  // The house date form (as the report kit writes it), so one screen never mixes date forms.
  return QLocale(QLocale::English).toString(d, QStringLiteral("dd-MMM-yyyy"));
}

QString DashboardKpiTiles::windowText(const std::pair<QDate, QDate>& window) {
  return fmtDate(window.first) + QStringLiteral(" to ") + fmtDate(window.second);
}

QString DashboardKpiTiles::logDateTime(const QDate& d) {
  return QDateTime(d, QTime(0, 0)).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

QCoro::Task<void> DashboardKpiTiles::loadKpiConfigs() {
  QPointer<DashboardKpiTiles> self(this);
  const QList<KpiConfig> saved = co_await KpiConfigStorage::load();
  if (!self || stopped_) co_return;
  // The scope is taken after the wait, so the tiles are built for the company and window current
  // now.
  const KpiTileScope s = scope();
  const auto period = home_boxes::homeBoxWindow(s.from, s.to);
  tiles_ = remainingMetricConfigs(saved, s.companyGuid, DateUtils::homeAnswerWindow(period.first, period.second));
  loading_ = false;
  // Announced before the refresh starts, so saved values or placeholders can be drawn while the
  // reads run.
  Q_EMIT changed();
  launchAndLog(refreshKpiValues(), QStringLiteral("[Dashboard] Key metrics could not be refreshed: "));
}

QCoro::Task<void> DashboardKpiTiles::refreshKpiValues() {
  QPointer<DashboardKpiTiles> self(this);
  if (stopped_) co_return;
  const KpiTileScope s = scope();
  const QList<KpiConfig> tiles = tiles_;
  if (s.companyGuid.isEmpty() || tiles.isEmpty()) co_return;
  // Everything the reads need is copied first: the object may go while they wait.
  const QString guid = s.companyGuid;
  const auto period = home_boxes::homeBoxWindow(s.from, s.to);
  const auto window = DateUtils::homeAnswerWindow(period.first, period.second);
  const QDate asOn = home_boxes::homeStockAsOn(period.second);
  const std::shared_ptr<const Source> cashRead = source_;
  const StockHeadlineApi stockApi(stockRoute_);

  std::optional<Json> cash;
  std::exception_ptr cashError;
  bool cashAsked = false;
  QList<KpiConfig> fresh;
  for (const KpiConfig& tile : tiles) {
    const std::optional<ReportMetric> metric = metricFromId(tile.metricId);
    const bool isCash = metric == ReportMetric::receipts || metric == ReportMetric::payments;
    // An id without a metric also lands here, since an empty optional differs from stock. Such
    // tiles pass through unchanged and keep their place.
    if (!isCash && metric != ReportMetric::stock) {
      fresh.append(tile);
      continue;
    }
    // Stamped with the guid copied at the start, so even "NA" or a failure mark is shown for this
    // company alone.
    KpiConfig next{tile.metricId, {}, {}, {}, true, tile.displayOrder, guid};
    try {
      if (isCash) {
        if (!cashAsked) {
          // Set before the wait, so receipts and payments share one read whether it succeeds or
          // fails.
          cashAsked = true;
          if (!self || stopped_) co_return;
          try {
            if (!cashRead) throw VelmoraError(QStringLiteral("No cash and bank read."));
            cash = co_await cashRead->cashPeriod();
          } catch (...) {
            cashError = std::current_exception();
          }
        }
        // The kept error is thrown again for each cash tile, so both show the failure while the
        // stock tile is still read.
        if (cashError) std::rethrow_exception(cashError);
        const Json* state = find(*cash, "state");
        const std::optional<double> amount =
            numberOrText(find(*cash, metric == ReportMetric::receipts ? "money_in" : "money_out"));
        const bool unavailable = state && state->is_string() && state->get_ref<const std::string&>() == "unavailable";
        // The state outranks the number: money_in of 500 with state "unavailable" shows "NA". A
        // finite zero is a real figure and is formatted.
        next.value = unavailable || !amount || !std::isfinite(*amount) ? QStringLiteral("NA") : moneyText(*amount);
        next.sub = windowText(window);
      } else {
        if (!self || stopped_) co_return;
        const Json reply = co_await stockApi.read(DateUtils::dateToString(asOn), guid);
        const Json* available = find(reply, "value_available");
        // A flag that is absent, false or not a boolean means "NA". Once it is true, a missing or
        // unreadable value is an error instead, and the tile reads "Could not load".
        if (available && available->is_boolean() && available->get<bool>()) {
          const Json* exact = find(reply, "exact_decimal");
          const Json* raw = exact ? find(*exact, "value") : nullptr;
          if (!exact || !exact->is_object() || !raw)
            throw FormatError(QStringLiteral("Stock headline scope or value is incomplete"));
          bool ok = false;
          const double n =
              (raw->is_string() ? json::toQString(raw->get_ref<const std::string&>()) : json::textForm(*raw))
                  .trimmed()
                  .toDouble(&ok);
          if (!ok || !std::isfinite(n))
            throw FormatError(QStringLiteral("Stock headline scope or value is incomplete"));
          next.value = moneyText(n);
        } else {
          next.value = QStringLiteral("NA");
        }
        next.sub = QStringLiteral("As on ") + fmtDate(asOn);
      }
    } catch (...) {
      // Failures end at the tile: it is logged and marked, and the loop goes on to the next one.
      logDashboard(QStringLiteral("KPI FAILED metric=%1 guid=%2 window=%3..%4 error=%5")
                       .arg(tile.metricId, guid, logDateTime(period.first), logDateTime(period.second),
                            errorText(std::current_exception())));
      next.value = QStringLiteral("—");
      next.sub = QStringLiteral("Could not load");
    }
    fresh.append(next);
  }
  if (!self || stopped_) co_return;
  // Another company or window came in while the reads ran: this result describes neither, and the refresh
  // that change starts will draw the right one.
  const KpiTileScope now = scope();
  // Derived by the same steps as at the start, so equal scopes compare equal. The stock day is
  // compared as well because the stock figure depends on it and not on the window.
  const auto nowPeriod = home_boxes::homeBoxWindow(now.from, now.to);
  if (now.companyGuid != guid || DateUtils::homeAnswerWindow(nowPeriod.first, nowPeriod.second) != window ||
      home_boxes::homeStockAsOn(nowPeriod.second) != asOn)
    co_return;
  tiles_ = fresh;
  Q_EMIT changed();
  launchAndLog(KpiConfigStorage::save(fresh), QStringLiteral("[Dashboard] Key metrics could not be saved: "));
}
