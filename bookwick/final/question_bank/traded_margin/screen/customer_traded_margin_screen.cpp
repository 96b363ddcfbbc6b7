/*
 * Keeps the state behind a margin screen: navigation parameters are stored by open(), load()
 * clears the old answer and starts a read, and redraw() turns the result into text lines and chart
 * columns. fetch() and acceptReply() are the two halves of that read, tied together by a serial
 * number that load() raises. inputs() gathers the state for the helpers that choose and word the
 * content. User actions reach act() as prefixed strings, which redraw, reload, open a voucher, or
 * push this same screen again with another question through openQuestion().
 */
#include "final/question_bank/traded_margin/screen/customer_traded_margin_screen.h"

#include "core/reply_check.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "final/question_bank/traded_margin/screen/item_margin_trend_chart.h"
#include "final/question_bank/traded_margin/screen/margin_texts.h"
#include "kits/final_shared/final_date_control.h"
#include "kits/qb/final_question_api.h"

#include <QPointer>
#include <cmath>
#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
namespace mt = margin_texts;
using namespace margin_lines;

namespace cm = customer_margin;

CustomerTradedMarginScreenState::CustomerTradedMarginScreenState(QObject* parent)
    : ScreenState(parent), lines_(margin_lines::makeModel(this)), chartColumns_(margin_chart::makeColumns(this)) {
  setLogPrefix(u"[CUSTOMER MARGIN] "_s);
}

void CustomerTradedMarginScreenState::open(const QVariantMap& p) {
  // Returns the first key that holds non-empty text, so "fromDate" wins over "fromYmd". An empty
  // value counts as absent, and the optional fields then stay unset instead of holding an empty
  // string.
  const auto text = [&](std::initializer_list<const char*> keys) -> std::optional<QString> {
    for (const char* k : keys) {
      const QString v = p.value(QString::fromLatin1(k)).toString();
      if (!v.isEmpty()) return v;
    }
    return std::nullopt;
  };
  CustomerMarginOpen o;
  o.companyGuid = p.value(u"companyGuid"_s).toString();
  o.companyName = p.value(u"companyName"_s).toString();
  o.fromDate = text({"fromDate", "fromYmd"}).value_or(QString());
  o.toDate = text({"toDate", "toYmd"}).value_or(QString());
  // Opened without a question (a door that names only the screen), it answers the company's total.
  o.questionId = text({"questionId"}).value_or(u"stock.traded_margin_total"_s);
  o.customerGuid = text({"customerGuid", "ledgerGuid"});
  o.customerName = text({"customerName", "customer"});
  o.itemGuid = text({"itemGuid"});
  o.itemName = text({"itemName"});
  o.voucherGuid = text({"voucherGuid"});
  o.previousFromDate = text({"previousFromDate"});
  o.previousToDate = text({"previousToDate"});
  o.dimension = text({"dimension"});
  o.rpc = questionRouteOf(p);
  open(std::move(o));
}

void CustomerTradedMarginScreenState::open(CustomerMarginOpen o) {
  companyGuid_ = std::move(o.companyGuid);
  companyName_ = std::move(o.companyName);
  from_ = std::move(o.fromDate);
  to_ = std::move(o.toDate);
  // Runs once both dates are stored and before load(), because the read and the title take the
  // period from these two members.
  mt::defaultPeriod(from_, to_);
  questionId_ = std::move(o.questionId);
  customerGuid_ = std::move(o.customerGuid);
  customerName_ = std::move(o.customerName);
  itemGuid_ = std::move(o.itemGuid);
  itemName_ = std::move(o.itemName);
  voucherGuid_ = std::move(o.voucherGuid);
  previousFrom_ = std::move(o.previousFromDate);
  previousTo_ = std::move(o.previousToDate);
  dimension_ = o.dimension.value_or(u"items"_s);
  if (questionId_ == u"stock.margin_concentration"_s) limit_ = 3;
  route_ = std::move(o.rpc);
  // Built from the route just stored. attachPeriodControl() hands out a bare pointer to this
  // object, so ownership stays here.
  dates_ = std::make_shared<FinalDateApi>(route_);
  opened_ = true;
  setShown(true);
  load();
}

// The reply and choices go in as pointers to this object's own optionals, null while nothing is
// held. load() resets both, so use the result at once and don't keep it across a load.
cm::Inputs CustomerTradedMarginScreenState::inputs() const {
  cm::Inputs in;
  in.reply = reply_ ? &*reply_ : nullptr;
  in.choices = choices_ ? &*choices_ : nullptr;
  in.companyName = companyName_;
  in.questionId = questionId_;
  in.customerGuid = customerGuid_;
  in.customerName = customerName_;
  in.itemGuid = itemGuid_;
  in.itemName = itemName_;
  in.voucherGuid = voucherGuid_;
  in.from = from_;
  in.to = to_;
  in.previousFrom = previousFrom_;
  in.previousTo = previousTo_;
  in.dimension = dimension_;
  in.limit = limit_;
  in.shown = shown_;
  in.percent = percent_;
  in.opening = opening_;
  in.toggled = toggled_;
  return in;
}

void CustomerTradedMarginScreenState::load() {
  // A new serial marks everything begun earlier as belonging to an older answer. openVoucher()
  // compares against it before it shows anything.
  ++serial_;
  reply_.reset();
  choices_.reset();
  // A new answer starts with five rows again, while the toggled ids and the percent choice carry
  // over from the previous one.
  shown_ = 5;
  launchAndLog(reload(), u"[CUSTOMER MARGIN] "_s);
}

QCoro::Task<Json> CustomerTradedMarginScreenState::fetch() {
  const CustomerTradedMarginApi api(route_);
  const cm::Inputs in = inputs();
  // Draws before the first suspension, when load() has already dropped the old reply, so the
  // earlier answer doesn't stay up during the read.
  redraw();
  // A comparison needs both earlier dates. applyComparison() sets them together and loads again,
  // which then gets past this line.
  if (cm::isComparison(questionId_) && !(previousFrom_ && previousTo_)) co_return Json();  // nothing to read yet
  // Without a needed item, the list of items is fetched instead of an answer. It travels under
  // "choices", where acceptReply() looks for it, and the "choice:" action reopens the same
  // question with the picked item.
  if (in.pickItem()) {
    auto job = api.shared().items(companyGuid_, from_, to_);
    Json got = co_await std::move(job);
    Json out = Json::object();
    out["choices"] = std::move(got);
    co_return out;
  }
  CustomerTradedMarginAsk ask;
  ask.companyGuid = companyGuid_;
  ask.customerGuid = customerGuid_;
  ask.itemGuid = itemGuid_;
  ask.fromDate = from_;
  ask.toDate = to_;
  // While a customer still has to be picked, the customer list is requested but questionId_ is
  // left alone, so the "customer:" action can return to the original question with the picked
  // customer.
  ask.questionId = in.pickCustomer() ? u"stock.traded_margin_customers"_s : questionId_;
  if (cm::isComparison(questionId_)) {
    ask.previousFromDate = previousFrom_;
    ask.previousToDate = previousTo_;
  }
  if (cm::isDistribution(questionId_)) ask.dimension = dimension_;
  if (cm::isRanking(questionId_) && limit_) ask.limit = *limit_;
  // Copied before the wait, since serial_ may have moved on by the time the reply comes.
  const quint64 serial = serial_;
  QPointer<CustomerTradedMarginScreenState> self(this);
  auto job = api.read(std::move(ask));
  Json got = co_await std::move(job);
  // The screen can be destroyed during the wait, so no member may be touched before this check.
  if (!self) co_return Json();
  // The reply itself is parked in the object and just its serial is returned. acceptReply() can
  // then move the document into place.
  self->arrived_ = std::move(got);
  self->arrivedSerial_ = serial;
  co_return Json{{"arrived", serial}};
}

bool CustomerTradedMarginScreenState::acceptReply(const Json& reply) {
  if (const Json* c = json::find(reply, "choices")) choices_ = *c;
  // The marker must match the parked reply. If a marker says 4 while arrivedSerial_ is 5, reply_
  // stays as it is and the parked reply waits for its own marker.
  if (const Json* a = json::find(reply, "arrived"); a && arrived_ && json::equals(*a, Json(arrivedSerial_))) {
    reply_ = std::move(*arrived_);
    arrived_.reset();
  }
  return true;
}

CustomerTradedMarginScreenState::Page CustomerTradedMarginScreenState::page() const {
  if (status() == Status::Idle || status() == Status::Loading) return Page::Spinner;
  if (status() == Status::Failed) return Page::Failed;
  return Page::Answer;
}

QString CustomerTradedMarginScreenState::title() const { return cm::title(inputs()); }

FinalDateSelection CustomerTradedMarginScreenState::selection() const {
  // The remembered selection is used just while its dates still equal the stored period; otherwise
  // a plain one is built from the two dates.
  if (selection_ && selection_->fromYmd == from_ && selection_->toYmd == to_) return *selection_;
  FinalDateSelection s;
  s.fromYmd = from_;
  s.toYmd = to_;
  return s;
}

FinalDateSelection CustomerTradedMarginScreenState::comparison() const {
  if (!previousFrom_ || !previousTo_) return FinalDateSelection::none();
  FinalDateSelection s;
  s.fromYmd = *previousFrom_;
  s.toYmd = *previousTo_;
  return s;
}

void CustomerTradedMarginScreenState::applyPeriod(const QVariantMap& map) {
  if (!isShown()) return;
  const FinalDateSelection s = finalSelectionFromMap(map);
  // Picking the same dates again keeps the new selection object but costs no read.
  if (s.fromYmd == from_ && s.toYmd == to_) {
    selection_ = s;
    return redraw();
  }
  // The two periods of a comparison may not overlap. With January to March as the earlier period,
  // choosing March to June changes nothing, and the redraw signals the change so that views can
  // read the old period again.
  if (previousFrom_ && previousTo_ && finalDatesOverlap(s.fromYmd, s.toYmd, *previousFrom_, *previousTo_)) return redraw();
  from_ = s.fromYmd;
  to_ = s.toYmd;
  selection_ = s;
  load();
}

void CustomerTradedMarginScreenState::applyComparison(const QVariantMap& map) {
  if (!isShown()) return;
  const FinalDateSelection s = finalSelectionFromMap(map);
  // The same overlap rule from the other side, tested against the main period before anything is
  // stored.
  if (finalDatesOverlap(s.fromYmd, s.toYmd, from_, to_)) return redraw();
  if (previousFrom_ == s.fromYmd && previousTo_ == s.toYmd) return;
  previousFrom_ = s.fromYmd;
  previousTo_ = s.toYmd;
  load();
}

void CustomerTradedMarginScreenState::attachPeriodControl(QObject* control) {
  if (auto* c = qobject_cast<FinalDateControlState*>(control)) c->setApi(dates_.get());
}

// Builds the map that open() of the pushed screen reads back. Dates, customer and item fall back
// to this screen's own values when the caller leaves them unset.
void CustomerTradedMarginScreenState::openQuestion(OpenArgs a) {
  QVariantMap p{{u"companyGuid"_s, companyGuid_},
                {u"companyName"_s, companyName_},
                {u"fromDate"_s, a.from.value_or(from_)},
                {u"toDate"_s, a.to.value_or(to_)},
                {u"questionId"_s, a.questionId},
                {u"call"_s, QVariant::fromValue(route_)}};
  const auto put = [&](const char* key, const std::optional<QString>& v) {
    if (v && !v->isEmpty()) p.insert(QString::fromLatin1(key), *v);
  };
  // Unset and empty differ here. An unset customer inherits customerGuid_, while a set but empty
  // string replaces it and is then dropped by put(), so the new screen opens without a customer.
  put("customerGuid", a.customer ? a.customer : customerGuid_);
  put("customerName", a.customerName ? a.customerName : customerName_);
  put("itemGuid", a.item ? a.item : itemGuid_);
  put("itemName", a.itemName ? a.itemName : itemName_);
  // Neither the voucher nor the dimension is inherited; each is passed on just when the caller
  // sets it.
  put("voucherGuid", a.voucher);
  if (a.compare) {
    put("previousFromDate", previousFrom_);
    put("previousToDate", previousTo_);
  }
  put("dimension", a.dimension);
  // The lambda captures nothing and takes its values as parameters, because a coroutine's
  // parameters live in its frame while captures would be gone with the temporary lambda after the
  // first suspension.
  launchAndLog(
      [](MarginPageDoorsPtr doors, QVariantMap props) -> QCoro::Task<void> {
        auto job = doors->push(ScreenIds::customerTradedMargin, std::move(props));
        co_await std::move(job);
      }(doors_, std::move(p)),
      u"[CUSTOMER MARGIN] "_s);
}

void CustomerTradedMarginScreenState::rankDrill(const Json& e) {
  const Json sel = mt::map(json::member(e, "selection"));
  // A row is followed only if its selection names the same company and period as this screen;
  // otherwise the click does nothing.
  if (!json::textIs(sel, "company_guid", companyGuid_) || !json::textIs(sel, "from_date", from_) || !json::textIs(sel, "to_date", to_)) return;
  const auto text = [](const Json& m, const char* key) -> std::optional<QString> {
    const Json& v = json::member(m, key);
    return v.is_string() ? std::optional<QString>(json::text(v)) : std::nullopt;
  };
  OpenArgs a;
  a.voucher = text(sel, "voucher_guid");
  a.customer = text(sel, "customer_guid");
  // The narrowest identity decides: a voucher leads to bills, a customer alone to that customer's
  // margin, and neither to the total.
  a.questionId = a.voucher ? u"stock.customer_traded_margin_bills"_s : a.customer ? u"stock.customer_traded_margin"_s : u"stock.traded_margin_total"_s;
  a.customerName = text(e, "customer_name");
  a.item = text(sel, "item_guid");
  a.itemName = text(e, "item_name");
  openQuestion(std::move(a));
}

void CustomerTradedMarginScreenState::act(const QString& a) {
  // Parses the number after the prefix, so "customer:2" gives 2. Callers compare it with the row
  // count before using it.
  const auto index = [&](const QString& prefix) { return a.mid(prefix.size()).toULongLong(); };
  // With no reply held the result is an empty array, so the bounds checks reject a click that
  // comes in during a load.
  const auto rowsOf = [&](const char* key) { return reply_ ? mt::rows(json::member(*reply_, key)) : Json::array(); };
  const auto text = [](const Json& m, const char* key) -> std::optional<QString> {
    const Json& v = json::member(m, key);
    return v.is_string() ? std::optional<QString>(json::text(v)) : std::nullopt;
  };
  if (a.startsWith(u"toggle:"_s)) {
    const QString id = a.mid(7);
    if (toggled_.contains(id)) toggled_.remove(id);
    else toggled_.insert(id);
    return redraw();
  }
  if (a == u"more"_s) {
    shown_ += 5;
    return redraw();
  }
  if (a == u"series:percent"_s || a == u"series:money"_s) {
    percent_ = a == u"series:percent"_s;
    return redraw();
  }
  if (a.startsWith(u"dimension:"_s)) {
    dimension_ = a.mid(10);
    return load();
  }
  if (a.startsWith(u"limit:"_s)) {
    const QString v = a.mid(6);
    // "limit:all" clears the limit and fetch() then sends none, while "limit:10" asks for ten.
    limit_ = v == u"all"_s ? std::nullopt : std::optional<int>(v.toInt());
    return load();
  }
  if (a.startsWith(u"voucher:"_s)) {
    // The original voucher is the shown bill's; a delivery note's keeps the bill's item.
    return launchAndLog(openVoucher(itemGuid_.value_or(QString()), a.mid(8)), u"[CUSTOMER MARGIN] "_s);
  }
  if (a.startsWith(u"q:"_s)) return openQuestion({a.mid(2)});
  if (a == u"see:items"_s)
    return openQuestion({customerGuid_ ? u"stock.customer_traded_margin_items"_s : u"stock.traded_margin_items"_s});
  if (a == u"see:customers"_s)
    return openQuestion({itemGuid_ ? u"stock.traded_item_customer_margin"_s : u"stock.traded_margin_customers"_s});
  if (a == u"see:bills"_s) return openQuestion({u"stock.customer_traded_margin_bills"_s});
  if (a == u"see:total"_s)
    return openQuestion({customerGuid_ ? u"stock.customer_traded_margin"_s : u"stock.traded_margin_total"_s});
  if (a.startsWith(u"choice:"_s)) {
    const Json choices = choices_ ? mt::rows(json::member(*choices_, "items")) : Json::array();
    const size_t i = index(u"choice:"_s);
    if (i >= choices.size()) return;
    OpenArgs o{questionId_};
    o.item = text(choices[i], "stock_item_guid");
    o.itemName = text(choices[i], "name");
    return openQuestion(std::move(o));
  }
  if (a.startsWith(u"customer:"_s)) {
    const Json rows = rowsOf("customers");
    const size_t i = index(u"customer:"_s);
    // A row without a customer id can't be opened, so it is ignored.
    if (i >= rows.size() || !text(rows[i], "ledger_guid")) return;
    const bool picking = inputs().pickCustomer();
    OpenArgs o{picking ? questionId_ : u"stock.customer_traded_margin"_s};
    o.customer = text(rows[i], "ledger_guid");
    o.customerName = text(rows[i], "customer_name");
    return openQuestion(std::move(o));
  }
  if (a.startsWith(u"item:"_s)) {
    const Json rows = rowsOf("items");
    const size_t i = index(u"item:"_s);
    if (i >= rows.size() || !text(rows[i], "item_guid")) return;
    OpenArgs o{customerGuid_ ? u"stock.customer_traded_margin"_s : u"stock.traded_margin_total"_s};
    o.item = text(rows[i], "item_guid");
    o.itemName = text(rows[i], "item_name");
    return openQuestion(std::move(o));
  }
  if (a.startsWith(u"billrow:"_s)) {
    const Json rows = rowsOf("bills");
    const size_t i = index(u"billrow:"_s);
    if (i >= rows.size()) return;
    OpenArgs o{u"stock.customer_traded_margin_bills"_s};
    o.item = text(rows[i], "item_guid");
    // The bill row gives just the item's id, so the name is looked up in the reply's "items" rows,
    // with this screen's item name as the fallback.
    QString name;
    for (const Json& it : rowsOf("items"))
      if (json::equals(json::member(it, "item_guid"), json::member(rows[i], "item_guid"))) name = mt::text(json::member(it, "item_name"));
    o.itemName = name.isEmpty() ? itemName_ : std::optional<QString>(name);
    o.voucher = text(rows[i], "voucher_guid");
    return openQuestion(std::move(o));
  }
  if (a.startsWith(u"month:"_s)) {
    const Json months = rowsOf("periods");
    const size_t i = index(u"month:"_s);
    if (i >= months.size()) return;
    OpenArgs o{customerGuid_ ? u"stock.customer_traded_margin"_s : u"stock.traded_margin_total"_s};
    o.from = text(months[i], "from_date").value_or(from_);
    o.to = text(months[i], "to_date").value_or(to_);
    return openQuestion(std::move(o));
  }
  if (a.startsWith(u"rank:"_s)) {
    const Json rows = rowsOf("rows");
    const size_t i = index(u"rank:"_s);
    if (i < rows.size()) rankDrill(rows[i]);
    return;
  }
  if (a.startsWith(u"unranked:"_s)) {
    const Json rows = rowsOf("unranked_rows");
    const size_t i = index(u"unranked:"_s);
    if (i < rows.size()) rankDrill(rows[i]);
    return;
  }
  if (a.startsWith(u"class:"_s)) {
    // Two indexes, group then row: "class:1:2" is the third row of the second group.
    const QStringList parts = a.mid(6).split(u':');
    if (parts.size() != 2) return;
    const Json groups = rowsOf("groups");
    const size_t g = parts[0].toULongLong(), i = parts[1].toULongLong();
    if (g >= groups.size()) return;
    const Json rows = mt::rows(json::member(groups[g], "rows"));
    if (i < rows.size()) rankDrill(rows[i]);
    return;
  }
  if (a == u"companyComparisons"_s) {
    OpenArgs o{u"stock.margin_sales_rate_groups"_s};
    o.dimension = dimension_ == u"bills"_s ? u"items"_s : dimension_;
    // Set but empty on purpose: it stops openQuestion() from passing on this screen's customer and
    // item, so the question covers the company.
    o.customer = QString();
    o.customerName = QString();
    o.item = QString();
    o.itemName = QString();
    return openQuestion(std::move(o));
  }
  if (a.startsWith(u"cell:"_s)) {
    const Json cells = rowsOf("cells");
    const size_t i = index(u"cell:"_s);
    if (i >= cells.size() || !text(cells[i], "item_guid") || !text(cells[i], "customer_guid")) return;
    OpenArgs o{u"stock.margin_change_reasons"_s};
    // Makes openQuestion() pass the earlier period along, which it otherwise leaves out.
    o.compare = true;
    o.customer = text(cells[i], "customer_guid");
    o.customerName = text(cells[i], "customer_name");
    o.item = text(cells[i], "item_guid");
    o.itemName = text(cells[i], "item_name");
    return openQuestion(std::move(o));
  }
  if (a == u"earlierBills"_s) {
    OpenArgs o{u"stock.customer_traded_margin_bills"_s};
    o.from = previousFrom_;
    o.to = previousTo_;
    return openQuestion(std::move(o));
  }
  if (a == u"currentBills"_s) return openQuestion({u"stock.customer_traded_margin_bills"_s});
}

QCoro::Task<void> CustomerTradedMarginScreenState::openVoucher(QString itemGuid, QString voucherGuid) {
  // One voucher at a time: opening_ stays set through both waits below. The strings are taken by
  // value because the caller's copies may be gone after a suspension.
  if (opening_ || itemGuid.isEmpty() || voucherGuid.isEmpty()) co_return;
  const QString company = companyGuid_, from = from_, to = to_;
  const std::optional<QString> customer = customerGuid_;
  QPointer<CustomerTradedMarginScreenState> self(this);
  // The answer on screen now: a newer load replaces it, and the voucher is then not shown.
  const quint64 serial = serial_;
  // True while the screen is alive, shown and still on the answer that was clicked. It is tested
  // after admission and also handed to openMarginVoucher().
  const auto current = [self, serial, company] {
    return self && self->isShown() && self->serial_ == serial && self->companyGuid_ == company;
  };
  opening_ = true;
  redraw();
  const CustomerTradedMarginApi api(route_);
  bool failed = false;
  try {
    auto admit = api.admitVoucher(company, customer, from, itemGuid, to, voucherGuid);
    // Admission has to finish first; if it throws, control goes to the handler and the voucher
    // isn't opened.
    co_await std::move(admit);
    if (current()) {
      auto job = openMarginVoucher(self->doors_, self.data(), {company, companyName_, voucherGuid}, api.shared(),
                                   route_, current);
      co_await std::move(job);
    }
  } catch (...) {
    failed = true;
  }
  // Either wait may outlive the screen, so this comes before any use of its members.
  if (!self) co_return;
  if (failed && self->isShown()) showVoucherFailure(self);
  if (self->isShown()) {
    self->opening_ = false;
    self->redraw();
  }
}

void CustomerTradedMarginScreenState::redraw() {
  // Outside the answer page the lines are emptied, which empties the chart below as well.
  if (page() != Page::Answer) lines_->setRows({});
  else lines_->setRows(cm::content(inputs()));
  std::vector<ChartColumn> columns;
  // The columns are taken from the chart line among the rows just set, so the lines must be
  // updated first. If there were several chart lines, the last would win. changed() follows once
  // both models agree.
  for (const MarginLine& l : lines_->rows())
    if (l.role == MarginLineRole::Chart) columns = l.columns;
  chartColumns_->setRows(std::move(columns));
  emit changed();
}
