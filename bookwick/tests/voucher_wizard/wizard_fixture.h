#pragma once
// A wizard state over scripted masters: the company, its voucher types, groups and ledgers as the cloud
// sends them, and a dialog host whose pick sheets are answered by the test.
#include "core/errors.h"
#include "models/user.h"
#include "models/voucher_masters.h"
#include "screens/mobile/mobile_add_voucher_wizard_screen.h"
#include "screens/mobile/wizard_pick_list.h"
#include "tests/support/test_support.h"
#include "tests/support/scripted_dialogs.h"
#include "kits/base/message_helper.h"

#include <nlohmann/json.hpp>

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QLocale>
#include <atomic>
#include <gtest/gtest.h>
#include <qcoro/qcorotimer.h>

namespace wizard_fixture {

inline bool waitFor(const std::function<bool()>& done, int ms = 5000) {
  return testing_support::pumpUntil(done, std::chrono::milliseconds(ms));
}

// The signed-in user Asha (asha@example.in) with this id, as the secure store keeps her.
inline QString userRecord(std::int64_t id) {
  User u;
  u.userId = id;
  u.email = QStringLiteral("asha@example.in");
  u.fullName = QStringLiteral("Asha");
  u.createdAt = QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
  return QString::fromStdString(u.toJson().dump());
}

inline Json group(const char* guid, const char* name, const char* reserved = nullptr, const char* parent = nullptr) {
  Json g = {{"group_guid", guid}, {"name", name}};
  if (reserved) g["reserved_name"] = reserved;
  if (parent) g["parent_guid"] = parent;
  return g;
}

inline Json ledger(const char* guid, const char* name, const char* parentName, const char* parentGuid,
                   bool billWise = false) {
  return {{"ledger_guid", guid}, {"name", name}, {"parent", parentName}, {"parent_guid", parentGuid},
          {"is_billwise_on", billWise ? 1 : 0}};
}

inline Json voucherType(const char* guid, const char* name, const char* numbering = nullptr) {
  Json t = {{"voucher_type_guid", guid}, {"name", name}, {"reserved_name", name}};
  if (numbering) t["numbering_method"] = numbering;
  return t;
}

// A small trading company: a sales, a purchase, a payment, a receipt and a journal type; cash, a bank, a
// customer (bill-wise), a supplier, two sales ledgers' worth of groups, taxes and a round-off ledger.
inline VoucherMasters smallMasters() {
  VoucherMasters m;
  m.company = {{"company_name", "Asha Traders"}, {"state", "Maharashtra"}, {"gstin", "27AAAAA0000A1Z5"}};
  m.voucherTypes = Json::array({voucherType("vt-s", "Sales"), voucherType("vt-p", "Purchase"),
                                voucherType("vt-pay", "Payment"), voucherType("vt-rec", "Receipt"),
                                voucherType("vt-j", "Journal", "Manual")});
  m.groups = Json::array({group("g-cash", "Cash-in-Hand", "Cash-in-Hand"),
                          group("g-bank", "Bank Accounts", "Bank Accounts"),
                          group("g-debtors", "Sundry Debtors", "Sundry Debtors"),
                          group("g-creditors", "Sundry Creditors", "Sundry Creditors"),
                          group("g-sales", "Sales Accounts", "Sales Accounts"),
                          group("g-duties", "Duties & Taxes", "Duties & Taxes"),
                          group("g-indirect", "Indirect Expenses", "Indirect Expenses")});
  m.ledgers = Json::array({ledger("l-cash", "Cash", "Cash-in-Hand", "g-cash"),
                           ledger("l-bank", "HDFC Bank", "Bank Accounts", "g-bank"),
                           ledger("l-cust", "Mehta Stores", "Sundry Debtors", "g-debtors", true),
                           ledger("l-supp", "Kiran Supplies", "Sundry Creditors", "g-creditors", true),
                           ledger("l-sales", "Sales A/c", "Sales Accounts", "g-sales"),
                           ledger("l-cgst", "Output CGST 9%", "Duties & Taxes", "g-duties"),
                           ledger("l-sgst", "Output SGST 9%", "Duties & Taxes", "g-duties"),
                           ledger("l-round", "Round-off", "Indirect Expenses", "g-indirect"),
                           ledger("l-rent", "Shop Rent", "Indirect Expenses", "g-indirect")});
  return m;
}

inline Json stockItem(const char* guid, const char* name, const char* unit, const char* hsn, double cgst, double igst,
               double mrp = 0) {
  Json s = {{"stock_item_guid", guid}, {"name", name}, {"latest_cgst_rate", cgst}, {"latest_sgst_rate", cgst},
            {"latest_igst_rate", igst}, {"latest_mrp_rate", mrp}};
  if (unit) s["base_units"] = unit;
  if (hsn) s["latest_hsn_code"] = hsn;
  return s;
}

// The small company with stock: a pen (MRP 120), a laptop without a unit, a service-like item without HSN
// and at no IGST, and one godown; a purchase ledger and freight ledgers for the charges.
inline VoucherMasters invoiceMasters() {
  VoucherMasters m = smallMasters();
  m.stockItems = Json::array({stockItem("si-pen", "Gel Pen Blue", "Nos", "9608", 9, 18, 120),
                              stockItem("si-lap", "Laptop 14", nullptr, "8471", 9, 0),
                              stockItem("si-box", "Packing Box", "Nos", nullptr, 2.5, 5)});
  m.godowns = Json::array({{{"godown_guid", "gd-main"}, {"name", "Main Location"}}});
  m.groups.push_back(group("g-purch", "Purchase Accounts", "Purchase Accounts"));
  m.groups.push_back(group("g-dirinc", "Indirect Incomes", "Indirect Incomes"));
  m.ledgers.push_back(ledger("l-purch", "Purchase A/c", "Purchase Accounts", "g-purch"));
  m.ledgers.push_back(ledger("l-freight", "Freight Collected", "Indirect Incomes", "g-dirinc"));
  m.ledgers.push_back(ledger("l-igst", "Output IGST 18%", "Duties & Taxes", "g-duties"));
  Json cust = ledger("l-gst-cust", "Patel Agencies", "Sundry Debtors", "g-debtors");
  cust["gstin"] = "24AAACP1234F1Z5";
  cust["mailing_state"] = "Gujarat";
  cust["mailing_name"] = "Patel Agencies Pvt Ltd";
  cust["mailing_address"] = "[\"7 Ring Road\", \"Surat\"]";
  m.ledgers.push_back(cust);
  return m;
}

class WizardFixture;

// The wizard's outside calls: the fixture's script for the company, the user, the masters and the remote
// ids; for the rest what a test sets, else the program's own.
class ScriptedWizardServices final : public MobileVoucherWizardServices {
 public:
  explicit ScriptedWizardServices(WizardFixture& fixture) : fixture_(fixture) {}
  QCoro::Task<std::optional<QString>> selectedCompanyGuid() override;
  QCoro::Task<std::optional<QString>> storedUser() override;
  QCoro::Task<VoucherMasters> fetchMasters(QString) override;
  QString newRemoteId() override;
  QCoro::Task<std::optional<AccountMembership>> membership() override {
    return membershipIs ? membershipIs() : MobileVoucherWizardServices::membership();
  }
  QString restrictionMessage(QString action) override {
    return restrictionIs ? restrictionIs(action) : MobileVoucherWizardServices::restrictionMessage(action);
  }
  QCoro::Task<QString> enqueue(voucher_queue::PendingVoucher v) override {
    return enqueueIs ? enqueueIs(std::move(v)) : MobileVoucherWizardServices::enqueue(std::move(v));
  }
  CallRoutePtr understandRoute() const override { return understandRouteIs; }
  QCoro::Task<PromptQueueAcknowledgement> enqueuePromptBatch(QString guid,
                                                             std::vector<QueueApi::PromptDraft> drafts) override {
    return enqueuePromptBatchIs ? enqueuePromptBatchIs(std::move(guid), std::move(drafts))
                                : MobileVoucherWizardServices::enqueuePromptBatch(std::move(guid), std::move(drafts));
  }

  std::function<QCoro::Task<std::optional<AccountMembership>>()> membershipIs;
  std::function<QString(QString action)> restrictionIs;
  std::function<QCoro::Task<QString>(voucher_queue::PendingVoucher)> enqueueIs;
  CallRoutePtr understandRouteIs;
  std::function<QCoro::Task<PromptQueueAcknowledgement>(QString, std::vector<QueueApi::PromptDraft>)>
      enqueuePromptBatchIs;

 private:
  WizardFixture& fixture_;
};

class WizardFixture : public ::testing::Test {
 public:
  std::shared_ptr<ScriptedWizardServices> services = std::make_shared<ScriptedWizardServices>(*this);
  ScriptedDialogs dialogs;
  std::optional<QString> companyGuid = QStringLiteral("co-1");
  std::optional<QString> userText;
  VoucherMasters masters = smallMasters();
  // The next fetches fail with these, in order; then the masters come.
  QList<std::function<void()>> failures;
  int fetches = 0;
  int fetchDelayMs = 0;
  std::atomic<int> remoteIds{0};
  // What each opened pick sheet listed, and the item to answer with (none: dismissed).
  QList<QStringList> sheetMains, sheetSeconds;
  QStringList sheetTitles;
  std::function<std::optional<int>(const WizardPickList&)> pick = [](const WizardPickList&) { return std::nullopt; };

  WizardFixture() {
    MessageHelper::instance().clear();
    dialogs.answerDialog = [this](const ModalRequest& request) -> std::optional<QVariant> {
      QObject sheet;
      sheet.setProperty("pickList", QVariant());
      if (request.prepare) request.prepare(&sheet);
      auto* list = sheet.property("pickList").value<WizardPickList*>();
      if (!list) return std::nullopt;
      QStringList mains, seconds;
      for (const auto& r : list->visibleRows()) {
        mains << r.main;
        seconds << r.second;
      }
      sheetTitles << list->title();
      sheetMains << mains;
      sheetSeconds << seconds;
      const std::optional<int> answer = pick(*list);
      if (!answer) return std::nullopt;
      return QVariant(*answer);
    };
  }

  // A wizard started over the script and loaded (or failed).
  std::unique_ptr<MobileAddVoucherWizardScreenState> started() {
    auto state = std::make_unique<MobileAddVoucherWizardScreenState>();
    state->setServices(services);
    state->setDialogs(&dialogs);
    state->start();
    EXPECT_TRUE(waitFor([&] { return !state->loading(); }));
    return state;
  }
  // Picks the item whose main line is `main` in the next sheet.
  void pickMain(const QString& main) {
    pick = [main](const WizardPickList& list) -> std::optional<int> {
      for (const auto& r : list.visibleRows())
        if (r.main == main) return r.index;
      return std::nullopt;
    };
  }
  QStringList messages() const {
    QStringList out;
    for (const auto& n : MessageHelper::instance().queue()) out << n.message;
    return out;
  }
  static void applyType(MobileAddVoucherWizardScreenState& s, const QString& name) {
    for (const auto& t : s.draft().voucherTypes)
      if (t.name == name) return s.applyVoucherType(t);
    ADD_FAILURE() << "no type " << name.toStdString();
  }
};

inline QCoro::Task<std::optional<QString>> ScriptedWizardServices::selectedCompanyGuid() {
  co_return std::optional<QString>(fixture_.companyGuid);
}

inline QCoro::Task<std::optional<QString>> ScriptedWizardServices::storedUser() {
  co_return std::optional<QString>(fixture_.userText);
}

inline QCoro::Task<VoucherMasters> ScriptedWizardServices::fetchMasters(QString) {
  // Held in the frame: the services may go while the fetch sleeps.
  WizardFixture& f = fixture_;
  ++f.fetches;
  if (f.fetchDelayMs > 0) co_await QCoro::sleepFor(std::chrono::milliseconds(f.fetchDelayMs));
  if (!f.failures.isEmpty()) f.failures.takeFirst()();
  co_return VoucherMasters(f.masters);
}

inline QString ScriptedWizardServices::newRemoteId() { return QStringLiteral("remote-%1").arg(++fixture_.remoteIds); }

}  // namespace wizard_fixture
