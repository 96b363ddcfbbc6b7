#pragma once
// One ledger of one company over one period as a statement: its identity and group words, the balance
// before the period, every voucher line with the running balance after it, the two column totals, the
// closing balance and how fresh the books are. Read from the cloud's three ledger calls, one after the
// other, asked afresh every time; the ledgers a picker offers come from the company's synced masters.
#include "core/call_route.h"
#include "core/errors.h"
#include "core/json.h"
#include "services/drilldown_data/ledger_statement.h"
#include "widgets/universal_drilldown/ledger_sheet_periods.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

class DatabaseHelper;

struct UniversalLedgerRequest {
  QString companyGuid;
  QString companyName;
  std::optional<QString> ledgerGuid;  // none or blank when only the name is known
  QString ledgerName;
  UniversalDrilldownPeriod period;
  QString sourceLabel;
  bool movementLedger = false;
};

struct UniversalEntityOption {
  QString guid;
  QString name;
  QString parent;  // the ledger's group; "" when none
  bool operator==(const UniversalEntityOption&) const = default;
};

// The master reply has no ledger map.
class LedgerNotFoundError : public VelmoraError {
 public:
  LedgerNotFoundError();
};

class UniversalDrilldownService {
 public:
  // Without a route the shared cloud client's rpc, without a database the app's own, each looked up when
  // used.
  explicit UniversalDrilldownService(CallRoutePtr call = nullptr, DatabaseHelper* database = nullptr);

  // Fails with LedgerNotFoundError, a call's own failure (at the step it failed, nothing retried) or a
  // FormatError when a list key holds something else.
  QCoro::Task<UniversalLedgerStatement> loadLedgerStatement(UniversalLedgerRequest request) const;

  // Pure. `groupKinds`, `groupPath` and `vouchers` are the raw reply values (null when absent); a present
  // value that is no list fails with a FormatError. Elements of `vouchers` that are no maps are skipped.
  static UniversalLedgerStatement buildLedgerStatement(const Json& company, const Json& ledger, const QDateTime& dataAsOn,
                                                       const Json& groupKinds, const Json& groupPath,
                                                       const UniversalLedgerRequest& request, double opening,
                                                       const Json& vouchers);

  // The company's ledgers whose name or group contains the trimmed search (ASCII letters in either case),
  // by name without regard to case, at most kMaxOptions. The call's failure is passed on.
  QCoro::Task<QList<UniversalEntityOption>> loadLedgerOptions(QString companyGuid, QString search = {}) const;
  static constexpr qsizetype kMaxOptions = 80;

  // The parameters each call is sent, in their order.
  static Json masterParams(const UniversalLedgerRequest& request);
  static Json openingParams(const UniversalLedgerRequest& request, const QString& ledgerName);
  static Json vouchersParams(const UniversalLedgerRequest& request, const QString& ledgerName);

  // A reply amount: a number as it is, else its text without thousands commas; 0 when that does not read.
  static double amountOf(const Json& value);

 private:
  // Static, over copies taken when a load starts: a load outlives the service that started it.
  static QCoro::Task<Json> call(CallRoutePtr route, QString name, Json params);
  static QCoro::Task<QDateTime> dataAsOn(DatabaseHelper* database, QString companyGuid);

  CallRoutePtr call_;
  DatabaseHelper* database_;
};
