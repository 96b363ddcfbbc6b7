#pragma once
// The CSV of a complete purchase answer: a head of context lines, then the export table minus its identity
// columns. Every cell quoted, quotes doubled, lines joined by CR LF with none after the last; a text a
// spreadsheet would run as a formula is written with a leading apostrophe.
#include "core/json.h"
#include "final/purchase/purchase_question_api.h"

#include <QString>

struct PurchaseExportInput {
  QString companyName;
  PurchaseQuestionScope scope;  // the search as typed
  QString drillLabel;           // empty at the top level
};

// `full` is the complete answer, already checked.
QString purchaseCsv(const PurchaseExportInput& in, const Json& full);
// One quoted cell.
QString purchaseCsvCell(const QString& text, bool number = false);
