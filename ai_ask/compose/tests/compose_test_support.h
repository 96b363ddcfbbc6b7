#pragma once
// Shared by the compose tests: JSON written with single quotes for readability, and the fixture's id sets.
#include "core/json.h"
#include "tests/support/qt_print.h"

#include <QSet>
#include <QString>
#include <nlohmann/json.hpp>

namespace compose_test {

// {'shape':'trend'} reads as {"shape":"trend"}; a text holding a quote writes it as \u0027.
inline Json j(const char* text) {
  QByteArray bytes(text);
  bytes.replace('\'', '"');
  return json::parse(bytes);
}

inline const QSet<QString> kComposable = {
    QStringLiteral("sales.dashboard.summary"), QStringLiteral("sales.dashboard.customers"), QStringLiteral("R1"),
    QStringLiteral("R12"), QStringLiteral("purchase.supplier_total"), QStringLiteral("customer.receipts")};
inline const QSet<QString> kMenu = kComposable + QSet<QString>{QStringLiteral("purchase.supplier_bills"),
                                                               QStringLiteral("bank.balance_position.v1"),
                                                               QStringLiteral("stock.traded_margin_total")};
inline const QSet<QString> kRatios = {QStringLiteral("received_pct_sales"), QStringLiteral("margin_pct_sales")};

}  // namespace compose_test
