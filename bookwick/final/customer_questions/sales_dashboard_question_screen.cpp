/*
 * Turns one part of the sales dashboard into either a net figure with summary lines or a flat list
 * of section headers and rows. open() stores the inputs and starts a read, which goes through
 * fetch, acceptReply and statusSettled. The last of these may start a second read for the
 * comparison, whose reply replaces the same stored answer. Rows are rebuilt from that stored
 * answer, and they appear only while the search that produced it still matches the typed one. A
 * wave counter cancels delayed searches that newer input has overtaken.
 */
#include "final/customer_questions/sales_dashboard_question_screen.h"

#include "core/async.h"
#include "core/clock.h"
#include "core/errors.h"
#include "core/json_member.h"
#include "core/log.h"
#include "core/reply_check.h"
#include "final/home/sales/sales_screen_ids.h"
#include "final/sales_bill/sales_bill_screen_ids.h"
#include "kits/final_shared/final_date_control.h"
#include "kits/qb/final_question_api.h"
#include "kits/qb/qb_widgets.h"

#include <QDate>
#include <QPointer>
#include <nlohmann/json.hpp>

using json::member;

namespace sales_dashboard_question {

namespace {
// Null becomes an empty string and other values are converted to text, so callers can compare ids
// without checking the type first.
QString salesDashboardText(const Json& m, const char* key) {
  const Json& v = member(m, key);
  return v.is_null() ? QString() : json::textForm(v);
}
// An empty array passes; a single element that is not an object rejects the whole list.
bool mapsList(const Json& v) {
  if (!v.is_array()) return false;
  for (const Json& e : v)
    if (!e.is_object()) return false;
  return true;
}
}  // namespace

// Copies the contribution with its other fields intact and replaces "tabs" with an array of
// exactly one tab, so later code can loop over tabs whatever the focus. A reply of the wrong shape
// raises SalesTypeError, while a readable reply that lacks the asked tab raises FormatError.
Json onlyAskedTab(const Json& reply, const QString& focus) {
  const Json& c = member(reply, "contribution");
  if (!c.is_object()) throw SalesTypeError(QStringLiteral("Sales contribution is not a map"));
  Json out = c;
  if (focus == u"ledgers") {
    const Json& tab = member(c, "ledger_tab");
    if (!tab.is_object() || !mapsList(member(tab, "sections"))) throw SalesTypeError(QStringLiteral("Sales ledger tab is not readable"));
    // Both the tab id and a section with id "sales_ledger" must be present. An empty "sections"
    // array passes the shape check above but ends in the FormatError below.
    bool found = salesDashboardText(tab, "id") == u"sales_ledgers";
    bool section = false;
    for (const Json& s : member(tab, "sections")) section = section || salesDashboardText(s, "id") == u"sales_ledger";
    if (!found || !section) throw FormatError(QStringLiteral("Sales without items ledger answer is missing"));
    out["tabs"] = Json::array({tab});
    return out;
  }
  if (!mapsList(member(c, "tabs"))) throw SalesTypeError(QStringLiteral("Sales tabs are not readable"));
  // A focus other than "ledgers" or "customers" falls through to "items_ledgers".
  const QString want = focus == u"customers" ? QStringLiteral("customers") : QStringLiteral("items_ledgers");
  // The first tab with the wanted id wins; a later duplicate is ignored.
  for (const Json& t : member(c, "tabs"))
    if (salesDashboardText(t, "id") == want) {
      out["tabs"] = Json::array({t});
      return out;
    }
  throw FormatError(QStringLiteral("Sales ") + want + QStringLiteral(" answer is missing"));
}

// The order of the checks decides the note. A failed comparison wins even when Compare is on; with
// Compare on and no failure the list passes unchanged, pending mark included; with Compare off, a
// pending list gets the hint to press Compare. Both notes also clear the pending mark, in a copy,
// so the stored list keeps it for toggleCompare.
Json forDisplay(const Json& list, bool comparisonFailed, bool compare) {
  const auto with = [&](const QString& reason) {
    Json c = list;
    c["comparison_pending"] = false;
    c["comparison_unavailable_reason"] = json::toStd(reason);
    return c;
  };
  if (comparisonFailed) return with(kComparisonFailed);
  if (compare) return list;
  const Json& pending = member(list, "comparison_pending");
  // The type is tested first because get<bool>() throws on a value that is not a boolean.
  if (pending.is_boolean() && pending.get<bool>()) return with(kPressCompare);
  return list;
}

// Text that does not parse as a date is returned unchanged. The day is capped at the length of the
// target month: 20240229 looks at February 2023 with 28 days and gives 20230228, while 20250228
// gives 20240228 and not the 29th.
QString yearEarlier(const QString& ymd) {
  const QDate d = QDate::fromString(ymd, QStringLiteral("yyyyMMdd"));
  if (!d.isValid()) return ymd;
  const QDate e(d.year() - 1, d.month(), std::min(d.day(), QDate(d.year() - 1, d.month(), 1).daysInMonth()));
  return e.toString(QStringLiteral("yyyyMMdd"));
}

}  // namespace sales_dashboard_question

using namespace sales_dashboard_question;

namespace {
// Accepts a QDate, a QDateTime or text. A missing value ends as an empty string, which open()
// hands to dayOr before using it as a period.
QString ymdOf(const QVariant& v) {
  if (v.metaType().id() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("yyyyMMdd"));
  // A date that went through QML comes back as a local midnight.
  if (v.metaType().id() == QMetaType::QDateTime) return v.toDateTime().toLocalTime().date().toString(QStringLiteral("yyyyMMdd"));
  // Text may carry dashes: "2024-04-01" becomes "20240401", so both spellings compare equal in
  // open().
  return v.toString().remove(QLatin1Char('-'));
}
FinalDateSelection salesDashboardCustomRange(const QString& from, const QString& to) {
  FinalDateSelection s;
  s.fromYmd = from;
  s.toYmd = to;
  return s;
}
// A value that cannot be read as a number gives nullopt instead of an exception, so one bad figure
// does not stop the rest of the rows or summary lines from being built.
std::optional<double> salesDashboardFigure(const Json& m, const char* key) {
  try {
    return salesNumber(member(m, key));
  } catch (const std::exception&) {
    return std::nullopt;
  }
}
}  // namespace

// The identity of a row is its section and key joined by a slash, so the same key may occur in two
// sections. Header rows share the key "#" and are told apart by their section. The section and
// ledgerGuid fields are not roles; they stay on the C++ side for identity and navigation.
SalesDashboardQuestionScreenState::SalesDashboardQuestionScreenState(QObject* parent)
    : ScreenState(parent),
      rows_(new KeyedListModel<SalesQuestionRow>({{"key", &SalesQuestionRow::key},
                                                  {"kind", &SalesQuestionRow::kind},
                                                  {"label", &SalesQuestionRow::label},
                                                  {"amount", &SalesQuestionRow::amount},
                                                  {"detail", &SalesQuestionRow::detail},
                                                  {"header", &SalesQuestionRow::header}},
                                                 [](const SalesQuestionRow& r) { return r.section + QStringLiteral("/") + r.key; }, this)) {
  setLogPrefix(QStringLiteral("[SALES QUESTION] "));
}

void SalesDashboardQuestionScreenState::open(const QVariantMap& p) {
  using customer_questions::text;
  QString focus = text(p, "tab");
  if (focus.isEmpty()) focus = QStringLiteral("summary");
  const QString company = text(p, "companyGuid");
  // The fromYmd spelling is used only when the map has no fromDate entry at all; an entry that is
  // present but empty still wins.
  const QString from = ymdOf(p.value(QStringLiteral("fromDate"), p.value(QStringLiteral("fromYmd"))));
  const QString to = ymdOf(p.value(QStringLiteral("toDate"), p.value(QStringLiteral("toYmd"))));
  const CallRoutePtr route = questionRouteOf(p);
  // The labels are taken over before the comparison of inputs, so a new wording or company name
  // shows without a new read.
  wording_ = text(p, "wording");
  companyName_ = text(p, "companyName");
  emit inputsChanged();
  setShown(true);
  // The dates are compared with those of the last open, not with main_, which applyDates may have
  // changed. Opening again with the same inputs therefore also keeps a period picked on the
  // screen.
  if (opened_ && focus == focus_ && company == companyGuid_ && from == openedFrom_ && to == openedTo_ && route == route_) return;
  opened_ = true;
  focus_ = focus;
  companyGuid_ = company;
  openedFrom_ = from;
  openedTo_ = to;
  route_ = route;
  dates_ = std::make_shared<FinalDateApi>(route_);
  main_ = salesDashboardCustomRange(customer_questions::dayOr(from), customer_questions::dayOr(to));
  comparison_ = salesDashboardCustomRange(yearEarlier(main_.fromYmd), yearEarlier(main_.toYmd));
  // A search still waiting out its delay sees a different wave when it wakes and does not read for
  // the earlier inputs.
  ++searchWave_;
  clearAnswer();
  search_.clear();
  limit_ = 3;
  compare_ = false;
  // Sent a second time because summaryFocus and the preparing title depend on focus_, which had
  // not yet changed at the first signal.
  emit inputsChanged();
  emit periodChanged();
  emit searchTextChanged();
  read();
}

// These five fields go with each dashboard request and, as text, with each pushed screen. The
// comparison dates are included even while Compare is off.
Json SalesDashboardQuestionScreenState::selection() const {
  return Json{{"companyGuid", json::toStd(companyGuid_)},         {"fromDate", json::toStd(main_.fromYmd)},
              {"toDate", json::toStd(main_.toYmd)},               {"compareFromDate", json::toStd(comparison_.fromYmd)},
              {"compareToDate", json::toStd(comparison_.toYmd)}};
}

void SalesDashboardQuestionScreenState::clearAnswer() {
  summary_.reset();
  list_.reset();
  preparedLoading_.reset();
  // Must follow the resets: with no list left this empties the model, and it also signals the
  // change of answer.
  rebuildRows();
}

void SalesDashboardQuestionScreenState::read() { launchAndLog(readFlow(), QStringLiteral("[SALES QUESTION] ")); }

QCoro::Task<void> SalesDashboardQuestionScreenState::readFlow() { co_await reload(); }

QCoro::Task<Json> SalesDashboardQuestionScreenState::fetch() {
  // The stamp just before the request: the reply's prepared messages belong to this session.
  askedSession_ = PreparedLoadingMessages::currentSession();
  // Remembered at request time, so acceptReply can label the rows with the search that was sent
  // rather than with what has been typed since.
  askedQuery_ = search_.trimmed();
  const Json sel = selection();
  const FinalSalesDashboardApi api(route_);
  ++calls_;
  // The summary request carries neither the row limit nor the search.
  if (summaryFocus()) {
    auto job = api.summary(sel);
    co_return co_await std::move(job);
  }
  auto job = api.contribution(sel, limit_, askedQuery_);
  co_return co_await std::move(job);
}

bool SalesDashboardQuestionScreenState::acceptReply(const Json& reply) {
  if (summaryFocus()) {
    const Json& s = member(reply, "summary");
    if (!s.is_object()) throw SalesTypeError(QStringLiteral("Sales summary is not a map"));
    summary_ = s;
    return true;
  }
  list_ = onlyAskedTab(reply, focus_);
  preparedLoading_ = PreparedLoadingMessages::fromJson(member(reply, "prepared_loading"), askedSession_);
  // From here rowsShown() compares this text with the live search. After a reply for "tea" the
  // rows show; typing "teak" hides them until a reply for "teak" is accepted.
  shownQuery_ = askedQuery_;
  return true;
}

QString SalesDashboardQuestionScreenState::failureText(const std::exception& error) {
  vlog::print(QStringLiteral("[SALES QUESTION] ") + QString::fromUtf8(error.what()));
  return ScreenState::failureText(error);
}

// Starts the comparison once the main figures are in, so those can show first. An unloaded status
// only signals, leaving the rows as they are.
void SalesDashboardQuestionScreenState::statusSettled() {
  if (status() != Status::Loaded) {
    emit answerChanged();
    return;
  }
  if (summaryFocus()) {
    emit answerChanged();
    // The dereference relies on acceptReply having stored a summary before the status became
    // Loaded.
    const Json& pending = member(*summary_, "comparison_pending");
    // A pending summary comparison is read without waiting for Compare to be pressed; a list waits
    // for the flag.
    if (pending.is_boolean() && pending.get<bool>()) launchAndLog(readSection(comparisonPart_), QStringLiteral("[SALES QUESTION] "));
    return;
  }
  rebuildRows();
  if (compare_) launchAndLog(readSection(comparisonPart_), QStringLiteral("[SALES QUESTION] "));
}

// Asks for the full dashboard with the current limit and search, so the list that replaces the
// shown one covers the same rows.
QCoro::Task<Json> SalesDashboardQuestionScreenState::fetchSection(ScreenSection*) {
  const FinalSalesDashboardApi api(route_);
  ++calls_;
  auto job = api.dashboard(selection(), limit_, search_.trimmed());
  co_return co_await std::move(job);
}

// The whole stored answer is replaced, current figures included, not just the comparison. The
// shape checks throw before the assignment, so a reply of the wrong shape leaves the figures
// already on screen in place.
bool SalesDashboardQuestionScreenState::acceptSectionReply(ScreenSection*, Json& reply) {
  if (summaryFocus()) {
    const Json& s = member(reply, "summary");
    if (!s.is_object()) throw SalesTypeError(QStringLiteral("Sales summary is not a map"));
    summary_ = s;
  } else {
    list_ = onlyAskedTab(reply, focus_);
    preparedLoading_ = PreparedLoadingMessages::fromJson(member(reply, "prepared_loading"), askedSession_);
  }
  return true;
}

void SalesDashboardQuestionScreenState::sectionSettled(ScreenSection* section) {
  // Failure needs a rebuild too, since the change signal it sends brings up the failure text in
  // listNote and comparisonLine.
  if (section->settled() || section->failed()) rebuildRows();
}

void SalesDashboardQuestionScreenState::toggleCompare() {
  compare_ = !compare_;
  emit answerChanged();
  // While the main read runs nothing is started here, because statusSettled looks at compare_ when
  // that read ends. The summary also leaves its comparison to statusSettled.
  if (summaryFocus() || !compare_ || !list_ || busy()) return;
  const Json& pending = member(*list_, "comparison_pending");
  if (!pending.is_boolean() || !pending.get<bool>()) return;
  launchAndLog(readSection(comparisonPart_), QStringLiteral("[SALES QUESTION] "));
}

// A period that overlaps the comparison is dropped without a signal. The comparison period itself
// does not move along with the main one.
void SalesDashboardQuestionScreenState::applyDates(const QVariantMap& map) {
  const FinalDateSelection s = finalSelectionFromMap(map);
  if (finalDatesOverlap(s.fromYmd, s.toYmd, comparison_.fromYmd, comparison_.toYmd)) return;
  // Worked out before main_ is overwritten. The selection is stored either way, but only changed
  // dates discard the answer and read again.
  const bool same = s.fromYmd == main_.fromYmd && s.toYmd == main_.toYmd;
  main_ = s;
  emit periodChanged();
  if (same) return;
  clearAnswer();
  // A waiting search is cancelled because the read below already sends the current search text.
  ++searchWave_;
  limit_ = 3;
  read();
}

// Mirrors applyDates with the periods exchanged, but turns Compare on, so statusSettled follows a
// list read with the comparison. The row limit is kept.
void SalesDashboardQuestionScreenState::applyComparison(const QVariantMap& map) {
  const FinalDateSelection s = finalSelectionFromMap(map);
  if (finalDatesOverlap(s.fromYmd, s.toYmd, main_.fromYmd, main_.toYmd)) return;
  if (s.fromYmd == comparison_.fromYmd && s.toYmd == comparison_.toYmd) return;
  comparison_ = s;
  compare_ = true;
  emit periodChanged();
  clearAnswer();
  ++searchWave_;
  read();
}

void SalesDashboardQuestionScreenState::searchChanged(const QString& value) {
  search_ = value;
  emit searchTextChanged();
  limit_ = 3;
  awaitRead();  // a read under way can no longer store
  // Hides rows that belong to another search at once, before the delay. Text that differs only in
  // outer spaces, such as "tea" and "tea ", leaves them visible.
  rebuildRows();
  launchAndLog(searchWait(++searchWave_), QStringLiteral("[SALES QUESTION] "));
}

// Each keystroke starts its own wait, and only the newest one reads. If "t" waits with wave 5 and
// "te" raises the wave to 6, the first wakes, finds 6 instead of 5 and stops.
QCoro::Task<void> SalesDashboardQuestionScreenState::searchWait(quint64 wave) {
  QPointer<SalesDashboardQuestionScreenState> self(this);
  co_await Clock::instance().sleep(std::chrono::milliseconds(300));
  // The pointer is tested first, since the screen may have been destroyed during the sleep.
  if (!self || !self->isShown() || self->searchWave_ != wave) co_return;
  self->read();
}

// Reads the list again from the start with a larger limit, 3, then 13, then 23, instead of
// appending a page. The stored list is not cleared, so the present rows stay while the read runs.
void SalesDashboardQuestionScreenState::showMore() {
  limit_ += 10;
  read();
}

void SalesDashboardQuestionScreenState::openFigure(const QString& key) {
  launchAndLog(push(ScreenIds::salesDrill, {{QStringLiteral("kind"), QStringLiteral("all")}, {QStringLiteral("drillKey"), key}}),
               QStringLiteral("[SALES QUESTION] "));
}

void SalesDashboardQuestionScreenState::openRow(int index) {
  // Taps during a read are ignored, as are indexes outside the current rows.
  if (index < 0 || index >= rows_->rowCount() || busy()) return;
  const SalesQuestionRow& r = rows_->at(index);
  if (r.header) return;
  if (r.kind == u"customer") {
    // A customer opens its snapshot over the main period, without a comparison.
    if (r.ledgerGuid.trimmed().isEmpty()) return;
    launchAndLog(push(ScreenIds::customerSnapshot,
                      {{QStringLiteral("customerName"), r.label},     {QStringLiteral("companyGuid"), companyGuid_},
                       {QStringLiteral("ledgerGuid"), r.ledgerGuid},  {QStringLiteral("fromDate"), main_.fromYmd},
                       {QStringLiteral("toDate"), main_.toYmd}}),
                 QStringLiteral("[SALES QUESTION] "));
    return;
  }
  launchAndLog(push(ScreenIds::salesDrill, {{QStringLiteral("kind"), r.kind}, {QStringLiteral("drillKey"), r.key}}),
               QStringLiteral("[SALES QUESTION] "));
}

// The id and map are taken by value because the coroutine may still need them after the caller's
// arguments are gone. The shared context added here overwrites entries of the same name.
QCoro::Task<void> SalesDashboardQuestionScreenState::push(QString id, QVariantMap p) {
  p.insert(QStringLiteral("companyName"), companyName_);
  p.insert(QStringLiteral("selection"), QString::fromStdString(selection().dump()));
  p.insert(QStringLiteral("call"), QVariant::fromValue(route_));
  // The drill's loading panel deals from what the server prepared for this user, when it holds any.
  if (id == ScreenIds::salesDrill && preparedLoading_) p.insert(QStringLiteral("loadingMessages"), QVariant::fromValue(preparedLoading_));
  auto job = services_->push(std::move(id), std::move(p));
  co_await std::move(job);
}

void SalesDashboardQuestionScreenState::attachPeriodControl(QObject* control) {
  // An object of another type is ignored. dates_ is created in open(), so before that the pointer
  // handed over is null.
  if (auto* c = qobject_cast<FinalDateControlState*>(control)) c->setApi(dates_.get());
}

// Flattens tabs, sections and rows into one list, each section's header directly before its rows.
// Without a list, or while the search differs from the one answered, the model is emptied.
void SalesDashboardQuestionScreenState::rebuildRows() {
  std::vector<SalesQuestionRow> rows;
  if (list_ && rowsShown()) {
    const Json shown = forDisplay(*list_, comparisonFailed(), compare_);
    for (const Json& tab : member(shown, "tabs"))
      for (const Json& section : member(tab, "sections")) {
        if (!section.is_object()) continue;
        const QString sid = salesDashboardText(section, "id");
        // The values are positional and must follow the field order of SalesQuestionRow. The
        // header is added before the rows are checked, so a section without a readable row list
        // still shows its title and total.
        rows.push_back({QStringLiteral("#"), {}, salesDashboardText(section, "title"), QbMoney::exact(salesDashboardFigure(section, "total")), {}, sid, {}, true});
        const Json& list = member(section, "rows");
        if (!list.is_array()) continue;
        for (const Json& r : list) {
          if (!r.is_object()) continue;
          // Holds the share, the earlier amount, or both joined by a dot; it stays empty when
          // neither is present. The earlier amount needs Compare on and a value that is not null.
          QString detail;
          if (const auto share = salesDashboardFigure(r, "share_pct")) detail = QbMoney::share(share);
          if (compare_ && !member(r, "previous_amount").is_null())
            detail += (detail.isEmpty() ? QString() : QStringLiteral(" · ")) + QStringLiteral("Earlier ") + QbMoney::exact(salesDashboardFigure(r, "previous_amount"));
          rows.push_back({salesDashboardText(r, "key"), salesDashboardText(r, "kind"), salesDashboardText(r, "label"), QbMoney::exact(salesDashboardFigure(r, "amount")), detail, sid,
                          member(r, "ledger_guid").is_string() ? salesDashboardText(r, "ledger_guid") : QString(), false});
        }
      }
  }
  rows_->setRows(std::move(rows));
  emit answerChanged();
}

FinalDateSelection SalesDashboardQuestionScreenState::mainPeriod() const { return main_; }
FinalDateSelection SalesDashboardQuestionScreenState::comparison() const { return comparison_; }

// A failed status hides even an answer that is still stored. Otherwise a stored answer keeps its
// view during a further read, and Preparing shows only while there is none.
SalesDashboardQuestionScreenState::Mode SalesDashboardQuestionScreenState::mode() const {
  if (status() == Status::Failed) return Mode::Failed;
  if (summaryFocus()) return summary_ ? Mode::Summary : Mode::Preparing;
  return list_ ? Mode::List : Mode::Preparing;
}

QString SalesDashboardQuestionScreenState::failureLine() const {
  return summaryFocus() ? QStringLiteral("Sales summary could not be read. Please try again.")
                        : QStringLiteral("This Sales list could not be read. Please try again.");
}

QString SalesDashboardQuestionScreenState::preparingTitle() const {
  return summaryFocus() ? QStringLiteral("Preparing your Sales summary…") : QStringLiteral("Preparing this Sales list…");
}

QString SalesDashboardQuestionScreenState::netCompact() const {
  return summary_ ? QbMoney::compact(salesDashboardFigure(*summary_, "net_sales")) : QString();
}
QString SalesDashboardQuestionScreenState::netExact() const {
  return summary_ ? QbMoney::exact(salesDashboardFigure(*summary_, "net_sales")) : QString();
}

// A null field drops its line, while a field that is present but unreadable keeps its label.
QStringList SalesDashboardQuestionScreenState::summaryLines() const {
  QStringList out;
  if (!summary_) return out;
  const Json& s = *summary_;
  for (const auto& [key, label] : {std::pair{"gross_sales", "Gross Sales"}, std::pair{"returns", "Returns"},
                                   std::pair{"gst", "GST"}, std::pair{"invoice_value", "Invoice value"}})
    if (!member(s, key).is_null()) out << QString::fromLatin1(label) + QStringLiteral(": ") + QbMoney::exact(salesDashboardFigure(s, key));
  if (!member(s, "bills").is_null()) out << QStringLiteral("Bills: ") + QbQty::format(salesDashboardFigure(s, "bills"));
  return out;
}

// The first match wins: a failed comparison, then the comparison label when Compare is on and the
// data is available, then the reply's own reason. The hint to press Compare appears only with
// Compare off and no reason given; with Compare on and no reason the line is empty.
QString SalesDashboardQuestionScreenState::comparisonLine() const {
  if (!summary_) return {};
  if (comparisonFailed()) return kComparisonFailed;
  const Json& available = member(*summary_, "comparison_available");
  if (compare_ && available.is_boolean() && available.get<bool>())
    return QStringLiteral("Compared with ") + salesDashboardText(*summary_, "comparison_label");
  const QString reason = salesDashboardText(*summary_, "comparison_reason");
  return reason.isEmpty() && !compare_ ? kPressCompare : reason;
}

QString SalesDashboardQuestionScreenState::listNote() const {
  if (!list_) return {};
  // Goes through the same forDisplay call as rebuildRows, so the note and the rows follow the same
  // comparison state.
  const Json shown = forDisplay(*list_, comparisonFailed(), compare_);
  return salesDashboardText(shown, "comparison_unavailable_reason");
}

bool SalesDashboardQuestionScreenState::rowsShown() const { return list_ && shownQuery_ == search_.trimmed(); }

// One section marked has_more is enough. Hidden rows report no more, so a list for an outdated
// search does not offer to grow.
bool SalesDashboardQuestionScreenState::hasMore() const {
  if (!list_ || !rowsShown()) return false;
  for (const Json& tab : member(*list_, "tabs"))
    for (const Json& section : member(tab, "sections"))
      if (member(section, "has_more").is_boolean() && member(section, "has_more").get<bool>()) return true;
  return false;
}
