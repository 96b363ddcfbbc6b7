/*
 * Turns loose maps into checked scopes and packs what voucher opening needs into one object that
 * other pages can hold. A scope map passes a blank check and then validate(), and comes out as a
 * scope or as nullopt, so callers test an optional instead of catching. openerFor bundles the
 * page's weak pointer, identity, route and services, and journeyProperties places that opener
 * among the properties of a journey page.
 */
#pragma once
// The payment speed page's helpers its files share: the log prefix, the scope read from a map, the voucher
// opener and the due-date journey's properties.
#include "final/customer_analysis/bills/customer_payment_speed_screen.h"
#include "final/customer_analysis/kit/customer_readers.h"
#include "core/reply_check.h"
#include <nlohmann/json.hpp>
#include <QPointer>
#include <QVariantMap>
#include <optional>

namespace payment_speed_parts {

inline const QString kPaymentSpeedLog = QStringLiteral("[PAYMENT SPEED] ");

inline std::optional<CustomerSnapshotScope> validScope(QString company, QString ledger, QString from, QString to) {
  CustomerSnapshotScope s{std::move(company), std::move(ledger), std::move(from), std::move(to), std::nullopt, std::nullopt};
  try {
    s.validate();
  } catch (const std::exception&) {
    return std::nullopt;
  }
  return s;
}

// All four keys must hold a usable value before a scope is tried, so a map with the two guids and
// from_date but no to_date gives nullopt. Other keys in the map are ignored.
inline std::optional<CustomerSnapshotScope> scopeFromMap(const Json& m) {
  for (const char* k : {"company_guid", "ledger_guid", "from_date", "to_date"})
    if (!payment_speed::clean(json::find(m, k))) return std::nullopt;
  return validScope(json::valueText(json::member(m, "company_guid")), json::valueText(json::member(m, "ledger_guid")), json::valueText(json::member(m, "from_date")),
                    json::valueText(json::member(m, "to_date")));
}

// A payment speed page's voucher opening through openPaymentSpeedVoucher, for the bill pages it opens.
class PaymentSpeedVoucherOpening final : public BillVoucherOpening {
 public:
  PaymentSpeedVoucherOpening(QPointer<ScreenState> view, QString companyName, QString companyGuid, QString ledgerGuid,
                             CallRoutePtr rpc, PaymentSpeedServicesPtr services)
      : view_(std::move(view)),
        companyName_(std::move(companyName)),
        companyGuid_(std::move(companyGuid)),
        ledgerGuid_(std::move(ledgerGuid)),
        rpc_(std::move(rpc)),
        services_(std::move(services)) {}
  // Being const, it copies the stored values into the call, so one opener can serve several
  // vouchers.
  QCoro::Task<void> open(Json record) const override {
    return openPaymentSpeedVoucher(view_, std::move(record), companyName_, companyGuid_, ledgerGuid_, rpc_, services_);
  }

 private:
  // Held weakly because the opener travels to other pages and may outlive this one;
  // openPaymentSpeedVoucher tests it after its own wait.
  QPointer<ScreenState> view_;
  QString companyName_, companyGuid_, ledgerGuid_;
  CallRoutePtr rpc_;
  PaymentSpeedServicesPtr services_;
};

inline BillVoucherOpener openerFor(QPointer<ScreenState> view, QString companyName, QString companyGuid,
                                   QString ledgerGuid, CallRoutePtr rpc, PaymentSpeedServicesPtr services) {
  return {std::make_shared<const PaymentSpeedVoucherOpening>(std::move(view), std::move(companyName),
                                                             std::move(companyGuid), std::move(ledgerGuid),
                                                             std::move(rpc), std::move(services))};
}

inline QVariantMap journeyProperties(const Json& bill, std::optional<Json> reference, const QString& companyName,
                              const QString& asOn, BillVoucherOpener onVoucher) {
  // The bill travels as JSON text, not as a Json value.
  QVariantMap p{{u"bill"_qs, json::toQString(bill.dump())},
                {u"companyName"_qs, companyName},
                {u"asOn"_qs, asOn},
                {u"dueJourneyOnly"_qs, false},
                {u"voucherOpener"_qs, QVariant::fromValue(onVoucher)}};
  // The key is left out entirely when there is no reference, so a reader can tell none from an
  // empty one.
  if (reference) p.insert(u"selectedReference"_qs, json::toQString(reference->dump()));
  return p;
}

}  // namespace payment_speed_parts
