/*
 * Runs the deck of what customers owe or what is owed to suppliers, in two reads. A quick snapshot
 * comes first through fetch() and acceptReply(). Once that has loaded, statusSettled() starts a
 * section read of the full snapshot, which then takes the quick one's place. What the deck shows
 * is worked out from shown(), viewFor() and clockFor(), so a choice just sets a field and emits
 * changed(), which refills the list models. Side, company and dates should be set before start(),
 * since the read and its key are built from them.
 */
#include "screens/onb_decks/onb_swipe_outstanding.h"

#include "core/async.h"
#include "core/clock.h"
#include "kits/base/dialog_host.h"
#include "kits/base/modal_await.h"
#include "kits/report/onb_fmt.h"
#include "kits/report/onb_period.h"
#include "kits/report/onb_preload.h"
#include "kits/report/onb_remote_db.h"
#include "kits/report/onb_sales_repository.h"
#include "kits/report/views/onb_os_parties.h"

#include <QRegularExpression>
#include <cmath>

namespace {

const char* const kOutstandingLog = "[DECKS] outstanding";

QString partyWord(OnbOsSide side, bool one) {
  if (side == OnbOsSide::payable) return one ? QStringLiteral("supplier") : QStringLiteral("suppliers");
  return one ? QStringLiteral("customer") : QStringLiteral("customers");
}


}  // namespace

// Splits a trailing bracket off a label: "Total dues (net of credits)" gives "Total dues" and "net
// of credits". The head stops at the first bracket, so "A (b) (c)" gives "A" and "b) (c". A label
// without a closing bracket at its end, or with nothing inside the brackets, comes back whole with
// no note.
std::pair<QString, std::optional<QString>> onbOsSplitLabel(const QString& label) {
  static const QRegularExpression bracketed(QStringLiteral("^(.*?)\\s*\\((.+)\\)\\s*$"));
  const QRegularExpressionMatch m = bracketed.match(label);
  if (!m.hasMatch()) return {label, std::nullopt};
  return {m.captured(1), m.captured(2)};
}

OnbOsReconcileTile onbOsReconcileTile(int index, const OnbBasisLine& line) {
  OnbOsReconcileTile t;
  t.key = QStringLiteral("ageing-reconcile-%1").arg(index);
  const auto [head, note] = onbOsSplitLabel(line.label);
  t.kicker = head;
  // A missing, infinite or NaN amount is shown as "NA", so it cannot be taken for a real zero.
  t.absent = !line.amount || !std::isfinite(*line.amount);
  t.figure = t.absent ? QStringLiteral("NA") : OnbFmt::compact(*line.amount);
  // Applies to the second tile alone, and to a difference of either sign: 0.004 stays calm, -12 is
  // marked.
  t.danger = !t.absent && index == 1 && std::fabs(*line.amount) > 0.005;
  QStringList under;
  // The bracketed note comes first, then the full amount that the compact figure shortens. An
  // absent amount leaves the note by itself, or an empty text.
  if (note) under << *note;
  if (!t.absent) under << OnbFmt::money(*line.amount);
  t.note = under.join(QStringLiteral(", "));
  return t;
}

std::vector<OnbOsRestRow> onbOsRestRows(const OnbOutstandingSnapshot& s, OnbOsSide side, const std::vector<OnbBasisLine>& lines) {
  std::vector<OnbOsRestRow> out;
  // Position in the basis lines, not in the output, so a row skipped below does not move the
  // emphasis to its neighbour.
  const int emphasised = side == OnbOsSide::payable ? 4 : 2;
  // The first two lines are drawn as tiles by makeTiles(); the rows take over from there. With two
  // lines or fewer the result is empty.
  for (size_t i = 2; i < lines.size(); ++i) {
    const OnbBasisLine& l = lines[i];
    const bool absent = !l.amount || !std::isfinite(*l.amount);
    // A receivable line that repeats the headline total is left out: with a total of 1500.00, a
    // line of 1500.004 is dropped and one of 1500.50 stays. Payable lines are all kept.
    if (side == OnbOsSide::receivable && !absent && std::fabs(*l.amount - s.total) <= 0.01) continue;
    out.push_back({QStringLiteral("ageing-reconcile-%1").arg(i), l.label, absent ? QStringLiteral("NA") : OnbFmt::money(*l.amount),
                   absent, int(i) == emphasised});
  }
  return out;
}

QString onbOsAgeingBasis(const OnbOutstandingSnapshot& s, OnbOsView view, OnbAgeClock clock) {
  QString text = QStringLiteral("Counted from ") +
                 (clock == OnbAgeClock::pastDue ? QStringLiteral("each bill's due date") : QStringLiteral("each bill's date")) +
                 u'.';
  const auto it = s.methodNotes.find({view, clock});
  // Notes are kept per pair of view and clock. A missing or blank one adds nothing, not even the
  // space.
  if (it != s.methodNotes.end() && !it->second.trimmed().isEmpty()) text += u' ' + it->second.trimmed();
  return text;
}

QString onbOsStoryLine(const OnbOutstandingSnapshot& s, OnbOsSide side) {
  return OnbFmt::money(s.total) + QStringLiteral(" \u00b7 ") + OnbFmt::count(double(s.partyCount())) + u' ' +
         partyWord(side, s.partyCount() == 1) + QStringLiteral(" \u00b7 as on ") + OnbFmt::date(s.asOn);
}

// The models are children of this object, which is why the destructor has nothing to free. Bands
// are told apart by label and the other rows by key, so those have to be unique within a list.
OnbOutstandingSwipeState::OnbOutstandingSwipeState(QObject* parent)
    : ScreenState(parent),
      parties_(new OnbOsParties(this)),
      bands_(new KeyedListModel<OnbAgeBucket>({{"label", &OnbAgeBucket::label}, {"amount", &OnbAgeBucket::amount}, {"count", &OnbAgeBucket::count}},
                                              [](const OnbAgeBucket& b) { return b.label; }, this)),
      tiles_(new KeyedListModel<OnbOsReconcileTile>({{"key", &OnbOsReconcileTile::key},
                                                     {"kicker", &OnbOsReconcileTile::kicker},
                                                     {"figure", &OnbOsReconcileTile::figure},
                                                     {"absent", &OnbOsReconcileTile::absent},
                                                     {"danger", &OnbOsReconcileTile::danger},
                                                     {"note", &OnbOsReconcileTile::note}},
                                                    [](const OnbOsReconcileTile& t) { return t.key; }, this)),
      rest_(new KeyedListModel<OnbOsRestRow>({{"key", &OnbOsRestRow::key},
                                              {"label", &OnbOsRestRow::label},
                                              {"amount", &OnbOsRestRow::amount},
                                              {"absent", &OnbOsRestRow::absent},
                                              {"emphasised", &OnbOsRestRow::emphasised}},
                                             [](const OnbOsRestRow& r) { return r.key; }, this)) {
  connect(parties_, &OnbOsParties::partyOpened, this, &OnbOutstandingSwipeState::partyOpened);
  // The lists first, so the bindings told next read them new.
  connect(this, &OnbOutstandingSwipeState::changed, this, [this] {
    // Qt runs slots in the order they were connected, and this one is connected in the
    // constructor, ahead of what a view binds later.
    bands_->setRows(shownBands());
    tiles_->setRows(makeTiles());
    rest_->setRows(makeRestRows());
  });
  groups_.follow(this, &OnbOutstandingSwipeState::changed);
}

OnbOutstandingSwipeState::~OnbOutstandingSwipeState() = default;

void OnbOutstandingSwipeState::setRepositoryObject(QObject* r) {
  repository_ = r;
  // Null or an object of another type leaves db_ unchanged.
  if (auto* repo = qobject_cast<OnbSalesRepository*>(r)) db_ = repo->db();
  Q_EMIT inputsChanged();
}
void OnbOutstandingSwipeState::setCompanyGuid(const QString& g) {
  companyGuid_ = g;
  Q_EMIT inputsChanged();
}
void OnbOutstandingSwipeState::setSideText(const QString& s) {
  // Text other than "payable" selects the receivable side, the empty text included.
  side_ = s == u"payable" ? OnbOsSide::payable : OnbOsSide::receivable;
  Q_EMIT inputsChanged();
}
void OnbOutstandingSwipeState::setReference(const QString& ymd) {
  // Stored here but checked in fetch(), so a new day takes effect with the next read, not at once.
  reference_ = ymd;
  Q_EMIT inputsChanged();
}
void OnbOutstandingSwipeState::setFromDate(const QString& ymd) {
  fromDate_ = ymd;
  Q_EMIT inputsChanged();
}
void OnbOutstandingSwipeState::setCompanyName(const QString& n) {
  companyName_ = n;
  Q_EMIT inputsChanged();
}

// With neither a repository nor a company db_ stays null; fetch() then throws and the deck ends as
// failed.
void OnbOutstandingSwipeState::start() {
  // A host that gives no repository (the home card) reads the company over the cloud.
  if (!db_ && !companyGuid_.isEmpty()) db_ = OnbRemoteDb::overCloud(companyGuid_);
  launchAndLog(reload(), kOutstandingLog);
}

void OnbOutstandingSwipeState::retry() {
  // Both depths are forgotten, so the full snapshot is read anew as well. This comes before the
  // base retry because the keys use asOn_, which fetch() sets again and may move to a new day.
  OnbPreload::forget(snapshotKey(false));
  OnbPreload::forget(snapshotKey(true));
  ScreenState::retry();
}

// Company, side, day and depth all go into the key, which keeps the quick and the full answers
// apart.
QString OnbOutstandingSwipeState::snapshotKey(bool full) const { return onbOsKey(companyGuid_, side_, asOn_, full); }

// The deck list's one read of the day's snapshot (quick or bill-wise), shared with whoever asked first.
QCoro::Task<std::shared_ptr<const OnbOutstandingSnapshot>> OnbOutstandingSwipeState::readSnapshot(bool full) const {
  const OnbOutstandingRepository repository(db_, side_);
  const QString company = companyGuid_;
  const std::optional<QDate> day = onbParseTypedDate(asOn_);
  // Noon of the as-on day, not the current time, so the moment asked for depends on the day alone.
  // A day that cannot be parsed falls back to today.
  const QDateTime at(day.value_or(Clock::instance().indiaToday()), QTime(12, 0));
  // An empty text is passed on as no start date.
  const std::optional<QString> from = fromDate_.isEmpty() ? std::nullopt : std::optional<QString>(fromDate_);
  auto loader = [repository, company, at, from, full]() -> QCoro::Task<std::optional<OnbOutstandingSnapshot>> {
    auto read = repository.load(at, company, from, full);
    co_return std::optional<OnbOutstandingSnapshot>(co_await std::move(read));
  };
  auto read = OnbPreload::onceShared<OnbOutstandingSnapshot>(snapshotKey(full), std::move(loader));
  co_return co_await std::move(read);
}

QCoro::Task<Json> OnbOutstandingSwipeState::fetch() {
  QPointer<OnbOutstandingSwipeState> self(this);
  // Text that is not eight characters long, or does not parse, counts as not given, and today is
  // used.
  const std::optional<QDate> referenceDay = reference_.size() == 8 ? onbParseTypedDate(reference_) : std::nullopt;
  // Set before readSnapshot(), which takes both its day and its key from asOn_.
  asOn_ = onbYmd(referenceDay ? *referenceDay : Clock::instance().indiaToday());
  // Snapshots and choices are cleared and announced before the read, so a reload begins from
  // Loading with the default view, clock and no band. This precedes the database check so that a
  // failed start does not leave old figures up.
  quick_.reset();
  full_.reset();
  clock_.reset();
  view_ = OnbOsView::afterPayments;
  band_.reset();
  redraw();
  if (!db_) throw std::runtime_error("no database to read the outstanding from");
  std::shared_ptr<const OnbOutstandingSnapshot> quick;
  try {
    auto read = readSnapshot(false);
    quick = co_await std::move(read);
  } catch (const std::exception& e) {
    qInfo().noquote() << kOutstandingLog << "read failed:" << e.what();
    throw;
  }
  // After the await the deck may be gone, so from here it is reached through the guarded pointer
  // and not through this.
  if (self) self->quickRead_ = std::move(quick);
  co_return Json();
}

bool OnbOutstandingSwipeState::acceptReply(const Json&) {
  // A read that ends without a snapshot becomes a failure, which body() can tell from still
  // loading.
  if (!quickRead_) throw std::runtime_error("the outstanding could not be read");
  quick_ = std::exchange(quickRead_, nullptr);
  // True for a snapshot with nothing outstanding too; body() finds that case through isEmpty().
  return true;
}

void OnbOutstandingSwipeState::statusSettled() {
  // fetch() has already redrawn for this state.
  if (status() == Status::Loading) return;
  redraw();
  // Started after a good quick read alone, so a failed deck does not go on to ask for the full
  // snapshot.
  if (status() == Status::Loaded) launchAndLog(readSection(fullPart_), kOutstandingLog);
}

QCoro::Task<Json> OnbOutstandingSwipeState::fetchSection(ScreenSection*) {
  QPointer<OnbOutstandingSwipeState> self(this);
  try {
    auto read = readSnapshot(true);
    std::shared_ptr<const OnbOutstandingSnapshot> full = co_await std::move(read);
    if (self) self->fullRead_ = std::move(full);
  } catch (const std::exception& e) {
    // The quick reading stays, without the bill-wise view.
    qInfo().noquote() << kOutstandingLog << "full read failed:" << e.what();
    // Passed on so that the section counts as failed; sectionSettled() then leaves the screen as
    // it is.
    throw;
  }
  co_return Json();
}

bool OnbOutstandingSwipeState::acceptSectionReply(ScreenSection*, Json&) {
  full_ = std::exchange(fullRead_, nullptr);
  return bool(full_);
}

void OnbOutstandingSwipeState::sectionSettled(ScreenSection* section) {
  // Choices are kept because the user may have picked a view or tapped a band on the quick
  // snapshot while this read was running.
  if (section->status() == Status::Loaded) redraw(true);
}

const OnbOutstandingSnapshot* OnbOutstandingSwipeState::shown() const {
  // The full snapshot wins as soon as it is there. Both are null from the start of fetch() until
  // the quick one is accepted, and callers have to allow for that.
  if (full_) return full_.get();
  return quick_.get();
}

OnbOutstandingSwipeState::Body OnbOutstandingSwipeState::body() const {
  const OnbOutstandingSnapshot* s = shown();
  // Status matters just while there is no snapshot; once one is held, its content decides.
  if (!s) return status() == Status::Failed ? Body::Failed : Body::Loading;
  return s->isEmpty() ? Body::Empty : Body::Loaded;
}

OnbOsView OnbOutstandingSwipeState::viewFor() const {
  const OnbOutstandingSnapshot* s = shown();
  // view_ is a wish, granted on the receivable side when the snapshot has bill-wise data. Until
  // then the other view is used, but view_ is not overwritten, so the wish can take effect when
  // the full snapshot arrives.
  if (view_ == OnbOsView::tallyBillWise && s && side_ == OnbOsSide::receivable && s->hasBillWise) return view_;
  return OnbOsView::afterPayments;
}

OnbAgeClock OnbOutstandingSwipeState::clockFor() const {
  const OnbOutstandingSnapshot* s = shown();
  if (!s) return side_ == OnbOsSide::payable ? OnbAgeClock::sinceBill : OnbAgeClock::pastDue;
  // A chosen clock that this snapshot does not offer gives way to its default, while clock_ itself
  // stays set.
  if (clock_ && std::find(s->clocks.begin(), s->clocks.end(), *clock_) != s->clocks.end()) return *clock_;
  return s->defaultClock;
}

QString OnbOutstandingSwipeState::kicker() const {
  return side_ == OnbOsSide::payable ? QStringLiteral("What you owe suppliers") : QStringLiteral("What customers owe you");
}

QString OnbOutstandingSwipeState::emptyLine() const {
  const OnbOutstandingSnapshot* s = shown();
  // Prefers the snapshot's own day to the one asked for.
  return QStringLiteral("Nothing is outstanding as on ") + OnbFmt::date(s ? s->asOn : asOn_) +
         QStringLiteral(". Every bill has been settled.");
}

QString OnbOutstandingSwipeState::totalText() const {
  const OnbOutstandingSnapshot* s = shown();
  return s ? OnbFmt::compact(s->total) : QString();
}

QString OnbOutstandingSwipeState::storyLine() const {
  const OnbOutstandingSnapshot* s = shown();
  return s ? onbOsStoryLine(*s, side_) : QString();
}

QList<int> OnbOutstandingSwipeState::viewOptions() const {
  const OnbOutstandingSnapshot* s = shown();
  // The numbers are those chooseView() takes: 0 for after payments, 1 for bill-wise.
  if (s && side_ == OnbOsSide::receivable && s->hasBillWise) return {0, 1};
  return {0};
}

QList<int> OnbOutstandingSwipeState::clockOptions() const {
  QList<int> out;
  if (const OnbOutstandingSnapshot* s = shown())
    for (const OnbAgeClock c : s->clocks) out << (c == OnbAgeClock::sinceBill ? 1 : 0);
  return out;
}

bool OnbOutstandingSwipeState::switchRowShown() const { return viewOptions().size() > 1 || clockOptions().size() > 1; }

bool OnbOutstandingSwipeState::ageingFailed() const {
  const OnbOutstandingSnapshot* s = shown();
  // The failure flag counts just when there are no bands to draw, so ages that did arrive are not
  // hidden behind an error.
  return s && s->ageingFailed && shownBands().empty();
}

std::vector<OnbAgeBucket> OnbOutstandingSwipeState::shownBands() const {
  const OnbOutstandingSnapshot* s = shown();
  return s ? s->bucketsFor(viewFor(), clockFor()) : std::vector<OnbAgeBucket>{};
}


QString OnbOutstandingSwipeState::bandLink() const {
  const std::vector<OnbAgeBucket> b = shownBands();
  // The range is checked because band_ is an index that can outlast the list it was tapped on, for
  // instance when the full snapshot replaces the quick one. A band without bills gets no link, and
  // neither does a deck without actions.
  if (!band_ || *band_ < 0 || *band_ >= int(b.size()) || !hasActions() || b[size_t(*band_)].count <= 0) return QString();
  return QStringLiteral("See the bills in ") + b[size_t(*band_)].label;
}

QString OnbOutstandingSwipeState::crossfadeKey() const {
  // Changes whenever the view, the clock or the band does, so the text can serve as a sign that
  // the drawing differs.
  return QStringLiteral("%1:%2:%3").arg(viewValue()).arg(clockValue()).arg(band());
}

std::vector<OnbOsReconcileTile> OnbOutstandingSwipeState::makeTiles() const {
  const OnbOutstandingSnapshot* s = shown();
  if (!s) return {};
  const auto it = s->basisLines.find({viewFor(), clockFor()});
  // The two tiles are made as a pair or not at all.
  if (it == s->basisLines.end() || it->second.size() < 2) return {};
  std::vector<OnbOsReconcileTile> out;
  for (int i = 0; i < 2; ++i) out.push_back(onbOsReconcileTile(i, it->second[size_t(i)]));
  return out;
}

QString OnbOutstandingSwipeState::restKicker() const {
  return side_ == OnbOsSide::payable ? QStringLiteral("After advances paid") : QString();
}

std::vector<OnbOsRestRow> OnbOutstandingSwipeState::makeRestRows() const {
  const OnbOutstandingSnapshot* s = shown();
  if (!s) return {};
  const auto it = s->basisLines.find({viewFor(), clockFor()});
  if (it == s->basisLines.end()) return {};
  // Uses the same lines as makeTiles(), which has drawn the first two.
  return onbOsRestRows(*s, side_, it->second);
}

QObject* OnbOutstandingSwipeState::parties() const { return parties_; }

bool OnbOutstandingSwipeState::advancesShown() const {
  // The snapshot is tested as well because redraw() does not touch parties_ when there is none, so
  // the list may still hold the last one shown.
  return side_ == OnbOsSide::receivable && shown() && parties_->advancesShown();
}

QString OnbOutstandingSwipeState::ageingBasis() const {
  const OnbOutstandingSnapshot* s = shown();
  return s ? onbOsAgeingBasis(*s, viewFor(), clockFor()) : QString();
}

void OnbOutstandingSwipeState::chooseView(int view) {
  view_ = view == 1 ? OnbOsView::tallyBillWise : OnbOsView::afterPayments;
  // The index belongs to the bands of the old view; kept, it could point at a different band in
  // the new one.
  band_.reset();
  Q_EMIT changed();
}

void OnbOutstandingSwipeState::chooseClock(int clock) {
  clock_ = clock == 1 ? OnbAgeClock::sinceBill : OnbAgeClock::pastDue;
  // Another clock brings other bands, so the chosen index is dropped here too.
  band_.reset();
  Q_EMIT changed();
}

void OnbOutstandingSwipeState::tapBand(int index) {
  const std::vector<OnbAgeBucket> b = shownBands();
  // A band without a balance takes no tap.
  if (index < 0 || index >= int(b.size()) || std::fabs(b[size_t(index)].amount) <= 0.005) return;
  // Takes the tapped index together with the current choice, so the outcome depends on both.
  band_ = onbAgeTapped(index, band_);
  Q_EMIT changed();
}

void OnbOutstandingSwipeState::openBand() {
  // A link that is not empty proves that band_ is set and within range, which the next line relies
  // on when it reads the band.
  if (bandLink().isEmpty()) return;
  const QString label = shownBands()[size_t(*band_)].label;
  const bool due = clockFor() == OnbAgeClock::pastDue;
  const QString clockText = due ? QStringLiteral("due_date") : QStringLiteral("bill_date");
  const QString method = viewFor() == OnbOsView::tallyBillWise ? QStringLiteral("tally_references") : QStringLiteral("fifo_adjusted");
  // The payable target takes a single as-on day and ready-made words for the band; the receivable
  // one below takes a range of dates.
  if (side_ == OnbOsSide::payable) {
    Q_EMIT openRequested(QStringLiteral("payablesBandSuppliers"),
                         {{QStringLiteral("companyGuid"), companyGuid_}, {QStringLiteral("companyName"), companyName_},
                          {QStringLiteral("asOn"), asOn_}, {QStringLiteral("band"), label},
                          {QStringLiteral("words"), payablesBandWords(label, {}, due)},
                          {QStringLiteral("method"), method}, {QStringLiteral("clock"), clockText}});
    return;
  }
  // The range must not start after it ends. Eight-character dates compare as text: a start of
  // 20240401 with an as-on day of 20240331 is replaced by 20240331, as is an empty or odd-length
  // start.
  const QString from = fromDate_.size() == 8 && fromDate_ <= asOn_ ? fromDate_ : asOn_;
  Q_EMIT openRequested(QStringLiteral("receivablesAgeing"),
                       {{QStringLiteral("companyGuid"), companyGuid_}, {QStringLiteral("companyName"), companyName_},
                        {QStringLiteral("fromDate"), from}, {QStringLiteral("toDate"), asOn_},
                        {QStringLiteral("band"), label}, {QStringLiteral("method"), method}, {QStringLiteral("clock"), clockText}});
}

void OnbOutstandingSwipeState::partyOpened(const QString& ledgerGuid, const QString& name) {
  // Taps arrive from the party list through the connection made in the constructor, and go no
  // further when the deck has no actions.
  if (!hasActions()) return;
  const QString from = fromDate_.size() == 8 && fromDate_ <= asOn_ ? fromDate_ : asOn_;
  Q_EMIT openRequested(side_ == OnbOsSide::payable ? QStringLiteral("supplierSnapshot") : QStringLiteral("customerAnalysis"),
                       {{QStringLiteral("companyGuid"), companyGuid_}, {QStringLiteral("companyName"), companyName_},
                        {QStringLiteral("partyName"), name}, {QStringLiteral("ledgerGuid"), ledgerGuid},
                        {QStringLiteral("fromDate"), from}, {QStringLiteral("toDate"), asOn_}});
}

void OnbOutstandingSwipeState::showAgeingInfo() {
  DialogHost* host = dialogs();
  if (!host) return;
  ModalRequest request;
  request.view = QUrl(QStringLiteral("qrc:/Velmora/OnbDecks/OnbOsAgeingSheet.qml"));
  request.properties = {{QStringLiteral("basis"), ageingBasis()}};
  // The lambda captures nothing: its arguments live in the coroutine's frame until the dialog
  // closes, whereas the lambda object is gone after this statement.
  launchAndLog([](DialogHost* h, ModalRequest r) -> QCoro::Task<void> { co_await h->open(std::move(r)); }(host, std::move(request)),
               kOutstandingLog);
}

void OnbOutstandingSwipeState::redraw(bool keepChoices) {
  // The party list is filled before changed() goes out, so what is read in answer to it, such as
  // advancesShown(), matches the new snapshot. Without a snapshot the signal alone is sent.
  if (const OnbOutstandingSnapshot* s = shown()) parties_->show(*s, side_, hasActions(), keepChoices);
  Q_EMIT changed();
}
