#pragma once
// The home dashboard's key-metric tiles (receipts, payments and stock of the home period), the tile list
// saved in the preferences so the last values show at once on the next start, and the reads that refresh
// them. One preference serves every company, so each tile remembers the company its value was read for
// and another company's figures are never shown.
#include "core/call_route.h"
#include "core/json.h"
#include "models/report_metric.h"

#include <QDate>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <utility>

// One tile. `value` is "--" before the first read, "NA" when the books give none, "—" after a failure,
// else a money text such as 12.50 L.
struct KpiConfig {
  QString metricId;
  QString value;
  QString sub;
  QString badge;
  bool isPositive = true;
  int displayOrder = 0;
  // The company the value was read for ("companyGuid" in the saved form); empty for a tile never read.
  QString companyGuid;

  Json toJson() const;
  // For QML: metricId, value, sub, badge, isPositive, displayOrder.
  QVariantMap toMap() const;
  // Missing texts read as empty, a missing "isPositive" as true, a missing "displayOrder" as 0. A key
  // holding another kind throws FormatError: the whole saved list is then unreadable.
  static KpiConfig fromJson(const Json& object);
  bool operator==(const KpiConfig&) const = default;
};

// The saved tile list, under the preference "kpi_configs". Neither operation ever fails.
class KpiConfigStorage {
 public:
  KpiConfigStorage() = delete;
  static const QString kKey;  // "kpi_configs"

  // sales, payments, receivable with "--": what a start with nothing usable saved begins from.
  static QList<KpiConfig> defaults();
  // The saved list, or the defaults when nothing is saved or it cannot be read (the preference is then
  // left as it is). A list holding the old sample figures is removed and the defaults given.
  static QCoro::Task<QList<KpiConfig>> load();
  static QCoro::Task<void> save(QList<KpiConfig> tiles);
};

// What the tiles are read for, as the dashboard has it at the moment of asking.
struct KpiTileScope {
  QString companyGuid;  // empty: no company shown
  QDate from;           // the home period, earlier end first
  QDate to;
};

// The tiles of one dashboard state, which owns it: loadKpiConfigs at start and on every full refresh,
// refreshKpiValues after every applied box load, stop() when the screen goes. After stop() (or once
// destroyed) reads still running finish and their results are dropped.
class DashboardKpiTiles : public QObject {
  Q_OBJECT
 public:
  // What the tiles read of their owner.
  class Source {
   public:
    virtual ~Source() = default;
    // What the tiles are read for now.
    virtual KpiTileScope scope() const = 0;
    // The dashboard's memoised cash-and-bank period read over the home window (the map with "state",
    // "money_in" and "money_out"); asked at most once per refresh.
    virtual QCoro::Task<Json> cashPeriod() const = 0;
  };

  // Without a source no company is shown; without a stock route the stock headline goes through the shared
  // cloud client.
  DashboardKpiTiles(std::shared_ptr<const Source> source, CallRoutePtr stockRoute = nullptr, QObject* parent = nullptr);

  // The tiles to draw, in display order, for the company the scope names now: a tile read for another
  // company shows as its placeholder.
  QList<KpiConfig> kpiConfigs() const;
  // True until the saved list has been read once.
  bool kpiLoading() const { return loading_; }

  // Reads the saved list, makes the three tiles and starts their refresh (not awaited).
  QCoro::Task<void> loadKpiConfigs();
  // Reads the values of the tiles for the scope's company and period, shows and saves them. Without a
  // company it does nothing. A refresh that ends after the company or the window changed is dropped.
  QCoro::Task<void> refreshKpiValues();
  // The screen is gone: nothing further is shown or saved.
  void stop() { stopped_ = true; }

  // Receipts, payments and stock, in that order, from the saved list (the later of two tiles of one id
  // wins); a tile missing, or read for a company other than `companyGuid`, is the placeholder "--" over
  // the home window.
  static QList<KpiConfig> remainingMetricConfigs(const QList<KpiConfig>& saved, const QString& companyGuid,
                                                 const std::pair<QDate, QDate>& homeWindow);
  static std::optional<ReportMetric> metricFromId(const QString& id);
  // AmountFormatter's value and unit with a "-" for a negative amount: 12.50 L, -3.2 K, 450.
  static QString moneyText(double amount);
  // 05-04-2025.
  static QString fmtDate(const QDate& d);
  // 01-04-2025 to 15-12-2025.
  static QString windowText(const std::pair<QDate, QDate>& window);
  // A date in the log lines' full date-and-time form: 2025-04-01 00:00:00.000.
  static QString logDateTime(const QDate& d);

 Q_SIGNALS:
  // kpiConfigs or kpiLoading changed.
  void changed();

 private:
  KpiTileScope scope() const { return source_ ? source_->scope() : KpiTileScope{}; }
  std::shared_ptr<const Source> source_;
  CallRoutePtr stockRoute_;
  QList<KpiConfig> tiles_;
  bool loading_ = true;
  bool stopped_ = false;
};
