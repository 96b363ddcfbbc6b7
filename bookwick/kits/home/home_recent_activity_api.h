#pragma once
// The recent-activity read ("getFinalHomeRecentActivity"): one page of the home window's latest vouchers,
// newest voucher date first, all or one category's. Every page is checked against the scope, category and
// offset it was asked for, row by row, before any of it is shown.
#include "core/call_route.h"
#include "core/errors.h"
#include "core/json.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

// A reply value of the wrong JSON kind; a broken rule is a FormatError.
class HomeActivityTypeError : public VelmoraError {
 public:
  using VelmoraError::VelmoraError;
};

struct HomeActivityScope {
  QString companyGuid;
  QString companyName;
  QString fromYmd;
  QString toYmd;
  QString refreshKey;  // the host changes it whenever it wants a fresh read
  bool sameAs(const HomeActivityScope& other) const {
    return companyGuid == other.companyGuid && companyName == other.companyName && fromYmd == other.fromYmd &&
           toYmd == other.toYmd && refreshKey == other.refreshKey;
  }
};

struct HomeActivityRow {
  QString companyGuid;
  QString voucherGuid;
  QString date;  // yyyyMMdd
  QString voucherNumber;
  QString kind;  // "sales", "credit_note", "purchases", "debit_note", "money_in", "money_out"
  QString label;
  QString partyName;
  std::optional<QString> amount;  // a signed decimal text
  std::optional<QString> amountLabel;
  std::optional<QString> amountReason;
  std::optional<QString> dateWarning;
  QStringList categories;
  bool operator==(const HomeActivityRow&) const = default;
};

struct HomeActivityPage {
  QString state;  // "available", "empty", "unavailable" or "stale"
  std::optional<QString> reason;
  QString info;
  std::optional<QString> snapshot;
  std::optional<QString> lastSyncedAt;
  bool hasMore = false;
  std::optional<qint64> nextOffset;
  QList<HomeActivityRow> rows;
};

namespace home_activity {

// The filter keys in order ("all" first) and their labels.
const QStringList& categoryKeys();
QString categoryLabel(const QString& key);
bool isKind(const QString& kind);

}  // namespace home_activity

class HomeRecentActivityApi {
 public:
  static inline const QString kCallName = QStringLiteral("getFinalHomeRecentActivity");

  // Without a route the shared cloud client is used, looked up at each call.
  explicit HomeRecentActivityApi(CallRoutePtr route = nullptr) : route_(std::move(route)) {}

  QCoro::Task<HomeActivityPage> load(HomeActivityScope scope, QString category, qint64 offset, qint64 pageSize,
                                     std::optional<QString> snapshot) const;

  static Json params(const HomeActivityScope& scope, const QString& category, qint64 offset, qint64 pageSize,
                     const std::optional<QString>& snapshot);
  // HomeActivityTypeError for a value of the wrong kind; FormatError "Invalid recent voucher" for a bad row,
  // "Recent activity scope differs" for a page not for this request.
  static HomeActivityPage read(const Json& reply, const HomeActivityScope& scope, const QString& category, qint64 offset);

 private:
  CallRoutePtr route_;
};

Q_DECLARE_METATYPE(HomeActivityRow)
