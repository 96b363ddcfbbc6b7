#include "final/question_bank/profit/profit_inputs.h"

#include "core/clock.h"
#include "kits/base/message_helper.h"
#include "kits/base/navigator.h"
#include "kits/qb/final_question_api.h"
#include "kits/qb/question_call_route.h"
#include "kits/voucher_door/voucher_door.h"

#include <QDate>
#include <memory>

void ProfitServices::open(const QString& id, const QVariantMap& properties) { Navigator::instance().open(id, properties); }

void ProfitServices::snack(const QString& text) {
  MessageHelper::show(nullptr, MessageHelper::Kind::Error, text, std::chrono::milliseconds(4000));
}

QCoro::Task<void> ProfitServices::voucher(QPointer<QObject> context, UniversalVoucherRequest request, VoucherDrilldownOptions options) {
  auto job = openVoucherThroughDoor(std::move(context), std::move(request), std::move(options));
  co_await std::move(job);
}

namespace profit_inputs {

CallRoutePtr routeOf(const QVariant& call) { return routeOfCall(call); }

Inputs read(const QVariantMap& p) {
  const auto text = [&p](const char* key) { return p.value(QString::fromLatin1(key)).toString(); };
  Inputs in{text("companyGuid"), text("companyName"), text("fromYmd"), text("toYmd"), text("previousFromYmd"),
            text("previousToYmd"), text("wording"), routeOf(p.value(QStringLiteral("call")))};
  const QDate today = Clock::instance().indiaToday();
  if (in.toYmd.isEmpty()) in.toYmd = today.toString(QStringLiteral("yyyyMMdd"));
  if (in.fromYmd.isEmpty())
    in.fromYmd = QDate(today.month() >= 4 ? today.year() : today.year() - 1, 4, 1).toString(QStringLiteral("yyyyMMdd"));
  return in;
}

QVariantMap properties(const Inputs& in) {
  QVariantMap m{{QStringLiteral("companyGuid"), in.companyGuid}, {QStringLiteral("companyName"), in.companyName},
                {QStringLiteral("fromYmd"), in.fromYmd},         {QStringLiteral("toYmd"), in.toYmd},
                {QStringLiteral("wording"), in.wording}};
  if (!in.previousFromYmd.isEmpty()) m.insert(QStringLiteral("previousFromYmd"), in.previousFromYmd);
  if (!in.previousToYmd.isEmpty()) m.insert(QStringLiteral("previousToYmd"), in.previousToYmd);
  if (in.route) m.insert(QStringLiteral("call"), QVariant::fromValue(in.route));
  return m;
}

bool sameRead(const Inputs& a, const Inputs& b) {
  return a.companyGuid == b.companyGuid && a.fromYmd == b.fromYmd && a.toYmd == b.toYmd && a.route == b.route;
}

}  // namespace profit_inputs
