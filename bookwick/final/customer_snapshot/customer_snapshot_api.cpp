#include "final/customer_snapshot/customer_snapshot_api.h"

#include "core/errors.h"
#include "core/reply_check.h"
#include "services/api/cloud_route.h"

#include <nlohmann/json.hpp>

namespace {

[[noreturn]] void refuse(const char* sentence) { throw FormatError(QString::fromUtf8(sentence)); }

const char* const kSections[] = {"identity",         "sales",     "receipts",    "closing",
                                 "net_sales",        "sales_comparison", "top_items", "last_sale",
                                 "recent_activity",  "balance_movement", "receivables"};

// Every selection of the scope, as sent.
bool echoesEvery(const Json* selections, const Json& expected) {
  if (!selections || !selections->is_object()) return false;
  for (const auto& [key, want] : expected.items()) {
    const Json* got = json::find(*selections, key);
    if (!got || *got != want) return false;
  }
  return true;
}

}  // namespace

Json CustomerSnapshotApi::request(const CustomerSnapshotScope& scope, int activityLimit, int itemLimit,
                                  bool loadBalanceMovement, bool summaryOnly,
                                  const std::optional<QString>& focusQuestion) {
  Json body = scope.selections();
  body["activity_limit"] = activityLimit;
  body["item_limit"] = itemLimit;
  body["load_balance_movement"] = loadBalanceMovement;
  if (summaryOnly) body["summary_only"] = true;
  if (focusQuestion) body["focus_question"] = json::toStd(*focusQuestion);
  return body;
}

void CustomerSnapshotApi::validate(const Json& reply, const CustomerSnapshotScope& scope) {
  const Json expected = scope.selections();
  const Json* sections = json::object(reply, "sections");
  if (!json::textIs(reply, "page_id", QStringLiteral("customer.snapshot")) ||
      !echoesEvery(json::find(reply, "selections"), expected) || !sections || !json::object(*sections, "identity"))
    refuse("Customer reply does not match its request.");
  for (const char* name : kSections) {
    const Json* section = json::find(*sections, name);
    if (!section) continue;
    if (!section->is_object()) refuse("Customer reply has an unreadable section.");
    if (const Json* sel = json::find(*section, "selections"); sel && !sel->is_null()) {
      // A section agrees with the scope on every key both carry.
      if (!sel->is_object()) refuse("Customer section has a different period.");
      for (const auto& [key, want] : expected.items())
        if (const Json* got = json::find(*sel, key); got && *got != want) refuse("Customer section has a different period.");
    }
    for (const auto& [key, want] : {std::pair{"company_guid", &scope.companyGuid}, std::pair{"ledger_guid", &scope.ledgerGuid}})
      if (const Json* got = json::present(*section, key); got && !json::textIs(*got, *want))
        refuse("Customer section belongs to another ledger.");
  }
}

QCoro::Task<CustomerSnapshotData> CustomerSnapshotApi::load(CustomerSnapshotScope scope, int activityLimit,
                                                            int itemLimit, bool loadBalanceMovement,
                                                            bool summaryOnly,
                                                            std::optional<QString> focusQuestion) const {
  scope.validate();
  if (activityLimit < 1 || itemLimit < 1) throw ArgumentError(QStringLiteral("Choose a valid number of rows."));
  const CallRoutePtr route = orCloud(rpc_);
  Json body = request(scope, activityLimit, itemLimit, loadBalanceMovement, summaryOnly, focusQuestion);
  const Json reply = co_await route->call(kCallName, std::move(body));
  validate(reply, scope);
  co_return CustomerSnapshotData{std::move(scope), std::make_shared<const Json>(reply)};
}
