#pragma once
// The rows the invoice steps draw: the items table, the charges table and the GST table, each one keyed list.
#include <QString>

// One stock line of the items table.
struct ItemTableRow {
  QString key;
  int index = 0;
  QString number, name, hsnText, godownText, qtyText, unitText, rateText, gstText, amountText;
  bool nameBad = false, nameMuted = false, godownBad = false, godownMuted = false, flagged = false, odd = false;
  bool operator==(const ItemTableRow&) const = default;
};

// One extra charge of the charges table.
struct ChargeTableRow {
  QString key;
  int index = 0;
  QString ledgerText, effectText, tagText, amountText;
  bool ledgerMuted = true, ledgerBad = false, inGstBase = true, flagged = false, odd = false;
  bool operator==(const ChargeTableRow&) const = default;
};

// One rate of the GST table; "—" where a tax does not apply.
struct GstTableRow {
  QString key, rateText, taxableText, cgstText, sgstText, igstText, lineTotalText;
  bool odd = false;
  bool operator==(const GstTableRow&) const = default;
};

// One stock item the item dialog's search lists.
struct ItemSearchRow {
  QString key;
  int index = 0;  // its position in the stock masters
  QString name, detail;
  bool operator==(const ItemSearchRow&) const = default;
};

// The typed texts of one item line (its quantity and rate boxes) or one charge (its amount box).
struct LineTexts {
  QString key, first, second;
};
