/*
 * Turns a question id, a drill and a JSON answer into page decisions: which kind of page it is,
 * its wording and page size, whether a further page or an export still belongs to the answer on
 * screen, and how filter choices are named. classify is the base that title and pageSize build on.
 * checkPage has to pass before mergePage, because the merge compares nothing itself.
 * rememberChoices fills a Choices value owned by the caller, and selectedLabel reads it later;
 * nothing else is carried from one call to the next.
 */
#include "final/purchase/purchase_question_rules.h"

#include "core/errors.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"

#include "final/purchase/purchase_json.h"

#include <nlohmann/json.hpp>

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace purchase_rules {

using purchase_json::at;
using purchase_json::isText;
using purchase_json::str;
namespace {
// The \A and \z anchors make the whole text count, so "202404" matches while "20240401" and
// "202404 " do not.
bool sixDigits(const QString& s) {
  static const QRegularExpression six(u"\\A\\d{6}\\z"_s);
  return six.match(s).hasMatch();
}
}  // namespace

Classes classify(const QString& id, const Json* drill, const Json* answer) {
  Classes c;
  // A drill into unresolved postings switches off the returns and recent kinds, so such a level
  // gets the general "Purchase bills" title and the page size of 10.
  const bool unplaced = isText(at(drill, "evidence"), "unresolved_postings");
  c.overviewSummary = id == u"purchase.overview" && !drill;
  c.supplierItems = id == u"purchase.suppliers";
  // Any stage other than "bills" counts as the list, also while there is no answer yet.
  c.supplierItemsList = c.supplierItems && !isText(at(answer, "purchase_stage"), "bills");
  c.tds = id == u"purchase.tds_threshold";
  // A suffix test, so every id ending in top_suppliers shares this kind.
  c.concentration = id.endsWith(u"top_suppliers"_s);
  c.returns = id == u"purchase.returns" && !unplaced;
  c.recent = id == u"purchase.recent_bills" && !unplaced;
  c.recentVoucher = c.recent && isText(at(drill, "kind"), "voucher");
  c.itemSuppliersLanding = id == u"purchase.items.suppliers" && !drill;
  c.compares = id == u"purchase.comparison" || id == u"purchase.supplier_change";
  c.trend = id == u"purchase.trend" || id == u"purchase.supplier_trend";
  return c;
}

QString title(const QString& id, const Json* drill, const Json* answer) {
  const Classes c = classify(id, drill, answer);
  const Json& kind = at(drill, "kind");
  if (c.tds || c.concentration) {
    if (!drill) return c.tds ? u"Purchase TDS"_s : u"Top suppliers"_s;
    return isText(kind, "months") ? u"Monthly purchases"_s : u"Purchase bills"_s;
  }
  if (c.returns) {
    if (!drill) return u"Purchase returns"_s;
    return isText(kind, "returns_months") ? u"Monthly debit notes"_s : u"Purchase debit notes"_s;
  }
  if (c.recent) return c.recentVoucher ? u"Purchase details"_s : u"Recent purchases"_s;
  // Here the answer's stage decides before the drill does; the drill matters only when the stage
  // is neither months nor items.
  if (c.supplierItems) {
    const Json& stage = at(answer, "purchase_stage");
    if (isText(stage, "months")) return u"Monthly purchases"_s;
    if (isText(stage, "items")) return u"Items purchased"_s;
    return drill ? u"Purchase bills"_s : u"Purchase"_s;
  }
  return drill ? u"Purchase bills"_s : u"Purchase"_s;
}

qint64 pageSize(const QString& id, const Json* drill) {
  // Passing no answer is fine because the kinds tested below depend on the id and drill alone. A
  // new rule based on supplierItemsList would need the answer here.
  const Classes c = classify(id, drill, nullptr);
  if (c.concentration) return isText(at(drill, "kind"), "months") ? 3 : 5;
  if (c.recent || c.returns) return 5;
  if (id == u"purchase.overview") return drill ? 12 : 500;
  return 10;
}

// The comparison is strict: a scale of 1.5 gives exactly 24 and keeps the normal bar, 1.6 gives
// 25.6 and makes it tall.
bool tallBar(bool wideTitle, double textScale) { return wideTitle && 16 * textScale > 24; }

QString levelLabel(const QString& label) { return sixDigits(label) ? OnbFmt::month(label) : label; }

void checkPage(const Json& shown, const Json& page, bool tds) {
  // The totals alone could stay equal while rows move, so both list revisions must match too. The
  // tds block is compared only for the TDS question.
  const bool same = purchaseSame(at(page, "hero"), at(shown, "hero")) &&
                    (!tds || purchaseSame(at(page, "tds"), at(shown, "tds"))) &&
                    purchaseSame(at(page, "list_revision"), at(shown, "list_revision")) &&
                    purchaseSame(at(page, "bill_list_revision"), at(shown, "bill_list_revision")) &&
                    purchaseSame(at(page, "row_count"), at(shown, "row_count")) && purchaseAvailable(&page);
  if (!same) throw FormatError(u"The Purchase books changed while paging."_s);
}

// Every field except the rows and shown_count comes from the new page. With 10 rows shown and 10
// more arriving, the result holds 20, the older ones first.
Json mergePage(Json shown, Json page) {
  Json rows = shown.is_object() && shown.contains("rows") && shown["rows"].is_array() ? std::move(shown["rows"])
                                                                                       : Json::array();
  // Indexing adds a null "rows" when the page has none; it is then skipped here and overwritten
  // below, so the rows already shown survive.
  if (Json& more = page["rows"]; more.is_array())
    for (Json& r : more) rows.push_back(std::move(r));
  page["rows"] = std::move(rows);
  // When the page has no displayed_count, its own shown_count stays.
  const Json displayed = at(page, "displayed_count");
  page["shown_count"] = displayed.is_null() ? at(page, "shown_count") : displayed;
  return page;
}

void checkExport(const Json& shown, const Json& full, bool tds) {
  // Unlike checkPage, this leaves the list revisions out: availability, hero, row count and, for
  // TDS, the tds block decide.
  const bool same = purchaseAvailable(&full) && purchaseSame(at(full, "hero"), at(shown, "hero")) &&
                    (!tds || purchaseSame(at(full, "tds"), at(shown, "tds"))) &&
                    purchaseSame(at(full, "row_count"), at(shown, "row_count"));
  if (!same) throw FormatError(u"The Purchase books changed while exporting."_s);
}

bool sameSelection(const Json& a, const Json& b) {
  for (const char* key : {"company_guid", "from_date", "to_date", "supplier_guid", "ledger_guid", "item_guid", "unit",
                          "compare_from_date", "compare_to_date", "search", "top_n", "drill"})
    if (!purchaseSame(at(a, key), at(b, key))) return false;
  return true;
}

PeriodOutcome afterPeriodChange(bool tds, std::shared_ptr<const Json> drill, bool comparison) {
  PeriodOutcome out{std::move(drill), false};
  if (tds) {
    const Json& supplier = at(out.drill.get(), "supplier_guid");
    // supplier refers into the old drill, so the new object is built completely before the
    // assignment can release that drill. Without a supplier the drill is cleared.
    out.drill = supplier.is_null() ? nullptr
                                   : std::make_shared<const Json>(Json{{"kind", "months"}, {"supplier_guid", supplier}});
    out.clearLevels = true;
  }
  if (out.drill && !at(out.drill.get(), "month").is_null()) {
    const bool comparisonSide = isText(at(out.drill.get(), "side"), "comparison");
    // A drill whose side is not "comparison" belongs to the main period. A month drilled on the
    // comparison side therefore survives a main period change and is dropped by a comparison
    // change.
    if (comparisonSide == comparison) {
      // The drill is shared and const, so the month is erased from a copy and other holders keep
      // theirs.
      Json copy = *out.drill;
      copy.erase("month");
      out.drill = std::make_shared<const Json>(std::move(copy));
      out.clearLevels = true;
    }
  }
  return out;
}

std::optional<QString> selectedValue(const QString& kind, const Json* drill, const std::optional<QString>& supplier,
                                     const std::optional<QString>& ledger, const std::optional<QString>& item,
                                     const std::optional<QString>& unit) {
  // Kind "supplier" reads "supplier_guid", while a unit is its own id and has no suffix.
  const std::string key = kind == u"unit" ? std::string("unit") : json::toStd(kind) + "_guid";
  // An empty or non-text value in the drill does not count as a selection, and the page's filter
  // is used instead.
  if (const Json& v = at(drill, key.c_str()); v.is_string() && !v.get_ref<const std::string&>().empty()) return str(v);
  if (kind == u"supplier") return supplier;
  if (kind == u"ledger") return ledger;
  if (kind == u"item") return item;
  return unit;
}

QString choiceId(const Json& entry, const QString& kind) {
  // The first key that is not null wins, from the most specific to "unit"; a value that is not
  // text is returned in its text form.
  for (const std::string& key : {json::toStd(kind) + "_guid", std::string("guid"), std::string("unit")})
    if (const Json& v = at(entry, key.c_str()); !v.is_null()) return v.is_string() ? str(v) : json::textForm(v);
  return {};
}

QString choiceText(const Json& entry) {
  const Json& label = at(entry, "label");
  const Json& v = label.is_null() ? at(entry, "unit") : label;
  return v.is_null() ? QString() : v.is_string() ? str(v) : json::textForm(v);
}

void rememberChoices(Choices& c, const Json& answer, const SelectedValue& selected) {
  Json labels = at(answer, "selected_labels").is_object() ? at(answer, "selected_labels") : Json::object();
  for (const QString& kind : {u"supplier"_s, u"ledger"_s, u"item"_s}) {
    const std::optional<QString> value = selected(kind);
    if (!value) continue;
    const std::string list = json::toStd(kind) + "_choices", guid = json::toStd(kind) + "_guid";
    // Only an entry with the selected guid and a non-empty label updates the remembered name.
    if (const Json& entries = at(answer, list.c_str()); entries.is_array())
      for (const Json& e : entries)
        if (str(at(e, guid.c_str())) == *value && at(e, guid.c_str()).is_string() && !str(at(e, "label")).isEmpty()) {
          c.known[kind] = {*value, str(at(e, "label"))};
          break;
        }
    // A name learned earlier still serves when this answer's list lacks the entry, but only while
    // the guid matches, so a former pick never lends its name to a new one.
    const auto known = c.known.find(kind);
    labels[json::toStd(kind)] = known != c.known.end() && known->second.first == *value
                                    ? json::toStd(known->second.second)
                                    : "Selected " + json::toStd(kind) + " · name unavailable";
  }
  // Built afresh, so a choice list absent from this answer disappears instead of lingering from
  // the last one.
  Json next = Json::object();
  next["search_label"] = at(answer, "search_label").is_string() ? at(answer, "search_label") : Json("Search this list");
  next["selected_labels"] = std::move(labels);
  for (const char* list : {"supplier_choices", "ledger_choices", "item_choices", "unit_choices"})
    if (at(answer, list).is_array()) next[list] = at(answer, list);
  c.choices = std::move(next);
}

QString selectedLabel(const Choices& c, const QString& kind, const SelectedValue& selected) {
  // Order of preference: the stored label, then the matching choice entry, then a general text. A
  // unit without an entry is shown by its own value.
  const QString fromLabels = str(at(at(c.choices, "selected_labels"), json::toStd(kind).c_str()));
  if (!fromLabels.isEmpty()) return fromLabels;
  const std::optional<QString> value = selected(kind);
  const std::string list = json::toStd(kind) + "_choices";
  if (value)
    if (const Json& entries = at(c.choices, list.c_str()); entries.is_array())
      for (const Json& e : entries)
        if (choiceId(e, kind) == *value) return choiceText(e);
  if (!value) return kind == u"unit" ? u"Choose unit"_s : u"All "_s + kind + u"s"_s;
  return kind == u"unit" ? *value : u"Selected "_s + kind;
}

Json filterChoices(const Json& entries, const QString& query) {
  Json out = Json::array();
  if (!entries.is_array()) return out;
  const QString q = query.toLower();
  // Entries that are not objects are dropped even when the query is empty.
  for (const Json& e : entries)
    if (e.is_object() && (q.isEmpty() || choiceText(e).toLower().contains(q))) out.push_back(e);
  return out;
}

QString firstTile(const QString& kind) { return kind == u"unit" ? u"Clear selected unit"_s : u"All "_s + kind + u"s"_s; }

std::shared_ptr<const Json> drillWithUnit(std::shared_ptr<const Json> drill, const std::optional<QString>& unit) {
  // A drill without "unit" comes back as the same pointer, not a copy.
  if (!drill || !drill->is_object() || !drill->contains("unit")) return drill;
  Json copy = *drill;
  if (unit) copy["unit"] = json::toStd(*unit);
  else copy.erase("unit");
  return std::make_shared<const Json>(std::move(copy));
}

}  // namespace purchase_rules
