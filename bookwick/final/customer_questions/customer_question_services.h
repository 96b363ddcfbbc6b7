#pragma once
// What the ledger and customer question screens reach outside themselves: the as-on picker, the answer's
// information sheet, the pages they push and the voucher door. Tests give their own.
#include "core/call_route.h"
#include "core/json.h"
#include "kits/voucher_door/voucher_door.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class DialogHost;

// Each member's own body is the program's own; a test derives and overrides what it substitutes.
class CustomerQuestionServices {
 public:
  CustomerQuestionServices() = default;
  virtual ~CustomerQuestionServices() = default;
  CustomerQuestionServices(const CustomerQuestionServices&) = delete;
  CustomerQuestionServices& operator=(const CustomerQuestionServices&) = delete;

  // One day picked on the as-on picker (its periods through `route`); none when dismissed.
  virtual QCoro::Task<std::optional<QString>> pickAsOn(DialogHost* host, QString date, QString title,
                                                       CallRoutePtr route);
  // The answer's information sheet: basis line, answer, field notes, second line, title.
  virtual QCoro::Task<void> information(DialogHost* host, QString basis, Json fieldInfo, QString second, QString title);
  // A page pushed by its screen id, completing with what it closes with.
  virtual QCoro::Task<QVariant> push(QString id, QVariantMap properties);
  // A note dialog: title and text, with "Close".
  virtual QCoro::Task<void> note(DialogHost* host, QString title, QString text);
  virtual QCoro::Task<void> voucher(QPointer<QObject> context, UniversalVoucherRequest request,
                                    VoucherDrilldownOptions options);
};

using CustomerQuestionServicesPtr = std::shared_ptr<CustomerQuestionServices>;

namespace customer_questions {
QString text(const QVariantMap& p, const char* key);
// A day the opener did not give: the India today of the injectable clock.
QString dayOr(const QString& ymd);
// "Date unavailable" unless the text is a yyyyMMdd or ISO day: then "5 Apr 2024" (default locale).
QString dayText(const QString& text);
}  // namespace customer_questions
