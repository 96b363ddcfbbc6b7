#pragma once
// The reply readers the ageing page's files share (defined in ageing_screen.cpp).
#include "core/json.h"

#include <QSet>
#include <QString>
#include <vector>

namespace ageing_screen_rows {

QString text(const Json& m, const char* key);
qint64 integer(const Json& v);
// The kept debtors: every debtor row but the ledgers kept apart (own branches, money paid out).
QSet<QString> apartLedgers(const Json& totals);
std::vector<QString> apartShown(const Json& totals);
QString exact(const Json& v);

}  // namespace ageing_screen_rows
