#pragma once
// The tables and indexes of a company copy on this device, created only where missing so that opening a
// filled copy changes nothing.
#include <QString>
#include <QStringList>

class SqliteDb;

// Every CREATE TABLE statement followed by the CREATE INDEX statements of its table, in creation order.
const QStringList& companyLocalSchemaStatements();
// The tables a complete copy has finished, in creation order.
const QStringList& companyLocalTables();
// Makes what is missing of the schema in one transaction: a creation that stops part way leaves none of
// it, and a new copy is synced to disk at its one commit, not once a statement.
void createCompanyLocalSchema(SqliteDb& db);
