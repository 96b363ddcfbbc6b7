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

const char* const kLog = "[DECKS] outflow";

QString ymdOf(const QDateTime& d) { return onbYmd(d.date()); }
QString shortDate(const QDateTime& d) { return OnbFmt::date(ymdOf(d)); }
QString dayMonth(const QDateTime& d) { return QString::number(d.date().day()) + u' ' + OnbFmt::monthAbbrev(d.date().month()); }

}  // namespace

QString onbRunwayDd(const QDateTime& d) {
  return QStringLiteral("%1 ").arg(d.date().day(), 2, 10, QChar(u'0')) + OnbFmt::monthAbbrev(d.date().month());
}

QString onbRunwaySpan(const QDateTime& from, const QDateTime& to) {
  if (from.date().month() == to.date().month() && from.date().year() == to.date().year())
    return QString::number(from.date().day()) + QStringLiteral("\u2013") + QString::number(to.date().day()) + u' ' +
           OnbFmt::monthAbbrev(to.date().month());
  return dayMonth(from) + QStringLiteral("\u2013") + dayMonth(to);
}

qint64 onbRunwayNextReveal(qint64 shown, qint64 count) { return count - shown < 10 ? count - shown : 10; }

double onbRunwayBarHeight(double amount, double heaviest) {
  if (!(amount > 0) || !(heaviest > 0)) return 2;
  return std::max(3.0, amount * 90 / heaviest);
}

std::optional<double> onbRunwayReadFigure(const QString& typed) {
  static const QRegularExpression plain(QStringLiteral("^\\d+(\\.\\d+)?$"));
  const QString t = typed.trimmed();
  if (!plain.match(t).hasMatch()) return std::nullopt;
  return t.toDouble();
}

QString onbRunwayStartText(std::optional<double> figure) {
  if (!figure) return QString();
  return QString::number(qint64(std::llround(*figure)));
}

QString onbRunwayAskTitle(const QString& name) {
  return name.toLower().contains(u"advance tax") ? QStringLiteral("Advance tax for this instalment")
                                                 : QStringLiteral("Your figure for this payment");
}

QString onbRunwayKeyOf(const OnbRunwayItem& line) {
  return line.name + u'|' + line.date.toString(Qt::ISODateWithMs);
}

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
                                                           [](const OnbRunwayMissingRow& r) { return r.lineKey; }, this)) {}

OnbRunwaySwipeState::~OnbRunwaySwipeState() {
  *alive_ = false;
  ++generation_;
}

void OnbRunwaySwipeState::setCompanyGuid(const QString& g) {
  companyGuid_ = g;
  Q_EMIT inputsChanged();
}

void OnbRunwaySwipeState::start() { launchAndLog(load(), kLog); }

void OnbRunwaySwipeState::retry() {
  launchAndLog(load(), kLog);
  ScreenState::retry();
}

QCoro::Task<void> OnbRunwaySwipeState::load() {
  const int g = ++generation_;
  loading_ = true;
  failed_ = false;
  noAnswer_ = false;
  refresh();
  const auto alive = alive_;
  const QString company = companyGuid_;
  // Kept under today, so yesterday's forecast is never shown as today's.
  const QString key = QStringLiteral("runway:") + company + QStringLiteral(":28:") + onbYmd(Clock::instance().indiaToday());
  OnbPreload::Loader<OnbRunwaySnapshot> loader = [company]() -> QCoro::Task<std::optional<OnbRunwaySnapshot>> {
    std::optional<QCoro::Task<OnbRunwaySnapshot>> read = OnbRunwayHost::take(company);
    if (!read) co_return std::nullopt;
    co_return std::optional<OnbRunwaySnapshot>(co_await std::move(*read));
  };
  std::shared_ptr<const OnbRunwaySnapshot> got;
  bool failed = false;
  try {
    auto read = OnbPreload::onceShared<OnbRunwaySnapshot>(key, std::move(loader));
    got = co_await std::move(read);
  } catch (const std::exception& e) {
    qInfo().noquote() << kLog << "read failed:" << e.what();
    failed = true;
  }
  if (!*alive || g != generation_) co_return;
  loading_ = false;
  // A figure that did not read fails the reading: nothing on the deck is a guess.
  if (got && !got->readable()) {
    qInfo().noquote() << kLog << "figures that did not read:" << got->unread.join(QStringLiteral(", "));
    OnbPreload::forget(key);
    failed = true;
    got.reset();
  }
  failed_ = failed;
  noAnswer_ = !failed && !got;
  snapshot_ = got;
  refresh();
}

OnbRunwaySwipeState::Body OnbRunwaySwipeState::body() const {
  if (loading_) return Body::Loading;
  if (failed_) return Body::Failed;
  if (noAnswer_ || !snapshot_) return Body::NoAnswer;
  return snapshot_->isEmpty() ? Body::Empty : Body::Loaded;
}

double OnbRunwaySwipeState::amt(const OnbRunwayItem& line) const {
  const auto it = ownerFigures_.constFind(onbRunwayKeyOf(line));
  return it != ownerFigures_.constEnd() ? *it : line.amount;
}

bool OnbRunwaySwipeState::noFigure(const OnbRunwayItem& line) const {
  return line.askOwner && std::fabs(line.amount) < 0.005 && !ownerFigures_.contains(onbRunwayKeyOf(line));
}

double OnbRunwaySwipeState::delta(const std::vector<OnbRunwayItem>& lines) const {
  double d = 0;
  for (const OnbRunwayItem& l : lines)
    if (const auto it = ownerFigures_.constFind(onbRunwayKeyOf(l)); it != ownerFigures_.constEnd()) d += *it - l.amount;
  return d;
}

void OnbRunwaySwipeState::setOwnerFigure(const OnbRunwayItem& line, double amount) {
  ownerFigures_.insert(onbRunwayKeyOf(line), amount);
  refresh();
}

double OnbRunwaySwipeState::shownTotal() const { return snapshot_ ? snapshot_->total() + delta(snapshot_->items) : 0; }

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
  for (int w = 0; w < n; ++w)
    if (shown[size_t(w)] > 0 && shown[size_t(w)] > top) top = shown[size_t(w)], heaviest = w;
  for (int w = 0; w < n; ++w) {
    const double a = shown[size_t(w)];
    const bool heavy = heaviest == w;
    const QString span = onbRunwaySpan(snapshot_->weekStart(w), snapshot_->weekEnd(w));
    out.push_back({w, OnbFmt::compact(a), heavy, onbRunwayBarHeight(a, top),
                   heavy ? QStringLiteral("#EF4444") : a > 0 ? QStringLiteral("#FCA5A5") : QStringLiteral("border"),
                   onbRunwayDd(snapshot_->weekStart(w)) + QStringLiteral("\u2013\n") + onbRunwayDd(snapshot_->weekEnd(w)), openWeek_ == w,
                   QStringLiteral("Expected payments ") + span + QStringLiteral(", ") + OnbFmt::compact(a) +
                       (heavy ? QStringLiteral(", the heaviest week") : QString())});
  }
  return out;
}

QVariantMap OnbRunwaySwipeState::makeWeekDetail() const {
  if (!snapshot_ || !openWeek_ || *openWeek_ >= std::min<int>(4, int(snapshot_->weekTotals.size()))) return {};
  const int w = *openWeek_;
  const std::vector<OnbRunwayItem> lines = snapshot_->itemsInWeek(w);
  const double u = snapshot_->unnamedInWeek(w);
  QVariantList classes;
  for (const OnbRunwayClass c : {OnbRunwayClass::locked, OnbRunwayClass::people, OnbRunwayClass::vendors}) {
    std::vector<OnbRunwayItem> mine;
    for (const OnbRunwayItem& l : lines)
      if (l.cls == c) mine.push_back(l);
    const bool remainder = c == OnbRunwayClass::vendors && u > 0;
    if (mine.empty() && !remainder) continue;
    double sub = remainder ? u : 0;
    bool any = remainder;
    for (const OnbRunwayItem& l : mine)
      if (!noFigure(l)) sub += amt(l), any = true;
    std::stable_sort(mine.begin(), mine.end(), [](const OnbRunwayItem& a, const OnbRunwayItem& b) { return a.amount > b.amount; });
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
  return {{QStringLiteral("week"), w},
          {QStringLiteral("span"), onbRunwaySpan(snapshot_->weekStart(w), snapshot_->weekEnd(w))},
          {QStringLiteral("empty"), classes.isEmpty() ? QStringLiteral("Nothing lands in this week: no named payment and no supplier money.") : QString()},
          {QStringLiteral("classes"), classes}};
}

void OnbRunwaySwipeState::toggleDateRules() {
  dateRulesOpen_ = !dateRulesOpen_;
  refresh();
}

void OnbRunwaySwipeState::toggleWeek(int w) {
  if (openWeek_ == w) openWeek_.reset();
  else openWeek_ = w;
  refresh();
}

void OnbRunwaySwipeState::reveal(const QString& key, int count) {
  limits_.insert(key, std::min(limitFor(key) + 10, count));
  refresh();
}

void OnbRunwaySwipeState::showLess(const QString& key) {
  limits_.insert(key, 5);
  refresh();
}

void OnbRunwaySwipeState::refresh() {
  weeks_->setRows(makeWeeks());
  weekDetail_ = makeWeekDetail();
  notIncluded_->setRows(makeNotIncluded());
  Q_EMIT changed();
}

QString OnbRunwaySwipeState::figureProblem(const QString& typed) const {
  return onbRunwayReadFigure(typed) ? QString() : QStringLiteral("Enter the amount in rupees, for example 12000.");
}

void OnbRunwaySwipeState::askAmount(const QString& lineKey) {
  DialogHost* host = dialogs();
  if (!host || !snapshot_) return;
  const auto line = std::find_if(snapshot_->items.begin(), snapshot_->items.end(),
                                 [&](const OnbRunwayItem& l) { return onbRunwayKeyOf(l) == lineKey; });
  if (line == snapshot_->items.end()) return;
  const OnbRunwayItem item = *line;
  const bool has = ownerFigures_.contains(lineKey) || !noFigure(item);
  ModalRequest request;
  request.view = QUrl(QStringLiteral("qrc:/Velmora/OnbDecks/OnbRunwayAskAmount.qml"));
  request.properties = {{QStringLiteral("title"), onbRunwayAskTitle(item.name)},
                        {QStringLiteral("startText"), onbRunwayStartText(has ? std::optional<double>(amt(item)) : std::nullopt)},
                        {QStringLiteral("hint"), has ? QStringLiteral("suggested ") + OnbFmt::money(item.amount) : QStringLiteral("enter the amount")},
                        {QStringLiteral("deck"), QVariant::fromValue(static_cast<QObject*>(this))}};
  QPointer<OnbRunwaySwipeState> self(this);
  launchAndLog(
      [](DialogHost* h, ModalRequest r, QPointer<OnbRunwaySwipeState> self, OnbRunwayItem item) -> QCoro::Task<void> {
        const std::optional<QVariant> answer = co_await h->open(std::move(r));
        if (!self || !answer) co_return;
        // Owner figures live only in this state: never stored anywhere else.
        if (const std::optional<double> figure = onbRunwayReadFigure(answer->toString())) self->setOwnerFigure(item, *figure);
      }(host, std::move(request), self, item),
      kLog);
}
