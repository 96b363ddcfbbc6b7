#pragma once
// What the stock pages share of their openers' inputs and of their texts: the call route an opener hands
// over (a route, or a question API's), the day of a badge, the large-text rule and the failure sentences.
#include "core/call_route.h"
#include "kits/final_shared/final_date_api.h"

#include <QString>
#include <QVariantMap>
#include <exception>
#include <optional>

namespace stock_screens {

// The route under "rpc", "call" or "api": a call route, or a question API's customer route; none for the cloud.
CallRoutePtr routeOf(const QVariantMap& properties);
// The first non-empty text among the keys (a page's QML hands on every property it declares, so an unset one
// arrives as "").
QString text(const QVariantMap& properties, std::initializer_list<const char*> keys);
// "5 Apr 2025" of 20250405: the day without its leading zero, the short month and the year; the text as it
// came when it is not a day.
QString shortDay(const QString& ymd);
// Large text: the scale makes 14-point text larger than 20 points.
bool largeText(double textScale);
// The page's sentence for a failed read: the server's own for a stock date the books cannot answer, else
// "Stock could not be loaded. Please retry.".
QString failureText(const std::exception& error);
inline const QString kFailure = QStringLiteral("Stock could not be loaded. Please retry.");
// A count with its noun: "1 item", "0 items", "12 items" (the count grouped the Indian way).
QString itemCount(double count, const QString& gap = QStringLiteral(" "));

// An opener that names no dates (a page opened by its id alone) gets the financial year to date: today in
// India as the last day, the 1st of April before it as the first.
void defaultPeriod(QString& fromYmd, QString& toYmd);
// The "Custom range" of two days an opener hands over.
FinalDateSelection customRange(const QString& fromYmd, const QString& toYmd);

// What an opener hands a page read for one company over a window: the window (the financial year to date
// when it names none) and the call route.
struct Opening {
  QString companyGuid, companyName, fromYmd, toYmd;
  CallRoutePtr route;
};
Opening openingOf(const QVariantMap& properties);

}  // namespace stock_screens
