#pragma once
// What the supplier snapshot's page and sheets draw, made from the accepted reply: one entry row, the exact
// balance line, and the parts of the evidence, closing and ledger sheets in their order. Pure functions over
// section readers, so the views never meet an unread figure.
#include "final/supplier_snapshot/supplier_snapshot_api.h"

#include <QString>
#include <vector>

// One line of a sheet (or the page's recent entries), by kind.
struct SupplierSheetPart {
  enum Kind { Title, Caption, Heading, Balance, Figure, Note, Entry, Button, Workings };
  QString key;
  int kind = Caption;
  QString text;    // the words (Figure: the label; Entry: the first line)
  QString value;   // Balance and Figure: the exact amount; Entry: the second line
  QString side;    // Balance: the direction after the amount
  bool prominent = false;
  // Entry only.
  QString icon;  // "document" or "arrowUpRight"
  // Entry: its debit and credit sides. Workings (one card): `text` the opening's label, `value` and `side` its
  // balance line, then the credits and the debits, each label with its exact total.
  QString firstAmount, firstLabel, secondAmount, secondLabel;
  QString guid;
};

namespace supplier_rows {

// An entry row: without `amountKey` its debit and credit sides (a side whose figure is zero is left out;
// both zero shows `signed_amount` alone), with it the one exact amount.
SupplierSheetPart entry(const CustomerSnapshotSection& e, const QString& amountKey = {}, bool purchase = false);
// The exact text of a balance object's `display_amount`; "—" when it is not available with a state, when the
// amount is missing or when it does not read.
QString exactBalance(const CustomerSnapshotSection& balance);
SupplierSheetPart balancePart(const QString& key, const CustomerSnapshotSection& balance);

// The sheets' parts in order.
std::vector<SupplierSheetPart> evidence(const SupplierSnapshotScope& scope, const QString& supplierName,
                                        const CustomerSnapshotSection& section, bool purchase);
std::vector<SupplierSheetPart> closing(const SupplierSnapshotScope& scope, const QString& supplierName,
                                       const CustomerSnapshotSection& closing, const CustomerSnapshotSection& summary);
std::vector<SupplierSheetPart> ledger(const SupplierSnapshotScope& scope, const QString& supplierName,
                                      const CustomerSnapshotSection& entries);

// The purchases and payments cards stand side by side in at least 330 px while a 14-point text stays at most
// 19 points; the closing figure is set at 27 on screens narrower than 360 px, else 34.
bool metricsSideBySide(double width, double textScale);
int closingFigureSize(double screenWidth);

}  // namespace supplier_rows
