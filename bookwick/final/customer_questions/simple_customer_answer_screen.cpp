/*
 * Answers one question about a customer with a single figure taken from a customer snapshot. The
 * reply's presentation part names the fields that hold the figure, its direction, its metadata and
 * its explanations, and the getters follow those names into the focused section. fetch() loads and
 * checks the snapshot and leaves it in pending_; acceptReply() moves it to data_ and reads the
 * figure. From there the screen can open the explanations or push the full customer snapshot.
 */
#include "final/customer_questions/simple_customer_answer_screen.h"

#include "core/async.h"
#include "core/errors.h"
#include "final/customer_snapshot/snapshot_texts.h"
#include "final/sales_bill/sales_bill_screen_ids.h"
#include "kits/qb/final_question_api.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"

#include <QPointer>
#include <cmath>
#include <nlohmann/json.hpp>

namespace simple_customer_answer {

namespace {
// The path has dots for nesting: focus "sales" reads presentation.sections.net_sales.
CustomerSnapshotSection presentationOf(const CustomerSnapshotData& d, const QString& focus) {
  return CustomerSnapshotSection(d.reply).section(QStringLiteral("presentation.sections.") + sectionKey(focus));
}
// A figure counts as ready only when the customer's identity and the focused section are both
// available and the section is not marked partial.
bool readyOf(const CustomerSnapshotData& d, const QString& focus) {
  const CustomerSnapshotSection s = d.section(sectionKey(focus));
  return d.section(QStringLiteral("identity")).available() && s.available() && s.text(QStringLiteral("state")) != u"partial";
}
}  // namespace

// Only "sales" has a different name in the reply; "closing" and "receipts" are used as they are.
QString sectionKey(const QString& focus) { return focus == u"sales" ? QStringLiteral("net_sales") : focus; }

// Runs in fetch() before the snapshot is stored, so an unreadable presentation fails the read
// instead of surfacing later in a getter.
void check(const CustomerSnapshotData& d, const QString& focus) {
  const CustomerSnapshotSection p = presentationOf(d, focus);
  const CustomerSnapshotSection simple = p.section(QStringLiteral("simple_answer"));
  const QString role = simple.text(QStringLiteral("money_role")), basis = simple.text(QStringLiteral("date_basis"));
  // Role and date basis must each be one of two known words, and the hero field and basis text
  // must not be empty. A role of "total", for example, raises the error even if the amount itself
  // is fine.
  if ((role != u"exact_ledger" && role != u"summary") || (basis != u"as_on" && basis != u"period") ||
      p.text(QStringLiteral("hero_field")).isEmpty() || simple.text(QStringLiteral("basis")).isEmpty())
    throw FormatError(kPresentationUnavailable);
  // The section's number reader raises "A recorded figure could not be read." for anything but a number.
  if (readyOf(d, focus)) (void)d.section(sectionKey(focus)).number(p.text(QStringLiteral("hero_field")));
}

QString basisLine(const CustomerSnapshotData& d, const QString& focus) {
  const CustomerSnapshotSection simple = presentationOf(d, focus).section(QStringLiteral("simple_answer"));
  // A balance as on a day uses only the end date. check() has already limited the basis to two
  // words, so the other branch means a period and shows both dates.
  QString line = simple.text(QStringLiteral("date_basis")) == u"as_on"
                     ? QStringLiteral("As on ") + OnbFmt::date(d.scope.toDate)
                     : OnbFmt::date(d.scope.fromDate) + QStringLiteral(" to ") + OnbFmt::date(d.scope.toDate);
  line += QStringLiteral(" · ") + simple.text(QStringLiteral("basis"));
  if (const auto caption = snapshot_texts::notCountedCaption(d.section(sectionKey(focus)).section(QStringLiteral("not_counted"))))
    line += QStringLiteral(" · ") + *caption;
  return line;
}

}  // namespace simple_customer_answer

using namespace simple_customer_answer;

SimpleCustomerAnswerScreenState::SimpleCustomerAnswerScreenState(QObject* parent) : CustomerAnswerState(parent) {
  setLogPrefix(QStringLiteral("[SIMPLE ANSWER] "));
}

void SimpleCustomerAnswerScreenState::open(const QVariantMap& p) {
  using customer_questions::text;
  CustomerSnapshotScope scope{text(p, "companyGuid"), text(p, "ledgerGuid"), text(p, "fromYmd"), text(p, "toYmd")};
  const CallRoutePtr route = questionRouteOf(p);
  const QString id = text(p, "listingId");
  // Each simple question has the one focus its id calls for.
  static const QHash<QString, QString> byId = {{QStringLiteral("customer.closing"), QStringLiteral("closing")},
                                               {QStringLiteral("customer.receipts"), QStringLiteral("receipts")},
                                               {QStringLiteral("customer.net_sales"), QStringLiteral("sales")}};
  // A focus passed in wins over the one derived from the id. An id that is not in the table gives
  // an empty focus.
  const QString focus = text(p, "focus").isEmpty() ? byId.value(id) : text(p, "focus");
  // Has to be worked out before the members below are overwritten and before scope is moved from.
  const bool same = opened_ && scope.sameAs(scope_) && id == listingId_ && focus == focus_ && route == route_;
  // Labels are refreshed even when nothing else changed, so a new wording does not cost a read.
  wording_ = text(p, "wording");
  companyName_ = text(p, "companyName");
  customerName_ = text(p, "customer").isEmpty() ? text(p, "customerName") : text(p, "customer");
  emit inputsChanged();
  setShown(true);
  if (same) return;
  opened_ = true;
  scope_ = std::move(scope);
  listingId_ = id;
  focus_ = focus;
  route_ = route;
  retry();
}

QCoro::Task<Json> SimpleCustomerAnswerScreenState::fetch() {
  const CustomerSnapshotApi api(route_);
  // Copied because focus_ must not be read after the wait, when this state may be gone.
  const QString focus = focus_;
  // Kept on the state only while it lives: a page left during the read takes its state with it.
  const QPointer<ScreenState> self(this);
  auto job = api.load(scope_, 2, 2, false, false, focus);
  CustomerSnapshotData d = co_await std::move(job);
  check(d, focus);
  // The parsed snapshot travels beside the returned JSON, which acceptReply ignores. It is copied
  // because its reply is still needed for the return below.
  if (self) pending_ = d;
  co_return *d.reply;
}

bool SimpleCustomerAnswerScreenState::acceptReply(const Json&) {
  data_ = std::move(pending_);
  // Cleared so that a later reply cannot pick up the same snapshot again.
  pending_.reset();
  // The old figure goes first; a new answer that is not ready must not keep the previous amount.
  figure_.reset();
  // Needs data_ to be in place, since ready(), focused() and presentation() all read from it.
  if (data_ && ready()) figure_ = focused().number(presentation().text(QStringLiteral("hero_field")));
  emit answerChanged();
  return true;
}

void SimpleCustomerAnswerScreenState::statusSettled() {
  // The snapshot is dropped on Loading as well as on failure, so an earlier answer is not shown
  // for new inputs while they are being read.
  if (status() == Status::Failed || status() == Status::Loading) data_.reset();
  emit answerChanged();
}

// Without a snapshot this gives an empty section, which lets getters ask for text without testing
// data_ first.
CustomerSnapshotSection SimpleCustomerAnswerScreenState::focused() const {
  return data_ ? data_->section(sectionKey(focus_)) : CustomerSnapshotSection();
}
CustomerSnapshotSection SimpleCustomerAnswerScreenState::presentation() const {
  return data_ ? CustomerSnapshotSection(data_->reply).section(QStringLiteral("presentation.sections.") + sectionKey(focus_))
               : CustomerSnapshotSection();
}

// Must keep the same conditions as readyOf(). check() tests the figure under those, and
// acceptReply() relies on that when it reads the number under these.
bool SimpleCustomerAnswerScreenState::ready() const {
  if (!data_) return false;
  const CustomerSnapshotSection s = focused();
  return data_->section(QStringLiteral("identity")).available() && s.available() && s.text(QStringLiteral("state")) != u"partial";
}

bool SimpleCustomerAnswerScreenState::exact() const {
  return presentation().section(QStringLiteral("simple_answer")).text(QStringLiteral("money_role")) == u"exact_ledger";
}

QString SimpleCustomerAnswerScreenState::exactAmount() const {
  if (!hasFigure()) return {};
  // Formats the recorded JSON value itself; figure_ serves the compact form.
  const Json* v = focused().at(presentation().text(QStringLiteral("hero_field")));
  return v ? QbMoney::exactText(*v) : QString();
}

QString SimpleCustomerAnswerScreenState::compactAmount() const { return hasFigure() ? QbMoney::compact(figure_) : QString(); }

// The presentation names the field to read. An empty name means this answer has no direction;
// metadata() works the same way.
QString SimpleCustomerAnswerScreenState::direction() const {
  const QString path = presentation().text(QStringLiteral("direction_field"));
  return path.isEmpty() ? QString() : focused().text(path);
}

QString SimpleCustomerAnswerScreenState::metadata() const {
  const QString path = presentation().text(QStringLiteral("metadata_field"));
  return path.isEmpty() ? QString() : focused().text(path);
}

QString SimpleCustomerAnswerScreenState::reason() const {
  if (!data_) return {};
  const CustomerSnapshotSection identity = data_->section(QStringLiteral("identity"));
  // A problem with the customer's identity comes before the section's own reason, because without
  // the identity no section counts as ready.
  return identity.available() ? focused().reason() : identity.reason();
}

QString SimpleCustomerAnswerScreenState::missingText() const {
  // Empty before a snapshot arrives, so a read in progress is not reported as a missing answer.
  if (!data_ || hasFigure()) return {};
  const QString r = reason();
  return r.isEmpty() ? QStringLiteral("This answer is unavailable.") : r;
}

QString SimpleCustomerAnswerScreenState::basis() const { return data_ ? basisLine(*data_, focus_) : QString(); }

Json SimpleCustomerAnswerScreenState::explanations() const {
  const QString path = presentation().text(QStringLiteral("information_field"));
  if (path.isEmpty()) return Json::object();
  const CustomerSnapshotSection info = focused().section(path);
  Json out = Json::object();
  // Brings both forms to one shape: a plain string "x" becomes an object with "info" set to "x",
  // and other values pass unchanged.
  for (const auto& [key, value] : info.map().items()) out[key] = value.is_string() ? Json{{"info", value}} : value;
  return out;
}

bool SimpleCustomerAnswerScreenState::hasExplanations() const { return data_ && !explanations().empty(); }

// The snapshot was read, but the focused section reports an error of its own; this differs from a
// failed status, which leaves no data.
bool SimpleCustomerAnswerScreenState::sectionFailed() const { return data_ && focused().text(QStringLiteral("state")) == u"error"; }

void SimpleCustomerAnswerScreenState::about() { launchAndLog(aboutFlow(), QStringLiteral("[SIMPLE ANSWER] ")); }

QCoro::Task<void> SimpleCustomerAnswerScreenState::aboutFlow() {
  // With nothing to explain, no dialog is opened.
  if (!hasExplanations()) co_return;
  auto job = services_->information(dialogs(), basis(), explanations(), QString(), wording_);
  co_await std::move(job);
}

// Opens the snapshot at the focused section, and only for a ready answer; snapshot() opens it
// without a focus and has no such condition.
void SimpleCustomerAnswerScreenState::proof() {
  if (!ready()) return;
  launchAndLog(pushSnapshot(true), QStringLiteral("[SIMPLE ANSWER] "));
}

void SimpleCustomerAnswerScreenState::snapshot() { launchAndLog(pushSnapshot(false), QStringLiteral("[SIMPLE ANSWER] ")); }

// The parameter hides the member function focused() inside this body.
QCoro::Task<void> SimpleCustomerAnswerScreenState::pushSnapshot(bool focused) {
  // The snapshot reads through this screen's call, so a dashboard's remembered answers serve it too.
  QVariantMap p{{QStringLiteral("companyName"), companyName_}, {QStringLiteral("customerName"), customerName_},
                {QStringLiteral("companyGuid"), scope_.companyGuid}, {QStringLiteral("ledgerGuid"), scope_.ledgerGuid},
                {QStringLiteral("fromDate"), scope_.fromDate},       {QStringLiteral("toDate"), scope_.toDate},
                {QStringLiteral("call"), QVariant::fromValue(route_)}, {QStringLiteral("analysisApi"), QVariant::fromValue(route_)}};
  // Without these two entries the pushed screen receives no focus and no title from here.
  if (focused) {
    p.insert(QStringLiteral("focusKey"), focus_);
    p.insert(QStringLiteral("title"), wording_);
  }
  auto job = services_->push(ScreenIds::customerSnapshot, p);
  co_await std::move(job);
}
