/*
 * Gives the question screens one place for dialogs and navigation, and turns day values into text
 * for them. The service methods mostly hand their arguments on to shared helpers, and the dialog
 * host comes from the calling screen with each call.
 */
#include "final/customer_questions/customer_question_services.h"

#include "core/clock.h"
#include "kits/base/app_brightness.h"
#include "kits/base/dialog_host.h"
#include "kits/base/navigator.h"
#include "kits/final_shared/final_as_on_over_call.h"
#include "kits/final_shared/final_as_on_picker.h"
#include "kits/final_shared/final_date_api.h"
#include "kits/qb/qb_sheets.h"
#include "kits/report_theme/onb_theme.h"

#include <QColor>
#include <QDate>
#include <QLocale>
#include <memory>

QCoro::Task<std::optional<QString>> CustomerQuestionServices::pickAsOn(DialogHost* host, QString date, QString title,
                                                                       CallRoutePtr route) {
  // The periods come through the screen's own call, so a dashboard's remembered answers serve the picker too.
  FinalAsOnOptions options;
  options.title = std::move(title);
  return showFinalAsOnOverCall(host, std::move(date), std::move(options), true, std::move(route));
}

QCoro::Task<void> CustomerQuestionServices::information(DialogHost* host, QString basis, Json info, QString second,
                                                        QString title) {
  auto job = showQbInformation(host, basis, Json::object(), info, second, title);
  co_await std::move(job);
}

QCoro::Task<QVariant> CustomerQuestionServices::push(QString id, QVariantMap properties) {
  return Navigator::instance().push(std::move(id), std::move(properties));
}

QCoro::Task<void> CustomerQuestionServices::note(DialogHost* host, QString title, QString text) {
  // Without a host there is nowhere to show the note, so the call ends quietly and the caller
  // cannot tell this from a note that was closed.
  if (!host) co_return;
  ModalRequest request;
  request.view = QUrl(QStringLiteral("qrc:/Velmora/Final/CustomerQuestions/CustomerQuestionNote.qml"));
  request.properties = {{QStringLiteral("title"), title}, {QStringLiteral("text"), text}};
  auto job = host->open(std::move(request));
  co_await std::move(job);
}

QCoro::Task<void> CustomerQuestionServices::voucher(QPointer<QObject> context, UniversalVoucherRequest request,
                                                    VoucherDrilldownOptions options) {
  return openVoucherThroughDoor(std::move(context), std::move(request), std::move(options));
}

namespace customer_questions {

QString text(const QVariantMap& p, const char* key) { return p.value(QString::fromLatin1(key)).toString(); }

QString dayOr(const QString& ymd) {
  // Today is India's day, not the device's: at 20:00 UTC on 31 March it is already 1 April there,
  // so an empty day becomes one ending in 0401.
  return ymd.isEmpty() ? Clock::instance().indiaToday().toString(QStringLiteral("yyyyMMdd")) : ymd;
}

QString dayText(const QString& text) {
  QDate d = QDate::fromString(text, QStringLiteral("yyyyMMdd"));
  // Longer stamps are cut to their date part: 2025-04-01T09:30:00 is read as 2025-04-01 and shown
  // as 1 Apr 2025 in English. lastSale() compares the fallback text below, so it must not change
  // alone.
  if (!d.isValid()) d = QDate::fromString(text.left(10), Qt::ISODate);
  if (!d.isValid()) return QStringLiteral("Date unavailable");
  return QLocale().toString(d, QStringLiteral("d MMM yyyy"));
}

}  // namespace customer_questions
