/*
 * Walks one company's sales of a period through a tree of places and turns the JSON replies into
 * the lines, tabs, crumbs and map scene that the views bind to. User actions change the path,
 * period, limit or search text and then start a read. fetch() picks the source, acceptOwnedReply()
 * checks the answer against what was asked, and statusSettled() has build() refill the models. The
 * lines keep section and row indexes into the stored reply, and openLine() follows them back to
 * the JSON. navigate() starts a read itself, so period and prepared state must be set before it is
 * called.
 */
#include "final/home/sales/final_sales_geography.h"

#include "kits/final_shared/final_date_control.h"

#include "core/clock.h"
#include "core/errors.h"
#include "core/reply_check.h"
#include "kits/sales_map/final_sales_geography_map.h"
#include "final/home/sales/sales_screen_ids.h"
#include "final/home/sales/sales_small_views.h"
#include "kits/home/final_sales_dashboard_api.h"
#include "kits/report/onb_fmt.h"
#include "kits/report_theme/onb_theme.h"

#include <QDate>
#include <QPointer>
#include <algorithm>
#include <cmath>

namespace {

const QString kGeographyYmd = QStringLiteral("yyyyMMdd");
const QString kReadFailure = QStringLiteral("Sales by place could not be read. Please try again.");

using json::member;
QString geographyText(const Json& m, const char* key) { return json::valueText(member(m, key)); }
// Takes only a JSON boolean: a text "true" or a number 1 counts as false, as does a missing
// member.
bool isTrue(const Json& m, const char* key) {
  const Json& v = member(m, key);
  return v.is_boolean() && v.get<bool>();
}
// A missing member or one that is not a list gives a shared empty array, so callers can loop or
// take the size without a test. Otherwise the result refers into the JSON handed in and is valid
// only as long as that lives.
const Json& listOf(const Json& m, const char* key) {
  static const Json empty = Json::array();
  const Json& v = member(m, key);
  return v.is_array() ? v : empty;
}
std::optional<double> figure(const Json& m, const char* key) { return sales_views::number(member(m, key)); }

// Brings the date forms an opener may pass to yyyyMMdd, the form compared with replies. A text of
// 8 characters is taken as it stands; any other text is read as an ISO date from its first 10
// characters, so "2024-03-05T10:00" gives "20240305". A text that cannot be read gives an empty
// string.
QString geographyYmdOf(const QVariant& v) {
  if (v.typeId() == QMetaType::QDate) return v.toDate().toString(kGeographyYmd);
  if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date().toString(kGeographyYmd);
  const QString s = v.toString();
  if (s.size() == 8) return s;
  const QDate d = QDate::fromString(s.left(10), Qt::ISODate);
  return d.isValid() ? d.toString(kGeographyYmd) : QString();
}

// Each entry is turned into text, because samePath() accepts nothing but texts.
Json pathOf(const QVariantList& list) {
  Json out = Json::array();
  for (const QVariant& v : list) out.push_back(json::toStd(v.toString()));
  return out;
}

QString lowerTitle(const Json& section) { return geographyText(section, "title").toLower(); }

}  // namespace

// ---- pure texts ----

namespace sales_places {

// Two empty lists are the same path, which is how the root matches itself. A null is not a list,
// so callers put an empty list in its place before they compare.
bool samePath(const Json& a, const Json& b) {
  if (!a.is_array() || !b.is_array() || a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!a[i].is_string() || !b[i].is_string() || a[i] != b[i]) return false;
  return true;
}

// Declared ahead because the row overload just below calls it before its definition, and the
// header offers only the row overload.
QString shareLine(std::optional<double> pct, double bills);

QString shareLine(const Json& row) { return shareLine(figure(row, "share_pct"), figure(row, "bills").value_or(0)); }

// Names are trimmed and compared without regard to case, so a row "ernakulam" in district
// "Ernakulam " gets no caption, while a row "Aluva" there gets "Ernakulam district".
QString districtLine(const Json& row) {
  const QString district = geographyText(row, "district").trimmed();
  if (!member(row, "district").is_string() || geographyText(row, "level") == u"district") return {};
  if (district.compare(geographyText(row, "label").trimmed(), Qt::CaseInsensitive) == 0) return {};
  return district + QStringLiteral(" district");
}

QString levelText(const Json& row) {
  const QString label = geographyText(row, "level_label");
  return label.isEmpty() ? geographyText(row, "level") : label;
}

// Uses the size of the amount, so a negative one draws a bar as well: -200 against a largest of
// 800 gives 0.25. An amount of 4 gives 0.005 and is raised to 0.015, which keeps a sliver in view.
// The first test also avoids a division by zero.
double barFraction(double amount, double largest) {
  if (largest <= 0) return 0.015;
  return std::clamp(std::abs(amount) / largest, 0.015, 1.0);
}

// The sign is tested before the rank, so a negative row in first place still takes the expense
// colour.
QString cardBarColor(int index, double amount) {
  if (amount < 0) return QColor::fromRgba(OnbTheme::base(OnbFamily::expense)).name(QColor::HexArgb);
  return index == 0 ? QStringLiteral("#ff16a34a") : QStringLiteral("#ffb7e4c7");
}

// The number comes from matched_count, rounded to a whole; when the section gives none, the count
// of the rows it sent stands in.
QString viewAll(const Json& section) {
  if (!isTrue(section, "has_more")) return {};
  const std::optional<double> n = figure(section, "matched_count");
  const qint64 count = n ? qint64(std::llround(*n)) : qint64(listOf(section, "rows").size());
  return QStringLiteral("View all %1 %2").arg(count).arg(lowerTitle(section));
}

// With several sections there would be several counts and no single number to show. A missing
// matched_count gives an empty text, not "0".
QString pillCount(const Json& tab) {
  if (geographyText(tab, "id") != u"places" || listOf(tab, "sections").size() != 1) return {};
  const std::optional<double> n = figure(listOf(tab, "sections")[0], "matched_count");
  return n ? QString::number(qint64(std::llround(*n))) : QString();
}

QString shareLine(std::optional<double> pct, double bills) {
  return (pct ? QString::number(*pct, 'f', 2) + u'%' : QStringLiteral("—")) + QStringLiteral(" of selected place Sales · ") +
         OnbFmt::count(bills) + (bills == 1 ? QStringLiteral(" voucher") : QStringLiteral(" vouchers"));
}

// Flattens the sections into one list, in the order heading, notes, rows, buttons, caveats. The
// keys start with the section's index ("s0-", "s1-"), so equal row keys in two sections stay apart
// in the keyed model.
std::vector<SalesPlaceLine> lines(const Json& tab) {
  std::vector<SalesPlaceLine> out;
  const Json& sections = listOf(tab, "sections");
  const bool multi = sections.size() > 1;
  for (std::size_t si = 0; si < sections.size(); ++si) {
    const Json& sec = sections[si];
    const QString base = QStringLiteral("s%1-").arg(si);
    const int section = int(si);
    SalesPlaceLine heading;
    heading.key = base + QStringLiteral("heading");
    heading.type = SalesPlaceLine::Heading;
    heading.section = section;
    heading.text = geographyText(sec, "title");
    heading.info = sales_views::information(sec);
    heading.multi = multi;
    out.push_back(heading);
    // A reason is shown whether or not the section has rows.
    if (const QString reason = geographyText(sec, "reason"); !reason.isEmpty()) {
      SalesPlaceLine note;
      note.key = base + QStringLiteral("reason");
      note.type = SalesPlaceLine::Note;
      note.section = section;
      note.text = reason;
      out.push_back(note);
    }
    const Json& rows = listOf(sec, "rows");
    // A section marked unavailable gets no such note: its lack of rows does not mean that there
    // were no sales.
    if (rows.empty() && geographyText(sec, "state") != u"unavailable") {
      SalesPlaceLine note;
      note.key = base + QStringLiteral("empty");
      note.type = SalesPlaceLine::Note;
      note.section = section;
      note.text = QStringLiteral("No matching sales in this period.");
      out.push_back(note);
    }
    // The largest size must be known before the first row is made, as each bar is measured against
    // it. With amounts 600, -900 and 300 it is 900, and the fractions are about 0.67, 1.0 and
    // 0.33.
    double largest = 0;
    for (const Json& r : rows) largest = std::max(largest, std::abs(figure(r, "amount").value_or(0)));
    for (std::size_t ri = 0; ri < rows.size(); ++ri) {
      const Json& r = rows[ri];
      const double amount = figure(r, "amount").value_or(0);
      SalesPlaceLine row;
      row.type = SalesPlaceLine::Row;
      row.section = section;
      // The position in the section's JSON rows. openLine() uses it with the section index to find
      // the row again, so rows must not be skipped or reordered here without changing that lookup.
      row.row = int(ri);
      row.rowKey = geographyText(r, "key");
      // Built from the row's own key and not its rank, so a row that moves up or down after a new
      // read keeps its identity in the model.
      row.key = base + QStringLiteral("row-") + row.rowKey;
      row.rank = int(ri) + 1;
      row.label = geographyText(r, "label");
      row.levelText = levelText(r);
      row.districtText = districtLine(r);
      const std::optional<double> pct = figure(r, "share_pct");
      // Kept apart from the number so that a missing share shows as a dash and a real zero as
      // "0.00%".
      row.hasShare = pct.has_value();
      row.sharePct = pct.value_or(0);
      row.bills = figure(r, "bills").value_or(0);
      row.value = amount;
      // The section's row count goes with each row because barColor() picks its shade from the
      // rank among that many.
      row.rows = int(rows.size());
      row.fraction = barFraction(amount, largest);
      row.negative = amount < 0;
      row.ledgerGuid = member(r, "ledger_guid").is_string() ? geographyText(r, "ledger_guid") : QString();
      // A customer can be linked only through its ledger, so a customer row without a ledger_guid
      // text gets no link.
      row.customerLink = geographyText(r, "kind") == u"customer" && !row.ledgerGuid.isEmpty();
      // A place row without its path has nowhere to go.
      const bool placeWithoutPath = geographyText(r, "kind") == u"place" && !member(r, "path").is_array();
      row.canOpen = isTrue(r, "can_open") && !placeWithoutPath;
      out.push_back(row);
    }
    if (const QString more = viewAll(sec); !more.isEmpty()) {
      SalesPlaceLine line;
      line.key = base + QStringLiteral("more");
      line.type = SalesPlaceLine::More;
      line.section = section;
      line.text = more;
      // On this type of line rowKey carries the section's id, not the key of a row.
      line.rowKey = geographyText(sec, "id");
      out.push_back(line);
    }
    // Three rows is the normal page, so folding back makes sense only above that. A section of 10
    // rows that still has more gets both this line and "View all".
    if (rows.size() > 3) {
      SalesPlaceLine line;
      line.key = base + QStringLiteral("top");
      line.type = SalesPlaceLine::ShowTop;
      line.section = section;
      line.text = QStringLiteral("Show top 3");
      out.push_back(line);
    }
    for (const QString& c : sales_views::caveats(sec)) {
      SalesPlaceLine line;
      // Numbered by the place in the whole list, which keeps two caveats of one section apart. The
      // number shifts when lines are added above it, so a longer page gives the same caveat a new
      // key.
      line.key = base + QStringLiteral("caveat-") + QString::number(out.size());
      line.type = SalesPlaceLine::Caveat;
      line.section = section;
      line.text = c;
      out.push_back(line);
    }
  }
  return out;
}

}  // namespace sales_places

// Restores the optional from the flag and the number, so a line and a JSON row share one wording.
QString SalesPlaceLine::shareLine() const {
  return sales_places::shareLine(hasShare ? std::optional<double>(sharePct) : std::nullopt, bills);
}
QString SalesPlaceLine::share() const { return hasShare ? QString::number(sharePct, 'f', 2) + u'%' : QStringLiteral("—"); }
QString SalesPlaceLine::amount() const { return type == Row ? sales_views::compact(value) : QString(); }
QString SalesPlaceLine::exact() const { return type == Row ? sales_views::exact(value) : QString(); }
// The rank starts at 1 and the shade index at 0, hence the subtraction. The family follows the
// sign of the amount.
QString SalesPlaceLine::barColor() const {
  if (type != Row) return {};
  return QColor::fromRgba(OnbTheme::shade(value < 0 ? OnbFamily::expense : OnbFamily::income, rank - 1, rows)).name(QColor::HexArgb);
}
QString SalesPlaceLine::cardBarColor() const { return type == Row ? sales_places::cardBarColor(rank - 1, value) : QString(); }

// ---- the state ----

FinalSalesGeographyState::FinalSalesGeographyState(QObject* parent)
    : ScreenState(parent),
      pills_(new KeyedListModel<SalesTab>({{"id", &SalesTab::id}, {"label", &SalesTab::label}, {"count", &SalesTab::count},
                                           {"selected", &SalesTab::selected}},
                                          [](const SalesTab& t) { return t.id; }, this)),
      lines_(new KeyedListModel<SalesPlaceLine>({{"key", &SalesPlaceLine::key},
                                                 {"type", &SalesPlaceLine::type},
                                                 {"section", &SalesPlaceLine::section},
                                                 {"row", &SalesPlaceLine::row},
                                                 {"text", &SalesPlaceLine::text},
                                                 {"info", &SalesPlaceLine::info},
                                                 {"multi", &SalesPlaceLine::multi},
                                                 {"rank", &SalesPlaceLine::rank},
                                                 {"rowKey", &SalesPlaceLine::rowKey},
                                                 {"label", &SalesPlaceLine::label},
                                                 {"levelText", &SalesPlaceLine::levelText},
                                                 {"districtText", &SalesPlaceLine::districtText},
                                                 {"shareLine", [](const SalesPlaceLine& l) { return l.shareLine(); }},
                                                 {"share", [](const SalesPlaceLine& l) { return l.share(); }},
                                                 {"amount", [](const SalesPlaceLine& l) { return l.amount(); }},
                                                 {"exact", [](const SalesPlaceLine& l) { return l.exact(); }},
                                                 {"barColor", [](const SalesPlaceLine& l) { return l.barColor(); }},
                                                 {"cardBarColor", [](const SalesPlaceLine& l) { return l.cardBarColor(); }},
                                                 {"ledgerGuid", &SalesPlaceLine::ledgerGuid},
                                                 {"fraction", &SalesPlaceLine::fraction},
                                                 {"canOpen", &SalesPlaceLine::canOpen},
                                                 {"customerLink", &SalesPlaceLine::customerLink},
                                                 {"negative", &SalesPlaceLine::negative}},
                                                [](const SalesPlaceLine& l) { return l.key; }, this)),
      crumbs_(new KeyedListModel<SalesPlaceCrumb>({{"key", &SalesPlaceCrumb::key}, {"label", &SalesPlaceCrumb::label},
                                                   {"last", &SalesPlaceCrumb::last}},
                                                  [](const SalesPlaceCrumb& c) { return c.key + u'|' + c.label; }, this)),
      map_(new FinalSalesGeographyMapState(this)) {
  setLogPrefix(QStringLiteral("[SALES BY PLACE] "));
  // An entry without a list as its path is ignored. Passing it on would lead to the root, since
  // navigate() reads anything but a list as the root.
  map_->onOpen = [this](const Json& entry) {
    if (const Json& p = member(entry, "path"); p.is_array()) navigate(p);
  };
  map_->onWorld = [this] { navigate(Json::array()); };
}

// Makes the generation of a waiting search stale. debounced() also holds a QPointer, since this
// counter cannot be read once the object is gone.
FinalSalesGeographyState::~FinalSalesGeographyState() { ++debounce_; }

// Reads the inputs into locals first, so they can be compared with the stored ones before anything
// is overwritten.
void FinalSalesGeographyState::open(const QVariantMap& p) {
  setShown(true);
  const QString guid = p.value(QStringLiteral("companyGuid")).toString();
  const QString from = geographyYmdOf(p.value(QStringLiteral("fromDate")).isValid() ? p.value(QStringLiteral("fromDate")) : p.value(QStringLiteral("from")));
  const QString to = geographyYmdOf(p.value(QStringLiteral("toDate")).isValid() ? p.value(QStringLiteral("toDate")) : p.value(QStringLiteral("to")));
  CallRoutePtr route;
  if (const QVariant call = p.value(QStringLiteral("call")); call.canConvert<CallRoutePtr>()) route = call.value<CallRoutePtr>();
  std::optional<SalesPreparedGeography> prepared;
  // An outcome that is not valid is treated as none given, and fetch() then asks the api.
  if (const QVariant pre = p.value(QStringLiteral("prepared")); pre.canConvert<SalesPreparedGeography>()) {
    const SalesPreparedGeography outcome = pre.value<SalesPreparedGeography>();
    if (outcome.valid()) prepared = outcome;
  }
  const QString revision = p.value(QStringLiteral("syncRevision")).toString();
  companyName_ = p.value(QStringLiteral("companyName")).toString();
  embedded_ = p.value(QStringLiteral("embedded")).toBool();
  map_->setTouchable(!reading());
  // opened_ lets the first call through even if its inputs equal the initial empty values. After
  // applyDates() the stored period is the chosen one, so opening again with the opener's earlier
  // dates counts as a change and restarts.
  if (opened_ && guid == companyGuid_ && from == from_ && to == to_ && route == route_ && prepared == given_ && revision == syncRevision_) {
    notify();  // only the name or the design changed
    return;
  }
  opened_ = true;
  companyGuid_ = guid;
  from_ = from;
  to_ = to;
  route_ = std::move(route);
  given_ = prepared;
  syncRevision_ = revision;
  // The map's shapes do not depend on the inputs, so they are asked for only while there are none
  // and the map has not reported itself unavailable.
  if (map_->geometry().regions.empty() && !map_->unavailable()) map_->loadAsset();
  restart();
}

// New inputs or other dates: the prepared nodes go, the handed-in read is taken afresh, back to the root.
void FinalSalesGeographyState::restart() {
  // With this empty, dates() falls back to the plain period.
  dates_.clear();
  prepared_.clear();
  singleCountry_ = false;
  // fetch() uses this copy up, while given_ stays for the comparison in open(). It must be set
  // before navigate(), which starts the read.
  preparedRead_ = given_;
  navigate(Json::array());
}

// The request names its fields in camel case, while the selection in a reply uses snake case, as
// matchesScope() reads it. The revision is left out when there is none.
Json FinalSalesGeographyState::selection() const {
  Json s{{"companyGuid", json::toStd(companyGuid_)}, {"fromDate", json::toStd(from_)}, {"toDate", json::toStd(to_)}, {"geoPath", path_}};
  if (!syncRevision_.isEmpty()) s["syncRevision"] = json::toStd(syncRevision_);
  return s;
}

// Compares company, start and end, but not the sync revision. A reply without a selection object
// does not match.
bool FinalSalesGeographyState::matchesScope(const Json& reply) const {
  const Json& sel = member(reply, "selection");
  if (!sel.is_object()) return false;
  return geographyText(sel, "company_guid") == companyGuid_ && geographyText(sel, "from_date") == from_ && geographyText(sel, "to_date") == to_;
}

// Answers only for the plain page, no search and 3 rows, because acceptOwnedReply() stores nodes
// from such reads alone. A node with a null path counts as the root. The pointer leads into
// prepared_ and dies when that list is replaced or cleared.
const Json* FinalSalesGeographyState::preparedNode(const Json& path) const {
  if (!search_.isEmpty() || limit_ != 3) return nullptr;
  for (const Json& n : prepared_) {
    const Json& own = member(n, "path");
    if (matchesScope(n) && sales_places::samePath(own.is_null() ? Json::array() : own, path)) return &n;
  }
  return nullptr;
}

void FinalSalesGeographyState::read() { launchAndLog(reload(), QStringLiteral("[SALES BY PLACE] ")); }

QCoro::Task<Json> FinalSalesGeographyState::fetch() {
  // The asked values are kept apart because a keystroke can change search_ and limit_ while this
  // read runs, and the reply must be judged by what it was asked for.
  askedPath_ = path_;
  askedLimit_ = limit_;
  askedQuery_ = search_;
  // Returns a copy, since accepting the reply may replace the very list this node lives in.
  if (const Json* node = preparedNode(path_)) co_return Json(*node);
  // Taken out before it is awaited, so the handed-in read serves once. A retry after its failure
  // goes to the api.
  std::optional<SalesPreparedGeography> pre = std::exchange(preparedRead_, std::nullopt);
  if (pre) {
    auto handed = pre->get();
    co_return co_await std::move(handed);
  }
  const FinalSalesDashboardApi api(route_);
  auto job = api.geography(selection(), limit_, search_);
  co_return co_await std::move(job);
}

// Throws when the reply is for another company, period or place, so nothing of it is stored. A
// missing selection raises a different error type from one that does not match. A null path stands
// for the root.
bool FinalSalesGeographyState::acceptOwnedReply(Json& reply) {
  const Json& own = member(reply, "path");
  if (!member(reply, "selection").is_object()) throw SalesTypeError(QStringLiteral("Prepared Sales does not match its selection"));
  if (!matchesScope(reply) || !sales_places::samePath(own.is_null() ? Json::array() : own, askedPath_))
    throw FormatError(QStringLiteral("Prepared Sales does not match its selection"));
  // A searched or longer page must not enter the prepared nodes, which stand for the plain page.
  if (askedQuery_.isEmpty() && askedLimit_ == 3) {
    // Without a navigation list the earlier nodes stay, so places prepared by a former reply can
    // still open from memory.
    if (const Json& nav = member(reply, "navigation"); nav.is_array()) {
      // The reply itself goes in first, so a later return to this place can be answered from here:
      // a reply with 4 navigation entries gives 5 nodes. It is copied now because show() below
      // takes the original away.
      std::vector<Json> nodes{reply};
      for (const Json& entry : nav) nodes.push_back(entry);
      prepared_ = std::move(nodes);
    }
    // Judged at the root only, so walking deeper keeps the answer. Countries that cannot be opened
    // do not count: one that opens beside one that does not still makes a single country.
    if (askedPath_.empty()) {
      int countries = 0;
      for (const Json& place : listOf(reply, "places"))
        if (geographyText(place, "level") == u"country" && isTrue(place, "can_open")) ++countries;
      singleCountry_ = countries == 1;
    }
  }
  show(std::move(reply));
  return true;
}

// While a read runs the map takes no taps; a reply or a failure hands them back.
void FinalSalesGeographyState::statusSettled() {
  map_->setTouchable(!reading());
  // Rebuilt after a failure too, as the rows kept during the read and the status properties must
  // then agree with the outcome.
  build();
}

void FinalSalesGeographyState::show(Json reply) {
  reply_ = std::move(reply);
  // Tells build() that the map needs a new scene.
  ++shownVersion_;
  const Json& tabs = listOf(*reply_, "tabs");
  // The chosen tab survives a new reply that still has it. Otherwise the first tab is taken, or an
  // empty id when there are no tabs.
  if (std::none_of(tabs.begin(), tabs.end(), [&](const Json& t) { return geographyText(t, "id") == tab_; }))
    tab_ = tabs.empty() ? QString() : geographyText(tabs[0], "id");
}

void FinalSalesGeographyState::navigate(const QVariantList& path) { navigate(pathOf(path)); }

// Starts afresh at a place: no reply, no search, 3 rows, the "places" tab. Anything but a list
// means the root.
void FinalSalesGeographyState::navigate(const Json& path) {
  // Cancels a search still waiting, which would otherwise start a second read after the move.
  ++debounce_;
  // Copied before the reset below, because callers such as openCrumb() pass a reference into
  // reply_. The argument must not be used after that reset.
  path_ = path.is_array() ? path : Json::array();
  reply_.reset();
  ++shownVersion_;
  search_.clear();
  limit_ = 3;
  tab_ = QStringLiteral("places");
  emit scrollToTop();
  // Comes last because fetch() takes its path, limit and search from the fields set above.
  read();
}

// The parent is the last crumb but one: with World, India, Kerala it opens India. Before a reply
// is there, or with fewer than two crumbs, the last part of the path is dropped instead. Unlike
// openCrumb(), this works during a read.
bool FinalSalesGeographyState::back() {
  if (!path_.empty()) {
    const Json& crumbs = reply_ ? listOf(*reply_, "breadcrumbs") : listOf(Json(), "");
    if (crumbs.size() >= 2) {
      navigate(member(crumbs[crumbs.size() - 2], "path"));
    } else {
      Json up = path_;
      // The path is not empty here, so there is a last part to remove.
      up.erase(up.size() - 1);
      navigate(up);
    }
    return true;
  }
  return false;
}

void FinalSalesGeographyState::setSearch(const QString& value) {
  if (value == search_) return;
  search_ = value;
  const quint64 generation = ++debounce_;
  // An opened-up list belongs to the former search text, so a new text starts at 3 rows again.
  limit_ = 3;
  awaitRead();
  buildSearching();
  launchAndLog(debounced(generation), QStringLiteral("[SALES BY PLACE] "));
}

// Waits, then reads only if no newer keystroke or move came in between. With keys at 0, 100 and
// 200 ms, the waits ending at 300 and 400 ms find a newer generation and stop, and the third reads
// at 500 ms.
QCoro::Task<void> FinalSalesGeographyState::debounced(quint64 generation) {
  QPointer<FinalSalesGeographyState> self(this);
  co_await Clock::instance().sleep(std::chrono::milliseconds(300));
  // The pointer is tested first: the object may have gone during the wait, and the other two tests
  // read its members.
  if (!self || !isShown() || generation != debounce_) co_return;
  read();
}

// Needs no read, since the reply holds the sections of its tabs. During a read over a shown reply
// the pill moves at once, and the rows follow when the read settles.
void FinalSalesGeographyState::setTab(const QString& id) {
  if (id == tab_) return;
  tab_ = id;
  build();
}

// Ignored during a read, as the crumbs may then belong to a place about to be replaced. A crumb
// without a path list does nothing.
void FinalSalesGeographyState::openCrumb(int index) {
  if (reading() || !reply_) return;
  const Json& crumbs = listOf(*reply_, "breadcrumbs");
  if (index < 0 || index >= int(crumbs.size())) return;
  if (const Json& p = member(crumbs[size_t(index)], "path"); p.is_array()) navigate(p);
}

// Gives an empty object when there is no reply or no such tab, so callers find no sections.
// Otherwise it refers into reply_ and is valid until that changes.
const Json& FinalSalesGeographyState::shownTab() const {
  static const Json none = Json::object();
  if (!reply_) return none;
  for (const Json& t : listOf(*reply_, "tabs"))
    if (geographyText(t, "id") == tab_) return t;
  return none;
}

// A place opens in this same state; another row opens the drill screen through the services.
void FinalSalesGeographyState::openLine(int index) {
  const auto& list = lines_->rows();
  if (reading() || failed() || index < 0 || index >= int(list.size())) return;
  const SalesPlaceLine& line = list[size_t(index)];
  if (line.type != SalesPlaceLine::Row || !line.canOpen) return;
  // The indexes are used without a range test. They rely on the guard above: outside a read the
  // lines were built from this same tab.
  const Json& row = listOf(listOf(shownTab(), "sections")[size_t(line.section)], "rows")[size_t(line.row)];
  // A place row without a path stops here and does not fall through to the drill screen.
  if (const Json& p = member(row, "path"); geographyText(row, "kind") == u"place" || p.is_array()) {
    if (p.is_array()) navigate(p);
    return;
  }
  if (!services_.open) return;
  // The selection travels as JSON text and names the place and period in view, so the drill covers
  // the same scope as the row.
  QVariantMap props{{QStringLiteral("selection"), json::toQString(selection().dump())},
                    {QStringLiteral("kind"), geographyText(row, "kind")},
                    {QStringLiteral("drillKey"), geographyText(row, "key")},
                    {QStringLiteral("companyName"), companyName_}};
  if (route_) props.insert(QStringLiteral("call"), QVariant::fromValue(route_));
  services_.open(ScreenIds::salesDrill, props);
}

// Works from the line alone: customerLink already implies a ledger guid. The period in view goes
// along.
void FinalSalesGeographyState::openCustomer(int index) {
  const auto& list = lines_->rows();
  if (reading() || failed() || index < 0 || index >= int(list.size())) return;
  const SalesPlaceLine& line = list[size_t(index)];
  if (line.type != SalesPlaceLine::Row || !line.customerLink) return;
  services_.openCustomer(companyName_, line.label, companyGuid_, line.ledgerGuid, from_, to_);
}

// Asks for as many rows as the section says it matched: 12 matches give a limit of 12, and at
// least 1 is asked. There is one limit for the whole read, so the other sections of the reply are
// asked with it too.
void FinalSalesGeographyState::viewAll(int section) {
  const Json& sections = listOf(shownTab(), "sections");
  if (reading() || section < 0 || section >= int(sections.size())) return;
  const Json& sec = sections[size_t(section)];
  const std::optional<double> n = figure(sec, "matched_count");
  limit_ = std::max(1, n ? int(std::llround(*n)) : int(listOf(sec, "rows").size()));
  read();
}

// Back at 3 rows with no search, fetch() can answer from a prepared node without a call to the
// api.
void FinalSalesGeographyState::showTop() {
  if (reading()) return;
  limit_ = 3;
  read();
}

void FinalSalesGeographyState::toggleMap() {
  mapShown_ = !mapShown_;
  notify();
}

// A selection with either end unreadable is ignored and the present period stays.
void FinalSalesGeographyState::applyDates(const QVariantMap& sel) {
  const QString from = geographyYmdOf(sel.value(QStringLiteral("fromYmd"), sel.value(QStringLiteral("from"))));
  const QString to = geographyYmdOf(sel.value(QStringLiteral("toYmd"), sel.value(QStringLiteral("to"))));
  if (from.isEmpty() || to.isEmpty()) return;
  // The same period under another label needs no read; only the selection kept for the period bar
  // changes.
  if (from == from_ && to == to_) {
    dates_ = sel;
    notify();
    return;
  }
  from_ = from;
  to_ = to;
  // The nodes and the handed-in read belong to the old period and would fail matchesScope(). They
  // go before navigate(), so that fetch() cannot pick them up.
  prepared_.clear();
  preparedRead_.reset();
  singleCountry_ = false;
  navigate(Json::array());
  dates_ = sel;
  notify();
}

FinalDateSelection FinalSalesGeographyState::dates() const {
  if (!dates_.isEmpty()) return finalSelectionFromMap(dates_);
  FinalDateSelection s;
  s.fromYmd = from_;
  s.toYmd = to_;
  return s;
}

// Both limits are exclusive: 360 wide at a text scale of 1.3 is not narrow, while 359 wide or a
// scale of 1.31 is.
bool FinalSalesGeographyState::rowNarrow(double screenWidth, double textScale) const {
  return screenWidth < 360 || textScale > 1.3;
}

// Falls back to the reply when the country's node is not prepared, and also during a search or on
// a longer page, where preparedNode() gives none. The pointer leads into reply_ or prepared_, so
// it must not be kept across a read.
const Json* FinalSalesGeographyState::displayReply() const {
  if (!reply_) return nullptr;
  if (path_.empty() && singleCountry_) {
    for (const Json& place : listOf(*reply_, "places"))
      if (geographyText(place, "level") == u"country" && isTrue(place, "can_open")) {
        if (const Json* node = preparedNode(member(place, "path"))) return node;
        break;
      }
  }
  return &*reply_;
}

// Refills the models from reply_ and tab_. Without a reply the pills, crumbs and rows become
// empty.
void FinalSalesGeographyState::build() {
  // Copied before setRows() replaces them, so that tabsChanged goes out only when the tabs differ.
  const std::vector<SalesTab> pillsBefore = pills_->rows();
  std::vector<SalesTab> pills;
  if (reply_)
    for (const Json& t : listOf(*reply_, "tabs"))
      pills.push_back({geographyText(t, "id"), geographyText(t, "label"), sales_places::pillCount(t), geographyText(t, "id") == tab_});
  pills_->setRows(std::move(pills));
  std::vector<SalesPlaceCrumb> crumbs;
  if (reply_) {
    const Json& list = listOf(*reply_, "breadcrumbs");
    for (std::size_t i = 0; i < list.size(); ++i) crumbs.push_back({geographyText(list[i], "key"), geographyText(list[i], "label"), i + 1 == list.size()});
  }
  crumbs_->setRows(std::move(crumbs));
  if (pills_->rows() != pillsBefore) emit tabsChanged();
  // While a search or a page of the place shown reads, its rows stay (dimmed) and the reply updates them by key.
  if (!reading() || !reply_) lines_->setRows(!reply_ || unavailable() ? std::vector<SalesPlaceLine>() : sales_places::lines(shownTab()));
  // The version test keeps a mere change of tab, which also builds, from resetting the map. With
  // no reply or an unavailable one the map keeps its last scene.
  if (const Json* shown = displayReply(); shown && !unavailable() && mapVersion_ != shownVersion_) {
    mapVersion_ = shownVersion_;
    map_->setScene(member(*shown, "node"), listOf(*shown, "places"), listOf(*shown, "breadcrumbs"), !singleCountry_);
  }
  notify();
}

// A keystroke: the place, its crumbs, tabs, map and rows stay (the rows dimmed) while the read waits.
void FinalSalesGeographyState::buildSearching() {
  map_->setTouchable(false);
  // The other two signals are left out because neither the frame nor the reply has changed; the
  // models are not touched either.
  emit readChanged();
}

void FinalSalesGeographyState::notify() {
  emit frameChanged();
  emit readChanged();
  emit replyChanged();
}

// An answer that was accepted but says it has no figures, as opposed to failed(), where the read
// itself did not succeed.
bool FinalSalesGeographyState::unavailable() const { return reply_ && geographyText(*reply_, "state") == u"unavailable"; }

QString FinalSalesGeographyState::unavailableText() const {
  const QString reason = reply_ ? geographyText(*reply_, "reason") : QString();
  return reason.isEmpty() ? QStringLiteral("Sales by place is unavailable for this selection.") : reason;
}

QString FinalSalesGeographyState::nodeLabel() const { return reply_ ? geographyText(member(*reply_, "node"), "label") : QString(); }

// Left empty when it would only repeat the name: a node labelled "World" at level "world" shows
// the name alone.
QString FinalSalesGeographyState::nodeLevel() const {
  if (!reply_) return {};
  const QString level = sales_places::levelText(member(*reply_, "node"));
  return level.compare(nodeLabel(), Qt::CaseInsensitive) == 0 ? QString() : level;
}

// A node without an amount shows as zero, while no reply at all gives an empty text.
QString FinalSalesGeographyState::amountCompact() const {
  return reply_ ? sales_views::compact(figure(member(*reply_, "node"), "amount").value_or(0)) : QString();
}

QString FinalSalesGeographyState::amountExact() const {
  return reply_ ? sales_views::exact(figure(member(*reply_, "node"), "amount").value_or(0)) : QString();
}

// The node's own basis goes before the one given for the whole reply.
QString FinalSalesGeographyState::basis() const {
  if (!reply_) return {};
  const QString own = geographyText(member(*reply_, "node"), "basis");
  return own.isEmpty() ? geographyText(*reply_, "basis") : own;
}

QString FinalSalesGeographyState::billsLine() const {
  return reply_ ? OnbFmt::count(figure(member(*reply_, "node"), "bills").value_or(0)) + QStringLiteral(" vouchers") : QString();
}

QString FinalSalesGeographyState::summaryLine() const {
  if (!reply_) return {};
  const Json& node = member(*reply_, "node");
  return nodeLabel() + QStringLiteral(" · ") + sales_views::compact(figure(node, "amount").value_or(0)) + QStringLiteral(" · ") +
         OnbFmt::count(figure(node, "bills").value_or(0)) + QStringLiteral(" vouchers. Tap a place to see its places, customers and items.");
}

QString FinalSalesGeographyState::nodeReason() const { return reply_ ? geographyText(member(*reply_, "node"), "reason") : QString(); }
QStringList FinalSalesGeographyState::nodeCaveats() const { return reply_ ? sales_views::caveats(member(*reply_, "node")) : QStringList(); }
QStringList FinalSalesGeographyState::replyCaveats() const { return reply_ ? sales_views::caveats(*reply_) : QStringList(); }
QStringList FinalSalesGeographyState::nodeInformation() const {
  return reply_ ? sales_views::information(member(*reply_, "node")) : QStringList();
}

// Ids and labels both come from the pills in the same order, so one index fits both lists.
QStringList FinalSalesGeographyState::tabIds() const {
  QStringList out;
  for (const SalesTab& t : pills_->rows()) out << t.id;
  return out;
}

QStringList FinalSalesGeographyState::tabLabels() const {
  QStringList out;
  for (const SalesTab& t : pills_->rows()) out << t.label;
  return out;
}
