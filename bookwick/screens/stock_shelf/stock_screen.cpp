/*
 * Reads a company's stock on a date, for all godowns or one, and turns it into rows, texts and
 * sort segments for the view. A load runs fetch(), which checks the reply and parks the result in
 * read_; acceptReply() moves that into all_ or godownView_, and statusSettled() rebuilds the list.
 * Search and sort work on the held items without a call, while a new date or a chosen godown
 * starts a load. shown_ holds positions into base(), so refreshRows() has to follow a change of
 * either.
 */
#include "screens/stock_shelf/stock_screen.h"

#include "core/async.h"
#include "core/clock.h"
#include "core/errors.h"
#include "entity_search/entity_search_text_preparation.h"
#include "entity_search/rank_entity_search.h"
#include "kits/final_shared/final_as_on_picker.h"
#include "kits/base/app_colors.h"
#include "kits/base/dialog_host.h"
#include "kits/base/modal_await.h"
#include "kits/base/navigator.h"
#include "screens/stock_shelf/sql_lab_screen_ids.h"
#include "services/api/cloud_route.h"
#include "sql_lab/fmt.h"
#include "sql_lab/sql_lab_text.h"
#include "sql_lab/stock_search_history.h"

#include <QPointer>
#include <nlohmann/json.hpp>
#include <QUrl>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// A sort segment's label style in the lab's chip text: chosen in the brand blue; grey when the sort is not
// offered, or offered and not chosen (then in the chip's lighter weight).
QVariantMap segmentTextStyle(bool offered, bool chosen) {
  // The offered test comes first, so a sort without data stays grey even if it is the chosen one.
  const OnbStyle s = !offered ? SqlLabText::chip(SqlLabText::kGrey, true)
                     : chosen ? SqlLabText::chip(AppColors::brand().rgba(), true)
                              : SqlLabText::chip(SqlLabText::kGrey, false);
  return {{u"size"_s, s.size.value_or(14)},
          {u"weight"_s, s.weight.value_or(400)},
          {u"color"_s, QColor::fromRgba(s.color.value_or(SqlLabText::kInk))},
          {u"lineHeight"_s, s.lineHeight.value_or(1.0)},
          {u"letterSpacing"_s, s.letterSpacing.value_or(0.0)}};
}

// A field taken as text: a text as it is, another value in its text form, nothing as empty text.
QString textField(const Json& row, std::string_view key) {
  // The presence test has to come before row[...]: on a const Json a missing key is undefined
  // behaviour, not an empty value. A null is not Present either and gives empty text.
  if (json::field(row, key) != json::Field::Present) return {};
  const Json& v = row[std::string(key)];
  return v.is_string() ? json::toQString(v.get_ref<const std::string&>()) : json::textForm(v);
}

// A field taken as a number: a number, or a text that reads as one.
std::optional<double> numberField(const Json& row, std::string_view key) {
  if (json::field(row, key) != json::Field::Present) return std::nullopt;
  const Json& v = row[std::string(key)];
  if (v.is_number()) return v.get<double>();
  if (v.is_string()) {
    bool ok = false;
    // Text is read in the C locale without group separators: " 12.5 " gives 12.5, while "1,250"
    // does not read as a number.
    const double d = json::toQString(v.get_ref<const std::string&>()).trimmed().toDouble(&ok);
    if (ok && std::isfinite(d)) return d;
  }
  return std::nullopt;
}

// The rows of a reply that are maps.
std::vector<SqlLabStockItem> itemsOf(const Json& rows) {
  std::vector<SqlLabStockItem> out;
  out.reserve(rows.size());
  for (const Json& r : rows)
    if (r.is_object()) out.push_back(SqlLabStockItem::fromJson(r));
  return out;
}

// Makes one row for each item, in the same order, so that one position in shown_ fits both the
// items and the rows of a view.
std::vector<SqlLabStockRow> rowsOf(const std::vector<SqlLabStockItem>& items) {
  std::vector<SqlLabStockRow> out;
  out.reserve(items.size());
  for (const SqlLabStockItem& i : items) out.push_back(SqlLabStockRow::from(i));
  return out;
}

// Holds only when the reply gives back the value that was sent. A reply that leaves the key out
// fails the check, just like one for another selection.
bool echoes(const Json& map, const char* key, const QString& want) {
  const std::optional<QString> got = json::string(map, key);
  return got && *got == want;
}

// An optional whole number of a reply: none when absent; a failure when present but not a number.
std::optional<qint64> optionalCount(const Json& map, const char* key, const QString& failure) {
  const json::Field f = json::field(map, key);
  // A null count is treated as a missing one and does not fail the load.
  if (f == json::Field::Absent || f == json::Field::Null) return std::nullopt;
  if (!map[key].is_number()) throw FormatError(failure);
  return qint64(std::llround(map[key].get<double>()));
}

// fetch() throws this text for a reply about another selection and for one of the wrong shape
// alike.
const QString kStockChanged = u"Stock answer changed selection"_s;
const QString kGodownChanged = u"Godown answer changed selection"_s;

}  // namespace

// A missing field becomes empty text or no number instead of a failure, so an incomplete row is
// still listed.
SqlLabStockItem SqlLabStockItem::fromJson(const Json& row) {
  SqlLabStockItem i;
  i.itemGuid = textField(row, "item_guid");
  i.item = textField(row, "name");
  i.unit = textField(row, "unit");
  i.inHand = numberField(row, "quantity");
  const Json* exact = json::object(row, "exact_decimal");
  // The exact value wins over the plain one: with 1250.75 in exact_decimal and 1251 in the row,
  // the item keeps 1250.75. Without an exact number the row's own value is read, which may also be
  // a number written as text.
  i.value = exact && json::number(*exact, "value") ? json::number(*exact, "value") : numberField(row, "value");
  i.avgCost = numberField(row, "rate");
  i.group = textField(row, "stock_group");
  i.kind = textField(row, "kind_label");
  // The rate note stands in only when value_note is absent. A value_note of null is there for this
  // test, so it gives empty notes and hides the rate note.
  i.notes = (json::field(row, "value_note") == json::Field::Absent ? textField(row, "rate_note")
                                                                    : textField(row, "value_note"))
                .trimmed();
  return i;
}

SqlLabStockRow SqlLabStockRow::from(const SqlLabStockItem& i) {
  SqlLabStockRow r;
  r.itemGuid = i.itemGuid;
  const QString name = i.item.trimmed();
  r.named = !name.isEmpty();
  r.name = r.named ? name : u"Item not recorded"_s;
  // The list model tells rows apart by this key, so an item without a guid needs one too. The
  // prefix marks it as made from a name, as in "name:Bolt".
  r.rowKey = i.itemGuid.isEmpty() ? u"name:"_s + name : i.itemGuid;
  r.accessibleName = r.named ? u"Open "_s + name + u" stock details"_s : r.name;
  r.kind = i.kind;
  r.group = i.group;
  r.unit = i.unit.trimmed();
  if (i.inHand) {
    // From 1000 up, in either direction, the fraction is dropped: 1234.6 becomes 1235 and -1234.6
    // becomes -1235, while 999.6 goes to the formatter as it is.
    const double q = std::abs(*i.inHand) >= 1000 ? std::round(*i.inHand) : *i.inHand;
    r.inHand = SqlFmt::count(q);
  } else {
    // A dash marks a quantity that was not given, which a zero would hide.
    r.inHand = u"—"_s;
  }
  // Tells a missing value from a worth of zero; without a value the text stays empty.
  r.hasValue = i.value.has_value();
  if (i.value) r.value = SqlFmt::stockMoneyAbbr(*i.value);
  r.avgCost = i.avgCost ? SqlFmt::rateWithSymbol(i.unit, *i.avgCost) : u"NA"_s;
  r.notes = i.notes;
  return r;
}

namespace sql_lab_stock {

// Takes the day in India from the clock service, not the machine's local day. Padding gives eight
// digits, 5 March 2025 being 20250305, which earlierOf() relies on.
QString todayYmd() {
  const QDate d = Clock::instance().indiaToday();
  return u"%1%2%3"_s.arg(d.year(), 4, 10, QLatin1Char('0')).arg(d.month(), 2, 10, QLatin1Char('0')).arg(d.day(), 2, 10, QLatin1Char('0'));
}

// Compares dates as text, which works because eight digits with the year first sort in date order:
// of 20250401 and 20250331 the second is returned. A text of another length counts as no date and
// the other argument is returned, b if neither fits. The digits themselves are not checked.
QString earlierOf(const QString& a, const QString& b) {
  if (a.size() != 8) return b;
  if (b.size() != 8) return a;
  return b < a ? b : a;
}

// A caller's date after today is pulled back to today, and an empty one becomes today.
QString startingDate(const QString& callerDate, const QString& today) { return earlierOf(callerDate, today); }

QString countLine(const CountFacts& f) {
  if (f.loading) return u"Reading the shelf…"_s;
  if (f.failed) return {};
  // The reply's own total is preferred to the number of items held. With 5 rows shown and a total
  // of 42 the line says "Showing 5 of 42"; with 42 shown it says "42 items".
  const qint64 t = f.matched ? *f.matched : f.base;
  const int n = f.shown;
  if (!f.query.isEmpty()) {
    // No match gives no line here, since emptyText() already words that case.
    if (n == 0) return {};
    return QString::number(n) + (n == 1 ? u" item"_s : u" items"_s) + u" match \""_s + f.query + u"\""_s;
  }
  if (t == 0) return {};
  if (n < t) return u"Showing %1 of %2 · search or sort for the rest"_s.arg(n).arg(t);
  return QString::number(t) + (t == 1 ? u" item"_s : u" items"_s);
}

// Returns positions into base, not items. A query overrides the sort: its matches come in the
// order the ranking gives them, without a limit set here.
std::vector<int> shownRows(const std::vector<SqlLabStockItem>& base, SqlLabStockSort sort, const QString& query,
                           entity_search::EntitySearchTextPreparation* preparation) {
  std::vector<int> out;
  if (!query.isEmpty()) {
    std::vector<entity_search::EntitySearchCandidate<int>> candidates;
    candidates.reserve(base.size());
    // The candidate carries its position in base as its value, so a match can be turned back into
    // a row without looking up its name.
    for (size_t i = 0; i < base.size(); ++i) candidates.push_back({int(i), base[i].item, {}});
    const auto matches = entity_search::rankEntitySearch(query, candidates, {.preparation = preparation});
    out.reserve(matches.size());
    for (const auto& m : matches) out.push_back(m.value);
    return out;
  }
  // Nothing is sorted here: base is taken to come richest first, and walking it backwards gives
  // the poorest first. Values of 900, 40, none and 10 give positions 3, 1, 0 and then 2.
  if (sort == SqlLabStockSort::Poorest) {
    out.reserve(base.size());
    for (int i = int(base.size()) - 1; i >= 0; --i)
      if (base[size_t(i)].value) out.push_back(i);
    // Items without a value go last in their own order, so that an unknown worth does not pass for
    // the lowest.
    for (size_t i = 0; i < base.size(); ++i)
      if (!base[i].value) out.push_back(int(i));
    return out;
  }
  // Without a query the remaining sorts show just the head of base: 12 items give positions 0 to
  // 4, and 3 items give 0 to 2.
  for (int i = 0; i < int(base.size()) && i < 5; ++i) out.push_back(i);
  return out;
}

QString sortLabel(SqlLabStockSort sort) {
  switch (sort) {
    case SqlLabStockSort::Moving: return u"Most moving"_s;
    case SqlLabStockSort::Recent: return u"Recent"_s;
    case SqlLabStockSort::Richest: return u"Most value"_s;
    case SqlLabStockSort::Poorest: return u"Least value"_s;
  }
  // Reached only by a number outside the enum, which a cast from int can produce.
  return {};
}

}  // namespace sql_lab_stock

namespace {

// The as-on date picker: the stock date, from 1 January 2000 to 31 December 2100.
QCoro::Task<std::optional<QString>> pickStockDate(DialogHost* host, QString asOn) {
  FinalAsOnOptions options;
  options.earliestYmd = u"20000101"_s;
  options.latestYmd = u"21001231"_s;
  auto picking = showFinalAsOnDateSelector(host, std::move(asOn), std::move(options));
  co_return co_await std::move(picking);
}

}  // namespace

QCoro::Task<QStringList> SqlLabStockServices::searchedBefore(QString companyGuid) {
  return StockSearchHistory::top(std::move(companyGuid));
}

QCoro::Task<void> SqlLabStockServices::recordSearch(QString companyGuid, QString term) {
  return StockSearchHistory::record(std::move(companyGuid), std::move(term));
}

QCoro::Task<std::optional<QString>> SqlLabStockServices::pickDate(DialogHost* host, QString asOn) {
  return pickStockDate(host, std::move(asOn));
}

void SqlLabStockServices::openSnapshot(QString companyGuid, QString itemGuid, QString asOn) {
  Navigator::instance().open(ScreenIds::stockSnapshot,
                             {{u"companyGuid"_s, companyGuid}, {u"itemGuid"_s, itemGuid}, {u"asOnDate"_s, asOn}});
}

SqlLabStockScreenState::SqlLabStockScreenState(QObject* parent)
    : ScreenState(parent),
      rows_(new KeyedListModel<SqlLabStockRow>(
          {{"rowKey", &SqlLabStockRow::rowKey},
           {"itemGuid", &SqlLabStockRow::itemGuid},
           {"name", &SqlLabStockRow::name},
           {"named", &SqlLabStockRow::named},
           {"accessibleName", &SqlLabStockRow::accessibleName},
           {"kind", &SqlLabStockRow::kind},
           {"group", &SqlLabStockRow::group},
           {"unit", &SqlLabStockRow::unit},
           {"inHand", &SqlLabStockRow::inHand},
           {"hasValue", &SqlLabStockRow::hasValue},
           {"value", &SqlLabStockRow::value},
           {"avgCost", &SqlLabStockRow::avgCost},
           {"notes", &SqlLabStockRow::notes}},
          [](const SqlLabStockRow& r) { return r.rowKey; }, this)),
      preparation_(std::make_unique<entity_search::EntitySearchTextPreparation>()) {
  // The names in this table are the roles a QML delegate reads, so renaming one means changing the
  // view as well.
  sortSegmentsModel_ = new KeyedListModel<SqlLabSortSegment>(
      {{"sort", &SqlLabSortSegment::sort},
       {"label", &SqlLabSortSegment::label},
       {"fill", &SqlLabSortSegment::fill},
       {"edge", &SqlLabSortSegment::edge},
       {"textStyle", &SqlLabSortSegment::textStyle},
       {"offered", &SqlLabSortSegment::offered},
       {"selected", &SqlLabSortSegment::selected},
       {"accessibleName", &SqlLabSortSegment::accessibleName},
       {"key", &SqlLabSortSegment::key}},
      [](const SqlLabSortSegment& r) { return r.key; }, this);
  // Filled once by hand, because changed() has not been emitted yet.
  sortSegmentsModel_->setRows(sortSegments());
  // Qt calls receivers in the order they were connected, so this line has to stay ahead of
  // groups_.follow() for the segments to be rebuilt first.
  connect(this, &SqlLabStockScreenState::changed, this, [this] { sortSegmentsModel_->setRows(sortSegments()); });

  // countLine() and body() depend on the loading and error state, so those signals are passed on
  // as changed().
  connect(this, &ScreenState::loadingChanged, this, &SqlLabStockScreenState::changed);
  connect(this, &ScreenState::errorTextChanged, this, &SqlLabStockScreenState::changed);
  // Last of the signal's receivers: a view told of a group reads lists already made.
  groups_.follow(this, &SqlLabStockScreenState::changed);
}

// Defined where the search preparation is a complete type, which its unique_ptr needs in order to
// delete it.
SqlLabStockScreenState::~SqlLabStockScreenState() = default;

// Sets the selection and marks the screen as shown without calling a service; start() adds the
// calls.
void SqlLabStockScreenState::prepare(const QString& companyGuid, const QString& callerDate) {
  company_ = companyGuid;
  asOn_ = sql_lab_stock::startingDate(callerDate, sql_lab_stock::todayYmd());
  // Has to come before the calls in start(): the godown list and the search history drop their
  // replies when the screen is not shown.
  setShown(true);
  refreshRows();
  Q_EMIT changed();
}

void SqlLabStockScreenState::start(const QString& companyGuid, const QString& callerDate) {
  prepare(companyGuid, callerDate);
  // The three reads are launched separately, so a failing godown list or history does not stop the
  // stock itself.
  launchAndLog(load(), u"[STOCK] "_s);
  launchAndLog(loadGodowns(), u"[STOCK] "_s);
  launchAndLog(loadSearchedBefore(), u"[STOCK] "_s);
}

QCoro::Task<Json> SqlLabStockScreenState::call(QString name, Json args) {
  const CallRoutePtr route = orCloud(services_->rpc());  // kept for the await: new services may replace it
  QCoro::Task<Json> task = route->call(std::move(name), std::move(args));
  co_return co_await std::move(task);
}

QCoro::Task<void> SqlLabStockScreenState::load() { co_await reload(); }

// Returns an empty Json, because the parsed result travels through read_. The selection is copied
// before the await, as date and godown can change while the call runs, and the reply is checked
// against those copies.
QCoro::Task<Json> SqlLabStockScreenState::fetch() {
  QPointer<SqlLabStockScreenState> self(this);
  const QString day = asOn_;
  // readGodown_ remembers what this load asked for, so that its result or failure lands in the
  // right place even if godown_ has moved on.
  const QString godown = readGodown_ = godown_;
  const QString company = company_;
  View view;
  if (godown.isEmpty()) {
    Json args{{"companyGuid", json::toStd(company)}, {"asOnDate", json::toStd(day)}, {"search", ""}, {"offset", 0}};
    auto job = call(u"getFinalStockMoneyItemsExport"_s, std::move(args));
    const Json reply = co_await std::move(job);
    // The reply has to be the whole list, because search and sort look only at the rows held here.
    // A missing export_mode fails, while a missing has_more passes.
    if (!reply.is_object() || !echoes(reply, "company_guid", company) || !echoes(reply, "as_on_date", day) ||
        !json::array(reply, "rows") || json::boolean(reply, "export_mode") != true ||
        json::boolean(reply, "has_more") == true)
      throw FormatError(kStockChanged);
    view.matched = optionalCount(reply, "matched_item_count", kStockChanged);
    const json::Field note = json::field(reply, "value_note");
    // A note that is neither text nor null fails the load; a missing or null one leaves the note
    // empty.
    if (note == json::Field::Present && !reply["value_note"].is_string()) throw FormatError(kStockChanged);
    if (note == json::Field::Present) view.note = json::toQString(reply["value_note"].get<std::string>());
    view.items = itemsOf(reply["rows"]);
  } else {
    Json args{{"companyGuid", json::toStd(company)},
              {"asOnDate", json::toStd(day)},
              {"godownGuid", json::toStd(godown)},
              {"search", ""},
              {"offset", 0}};
    auto job = call(u"exportFinalStockMoneyGodowns"_s, std::move(args));
    const Json reply = co_await std::move(job);
    const Json* answer = reply.is_object() ? json::object(reply, "answer") : nullptr;
    // Here the data sits one level down, under "answer", and the godown has to be echoed along
    // with company and date.
    if (!answer || !echoes(*answer, "company_guid", company) || !echoes(*answer, "as_on_date", day) ||
        !echoes(*answer, "godown_guid", godown) || !json::array(*answer, "rows") ||
        json::boolean(*answer, "has_more") == true)
      throw FormatError(kGodownChanged);
    view.matched = optionalCount(*answer, "matching_rows", kGodownChanged);
    view.items = itemsOf((*answer)["rows"]);
  }
  // The texts are built once per load, so a keystroke or a new sort only has to copy finished
  // rows.
  view.rows = rowsOf(view.items);
  // The state may have been destroyed during the await. The work up to here used locals, and the
  // QPointer is null if the object is gone.
  if (self) self->read_ = std::move(view);
  co_return Json();
}

// Ignores its argument and takes what fetch() left in read_.
bool SqlLabStockScreenState::acceptReply(const Json&) {
  // Nothing parked means this load has no result, so it fails instead of leaving the earlier rows
  // to pass for the new ones.
  if (!read_) throw FormatError(kStockChanged);
  if (readGodown_.isEmpty()) {
    all_ = std::move(*read_);
    godownView_.reset();
  } else {
    // all_ is left alone, so that going back to all godowns needs no new call.
    godownView_ = std::move(*read_);
  }
  // Emptied so that a later load cannot take this result for its own.
  read_.reset();
  // The names are prepared for searching now, on a worker, not on the first keystroke.
  std::vector<const QString*> names;
  // The pointers lead into the view just stored, so they are gathered after the move and not from
  // read_.
  names.reserve(base().items.size());
  for (const SqlLabStockItem& item : base().items) names.push_back(&item.item);
  preparation_->keepList(names);
  return !base().items.empty();
}

void SqlLabStockScreenState::statusSettled() {
  if (status() == Status::Failed) {
    // A failed read of one godown says nothing about the rows of all godowns, so all_ is emptied
    // only when the failed read was for them.
    if (readGodown_.isEmpty()) all_ = View();
    godownView_.reset();
  }
  Q_EMIT changed();
  refreshRows();
  // countLine() and body() read shown_, which refreshRows() has just replaced, so the view is told
  // again. While loading, both answer without looking at shown_.
  if (status() != Status::Loading) Q_EMIT changed();
}

QCoro::Task<void> SqlLabStockScreenState::loadGodowns() {
  QPointer<ScreenState> self(this);
  auto* me = this;
  const QString day = asOn_;
  const QString company = company_;
  try {
    Json args{{"companyGuid", json::toStd(company)},
              {"asOnDate", json::toStd(day)},
              {"search", ""},
              {"offset", 0},
              {"pageSize", 100}};
    auto job = call(u"getFinalStockMoneyGodowns"_s, std::move(args));
    const Json reply = co_await std::move(job);
    // A reply for a date since left is dropped: changeDate() has cleared the list and asked again
    // for the new day.
    if (!ScreenState::stillShown(self) || me->asOn_ != day) co_return;
    const Json* answer = reply.is_object() ? json::object(reply, "answer") : nullptr;
    if (!answer || !echoes(*answer, "company_guid", company) || !echoes(*answer, "as_on_date", day) ||
        !json::array(*answer, "rows"))
      co_return;
    std::vector<std::pair<QString, QString>> kept;
    for (const Json& row : (*answer)["rows"]) {
      if (!row.is_object()) continue;
      const QString guid = textField(row, "godown_guid");
      const QString name = textField(row, "name").trimmed();
      // The guid is needed to ask for the stock and the name to show the choice, so a row lacking
      // either is not offered.
      if (guid.isEmpty() || name.isEmpty()) continue;
      kept.emplace_back(guid, name);
    }
    // Replaced only after the whole reply has been read, so a failure halfway keeps the earlier
    // list.
    me->godowns_ = std::move(kept);
    Q_EMIT me->changed();
  } catch (const std::exception&) {
    // The godown filter stays as it was.
  }
}

QCoro::Task<void> SqlLabStockScreenState::loadSearchedBefore() {
  QPointer<ScreenState> self(this);
  auto* me = this;
  const SqlLabStockServicesPtr services = services_;  // kept for the await: new services may replace it
  auto job = services->searchedBefore(company_);
  const QStringList terms = co_await std::move(job);
  if (!ScreenState::stillShown(self)) co_return;
  me->chips_ = terms;
  Q_EMIT me->changed();
}

// Gives the rows that search, sort and counts work on. It returns a reference, so the empty view
// used when no godown view is held is static and outlives the call.
const SqlLabStockScreenState::View& SqlLabStockScreenState::base() const {
  static const View none;
  if (godown_.isEmpty()) return all_;
  return godownView_ ? *godownView_ : none;
}

void SqlLabStockScreenState::refreshRows() {
  const View& b = base();
  // While loading or after an error no rows are shown, even if an earlier view is still held.
  shown_ = errorText().isEmpty() && !loading() ? sql_lab_stock::shownRows(b.items, sort_, query_, preparation_.get())
                                               : std::vector<int>();
  std::vector<SqlLabStockRow> rows;
  rows.reserve(shown_.size());
  // The positions were computed from b.items and are valid for b.rows because rowsOf() keeps
  // length and order.
  for (int i : shown_) rows.push_back(b.rows[size_t(i)]);
  rows_->setRows(std::move(rows));
}

// Keeps two texts: searchText_ as typed and query_ trimmed. Going from "bolt" to "bolt " changes
// the first only, and the rows are not ranked again.
void SqlLabStockScreenState::setSearchText(const QString& text) {
  const QString q = text.trimmed();
  // A lone space typed into an empty box leaves the query empty, yet the box is no longer empty,
  // so the view still has to hear of it.
  const bool boxChanged = text.isEmpty() != searchText_.isEmpty();
  searchText_ = text;
  if (q == query_) {
    if (boxChanged) Q_EMIT changed();
    return;
  }
  query_ = q;
  refreshRows();
  Q_EMIT changed();
}

void SqlLabStockScreenState::chooseSort(int sort) {
  const auto s = SqlLabStockSort(sort);
  // The number comes from outside as an int. Sorts shown as having no data, and numbers outside
  // the enum, are ignored.
  if (s != SqlLabStockSort::Richest && s != SqlLabStockSort::Poorest) return;
  if (s == sort_) return;
  sort_ = s;
  refreshRows();
  Q_EMIT changed();
}

void SqlLabStockScreenState::retry() {
  // A retry during a load is ignored, so it does not start a second one beside it.
  if (loading()) return;
  launchAndLog(load(), u"[STOCK] "_s);
}

void SqlLabStockScreenState::tapChip(const QString& term) { launchAndLog(chipFlow(term), u"[STOCK] "_s); }

QCoro::Task<void> SqlLabStockScreenState::chipFlow(QString term) {
  QPointer<ScreenState> self(this);
  auto* me = this;
  // The search is applied before the await, so the rows follow the tap without waiting for the
  // history to be written.
  setSearchText(term);
  {
    const SqlLabStockServicesPtr services = services_;
    auto job = services->recordSearch(company_, term);
    co_await std::move(job);
  }
  if (!ScreenState::stillShown(self)) co_return;
  // The history is read again only after the term is recorded, so that the chips can reflect this
  // tap.
  co_await me->loadSearchedBefore();
}

// index counts the rows on screen and is mapped through shown_: with shown_ holding 4 and 2, row 0
// opens item 4 of the base.
void SqlLabStockScreenState::openRow(int index) {
  if (index < 0 || index >= int(shown_.size())) return;
  const SqlLabStockItem& item = base().items[size_t(shown_[size_t(index)])];
  // The snapshot is asked for by guid, so a tap on an item without one does nothing.
  if (item.itemGuid.isEmpty()) return;
  const QString name = item.item.trimmed();
  // A row opened from a search records the item's name, not the typed text: "bol" leading to "Bolt
  // 10 mm" stores the latter. Without a query nothing is recorded.
  if (!query_.isEmpty() && !name.isEmpty()) {
    QPointer<ScreenState> self(this);
    // Takes parameters instead of captures: a coroutine copies its parameters into its frame,
    // while captures would live in the lambda object, which is gone once openRow() returns.
    auto record = [](SqlLabStockServicesPtr services, QString company, QString term,
                     QPointer<ScreenState> self) -> QCoro::Task<void> {
      auto job = services->recordSearch(company, term);
      co_await std::move(job);
      if (auto* me = qobject_cast<SqlLabStockScreenState*>(self.data()); me && me->isShown())
        co_await me->loadSearchedBefore();
    };
    launchAndLog(record(services_, company_, name, self), u"[STOCK] "_s);
  }
  // The snapshot opens without waiting for the search to be recorded.
  services_->openSnapshot(company_, item.itemGuid, asOn_);
}

void SqlLabStockScreenState::chooseDate() {
  if (loading()) return;
  launchAndLog(dateFlow(), u"[STOCK] "_s);
}

QCoro::Task<void> SqlLabStockScreenState::dateFlow() {
  QPointer<ScreenState> self(this);
  auto* me = this;
  const SqlLabStockServicesPtr services = services_;
  auto picking = services->pickDate(dialogs(), asOn_);
  const std::optional<QString> picked = co_await std::move(picking);
  // No answer from the picker keeps the date as it was.
  if (!picked || !ScreenState::stillShown(self)) co_return;
  me->changeDate(*picked);
}

void SqlLabStockScreenState::changeDate(const QString& ymd) {
  if (ymd == asOn_) return;
  asOn_ = ymd;
  // The godown names were read for the old date, so they go. godown_ itself stays chosen, and the
  // next load still asks for it.
  godowns_.clear();
  Q_EMIT changed();
  // Both calls copy asOn_ when they start, so the new date has to be set before them.
  launchAndLog(loadGodowns(), u"[STOCK] "_s);
  launchAndLog(load(), u"[STOCK] "_s);
}

void SqlLabStockScreenState::chooseGodown() {
  if (loading() || !godownPillShown()) return;
  launchAndLog(godownFlow(), u"[STOCK] "_s);
}

QCoro::Task<void> SqlLabStockScreenState::godownFlow() {
  QPointer<ScreenState> self(this);
  auto* me = this;
  DialogHost* host = dialogs();
  if (!host) co_return;
  ModalRequest request;
  request.view = QUrl(u"qrc:/Velmora/SqlLab/SqlLabGodownSheet.qml"_s);
  request.properties = {{u"choices"_s, godownChoices()}};
  auto opening = host->open(std::move(request));
  const std::optional<QVariant> answer = co_await std::move(opening);
  // A dismissed sheet gives no answer and changes nothing. An empty text is a real answer and
  // means all godowns.
  if (!answer || !answer->canConvert<QString>() || !ScreenState::stillShown(self)) co_return;
  me->changeGodown(answer->toString());
}

void SqlLabStockScreenState::changeGodown(const QString& guid) {
  if (guid == godown_) return;
  godown_ = guid;
  if (guid.isEmpty()) {
    // The all-godowns rows, their count and note are still held: shown without a call.
    refreshRows();
    Q_EMIT changed();
    return;
  }
  // Told before the load so that the pill can name the new godown while the call runs.
  Q_EMIT changed();
  launchAndLog(load(), u"[STOCK] "_s);
}

QString SqlLabStockScreenState::asOnText() const { return SqlFmt::date(asOn_); }
QString SqlLabStockScreenState::asOnLine() const { return u"As on "_s + asOnText(); }
QString SqlLabStockScreenState::datePillLabel() const { return u"Choose stock date, currently "_s + asOnText(); }

QString SqlLabStockScreenState::godownName() const {
  if (godown_.isEmpty()) return u"All godowns"_s;
  for (const auto& [guid, name] : godowns_)
    if (guid == godown_) return name;
  // Reached while the names are being read again after a date change, or when the new list lacks
  // the chosen godown.
  return u"Selected godown"_s;
}

QString SqlLabStockScreenState::godownPillLabel() const { return u"Choose godown, currently "_s + godownName(); }

QVariantList SqlLabStockScreenState::godownChoices() const {
  QVariantList out;
  // The first choice carries an empty guid, the same value godown_ has without a filter, so the
  // answer can go to changeGodown() unchanged.
  out << QVariantMap{{u"guid"_s, QString()}, {u"name"_s, u"All godowns"_s}, {u"checked"_s, godown_.isEmpty()}};
  for (const auto& [guid, name] : godowns_)
    out << QVariantMap{{u"guid"_s, guid}, {u"name"_s, name}, {u"checked"_s, guid == godown_}};
  return out;
}

std::vector<SqlLabSortSegment> SqlLabStockScreenState::sortSegments() const {
  std::vector<SqlLabSortSegment> out;
  for (SqlLabStockSort s : {SqlLabStockSort::Moving, SqlLabStockSort::Recent, SqlLabStockSort::Richest,
                            SqlLabStockSort::Poorest}) {
    // Has to name the same two sorts that chooseSort() accepts; otherwise a segment would look
    // usable and ignore the tap.
    const bool offered = s == SqlLabStockSort::Richest || s == SqlLabStockSort::Poorest;
    const QString label = sql_lab_stock::sortLabel(s);
    const bool chosen = s == sort_;
    // The values are given by position, so their order has to follow the fields of
    // SqlLabSortSegment.
    out.push_back({int(s), label, offered && chosen ? AppColors::sqlLabChosenFill() : AppColors::lightCard(),
                   offered && chosen ? AppColors::sqlLabChosenLine() : AppColors::lightBorder(),
                   segmentTextStyle(offered, chosen), offered,
                   s == sort_, offered ? label + u" sort"_s : label + u" sort, data not available"_s,
                   u"sql-lab-stock-sort-"_s + QString::number(int(s))});
  }
  return out;
}

QString SqlLabStockScreenState::countLine() const {
  const View& b = base();
  return sql_lab_stock::countLine({.loading = loading(),
                                   .failed = !errorText().isEmpty(),
                                   .shown = int(shown_.size()),
                                   .base = int(b.items.size()),
                                   .matched = b.matched,
                                   .query = query_});
}

QString SqlLabStockScreenState::sortFirstLine() const {
  if (loading() || !errorText().isEmpty() || all_.items.empty()) return {};
  return sql_lab_stock::sortLabel(sort_) + u" first"_s;
}

// The order of the tests matters: refreshRows() also leaves shown_ empty while loading and after
// an error, so testing it first would report both as an empty shelf.
SqlLabStockScreenState::Body SqlLabStockScreenState::body() const {
  if (loading()) return Body::Loading;
  if (!errorText().isEmpty()) return Body::Error;
  if (shown_.empty()) return Body::Empty;
  return Body::Rows;
}

QString SqlLabStockScreenState::emptyText() const {
  if (!query_.isEmpty()) return u"No item matches \""_s + query_ + u"\"."_s;
  return u"This company keeps no stock."_s;
}

QString SqlLabStockScreenState::footnote() const {
  QString out = u"Net stock value at cost as on "_s + asOnText() + u"."_s;
  // The note came with the reply for all godowns, so it is left out when one godown is chosen.
  const QString note = godown_.isEmpty() ? all_.note : QString();
  if (!note.isEmpty()) out += u" "_s + note;
  return out;
}
