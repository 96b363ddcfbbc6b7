// The wizard writes into Tally itself, and Tally writes into whichever open company bears the name it is
// given: a voucher goes only into the company of its own GUID, asked of the Tally stand-in just before.
#include "kits/base/message_helper.h"
#include "screens/home/add_voucher_wizard/add_voucher_wizard_screen_state.h"
#include "standins/sample_books/sample_books.h"
#include "standins/tally/tally_standin.h"
#include "tests/add_voucher_wizard/wizard_test_support.h"
#include "tests/support/cloud_client_stores.h"
#include "utils/app_config.h"

#include <gtest/gtest.h>

namespace wizard_write_target_test {

namespace sb = sample_books;
using namespace Qt::StringLiterals;

QString qs(const std::string& s) { return QString::fromStdString(s); }

// The small books in the Tally stand-in at the configured Tally address, and a journal of an expense against
// a creditor of its ledgers made in a wizard over masters naming its company, posted by the real writer and check.
class WizardWriteTarget : public ::testing::Test, protected CloudClientStores {
 protected:
  WizardWriteTarget() : tally(sb::generate(23, sb::Size::Small)) {
    clock.setNow(QDateTime(QDate(2025, 3, 20), QTime(6, 0), Qt::UTC));
    // Notices stay up while time stands still, so each can be read.
    clock.setAutoAdvance(false);
    EXPECT_TRUE(tally.start());
    prefs.setValue(AppConfig::kTallyUrlKey, tally.url());
    testing_support::run(AppConfig::load());
    original = tally.books();
    const sb::Ledger *expense = nullptr, *creditor = nullptr;
    for (const sb::Ledger& l : original.ledgers) {
      if (!expense && l.parent == "Indirect Expenses" && !l.isBillwiseOn) expense = &l;
      if (!creditor && l.parent == "Sundry Creditors") creditor = &l;
    }
    EXPECT_TRUE(expense && creditor);
    if (!expense || !creditor) return;
    const bool billWise = creditor->isBillwiseOn;
    script->companyGuid = qs(original.company.guid);
    script->masters = Json{
        {"company", {{"company_guid", original.company.guid}, {"company_name", original.company.name}}},
        {"voucher_types", Json::array({{{"voucher_type_guid", "vj"}, {"name", "Journal"}, {"reserved_name", "Journal"}}})},
        {"ledgers", Json::array({{{"ledger_guid", "exp"}, {"name", expense->name}, {"parent", expense->parent}},
                                 {{"ledger_guid", "party"}, {"name", creditor->name}, {"parent", creditor->parent},
                                  {"is_billwise_on", billWise ? 1 : 0}}})}};
    state = wizard_test::loaded(script);
    // The scripted masters, but the program's own company check and writer.
    class RealTallyServices final : public wizard_test::ScriptedWizardServices {
     public:
      using ScriptedWizardServices::ScriptedWizardServices;
      QCoro::Task<WriteTargetCheck> checkTallyCompany(TargetCompany target) override {
        return AddVoucherWizardServices::checkTallyCompany(std::move(target));
      }
    };
    state->setServices(std::make_shared<RealTallyServices>(script));
    QObject::connect(state.get(), &AddVoucherWizardScreenState::closeRequested, [this](bool posted) { closes << posted; });
    state->editDraft([billWise](voucher_draft::VoucherDraft& d) {
      d.voucherType = voucher_draft::bestVoucherTypeFor(d.voucherTypes, "Journal");
      d.voucherPrimary = QStringLiteral("Journal");
      d.entries[0].ledgerGuid = QStringLiteral("exp");
      d.entries[0].amountText = QStringLiteral("1250.75");
      d.entries[1].ledgerGuid = QStringLiteral("party");
      if (billWise) d.entries[1].billType = QStringLiteral("On Account");
      d.entries[1].amountText = QStringLiteral("1250.75");
      d.step = 2;
    });
  }
  ~WizardWriteTarget() override {
    MessageHelper::instance().clear();
    prefs.remove(AppConfig::kTallyUrlKey);
    testing_support::run(AppConfig::load());
  }

  // What one tap of Post shows.
  QString post() {
    MessageHelper::instance().clear();
    testing_support::run(state->postTask());
    return MessageHelper::instance().message();
  }
  int importsSent() const {
    int n = 0;
    for (const QByteArray& r : tally.requests()) n += r.contains("<IMPORTDATA>");
    return n;
  }
  int kept() const {
    int n = 0;
    for (const sb::Voucher& v : tally.books().vouchers) n += v.remoteId == state->remoteId().toStdString();
    return n;
  }

  tally_standin::TallyStandin tally;
  sb::Books original;
  std::shared_ptr<wizard_test::Script> script = std::make_shared<wizard_test::Script>();
  std::unique_ptr<AddVoucherWizardScreenState> state;
  QList<bool> closes;
};

TEST_F(WizardWriteTarget, WriteBackChecksTheCompanyGuidInTheWizard) {
  ASSERT_TRUE(state && state->ready());
  const QString name = qs(original.company.name);
  // Another company of the same name is what Tally has open.
  sb::Books namesake = original;
  namesake.company.guid = "5e1f2a9c-7b3d-4c8e-9a61-2f4b8d0c3e75";
  tally.replaceBooks(namesake);
  EXPECT_EQ(post(), u"The company open in Tally as \"%1\" is another company than this voucher's (its GUID differs), "
                    u"so nothing was written into it."_s.arg(name));
  EXPECT_EQ(importsSent(), 0) << "nothing was written into the other company";
  EXPECT_EQ(kept(), 0);
  EXPECT_TRUE(closes.isEmpty());
  EXPECT_FALSE(state->posting());
  EXPECT_EQ(state->draft().entries[0].amountText, u"1250.75"_s) << "the wizard keeps what was typed";

  // No company of that name open at all.
  tally.replaceBooks(original);
  ASSERT_TRUE(tally.closeCompany(name));
  EXPECT_EQ(post(), u"The company \"%1\" is not open in Tally, so nothing was written."_s.arg(name));
  EXPECT_EQ(importsSent(), 0);

  // Tally not answering at all.
  ASSERT_TRUE(tally.openCompany(name));
  const quint16 port = tally.port();
  tally.stop();
  EXPECT_EQ(post(), u"Couldn\u2019t reach Tally. Make sure Tally is open and try again."_s);
  EXPECT_TRUE(closes.isEmpty());

  // The voucher's own company open: it goes in, once.
  ASSERT_TRUE(tally.start(port));
  EXPECT_TRUE(post().startsWith(u"Posted to Tally."_s)) << MessageHelper::instance().message().toStdString();
  EXPECT_EQ(kept(), 1);
  EXPECT_EQ(closes, QList<bool>{true});
}

}  // namespace wizard_write_target_test
