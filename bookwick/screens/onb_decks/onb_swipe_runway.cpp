/*
 * Turns one company's snapshot of expected payments into the rows, texts and details of a swipe
 * deck, and lets the owner replace amounts. A read passes from fetch through snapshotRead_ to
 * acceptReply, which makes it snapshot_, and statusSettled then calls refresh. Taps change the
 * open week, the open class, the reveal limits or the owner figures and end in refresh too, which
 * rebuilds the rows from snapshot_ and that state. Owner figures are kept in a map by line key,
 * beside the snapshot and not in it, and totals take them in as differences through delta.
 */
#include "screens/onb_decks/onb_swipe_runway.h"

#include "core/async.h"
#include "kits/base/dialog_host.h"
#include "kits/base/modal_await.h"
#include "core/clock.h"
#include "kits/report/onb_fmt.h"
#include "kits/report/onb_period.h"
#include "kits/report/onb_preload.h"
#include "kits/report/onb_runway_host.h"

#include <QColor>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace {

const char* const kRunwayLog = "[DECKS] outflow";

QString ymdOf(const QDateTime& d) { return onbYmd(d.date()); }
QString shortDate(const QDateTime& d) { return OnbFmt::date(ymdOf(d)); }
QString dayMonth(const QDateTime& d) { return QString::number(d.date().day()) + u' ' + OnbFmt::monthAbbrev(d.date().month()); }

}  // namespace

// The day is padded to two digits, so 5 March gives "05 Mar" where onbRunwayD gives "5 Mar".
QString onbRunwayDd(const QDateTime& d) {
  return QStringLiteral("%1 ").arg(d.date().day(), 2, 10, QChar(u'0')) + OnbFmt::monthAbbrev(d.date().month());
}

// The month is named once when both ends share month and year: 3 to 9 March gives "3–9 Mar", while
// 28 March to 3 April gives "28 Mar–3 Apr". The year is compared too, so the same month of two
// years is not folded into one.
QString onbRunwaySpan(const QDateTime& from, const QDateTime& to) {
  if (from.date().month() == to.date().month() && from.date().year() == to.date().year())
    return QString::number(from.date().day()) + QStringLiteral("\u2013") + QString::number(to.date().day()) + u' ' +
           OnbFmt::monthAbbrev(to.date().month());
  return dayMonth(from) + QStringLiteral("\u2013") + dayMonth(to);
}

// The size of the next "Load more" step: ten, or what is left. With 17 lines, 5 shown gives 10 and
// 15 shown gives 2. The result is meaningful while shown is below count, which is when the callers
// use its text.
qint64 onbRunwayNextReveal(qint64 shown, qint64 count) { return count - shown < 10 ? count - shown : 10; }

// The heaviest amount gets 90 and the others their proportion: 50000 against 200000 gives 22.5. A
// positive amount is never below 3, so 1000 against 200000 (0.45) still stands taller than the 2
// of a week with nothing in it.
double onbRunwayBarHeight(double amount, double heaviest) {
  // Written as negated comparisons so that a NaN falls in here as well; it also keeps the division
  // below from a zero heaviest.
  if (!(amount > 0) || !(heaviest > 0)) return 2;
  return std::max(3.0, amount * 90 / heaviest);
}

// Takes digits with an optional decimal part, after trimming: "12000" and "12000.50" pass, while
// "12,000", "-5", ".5" and an empty text give nothing. Zero is a valid figure, so callers must
// test the optional and not the number.
std::optional<double> onbRunwayReadFigure(const QString& typed) {
  static const QRegularExpression plain(QStringLiteral("^\\d+(\\.\\d+)?$"));
  const QString t = typed.trimmed();
  if (!plain.match(t).hasMatch()) return std::nullopt;
  return t.toDouble();
}

// Rounds to a whole number, halves away from zero, so 1234.5 is offered as "1235". The text has no
// grouping commas, because onbRunwayReadFigure would refuse them when it comes back.
QString onbRunwayStartText(std::optional<double> figure) {
  if (!figure) return QString();
  return QString::number(qint64(std::llround(*figure)));
}

QString onbRunwayAskTitle(const QString& name) {
  return name.toLower().contains(u"advance tax") ? QStringLiteral("Advance tax for this instalment")
                                                 : QStringLiteral("Your figure for this payment");
}

QString onbRunwayD(const QDateTime& d) { return QString::number(d.date().day()) + u' ' + OnbFmt::monthAbbrev(d.date().month()); }

// The comparison is exact: this one phrase is reworded and every other basis is shown as it came,
// so a change to the phrase where it is produced has to be made here too.
QString onbRunwayOwnerFacingBasis(const QString& basis) {
  return basis == QLatin1String("median of recent months") ? QStringLiteral("usual amount") : basis;
}

// The first reason that applies wins: overdue, then the supplier's payment habit, then the head of
// a people line, then the reworded basis. An overdue supplier therefore gets the overdue wording
// and not "you usually pay him". The result can be empty when the line falls through to an empty
// basis.
QString onbRunwayWhyNote(const OnbRunwayItem& line) {
  if (line.overdueSince) {
    const QString since = OnbFmt::date(onbYmd(line.overdueSince->date()));
    // An estimated line has no due date of its own to be late against, so it is worded by the
    // habit; without habitDays it falls to the plain overdue text.
    if (line.estimated && line.habitDays)
      return QStringLiteral("past your usual ~%1 days on ").arg(*line.habitDays) + since + QStringLiteral(", so it leaves first");
    return QStringLiteral("overdue since ") + since + QStringLiteral(", so it leaves first");
  }
  if (line.cls == OnbRunwayClass::vendors)
    return line.habitDays ? QStringLiteral("you usually pay him in ~%1 days").arg(*line.habitDays)
                          : QStringLiteral("new party \u2014 placed on your payment pattern");
  if (line.cls == OnbRunwayClass::people && !line.head.isEmpty()) return line.head.toLower();
  return onbRunwayOwnerFacingBasis(line.basis);
}

QString onbRunwayLineBasis(const OnbRunwayItem& line) {
  const QString why = onbRunwayWhyNote(line);
  // No check for an empty note is needed here: for a supplier line both the overdue and the habit
  // branches of onbRunwayWhyNote return text.
  if (line.cls == OnbRunwayClass::vendors) return QStringLiteral("Expected ") + onbRunwayD(line.date) + QStringLiteral(" \u00b7 ") + why;
  return why.isEmpty() ? onbRunwayD(line.date) : onbRunwayD(line.date) + QStringLiteral("  \u00b7  ") + why;
}

QString onbRunwayClassSub(OnbRunwayClass c) {
  switch (c) {
    case OnbRunwayClass::locked: return QStringLiteral("a bank or a statute sets these dates");
    case OnbRunwayClass::people: return QStringLiteral("your own monthly commitments");
    // Suppliers leave the switch for the return after it, which also gives the function a result
    // for a value outside the enum. The two functions that follow are built the same way.
    case OnbRunwayClass::vendors: break;
  }
  return QStringLiteral("these dates are yours");
}

QString onbRunwayClassDescription(OnbRunwayClass c) {
  switch (c) {
    case OnbRunwayClass::locked: return QStringLiteral("Fixed dates commitments - EMI and tax due dates.");
    case OnbRunwayClass::people: return QStringLiteral("Your monthly commitments, on your usual pay day.");
    case OnbRunwayClass::vendors: break;
  }
  return QStringLiteral("Based on when you actually pay each supplier.");
}

QString onbRunwayClassEmpty(OnbRunwayClass c) {
  switch (c) {
    case OnbRunwayClass::locked:
      return QStringLiteral("Nothing found. Your books show no instalment or statutory due landing in these four weeks. That is not the "
                            "same as owing nothing: a due your books have not recorded yet cannot be here.");
    case OnbRunwayClass::people:
      return QStringLiteral("Nothing is placed here for these four weeks. If your books do run a monthly payroll, this is a gap on our "
                            "side, not a month you are not paying anyone. It is being looked at.");
    case OnbRunwayClass::vendors: break;
  }
  return QStringLiteral("No supplier bill is dated into these four weeks. Either the bills are settled or their parties have no payment "
                        "record for us to read a habit from.");
}

// Identifies a line by name and exact moment, in the row models, in ownerFigures_ and in the call
// to askAmount. Lines of one name on different dates stay apart; lines equal in both share a key
// and so an owner figure. If a fresh snapshot moves a line's date, a figure kept under the old key
// no longer applies to it.
QString onbRunwayKeyOf(const OnbRunwayItem& line) {
  return line.name + u'|' + line.date.toString(Qt::ISODateWithMs);
}

// Each model is given its role names with the struct fields behind them, and a function for the
// row's key. Weeks are keyed by number, missing figures by line key. The models are children of
// this state, which therefore owns them.
OnbRunwaySwipeState::OnbRunwaySwipeState(QObject* parent)
    : ScreenState(parent),
      weeks_(new KeyedListModel<OnbRunwayWeekRow>({{"week", &OnbRunwayWeekRow::week},
                                                   {"amount", &OnbRunwayWeekRow::amount},
                                                   {"heaviest", &OnbRunwayWeekRow::heaviest},
                                                   {"barHeight", &OnbRunwayWeekRow::barHeight},
                                                   {"bar", &OnbRunwayWeekRow::bar},
                                                   {"label", &OnbRunwayWeekRow::label},
                                                   {"open", &OnbRunwayWeekRow::open},
                                                   {"spoken", &OnbRunwayWeekRow::spoken}},
                                                  [](const OnbRunwayWeekRow& r) { return QString::number(r.week); }, this)),
      notIncluded_(new KeyedListModel<OnbRunwayMissingRow>({{"key", &OnbRunwayMissingRow::key},
                                                            {"lineKey", &OnbRunwayMissingRow::lineKey},
                                                            {"text", &OnbRunwayMissingRow::text},
                                                            {"spoken", &OnbRunwayMissingRow::spoken}},
                                                           [](const OnbRunwayMissingRow& r) { return r.lineKey; }, this)),
      categories_(new KeyedListModel<OnbRunwayCategoryRow>({{"key", &OnbRunwayCategoryRow::key},
                                                            {"cls", &OnbRunwayCategoryRow::cls},
                                                            {"label", &OnbRunwayCategoryRow::label},
                                                            {"sub", &OnbRunwayCategoryRow::sub},
                                                            {"colour", &OnbRunwayCategoryRow::colour},
                                                            {"amount", &OnbRunwayCategoryRow::amount},
                                                            {"share", &OnbRunwayCategoryRow::share},
                                                            {"weight", &OnbRunwayCategoryRow::weight},
                                                            {"open", &OnbRunwayCategoryRow::open},
                                                            {"spoken", &OnbRunwayCategoryRow::spoken}},
                                                           [](const OnbRunwayCategoryRow& r) { return r.key; }, this)),
      biggest_(new KeyedListModel<OnbRunwayBiggestRow>({{"key", &OnbRunwayBiggestRow::key},
                                                        {"day", &OnbRunwayBiggestRow::day},
                                                        {"month", &OnbRunwayBiggestRow::month},
                                                        {"title", &OnbRunwayBiggestRow::title},
                                                        {"why", &OnbRunwayBiggestRow::why},
                                                        {"amount", &OnbRunwayBiggestRow::amount},
                                                        {"spoken", &OnbRunwayBiggestRow::spoken}},
                                                       [](const OnbRunwayBiggestRow& r) { return r.key; }, this)) {}

OnbRunwaySwipeState::~OnbRunwaySwipeState() = default;

// Sets the company and tells the bindings, but reads nothing: the new company is used by the next
// fetch, and the snapshot of the earlier one stays until then.
void OnbRunwaySwipeState::setCompanyGuid(const QString& g) {
  companyGuid_ = g;
  Q_EMIT inputsChanged();
}

// A deck read before it is in sight (the deck list's prebuild) keeps its answer for when it is.
void OnbRunwaySwipeState::start() {
  setShown(true);
  launchAndLog(reload(), kRunwayLog);
}

// Kept under today, so yesterday's forecast is never shown as today's.
QString OnbRunwaySwipeState::snapshotKey() const {
  return QStringLiteral("runway:") + companyGuid_ + QStringLiteral(":28:") + onbYmd(Clock::instance().indiaToday());
}

QCoro::Task<Json> OnbRunwaySwipeState::fetch() {
  // The state can be destroyed while the read is awaited, so it is watched here and tested before
  // it is touched again. Company and key are copied before the wait for the same reason, and so
  // that forget below gets the key that was read even if the day or the company has changed
  // meanwhile.
  QPointer<OnbRunwaySwipeState> self(this);
  const QString company = companyGuid_;
  const QString key = snapshotKey();
  // The captured company is used before the first co_await and not after it, because a lambda
  // coroutine's captures live in the closure and not in the coroutine's own frame. Keep that order
  // if this grows.
  auto loader = [company]() -> QCoro::Task<std::optional<OnbRunwaySnapshot>> {
    std::optional<QCoro::Task<OnbRunwaySnapshot>> read = OnbRunwayHost::take(company);
    if (!read) co_return std::nullopt;
    co_return std::optional<OnbRunwaySnapshot>(co_await std::move(*read));
  };
  std::shared_ptr<const OnbRunwaySnapshot> got;
  try {
    auto read = OnbPreload::onceShared<OnbRunwaySnapshot>(key, std::move(loader));
    got = co_await std::move(read);
  } catch (const std::exception& e) {
    // Logged here and thrown on, so the failure still reaches whoever awaits the fetch.
    qInfo().noquote() << kRunwayLog << "read failed:" << e.what();
    throw;
  }
  // A figure that did not read fails the reading: nothing on the deck is a guess.
  if (got && !got->readable()) {
    qInfo().noquote() << kRunwayLog << "figures that did not read:" << got->unread.join(QStringLiteral(", "));
    // Without this the unreadable snapshot would stay under its key for the day, and a retry could
    // be handed the same one again.
    OnbPreload::forget(key);
    throw std::runtime_error("the forecast's figures did not read");
  }
  // The snapshot does not travel in the reply: it waits in snapshotRead_ for acceptReply, and the
  // Json returned is empty. snapshot_ is left alone until then, so the deck keeps what it had
  // during the read.
  if (self) self->snapshotRead_ = std::move(got);
  co_return Json();
}

// No snapshot (the host has no reader for the company) is the deck's no-answer body.
bool OnbRunwaySwipeState::acceptReply(const Json&) {
  // The exchange also empties snapshotRead_, so a snapshot is accepted once and cannot be taken
  // for the answer of a later read. The snapshot is stored even when this returns false, since
  // body needs it to tell an empty forecast from no answer.
  snapshot_ = std::exchange(snapshotRead_, nullptr);
  return snapshot_ && !snapshot_->isEmpty();
}

void OnbRunwaySwipeState::statusSettled() {
  // A failed read drops the earlier snapshot as well; the refresh that follows then empties the
  // rows, because each make function returns nothing without a snapshot.
  if (status() == Status::Failed) snapshot_.reset();
  refresh();
}

// The status is asked first because snapshot_ may still hold the previous reading while a new one
// loads. After that a null snapshot means no answer, and one that is there but empty means nothing
// is due.
OnbRunwaySwipeState::Body OnbRunwaySwipeState::body() const {
  if (status() == Status::Idle || status() == Status::Loading) return Body::Loading;
  if (status() == Status::Failed) return Body::Failed;
  if (!snapshot_) return Body::NoAnswer;
  return snapshot_->isEmpty() ? Body::Empty : Body::Loaded;
}

// The amount in effect: the owner's figure when there is one, zero included, else the snapshot's.
double OnbRunwaySwipeState::amt(const OnbRunwayItem& line) const {
  // Without owner figures no line's key need be made.
  if (ownerFigures_.isEmpty()) return line.amount;
  const auto it = ownerFigures_.constFind(onbRunwayKeyOf(line));
  return it != ownerFigures_.constEnd() ? *it : line.amount;
}

// True for a line that waits for the owner: it asks for a figure, its own amount is zero to within
// half a hundredth, and none has been given. Such a line is shown with a dash, left out of the
// biggest payments and listed as not included. Any owner figure ends this, even zero.
bool OnbRunwaySwipeState::noFigure(const OnbRunwayItem& line) const {
  return line.askOwner && std::fabs(line.amount) < 0.005 && (ownerFigures_.isEmpty() || !ownerFigures_.contains(onbRunwayKeyOf(line)));
}

// What the owner's figures add to a total: a line of 10000 set to 12000 gives 2000, and one set to
// 7000 gives -3000. Totals are corrected this way and not summed again from the lines, because
// they also hold money that no line names.
double OnbRunwaySwipeState::delta(const std::vector<OnbRunwayItem>& lines) const {
  double d = 0;
  if (ownerFigures_.isEmpty()) return d;
  for (const OnbRunwayItem& l : lines)
    if (const auto it = ownerFigures_.constFind(onbRunwayKeyOf(l)); it != ownerFigures_.constEnd()) d += *it - l.amount;
  return d;
}

// Replaces any earlier figure for the line. Nothing in the reading path clears the map, so figures
// outlive a reload and apply again to lines whose key is unchanged.
void OnbRunwaySwipeState::setOwnerFigure(const OnbRunwayItem& line, double amount) {
  ownerFigures_.insert(onbRunwayKeyOf(line), amount);
  refresh();
}

double OnbRunwaySwipeState::shownTotal() const { return snapshot_ ? snapshot_->total() + delta(snapshot_->items) : 0; }

// A week outside the snapshot counts as zero. Otherwise the week's total is corrected by the owner
// figures of the lines placed in it.
double OnbRunwaySwipeState::shownWeek(int w) const {
  if (!snapshot_ || w < 0 || w >= int(snapshot_->weekTotals.size())) return 0;
  // Without owner figures the week is its total: no line need be placed in it.
  if (ownerFigures_.isEmpty()) return snapshot_->weekTotals[size_t(w)];
  return snapshot_->weekTotals[size_t(w)] + delta(snapshot_->itemsInWeek(w));
}

QString OnbRunwaySwipeState::emptyText() const {
  if (!snapshot_) return QString();
  return QStringLiteral("Nothing is due in the four weeks after ") + shortDate(snapshot_->asOf) +
         QStringLiteral(". No booked bill, no instalment, no statutory date.");
}

QString OnbRunwaySwipeState::totalText() const { return snapshot_ ? OnbFmt::compact(shownTotal()) : QString(); }

QString OnbRunwaySwipeState::totalLine() const {
  if (!snapshot_) return QString();
  return OnbFmt::money(shownTotal()) + QStringLiteral(" \u00b7 ") + shortDate(snapshot_->asOf.addDays(1)) + QStringLiteral(" to ") +
         shortDate(snapshot_->asOf.addDays(snapshot_->days));
}

QString OnbRunwaySwipeState::booksEndLine() const {
  if (!snapshot_ || !snapshot_->booksEnd) return QString();
  return QStringLiteral("Your books run to ") + shortDate(*snapshot_->booksEnd) + QStringLiteral(", so these 4 weeks start from there.");
}

// The text keeps the line's name and basis as they came. lineKey carries the date as well as the
// name, so two dues of one name remain separate rows.
std::vector<OnbRunwayMissingRow> OnbRunwaySwipeState::makeNotIncluded() const {
  std::vector<OnbRunwayMissingRow> out;
  if (!snapshot_) return out;
  for (const OnbRunwayItem& l : snapshot_->items)
    if (noFigure(l))
      out.push_back({QStringLiteral("onb-runway-not-included-") + l.name, onbRunwayKeyOf(l),
                     QStringLiteral("Not included: ") + l.name + QStringLiteral(" (") + l.basis + QStringLiteral(")."),
                     QStringLiteral("Add figure for ") + l.name});
  return out;
}

QString OnbRunwaySwipeState::incompleteText() const {
  if (!snapshot_ || snapshot_->booksWrittenUp) return QString();
  return QStringLiteral("Your bank entries for the last 4 weeks look incomplete (") + OnbFmt::count(double(snapshot_->bankVouchersLast28)) +
         QStringLiteral(" against about ") + OnbFmt::count(snapshot_->bankVouchersUsual28) +
         QStringLiteral(" usual), so this estimate may be off.");
}

std::vector<OnbRunwayWeekRow> OnbRunwaySwipeState::makeWeeks() const {
  std::vector<OnbRunwayWeekRow> out;
  if (!snapshot_) return out;
  const int n = std::min<int>(4, int(snapshot_->weekTotals.size()));
  std::vector<double> shown;
  for (int w = 0; w < n; ++w) shown.push_back(shownWeek(w));
  std::optional<int> heaviest;
  double top = 0;
  // The comparison is strict, so the first of equal weeks is the heaviest, and with no positive
  // week there is none. Amounts of 20000, 50000, 50000 and 0 mark the second week and give bars of
  // 36, 90, 90 and 2.
  for (int w = 0; w < n; ++w)
    if (shown[size_t(w)] > 0 && shown[size_t(w)] > top) top = shown[size_t(w)], heaviest = w;
  for (int w = 0; w < n; ++w) {
    const double a = shown[size_t(w)];
    // An empty optional equals no week, so nothing is marked when all the weeks are zero.
    const bool heavy = heaviest == w;
    const QString span = onbRunwaySpan(snapshot_->weekStart(w), snapshot_->weekEnd(w));
    // The fields are given by position, so this list must follow the order in OnbRunwayWeekRow;
    // the same holds for the other rows and details built in braces here.
    out.push_back({w, OnbFmt::compact(a), heavy, onbRunwayBarHeight(a, top),
                   heavy ? QStringLiteral("#EF4444") : a > 0 ? QStringLiteral("#FCA5A5") : QStringLiteral("border"),
                   onbRunwayDd(snapshot_->weekStart(w)) + QStringLiteral("\u2013\n") + onbRunwayDd(snapshot_->weekEnd(w)), openWeek_ == w,
                   QStringLiteral("Expected payments ") + span + QStringLiteral(", ") + OnbFmt::compact(a) +
                       (heavy ? QStringLiteral(", the heaviest week") : QString())});
  }
  return out;
}

// The lines of the open week by class, each with its subtotal. With no open week, or one past the
// weeks drawn, the default detail is returned; the leading true in the other return tells the two
// apart.
OnbRunwayWeekDetail OnbRunwaySwipeState::makeWeekDetail() const {
  if (!snapshot_ || !openWeek_ || *openWeek_ >= std::min<int>(4, int(snapshot_->weekTotals.size()))) return {};
  const int w = *openWeek_;
  const std::vector<OnbRunwayItem> lines = snapshot_->itemsInWeek(w);
  const double u = snapshot_->unnamedInWeek(w);
  QVariantList classes;
  for (const OnbRunwayClass c : {OnbRunwayClass::locked, OnbRunwayClass::people, OnbRunwayClass::vendors}) {
    std::vector<OnbRunwayItem> mine;
    for (const OnbRunwayItem& l : lines)
      if (l.cls == c) mine.push_back(l);
    // The week's unnamed money is counted under suppliers, so that class can appear with no line
    // of its own. The other classes are skipped when they have no lines.
    const bool remainder = c == OnbRunwayClass::vendors && u > 0;
    if (mine.empty() && !remainder) continue;
    double sub = remainder ? u : 0;
    // Stays false when all the class's lines still wait for a figure; the subtotal is then a dash,
    // since a zero would read as nothing to pay.
    bool any = remainder;
    for (const OnbRunwayItem& l : mine)
      if (!noFigure(l)) sub += amt(l), any = true;
    // Sorted by the snapshot's amount and not by the owner's, so a line keeps its place when its
    // figure is edited. Equal amounts stay in snapshot order.
    std::stable_sort(mine.begin(), mine.end(), [](const OnbRunwayItem& a, const OnbRunwayItem& b) { return a.amount > b.amount; });
    // Week and class together, as in "2|1", so each list remembers separately how far it has been
    // opened.
    const QString key = QStringLiteral("%1|%2").arg(w).arg(int(c));
    const int limit = limitFor(key);
    QVariantList shown;
    for (int i = 0; i < std::min<int>(limit, int(mine.size())); ++i) {
      const OnbRunwayItem& l = mine[size_t(i)];
      const bool none = noFigure(l);
      shown << QVariantMap{{QStringLiteral("name"), OnbLedgerName::displayCase(l.name)},
                           {QStringLiteral("day"), dayMonth(l.date)},
                           {QStringLiteral("basis"), none ? l.basis : QString()},
                           {QStringLiteral("amount"), none ? QStringLiteral("\u2014") : OnbFmt::money(amt(l))}};
    }
    const int count = int(mine.size());
    // With 17 lines and a limit of 5 the link says "Load 10 more"; reveal raises the limit to 15
    // and it says "Load 2 more"; at 17 there is no link.
    const bool more = limit < count;
    classes << QVariantMap{
        {QStringLiteral("name"), c == OnbRunwayClass::locked ? QStringLiteral("locked") : c == OnbRunwayClass::people ? QStringLiteral("people") : QStringLiteral("vendors")},
        {QStringLiteral("label"), onbRunwayClassLabel(c)},
        {QStringLiteral("colour"), QColor::fromRgba(onbRunwayClassColour(c)).name()},
        {QStringLiteral("subtotal"), any ? OnbFmt::money(sub) : QStringLiteral("\u2014")},
        {QStringLiteral("lines"), shown},
        {QStringLiteral("remainder"), remainder ? OnbFmt::money(u) : QString()},
        {QStringLiteral("remainderNote"),
         snapshot_->tradeParties < 1 ? QStringLiteral("placed on the rate you have been paying")
                                     : QStringLiteral("%1 suppliers have money in these weeks; the biggest are named above, the rest are in here")
                                           .arg(snapshot_->tradeParties)},
        {QStringLiteral("key"), key},
        {QStringLiteral("count"), count},
        {QStringLiteral("load"), more ? QStringLiteral("Load ") + OnbFmt::count(double(onbRunwayNextReveal(limit, count))) + QStringLiteral(" more") : QString()},
        {QStringLiteral("less"), limit > 5}};
  }
  return {true, w, onbRunwaySpan(snapshot_->weekStart(w), snapshot_->weekEnd(w)),
          classes.isEmpty() ? QStringLiteral("Nothing lands in this week: no named payment and no supplier money.") : QString(),
          classes};
}

void OnbRunwaySwipeState::toggleDateRules() {
  dateRulesOpen_ = !dateRulesOpen_;
  refresh();
}

// Tapping the open week closes it and tapping another moves to that one, so at most one is open.
void OnbRunwaySwipeState::toggleWeek(int w) {
  if (openWeek_ == w) openWeek_.reset();
  else openWeek_ = w;
  refresh();
}

void OnbRunwaySwipeState::toggleClass(int cls) {
  // Checked before the cast, so that openClass_ holds a class the rest of the code knows.
  if (cls < 0 || cls > 2) return;
  const auto c = OnbRunwayClass(cls);
  if (openClass_ == c) openClass_.reset();
  else openClass_ = c;
  refresh();
}

namespace {

constexpr OnbRunwayClass kClasses[] = {OnbRunwayClass::locked, OnbRunwayClass::people, OnbRunwayClass::vendors};

QString className(OnbRunwayClass c) {
  return c == OnbRunwayClass::locked ? QStringLiteral("locked") : c == OnbRunwayClass::people ? QStringLiteral("people") : QStringLiteral("vendors");
}

std::vector<OnbRunwayItem> linesOf(const OnbRunwaySnapshot& s, OnbRunwayClass c) {
  std::vector<OnbRunwayItem> out;
  for (const OnbRunwayItem& l : s.items)
    if (l.cls == c) out.push_back(l);
  return out;
}

}  // namespace

// Takes the class total from the snapshot, unnamed money included for suppliers, and corrects it
// by the owner figures on that class's lines alone.
double OnbRunwaySwipeState::classAmount(OnbRunwayClass c) const {
  return snapshot_ ? snapshot_->totalFor(c) + delta(linesOf(*snapshot_, c)) : 0;
}

// The divisor for the shares. It is 1 when the total is not positive, so that makeCategories does
// not divide by zero and a class of zero shows 0%.
double OnbRunwaySwipeState::splitTotal() const {
  const double t = snapshot_ ? snapshot_->total() + delta(snapshot_->items) : 0;
  return t > 0 ? t : 1;
}

std::vector<OnbRunwayCategoryRow> OnbRunwaySwipeState::makeCategories() const {
  std::vector<OnbRunwayCategoryRow> out;
  if (!snapshot_) return out;
  const double total = splitTotal();
  for (const OnbRunwayClass c : kClasses) {
    const double a = classAmount(c);
    // Each share is rounded by itself, so the three need not add up to 100.
    const QString share = QString::number(qint64(std::llround(a / total * 100))) + u'%';
    // In thousandths of the total, and at least 1 for a positive amount, so a small class still
    // has a width. For 100 out of 300000 the share reads 0% and the rounded weight is 0, which the
    // clamp lifts to 1.
    const int weight = a > 0 ? int(std::clamp<double>(std::round(a / total * 1000), 1, 1000)) : 0;
    out.push_back({className(c), int(c), onbRunwayClassLabel(c), onbRunwayClassSub(c), QColor::fromRgba(onbRunwayClassColour(c)).name(),
                   OnbFmt::compact(a), share, weight, openClass_ == c,
                   onbRunwayClassLabel(c) + QStringLiteral(", ") + OnbFmt::compact(a) + QStringLiteral(", ") +
                       QString::number(qint64(std::llround(a / total * 100))) + QStringLiteral(" percent")});
  }
  return out;
}

OnbRunwayClassDetail OnbRunwaySwipeState::makeClassDetail() const {
  if (!snapshot_ || !openClass_) return {};
  const OnbRunwayClass c = *openClass_;
  const OnbRunwaySnapshot& s = *snapshot_;
  std::vector<OnbRunwayItem> mine = linesOf(s, c);
  // The same order as in the week detail: by the snapshot's amount, untouched by owner figures.
  std::stable_sort(mine.begin(), mine.end(), [](const OnbRunwayItem& a, const OnbRunwayItem& b) { return a.amount > b.amount; });
  // The prefix keeps this list's limit apart from the "week|class" keys in the same limits_ map,
  // so opening more here leaves the week's list as it is.
  const QString key = QStringLiteral("class|") + className(c);
  const int limit = limitFor(key), count = int(mine.size());
  QVariantList lines;
  for (int i = 0; i < std::min(limit, count); ++i) {
    const OnbRunwayItem& l = mine[size_t(i)];
    lines << QVariantMap{{QStringLiteral("key"), l.name},
                         {QStringLiteral("lineKey"), onbRunwayKeyOf(l)},
                         {QStringLiteral("name"), OnbLedgerName::displayCase(l.name)},
                         {QStringLiteral("basis"), onbRunwayLineBasis(l)},
                         {QStringLiteral("amount"), noFigure(l) ? QStringLiteral("\u2014") : OnbFmt::money(amt(l))},
                         {QStringLiteral("askOwner"), l.askOwner},
                         {QStringLiteral("action"), ownerFigures_.contains(onbRunwayKeyOf(l)) ? QStringLiteral("your figure \u00b7 edit")
                                                                                              : QStringLiteral("set amount")}};
  }
  QString range, withdrawals, unnamedNote;
  if (c == OnbRunwayClass::vendors) {
    // The range is left out unless its upper end is positive and not below the lower, so bounds
    // that were not filled in give no sentence.
    if (s.supplierHigh > 0 && s.supplierHigh >= s.supplierLow)
      range = QStringLiteral("An estimate from how fast you have been paying: likely ") + OnbFmt::compact(s.supplierLow) +
              QStringLiteral(" to ") + OnbFmt::compact(s.supplierHigh) + u'.';
    if (s.ownerWithdrawals >= 1)
      withdrawals = QStringLiteral("Includes about ") + OnbFmt::compact(s.ownerWithdrawals) +
                    QStringLiteral(" of your own withdrawals, at your recent pace.");
    if (s.unnamed() > 0)
      unnamedNote = OnbFmt::money(s.unnamed()) + QStringLiteral(" more sits behind the names above. ") +
                    (s.tradeParties >= 1 ? QStringLiteral("%1 suppliers have money in these four weeks and only the biggest are listed, "
                                                          "so the rest are in here, ").arg(s.tradeParties)
                                         : QString()) +
                    QStringLiteral("along with purchases you have not raised yet and the running costs your books pay every week. The "
                                   "names plus this figure are the whole ") +
                    OnbFmt::money(s.totalFor(OnbRunwayClass::vendors)) + u'.';
  }
  return {true,
          className(c),
          QColor::fromRgba(onbRunwayClassColour(c)).name(),
          onbRunwayClassDescription(c),
          range,
          withdrawals,
          mine.empty() ? onbRunwayClassEmpty(c) : QString(),
          lines,
          key,
          count,
          limit < count ? QStringLiteral("Load ") + OnbFmt::count(double(onbRunwayNextReveal(limit, count))) + QStringLiteral(" more") : QString(),
          limit > 5,
          unnamedNote};
}

// Picks the payments by size and returns them by date. Only named lines compete: unnamed supplier
// money has no date to show.
std::vector<OnbRunwayItem> OnbRunwaySwipeState::biggestLines() const {
  std::vector<OnbRunwayItem> out;
  if (!snapshot_) return out;
  // Each line's amount in effect worked out once; the four largest kept, in reply order among equals.
  std::vector<std::pair<double, size_t>> candidates;
  for (size_t i = 0; i < snapshot_->items.size(); ++i) {
    const OnbRunwayItem& l = snapshot_->items[i];
    if (const double a = amt(l); !noFigure(l) && a > 0) candidates.emplace_back(a, i);
  }
  // Capped by the number of candidates, so the partial sort's middle stays within the vector when
  // there are fewer than four.
  const size_t keep = std::min<size_t>(4, candidates.size());
  // partial_sort does not keep the order of equals, so the index decides between equal amounts.
  std::partial_sort(candidates.begin(), candidates.begin() + qsizetype(keep), candidates.end(),
                    [](const auto& x, const auto& y) { return x.first != y.first ? x.first > y.first : x.second < y.second; });
  candidates.resize(keep);
  // Takes 50000 on the 12th, 40000 on the 5th, 30000 on the 12th, 20000 on the 3rd and 10000 on
  // the 1st: the last is already cut, and the rest come as 3rd, 5th, 12th with 50000, 12th with
  // 30000.
  std::stable_sort(candidates.begin(), candidates.end(), [this](const auto& x, const auto& y) {
    const QDateTime& a = snapshot_->items[x.second].date;
    const QDateTime& b = snapshot_->items[y.second].date;
    return a != b ? a < b : x.first > y.first;
  });
  for (const auto& [a, i] : candidates) out.push_back(snapshot_->items[i]);
  return out;
}

// The spoken text says "estimated date" in words where the title has "est.", and leaves out the
// reason when it is empty so that no stray comma is read.
std::vector<OnbRunwayBiggestRow> OnbRunwaySwipeState::makeBiggest() const {
  std::vector<OnbRunwayBiggestRow> out;
  for (const OnbRunwayItem& l : biggestLines()) {
    const QString why = onbRunwayWhyNote(l);
    QStringList spoken{onbRunwayD(l.date), l.name};
    if (l.estimated) spoken << QStringLiteral("estimated date");
    spoken << OnbFmt::compact(amt(l));
    if (!why.isEmpty()) spoken << why;
    out.push_back({onbRunwayKeyOf(l), QStringLiteral("%1").arg(l.date.date().day(), 2, 10, QChar(u'0')), OnbFmt::monthAbbrev(l.date.date().month()),
                   OnbLedgerName::displayCase(l.name) + (l.estimated ? QStringLiteral("  est.") : QString()), why, OnbFmt::compact(amt(l)),
                   spoken.join(QStringLiteral(", "))});
  }
  return out;
}

void OnbRunwaySwipeState::reveal(const QString& key, int count) {
  // Capped at the count the caller passes, so the limit does not run past the list.
  limits_.insert(key, std::min(limitFor(key) + 10, count));
  refresh();
}

void OnbRunwaySwipeState::showLess(const QString& key) {
  limits_.insert(key, 5);
  refresh();
}

// Must follow any change to the snapshot, the open week or class, the limits or the owner figures,
// because rows and details are stored results. changed is emitted last, so a binding that reads on
// it finds them all already rebuilt.
void OnbRunwaySwipeState::refresh() {
  weeks_->setRows(makeWeeks());
  weekDetail_ = makeWeekDetail();
  notIncluded_->setRows(makeNotIncluded());
  categories_->setRows(makeCategories());
  classDetail_ = makeClassDetail();
  biggest_->setRows(makeBiggest());
  Q_EMIT changed();
}

// Uses the same parser as askAmount, so a text that gets no message here is also one whose figure
// is stored.
QString OnbRunwaySwipeState::figureProblem(const QString& typed) const {
  return onbRunwayReadFigure(typed) ? QString() : QStringLiteral("Enter the amount in rupees, for example 12000.");
}

// Opens the dialog for one line and stores the figure typed. Without a dialog host, a snapshot or
// a line of that key it does nothing, which covers a key from rows older than the current
// snapshot.
void OnbRunwaySwipeState::askAmount(const QString& lineKey) {
  DialogHost* host = dialogs();
  if (!host || !snapshot_) return;
  const auto line = std::find_if(snapshot_->items.begin(), snapshot_->items.end(),
                                 [&](const OnbRunwayItem& l) { return onbRunwayKeyOf(l) == lineKey; });
  if (line == snapshot_->items.end()) return;
  // A copy, because a new read can replace the snapshot, and its items with it, while the dialog
  // is open.
  const OnbRunwayItem item = *line;
  const bool has = ownerFigures_.contains(lineKey) || !noFigure(item);
  ModalRequest request;
  request.view = QUrl(QStringLiteral("qrc:/Velmora/OnbDecks/OnbRunwayAskAmount.qml"));
  request.properties = {{QStringLiteral("title"), onbRunwayAskTitle(item.name)},
                        {QStringLiteral("startText"), onbRunwayStartText(has ? std::optional<double>(amt(item)) : std::nullopt)},
                        {QStringLiteral("hint"), has ? QStringLiteral("suggested ") + OnbFmt::money(item.amount) : QStringLiteral("enter the amount")},
                        {QStringLiteral("deck"), QVariant::fromValue(static_cast<QObject*>(this))}};
  QPointer<OnbRunwaySwipeState> self(this);
  // The lambda captures nothing and gets what it needs as parameters: those are kept in the
  // coroutine's frame, while the closure itself is gone at the end of this statement, long before
  // the dialog is answered.
  launchAndLog(
      [](DialogHost* h, ModalRequest r, QPointer<OnbRunwaySwipeState> self, OnbRunwayItem item) -> QCoro::Task<void> {
        const std::optional<QVariant> answer = co_await h->open(std::move(r));
        // Ends here when the deck was destroyed meanwhile or the dialog closed without an answer;
        // any earlier figure then stands.
        if (!self || !answer) co_return;
        // Owner figures live only in this state: never stored anywhere else.
        if (const std::optional<double> figure = onbRunwayReadFigure(answer->toString())) self->setOwnerFigure(item, *figure);
      }(host, std::move(request), self, item),
      kRunwayLog);
}
