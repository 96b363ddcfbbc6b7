#pragma once
// What the openers of the cash and bank answers hand a screen, read in one place: every opener (the
// question router, the home cards, the cash and bank page, the screens themselves) sends the same names.
//   companyGuid, companyName; asOn (yyyyMMdd) for a day's answer; reportId; call (a CallRoutePtr or a
//   FinalQuestionApi; none: the cloud); periodApi (true: the as-on picker asks the periods through the call).
#include "core/call_route.h"
#include "core/json.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <initializer_list>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class DialogHost;
struct FinalAsOnOptions;

namespace cash_bank_inputs {
inline constexpr const char* kCall = "call";

// The route a `call` value holds: a CallRoutePtr, a question API's own route, or none.
CallRoutePtr routeOf(const QVariant& call);
QString text(const QVariantMap& p, const char* key);
// A screen opened without its day or period (a walk through every screen) answers for today, or for the
// financial year to today (the India day of the injectable clock).
QString dayOr(const QString& ymd);
QString yearStartOr(const QString& ymd);
// The reply of "getFinalBusinessQuestion" with text parameters, through `route` or the cloud.
QCoro::Task<Json> businessQuestion(CallRoutePtr route, Json params);
// The About paragraphs of a reply (none without one)'s "field_info", one a field: its first non-null member of `keys`
// in text form ("" when none), or the field itself in text form when it is no map.
QStringList fieldInfoParagraphs(const Json* reply, std::initializer_list<const char*> keys);
}  // namespace cash_bank_inputs

// The as-on picker, as the screens open it; a test derives and picks a day.
class CashBankAsOnPicker {
 public:
  CashBankAsOnPicker() = default;
  virtual ~CashBankAsOnPicker() = default;
  CashBankAsOnPicker(const CashBankAsOnPicker&) = delete;
  CashBankAsOnPicker& operator=(const CashBankAsOnPicker&) = delete;

  // The day picked, none when dismissed; the periods through `route` when the opener asked for that.
  virtual QCoro::Task<std::optional<QString>> pick(DialogHost* host, QString date, bool periodsThroughCall, CallRoutePtr route);
};

using CashBankAsOnPickerPtr = std::shared_ptr<CashBankAsOnPicker>;
