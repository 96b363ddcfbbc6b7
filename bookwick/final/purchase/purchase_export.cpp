/*
 * Writes a purchase answer as one CSV text: lines on the company, period, basis and filters, then
 * the pairs from PurchaseAccountingEvidence::exportContext, then the column headers and the rows.
 * The column list is filtered once, and the keys that remain drive both the header and the cells,
 * so the columns line up.
 */
#include "final/purchase/purchase_export.h"

#include "final/purchase/purchase_evidence.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"

#include "final/purchase/purchase_json.h"

#include <nlohmann/json.hpp>

#include <QStringList>

using namespace Qt::StringLiterals;

namespace export_detail {

// A spreadsheet runs a cell that starts with one of these (after any blanks it skips) as a formula.
bool formulaLead(const QString& cell) {
  if (cell.isEmpty()) return false;
  // A leading tab or carriage return counts by itself, even when only blanks follow. Leading
  // spaces and line feeds count only when a formula sign comes after them: "  =A1" is caught and "
  // A1" is not.
  if (cell.front() == u'\t' || cell.front() == u'\r') return true;
  qsizetype i = 0;
  while (i < cell.size() && (cell[i] == u' ' || cell[i] == u'\t' || cell[i] == u'\r' || cell[i] == u'\n')) ++i;
  if (i == cell.size()) return false;
  const QChar c = cell[i];
  return c == u'=' || c == u'+' || c == u'-' || c == u'@';
}
}  // namespace export_detail
using namespace export_detail;
using purchase_json::at;
using purchase_json::str;

// The apostrophe goes inside the quotes, so =A1 becomes "'=A1". `number` lifts that guard, since
// -250 would otherwise reach the spreadsheet as text.
QString purchaseCsvCell(const QString& text, bool number) {
  QString out = u"\""_s;
  if (!number && formulaLead(text)) out += u'\'';
  for (const QChar c : text) {
    if (c == u'"') out += u'"';
    out += c;
  }
  return out + u'"';
}

QString purchaseCsv(const PurchaseExportInput& in, const Json& full) {
  const PurchaseQuestionScope& s = in.scope;
  const QString crlf = u"\r\n"_s;
  QStringList lines;
  lines << u"Company: "_s + in.companyName;
  lines << u"Period: "_s + OnbFmt::date(s.fromDate) + u" to "_s + OnbFmt::date(s.toDate);
  lines << u"Basis: "_s + str(at(full, "basis"));
  if (s.questionId == u"purchase.tds_threshold") {
    lines << u"TDS: "_s + str(at(at(full, "tds"), "instruction"));
    lines << str(at(at(full, "tds"), "caveat"));
  }
  if (s.compareFromDate && s.compareToDate)
    lines << u"Compare with: "_s + OnbFmt::date(*s.compareFromDate) + u" to "_s + OnbFmt::date(*s.compareToDate);
  if (!in.drillLabel.isEmpty()) lines << u"Evidence: "_s + in.drillLabel;
  if (!s.search.isEmpty()) lines << u"Search: "_s + s.search;
  for (const auto& [label, value] : PurchaseAccountingEvidence::exportContext(full))
    lines << purchaseCsvCell(label) + u","_s + purchaseCsvCell(value);
  const Json& exported = at(full, "export");
  QStringList keys, header;
  if (const Json& columns = at(exported, "columns"); columns.is_array())
    for (const Json& c : columns) {
      const QString key = str(at(c, "key"));
      // Dropped from keys and header together; dropping it from one alone would shift the later
      // cells against their headings.
      if (!QbFields::visible(key)) continue;
      keys << key;
      header << purchaseCsvCell(str(at(c, "label")));
    }
  lines << header.join(u',');
  if (const Json& rows = at(exported, "rows"); rows.is_array())
    for (const Json& row : rows) {
      QStringList cells;
      for (const QString& key : keys) {
        const Json* v = QbFields::read(row, key);
        // A text that QbFields can read as a number counts too, so "-250.00" keeps its minus sign
        // without an apostrophe.
        const bool number = v && (v->is_number() || (v->is_string() && QbFields::number(*v)));
        cells << purchaseCsvCell(QbFields::text(v), number);
      }
      lines << cells.join(u',');
    }
  return lines.join(crlf);
}
