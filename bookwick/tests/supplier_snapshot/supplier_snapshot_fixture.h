/*
 * Builds replies that agree with one fixed scope, and finds items in a window for tests that need
 * one. A shared row builder supplies the identity fields, and the two reply builders add the
 * amounts their sections need. Each call returns a new value, so a test may edit its reply freely.
 * The scope's ids and dates are written out again inside the replies, so a change to the scope
 * must be repeated there.
 */
#pragma once
// A valid supplier snapshot and ledger reply for one scope, which the tests change one key at a time.
#include "final/supplier_snapshot/supplier_snapshot_api.h"

#include <nlohmann/json.hpp>

#include <QQuickItem>
#include <QQuickWindow>

// An item of the window by its objectName, through the visual tree: a Repeater's rows are found too.
inline QQuickItem* findItem(QQuickWindow* window, const QString& name) {
  // The list works as a queue, taking from the front and adding children at the back, so the
  // search goes level by level and the shallowest match wins. The window must not be null; a name
  // that isn't found gives nullptr.
  QList<QQuickItem*> todo{window->contentItem()};
  while (!todo.isEmpty()) {
    QQuickItem* i = todo.takeFirst();
    if (i->objectName() == name) return i;
    todo << i->childItems();
  }
  return nullptr;
}

namespace supplier_snapshot_fixture {

using namespace Qt::StringLiterals;

inline const SupplierSnapshotScope kScope{u"co-1"_s, u"led-9"_s, u"20240401"_s, u"20250331"_s};

// The voucher and date are repeated in the nested parts because the reader compares them with the
// row. No amount is set here, since its key depends on the section.
inline Json entry(const char* date, const char* voucher) {
  return Json{{"date", date}, {"company_guid", "co-1"}, {"ledger_guid", "led-9"}, {"voucher_guid", voucher},
              {"voucher_number", "P/1"}, {"voucher_type", "Purchase"},
              {"voucher_details", {{"company_guid", "co-1"}, {"voucher_guid", voucher}, {"date", date}}},
              {"ledger_entries", Json::array({Json{{"company_guid", "co-1"}, {"ledger_guid", "led-9"}, {"voucher_guid", voucher}}})}};
}

// The figures agree with each other: opening 0, credit 1180 and debit 500 leave the 680 owed in
// closing. Amounts appear both as text and as plain numbers, so accepting this reply covers both
// forms.
inline Json snapshot() {
  Json purchase = entry("20240510", "v-1");
  purchase["purchase_value"] = "1180.00";
  Json payment = entry("20240610", "v-2");
  payment["paid_amount"] = 500;
  Json recent = entry("20250301", "v-3");
  recent["debit"] = 0;
  recent["credit"] = "1180.00";
  recent["signed_amount"] = "-1180.00";
  const Json sel{{"company_guid", "co-1"}, {"ledger_guid", "led-9"}, {"from_date", "20240401"}, {"to_date", "20250331"}};
  return Json{{"page_id", "supplier.snapshot"},
              {"selections", sel},
              {"tags", Json::object()},
              {"sections",
               {{"identity", {{"state", "available"}, {"supplier", "STEEL TRADERS"}, {"company_guid", "co-1"}, {"ledger_guid", "led-9"}}},
                {"purchases", {{"state", "ready"}, {"purchase_value_before_tax", "1180.00"}, {"vouchers", Json::array({purchase})},
                               {"period_from", "20240401"}, {"period_to", "20250331"}}},
                {"payments", {{"state", "available"}, {"amount", "500"}, {"vouchers", Json::array({payment})}}},
                {"closing", {{"state", "available"}, {"display_amount", "680.00"}, {"direction", "we owe"}}},
                {"recent_activity", {{"state", "available"}, {"rows", Json::array({recent})}}}}},
              {"ledger_summary", {{"reconciled", true}, {"opening", {{"display_amount", "0"}, {"state", "available"}}},
                                  {"debit_total", "500"}, {"credit_total", "1180.00"}}},
              {"balance_chart", {{"state", "available"},
                                 {"points", Json::array({Json{{"date", "20240510"}, {"amount", "1180"}, {"x_fraction", 0}, {"y_fraction", 1}}})},
                                 {"daily_points", Json::array()},
                                 {"ticks", Json::array({Json{{"y_fraction", 0.5}, {"amount", 600}}})}}}};
}

// The row has a credit and no debit, which the ledger check accepts.
inline Json ledgerReply() {
  Json row = entry("20240510", "v-1");
  row["credit"] = "1180.00";
  return Json{{"page_id", "supplier.ledger"},
              {"selections", {{"company_guid", "co-1"}, {"ledger_guid", "led-9"}, {"from_date", "20240401"}, {"to_date", "20250331"}}},
              {"entries", {{"reconciled", true}, {"opening", {{"display_amount", "0"}}}, {"closing", {{"display_amount", "680"}}},
                           {"debit_total", "500"}, {"credit_total", "1180"}, {"rows", Json::array({row})}}}};
}

}  // namespace supplier_snapshot_fixture
