// The two door pages: their texts by company and selection, and the page pushed with what the door works out.
#include "app_state/app_state.h"
#include "final/question_bank/app_screen_doors.h"
#include "screens/gst/gst_screen_ids.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "kits/base/app_info.h"
#include "screens/mobile/mobile_screen_ids.h"
#include "tests/support/qt_print.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace app_doors_test {

using namespace Qt::StringLiterals;
using testing_support::run;

const QString kGst = u"app_gst_books_vs_portal"_s;
const QString kVoucher = u"app_add_voucher"_s;

// The checks have an order. A sample company is refused at both doors, even when it is the
// selected one. After that the GST door works without a selection, while the voucher door needs
// the selected GUID to equal the asked company's.
TEST(AppDoorView, ByDestinationAndCase) {
  struct Row {
    QString destination;
    // Trimmed first, then used when 15 characters remain. With 14, with 16 or with none the plain
    // sentence is shown, and the door still has its action.
    std::optional<QString> gstin;
    bool sample;
    std::optional<QString> selected;
    QString lastLine;
    std::optional<QString> action;
  };
  const QString a3Plain =
      u"In GST Returns, choose the GST company, download 2A and 2B for the months you need if they are not there yet, then tap Books vs Portal."_s;
  const QString a3With =
      u"In GST Returns, choose the GST company with GSTIN 27AAAPL1234C1Z5, download 2A and 2B for the months you need if they are not there yet, then tap Books vs Portal."_s;
  const QString notSample = u"Not available for sample companies."_s;
  const QString b2 =
      u"For a payment, choose Payment as the voucher type on the first step. The voucher is written into Tally for Acme Traders."_s;
  const QString b3 = u"Add Voucher writes to the company selected in Velmora. Select Acme Traders first, then ask again."_s;
  const std::vector<Row> rows = {
      {kGst, u" 27AAAPL1234C1Z5 "_s, false, std::nullopt, a3With, u"Open GST Returns"_s},
      {kGst, u"27AAAPL1234C1Z"_s, false, std::nullopt, a3Plain, u"Open GST Returns"_s},    // 14 characters
      {kGst, u"27AAAPL1234C1Z55"_s, false, std::nullopt, a3Plain, u"Open GST Returns"_s},  // 16 characters
      {kGst, u""_s, false, u"co-1"_s, a3Plain, u"Open GST Returns"_s},
      {kGst, std::nullopt, false, std::nullopt, a3Plain, u"Open GST Returns"_s},
      {kGst, u"27AAAPL1234C1Z5"_s, true, u"co-1"_s, notSample, std::nullopt},
      {kVoucher, std::nullopt, false, u"co-1"_s, b2, u"Open Add Voucher"_s},
      {kVoucher, u"27AAAPL1234C1Z5"_s, false, u"co-2"_s, b3, std::nullopt},
      {kVoucher, std::nullopt, false, std::nullopt, b3, std::nullopt},
      {kVoucher, std::nullopt, true, u"co-1"_s, notSample, std::nullopt},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.destination.toStdString() + " " + r.gstin.value_or(u"-"_s).toStdString());
    const AppDoorView v = appDoorView(u"co-1"_s, u"Acme Traders"_s, r.destination, r.gstin, r.sample, r.selected);
    EXPECT_EQ(v.title, r.destination == kGst ? u"Books vs Portal"_s : u"Add a voucher"_s);
    ASSERT_FALSE(v.lines.isEmpty());
    EXPECT_EQ(v.lines.last(), r.lastLine);
    // A refusal takes the place of the last line and leaves the count alone: three lines for GST,
    // two for vouchers.
    EXPECT_EQ(v.lines.size(), r.destination == kGst ? 3 : 2);
    EXPECT_EQ(v.action, r.action);
  }
  // A destination that is neither door throws instead of giving a page without texts.
  EXPECT_THROW(appDoorView(u"co-1"_s, u"A"_s, u"app_other"_s, {}, false, {}), std::invalid_argument);
  EXPECT_EQ(appDoorTarget(kGst), u"gstReturns"_s);
  EXPECT_EQ(appDoorTarget(kVoucher), ScreenIds::addVoucherWizard);
  // The phone's own wizard on the phone, its GST door unchanged.
  AppInfo::setPhone(true);
  EXPECT_EQ(appDoorTarget(kVoucher), ScreenIds::mobileAddVoucherWizard);
  EXPECT_EQ(appDoorTarget(kGst), u"gstReturns"_s);
  // The phone flag is process-wide, so it is put back for the tests that follow.
  AppInfo::setPhone(false);
}

class AppDoorOpen : public testing::Test {
 protected:
  // The stored selection `stored` (unreadable when `storageFails`); the pages pushed kept on the fixture.
  class Scripted : public AppDoorServices {
   public:
    // Holds the fixture by reference, so the pushed pages can still be read after this object is
    // gone.
    Scripted(AppDoorOpen& f, std::optional<QString> stored, bool storageFails) : f_(f), stored_(std::move(stored)), fails_(storageFails) {}
    QCoro::Task<std::optional<QString>> storedSelectedCompanyGuid() override {
      // Thrown inside the coroutine, so the failure reaches the door at the point where it awaits
      // the stored selection.
      if (fails_) throw std::runtime_error("keychain locked");
      // A copy: co_return of the member itself would move it out.
      co_return std::optional<QString>(stored_);
    }
    QCoro::Task<QVariant> push(QString id, QVariantMap props) override {
      f_.pushed.push_back({id, props});
      co_return QVariant();
    }

   private:
    AppDoorOpen& f_;
    std::optional<QString> stored_;
    bool fails_;
  };
  AppDoorServicesPtr services(std::optional<QString> stored, bool storageFails = false) {
    return std::make_shared<Scripted>(*this, std::move(stored), storageFails);
  }

  std::unique_ptr<QObject> caller = std::make_unique<QObject>();
  std::vector<std::pair<QString, QVariantMap>> pushed;
};

TEST_F(AppDoorOpen, TheStoredSelectionDecidesTheVoucherButtonAndTheSelectedCompanyGivesTheGstin) {
  AppCompany selected;
  selected.companyGuid = u"co-1"_s;
  selected.companyName = u"Acme Traders"_s;
  selected.gsttin = u"27AAAPL1234C1Z5"_s;
  // Two sources are at work: this selected company gives the GSTIN, the stored selection gives the
  // voucher button. The first two doors differ in whether the store can be read, the last two in
  // which company is asked about.
  AppState::setSelectedCompany(selected);
  run(openAppScreenDoor(caller.get(), u"co-1"_s, u"Acme Traders"_s, kVoucher, services(u"co-1"_s)));
  run(openAppScreenDoor(caller.get(), u"co-1"_s, u"Acme Traders"_s, kVoucher, services(u"co-1"_s, true)));
  run(openAppScreenDoor(caller.get(), u"co-1"_s, u"Acme Traders"_s, kGst, services(std::nullopt)));
  run(openAppScreenDoor(caller.get(), u"co-2"_s, u"Other"_s, kGst, services(std::nullopt)));
  AppState::setSelectedCompany(std::nullopt);
  // Stops on a wrong count, since the checks below index into the list. Four pushes also show that
  // the unreadable store did not keep its page from opening.
  ASSERT_EQ(pushed.size(), 4u);
  for (const auto& p : pushed) EXPECT_EQ(p.first, ScreenIds::appScreenDoor);
  EXPECT_EQ(pushed[0].second.value(u"action"_s), u"Open Add Voucher"_s);
  EXPECT_FALSE(pushed[1].second.contains(u"action"_s)) << "an unreadable selection is no selection";
  EXPECT_TRUE(pushed[2].second.value(u"lines"_s).toStringList().last().contains(u" with GSTIN 27AAAPL1234C1Z5"_s));
  EXPECT_FALSE(pushed[3].second.value(u"lines"_s).toStringList().last().contains(u" with GSTIN "_s))
      << "another company's GSTIN is not this door's";
  EXPECT_EQ(pushed[2].second.value(u"target"_s), ScreenIds::gstReturns);

  caller.reset();
  // A null caller stands for the screen that is gone. The call ends without an error and the count
  // stays at four.
  run(openAppScreenDoor(nullptr, u"co-1"_s, u"Acme Traders"_s, kGst, services(std::nullopt)));
  EXPECT_EQ(pushed.size(), 4u) << "nothing over a calling screen that went away";
}

TEST(AppScreenDoorState, OpensWithItsView) {
  AppScreenDoorState state;
  // What properties() writes is what open() reads back, so the two must agree on their keys. With
  // no action given, hasAction() must be false.
  state.open(AppScreenDoorState::properties({u"Add a voucher"_s, {u"one"_s, u"two"_s}, std::nullopt}, ScreenIds::addVoucherWizard));
  EXPECT_EQ(state.title(), u"Add a voucher"_s);
  EXPECT_EQ(state.lines(), (QStringList{u"one"_s, u"two"_s}));
  EXPECT_FALSE(state.hasAction());
}

}  // namespace app_doors_test
