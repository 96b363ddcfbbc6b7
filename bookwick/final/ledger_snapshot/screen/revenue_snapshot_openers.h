#pragma once
// The openers of the sales and purchase pages: a picked ledger or root group opens its snapshot page (the one
// period service made here serves the page, its member pages, its entries page and its statement); the
// group without a pick is looked up in the company's ledger directory first; the group's entries page opens
// from the group snapshot. One implementation over the side table; the named functions only pick it.
#include "final/ledger_snapshot/revenue_ledger_api.h"
#include "final_records/final_home_search_row.h"
#include "kits/final_shared/final_date_api.h"

#include <QPointer>
#include <QVariant>
#include <memory>
#include <qcoro/qcorotask.h>

class Navigator;

// The row checks of a picked entity: FormatError "Choose a sales ledger or the Sales Accounts group." (purchase
// likewise) for an empty company or entity GUID, or a row that is not the side's ledger or group.
void checkRevenueRow(const RevenueSide& side, const FinalHomeSearchRow& row);
// The directory's one root group row as a picked group: the side's sentences for a reply without rows, a row
// of another company, group or root, and for no root group row or two.
FinalHomeSearchRow revenueRootGroupRow(const RevenueSide& side, const Json& directory, const QString& companyGuid);

// Completes when the pushed page closes.
QCoro::Task<QVariant> openFinalRevenueSnapshot(Navigator& navigator, std::shared_ptr<const RevenueLedgerApi> api,
                                               QString companyName, FinalHomeSearchRow row, QString fromDate, QString toDate);
// Opens nothing (and completes at once) when `context` was given and is gone once the directory answers.
QCoro::Task<QVariant> openFinalRevenueGroupSnapshot(Navigator& navigator, std::shared_ptr<const RevenueLedgerApi> api,
                                                    QString companyGuid, QString companyName, QString fromDate,
                                                    QString toDate, QPointer<QObject> context = {}, bool watchContext = false);
QCoro::Task<QVariant> openFinalRevenueGroupLedger(Navigator& navigator, const RevenueSide& side, QString companyName,
                                                  std::shared_ptr<FinalDateApi> dateApi, QString groupName, CallRoutePtr rpc,
                                                  RevenueGroupScope scope);

inline QCoro::Task<QVariant> openFinalSalesSnapshot(Navigator& n, std::shared_ptr<const SalesLedgerApi> api, QString companyName,
                                                    FinalHomeSearchRow row, QString from, QString to) {
  return openFinalRevenueSnapshot(n, std::move(api), std::move(companyName), std::move(row), std::move(from), std::move(to));
}
inline QCoro::Task<QVariant> openFinalPurchaseSnapshot(Navigator& n, std::shared_ptr<const PurchaseLedgerApi> api,
                                                       QString companyName, FinalHomeSearchRow row, QString from, QString to) {
  return openFinalRevenueSnapshot(n, std::move(api), std::move(companyName), std::move(row), std::move(from), std::move(to));
}
inline QCoro::Task<QVariant> openFinalSalesGroupSnapshot(Navigator& n, std::shared_ptr<const SalesLedgerApi> api,
                                                         QString companyGuid, QString companyName, QString from, QString to) {
  return openFinalRevenueGroupSnapshot(n, std::move(api), std::move(companyGuid), std::move(companyName), std::move(from),
                                       std::move(to));
}
inline QCoro::Task<QVariant> openFinalPurchaseGroupSnapshot(Navigator& n, std::shared_ptr<const PurchaseLedgerApi> api,
                                                            QString companyGuid, QString companyName, QString from, QString to) {
  return openFinalRevenueGroupSnapshot(n, std::move(api), std::move(companyGuid), std::move(companyName), std::move(from),
                                       std::move(to));
}
inline QCoro::Task<QVariant> openFinalSalesGroupLedger(Navigator& n, QString companyName, std::shared_ptr<FinalDateApi> dateApi,
                                                       QString groupName, CallRoutePtr rpc, SalesGroupScope scope) {
  return openFinalRevenueGroupLedger(n, kSalesSide, std::move(companyName), std::move(dateApi), std::move(groupName),
                                     std::move(rpc), std::move(scope));
}
inline QCoro::Task<QVariant> openFinalPurchaseGroupLedger(Navigator& n, QString companyName, std::shared_ptr<FinalDateApi> dateApi,
                                                          QString groupName, CallRoutePtr rpc, PurchaseGroupScope scope) {
  return openFinalRevenueGroupLedger(n, kPurchaseSide, std::move(companyName), std::move(dateApi), std::move(groupName),
                                     std::move(rpc), std::move(scope));
}

// The four ids' doors (salesLedgerSnapshot, salesGroupSnapshot and the purchase twins): the opener over what
// home search or a question gave (the group id without groupGuid looks the group up); a refusal is logged and
// shown as the registry's notice, never thrown out of the detached open.
QCoro::Task<QVariant> openRevenueSnapshotDoor(const RevenueSide& side, bool group, QVariantMap properties);
