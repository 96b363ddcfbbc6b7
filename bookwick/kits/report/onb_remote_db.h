#pragma once
// What the decks read through: a read-only facade over the cloud for one company (ordinary and long reads
// through two routes, so a prebuild can count and redirect them), the sales deck's loader that carries it,
// and the answer that says whether the company keeps stock.
#include "core/call_route.h"
#include "core/json.h"
#include "kits/report/onb_sales_snapshot.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class OnbRemoteDb {
 public:
  // No route: the cloud route (and its long form).
  OnbRemoteDb(QString companyGuid, CallRoutePtr read, CallRoutePtr longRead);
  // Over the cloud route and its long form.
  static std::shared_ptr<OnbRemoteDb> overCloud(const QString& companyGuid);

  const QString& companyGuid() const { return companyGuid_; }
  // The reply of the named call, unchanged; the call's failure passes through.
  QCoro::Task<Json> finalAnswer(QString name, Json args) const;
  QCoro::Task<Json> longAnswer(QString name, Json args) const;
  const CallRoutePtr& read() const { return read_; }

 private:
  QString companyGuid_;
  CallRoutePtr read_;
  CallRoutePtr longRead_;
};

// The sales deck's loader; every deck of a company reads through its database.
class OnbSalesRepository : public QObject {
  Q_OBJECT
 public:
  explicit OnbSalesRepository(std::shared_ptr<OnbRemoteDb> db, QObject* parent = nullptr);
  const std::shared_ptr<OnbRemoteDb>& db() const { return db_; }
  // "sales:" + company: the key of the default period's read, and the prefix of every sales read.
  static QString preloadPrefix(const QString& companyGuid);
  static QString preloadKey(const QString& companyGuid, OnbPeriodKind kind, const QDate& today);
  static QString preloadKeyForPeriod(const QString& companyGuid, const OnbPeriod& period, const QDate& today);
  // The snapshot key followed by ":contribution": where the period's contribution read is kept.
  static QString contributionPreloadKeyForPeriod(const QString& companyGuid, const OnbPeriod& period,
                                                 const QDate& today);
  // The period's snapshot from "getFinalSalesDashboard" (a long read); fails on a reply that breaks its rules.
  QCoro::Task<OnbSalesSnapshot> load(QString companyGuid, bool compare, OnbPeriod period) const;
  // The customers' and items' contribution of the period against a year earlier ("getFinalSalesContribution"),
  // the reply unchanged; fails on a reply about another company or period.
  QCoro::Task<Json> contribution(OnbPeriod period) const;

 private:
  std::shared_ptr<OnbRemoteDb> db_;
};

// True only for a reply about this company whose "stock_item_count" is a number above 0.
bool onbOffersStock(const Json& reply, const QString& companyGuid);

