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
  scope.validate();
  const Json expected = scope.selections();
  const Json* sections = json::object(reply, "sections");
  if (!json::textIs(reply, "page_id", QStringLiteral("customer.snapshot")) ||
      !echoesEvery(json::find(reply, "selections"), expected) || !sections || !json::object(*sections, "identity"))
    refuse("Customer reply does not match its request.");
  for (const char* name : kSections) {
    const Json* section = json::find(*sections, name);
    if (!section || section->is_null()) continue;
    if (!section->is_object()) refuse("Customer reply has an unreadable section.");
    // Only the comparison itself answers for the comparison dates.
    const bool comparison = std::string_view(name) == "sales_comparison";
    if (const Json* sel = json::object(*section, "selections"))
      for (const auto& [key, want] : expected.items()) {
        if (!comparison && key.rfind("compare_", 0) == 0) continue;
        const Json* got = json::find(*sel, key);
        if (!got || *got != want) refuse("Customer section has a different period.");
      }
    for (const auto& [key, want] : {std::pair{"company_guid", &scope.companyGuid}, std::pair{"ledger_guid", &scope.ledgerGuid}})
      if (const Json* got = json::present(*section, key); got && !json::textIs(*got, *want))
        refuse("Customer section belongs to another ledger.");
  }
}

CustomerSnapshotData CustomerSnapshotData::fromJson(Json reply, CustomerSnapshotScope scope) {
  CustomerSnapshotApi::validate(reply, scope);
  return CustomerSnapshotData{std::move(scope), std::make_shared<const Json>(std::move(reply))};
}

CustomerSnapshotSection CustomerSnapshotData::section(const QString& name) const {
  if (!reply) return CustomerSnapshotSection();
  const Json* sections = json::object(*reply, "sections");
  const Json* s = sections ? json::object(*sections, json::toStd(name)) : nullptr;
  // Shares the frozen reply: nothing can change it, so a copy would only cost.
  return s ? CustomerSnapshotSection(std::shared_ptr<const Json>(reply, s)) : CustomerSnapshotSection();
}

QCoro::Task<CustomerSnapshotData> CustomerSnapshotApi::load(CustomerSnapshotScope scope, int activityLimit,
                                                            int itemLimit, bool loadBalanceMovement,
                                                            bool summaryOnly,
                                                            std::optional<QString> focusQuestion) const {
  scope.validate();
  if (activityLimit < 1 || itemLimit < 1) throw FormatError(QStringLiteral("Choose a valid number of rows."));
  const CallRoutePtr route = orCloud(rpc_);
  Json body = request(scope, activityLimit, itemLimit, loadBalanceMovement, summaryOnly, focusQuestion);
  Json reply = co_await route->call(kCallName, std::move(body));
  co_return CustomerSnapshotData::fromJson(std::move(reply), std::move(scope));
}
