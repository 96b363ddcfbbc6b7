/*
 * Loads one kind of voucher for a company and period and shows a list that can be searched,
 * bounded by amount, opened and exported. fetch has the rows parsed on pooled threads and leaves
 * the result in members beside the reply, where acceptReply claims it by batch number. A list of
 * 2000 rows or more arrives in two steps: its first 200 rows with the full total, then the rest
 * through fillLater, or through completeFill when something needs the whole list sooner. shown_
 * holds indexes into vouchers_, so the two must stay in step; redraw derives shown_, the total and
 * the model from the search and bounds.
 */
#include "screens/analysis/voucher_list_screen_state.h"

#include "app_state/app_date_range.h"
#include "core/on_worker.h"
#include "entity_search/entity_search_text_preparation.h"
#include "entity_search/rank_entity_search.h"
#include "kits/base/app_brightness.h"
#include "kits/base/app_typography.h"
#include "kits/base/message_helper.h"
#include "period/date_utils.h"
#include "services/api/typed_apis.h"
#include "services/api/user_messages.h"
#include "services/exporters/voucher_export_service.h"
#include "utils/period_label.h"

#include <nlohmann/json.hpp>

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPointer>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>
#include <qcoro/qcorosignal.h>
#include <QFutureWatcher>
#include <QRegularExpression>
#include <chrono>
#include <cmath>
#include <QHash>
#include <map>
#include <numeric>

namespace voucher_list {

namespace {

// Reads rows [begin, end) as the vouchers numbered from `first`.
template <typename It>
std::vector<Voucher> readVouchers(It begin, It end, size_t count, int first = 0) {
  std::vector<Voucher> out;
  out.reserve(count);
  // A list of tens of thousands holds a few hundred days: each day is formatted once.
  QHash<QString, QString> dates;
  for (It at = begin; at != end; ++at) {
    const Json& r = *at;
    // Entries that are not objects are skipped, so the numbering below counts the vouchers made
    // and not the places in the input.
    if (!r.is_object()) continue;
    Voucher v{json::textOf(r, "voucher_guid"), json::textOf(r, "date"), json::textOf(r, "voucher_number"),
              json::textOf(r, "party_names"), json::textOf(r, "narration"), 0, {}, {}};
    // Only a JSON number counts: a missing amount or one given as text leaves 0. glanceAt applies
    // the same rule, so the early total equals the later one.
    if (const auto it = r.find("amount"); it != r.end() && it->is_number()) v.amount = it->get<double>();
    // Lowered once here, so that filtered need not do it for every row at each change of the
    // search.
    v.numberLower = v.number.toLower();
    auto day = dates.constFind(v.date);
    if (day == dates.constEnd()) day = dates.insert(v.date, formatDate(v.date));
    // Must equal the voucher's place in the finished list, because showDetails uses it as an index
    // into vouchers_. A piece read in parallel starts from its own `first`.
    const int index = first + int(out.size());
    const QString party = v.party.trimmed(), narration = v.narration.trimmed();
    // Trimming and dashes go into the display row alone; v.party keeps its raw text, which is what
    // indexParties groups by and the search ranks.
    v.row = {QString::number(index), index, v.number.isEmpty() ? QStringLiteral("–") : v.number,
             party.isEmpty() ? QStringLiteral("—") : party, *day, formatAmount(v.amount), narration, !narration.isEmpty()};
    out.push_back(std::move(v));
  }
  return out;
}

// Rows [begin, end)'s amounts in order and their longest number (the first of the longest, "No." when none
// is longer), as readVouchers and noColumnWidth take them. A number's text is made only when its bytes could
// make it longer: its UTF-16 length is at most its UTF-8 length.
template <typename It>
FirstSight glanceAt(It begin, It end, size_t count) {
  FirstSight g;
  g.amounts.reserve(count);
  for (It at = begin; at != end; ++at) {
    const Json& r = *at;
    // Skips the same entries as readVouchers, so there is one amount for each voucher that will be
    // made.
    if (!r.is_object()) continue;
    double amount = 0;
    if (const auto it = r.find("amount"); it != r.end() && it->is_number()) amount = it->get<double>();
    g.amounts.push_back(amount);
    const auto number = r.find("voucher_number");
    if (number == r.end() || number->is_null()) continue;
    // A 6-byte number cannot beat a longest of 6 or more characters, so it is passed over without
    // a conversion. Numbers that are not JSON strings have no such bytes to measure and go on to
    // textForm.
    if (number->is_string() && qsizetype(number->get_ref<const std::string&>().size()) <= g.longestNumber.size()) continue;
    if (QString text = json::textForm(*number); text.size() > g.longestNumber.size()) g.longestNumber = std::move(text);
  }
  return g;
}

}  // namespace

std::vector<Voucher> vouchersOf(const QList<Json>& rows) { return readVouchers(rows.begin(), rows.end(), size_t(rows.size())); }

std::vector<Voucher> vouchersOfArray(const Json& rows) {
  if (!rows.is_array()) return {};
  return readVouchers(rows.begin(), rows.end(), rows.size());
}

namespace {
// At least 1, as the caller divides by it, and at most 4: 8 ideal threads still give 4 pieces, and
// 1999 rows give a single one.
qsizetype piecesFor(qsizetype rows) { return rows < 2000 ? 1 : std::clamp<qsizetype>(QThread::idealThreadCount(), 1, 4); }

// Until `future` is done. co_await on the future itself hands back a copy of its result, which for a list of
// tens of thousands of vouchers is a copy made and freed on this thread.
template <typename T>
QCoro::Task<void> voucherListDone(QFuture<T> future) {
  // A finished future needs no watcher, and the caller then goes on without a turn of the event
  // loop.
  if (future.isFinished()) co_return;
  QFutureWatcher<T> watcher;
  // The watcher reports through this thread's event loop, so the signal cannot slip by between
  // this line and the wait on the next.
  watcher.setFuture(future);
  co_await qCoro(&watcher, &QFutureWatcherBase::finished);
}
}  // namespace

QFuture<LoadedVouchers> vouchersInBackground(std::shared_ptr<const QList<Json>> held) {
  // Every row is an object here (the reply's check), so a piece's place in the list is its first number.
  const qsizetype n = held->size(), pieces = piecesFor(n);
  QList<QFuture<std::vector<Voucher>>> reading;
  for (qsizetype k = 0; k < pieces; ++k) {
    // Each piece ends where the next begins, so none overlap and no row is lost to rounding: 10
    // rows in 4 pieces give 0-2, 2-5, 5-7 and 7-10.
    const qsizetype from = n * k / pieces, to = n * (k + 1) / pieces;
    // Capturing `held` by value keeps the rows alive for as long as a piece is reading them, even
    // after the caller has let go.
    reading.append(QtConcurrent::run([held, from, to] {
      return readVouchers(held->begin() + from, held->begin() + to, size_t(to - from), int(from));
    }));
  }
  return QtFuture::whenAll(reading.begin(), reading.end())
      .then(QtFuture::Launch::Async, [held, n](QList<QFuture<std::vector<Voucher>>> parts) mutable {
        // Freeing tens of thousands of parsed rows costs tens of milliseconds: a pooled thread pays it.
        held.reset();
        LoadedVouchers loaded;
        loaded.vouchers.reserve(size_t(n));
        // whenAll hands the pieces back in the order they were given, so joining them one after
        // another restores the server's order.
        for (QFuture<std::vector<Voucher>>& piece : parts) {
          std::vector<Voucher> part = piece.takeResult();
          std::move(part.begin(), part.end(), std::back_inserter(loaded.vouchers));
        }
        // Done after the join because a party's id must be the same across the whole list, which
        // separate pieces could not agree on.
        loaded.parties = indexParties(loaded.vouchers);
        return loaded;
      });
}

QCoro::Task<LoadedVouchers> vouchersOnWorkers(QList<Json> rows) {
  QFuture<LoadedVouchers> reading = vouchersInBackground(std::make_shared<const QList<Json>>(std::move(rows)));
  co_await voucherListDone(reading);
  // The wait is over, so takeResult does not block, and it moves the list out where a plain result
  // would copy it.
  co_return reading.takeResult();
}

FirstSight firstSightOf(const QList<Json>& rows, size_t firstCount) {
  // Goes over the whole list for amounts and the longest number, while full vouchers are made just
  // for the first rows below.
  FirstSight sight = glanceAt(rows.begin(), rows.end(), size_t(rows.size()));
  const qsizetype firsts = std::min<qsizetype>(rows.size(), qsizetype(firstCount));
  sight.first = readVouchers(rows.begin(), rows.begin() + firsts, size_t(firsts));
  return sight;
}

QString formatAmount(double amount) {
  // NaN is shown as zero.
  if (std::isnan(amount)) amount = 0;
  const QString fixed = QString::number(std::fabs(amount), 'f', 2);
  // Indian grouping by hand (a list formats every row): the last three digits, then twos.
  const qsizetype whole = fixed.indexOf(u'.');
  QString out = QStringLiteral("₹");
  // The sign is dropped when rounding leaves nothing: -0.004 becomes "0.00" and is shown without a
  // minus.
  if (amount < 0 && fixed != QLatin1String("0.00")) out += u'-';
  out.reserve(out.size() + fixed.size() + whole / 2);
  for (qsizetype i = 0; i < whole; ++i) {
    const qsizetype left = whole - i;
    // `left` counts the digits still to write. For 1234567 a comma falls at 5 left and at 3 left,
    // giving 12,34,567; i > 0 keeps one from leading the number.
    if (i > 0 && left >= 3 && (left == 3 || (left - 3) % 2 == 0)) out += u',';
    out += fixed[i];
  }
  out += QStringView(fixed).mid(whole);
  return out;
}

QString formatDate(const QString& ymd) { return PeriodLabel::formatPeriodLabel(ymd.trimmed()); }

std::optional<double> parseBound(const QString& text) {
  QString t = text;
  // Grouping commas go first, so "1,00,000" reads as 100000. Empty or unreadable text, and "inf"
  // or "nan", mean no bound rather than an error.
  t.remove(u',');
  t = t.trimmed();
  if (t.isEmpty()) return std::nullopt;
  bool ok = false;
  const double v = t.toDouble(&ok);
  if (!ok || !std::isfinite(v)) return std::nullopt;
  return v;
}

QString boundText(const std::optional<double>& bound) {
  // Rounded to a whole number with halves away from zero, so 1250.5 gives "1251". No bound gives
  // an empty text, which parseBound reads back as none.
  return bound ? QString::number(std::llround(*bound)) : QString();
}

QCoro::Task<std::shared_ptr<entity_search::EntitySearchTextPreparation>> preparedNames(std::vector<QString> names) {
  // Made and filled by one pooled job, which alone holds it until it is handed over.
  QFuture<std::shared_ptr<entity_search::EntitySearchTextPreparation>> preparing = QtConcurrent::run([names = std::move(names)] {
    auto prepared = std::make_shared<entity_search::EntitySearchTextPreparation>();
    for (const QString& name : names) (void)prepared->prepare(name);
    return prepared;
  });
  // The plain await is enough here: the copy it makes is of a shared pointer, not of a long list
  // as in voucherListDone's case.
  co_await preparing;
  co_return preparing.takeResult();
}

PartyIndex indexParties(std::vector<Voucher>& rows) {
  PartyIndex index;
  // Ids follow first appearance: parties A, B, A get 0, 1, 0 and names {A, B}. The match is exact,
  // so names that differ in case or spacing have separate ids. An id is valid only together with
  // the index returned here.
  QHash<QString, int> ids;
  for (Voucher& v : rows) {
    auto it = ids.constFind(v.party);
    if (it == ids.constEnd()) {
      it = ids.insert(v.party, int(index.names.size()));
      index.names.push_back(v.party);
    }
    v.partyId = *it;
  }
  return index;
}

std::vector<int> filtered(const std::vector<Voucher>& rows, const QString& search, std::optional<double> low,
                          std::optional<double> high, const PartyIndex* parties) {
  std::vector<int> kept;
  kept.reserve(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    const double a = rows[i].amount;
    // Both bounds are inclusive: with a low of 100 an amount of 100 stays. An absent bound
    // excludes nothing.
    if ((low && a < *low) || (high && a > *high)) continue;
    kept.push_back(int(i));
  }
  const QString query = search.trimmed();
  if (query.isEmpty()) return kept;
  const QString lower = query.toLower();
  // Rows whose number contains the search go straight to `out` in list order, ahead of the party
  // matches. Just the others are ranked by party, so no row can appear twice.
  std::vector<int> out, others;
  for (int i : kept)
    (rows[size_t(i)].numberLower.contains(lower) ? out : others).push_back(i);
  // An id outside the index would read past its names, so a single such row sends the search down
  // the by-name path below. When no rows are left over the test passes and there is nothing to
  // rank.
  if (parties && std::all_of(others.begin(), others.end(), [&](int i) {
        const int id = rows[size_t(i)].partyId;
        return id >= 0 && size_t(id) < parties->names.size();
      })) {
    // Names in the order they first come among the rows left, as without the index.
    std::vector<std::vector<int>> rowsOf(parties->names.size());
    std::vector<entity_search::EntitySearchCandidate<int>> named;
    for (int i : others) {
      const int id = rows[size_t(i)].partyId;
      // A party becomes a candidate at its first remaining row, so those without a row left are
      // not ranked.
      if (rowsOf[size_t(id)].empty()) named.push_back({id, parties->names[size_t(id)], {}});
      rowsOf[size_t(id)].push_back(i);
    }
    // The preparation is null until prepareParties has delivered it; the ranking is then called
    // without one.
    for (const auto& m : entity_search::rankEntitySearch(search, named, {.preparation = parties->preparation.get()})) {
      // The match carries the party id, which leads to its rows; they follow in list order, so a
      // party's vouchers stay together.
      const std::vector<int>& ids = rowsOf[size_t(m.value)];
      out.insert(out.end(), ids.begin(), ids.end());
    }
    return out;
  }
  // Each distinct party name is ranked once; equal names rank alike, so their rows keep server order.
  QHash<QString, std::vector<int>> byName;
  std::vector<entity_search::EntitySearchCandidate<QString>> candidates;
  for (int i : others) {
    auto it = byName.find(rows[size_t(i)].party);
    if (it == byName.end()) {
      it = byName.insert(rows[size_t(i)].party, {});
      candidates.push_back({rows[size_t(i)].party, rows[size_t(i)].party, {}});
    }
    it->push_back(i);
  }
  for (const auto& m : entity_search::rankEntitySearch(search, candidates)) {
    const std::vector<int>& ids = byName[m.value];
    out.insert(out.end(), ids.begin(), ids.end());
  }
  return out;
}

double noColumnWidth(const std::vector<Voucher>& rows, const std::function<double(const QString&)>& width) {
  // Longest means most characters, not widest when drawn, so `width` has to measure one text
  // instead of thousands. The heading "No." is the least it can be.
  QString longest = QStringLiteral("No.");
  for (const Voucher& v : rows)
    if (v.number.size() > longest.size()) longest = v.number;
  return noColumnWidthOf(longest, width);
}

double noColumnWidthOf(const QString& longest, const std::function<double(const QString&)>& width) {
  // The 14 is room beside the text. A width of 20 gives 34 and is raised to 48, 60 gives 74, and
  // 200 is held at 150.
  return std::clamp(width(longest) + 14, 48.0, 150.0);
}

double numberTextWidth(const QString& text) {
  // As the column draws it: Inter, 13 pixels bold at the app's text scale.
  QFont font(QStringLiteral("Inter"));
  // At a scale of 1.5 this is 19.5, rounded to 20. The floor of 1 is there because Qt requires a
  // pixel size above zero.
  font.setPixelSize(std::max(1, int(std::lround(13 * AppTypography::scale()))));
  font.setBold(true);
  return QFontMetricsF(font).horizontalAdvance(text);
}

}  // namespace voucher_list

namespace {
// A list this long is shown first from its first rows (more than a tall window holds) while the rest is read.
constexpr size_t kFirstSightFrom = 2000, kFirstSightRows = 200;

QDate dateOfText(const QString& text) {
  // Eight characters without a dash are read as yyyyMMdd, other text as ISO. Empty or unreadable
  // text falls through to today, so the picker has a date to start from.
  if (text.size() == 8 && !text.contains(u'-')) {
    const QDate d = QDate::fromString(text, QStringLiteral("yyyyMMdd"));
    if (d.isValid()) return d;
  } else if (!text.isEmpty()) {
    const QDateTime t = QDateTime::fromString(text, Qt::ISODate);
    if (t.isValid()) return t.date();
  }
  return QDate::currentDate();
}
}  // namespace

VoucherListScreenState::VoucherListScreenState(QObject* parent)
    : ScreenState(parent),
      measure_(&voucher_list::numberTextWidth),
      kind_(voucherListKind(QStringLiteral("Payment")).value_or(VoucherListKind{})),
      rows_(new KeyedListModel<VoucherListRow>({{"rowKey", &VoucherListRow::key},
                                                {"rowIndex", &VoucherListRow::index},
                                                {"number", &VoucherListRow::number},
                                                {"party", &VoucherListRow::party},
                                                {"date", &VoucherListRow::date},
                                                {"amount", &VoucherListRow::amount},
                                                {"narration", &VoucherListRow::narration},
                                                {"hasNarration", &VoucherListRow::hasNarration}},
                                               [](const VoucherListRow& r) { return r.key; }, this)) {
  setLogPrefix(QStringLiteral("[ANALYSIS] "));
  services_ = AnalysisServices::defaults();
  // Each listChanged also sets off these three signals, so one emit refreshes what is bound to the
  // kind, the summary and the filter.
  for (auto themed : {&VoucherListScreenState::kindChanged, &VoucherListScreenState::summaryChanged, &VoucherListScreenState::filterChanged})
    connect(this, &VoucherListScreenState::listChanged, this, themed);
}

// Cut before the members are destroyed; QObject's own destructor would drop the connection only
// after them.
VoucherListScreenState::~VoucherListScreenState() { QObject::disconnect(rangeConnection_); }

void VoucherListScreenState::open(const QVariantMap& properties) {
  // An unknown or missing kind keeps the one already held, which is Payment on a new screen.
  if (const auto k = voucherListKind(properties.value(QStringLiteral("voucherKind")))) kind_ = *k;
  setShown(true);
  // open can run more than once; the test keeps it to one subscription, so a change of range is
  // not handled twice.
  if (!rangeConnection_)
    rangeConnection_ = connect(&AppDateRange::notifier(), &AppDateRangeNotifier::changed, this,
                               &VoucherListScreenState::onAppDateRangeChanged);
  services_->screenView(kind_.title);
  Q_EMIT listChanged();
  launchAndLog(reload(), QStringLiteral("[ANALYSIS] "));
}

void VoucherListScreenState::refresh() { launchAndLog(reload(), QStringLiteral("[ANALYSIS] ")); }

void VoucherListScreenState::onAppDateRangeChanged() {
  if (!isShown()) return;
  const DateRange range = AppDateRange::value();
  const QString from = DateUtils::dateToString(range.start), to = DateUtils::dateToString(range.end);
  // The same range again reloads nothing.
  if (from == from_ && to == to_) return;
  // Stored before refresh because fetch prefers these over the app's range. The signal lets the
  // date chip change ahead of the rows.
  from_ = from;
  to_ = to;
  Q_EMIT listChanged();
  refresh();
}

QCoro::Task<Json> VoucherListScreenState::fetch() {
  QPointer<VoucherListScreenState> self(this);
  auto finding = services_->selectedCompany();
  const std::optional<Json> row = co_await std::move(finding);
  // The screen may be gone after any wait, so `self` is checked before its members are touched.
  // The empty reply merely ends the read.
  if (!self) co_return Json{{"noCompany", true}};
  if (!row) co_return Json{{"noCompany", true}};
  const QString guid = json::textOf(*row, "company_guid"), name = json::textOf(*row, "company_name");
  const DateRange range = AppDateRange::value();
  // Both are empty until a first reply or a range change has set them; until then the app-wide
  // range applies.
  const QString from = from_.isEmpty() ? DateUtils::dateToString(range.start) : from_;
  const QString to = to_.isEmpty() ? DateUtils::dateToString(range.end) : to_;
  VoucherApi api(services_->route);
  auto reading = api.fetchVouchersOfType(guid, kind_.name, from, to, kind_.side);
  QList<Json> rows = co_await std::move(reading);
  if (!self) co_return Json{{"noCompany", true}};
  const size_t count = size_t(rows.size());
  // Shared so that the pooled pieces and the first sight read the same rows without copying them.
  auto held = std::make_shared<const QList<Json>>(std::move(rows));
  // A long list is shown from its first rows and every row's amount and number, read here in a few
  // milliseconds (handing them to pooled threads and back costs as much on a busy machine); the rest is read
  // on pooled threads while its first frame draws.
  std::optional<voucher_list::FirstSight> sight;
  if (count >= kFirstSightFrom) sight = voucher_list::firstSightOf(*held, kFirstSightRows);
  QFuture<voucher_list::LoadedVouchers> whole = voucher_list::vouchersInBackground(held);
  // Gives up this thread's share on a worker, so that if it happens to be the last one, the rows
  // are not freed here.
  freeOnWorker(std::move(held));
  if (sight) {
    if (!self) co_return Json{{"noCompany", true}};
    // The first sight is kept along with the future, which may still be running, and the full row
    // count; acceptReply picks up all three.
    fetchedSight_ = std::move(sight);
    fetchedWhole_ = whole;
    fetchedCount_ = count;
  } else {
    co_await voucher_list::voucherListDone(whole);
    if (!self) co_return Json{{"noCompany", true}};
    // Held beside the reply: a reply of tens of thousands of rows would be copied and freed on this thread.
    fetched_ = whole.takeResult();
    // Clears what an earlier long read may have left, or acceptReply would take its first rows for
    // this list.
    fetchedSight_.reset();
  }
  // The members hold one result at a time, and the number ties it to its reply: a reply from
  // before carries a lower batch and finds no match. Counting from 1 leaves 0 to mean nothing is
  // held.
  fetchedBatch_ = ++batches_;
  co_return Json{{"guid", json::toStd(guid)}, {"name", json::toStd(name)}, {"from", json::toStd(from)},
                 {"to", json::toStd(to)}, {"batch", fetchedBatch_}};
}

bool VoucherListScreenState::acceptReply(const Json& reply) {
  if (reply.value("noCompany", false)) {
    redraw();
    return true;
  }
  companyGuid_ = json::textOf(reply, "guid");
  companyName_ = json::textOf(reply, "name");
  from_ = json::textOf(reply, "from");
  to_ = json::textOf(reply, "to");
  std::vector<voucher_list::Voucher> old;
  // Emptied by a swap so that the old rows can be freed on a worker further down.
  old.swap(vouchers_);
  // An earlier list still coming in is dropped, its rows freed where it is read.
  if (fillBatch_) freeOnWorker(std::move(filling_));
  // Zero means no fill is under way. It also makes a fillLater still waiting for the earlier list
  // give up, since its batch no longer matches.
  fillBatch_ = 0;
  filling_ = {};
  std::optional<voucher_list::FirstSight> sight;
  // A reply that carries its rows itself is read in full on this thread, with no first sight.
  if (const auto it = reply.find("vouchers"); it != reply.end()) {
    vouchers_ = voucher_list::vouchersOfArray(*it);
    parties_ = voucher_list::indexParties(vouchers_);
  } else if (reply.value("batch", quint64(0)) == fetchedBatch_ && fetchedBatch_ != 0) {
    // Reached when the held result belongs to this reply. It is moved out, and fetchedBatch_ is
    // zeroed below so that it cannot be claimed a second time.
    if (fetchedSight_) {
      sight = std::move(fetchedSight_);
      fetchedSight_.reset();
      vouchers_ = std::move(sight->first);
      // The party index comes with the whole list, so until takeFill there is none.
      parties_ = {};
      filling_ = std::move(fetchedWhole_);
      fetchedWhole_ = {};
      fillBatch_ = fetchedBatch_;
    } else {
      vouchers_ = std::move(fetched_.vouchers);
      parties_ = std::move(fetched_.parties);
    }
    fetched_ = {};
    fetchedBatch_ = 0;
  } else {
    parties_ = {};
  }
  if (!old.empty()) freeOnWorker(std::move(old));
  // Fifty names or fewer are ranked without a preparation.
  if (parties_.names.size() > 50) launchAndLog(prepareParties(), QStringLiteral("[ANALYSIS] "));
  if (sight) {
    // Measured over the numbers of the whole list, so the column keeps its width when the later
    // rows arrive.
    noColWidth_ = voucher_list::noColumnWidthOf(sight->longestNumber, measure_);
    // A search or filter kept from before needs every row.
    if (searchActive()) {
      // redraw completes the fill first, so this thread waits here for the rest of the list.
      redraw();
    } else {
      // Must come before fillLater: if the read has already finished, that coroutine goes straight
      // on to takeFill, which relies on shown_ and rowsMade_ being set here.
      showFirstSight(std::move(*sight), fetchedCount_);
      launchAndLog(fillLater(fillBatch_), QStringLiteral("[ANALYSIS] "));
    }
    return true;
  }
  noColWidth_ = voucher_list::noColumnWidth(vouchers_, measure_);
  redraw();
  return true;
}

QCoro::Task<void> VoucherListScreenState::prepareParties() {
  QPointer<VoucherListScreenState> self(this);
  // Kept as a copy to compare after the wait, since parties_ may be replaced by a newer list in
  // the meantime.
  const std::vector<QString> names = parties_.names;
  auto preparing = voucher_list::preparedNames(names);
  auto prepared = co_await std::move(preparing);
  // Only for the same list: a newer load has names of its own.
  if (self && !self->parties_.preparation && self->parties_.names == names) self->parties_.preparation = std::move(prepared);
}

QString VoucherListScreenState::failureText(const std::exception& error) {
  return UserMessages::friendly(&error, QStringLiteral("load these vouchers"));
}

void VoucherListScreenState::showFirstSight(voucher_list::FirstSight sight, size_t count) {
  // Every row shown, as redraw shows them with no search or filter: the total summed in the same order.
  shown_.resize(count);
  // From here shown_ may point past vouchers_: with 5000 rows it runs from 0 to 4999 over 200
  // vouchers. Code that follows these indexes has to call completeFill first.
  std::iota(shown_.begin(), shown_.end(), 0);
  total_ = 0;
  // Summed from the glance because vouchers_ holds just the first rows, so the total is already
  // that of the whole list.
  for (const double amount : sight.amounts) total_ += amount;
  std::vector<VoucherListRow> rows;
  rows.reserve(vouchers_.size());
  for (const voucher_list::Voucher& v : vouchers_) rows.push_back(v.row);
  // Counts how many entries of shown_ the model already has, which is where takeFill goes on.
  rowsMade_ = rows.size();
  if (std::vector<VoucherListRow> gone = rows_->takeRows(); gone.size() > 1000) freeOnWorker(std::move(gone));
  rows_->appendRows(std::move(rows));
  Q_EMIT listChanged();
}

void VoucherListScreenState::takeFill(voucher_list::LoadedVouchers whole) {
  // Cleared before the rest, so a completeFill that comes while the rows are being added returns
  // at once.
  fillBatch_ = 0;
  filling_ = {};
  std::vector<voucher_list::Voucher> first;
  first.swap(vouchers_);
  // The whole list includes the first rows again under the same indexes, so rows already in the
  // model still point to the right vouchers.
  vouchers_ = std::move(whole.vouchers);
  parties_ = std::move(whole.parties);
  if (parties_.names.size() > 50) launchAndLog(prepareParties(), QStringLiteral("[ANALYSIS] "));
  // The rows past the first, after those the view already has.
  std::vector<VoucherListRow> more;
  // The min keeps the unsigned subtraction from wrapping when shown_ is shorter than rowsMade_.
  more.reserve(shown_.size() - std::min(rowsMade_, shown_.size()));
  // With 5000 shown and 200 made, entries 200 to 4999 are added; the view's existing rows stay in
  // place.
  for (size_t k = rowsMade_; k < shown_.size(); ++k) more.push_back(vouchers_[size_t(shown_[k])].row);
  rowsMade_ = shown_.size();
  rows_->appendRows(std::move(more));
}

QCoro::Task<void> VoucherListScreenState::fillLater(quint64 batch) {
  QPointer<VoucherListScreenState> self(this);
  // A handle of its own, because filling_ may be cleared or replaced during the wait.
  QFuture<voucher_list::LoadedVouchers> reading = filling_;
  co_await voucher_list::voucherListDone(reading);
  // A different batch means that a newer reply came, or that completeFill has already taken these
  // rows. Taking them again would mix two lists or read an emptied result.
  if (!self || self->fillBatch_ != batch) {
    freeOnWorker(std::move(reading));
    co_return;
  }
  self->takeFill(reading.takeResult());
}

void VoucherListScreenState::completeFill() {
  if (!fillBatch_) return;
  QFuture<voucher_list::LoadedVouchers> reading = filling_;
  // Blocks this thread until the pooled read is done. redraw, showDetails and exportFlow call this
  // because they cannot work from the first rows alone.
  reading.waitForFinished();
  takeFill(reading.takeResult());
}

void VoucherListScreenState::redraw() {
  // Comes first, as filtering a part of the list would leave out later matches and give a wrong
  // total.
  completeFill();
  shown_ = voucher_list::filtered(vouchers_, search_, low_, high_, &parties_);
  total_ = 0;
  std::vector<VoucherListRow> rows;
  rows.reserve(shown_.size());
  for (int i : shown_) {
    const voucher_list::Voucher& v = vouchers_[size_t(i)];
    // The total covers the rows that pass the search and the bounds, not the whole list.
    total_ += v.amount;
    rows.push_back(v.row);
  }
  // A new filter or load replaces the list in two runs (out, then in): comparing tens of thousands of keys
  // row by row costs far more than the views' redraw of what is visible.
  if (std::vector<VoucherListRow> gone = rows_->takeRows(); gone.size() > 1000) freeOnWorker(std::move(gone));
  rows_->appendRows(std::move(rows));
  Q_EMIT listChanged();
}

void VoucherListScreenState::setSearch(const QString& text) {
  // The same text again would filter and rebuild the model for nothing.
  if (text == search_) return;
  search_ = text;
  redraw();
}

void VoucherListScreenState::applyFilter(const QString& low, const QString& high) {
  // A bound that does not read as a number counts as none, so it never blocks the list.
  low_ = voucher_list::parseBound(low);
  high_ = voucher_list::parseBound(high);
  redraw();
}

void VoucherListScreenState::clearFilter() {
  low_.reset();
  high_.reset();
  redraw();
}

void VoucherListScreenState::pickDateRange() {
  QPointer<VoucherListScreenState> self(this);
  // The pointer is a parameter and not a capture: a coroutine copies its parameters into its
  // frame, while a lambda's captures live in the closure, which is gone once pickDateRange
  // returns.
  auto flow = [](QPointer<VoucherListScreenState> self) -> QCoro::Task<void> {
    const QDate from = dateOfText(self->from_);
    QDate to = dateOfText(self->to_);
    // Keeps the pair in order for the picker, for instance when an unreadable start date fell back
    // to today.
    if (to < from) to = from;
    auto picking = self->services_->pickRange(self->dialogs(), QDateTime(from, QTime(0, 0)), QDateTime(to, QTime(0, 0)));
    const auto picked = co_await std::move(picking);
    // A cancelled or invalid choice, or a screen hidden in the meantime, leaves the range as it
    // is.
    if (!self || !self->isShown() || !picked || !picked->first.isValid() || !picked->second.isValid()) co_return;
    // The app-wide range comes back through the subscription, here and on every screen that follows it.
    AppDateRange::setRange({picked->first.date(), picked->second.date()});
  };
  launchAndLog(flow(self), QStringLiteral("[ANALYSIS] "));
}

void VoucherListScreenState::showDetails(int index) {
  completeFill();
  // `index` is the row's place in vouchers_, not its position among the shown rows, so a search
  // does not shift it. It is checked after completeFill, against the whole list.
  if (companyGuid_.isEmpty() || index < 0 || index >= int(vouchers_.size())) return;
  const voucher_list::Voucher& v = vouchers_[size_t(index)];
  if (v.guid.isEmpty()) return;
  QPointer<VoucherListScreenState> self(this);
  const QString guid = companyGuid_, from = from_, to = to_;
  // Compares the screen with the company and period copied at the tap, so the answer turns false
  // once another list has taken its place or the screen is hidden.
  auto canPresent = [self, guid, from, to] {
    return self && self->isShown() && self->companyGuid_ == guid && self->from_ == from && self->to_ == to;
  };
  launchAndLog(services_->openVoucher(QPointer<QObject>(this), UniversalVoucherRequest{guid, companyName_, v.guid},
                                     std::move(canPresent)),
               QStringLiteral("[ANALYSIS] "));
}

void VoucherListScreenState::exportAs(const QString& format) { launchAndLog(exportFlow(format), QStringLiteral("[ANALYSIS] ")); }

// The format is taken by value because the coroutine runs on after the caller's string may be
// gone.
QCoro::Task<void> VoucherListScreenState::exportFlow(QString format) {
  QPointer<VoucherListScreenState> self(this);
  completeFill();
  try {
    VoucherExportService::Rows rows;
    // Follows shown_, so the export has the rows and the order of the current search and bounds.
    // Dates and amounts go in raw rather than as display text.
    for (int i : shown_) {
      const voucher_list::Voucher& v = vouchers_[size_t(i)];
      rows.append({{QStringLiteral("voucher_number"), v.number}, {QStringLiteral("party_names"), v.party},
                   {QStringLiteral("date"), v.date}, {QStringLiteral("amount"), v.amount}});
    }
    // Any format other than "xlsx" is exported as PDF.
    const bool excel = format == QLatin1String("xlsx");
    QByteArray bytes;
    if (excel) {
      bytes = VoucherExportService::buildExcel(companyName_, from_, rows, kind_.title, to_, kind_.totalLabel);
    } else {
      auto building = VoucherExportService::buildPdf(companyName_, from_, rows, kind_.title, to_, kind_.totalLabel);
      bytes = co_await std::move(building);
    }
    // Building the PDF may outlast the screen, so this is checked before services_ and kind_ are
    // used.
    if (!self) co_return;
    auto saving = services_->saveBytes(std::move(bytes), VoucherExportService::safeFilename(kind_.title, excel ? QStringLiteral("xlsx") : QStringLiteral("pdf")),
                                      QStringLiteral("Export ") + kind_.title + (excel ? QStringLiteral(" as Excel") : QStringLiteral(" as PDF")));
    const std::optional<QString> path = co_await std::move(saving);
    // When no path comes back, the flow ends without a notice.
    if (!self || !path) co_return;
    notify(QStringLiteral("Saved to ") + *path);
  } catch (const std::exception& e) {
    if (self) notify(UserMessages::friendly(&e, QStringLiteral("export this list")));
  }
}

void VoucherListScreenState::notify(const QString& text) {
  // Stored before the signal, so whoever reads it then gets the new text.
  lastNotice_ = text;
  Q_EMIT noticeChanged();
  MessageHelper::show(this, MessageHelper::Kind::Info, text, std::chrono::milliseconds(4000));
}

QString VoucherListScreenState::dateChip() const {
  if (from_.isEmpty() && to_.isEmpty()) return {};
  return voucher_list::formatDate(from_) + QStringLiteral("  →  ") + voucher_list::formatDate(to_);
}

QString VoucherListScreenState::totalCaption() const {
  return kind_.totalLabel + (searchActive() ? QStringLiteral(" (filtered)") : QString());
}

QString VoucherListScreenState::pill() const {
  // A search or filter goes through redraw, which completes the fill, so the second number counts
  // the whole list: "30 of 5000".
  return searchActive() ? QStringLiteral("%1 of %2").arg(shown_.size()).arg(vouchers_.size())
                        : QStringLiteral("%1 Vouchers").arg(shown_.size());
}

QString VoucherListScreenState::emptyText() const {
  return searchActive() ? QStringLiteral("No vouchers match your search/filters")
                        : QStringLiteral("No ") + kind_.title + QStringLiteral(" Found");
}
