#pragma once
// The sales deck's loader for one company: the period's snapshot and its contribution against a year earlier,
// read through the company's read-only database; and the keys under which the deck preload cache keeps them.
#include "kits/report/onb_period.h"
#include "kits/report/onb_remote_db.h"
#include "kits/report/onb_sales_snapshot.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <memory>
#include <qcoro/qcorotask.h>

class OnbSalesRepository : public QObject {
  Q_OBJECT
 public:
  explicit OnbSalesRepository(std::shared_ptr<OnbRemoteDb> db, QObject* parent = nullptr);
  const std::shared_ptr<OnbRemoteDb>& db() const { return db_; }

  // "sales:" + company: the prefix of every sales read of the company.
  static QString preloadPrefix(const QString& companyGuid);
  // The prefix, then ":" and the kind's name unless it is today's default kind, then the period's dates: a
  // deck opened another day never takes a read of another day's period.
  static QString preloadKey(const QString& companyGuid, OnbPeriodKind kind, const QDate& today);
  static QString preloadKeyForPeriod(const QString& companyGuid, const OnbPeriod& period, const QDate& today);
  // The snapshot key followed by ":contribution".
  static QString contributionPreloadKeyForPeriod(const QString& companyGuid, const OnbPeriod& period,
                                                 const QDate& today);

  // The snapshot key followed by ":top": a read of the top rows alone, never taken for the whole snapshot.
  static QString topRowsPreloadKeyForPeriod(const QString& companyGuid, const OnbPeriod& period, const QDate& today);

  // The period's snapshot from "getFinalSalesDashboard" (a long read); `compare` asks for the comparison
  // series. Fails on a reply that breaks its rules.
  QCoro::Task<OnbSalesSnapshot> load(QString companyGuid, bool compare, OnbPeriod period) const;
  // As load, the cloud asked for the first `rows` of each ranked list and the snapshot cut to them whatever
  // it sent; the lists' counts stay the whole lists'.
  QCoro::Task<OnbSalesSnapshot> loadTopRows(QString companyGuid, OnbPeriod period, int rows) const;
  // The customers' and items' contribution of the period against a year earlier: the dashboard's answer,
  // else (its comparison pending or the read failing) the contribution call's.
  QCoro::Task<OnbSalesContribution> loadContribution(OnbPeriod period) const;

 private:
  std::shared_ptr<OnbRemoteDb> db_;
};
