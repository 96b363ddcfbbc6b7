#pragma once
// One sales bill (a sales voucher, a credit note or a debit note) read with "getFinalSalesBillSnapshot":
// which bill and period (the scope), the call, and the strict check of a reply against its scope.
#include "core/call_route.h"
#include "core/json.h"

#include <QDate>
#include <QMetaType>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

struct SalesBillSnapshotScope {
  QString companyGuid;
  QString voucherGuid;
  QDate fromDate;
  QDate toDate;

  // What the reply must echo: company_guid, voucher_guid, from_date and to_date (yyyyMMdd).
  Json selections() const;
  bool sameAs(const SalesBillSnapshotScope& other) const;
};

// yyyyMMdd of a calendar day (the year unpadded).
QString salesBillYmd(const QDate& day);

class SalesBillSnapshotApi {
 public:
  // The call route the API sends through (a screen's own call, a question API, the drill-down's).
  using Call = CallRoutePtr;

  static constexpr int kDefaultItemLimit = 3;

  // Without a call the shared cloud client's rpc is used, looked up at each load.
  explicit SalesBillSnapshotApi(Call call = nullptr) : call_(std::move(call)) {}

  // The checked reply; fails with the call's own failure, a FormatError for a reply that is no object or
  // does not fit the scope.
  QCoro::Task<Json> load(SalesBillSnapshotScope scope, int itemLimit = kDefaultItemLimit) const;
  // Throws FormatError with the first failed check's sentence.
  static void validate(const Json& reply, const SalesBillSnapshotScope& scope);
  // The call's argument map, in its order.
  static Json request(const SalesBillSnapshotScope& scope, int itemLimit);

  const Call& call() const { return call_; }

 private:
  Call call_;
};

// What the page reads a bill with: given a scope and an item limit, the checked reply. A loader is a route
// too: the page starts afresh only for another loader, not for a copy of the same one.
class SalesBillSource {
 public:
  SalesBillSource() = default;
  virtual ~SalesBillSource() = default;
  SalesBillSource(const SalesBillSource&) = delete;
  SalesBillSource& operator=(const SalesBillSource&) = delete;

  virtual QCoro::Task<Json> load(SalesBillSnapshotScope scope, int itemLimit) const = 0;
};
using SalesBillLoader = std::shared_ptr<const SalesBillSource>;
Q_DECLARE_METATYPE(SalesBillLoader)
// The loader over an API's load.
SalesBillLoader salesBillLoaderOver(SalesBillSnapshotApi api);

class FinalQuestionApi;
// The question drills' read of a bill: a SalesBillSnapshotApi whose route is the question API itself.
QCoro::Task<Json> salesBillSnapshot(std::shared_ptr<const FinalQuestionApi> api, SalesBillSnapshotScope scope,
                                    int itemLimit = SalesBillSnapshotApi::kDefaultItemLimit);
// The page's loader over a question API.
SalesBillLoader salesBillLoaderOver(std::shared_ptr<const FinalQuestionApi> api);

// The navigator's properties that open the sales-bill page (ScreenIds::salesBillSnapshot) on a scope, a
// company name and, optionally, a loader.
QVariantMap salesBillSnapshotProperties(const SalesBillSnapshotScope& scope, const QString& companyName,
                                        const SalesBillLoader& loader = nullptr);
