#pragma once
// What the stock screen offers under an empty search box: per company, a score per search term that
// gains a point per use and halves every 30 days; at most 40 terms are kept and the best five offered.
// Kept as JSON text in the preferences store.
#include <QMap>
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

class StockSearchHistory {
 public:
  StockSearchHistory() = delete;

  static constexpr qint64 kHalfLifeMs = 2'592'000'000;
  static constexpr int kMaxTerms = 40;
  static constexpr int kOffered = 5;

  struct Entry {
    double s = 0;
    qint64 t = 0;
  };

  static QCoro::Task<void> record(QString companyGuid, QString term);
  static QCoro::Task<QStringList> top(QString companyGuid);
  static QString key(const QString& companyGuid);

 private:
  // The stored history; empty when absent or unreadable.
  static QCoro::Task<QMap<QString, Entry>> load(QString companyGuid);
  static double decayed(qint64 t, qint64 now, double s);
};
