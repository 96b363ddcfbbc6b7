#pragma once
// The period of a report screen as the system holds and sends it, the server's lists of ready periods
// with the two calls that fetch them (shared per request and India day), and the small period rules
// every screen applies: the books-end cut, the latest date a picker offers, overlap and equal length.
#include "core/call_route.h"
#include "core/json.h"
#include "core/shared_outcome.h"

#include <QDate>
#include <QHash>
#include <QMetaType>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

// Also what a page's QML reads as its period (`state.period.label`); `chosen` is false for no period
// (no comparison picked).
struct FinalDateSelection {
  Q_GADGET
  QML_VALUE_TYPE(finalDateSelection)
  Q_PROPERTY(QString fromYmd MEMBER fromYmd)
  Q_PROPERTY(QString toYmd MEMBER toYmd)
  Q_PROPERTY(QString label MEMBER label)
  Q_PROPERTY(QString key MEMBER key)
  Q_PROPERTY(QString description MEMBER description)
  Q_PROPERTY(bool includesFuture MEMBER includesFuture)
  Q_PROPERTY(bool chosen READ chosen)

 public:
  QString fromYmd;
  QString toYmd;
  QString label = QStringLiteral("Custom range");
  QString key = QStringLiteral("custom");
  QString description;
  bool includesFuture = false;

  bool operator==(const FinalDateSelection&) const = default;

  QDate fromDate() const;
  QDate toDate() const;
  bool chosen() const { return !fromYmd.isEmpty(); }
  // No period: what a page shows for no comparison (every text empty, not chosen).
  static FinalDateSelection none() {
    FinalDateSelection s;
    s.label.clear();
    s.key.clear();
    return s;
  }

  // Throws FormatError "Invalid period dates." unless both dates are valid and in order.
  static FinalDateSelection fromJson(const Json& map);
  static FinalDateSelection fromDateTimes(const QDate& from, const QDate& to);
};

struct FinalDatePeriods {
  QString referenceDate;
  QString unit;
  QString mode;
  QString yearBasis;
  std::vector<FinalDateSelection> options;
  std::vector<FinalDateSelection> quickPeriods;
  std::optional<FinalDateSelection> selection;

  static FinalDatePeriods fromJson(const Json& map);
};

// Eight ASCII digits naming a real date of the years 1900 to 2100.
bool isValidPeriodDate(const QString& ymd);

class FinalDateApi {
 public:
  // No route: the cloud route.
  explicit FinalDateApi(CallRoutePtr rpc = nullptr);
  // A copy has caches of its own, holding what the original's held.
  FinalDateApi(const FinalDateApi& other);
  FinalDateApi& operator=(const FinalDateApi& other);
  // The shared object, whose period lists every screen reuses within the day.
  static FinalDateApi& instance();
  // `given`, or the shared object when none is given.
  static FinalDateApi& orShared(FinalDateApi* given) { return given ? *given : instance(); }

  struct LoadArgs {
    QString unit = QStringLiteral("months");
    QString mode = QStringLiteral("complete");
    QString yearBasis = QStringLiteral("financial");
    std::optional<qint64> count;
    std::optional<qint64> endYear;
  };
  struct AsOnArgs {
    std::optional<QString> closing;
    std::optional<qint64> year;
    std::optional<qint64> month;
  };

  QCoro::Task<FinalDatePeriods> load() { return load(LoadArgs()); }
  QCoro::Task<FinalDatePeriods> load(LoadArgs args);
  QCoro::Task<FinalDatePeriods> loadAsOn() { return loadAsOn(AsOnArgs()); }
  QCoro::Task<FinalDatePeriods> loadAsOn(AsOnArgs args);

 private:
  void rollDay();
  QCoro::Task<Json> call(QString name, Json args);
  QCoro::Task<FinalDatePeriods> fetch(LoadArgs args);
  QCoro::Task<FinalDatePeriods> fetchAsOn(AsOnArgs args);
  using Cache = QHash<QString, SharedOutcome<FinalDatePeriods>>;
  // `start()` gives the request's task; it is called only when no request under `key` is remembered.
  template <typename Start>
  static QCoro::Task<FinalDatePeriods> shared(std::shared_ptr<Cache> cache, QString key, Start start);

  CallRoutePtr rpc_;
  // Held by every request under way too: a picker's load may end after this object (its page's) went.
  std::shared_ptr<Cache> periods_ = std::make_shared<Cache>();
  std::shared_ptr<Cache> asOn_ = std::make_shared<Cache>();
  QString dayStamp_;
};

// Today as yyyyMMdd, or the books end when it is a real earlier date.
QString finalBookDateCeiling(const QDate& today, const std::optional<QString>& booksEndYmd);
// The books-end date that cuts the selection short, or none.
std::optional<QString> finalBooksEndCut(const Json& reply, const FinalDateSelection& selection);
bool finalDatesOverlap(const QString& aFrom, const QString& aTo, const QString& bFrom, const QString& bTo);
bool finalDateRangesHaveSameLength(const FinalDateSelection& a, const FinalDateSelection& b);
// The note under a period whose comparison the books end cuts short.
QString finalBooksEndNote(const QString& booksEndYmd);
// True when every echoed key of the reply equals, as exact text, what the request sent.
bool finalEchoMatches(const Json& reply, const Json& sent, const std::vector<std::string>& keys);

// A page hands its period service on to the pages it opens (members, entries) through their properties.
Q_DECLARE_METATYPE(std::shared_ptr<FinalDateApi>)
