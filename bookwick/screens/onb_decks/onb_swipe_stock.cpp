/*
 * Keeps the state of a swipe card showing one company's stock: a headline value, item rows and
 * godown rows. After start(), open() fixes the dates, reload() records which halves to ask for,
 * fetch() reads them together, and acceptOwnedReply() checks them against the company and end date
 * before storing them in `a_`. Further pages run through loadMore(), fetchSection() and
 * acceptSectionReply(), which add rows to those held. refresh() rebuilds captions, notes, chips
 * and list models from `a_`, with or without an answer. The repository, database and company must
 * be set before start(), and `selection_` must exist before any page is asked.
 */
#include "screens/onb_decks/onb_swipe_stock.h"

#include "core/async.h"
#include "core/clock.h"
#include "core/errors.h"
#include "core/reply_check.h"
#include "kits/base/dialog_host.h"
#include "kits/base/modal_await.h"
#include "kits/report/onb_fmt.h"
#include "kits/report/onb_period.h"
#include "kits/report/onb_preload.h"
#include "kits/report/onb_remote_db.h"
#include "kits/report/onb_sales_repository.h"

#include <QRegularExpression>
#include <QUrl>
#include <cmath>
#include <nlohmann/json.hpp>

namespace {

const QString kStockLog = QStringLiteral("[OnbStockSwipe]");
// Stands wherever a figure is missing, so that a gap does not read as zero.
const QString kDash = QStringLiteral("\u2014");
const QString kMismatch = QStringLiteral("Stock answer does not match the selection");

QDate stockYmdDate(const QString& ymd) { return QDate::fromString(ymd, QStringLiteral("yyyyMMdd")); }

using json::member;
// Lets nested lookups be chained without checks, since a missing or wrongly typed member reads as
// an empty object. The fallback is static because a reference is returned; a local object would be
// gone before the caller read it.
const Json& objectOr(const Json& o, const char* key) {
  static const Json empty = Json::object();
  const Json& m = member(o, key);
  return m.is_object() ? m : empty;
}
// Cuts toward zero, so 2.9 gives 2. A missing or non-numeric member gives 0, which the note
// builders take as nothing to report.
qint64 countOf(const Json& o, const char* key) {
  const Json& m = member(o, key);
  return m.is_number() ? qint64(m.get<double>()) : 0;
}
// Keeps a missing number apart from 0, so that callers can show a dash or leave a phrase out.
std::optional<double> numberOf(const Json& o, const char* key) {
  const Json& m = member(o, key);
  return m.is_number() ? std::optional<double>(m.get<double>()) : std::nullopt;
}
// A number in the field is not turned into text. An empty string still counts as a value, so a
// fallback given through value_or() does not replace it.
std::optional<QString> textOf(const Json& o, const char* key) {
  const Json& m = member(o, key);
  return m.is_string() ? std::optional<QString>(QString::fromStdString(m.get<std::string>())) : std::nullopt;
}
// Takes only a JSON true; 1 or "true" reads as false.
bool truthOf(const Json& o, const char* key) {
  const Json& m = member(o, key);
  return m.is_boolean() && m.get<bool>();
}

// The answer's rows, each an object; anything else fails the load that brought it.
std::vector<Json> rowsOf(const Json& answer) {
  // A null `rows` gives an empty list, while a wrong shape throws. The callers run this before
  // they store anything, so one bad row leaves the held rows as they were.
  std::vector<Json> out;
  const Json& rows = member(answer, "rows");
  if (rows.is_null()) return out;
  if (!rows.is_array()) throw FormatError(QStringLiteral("Stock answer rows are not a list"));
  for (const Json& r : rows) {
    if (!r.is_object()) throw FormatError(QStringLiteral("Stock answer row is not an object"));
    out.push_back(r);
  }
  return out;
}

QString exactOf(const Json& row, const char* key) {
  const Json& e = objectOr(row, "exact_decimal");
  return onbStockExact(member(e, key));
}

// Indian grouping of whole digits: the last three, then twos.
QString grouped(const QString& digits) {
  // Takes bare digits, without sign or point. For 12345678, `out` starts as 678 and grows to
  // 45,678 and then 23,45,678, leaving 1 in `head`: 1,23,45,678. The loop stops with one or two
  // digits left, so the result never starts with a comma.
  if (digits.size() <= 3) return digits;
  QString head = digits.left(digits.size() - 3);
  QString out = digits.right(3);
  while (head.size() > 2) {
    out.prepend(head.right(2) + u',');
    head.chop(2);
  }
  return head + u',' + out;
}

}  // namespace

QString onbStockQty(const std::optional<QString>& value) {
  if (!value) return kDash;
  static const QRegularExpression shape(QStringLiteral("^(-?)(\\d+)(?:\\.(\\d+))?$"));
  const QRegularExpressionMatch m = shape.match(*value);
  // Text of another shape, such as 1e5, +3 or .5, is shown just as it came.
  if (!m.hasMatch()) return *value;
  const bool negative = !m.captured(1).isEmpty();
  const QString whole = m.captured(2), decimals = m.captured(3);
  // Thousandths, rounded half up on the fourth decimal, in whole-number arithmetic of their own digits.
  QString thousandths = whole + (decimals + QStringLiteral("000")).left(3);
  // Only the fourth decimal decides; later ones are ignored. The sign is held apart, so a negative
  // quantity rounds by its size: -1.0005 becomes -1.001.
  if (decimals.size() > 3 && decimals[3] >= u'5') {
    // Carries by hand through trailing nines. For 9.9996 the digits 9999 become 0000 and `k` ends
    // at -1.
    int k = int(thousandths.size()) - 1;
    while (k >= 0 && thousandths[k] == u'9') thousandths[k--] = u'0';
    // Each digit was a nine, so the number grows by one place: 0000 becomes 10000, which reads as
    // 10.
    if (k < 0) thousandths.prepend(u'1');
    else thousandths[k] = QChar(thousandths[k].unicode() + 1);
  }
  while (thousandths.size() > 4 && thousandths[0] == u'0') thousandths.remove(0, 1);
  static const QRegularExpression nonZero(QStringLiteral("[1-9]"));
  const bool zero = !thousandths.contains(nonZero);
  const bool anyDigit = (whole + decimals).contains(nonZero);
  // A quantity that is not zero must not be shown as 0 merely because it rounds there. It keeps
  // its own decimals, less the zeros at the ends: -0.00040 gives -0.0004.
  if (zero && anyDigit) {
    QString d = decimals;
    while (d.endsWith(u'0')) d.chop(1);
    QString w = whole;
    while (w.size() > 1 && w[0] == u'0') w.remove(0, 1);
    return (negative ? QStringLiteral("-") : QString()) + w + (d.isEmpty() ? QString() : u'.' + d);
  }
  // The last three digits are the decimals and the rest the whole part, so 1500 splits into 1 and
  // 500 and ends as 1.5.
  const QString padded = thousandths.rightJustified(4, u'0');
  QString intPart = padded.left(padded.size() - 3);
  QString frac = padded.right(3);
  while (intPart.size() > 1 && intPart[0] == u'0') intPart.remove(0, 1);
  while (frac.endsWith(u'0')) frac.chop(1);
  const QString text = grouped(intPart) + (frac.isEmpty() ? QString() : u'.' + frac);
  // The sign is dropped for a true zero, so -0.000 reads as 0.
  return (negative && !zero ? QStringLiteral("-") : QString()) + text;
}

// The band is tested first, so it wins over a day count sent beside it. Days are rounded down so
// that the text does not promise a day the stock will not last: 2.9 gives 2 days, 1.5 gives 1 day
// and 0.9 less than a day.
QString onbStockCoverText(const Json& cover) {
  if (textOf(cover, "band") == QStringLiteral("over a year")) return QStringLiteral("Enough for more than a year");
  const std::optional<double> days = numberOf(cover, "days");
  // Without a usable day count the answer's own label completes the sentence.
  if (!days || std::isnan(*days)) return QStringLiteral("Enough for ") + textOf(cover, "label").value_or(QString());
  if (*days < 1) return QStringLiteral("Enough for less than a day");
  const double whole = std::floor(*days);
  return QStringLiteral("Enough for ") + OnbFmt::count(whole) + (whole == 1 ? QStringLiteral(" day") : QStringLiteral(" days"));
}

// The number is used when there is one, and the exact text is parsed only in its place. If neither
// gives a value the result is a dash.
QString onbStockCompact(const Json& number, const Json& exact) {
  std::optional<double> v;
  if (number.is_number()) v = number.get<double>();
  else if (exact.is_string()) {
    bool ok = false;
    const double d = QString::fromStdString(exact.get<std::string>()).toDouble(&ok);
    if (ok && std::isfinite(d)) v = d;
  }
  if (!v) return kDash;
  // The formatter is given the size alone and the sign is put in front of its result.
  if (*v < 0) return u'-' + OnbFmt::compact(std::abs(*v));
  return OnbFmt::compact(*v);
}

// Any value that is neither text nor a number, null included, becomes a dash before the money
// formatter sees it.
QString onbStockExact(const Json& exact) {
  if (!exact.is_string() && !exact.is_number()) return kDash;
  return OnbFmt::moneyText(exact, true);
}

// Picks the range for all reads: it ends at the ceiling date and starts with that date's financial
// year, or with the books if they begin later within it. With a year from 20240401 and an end of
// 20241015, books from 20240701 start the range there, while books from 20230401 leave it at
// 20240401.
FinalDateSelection onbStockSelection(const QDate& today, const std::optional<QString>& booksEnd,
                                     const std::optional<QString>& booksFrom) {
  static const QRegularExpression eight(QStringLiteral("^\\d{8}$"));
  // Text that is not eight digits is treated as no date at all. The comparisons below rely on
  // this, because only strings of equal width in yyyymmdd form sort as dates do.
  const auto dated = [](const std::optional<QString>& t) {
    return t && eight.match(*t).hasMatch() ? t : std::nullopt;
  };
  const QString end = finalBookDateCeiling(today, dated(booksEnd));
  // The year is taken from the end date, not from today, so books that stop in an earlier year get
  // that year's start.
  const OnbPeriod fy = OnbPeriod::build(OnbPeriodKind::thisFy, stockYmdDate(end));
  const std::optional<QString> from = dated(booksFrom);
  FinalDateSelection s;
  s.fromYmd = from && *from > fy.from && *from <= end ? *from : fy.from;
  s.toYmd = end;
  s.label = QStringLiteral("Custom range");
  s.key = QStringLiteral("custom");
  return s;
}

// `c` counts calculated values and `r` reported ones. With `r` at 0 the sentence speaks of one or
// all; otherwise each count picks its own verb, so 3 and 1 give "values are" and then "the other 1
// is". The caller asks only when `c` is above zero.
QString onbStockValueSource(qint64 c, qint64 r) {
  const QString cc = OnbFmt::count(double(c)), rc = OnbFmt::count(double(r));
  if (r == 0 && c == 1)
    return QStringLiteral("This item value is worked out by Velmora from the entries, not read from Tally's closing.");
  if (r == 0)
    return QStringLiteral("All ") + cc +
           QStringLiteral(" item values are worked out by Velmora from the entries, not read from Tally's closing.");
  return cc + QStringLiteral(" item ") + (c == 1 ? QStringLiteral("value is") : QStringLiteral("values are")) +
         QStringLiteral(" worked out by Velmora from the entries; the other ") + rc + u' ' +
         (r == 1 ? QStringLiteral("is") : QStringLiteral("are")) + QStringLiteral(" Tally's own closing ") +
         (r == 1 ? QStringLiteral("value") : QStringLiteral("values")) + u'.';
}

QString onbStockNegativeLine(qint64 count) {
  if (count == 1) return QStringLiteral("1 item is valued below zero; its value is taken off the total.");
  return OnbFmt::count(double(count)) + QStringLiteral(" items are valued below zero; their value is taken off the total.");
}

// What has been read so far. `itemRows` and `godownRows` gather the rows of each page since the
// last full read, while `items` and `godowns` hold just the newest page's answer, which carries
// the next offset.
struct OnbStockSwipeState::Answers {
  std::optional<Json> items;
  std::vector<Json> itemRows;
  // The drawn form of `itemRows`' first rows, made once each: a page loaded later adds only its own.
  std::vector<OnbStockItemRow> itemViews;
  // The list model holds exactly `itemViews` (false once they are made afresh).
  bool modelHoldsViews = false;
  std::optional<Json> godowns;
  std::vector<Json> godownRows;
};

namespace {
// Rows are identified by their `key`, so each row type used here needs that field. The state is
// passed as parent.
template <typename Row>
KeyedListModel<Row>* model(QObject* parent, typename KeyedListModel<Row>::Roles roles) {
  return new KeyedListModel<Row>(std::move(roles), [](const Row& r) { return r.key; }, parent);
}
}  // namespace

OnbStockSwipeState::OnbStockSwipeState(QObject* parent)
    : ScreenState(parent),
      a_(std::make_unique<Answers>()),
      notes_(model<OnbStockNote>(this, {{"rowKey", &OnbStockNote::key},
                                        {"kind", &OnbStockNote::kind},
                                        {"label", &OnbStockNote::label},
                                        {"compact", &OnbStockNote::compact},
                                        {"exact", &OnbStockNote::exact}})),
      sortChips_(model<OnbStockChip>(this, {{"chipKey", &OnbStockChip::key},
                                            {"chipLabel", &OnbStockChip::label},
                                            {"chipSelected", &OnbStockChip::selected},
                                            {"chipArrow", &OnbStockChip::arrow}})),
      unitChips_(model<OnbStockChip>(this, {{"chipKey", &OnbStockChip::key},
                                            {"chipLabel", &OnbStockChip::label},
                                            {"chipSelected", &OnbStockChip::selected},
                                            {"chipArrow", &OnbStockChip::arrow}})),
      godownChips_(model<OnbStockChip>(this, {{"chipKey", &OnbStockChip::key},
                                              {"chipLabel", &OnbStockChip::label},
                                              {"chipSelected", &OnbStockChip::selected},
                                              {"chipArrow", &OnbStockChip::arrow}})),
      items_(model<OnbStockItemRow>(this, {{"rowKey", &OnbStockItemRow::key},
                                           {"name", &OnbStockItemRow::name},
                                           {"compact", &OnbStockItemRow::compact},
                                           {"qtyLine", &OnbStockItemRow::qtyLine},
                                           {"exact", &OnbStockItemRow::exact},
                                           {"valueNote", &OnbStockItemRow::valueNote},
                                           {"movementShown", &OnbStockItemRow::movementShown},
                                           {"inChip", &OnbStockItemRow::inChip},
                                           {"inSpoken", &OnbStockItemRow::inSpoken},
                                           {"outChip", &OnbStockItemRow::outChip},
                                           {"outSpoken", &OnbStockItemRow::outSpoken},
                                           {"coverShown", &OnbStockItemRow::coverShown},
                                           {"coverChip", &OnbStockItemRow::coverChip},
                                           {"coverLow", &OnbStockItemRow::coverLow},
                                           {"reasons", &OnbStockItemRow::reasons}})),
      godowns_(model<OnbStockGodownRow>(this, {{"rowKey", &OnbStockGodownRow::key},
                                               {"name", &OnbStockGodownRow::name},
                                               {"compact", &OnbStockGodownRow::compact},
                                               {"detail", &OnbStockGodownRow::detail},
                                               {"exact", &OnbStockGodownRow::exact},
                                               {"bar", &OnbStockGodownRow::bar}})),
      unassigned_(model<OnbStockLine>(this, {{"rowKey", &OnbStockLine::key},
                                             {"line", &OnbStockLine::text},
                                             {"exact", &OnbStockLine::exact}})) {
  // Fills the captions, chips and dashes before any read, so that a view attached early finds
  // complete text. With no answer held, each lookup falls back to its built-in words.
  refresh();
}

// Defined here, not inline, because the unique_ptr to Answers needs the complete type to delete
// it.
OnbStockSwipeState::~OnbStockSwipeState() = default;

// Inputs are frozen once start() has run, because running reads have already taken the database
// and company.
void OnbStockSwipeState::setRepositoryObject(QObject* r) {
  if (started_) return;
  repository_ = r;
  // An object of another type, or null, leaves `db_` unchanged; start() may then still open the
  // company by its guid.
  if (auto* repo = qobject_cast<OnbSalesRepository*>(r)) db_ = repo->db();
  Q_EMIT inputsChanged();
}

// Unlike the other two setters this one sends no inputsChanged().
void OnbStockSwipeState::setDatabase(std::shared_ptr<OnbRemoteDb> db) {
  if (!started_) db_ = std::move(db);
}

// The guid goes into request bodies and preload keys and is compared with each answer, so it may
// not change while reads are under way.
void OnbStockSwipeState::setCompanyGuid(const QString& g) {
  if (started_ || g == companyGuid_) return;
  companyGuid_ = g;
  Q_EMIT inputsChanged();
}

bool OnbStockSwipeState::hasItemsAnswer() const { return a_->items.has_value(); }

// An answer already held wins over the status, so the card stays visible during a reload and after
// a failed read of the godowns alone. Failed appears only when no item answer is left, which
// statusSettled() brings about when the item read fails.
OnbStockSwipeState::Body OnbStockSwipeState::body() const {
  if (!db_) return Body::Message;
  if (hasItemsAnswer()) return Body::Shown;
  return status() == Status::Failed ? Body::Failed : Body::Skeleton;
}

// One godown would offer nothing to choose between, so the second view needs at least two. The
// count is that of the whole answer, not of the rows loaded.
bool OnbStockSwipeState::hasGodownChoice() const {
  return a_->godowns && countOf(*a_->godowns, "matching_rows") >= 2;
}

// Wording sent with the item answer takes precedence over the text built in here, which serves
// before an answer arrives and for keys it lacks.
QString OnbStockSwipeState::word(const char* key, const QString& fallback) const {
  if (!a_->items) return fallback;
  return textOf(objectOr(*a_->items, "presentation"), key).value_or(fallback);
}

void OnbStockSwipeState::start() {
  if (started_) return;
  started_ = true;
  // A host that gives no repository reads the company over the cloud.
  if (!db_ && !companyGuid_.isEmpty()) db_ = OnbRemoteDb::overCloud(companyGuid_);
  // With neither a database nor a company there is nothing to read. `started_` stays true, so
  // later setters are ignored and body() remains on the message.
  if (!db_) {
    Q_EMIT flagsChanged();
    return;
  }
  launchAndLog(open(), kStockLog);
}

// Every preload key of this card starts with this, so the guid keeps the answers of different
// companies apart.
QString OnbStockSwipeState::preloadPrefix(const QString& companyGuid) { return QStringLiteral("stock:") + companyGuid; }

QString OnbStockSwipeState::datingPreloadKey(const QString& companyGuid, const QString& method) {
  return preloadPrefix(companyGuid) + u':' + method;
}

// The whole request body is part of the key. A preloaded page is found only if it was asked with
// the same dates, sort, offset and page size.
QString OnbStockSwipeState::pagePreloadKey(const QString& companyGuid, const QString& method, const Json& body) {
  return preloadPrefix(companyGuid) + u':' + method + u':' + QString::fromStdString(body.dump());
}

namespace {
// A read held in the preload cache under `key`, or taken over from a hidden deck that started it.
QCoro::Task<std::optional<Json>> warmAnswer(std::shared_ptr<OnbRemoteDb> db, QString key, QString method, Json body) {
  // The loader holds its own copies of the database, method and body, because it is handed over to
  // the cache.
  auto loader = [db, method, body]() -> QCoro::Task<std::optional<Json>> {
    auto call = db->finalAnswer(method, body);
    co_return std::optional<Json>(co_await std::move(call));
  };
  auto kept = OnbPreload::once<Json>(std::move(key), std::move(loader));
  co_return co_await std::move(kept);
}
}  // namespace

// Finds the dates first, since both page requests need them, and only then starts the first read.
QCoro::Task<void> OnbStockSwipeState::open() {
  // The state can be destroyed while a call is awaited. The weak pointer lets the code find that
  // out, and the local copies of database and guid spare the calls from reading members.
  QPointer<OnbStockSwipeState> self(this);
  const auto db = db_;
  const QString guid = companyGuid_;
  const Json args{{"companyGuid", companyGuid_.toStdString()}};
  // Both dating calls at once; a failed one only leaves its date out.
  const auto ask = [db, guid](QString name, Json a) -> QCoro::Task<std::optional<Json>> {
    // The error is caught inside each call, so neither await below can throw and one failure does
    // not discard the other call's date.
    try {
      auto call = warmAnswer(db, datingPreloadKey(guid, name), name, std::move(a));
      co_return co_await std::move(call);
    } catch (const std::exception&) {
      co_return std::nullopt;
    }
  };
  auto endCall = ask(QStringLiteral("getPostingBooksEnd"), args);
  auto fromCall = ask(QStringLiteral("getFinalStockItemPresence"), args);
  const std::optional<Json> endReply = co_await std::move(endCall);
  const std::optional<Json> fromReply = co_await std::move(fromCall);
  // Must come before any member is touched after the awaits; otherwise the next line could write
  // into a destroyed state.
  if (!stillShown(QPointer<ScreenState>(self.data()))) co_return;
  selection_ = onbStockSelection(Clock::instance().indiaToday(), endReply ? textOf(*endReply, "booksEndDate") : std::nullopt,
                                 fromReply ? textOf(*fromReply, "books_from") : std::nullopt);
  // Comes last because itemBody() and godownBody() read through `selection_`.
  reload(true, true);
}

// Needs `selection_` to be set. Pages hold ten items, so the second one is normally asked with
// offset 10, but the offset used is the one the answer gives.
Json OnbStockSwipeState::itemBody(qint64 offset) const {
  Json b{{"companyGuid", companyGuid_.toStdString()},
         {"fromDate", selection_->fromYmd.toStdString()},
         {"toDate", selection_->toYmd.toStdString()},
         {"sort", sort_.toStdString()}};
  // The unit goes out only with the quantity sort. If none is chosen the field is absent, and
  // acceptOwnedReply() takes over the unit the answer names.
  if (sort_ == QStringLiteral("high_qty") && selectedUnit_) b["unit"] = selectedUnit_->toStdString();
  b["offset"] = offset;
  b["pageSize"] = 10;
  return b;
}

// Godowns are asked as on one day, so only the end of the selection is sent.
Json OnbStockSwipeState::godownBody(qint64 offset) const {
  return Json{{"companyGuid", companyGuid_.toStdString()},
              {"asOnDate", selection_->toYmd.toStdString()},
              {"order", order_.toStdString()},
              {"offset", offset},
              {"pageSize", 20}};
}

// The two flags are the only record of which halves a read covers. fetch() uses them to ask,
// acceptOwnedReply() to replace and statusSettled() to drop, so the other half stays untouched.
void OnbStockSwipeState::reload(bool items, bool godowns) {
  if (!canFetch()) return;
  askItems_ = items;
  askGodowns_ = godowns;
  launchAndLog(ScreenState::reload(), kStockLog);
}

namespace {
// The item answer as it came; the godown answer is the reply's `answer` object.
void checkScope(const Json& answer, const QString& company, const QString& toYmd) {
  // A field that is missing counts as a mismatch too, because an empty optional never equals a
  // string. This keeps an answer for another company or date off the card.
  if (textOf(answer, "company_guid") != company || textOf(answer, "to_date") != toYmd) throw FormatError(kMismatch);
}
Json godownAnswerOf(const Json& reply) {
  const Json& a = member(reply, "answer");
  if (!a.is_object()) throw FormatError(QStringLiteral("Stock godown reply has no answer"));
  return a;
}
}  // namespace

// Returns one object with an `items` and a `godowns` member, each present only if that half was
// asked for.
QCoro::Task<Json> OnbStockSwipeState::fetch() {
  const auto db = db_;
  const QString company = companyGuid_;
  // Copied before the first await, as are the database and company, so the rest of the read does
  // not depend on members that may change meanwhile.
  const bool items = askItems_, godowns = askGodowns_;
  // The preload cache serves just the first full read. A later reload or retry goes to the
  // database, or it would be given the same kept answer again.
  const bool warm = firstRead_ && items && godowns;
  firstRead_ = false;
  const auto ask = [db, company, warm](QString name, Json a, bool asked) -> QCoro::Task<std::optional<Json>> {
    if (!asked) co_return std::nullopt;
    if (warm) {
      // The name and body are copied, not moved: the key is built from them in the same call, and
      // C++ does not fix which argument is evaluated first.
      auto kept = warmAnswer(db, pagePreloadKey(company, name, a), name, a);
      co_return co_await std::move(kept);
    }
    auto call = db->finalAnswer(std::move(name), std::move(a));
    co_return co_await std::move(call);
  };
  auto itemCall = ask(QStringLiteral("getFinalStockItemPosition"), itemBody(0), items);
  auto godownCall = ask(QStringLiteral("getFinalStockMoneyGodowns"), godownBody(0), godowns);
  // Both went out together; wait for each (a failure of the first still lets the second end).
  std::optional<Json> itemAnswer;
  std::exception_ptr first;
  try {
    itemAnswer = co_await std::move(itemCall);
  } catch (...) {
    // Held back until the godown call has ended. If that call fails as well, its error leaves this
    // function at the next await and this one is dropped.
    first = std::current_exception();
  }
  std::optional<Json> godownReply = co_await std::move(godownCall);
  if (first) std::rethrow_exception(first);
  Json reply = Json::object();
  if (itemAnswer) reply["items"] = std::move(*itemAnswer);
  if (godownReply) reply["godowns"] = std::move(*godownReply);
  co_return reply;
}

// Works in two steps: everything is checked and unpacked into locals, then stored. A throw in the
// first step leaves `a_` as it was, with no half-replaced answer.
bool OnbStockSwipeState::acceptOwnedReply(Json& reply) {
  const QString company = companyGuid_, to = selection_->toYmd;
  std::optional<Json> itemAnswer, godownAnswer;
  std::vector<Json> itemRows, godownRows;
  if (const auto it = reply.find("items"); it != reply.end()) {
    checkScope(*it, company, to);
    itemRows = rowsOf(*it);
    // The move comes after rowsOf(), which copies the rows out of the same object.
    itemAnswer = std::move(*it);
  }
  if (const auto it = reply.find("godowns"); it != reply.end()) {
    godownAnswer = godownAnswerOf(*it);
    checkScope(*godownAnswer, company, to);
    godownRows = rowsOf(*godownAnswer);
  }
  if (askItems_) {
    const Json& reg = itemAnswer ? objectOr(*itemAnswer, "register") : Json::object();
    // Adopts the unit the answer was made for, so that the selected chip and the next page's
    // request agree with the rows shown. If the answer names none, the earlier choice stands.
    if (const auto unit = textOf(reg, "selected_unit")) selectedUnit_ = *unit;
    a_->items = std::move(itemAnswer);
    a_->itemRows = std::move(itemRows);
    // The views match the rows by position, so new rows make all of them stale, and the model must
    // then be filled afresh.
    a_->itemViews.clear();
    a_->modelHoldsViews = false;
  }
  if (askGodowns_) {
    a_->godowns = std::move(godownAnswer);
    a_->godownRows = std::move(godownRows);
  }
  // The new answer may leave fewer than two godowns, and the view must not stay on a list that can
  // no longer be chosen.
  if (!hasGodownChoice()) view_ = View::Items;
  // The body follows the answers; a read that ends here always lets a further page be asked.
  return true;
}

// A failed read drops the parts it asked for.
void OnbStockSwipeState::statusSettled() {
  if (status() == Status::Failed) {
    // A failed change of godown order clears only the godowns, so the items remain on the card.
    if (askItems_) {
      a_->items.reset();
      a_->itemRows.clear();
      a_->itemViews.clear();
      a_->modelHoldsViews = false;
    }
    if (askGodowns_) {
      a_->godowns.reset();
      a_->godownRows.clear();
      view_ = View::Items;
    }
  }
  // While a read is running the models are left alone and the old rows stay visible; the flags are
  // announced in either case.
  if (status() != Status::Loading) refresh();
  Q_EMIT flagsChanged();
}

// Does nothing without a database or dates, while a page is already loading, or when the answer
// gives no next offset.
void OnbStockSwipeState::loadMore() {
  if (!db_ || more_->loading() || !selection_) return;
  const bool godownList = view_ == View::Godowns;
  std::optional<qint64> next;
  if (godownList) {
    // The godown answer has its paging fields at the top level, while the item answer keeps them
    // in a `page` object.
    if (a_->godowns && truthOf(*a_->godowns, "has_more")) next = json::asInteger(member(*a_->godowns, "next_offset"));
  } else if (a_->items) {
    next = json::asInteger(member(objectOr(*a_->items, "page"), "next_offset"));
  }
  if (!next) return;
  // Remembered because the reply comes later, when the user may have switched views; the rows must
  // join the list they were asked for.
  moreGodowns_ = godownList;
  moreOffset_ = *next;
  launchAndLog(readSection(more_), kStockLog);
}

QCoro::Task<Json> OnbStockSwipeState::fetchSection(ScreenSection*) {
  const auto db = db_;
  auto call = db->finalAnswer(moreGodowns_ ? QStringLiteral("getFinalStockMoneyGodowns") : QStringLiteral("getFinalStockItemPosition"),
                              moreGodowns_ ? godownBody(moreOffset_) : itemBody(moreOffset_));
  co_return co_await std::move(call);
}

// The newest answer replaces the held one so that its next offset is used from here on, while its
// rows are added after those already held. With 10 items held and 10 more read, `itemRows` has 20
// and the 10 existing views stand.
bool OnbStockSwipeState::acceptSectionReply(ScreenSection*, Json& reply) {
  std::optional<Json> answer = moreGodowns_ ? godownAnswerOf(reply) : std::move(reply);
  checkScope(*answer, companyGuid_, selection_->toYmd);
  // Rows are copied out before the answer is moved into `a_`. A mismatch or bad row throws here,
  // with the held list still complete.
  std::vector<Json> rows = rowsOf(*answer);
  if (moreGodowns_) {
    a_->godowns = std::move(answer);
    a_->godownRows.insert(a_->godownRows.end(), rows.begin(), rows.end());
  } else {
    a_->items = std::move(answer);
    a_->itemRows.insert(a_->itemRows.end(), rows.begin(), rows.end());
  }
  return true;
}

// A failed page leaves the rows already loaded in place.
void OnbStockSwipeState::sectionSettled(ScreenSection* section) {
  if (section->status() != Status::Loading) refresh();
  Q_EMIT flagsChanged();
}

// Asks for both halves, since either may have been dropped by the failure.
void OnbStockSwipeState::retry() { reload(true, true); }

// Forgets the unit, so a return to the quantity sort starts from the one the answer selects.
// Refreshing before the reload moves the chip at once, without waiting for the reply.
void OnbStockSwipeState::setSort(const QString& key) {
  if (key == sort_) return;
  sort_ = key;
  selectedUnit_.reset();
  refresh();
  reload(true, false);
}

// Keeps the sort and asks for the items alone, from the first page.
void OnbStockSwipeState::setUnit(const QString& unit) {
  if (selectedUnit_ && *selectedUnit_ == unit) return;
  selectedUnit_ = unit;
  refresh();
  reload(true, false);
}

// Changes the godown list only, so the items are neither read again nor cleared.
void OnbStockSwipeState::setOrder(const QString& order) {
  if (order == order_) return;
  order_ = order;
  refresh();
  reload(false, true);
}

// Any number other than the godown view's leads to the items, as does asking for godowns when
// there is no choice. Both lists are already held, so no read is needed.
void OnbStockSwipeState::setView(int view) {
  const View v = view == int(View::Godowns) && hasGodownChoice() ? View::Godowns : View::Items;
  if (v == view_) return;
  view_ = v;
  Q_EMIT flagsChanged();
}

// Returns to the item list and sorts it from the lowest value. If that sort is already set,
// setSort() returns at once and only the view changes.
void OnbStockSwipeState::negativeFirst() {
  view_ = View::Items;
  Q_EMIT flagsChanged();
  setSort(QStringLiteral("low_value"));
}

// The order of the titles here is the order shown, whatever the order in the answer. A topic
// without text is left out.
std::vector<std::pair<QString, QString>> OnbStockSwipeState::information() const {
  std::vector<std::pair<QString, QString>> out;
  if (!a_->items) return out;
  const Json& info = objectOr(*a_->items, "information");
  const std::pair<const char*, const char*> titles[] = {{"value", "Stock value"},
                                                        {"quantity", "Quantity in stock"},
                                                        {"in_out", "In and Out"},
                                                        {"enough_for", "Enough for"},
                                                        {"withheld", "When a figure is left out"}};
  for (const auto& [key, title] : titles)
    if (const auto text = textOf(info, key)) out.push_back({QString::fromLatin1(title), *text});
  return out;
}

void OnbStockSwipeState::showInformation() {
  DialogHost* host = dialogs();
  if (!host) return;
  QVariantList entries;
  for (const auto& [title, text] : information())
    entries.push_back(QVariantMap{{QStringLiteral("title"), title}, {QStringLiteral("text"), text}});
  ModalRequest request;
  request.view = QUrl(QStringLiteral("qrc:/Velmora/OnbDecks/OnbStockInformationSheet.qml"));
  request.properties = {{QStringLiteral("entries"), entries}};
  // The host and request are passed as arguments rather than captured. Arguments are copied into
  // the coroutine's own frame, while captures would vanish with the temporary lambda before the
  // sheet is closed.
  launchAndLog([](DialogHost* h, ModalRequest r) -> QCoro::Task<void> { co_await h->open(std::move(r)); }(host, std::move(request)),
               kStockLog);
}

// Rebuilds everything from the held answers, so it may be called at any time and as often as
// needed. The signals go out last, when all texts and models agree with each other.
void OnbStockSwipeState::refresh() {
  const Json none = Json::object();
  const Json& items = a_->items ? *a_->items : none;
  const Json& reg = objectOr(items, "register");
  const std::optional<double> godownCount = a_->godowns ? numberOf(*a_->godowns, "matching_rows") : std::nullopt;
  refreshTop(items, reg, godownCount);
  refreshNotes(reg);
  refreshControls(items, reg);
  refreshItems(items, reg);
  refreshGodowns(a_->godowns ? *a_->godowns : none, godownCount);
  Q_EMIT topChanged();
  Q_EMIT itemsChanged();
  Q_EMIT godownsChanged();
}

// A blank unit is a real choice in the list, so it gets a label of its own instead of an empty
// chip.
QString OnbStockSwipeState::unitLabel(const QString& u) const {
  return u.trimmed().isEmpty() ? word("no_unit_label", QStringLiteral("No unit")) : u;
}

void OnbStockSwipeState::refreshTop(const Json& items, const Json& reg, std::optional<double> godownCount) {
  const Json& exact = objectOr(reg, "exact_decimal");
  const qint64 negatives = countOf(reg, "negative_value_item_count");
  // The full total is used only if its exact text is there. Otherwise the subtotal of items with a
  // known cost is shown, and the title says so unless items below zero make it a net figure.
  const bool total = member(exact, "total_value").is_string();
  const char* figure = total ? "total_value" : "known_value_subtotal";
  heroAvailable_ = member(exact, figure).is_string();
  heroCompact_ = onbStockCompact(member(reg, figure), member(exact, figure));
  heroExact_ = onbStockExact(member(exact, figure));
  heroTitle_ = (negatives > 0 ? QStringLiteral("Stock \u00b7 ") + word("net_label", QStringLiteral("Net"))
                : total       ? QStringLiteral("Stock")
                              : QStringLiteral("Stock \u00b7 value with available cost"))
                   .toUpper();
  basisLine_ = QStringLiteral("Stock value as on ") + OnbFmt::date(textOf(items, "to_date"));
  const std::optional<double> itemCount = numberOf(reg, "total_item_count");
  itemsCount_ = itemCount ? OnbFmt::count(*itemCount) : kDash;
  godownsCount_ = godownCount ? OnbFmt::count(*godownCount) : kDash;

}

// Kind 0 is a plain sentence, 1 a figure with compact and exact forms, and 2 the offer to list the
// negative items first.
void OnbStockSwipeState::refreshNotes(const Json& reg) {
  const Json& exact = objectOr(reg, "exact_decimal");
  const qint64 negatives = countOf(reg, "negative_value_item_count");
  std::vector<OnbStockNote> notes;
  if (negatives > 0) {
    notes.push_back({QStringLiteral("onb-stock-split-held"), 1, word("held_label", QStringLiteral("Stock held")),
                     onbStockCompact(member(reg, "positive_value_total"), member(exact, "positive_value_total")),
                     onbStockExact(member(exact, "positive_value_total"))});
    notes.push_back({QStringLiteral("onb-stock-split-negative"), 1, word("negative_label", QStringLiteral("Below zero")),
                     onbStockCompact(member(reg, "negative_value_total"), member(exact, "negative_value_total")),
                     onbStockExact(member(exact, "negative_value_total"))});
    notes.push_back({QStringLiteral("onb-stock-negative-line"), 0, onbStockNegativeLine(negatives), {}, {}});
    // The offer is dropped once the list is already sorted from the lowest value.
    if (sort_ != QStringLiteral("low_value"))
      notes.push_back({QStringLiteral("onb-stock-negative-first"), 2,
                       word("negative_action", QStringLiteral("See these items first")), {}, {}});
  }
  // Only an explicit false raises this warning; a missing field does not.
  if (a_->items && member(reg, "identity_coverage_available") == Json(false))
    notes.push_back({QStringLiteral("onb-stock-unlinked"), 0,
                     word("unlinked_note", QStringLiteral("Some stock entries in the books are not linked to any item, so "
                                                          "this total may be incomplete.")),
                     {}, {}});
  if (const qint64 c = countOf(reg, "calculated_value_item_count"); c > 0)
    notes.push_back({QStringLiteral("onb-stock-value-source"), 0,
                     onbStockValueSource(c, countOf(reg, "reported_value_item_count")), {}, {}});
  if (const qint64 u = countOf(reg, "unvalued_item_count"); u > 0)
    notes.push_back({QStringLiteral("onb-stock-unvalued"), 0,
                     OnbFmt::count(double(u)) + u' ' +
                         word("unvalued_note", QStringLiteral("items have no cost in the books and are left out of this total.")),
                     {}, {}});
  notes_->setRows(notes);

}

// The sort, unit and godown order chips.
void OnbStockSwipeState::refreshControls(const Json& items, const Json& reg) {
  const Json& sortLabels = objectOr(objectOr(items, "presentation"), "sort_labels");
  // The two value sorts share one chip, so the lowest-first sort still marks Value as selected.
  const QString effective = sort_ == QStringLiteral("low_value") ? QStringLiteral("high_value") : sort_;
  std::vector<OnbStockChip> chips;
  const std::pair<const char*, const char*> sorts[] = {
      {"high_value", "Value"}, {"high_qty", "Stock"}, {"name_az", "Name"}, {"cover_asc", "Running out first"}};
  for (const auto& [key, fallback] : sorts) {
    const QString k = QString::fromLatin1(key);
    const bool selected = k == effective;
    // 0 means no arrow, 1 highest first and 2 lowest first; only the value chip has a direction.
    const int arrow = selected && k == QStringLiteral("high_value") ? (sort_ == QStringLiteral("low_value") ? 2 : 1) : 0;
    chips.push_back({k, textOf(sortLabels, key).value_or(QString::fromLatin1(fallback)), selected, arrow});
  }
  sortChips_->setRows(chips);
  std::vector<OnbStockChip> units;
  const Json& available = member(reg, "available_units");
  // Units are offered only under the quantity sort and only if there are at least two to choose
  // from.
  if (sort_ == QStringLiteral("high_qty") && available.is_array() && available.size() >= 2) {
    QStringList list;
    for (const Json& u : available) list << json::asString(u).value_or(json::textForm(u));
    // If the chosen unit is not in the list the first one is marked, so that one chip is always
    // selected.
    const QString picked = selectedUnit_ && list.contains(*selectedUnit_) ? *selectedUnit_ : list.first();
    for (const QString& u : list) units.push_back({u, unitLabel(u), u == picked, 0});
  }
  unitChips_->setRows(units);
  unitRowShown_ = !units.empty();
  godownChips_->setRows({{QStringLiteral("value"), QStringLiteral("Value"), order_ == QStringLiteral("value"),
                          order_ == QStringLiteral("value") ? 1 : 0},
                         {QStringLiteral("name"), QStringLiteral("Name"), order_ == QStringLiteral("name"), 0}});

}

// The item list: the views of rows already made stand, a further page adds its own.
void OnbStockSwipeState::refreshItems(const Json& items, const Json& reg) {
  const Json& page = objectOr(items, "page");
  // The sort named in the answer wins over the one just chosen. While a new sort is loading, the
  // caption therefore still describes the rows on screen.
  const QString sortKey = textOf(items, "sort").value_or(sort_);
  QString order = textOf(objectOr(objectOr(items, "presentation"), "order_lines"), sortKey.toUtf8().constData())
                      .value_or(QStringLiteral("Highest value first"));
  if (sortKey == QStringLiteral("high_qty"))
    if (const auto unit = textOf(reg, "selected_unit")) order += QStringLiteral(" \u00b7 ") + unitLabel(*unit) + QStringLiteral(" only");
  // Compares the rows loaded so far with all matches, for example 20 of 42 items after two full
  // pages.
  if (const std::optional<double> matched = numberOf(page, "matched_item_count"))
    order += QStringLiteral(" \u00b7 ") + OnbFmt::count(double(a_->itemRows.size())) + QStringLiteral(" of ") +
             OnbFmt::count(*matched) + (*matched == 1 ? QStringLiteral(" item") : QStringLiteral(" items"));
  itemsCaption_ = order;
  itemsEmpty_ = a_->itemRows.empty() ? word("empty", QStringLiteral("No stock is held on this date.")) : QString();
  // Judged by the first row alone: under this sort, a first row without cover is taken to mean
  // that no item is running out.
  nothingRunningOut_ = sortKey == QStringLiteral("cover_asc") && !a_->itemRows.empty() &&
                       !truthOf(objectOr(a_->itemRows.front(), "cover"), "available");
  itemsMore_ = truthOf(page, "has_more");
  itemsFooter_ = QStringLiteral("In and Out are for ") + OnbFmt::window(textOf(items, "from_date"), textOf(items, "to_date")) +
                 QStringLiteral(". ") +
                 word("in_out_note", QStringLiteral("In and Out include moves between godowns and stock adjustments.")) + u' ' +
                 word("cover_note", QStringLiteral("Enough for assumes the pace of this period continues and nothing new comes in."));
  // Rows before this index already have their views. With 10 views and 20 rows the loop makes only
  // entries 10 to 19.
  const std::size_t viewsBefore = a_->itemViews.size();
  for (std::size_t i = viewsBefore; i < a_->itemRows.size(); ++i) {
    const Json& r = a_->itemRows[i];
    OnbStockItemRow v;
    v.key = QStringLiteral("onb-stock-item-") + textOf(r, "item_guid").value_or(QString());
    v.name = textOf(r, "name").value_or(QString());
    const Json& ex = objectOr(r, "exact_decimal");
    v.compact = onbStockCompact(member(r, "value"), member(ex, "value"));
    const QString unit = textOf(r, "unit").value_or(QString()).trimmed();
    const QString suffix = unit.isEmpty() ? QString() : u' ' + unit;
    v.qtyLine = onbStockQty(textOf(ex, "raw_quantity")) + suffix + QStringLiteral(" in stock");
    v.exact = exactOf(r, "value");
    // The note takes the place of a missing value, so it is read only when there is no exact text.
    if (!member(ex, "value").is_string()) v.valueNote = textOf(r, "value_note").value_or(QString());
    const Json& movement = objectOr(r, "movement");
    const Json& cover = objectOr(r, "cover");
    v.movementShown = truthOf(movement, "available");
    if (v.movementShown) {
      v.inChip = QStringLiteral("In ") + onbStockQty(textOf(movement, "inward_quantity"));
      v.outChip = QStringLiteral("Out ") + onbStockQty(textOf(movement, "outward_quantity"));
      v.inSpoken = v.inChip + suffix;
      v.outSpoken = v.outChip + suffix;
    }
    v.coverShown = truthOf(cover, "available");
    if (v.coverShown) v.coverChip = onbStockCoverText(cover);
    // A low mark counts only together with a cover figure, so no warning appears without its chip.
    v.coverLow = truthOf(cover, "available") && truthOf(cover, "low");
    QStringList reasons;
    // A reason is given only for a figure that is left out, so a complete row has none.
    if (!v.movementShown)
      if (const auto t = textOf(movement, "reason")) reasons << *t;
    if (!v.coverShown)
      if (const auto t = textOf(cover, "reason")) reasons << *t;
    v.reasons = reasons.join(u'\n');
    a_->itemViews.push_back(std::move(v));
  }
  // Appending is right only if the model still holds exactly the earlier views. After a fresh read
  // the flag is false and the whole list is set, even if the row counts happen to match.
  if (a_->modelHoldsViews && std::size_t(items_->rowCount()) == viewsBefore)
    items_->appendRows({a_->itemViews.begin() + std::ptrdiff_t(viewsBefore), a_->itemViews.end()});
  else
    items_->setRows(a_->itemViews);
  a_->modelHoldsViews = true;

}

// Unlike the items, the godown rows are all rebuilt on each call.
void OnbStockSwipeState::refreshGodowns(const Json& godowns, std::optional<double> godownCount) {
  QString gOrder = order_ == QStringLiteral("name") ? QStringLiteral("Name A\u2013Z") : QStringLiteral("Highest value first");
  if (godownCount) gOrder += QStringLiteral(" \u00b7 ") + OnbFmt::count(*godownCount) + QStringLiteral(" godowns");
  godownsCaption_ = gOrder;
  godownsMore_ = truthOf(godowns, "has_more");
  std::vector<OnbStockGodownRow> grows;
  for (const Json& r : a_->godownRows) {
    OnbStockGodownRow v;
    v.key = QStringLiteral("onb-stock-godown-") + textOf(r, "godown_guid").value_or(QString());
    v.name = textOf(r, "name").value_or(QString());
    v.compact = onbStockCompact(member(r, "value"), member(objectOr(r, "exact_decimal"), "value"));
    v.exact = exactOf(r, "value");
    QStringList parts;
    if (const auto n = numberOf(r, "item_count"))
      parts << OnbFmt::count(*n) + (*n == 1 ? QStringLiteral(" item") : QStringLiteral(" items"));
    if (const auto pct = numberOf(r, "share_percent")) parts << OnbFmt::pct(*pct) + QStringLiteral(" of stock value");
    v.detail = parts.join(QStringLiteral(" \u00b7 "));
    // Held between 0 and 1 so that the bar cannot run past its track; without a fraction it keeps
    // its default.
    if (const auto f = numberOf(r, "rank_bar_fraction")) v.bar = std::clamp(*f, 0.0, 1.0);
    grows.push_back(std::move(v));
  }
  godowns_->setRows(grows);
  std::vector<OnbStockLine> lines;
  // These amounts belong to no godown, so they go to a list of their own beneath none of the rows
  // above.
  const Json& recon = member(godowns, "reconciliation_rows");
  if (recon.is_array()) {
    int k = 0;
    for (const Json& e : recon) {
      if (!e.is_object()) continue;
      // The number in the key goes up only for entries that are shown, so keys stay distinct and
      // without gaps when one is skipped.
      lines.push_back({QStringLiteral("onb-stock-godown-unassigned-") + QString::number(k++),
                       textOf(e, "name").value_or(QString()) + QStringLiteral(", not in any godown"),
                       OnbFmt::moneyText(member(objectOr(e, "exact_decimal"), "value"), true)});
    }
  }
  unassigned_->setRows(lines);
  // Needs a godown answer with an explicit false, so neither an unread list nor a missing field
  // raises the warning.
  linksIncomplete_ = a_->godowns && member(godowns, "location_links_complete") == Json(false);
}
