#pragma once
// A wizard state over scripted masters: the company, its voucher types, groups and ledgers as the cloud
// sends them, and a dialog host whose pick sheets are answered by the test.
#include "core/errors.h"
#include "models/voucher_masters.h"
#include "screens/mobile/mobile_add_voucher_wizard_screen.h"
#include "screens/mobile/wizard_pick_list.h"
#include "tests/support/scripted_dialogs.h"
#include "kits/base/message_helper.h"

#include <nlohmann/json.hpp>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <atomic>
#include <gtest/gtest.h>
#include <qcoro/qcorotimer.h>

namespace wizard_fixture {

inline bool waitFor(const std::function<bool()>& done, int ms = 5000) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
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

class WizardFixture : public ::testing::Test {
 public:
  MobileVoucherWizardServices services;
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
    services.selectedCompanyGuid = [this]() -> QCoro::Task<std::optional<QString>> { co_return std::optional<QString>(companyGuid); };
    services.storedUser = [this]() -> QCoro::Task<std::optional<QString>> { co_return std::optional<QString>(userText); };
    services.fetchMasters = [this](QString) -> QCoro::Task<VoucherMasters> {
      ++fetches;
      if (fetchDelayMs > 0) co_await QCoro::sleepFor(std::chrono::milliseconds(fetchDelayMs));
      if (!failures.isEmpty()) failures.takeFirst()();
      co_return VoucherMasters(masters);
    };
    services.newRemoteId = [this] { return QStringLiteral("remote-%1").arg(++remoteIds); };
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

}  // namespace wizard_fixture
