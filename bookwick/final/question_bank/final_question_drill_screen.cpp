#include "final/question_bank/final_question_drill_screen.h"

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

namespace final_question_drill {
namespace {

const QString kDash = u"—"_s;
const QString kInventoryLine = u"inventory_line"_s;

const Json& emptyMap() {
  static const Json empty = Json::object();
  return empty;
}


// A value's text: none when absent or null, a text as it is, anything else in its text form.
std::optional<QString> textOf(const Json* v) {
  if (!v || v->is_null()) return std::nullopt;
  if (v->is_string()) return json::toQString(v->get_ref<const std::string&>());
  return json::textForm(*v);
}
QString textOr(const Json* v, const QString& otherwise = QString()) { return textOf(v).value_or(otherwise); }
// A text that is there and not empty.
std::optional<QString> filled(const Json* v) {
  auto t = textOf(v);
  if (t && t->isEmpty()) return std::nullopt;
  return t;
}

std::optional<double> numberOf(const Json* v) { return v ? QbFields::number(*v) : std::nullopt; }
// Figures the opener or the reply sent as JSON numbers.
std::optional<double> strictNumber(const Json* v) {
  if (!v || !v->is_number()) return std::nullopt;
  return v->get<double>();
}

QString grainOf(const FinalQuestionDrillResult* reply) {
  return reply ? reply->presentation().rowGrain() : u"voucher"_s;
}

QString heroText(const FinalQuestionDrillResult* reply, const char* key) {
  if (!reply || !reply->hero()) return QString();
  return textOr(json::find(*reply->hero(), key));
}

// A field the opener's value fields name, else the parent answer's mode.
std::optional<QString> modeText(const FinalQuestionDrillInputs& in, const char* key) {
  if (in.valueFields)
    if (auto named = filled(json::find(*in.valueFields, key))) return named;
  if (!in.mode) return std::nullopt;
  return filled(json::find(*in.mode, key));
}

// The parent row's value field: the opener's "key", else "value".
std::string parentValueField(const FinalQuestionDrillInputs& in) {
  const std::optional<QString> named = in.valueFields ? filled(json::find(*in.valueFields, "key")) : std::nullopt;
  return named ? json::toStd(*named) : std::string("value");
}

// The hero value the opener's value fields point at: in the answer, else in the reply's own data. None when
// the opener names no such field.
std::optional<const Json*> namedHeroValue(const FinalQuestionDrillInputs& in, const FinalQuestionDrillResult& reply) {
  const std::optional<QString> path = in.valueFields ? filled(json::find(*in.valueFields, "drill_hero_value_field")) : std::nullopt;
  if (!path) return std::nullopt;
  if (reply.answer())
    if (const Json* v = QbFields::read(*reply.answer(), *path)) return v;
  return QbFields::read(reply.data(), *path);
}

QString quantityField(const FinalQuestionDrillInputs& in, const char* key) {
  if (!in.quantity) return QString();
  return textOr(json::find(*in.quantity, key));
}

QString parentName(const FinalQuestionDrillInputs& in) { return textOr(json::find(in.parentRow, "name")); }

bool quantityMode(const FinalQuestionDrillInputs& in, const FinalQuestionDrillResult* reply) {
  return in.quantity.has_value() || heroText(reply, "measure") == u"quantity";
}

QString capitalised(const QString& noun) {
  return noun.isEmpty() ? noun : noun.left(1).toUpper() + noun.mid(1);
}

void needText(const Json& map, const char* key, const QString& what) {
  const auto it = map.find(key);
  if (it != map.end() && !it->is_null() && !it->is_string())
    throw FormatError(kFailed + u" ("_s + what + u": \""_s + QString::fromLatin1(key) + u"\" is not text"_s + u")"_s);
}

void needMaps(const Json* list, const QString& what) {
  if (!list || list->is_null()) return;
  if (!list->is_array()) throw FormatError(kFailed + u" ("_s + what + u" is not a list"_s + u")"_s);
  for (const Json& e : *list)
    if (!e.is_object()) throw FormatError(kFailed + u" ("_s + what + u" holds a value that is not a map"_s + u")"_s);
}

Json overlaid(const Json& mine, const Json& echoed) {
  Json out = mine.is_object() ? mine : Json::object();
  if (echoed.is_object())
    for (auto it = echoed.begin(); it != echoed.end(); ++it) out[it.key()] = it.value();
  return out;
}

}  // namespace

void checkForScreen(const FinalQuestionDrillResult& reply, const FinalQuestionDrillInputs& in) {
  if (const Json* hero = reply.hero()) {
    needText(*hero, "measure", u"the hero"_s);
    needText(*hero, "unit", u"the hero"_s);
  }
  if (const auto named = namedHeroValue(in, reply); named && *named && !(*named)->is_null() && !numberOf(*named))
    throw FormatError(kFailed + u" ("_s + u"the hero value is not a number"_s + u")"_s);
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
    if (modeField && !in.quantity) {
      const Json* x = QbFields::read(*row, *modeField);
      if (x && !x->is_null() && !x->is_number() && !(x->is_array() && heroText(&reply, "measure") == u"quantity"))
        throw FormatError(kFailed + u" ("_s + u"a drill row's value is not a number"_s + u")"_s);
      if (x && x->is_array()) needMaps(x, u"a drill row's quantities"_s);
    }
  }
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

QString rowsTitle(const FinalQuestionDrillInputs& in) { return capitalised(in.rowNoun) + u"s"_s; }

QString title(const FinalQuestionDrillInputs& in, const FinalQuestionDrillResult* reply) {
  if (in.questionId == kOrderQuestion) return OnbLedgerName::displayCase(parentName(in));
  if (reply && reply->presentation().rowGrain() == kInventoryLine) return u"Item lines"_s;
  return rowsTitle(in);
}

DrillHeroView hero(const FinalQuestionDrillInputs& in, const FinalQuestionDrillResult* reply) {
  const Json* answer = reply ? reply->answer() : nullptr;
  const Json& p = in.parentRow;
  const FinalQuestionDrillPresentation* block = reply ? &reply->presentation() : nullptr;
  // An unavailable drill's block need not name its figures: its answer is then read as none.
  if (answer && reply->unavailableReason()) {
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
    const std::optional<const Json*> named = namedHeroValue(in, *reply);
    value = numberOf(named && *named ? *named : QbFields::read(*answer, block->heroValueField()));
    share = strictNumber(QbFields::read(*answer, block->heroShareField()));
    count = QbFields::read(*answer, block->voucherCountField());
  } else {
    share = strictNumber(json::find(p, "contribution_pct"));
    count = json::find(p, json::toStd(in.quantity ? u"vouchers"_s : u"bills"_s));
  }
  const bool qMode = quantityMode(in, reply);
  std::optional<QString> unit = filled(reply && reply->hero() ? json::find(*reply->hero(), "unit") : nullptr);
  if (!unit) unit = filled(json::find(selections, "unit"));
  if (!unit && in.quantity) unit = filled(json::find(p, json::toStd(quantityField(in, "row_unit_field"))));

  DrillHeroView v;
  v.title = OnbLedgerName::displayCase(parentName(in));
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
    QString t = heroText(&reply, "unit");
    if (t.isEmpty()) t = textOr(json::find(selections, "unit"));
    if (x && x->is_array())
      for (const Json& e : *x)
        if (e.is_object() && textOf(json::find(e, "unit")) == t) return QbQty::withUnit(numberOf(json::find(e, "quantity")), t);
    return QbQty::withUnit(std::nullopt, t);
  }
  QString t = textOr(json::find(in.parentRow, json::toStd(quantityField(in, "row_unit_field"))));
  if (t.isEmpty()) t = textOr(json::find(selections, "unit"));
  const QString unitKey = quantityField(in, "unit_field");
  if (const Json* list = json::find(row, json::toStd(quantityField(in, "drill_quantities_field"))); list && list->is_array())
    for (const Json& e : *list)
      if (e.is_object() && textOr(json::find(e, json::toStd(unitKey))) == t) return QbQty::withUnit(numberOf(json::find(e, "quantity")), t);
  return QbQty::withUnit(numberOf(json::find(row, "quantity")), t);
}

std::optional<QString> rowMeta(const FinalQuestionDrillInputs& in, const FinalQuestionDrillResult& reply, const Json& row) {
  const FinalQuestionDrillPresentation& block = reply.presentation();
  QStringList parts;
  for (const QString& f : block.metadataFields()) {
    const Json* v = json::find(row, json::toStd(f));
    if (!v || v->is_null()) continue;
    QString label = f;
    label.replace(u'_', u' ');
    const QString value = f.endsWith(u"_date"_s) && v->is_string() ? OnbFmt::date(textOf(v)) : QbFields::text(v);
    parts << label + u": "_s + value;
  }
  const auto money = [&] { return QbMoney::exact(numberOf(json::find(row, json::toStd(block.voucherValueField())))); };
  const bool heroQuantity = heroText(&reply, "measure") == u"quantity";
  if (!in.quantity && heroQuantity) {
    parts << money();
  } else if (in.quantity && block.rowGrain() == kInventoryLine) {
    parts << money();
  } else if (!in.quantity) {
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
  if (parts.isEmpty()) return std::nullopt;
  return parts.join(u" · "_s);
}

DrillRowView row(const FinalQuestionDrillInputs& in, const FinalQuestionDrillResult& reply, const Json& r, int index) {
  const FinalQuestionDrillPresentation& block = reply.presentation();
  const bool lines = block.rowGrain() == kInventoryLine;
  const QString parent = OnbLedgerName::displayCase(parentName(in));
  DrillRowView v;
  v.key = QString::number(index);
  v.number = filled(json::find(r, "voucher_number")).value_or(u"Voucher"_s);
  const bool hasGuid = filled(json::find(r, "voucher_guid")).has_value();
  v.opensVoucher = block.opensExactVoucher() && hasGuid;
  if (lines) {
    if (const std::optional<QString> field = block.itemNameField()) {
      const QString item = OnbLedgerName::displayCase(textOr(json::find(r, json::toStd(*field))));
      if (!item.isEmpty() && item != parent) v.itemName = item;
    }
  }
  std::optional<QString> party;
  if (lines) {
    party = textOf(json::find(r, "customer"));
  } else {
    for (const QString& key : {u"customer"_s, u"stock_item_name"_s, u"item_name"_s}) {
      party = textOf(json::find(r, json::toStd(key)));
      if (party) break;
    }
  }
  if (!party) party = textOf(json::find(r, "name"));
  const QString shownParty = OnbLedgerName::displayCase(party.value_or(QString()));
  if (!shownParty.isEmpty() && shownParty != parent) v.party = shownParty;
  v.date = OnbFmt::date(textOf(json::find(r, json::toStd(lines ? u"d"_s : u"date"_s))));
  v.value = rowValue(in, reply, r);
  v.meta = rowMeta(in, reply, r).value_or(QString());
  const Json* journey = json::find(r, "due_date_journey");
  v.journey = journey && journey->is_object();
  v.itemLines = block.hasExactLines() && hasGuid;
  return v;
}

DrillOrderView order(const FinalQuestionDrillInputs& in, const FinalQuestionDrillResult& reply) {
  DrillOrderView v;
  v.customer = OnbLedgerName::displayCase(textOr(json::find(in.parentRow, "customer_name")));
  for (const auto& r : reply.rows()) {
    DrillOrderLine l;
    l.name = textOr(json::find(*r, "stock_item_name"));
    const Json* ordered = json::find(*r, "ordered_quantity");
    const QString quantity = ordered && ordered->is_number() ? QbQty::format(ordered->get<double>()) : textOr(ordered, kDash);
    const QString unit = textOr(json::find(*r, "unit"));
    l.orderedQuantity = unit.isEmpty() ? quantity : quantity + u" "_s + unit;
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
      const QString kind = textOr(json::find(d, "kind"));
      v.documents.push_back({textOr(json::find(d, "voucher_number")),
                             (kind == u"Sales" ? u"Sales invoice"_s : kind) + u" · "_s +
                                 OnbFmt::date(textOf(json::find(d, "voucher_date")))});
    }
  }
  return v;
}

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
    const bool digits = ymd.size() == 8 && std::all_of(ymd.begin(), ymd.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    const QDate day = digits ? QDate::fromString(ymd, u"yyyyMMdd"_s) : QDate();
    if (day.isValid()) {
      t.kind = DrillDocumentTarget::Kind::SalesBill;
      t.day = day;
      t.voucherGuid = textOr(json::find(d, "voucher_guid"));
      return t;
    }
  }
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
  FinalQuestionDrillInputs next = in;
  next.rowNoun = u"bill"_s;
  next.drillKind = u"voucher"_s;
  next.identity = textOr(json::find(r, "voucher_guid"));
  next.parentRow = r;
  next.parentRow["name"] = json::find(r, "voucher_number") ? r["voucher_number"] : Json(nullptr);
  next.selections = overlaid(in.selections, reply.selections());
  return next;
}

BillDueDateJourneyRequest journeyRequest(const FinalQuestionDrillInputs& in, const FinalQuestionDrillResult& reply,
                                         const Json& r) {
  const DrillRowView v = row(in, reply, r, 0);
  BillDueDateJourneyRequest q;
  const Json* journey = json::find(r, "due_date_journey");
  q.journey = journey && journey->is_object() ? *journey : Json::object();
  q.companyName = in.companyName;
  q.companyGuid = in.companyGuid;
  // The link names the row's party even where the row does not repeat it.
  std::optional<QString> party;
  if (reply.presentation().rowGrain() == kInventoryLine) {
    party = textOf(json::find(r, "customer"));
  } else {
    for (const QString& key : {u"customer"_s, u"stock_item_name"_s, u"item_name"_s}) {
      party = textOf(json::find(r, json::toStd(key)));
      if (party) break;
    }
  }
  if (!party) party = textOf(json::find(r, "name"));
  q.party = OnbLedgerName::displayCase(party.value_or(QString()));
  q.reference = textOf(json::find(r, "reference")).value_or(v.number);
  q.asOn = textOf(json::find(q.journey, "as_on")).value_or(in.toYmd);
  const Json* amount = json::find(r, "amount");
  q.amount = amount ? *amount : Json(nullptr);
  if (v.opensVoucher) q.voucherGuid = textOr(json::find(r, "voucher_guid"));
  return q;
}

QStringList exportColumns(const FinalQuestionDrillInputs& in, const FinalQuestionDrillResult& reply) {
  const FinalQuestionDrillPresentation& block = reply.presentation();
  QStringList out;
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

// ---- properties --------------------------------------------------------------------------------------------

namespace {

QString jsonText(const Json& v) { return QString::fromUtf8(json::dump(v)); }

std::optional<Json> optionalMap(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return std::nullopt;
  if (v.typeId() == QMetaType::QString && v.toString().isEmpty()) return std::nullopt;
  return jsonMapFromVariant(v);
}

}  // namespace

QVariantMap finalQuestionDrillProperties(const FinalQuestionDrillInputs& in) {
  QVariantMap p{{u"rowNoun"_s, in.rowNoun},
                {u"questionId"_s, in.questionId},
                {u"companyGuid"_s, in.companyGuid},
                {u"companyName"_s, in.companyName},
                {u"fromYmd"_s, in.fromYmd},
                {u"toYmd"_s, in.toYmd},
                {u"identity"_s, in.identity},
                {u"selections"_s, jsonText(in.selections.is_object() ? in.selections : Json::object())},
                {u"drillKind"_s, in.drillKind},
                {u"parentRow"_s, jsonText(in.parentRow.is_object() ? in.parentRow : Json::object())},
                {u"basisLine"_s, in.basisLine}};
  if (in.quantity) p.insert(u"quantity"_s, jsonText(*in.quantity));
  if (in.mode) p.insert(u"mode"_s, jsonText(*in.mode));
  if (in.valueFields) p.insert(u"valueFields"_s, jsonText(*in.valueFields));
  if (in.api) p.insert(u"api"_s, QVariant::fromValue(in.api));
  return p;
}

FinalQuestionDrillInputs finalQuestionDrillInputs(const QVariantMap& p) {
  FinalQuestionDrillInputs in;
  const auto text = [&p](const QString& key, const QString& otherwise = QString()) {
    const QVariant v = p.value(key);
    return v.isValid() && !v.isNull() ? v.toString() : otherwise;
  };
  in.rowNoun = text(u"rowNoun"_s, u"bill"_s);
  in.questionId = text(u"questionId"_s);
  in.companyGuid = text(u"companyGuid"_s);
  in.companyName = text(u"companyName"_s);
  in.fromYmd = text(u"fromYmd"_s);
  in.toYmd = text(u"toYmd"_s);
  in.identity = text(u"identity"_s);
  in.selections = jsonMapFromVariant(p.value(u"selections"_s));
  in.drillKind = text(u"drillKind"_s, u"row"_s);
  in.parentRow = jsonMapFromVariant(p.value(u"parentRow"_s));
  in.basisLine = text(u"basisLine"_s);
  in.quantity = optionalMap(p.value(u"quantity"_s));
  in.mode = optionalMap(p.value(u"mode"_s));
  in.valueFields = optionalMap(p.value(u"valueFields"_s));
  const QVariant api = p.value(u"api"_s);
  if (api.canConvert<std::shared_ptr<const FinalQuestionApi>>())
    in.api = api.value<std::shared_ptr<const FinalQuestionApi>>();
  else if (api.canConvert<std::shared_ptr<FinalQuestionApi>>())
    in.api = api.value<std::shared_ptr<FinalQuestionApi>>();
  else if (api.canConvert<CallRoutePtr>())
    in.api = std::make_shared<const FinalQuestionApi>(api.value<CallRoutePtr>());
  return in;
}

FinalQuestionDrillServices FinalQuestionDrillServices::defaults() {
  FinalQuestionDrillServices s;
  s.openVoucher = [](QString companyGuid, QString companyName, QString voucherGuid) {
    Navigator::instance().open(ScreenIds::universalVoucherDrilldown, {{u"companyGuid"_s, companyGuid},
                                                                      {u"companyName"_s, companyName},
                                                                      {u"voucherGuid"_s, voucherGuid}});
  };
  s.openDrill = [](FinalQuestionDrillInputs inputs) {
    Navigator::instance().open(ScreenIds::finalQuestionDrill, finalQuestionDrillProperties(inputs));
  };
  s.openOrderSnapshot = [](Json snapshot) {
    Navigator::instance().open(ScreenIds::salesOrderSnapshot, {{u"snapshot"_s, jsonText(snapshot)}});
  };
  s.openSalesBill = [](QString companyGuid, QString voucherGuid, QDate day, QString companyName,
                       std::shared_ptr<const FinalQuestionApi> api) {
    const QString ymd = day.toString(u"yyyyMMdd"_s);
    if (!api) api = FinalQuestionApi::shared();
    // The page reads the bill on the question API's own road.
    Navigator::instance().open(ScreenIds::salesBillSnapshot,
                               {{u"companyGuid"_s, companyGuid},
                                {u"voucherGuid"_s, voucherGuid},
                                {u"fromDate"_s, ymd},
                                {u"toDate"_s, ymd},
                                {u"companyName"_s, companyName},
                                {u"loader"_s, QVariant::fromValue(api->requestRoute())}});
  };
  s.openJourney = [](BillDueDateJourneyRequest r) {
    QVariantMap p{{u"journey"_s, jsonText(r.journey)},  {u"companyName"_s, r.companyName},
                  {u"companyGuid"_s, r.companyGuid},    {u"party"_s, r.party},
                  {u"reference"_s, r.reference},        {u"asOn"_s, r.asOn},
                  {u"amount"_s, json::textForm(r.amount)}, {u"voucherGuid"_s, r.voucherGuid}};
    if (r.call) p.insert(u"call"_s, QVariant::fromValue(r.call));
    Navigator::instance().open(ScreenIds::billDueDateJourney, p);
  };
  return s;
}

// ---- the state ---------------------------------------------------------------------------------------------

using namespace final_question_drill;

FinalQuestionDrillScreenState::FinalQuestionDrillScreenState(QObject* parent)
    : ScreenState(parent),
      rows_(new KeyedListModel<DrillRowView>(
          {{"rowKey", &DrillRowView::key},
           {"number", &DrillRowView::number},
           {"itemName", &DrillRowView::itemName},
           {"party", &DrillRowView::party},
           {"date", &DrillRowView::date},
           {"value", &DrillRowView::value},
           {"meta", &DrillRowView::meta},
           {"opensVoucher", &DrillRowView::opensVoucher},
           {"itemLines", &DrillRowView::itemLines},
           {"journey", &DrillRowView::journey}},
          [](const DrillRowView& r) { return r.key; }, this)),
      orderLines_(new KeyedListModel<DrillOrderLineRow>(
          {{"lineName", &DrillOrderLineRow::lineName}, {"lineFields", &DrillOrderLineRow::lineFields}},
          [](const DrillOrderLineRow& r) { return r.key; }, this)),
      orderDocuments_(new KeyedListModel<DrillDocumentRow>(
          {{"number", &DrillDocumentRow::number}, {"kindLine", &DrillDocumentRow::kindLine}},
          [](const DrillDocumentRow& r) { return r.key; }, this)),
      actions_(QbBarAction::model(this)) {
  setLogPrefix(u"[QB DRILL] "_s);
  services_ = FinalQuestionDrillServices::defaults();
  connect(this, &FinalQuestionDrillScreenState::changed, this, [this] { actions_->setRows(actions()); });
}

FinalQuestionDrillScreenState::~FinalQuestionDrillScreenState() = default;

void FinalQuestionDrillScreenState::setServices(FinalQuestionDrillServices services) { services_ = std::move(services); }

std::shared_ptr<const FinalQuestionApi> FinalQuestionDrillScreenState::api() const {
  return in_.api ? in_.api : FinalQuestionApi::shared();
}

void FinalQuestionDrillScreenState::setInputs(FinalQuestionDrillInputs inputs) {
  in_ = std::move(inputs);
  if (!in_.selections.is_object()) in_.selections = Json::object();
  if (!in_.parentRow.is_object()) in_.parentRow = Json::object();
  setShown(true);
  started_ = true;
  ScreenState::retry();
}

void FinalQuestionDrillScreenState::open(const QVariantMap& properties) {
  setInputs(finalQuestionDrillInputs(properties));
}

void FinalQuestionDrillScreenState::retry() {
  if (failed()) ScreenState::retry();
}

QCoro::Task<Json> FinalQuestionDrillScreenState::fetch() {
  reply_.reset();
  rebuild();
  FinalQuestionDrillRequest request;
  request.companyGuid = in_.companyGuid;
  request.fromYmd = in_.fromYmd;
  request.identity = in_.identity;
  request.questionId = in_.questionId;
  request.selections = std::make_shared<const Json>(in_.selections);
  request.toYmd = in_.toYmd;
  request.drillKind = in_.drillKind;
  // The API's own road, held across the await: the page may go first.
  const CallRoutePtr route = api()->requestRoute();
  co_return co_await route->call(u"getFinalQuestionDrill"_s, FinalQuestionApi::drillParams(request));
}

bool FinalQuestionDrillScreenState::acceptOwnedReply(Json& reply) {
  FinalQuestionDrillResult result = FinalQuestionDrillResult::fromReply(std::move(reply));
  checkForScreen(result, in_);
  reply_ = std::make_shared<const FinalQuestionDrillResult>(std::move(result));
  rebuild();
  return !reply_->rows().empty();
}

QString FinalQuestionDrillScreenState::failureText(const std::exception& e) {
  vlog::print(u"[QB DRILL] load failed: "_s + ::errorText(e));
  return kFailed;
}

void FinalQuestionDrillScreenState::rebuild() {
  hero_ = hero(in_, reply_.get());
  std::vector<DrillRowView> views;
  order_.reset();
  if (reply_ && !reply_->unavailableReason()) {
    if (in_.questionId == kOrderQuestion) {
      order_ = order(in_, *reply_);
    } else {
      views.reserve(reply_->rows().size());
      int i = 0;
      for (const auto& r : reply_->rows()) views.push_back(row(in_, *reply_, *r, i++));
    }
  }
  rowViews_ = views;
  rows_->setRows(std::move(views));
  std::vector<DrillOrderLineRow> lines;
  std::vector<DrillDocumentRow> docs;
  if (order_) {
    for (const DrillOrderLine& l : order_->lines)
      lines.push_back({QString::number(lines.size()), l.name,
                       QVariantList{QVariantMap{{u"label"_s, u"Ordered quantity"_s}, {u"value"_s, l.orderedQuantity}},
                                    QVariantMap{{u"label"_s, u"Item value · excl. GST"_s}, {u"value"_s, l.value}},
                                    QVariantMap{{u"label"_s, u"Order date"_s}, {u"value"_s, l.orderDate}},
                                    QVariantMap{{u"label"_s, u"Fully supplied"_s}, {u"value"_s, l.fulfilled}}}});
    for (const DrillLinkedDocument& d : order_->documents)
      docs.push_back({QString::number(docs.size()), d.number, d.kindLine});
  }
  orderLines_->setRows(std::move(lines));
  orderDocuments_->setRows(std::move(docs));
  Q_EMIT changed();
}

QString FinalQuestionDrillScreenState::title() const { return final_question_drill::title(in_, reply_.get()); }

std::vector<QbBarAction> FinalQuestionDrillScreenState::actions() const {
  std::vector<QbBarAction> out;
  if (!reply_) return out;
  const auto add = [&out](const QString& name, const QString& label, const QString& kind) {
    out.push_back({name, label, kind});
  };
  if (reply_->presentation().rowGrain() == u"inventory_line" && in_.questionId != kOrderQuestion && !in_.identity.isEmpty())
    add(u"qbDrillOpenVoucher"_s, u"Open exact Tally voucher"_s, u"open"_s);
  add(u"qbDrillInformation"_s, u"About these figures"_s, u"info"_s);
  add(u"qbDrillExport"_s, u"Export complete drill"_s, u"share"_s);
  return out;
}

QbDrillHero FinalQuestionDrillScreenState::heroView() const {
  return {.title = hero_.title,
          .headline = hero_.headline,
          .hasExact = hero_.exact.has_value(),
          .exact = hero_.exact.value_or(QString()),
          .basisLine = hero_.basisLine,
          .period = hero_.period,
          .facts = hero_.facts};
}

QString FinalQuestionDrillScreenState::rule() const {
  if (!reply_) return QString();
  return reply_->presentation().parentChildRule().value_or(QString());
}

QString FinalQuestionDrillScreenState::unavailable() const {
  return reply_ ? reply_->unavailableReason().value_or(QString()) : QString();
}

QString FinalQuestionDrillScreenState::listTitle() const {
  if (reply_ && reply_->presentation().rowGrain() == u"inventory_line") return u"Recorded item lines"_s;
  return rowsTitle(in_);
}

QString FinalQuestionDrillScreenState::emptyNote() const {
  if (reply_ && reply_->presentation().rowGrain() == u"inventory_line") return u"No recorded item lines in this selection."_s;
  return u"No bills in this selection."_s;
}

QbDrillOrder FinalQuestionDrillScreenState::orderView() const {
  if (!order_) return {};
  return {.customer = order_->customer, .serviceTime = order_->serviceTime};
}

const Json* FinalQuestionDrillScreenState::rowAt(int index) const {
  if (!reply_ || index < 0 || size_t(index) >= reply_->rows().size()) return nullptr;
  return reply_->rows()[size_t(index)].get();
}

void FinalQuestionDrillScreenState::tapRow(int index) {
  const Json* r = rowAt(index);
  if (!r || size_t(index) >= rowViews_.size() || !rowViews_[size_t(index)].opensVoucher) return;
  if (services_.openVoucher)
    services_.openVoucher(in_.companyGuid, in_.companyName, json::textOf(*r, "voucher_guid"));
}

void FinalQuestionDrillScreenState::openItemLines(int index) {
  const Json* r = rowAt(index);
  if (!r || size_t(index) >= rowViews_.size() || !rowViews_[size_t(index)].itemLines) return;
  if (services_.openDrill) services_.openDrill(itemLinesInputs(in_, *reply_, *r));
}

void FinalQuestionDrillScreenState::openJourney(int index) {
  const Json* r = rowAt(index);
  if (!r || size_t(index) >= rowViews_.size() || !rowViews_[size_t(index)].journey) return;
  BillDueDateJourneyRequest request = journeyRequest(in_, *reply_, *r);
  request.call = api()->customerRoute();
  if (services_.openJourney) services_.openJourney(std::move(request));
}

void FinalQuestionDrillScreenState::tapDocument(int index) { launchAndLog(documentFlow(index), u"[QB DRILL] "_s); }

QCoro::Task<void> FinalQuestionDrillScreenState::documentFlow(int index) {
  if (!reply_ || !reply_->answer() || !order_) co_return;
  const Json* docs = json::array(*reply_->answer(), "linked_documents");
  if (!docs || index < 0 || size_t(index) >= docs->size()) co_return;
  const Json& d = (*docs)[size_t(index)];
  const DrillDocumentTarget t = documentTarget(*reply_, d);
  switch (t.kind) {
    case DrillDocumentTarget::Kind::OrderSnapshot:
      if (services_.openOrderSnapshot) services_.openOrderSnapshot((*reply_->answer())["order_snapshot"]);
      co_return;
    case DrillDocumentTarget::Kind::SalesBill:
      if (services_.openSalesBill) services_.openSalesBill(in_.companyGuid, t.voucherGuid, t.day, in_.companyName, api());
      co_return;
    case DrillDocumentTarget::Kind::LedgerEntries:
      break;
  }
  DialogHost* host = dialogs();
  if (!host) co_return;
  ModalRequest request;
  request.view = QUrl(u"qrc:/Velmora/Final/QuestionBank/DrillLedgerEntriesSheet.qml"_s);
  request.properties = {{u"title"_s, t.sheetTitle}, {u"lines"_s, t.sheetLines}};
  auto job = host->open(std::move(request));
  co_await std::move(job);
}

void FinalQuestionDrillScreenState::action(const QString& name) {
  if (name == u"qbDrillOpenVoucher") {
    if (services_.openVoucher) services_.openVoucher(in_.companyGuid, in_.companyName, in_.identity);
  } else if (name == u"qbDrillInformation") {
    launchAndLog(informationFlow(), u"[QB DRILL] "_s);
  } else if (name == u"qbDrillExport") {
    launchAndLog(exportFlow(), u"[QB DRILL] "_s);
  }
}

QCoro::Task<void> FinalQuestionDrillScreenState::informationFlow() {
  if (!reply_) co_return;
  const Json answer = reply_->answer() ? *reply_->answer() : Json::object();
  const Json information = reply_->information() ? *reply_->information() : Json::object();
  auto job = showQbInformation(dialogs(), in_.basisLine, answer, information, OnbFmt::window(in_.fromYmd, in_.toYmd),
                               parentName(in_));
  co_await std::move(job);
}

QCoro::Task<void> FinalQuestionDrillScreenState::exportFlow() {
  QPointer<ScreenState> self(this);
  auto* me = this;
  const FinalQuestionDrillInputs inputs = in_;
  FinalQuestionDrillRequest request;
  request.companyGuid = in_.companyGuid;
  request.fromYmd = in_.fromYmd;
  request.identity = in_.identity;
  request.questionId = in_.questionId;
  request.selections =
      std::make_shared<const Json>(reply_ ? overlaid(in_.selections, reply_->selections()) : in_.selections);
  request.toYmd = in_.toYmd;
  request.drillKind = in_.drillKind;
  request.exportCsv = true;
  const std::shared_ptr<const FinalQuestionApi> client = api();
  QString csv;
  bool ok = false;
  try {
    auto job = client->drill(std::move(request));
    const FinalQuestionDrillResult result = co_await std::move(job);
    if (result.unavailableReason()) throw RefusalError(*result.unavailableReason());
    if (!ScreenState::stillShown(self)) co_return;
    QStringList columns = exportColumns(inputs, result);
    std::vector<Json> rows = exportRows(result);
    // The CSV of a large drill is written off the UI thread.
    QFuture<QString> future = QtConcurrent::run(
        [columns = std::move(columns), rows = std::move(rows)] { return QbFields::csv(columns, rows); });
    csv = co_await future;
    ok = true;
  } catch (const std::exception& e) {
    vlog::print(u"[QB DRILL] export failed: "_s + ::errorText(e));
  }
  if (!ScreenState::stillShown(self)) co_return;
  if (!ok) {
    me->notice_ = kExportFailed;
    MessageHelper::show(me, MessageHelper::Kind::Error, kExportFailed, std::chrono::seconds(4));
    Q_EMIT me->noticeShown(kExportFailed);
    co_return;
  }
  me->lastCsv_ = csv;
  auto sheet = showQbExport(me->dialogs(), csv, parentName(inputs));
  co_await std::move(sheet);
}
