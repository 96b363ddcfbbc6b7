#pragma once
// The aliases the cloud learnt from scanned bills for one company: a name as printed on a bill to the ledger
// or stock item it stands for. A failed read looks like a company without aliases: names are then resolved
// without them.
#include "core/call_route.h"

#include <QString>
#include <map>
#include <qcoro/qcorotask.h>

struct ScanAlias {
  QString targetGuid;
  QString targetName;
  qint64 hits = 0;
};

struct ScanAliases {
  std::map<QString, ScanAlias> ledgers;     // by the printed name, exactly as received
  std::map<QString, ScanAlias> stockItems;  // likewise
  bool isEmpty() const { return ledgers.empty() && stockItems.empty(); }
};

class ScanAliasApi {
 public:
  explicit ScanAliasApi(CallRoutePtr route = {});
  static ScanAliasApi& instance();

  // Never fails: any failure writes one diagnostic line and gives empty aliases.
  QCoro::Task<ScanAliases> fetch(QString companyGuid) const;
  // The reply's aliases; throws a FormatError on "aliases" that is no list or "hits" that is no number.
  static ScanAliases read(const Json& reply);

 private:
  CallRoutePtr route_;
};
