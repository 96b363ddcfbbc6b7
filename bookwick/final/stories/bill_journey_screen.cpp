/*
 * Turns a server-made due-date journey into the rows and texts of a page, and computes the
 * geometry and wording of the due track. openWith() takes the inputs and either shows the journey
 * at once or, when it carries a "lookup_request", goes through resolve(), fetch(), acceptReply()
 * and statusSettled() to find the voucher's separate bill references. One reference found reopens
 * this same page on it; several become a list. mode_ says which of these the page shows, and
 * refresh() must follow a change of mode_ or shown_, since it alone refills the models and emits
 * changed(). The free functions in bill_journey_view keep no state and only read the JSON they are
 * given.
 */
#include "final/stories/bill_journey_screen.h"

#include "kits/base/page_action.h"
#include "kits/report/due_track_check.h"

#include "core/async.h"
#include "core/log.h"
#include "core/reply_check.h"
#include "final/stories/bill_journey_api.h"
#include "kits/report/onb_fmt.h"
#include "kits/report/onb_period.h"
#include "kits/base/navigator.h"
#include "widgets/universal_drilldown/drilldown_screen_ids.h"
#include "final/stories/stories_screen_ids.h"

#include <QJsonDocument>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace bill_journey_view {

namespace {

using json::member;

// Bases that count as a recorded due date. Any other basis, such as "ownHabit", gets the wording
// of an estimate in milestones() and whyLines().
const std::vector<std::string>& recordedBases() {
  static const std::vector<std::string> b = {"billTerms", "customerTerms", "supplierTerms", "billDate", "customerDate", "supplierDate"};
  return b;
}

WhyLine line(const QString& text, const QString& key = {}, const QString& kind = QStringLiteral("line")) { return {text, key, kind}; }

}  // namespace

// Absent, null and blank values all give nullopt, so callers can chain fallbacks with value_or.
// Numbers come back as their text form.
std::optional<QString> textOf(const Json& map, const char* key) {
  const Json& v = member(map, key);
  if (v.is_null()) return std::nullopt;
  const QString t = json::textForm(v).trimmed();
  if (t.isEmpty()) return std::nullopt;
  return t;
}

QString dateOf(const std::optional<QString>& ymd) {
  return ymd ? OnbFmt::fullDate(ymd) : QStringLiteral("Date unavailable");
}

bool recorded(const Json& journey) {
  const std::optional<QString> basis = textOf(journey, "basis");
  return basis && std::count(recordedBases().begin(), recordedBases().end(), basis->toStdString()) > 0;
}

// Builds the dated steps in a fixed order, sorts them by date and then sets the flags, which
// depend on the final order. The starting step and the report step are there even without a
// journey date; the due and overdue steps appear only when they have one.
std::vector<Milestone> milestones(const Json& journey, const QString& asOn) {
  const bool rec = recorded(journey);
  std::vector<Milestone> m;
  m.push_back({QStringLiteral("bill"), textOf(journey, "clock_start_date") ? textOf(journey, "clock_start_date") : textOf(journey, "bill_date"),
               textOf(journey, "clock_start_label").value_or(QStringLiteral("Starting date"))});
  if (const auto due = textOf(journey, "due_date"))
    m.push_back({QStringLiteral("due"), due,
                 textOf(journey, "due_date_label").value_or(rec ? QStringLiteral("Recorded payment due date") : QStringLiteral("Expected payment date"))});
  if (const auto late = textOf(journey, "overdue_from"))
    m.push_back({QStringLiteral("overdue"), late,
                 textOf(journey, "overdue_from_label").value_or(rec ? QStringLiteral("Overdue from") : QStringLiteral("Past usual payment time from"))});
  m.push_back({QStringLiteral("report"), asOn, QStringLiteral("Selected report date")});
  // Dates are compared as texts, and steps without a date go last. The sort is stable, so on equal
  // dates the order of insertion holds: a bill due on the report date shows "due" before "report".
  std::stable_sort(m.begin(), m.end(), [](const Milestone& a, const Milestone& b) {
    if (!a.date || !b.date) return a.date.has_value() && !b.date.has_value();
    return *a.date < *b.date;
  });
  for (size_t i = 0; i < m.size(); ++i) {
    m[i].current = m[i].id == QLatin1String("report");
    m[i].upcoming = m[i].date && *m[i].date > asOn;
    // Read from the next step's date and not from its `upcoming` flag, which this loop has not set
    // yet.
    m[i].nextUpcoming = i + 1 < m.size() && m[i + 1].date && *m[i + 1].date > asOn;
    m[i].last = i + 1 == m.size();
  }
  return m;
}

// Offsets start at 8 and step by 6, staying below the height: 20 gives 8 and 14, and a height of 8
// or less gives none.
std::vector<double> railDashes(double height) {
  std::vector<double> out;
  for (double y = 8; y < height; y += 6) out.push_back(y);
  return out;
}

// The lines come out in reading order. The source line is always added, with a fallback text, so
// the result is never empty.
std::vector<WhyLine> whyLines(const Json& j) {
  std::vector<WhyLine> out;
  if (const auto r = textOf(j, "reason")) out.push_back(line(*r, QStringLiteral("due-journey-reason")));
  out.push_back(line(textOf(j, "source_label").value_or(QStringLiteral("Payment timing unavailable"))));
  if (const auto t = textOf(j, "terms")) out.push_back(line(QStringLiteral("Recorded terms: ") + *t));
  // "fallback_reason" is used only when there is no "selection_reason".
  if (const auto s = textOf(j, "selection_reason") ? textOf(j, "selection_reason") : textOf(j, "fallback_reason")) out.push_back(line(*s));
  // Nothing is added up here: both dates and the number of days come from the journey, and a
  // missing date reads "Date unavailable" within the sum.
  if (!member(j, "habit_days").is_null()) {
    out.push_back(line(dateOf(textOf(j, "clock_start_date")) + QStringLiteral(" + ") + json::textForm(member(j, "habit_days")) +
                QStringLiteral(" days = ") + dateOf(textOf(j, "due_date"))));
    if (!recorded(j)) out.push_back(line(QStringLiteral("This is a payment-habit estimate, not an agreed due date.")));
  }
  // A period with only one end is left out.
  if (textOf(j, "due_now_from") && textOf(j, "due_now_to"))
    out.push_back(line(QStringLiteral("Due-now period: ") + dateOf(textOf(j, "due_now_from")) + QStringLiteral(" to ") + dateOf(textOf(j, "due_now_to"))));
  if (const auto w = textOf(j, "window_line")) out.push_back(line(*w));
  if (const auto n = textOf(j, "report_note")) out.push_back(line(*n, {}, QStringLiteral("note")));
  const auto ref = textOf(j, "reference_label"), number = textOf(j, "voucher_number");
  // The heading needs a reference or a voucher number; a voucher date alone does not bring it up.
  if (ref || number) {
    out.push_back(line(QStringLiteral("Original Tally entry"), {}, QStringLiteral("heading")));
    if (ref) out.push_back(line(QStringLiteral("Bill reference: ") + *ref));
    if (number) out.push_back(line(QStringLiteral("Voucher: ") + *number));
    if (textOf(j, "voucher_date")) out.push_back(line(QStringLiteral("Voucher date: ") + dateOf(textOf(j, "voucher_date"))));
  }
  return out;
}

StoriesHistorySummary historySummary(const Json& h) {
  QStringList lines;
  if (const auto l = textOf(h, "line")) lines << *l;
  if (!member(h, "sample_count").is_null()) lines << json::textForm(member(h, "sample_count")) + QStringLiteral(" bills used");
  if (!member(h, "window_days").is_null()) lines << QStringLiteral("History window: ") + json::textForm(member(h, "window_days")) + QStringLiteral(" days");
  std::vector<StoriesInvoiceRow> rows;
  // When "invoices" is missing or is no array, the summary has its lines and no bills.
  if (const Json* invoices = json::array(h, "invoices"))
    for (const Json& i : *invoices) {
      if (!i.is_object()) continue;
      QStringList second;
      if (const auto d = textOf(i, "bill_date")) second << OnbFmt::fullDate(d);
      if (!member(i, "weighted_days").is_null()) second << json::textForm(member(i, "weighted_days")) + QStringLiteral(" days to pay");
      // The key is numbered by the rows kept so far, so skipped elements leave no gaps. The title
      // falls back from "reference" to "label" to "Bill".
      rows.push_back({QStringLiteral("due-journey-paid-bill-") + QString::number(rows.size()),
                      textOf(i, "reference").value_or(textOf(i, "label").value_or(QStringLiteral("Bill"))), second.join(QStringLiteral(" · "))});
    }
  return {.lines = lines, .invoices = std::move(rows)};
}

}  // namespace bill_journey_view

using namespace bill_journey_view;

namespace {

// An absent value and one that is no object both read as the same empty object, so callers can
// look up members without a null check. The result is a reference into `v` and must not outlive
// it.
const Json& valueOf(const StoryValue& v) {
  static const Json empty = Json::object();
  return v && v->is_object() ? *v : empty;
}

// Accepts a journey as JSON text, which Services::defaults() sends, or as a map from QML.
StoryValue fromVariant(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return {};
  if (v.typeId() == QMetaType::QString) {
    const QString t = v.toString();
    if (t.isEmpty()) return {};
    try {
      return std::make_shared<const Json>(json::parse(t.toUtf8()));
    } catch (const std::exception&) {
      // Text that does not parse is kept as a JSON string. valueOf() then reads it as empty, so
      // the page shows no journey.
      return std::make_shared<const Json>(json::fromQString(t));
    }
  }
  // Parsing with exceptions off gives a discarded value on bad input, which valueOf() also reads
  // as empty.
  return std::make_shared<const Json>(Json::parse(QJsonDocument::fromVariant(v).toJson().toStdString(), nullptr, false));
}

}  // namespace

// The four models are made once here, each with its role names and the field that identifies a
// row. Later only their rows are replaced, by refresh().
BillDueDateJourneyScreenState::BillDueDateJourneyScreenState(QObject* parent)
    : ScreenState(parent),
      milestones_(new KeyedListModel<JourneyMilestoneRow>({{"key", &JourneyMilestoneRow::key},
                                                          {"date", &JourneyMilestoneRow::date},
                                                          {"title", &JourneyMilestoneRow::title},
                                                          {"current", &JourneyMilestoneRow::current},
                                                          {"upcoming", &JourneyMilestoneRow::upcoming},
                                                          {"nextUpcoming", &JourneyMilestoneRow::nextUpcoming},
                                                          {"last", &JourneyMilestoneRow::last}},
                                                         [](const JourneyMilestoneRow& r) { return r.key; }, this)),
      whyLines_(new KeyedListModel<WhyLine>({{"lineText", &WhyLine::text}, {"key", &WhyLine::key}, {"kind", &WhyLine::kind}},
                                            [](const WhyLine& r) { return r.text; }, this)),
      references_(new KeyedListModel<JourneyReferenceRow>({{"title", &JourneyReferenceRow::title}, {"subtitle", &JourneyReferenceRow::subtitle}},
                                                          [](const JourneyReferenceRow& r) { return r.title; }, this)),
      historyInvoices_(new KeyedListModel<StoriesInvoiceRow>({{"title", &StoriesInvoiceRow::title}, {"detail", &StoriesInvoiceRow::detail}},
                                                             [](const StoriesInvoiceRow& r) { return r.key; }, this)) {}

void BillDueDateJourneyScreenState::refresh() {
  std::vector<JourneyMilestoneRow> rows;
  if (hasJourney())
    for (const Milestone& m : bill_journey_view::milestones(journey(), in_.asOn))
      rows.push_back({QStringLiteral("due-journey-") + m.id, dateOf(m.date), m.title, m.current, m.upcoming, m.nextUpcoming, m.last});
  milestones_->setRows(std::move(rows));
  whyLines_->setRows(hasJourney() ? bill_journey_view::whyLines(journey()) : std::vector<WhyLine>{});
  // referenceRows_ may still hold the rows of an earlier lookup, so they are shown in References
  // mode only.
  references_->setRows(mode_ == Mode::References ? referenceRows_ : std::vector<JourneyReferenceRow>{});
  historyInvoices_->setRows(history().invoices);
  Q_EMIT changed();
}

const Json& BillDueDateJourneyScreenState::journey() const { return valueOf(shown_); }

// Unpacks the navigator's properties and hands them to openWith(). A property that is missing
// becomes an empty text, a null value or no route.
void BillDueDateJourneyScreenState::open(const QVariantMap& p) {
  BillDueDateJourneyInputs in;
  in.journey = fromVariant(p.value(QStringLiteral("journey")));
  in.companyName = p.value(QStringLiteral("companyName")).toString();
  in.partyName = p.value(QStringLiteral("party")).toString();
  in.billLabel = p.value(QStringLiteral("reference")).toString();
  in.asOn = p.value(QStringLiteral("asOn")).toString();
  const QString amount = p.value(QStringLiteral("amount")).toString();
  // An empty or "null" text means no amount, so amountText() stays blank instead of formatting it.
  if (!amount.isEmpty() && amount != QLatin1String("null")) in.amountRemaining = std::make_shared<const Json>(json::fromQString(amount));
  in.companyGuid = p.value(QStringLiteral("companyGuid")).toString();
  in.voucherGuid = p.value(QStringLiteral("voucherGuid")).toString();
  in.rpc = p.value(QStringLiteral("call")).value<CallRoutePtr>();
  in.voucherAction = p.value(QStringLiteral("voucherAction")).value<PageAction>().run;
  openWith(std::move(in));
}

void BillDueDateJourneyScreenState::openWith(BillDueDateJourneyInputs inputs) {
  in_ = std::move(inputs);
  // A journey for another report date is never shown.
  const Json& given = valueOf(in_.journey);
  // The comparison is between texts, so "20240401" and "2024-04-01" are different days here.
  const bool forDay = !given.empty() && json::textOf(given, "as_on") == in_.asOn;
  shown_ = forDay ? in_.journey : StoryValue();
  const Json* lookup = json::object(journey(), "lookup_request");
  // A lookup that is missing, null or {} means the journey stands for itself and is shown
  // directly. Otherwise the mode is set and shown before the read starts.
  if (lookup && !lookup->empty()) {
    mode_ = Mode::Resolving;
    refresh();
    launchAndLog(resolve(), QStringLiteral("[BILL JOURNEY] "));
    return;
  }
  mode_ = Mode::Journey;
  refresh();
}

void BillDueDateJourneyScreenState::retry() {
  // Since mode_ moves to Resolving before the read starts, a second tap returns here and no second
  // read is launched.
  if (mode_ != Mode::LookupFailed) return;
  mode_ = Mode::Resolving;
  refresh();
  launchAndLog(resolve(), QStringLiteral("[BILL JOURNEY] "));
}

QCoro::Task<void> BillDueDateJourneyScreenState::resolve() { co_await reload(); }

// Never lets a failure out: a refusal, a failed call or a changed date gives an empty object,
// which acceptReply() turns into LookupFailed. A good reply is wrapped under "reply" so that the
// two cannot be confused.
QCoro::Task<Json> BillDueDateJourneyScreenState::fetch() {
  // Copied because openWith() can replace shown_ while the call is awaited. The key is there, as
  // Resolving is entered only after openWith() has found it.
  const Json request = journey()["lookup_request"];
  try {
    // Thrown inside the try, so a lookup made for another report date is never sent and ends as a
    // failed lookup.
    if (json::textOf(request, "as_on") != in_.asOn) throw FormatError(QStringLiteral("Bill date selection changed."));
    Json reply = co_await BillDueDateJourneyApi(in_.rpc).load(request);
    co_return Json{{"reply", std::move(reply)}};
  } catch (const std::exception&) {
  }
  co_return Json::object();
}

// Returns true on each path, failed lookups included: the outcome is told by mode_, note_ and
// oneReference_. The results of the last lookup are cleared first, so a retry cannot mix old rows
// with new ones.
bool BillDueDateJourneyScreenState::acceptReply(const Json& got) {
  referenceRows_.clear();
  elements_.clear();
  note_.clear();
  oneReference_.reset();
  if (!got.contains("reply")) {
    mode_ = Mode::LookupFailed;
    note_ = QStringLiteral("The bill references could not be matched. Please try again or refresh the original report.");
    return true;
  }
  const Json& reply = got["reply"];
  if (json::textOf(reply, "state") == QLatin1String("available")) {
    // The API's check has already made sure that an available reply has a non-empty "journeys"
    // array.
    for (const Json& e : reply["journeys"])
      if (e.is_object()) elements_.push_back(std::make_shared<const Json>(e));
    if (elements_.size() == 1) {
      // One reference: its page at once, with no list in between.
      oneReference_ = inputsFor(*elements_.front());
      // mode_ is left at Resolving; statusSettled() picks up the kept inputs and opens them.
      return true;
    }
    mode_ = Mode::References;
    note_ = QStringLiteral("This voucher has separate bill references. Open each reference to see its own due date.");
    for (const StoryValue& element : elements_) {
      const Json& e = *element;
      const std::optional<QString> title = textOf(e, "label") ? textOf(e, "label") : textOf(e, "reference");
      // A missing amount is read as null, and null leaves the subtitle blank.
      const Json& amount = e.contains("amount_remaining") ? e["amount_remaining"] : Json(nullptr);
      referenceRows_.push_back({title.value_or(QStringLiteral("Bill reference")), amount.is_null() ? QString() : OnbFmt::moneyText(amount, true)});
    }
  } else {
    // The API refuses an unavailable reply without a reason, so the note has text here.
    mode_ = Mode::Unavailable;
    note_ = json::string(reply, "reason").value_or(QString());
  }
  return true;
}

// A single reference is opened here and not in acceptReply(), because openWith() may itself start
// another read, which has to wait until this one has settled.
void BillDueDateJourneyScreenState::statusSettled() {
  if (status() != Status::Loaded) return;
  if (oneReference_) {
    // Moved out and cleared before openWith(), so a later settling does not open the same
    // reference again.
    BillDueDateJourneyInputs in = std::move(*oneReference_);
    oneReference_.reset();
    openWith(std::move(in));
    return;
  }
  refresh();
}

// Starts from the current inputs, so company, party, report date, vouchers and route carry over,
// then replaces what belongs to the reference. The label falls back to the current one, but the
// amount does not: an element without "amount_remaining" has none, since the current page's amount
// is not the reference's own.
BillDueDateJourneyInputs BillDueDateJourneyScreenState::inputsFor(const Json& element) const {
  BillDueDateJourneyInputs in = in_;
  const Json* j = json::object(element, "due_date_journey");
  in.journey = std::make_shared<const Json>(j ? *j : Json::object());
  const std::optional<QString> label = textOf(element, "label") ? textOf(element, "label") : textOf(element, "reference");
  in.billLabel = label.value_or(in_.billLabel);
  in.amountRemaining = element.contains("amount_remaining") ? std::make_shared<const Json>(element["amount_remaining"]) : StoryValue();
  return in;
}

void BillDueDateJourneyScreenState::openReference(int index) {
  // The index comes from the list on the page. It fits elements_ because acceptReply() adds one
  // row for each element in the same order.
  if (index < 0 || size_t(index) >= elements_.size() || !services_.openJourney) return;
  services_.openJourney(inputsFor(*elements_[size_t(index)]));
}

void BillDueDateJourneyScreenState::openVoucher() {
  // An action given by the opening page takes precedence over opening the voucher by its guid.
  if (in_.voucherAction) {
    in_.voucherAction();
    return;
  }
  if (canOpenVoucher() && services_.openVoucher) services_.openVoucher(in_.companyGuid, in_.companyName, in_.voucherGuid);
}

void BillDueDateJourneyScreenState::openPaidBills() {
  const Json* request = json::object(journey(), "history_request");
  // The request goes on exactly as the journey holds it, along with this page's route. A missing
  // or empty one opens nothing.
  if (request && !request->empty() && services_.openPaidBills) services_.openPaidBills(*request, in_.companyName, in_.partyName, in_.rpc);
}

StoriesHeader BillDueDateJourneyScreenState::header() const {
  return {.company = in_.companyName,
          .party = in_.partyName,
          .bill = in_.billLabel,
          .asOn = QStringLiteral("As on ") + dateOf(in_.asOn.trimmed().isEmpty() ? std::nullopt : std::optional<QString>(in_.asOn))};
}

QString BillDueDateJourneyScreenState::statusText() const {
  return textOf(journey(), "status_label").value_or(QStringLiteral("Payment timing unavailable"));
}
bool BillDueDateJourneyScreenState::overdue() const { return json::textOf(journey(), "status") == QLatin1String("overdue"); }
QString BillDueDateJourneyScreenState::amountText() const {
  return in_.amountRemaining ? OnbFmt::moneyText(*in_.amountRemaining, true) : QString();
}
bool BillDueDateJourneyScreenState::hasJourney() const { return !journey().empty(); }
QString BillDueDateJourneyScreenState::basisText() const { return textOf(journey(), "source_label").value_or(QString()); }

bool BillDueDateJourneyScreenState::hasHabitHistory() const {
  const Json* r = json::object(journey(), "history_request");
  return r && !r->empty();
}

StoriesHistorySummary BillDueDateJourneyScreenState::history() const {
  const Json* h = json::object(journey(), "history");
  return h && !h->empty() ? historySummary(*h) : StoriesHistorySummary();
}

// The sentence is only for a journey that states a habit but offers neither a "history_request"
// nor a filled "history". With habit_days 30 and "history" {} it shows; with either source present
// the text is empty.
QString BillDueDateJourneyScreenState::missingHistoryText() const {
  const Json* h = json::object(journey(), "history");
  if (!hasJourney() || json::field(journey(), "habit_days") != json::Field::Present || hasHabitHistory() || (h && !h->empty())) return {};
  return QStringLiteral("The supporting paid bills are not available in this journey.");
}

QString BillDueDateJourneyScreenState::voucherText() const {
  // When the given journey was dropped for its date, shown_ is empty, so the reason is still read
  // from the journey as it was given.
  if (const auto r = textOf(journey().empty() ? valueOf(in_.journey) : journey(), "original_voucher_unavailable_reason")) return *r;
  return canOpenVoucher() ? QString() : QStringLiteral("The original voucher cannot be opened from this journey.");
}

// The default services navigate by screen id. JSON values travel as text, which the receiving page
// parses back, and the route is added only when there is one, so that a page without it falls back
// to the cloud client.
BillDueDateJourneyScreenState::Services BillDueDateJourneyScreenState::Services::defaults() {
  Services s;
  s.openJourney = [](BillDueDateJourneyInputs in) {
    QVariantMap p{{QStringLiteral("journey"), in.journey ? json::toQString(in.journey->dump()) : QString()},
                  {QStringLiteral("companyName"), in.companyName},
                  {QStringLiteral("party"), in.partyName},
                  {QStringLiteral("reference"), in.billLabel},
                  {QStringLiteral("asOn"), in.asOn},
                  {QStringLiteral("amount"), in.amountRemaining ? json::textForm(*in.amountRemaining) : QString()},
                  {QStringLiteral("companyGuid"), in.companyGuid},
                  {QStringLiteral("voucherGuid"), in.voucherGuid}};
    if (in.rpc) p.insert(QStringLiteral("call"), QVariant::fromValue(in.rpc));
    Navigator::instance().open(ScreenIds::billDueDateJourney, p);
  };
  s.openVoucher = [](QString companyGuid, QString companyName, QString voucherGuid) {
    Navigator::instance().open(ScreenIds::universalVoucherDrilldown, {{QStringLiteral("companyGuid"), companyGuid},
                                                                      {QStringLiteral("companyName"), companyName},
                                                                      {QStringLiteral("voucherGuid"), voucherGuid}});
  };
  s.openPaidBills = [](Json request, QString companyName, QString partyName, CallRoutePtr rpc) {
    QVariantMap p{{QStringLiteral("request"), json::toQString(request.dump())},
                  {QStringLiteral("companyName"), companyName},
                  {QStringLiteral("party"), partyName}};
    if (rpc) p.insert(QStringLiteral("call"), QVariant::fromValue(rpc));
    Navigator::instance().open(ScreenIds::billHabitHistory, p);
  };
  return s;
}

// ---- the due track -------------------------------------------------------------------------------------

QString dayPhrase(std::int64_t n) { return n == 1 ? QStringLiteral("1 day") : QString::number(n) + QStringLiteral(" days"); }

namespace {

// A missing key, a null and a value that is no object all go to the date parser as an empty text.
std::optional<QDate> dayAt(const Json& j, const char* key) {
  const Json& v = j.is_object() && j.contains(key) ? j[key] : Json(nullptr);
  return onbParseTypedDate(v.is_null() ? QString() : json::textForm(v));
}

// Never negative: dates in the wrong order give 0, and so does an invalid date, for which daysTo()
// returns 0.
std::int64_t wholeDays(const QDate& a, const QDate& b) { return std::max<std::int64_t>(0, a.daysTo(b)); }

std::optional<std::int64_t> rounded(const Json& j, const char* key) {
  const std::optional<double> v = json::number(j, key);
  // Infinite and NaN values are dropped first, as llround has no defined result for them.
  if (!v || !std::isfinite(*v)) return std::nullopt;
  return std::int64_t(std::llround(*v));  // halves away from zero
}

}  // namespace

bool BillDueTrack::canDraw(const Json& journey, const QString& asOn) { return dueTrackDrawable(journey, asOn); }

// Lays out three parts, up to the due-now period, from there to the late date, and the late part,
// and then the texts. Dates that cannot be read become invalid QDates, so canDraw() is the
// question to ask first.
BillDueTrack::BillDueTrack(const Json& j, const QString& asOn, const std::optional<QString>& lastPaymentDate) {
  const QDate r = onbParseTypedDate(asOn).value_or(QDate());
  const QDate s = dayAt(j, "clock_start_date").value_or(QDate()), d1 = dayAt(j, "due_now_from").value_or(QDate()),
              d2 = dayAt(j, "due_now_to").value_or(QDate()), l = dayAt(j, "overdue_from").value_or(QDate());
  overdue = json::textOf(j, "status") == QLatin1String("overdue");
  barStart = s < d1 ? s : d1;
  // The bar runs to the report date once that is past the late date. Before that it ends a week
  // after the late date, so the late part still has a width.
  barEnd = r > l ? r : l.addDays(7);
  const QDate starts[3] = {barStart, d1, l}, ends[3] = {d1, l, barEnd};
  std::int64_t total = 0;
  for (int i = 0; i < 3; ++i) total += days[i] = wholeDays(starts[i], ends[i]);
  // At least 1, so the division below holds when all three parts have no days.
  total = std::max<std::int64_t>(1, total);
  double sum = 0;
  // A part with days gets at least 0.12, so a short one stays visible; a part without days gets
  // nothing. For 30, 2 and 7 days the shares are 0.769, 0.12 (raised from 0.051) and 0.179. They
  // sum to 1.069, and dividing by that gives 0.720, 0.112 and 0.168.
  for (int i = 0; i < 3; ++i) sum += weights[i] = days[i] == 0 ? 0 : std::max(0.12, double(days[i]) / double(total));
  for (int i = 0; i < 3; ++i) fractions[i] = sum > 0 ? weights[i] / sum : 0;
  reportPosition = 1;
  double before = 0;
  for (int i = 0; i < 3; ++i) {
    // Finds the first part with days that does not end before the report date and places the
    // marker in proportion within it. With the 30, 2 and 7 days above and a report date on day 31,
    // the first part is passed and the marker stands at 0.720 + 0.112 * 1 / 2 = 0.776. Parts
    // without days are skipped, which also avoids dividing by zero.
    if (!(ends[i] < r) && days[i] > 0) {
      reportPosition = before + fractions[i] * double(wholeDays(starts[i], r)) / double(days[i]);
      break;
    }
    before += fractions[i];
  }
  // Rounding in the added fractions can go slightly past 1.
  reportPosition = std::clamp(reportPosition, 0.0, 1.0);

  // A fixed locale keeps the month names English, like the sentences around them, whatever the
  // system language. The year is written only when it differs from the report date's year.
  const QLocale en(QLocale::English, QLocale::UnitedStates);
  const auto shortDate = [&](const QDate& d) {
    return en.toString(d, d.year() == r.year() ? QStringLiteral("d MMM") : QStringLiteral("d MMM yyyy"));
  };
  todayText = QStringLiteral("Today, ") + shortDate(r);
  billDateText = shortDate(s);
  dueNowText = d1 == d2 ? shortDate(d1) : shortDate(d1) + QStringLiteral(" – ") + shortDate(d2);
  lateFromText = shortDate(l);
  const std::optional<std::int64_t> late = rounded(j, "late_days"), habit = rounded(j, "habit_days");
  // Added before accessibleText is put together, so the late days are in the spoken text too, as
  // in "6 May · 10 days".
  if (overdue && late) lateFromText += QStringLiteral(" · ") + dayPhrase(*late);
  const QString basis = json::textOf(j, "basis");
  const std::optional<QDate> due = dayAt(j, "due_date");
  const std::optional<QDate> paid = lastPaymentDate ? onbParseTypedDate(*lastPaymentDate) : std::nullopt;
  // The order of the branches matters: the late wording for "ownHabit" needs a payment date, the
  // overdue status and more than 0 late days, and must come before the plain "ownHabit" branch
  // that would also match. If the last payment date is missing or unreadable, the plain wording is
  // used. Without a due date, or with a basis not named here, no line is set.
  if (!due) {
  } else if (basis == QLatin1String("ownHabit") && habit && paid && overdue && late && *late > 0) {
    expectedLine = QStringLiteral("Usually paid in ") + dayPhrase(*habit) + QStringLiteral(", but nothing since ") + shortDate(*paid) +
                   QStringLiteral(": this bill is ") + dayPhrase(*late) + QStringLiteral(" late.");
  } else if (basis == QLatin1String("ownHabit") && habit) {
    expectedLine = QStringLiteral("Expected ") + shortDate(*due) + QStringLiteral(": he usually pays in ") + dayPhrase(*habit) + u'.';
  } else if (basis == QLatin1String("bookHabit") && habit) {
    expectedLine = QStringLiteral("Expected ") + shortDate(*due) + QStringLiteral(": your customers usually pay in ") + dayPhrase(*habit) + u'.';
  } else if (basis == QLatin1String("billTerms") || basis == QLatin1String("customerTerms") || basis == QLatin1String("billDate") ||
             basis == QLatin1String("customerDate")) {
    expectedLine = QStringLiteral("Tally due date ") + shortDate(*due) + u'.';
  }
  accessibleText = QStringLiteral("Bill date ") + billDateText + QStringLiteral(". Due now ") + dueNowText + QStringLiteral(". Late from ") +
                   lateFromText + QStringLiteral(". Report date ") + shortDate(r) + u'.';
}
