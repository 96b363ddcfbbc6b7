/*
 * Lays out the accounting evidence of a purchase answer twice, as cards for the screen and as
 * label and value pairs for the head of the CSV. Both walk the one table from groups(), so a group
 * or field added there appears in both, in the same order. Groups that are missing or empty are
 * skipped, and a field is listed only when the reply holds its key. The functions only read the
 * answer, and leave the form of dates, money and quantities to the shared formatters.
 */
#include "final/purchase/purchase_evidence.h"

#include "final/purchase/purchase_json.h"
#include "final/purchase/purchase_question_api.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;

using purchase_json::at;
using purchase_json::str;
namespace evidence_detail {
// Values that are not text go through json::textForm, so a label of another type still prints,
// where str alone would give an empty text.
QString textForm(const Json& v) { return v.is_string() ? str(v) : json::textForm(v); }
bool nonEmptyObject(const Json& v) { return v.is_object() && !v.empty(); }
}  // namespace evidence_detail
using evidence_detail::nonEmptyObject;
using evidence_detail::textForm;

// The table is built on first use and lives until the program ends, so references to it can be
// kept. Its keys and kinds must match evidenceGroups() in the question API, which checks the same
// fields: a field added only here would be shown without its value having been checked.
const std::vector<PurchaseEvidenceGroup>& PurchaseAccountingEvidence::groups() {
  // Both unplaced groups share these two fields, so a change here reaches the main and the
  // comparison period alike.
  static const std::vector<PurchaseEvidenceField> unplaced{{"known_value", u"Known money on unplaced ledger lines"_s, "money"},
                                                           {"line_count", u"Unplaced posted ledger lines"_s, "count"}};
  static const std::vector<PurchaseEvidenceGroup> table{
      {"item_bridge",
       u"Purchase and item reconciliation"_s,
       u"Purchase and item reconciliation"_s,
       {{"purchase_on_item_bills", u"Purchase Accounts on bills with items"_s, "money"},
        {"recorded_item_value", u"Recorded item value"_s, "money"},
        {"difference", u"Difference on bills with items"_s, "money"},
        {"purchase_without_items", u"Purchase Accounts on bills without items"_s, "money"},
        {"item_bill_count", u"Bills with items"_s, "count"},
        {"no_item_bill_count", u"Bills without items"_s, "count"},
        {"missing_money_lines", u"Lines with unavailable item money"_s, "count"},
        {"unresolved_item_value", u"Recorded item value without an item identity"_s, "money"},
        {"unresolved_item_lines", u"Item lines without an item identity"_s, "count"}}},
      {"quantity_gaps",
       u"Recorded quantity gaps"_s,
       u"Recorded quantity gaps"_s,
       {{"unreadable_quantity_lines", u"Lines with unreadable Actual Quantity or unit"_s, "count"},
        {"missing_unit_lines", u"Lines without a recorded unit"_s, "count"},
        {"known_item_value", u"Known recorded value on quantity-gap lines"_s, "money"},
        {"missing_money_lines", u"Quantity-gap lines with unavailable item money"_s, "count"}}},
      {"unresolved", u"Unplaced posted ledger lines"_s, u"Unplaced posted ledger lines"_s, unplaced},
      {"comparison_unresolved", u"Unplaced posted ledger lines · Comparison period"_s,
       u"Unplaced lines in comparison period"_s, unplaced},
  };
  return table;
}

std::vector<PurchaseEvidenceCard> PurchaseAccountingEvidence::cards(const Json& answer) {
  std::vector<PurchaseEvidenceCard> out;
  for (const PurchaseEvidenceGroup& g : groups()) {
    const Json& group = at(answer, g.key);
    if (!nonEmptyObject(group)) continue;
    const QString name = QString::fromLatin1(g.key);
    // The unplaced groups can carry one drill for the group as a whole, and then each of their
    // lines opens it. Elsewhere, or when that drill is missing, a field looks up its own drill
    // under its key in `drills`, so some lines of a card may open and others not.
    const bool whole = (name == u"unresolved" || name == u"comparison_unresolved") && at(group, "drill").is_object();
    const Json& drills = at(group, "drills");
    PurchaseEvidenceCard card;
    card.viewKey = u"purchase-"_s + name;
    card.title = g.cardTitle;
    if (at(group, "from_date").is_string() && at(group, "to_date").is_string())
      card.period = OnbFmt::window(str(at(group, "from_date")), str(at(group, "to_date")));
    card.reason = str(at(group, "reason"));
    card.info = str(at(group, "info"));
    for (const PurchaseEvidenceField& f : g.fields) {
      // Absence and null differ: a missing key leaves the line out, while a null value stays in
      // the figure for figureText to word as unavailable.
      if (!group.contains(f.key)) continue;
      PurchaseEvidenceLine line;
      line.viewKey = card.viewKey + u"-"_s + QString::fromLatin1(f.key);
      // The map takes the shape figureText reads, with the reply's value unconverted, so no digits
      // are lost at this step.
      line.figure = Json{{"label", json::toStd(f.label)}, {"value", group.at(f.key)}, {"kind", f.kind}};
      const Json& drill = whole ? at(group, "drill") : at(drills, f.key);
      if (drill.is_object()) {
        line.figure["drill"] = drill;
        line.opens = true;
      }
      card.lines.push_back(std::move(line));
    }
    out.push_back(std::move(card));
  }
  return out;
}

// Tries the coverage's selected_period, then its drill_period, then the main or comparison period
// by the side of the drill. A drill on the comparison side with neither of the first two given
// therefore ends at comparison_period.
Json PurchaseAccountingEvidence::effectiveDrillPeriod(const Json& answer) {
  const Json& drill = at(at(answer, "selection"), "drill");
  if (!nonEmptyObject(drill)) return Json::object();
  const Json& coverage = at(answer, "coverage");
  // Points into the answer or at the shared null value, so nothing is copied while the choice is
  // made.
  const Json* period = &at(coverage, "selected_period");
  // Only null moves on to the next choice: a selected_period that is present but lacks a date ends
  // in the empty map.
  if (period->is_null()) period = &at(coverage, "drill_period");
  if (period->is_null())
    period = &at(coverage, at(drill, "side") == "comparison" ? "comparison_period" : "main_period");
  if (at(*period, "from_date").is_string() && at(*period, "to_date").is_string())
    return Json{{"from_date", at(*period, "from_date")}, {"to_date", at(*period, "to_date")}};
  return Json::object();
}

QString PurchaseAccountingEvidence::figureText(const Json& figure) {
  const Json& value = at(figure, "value");
  // Null is settled before the kind, so no formatter is asked to print a missing value.
  if (value.is_null()) return u"Complete figure unavailable"_s;
  const QString kind = str(at(figure, "kind"));
  if (kind == u"money") return QbMoney::exactText(value);
  if (kind == u"quantity") {
    const Json& unit = at(figure, "unit");
    return QbQty::withUnit(purchaseNumber(value), unit.is_string() ? std::optional<QString>(str(unit)) : std::nullopt);
  }
  if (kind == u"percentage") return QbMoney::share(QbFields::number(value));
  // Counts end here, as does a figure whose kind is none of the three above.
  return QbQty::format(QbFields::number(value));
}

std::vector<std::pair<QString, QString>> PurchaseAccountingEvidence::exportContext(const Json& answer) {
  std::vector<std::pair<QString, QString>> out;
  const QString state = str(at(answer, "state"));
  // A state outside these three, such as needs_unit or error, reads as unavailable in the CSV.
  out.emplace_back(u"Answer status"_s, state == u"available"            ? u"Available"_s
                                       : state == u"available_with_gap" ? u"Available with a recorded gap"_s
                                       : state == u"no_activity"        ? u"No activity"_s
                                                                        : u"Complete figure unavailable"_s);
  if (at(answer, "coverage_caveat").is_string()) out.emplace_back(u"Book coverage"_s, str(at(answer, "coverage_caveat")));
  if (at(answer, "reason").is_string()) out.emplace_back(u"Explanation"_s, str(at(answer, "reason")));
  // A map that is not empty holds both dates. The lookups rely on that, since operator[] on a
  // const Json must not be asked for a missing key.
  if (const Json period = effectiveDrillPeriod(answer); !period.empty())
    out.emplace_back(u"Purchase evidence period"_s, OnbFmt::window(str(period["from_date"]), str(period["to_date"])));
  const Json& labels = at(answer, "selected_labels");
  for (const auto& [key, label] : {std::pair{"supplier", u"Supplier"_s}, std::pair{"ledger", u"Purchase ledger"_s},
                                   std::pair{"item", u"Item"_s}, std::pair{"unit", u"Unit"_s}})
    if (at(labels, key).is_string()) out.emplace_back(label, str(at(labels, key)));
  const Json& hero = at(answer, "hero");
  if (nonEmptyObject(hero)) out.emplace_back(textForm(at(hero, "label")), figureText(hero));
  if (at(hero, "note").is_string()) out.emplace_back(u"Answer basis"_s, str(at(hero, "note")));
  // Only an array is walked: a loop over a JSON object would take its member values for metrics.
  if (const Json& metrics = at(answer, "metrics"); metrics.is_array())
    for (const Json& m : metrics) out.emplace_back(textForm(at(m, "label")), figureText(m));
  for (const PurchaseEvidenceGroup& g : groups()) {
    const Json& group = at(answer, g.key);
    if (!nonEmptyObject(group)) continue;
    out.emplace_back(u"Supporting evidence"_s, g.exportTitle);
    if (at(group, "from_date").is_string() && at(group, "to_date").is_string())
      out.emplace_back(u"Evidence period"_s,
                       OnbFmt::date(str(at(group, "from_date"))) + u" to "_s + OnbFmt::date(str(at(group, "to_date"))));
    if (at(group, "reason").is_string()) out.emplace_back(u"Explanation"_s, str(at(group, "reason")));
    for (const PurchaseEvidenceField& f : g.fields) {
      if (!group.contains(f.key)) continue;
      // The test above is what keeps at() from throwing on a missing key.
      const Json& v = group.at(f.key);
      out.emplace_back(f.label, v.is_null()                       ? u"Complete figure unavailable"_s
                                : std::string_view(f.kind) == "money" ? OnbFmt::moneyText(v, true)
                                                                      : QbQty::format(QbFields::number(v)));
    }
  }
  if (const Json& warnings = at(answer, "supplier_master_warnings"); warnings.is_array())
    for (const Json& w : warnings) {
      // Each warning gives two lines in a row, so the GSTIN is read with the supplier named just
      // before it.
      out.emplace_back(u"Supplier master check"_s, textForm(at(w, "label")) + u": "_s + textForm(at(w, "master_check")));
      out.emplace_back(u"Recorded supplier GSTIN"_s, textForm(at(w, "supplier_gstin")));
    }
  return out;
}
