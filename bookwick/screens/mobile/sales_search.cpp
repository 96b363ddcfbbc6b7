/*
 * Finds customers, items, states and sale bills for a typed text and presents them as two lists.
 * setText() parses the text into an intent, drops the earlier results and, after a short pause,
 * lets reload() run fetch() for either names or bills. acceptReply() stores what came back and
 * statusSettled() redraws the lists and carries out a submit that was waiting. A counter, typing_,
 * rises with each edit and tells a sleeping pause that it is out of date. The entity type and
 * number helpers here also serve the sheet that a found item or state opens.
 */
#include "screens/mobile/sales_search.h"

#include "core/clock.h"
#include "core/reply_check.h"
#include "kits/base/message_helper.h"
#include "kits/base/navigator.h"
#include "kits/report/onb_fmt.h"
#include "screens/mobile/mobile_screen_ids.h"
#include "screens/mobile/sales_entity_sheet.h"

#include <QDate>
#include <QPointer>
#include <cmath>

namespace {

const QString kSep = QStringLiteral(" · ");

QString rowText(const Json& row, std::string_view key) {
  const Json* v = json::find(row, key);
  if (!v || v->is_null()) return {};
  return json::textForm(*v).trimmed();
}

// The name becomes part of a list row's key, which keeps a customer and an item with the same key
// apart. The last return covers a value outside the enum.
const char* kindName(OnbSalesFinderKind k) {
  switch (k) {
    case OnbSalesFinderKind::customer: return "customer";
    case OnbSalesFinderKind::item: return "item";
    case OnbSalesFinderKind::place: return "place";
  }
  return "customer";
}

std::optional<double> entityFigure(const SalesSearchEntity& e, std::string_view key) {
  return e.row ? salesRowNumber(*e.row, key) : std::nullopt;
}

}  // namespace

// Accepts a JSON number or a text holding one: " 12.50 " gives 12.5. Text with grouping such as
// "1,200" does not parse and gives no value, as do null, a missing key and other JSON types, so
// callers can tell an unknown figure from zero.
std::optional<double> salesRowNumber(const Json& row, std::string_view key) {
  const Json* v = json::find(row, key);
  if (!v || v->is_null()) return std::nullopt;
  if (v->is_number()) return v->get<double>();
  if (v->is_string()) {
    bool ok = false;
    const double d = json::toQString(v->get<std::string>()).trimmed().toDouble(&ok);
    if (ok && std::isfinite(d)) return d;
  }
  return std::nullopt;
}

std::optional<double> SalesSearchEntity::amount() const { return entityFigure(*this, "amount"); }

// Keeps the whole row beside the extracted fields, because the figures are looked up in it later
// by key. The row is shared and constant, so copies of the entity are cheap and cannot change each
// other.
SalesSearchEntity SalesSearchEntity::fromDashboardRow(OnbSalesFinderKind kind, const Json& row) {
  SalesSearchEntity e;
  e.kind = kind;
  e.name = rowText(row, "label");
  e.key = rowText(row, "key");
  e.ledgerGuid = rowText(row, "ledger_guid");
  e.row = std::make_shared<const Json>(row);
  bool open = json::boolean(row, "can_open").value_or(false);
  // An item row whose info holds an "identity" entry is closed to opening, even when the row
  // itself says can_open.
  if (kind == OnbSalesFinderKind::item)
    if (const Json* info = json::object(row, "info"); info && json::has(*info, "identity")) open = false;
  e.canOpen = open;
  return e;
}

SalesSearchEntity SalesSearchEntity::fromPlaceRow(const Json& row) {
  SalesSearchEntity e;
  e.kind = OnbSalesFinderKind::place;
  e.name = rowText(row, "label");
  e.key = rowText(row, "key");
  e.row = std::make_shared<const Json>(row);
  // The path is what placeSelection() later sends to read this place, so its parts and their order
  // are kept as received.
  if (const Json* path = json::array(row, "path"))
    for (const Json& p : *path) e.path << json::textForm(p);
  e.canOpen = json::boolean(row, "can_open").value_or(false);
  return e;
}

// The row is written as JSON text so that it fits among page properties; fromMap() reverses this.
// Without a row the entry is left out, and fromMap() then leaves the row unset.
QVariantMap SalesSearchEntity::toMap() const {
  QVariantMap m{{QStringLiteral("kind"), int(kind)},     {QStringLiteral("name"), name},
                {QStringLiteral("key"), key},            {QStringLiteral("ledgerGuid"), ledgerGuid},
                {QStringLiteral("path"), path},          {QStringLiteral("canOpen"), canOpen}};
  if (row) m.insert(QStringLiteral("row"), QString::fromUtf8(json::dump(*row)));
  return m;
}

SalesSearchEntity SalesSearchEntity::fromMap(const QVariantMap& m) {
  SalesSearchEntity e;
  // Clamping keeps the cast inside the three kinds: 7 becomes 2, and a missing value becomes 0.
  e.kind = OnbSalesFinderKind(std::clamp(m.value(QStringLiteral("kind")).toInt(), 0, 2));
  e.name = m.value(QStringLiteral("name")).toString();
  e.key = m.value(QStringLiteral("key")).toString();
  e.ledgerGuid = m.value(QStringLiteral("ledgerGuid")).toString();
  e.path = m.value(QStringLiteral("path")).toStringList();
  e.canOpen = m.value(QStringLiteral("canOpen")).toBool();
  const QString row = m.value(QStringLiteral("row")).toString();
  if (!row.isEmpty()) {
    // Unreadable row text is tolerated: the entity keeps its name and key, and its figures simply
    // read as unknown.
    try {
      Json parsed = json::parse(row.toUtf8());
      if (parsed.is_object()) e.row = std::make_shared<const Json>(std::move(parsed));
    } catch (const std::exception&) {
    }
  }
  return e;
}

// Carries both the period and its comparison dates, and is used for the dashboard, for bill
// searches and for an item's bills in the sheet.
Json salesSearchSelection(const QString& companyGuid, const OnbPeriod& p) {
  return Json{{"companyGuid", json::toStd(companyGuid)},  {"fromDate", json::toStd(p.from)},
              {"toDate", json::toStd(p.to)},              {"compareFromDate", json::toStd(p.compareFrom)},
              {"compareToDate", json::toStd(p.compareTo)}};
}

namespace {

// The states under every country that can be opened. The countries' reads run together; their places keep
// the countries' order.
QCoro::Task<std::vector<SalesSearchEntity>> searchStates(const FinalSalesDashboardApi& api, Json selection, QString query) {
  Json countriesAsk{{"companyGuid", selection["companyGuid"]}, {"fromDate", selection["fromDate"]},
                    {"toDate", selection["toDate"]}, {"geoPath", Json::array()}};
  auto countriesRead = api.geography(countriesAsk, 3, QString());
  const Json countries = co_await std::move(countriesRead);
  // All the reads are queued before the first is awaited; awaiting inside the loop above would
  // make each country wait for the one before it.
  std::vector<QCoro::Task<Json>> reads;
  if (const Json* places = json::array(countries, "places"))
    for (const Json& place : *places) {
      if (!place.is_object() || json::textOf(place, "level") != u"country" || json::boolean(place, "can_open") != true)
        continue;
      Json ask = countriesAsk;
      const Json* path = json::array(place, "path");
      ask["geoPath"] = path ? *path : Json::array();
      reads.push_back(api.geography(ask, 4, query));
    }
  std::vector<SalesSearchEntity> out;
  for (auto& read : reads) {
    const Json reply = co_await std::move(read);
    if (const Json* places = json::array(reply, "places"))
      for (const Json& place : *places)
        if (place.is_object()) out.push_back(SalesSearchEntity::fromPlaceRow(place));
  }
  co_return out;
}

}  // namespace

// Gathers names from two sources into one list: customers first, then items, then states, with up
// to four of each. Six customers, two items and five states give 4 + 2 + 4 = 10 entries.
QCoro::Task<std::vector<SalesSearchEntity>> loadSalesSearchEntities(const FinalSalesDashboardApi& api, Json selection,
                                                                    QString query) {
  // Started together; a failure of the states is held until they are awaited.
  auto names = api.dashboard(selection, 4, query);
  auto states = searchStates(api, selection, query.trimmed());
  const Json reply = co_await std::move(names);
  const Json* contribution = json::object(reply, "contribution");
  // A reply without this object is treated as a failure, not as an empty result, so the user is
  // told that the read failed instead of that nothing matches.
  if (!contribution) throw FormatError(QStringLiteral("Sales names could not be read."));
  std::vector<SalesSearchEntity> customers, items;
  if (const Json* tabs = json::array(*contribution, "tabs"))
    for (const Json& tab : *tabs) {
      const Json* sections = tab.is_object() ? json::array(tab, "sections") : nullptr;
      if (!sections) continue;
      for (const Json& section : *sections) {
        if (!section.is_object()) continue;
        const QString id = json::textOf(section, "id");
        const Json* rows = json::array(section, "rows");
        if (!rows || (id != u"customer" && id != u"item")) continue;
        for (const Json& row : *rows) {
          // The row's own kind must agree with its section's id, since the entity's kind is taken
          // from the section.
          if (!row.is_object() || json::textOf(row, "kind") != id) continue;
          if (id == u"customer") customers.push_back(SalesSearchEntity::fromDashboardRow(OnbSalesFinderKind::customer, row));
          else items.push_back(SalesSearchEntity::fromDashboardRow(OnbSalesFinderKind::item, row));
        }
      }
    }
  // A failed states read surfaces here and fails the whole search, even though customers and items
  // have arrived.
  const std::vector<SalesSearchEntity> places = co_await std::move(states);
  std::vector<SalesSearchEntity> out;
  for (const std::vector<SalesSearchEntity>* group : std::initializer_list<const std::vector<SalesSearchEntity>*>{&customers, &items, &places})
    for (std::size_t i = 0; i < group->size() && i < 4; ++i) out.push_back((*group)[i]);
  co_return out;
}

// The checks run from least to most specific knowledge, and their order matters. With amount 0 and
// previous 0 the second test answers "No sale in these dates"; placed later, it would be hidden by
// "New in this period", which also fits a previous of 0. With previous 1000, amount 1200 and
// change 200 the text says sales increased by 200.
QString salesSearchMovementWords(const SalesSearchEntity& e) {
  const std::optional<double> amount = e.amount(), previous = entityFigure(e, "previous_amount"),
                              change = entityFigure(e, "change");
  // The comparison must be expressly marked available; a missing flag gives the NA text even if
  // figures are present.
  const bool comparable = e.row && json::boolean(*e.row, "comparison_available") == true;
  if (!comparable || !previous || !change || !amount) return QStringLiteral("Change vs comparison period: NA");
  if (*amount == 0 && *previous == 0) return QStringLiteral("No sale in these dates");
  if (std::fabs(*previous) < 0.005) return QStringLiteral("New in this period");
  if (std::fabs(*change) < 0.5) return QStringLiteral("Sales were unchanged");
  QString out = QStringLiteral("Sales ") + (*change > 0 ? QStringLiteral("increased") : QStringLiteral("decreased")) +
                QStringLiteral(" by ") + OnbFmt::compact(std::fabs(*change));
  // The size is shown without its sign because "increased" or "decreased" already gives the
  // direction. A missing percentage only drops the brackets.
  if (const auto pct = entityFigure(e, "change_pct")) out += QStringLiteral(" (") + OnbFmt::pct(std::fabs(*pct)) + u')';
  return out;
}

QString salesSearchRowWords(const SalesSearchEntity& e) {
  const std::optional<double> amount = e.amount();
  if (!amount) return QStringLiteral("NA");
  const std::optional<double> bills = entityFigure(e, "bills");
  // Both must be zero: bills that cancel out to an amount of 0 are still sales and go on to the
  // amount and movement text.
  if (bills && *bills == 0 && *amount == 0) return QStringLiteral("No sale in the selected period");
  return OnbFmt::compact(amount) + kSep + salesSearchMovementWords(e);
}

QString salesBillCaption(const Json& row) {
  QStringList parts;
  for (const QString& p : {rowText(row, "voucher_type"), rowText(row, "voucher_number")})
    if (!p.isEmpty()) parts << p;
  const QString date = rowText(row, "date");
  if (!date.isEmpty()) parts << OnbFmt::date(date);
  return parts.join(kSep);
}

// Connects the openers to the app's navigator. A caller may replace single handlers, which is why
// showSalesEntitySnapshot() tests openSheet and notice before using them.
SalesSearchServices SalesSearchServices::defaults() {
  SalesSearchServices s;
  s.open = [](QString id, QVariantMap p) { Navigator::instance().open(id, p); };
  s.openSheet = [](QString id, QVariantMap p) { Navigator::instance().openOverlay(id, p, 120, 120); };
  // The page is looked up when the notice is shown, not when the services are made, so the message
  // lands on whatever page is current.
  s.notice = [](QString text) {
    MessageHelper::show(Navigator::instance().currentPage(), MessageHelper::Kind::Error, text, std::chrono::seconds(4));
  };
  return s;
}

const FinalSalesDashboardApi& SalesSearchServices::salesApi() const {
  return api ? *api : FinalSalesDashboardApi::standard();
}

// ---- the card ----

SalesSearchSectionState::SalesSearchSectionState(QObject* parent)
    : ScreenState(parent),
      names_(new KeyedListModel<SalesSearchNameRow>(
          {{"rowKey", &SalesSearchNameRow::key},
           {"header", &SalesSearchNameRow::header},
           {"divider", &SalesSearchNameRow::divider},
           {"kind", &SalesSearchNameRow::kind},
           {"name", &SalesSearchNameRow::name},
           {"caption", &SalesSearchNameRow::caption},
           {"entityIndex", &SalesSearchNameRow::index}},
          [](const SalesSearchNameRow& r) { return r.key; }, this)),
      bills_(new KeyedListModel<SalesSearchBillRow>({{"rowKey", &SalesSearchBillRow::key},
                                                     {"title", &SalesSearchBillRow::title},
                                                     {"caption", &SalesSearchBillRow::caption},
                                                     {"amount", &SalesSearchBillRow::amount},
                                                     {"canOpen", &SalesSearchBillRow::canOpen}},
                                                    [](const SalesSearchBillRow& r) { return r.key; }, this)) {}

void SalesSearchSectionState::setInputs(const QString& companyGuid, const QString& companyName, const QString& fromYmd,
                                        const QString& toYmd, const QString& periodLabel) {
  OnbPeriod p = OnbPeriod::custom(QDate::fromString(fromYmd, QStringLiteral("yyyyMMdd")),
                                  QDate::fromString(toYmd, QStringLiteral("yyyyMMdd")));
  if (!periodLabel.isEmpty()) p.label = periodLabel;
  // Only the company and the two dates decide which results are valid. A new label or company name
  // alone is stored and leaves the results standing.
  const bool moved = companyGuid != companyGuid_ || p.from != period_.from || p.to != period_.to;
  companyGuid_ = companyGuid;
  companyName_ = companyName;
  period_ = p;
  if (!moved) return;
  // Ends a pause still sleeping for the old period: afterPause() compares this counter with the
  // one it was started with.
  ++typing_;
  reset();
  intent_.reset();  // the results stay empty until the text is edited
  refreshRows();
}

// The results go and a read under way is dropped; the text's own read comes after the pause.
void SalesSearchSectionState::reset() {
  pausing_ = false;
  submitWaiting_ = false;
  entities_.clear();
  billRows_.clear();
  hasMore_ = false;
  nextLimit_ = 0;
  awaitRead();
}

// Old results go at once, so that rows for an earlier text are not shown under the new one. An
// amount search starts no read and goes straight to its own notice, and blank text leaves no
// intent at all.
void SalesSearchSectionState::setText(const QString& text) {
  text_ = text;
  ++typing_;
  const QString trimmed = text.trimmed();
  // The period's end date is handed to the parser as its reference day.
  const SalesSearchIntent intent =
      SalesSearchIntent::parse(text, QDate::fromString(period_.to, QStringLiteral("yyyyMMdd")));
  // Must come before intent_ changes: a read under way belongs to the old intent, and
  // acceptReply() uses intent_ to decide how to take a reply.
  reset();
  if (trimmed.isEmpty()) intent_.reset();
  else intent_ = intent;
  refreshRows();
  if (!trimmed.isEmpty() && intent.kind != SalesSearchIntentKind::amount) {
    pausing_ = true;
    launchAndLog(afterPause(typing_, trimmed), QStringLiteral("[SALES SEARCH] "));
  }
}

void SalesSearchSectionState::clear() {
  text_.clear();
  ++typing_;
  reset();
  intent_.reset();
  refreshRows();
}

// Holds the read back until typing rests for 280 ms. If "ra" starts a pause with counter 5 and
// "ram" raises it to 6, the first pause wakes, sees 6 instead of 5 and ends without reading.
QCoro::Task<void> SalesSearchSectionState::afterPause(quint64 typing, QString trimmed) {
  QPointer<SalesSearchSectionState> self(this);
  auto pause = Clock::instance().sleep(std::chrono::milliseconds(280));
  co_await std::move(pause);
  // The object may be gone after the sleep, so `self` is tested before anything else. The intent
  // test also protects fetch(), which uses intent_ unchecked.
  if (!self || !self->isShown() || self->typing_ != typing || self->text_.trimmed() != trimmed || !self->intent_) co_return;
  self->pausing_ = false;
  co_await self->reload();
}

QCoro::Task<Json> SalesSearchSectionState::fetch() {
  if (intent_->kind != SalesSearchIntentKind::entity) return readBills(10);
  // The inner coroutine takes everything by value and captures nothing, because the lambda object
  // is gone by the first wait while parameters live on in the coroutine's frame. The names come
  // back through entitiesRead_, not the reply, which stays null, and a closed card is simply
  // skipped.
  return [](QPointer<SalesSearchSectionState> self, SalesSearchServices services, Json selection,
            QString query) -> QCoro::Task<Json> {
    auto job = loadSalesSearchEntities(services.salesApi(), std::move(selection), std::move(query));
    std::vector<SalesSearchEntity> found = co_await std::move(job);
    if (self) self->entitiesRead_ = std::move(found);
    co_return Json();
  }(QPointer<SalesSearchSectionState>(this), services_, salesSearchSelection(companyGuid_, period_), intent_->text);
}

QCoro::Task<Json> SalesSearchSectionState::readBills(int limit) {
  const SalesSearchIntent intent = *intent_;
  // A date search sends the parsed day instead of the words typed.
  const QString query = intent.kind == SalesSearchIntentKind::date ? intent.dateYmd : intent.text;
  auto job = services_.salesApi().drill(salesSearchSelection(companyGuid_, period_), QStringLiteral("all"),
                                        QStringLiteral("invoice_value"), query, limit);
  co_return co_await std::move(job);
}

bool SalesSearchSectionState::acceptReply(const Json& reply) {
  if (intent_->kind != SalesSearchIntentKind::entity) return takeBills(reply);
  // For names the reply itself is empty; fetch() must have filled entitiesRead_ first. The
  // exchange moves the list out and clears the holder, so one result cannot be taken twice.
  entities_ = std::move(*std::exchange(entitiesRead_, std::nullopt));
  // Finding no name returns false, whereas takeBills() returns true even for no bills.
  return !entities_.empty();
}

bool SalesSearchSectionState::takeBills(const Json& reply) {
  billRows_.clear();
  if (json::textOf(reply, "state") != u"unavailable")
    if (const Json* rows = json::array(reply, "rows"))
      for (const Json& r : *rows)
        if (r.is_object()) billRows_.push_back(r);
  hasMore_ = json::boolean(reply, "has_more") == true;
  nextLimit_ = int(json::integer(reply, "next_limit").value_or(0));
  // The bills held, even none, let the next ones be asked.
  return true;
}

// A submit made while the names were read opens the one name found; a failed read only says so.
void SalesSearchSectionState::statusSettled() {
  refreshRows();
  // The exchange stands last so that a state still loading leaves the waiting submit in place.
  // Once the read has settled the flag is used up whatever the outcome, so it cannot fire after a
  // later search.
  if (status() == Status::Loading || status() == Status::Idle || !std::exchange(submitWaiting_, false)) return;
  if (status() == Status::Loaded && intent_ && intent_->kind == SalesSearchIntentKind::entity && entities_.size() == 1)
    openEntity(entities_.front());
}

void SalesSearchSectionState::loadMore() {
  // Stops a second tap from starting another read while one is running, and stops paging when the
  // last reply gave no usable next limit.
  if (!intent_ || more_->loading() || !hasMore_ || nextLimit_ <= 0) return;
  launchAndLog(readSection(more_), QStringLiteral("[SALES SEARCH] "));
}

// Opens something only when the choice is clear: a single bill that can be opened, or a single
// name. With two or more matches nothing happens and the user has to pick.
void SalesSearchSectionState::submit() {
  if (billRows_.size() == 1 && json::boolean(billRows_.front(), "can_open") == true) {
    openBill(0);
    return;
  }
  if (!intent_ || intent_->kind != SalesSearchIntentKind::entity) return;
  // During the typing pause the read has not begun, so pausing_ keeps a submit from being queued
  // then. After a failed read neither branch applies.
  if (status() == Status::Loading && !pausing_) submitWaiting_ = true;
  else if ((status() == Status::Loaded || status() == Status::Empty) && entities_.size() == 1) openEntity(entities_.front());
}

void SalesSearchSectionState::openBill(int index) {
  if (index < 0 || index >= int(billRows_.size())) return;
  const Json& row = billRows_[std::size_t(index)];
  if (json::boolean(row, "can_open") != true) return;
  Q_EMIT releaseFocus();
  services_.open(ScreenIds::recentSaleBill, {{QStringLiteral("companyGuid"), companyGuid_},
                                              {QStringLiteral("companyName"), companyName_},
                                              {QStringLiteral("voucherGuid"), rowText(row, "voucher_guid")},
                                              {QStringLiteral("fromYmd"), period_.from},
                                              {QStringLiteral("toYmd"), period_.to}});
}

void SalesSearchSectionState::openName(int index) {
  if (index < 0 || index >= int(entities_.size())) return;
  openEntity(entities_[std::size_t(index)]);
}

void SalesSearchSectionState::openEntity(const SalesSearchEntity& e) {
  Q_EMIT releaseFocus();
  showSalesEntitySnapshot(services_, companyGuid_, companyName_, e, period_);
}

// The order of the tests differs by intent. Names follow the read's status first, so a running
// read hides them. Bills follow the rows first, so bills already held stay visible while more are
// read or when that read fails.
SalesSearchSectionState::Results SalesSearchSectionState::results() const {
  if (!intent_) return Results::Nothing;
  switch (intent_->kind) {
    case SalesSearchIntentKind::amount: return Results::AmountNa;
    case SalesSearchIntentKind::entity:
      if (status() == Status::Idle || status() == Status::Loading) return Results::FindingNames;
      if (status() == Status::Failed) return Results::NamesFailed;
      return entities_.empty() ? Results::NamesEmpty : Results::Names;
    default:
      if (!billRows_.empty()) return Results::Bills;
      if (status() == Status::Idle || status() == Status::Loading) return Results::FindingBills;
      if (status() == Status::Failed) return Results::BillsFailed;
      return Results::BillsEmpty;
  }
}

QString SalesSearchSectionState::emptyText() const {
  // The default covers the cases in which rows are drawn or nothing has been typed.
  switch (results()) {
    case Results::AmountNa: return QStringLiteral("Bills by amount");
    case Results::FindingNames: return QStringLiteral("Finding names");
    case Results::NamesFailed: return QStringLiteral("Sales names could not be read.");
    case Results::NamesEmpty: return QStringLiteral("No customer, item or state matches.");
    case Results::FindingBills: return QStringLiteral("Finding sale bills");
    case Results::BillsFailed: return QStringLiteral("Sale bills could not be read.");
    case Results::BillsEmpty:
      return QStringLiteral("No Sales voucher in ") + OnbFmt::window(period_.from, period_.to) + QStringLiteral(" matches.");
    default: return {};
  }
}

QString SalesSearchSectionState::billHeading() const {
  return intent_ && intent_->kind == SalesSearchIntentKind::date ? QStringLiteral("Sale bills on this date")
                                                                 : QStringLiteral("Matching sale bills");
}

void SalesSearchSectionState::refreshRows() {
  std::vector<SalesSearchNameRow> names;
  // The position here is compared with the kind's numeric value, so the headers must follow the
  // order of the enum.
  const char* const headers[] = {"Customers", "Items", "States"};
  for (int kind = 0; kind < 3; ++kind) {
    int inGroup = 0;
    for (std::size_t i = 0; i < entities_.size(); ++i) {
      const SalesSearchEntity& e = entities_[i];
      // Each group stops at four names. The header goes on a group's first row, and a divider only
      // if an earlier group has rows: with two customers, no items and one state, the state gets
      // both.
      if (int(e.kind) != kind || inGroup >= 4) continue;
      SalesSearchNameRow r;
      r.key = QStringLiteral("sales-search-entity-") + QLatin1String(kindName(e.kind)) + u'-' + e.key;
      r.header = inGroup == 0 ? QLatin1String(headers[kind]) : QString();
      r.divider = inGroup == 0 && !names.empty();
      r.kind = kind;
      r.name = OnbLedgerName::displayCase(e.name);
      r.caption = salesSearchRowWords(e);
      // The index points into entities_, not into this list, because openName() looks the entity
      // up there; the two differ as soon as grouping skips or reorders an entry.
      r.index = int(i);
      names.push_back(r);
      ++inGroup;
    }
  }
  names_->setRows(names);
  std::vector<SalesSearchBillRow> bills;
  for (const Json& row : billRows_) {
    SalesSearchBillRow r;
    r.key = QStringLiteral("sales-search-bill-") + rowText(row, "voucher_guid");
    r.title = rowText(row, "customer");
    // A bill without a customer falls back to the row's label, so that its title is not blank.
    if (r.title.isEmpty()) r.title = rowText(row, "label");
    r.caption = salesBillCaption(row);
    const std::optional<double> amount = salesRowNumber(row, "amount");
    r.amount = amount ? OnbFmt::money(amount) : QString();
    r.canOpen = json::boolean(row, "can_open") == true;
    bills.push_back(r);
  }
  bills_->setRows(bills);
  // Sent after both lists are set, so a view reading results() or emptyText() on this signal finds
  // them in step with the rows.
  Q_EMIT resultsChanged();
}
