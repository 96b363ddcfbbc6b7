// What the drill page shows, worked out from its reply: the checks of the reply, the title and hero, the rows
// with their values and meta, the order, the document and journey doors, and the export's columns and rows.
#include "final/question_bank/final_question_drill_screen.h"
#include "final/question_bank/final_question_drill_parts.h"
#include "core/errors.h"
#include "core/log.h"
#include "core/reply_check.h"
#include "kits/qb/final_question_api.h"
#include "kits/qb/qb_sheets.h"
#include "kits/qb/qb_widgets.h"
#include "final/question_bank/sales_order_snapshot_screen.h"
#include "kits/report/onb_fmt.h"
#include "kits/base/dialog_host.h"
#include "kits/base/navigator.h"
#include "widgets/universal_drilldown/drilldown_screen_ids.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "final/sales_bill/sales_bill_screen_ids.h"
#include "final/stories/stories_screen_ids.h"
#include "kits/base/message_helper.h"
#include <QFuture>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>
#include <nlohmann/json.hpp>
#include <qcoro/qcorofuture.h>
#include <cmath>

using namespace Qt::StringLiterals;
using namespace final_question_drill;

namespace final_question_drill {

namespace {

// Stands in for an order line's ordered quantity or recorded value when the row has none.
const QString kDash = u"—"_s;

// The row grain at which a row is one item line of a voucher rather than a whole voucher. It
// decides which date key is read ("d" instead of "date"), how the party is found, and which
// quantity fields and wording apply.
const QString kInventoryLine = u"inventory_line"_s;

// Returns a reference to one lasting empty map, so that a choice between it and a map held
// elsewhere can be bound to a reference without copying or dangling.
const Json& emptyMap() {
  static const Json empty = Json::object();
  return empty;
}

// A text that is there and not empty.
std::optional<QString> filled(const Json* v) {
  // `textOf` keeps an empty text as a value; dropping it here lets callers fall through to their
  // next source with a plain test.
  auto t = textOf(v);
  if (t && t->isEmpty()) return std::nullopt;
  return t;
}

// Looser than `strictNumber` below: it accepts whatever `QbFields::number` can read as a number,
// and gives none for an absent value.
std::optional<double> numberOf(const Json* v) { return v ? QbFields::number(*v) : std::nullopt; }

// Figures the opener or the reply sent as JSON numbers.
std::optional<double> strictNumber(const Json* v) {
  // A figure sent as text, such as "12.5", counts as absent here.
  if (!v || !v->is_number()) return std::nullopt;
  return v->get<double>();
}

// Before a reply there is no presentation to ask, so rows are taken to be whole vouchers.
QString grainOf(const FinalQuestionDrillResult* reply) {
  return reply ? reply->presentation().rowGrain() : u"voucher"_s;
}

// Empty when there is no reply, no hero or no such key, so callers can compare the result
// directly. An empty measure ends up treated as money.
QString heroText(const FinalQuestionDrillResult* reply, const char* key) {
  if (!reply || !reply->hero()) return QString();
  return textOr(json::find(*reply->hero(), key));
}

// A field the opener's value fields name, else the parent answer's mode.
std::optional<QString> modeText(const FinalQuestionDrillInputs& in, const char* key) {
  // The opener's own naming wins. An empty text there does not count as naming a field, so the
  // parent answer's mode is still tried.
  if (in.valueFields)
    if (auto named = filled(json::find(*in.valueFields, key))) return named;
  if (!in.mode) return std::nullopt;
  return filled(json::find(*in.mode, key));
}

// The parent row's value field: the opener's "key", else "value".
std::string parentValueField(const FinalQuestionDrillInputs& in) {
  // With {"key": "sales"} the parent row's figure is read from "sales"; with no value fields, or
  // an empty "key", it is read from "value".
  const std::optional<QString> named = in.valueFields ? filled(json::find(*in.valueFields, "key")) : std::nullopt;
  return named ? json::toStd(*named) : std::string("value");
}

// The hero value the opener's value fields point at: in the answer, else in the reply's own data. None when
// the opener names no such field.
std::optional<const Json*> namedHeroValue(const FinalQuestionDrillInputs& in, const FinalQuestionDrillResult& reply) {
  // Two kinds of nothing leave this function: no optional when the opener names no path, and an
  // optional holding a null pointer when the named path leads to no value. Callers must test both
  // before they dereference.
  const std::optional<QString> path = in.valueFields ? filled(json::find(*in.valueFields, "drill_hero_value_field")) : std::nullopt;
  if (!path) return std::nullopt;
  if (reply.answer())
    if (const Json* v = QbFields::read(*reply.answer(), *path)) return v;
  return QbFields::read(reply.data(), *path);
}

// Gives the field name the opener's quantity map holds under `key`, or an empty text when there is
// no such map or key. The result is a name to look up in a row, not a quantity.
QString quantityField(const FinalQuestionDrillInputs& in, const char* key) {
  if (!in.quantity) return QString();
  return textOr(json::find(*in.quantity, key));
}

// Either side can make this a quantity drill: the opener by passing a quantity map, or the reply
// through its hero's measure. Without a reply only the opener's word counts.
bool quantityMode(const FinalQuestionDrillInputs& in, const FinalQuestionDrillResult* reply) {
  return in.quantity.has_value() || heroText(reply, "measure") == u"quantity";
}

// Raises the first letter and leaves the rest as it is: "bill" becomes "Bill", and an empty noun
// stays empty.
QString capitalised(const QString& noun) {
  return noun.isEmpty() ? noun : noun.left(1).toUpper() + noun.mid(1);
}

// Absent and null both pass. A number must be refused here because `textOf` would turn it into
// text without complaint: a "voucher_number" of 42 would be shown as "42".
void needText(const Json& map, const char* key, const QString& what) {
  const auto it = map.find(key);
  if (it != map.end() && !it->is_null() && !it->is_string())
    throw FormatError(kFailed + u" ("_s + what + u": \""_s + QString::fromLatin1(key) + u"\" is not text"_s + u")"_s);
}

// The party a row names: an item line's customer; else its customer or, failing that, its item; else its name.
std::optional<QString> rowParty(const Json& r, bool itemLine) {
  // A key that holds an empty text still ends the search, since `textOf` gives none only for
  // absent or null. A row with customer "" and item_name "Rice" therefore names no party.
  std::optional<QString> party;
  if (itemLine) {
    party = textOf(json::find(r, "customer"));
  } else {
    for (const QString& key : {u"customer"_s, u"stock_item_name"_s, u"item_name"_s}) {
      party = textOf(json::find(r, json::toStd(key)));
      if (party) break;
    }
  }
  if (!party) party = textOf(json::find(r, "name"));
  return party;
}

// An absent list, null and [] all pass; [{}, 5] throws because of its second element.
void needMaps(const Json* list, const QString& what) {
  if (!list || list->is_null()) return;
  if (!list->is_array()) throw FormatError(kFailed + u" ("_s + what + u" is not a list"_s + u")"_s);
  for (const Json& e : *list)
    if (!e.is_object()) throw FormatError(kFailed + u" ("_s + what + u" holds a value that is not a map"_s + u")"_s);
}

}  // namespace

// Throws `FormatError` at the first value of the wrong shape. The functions below mostly skip such
// a value or show its text form, so this check is what turns a malformed reply into a failure
// instead of a page with odd or missing figures. A field newly read as text or as a list of maps
// belongs here too.
void checkForScreen(const FinalQuestionDrillResult& reply, const FinalQuestionDrillInputs& in) {
  if (const Json* hero = reply.hero()) {
    needText(*hero, "measure", u"the hero"_s);
    needText(*hero, "unit", u"the hero"_s);
  }
  // A hero value that is not named, not found or null passes and is later shown as no figure; one
  // that is present but unreadable as a number fails the reply.
  if (const auto named = namedHeroValue(in, reply); named && *named && !(*named)->is_null() && !numberOf(*named))
    throw FormatError(kFailed + u" ("_s + u"the hero value is not a number"_s + u")"_s);
  // Empty unless the opener sent a quantity map, which also switches off the check of the rows'
  // quantity lists below.
  const QString qDrill = quantityField(in, "drill_quantities_field");
  const std::optional<QString> modeField = modeText(in, "drill_voucher_value_field");
  for (const auto& row : reply.rows()) {
    for (const char* key : {"voucher_guid", "voucher_number", "date", "d", "customer", "stock_item_name", "item_name",
                            "name", "reference", "unit", "fulfilled_date"})
      needText(*row, key, u"a drill row"_s);
    if (const Json* j = json::find(*row, "due_date_journey"); j && !j->is_null() && !j->is_object())
      throw FormatError(kFailed + u" ("_s + u"a drill row's \"due_date_journey\" is not a map"_s + u")"_s);
    needMaps(json::find(*row, "units"), u"a drill row's \"units\""_s);
    if (!qDrill.isEmpty()) needMaps(json::find(*row, json::toStd(qDrill)), u"a drill row's quantities"_s);
    // Covers the branch of `rowValue` that reads the named field when there is no quantity map. A
    // list is let through only under a quantity hero, because `rowValue` then picks the element
    // for the hero's unit; under a money hero the same list fails.
    if (modeField && !in.quantity) {
      const Json* x = QbFields::read(*row, *modeField);
      if (x && !x->is_null() && !x->is_number() && !(x->is_array() && heroText(&reply, "measure") == u"quantity"))
        throw FormatError(kFailed + u" ("_s + u"a drill row's value is not a number"_s + u")"_s);
      if (x && x->is_array()) needMaps(x, u"a drill row's quantities"_s);
    }
  }
  // Linked documents and the order snapshot are read by `order` and `documentTarget`, so their
  // shape is checked just for the question that shows an order.
  if (in.questionId == kOrderQuestion && reply.answer()) {
    const Json* docs = json::find(*reply.answer(), "linked_documents");
    needMaps(docs, u"the linked documents"_s);
    if (docs && docs->is_array()) {
      for (const Json& d : *docs) {
        for (const char* key : {"voucher_number", "kind", "voucher_date", "destination", "voucher_guid"})
          needText(d, key, u"a linked document"_s);
        needMaps(json::find(d, "ledger_rows"), u"a linked document's ledger rows"_s);
        if (const Json* rows = json::find(d, "ledger_rows"); rows && rows->is_array())
          for (const Json& l : *rows) needText(l, "ledger_name", u"a ledger row"_s);
      }
    }
    if (const Json* s = json::find(*reply.answer(), "order_snapshot"); s && !s->is_null() && !s->is_object())
      throw FormatError(kFailed + u" ("_s + u"\"order_snapshot\" is not a map"_s + u")"_s);
  }
}

// Adds a plain "s": the noun "bill" gives "Bills". A noun with another plural would come out
// wrong, so openers must pass one that takes an "s".
QString rowsTitle(const FinalQuestionDrillInputs& in) { return capitalised(in.rowNoun) + u"s"_s; }

// The order question is tested first, so its page keeps the order's name whatever the row grain.
// For other questions the title can change from, say, "Bills" to "Item lines" once the reply
// arrives.
QString title(const FinalQuestionDrillInputs& in, const FinalQuestionDrillResult* reply) {
  if (in.questionId == kOrderQuestion) return OnbLedgerName::displayCase(parentName(in));
  if (reply && reply->presentation().rowGrain() == kInventoryLine) return u"Item lines"_s;
  return rowsTitle(in);
}

// Works with and without a reply. As long as there is no usable answer the figures come from the
// parent row the user came from; with one, they come from the answer through the fields the
// presentation names.
DrillHeroView hero(const FinalQuestionDrillInputs& in, const FinalQuestionDrillResult* reply) {
  const Json* answer = reply ? reply->answer() : nullptr;
  const Json& p = in.parentRow;
  // Null exactly when `reply` is. The code below dereferences it only where `answer` is set, which
  // implies a reply.
  const FinalQuestionDrillPresentation* block = reply ? &reply->presentation() : nullptr;
  // An unavailable drill's block need not name its figures: its answer is then read as none.
  if (answer && reply->unavailableReason()) {
    // The three calls are made just for the `FormatError` they may throw; their results are
    // dropped. Clearing `answer` sends the rest of the function down the parent row's path. For a
    // drill with no unavailable reason the same error is left to reach the caller.
    try {
      block->heroValueField();
      block->heroShareField();
      block->voucherCountField();
    } catch (const FormatError&) {
      answer = nullptr;
    }
  }
  const Json& selections = in.selections.is_object() ? in.selections : emptyMap();

  std::optional<double> value;
  std::optional<double> share;
  const Json* count = nullptr;
  if (answer) {
    // The opener's path wins only if it leads to a value; otherwise the presentation's own hero
    // field is read from the answer.
    const std::optional<const Json*> named = namedHeroValue(in, *reply);
    value = numberOf(named && *named ? *named : QbFields::read(*answer, block->heroValueField()));
    share = strictNumber(QbFields::read(*answer, block->heroShareField()));
    count = QbFields::read(*answer, block->voucherCountField());
  } else {
    // The parent row keeps its count under "vouchers" in a quantity drill and under "bills"
    // otherwise.
    share = strictNumber(json::find(p, "contribution_pct"));
    count = json::find(p, json::toStd(in.quantity ? u"vouchers"_s : u"bills"_s));
  }
  const bool qMode = quantityMode(in, reply);
  // This unit serves the share's wording: the hero's own first, then the selected one, then, in a
  // drill with a quantity map, the unit on the parent row.
  std::optional<QString> unit = filled(reply && reply->hero() ? json::find(*reply->hero(), "unit") : nullptr);
  if (!unit) unit = filled(json::find(selections, "unit"));
  if (!unit && in.quantity) unit = filled(json::find(p, json::toStd(quantityField(in, "row_unit_field"))));

  DrillHeroView v;
  v.title = OnbLedgerName::displayCase(parentName(in));
  // `exact` is filled for money alone, where the headline is the compact form; a quantity or a
  // rate leaves it empty.
  if (!answer) {
    if (!in.quantity) {
      const auto pv = strictNumber(json::find(p, parentValueField(in)));
      v.headline = QbMoney::compact(pv);
      v.exact = QbMoney::exact(pv);
    } else {
      v.headline = QbQty::withUnit(strictNumber(json::find(p, json::toStd(quantityField(in, "row_quantity_field")))),
                                   textOr(json::find(p, json::toStd(quantityField(in, "row_unit_field")))));
    }
  } else {
    // "quantity" and "rate" are the two special measures; an absent or different one falls to
    // money. A rate puts the unit after the exact amount, as in the amount followed by " / kg",
    // and leaves the slash out when no unit is known.
    const QString measure = heroText(reply, "measure");
    QString t = heroText(reply, "unit");
    if (t.isEmpty()) t = textOr(json::find(selections, "unit"));
    if (measure == u"quantity") {
      v.headline = QbQty::withUnit(value, t);
    } else if (measure == u"rate") {
      v.headline = QbMoney::exact(value) + (t.isEmpty() ? QString() : u" / "_s + t);
    } else {
      v.headline = QbMoney::compact(value);
      v.exact = QbMoney::exact(value);
    }
  }
  // In quantity mode the share is worded against the unit, as in " of kg sold", and otherwise as "
  // of item sales". No share means no such fact.
  if (share) {
    if (qMode)
      v.facts << OnbFmt::pct(share) + u" of "_s + unit.value_or(QString()) + u" sold"_s;
    else
      v.facts << OnbFmt::pct(share) + u" of item sales"_s;
  }
  if (in.quantity) {
    const Json* taxable = json::find(p, json::toStd(quantityField(in, "row_taxable_value_metadata_field")));
    if (taxable && !taxable->is_null()) v.facts << QbMoney::exact(numberOf(taxable));
  }
  // A count sent as text or as a fraction is left out. With the noun "bill", 1 gives "1 bill" and
  // 12 gives "12 bills"; at item-line grain with an answer, 12 gives "12 recorded lines".
  if (count && (count->is_number_integer() || count->is_number_unsigned())) {
    const qint64 n = count->get<qint64>();
    QString noun;
    if (grainOf(answer ? reply : nullptr) == kInventoryLine)
      noun = n == 1 ? u"recorded line"_s : u"recorded lines"_s;
    else
      noun = n == 1 ? in.rowNoun : in.rowNoun + u"s"_s;
    v.facts << QString::number(n) + u" "_s + noun;
  }
  v.basisLine = in.basisLine;
  v.period = OnbFmt::window(in.fromYmd, in.toYmd);
  return v;
}

// Three sources, tried in this order: the line's own quantity and unit fields for item lines in
// quantity mode; the mode's or presentation's value field when the opener sent no quantity map;
// else the quantity in the parent row's unit.
QString rowValue(const FinalQuestionDrillInputs& in, const FinalQuestionDrillResult& reply, const Json& row) {
  const FinalQuestionDrillPresentation& block = reply.presentation();
  const bool qMode = quantityMode(in, &reply);
  const Json& selections = in.selections.is_object() ? in.selections : emptyMap();
  if (qMode && block.rowGrain() == kInventoryLine) {
    const std::optional<QString> qf = block.quantityField();
    const std::optional<QString> uf = block.unitField();
    return QbQty::withUnit(qf ? numberOf(json::find(row, json::toStd(*qf))) : std::nullopt, uf ? textOr(json::find(row, json::toStd(*uf))) : QString());
  }
  if (!in.quantity) {
    const QString field = modeText(in, "drill_voucher_value_field").value_or(block.voucherValueField());
    const Json* x = QbFields::read(row, field);
    if (!qMode) return QbMoney::exact(numberOf(x));
    // One voucher may hold quantities in several units, and just the one in the hero's unit is
    // shown. With [{"unit": "kg", "quantity": 12}, {"unit": "nos", "quantity": 3}] and the unit
    // "kg", the value is 12 kg. If no element matches, the unit goes out without a number. An
    // element that has no "unit" never matches, not even an empty `t`.
    QString t = heroText(&reply, "unit");
    if (t.isEmpty()) t = textOr(json::find(selections, "unit"));
    if (x && x->is_array())
      for (const Json& e : *x)
        if (e.is_object() && textOf(json::find(e, "unit")) == t) return QbQty::withUnit(numberOf(json::find(e, "quantity")), t);
    return QbQty::withUnit(std::nullopt, t);
  }
  // The parent row's unit comes before the selected one, so that the rows are measured like the
  // row that was opened.
  QString t = textOr(json::find(in.parentRow, json::toStd(quantityField(in, "row_unit_field"))));
  if (t.isEmpty()) t = textOr(json::find(selections, "unit"));
  const QString unitKey = quantityField(in, "unit_field");
  // The unit's key inside each element is named by the opener. An element without that key reads
  // as an empty unit, so it does match when `t` is empty too. The first match wins, and the row's
  // plain "quantity" is the fallback.
  if (const Json* list = json::find(row, json::toStd(quantityField(in, "drill_quantities_field"))); list && list->is_array())
    for (const Json& e : *list)
      if (e.is_object() && textOr(json::find(e, json::toStd(unitKey))) == t) return QbQty::withUnit(numberOf(json::find(e, "quantity")), t);
  return QbQty::withUnit(numberOf(json::find(row, "quantity")), t);
}

// Joins the presentation's metadata fields with the figure that complements `rowValue`: money
// beside a quantity, quantities beside money. Changing which figure one of the two shows means
// changing the other.
std::optional<QString> rowMeta(const FinalQuestionDrillInputs& in, const FinalQuestionDrillResult& reply, const Json& row) {
  const FinalQuestionDrillPresentation& block = reply.presentation();
  QStringList parts;
  for (const QString& f : block.metadataFields()) {
    const Json* v = json::find(row, json::toStd(f));
    if (!v || v->is_null()) continue;
    // The field name doubles as the label: "due_date" reads "due date: " and then the date. Date
    // formatting needs both the "_date" ending and a text value; other values go through
    // `QbFields::text`.
    QString label = f;
    label.replace(u'_', u' ');
    const QString value = f.endsWith(u"_date"_s) && v->is_string() ? OnbFmt::date(textOf(v)) : QbFields::text(v);
    parts << label + u": "_s + value;
  }
  const auto money = [&] { return QbMoney::exact(numberOf(json::find(row, json::toStd(block.voucherValueField())))); };
  const bool heroQuantity = heroText(&reply, "measure") == u"quantity";
  // The order of these branches matters: the first two put money beside a quantity, the third is
  // then left with rows whose value is money, and the last with quantity drills on whole vouchers.
  if (!in.quantity && heroQuantity) {
    parts << money();
  } else if (in.quantity && block.rowGrain() == kInventoryLine) {
    parts << money();
  } else if (!in.quantity) {
    // A quantity field named by the presentation replaces the "units" list. Without one, each unit
    // becomes a part of its own, so 12 kg and 3 nos are joined as two entries.
    if (const std::optional<QString> qf = block.quantityField()) {
      const std::optional<QString> uf = block.unitField();
      parts << QbQty::withUnit(numberOf(json::find(row, json::toStd(*qf))), uf ? textOr(json::find(row, json::toStd(*uf))) : QString());
    } else if (const Json* units = json::find(row, "units"); units && units->is_array()) {
      for (const Json& u : *units) {
        if (!u.is_object()) continue;
        const QString unit = textOr(json::find(u, "unit"));
        parts << QbQty::format(numberOf(json::find(u, "quantity"))) + (unit.isEmpty() ? QString() : u" "_s + unit);
      }
    }
  } else {
    const Json* taxable = json::find(row, json::toStd(quantityField(in, "drill_taxable_value_metadata_field")));
    if (taxable && !taxable->is_null()) parts << QbMoney::exact(numberOf(taxable));
  }
  // None rather than an empty text, so a caller can tell that there is nothing to show.
  if (parts.isEmpty()) return std::nullopt;
  return parts.join(u" · "_s);
}

// `index` is used for the key alone, so a row is identified by its place in the reply: the same
// voucher gets another key if the rows arrive in a different order.
DrillRowView row(const FinalQuestionDrillInputs& in, const FinalQuestionDrillResult& reply, const Json& r, int index) {
  const FinalQuestionDrillPresentation& block = reply.presentation();
  const bool lines = block.rowGrain() == kInventoryLine;
  const QString parent = OnbLedgerName::displayCase(parentName(in));
  DrillRowView v;
  v.key = QString::number(index);
  v.number = filled(json::find(r, "voucher_number")).value_or(u"Voucher"_s);
  // Both doors need a guid. The presentation may allow opening vouchers or item lines for the
  // whole page, yet a row without a guid offers neither.
  const bool hasGuid = filled(json::find(r, "voucher_guid")).has_value();
  v.opensVoucher = block.opensExactVoucher() && hasGuid;
  // The item is named only where it adds something. On a page opened from that same item the name
  // equals the parent's and is left out; both are put in display case first, so a difference in
  // case alone does not count. The party below follows the same rule.
  if (lines) {
    if (const std::optional<QString> field = block.itemNameField()) {
      const QString item = OnbLedgerName::displayCase(textOr(json::find(r, json::toStd(*field))));
      if (!item.isEmpty() && item != parent) v.itemName = item;
    }
  }
  const QString shownParty = OnbLedgerName::displayCase(rowParty(r, lines).value_or(QString()));
  if (!shownParty.isEmpty() && shownParty != parent) v.party = shownParty;
  // Item lines carry their date under "d", whole vouchers under "date".
  v.date = OnbFmt::date(textOf(json::find(r, json::toStd(lines ? u"d"_s : u"date"_s))));
  v.value = rowValue(in, reply, r);
  v.meta = rowMeta(in, reply, r).value_or(QString());
  const Json* journey = json::find(r, "due_date_journey");
  v.journey = journey && journey->is_object();
  v.itemLines = block.hasExactLines() && hasGuid;
  return v;
}

// The order page's content: one line per reply row, then the service time and linked documents
// from the answer. Without an answer those two are read from an empty map, so the lines still
// show.
DrillOrderView order(const FinalQuestionDrillInputs& in, const FinalQuestionDrillResult& reply) {
  DrillOrderView v;
  v.customer = OnbLedgerName::displayCase(textOr(json::find(in.parentRow, "customer_name")));
  for (const auto& r : reply.rows()) {
    DrillOrderLine l;
    l.name = textOr(json::find(*r, "stock_item_name"));
    // A JSON number is formatted, a text is shown as sent, and an absent or null value becomes the
    // dash.
    const Json* ordered = json::find(*r, "ordered_quantity");
    const QString quantity = ordered && ordered->is_number() ? QbQty::format(ordered->get<double>()) : textOr(ordered, kDash);
    const QString unit = textOr(json::find(*r, "unit"));
    l.orderedQuantity = unit.isEmpty() ? quantity : quantity + u" "_s + unit;
    // The sign is put in front by hand and the amount formatted without it: -1250 becomes "-"
    // followed by the money form of 1250.
    const std::optional<double> recorded = numberOf(json::find(*r, "recorded_value"));
    l.value = recorded ? (*recorded < 0 ? u"-"_s : QString()) + OnbFmt::money(std::fabs(*recorded)) : kDash;
    l.orderDate = OnbFmt::date(textOf(json::find(*r, "d")));
    l.fulfilled = OnbFmt::date(textOf(json::find(*r, "fulfilled_date")));
    v.lines.push_back(std::move(l));
  }
  const Json& answer = reply.answer() ? *reply.answer() : emptyMap();
  v.serviceTime = QbQty::withUnit(numberOf(json::find(answer, "service_days")), u"days"_s);
  if (const Json* docs = json::find(answer, "linked_documents"); docs && docs->is_array()) {
    for (const Json& d : *docs) {
      if (!d.is_object()) continue;
      // "Sales" alone is reworded, to "Sales invoice"; other kinds appear as they were sent,
      // followed by the date.
      const QString kind = textOr(json::find(d, "kind"));
      v.documents.push_back({textOr(json::find(d, "voucher_number")),
                             (kind == u"Sales" ? u"Sales invoice"_s : kind) + u" · "_s +
                                 OnbFmt::date(textOf(json::find(d, "voucher_date")))});
    }
  }
  return v;
}

// Tries the most specific door first and ends at the ledger entries, which need nothing from the
// document. A destination whose own data is missing therefore still opens something:
// "order_snapshot" without a snapshot map in the answer lands there.
DrillDocumentTarget documentTarget(const FinalQuestionDrillResult& reply, const Json& d) {
  DrillDocumentTarget t;
  const Json& answer = reply.answer() ? *reply.answer() : emptyMap();
  const QString destination = textOr(json::find(d, "destination"));
  const Json* snapshot = json::find(answer, "order_snapshot");
  if (destination == u"order_snapshot" && snapshot && snapshot->is_object()) {
    t.kind = DrillDocumentTarget::Kind::OrderSnapshot;
    return t;
  }
  if (destination == u"sales_bill_snapshot") {
    const QString ymd = textOr(json::find(d, "voucher_date"));
    // Eight plain digits are required before parsing, and the day must also exist: "20240230"
    // passes the digit test but gives an invalid date, so that document falls through to its
    // ledger entries.
    const bool digits = ymd.size() == 8 && std::all_of(ymd.begin(), ymd.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    const QDate day = digits ? QDate::fromString(ymd, u"yyyyMMdd"_s) : QDate();
    if (day.isValid()) {
      t.kind = DrillDocumentTarget::Kind::SalesBill;
      t.day = day;
      t.voucherGuid = textOr(json::find(d, "voucher_guid"));
      return t;
    }
  }
  // The sheet gets one line per ledger row; with no "ledger_rows" it has a title and no lines.
  t.kind = DrillDocumentTarget::Kind::LedgerEntries;
  t.sheetTitle = textOr(json::find(d, "kind")) + u" "_s + textOr(json::find(d, "voucher_number"));
  if (const Json* rows = json::find(d, "ledger_rows"); rows && rows->is_array())
    for (const Json& l : *rows)
      if (l.is_object())
        t.sheetLines.append(QVariantMap{{u"name"_s, textOr(json::find(l, "ledger_name"))},
                                        {u"amount"_s, OnbFmt::money(numberOf(json::find(l, "amount")))}});
  return t;
}

FinalQuestionDrillInputs itemLinesInputs(const FinalQuestionDrillInputs& in, const FinalQuestionDrillResult& reply,
                                         const Json& r) {
  // Starts from a copy, so company, period and whatever else is not replaced below carry over to
  // the voucher's own drill.
  FinalQuestionDrillInputs next = in;
  next.rowNoun = u"bill"_s;
  next.drillKind = u"voucher"_s;
  next.identity = textOr(json::find(r, "voucher_guid"));
  next.parentRow = r;
  // `parentName` reads "name", so the voucher number must be stored there for the next page to be
  // headed by it. The `find` comes first because indexing a const map with a missing key is
  // undefined.
  next.parentRow["name"] = json::find(r, "voucher_number") ? r["voucher_number"] : Json(nullptr);
  // The reply's echoed selections win over the opener's where both have a key; keys that just one
  // side has are kept.
  next.selections = overlaid(in.selections, reply.selections());
  return next;
}

BillDueDateJourneyRequest journeyRequest(const FinalQuestionDrillInputs& in, const FinalQuestionDrillResult& reply,
                                         const Json& r) {
  // Built for its number and `opensVoucher`, so the request follows the same rules as the row on
  // screen. The index 0 ends up only in the unused key.
  const DrillRowView v = row(in, reply, r, 0);
  BillDueDateJourneyRequest q;
  const Json* journey = json::find(r, "due_date_journey");
  q.journey = journey && journey->is_object() ? *journey : Json::object();
  q.companyName = in.companyName;
  q.companyGuid = in.companyGuid;
  // The link names the row's party even where the row does not repeat it.
  q.party =
      OnbLedgerName::displayCase(rowParty(r, reply.presentation().rowGrain() == kInventoryLine).value_or(QString()));
  // Falls back to the shown voucher number when "reference" is absent or null; an empty text is
  // kept. The as-on date falls back to the period's end in the same way.
  q.reference = textOf(json::find(r, "reference")).value_or(v.number);
  q.asOn = textOf(json::find(q.journey, "as_on")).value_or(in.toYmd);
  // Passed on as the JSON value the row holds, or null, with no formatting or conversion here.
  const Json* amount = json::find(r, "amount");
  q.amount = amount ? *amount : Json(nullptr);
  // Left unset for a row that does not open its voucher, so the journey offers no door the row
  // itself lacks.
  if (v.opensVoucher) q.voucherGuid = textOr(json::find(r, "voucher_guid"));
  return q;
}

QStringList exportColumns(const FinalQuestionDrillInputs& in, const FinalQuestionDrillResult& reply) {
  const FinalQuestionDrillPresentation& block = reply.presentation();
  QStringList out;
  // Drops empty names and repeats, keeping the first place of each. The fields added below often
  // coincide, for instance when the mode names the presentation's own value field.
  const auto add = [&out](const QString& c) {
    if (!c.isEmpty() && !out.contains(c)) out << c;
  };
  add(u"date"_s);
  add(u"voucher_number"_s);
  add(u"customer"_s);
  if (block.rowGrain() == kInventoryLine) add(u"stock_item_name"_s);
  add(block.voucherValueField());
  if (const auto f = modeText(in, "drill_voucher_value_field")) add(*f);
  if (const auto f = block.quantityField()) add(*f);
  if (const auto f = block.unitField()) add(*f);
  // Further columns come from the information keys that describe row fields, cut to the row's
  // top-level key: "rows.amount" adds "amount", and "rows.units.quantity" adds "units". Keys
  // without the "rows." prefix are skipped.
  if (const Json* info = reply.information()) {
    for (auto it = info->begin(); it != info->end(); ++it) {
      const QString key = json::toQString(it.key());
      if (!key.startsWith(u"rows."_s)) continue;
      const QString rest = key.mid(5);
      const qsizetype dot = rest.indexOf(u'.');
      add(dot < 0 ? rest : rest.left(dot));
    }
  }
  return out;
}

// Works on copies, leaving the reply's rows as they are. The export has a single "date" column, so
// an item line's "d" is copied into it, replacing any "date" the line had; a row without the
// source key gets null.
std::vector<Json> exportRows(const FinalQuestionDrillResult& reply) {
  const bool lines = reply.presentation().rowGrain() == kInventoryLine;
  std::vector<Json> out;
  out.reserve(reply.rows().size());
  for (const auto& r : reply.rows()) {
    Json copy = *r;
    const auto it = r->find(lines ? "d" : "date");
    copy["date"] = it == r->end() ? Json(nullptr) : *it;
    out.push_back(std::move(copy));
  }
  return out;
}

}  // namespace final_question_drill
