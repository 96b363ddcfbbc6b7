// The phone's company selection against the cloud stand-in: whichever way a company comes to be selected
// on the phone (the list's first when signing in, a stale choice of another workspace replaced, a pick in
// the profile tab's sheet), every screen that reads the selection finds that company: the older reports,
// the voucher books and the manual and typed voucher entry.
#include "app_state/app_state.h"
#include "kits/base/app_info.h"
#include "models/voucher_masters.h"
#include "screens/analysis/profit_loss_screen_state.h"
#include "screens/analysis/report_view_screen_state.h"
#include "screens/analysis/voucher_list_screen_state.h"
#include "screens/mobile/mobile_add_voucher_wizard_screen.h"
#include "tests/phone_tabs/profile_tab_fixture.h"

namespace phone_selection_test {

using namespace Qt::StringLiterals;
using testing_support::run;

class PhoneSelection : public ProfileTabFixture {
 protected:
  PhoneSelection() {
    AppInfo::setPhone(true);
    AppState::setCompanies({});
    AppState::setSelectedCompany(std::nullopt);
  }
  ~PhoneSelection() override { AppInfo::setPhone(false); }

  // The analysis screens' own services, their cloud reads answered empty here and each company asked noted.
  // The program's own in its places, without the screen-view hook.
  class QuietAnalysis final : public AnalysisServices {
   public:
    void screenView(QString) override {}
  };
  AnalysisServicesPtr analysis() {
    auto s = std::make_shared<QuietAnalysis>();
    s->useProgramPlaces();
    s->route = makeCallRoute([this](QString name, Json params) -> QCoro::Task<Json> {
      asked << name + u' ' + QString::fromStdString(params.value("companyGuid", std::string()));
      if (name == u"getReportPeriods") co_return Json{{"periods", Json::array()}};
      if (name == u"getVouchersOfType") co_return Json{{"vouchers", Json::array()}};
      co_return Json::object();
    });
    return s;
  }

  QStringList asked;

  // Every reader of the selection, each as its screen reads it, finds `guid` named `name`.
  void everyReaderSees(const QString& guid, const QString& name) {
    SCOPED_TRACE(name.toStdString());
    EXPECT_EQ(run(SecureStorage::getSelectedCompanyGuid()).value_or(QString()).toStdString(), guid.toStdString());
    asked.clear();

    ProfitLossScreenState pnl;
    pnl.setServices(analysis());
    pnl.open({});
    EXPECT_TRUE(waitFor([&] { return asked.contains(u"getProfitLossDetailed "_s + guid); }))
        << "Profit & Loss asked: " << asked.join(u", "_s).toStdString();

    for (const char* report : {"balance_sheet", "trial_balance"}) {
      ReportViewScreenState sheet;
      sheet.setServices(analysis());
      asked.clear();
      sheet.open(QLatin1String(report));
      EXPECT_TRUE(waitFor([&] { return asked.contains(u"getReportPeriods "_s + guid); }))
          << report << " asked: " << asked.join(u", "_s).toStdString();
    }

    VoucherListScreenState book;
    book.setServices(analysis());
    asked.clear();
    book.open({{u"voucherKind"_s, u"Sales"_s}});
    EXPECT_TRUE(waitFor([&] { return !book.loading() && asked.contains(u"getVouchersOfType "_s + guid); }))
        << "voucher book asked: " << asked.join(u", "_s).toStdString();
    EXPECT_EQ(book.companyName().toStdString(), name.toStdString());

    // Manual entry and the typed prompt share the phone wizard's loading of the company's masters.
    QStringList mastersOf;
    // The company the wizard asks the masters of, noted.
    class NotedMastersServices final : public MobileVoucherWizardServices {
     public:
      explicit NotedMastersServices(QStringList& asked) : asked_(asked) {}
      QCoro::Task<VoucherMasters> fetchMasters(QString g) override {
        asked_ << g;
        co_return VoucherMasters{};
      }

     private:
      QStringList& asked_;
    };
    MobileAddVoucherWizardScreenState wizard;
    wizard.setServices(std::make_shared<NotedMastersServices>(mastersOf));
    wizard.setShown(true);
    wizard.start();
    EXPECT_TRUE(waitFor([&] { return !wizard.loading(); }));
    EXPECT_NE(wizard.errorText().toStdString(), "No company selected. Pick a company first.");
    EXPECT_EQ(mastersOf.join(u", "_s).toStdString(), guid.toStdString());
  }
};

TEST_F(PhoneSelection, PhoneSelectionReachesEveryReader) {
  uploadCompany(u"7b1f0c3e-2a4d-4c8b-9e51-0a6d3f2b8c11"_s, u"First Traders"_s);
  uploadCompany(u"7b1f0c3e-2a4d-4c8b-9e51-0a6d3f2b8c22"_s, u"Second & Sons"_s);
  // Signing in on a new phone: nothing stored, or a choice left from a workspace this one does not list.
  struct Start {
    const char* what;
    QString stored;
  };
  for (const Start& start : {Start{"nothing stored", QString()}, Start{"another workspace's company", u"7b1f0c3e-2a4d-4c8b-9e51-0a6d3f2b8c33"_s}}) {
    SCOPED_TRACE(start.what);
    prefs.remove(u"selected_company_guid"_s);
    if (!start.stored.isEmpty()) prefs.setValue(u"selected_company_guid"_s, start.stored);
    AppState::setSelectedCompany(std::nullopt);
    auto tab = open();
    ASSERT_TRUE(AppState::selectedCompany().has_value());
    const QString shown = AppState::selectedCompany()->companyGuid;
    ASSERT_TRUE(shown == u"7b1f0c3e-2a4d-4c8b-9e51-0a6d3f2b8c11" || shown == u"7b1f0c3e-2a4d-4c8b-9e51-0a6d3f2b8c22") << shown.toStdString();
    EXPECT_EQ(tab->selectedGuid().toStdString(), shown.toStdString());
    everyReaderSees(shown, shown == u"7b1f0c3e-2a4d-4c8b-9e51-0a6d3f2b8c11" ? u"First Traders"_s : u"Second & Sons"_s);
  }

  // Choosing the other company in the profile tab's sheet moves every reader with it.
  auto tab = open();
  const QString other = tab->selectedGuid() == u"7b1f0c3e-2a4d-4c8b-9e51-0a6d3f2b8c11" ? u"7b1f0c3e-2a4d-4c8b-9e51-0a6d3f2b8c22"_s : u"7b1f0c3e-2a4d-4c8b-9e51-0a6d3f2b8c11"_s;
  dialogs.answerDialog = [&](const ModalRequest&) -> std::optional<QVariant> { return QVariant(other); };
  run(tab->showCompanyPicker());
  ASSERT_TRUE(waitFor([&] { return tab->selectedGuid() == other; }));
  EXPECT_EQ(AppState::selectedCompany()->companyGuid.toStdString(), other.toStdString());
  everyReaderSees(other, other == u"7b1f0c3e-2a4d-4c8b-9e51-0a6d3f2b8c11" ? u"First Traders"_s : u"Second & Sons"_s);
}

}  // namespace phone_selection_test
