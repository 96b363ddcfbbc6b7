#pragma once
// The built-in reports holder each voucher-and-ledger PDF builder makes: caches that start empty, and
// the shared SQL lab handle.
#include "core/json.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

class SqlLabDb;

class AskVelmoraBuiltinReports {
 public:
  using Rows = QList<Json>;
  AskVelmoraBuiltinReports();

  QHash<QString, Rows> reportRows;
  QHash<QString, Rows> secondRowCache;
  QHash<QString, QSet<QString>> idSets;
  SqlLabDb* database;
};
