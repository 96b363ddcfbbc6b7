#pragma once
// The purchase answers' own texts and small decisions, free of any view: the TDS threshold named as the
// reply's `tds.threshold` in lakh (so the screen never names one threshold while the figures use another),
// the concentration answer's share lines, counts and selection button, the views and stage nouns of the
// TDS, concentration, returns and supplier-items answers, quantity lines and when a line stacks.
#include "core/json.h"

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace purchase_answer_texts {

// "₹50 lakh" for 50,00,000 (a money text or a number); "₹50.5 lakh" for 50,50,000; "₹50 lakh" when the
// reply gives none it can read.
QString thresholdLakh(const Json& tds);
// "Suppliers above ₹50 lakh".
QString tdsSupplierHeading(const Json& tds);
// "₹50 lakh crossed here", or "₹50 lakh crossed · same-day vouchers; order unverified" when the crossing's
// order among same-day vouchers is provisional.
QString tdsCrossingCaption(const Json& tds, bool provisional);
// The TDS body's view: "months", "bills" or "suppliers" (a "voucher" view is laid out as suppliers).
QString tdsView(const Json& answer);

// The concentration body's view: "months" when the reply says so, else "bills" under a drill, else
// "suppliers"; its noun is the same word.
QString topView(const Json& answer, bool inDrill);
// "<share_percent>% of selected purchases" ("Share unavailable" without one) and a row's "<share_percent>%".
QString shareLine(const Json& concentration);
QString rowShare(const Json& row);
// The count selector: (n, "Top n") for 1 to 50, then the current count when it lies outside them.
std::vector<std::pair<qint64, QString>> countEntries(qint64 current);
// The basis selector's entries, (question id, text), in order.
std::vector<std::pair<QString, QString>> basisEntries();
// The selection button: the item's or the ledger's label, else "All purchases".
QString selectionText(const QString& topQuestion, const QString& itemLabel, const QString& ledgerLabel);
// True only for the exact text "0": any other form of zero, or none, still shows its line.
bool hidesUnassigned(const Json& concentration);

// The returns body's stage ("suppliers", "months" or "debit notes" for any other) and its noun.
QString returnsStage(const Json& answer);

// One quantity map's caption: "Quantity unavailable" (with " · <unit>" when there is one), else the grouped
// number with its unit.
QString quantityLine(const Json& quantity);
// A recorded item's quantity: "Quantity not recorded", else the number and its unit.
QString recordedQuantity(const Json& item);
// Whether a zero in any written form: "0", "0.00", 0, -0.0.
bool isZero(const Json& value);

// A line puts its right part under its left past text scale 1.5 (16-point text over 24) or, when the
// line names a width, below it.
bool stacked(double width, double textScale, double minWidth = 0);

}  // namespace purchase_answer_texts
