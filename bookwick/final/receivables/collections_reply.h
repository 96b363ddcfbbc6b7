#pragma once
// What each customer paid in a period ("getFinalCustomerCollections"): the request, the reply refused
// unless it answers exactly that period and every customer's figure is proved by receipts dated in it, and
// the read that keeps the chosen customer across reloads. A refusal is a FormatError with its fixed
// sentence. The receipts are indexed by ledger once, when the reply is accepted.
#include "core/call_route.h"
#include "core/json.h"

#include <nlohmann/json.hpp>  // replies are held by value

#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace collections_reply {

inline const QString kCallName = QStringLiteral("getFinalCustomerCollections");
inline const QString kPageId = QStringLiteral("receivables.customer_collections");

struct Period {
  QString companyGuid, fromDate, toDate;  // yyyymmdd
};

Json request(const Period& p);

// A copy of the value when it is a map, else an empty map.
Json map(const Json& v);
// The map elements of a list, in order, other elements skipped; else an empty list.
std::vector<Json> maps(const Json& v);
// The amount read as a number: a number as it is, a text parsed; absent for null or a text that is no number.
std::optional<double> number(const Json& v);
// "Collections availability is missing" or "Available collections amount is missing".
void checkAmount(const Json& m);

// An accepted reply, with each customer's receipt shares in the order of his row's voucher_guids. The rows
// and shares are the reply's own members, held by address: the object moves but is never copied.
class CollectionsReply {
 public:
  CollectionsReply() = default;
  CollectionsReply(CollectionsReply&&) = default;
  CollectionsReply& operator=(CollectionsReply&&) = default;
  CollectionsReply(const CollectionsReply&) = delete;
  CollectionsReply& operator=(const CollectionsReply&) = delete;

  // Throws FormatError unless the reply answers the period.
  static CollectionsReply validate(Json reply, const Period& asked);

  const Json& reply() const { return reply_; }
  const Json& answer() const;
  const std::vector<const Json*>& rows() const { return rows_; }
  // The last export row of the ledger, or nullptr.
  const Json* row(const QString& ledgerGuid) const;
  // The ledger's receipt shares; another ledger's share of the same voucher is not among them.
  const std::vector<const Json*>& receipts(const QString& ledgerGuid) const;

 private:
  Json reply_;
  std::vector<const Json*> rows_;
  QHash<QString, std::vector<const Json*>> receipts_;
  QHash<QString, qsizetype> lastRow_;
};

// The screen's read: one period at a time, only the newest load counting, the chosen customer found again
// by ledger in every new reply (or kept as a substitute row when the new period has none of his).
class CollectionsRead {
 public:
  // Without a route the cloud client carries the call. `changed` runs once per state change.
  CollectionsRead(QString companyGuid, QString fromDate, QString toDate, CallRoutePtr rpc = nullptr,
                  std::function<void()> changed = {});
  ~CollectionsRead();
  CollectionsRead(const CollectionsRead&) = delete;
  CollectionsRead& operator=(const CollectionsRead&) = delete;

  QCoro::Task<> load();
  // A new period: loads unless it is the one held.
  QCoro::Task<> setPeriod(QString fromDate, QString toDate);
  void choose(const QString& ledgerGuid);
  // Whether the back gesture may leave the screen; when a customer is open it closes him instead.
  bool back();
  void dispose();

  const std::optional<CollectionsReply>& reply() const { return reply_; }
  const std::optional<Json>& customer() const { return customer_; }
  bool loading() const { return loading_; }
  bool failed() const { return failed_; }
  bool customerMissing() const { return customerMissing_; }
  QString error() const { return error_; }
  QString fromDate() const { return period_.fromDate; }
  QString toDate() const { return period_.toDate; }
  int customersShown = 5, receiptsShown = 5;

 private:
  void notify() const;

  Period period_;
  CallRoutePtr rpc_;
  std::function<void()> changed_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::optional<CollectionsReply> reply_;
  std::optional<Json> customer_;
  bool loading_ = false, failed_ = false, customerMissing_ = false;
  QString error_;
  quint64 token_ = 0;
};

}  // namespace collections_reply
