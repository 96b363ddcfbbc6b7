// The doors to the app's own screens.
#include "final/question_bank/question_destination_areas.h"
#include "final/question_bank/app_screen_doors.h"

using namespace Qt::StringLiterals;

namespace {

QCoro::Task<void> openAppGstBooksVsPortal(BuiltQuestionOpen& o) {
  const QString& k = o.key;
  BuiltQuestionArgs& a = o.args;
  const BuiltQuestionPush& push = o.push;
  AppDoorServices door = AppDoorServices::defaults();
  door.push = push;
  co_return co_await openAppScreenDoor(a.context, a.companyGuid, a.companyName, k, std::move(door));
}

}  // namespace

BuiltQuestionDestinationList appDoorQuestionDestinations() {
  return {
      {u"app_gst_books_vs_portal"_s, openAppGstBooksVsPortal},
      {u"app_add_voucher"_s, openAppGstBooksVsPortal},
  };
}
