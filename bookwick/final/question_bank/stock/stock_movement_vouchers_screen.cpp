#include "final/question_bank/stock/stock_movement_vouchers_screen.h"

#include "core/async.h"
#include "core/reply_check.h"
#include "final/question_bank/stock/stock_question_screen_ids.h"
#include "final/question_bank/stock/stock_question_texts.h"
#include "kits/base/navigator.h"
#include "kits/qb/final_question_api.h"
#include "kits/qb/stock_movement_api.h"
#include "kits/report/onb_fmt.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>

using namespace Qt::StringLiterals;

namespace stock_vouchers {
namespace {
bool inKind(const Json& row, const QString& kind) {
  if (kind.isEmpty()) return true;
  const Json& cats = json::member(row, "categories");
  if (!cats.is_array()) return false;
  return std::any_of(cats.begin(), cats.end(), [&](const Json& c) { return json::textIs(c, kind); });
}
}  // namespace

std::vector<const Json*> rowsOf(const Json& period, const QString& kind, const QString& voucherType) {
  static const Json empty = Json::object();
  std::vector<const Json*> out;
  const Json& all = json::member(period, "vouchers");
  if (!all.is_array()) return out;
  out.reserve(all.size());
  for (const Json& entry : all) {
    const Json& row = entry.is_object() ? entry : empty;
    if (inKind(row, kind) && (voucherType.isEmpty() || json::textAt(row, "voucher_type") == voucherType)) out.push_back(&row);
  }
  return out;
}

QStringList typesOf(const std::vector<const Json*>& rows) {
  std::set<QString> types;
  for (const Json* row : rows) types.insert(json::valueText(json::member(*row, "voucher_type")));
  return QStringList(types.begin(), types.end());
}

std::vector<StockReportLine> listLines(const std::vector<const Json*>& rows, int shown, const QString& itemName, const QString& unit) {
  std::vector<StockReportLine> out;
  for (int i = 0; i < int(rows.size()) && i < shown; ++i) {
    const Json& row = *rows[size_t(i)];
    StockReportLine l;
    l.key = u"stock-movement-voucher-"_s + json::textAt(row, "voucher_guid");
    l.role = StockLineRole::VoucherRow;
    l.label = OnbFmt::date(json::textAt(row, "date")) + u"   No. "_s + json::textAt(row, "voucher_number");
    l.sub = json::textAt(row, "voucher_type");
    const QString party = json::textAt(row, "party").trimmed();
    l.note = party.isEmpty() ? itemName : json::textAt(row, "party");
    QStringList figures;
    const auto nonZero = [&](const char* name) {
      const std::optional<double> n = stock_texts::number(row, name);
      return n && *n != 0;
    };
    if (nonZero("inward_quantity")) figures << u"In "_s + stock_texts::qty(row, "inward_quantity", unit);
    if (nonZero("outward_quantity")) figures << u"Out "_s + stock_texts::qty(row, "outward_quantity", unit);
    l.figure = figures.join(u'\n');
    l.action = u"open:"_s + json::textAt(row, "voucher_guid");
    out.push_back(std::move(l));
  }
  return out;
}

std::vector<StockReportLine> snapshotLines(const Json& reply) {
  std::vector<StockReportLine> out;
  const auto add = [&](QString key, StockLineRole::Role role, QString label, QString sub = {}, QString figure = {}) {
    out.push_back(stock_report::line(std::move(key), role, std::move(label), std::move(sub), std::move(figure)));
  };
  add(u"type"_s, StockLineRole::CardTitle, json::textAt(reply, "voucher_type"));
  add(u"number"_s, StockLineRole::Note, u"Voucher No. "_s + json::textAt(reply, "voucher_number"));
  add(u"date"_s, StockLineRole::Note, OnbFmt::date(json::textAt(reply, "date")));
  const Json lines = stock_texts::rows(json::member(reply, "lines"));
  for (const auto& [direction, title] : {std::pair{"out", u"Stock out"_s}, std::pair{"in", u"Stock in"_s}}) {
    std::vector<const Json*> mine;
    for (const Json& l : lines)
      if (json::textIs(l, "direction", QString::fromLatin1(direction))) mine.push_back(&l);
    if (mine.empty()) continue;
    add(u"section-"_s + QLatin1String(direction), StockLineRole::Heading, title);
    int i = 0;
    for (const Json* l : mine) {
      const std::optional<QString> e = stock_texts::exact(*l, "quantity");
      const QString figure = e ? (stock_texts::indian(*e) + u' ' + json::textAt(*l, "unit")).trimmed() : stock_texts::kNotAvailable;
      add(u"line-"_s + QLatin1String(direction) + u'-' + QString::number(i++), StockLineRole::Plain, json::textAt(*l, "item_name"),
          json::textAt(*l, "godown") + u" · "_s + json::textAt(*l, "batch"), figure);
    }
  }
  return out;
}

}  // namespace stock_vouchers

StockMovementVouchersScreenState::StockMovementVouchersScreenState(QObject* parent)
    : ScreenState(parent), lines_(stock_report::makeModel(this)) {
}

void StockMovementVouchersScreenState::open(const QVariantMap& p) {
  companyGuid_ = p.value(u"companyGuid"_s).toString();
  companyName_ = p.value(u"companyName"_s).toString();
  itemGuid_ = p.value(u"itemGuid"_s).toString();
  itemName_ = p.value(u"itemName"_s).toString();
  from_ = p.value(u"fromYmd"_s).toString();
  to_ = p.value(u"toYmd"_s).toString();
  unit_ = p.value(u"unit"_s).toString();
  kind_ = p.value(u"kind"_s).toString();
  try {
    period_ = stock_texts::map(json::parse(p.value(u"period"_s).toString().toUtf8()));
  } catch (...) {
    period_ = Json::object();
  }
  route_ = questionRouteOf(p);
  type_.clear();
  kindRows_ = stock_vouchers::rowsOf(period_, kind_, {});
  rows_ = kindRows_;
  types_ = stock_vouchers::typesOf(kindRows_);
  shown_ = 10;
  setShown(true);
  // Read from the movement that opened it: the base's read has nothing to ask, so it is loaded at once.
  launchAndLog(reload(), u"[STOCK VOUCHERS] "_s);
  redraw();
}

QString StockMovementVouchersScreenState::periodText() const { return OnbFmt::window(from_, to_); }
QStringList StockMovementVouchersScreenState::typeChoices() const { return QStringList{u"All voucher types"_s} + types_; }
int StockMovementVouchersScreenState::typeIndex() const { return type_.isEmpty() ? 0 : int(types_.indexOf(type_)) + 1; }
QString StockMovementVouchersScreenState::countText() const {
  const qsizetype n = qsizetype(rows_.size());
  return QString::number(n) + (n == 1 ? u" voucher"_s : u" vouchers"_s);
}
QString StockMovementVouchersScreenState::moreText() const {
  const int rest = int(rows_.size()) - shown_;
  return rest > 0 ? u"Load "_s + QString::number(std::min(rest, 10)) + u" more vouchers"_s : QString();
}
StockPageColours StockMovementVouchersScreenState::colours() const { return stock_texts::pageColours(); }

void StockMovementVouchersScreenState::chooseType(int index) {
  type_ = index <= 0 || index > types_.size() ? QString() : types_[index - 1];
  rows_.clear();
  for (const Json* row : kindRows_)
    if (type_.isEmpty() || json::textAt(*row, "voucher_type") == type_) rows_.push_back(row);
  shown_ = 10;
  redraw();
}

void StockMovementVouchersScreenState::loadMore() {
  shown_ += 10;
  redraw();
}

void StockMovementVouchersScreenState::openVoucher(const QString& guid) { launchAndLog(openVoucherFlow(guid), u"[STOCK VOUCHERS] "_s); }

QCoro::Task<void> StockMovementVouchersScreenState::openVoucherFlow(QString guid) {
  QVariantMap p{{u"companyGuid"_s, companyGuid_}, {u"companyName"_s, companyName_}, {u"itemGuid"_s, itemGuid_},
                {u"voucherGuid"_s, guid},          {u"fromYmd"_s, from_},             {u"toYmd"_s, to_},
                {u"call"_s, QVariant::fromValue(route_)}};
  auto job = doors_->push(ScreenIds::stockVoucherSnapshot, std::move(p));
  co_await std::move(job);
}

void StockMovementVouchersScreenState::redraw() {
  lines_->setRows(stock_vouchers::listLines(rows_, shown_, itemName_, unit_));
  emit changed();
}

StockVoucherSnapshotScreenState::StockVoucherSnapshotScreenState(QObject* parent)
    : ScreenState(parent), lines_(stock_report::makeModel(this)) {
  setLogPrefix(u"[STOCK JV] "_s);
}

void StockVoucherSnapshotScreenState::open(const QVariantMap& p) {
  companyGuid_ = p.value(u"companyGuid"_s).toString();
  companyName_ = p.value(u"companyName"_s).toString();
  itemGuid_ = p.value(u"itemGuid"_s).toString();
  voucherGuid_ = p.value(u"voucherGuid"_s).toString();
  from_ = p.value(u"fromYmd"_s).toString();
  to_ = p.value(u"toYmd"_s).toString();
  route_ = questionRouteOf(p);
  opened_ = true;
  setShown(true);
  launchAndLog(reload(), u"[STOCK JV] "_s);
}

StockPageColours StockVoucherSnapshotScreenState::colours() const { return stock_texts::pageColours(); }

QCoro::Task<Json> StockVoucherSnapshotScreenState::fetch() {
  const StockMovementApi api(route_);
  auto job = api.voucher(companyGuid_, from_, itemGuid_, to_, voucherGuid_);
  co_return co_await std::move(job);
}

bool StockVoucherSnapshotScreenState::acceptReply(const Json& reply) {
  lines_->setRows(stock_vouchers::snapshotLines(reply));
  return true;
}
