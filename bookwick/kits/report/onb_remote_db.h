#pragma once
// What the decks read through: a read-only facade over the cloud for one company (ordinary and long reads
// through two routes, so a prebuild can count and redirect them), with a database handle's face that only
// reads: SQL written for SQLite is rewritten for the cloud's PostgreSQL and sent as "runReadQuery"; every
// operation that would write, batch, open a transaction or close is refused at the call.
#include "core/call_route.h"
#include "core/errors.h"
#include "core/json.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <qcoro/qcorotask.h>
#include <vector>

// An operation this handle does not have (a write on a read-only handle, a SQLite built-in the cloud lacks).
class UnsupportedOperationError : public RefusalError {
 public:
  using RefusalError::RefusalError;
};

// The columns and rows of one read, rows as maps with text keys, true and false as 1 and 0.
struct OnbQueryResult {
  QStringList columns;
  std::vector<Json> rows;
};

// The SQLite statement as the cloud's PostgreSQL reads it; throws UnsupportedOperationError for a statement
// that calls a built-in the cloud does not have. Quoted texts and names pass untouched.
QString onbToPostgres(const QString& sqliteSql);

class OnbRemoteDb {
 public:
  // No route: the cloud route (and its long form).
  OnbRemoteDb(QString companyGuid, CallRoutePtr read, CallRoutePtr longRead);
  virtual ~OnbRemoteDb() = default;
  // Over the cloud route and its long form.
  static std::shared_ptr<OnbRemoteDb> overCloud(const QString& companyGuid);

  const QString& companyGuid() const { return companyGuid_; }
  // The reply of the named call, unchanged; the call's failure passes through.
  QCoro::Task<Json> finalAnswer(QString name, Json args) const;
  QCoro::Task<Json> longAnswer(QString name, Json args) const;
  // finalAnswer bound to this database, for a deck that is given a named-call function.
  CallRoutePtr finalAnswerRoute() const;
  const CallRoutePtr& read() const { return read_; }
  const CallRoutePtr& longRead() const { return longRead_; }

  // A read-only statement with its positional values (texts and numbers, in the order of the "?" marks).
  // `args`: a list; anything else sends none.
  QCoro::Task<OnbQueryResult> rawQueryWithSchema(QString sql, Json args) const;
  QCoro::Task<OnbQueryResult> rawQueryWithSchema(QString sql) const;
  QCoro::Task<std::vector<Json>> rawQuery(QString sql, Json args) const;
  QCoro::Task<std::vector<Json>> rawQuery(QString sql) const;
  QCoro::Task<std::vector<Json>> query(QString sql, Json args) const;
  // As rawQuery, the rows as the reply sent them (true and false not turned into 1 and 0): for a reader of
  // tens of thousands of rows that takes a boolean as 1 or 0 itself, sparing a pass over every row.
  QCoro::Task<std::vector<Json>> rawRows(QString sql, Json args) const;
  // Nothing runs: a blank text or a PRAGMA (a handle sends them on open) completes quietly; any other
  // statement would change something and is refused at once.
  QCoro::Task<void> execute(const QString& sql) const;

  // Refused at the call, never through a future.
  [[noreturn]] void insert(const QString& table, const Json& values) const;
  [[noreturn]] void update(const QString& table, const Json& values, const QString& where = {}) const;
  [[noreturn]] void deleteRows(const QString& table, const QString& where = {}) const;
  [[noreturn]] void batch() const;
  [[noreturn]] void transaction() const;
  [[noreturn]] void close() const;

  // The sentence every refused operation raises, naming it.
  static QString readOnlySentence(const QString& operation);

 private:
  [[noreturn]] static void refuse(const char* operation);
  QCoro::Task<OnbQueryResult> read(QString sql, Json args, bool normalised) const;
  QString companyGuid_;
  CallRoutePtr read_;
  CallRoutePtr longRead_;
};

// True only for a reply about this company whose "stock_item_count" is a number above 0.
bool onbOffersStock(const Json& reply, const QString& companyGuid);
