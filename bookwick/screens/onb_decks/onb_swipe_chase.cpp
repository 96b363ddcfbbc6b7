/*
 * Turns the chase list and the bill ages into ready-made boxes, and runs the deck that shows them.
 * start() settles the as-on day and launches a reload. fetch() then parks both replies in
 * rowsRead_ and agesRead_, acceptReply() moves them into rows_ and ages_, and statusSettled()
 * remakes the box model through refresh(). The company and the database have to be set before
 * start(), because the read and its preload keys are built from them. shown_ decides how many rows
 * become boxes, and the foot texts and the margins follow it.
 */
#include "screens/onb_decks/onb_swipe_chase.h"

#include "core/async.h"
#include "core/clock.h"
#include "kits/base/dialog_host.h"
#include "kits/base/modal_await.h"
#include "kits/report/onb_deck_hosts.h"
#include "kits/report/onb_fmt.h"
#include "kits/report/onb_period.h"
#include "kits/report/onb_preload.h"
#include "kits/report/onb_remote_db.h"
#include "kits/report/onb_sales_repository.h"

#include <cmath>

namespace {

const char* const kChaseLog = "[DECKS] chase";

// Whole hundredths, so that tests against zero ignore floating-point dust: 0.004 and -0.004 both
// give 0, while 0.006 gives 1.
qint64 paise(double x) { return std::llround(x * 100); }
QString exact(double x) { return OnbFmt::moneyText(QString::number(x, 'f', 2), true); }

// Labels are matched exactly. The undated band falls through to the word "muted", so whoever draws
// the colour must accept that word as well as a hex value.
QString bandColour(const QString& label) {
  if (label == u"0-30") return QStringLiteral("#16A34A");
  if (label == u"31-60") return QStringLiteral("#E2BC10");
  if (label == u"61-90") return QStringLiteral("#E67E22");
  if (label == u"91+") return QStringLiteral("#991B1B");
  return QStringLiteral("muted");
}

QString sourceWords(OnbChaseSource s) {
  switch (s) {
    case OnbChaseSource::tally: return QStringLiteral("From Tally");
    case OnbChaseSource::estimate: return QStringLiteral("Estimated");
    // Leaves the switch for the return below, which also covers a value outside the enum.
    case OnbChaseSource::mixed: break;
  }
  return QStringLiteral("Partly from Tally");
}

}  // namespace

QString onbChaseShort(double amount) {
  // Tested before the sign: -0.004 has no paise and would otherwise get a minus in front of a
  // zero.
  if (paise(amount) == 0) return OnbFmt::compact(0.0);
  const double size = std::fabs(amount);
  const QString text = size >= 1000 ? OnbFmt::compact(size) : OnbFmt::money(size);
  return amount < 0 ? u'-' + text : text;
}

QString onbOrdinal(qint64 n) {
  const qint64 h = n % 100, t = n % 10;
  // The last two digits are tested before the last one: 112 gives h = 12 and so "th", while 122
  // gives h = 22, t = 2 and so "nd".
  const char* suffix = (h >= 11 && h <= 13) ? "th" : t == 1 ? "st" : t == 2 ? "nd" : t == 3 ? "rd" : "th";
  return QString::number(n) + QLatin1String(suffix);
}

QString onbChaseCountLine(std::optional<qint64> rows) {
  const QString head = QStringLiteral("Highest balance first");
  // Rows not yet read leave the count out, so an unread list does not look like one with no
  // customers.
  if (!rows) return head;
  return head + QStringLiteral(" \u00b7 ") + OnbFmt::count(double(*rows)) +
         (*rows == 1 ? QStringLiteral(" customer") : QStringLiteral(" customers"));
}

QString onbChaseBandWords(const QString& label) {
  if (label == u"Date not recorded") return QStringLiteral("No bill date");
  QString words = label;
  // The dash is swapped in the shown words alone. The raw label with its plain hyphen stays the
  // key for amounts and colours.
  words.replace(u'-', u'\u2013');
  return words + QStringLiteral(" days");
}

// Pure function of its arguments. ages may be null, and then the age fields keep their defaults
// while the rest is filled from the row.
OnbChaseBox onbChaseBox(const OnbChaseRow& row, const OnbChaseAges* ages, bool first, bool openable) {
  OnbChaseBox b;
  b.key = QStringLiteral("onb-chase-row-") + row.ledgerGuid;
  b.ledgerGuid = row.ledgerGuid;
  b.name = row.customer;
  b.total = exact(row.amount);
  b.openable = openable;
  // Reserved for the top box, and then just when a bill is late and the overdue amount is above
  // zero.
  b.dangerFill = first && row.hasLateBill && row.overdueAmount > 0;
  b.agesShown = ages && ages->drawsFor(row.amount);
  if (b.agesShown) {
    QStringList spoken;
    for (const QString& label : OnbChaseAges::bandLabels()) {
      // amounts needs an entry for each band label, since at() throws on a missing one instead of
      // giving zero.
      const double a = ages->amounts.at(label);
      if (a > 0.004) {
        // The weight is in paise and kept between 1 and 2^40: 250.50 weighs 25050, and 0.0045,
        // which passes the test above but rounds to 0 paise, still weighs 1.
        b.segments.push_back(QVariantMap{{QStringLiteral("colour"), bandColour(label)},
                                         {QStringLiteral("weight"), double(std::clamp<qint64>(paise(a), 1, qint64(1) << 40))}});
        spoken << onbChaseBandWords(label) + u' ' + exact(a);
      }
      // Undated bills get a segment and spoken words but no key; their amount goes into noDateNote
      // below.
      if (label == u"Date not recorded") continue;
      const qint64 p = paise(a);
      // Made for a zero band too, so the keys cover the same dated bands in each box. A zero "91+"
      // gets tone 0, as the zero test comes first.
      b.keys.push_back(QVariantMap{{QStringLiteral("label"), onbChaseBandWords(label)},
                                   {QStringLiteral("amount"), onbChaseShort(a)},
                                   {QStringLiteral("colour"), bandColour(label)},
                                   {QStringLiteral("tone"), p == 0 ? 0 : label == u"91+" ? 2 : 1}});
    }
    b.agesSpoken = QStringLiteral("Age of bills: ") + spoken.join(QStringLiteral(", "));
    const double noDate = ages->amounts.at(QStringLiteral("Date not recorded"));
    if (noDate > 0.004) b.noDateNote = onbChaseShort(noDate) + QStringLiteral(" on bills with no bill date");
    if (std::fabs(ages->unappliedCredits) > 0.004)
      b.creditsNote = QStringLiteral("Open bills ") + exact(ages->grossOpenBills) +
                      QStringLiteral(" less credits not set against a bill ") + exact(ages->unappliedCredits);
  }
  const struct {
    OnbChaseBucket bucket;
    const char* id;
    double amount;
  } buckets[] = {{OnbChaseBucket::overdue, "overdue", row.overdueAmount},
                 {OnbChaseBucket::dueNow, "dueNow", row.dueNowAmount},
                 {OnbChaseBucket::notDue, "notDue", row.notDueAmount}};
  for (const auto& k : buckets) {
    const bool zero = paise(k.amount) == 0;
    // Clears leftover dust, which exact() would otherwise print as "-0.00".
    const double amount = zero ? 0 : k.amount;
    const QString plain = onbChaseBucketLabel(k.bucket);
    const bool overdue = k.bucket == OnbChaseBucket::overdue;
    // An overdue amount of 40 with no late bill reads "Overdue · small tail" with a grey dot and
    // tone 1. With a late bill it is plain "Overdue" with the "danger" dot and tone 2. At zero the
    // label stays plain and the tone is 0. The spoken text uses the plain label throughout.
    const QString label = overdue && !row.hasLateBill && !zero ? QStringLiteral("Overdue \u00b7 small tail") : plain;
    const QString dot = k.bucket == OnbChaseBucket::notDue ? QStringLiteral("#9AA3AF")
                        : k.bucket == OnbChaseBucket::dueNow ? QStringLiteral("#1F9D55")
                        : (row.hasLateBill || zero)          ? QStringLiteral("danger")
                                                             : QStringLiteral("#4B5563");
    const int tone = zero ? 0 : overdue && row.hasLateBill ? 2 : 1;
    const std::optional<QString> days = row.rule ? row.rule->daysFor(k.bucket) : std::nullopt;
    b.tiles.push_back(QVariantMap{{QStringLiteral("bucket"), QString::fromLatin1(k.id)},
                                  {QStringLiteral("label"), label},
                                  {QStringLiteral("amount"), onbChaseShort(amount)},
                                  {QStringLiteral("dot"), dot},
                                  {QStringLiteral("tone"), tone},
                                  {QStringLiteral("days"), days.value_or(QString())},
                                  {QStringLiteral("spoken"), plain + u' ' + exact(amount) + (days ? u' ' + *days : QString())}});
  }
  b.otherEntries = !row.splitIsWhole;
  b.paysLine = onbChasePaysLine(row);
  b.paysSpoken = row.source ? b.paysLine + QStringLiteral(". ") + sourceWords(*row.source) : b.paysLine;
  return b;
}

// The strings are the role names the view binds to; "rowKey" and "ageKeys" differ from their
// members key and keys. Rows are told apart by key, which is built from the ledger GUID, so a GUID
// should occur once in the list.
OnbChaseSwipeState::OnbChaseSwipeState(QObject* parent)
    : ScreenState(parent),
      boxes_(new KeyedListModel<OnbChaseBox>({{"rowKey", &OnbChaseBox::key},
                                              {"ledgerGuid", &OnbChaseBox::ledgerGuid},
                                              {"name", &OnbChaseBox::name},
                                              {"total", &OnbChaseBox::total},
                                              {"openable", &OnbChaseBox::openable},
                                              {"dangerFill", &OnbChaseBox::dangerFill},
                                              {"agesShown", &OnbChaseBox::agesShown},
                                              {"segments", &OnbChaseBox::segments},
                                              {"agesSpoken", &OnbChaseBox::agesSpoken},
                                              {"ageKeys", &OnbChaseBox::keys},
                                              {"noDateNote", &OnbChaseBox::noDateNote},
                                              {"creditsNote", &OnbChaseBox::creditsNote},
                                              {"tiles", &OnbChaseBox::tiles},
                                              {"otherEntries", &OnbChaseBox::otherEntries},
                                              {"paysLine", &OnbChaseBox::paysLine},
                                              {"paysSpoken", &OnbChaseBox::paysSpoken}},
                                             [](const OnbChaseBox& b) { return b.key; }, this)) {}

OnbChaseSwipeState::~OnbChaseSwipeState() = default;

void OnbChaseSwipeState::setRepositoryObject(QObject* r) {
  repository_ = r;
  // An object of another type, or null, leaves db_ as it was, so a database given through
  // setDatabase() stays in use.
  if (auto* repo = qobject_cast<OnbSalesRepository*>(r)) db_ = repo->db();
  Q_EMIT inputsChanged();
}

void OnbChaseSwipeState::setCompanyGuid(const QString& g) {
  companyGuid_ = g;
  Q_EMIT inputsChanged();
}

void OnbChaseSwipeState::start() {
  // Filled once and then kept, so later reads and their keys stay on the same day even past
  // midnight.
  if (asOn_.isEmpty()) asOn_ = onbYmd(Clock::instance().indiaToday());
  const std::optional<QDate> day = onbParseTypedDate(asOn_);
  // Start of the financial year that holds the day. If the day cannot be parsed, from_ equals
  // asOn_ and fetch() sends no from_date.
  from_ = day ? OnbPeriod::build(OnbPeriodKind::thisFy, *day).from : asOn_;
  // fetch() uses db_ without a check, so the deck settles here and body() answers NoAnswer.
  if (!db_) {
    settleWithoutRead(false);
    return;
  }
  launchAndLog(reload(), kChaseLog);
}

void OnbChaseSwipeState::retry() {
  if (!db_) return;
  // Forgotten before the base class reads again; otherwise the preload could hand back the kept
  // answer.
  OnbPreload::forget(rowsKey());
  OnbPreload::forget(agesKey());
  ScreenState::retry();
}

QCoro::Task<Json> OnbChaseSwipeState::fetch() {
  // The deck may be destroyed while a read is awaited. The loaders therefore capture copies and
  // the shared database, and this pointer is tested before results are stored.
  QPointer<OnbChaseSwipeState> self(this);
  const auto db = db_;
  const QString company = companyGuid_, asOn = asOn_;
  Json agesArgs = onbChaseAgesRequest(company, asOn);
  // Year-month-day text sorts as dates do. When the day is itself the start of the year the two
  // are equal and no from_date is sent.
  if (from_ < asOn) agesArgs["from_date"] = from_.toStdString();
  auto agesLoader = [db, agesArgs, asOn, company]()
      -> QCoro::Task<std::optional<std::map<QString, OnbChaseAges>>> {
    auto call = db->finalAnswer(QStringLiteral("getFinalReceivablesAgeing"), agesArgs);
    const Json reply = co_await std::move(call);
    co_return onbChaseAges(reply, asOn, company);
  };
  auto rowsLoader = [db, asOn, company]() -> QCoro::Task<std::optional<OnbChaseList>> {
    auto call = db->finalAnswer(QStringLiteral("getFinalBusinessQuestionExport"), onbChaseRowsRequest(company, asOn));
    const Json reply = co_await std::move(call);
    co_return onbChaseRows(reply, asOn, company);
  };
  // Both reads are asked for before either is awaited, so the ages do not wait for the rows to
  // come back.
  auto agesRead = OnbPreload::once<std::map<QString, OnbChaseAges>>(agesKey(), std::move(agesLoader));
  auto rowsRead = OnbPreload::once<OnbChaseList>(rowsKey(), std::move(rowsLoader));
  std::optional<OnbChaseList> rows;
  // A failure of the rows is held until the ages read has ended too, and is rethrown after it.
  std::exception_ptr broke;
  try {
    rows = co_await std::move(rowsRead);
  } catch (const std::exception&) {
    broke = std::current_exception();
  }
  std::map<QString, OnbChaseAges> ages;
  try {
    // An error or an empty answer leaves the map empty, and refresh() then passes null ages to
    // each box.
    if (auto got = co_await std::move(agesRead)) ages = std::move(*got);
  } catch (const std::exception&) {
  }
  if (broke) std::rethrow_exception(broke);
  if (self) {
    self->rowsRead_ = std::move(rows);
    self->agesRead_ = std::move(ages);
  }
  // The results travel through rowsRead_ and agesRead_, so the reply itself carries nothing.
  co_return Json();
}

bool OnbChaseSwipeState::acceptReply(const Json&) {
  // No parsed list counts as a failure; a parsed list with no customers goes on and returns false
  // below.
  if (!rowsRead_) throw std::runtime_error("the chase rows could not be read");
  // Taken out, not copied, so a later reply cannot pick up this read's rows again.
  rows_ = std::exchange(rowsRead_, std::nullopt);
  ages_ = std::exchange(agesRead_, {});
  return !rows_->rows.empty();
}

void OnbChaseSwipeState::statusSettled() {
  // Old rows are dropped on failure alone. During a reload they stay, and body() keeps the boxes
  // on screen.
  if (status() == Status::Failed) {
    rows_.reset();
    ages_.clear();
  }
  refresh();
}

OnbChaseSwipeState::Body OnbChaseSwipeState::body() const {
  const bool reading = status() == Status::Idle || status() == Status::Loading;
  if (!db_ && !reading) return Body::NoAnswer;
  // Loading shows just while nothing is held: a reload with 12 rows in rows_ passes this test and
  // ends at Boxes.
  if (reading && !rows_) return Body::Loading;
  if (status() == Status::Failed || !rows_) return Body::Failed;
  if (rows_->rows.empty()) return Body::Empty;
  return Body::Boxes;
}

QString OnbChaseSwipeState::asOnLine() const {
  return QStringLiteral("As on ") + OnbFmt::date(asOn_) + QStringLiteral(" \u00b7 amounts include GST");
}

QString OnbChaseSwipeState::footShowing() const {
  const qint64 n = rows_ ? qint64(rows_->rows.size()) : 0;
  // shown_ can run past the list, hence the min: 12 rows with shown_ at 15 count as 12 shown.
  return QStringLiteral("Showing ") + OnbFmt::count(double(std::min<qint64>(shown_, n))) + QStringLiteral(" of ") +
         OnbFmt::count(double(n));
}

QString OnbChaseSwipeState::footLink() const {
  const qint64 n = rows_ ? qint64(rows_->rows.size()) : 0;
  // With 12 rows and 5 shown this offers min(10, 7), "Show 7 more". After that tap shown_ is 15,
  // and the link opens the full list, or is empty when no opener is set.
  if (shown_ < n) return QStringLiteral("Show ") + OnbFmt::count(double(std::min<qint64>(10, n - shown_))) + QStringLiteral(" more");
  return OnbChaseHost::opener() ? QStringLiteral("Open full chase list") : QString();
}

bool OnbChaseSwipeState::footOpensAll() const {
  const qint64 n = rows_ ? qint64(rows_->rows.size()) : 0;
  // Matches the last branch of footLink(), so the two conditions have to change together.
  return shown_ >= n && OnbChaseHost::opener().has_value();
}

void OnbChaseSwipeState::showMore() {
  if (!rows_ || shown_ >= int(rows_->rows.size())) return;
  shown_ += 10;
  refresh(true);
}

void OnbChaseSwipeState::openRow(const QString& ledgerGuid) {
  if (const auto open = OnbChaseHost::opener()) (*open)(this, companyGuid_, asOn_, ledgerGuid);
}

void OnbChaseSwipeState::openAll() {
  // No ledger GUID means the list as a whole, not one customer.
  if (const auto open = OnbChaseHost::opener()) (*open)(this, companyGuid_, asOn_, std::nullopt);
}

// Looks at shown rows alone, so showMore() can change the answer. Shown margins of 3 and 3 give 3;
// 3 and 7 give -2. A negative shared margin becomes 0, which keeps it apart from the two marker
// values.
qint64 OnbChaseSwipeState::margin(bool fromTally) const {
  std::optional<qint64> one;
  if (!rows_) return -1;
  for (int i = 0; i < std::min<int>(shown_, int(rows_->rows.size())); ++i) {
    const OnbChaseRow& r = rows_->rows[size_t(i)];
    if (!r.rule || r.rule->fromTally != fromTally) continue;
    if (one && *one != r.rule->margin) return -2;
    one = r.rule->margin;
  }
  return one ? std::max<qint64>(0, *one) : -1;
}

void OnbChaseSwipeState::showInformation() {
  DialogHost* host = dialogs();
  if (!host) return;
  ModalRequest request;
  request.view = QUrl(QStringLiteral("qrc:/Velmora/OnbDecks/OnbChaseInfoSheet.qml"));
  request.properties = {{QStringLiteral("tallyMargin"), int(tallyMargin())}, {QStringLiteral("estimateMargin"), int(estimateMargin())}};
  // Host and request are passed as parameters because a coroutine keeps its parameters in its own
  // frame; captures would go with the temporary lambda.
  launchAndLog([](DialogHost* h, ModalRequest r) -> QCoro::Task<void> { co_await h->open(std::move(r)); }(host, std::move(request)),
               kChaseLog);
}

void OnbChaseSwipeState::refresh(bool more) {
  std::vector<OnbChaseBox> boxes;
  // Continues after the boxes already made: with 5 boxes, shown_ at 15 and 12 rows, it makes rows
  // 5 to 11. This holds just while rows_ is the list those boxes came from.
  const int from = more ? int(boxes_->rows().size()) : 0;
  if (rows_) {
    const bool openable = OnbChaseHost::opener().has_value();
    for (int i = from; i < std::min<int>(shown_, int(rows_->rows.size())); ++i) {
      const OnbChaseRow& r = rows_->rows[size_t(i)];
      const auto a = ages_.find(r.ledgerGuid);
      boxes.push_back(onbChaseBox(r, a == ages_.end() ? nullptr : &a->second, i == 0, openable));
    }
  }
  if (more) boxes_->appendRows(std::move(boxes));
  else boxes_->setRows(std::move(boxes));
  // Sent after the model is filled, so bindings that read the boxes see the new ones.
  Q_EMIT changed();
}
