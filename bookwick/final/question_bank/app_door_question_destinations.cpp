// The doors to the app's own screens.
#include "final/question_bank/question_destination_areas.h"
#include "final/question_bank/app_screen_doors.h"

using namespace Qt::StringLiterals;

namespace {

// The door's own reads, its page pushed through the router's pages.
class RoutedAppDoorServices final : public AppDoorServices {
 public:
  explicit RoutedAppDoorServices(BuiltQuestionPagesPtr pages) : pages_(std::move(pages)) {}
  // Only the push is overridden, so the stored company selection is still read by the base class
  // while the page opens through the router's pages.
  QCoro::Task<QVariant> push(QString id, QVariantMap properties) override {
    auto job = pages_->push(std::move(id), std::move(properties));
    co_return co_await std::move(job);
  }

 private:
  BuiltQuestionPagesPtr pages_;
};

QCoro::Task<void> openAppGstBooksVsPortal(BuiltQuestionOpen& o) {
  const QString& k = o.key;
  BuiltQuestionArgs& a = o.args;
  co_return co_await openAppScreenDoor(a.context, a.companyGuid, a.companyName, k, std::make_shared<RoutedAppDoorServices>(o.pages));
}

}  // namespace

// Both keys share one step, which passes the key on as the destination. A key added here must also
// be accepted by refuseUnknown, or opening it throws.
BuiltQuestionDestinationList appDoorQuestionDestinations() {
  return {
      {u"app_gst_books_vs_portal"_s, builtQuestionStep<openAppGstBooksVsPortal>()},
      {u"app_add_voucher"_s, builtQuestionStep<openAppGstBooksVsPortal>()},
  };
}
