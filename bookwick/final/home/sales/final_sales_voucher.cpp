/*
 * Turns one recorded voucher reply into blocks of labelled lines and holds the screen state that
 * shows them. open() stores the request properties and starts read(), which clears the old
 * contents and awaits reload(); fetch() makes the API call and acceptOwnedReply() turns its reply
 * into rows through sales_voucher::blocks(). Each block pairs a short fixed part with a walk over
 * its data, both driven by the reply's own label and format maps. The header getters read reply_
 * on demand, so they give blanks or default wording until a reply is held.
 */
#include "final/home/sales/final_sales_voucher.h"

#include "core/reply_check.h"
#include "final/home/sales/sales_small_views.h"
#include "kits/home/final_sales_dashboard_api.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"

#include <nlohmann/json.hpp>

#include <QPointer>
#include <cmath>

using json::member;
namespace sv = sales_views;

namespace {
// Anything but a string reads as empty, so callers can treat a wrong type like blank text.
QString voucherText(const Json& map, const char* key) {
  const Json& v = member(map, key);
  return v.is_string() ? json::toQString(v.get_ref<const std::string&>()) : QString();
}
QString voucherTextForm(const Json& v) {
  if (v.is_string()) return json::toQString(v.get_ref<const std::string&>());
  if (v.is_null()) return {};
  return json::toQString(v.dump());
}
QString labelOf(const Json& labels, const std::string& key) { return voucherText(labels, key.c_str()); }
}  // namespace

namespace sales_voucher {

// The name picks the format, not the label. A null pointer and a JSON null both give the missing
// mark, so callers can pass the result of a failed find straight in.
QString format(const QString& name, const Json* value, const Json& formats) {
  const QString f = voucherText(formats, json::toStd(name).c_str());
  if (!value || value->is_null()) return OnbFmt::kMissing;
  // A boolean counts as no number here: true under "money" reaches the formatter as an empty
  // optional, not as 1.
  const auto numeric = [&]() -> std::optional<double> {
    if (value->is_boolean()) return std::nullopt;
    return sv::number(*value);
  };
  if (f == u"money") return QbMoney::exact(numeric());
  if (f == u"date") return value->is_string() ? OnbFmt::date(voucherTextForm(*value)) : OnbFmt::kMissing;
  if (f == u"count") return OnbFmt::count(numeric());
  if (f == u"percentage") return OnbFmt::pct(numeric());
  // A field with no format, or one not handled above, falls through to its plain text.
  const QString t = voucherTextForm(*value);
  return t.isEmpty() ? OnbFmt::kMissing : t;
}

// Data that is not an object has no fixed lines, so a block built from a list carries only its
// walked fields. The checks go by which keys are present, and one object can satisfy several of
// them.
std::vector<SalesRecordedLine> fixedLines(const Json& data, const Json& labels, const Json& formats) {
  std::vector<SalesRecordedLine> out;
  if (!data.is_object()) return out;
  const auto line = [&](const QString& label, const char* key, const Json* value) {
    out.push_back({SalesRecordedLine::Line, label, format(QString::fromLatin1(key), value, formats)});
  };
  if (data.contains("final_total")) {
    line(labelOf(labels, "final_total"), "final_total", &data.at("final_total"));
    // Comparing with true accepts only a JSON boolean; a number 1 or the string "true" leaves
    // these two lines out.
    if (member(data, "show_before_tds_tcs") == true) {
      for (const char* k : {"total_before_tds_tcs", "tds_tcs_adjustment"})
        line(labelOf(labels, k), k, json::find(data, k));
    }
    for (const char* list : {"lines", "withholding_lines"}) {
      const Json& l = member(data, list);
      if (!l.is_array()) continue;
      // The ledger's name stands as the label, while the value is formatted under "amount", so a
      // single format entry serves every line of both lists.
      for (const Json& e : l)
        if (e.is_object()) line(voucherTextForm(member(e, "ledger")), "amount", json::find(e, "amount"));
    }
  }
  if (data.contains("ledger")) line(voucherTextForm(data.at("ledger")), "amount", json::find(data, "amount"));
  if (data.contains("stock_item_name")) {
    line(voucherTextForm(data.at("stock_item_name")), "item_amount", json::find(data, "item_amount"));
    line(labelOf(labels, "actual_qty"), "actual_qty", json::find(data, "actual_qty"));
    // The actual quantity is written even when absent, as the missing mark; the billed quantity
    // gets a line only when its key is present.
    if (data.contains("billed_qty")) line(labelOf(labels, "billed_qty"), "billed_qty", &data.at("billed_qty"));
  }
  return out;
}

// Walks the data without recursion over its depth: a stack of the values still to write.
std::vector<SalesRecordedLine> fields(const Json& data, const Json& labels, const Json& formats) {
  std::vector<SalesRecordedLine> out;
  if (!data.is_object() && !data.is_array()) {
    // A bare value has no field name to look a label up by, so it becomes one caption without a
    // label.
    out.push_back({SalesRecordedLine::Caption, {}, data.is_null() ? OnbFmt::kMissing : voucherTextForm(data)});
    return out;
  }
  // Depth-first with a bounded explicit stack; each map or list is written where it stands.
  struct Frame {
    const Json* value;
    QString heading;
  };
  const auto write = [&](const Json& root) {
    std::vector<SalesRecordedLine> lines;
    std::vector<std::pair<const Json*, std::size_t>> stack{{&root, 0}};
    // Runs parallel to stack: for each open value, the index of its heading in lines, or SIZE_MAX
    // when it has none. The two must be pushed and popped together.
    std::vector<std::size_t> headingAt{SIZE_MAX};
    while (!stack.empty()) {
      auto& [v, i] = stack.back();
      const bool list = v->is_array();
      const std::size_t n = v->size();
      if (i >= n) {
        // The divider closes a whole list, after its last entry, and is not put between entries.
        if (list && n > 0) lines.push_back({SalesRecordedLine::Divider, {}, {}});
        // A map or list that wrote nothing leaves out its heading too.
        const std::size_t at = headingAt.back();
        // The heading is dropped only while it is still the last line. This also works outwards:
        // with headings at 0 and 1 and nothing under either, the inner one goes (1 + 1 == 2), then
        // the outer one (0 + 1 == 1).
        if (at != SIZE_MAX && at + 1 == lines.size()) lines.pop_back();
        stack.pop_back();
        headingAt.pop_back();
        continue;
      }
      // Step the frame's counter before any push: v and i refer into stack, and a push_back may
      // move its storage and leave them dangling.
      const std::size_t index = i++;
      // List entries carry no key and so no heading. Maps and lists among them are walked in turn;
      // plain values are passed over.
      if (list) {
        const Json& e = (*v)[index];
        if (e.is_object() || e.is_array()) {
          stack.push_back({&e, 0});
          headingAt.push_back(SIZE_MAX);
        }
        continue;
      }
      // Only an index is kept per frame, so the iterator is found again by stepping from the start
      // of the map.
      auto it = v->begin();
      std::advance(it, std::ptrdiff_t(index));
      const QString label = labelOf(labels, it.key());
      // Checked before the value's type, so a map or list without a label is left out with all it
      // contains.
      if (label.isEmpty()) continue;
      const Json& e = it.value();
      if (e.is_object() || e.is_array()) {
        if (e.empty()) continue;
        lines.push_back({SalesRecordedLine::Heading, label, {}});
        stack.push_back({&e, 0});
        headingAt.push_back(lines.size() - 1);
        continue;
      }
      lines.push_back({SalesRecordedLine::Line, label, format(json::toQString(it.key()), &e, formats)});
    }
    return lines;
  };
  out = write(data);
  return out;
}

// Fixes the order of the blocks: summary, ledger entries, item entries, then the further blocks.
// Labels and formats fall back to empty maps, in which case the field walk writes no map field,
// since none has a label.
std::vector<SalesRecordedBlock> blocks(const Json& reply) {
  const Json labels = member(reply, "field_labels").is_object() ? reply.at("field_labels") : Json::object();
  const Json formats = member(reply, "field_formats").is_object() ? reply.at("field_formats") : Json::object();
  std::vector<SalesRecordedBlock> out;
  const auto toList = [](const std::vector<SalesRecordedLine>& lines) {
    QVariantList l;
    for (const SalesRecordedLine& x : lines)
      l << QVariantMap{{QStringLiteral("kind"), x.kind}, {QStringLiteral("label"), x.label}, {QStringLiteral("value"), x.value}};
    return l;
  };
  const auto block = [&](QString key, QString title, const Json& data) {
    SalesRecordedBlock b{std::move(key), std::move(title), toList(fixedLines(data, labels, formats)), {}, {}};
    // An empty list gets the note in place of fields. An empty map does not, and ends with an
    // empty field list.
    if (data.is_array() && data.empty()) b.note = QStringLiteral("No recorded entries.");
    else b.fields = toList(fields(data, labels, formats));
    out.push_back(std::move(b));
  };
  if (reply.contains("summary")) block(QStringLiteral("summary"), QStringLiteral("Bill summary"), reply.at("summary"));
  // One counter runs on across both lists and only objects use it up: two ledger lines and one
  // item line give ledger_lines-0, ledger_lines-1 and item_lines-2. The model identifies rows by
  // these keys, so they must stay distinct.
  int n = 0;
  for (const char* list : {"ledger_lines", "item_lines"}) {
    const Json& l = member(reply, list);
    if (!l.is_array()) continue;
    for (const Json& e : l)
      if (e.is_object())
        block(QString::fromLatin1(list) + u'-' + QString::number(n++),
              list == std::string("ledger_lines") ? QStringLiteral("Recorded ledger entry") : QStringLiteral("Recorded item entry"), e);
  }
  static const std::pair<const char*, const char*> further[] = {
      {"recorded_voucher", "Voucher details"},     {"billing", "Billing details"},     {"consignee", "Consignee details"},
      {"batch_allocations", "Batch allocations"}, {"bill_references", "Bill references"}, {"extra_fields", "Other recorded fields"}};
  // A key that is absent or null gives no block, while an empty list still gives one, with its
  // note.
  for (const auto& [key, title] : further)
    if (reply.contains(key) && !reply.at(key).is_null()) block(QString::fromLatin1(key), QString::fromUtf8(title), reply.at(key));
  return out;
}

}  // namespace sales_voucher

FinalSalesVoucherState::FinalSalesVoucherState(QObject* parent)
    : ScreenState(parent),
      blocks_(new KeyedListModel<SalesRecordedBlock>({{"key", &SalesRecordedBlock::key},
                                                      {"title", &SalesRecordedBlock::title},
                                                      {"lines", &SalesRecordedBlock::lines},
                                                      {"fields", &SalesRecordedBlock::fields},
                                                      {"note", &SalesRecordedBlock::note}},
                                                     [](const SalesRecordedBlock& r) { return r.key; }, this)) {}

// All request state must be in place before read() is called, because fetch() takes it from the
// members.
void FinalSalesVoucherState::open(const QVariantMap& p) {
  setShown(true);
  const QString sel = p.value(QStringLiteral("selection")).toString();
  // Parsing with exceptions off yields a discarded value for malformed text. That is not an
  // object, so the next check turns it into an empty selection.
  selection_ = sel.isEmpty() ? Json::object() : Json::parse(sel.toStdString(), nullptr, false);
  if (!selection_.is_object()) selection_ = Json::object();
  voucherGuid_ = p.value(QStringLiteral("voucherGuid")).toString();
  companyName_ = p.value(QStringLiteral("companyName")).toString();
  const QVariant call = p.value(QStringLiteral("call"));
  if (call.canConvert<CallRoutePtr>()) route_ = call.value<CallRoutePtr>();
  read();
}

// Also the path of retry(). Clearing first keeps the previous voucher's blocks from standing on
// screen while the next one loads.
QCoro::Task<void> FinalSalesVoucherState::read() {
  reply_.reset();
  blocks_->setRows({});
  co_await reload();
}

QCoro::Task<Json> FinalSalesVoucherState::fetch() {
  const FinalSalesDashboardApi api(route_);
  auto job = api.voucher(selection_, voucherGuid_);
  co_return co_await std::move(job);
}

// The rows are built before the move, since the reply is moved from afterwards. They hold their
// own text and do not point into it.
bool FinalSalesVoucherState::acceptOwnedReply(Json& reply) {
  blocks_->setRows(sales_voucher::blocks(reply));
  reply_ = std::move(reply);
  return true;
}

QString FinalSalesVoucherState::title() const {
  const QString t = reply_ ? voucherText(*reply_, "title") : QString();
  return t.isEmpty() ? QStringLiteral("Recorded voucher") : t;
}
QString FinalSalesVoucherState::customer() const { return reply_ ? voucherText(*reply_, "customer") : QString(); }
// Both the kind and a ledger guid are needed; openCustomer() relies on this check before it
// dereferences reply_.
bool FinalSalesVoucherState::customerLink() const {
  return reply_ && voucherText(*reply_, "customer_kind") == u"customer" && !voucherText(*reply_, "ledger_guid").isEmpty();
}
void FinalSalesVoucherState::openCustomer() {
  if (!customerLink()) return;
  // Name and ledger come from the reply, company guid and period from the selection that opened
  // the voucher.
  services_.openCustomer(companyName_, customer(), voucherText(selection_, "companyGuid"), voucherText(*reply_, "ledger_guid"),
                         voucherText(selection_, "fromDate"), voucherText(selection_, "toDate"));
}
QStringList FinalSalesVoucherState::information() const { return reply_ ? sv::information(*reply_) : QStringList(); }
QString FinalSalesVoucherState::date() const {
  return reply_ && member(*reply_, "date").is_string() ? OnbFmt::date(voucherText(*reply_, "date")) : QString();
}
QString FinalSalesVoucherState::basis() const {
  const QString b = reply_ ? voucherText(*reply_, "basis") : QString();
  return b.isEmpty() ? QStringLiteral("Tally’s recorded entry") : b;
}
// The reply's own reason comes first, ahead of the general caveats.
QStringList FinalSalesVoucherState::notes() const {
  QStringList out;
  if (!reply_) return out;
  if (member(*reply_, "reason").is_string()) out << voucherText(*reply_, "reason");
  return out + sv::caveats(*reply_);
}
