/*
 * Gathers the explanatory texts of a reply's `field_info` into one body, and checks that a reply's
 * scope answers for the ledger asked. The two functions are independent and keep no state.
 */
#include "final/payables/payables_readers.h"

#include "core/reply_check.h"

#include <nlohmann/json.hpp>

#include <QStringList>

namespace payables_readers {

QString infoBody(const Json& reply) {
  const Json info = payablesMap(payables_words::at(reply, "field_info"));
  QStringList texts;
  const auto take = [&](const Json& v) {
    if (v.is_string() && !v.get_ref<const std::string&>().empty()) texts << QString::fromStdString(v.get<std::string>());
  };
  for (const auto& [key, value] : info.items()) {
    if (value.is_string()) {
      take(value);
    } else if (value.is_object()) {
      const Json& own = payables_words::at(value, "info");
      take(own.is_null() ? payables_words::at(value, "meaning") : own);
    }
  }
  return texts.join(QStringLiteral("\n\n"));
}

bool echoesLedger(const Json& scope, const std::optional<QString>& ledgerGuid) {
  const Json* ledger = scope.is_object() ? json::present(scope, "ledger_guid") : nullptr;
  // With no ledger asked, a scope that is not a map passes too, since `ledger` is then null; with
  // one asked it fails.
  return ledgerGuid ? (ledger && json::textIs(*ledger, *ledgerGuid)) : !ledger;
}

}  // namespace payables_readers
