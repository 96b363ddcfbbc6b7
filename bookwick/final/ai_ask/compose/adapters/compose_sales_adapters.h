#pragma once
// The sales group of the compose registry: twelve adapters over item sales (the catalogue's item questions),
// the sales dashboard's item and Sales-ledger lists, the customer sales directory and one customer's
// months, with the readers each reply goes through. Every reader checks the reply against its request and
// throws FormatError at the first mismatch; a request without the name it needs throws ArgumentError.
#include "ai_ask/compose/compose_adapter.h"
#include "core/call_route.h"
#include "core/json.h"

#include <QList>
#include <QStringList>
#include <optional>
#include <vector>

namespace compose {

QList<ComposeAdapter> composeSalesAdapters(CallRoutePtr rpc);

// The catalogue's item answers: the answer map and the presentation's basis line, when it has one.
ComposeRead composeReadFromItemsTopByValue(const ComposeRequest& request, const Json& answer,
                                           const std::optional<QString>& basisLine = std::nullopt);
ComposeRead composeReadFromItemsReturns(const ComposeRequest& request, const Json& answer,
                                        const std::optional<QString>& basisLine = std::nullopt);
ComposeRead composeReadFromItemsAverageRate(const ComposeRequest& request, const Json& answer,
                                            const std::optional<QString>& basisLine = std::nullopt);
ComposeRead composeReadFromItemsOverTime(const ComposeRequest& request, const Json& answer,
                                         const std::optional<QString>& basisLine = std::nullopt);
ComposeRead composeReadFromItemsByState(const ComposeRequest& request, const Json& answer,
                                        const std::optional<QString>& basisLine = std::nullopt);
ComposeRead composeReadFromItemsTopForCustomer(const ComposeRequest& request, const Json& answer,
                                               const std::optional<QString>& basisLine = std::nullopt);

// The sales dashboard's contribution page, its item section or its Sales-ledger section.
ComposeRead composeReadFromSalesDashboardItems(const ComposeRequest& request, const Json& reply);
ComposeRead composeReadFromSalesDashboardLedgers(const ComposeRequest& request, const Json& reply);

// The customer sales directory: pages merged in order, then read for one measure.
// Taken by value: the rows are moved into the merged page, not copied.
Json composeMergeCustomerDirectoryPages(std::vector<Json> pages);
ComposeRead composeReadFromCustomerSalesDirectory(const ComposeRequest& request, const Json& merged,
                                                  const QString& measure, const QString& label, const QString& id,
                                                  bool namesComparison);

// The six-digit months wholly inside two yyyyMMdd dates, in calendar order.
QStringList composeWholeMonthsIn(const QString& fromYmd, const QString& toYmd);
// One customer's monthly net sales ("S9"), whole months only.
ComposeRead composeReadFromCustomerMonthly(const ComposeRequest& request, const Json& reply);

}  // namespace compose
