/*
 * Loads one customer's snapshot, words it into the header, tiles, lists, folds and sheets of the
 * page, and carries out the page's taps. start() launches a reload: fetch() leaves the typed
 * result in got_, acceptReply() moves it into data_, and statusSettled() composes the models from
 * it. A fold or a longer list is usually composed again from data_, and the loader is asked only
 * when the needed part is not held. Work that awaits checks afterwards that the page still exists
 * and, where it matters, still shows the same scope. Other screens, links, sharing and saving are
 * reached through the services.
 */
#include "final/customer_snapshot/screen/customer_snapshot_screen_state.h"

#include "core/async.h"
#include "core/errors.h"
#include "core/log.h"
#include "final/customer_snapshot/screen/customer_snapshot_screen_ids.h"
#include "final/customer_snapshot/snapshot_texts.h"
#include "kits/base/dialog_host.h"
#include "kits/base/navigator.h"
#include "kits/qb/final_question_api.h"
#include "final/sales_bill/sales_bill_screen_ids.h"
#include "screens/mobile/mobile_screen_ids.h"
#include "kits/qb/qb_widgets.h"
#include "kits/final_shared/final_as_on_picker.h"
#include "kits/final_shared/final_date_control.h"
#include "kits/report/onb_fmt.h"
#include "platform/link_opener.h"
#include "platform/share_sheet.h"
#include "utils/export_saver/export_saver.h"
#include "widgets/universal_drilldown/drilldown_screen_ids.h"

#include <QPointer>
#include <cmath>
#include <nlohmann/json.hpp>

namespace st = snapshot_texts;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

const QString kReadFailed = u("Some figures could not be read. Try again.");

// Builds a period in the same map form that applyPeriod() takes and finalSelectionFromMap() reads,
// for dates that come without a named period.
QVariantMap custom(const QString& from, const QString& to) {
  return {{u("fromYmd"), from}, {u("toYmd"), to},           {u("label"), u("Custom range")},
          {u("key"), u("custom")}, {u("description"), QString()}, {u("includesFuture"), false}};
}

// The order of the keys is their priority. A key with an empty text is passed over like an absent
// one, and the result is empty when none has a text.
QString firstOf(const QVariantMap& p, std::initializer_list<const char*> keys) {
  for (const char* k : keys)
    if (const QString v = p.value(QString::fromLatin1(k)).toString(); !v.isEmpty()) return v;
  return {};
}

}  // namespace

// One row shape serves the items, activity, sheet, last sale, focused and not counted lists. Rows
// are told apart by their key, so the code that fills a list has to give each row its own.
KeyedListModel<SnapshotRow>* rowModel(QObject* parent) {
  return new KeyedListModel<SnapshotRow>({{"rowKey", &SnapshotRow::key},
                                          {"title", &SnapshotRow::title},
                                          {"subtitle", &SnapshotRow::subtitle},
                                          {"value", &SnapshotRow::value},
                                          {"guid", &SnapshotRow::guid},
                                          {"tappable", &SnapshotRow::tappable},
                                          {"note", &SnapshotRow::note},
                                          {"share", &SnapshotRow::share},
                                          {"bar", &SnapshotRow::bar},
                                          {"secondKey", &SnapshotRow::secondKey}},
                                         [](const SnapshotRow& r) { return r.key; }, parent);
}

namespace {
// Holds only the route and the question, and run() changes neither, so one loader can serve the
// first load and every reload of a page.
class RoutedCustomerSnapshotLoad final : public CustomerSnapshotLoad {
 public:
  RoutedCustomerSnapshotLoad(CallRoutePtr route, std::optional<QString> focusQuestion)
      : route_(std::move(route)), focusQuestion_(std::move(focusQuestion)) {}
  QCoro::Task<CustomerSnapshotData> run(CustomerSnapshotScope scope, int activity, int items,
                                        bool movement) const override {
    const CustomerSnapshotApi api(route_);
    // Awaited here rather than handed back as a task, because api is a local that must live until
    // the load has finished.
    co_return co_await api.load(std::move(scope), activity, items, movement, false, focusQuestion_);
  }

 private:
  CallRoutePtr route_;
  std::optional<QString> focusQuestion_;
};
}  // namespace

// Each call makes a new loader object. setInputs() compares loaders by identity, so two made over
// the same route count as different and lead to a fresh load.
CustomerSnapshotLoader customerSnapshotLoaderOver(CallRoutePtr route, std::optional<QString> focusQuestion) {
  return std::make_shared<RoutedCustomerSnapshotLoad>(std::move(route), std::move(focusQuestion));
}

void CustomerSnapshotServices::openVoucher(QString companyGuid, QString companyName, QString voucherGuid) {
  Navigator::instance().open(
      ScreenIds::universalVoucherDrilldown,
      {{u("companyGuid"), companyGuid}, {u("companyName"), companyName}, {u("voucherGuid"), voucherGuid}});
}

// The bill's one day is passed as both ends of the period.
void CustomerSnapshotServices::openSalesBill(QString companyGuid, QString companyName, QString voucherGuid,
                                             QString day) {
  Navigator::instance().open(ScreenIds::salesBillSnapshot, {{u("companyGuid"), companyGuid},
                                                            {u("companyName"), companyName},
                                                            {u("voucherGuid"), voucherGuid},
                                                            {u("fromDate"), day},
                                                            {u("toDate"), day}});
}

void CustomerSnapshotServices::openLedger(CustomerSnapshotScope scope, QString companyName, QString customerName) {
  // These are the names the ledger page's open() reads, so the two have to change together.
  QVariantMap p{{u("companyGuid"), scope.companyGuid}, {u("ledgerGuid"), scope.ledgerGuid},
                {u("fromDate"), scope.fromDate},       {u("toDate"), scope.toDate},
                {u("companyName"), companyName},       {u("customerName"), customerName}};
  // Comparison dates are passed only when they are set; the ledger page then leaves its own unset
  // too.
  if (scope.compareFromDate) p.insert(u("compareFromDate"), *scope.compareFromDate);
  if (scope.compareToDate) p.insert(u("compareToDate"), *scope.compareToDate);
  Navigator::instance().open(ScreenIds::customerSnapshotLedger, p);
}

void CustomerSnapshotServices::openChaseList(CustomerSnapshotScope scope, QString companyName, CallRoutePtr rpc) {
  // The period goes under fromYmd and toYmd here, unlike the ledger page, which takes fromDate and
  // toDate.
  QVariantMap p{{u("companyGuid"), scope.companyGuid}, {u("companyName"), companyName},
                {u("fromYmd"), scope.fromDate},        {u("toYmd"), scope.toDate},
                {u("ledgerGuid"), scope.ledgerGuid},   {u("fromCustomer"), true}};
  if (rpc) p.insert(u("rpc"), QVariant::fromValue(rpc));
  Navigator::instance().open(ScreenIds::chaseList, p);
}

void CustomerSnapshotServices::openScreen(QString id, QVariantMap p) { Navigator::instance().open(id, p); }

// The start of the period is the earliest day offered, so the picked end cannot be asked for
// before it. No result means that nothing was picked or that there is no dialog host, and the
// caller then changes nothing.
QCoro::Task<std::optional<QString>> CustomerSnapshotServices::pickAsOn(DialogHost* host, QString toYmd,
                                                                       QString fromYmd) {
  if (!host) co_return std::nullopt;
  FinalAsOnOptions options;
  options.earliestYmd = fromYmd;
  co_return co_await showFinalAsOnDateSelector(host, toYmd, options);
}

QCoro::Task<bool> CustomerSnapshotServices::openLink(QUrl link) { return LinkOpener::instance().open(std::move(link)); }

// A dismissed dialog, an empty answer and one of spaces only all come back as no number; any other
// answer is returned without the spaces around it.
QCoro::Task<std::optional<QString>> CustomerSnapshotServices::askNumber(DialogHost* host, QString kind) {
  if (!host) co_return std::nullopt;
  ModalRequest r;
  r.view = QUrl(u("qrc:/Velmora/Final/CustomerSnapshot/ContactNumberDialog.qml"));
  r.properties = {{u("kind"), kind}};
  const std::optional<QVariant> answer = co_await host->open(std::move(r));
  if (!answer || answer->toString().trimmed().isEmpty()) co_return std::nullopt;
  co_return answer->toString().trimmed();
}

void CustomerSnapshotServices::share(QString text) {
  // The text is a parameter of the coroutine and not a capture. The lambda object is gone when
  // this statement ends, while parameters are kept in the coroutine's own frame until the share is
  // done.
  launchAndLog(
      [](QString t) -> QCoro::Task<void> { co_await ShareSheet::instance().share(t, u("Customer snapshot")); }(text),
      u("[CUSTOMER SNAPSHOT] "));
}

void CustomerSnapshotServices::save(QByteArray bytes, QString name, ExportSaver::Context context) {
  // Bytes, name and context are parameters for the same reason: the save can go on long after this
  // method has returned.
  launchAndLog(
      [](QByteArray b, QString n, ExportSaver::Context c) -> QCoro::Task<void> {
        co_await ExportSaver::saveWithToast(std::move(c), b, n);
      }(bytes, name, std::move(context)),
      u("[CUSTOMER SNAPSHOT] "));
}

// The models are made once here, and the code below replaces only their rows, so a view can stay
// bound to the same model through every load.
CustomerSnapshotScreenState::CustomerSnapshotScreenState(QObject* parent)
    : ScreenState(parent),
      tiles_(new KeyedListModel<SnapshotTile>(
          {{"tileKey", &SnapshotTile::key},
           {"label", &SnapshotTile::label},
           {"value", &SnapshotTile::value},
           {"caption", &SnapshotTile::caption},
           {"attention", &SnapshotTile::attention}},
          [](const SnapshotTile& t) { return t.key; }, this)),
      items_(rowModel(this)),
      activity_(rowModel(this)),
      sheetRows_(rowModel(this)),
      lastSaleRows_(rowModel(this)),
      focusedRows_(rowModel(this)),
      notCountedRows_(rowModel(this)) {}

void CustomerSnapshotScreenState::setServices(CustomerSnapshotServicesPtr services) { services_ = std::move(services); }

// The default loader is made on demand and not stored. loader_ stays null, so opening the same
// customer again without a loader still compares equal in setInputs().
CustomerSnapshotLoader CustomerSnapshotScreenState::effectiveLoader() const {
  return loader_ ? loader_ : customerSnapshotLoaderOver(nullptr);
}

// Names and title are taken on every call, but a new load starts only when the scope, the loader
// or the focus differs. The first call loads in any case, since started_ is still false.
void CustomerSnapshotScreenState::setInputs(CustomerSnapshotScope scope, QString companyName, QString customerName,
                                            CustomerSnapshotLoader loader, QString focus, QString title) {
  companyName_ = std::move(companyName);
  customerName_ = std::move(customerName);
  title_ = std::move(title);
  if (started_ && scope.sameAs(scope_) && loader == loader_ && focus == focus_) {
    Q_EMIT frameChanged();
    return;
  }
  scope_ = std::move(scope);
  loader_ = std::move(loader);
  focus_ = std::move(focus);
  // All that belongs to the previous customer or question goes here: the reply, the picked period,
  // the open folds and the longer lists.
  data_.reset();
  pickedPeriod_.reset();
  opened_.clear();
  // The focused part starts unfolded. With a focus on balance_movement, fetch() therefore asks for
  // the movement in the first load already.
  if (!focus_.isEmpty()) opened_.insert(focus_);
  activityRows_ = itemRows_ = 2;
  started_ = true;
  start();
}

void CustomerSnapshotScreenState::open(const QVariantMap& p) {
  // Openers pass the same value under different names; the first name in each list that holds a
  // text wins. The end of the period can also arrive as asOnYmd.
  CustomerSnapshotScope scope{firstOf(p, {"companyGuid"}), firstOf(p, {"ledgerGuid"}), firstOf(p, {"fromDate", "fromYmd"}),
                              firstOf(p, {"toDate", "toYmd", "asOnYmd"})};
  if (const QString c = firstOf(p, {"compareFromDate"}); !c.isEmpty()) scope.compareFromDate = c;
  if (const QString c = firstOf(p, {"compareToDate"}); !c.isEmpty()) scope.compareToDate = c;
  // A loader handed over by the opener comes first; one is built from the opener's call only when
  // there is none.
  CustomerSnapshotLoader loader = p.value(u("loader")).value<CustomerSnapshotLoader>();
  if (const QVariant api = p.value(u("analysisApi")); api.canConvert<CallRoutePtr>()) analysisRoute_ = api.value<CallRoutePtr>();
  // An opener that hands its call on (a question answer) has the snapshot read through it too.
  if (!loader && (p.contains(u("call")) || p.contains(u("rpc")))) loader = customerSnapshotLoaderOver(questionRouteOf(p));
  setShown(true);
  setInputs(std::move(scope), firstOf(p, {"companyName"}), firstOf(p, {"customerName", "customer", "ledgerName"}),
            std::move(loader), firstOf(p, {"focusKey", "focus"}), firstOf(p, {"title"}));
}

void CustomerSnapshotScreenState::start() { launchAndLog(load(), u("[CUSTOMER SNAPSHOT] ")); }

void CustomerSnapshotScreenState::retry() { start(); }

QCoro::Task<void> CustomerSnapshotScreenState::load() { co_await reload(); }

// The loader returns typed data while the base expects Json, so the result travels through got_
// and the Json is empty on every path.
QCoro::Task<Json> CustomerSnapshotScreenState::fetch() {
  const quint64 mine = currentRequest();  // this read: dropping it must not drop a newer one
  // Kept as a member so that acceptReply() can check the result against what was asked. The local
  // copy below serves this read alone, as the member changes with a later fetch.
  asked_ = scope_;
  const CustomerSnapshotScope asked = scope_;
  const CustomerSnapshotLoader loader = effectiveLoader();
  // The movement is asked for only while its fold is open; toggleFold() starts another load when
  // it is opened later.
  const bool movement = opened_.count(u("balance_movement")) > 0;
  // The page can be destroyed during the await. gone() is then false, and the result or the error
  // passes on without touching a member; where gone() is true, self is known to be set.
  QPointer<CustomerSnapshotScreenState> self(this);
  // A reply for a scope the page no longer shows is not used, failed or not.
  const auto gone = [&] { return self && !self->scope_.sameAs(asked); };
  try {
    // The row counts are read as the call is made, so a later load sends the raised ones.
    CustomerSnapshotData got = co_await loader->run(asked, activityRows_, itemRows_, movement);
    if (gone()) {
      self->dropRequest(mine);
      co_return Json();
    }
    if (self) self->got_ = std::move(got);
  } catch (const std::exception&) {
    if (gone()) {
      self->dropRequest(mine);
      co_return Json();
    }
    throw;
  }
  co_return Json();
}

bool CustomerSnapshotScreenState::acceptReply(const Json&) {
  // Taking the result out of got_ means it is used once. A call with nothing new in got_ throws
  // and cannot accept an old result again.
  std::optional<CustomerSnapshotData> got = std::exchange(got_, std::nullopt);
  if (!got || !got->scope.sameAs(asked_)) throw FormatError(u("Customer selection changed."));
  // data_ is replaced only after the check, so a refused result leaves the earlier snapshot in
  // place.
  data_ = std::make_shared<const CustomerSnapshotData>(std::move(*got));
  return true;
}

QString CustomerSnapshotScreenState::failureText(const std::exception& e) {
  const FormatError* f = dynamic_cast<const FormatError*>(&e);
  // A format error is logged with its own message and anything else with what(); the page shows
  // neither.
  vlog::print(u("[CUSTOMER SNAPSHOT] load failed: ") + (f ? f->userMessage() : QString::fromUtf8(e.what())));
  return u("Could not read this customer. Please try again.");
}

// A good reply is composed once the page is no longer busy: the actions its rows offer read that.
void CustomerSnapshotScreenState::statusSettled() {
  // composeOrFail() sends its own signals, so a good reply is announced together with the models
  // built from it.
  if (status() == Status::Loaded) composeOrFail();
  Q_EMIT frameChanged();
  // During a load only the frame is signalled; the body is signalled again once the outcome is
  // known.
  if (status() != Status::Loading) Q_EMIT bodyChanged();
}

// Before the first reply this gives a default section, so callers can ask for a part without
// testing data_ first.
CustomerSnapshotSection CustomerSnapshotScreenState::section(const char* name) const {
  return data_ ? data_->section(QString::fromLatin1(name)) : CustomerSnapshotSection();
}

// The name in the reply wins over the one the opener passed, which serves until a reply is there.
QString CustomerSnapshotScreenState::name() const {
  return section("identity").text(u("customer"), customerName_);
}

QString CustomerSnapshotScreenState::title() const { return title_.isEmpty() ? u("Customer snapshot") : title_; }

// The order of the tests matters. Failed and Loading apply only while there is no data, so a
// failed refresh keeps the body built from the last reply. An unavailable customer is told apart
// before a compose failure, because compose() stops early for one. A set title, not the focus,
// turns the snapshot into a focused answer.
CustomerSnapshotScreenState::Body CustomerSnapshotScreenState::body() const {
  if (!data_) return failed() ? Body::Failed : Body::Loading;
  if (!section("identity").available()) return Body::Unavailable;
  if (composeFailed_) return Body::ReadFailed;
  return title_.isEmpty() ? Body::Snapshot : Body::Focused;
}

QString CustomerSnapshotScreenState::loadingMessage() const {
  return title_.isEmpty() ? u("Preparing customer snapshot…") : u("Preparing this answer…");
}

// The first two cases have fixed texts; otherwise the reply's own reason is used when it gives
// one.
QString CustomerSnapshotScreenState::unavailableText() const {
  if (body() == Body::ReadFailed) return kReadFailed;
  if (body() == Body::Failed) return u("Could not read this customer. Please try again.");
  const QString reason = section("identity").reason();
  return reason.isEmpty() ? u("This customer is not available in the selected books.") : reason;
}

// The picked period keeps its own label only while its dates are those of the scope. In any other
// case the scope's dates are shown as a custom range.
FinalDateSelection CustomerSnapshotScreenState::periodSelection() const {
  if (pickedPeriod_ && pickedPeriod_->value(u("fromYmd")).toString() == scope_.fromDate &&
      pickedPeriod_->value(u("toYmd")).toString() == scope_.toDate)
    return finalSelectionFromMap(*pickedPeriod_);
  return finalSelectionFromMap(custom(scope_.fromDate, scope_.toDate));
}

// Dates chosen on the page win over those the reply reports, each end on its own. If either end is
// still empty, there is no comparison at all.
FinalDateSelection CustomerSnapshotScreenState::comparisonSelection() const {
  const CustomerSnapshotSection cmp = section("sales_comparison");
  const QString from = scope_.compareFromDate.value_or(cmp.text(u("selections.compare_from_date")));
  const QString to = scope_.compareToDate.value_or(cmp.text(u("selections.compare_to_date")));
  if (from.isEmpty() || to.isEmpty()) return FinalDateSelection::none();
  return finalSelectionFromMap(custom(from, to));
}

// Decides which parts the page shows. Without a focus that is everything except the habit card,
// which is kept for the payment_habit focus. A focus on "closing", for instance, leaves the
// metrics and the movement fold, without items, activity, the last sale fold or sharing.
SnapshotBlocks CustomerSnapshotScreenState::blocks() const {
  const QString& f = focus_;
  const bool none = f.isEmpty();
  const auto oneOf = [&](std::initializer_list<const char*> keys) {
    for (const char* k : keys)
      if (f == QLatin1String(k)) return true;
    return false;
  };
  const bool folds = none || oneOf({"last_sale", "balance_movement", "closing"});
  SnapshotBlocks b;
  b.habitCard = f == QLatin1String("payment_habit");
  b.metrics = none || oneOf({"sales", "receipts", "closing", "overdue"});
  b.metricsExtras = none;
  b.items = none;
  b.activity = none || f == QLatin1String("recent_activity");
  b.folds = folds;
  b.lastSaleFold = none || f == QLatin1String("last_sale");
  b.movementFold = none || oneOf({"balance_movement", "closing"});
  b.share = none;
  return b;
}

void CustomerSnapshotScreenState::composeOrFail() {
  // Cleared first, so that a later good compose brings the page back from ReadFailed.
  composeFailed_ = false;
  try {
    compose();
  } catch (const FormatError&) {
    // The figures stay unread: the view shows the retry, never a half-built body.
    composeFailed_ = true;
    // compose() sets the models one after another, so it can throw when the tiles are already new
    // and the items still old. Emptying them all removes that mixture. The sheet's rows are not
    // touched, as setSheet() looks after those.
    tiles_->setRows({});
    items_->setRows({});
    activity_->setRows({});
    lastSaleRows_->setRows({});
    focusedRows_->setRows({});
    notCountedRows_->setRows({});
  }
  Q_EMIT frameChanged();
  Q_EMIT bodyChanged();
  Q_EMIT answerChanged();
}

// Builds everything from data_ and the row counts and asks for nothing, so it can run again after
// any change on the page. When the customer is unavailable it stops before the header, and body()
// then reports that state.
void CustomerSnapshotScreenState::compose() {
  if (!data_) return;
  const CustomerSnapshotSection identity = section("identity");
  if (!identity.available()) return;
  const QString on = st::asOn(scope_.toDate);

  // Header.
  const CustomerSnapshotSection location = identity.section(u("location"));
  QStringList place;
  if (const QString a = location.text(u("area")); !a.isEmpty()) place << a;
  if (const QString c = location.text(u("city")); !c.isEmpty()) {
    // The label is added only when it says more than the plain word: "Pune" with the label
    // "District" gives "Pune District", while with "City" or no label it stays "Pune".
    const QString label = location.text(u("city_label"));
    place << (label.isEmpty() || label == QLatin1String("City") ? c : c + u(" ") + label);
  }
  if (const QString s = location.text(u("state")); !s.isEmpty()) place << s;
  const CustomerSnapshotSection supplier = section("supplier_activity");
  // The supplier label is shown only for an observed state that also has a text.
  const bool observed = supplier.text(u("state")) == QLatin1String("observed") && !supplier.text(u("label")).isEmpty();
  header_ = {companyName_,
             name(),
             place.join(u(", ")),
             observed ? supplier.text(u("label")) : QString(),
             supplier.text(u("information")),
             on,
             u("Main date · ") + on};

  // Tiles, in fixed order; a focus on one figure keeps that one.
  const auto availableNumber = [&](const char* sec, const char* key) -> st::Num {
    // An unavailable section gives no value without its number being read.
    const CustomerSnapshotSection s = section(sec);
    return s.available() ? s.number(QString::fromLatin1(key)) : std::nullopt;
  };
  const CustomerSnapshotSection closing = section("closing");
  const st::OverdueTile overdue = st::overdueTile(section("receivables").section(u("overdue")), scope_.toDate);
  std::vector<SnapshotTile> tiles{
      {u("sales"), u("Net sales"), st::tileMoney(availableNumber("net_sales", "amount")), u("Excluding GST"), false},
      {u("receipts"), u("Amount received"), st::tileMoney(availableNumber("receipts", "amount")),
       st::receivedBasis(u("Cash and bank"), section("receipts")), false},
      {u("closing"), u("Closing balance"), st::tileMoney(availableNumber("closing", "display_amount")),
       closing.text(u("direction")).isEmpty() ? on : closing.text(u("direction")) + u(" · ") + on, false},
      {u("overdue"), overdue.label, st::tileMoney(overdue.value), overdue.caption, overdue.attention}};
  // A focus that is not a tile key, such as "last_sale", removes every tile, which is why the next
  // step tests for an empty list.
  if (!focus_.isEmpty()) std::erase_if(tiles, [&](const SnapshotTile& t) { return t.key != focus_; });
  // The overdue answer says the day it is worked out to, as the closing one does.
  if (focus_ == QLatin1String("overdue") && !tiles.empty()) tiles.front().caption = u("Overdue · ") + on;
  tiles_->setRows(std::move(tiles));

  // Habit and comparison.
  const st::Habit h = st::paymentHabit(section("receivables").section(u("payment_habit")));
  habit_ = {h.headline, h.captions};
  const st::Comparison c = st::comparison(section("sales_comparison"));
  comparison_ = {c.available, c.lines, c.period, u("Earlier period’s sales are unavailable.")};

  // Items: the rows in hand up to the item rows.
  const CustomerSnapshotSection top = section("top_items");
  std::vector<SnapshotRow> items;
  itemsCaption_.clear();
  moreItems_ = false;
  if (top.available()) {
    const std::vector<CustomerSnapshotSection> rows = top.rows(u("value_rows"));
    // Both ends are checked, as the reply can hold fewer rows than itemRows_ allows.
    for (size_t i = 0; i < rows.size() && int(i) < itemRows_; ++i) {
      const CustomerSnapshotSection& r = rows[i];
      QString qty;
      const auto withUnit = [](st::Num n, const QString& unit) {
        return unit.isEmpty() ? QbQty::format(n) : QbQty::format(n) + u(" ") + unit;
      };
      // Quantities in different units are listed and not added up: 12 in one unit and 5 in another
      // become two parts with " · " between them.
      if (r.text(u("quantity_state")) == QLatin1String("mixed_recorded_units")) {
        QStringList parts;
        for (const CustomerSnapshotSection& q : r.rows(u("quantity_units")))
          parts << withUnit(q.number(u("quantity")), q.text(u("unit")));
        qty = parts.join(u(" · "));
      } else {
        qty = withUnit(r.number(u("quantity")), r.text(u("primary_unit")));
      }
      // The position in the key keeps two rows with the same item key apart. The guid field
      // carries the item key here, not a voucher's guid.
      SnapshotRow row{u("item-") + QString::number(i) + r.text(u("item_key")), r.text(u("name")), qty,
                      QbMoney::compact(r.number(u("value"))), r.text(u("item_key")), true};
      if (const st::Num share = r.number(u("share_pct"))) {
        row.share = OnbFmt::pct(share) + u(" of item sales");
        // The bar is a fraction from 0 to 1, so a share of 37.5 gives 0.375. A share outside 0 to
        // 100, such as 120, keeps its text but sets no bar.
        if (*share >= 0 && *share <= 100) row.bar = *share / 100;
      }
      items.push_back(std::move(row));
    }
    // The rows in hand only: more items never ask the server (later loads send the raised count).
    moreItems_ = int(rows.size()) > itemRows_;
    itemsCaption_ = u("Item value · excluding GST");
  } else {
    itemsCaption_ = st::unavailableCaption(top);
  }
  items_->setRows(std::move(items));

  // Activity.
  const CustomerSnapshotSection recent = section("recent_activity");
  std::vector<SnapshotRow> activity;
  activityCaptions_.clear();
  moreActivity_ = false;
  if (!recent.available()) {
    activityCaptions_ << st::unavailableCaption(recent);
  } else {
    activityCaptions_ << u("Latest entries up to ") + OnbFmt::fullDate(std::optional<QString>(scope_.toDate));
    // Activity read only in part still shows its rows, with the reply's own note as a second
    // caption.
    if (recent.text(u("state")) == QLatin1String("partial"))
      if (const QString note = recent.text(u("info.exceptions")); !note.isEmpty()) activityCaptions_ << note;
    const std::vector<CustomerSnapshotSection> rows = recent.rows(u("rows"));
    for (size_t i = 0; i < rows.size() && int(i) < activityRows_; ++i) {
      const CustomerSnapshotSection& r = rows[i];
      activity.push_back({u("activity-") + QString::number(i) + r.text(u("voucher_guid")),
                          r.text(u("voucher_details.voucher_type")) + u(" ") + r.text(u("voucher_details.voucher_number")),
                          OnbFmt::fullDate(std::optional<QString>(r.text(u("date")))), st::activityAmount(r),
                          r.text(u("voucher_guid")), true});
    }
    // Unlike the items, activity can also go on past the rows held, when the reply names a
    // continuation.
    moreActivity_ = recent.at(u("continuation")) != nullptr || int(rows.size()) > activityRows_;
  }
  activity_->setRows(std::move(activity));

  // Folds.
  const CustomerSnapshotSection movement = section("balance_movement");
  const QString movementState = movement.text(u("state"));
  const bool movementLoading = movementState == QLatin1String("not_loaded");
  // A movement that was not asked for yet counts as loading and not as unavailable, so it gets no
  // caption. The caption explains only a movement that was read and found unavailable.
  folds_ = {opened_.count(u("last_sale")) > 0, opened_.count(u("balance_movement")) > 0, movementLoading,
            !movementLoading && movement.available(),
            movementLoading || movement.available() ? QString() : st::unavailableCaption(movement)};
  composeLastSale();
  composeStory();
  composeFocused();
}

void CustomerSnapshotScreenState::applyPeriod(const QVariantMap& period) {
  const QString from = period.value(u("fromYmd")).toString(), to = period.value(u("toYmd")).toString();
  // Stored even when the dates stay the same: picking another name for the same days changes the
  // label without a load.
  pickedPeriod_ = period;
  if (from == scope_.fromDate && to == scope_.toDate) {
    Q_EMIT bodyChanged();
    return;
  }
  // The comparison shown now (the server's own choice included) goes with the new period.
  const FinalDateSelection cmp = comparisonSelection();
  // Built only after the comparison has been read, because comparisonSelection() may take its
  // dates from data_, which is dropped below.
  CustomerSnapshotScope next{scope_.companyGuid, scope_.ledgerGuid, from, to};
  if (cmp.chosen()) {
    next.compareFromDate = cmp.fromYmd;
    next.compareToDate = cmp.toYmd;
  }
  scope_ = std::move(next);
  // The old figures must not stand under the new dates, so the body goes back to having no data
  // until the reply comes.
  data_.reset();
  activityRows_ = itemRows_ = 2;
  Q_EMIT frameChanged();
  Q_EMIT bodyChanged();
  start();
}

// Dates equal to those on show start no load, even when the reply chose them itself. Otherwise the
// snapshot in hand stays up during the new read, since the main period has not changed.
void CustomerSnapshotScreenState::applyComparison(const QVariantMap& period) {
  const QString from = period.value(u("fromYmd")).toString(), to = period.value(u("toYmd")).toString();
  const FinalDateSelection shown = comparisonSelection();
  if (shown.chosen() && shown.fromYmd == from && shown.toYmd == to) return;
  scope_.compareFromDate = from;
  scope_.compareToDate = to;
  start();
}

void CustomerSnapshotScreenState::toggleFold(const QString& key) {
  // erase() returns 0 when the fold was closed, so this one call both closes an open fold and
  // tells that a closed one has to be opened.
  if (opened_.erase(key) == 0) {
    opened_.insert(key);
    if (key == QLatin1String("balance_movement") && section("balance_movement").text(u("state")) == QLatin1String("not_loaded")) {
      // Composing first shows the fold open and loading. The key is already in opened_ by now,
      // which is what makes the following fetch() ask for the movement.
      composeOrFail();
      start();
      return;
    }
  }
  composeOrFail();
}

// Shows five more rows and loads only when the held ones do not reach. With 10 rows held and 2
// shown, the first tap shows 7 from the reply; the second wants 12 and loads if there is a
// continuation. Rows that cannot be read count as none held.
void CustomerSnapshotScreenState::loadMoreActivity() {
  if (busy()) return;
  activityRows_ += 5;
  const CustomerSnapshotSection recent = section("recent_activity");
  size_t held = 0;
  try {
    held = recent.rows(u("rows")).size();
  } catch (const FormatError&) {
  }
  if (int(held) < activityRows_ && recent.at(u("continuation"))) {
    start();
    return;
  }
  composeOrFail();
}

void CustomerSnapshotScreenState::loadMoreItems() {
  if (busy()) return;
  itemRows_ += 5;
  composeOrFail();
}

void CustomerSnapshotScreenState::setSheet(SnapshotSheet sheet, std::vector<SnapshotRow> rows) {
  // The rows are in place before the sheet is and before the signal goes out, so whoever reacts to
  // it finds both in step.
  sheetRows_->setRows(std::move(rows));
  sheet_ = std::move(sheet);
  Q_EMIT sheetChanged();
}

void CustomerSnapshotScreenState::closeSheet() { setSheet({}); }

// The closing tile turns its fold and the overdue tile leaves for the chase list; the other two
// open a sheet with the rows behind the figure.
void CustomerSnapshotScreenState::tileTapped(const QString& key) {
  if (!data_) return;
  try {
    if (key == QLatin1String("closing")) {
      toggleFold(u("balance_movement"));
      return;
    }
    if (key == QLatin1String("overdue")) {
      if (section("receivables").section(u("overdue")).available())
        services_->openChaseList(scope_, companyName_, analysisRoute_);
      return;
    }
    // Any key other than receipts reads net_sales here, but a key without a tile on show is turned
    // away by the lookup below.
    const bool receipts = key == QLatin1String("receipts");
    const CustomerSnapshotSection s = section(receipts ? "receipts" : "net_sales");
    const SnapshotTile* tile = nullptr;
    for (const SnapshotTile& t : tileList())
      if (t.key == key) tile = &t;
    if (!tile) return;
    std::vector<SnapshotRow> rows;
    QString heading;
    bool monthButton = false;
    if (receipts && s.available()) {
      // The receipts left out with what undid them; with none, the counted receipts by month at once.
      rows = notCountedRowsOf(s);
      if (rows.empty()) {
        openReceiptMonths();
        return;
      }
      heading = u("Not counted");
      monthButton = true;
    } else if (!receipts && s.available()) {
      const std::vector<CustomerSnapshotSection> vouchers = s.rows(u("vouchers"));
      for (size_t i = 0; i < vouchers.size(); ++i) {
        const CustomerSnapshotSection& v = vouchers[i];
        // The type is read only when it is a text, and "Voucher" stands in its place otherwise.
        // The date falls back to the ymd field in the same way.
        const QString type = v.at(u("voucher_type")) && v.at(u("voucher_type"))->is_string() ? v.text(u("voucher_type")) : u("Voucher");
        const QString day = v.at(u("date")) && v.at(u("date"))->is_string() ? v.text(u("date")) : v.text(u("ymd"));
        rows.push_back({u("voucher-") + QString::number(i) + v.text(u("voucher_guid")), type + u(" ") + v.text(u("voucher_number")),
                        OnbFmt::date(day), QbMoney::exact(v.number(u("net_sales"))), v.text(u("voucher_guid")), true});
      }
    }
    const st::Num value = s.available() ? s.number(u("amount")) : std::nullopt;
    if (rows.empty()) heading.clear();
    QString note;
    // The note is taken only when the reply holds a text for the amount; without one it stays
    // empty.
    if (const Json* info = s.section(u("field_info")).at(u("amount")); info && info->is_string()) note = s.section(u("field_info")).text(u("amount"));
    // The sheet is filled completely before setSheet() is called, so a figure that throws on the
    // way leaves the current sheet as it is.
    SnapshotSheet sheet;
    sheet.shown = true;
    sheet.title = tile->label;
    sheet.hero = QbMoney::exact(value);
    sheet.caption = OnbFmt::window(scope_.fromDate, scope_.toDate) + u("\n") + tile->caption;
    sheet.reason = s.reason();
    sheet.note = note;
    sheet.heading = heading;
    sheet.monthButton = monthButton;
    setSheet(std::move(sheet), std::move(rows));
  } catch (const FormatError&) {
    // An unreadable figure opens no sheet.
  }
}

// A row without a guid has no voucher to open, and a tap on it does nothing.
void CustomerSnapshotScreenState::openRow(const QString& guid) {
  if (!tapsAllowed() || guid.isEmpty()) return;
  services_->openVoucher(scope_.companyGuid, companyName_, guid);
}

void CustomerSnapshotScreenState::openLastSale() {
  const CustomerSnapshotSection last = section("last_sale");
  openSaleBill(last.text(u("voucher_guid")), last.text(u("date")));
}

void CustomerSnapshotScreenState::openLedger() { services_->openLedger(scope_, companyName_, name()); }

void CustomerSnapshotScreenState::contact(const QString& kind) {
  launchAndLog(contactFlow(kind), u("[CUSTOMER SNAPSHOT] "));
}

// Uses the number on record when there is one and asks for it otherwise. The dialog can stay open
// for long, so the page, its scope and the answer are all checked again after it.
QCoro::Task<void> CustomerSnapshotScreenState::contactFlow(QString kind) {
  if (!data_) co_return;
  const CustomerSnapshotSection identity = section("identity");
  st::ContactLink link = st::contactLink(identity, kind);
  QPointer<CustomerSnapshotScreenState> self(this);
  if (link.asks) {
    const CustomerSnapshotScope asked = scope_;
    const std::optional<QString> typed = co_await services_->askNumber(dialogs(), kind);
    if (!self || !self->isShown() || !self->scope_.sameAs(asked) || !typed) co_return;
    link = st::contactLink(identity, kind, typed);
    // If the typed number still gives no usable link, the flow ends here and does not ask a second
    // time.
    if (link.asks) co_return;
  }
  const bool took = co_await services_->openLink(link.link);
  if (!took && self && self->isShown()) {
    self->showSnack(u("Could not open the app. Please try again."));
  }
}

void CustomerSnapshotScreenState::showDetails() {
  if (!data_) return;
  const CustomerSnapshotSection identity = section("identity");
  std::vector<SnapshotRow> rows;
  // Each pair is a label and the dotted path of its value inside the identity section; the path
  // also serves as the row's key.
  const std::pair<const char*, const char*> fields[] = {{"Address", "location.full_address"}, {"PIN", "location.pincode"},
                                                        {"GSTIN", "gstin"},                   {"Contact", "contact.person"},
                                                        {"Mobile", "contact.mobile"},         {"Landline", "contact.landline"},
                                                        {"Email", "contact.email"}};
  for (const auto& [label, key] : fields) {
    // A field that is missing or not a text is shown as "Not recorded", so the sheet lists the
    // same fields for every customer.
    const Json* v = identity.at(QString::fromLatin1(key));
    rows.push_back({QString::fromLatin1(key), QString::fromLatin1(label), QString(),
                    v && v->is_string() ? identity.text(QString::fromLatin1(key)) : u("Not recorded"), QString()});
  }
  SnapshotSheet sheet;
  sheet.shown = true;
  sheet.title = u("Customer details");
  sheet.hero = name();
  setSheet(std::move(sheet), std::move(rows));
}

QString CustomerSnapshotScreenState::summaryText() const {
  return data_ ? st::shareText(*data_, companyName_, customerName_) : QString();
}

void CustomerSnapshotScreenState::shareSummary() {
  if (!actionsEnabled()) return;
  // The text is built before anything is shared, so an unreadable figure ends in a message and no
  // partial summary goes out.
  try {
    const QString text = summaryText();
    services_->share(text);
  } catch (const FormatError&) {
    showSnack(kReadFailed);
  }
}

void CustomerSnapshotScreenState::downloadSummary() {
  if (!actionsEnabled()) return;
  try {
    const QByteArray bytes = summaryText().toUtf8();
    QPointer<CustomerSnapshotScreenState> self(this);
    // The save can outlast the page. Both callbacks therefore hold a guarded pointer: the first
    // says whether the page is still shown, and the second drops the notice when the page is gone.
    ExportSaver::Context context{[self] { return self && self->isShown(); },
                                 [self](const ExportSaver::Notice& n) {
                                   if (self) self->showSnack(n.text);
                                 }};
    services_->save(bytes, u("customer-snapshot.txt"), std::move(context));
  } catch (const FormatError&) {
    showSnack(kReadFailed);
  }
}

void CustomerSnapshotScreenState::changeAsOn() { launchAndLog(asOnFlow(), u("[CUSTOMER SNAPSHOT] ")); }

// Moves the end of the period and keeps its start. Nothing happens if the page has gone or is
// hidden after the dialog, if no date was picked, or if the date is the one already set.
QCoro::Task<void> CustomerSnapshotScreenState::asOnFlow() {
  QPointer<CustomerSnapshotScreenState> self(this);
  const QString from = scope_.fromDate, to = scope_.toDate;
  const std::optional<QString> picked = co_await services_->pickAsOn(dialogs(), to, from);
  if (!self || !self->isShown() || !picked || *picked == self->scope_.toDate) co_return;
  // The start is read from the scope again, not from the copy made before the dialog, as the scope
  // may have changed while it was open.
  self->applyPeriod(custom(self->scope_.fromDate, *picked));
}

void CustomerSnapshotScreenState::setLayoutWidth(double w) {
  // An unchanged width sends no signal, so a view that reports it on every layout pass does not
  // set off another one.
  if (w == layoutWidth_) return;
  layoutWidth_ = w;
  Q_EMIT layoutChanged();
}

void CustomerSnapshotScreenState::setTextScale(double s) {
  if (s == textScale_) return;
  textScale_ = s;
  Q_EMIT layoutChanged();
}

// Both conditions must hold. At a width of 285 a text scale of 1.5 gives 18.75 and keeps the
// pairs, while 1.6 gives 20 and does not; at 284 no scale does.
bool CustomerSnapshotScreenState::tilesInPairs() const { return layoutWidth_ >= 285 && 12.5 * textScale_ <= 19; }
