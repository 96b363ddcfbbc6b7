#pragma once
// Where the stock value sits on one day: the godown, stock-group and item rankings (and the items of one
// godown or group), each in a paged form and an export form. Here are the requests, the checks a reply
// must pass before a screen takes it, the exact amounts, and the read that settles the page size against
// the rows that match. Both ranking screens read through `stock_money::read` with their own values.
#include "core/call_route.h"
#include "core/json.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <exception>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <string_view>
#include <vector>

namespace stock_money {

enum class Ranking { Godowns, Groups, Items };

inline const QString kGeneralFailure = QStringLiteral("Stock values could not be loaded. Please retry.");
inline const QString kChangedSelection = QStringLiteral("Stock answer changed selection");

// One read's request: the ranking, the day, the selection (one godown or group, or none), the search
// as typed, and the page size (none: every row, the export form).
struct Ask {
  Ranking ranking = Ranking::Godowns;
  QString companyGuid;
  QString asOnYmd;
  QString selectionKey;  // "godownGuid", "groupGuid", "groupKey", or empty for a ranking
  QString selection;
  QString search;
  std::optional<qint64> pageSize;
};

// The offered page sizes, the first page size, the count key and the complete-reply flag per ranking.
const std::vector<qint64>& offeredRowCounts(Ranking ranking);
qint64 firstPageSize(Ranking ranking);

QString callName(Ranking ranking, bool exportForm);
inline QString callName(const Ask& ask) { return callName(ask.ranking, !ask.pageSize.has_value()); }
Json request(const Ask& ask);

// Throws FormatError(kChangedSelection) at the first check the reply fails.
void check(const Json& reply, const Ask& ask);

// The reply's count of matching rows, or the length of its rows when the count is absent.
qint64 matchingRows(const Json& reply, Ranking ranking);

// The page size the reply settles on: none stays none; a size at or above the matching rows, or one of the
// offered choices, stays; another moves to the next larger choice, or to the matching rows.
std::optional<qint64> settle(std::optional<qint64> current, const std::vector<qint64>& offered, qint64 matching);

// The exact amount of `key` in an answer or row: none when `<key>_available` is false (unless the
// availability is not asked), else the text under `key` in its `exact_decimal`.
std::optional<QString> exactAmount(const Json& object, std::string_view key, bool checkAvailable = true);
// The amount as the pages show it: compact when it reads as a number, "Unavailable" without one, else the
// exact money text with sign.
QString moneyText(const Json& object, std::string_view key);
// A share in percent: "<0.01%" above 0 and below 0.01, two decimals below 10 in size, else one.
QString percentText(double share);

// The sentence a failed read shows: the server's own for a date outside the books, else the general one.
QString failureMessage(const std::exception& error);

// An accepted read: the answer (for items, the flat reply), the presentation (empty for items), the
// matching rows and the page size that was read.
struct Reading {
  Json answer;
  Json presentation;
  qint64 matching = 0;
  std::optional<qint64> pageSize;
  int reads = 0;  // calls made for this one read
};

// The stock money read: calls, checks, and reads again while the page size settles, at most twice more
// (a count that moves between reads, as when a sync lands, would otherwise read without end); the third
// reply is taken at the size asked. `current` says after every reply whether the screen still wants it;
// none comes back when it does not. Failures are thrown as they came.
QCoro::Task<std::optional<Reading>> read(CallRoutePtr route, Ask ask, std::function<bool()> current);

// The items needing cost checking, grouped by item in the order of their first row; rows of another
// company or without an item go to the log sink and are left out.
struct CostPendingPlace {
  QString location;  // the current label, the recorded one, or "Location not identified"
  QString quantity;  // the quantity with its unit, or empty when none is established
  QString reason;
};
struct CostPendingItem {
  QString itemGuid;
  QString name;
  std::vector<CostPendingPlace> places;
};
std::vector<CostPendingItem> costPendingItems(const Json& answer, const QString& companyGuid);

}  // namespace stock_money
