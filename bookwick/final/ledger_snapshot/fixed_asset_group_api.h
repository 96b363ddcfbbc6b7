#pragma once
// The Fixed Assets group over a period: its net book balance, the period's movement lines with the entries
// behind them, the transfers between its own ledgers and every member ledger's closing. A reply is checked
// whole against what was asked before anything is handed on; the api keeps nothing but its route.
#include "core/call_route.h"
#include "core/json.h"
#include "final/ledger_snapshot/ledger_group_snapshot_api.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class FixedAssetGroupApi {
 public:
  static inline const QString kCallName = QStringLiteral("getFinalFixedAssetGroupSnapshot");
  explicit FixedAssetGroupApi(CallRoutePtr rpc = nullptr) : rpc_(std::move(rpc)) {}

  const CallRoutePtr& rpc() const { return rpc_; }
  QCoro::Task<Json> load(FixedAssetGroupScope scope) const;
  static void validate(const Json& reply, const FixedAssetGroupScope& scope);

 private:
  // One movement line's (or the transfers') entries; `seen` holds the entry keys of the whole reply, so an
  // entry listed twice anywhere is refused. Linear in the rows.
  static void entries(const Json& rows, const FixedAssetGroupScope& scope, const QHash<QString, QString>& fingerprints,
                      QSet<QString>& seen, std::optional<QString> direction);
  CallRoutePtr rpc_;
};
