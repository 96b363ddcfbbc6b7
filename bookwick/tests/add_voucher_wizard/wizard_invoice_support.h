/*
 * Supplies the input data and the scripted user for tests of the invoice steps. The JSON masters
 * go into a Script, which the loading helper turns into a wizard state, so a test can work on that
 * state without building books of its own. Search sheets are answered through the dialog host's
 * callback, which reads its instructions from a struct the test holds and writes back what it saw.
 * A test therefore sets the query and pick before opening a sheet, and reads the title, rows and
 * count afterwards.
 */
#pragma once
// Books for the invoice steps (parties of several kinds, stock with HSN codes, two godowns) and a dialog host
// that answers each search sheet by a typed query and a tapped label.
#include "screens/home/add_voucher_wizard/wizard_search_sheet.h"
#include "tests/add_voucher_wizard/wizard_test_support.h"
#include "tests/support/scripted_dialogs.h"

#include <gtest/gtest.h>
#include <memory>

namespace wizard_test {

// The company is in Maharashtra and no ledger here has that mailing state: Ravi Traders is in
// Karnataka, Kiran Supplies in Gujarat, and Walk-in Buyer has none. Per item the CGST and SGST
// rates add up to the IGST rate, as 2.5 + 2.5 = 5 for rice and 9 + 9 = 18 for the tumbler; keep
// that when changing a rate.
inline Json invoiceBooks() {
  return Json::parse(R"({
    "company": {"company_name": "Velmora Traders", "state": "Maharashtra"},
    "voucher_types": [{"voucher_type_guid": "vs", "name": "GST Tax Invoice", "reserved_name": "Sales"},
                      {"voucher_type_guid": "vp", "name": "GST Purchase", "reserved_name": "Purchase"},
                      {"voucher_type_guid": "vr", "name": "Cash Receipt", "reserved_name": "Receipt"},
                      {"voucher_type_guid": "vy", "name": "Cash Payment", "reserved_name": "Payment"}],
    "ledgers": [
      {"ledger_guid": "p1", "name": "Ravi Traders", "parent": "Sundry Debtors", "is_billwise_on": 1,
       "gstin": "29ABCDE1234F1Z5", "mailing_name": "Ravi Traders Pvt Ltd", "mailing_address": "12 MG Road",
       "mailing_state": "Karnataka", "mailing_country": "India", "gst_registration_type": "Composition"},
      {"ledger_guid": "p2", "name": "Walk-in Buyer", "parent": "Sundry Debtors"},
      {"ledger_guid": "p3", "name": "Acme Exports", "parent": "Sundry Debtors", "is_billwise_on": 1,
       "mailing_state": "Bagmati", "mailing_country": "Nepal"},
      {"ledger_guid": "p4", "name": "Kiran Supplies", "parent": "Sundry Creditors", "is_billwise_on": 1,
       "mailing_state": "Gujarat"},
      {"ledger_guid": "s1", "name": "Local Sales", "parent": "Sales Accounts"},
      {"ledger_guid": "s2", "name": "Local Purchases", "parent": "Purchase Accounts"},
      {"ledger_guid": "t1", "name": "Output CGST 9%", "parent": "Duties & Taxes"},
      {"ledger_guid": "t2", "name": "Output SGST 9%", "parent": "Duties & Taxes"},
      {"ledger_guid": "t3", "name": "Output IGST", "parent": "Duties & Taxes"},
      {"ledger_guid": "f1", "name": "Freight Collected", "parent": "Indirect Incomes"},
      {"ledger_guid": "f2", "name": "Freight Paid", "parent": "Indirect Expenses"},
      {"ledger_guid": "c1", "name": "Cash", "parent": "Cash-in-Hand"}
    ],
    "stock_items": [
      {"stock_item_guid": "i1", "name": "Basmati Rice", "base_units": "kg", "latest_hsn_code": "10063020",
       "latest_cgst_rate": 2.5, "latest_sgst_rate": 2.5, "latest_igst_rate": 5, "latest_mrp_rate": 125},
      {"stock_item_guid": "i2", "name": "Steel Tumbler", "base_units": "pcs", "latest_hsn_code": "7323",
       "latest_cgst_rate": 9, "latest_sgst_rate": 9, "latest_igst_rate": 18},
      {"stock_item_guid": "i3", "name": "Brown Rice", "base_units": "kg", "latest_hsn_code": "10062000",
       "latest_cgst_rate": 2.5, "latest_sgst_rate": 2.5, "latest_igst_rate": 5}
    ],
    "godowns": [{"godown_guid": "g1", "name": "Main Location"}, {"godown_guid": "g2", "name": "Bhiwandi"}]
  })");
}

// Answers each sheet: types `query`, taps the row labelled `pick` (none closes it); remembers what it listed.
struct SheetAnswers {
  QString query;
  // Compared with the row's label alone, exactly and with case, so a subtitle must not be
  // included.
  std::optional<QString> pick;
  QString title;
  QStringList rows;
  // Adds up over sheets, while the title and rows hold only the latest one.
  int opened = 0;
};

// The callback keeps a reference to `script`, so it must outlive the callback's use by the host. A
// dialog whose model is not a search sheet gets nullopt and leaves `script` untouched.
inline void answerSheets(ScriptedDialogs& host, SheetAnswers& script) {
  host.answerDialog = [&script](const ModalRequest& r) -> std::optional<QVariant> {
    auto* sheet = qobject_cast<WizardSearchSheet*>(r.properties.value("model").value<QObject*>());
    if (!sheet) return std::nullopt;
    ++script.opened;
    script.title = sheet->title();
    sheet->setQuery(script.query);
    script.rows.clear();
    int index = -1;
    for (const SheetRow& row : sheet->listedRows()) {
      script.rows << (row.subtitle.isEmpty() ? row.label : row.label + " / " + row.subtitle);
      if (script.pick && row.label == *script.pick) index = row.index;
    }
    // This is the row's own index, not its position in the filtered list. It stays -1 when nothing
    // was to be picked or no label matched; with duplicate labels the last one wins.
    return QVariant(index);
  };
}

inline voucher_draft::LedgerRow ledgerNamed(const AddVoucherWizardScreenState& s, const QString& name) {
  for (const auto& l : s.ledgers())
    if (l.name == name) return l;
  ADD_FAILURE() << "no ledger " << name.toStdString();
  // The failure above doesn't stop the test, so the caller carries on with a default row.
  return {};
}

// The wizard's state over `masters`, loaded and ready.
inline std::unique_ptr<AddVoucherWizardScreenState> invoiceState(Json masters = invoiceBooks()) {
  auto script = std::make_shared<Script>();
  // The masters must be in place before the load below reads the script.
  script->masters = std::move(masters);
  auto state = loaded(script);
  EXPECT_TRUE(state->ready());
  return state;
}

}  // namespace wizard_test
