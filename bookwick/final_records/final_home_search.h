#pragma once
// The home search call ("searchFinalHome": the overview of all seven categories, one category's next page,
// or one master kind in picker mode) and whole master kinds ("listFinalMasters"). Every reply is checked whole
// against the request before anything of it is used; a reply that breaks a rule is refused with a FormatError
// naming it.
#include "core/call_route.h"
#include "core/errors.h"
#include "core/json.h"
#include "final_records/final_home_search_row.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

// The books a search runs against.
struct HomeSearchScope {
  QString companyGuid;
  QString companyName;
  QDate fromDate;
  QDate toDate;
  bool operator==(const HomeSearchScope&) const = default;
  bool sameBooksAs(const HomeSearchScope& other) const { return *this == other; }
};

struct FinalHomeSearchSection {
  QString key;
  QList<FinalHomeSearchRow> rows;
  std::optional<qint64> total;  // none when the category is unavailable
  qint64 offset = 0;
  qint64 nextCount = 0;
  bool hasMore = false;
  std::optional<qint64> nextOffset;  // set exactly when hasMore
  std::optional<QString> unavailableReason;
};

struct FinalHomeSearchSections {
  QList<FinalHomeSearchSection> sections;
  QString snapshot;
  std::optional<QString> periodHint;
  std::optional<QString> textHint;
};

// A kind that cannot be listed whole ("voucher", ...): refused before anything is sent.
class MasterKindError : public VelmoraError {
 public:
  explicit MasterKindError(QString value);
  const QString& value() const noexcept { return value_; }

 private:
  QString value_;
};

namespace home_search {
// "ledger", "item", "group", "stock_group", "godown", "voucher", "narration"; the first five are masters.
bool isCategory(const QString& key);
bool isMasterKind(const QString& key);
// Page size of one category page, and of the overview; a category's next page never brings more than a page.
inline constexpr qint64 kSectionPageSize = 5;
inline constexpr qint64 kOverviewPageSize = 3;
}  // namespace home_search

class FinalHomeSearchSectionsApi {
 public:
  explicit FinalHomeSearchSectionsApi(CallRoutePtr rpc) : rpc_(std::move(rpc)) {}

  // One page: a section alone from the offset (a later page needs the snapshot of the one it continues), or
  // the overview without a section. Fails with "Choose a valid search category page" before sending a bad
  // request, with the reply check's sentence for a reply that is not this request's.
  QCoro::Task<FinalHomeSearchSections> search(HomeSearchScope scope, QString query,
                                              std::optional<QString> section = std::nullopt, qint64 offset = 0,
                                              std::optional<QString> snapshot = std::nullopt, bool pick = false) const;

  // The argument map, in the order sent (throws as search does for a request it would not send).
  static Json params(const HomeSearchScope& scope, const QString& query, const std::optional<QString>& section,
                     qint64 offset, const std::optional<QString>& snapshot, bool pick);
  // The reply checked against the request those params came from.
  static FinalHomeSearchSections read(const HomeSearchScope& scope, const Json& request, const Json& reply);

 private:
  CallRoutePtr rpc_;
};

// Reply rows checked and read in order; fails with a FormatError on the first broken row.
QList<FinalHomeSearchRow> parseFinalHomeSearchRows(const HomeSearchScope& scope, const Json& rows);

// Every master of one kind ("ledger", "group", "stock_group", "godown" or "item") through the given call;
// another kind fails with MasterKindError "Not a listable master kind" and sends nothing.
QCoro::Task<QList<FinalHomeSearchRow>> loadFinalMasterList(CallRoutePtr call, HomeSearchScope scope, QString kind);
// The reply of "listFinalMasters" checked against the request.
QList<FinalHomeSearchRow> readFinalMasterList(const HomeSearchScope& scope, const QString& kind, const Json& reply);
