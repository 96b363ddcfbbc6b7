/*
 * Runs a page that shows one level of a company's purchases by place. open() takes the inputs and
 * starts a read, fetch() asks for the reply, acceptOwnedReply() stores it, and compose() turns it
 * into the level figures, the row list and the map scene. Rows and map entries lead onward through
 * openPath(), which pushes another page and leaves this one as it is, or through voucher(). The
 * request is sampled from scope(), limit_, path_ and search_ when fetch() runs, so a control has
 * to change those fields before it reads.
 */
#include "final/purchase/screen/purchase_places_screen.h"

#include "kits/final_shared/final_date_control.h"

#include "core/async.h"
#include "core/clock.h"
#include "core/errors.h"
#include "core/log.h"
#include "final/purchase/purchase_json.h"
#include "final/purchase/purchase_readers.h"
#include "final/purchase/screen/purchase_dashboard_ids.h"
#include "final/purchase/screen/purchase_question_screen.h"
#include "final/purchase/screen/purchase_views.h"
#include "kits/base/navigator.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"

#include <nlohmann/json.hpp>
#include <set>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace purchase_json;

namespace {

const QString kPlacesLog = u"[PURCHASE PLACES] "_s;

// A missing key and an empty text both give nullopt, so open() sees no difference between them and
// the scope carries no filter for either.
std::optional<QString> placesOptionalText(const QVariantMap& p, const QString& key) {
  const QString v = p.value(key).toString();
  return v.isEmpty() ? std::nullopt : std::optional(v);
}

FinalDateSelection placesCustomPeriod(const QString& from, const QString& to) {
  FinalDateSelection s;  // a custom range
  s.fromYmd = from;
  s.toYmd = to;
  return s;
}

}  // namespace

namespace purchase_places {

QString levelWord(const QString& level) {
  if (level == u"city") return u"City"_s;
  if (level == u"taluka") return u"Taluka"_s;
  if (level == u"district") return u"District"_s;
  if (level == u"place") return u"Recorded place"_s;
  return {};
}

QString labelOf(const Json& row) {
  const QString label = plainText(at(row, "label"));
  return isText(at(row, "level"), "month") ? OnbFmt::month(label) : label;
}

QString breadcrumbLine(const Json& crumbs, const Json& node) {
  QStringList parts;
  if (crumbs.is_array())
    for (const Json& c : crumbs) {
      // The crumb with the node's own key is left out because compose() already shows the node as
      // the heading; a crumb without a path leads nowhere and is left out too.
      if (!at(c, "path").is_array() || at(c, "path").empty() || plainText(at(c, "key")) == plainText(at(node, "key"))) continue;
      const QString word = levelWord(str(at(c, "level")));
      // A city labelled Pune reads "Pune · City"; a state has no level word and stays "Pune"
      // style, bare; a month goes through labelOf() and takes no suffix.
      parts << (isText(at(c, "level"), "month") ? labelOf(c) : plainText(at(c, "label")) + (word.isEmpty() ? QString() : u" · "_s + word));
    }
  return parts.join(u" › "_s);
}

// Tested against the level as the reply gives it. compose() renames the top node to "world" only
// after this test, so "world" itself is not accepted here.
bool mapLevel(const QString& level) {
  return level == u"all" || level == u"root" || placeLevel(level);
}

// Months and vouchers fall outside this list, so their rows appear in the row list but are not
// handed to the map.
bool placeLevel(const QString& level) {
  static const QStringList places{u"country"_s, u"state"_s, u"city"_s, u"taluka"_s, u"district"_s, u"place"_s};
  return places.contains(level);
}

// The town table behind the dots carries no reference of its own, so the sheet names none.
const char* const kMapInfo =
    "Dots show approximate place centres, not supplier addresses or taluka boundaries. Places in the displayed Purchase "
    "list are labelled where a map reference is available. Load more adds places; unrecorded locations remain in the "
    "list and totals. Boundaries are for navigation.";

}  // namespace purchase_places

QCoro::Task<QVariant> PurchasePlacesServices::push(QString id, QVariantMap p) {
  return Navigator::instance().push(std::move(id), std::move(p));
}

QCoro::Task<void> PurchasePlacesServices::voucher(QPointer<QObject> c, UniversalVoucherRequest r,
                                                  VoucherDrilldownOptions o) {
  return openVoucherThroughDoor(std::move(c), std::move(r), std::move(o));
}

PurchasePlacesScreenState::PurchasePlacesScreenState(QObject* parent)
    : ScreenState(parent),
      rows_(new KeyedListModel<PurchasePlaceRow>(
          {{"rowKey", &PurchasePlaceRow::key},
           {"label", &PurchasePlaceRow::label},
           {"caption", &PurchasePlaceRow::caption},
           {"amount", &PurchasePlaceRow::amount},
           {"bill", &PurchasePlaceRow::bill},
           {"rowIndex", &PurchasePlaceRow::index}},
          [](const PurchasePlaceRow& r) { return r.key; }, this)),
      map_(new FinalSalesGeographyMapState(this)) {
  map_->setInfo(QString::fromUtf8(purchase_places::kMapInfo));
  // A tap on the map takes the same route as a tap on a row, so both build the next page's
  // properties in openPath().
  map_->onOpen = [this](const Json& entry) { openPath(entry, purchase_places::labelOf(entry)); };
  map_->onWorld = [this] { world(); };
}

PurchasePalette PurchasePlacesScreenState::colours() const { return purchase_views::colours(); }

// May be called again on a live page. The names and title are refreshed on every call, but a new
// read starts only when the route, company, period, filters or path differ from the last call.
void PurchasePlacesScreenState::open(const QVariantMap& p) {
  setShown(true);
  const QDate today = Clock::instance().indiaToday();
  QString from = p.value(u"fromYmd"_s).toString(), to = p.value(u"toYmd"_s).toString();
  if (to.isEmpty()) to = today.toString(u"yyyyMMdd"_s);
  // The financial year starts on 1 April: on 15 February 2025 the default start is 20240401, on 15
  // May 2025 it is 20250401.
  if (from.isEmpty()) from = QDate(today.month() >= 4 ? today.year() : today.year() - 1, 4, 1).toString(u"yyyyMMdd"_s);
  const CallRoutePtr route = purchaseCallRoute(p.value(u"call"_s));
  const QStringList path = p.value(u"path"_s).toStringList();
  const auto supplier = placesOptionalText(p, u"supplierGuid"_s), ledger = placesOptionalText(p, u"ledgerGuid"_s);
  // Compares with the inputs as last handed in, not with period_ or path_, so a period picked on
  // the page survives a repeated open() with unchanged properties.
  const bool same = opened_ && route == route_ && companyGuid_ == p.value(u"companyGuid"_s).toString() && fromYmd_ == from &&
                    toYmd_ == to && supplierGuid_ == supplier && ledgerGuid_ == ledger && inPath_ == path;
  companyName_ = p.value(u"companyName"_s).toString();
  title_ = p.value(u"title"_s).toString();
  if (title_.isEmpty()) title_ = u"Purchases by place"_s;
  Q_EMIT inputsChanged();
  if (same) return;
  opened_ = true;
  // The map outline is asked for only while no regions are held and it has not been marked
  // unavailable, so later opens do not load it again.
  if (map_->geometry().regions.empty() && !map_->unavailable()) map_->loadAsset();
  route_ = route;
  call_ = p.value(u"call"_s);
  companyGuid_ = p.value(u"companyGuid"_s).toString();
  fromYmd_ = from;
  toYmd_ = to;
  supplierGuid_ = supplier;
  ledgerGuid_ = ledger;
  inPath_ = path;
  period_ = placesCustomPeriod(fromYmd_, toYmd_);
  // path_ is the working copy that world() may clear; inPath_ stays as given for the comparison
  // above.
  path_ = inPath_;
  limit_ = 3;
  search_.clear();
  Q_EMIT inputsChanged();
  read();
}

void PurchasePlacesScreenState::close() {
  // Makes a search still waiting on the clock stale, so it does not start a read after the page
  // has closed.
  ++searchWait_;
  setShown(false);
}

// Uses period_, the period now chosen, rather than the opening dates. Path, search and limit are
// not part of the scope and go to the request separately in fetch().
PurchaseQuestionScope PurchasePlacesScreenState::scope() const {
  PurchaseQuestionScope s;
  s.questionId = u"purchase.overview"_s;
  s.companyGuid = companyGuid_;
  s.fromDate = period_.fromYmd;
  s.toDate = period_.toYmd;
  s.supplierGuid = supplierGuid_;
  s.ledgerGuid = ledgerGuid_;
  return s;
}

void PurchasePlacesScreenState::read() { launchAndLog(load(), kPlacesLog); }

QCoro::Task<void> PurchasePlacesScreenState::load() {
  // Any direct read overtakes a waiting search. Without this, a retry within the 280 ms would be
  // followed by a second read for the same text.
  ++searchWait_;
  answer_.reset();
  voucherError_.clear();
  co_await reload();
}

QCoro::Task<Json> PurchasePlacesScreenState::fetch() {
  // The api object is a local of the coroutine, so it lives until the awaited job has finished.
  const PurchasePlacesApi api(route_);
  auto job = api.load(scope(), limit_, path_, search_);
  co_return co_await std::move(job);
}

bool PurchasePlacesScreenState::acceptOwnedReply(Json& reply) {
  answer_ = std::make_shared<const Json>(std::move(reply));
  return true;
}

QString PurchasePlacesScreenState::failureText(const std::exception& e) {
  const auto* f = dynamic_cast<const VelmoraError*>(&e);
  const QString text = f ? f->userMessage() : QString::fromUtf8(e.what());
  vlog::print(kPlacesLog + u"read failed: "_s + text);
  return text;
}

// The old answer goes at once and not after the wait, so rows for the former text cannot be opened
// while the new text is pending.
void PurchasePlacesScreenState::searchChanged(const QString& text) {
  search_ = text;
  // Each keystroke takes its own number. If "pu" gets 5 and "pun" gets 6 within 280 ms, the first
  // wait wakes to find 6 and stops, and only "pun" is read.
  const quint64 wait = ++searchWait_;
  answer_.reset();
  limit_ = 3;
  awaitRead();
  launchAndLog(searchWait(wait), kPlacesLog);
}

QCoro::Task<void> PurchasePlacesScreenState::searchWait(quint64 wait) {
  QPointer<PurchasePlacesScreenState> self(this);
  co_await Clock::instance().sleep(280ms);
  // The page may have been destroyed during the sleep, so self is tested before any member is
  // touched.
  if (!self || !self->isShown() || self->searchWait_ != wait) co_return;
  self->read();
}

// A new period clears the search and the row limit but keeps path_, so the reader stays at the
// same place.
void PurchasePlacesScreenState::dateChanged(const QVariantMap& selection) {
  if (selection.value(u"fromYmd"_s).toString() == period_.fromYmd && selection.value(u"toYmd"_s).toString() == period_.toYmd)
    return;
  period_ = finalSelectionFromMap(selection);
  limit_ = 3;
  search_.clear();
  Q_EMIT inputsChanged();
  read();
}

void PurchasePlacesScreenState::loadMore() {
  // The types are tested before get(), which throws on a value of another type. A reply that lacks
  // either field simply offers no more rows.
  if (!answer_ || !at(*answer_, "has_more").is_boolean() || !at(*answer_, "has_more").get<bool>() ||
      !at(*answer_, "next_limit").is_number_integer())
    return;
  // This is a larger limit, not a next page: with a next_limit of 10, the level is read again from
  // its start with up to 10 rows and the reply replaces the old one.
  limit_ = at(*answer_, "next_limit").get<qint64>();
  read();
}

// Returns to the top level on this same page; the period and the supplier and ledger filters stay.
void PurchasePlacesScreenState::world() {
  path_.clear();
  limit_ = 3;
  search_.clear();
  read();
}

bool PurchasePlacesScreenState::unavailable() const { return answer_ && isText(at(*answer_, "state"), "unavailable"); }

PurchaseReadState PurchasePlacesScreenState::readCard() const {
  // Failure is tested first. load() has dropped the answer by then, so the next test alone would
  // show a failed read as still loading.
  if (failed()) return purchase_views::readState(nullptr, false, true);
  if (reading() || !answer_) return purchase_views::readState(nullptr, true, false);
  return purchase_views::readState(&at(*answer_, "coverage"), false, false);
}

QStringList PurchasePlacesScreenState::information() const {
  if (!answer_) return {};
  const Json& a = *answer_;
  return {plainText(at(a, "basis")), plainText(at(a, "location_basis")), plainText(at(at(a, "info"), "shown_total")),
          plainText(at(at(a, "info"), "bill_count")), plainText(at(at(a, "info"), "share_pct"))};
}

// Builds everything anew from answer_. With no answer, or an unavailable one, the rows and level
// end up empty, so nothing from an earlier reply remains in them.
void PurchasePlacesScreenState::compose() {
  std::vector<PurchasePlaceRow> rows;
  level_ = {};
  if (answer_ && !unavailable()) {
    const Json& a = *answer_;
    const Json& node = at(a, "node");
    const bool month = isText(at(node, "level"), "month");
    // In order: a month shows its month name; a level without activity below the top keeps the
    // title it was opened with; a node without a label is "All purchases"; otherwise the node's
    // label is used.
    const QString heading = month                                                         ? purchase_places::labelOf(node)
                            : isText(at(a, "state"), "no_activity") && !path_.isEmpty()   ? title_
                            : plainText(at(node, "label")).isEmpty()                      ? u"All purchases"_s
                                                                                          : plainText(at(node, "label"));
    const std::optional<double> full = QbFields::number(at(a, "full_total"));
    QStringList notes;
    if (const QString c = plainText(at(at(a, "coverage"), "coverage_caveat")); !c.isEmpty()) notes << c;
    if (const QString r = plainText(at(at(at(a, "coverage"), "unresolved"), "reason")); !r.isEmpty()) notes << r;
    // With a shown_count of 3 and a matched_count of 12, counts reads "3 of 12" and shownDetail "3
    // shown".
    level_ = {.crumbs = purchase_places::breadcrumbLine(at(a, "breadcrumbs"), node),
              .heading = heading,
              .word = purchase_places::levelWord(str(at(node, "level"))),
              .hero = month ? QString() : QbMoney::compact(full),
              .exact = QbMoney::exactText(at(a, "full_total")),
              .month = month,
              .top = path_.isEmpty(),
              .notes = notes,
              .counts = plainText(at(a, "shown_count")) + u" of "_s + plainText(at(a, "matched_count")),
              .shown = QbMoney::exactText(at(a, "shown_total")),
              .shownDetail = plainText(at(a, "shown_count")) + u" shown"_s,
              .full = QbMoney::exactText(at(a, "full_total")),
              .fullDetail = plainText(at(a, "full_count")) + u" in this selection"_s,
              .more = at(a, "has_more").is_boolean() && at(a, "has_more").get<bool>()};
    const Json& list = at(a, "rows");
    std::set<QString> seen;
    if (list.is_array())
      for (size_t i = 0; i < list.size(); ++i) {
        const Json& r = list[i];
        PurchasePlaceRow row;
        row.key = u"purchase-place-row-"_s + plainText(at(r, "key"));
        // The model needs distinct keys. If rows 0 and 4 both carry key "x", the second becomes
        // "purchase-place-row-x#4".
        if (!seen.insert(row.key).second) row.key += u"#"_s + QString::number(i);
        row.label = purchase_places::labelOf(r);
        row.bill = isText(at(r, "level"), "voucher");
        row.caption = row.bill ? OnbFmt::date(str(at(r, "voucher_date"))) : purchase_places::levelWord(str(at(r, "level")));
        row.amount = QbMoney::exactText(at(r, "amount"));
        // openRow() uses this as a position in the reply's rows, so it must stay the reply's index
        // even if the list is ever filtered.
        row.index = int(i);
        rows.push_back(std::move(row));
      }
  }
  rows_->setRows(std::move(rows));
  // The map keeps its last scene while a read is on its way; it takes no touch then.
  mapShown_ = answer_ && !unavailable() && purchase_places::mapLevel(str(at(at(*answer_, "node"), "level")));
  if (mapShown_) {
    const Json& a = *answer_;
    Json node = at(a, "node");
    // node is a copy, so the rename reaches the map without changing the stored answer, whose
    // level is still read elsewhere.
    if (path_.isEmpty() && node.is_object()) node["level"] = "world";
    Json places = Json::array();
    const Json& list = at(a, "rows");
    if (list.is_array())
      for (const Json& r : list)
        if (purchase_places::placeLevel(str(at(r, "level")))) {
          Json place = r;
          place["can_open"] = true;
          places.push_back(std::move(place));
        }
    // True only at the top, when the whole selection counts 1 and its single row is a country; in
    // that one case the scene's last argument is false.
    const bool oneCountry = path_.isEmpty() && at(a, "full_count").is_number_integer() && at(a, "full_count").get<qint64>() == 1 &&
                            list.is_array() && list.size() == 1 && isText(at(list[0], "level"), "country");
    map_->setScene(std::move(node), std::move(places), at(a, "breadcrumbs").is_array() ? at(a, "breadcrumbs") : Json::array(), !oneCountry);
  }
  map_->setTouchable(!reading() && !openingVoucher_);
}

// The index is checked against the present answer, since the rows on screen may be older than it.
// Without an answer, or while a bill is opening, the tap is ignored.
void PurchasePlacesScreenState::openRow(int index) {
  if (!answer_ || openingVoucher_) return;
  const Json& list = at(*answer_, "rows");
  if (!list.is_array() || index < 0 || size_t(index) >= list.size()) return;
  const Json& r = list[size_t(index)];
  if (isText(at(r, "level"), "voucher")) {
    launchAndLog(voucher(r), kPlacesLog);
    return;
  }
  openPath(r, purchase_places::labelOf(r));
}

// The next page inherits the period chosen here, the filters and the call, but not the search
// text. An entry without a path list is ignored.
void PurchasePlacesScreenState::openPath(const Json& entry, const QString& title) {
  if (openingVoucher_ || !at(entry, "path").is_array()) return;
  QStringList next;
  for (const Json& k : at(entry, "path")) next << plainText(k);
  QVariantMap p{{u"companyGuid"_s, companyGuid_}, {u"companyName"_s, companyName_}, {u"fromYmd"_s, period_.fromYmd},
                {u"toYmd"_s, period_.toYmd}, {u"path"_s, next}, {u"title"_s, title},
                {u"call"_s, call_}};
  if (supplierGuid_) p.insert(u"supplierGuid"_s, *supplierGuid_);
  if (ledgerGuid_) p.insert(u"ledgerGuid"_s, *ledgerGuid_);
  // The lambda captures nothing and takes its data as parameters, which are kept in the coroutine
  // frame; captures would vanish with the temporary lambda while the push is still waiting.
  launchAndLog(
      [](PurchasePlacesServicesPtr services, QVariantMap props) -> QCoro::Task<void> {
        co_await services->push(ScreenIds::purchasePlaces, props);
      }(services_, p),
      kPlacesLog);
}

QCoro::Task<void> PurchasePlacesScreenState::voucher(Json row) {
  if (openingVoucher_ || !at(row, "voucher_guid").is_string()) co_return;
  // Number and scope are taken before the first wait, so the proof concerns the rows that were
  // tapped, and a later read shows up as a changed number.
  const quint64 number = currentRequest();
  const PurchaseQuestionScope s = scope();
  UniversalVoucherRequest request{companyGuid_, companyName_, str(at(row, "voucher_guid"))};
  openingVoucher_ = true;
  map_->setTouchable(false);
  voucherError_.clear();
  Q_EMIT flowChanged();
  QPointer<PurchasePlacesScreenState> self(this);
  // Shared ownership, because the voucher's loader is built from this api and can be needed after
  // this function's own steps.
  const auto api = std::make_shared<const PurchaseQuestionApi>(route_);
  try {
    co_await api->proveVoucher(s, request.voucherGuid);
    if (!self || !self->isCurrent(number)) {
      if (self && self->isShown()) self->openingVoucher_ = false;
      co_return;
    }
    VoucherDrilldownOptions options;
    options.load = voucherDetailsOf(api);
    options.snapshotRpc = api->rpc();
    // Asked by the opener later on, when the page may be gone or may have moved to another read.
    options.canPresent = [self, number] { return self && self->isCurrent(number); };
    co_await services_->voucher(this, request, std::move(options));
  } catch (const std::exception& e) {
    if (self && self->isCurrent(number)) {
      const auto* f = dynamic_cast<const VelmoraError*>(&e);
      vlog::print(kPlacesLog + u"voucher failed: "_s + (f ? f->userMessage() : QString::fromUtf8(e.what())));
      self->voucherError_ = u"This purchase voucher could not open. Please retry."_s;
    }
  }
  if (!self || !self->isShown()) co_return;
  self->openingVoucher_ = false;
  // A read may have begun while the bill was open, in which case the map stays untouchable until
  // that read settles.
  self->map_->setTouchable(!self->reading());
  Q_EMIT self->flowChanged();
}
