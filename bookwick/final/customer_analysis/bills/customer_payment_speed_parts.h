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

inline std::optional<CustomerSnapshotScope> scopeFromMap(const Json& m) {
  for (const char* k : {"company_guid", "ledger_guid", "from_date", "to_date"})
    if (!payment_speed::clean(json::find(m, k))) return std::nullopt;
  return validScope(json::valueText(json::member(m, "company_guid")), json::valueText(json::member(m, "ledger_guid")), json::valueText(json::member(m, "from_date")),
                    json::valueText(json::member(m, "to_date")));
}

inline BillVoucherOpener openerFor(QPointer<ScreenState> view, QString companyName, QString companyGuid, QString ledgerGuid,
                             CallRoutePtr rpc, PaymentSpeedServices services) {
  BillVoucherOpener o;
  o.open = [view, companyName, companyGuid, ledgerGuid, rpc, services](Json record) -> QCoro::Task<void> {
    auto job = openPaymentSpeedVoucher(view, std::move(record), companyName, companyGuid, ledgerGuid, rpc, services);
    co_await std::move(job);
  };
  return o;
}

inline QVariantMap journeyProperties(const Json& bill, std::optional<Json> reference, const QString& companyName,
                              const QString& asOn, BillVoucherOpener onVoucher) {
  QVariantMap p{{u"bill"_qs, json::toQString(bill.dump())},
                {u"companyName"_qs, companyName},
                {u"asOn"_qs, asOn},
                {u"dueJourneyOnly"_qs, false},
                {u"onVoucher"_qs, QVariant::fromValue(onVoucher)}};
  if (reference) p.insert(u"selectedReference"_qs, json::toQString(reference->dump()));
  return p;
}

}  // namespace payment_speed_parts
