/*
 * Holds the state of a page listing the entries behind a figure: it gets a reply, checks its
 * scope, and turns it into row models and texts for QML. start() either takes a reply handed to it
 * or calls read(), and both end in rebuild(), which recomputes the models from reply_, shown_ and
 * openingGuid_. The layout and the body state are not stored but worked out on demand from the
 * request, the reply and whether the analysis is still current. Going deeper edits a copy of the
 * drill request and pushes a child state; opening a voucher sets openingGuid_, which blocks a
 * second opening until the first ends.
 */
#include "final/customer_analysis/customer_analysis_supporting_rows.h"

#include "core/async.h"
#include "core/errors.h"
#include "core/log.h"
#include "final/customer_analysis/customer_analysis_reading.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <nlohmann/json.hpp>

namespace ca = customer_analysis;

namespace supporting_rows {

namespace {
// Converts by way of JSON text, written by one library and parsed by Qt. A value that is not an
// object gives an empty map.
QVariantMap analysisSupportingVariantOf(const Json& m) {
  return QJsonDocument::fromJson(QByteArray::fromStdString(m.dump())).object().toVariantMap();
}
}  // namespace

namespace {
// The customer and the date windows a reply is about. One list serves both the check in
// scopeEchoed() and the precedence in voucherRequest(), so a key added here changes both.
constexpr const char* kScopeKeys[] = {"company_guid",      "ledger_guid",     "from_date",         "to_date",
                                      "compare_from_date", "compare_to_date", "history_from_date", "history_to_date"};
}

// A key absent on both sides passes, while a key held by one side alone fails: a request with no
// compare_from_date accepts a reply with none, but not a reply that names one. Keys outside the
// list are not compared.
bool scopeEchoed(const Json& request, const Json& replySelections) {
  for (const char* key : kScopeKeys) {
    const Json* a = ca::at(request, key);
    const Json* b = ca::at(replySelections, key);
    if (!a && !b) continue;
    if (!a || !b || !json::equals(*a, *b)) return false;
  }
  return true;
}

// Builds the request for one voucher out of the drill request and the selections the reply echoed.
// The voucher guid is written last, so it replaces a voucher_guid from either source.
Json voucherRequest(const Json& drillRequest, const Json& replySelections, const QString& voucherGuid) {
  Json out = drillRequest.is_object() ? drillRequest : Json::object();
  for (auto it = replySelections.begin(); replySelections.is_object() && it != replySelections.end(); ++it) {
    bool scope = false;
    for (const char* key : kScopeKeys) scope = scope || it.key() == key;
    // A scope key the drill request already holds is kept; anything else comes from the reply.
    // With from_date 20240401 in the request and 20240501 in the reply, 20240401 stays, while a
    // non-scope key present in both takes the reply's value.
    if (!scope || !out.contains(it.key())) out[it.key()] = it.value();
  }
  out["voucher_guid"] = json::toStd(voucherGuid);
  return out;
}

// Gives one line per unit, since quantities in different units are not added up. A null quantity
// with unit Box reads "Qty not recorded · Box", a quantity of zero still counts as recorded, and a
// missing or empty list gives a single "Qty not recorded".
QStringList quantityLines(const Json* units) {
  if (!units || !units->is_array() || units->empty()) return {QStringLiteral("Qty not recorded")};
  QStringList out;
  for (const Json& e : ca::maps(units)) {
    const Json* q = ca::at(e, "quantity");
    const QString unit = ca::text(e, "unit");
    if (!q || q->is_null()) {
      out << QStringLiteral("Qty not recorded") + (unit.isEmpty() ? QString() : QStringLiteral(" · ") + unit);
      continue;
    }
    out << QStringLiteral("Qty ") + QbQty::format(ca::number(q)) + (unit.isEmpty() ? QString() : u' ' + unit);
  }
  return out;
}

}  // namespace supporting_rows

namespace sr = supporting_rows;

namespace {

QString exactOf(const Json& m, const char* key) { return QbMoney::exact(ca::number(ca::at(m, key))); }

// A missing figure gives an invalid QVariant and not 0, so QML can tell "no amount" from a true
// zero.
QVariant amountOf(const Json& m, const char* key) {
  const std::optional<double> n = ca::number(ca::at(m, key));
  return n ? QVariant(*n) : QVariant();
}

// The step of 10 has to match loadMore(). With 5 of 30 shown it reads "Load 10 more", with 5 of 12
// "Load 7 more", and once shown reaches or passes the total it is empty.
QString loadMoreText(int shown, size_t total) {
  if (size_t(shown) >= total) return {};
  return QStringLiteral("Load %1 more").arg(std::min<size_t>(10, total - size_t(shown)));
}

}  // namespace

SupportingRowsState::SupportingRowsState(Inputs inputs, QObject* parent)
    : QObject(parent),
      in_(std::move(inputs)),
      month_(this),
      metricsModel_(analysisRowModel(this)),
      rowsModel_(analysisRowModel(this)),
      datesModel_(analysisRowModel(this)),
      goodsModel_(analysisRowModel(this)),
      aboutModel_(analysisRowModel(this)) {
  // The month callbacks hold a guarded pointer, so one that fires after this state is gone does
  // nothing.
  QPointer<SupportingRowsState> self(this);
  MonthRhythmCallbacks cb;
  cb.onVoucher = [self](const Json& bill) {
    if (self) launchAndLog(self->voucher(bill), QStringLiteral("[CUSTOMER ANALYSIS] "));
  };
  cb.onItem = [self](const Json& item) {
    if (self) self->item(item);
  };
  cb.onAllBills = [self] {
    if (self) self->allBills();
  };
  // The month layout words its quantities with the same function as the rows built here, so both
  // read alike.
  cb.quantityLines = &sr::quantityLines;
  month_.setCallbacks(std::move(cb));
}

// QPointer still sees the object while this body runs, as Qt clears it only in the QObject
// destructor. Dropping the token here makes a pending read fail its token comparison already at
// this point.
SupportingRowsState::~SupportingRowsState() { readToken_.reset(); }

// A reply passed in is shown without a read or a scope check; allBills() uses this to hand over a
// reply its own state already holds.
void SupportingRowsState::start() {
  if (in_.initialReply) {
    reply_ = in_.initialReply;
    rebuild();
    return;
  }
  // The lambda takes the pointer as a parameter and not as a capture: parameters are copied into
  // the coroutine frame, while captures would go with the temporary lambda object.
  launchAndLog([](QPointer<SupportingRowsState> self) -> QCoro::Task<void> {
    if (self) self->read();
    co_return;
  }(this), QStringLiteral("[CUSTOMER ANALYSIS] "));
}

// Starts a fresh read and clears what was shown. A new token makes an earlier read that is still
// waiting stale, so its late answer cannot overwrite this one, and the first rebuild() empties the
// models while the page waits.
void SupportingRowsState::read() {
  const auto token = std::make_shared<int>(0);
  readToken_ = token;
  reply_.reset();
  failed_ = false;
  shown_ = 5;
  rebuild();
  // Without a loader there is nothing to wait for, so the page goes straight to the failed state.
  if (!in_.services.loadRows) {
    failed_ = true;
    rebuild();
    return;
  }
  QPointer<SupportingRowsState> self(this);
  auto task = [](QPointer<SupportingRowsState> self, std::shared_ptr<int> token, Json request,
                 CustomerAnalysisReadPtr load) -> QCoro::Task<void> {
    // Stays empty when the read throws, so a failed read and a refused reply take the same path
    // below.
    std::optional<Json> reply;
    try {
      auto job = load->read(request);
      reply = co_await std::move(job);
    } catch (const std::exception& e) {
      vlog::print(QStringLiteral("[CUSTOMER ANALYSIS] entries read failed: ") + QString::fromUtf8(e.what()));
    }
    // After the wait the state may be gone or a newer read may have started. Test self first,
    // because the token is read through it; a stale read leaves without touching failed_ or
    // reply_.
    if (!self || self->readToken_ != token) co_return;
    const bool current = !self->in_.services.isCurrent || self->in_.services.isCurrent();
    // The reply must be the asked scope's: another customer's or period's bills would otherwise show here and
    // then pass the host's voucher check, which compares with this request.
    if (!reply || !current || !sr::scopeEchoed(request, ca::map(*reply, "selections"))) {
      // Only a scope mismatch is logged here: a thrown error has been logged above, and a changed
      // analysis gets its own message through body().
      if (reply && current) vlog::print(QStringLiteral("[CUSTOMER ANALYSIS] entries reply of another scope"));
      self->failed_ = true;
    } else {
      self->reply_ = std::move(reply);
    }
    self->rebuild();
  };
  launchAndLog(task(self, token, in_.drillRequest, in_.services.loadRows), QStringLiteral("[CUSTOMER ANALYSIS] "));
}

// Picks the layout, and the order of the tests matters. The month and S3 layouts need a usable
// reply, so they fall back to General while reading or after a failure, whereas I6 keeps its
// layout from the request alone.
SupportingRowsState::Presentation SupportingRowsState::presentation() const {
  const bool current = !in_.services.isCurrent || in_.services.isCurrent();
  const bool usable = reply_ && current && !failed_ && ca::text(*reply_, "state") != u"error";
  // The allBills flag keeps the page pushed by allBills() out of the month layout. It carries the
  // same reply with the same month_items, so without the flag it would show the month again and
  // not the bill list.
  if (usable && ca::at(*reply_, "month_items") && ca::at(*reply_, "month_items")->is_object() &&
      ca::map(*reply_, "item_scope").empty() && !in_.allBills)
    return Presentation::MonthRhythm;
  const QString report = ca::text(in_.drillRequest, "report_id"), key = ca::text(in_.drillRequest, "drill_key");
  if (usable && report == u"S3" && key == u"buying_history") return Presentation::BuyingDates;
  if (usable && report == u"S3" && key.startsWith(u"buying_day:")) return Presentation::DayBills;
  if (report == u"I6") return Presentation::MovementBills;
  return Presentation::General;
}

// The first match wins: a changed analysis hides even a good reply, and a failure is tested before
// the missing reply, since a failed read also leaves reply_ empty and would otherwise look as if
// it were still reading.
SupportingRowsState::Body SupportingRowsState::body() const {
  if (in_.services.isCurrent && !in_.services.isCurrent()) return Body::Changed;
  if (failed_ || (reply_ && ca::text(*reply_, "state") == u"error")) return Body::Failed;
  if (!reply_) return Body::Reading;
  return Body::Shown;
}

QString SupportingRowsState::message() const {
  switch (body()) {
    case Body::Changed: return kAnalysisChanged;
    case Body::Failed: return kEntriesUnread;
    default: return {};
  }
}

// The pointers are good only until reply_ is reset or replaced, so use them at once and do not
// store them.
std::vector<const Json*> SupportingRowsState::rowsOf() const {
  // Pointers into the reply (an empty map for an element that is not one): ten thousand rows are not copied
  // for every press of "Load more".
  static const Json kNoRow = Json::object();
  std::vector<const Json*> out;
  const Json* rows = reply_ ? ca::at(*reply_, "rows") : nullptr;
  if (!rows || !rows->is_array()) return out;
  out.reserve(rows->size());
  // Keeps one entry per element, even for a malformed one, so a row's index in the model is also
  // its place here when openRow() gets it back.
  for (const Json& r : *rows) out.push_back(r.is_object() ? &r : &kNoRow);
  return out;
}

// Works out the texts around the rows: title, customer, count, empty text and the "Load more"
// caption. The two buying layouts use fixed titles and return early.
SupportingRowsLines SupportingRowsState::linesOf() const {
  SupportingRowsLines out;
  if (!reply_) return out;
  const Json& r = *reply_;
  const std::vector<const Json*> rows = rowsOf();
  const Presentation p = presentation();
  const std::optional<double> rowCount = ca::number(ca::at(r, "row_count"));
  // The reply's row_count is preferred over the rows it holds: a reply with 50 rows and a
  // row_count of 200 is counted as 200. "Load more" still goes by the rows held.
  const QString count = rowCount ? QbQty::format(rowCount) : QString::number(rows.size());
  const Json* title = ca::at(r, "title");
  out.title = title && !title->is_null() ? ca::text(title) : in_.fallbackTitle;
  if (p == Presentation::BuyingDates || p == Presentation::DayBills) {
    const bool dates = p == Presentation::BuyingDates;
    const std::vector<Json> days = ca::maps(r, "buying_dates");
    out.title = dates ? QStringLiteral("Buying dates") : QStringLiteral("Sales bills");
    out.customer = rows.empty() ? QString() : ca::text(*rows.front(), "customer");
    out.historyLine = ca::text(r, dates ? "history_label" : "day_label");
    out.countLine =
        dates ? QString::number(days.size()) + QStringLiteral(" buying days · Sales excluding GST")
              : count + QStringLiteral(" Sales ") + (rows.size() == 1 ? QStringLiteral("bill") : QStringLiteral("bills")) +
                    QStringLiteral(" · excluding GST");
    if (dates && days.empty()) out.emptyText = QStringLiteral("No recorded positive Sales buying date in this period.");
    if (!dates && rows.empty()) out.emptyText = QStringLiteral("No positive Sales bill on this date.");
    out.loadMore = loadMoreText(shown_, dates ? days.size() : rows.size());
    return out;
  }
  const bool i6 = p == Presentation::MovementBills;
  // Takes the first row that names a customer, so a blank first row does not leave the heading
  // empty.
  if (i6)
    for (const Json* row : rows)
      if (!ca::text(*row, "customer").isEmpty()) {
        out.customer = ca::text(*row, "customer");
        break;
      }
  // The empty text needs both lists to be empty, as a reply may hold goods and no bills. The
  // reply's own empty_message goes before the fixed sentence.
  if (ca::maps(r, "item_rows").empty() && rows.empty()) {
    const Json* empty = ca::at(r, "empty_message");
    out.emptyText =
        empty && !empty->is_null() ? ca::text(empty) : QStringLiteral("No supporting entries in this period.");
  }
  if (i6 && !rows.empty()) out.countLine = count + QStringLiteral(" supporting bills · this customer only");
  // General lists its rows in full, so it has nothing more to load. This has to agree with the
  // capped test in rebuild().
  out.loadMore = i6 ? loadMoreText(shown_, rows.size()) : QString();
  return out;
}

QStringList SupportingRowsState::summary() const { return reply_ ? ca::summaryWords(*reply_) : QStringList(); }

// Recomputes the whole view. Whatever changes reply_, failed_, shown_ or openingGuid_ must call it
// afterwards, or QML keeps the old rows and buttons. With no reply the lists stay empty and clear
// the models.
void SupportingRowsState::rebuild() {
  QVariantList metrics, rows, dates, goods;
  const Presentation p = presentation();
  if (reply_) {
    const Json& r = *reply_;
    const Json* display = ca::at(r, "display_metrics");
    // display_metrics wins whenever it is present and not null, even as an empty list; metrics is
    // the fallback.
    for (const Json& m : ca::maps(display && !display->is_null() ? display : ca::at(r, "metrics"))) {
      const QString unit = ca::text(m, "unit");
      metrics.push_back(QVariantMap{{QStringLiteral("key"), ca::text(m, "key")},
                                    {QStringLiteral("label"), ca::text(m, "label")},
                                    {QStringLiteral("valueText"), unit == u"INR" ? exactOf(m, "value") : ca::value(m)}});
    }
    const bool itemScope = !ca::map(r, "item_scope").empty();
    const std::vector<const Json*> all = rowsOf();
    const bool capped = p == Presentation::MovementBills || p == Presentation::DayBills;
    // Of 23 bills a capped layout shows 5, then 15, then 23.
    const size_t n = capped ? std::min(all.size(), size_t(shown_)) : all.size();
    for (size_t i = 0; i < n; ++i) {
      const Json& row = *all[i];
      const QString guid = ca::text(row, "voucher_guid");
      QStringList lines;
      // The day layout leaves out the date, customer, period, reference, narration and rate, so
      // its rows carry only the voucher type and number.
      if (p != Presentation::DayBills) {
        lines << OnbFmt::date(ca::text(row, "ymd"));
      }
      lines << ca::text(row, "voucher_type") + u' ' + ca::text(row, "voucher_number");
      if (p != Presentation::DayBills) {
        if (!ca::text(row, "customer").isEmpty()) lines << ca::text(row, "customer");
        const QString period = ca::text(row, "period");
        if (period == u"prior") lines << QStringLiteral("Comparison period");
        if (period == u"current") lines << QStringLiteral("This period");
        if (!ca::text(row, "reference").isEmpty()) lines << QStringLiteral("Ref ") + ca::text(row, "reference");
        if (!ca::text(row, "narration").isEmpty()) lines << ca::text(row, "narration");
        if (const Json* rate = ca::at(row, "recorded_rate"); rate && !rate->is_null())
          lines << QStringLiteral("Recorded rate ") + QbMoney::exact(ca::number(rate)) + QStringLiteral(" per ") +
                       ca::text(row, "line_unit");
      }
      // While a voucher is opening, its row reads "Opening…" and the buttons of all rows are
      // disabled; a row without a guid stays disabled throughout. For an item scope, amount is
      // still the whole bill and itemValue the item's share, which is why the caption changes. The
      // raw map is filled for I6 alone.
      rows.push_back(QVariantMap{
          {QStringLiteral("key"), QStringLiteral("voucher-") + guid},
          {QStringLiteral("index"), int(i)},
          {QStringLiteral("lines"), lines.join(u'\n')},
          {QStringLiteral("itemLines"), itemScope ? sr::quantityLines(ca::at(row, "item_quantity_units")).join(u'\n') : QString()},
          {QStringLiteral("itemValue"), itemScope ? exactOf(row, "item_value") : QString()},
          {QStringLiteral("amount"), exactOf(row, "net_sales")},
          {QStringLiteral("amountValue"), amountOf(row, "net_sales")},
          {QStringLiteral("amountCaption"), p == Presentation::DayBills ? QStringLiteral("Sales excluding GST")
                                            : itemScope ? QStringLiteral("Full bill sales excluding GST")
                                                        : QStringLiteral("Sales excluding GST")},
          {QStringLiteral("raw"), p == Presentation::MovementBills ? supporting_rows::analysisSupportingVariantOf(row) : QVariantMap()},
          {QStringLiteral("quantityLines"), sr::quantityLines(ca::at(row, "item_quantity_units"))},
          {QStringLiteral("itemScoped"), itemScope},
          {QStringLiteral("guid"), guid},
          {QStringLiteral("action"), openingGuid_ && *openingGuid_ == guid ? QStringLiteral("Opening…") : QStringLiteral("Open voucher")},
          {QStringLiteral("enabled"), !openingGuid_ && !guid.isEmpty()}});
    }
    const std::vector<Json> days = ca::maps(r, "buying_dates");
    // Cut from the front, so the index stays valid for openDate(), which looks it up in the full
    // list.
    for (size_t i = 0; i < std::min(days.size(), size_t(shown_)); ++i) {
      const Json& d = days[i];
      const Json& single = ca::map(d, "single_voucher");
      // A day with a single bill shows its invoice number and other days show a bill count,
      // matching openDate(), which opens that bill directly or goes on to the day's list.
      dates.push_back(QVariantMap{
          {QStringLiteral("key"), QStringLiteral("s3-date-") + ca::text(d, "date")},
          {QStringLiteral("index"), int(i)},
          {QStringLiteral("label"), ca::text(d, "label")},
          {QStringLiteral("amountValue"), amountOf(d, "net_sales")},
          {QStringLiteral("hasAmount"), ca::at(d, "net_sales") != nullptr},
          {QStringLiteral("detail"), !single.empty() ? QStringLiteral("Invoice ") + ca::text(single, "voucher_number")
                                                     : ca::text(d, "voucher_count") + QStringLiteral(" Sales bills")}});
    }
    int i = 0;
    for (const Json& g : ca::maps(r, "item_rows")) {
      // The position is part of the key because two goods may share a drill_key or have none, and
      // their keys would then collide.
      goods.push_back(QVariantMap{{QStringLiteral("key"), QStringLiteral("goods-") + ca::text(g, "drill_key") + u'-' + QString::number(i)},
                                  {QStringLiteral("index"), i},
                                  {QStringLiteral("name"), ca::text(g, "name")},
                                  {QStringLiteral("amount"), ca::value(g)},
                                  {QStringLiteral("drillable"), !ca::text(g, "drill_key").isEmpty()},
                                  {QStringLiteral("raw"), p == Presentation::MovementBills ? supporting_rows::analysisSupportingVariantOf(g) : QVariantMap()}});
      ++i;
    }
    if (p == Presentation::MonthRhythm) {
      month_.setOpeningVoucher(openingGuid_);
      month_.setReply(r);
    }
  }
  setModelRows(metricsModel_, metrics);
  setModelRows(rowsModel_, rows);
  setModelRows(datesModel_, dates);
  setModelRows(goodsModel_, goods);
  setModelRows(aboutModel_, reply_ ? month_rhythm::entriesAbout(*reply_) : QVariantList());
  // The texts are computed before the signal, so a listener finds the models and lines_ from the
  // same pass.
  lines_ = linesOf();
  Q_EMIT shownChanged();
}

// Goes 5, 15, 25 and may pass the total; readers of shown_ clamp it to the list size.
void SupportingRowsState::loadMore() {
  shown_ += 10;
  rebuild();
}

// Opens one voucher through the host's service. The row is taken by value because reply_, where it
// may come from, can be replaced during the wait. A stale analysis, an opening already under way
// or a missing service ends it silently.
QCoro::Task<void> SupportingRowsState::voucher(Json row) {
  if ((in_.services.isCurrent && !in_.services.isCurrent()) || openingGuid_ || !in_.services.openVoucher) co_return;
  QPointer<SupportingRowsState> self(this);
  const QString guid = ca::text(row, "voucher_guid");
  // Set before the wait, so a second press returns at the guard above, and the rebuild shows the
  // disabled buttons at once.
  openingGuid_ = guid;
  rebuild();
  // Built before the wait, from the reply the row was shown with.
  const Json request = sr::voucherRequest(in_.drillRequest, reply_ ? ca::map(*reply_, "selections") : Json::object(), guid);
  bool failed = false;
  try {
    auto job = in_.services.openVoucher->open(request);
    co_await std::move(job);
  } catch (const std::exception& e) {
    vlog::print(QStringLiteral("[CUSTOMER ANALYSIS] voucher open failed: ") + QString::fromUtf8(e.what()));
    failed = true;
  }
  // The page may have been closed during the wait, so no member is touched before this test.
  if (!self) co_return;
  if (failed) Q_EMIT snack(kVoucherUnopened);
  // Released after success and failure alike; otherwise no further voucher could be opened from
  // this page.
  openingGuid_.reset();
  rebuild();
}

// An index outside the current reply is ignored, since the reply may have changed after QML drew
// the row.
void SupportingRowsState::openRow(int index) {
  const std::vector<const Json*> all = rowsOf();
  if (index < 0 || index >= int(all.size())) return;
  if (ca::text(*all[size_t(index)], "voucher_guid").isEmpty()) return;
  launchAndLog(voucher(*all[size_t(index)]), QStringLiteral("[CUSTOMER ANALYSIS] "));
}

void SupportingRowsState::openDate(int index) {
  if (!reply_ || openingGuid_) return;
  const std::vector<Json> days = ca::maps(*reply_, "buying_dates");
  if (index < 0 || index >= int(days.size())) return;
  const Json& d = days[size_t(index)];
  const Json& single = ca::map(d, "single_voucher");
  // No check for a current analysis is needed on this branch, because voucher() makes it.
  if (!single.empty()) {
    launchAndLog(voucher(single), QStringLiteral("[CUSTOMER ANALYSIS] "));
    return;
  }
  if (in_.services.isCurrent && !in_.services.isCurrent()) return;
  const QString key = ca::text(d, "drill_key");
  // presentation() picks the day layout by this same prefix, so a key of another shape is not
  // followed.
  if (!key.startsWith(u"buying_day:")) return;
  Json next = in_.drillRequest;
  next["drill_key"] = json::toStd(key);
  // Passing false means the day's page does not inherit inMonthFocus.
  push(std::move(next), ca::text(d, "label"), false);
}

// Swaps only the drill_key in a copy of the request. The scope keys go along unchanged, so the
// child's read is checked against the same customer and dates.
void SupportingRowsState::openGoods(int index) {
  if (!reply_ || (in_.services.isCurrent && !in_.services.isCurrent())) return;
  const std::vector<Json> goods = ca::maps(*reply_, "item_rows");
  if (index < 0 || index >= int(goods.size())) return;
  const QString key = ca::text(goods[size_t(index)], "drill_key");
  if (key.isEmpty()) return;
  Json next = in_.drillRequest;
  next["drill_key"] = json::toStd(key);
  push(std::move(next), ca::text(goods[size_t(index)], "name"), true);
}

// Adds item_key and leaves drill_key as it was, unlike openGoods(): the same figure is asked
// again, narrowed to one item.
void SupportingRowsState::item(const Json& monthItem) {
  if (in_.services.isCurrent && !in_.services.isCurrent()) return;
  const QString key = ca::text(monthItem, "drill_item_key");
  if (key.isEmpty()) return;
  Json next = in_.drillRequest;
  next["item_key"] = json::toStd(key);
  push(std::move(next), ca::text(monthItem, "name"), true);
}

// Hands the present reply to the child, so the full bill list opens without a second read.
void SupportingRowsState::allBills() {
  if ((in_.services.isCurrent && !in_.services.isCurrent()) || !reply_) return;
  push(in_.drillRequest, in_.fallbackTitle, true, reply_, true);
}

// Builds the child from the edited request and the same services, so a change of the analysis
// stops parent and child alike. inMonthFocus passes on only if this state has it and the caller
// asks to keep it.
void SupportingRowsState::push(Json request, QString title, bool keepClose, std::optional<Json> initial, bool all) {
  Inputs next;
  next.drillRequest = std::move(request);
  next.fallbackTitle = std::move(title);
  next.services = in_.services;
  next.inMonthFocus = keepClose && in_.inMonthFocus;
  next.initialReply = std::move(initial);
  next.allBills = all;
  // Kept by the rows it was opened from, as they are by the screen's page (see openSupporting).
  auto* state = new SupportingRowsState(std::move(next), this);
  // Started before the signal, so a child given an initial reply already has its models filled
  // when the page receives it.
  state->start();
  Q_EMIT pushRequested(state);
}
