/*
 * Lets document tests run against a private database and a scripted cloud. SetUp installs the
 * database helper and the marking source for the whole process and TearDown takes both out again,
 * so one test cannot affect the next. Calls made through `meta` end in RecordingClient::rpc, so a
 * test sets `cloud.reply` beforehand and reads `cloud.calls` afterwards to learn whether the cloud
 * was asked. The sample voucher builders return values, so a test can change its copy freely.
 */
#pragma once
// A temporary app database as the process's, a cloud client that records what it is asked, the sample
// marking switched by the test, and voucher details made by hand.
#include "core/json.h"
#include "database/database_helper.h"
#include "platform/preferences_store.h"
#include "platform/secure_store.h"
#include "services/api/api_client.h"
#include "services/api/cloud_route.h"
#include "services/api/typed_apis.h"
#include "services/documents/demo_export_marker.h"
#include "services/drilldown_data/voucher_detail_models.h"
#include "tests/support/private_app_database.h"
#include "tests/support/test_support.h"
#include "utils/secure_storage.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace document_fixture {

class RecordingClient : public ApiClient {
 public:
  // Every name gets the same `reply`, whatever the arguments, so a test that expects different
  // answers has to change `reply` between calls. Nothing is sent over the network.
  QCoro::Task<Json> rpc(QString name, std::optional<Json> args) override {
    calls << name;
    Q_UNUSED(args);
    co_return reply;
  }
  QStringList calls;
  Json reply = Json::object();
};

class DocumentTest : public ::testing::Test, protected PrivateAppDatabase {
 protected:
  void SetUp() override {
    DatabaseHelper::setInstance(&helper);
    // The lambda reads `sample` each time it is called, so markSample() takes effect at once
    // without installing the source again.
    DemoExportMarker::setSource([this]() { return sample; });
  }
  void TearDown() override {
    DatabaseHelper::setInstance(nullptr);
    // The installed lambda captures `this`, so it has to be removed before the fixture object is
    // destroyed.
    DemoExportMarker::setSource({});
  }
  // Writes the row of company C1. Values in `extra` replace the defaults key by key, a null
  // included, so a test names only the fields it cares about.
  void companyRow(Json extra) {
    Json r{{"company_guid", "C1"}, {"master_id", 1}, {"company_name", "Velmora Traders"},
           {"starting_from", ""}, {"ending_at", ""}};
    for (auto it = extra.begin(); it != extra.end(); ++it) r[it.key()] = it.value();
    testing_support::run(helper.upsertCompanyRow(r));
  }
  void markSample() {
    sample = DemoExportMarker::Sample{QStringLiteral("Aarav Electronics"), QStringLiteral("Electronics retail"),
                                      QStringLiteral("FY 2023-24 and FY 2024-25")};
  }

  // Must stay above `meta`, whose initializer builds its route from this client; members are
  // initialized in the order they are declared.
  RecordingClient cloud;
  CompanyMetaApi meta{clientRoute(cloud)};
  std::optional<DemoExportMarker::Sample> sample;
};

// A balanced payment with one debit and one credit of 25,000.00. The totals and the `balanced`
// flag are written by hand, not worked out from the lines, so they have to be changed together.
inline VoucherDetail receipt() {
  VoucherDetail d;
  d.kind = VoucherKind::receipt;
  d.voucherNumber = QStringLiteral("R-17");
  d.typeAndCompany = QStringLiteral("Bank Receipt · Velmora Traders");
  d.idFields = {{QStringLiteral("Date"), QStringLiteral("12 Apr 2024")}};
  d.summary = {{QStringLiteral("Amount (₹)"), QStringLiteral("₹25,000.00"), true}};
  d.amountInWords = QStringLiteral("Indian Rupee Twenty Five Thousand Only");
  d.ledgerLines = {{QStringLiteral("Dr"), QStringLiteral("HDFC Bank"), QStringLiteral("25,000.00"), QStringLiteral("Bank Accounts")},
                   {QStringLiteral("Cr"), QStringLiteral("Sharma Stores"), QStringLiteral("25,000.00"), std::nullopt}};
  d.debitTotal = QStringLiteral("25,000.00");
  d.creditTotal = QStringLiteral("25,000.00");
  d.balanced = true;
  d.narration = QStringLiteral("Part payment against bill 42");
  d.sourceNote = QStringLiteral("From Tally, synced.");
  d.auditTrail = QStringLiteral("Synced 12 Apr 2024");
  return d;
}

inline VoucherDetail salesInvoice() {
  VoucherDetail d;
  d.kind = VoucherKind::salesInvoice;
  d.voucherNumber = QStringLiteral("INV/24/001");
  d.typeAndCompany = QStringLiteral("Sales · Velmora Traders");
  d.isInvoice = true;
  // The address is a JSON array kept as text, with a blank part and a padded one, so code that
  // prints it has to parse, trim and skip: "12 MG Road, Pune".
  d.parties = {VoucherParty{QStringLiteral("Bill To · Buyer"), QStringLiteral("Sharma Stores"),
                            QStringLiteral("[\"12 MG Road\", \"\", \" Pune \"]")}};
  VoucherItem item;
  item.name = QStringLiteral("Laptop 14 inch");
  item.hsnCode = QStringLiteral("8471");
  item.qty = QStringLiteral("2 Nos");
  item.unit = QStringLiteral("Nos");
  item.rate = QStringLiteral("5,000.00");
  item.amount = QStringLiteral("10,000.00");
  item.taxes = {{QStringLiteral("CGST"), QStringLiteral("900.00")}, {QStringLiteral("SGST"), QStringLiteral("900.00")}};
  d.items = {item};
  d.itemsTotal = QStringLiteral("10,000.00");
  d.taxLines = {{QStringLiteral("Taxable Value"), std::nullopt, QStringLiteral("10,000.00"), true, false},
                {QStringLiteral("CGST"), QStringLiteral("9%"), QStringLiteral("900.00"), false, false},
                {QStringLiteral("SGST"), QStringLiteral("9%"), QStringLiteral("900.00"), false, false},
                {QStringLiteral("TOTAL"), std::nullopt, QStringLiteral("11,800.00"), false, true}};
  d.summary = {{QStringLiteral("Party account"), QStringLiteral("11,800.00"), false},
               {QStringLiteral("Total (₹)"), QStringLiteral("11,800.00"), true}};
  d.ledgerLines = {{QStringLiteral("Dr"), QStringLiteral("Sharma Stores"), QStringLiteral("11,800.00"), std::nullopt},
                   {QStringLiteral("Cr"), QStringLiteral("Sales"), QStringLiteral("10,000.00"), std::nullopt},
                   {QStringLiteral("Cr"), QStringLiteral("CGST 9%"), QStringLiteral("900.00"), std::nullopt},
                   {QStringLiteral("Cr"), QStringLiteral("SGST 9%"), QStringLiteral("900.00"), std::nullopt}};
  d.debitTotal = QStringLiteral("11,800.00");
  d.creditTotal = QStringLiteral("11,800.00");
  d.balanced = true;
  d.sourceNote = QStringLiteral("From Tally, synced.");
  d.auditTrail = QStringLiteral("Synced 12 Apr 2024");
  return d;
}

}  // namespace document_fixture
