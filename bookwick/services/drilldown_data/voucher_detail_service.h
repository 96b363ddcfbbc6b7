#pragma once
// One voucher's detail: the getVoucherDetail call (fromDb) and the reading of its reply into a VoucherDetail
// (fromPayload), with the lenient value readers and the money and date texts every part of the reading uses.
#include "core/call_route.h"
#include "core/json.h"
#include "services/drilldown_data/voucher_detail_models.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

class VoucherDetailService {
 public:
  // The shared one reads through the shared cloud client.
  static VoucherDetailService& instance();
  // Without a route the shared cloud client's rpc is used, looked up at each call.
  explicit VoucherDetailService(CallRoutePtr call = nullptr) : call_(std::move(call)) {}

  // The voucher, or none when the cloud does not have it (code "voucher_not_found"); any other failure,
  // and the reply check's FormatError, go to the caller.
  QCoro::Task<std::optional<VoucherDetail>> fromDb(UniversalVoucherRequest request) const;
  // The call's arguments: companyGuid, voucherGuid.
  static Json params(const UniversalVoucherRequest& request);
  // None when the reply holds no voucher map; FormatError "Voucher reply changed its company or voucher."
  // when it echoes another company or voucher. Everything else in the reply is read leniently.
  static std::optional<VoucherDetail> fromPayload(const Json& data, const UniversalVoucherRequest& request);

  const CallRoutePtr& call() const { return call_; }

  // Value readers: they never fail; what cannot be read is empty, zero, none or "—".
  static QString s(const Json& v);   // "" for null; else the text form, trimmed (5.0 stays "5.0")
  static qint64 i(const Json& v);    // an integer as it is, else a plain integer text; else 0 (1.0 is 0)
  static double d(const Json& v);    // a number, else a decimal or exponent text; else 0 ("1,250.00" is 0)
  static bool unreadable(const Json& v);  // an amount that is there but is no finite number
  static QString clean(const Json& v);    // s() without control characters, trimmed
  static QString flatName(const QString& name);  // without line breaks, trimmed: the ledger masters' key
  static QString joinNonEmpty(const QStringList& texts, const QString& separator);
  static QString first(const QStringList& texts);
  static std::optional<QString> emptyNull(const QString& text);
  static QString digitsOf(const QString& text);

  // Dates (yyyyMMdd: eight digits).
  static QString digits8(const Json& v);  // the first eight digits when there are eight or more, else ""
  static QString dMY(const QString& text);  // 05-Apr-2025, or "—" for no real date from 1900 on
  static std::optional<qint64> daysBetween(const QString& a, const QString& b);  // b - a in days
  static QString addDays(const QString& ymd, qint64 days);
  static bool isFutureDated(const QString& text);  // after today's local date (the installed clock)
  static QString stamp(const Json& v);              // 05-Apr-2025 14:03 from an ISO 8601 text
  static QString auditTrail(const QString& updateStamp, const QString& createStamp);

  // Money: 12,34,567.89, (950.00) for a negative value, "—" for no finite value or one of 1e21 or more.
  static QString inr(double value);

  // Kinds: the reserved type behind a voucher's own type.
  static VoucherKind kindForReserved(const QString& name);
  // Walks the type chain from the voucher's type (at most ten steps); `decidedBy` gets the name that
  // decided the kind (the reserved name, else the voucher's own type name).
  static VoucherKind resolveKindFrom(const std::vector<const Json*>& voucherTypes, const QString& typeGuid,
                                     const QString& typeName, const std::function<void(const QString&)>& decidedBy);
  // The own type name when it says more than the kind's label; none otherwise.
  static std::optional<QString> customTypeNameFor(const QString& voucherType, VoucherKind kind);
  // "Receipt", "Payment", ... for a settling voucher's type name; the name itself when none fits.
  static QString baseKindWord(const QString& typeName);
  // "Read from the synced Tally books ... from the signed amounts."
  static QString sourceNoteFor(const QString& companyName);

 private:
  CallRoutePtr call_;
};
