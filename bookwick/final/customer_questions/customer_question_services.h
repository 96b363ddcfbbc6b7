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
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class DialogHost;

struct CustomerQuestionServices {
  // One day picked on the as-on picker (its periods through `route`); none when dismissed.
  std::function<QCoro::Task<std::optional<QString>>(DialogHost* host, QString date, QString title, CallRoutePtr route)>
      pickAsOn;
  // The answer's information sheet: basis line, answer, field notes, second line, title.
  std::function<QCoro::Task<void>(DialogHost* host, QString basis, Json fieldInfo, QString second, QString title)> information;
  // A page pushed by its screen id, completing with what it closes with.
  std::function<QCoro::Task<QVariant>(QString id, QVariantMap properties)> push;
  // A note dialog: title and text, with "Close".
  std::function<QCoro::Task<void>(DialogHost* host, QString title, QString text)> note;
  std::function<QCoro::Task<void>(QPointer<QObject> context, UniversalVoucherRequest request, VoucherDrilldownOptions options)>
      voucher;

  static CustomerQuestionServices defaults();
};

namespace customer_questions {
QString text(const QVariantMap& p, const char* key);
// A day the opener did not give: the India today of the injectable clock.
QString dayOr(const QString& ymd);
// "Date unavailable" unless the text is a yyyyMMdd or ISO day: then "5 Apr 2024" (default locale).
QString dayText(const QString& text);
}  // namespace customer_questions
