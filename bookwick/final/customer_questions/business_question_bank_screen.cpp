/*
 * Asks the server one business question about a company and period, checks the reply against what
 * was asked, and turns it into row lists and texts for the screen. open() fixes the inputs and
 * starts the first read, except for the sales change, which is read only once a comparison of the
 * same length is held. A read goes through load(), loadFlow() and fetch(), which keeps the ask in
 * sent_ so that acceptReply() can check the reply against it. rebuild() then fills the three
 * models from the held answer, and announceAnswer() makes the screen read the computed texts
 * again.
 */
#include "final/customer_questions/business_question_bank_screen.h"

#include "core/async.h"
#include "core/errors.h"
#include "core/json_member.h"
#include "core/log.h"
#include "core/reply_check.h"
#include "kits/final_shared/final_date_control.h"
#include "kits/qb/final_question_api.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"

#include <QPointer>
#include <cmath>
#include <nlohmann/json.hpp>

using json::member;

namespace business_question {

namespace {
// Both tests are needed: the size fixes the eight characters, and the parse refuses days the
// calendar lacks, such as 20240231.
bool isDay(const QString& s) { return s.size() == 8 && QDate::fromString(s, QStringLiteral("yyyyMMdd")).isValid(); }
// A figure that is present must be a number; absent or null is "—" on screen.
void figure(const Json& v) {
  if (!v.is_null() && !v.is_number()) throw FormatError(kBadFigure);
  // Infinity and NaN also pass is_number(), so a number must be finite as well.
  if (v.is_number() && !std::isfinite(v.get<double>())) throw FormatError(kBadFigure);
}
}  // namespace

Json request(const Ask& a) {
  Json r{{"report_id", json::toStd(a.reportId)}, {"company_guid", json::toStd(a.companyGuid)},
         {"from_date", json::toStd(a.fromYmd)}, {"to_date", json::toStd(a.toYmd)}};
  // The comparison goes out only as a pair; with one date alone, neither key is sent.
  if (a.compareFromYmd && a.compareToYmd) {
    r["compare_from_date"] = json::toStd(*a.compareFromYmd);
    r["compare_to_date"] = json::toStd(*a.compareToYmd);
  }
  // The offset stays 0 in each ask, because showing more rows only raises a count over the reply
  // already held.
  if (a.reportId != kMovement) {
    r["as_on"] = json::toStd(a.toYmd);
    r["offset"] = 0;
    r["limit"] = 25;
    r["search"] = "";
  }
  return r;
}

std::pair<std::optional<QString>, std::optional<QString>> check(const Ask& a, const Json& reply) {
  // The type is tested beside the text, so only a JSON string can match the question asked.
  if (!member(reply, "question_id").is_string() || json::textOf(reply, "question_id") != a.reportId) throw FormatError(kWrongAnswer);
  const Json& sel = member(reply, "selections");
  if (!sel.is_object() || json::textOf(sel, "company_guid") != a.companyGuid || !member(sel, "company_guid").is_string() ||
      json::textOf(sel, "from_date") != a.fromYmd || json::textOf(sel, "to_date") != a.toYmd)
    throw FormatError(kWrongScope);
  std::pair<std::optional<QString>, std::optional<QString>> adopted;
  // A comparison date the ask held must come back as the same string. One it lacked may be null,
  // or a date that is handed out through `out` for the screen to adopt.
  const auto date = [&](const char* key, const std::optional<QString>& held, std::optional<QString>& out) {
    const Json& v = member(sel, key);
    if (held) {
      if (!v.is_string() || json::textOf(sel, key) != *held) throw FormatError(kWrongScope);
      return;
    }
    if (v.is_null()) return;
    // A date the screen adopts must be a real day.
    if (!v.is_string() || !isDay(json::textOf(sel, key))) throw FormatError(kWrongScope);
    out = json::textOf(sel, key);
  };
  date("compare_from_date", a.compareFromYmd, adopted.first);
  date("compare_to_date", a.compareToYmd, adopted.second);
  // Half a comparison is dropped, so the caller gets both dates or neither and needs to test only
  // the first.
  if (adopted.first.has_value() != adopted.second.has_value()) adopted = {};
  // Dates written yyyyMMdd sort as text in calendar order, so `>` finds a reversed range: 20240430
  // to 20240401 is refused. An adopted comparison must also keep clear of the main period, as
  // applyComparison() demands of a chosen one.
  if (adopted.first && (*adopted.first > *adopted.second || finalDatesOverlap(*adopted.first, *adopted.second, a.fromYmd, a.toYmd)))
    throw FormatError(kWrongScope);
  // The figures are tested before the reply is kept, so one bad amount refuses the whole answer
  // instead of appearing among good ones. A list under `effects` is tested even when no row has
  // its key.
  if (a.reportId == kMovement) {
    const Json& hero = member(reply, "hero");
    for (const char* k : {"value", "current_sales", "previous_sales"}) figure(member(hero, k));
    const Json& rows = member(reply, "rows");
    if (rows.is_array())
      for (const Json& r : rows) figure(member(r, "value"));
    const Json& effects = member(reply, "effects");
    if (effects.is_object())
      for (const auto& [key, list] : effects.items())
        if (list.is_array())
          for (const Json& e : list) figure(member(e, "effect"));
  }
  return adopted;
}

QString signedMoney(const Json& v) {
  if (!v.is_number()) return QStringLiteral("—");
  const double x = v.get<double>();
  // The sign is set apart from the formatting: -1250 becomes "-" before the money text of 1250,
  // and zero gets no sign.
  return (x < 0 ? QStringLiteral("-") : QString()) + OnbFmt::money(std::fabs(x));
}

}  // namespace business_question

using namespace business_question;

namespace {
// Null gives an empty string, so callers pick their own fallback with isEmpty().
QString businessBankText(const Json& m, const char* key) {
  const Json& v = member(m, key);
  return v.is_null() ? QString() : json::textForm(v);
}
// Anything but an array gives no rows, and elements that are not objects are skipped. The rows are
// copies, so they outlive the value they were read from.
std::vector<Json> rowsOf(const Json& v) {
  std::vector<Json> out;
  if (!v.is_array()) return out;
  for (const Json& e : v)
    if (e.is_object()) out.push_back(e);
  return out;
}
FinalDateSelection businessBankCustomRange(const QString& from, const QString& to) {
  FinalDateSelection s;
  s.fromYmd = from;
  s.toYmd = to;
  return s;
}
}  // namespace

// The models are made once and only their rows are replaced later, which lets the header offer
// them as CONSTANT. The last function of each model gives a row's key, which rebuild() keeps
// unique within its list.
BusinessQuestionBankScreenState::BusinessQuestionBankScreenState(QObject* parent)
    : ScreenState(parent),
      drivers_(new KeyedListModel<BusinessDriverRow>({{"label", &BusinessDriverRow::label},
                                                      {"amount", &BusinessDriverRow::amount},
                                                      {"info", &BusinessDriverRow::info},
                                                      {"items", &BusinessDriverRow::items}},
                                                     [](const BusinessDriverRow& r) { return r.key; }, this)),
      confirmed_(new KeyedListModel<BusinessWarningRow>({{"customer", &BusinessWarningRow::customer},
                                                         {"current", &BusinessWarningRow::current},
                                                         {"earlier", &BusinessWarningRow::earlier},
                                                         {"pace", &BusinessWarningRow::pace}},
                                                        [](const BusinessWarningRow& r) { return r.key; }, this)),
      unassessed_(new KeyedListModel<BusinessUnassessedRow>({{"customer", &BusinessUnassessedRow::customer},
                                                             {"reason", &BusinessUnassessedRow::reason}},
                                                            [](const BusinessUnassessedRow& r) { return r.key; }, this)) {
  setLogPrefix(QStringLiteral("[BUSINESS QUESTION] "));
}

void BusinessQuestionBankScreenState::open(const QVariantMap& p) {
  using customer_questions::text;
  // This runs on a repeated open() too, while everything after the guard runs once.
  setShown(true);
  if (opened_) return;  // the inputs are fixed for the screen's life
  opened_ = true;
  reportId_ = text(p, "reportId");
  // An opener that names no question asks for the sales change, which waits for its periods.
  if (reportId_.isEmpty()) reportId_ = kMovement;
  wording_ = text(p, "wording").isEmpty() ? text(p, "title") : text(p, "wording");
  companyGuid_ = text(p, "companyGuid");
  companyName_ = text(p, "companyName");
  fromYmd_ = customer_questions::dayOr(text(p, "fromYmd"));
  toYmd_ = customer_questions::dayOr(text(p, "toYmd"));
  route_ = questionRouteOf(p);
  // The date service shares the question's route and is owned here; attachPeriodControl() lends it
  // to the control.
  dates_ = std::make_shared<FinalDateApi>(route_);
  emit inputsChanged();
  emit periodChanged();
  // open() takes no comparison, so the sales change has nothing to read yet and the screen is only
  // told to look at mode() again.
  if (!movement()) load();
  else announceAnswer();
}

// A comparison with one date missing counts as none.
std::optional<FinalDateSelection> BusinessQuestionBankScreenState::comparisonPeriod() const {
  if (!compareFrom_ || !compareTo_) return std::nullopt;
  return businessBankCustomRange(*compareFrom_, *compareTo_);
}

void BusinessQuestionBankScreenState::load() { launchAndLog(loadFlow(), QStringLiteral("[BUSINESS QUESTION] ")); }

QCoro::Task<void> BusinessQuestionBankScreenState::loadFlow() {
  const std::optional<FinalDateSelection> cmp = comparisonPeriod();
  // A sales change without a comparison, or with one of another length, is not sent. The old
  // answer and rows are cleared first, so figures of an earlier period cannot stay on screen;
  // mode() then tells which of the two choices is asked for.
  if (movement() && (!cmp || !finalDateRangesHaveSameLength(mainPeriod(), *cmp))) {
    answer_.reset();
    confirmedAll_.clear();
    unassessedAll_.clear();
    settleWithoutRead(false);  // a reply under way is dropped
    rebuild();
    co_return;
  }
  co_await reload();
}

QCoro::Task<Json> BusinessQuestionBankScreenState::fetch() {
  const Ask ask{reportId_, companyGuid_, fromYmd_, toYmd_, compareFrom_, compareTo_};
  // The period fields can change through applyPeriod() while the call is under way, so the reply
  // is checked against this copy and not against them.
  sent_ = ask;
  ++calls_;
  const CallRoutePtr route = route_ ? route_ : questionRouteOf({});
  // The sales change uses the plain question call. The other questions use the export call, whose
  // rows are held here and shown in steps.
  auto job = route->call(movement() ? QStringLiteral("getFinalBusinessQuestion") : QStringLiteral("getFinalBusinessQuestionExport"),
                         request(ask));
  co_return co_await std::move(job);
}

bool BusinessQuestionBankScreenState::acceptReply(const Json& reply) {
  // A failed check throws before any field is changed, so a refused reply leaves the held answer
  // and comparison as they were.
  const auto adopted = check(sent_, reply);
  // The server's comparison is taken only while the screen has none. From then on it counts as
  // chosen and goes out with later asks.
  if (adopted.first && !compareFrom_) {
    compareFrom_ = adopted.first;
    compareTo_ = adopted.second;
    emit periodChanged();
  }
  answer_ = reply;
  const Json& review = member(reply, "unassessed_review");
  // `export_rows` wins over `rows` wherever the reply has it, here and in the unassessed part.
  confirmedAll_ = rowsOf(json::find(reply, "export_rows") ? member(reply, "export_rows") : member(reply, "rows"));
  unassessedAll_ = rowsOf(json::find(review, "export_rows") ? member(review, "export_rows") : member(review, "rows"));
  // A new reply starts both lists at 25 rows again, however far the former ones were opened.
  confirmedShown_ = unassessedShown_ = 25;
  return true;
}

QString BusinessQuestionBankScreenState::failureText(const std::exception& error) {
  // The error's own words go to the log; the text returned is the base class's.
  vlog::print(QStringLiteral("[BUSINESS QUESTION] ") + QString::fromUtf8(error.what()));
  return ScreenState::failureText(error);
}

void BusinessQuestionBankScreenState::statusSettled() {
  // Only a loaded answer rebuilds the rows. On other statuses the models keep their last rows, and
  // mode() tells the screen what to show instead.
  if (status() == Status::Loaded) rebuild();
  else announceAnswer();
}

void BusinessQuestionBankScreenState::applyPeriod(const QVariantMap& map) {
  const FinalDateSelection s = finalSelectionFromMap(map);
  // Choosing the same dates again makes no read, but the new map is kept because mainPeriod() is
  // built from it.
  if (s.fromYmd == fromYmd_ && s.toYmd == toYmd_) {
    main_ = map;
    emit periodChanged();
    return;
  }
  // An overlapping choice is dropped before any field is set, so the period and its answer stay as
  // they are.
  if (compareFrom_ && compareTo_ && finalDatesOverlap(*compareFrom_, *compareTo_, s.fromYmd, s.toYmd)) return;
  fromYmd_ = s.fromYmd;
  toYmd_ = s.toYmd;
  main_ = map;
  emit periodChanged();
  load();
}

// A comparison of another length is let through here: loadFlow() holds back the read for the sales
// change, and the other questions accept it.
void BusinessQuestionBankScreenState::applyComparison(const QVariantMap& map) {
  const FinalDateSelection s = finalSelectionFromMap(map);
  if (finalDatesOverlap(s.fromYmd, s.toYmd, fromYmd_, toYmd_)) return;
  // An optional without a value equals no string, so a first comparison always gets past this
  // test.
  if (compareFrom_ == s.fromYmd && compareTo_ == s.toYmd) return;
  compareFrom_ = s.fromYmd;
  compareTo_ = s.toYmd;
  emit periodChanged();
  load();
}

// Draws from rows already held, without a call. With 60 rows the list grows from 25 to 50 to 60,
// and moreConfirmed() turns false once the count stands at 75.
void BusinessQuestionBankScreenState::showMoreConfirmed() {
  confirmedShown_ += 25;
  rebuild();
}

void BusinessQuestionBankScreenState::showMoreUnassessed() {
  unassessedShown_ += 25;
  rebuild();
}

void BusinessQuestionBankScreenState::attachPeriodControl(QObject* control) {
  // An object of another type is ignored. Before open() there is no date service yet, so the
  // control would be given null.
  if (auto* c = qobject_cast<FinalDateControlState*>(control)) c->setApi(dates_.get());
}

// Makes all three lists anew and hands over the empty ones too, which is how old rows are cleared.
// At most one of the two blocks runs: drivers for the sales change, customers for the other
// questions.
void BusinessQuestionBankScreenState::rebuild() {
  std::vector<BusinessDriverRow> drivers;
  std::vector<BusinessWarningRow> confirmed;
  std::vector<BusinessUnassessedRow> unassessed;
  if (answer_ && movement() && available()) {
    const Json& effects = member(*answer_, "effects");
    int i = 0;
    for (const Json& r : rowsOf(member(*answer_, "rows"))) {
      // The position makes the row key unique even when the server repeats a key or sends none: a
      // second row keyed "price" becomes "price#1".
      BusinessDriverRow d{businessBankText(r, "key") + QStringLiteral("#") + QString::number(i++), businessBankText(r, "label"), signedMoney(member(r, "value")),
                          businessBankText(r, "info"), {}};
      // Items are looked up by the server's bare key, without the position. The string behind
      // c_str() lasts only while the range is made, which is enough because rowsOf() returns
      // copies.
      for (const Json& e : rowsOf(member(effects, json::toStd(businessBankText(r, "key")).c_str()))) {
        const QString name = businessBankText(e, "name");
        d.items.append(QVariantMap{{QStringLiteral("name"), name.isEmpty() ? QStringLiteral("Item name unavailable") : name},
                                   {QStringLiteral("amount"), signedMoney(member(e, "effect"))}});
      }
      drivers.push_back(std::move(d));
    }
  }
  if (answer_ && !movement()) {
    const std::vector<Json>& rows = confirmedRows();
    // The position serves as the key, so rows already shown keep theirs when more are added at the
    // end.
    for (size_t i = 0; i < rows.size() && int(i) < confirmedShown_; ++i) {
      const Json& r = rows[i];
      const QString name = businessBankText(r, "customer");
      // A missing pace or day count reads as null and is shown as "—"; a count of 12 gives
      // "Payment pace slowed by 12 days".
      const Json& change = member(member(r, "payment_pace"), "change_days");
      confirmed.push_back({QString::number(i), name.isEmpty() ? QStringLiteral("Customer name unavailable") : name,
                           QbMoney::exact(json::asNumber(member(r, "current_sales"))),
                           QbMoney::exact(json::asNumber(member(r, "prior_sales"))),
                           QStringLiteral("Payment pace slowed by ") + (change.is_null() ? QStringLiteral("—") : json::textForm(change)) +
                               QStringLiteral(" days")});
    }
    const std::vector<Json>& left = unassessedRows();
    for (size_t i = 0; i < left.size() && int(i) < unassessedShown_; ++i) {
      const QString name = businessBankText(left[i], "customer"), reason = businessBankText(left[i], "reason");
      unassessed.push_back({QString::number(i), name.isEmpty() ? QStringLiteral("Customer name unavailable") : name,
                            reason.isEmpty() ? QStringLiteral("Evidence unavailable") : reason});
    }
  }
  // The models are filled before the signals go out, so whoever reacts to them finds the new rows
  // in place.
  drivers_->setRows(std::move(drivers));
  confirmed_->setRows(std::move(confirmed));
  unassessed_->setRows(std::move(unassessed));
  announceAnswer();
}

QString BusinessQuestionBankScreenState::appBar() const {
  return movement() ? QStringLiteral("Sales change") : QStringLiteral("Sales and payment");
}

FinalDateSelection BusinessQuestionBankScreenState::mainPeriod() const {
  // The chosen map, once there is one, stands for the period; until then it is made from the dates
  // given to open(). applyPeriod() must therefore change both together.
  return main_ ? finalSelectionFromMap(*main_) : businessBankCustomRange(fromYmd_, toYmd_);
}

FinalDateSelection BusinessQuestionBankScreenState::comparison() const {
  return comparisonPeriod().value_or(FinalDateSelection::none());
}

BusinessQuestionBankScreenState::Mode BusinessQuestionBankScreenState::mode() const {
  // The status comes before the answer, since a former reply may still be held while a new read
  // runs or after it has failed.
  if (status() == Status::Loading) return Mode::Loading;
  if (status() == Status::Failed) return Mode::Failed;
  if (!answer_) {
    if (!movement()) return Mode::Loading;
    // A comparison held without an answer means its length kept loadFlow() from reading.
    return comparisonPeriod() ? Mode::AskSameLength : Mode::AskComparison;
  }
  return Mode::Answer;
}

QString BusinessQuestionBankScreenState::message() const {
  switch (mode()) {
    case Mode::Failed: return QStringLiteral("This answer could not be loaded.");
    case Mode::AskComparison: return QStringLiteral("Choose Compare with to explain the Sales change.");
    case Mode::AskSameLength: return QStringLiteral("Choose Main period and Compare with of the same length.");
    default: return {};
  }
}

// Only the state "unavailable" counts against an answer, so a reply without a state is available.
bool BusinessQuestionBankScreenState::available() const { return answer_ && businessBankText(*answer_, "state") != u"unavailable"; }

QString BusinessQuestionBankScreenState::heroFigure() const {
  if (!answer_ || !available()) return QStringLiteral("—");
  return QbMoney::compact(json::asNumber(member(member(*answer_, "hero"), "value")));
}
QString BusinessQuestionBankScreenState::heroExact() const {
  // Without a figure this is empty, where heroFigure() shows a dash.
  if (!answer_ || !available()) return {};
  return QbMoney::exact(json::asNumber(member(member(*answer_, "hero"), "value")));
}
QString BusinessQuestionBankScreenState::heroBasis() const {
  const QString b = answer_ ? businessBankText(*answer_, "basis_label") : QString();
  return b.isEmpty() ? QStringLiteral("Sales before GST · net of Credit Notes") : b;
}
QString BusinessQuestionBankScreenState::heroPeriod() const {
  QString line = OnbFmt::window(fromYmd_, toYmd_);
  if (compareFrom_ && compareTo_) line += QStringLiteral(" vs ") + OnbFmt::window(*compareFrom_, *compareTo_);
  return line;
}
QString BusinessQuestionBankScreenState::heroNote() const {
  // Only an answer that is held but unavailable has a note.
  if (!answer_ || available()) return {};
  const QString reason = businessBankText(*answer_, "reason");
  return reason.isEmpty() ? QStringLiteral("Comparison unavailable.") : reason;
}
// Unlike the hero figure, the sales of the two periods do not depend on available(), so they can
// still show when the change itself cannot.
QString BusinessQuestionBankScreenState::currentSales() const {
  return answer_ ? QbMoney::compact(json::asNumber(member(member(*answer_, "hero"), "current_sales"))) : QString();
}
QString BusinessQuestionBankScreenState::currentSalesExact() const {
  return answer_ ? QbMoney::exact(json::asNumber(member(member(*answer_, "hero"), "current_sales"))) : QString();
}
QString BusinessQuestionBankScreenState::previousSales() const {
  return answer_ ? QbMoney::compact(json::asNumber(member(member(*answer_, "hero"), "previous_sales"))) : QString();
}
QString BusinessQuestionBankScreenState::previousSalesExact() const {
  return answer_ ? QbMoney::exact(json::asNumber(member(member(*answer_, "hero"), "previous_sales"))) : QString();
}

QStringList BusinessQuestionBankScreenState::summaryLines() const {
  if (!answer_ || movement()) return {};
  QStringList out;
  const QString headline = businessBankText(*answer_, "headline");
  out << (headline.isEmpty() ? QStringLiteral("Answer unavailable") : headline);
  out << businessBankText(*answer_, "basis_line");
  out << OnbFmt::window(fromYmd_, toYmd_);
  const Json& earlier = member(member(*answer_, "sales_basis"), "comparison_period");
  if (!earlier.is_null()) out << QStringLiteral("Earlier Sales period: ") + json::textForm(earlier);
  out << businessBankText(*answer_, "information");
  // Qt treats an empty string as equal to a null one, so fields the reply lacks leave no blank
  // lines.
  out.removeAll(QString());
  return out;
}

QString BusinessQuestionBankScreenState::confirmedLine() const {
  // Counts the rows held and not those shown: 60 rows with 25 on screen still read "60 confirmed
  // customers".
  return QString::number(confirmedRows().size()) + QStringLiteral(" confirmed customers");
}
bool BusinessQuestionBankScreenState::moreConfirmed() const { return confirmedShown_ < int(confirmedRows().size()); }
QString BusinessQuestionBankScreenState::unassessedTitle() const {
  const size_t m = unassessedRows().size();
  return m == 0 ? QString() : QString::number(m) + QStringLiteral(" customers not assessed");
}
bool BusinessQuestionBankScreenState::moreUnassessed() const { return unassessedShown_ < int(unassessedRows().size()); }
