/*
 * Drives the income question page: one state object holds the period, comparison, chosen heads and
 * drill, and scope() turns them into each request. A change to any of these goes through read(),
 * which drops the shown reply; fetch loads the next one and acceptOwnedReply installs it. The rows
 * model follows the reply, while the card, totals and other views are computed from it on demand
 * and announced by notify(). Drilling saves the current view on a stack so that back() can restore
 * it without loading. Export and further pages work beside this and check that they still match
 * the shown answer.
 */
#include "final/question_bank/income/income_question_screen.h"

#include "core/async.h"
#include "core/clock.h"
#include "core/errors.h"
#include "core/log.h"
#include "kits/final_shared/final_compare_views.h"
#include "kits/final_shared/final_date_control.h"
#include "kits/final_shared/final_date_selector_open.h"
#include "kits/qb/final_question_api.h"
#include "kits/qb/question_call_route.h"
#include "kits/qb/qb_sheets.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"
#include "kits/report_theme/onb_theme.h"
#include "kits/voucher_door/voucher_door.h"

#include <QColor>
#include <QFuture>
#include <QRegularExpression>
#include <QtConcurrent>
#include <nlohmann/json.hpp>
#include <qcoro/qcorofuture.h>

using namespace Qt::StringLiterals;

namespace income_screen {

// Rewrites each standalone run of exactly eight digits as a display date and copies the text
// between the matches unchanged. The word boundaries leave a nine-digit number alone. The digits
// are not checked for being a real date before they are passed on.
QString replaceDates(const QString& text) {
  static const QRegularExpression eight(u"\\b\\d{8}\\b"_s);
  QString out;
  qsizetype at = 0;
  for (auto it = eight.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    out += text.mid(at, m.capturedStart() - at);
    out += OnbFmt::date(m.captured());
    at = m.capturedEnd();
  }
  return out + text.mid(at);
}

// Both wordings are static, so the reference stays valid for the whole run and the screen can keep
// a plain pointer to it. The values are given by position and must follow the field order of
// Flavour.
const Flavour& flavour(bool salesIncome) {
  static const Flavour income{u"Income"_s, u"income_scope_label"_s, u"All income heads"_s, false, true, false, false};
  static const Flavour sales{u"Sales & Income"_s, u"sales_income_scope_label"_s, u"All Sales and Income heads"_s, true, false, true, true};
  return salesIncome ? sales : income;
}

bool pairStacked(double width, double textScale) { return width < 300 || 14 * textScale > 16; }

}  // namespace income_screen

namespace {

const Json kNull;
// Returns a shared null for a missing key or a non-object, so lookups can be chained without
// checks: a reply without "hero" simply reads as null one level down. The result refers into the
// given value and must not outlive it.
const Json& at(const Json& m, const char* key) {
  if (!m.is_object()) return kNull;
  const auto it = m.find(key);
  return it == m.end() ? kNull : *it;
}
QString text(const Json& m, const char* key) {
  const Json& v = at(m, key);
  if (v.is_null()) return {};
  return v.is_string() ? json::toQString(v.get<std::string>()) : json::textForm(v);
}
bool present(const Json& m, const char* key) { return !at(m, key).is_null(); }
// Keeps "no amount" apart from zero: an absent or null value gives empty text, while a zero is
// formatted as money.
QString exact(const Json& m, const char* key, bool signedForm = false) {
  return present(m, key) ? OnbFmt::moneyText(at(m, key), signedForm) : QString();
}
// Amounts are accepted as JSON numbers or as numeric strings. Text that does not parse completely,
// or that parses to infinity or not-a-number, counts as having no number.
std::optional<double> number(const Json& v) {
  if (v.is_number()) return v.get<double>();
  if (v.is_string()) {
    bool ok = false;
    const double d = QString::fromStdString(v.get<std::string>()).toDouble(&ok);
    if (ok && std::isfinite(d)) return d;
  }
  return std::nullopt;
}
// The theme value has no alpha of its own, so full opacity is set before the conversion; 0x1a2b3c
// becomes "#1a2b3c".
QString colour(quint32 rgb) { return QColor::fromRgba(rgb | 0xff000000u).name(); }

// Tells whether a saved view was read for the present dates and heads. Without a current
// comparison, the saved scope must have neither comparison date. The drill is left out on purpose,
// since back() restores it from the same saved frame.
bool sameDates(const IncomeQuestionScope& s, const FinalDateSelection& main, const std::optional<FinalDateSelection>& cmp,
               const std::optional<QString>& guid) {
  const bool cmpSame = cmp ? (s.compareFromDate == cmp->fromYmd && s.compareToDate == cmp->toYmd)
                           : (!s.compareFromDate && !s.compareToDate);
  return s.fromDate == main.fromYmd && s.toDate == main.toYmd && cmpSame && s.rootGroupGuid == guid;
}

}  // namespace

QCoro::Task<void> IncomeQuestionScreenState::Services::voucher(QPointer<QObject> context, UniversalVoucherRequest request,
                                                               VoucherDrilldownOptions options) {
  auto job = openVoucherThroughDoor(std::move(context), std::move(request), std::move(options));
  co_await std::move(job);
}

QCoro::Task<void> IncomeQuestionScreenState::Services::showExport(DialogHost* host, QString csv, QString subject) {
  auto job = showQbExport(host, csv, subject);
  co_await std::move(job);
}

QCoro::Task<std::optional<FinalDateSelection>> IncomeQuestionScreenState::Services::pickPeriod(DialogHost* host,
                                                                                             FinalDatePickerInputs inputs) {
  auto job = showFinalDateSelector(host, std::move(inputs));
  co_return co_await std::move(job);
}

namespace {
std::vector<QVariantMap> maps(const QVariantList& list) {
  std::vector<QVariantMap> out;
  out.reserve(size_t(list.size()));
  for (const QVariant& v : list) out.push_back(v.toMap());
  return out;
}
}  // namespace

// The models are children of this object, and each has a key that identifies a row between
// updates: rows use their built key, totals and TDS lines their label, scope lines their GUID. The
// line for all heads has an empty GUID as its key.
IncomeQuestionScreenState::IncomeQuestionScreenState(QObject* parent)
    : ScreenState(parent),
      f_(&income_screen::flavour(false)),
      rows_(new KeyedListModel<IncomeRow>({{"key", &IncomeRow::key},
                                           {"label", &IncomeRow::label},
                                           {"rank", &IncomeRow::rank},
                                           {"groupPath", &IncomeRow::groupPath},
                                           {"voucherLine", &IncomeRow::voucherLine},
                                           {"date", &IncomeRow::date},
                                           {"amount", &IncomeRow::amount},
                                           {"credit", &IncomeRow::credit},
                                           {"debit", &IncomeRow::debit},
                                           {"mainAmount", &IncomeRow::mainAmount},
                                           {"compareAmount", &IncomeRow::compareAmount},
                                           {"compareNote", &IncomeRow::compareNote},
                                           {"extras", &IncomeRow::extras},
                                           {"tappable", &IncomeRow::tappable},
                                           {"comparison", &IncomeRow::comparison},
                                           {"bar", &IncomeRow::bar},
                                           {"barColor", &IncomeRow::barColor}},
                                          [](const IncomeRow& r) { return r.key; }, this)),
      totals_(new KeyedListModel<QVariantMap>({{"row", [](const QVariantMap& m) { return m; }}},
                                              [](const QVariantMap& m) { return m.value(u"label"_s).toString(); }, this)),
      scopeLines_(new KeyedListModel<QVariantMap>({{"row", [](const QVariantMap& m) { return m; }}},
                                                  [](const QVariantMap& m) { return m.value(u"guid"_s).toString(); }, this)),
      tds_(new KeyedListModel<QVariantMap>({{"row", [](const QVariantMap& m) { return m; }}},
                                           [](const QVariantMap& m) { return m.value(u"label"_s).toString(); }, this)) {
  setLogPrefix(u"[INCOME] "_s);
  // Fills the scope list before any reply exists, so the line for all heads is there from the
  // start. It reads the flavour, which is why f_ is set in the initialiser list.
  scopeLines_->setRows(maps(scopeLines()));
}

// The derived models are refreshed before the signals go out, so a listener that reads them sees
// the new state. The rows model is not touched here; it changes in rebuildRows, acceptSectionReply
// and back().
void IncomeQuestionScreenState::notify() {
  totals_->setRows(maps(totals()));
  scopeLines_->setRows(maps(scopeLines()));
  tds_->setRows(maps(tdsLines()));
  Q_EMIT frameChanged();
  Q_EMIT flowChanged();
  Q_EMIT answerChanged();
}

IncomeQuestionScreenState::~IncomeQuestionScreenState() = default;

void IncomeQuestionScreenState::open(const QVariantMap& p) {
  setShown(true);
  // Either the flag or the class name selects the sales variant, and the same choice then picks
  // both the service and the wording.
  const bool sales = p.value(u"salesIncome"_s).toBool() || p.value(u"apiClass"_s).toString() == u"SalesIncomeQuestionApi"_s;
  const CallRoutePtr route = routeOfCall(p.value(u"call"_s));
  std::shared_ptr<const IncomeQuestionApi> api =
      sales ? std::make_shared<const SalesIncomeQuestionApi>(route) : std::make_shared<const IncomeQuestionApi>(route);
  // A page opened without its period (a walk through every screen) answers for the financial year to today.
  const QDate today = Clock::instance().indiaToday();
  QString from = p.value(u"fromYmd"_s).toString(), to = p.value(u"toYmd"_s).toString();
  if (to.isEmpty()) to = today.toString(u"yyyyMMdd"_s);
  // The financial year starts on 1 April, so January to March belong to the year before. On 10
  // February 2025 the start is 20240401; on 10 June 2025 it is 20250401.
  if (from.isEmpty()) from = QDate(today.month() >= 4 ? today.year() : today.year() - 1, 4, 1).toString(u"yyyyMMdd"_s);
  open(std::move(api), sales, p.value(u"listingId"_s).toString(), p.value(u"wording"_s).toString(),
       p.value(u"companyGuid"_s).toString(), p.value(u"companyName"_s).toString(), from, to);
}

void IncomeQuestionScreenState::open(std::shared_ptr<const IncomeQuestionApi> api, bool salesIncome, QString listingId,
                                     QString wording, QString companyGuid, QString companyName, QString fromYmd, QString toYmd) {
  setShown(true);
  // Reopening with the same company, listing and period keeps the reply, the user's chosen dates
  // and the drill stack. The service, flavour, wording and name are still replaced, and the views
  // are announced again without a read.
  const bool same = opened_ && companyGuid == companyGuid_ && listingId == listingId_ && fromYmd == fromYmd_ && toYmd == toYmd_;
  // The period service depends on the rpc alone, so it is rebuilt just when that differs. Controls
  // already attached are then pointed at the new one, since they hold the old pointer.
  if (!api_ || !api || api->rpc() != api_->rpc()) {
    dates_ = api && api->rpc() ? std::make_shared<FinalDateApi>(api->rpc()) : nullptr;
    for (const QPointer<QObject>& c : controls_)
      if (c) applyDates(c);
  }
  api_ = std::move(api);
  f_ = &income_screen::flavour(salesIncome);
  wording_ = std::move(wording);
  companyName_ = std::move(companyName);
  if (same) {
    notify();
    return;
  }
  opened_ = true;
  listingId_ = std::move(listingId);
  companyGuid_ = std::move(companyGuid);
  fromYmd_ = std::move(fromYmd);
  toYmd_ = std::move(toYmd);
  resetSelection();
  read();
}

// Returns to the period the page was opened with and forgets comparison, heads, drill and history.
// The reply is left for the read that follows to drop.
void IncomeQuestionScreenState::resetSelection() {
  period_ = FinalDateSelection{.fromYmd = fromYmd_, .toYmd = toYmd_};
  compare_.reset();
  chosenGuid_.reset();
  chosenLabel_.reset();
  drill_.reset();
  heading_.clear();
  choices_.clear();
  stack_.clear();
}

// A snapshot by value of everything that decides the answer. Reads, further pages and exports all
// use it, so they ask for the same selection, and a saved frame keeps one for back() to compare
// with.
IncomeQuestionScope IncomeQuestionScreenState::scope() const {
  IncomeQuestionScope s;
  s.questionId = listingId_;
  s.companyGuid = companyGuid_;
  s.fromDate = period_.fromYmd;
  s.toDate = period_.toYmd;
  s.rootGroupGuid = chosenGuid_;
  if (compare_) {
    s.compareFromDate = compare_->fromYmd;
    s.compareToDate = compare_->toYmd;
  }
  s.drill = drill_;
  return s;
}

void IncomeQuestionScreenState::read() {
  if (!opened_) return;
  launchAndLog(readTask(), u"[INCOME] "_s);
}

// Clears the notes, the reply and the rows before loading, so entries of the earlier selection are
// not shown under the new one. Resetting exporting_ also releases the Export button from an export
// that this read makes outdated.
QCoro::Task<void> IncomeQuestionScreenState::readTask() {
  exporting_ = false;
  moreNote_.clear();
  exportNote_.clear();
  reply_.reset();
  rebuildRows();
  co_await reload();
}

QCoro::Task<Json> IncomeQuestionScreenState::fetch() {
  // The local copy keeps the service alive during the wait, even if open() replaces the member
  // meanwhile.
  const std::shared_ptr<const IncomeQuestionApi> api = api_;
  try {
    auto job = api->load(scope());
    co_return co_await std::move(job);
  } catch (const std::exception& e) {
    vlog::print(u"[INCOME] read failed: "_s + ::errorText(e));
    // Logged here but passed on, so that the failure still reaches whoever awaits the read.
    throw;
  }
}

// Takes the reply over by moving it, then rebuilds the choices and rows that depend on it. The
// label of the chosen head is refreshed from the reply, so it follows the wording sent with the
// choices; if the GUID is not listed, the earlier label stays.
bool IncomeQuestionScreenState::acceptOwnedReply(Json& reply) {
  reply_ = std::move(reply);
  choices_.clear();
  if (const Json& c = at(*reply_, "scope_choices"); c.is_array())
    for (const Json& e : c) {
      QVariantMap m;
      if (e.is_object()) m = {{u"guid"_s, text(e, "guid")}, {u"label"_s, text(e, "label")}};
      if (chosenGuid_ && m.value(u"guid"_s).toString() == *chosenGuid_) chosenLabel_ = m.value(u"label"_s).toString();
      choices_.push_back(std::move(m));
    }
  rebuildRows();
  return true;
}

void IncomeQuestionScreenState::loadMore() {
  // The flag has to be the JSON value true. A missing "has_more" reads as null, which is not equal
  // to true, and so ends the list.
  if (loadingMore() || !reply_ || at(*reply_, "has_more") != true) return;
  exporting_ = false;
  exportNote_.clear();
  launchAndLog(readSection(more_), u"[INCOME] "_s);
}

QCoro::Task<Json> IncomeQuestionScreenState::fetchSection(ScreenSection*) {
  // The position comes from the reply on screen, so the next page continues after the last one
  // merged in. Without a usable number it starts at 0.
  const qint64 next = number(at(*reply_, "next_offset")).value_or(0);
  const std::shared_ptr<const IncomeQuestionApi> api = api_;
  try {
    auto job = api->load(scope(), false, 10, next);
    co_return co_await std::move(job);
  } catch (const std::exception& e) {
    vlog::print(u"[INCOME] more failed: "_s + ::errorText(e));
    throw;
  }
}

// The page must still agree with the one shown (its total and its count); the shown reply stays in place
// while the page reads, a fresh read dropping it.
bool IncomeQuestionScreenState::acceptSectionReply(ScreenSection*, Json& page) {
  // Amounts are compared as JSON values, so the text "5000.00" and the number 5000 count as
  // different. The check comes before anything is moved, so a refused page leaves the shown reply
  // whole.
  if (!reply_ || at(page, "state") != "available" || at(at(page, "hero"), "amount") != at(at(*reply_, "hero"), "amount") ||
      at(page, "row_count") != at(*reply_, "row_count"))
    throw FormatError(u"Income entries changed."_s);
  // The new page becomes the base, which brings its own "has_more" and "next_offset" for the
  // following load. The old rows are then put in front of its rows.
  Json merged = std::move(page);
  Json rows = at(*reply_, "rows").is_array() ? std::move((*reply_)["rows"]) : Json::array();
  // Marks where the new rows begin. With 10 rows shown and 10 more arriving, rowsOf starts at
  // index 10 and the model gains just those, leaving the existing rows untouched.
  const qsizetype from = qsizetype(rows.size());
  if (Json& more = merged["rows"]; more.is_array())
    for (Json& r : more) rows.push_back(std::move(r));
  merged["shown_count"] = present(merged, "displayed_count") ? at(merged, "displayed_count") : at(merged, "shown_count");
  merged["rows"] = std::move(rows);
  reply_ = std::move(merged);
  rows_->appendRows(rowsOf(at(*reply_, "rows"), from));
  return true;
}

// Runs for the start of a load as well as its end: loading clears the note of an earlier failure,
// and failing sets it. The rows already shown stay either way.
void IncomeQuestionScreenState::sectionSettled(ScreenSection* section) {
  if (section->loading()) moreNote_.clear();
  if (section->failed()) moreNote_ = u"More entries could not load. Retry, or refresh this answer."_s;
  notify();
}

void IncomeQuestionScreenState::exportAll() {
  // available() also guarantees a reply, which exportTask reads without checking again.
  if (exporting_ || !available()) return;
  launchAndLog(exportTask(), u"[INCOME] "_s);
}

QCoro::Task<void> IncomeQuestionScreenState::exportTask() {
  // The token and the copied total and row count describe the answer at the moment of the tap.
  // They are copied because reply_ may be replaced while the export loads.
  const quint64 token = currentRequest();
  const Json kept{{"hero", {{"amount", at(at(*reply_, "hero"), "amount")}}}, {"row_count", at(*reply_, "row_count")}};
  const IncomeQuestionScope s = scope();
  const QString subject = heading_.isEmpty() ? wording_ : heading_;
  exporting_ = true;
  exportNote_.clear();
  notify();
  QPointer<IncomeQuestionScreenState> self(this);
  const std::shared_ptr<const IncomeQuestionApi> api = api_;
  std::optional<QString> csv;
  try {
    auto job = api->load(s, true);
    Json got = co_await std::move(job);
    // The pointer is tested first because the screen may have been destroyed during the wait. An
    // outdated export leaves without touching any member, since a newer read has already reset the
    // flags.
    if (!self || !self->isCurrent(token)) co_return;
    // An export that no longer agrees with the shown total or count is not offered. csv then stays
    // empty, and the user gets the same retry note as after a failed load.
    if (at(got, "state") == "available" && at(at(got, "hero"), "amount") == at(at(kept, "hero"), "amount") &&
        at(got, "row_count") == at(kept, "row_count")) {
      QStringList columns;
      for (const Json& c : at(at(got, "export"), "columns"))
        if (c.is_string()) columns << json::toQString(c.get<std::string>());
      Json rows = std::move(got["export"]["rows"]);
      // A large export is written off the UI thread and lands in one update.
      QFuture<QString> future = QtConcurrent::run([columns, rows = std::move(rows)] { return QbFields::csv(columns, rows); });
      csv = co_await future;
    }
  } catch (const std::exception& e) {
    vlog::print(u"[INCOME] export failed: "_s + ::errorText(e));
  }
  // Checked again because building the text was a second wait. From here on the members may be
  // used.
  if (!self || !self->isCurrent(token)) co_return;
  exporting_ = false;
  if (!csv) exportNote_ = u"The complete "_s + lower() + u" export could not load. Tap Export to retry."_s;
  notify();
  if (csv) co_await services_->showExport(dialogs(), *csv, subject);
}

void IncomeQuestionScreenState::openDrill(const Json& drill, const QString& heading) {
  // The frame is saved before anything changes, so its scope still describes the view being left.
  // It keeps the finished rows too, which spares back() from building them again.
  stack_.push_back(IncomeFrame{heading_, drill_, reply_, rows_->rows(), scope(), readOffset_ ? readOffset_() : offset_});
  // The drill often refers into the current reply, so it is copied before read() drops that reply.
  drill_ = std::make_shared<const Json>(drill);
  heading_ = heading;
  offset_ = 0;
  if (jumpOffset_) jumpOffset_(0);
  read();
}

void IncomeQuestionScreenState::openRow(int index) {
  // The model index is used directly on the reply's rows. This works because rowsOf makes one
  // model row for each JSON row, in order; skipping a row there would open the wrong entry here.
  if (!reply_ || !at(*reply_, "rows").is_array() || index < 0 || size_t(index) >= at(*reply_, "rows").size()) return;
  const Json& row = at(*reply_, "rows")[size_t(index)];
  // A voucher takes precedence: a row that has both a voucher GUID and a drill opens the voucher.
  if (present(row, "voucher_guid")) {
    UniversalVoucherRequest request{companyGuid_, companyName_, text(row, "voucher_guid")};
    VoucherDrilldownOptions options;
    const std::shared_ptr<const IncomeQuestionApi> api = api_;
    options.load = voucherDetailsOf(api);
    options.snapshotRpc = api->rpc();
    QPointer<IncomeQuestionScreenState> self(this);
    // The voucher loads while the user may leave, so the door asks this before presenting. The
    // weak pointer makes a destroyed screen answer no.
    options.canPresent = [self] { return self && self->isShown(); };
    launchAndLog(services_->voucher(this, request, std::move(options)), u"[INCOME] "_s);
    return;
  }
  if (at(row, "drill").is_object()) openDrill(at(row, "drill"), text(row, "label"));
}

// A comparison row has two targets, one for each period, and the heading says which was opened:
// "Interest" becomes "Interest · Comparison period".
void IncomeQuestionScreenState::openComparison(int index, bool compare) {
  if (!reply_ || !at(*reply_, "rows").is_array() || index < 0 || size_t(index) >= at(*reply_, "rows").size()) return;
  const Json& row = at(*reply_, "rows")[size_t(index)];
  const Json& d = at(row, compare ? "compare_drill" : "main_drill");
  if (d.is_object()) openDrill(d, text(row, "label") + (compare ? u" · Comparison period"_s : u" · Main period"_s));
}

void IncomeQuestionScreenState::openTotal(int index) {
  if (!reply_) return;
  // Positions match those of totals(), which lists each entry, available or not. One that is
  // unavailable or has no drill ignores the tap.
  const Json& list = at(*reply_, "secondary_totals");
  if (!list.is_array() || index < 0 || size_t(index) >= list.size()) return;
  const Json& t = list[size_t(index)];
  if (at(t, "state") == "available" && at(t, "drill").is_object()) openDrill(at(t, "drill"), text(t, "label"));
}

// Returns false when there is no outer view, so the caller can tell that nothing was closed.
bool IncomeQuestionScreenState::back() {
  if (stack_.empty()) return false;
  IncomeFrame frame = std::move(stack_.back());
  stack_.pop_back();
  // The saved reply is good only for the selection it was read with. If the user changed the main
  // period inside the drill, the saved dates differ and the outer view is read again with the new
  // ones.
  const bool reuse = frame.reply && sameDates(frame.scope, period_, compare_, chosenGuid_);
  drill_ = frame.drill;
  heading_ = frame.heading;
  exporting_ = false;
  moreNote_.clear();
  exportNote_.clear();
  if (reuse) {
    reply_ = std::move(frame.reply);
    // The scroll position is offered in two ways: kept for takeRestoreOffset, and sent at once
    // through the jump callback if one is set.
    restore_ = frame.offset;
    rows_->setRows(std::move(frame.rows));
    settleWithoutRead(true);
    if (jumpOffset_) jumpOffset_(frame.offset);
  } else {
    read();
  }
  return true;
}

// Gives the saved position once and then forgets it; -1 means there is nothing to restore.
double IncomeQuestionScreenState::takeRestoreOffset() {
  const double d = restore_.value_or(-1);
  restore_.reset();
  return d;
}

void IncomeQuestionScreenState::chooseMain(const QVariantMap& p) { chooseMain(finalSelectionFromMap(p)); }

// The selection is stored and announced even when its dates are unchanged, but just a change of
// dates causes a read. Drill and history stay, so the open entries are read for the new period.
void IncomeQuestionScreenState::chooseMain(const FinalDateSelection& next) {
  const bool moved = next.fromYmd != period_.fromYmd || next.toYmd != period_.toYmd;
  period_ = next;
  notify();
  if (moved) read();
}

void IncomeQuestionScreenState::chooseComparison(const QVariantMap& p) { chooseComparison(finalSelectionFromMap(p)); }

void IncomeQuestionScreenState::chooseComparison(const FinalDateSelection& next) {
  // The first comparison always counts as a change, even if its dates equal the main period,
  // because the request did not carry any before.
  const bool moved = !compare_ || next.fromYmd != compare_->fromYmd || next.toYmd != compare_->toYmd;
  compare_ = next;
  notify();
  if (moved) read();
}

void IncomeQuestionScreenState::chooseDates() {
  if (!opened_) return;
  launchAndLog(chooseDatesTask(), u"[INCOME] "_s);
}

QCoro::Task<void> IncomeQuestionScreenState::chooseDatesTask() {
  FinalDatePickerInputs in;
  in.initial = compare_.value_or(period_);
  in.api = dates();
  in.title = u"Choose comparison period"_s;
  in.mustNotOverlap = period_;
  // Holds the date service for as long as the selector is open, in case open() replaces the member
  // during that time.
  const std::shared_ptr<FinalDateApi> keep = dates_;
  QPointer<IncomeQuestionScreenState> self(this);
  auto job = services_->pickPeriod(dialogs(), std::move(in));
  const std::optional<FinalDateSelection> picked = co_await std::move(job);
  // A cancelled selector gives no value. The screen is tested for existence before it is asked
  // whether it is shown.
  if (!picked || !self || !self->isShown()) co_return;
  chooseComparison(*picked);
}

namespace {
// Keeps the page's period service alive as long as the control that asks through it.
class DatesHold : public QObject {
 public:
  DatesHold(std::shared_ptr<FinalDateApi> api, QObject* parent) : QObject(parent), api_(std::move(api)) {}

 private:
  std::shared_ptr<FinalDateApi> api_;
};
}  // namespace

// Accepts the two kinds of date control and ignores other objects. Entries of destroyed controls
// are removed on the way, and the newcomer gets the current service at once, so it may attach
// before or after open().
void IncomeQuestionScreenState::attachPeriodControl(QObject* control) {
  if (!qobject_cast<FinalDateControlState*>(control) && !qobject_cast<FinalComparisonDateControlState*>(control)) return;
  std::erase_if(controls_, [](const QPointer<QObject>& c) { return !c; });
  controls_.emplace_back(control);
  applyDates(control);
}

void IncomeQuestionScreenState::applyDates(QObject* control) {
  FinalDateApi* api = dates_.get();
  if (auto* single = qobject_cast<FinalDateControlState*>(control)) single->setApi(api);
  else if (auto* pair = qobject_cast<FinalComparisonDateControlState*>(control)) pair->setApi(api);
  // The control receives a plain pointer, so a share in the service is tied to it as a child. Qt
  // deletes children in the QObject destructor, after the control's own destructor has run, so the
  // service outlasts it.
  if (dates_) new DatesHold(dates_, control);
}

// An empty GUID means all heads. Choosing the current one again does nothing, and so does a choice
// made before a reply has supplied the list.
void IncomeQuestionScreenState::chooseScope(const QString& guid, const QString& label) {
  if (choices_.empty()) return;
  const std::optional<QString> next = guid.isEmpty() ? std::nullopt : std::optional<QString>(guid);
  if (next == chosenGuid_) return;
  chosenGuid_ = next;
  chosenLabel_ = next ? std::optional<QString>(label) : std::nullopt;
  // Drill, heading and history belong to the former heads, so they are dropped and the page
  // returns to its top level for the new ones.
  drill_.reset();
  heading_.clear();
  stack_.clear();
  read();
}

// Leaves the reply and the selection in place, so opening again with the same company, listing and
// period shows them without a read.
void IncomeQuestionScreenState::close() {
  setShown(false);
}

QString IncomeQuestionScreenState::title() const { return drill_ ? u"Entries"_s : f_->noun; }
QString IncomeQuestionScreenState::companyName() const { return OnbLedgerName::displayCase(companyName_); }
bool IncomeQuestionScreenState::compares() const {
  return listingId_ == u"income.comparison"_s || listingId_ == u"income.change_drivers"_s;
}
bool IncomeQuestionScreenState::available() const { return !reading() && reply_ && at(*reply_, "state") == "available"; }

// The flavour decides who is believed first. One puts the reply's label ahead of the chosen one,
// the other the reverse; both end at the label for all heads when neither is known.
QString IncomeQuestionScreenState::scopeLabel() const {
  const QString fromReply = reply_ ? text(*reply_, f_->scopeLabelKey.toLatin1().constData()) : QString();
  const QString chosen = chosenLabel_.value_or(QString());
  if (f_->answerScopeLabel) return !fromReply.isEmpty() ? fromReply : !chosen.isEmpty() ? chosen : f_->allHeadsLabel;
  return !chosen.isEmpty() ? chosen : !fromReply.isEmpty() ? fromReply : f_->allHeadsLabel;
}

QString IncomeQuestionScreenState::scopeTitle() const {
  return f_->noun == u"Income"_s ? u"Which income?"_s : u"Which Sales & Income heads?"_s;
}

QVariantList IncomeQuestionScreenState::scopeLines() const {
  // The first line stands for no restriction. Its empty GUID is what chooseScope turns back into
  // an unset choice, and it is marked when nothing is chosen.
  QVariantList out{QVariantMap{{u"guid"_s, QString()}, {u"label"_s, f_->allHeadsLabel}, {u"marked"_s, !chosenGuid_}}};
  for (const QVariantMap& c : choices_) {
    const QString guid = c.value(u"guid"_s).toString();
    out << QVariantMap{{u"guid"_s, guid}, {u"label"_s, c.value(u"label"_s).toString()},
                       {u"marked"_s, chosenGuid_ && guid == *chosenGuid_}};
  }
  return out;
}

QStringList IncomeQuestionScreenState::infoLines() const {
  QStringList out;
  if (!reply_) return out;
  const Json& info = at(*reply_, "field_info");
  if (!info.is_object()) return out;
  for (const auto& [key, v] : info.items()) {
    if (v.is_string()) {
      out << json::toQString(v.get<std::string>());
    } else if (v.is_object()) {
      // For an object, the first of these keys that holds text is taken, so one field adds at most
      // one line.
      for (const char* k : {"info", "meaning", "description", "explanation"})
        if (at(v, k).is_string()) {
          out << text(v, k);
          break;
        }
    }
  }
  return out;
}

IncomeCardView IncomeQuestionScreenState::card() const {
  IncomeCardView m;
  // These texts need no reply and are set before the early return, because they are shown while
  // loading or after a failure.
  m.loadingText = u"Reading "_s + lower() + u" entries…"_s;
  m.failedTitle = f_->noun + u" could not load."_s;
  m.failedText = u"Your company, dates and selected "_s + lower() + u" are retained."_s;
  if (!reply_) return m;
  const Json& r = *reply_;
  const Json& q = at(r, "question");
  // The first filled text wins, in the order state_message, reason, message, and a general
  // sentence is the last resort. Raw dates inside it are then rewritten for display.
  QString message = text(r, "state_message");
  if (message.isEmpty()) message = text(r, "reason");
  if (message.isEmpty()) message = text(r, "message");
  m.wording = wording_;
  m.unavailableText = income_screen::replaceDates(message.isEmpty() ? f_->noun + u" information is unavailable."_s : message);
  const QString basis = present(r, "basis_line") ? text(r, "basis_line") : text(q, "basis_line");
  m.basis = basis;
  m.needsComparison = text(r, "state") == u"needs_comparison"_s;
  const Json& hero = at(r, "hero");
  m.heading = drill_ ? heading_ : text(q, "wording");
  m.heroLabel = text(hero, "label");
  m.heroExact = exact(hero, "amount");
  m.heroCompact = OnbFmt::compact(number(at(hero, "amount")));
  const QString scopeValue = text(r, f_->scopeLabelKey.toLatin1().constData());
  m.selectedHeads = f_->answerScopeLabel && drill_ && !scopeValue.isEmpty() && scopeValue != f_->allHeadsLabel
                               ? u"Selected heads · "_s + scopeValue
                               : QString();
  // Credits and debits are shown as a pair or not at all, so one of them missing from the reply
  // hides both.
  const bool pair = (f_->heroCreditDebit || drill_) && present(hero, "income_credit") && present(hero, "income_debit");
  m.creditLabel = f_->noun + u" credits"_s;
  m.debitLabel = f_->noun + u" debits"_s;
  m.credit = pair ? exact(hero, "income_credit") : QString();
  m.debit = pair ? exact(hero, "income_debit") : QString();
  m.stateMessage = income_screen::replaceDates(text(r, "state_message"));
  QStringList counts;
  if (present(hero, "line_count")) counts << text(hero, "line_count") + u" "_s + lower() + u" entries"_s;
  if (present(hero, "voucher_count")) counts << text(hero, "voucher_count") + u" vouchers"_s;
  m.counts = counts.join(u" · "_s);
  if (present(hero, "main_amount") || present(hero, "compare_amount")) {
    std::vector<double> values;
    for (const char* k : {"main_amount", "compare_amount"})
      if (const auto n = number(at(hero, k))) values.push_back(*n);
    // One unit is chosen for both figures so they can be compared at a glance, instead of each
    // being shortened on its own scale. An absent figure takes no part in the choice and stays
    // empty.
    const OnbUnit unit = OnbFmt::unitFor(values);
    const auto compact = [&](const char* k) { return present(hero, k) ? OnbFmt::inUnit(number(at(hero, k)), unit) : QString(); };
    IncomeComparisonView& c = m.comparison;
    c.shown = true;
    c.mainCompact = compact("main_amount");
    c.mainExact = exact(hero, "main_amount");
    c.compareCompact = compact("compare_amount");
    c.compareExact = exact(hero, "compare_amount");
    c.changeLabel = text(hero, "change_label");
    c.change = present(hero, "delta_percent") ? u"Change: "_s + text(hero, "delta_percent") + u"%"_s : QString();
    c.deltaNote = text(hero, "delta_percent_state_message");
  }
  return m;
}

QVariantList IncomeQuestionScreenState::totals() const {
  QVariantList out;
  // The further totals belong to the top-level answer, so a drilled view shows none.
  if (!reply_ || drill_) return out;
  const Json& list = at(*reply_, "secondary_totals");
  if (!list.is_array()) return out;
  for (const Json& t : list) {
    const bool ok = at(t, "state") == "available";
    QString msg = text(t, "state_message");
    out << QVariantMap{{u"label"_s, text(t, "label")},
                       {u"available"_s, ok},
                       {u"value"_s, ok && number(at(t, "amount")) ? QVariant(*number(at(t, "amount"))) : QVariant()},
                       {u"exact"_s, ok ? exact(t, "amount") : QString()},
                       {u"compact"_s, ok ? OnbFmt::compact(number(at(t, "amount"))) : QString()},
                       {u"message"_s, ok ? QString() : (msg.isEmpty() ? u"This total is unavailable."_s : msg)},
                       {u"basis"_s, text(t, "basis")},
                       {u"drills"_s, ok && at(t, "drill").is_object()}};
  }
  return out;
}

QVariantList IncomeQuestionScreenState::tdsLines() const {
  QVariantList tds;
  if (!reply_) return tds;
  const Json& hero = at(*reply_, "hero");
  // Each line appears just when the reply has its amount, and both are formatted in the signed
  // form.
  if (present(hero, "recorded_tds_debit"))
    tds << QVariantMap{{u"label"_s, u"Recorded TDS debits · whole vouchers"_s}, {u"amount"_s, exact(hero, "recorded_tds_debit", true)}};
  if (present(hero, "recorded_tds_credit"))
    tds << QVariantMap{{u"label"_s, u"Recorded TDS credits · whole vouchers"_s}, {u"amount"_s, exact(hero, "recorded_tds_credit", true)}};
  return tds;
}

IncomeListView IncomeQuestionScreenState::list() const {
  IncomeListView m;
  if (!reply_) return m;
  const Json& r = *reply_;
  QString title = text(r, "list_title");
  // Replies may bring their own title; otherwise it depends on whether a drill is open.
  if (title.isEmpty()) title = drill_ ? u"Supporting "_s + lower() + u" entries"_s : f_->noun + u" evidence"_s;
  m.title = title;
  // Both numbers come from the reply, not from counting rows, for example "20 of 42".
  // acceptSectionReply updates the first as pages are merged.
  m.count = text(r, "shown_count") + u" of "_s + text(r, "row_count");
  QString empty = text(r, "empty_message");
  m.empty = empty.isEmpty() ? u"No "_s + lower() + u" entries match this selection."_s : empty;
  m.hasMore = at(r, "has_more") == true;
  QString total = text(r, "supporting_total_label");
  m.totalLabel = total.isEmpty() ? u"Total for this selection"_s : total;
  m.total = exact(at(r, "hero"), "amount");
  return m;
}

// Replaces the whole list from the reply. Further pages go through appendRows instead.
void IncomeQuestionScreenState::rebuildRows() {
  if (!reply_) {
    rows_->setRows({});
    return;
  }
  rows_->setRows(rowsOf(at(*reply_, "rows"), 0));
}

// Converts the rows from the given index to the end, so the same code serves a full rebuild with 0
// and an added page with the old row count.
std::vector<IncomeRow> IncomeQuestionScreenState::rowsOf(const Json& rows, qsizetype from) const {
  std::vector<IncomeRow> out;
  if (!rows.is_array()) return out;
  for (size_t i = size_t(from); i < rows.size(); ++i) {
    const Json& r = rows[i];
    IncomeRow row;
    row.key = u"income-row-"_s + text(r, "key");
    row.label = OnbLedgerName::displayCase(text(r, "label"));
    row.rank = text(r, "rank");
    if (f_->showLedgerGroup && present(r, "income_ledger_guid")) {
      const QString root = text(r, "root_group").trimmed(), group = text(r, "group_name").trimmed();
      QStringList parts;
      if (!root.isEmpty()) parts << root;
      // A group directly at the root would repeat its name, so it is shown once: root "Indirect
      // Incomes" with group "Interest" gives "Indirect Incomes · Interest", while two equal names
      // give one.
      if (!group.isEmpty() && group != root) parts << group;
      row.groupPath = parts.join(u" · "_s);
    }
    if (present(r, "voucher_number"))
      row.voucherLine = (present(r, "voucher_type") ? text(r, "voucher_type") : u"Voucher"_s) + u" · "_s + text(r, "voucher_number");
    if (present(r, "booking_date")) row.date = OnbFmt::date(text(r, "booking_date"));
    row.amount = exact(r, "amount");
    if (present(r, "income_credit") && present(r, "income_debit")) {
      row.credit = exact(r, "income_credit");
      row.debit = exact(r, "income_debit");
    }
    row.comparison = at(r, "main_drill").is_object() && at(r, "compare_drill").is_object();
    // A comparison row has no action as a whole; its two amounts open separately through
    // openComparison. Other rows need a drill or a voucher, the same two things that openRow looks
    // for.
    row.tappable = !row.comparison && (at(r, "drill").is_object() || present(r, "voucher_guid"));
    if (row.comparison) {
      row.mainAmount = exact(r, "main_amount");
      row.compareAmount = exact(r, "compare_amount");
      row.compareNote = text(r, "delta_percent_state_message");
    }
    QStringList extras;
    // Adds a labelled amount if the row has one. The lines appear in the order of the calls below,
    // so reordering them reorders the text on screen.
    const auto money = [&](const char* k, const QString& label, bool sign = false) {
      if (present(r, k)) extras << label + u": "_s + exact(r, k, sign);
    };
    money("income_amount", u"Income on this voucher"_s);
    money("sales_accounts_amount", u"Sales Accounts on this voucher"_s);
    for (const char* k : {"income_only_or_mixed", "whole_voucher_head_scope_note"})
      if (present(r, k)) extras << text(r, k);
    money("whole_voucher_tax_amount", u"Tax ledger amount · whole voucher"_s);
    money("recorded_tds_debit", u"Recorded TDS debit · whole voucher"_s, true);
    money("recorded_tds_credit", u"Recorded TDS credit · whole voucher"_s, true);
    money("recorded_tds_net", u"Net recorded TDS · Dr less Cr"_s, true);
    for (const char* k : {"tax_scope_note", "note"})
      if (present(r, k)) extras << text(r, k);
    // The ready-made label is preferred, and the bare counterparty is used just when it is
    // missing, so the party is not listed twice.
    if (present(r, "counterparty_label")) extras << text(r, "counterparty_label");
    else if (present(r, "counterparty")) extras << text(r, "counterparty");
    if (present(r, "voucher_scope_note")) extras << text(r, "voucher_scope_note");
    row.extras = extras.join(u"\n"_s);
    if (const auto b = number(at(r, "bar_fraction"))) {
      // Keeps the bar within its track: 1.4 is drawn as 1 and -0.2 as 0. A row without a usable
      // fraction keeps the defaults of both bar fields.
      row.bar = std::clamp(*b, 0.0, 1.0);
      // With incomeBars set, bars take the income colour whatever the sign. Otherwise a row
      // flagged negative takes the expense colour.
      const OnbFamily family = f_->incomeBars ? OnbFamily::income : at(r, "negative") == true ? OnbFamily::expense : OnbFamily::income;
      row.barColor = colour(OnbTheme::base(family));
    }
    out.push_back(std::move(row));
  }
  return out;
}

IncomePageColours IncomeQuestionScreenState::colours() const {
  const OnbTheme& t = OnbTheme::light();
  const auto c = [](quint32 rgb) { return QColor::fromRgba(rgb | 0xff000000u); };
  // The values are given by position and have to follow the field order of IncomePageColours.
  return {c(t.page), c(t.card), c(t.border), c(t.ink), c(t.muted), c(t.accent), c(t.track)};
}
