/*
 * Runs the page that compares a year's purchase books with the portal: it loads the year, works
 * out the figures and serves them to QML. open or setInputs supplies the inputs, start begins a
 * load, fetch leaves its result in read_, and acceptReply moves it into bvp_ and applies the
 * figures in one step. What needs a walk over the rows, such as statuses, months and notes, is
 * worked out when first asked for and dropped by applyFigures. After a wait, a coroutine must test
 * that the screen still exists before touching it.
 */
#include "screens/gst/phone/gst_phone_books_match.h"
#include "screens/gst/phone/gst_phone_books_match_inner.h"

#include "core/async.h"
#include "core/log.h"
#include "gst_recon/gst_books_match_view.h"
#include "gst_recon/gst_explain.h"
#include "gst_recon/gst_money.h"
#include "kits/base/dialog_host.h"
#include "kits/base/message_helper.h"
#include "kits/base/navigator.h"
#include "screens/gst/phone/bvp_phone_review.h"
#include "screens/gst/phone/gst_phone_bvp_summary.h"
#include "screens/gst/phone/gst_phone_screen_ids.h"
#include "services/api/user_messages.h"
#include "services/gst/gst_bvp_logic.h"
#include "services/workspaces/account_service.h"
#include "services/gst/gst_phone_excel_share.h"
#include "services/gst/gst_row_decision.h"

#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>
#include <algorithm>
#include <qcoro/qcorosignal.h>

using gst_recon::GstBucket;
using gst_recon::GstBvpRow;
using gst_recon::gstIndianMoney;
using namespace gst_phone_books_match_inner;

namespace {

const QString kDecisionsNote = QStringLiteral("The decisions could not be read. Rows show as not decided until they can be.");

// Signals without a short form keep the finding's own headline. Naming them with a break, instead
// of using default, lets a compiler warn about a signal that is added later and not handled here.
QString shortWarning(const gst_recon::GstBooksFinding& note) {
  using S = gst_recon::GstBooksSignal;
  switch (note.signal) {
    case S::noPurchaseVoucherType:
      return QStringLiteral("NO VOUCHER TYPE HERE DESCENDS FROM TALLY'S PURCHASE TYPE.");
    case S::unrecognisedBillBearingType:
      return QStringLiteral("A VOUCHER TYPE THIS SCREEN DOES NOT READ IS CARRYING SUPPLIER BILLS.");
    case S::thinAgainstPortal:
      return QStringLiteral("Your books hold far fewer bills than the portal for this year.");
    case S::thinPortalAgainstBooks:
      return QString::fromUtf8(
          "The portal holds far fewer documents than your books for this year — some months may not be filed or "
          "downloaded yet.");
    case S::classifiedByNameOnly:
      return QString::fromUtf8("Voucher types read by name, not by Tally’s reserved name.");
    case S::booksEmpty:
    case S::noPurchaseVouchers:
    case S::portalEmpty:
      break;
  }
  return note.headline;
}

}  // namespace

// Holds the figures while they are worked out, apart from the state, so that applyFigures can take
// them over together. warnShort and warnFull grow in step: the same index is the same warning.
struct GstPhoneBooksMatchScreenState::Figures {
  std::vector<BvpPhoneTileData> tiles;
  std::vector<BvpPhoneGroupLine> lines;
  QStringList warnShort, warnFull;
  QString statusLine;
};

GstPhoneBooksMatchScreenState::GstPhoneBooksMatchScreenState(QObject* parent)
    : ScreenState(parent),
      lineModel_({{"lineKey", &GstPhoneGroupLineRow::key},
                  {"name", &GstPhoneGroupLineRow::name},
                  {"explanation", &GstPhoneGroupLineRow::explanation},
                  {"amount", &GstPhoneGroupLineRow::amount},
                  {"count", &GstPhoneGroupLineRow::count},
                  {"more", &GstPhoneGroupLineRow::more},
                  {"provisional", &GstPhoneGroupLineRow::provisional},
                  {"amountGrey", &GstPhoneGroupLineRow::amountGrey},
                  {"share", &GstPhoneGroupLineRow::share}},
                 [](const GstPhoneGroupLineRow& r) { return r.key; }, this),
      summaryModel_({{"sectionId", &BvpSummarySection::id},
                     {"title", &BvpSummarySection::title},
                     {"answer", &BvpSummarySection::answer},
                     {"answerTone", &BvpSummarySection::answerTone},
                     {"sub", &BvpSummarySection::sub},
                     {"items",
                      [](const BvpSummarySection& r) {
                        QVariantList out;
                        for (const auto& i : r.items) out.push_back(i.toMap());
                        return out;
                      }}},
                    [](const BvpSummarySection& r) { return r.id; }, this),
      itemModel_({{"itemKey", &GstPhoneListItem::key},
                  {"divider", &GstPhoneListItem::divider},
                  {"run", &GstPhoneListItem::run},
                  {"folded", &GstPhoneListItem::folded},
                  {"dividerText", &GstPhoneListItem::dividerText},
                  {"row", &GstPhoneListItem::row},
                  {"supplier", &GstPhoneListItem::supplier},
                  {"subline", &GstPhoneListItem::subline},
                  {"narration", &GstPhoneListItem::narration},
                  {"settled", &GstPhoneListItem::settled},
                  {"books", &GstPhoneListItem::books},
                  {"portal", &GstPhoneListItem::portal},
                  {"stateWords", &GstPhoneListItem::stateWords},
                  {"stateTone", &GstPhoneListItem::stateTone},
                  {"pills", &GstPhoneListItem::pills},
                  {"selected", &GstPhoneListItem::selected},
                  {"card",
                   [](const GstPhoneListItem& r) {
                     // Uses the same nine keys that bvpPhoneRowCardMap gives for
                     // BvpPhoneRowCard.qml, so the same card can draw these rows too; keep the two
                     // in step.
                     return QVariantMap{{QStringLiteral("title"), r.supplier},     {QStringLiteral("statusWords"), r.stateWords},
                                        {QStringLiteral("statusTone"), r.stateTone}, {QStringLiteral("meta"), r.subline},
                                        {QStringLiteral("pills"), r.pills},          {QStringLiteral("narration"), r.narration},
                                        {QStringLiteral("settled"), r.settled},      {QStringLiteral("books"), r.books},
                                        {QStringLiteral("portal"), r.portal}};
                   }}},
                 [](const GstPhoneListItem& r) { return r.key; }, this) {
  itemModel_.state = this;
}

GstPhoneBooksMatchScreenState::~GstPhoneBooksMatchScreenState() {
  // No undo may be offered once the screen is gone.
  if (undo_) MessageHelper::instance().hideCurrent();
}

// The company's reads over the page's dependencies, its ledger questions opened over the screen.
class GstPhoneBooksMatchScreenState::OwnServices final : public GstPhoneBooksMatchServices {
 public:
  OwnServices(GstPhoneBooksMatchScreenState* screen, GstPhoneDepsPtr deps, QString companyGuid, QString companyName,
              QString recipientGstin)
      : screen_(screen), deps_(std::move(deps)), companyGuid_(std::move(companyGuid)), companyName_(std::move(companyName)),
        recipientGstin_(std::move(recipientGstin)) {}

  QCoro::Task<GstPhoneBvp> fetch(QString year) override {
    const GstPhoneDepsPtr d = deps_;
    // A named request: GCC destroys a temporary inside a co_await twice.
    const std::pair<QString, QString> range = gstFyRange(year);
    GstPhoneBvpRequest request{companyGuid_, recipientGstin_, year, range.first, range.second};
    auto task = d->fetchBvp(std::move(request));
    co_return co_await std::move(task);
  }
  QCoro::Task<void> ledgerQuestions() override {
    const QPointer<GstPhoneBooksMatchScreenState> screen = screen_;
    if (!screen) co_return;
    QVariantMap props;
    props.insert(QStringLiteral("companyGuid"), companyGuid_);
    props.insert(QStringLiteral("deps"), QVariant::fromValue(deps_));
    co_await screen->openPage(ScreenIds::gstPhoneLedgerQuestions, std::move(props));
  }
  QCoro::Task<QString> shareExcel(GstPhoneBvp bvp, QString year) override {
    // The registration is the company's own GSTIN on the portal.
    return gstSharePhoneBooksMatchExcel(std::move(bvp), recipientGstin_, companyName_, year, recipientGstin_);
  }

 private:
  QPointer<GstPhoneBooksMatchScreenState> screen_;
  GstPhoneDepsPtr deps_;
  QString companyGuid_, companyName_, recipientGstin_;
};

// Builds the inputs from what QML passes and hands them to setInputs. Inputs that were injected
// stay in force. Without a selected account canReview keeps its default, and without dependencies
// from QML a fresh set is made.
void GstPhoneBooksMatchScreenState::open(const QString& companyGuid, const QString& companyName,
                                         const QString& recipientGstin, const QString& fy, const QStringList& years,
                                         const QVariant& deps, QObject* downloadHost, QObject* page) {
  if (injected_) return;
  GstPhoneBooksMatchInputs in;
  in.companyGuid = companyGuid;
  in.companyName = companyName;
  in.recipientGstin = recipientGstin;
  in.fy = fy;
  in.years = years;
  if (const auto account = AccountService::instance().selectedAccount()) in.canReview = account->canReview();
  GstPhoneDepsPtr d = deps.value<GstPhoneDepsPtr>();
  if (!d) d = GstPhoneDeps::make();
  in.papers = d->papers;
  // OwnServices keeps the screen through a QPointer, so a read still running may outlive the
  // screen without holding a dangling pointer.
  in.services = std::make_shared<OwnServices>(this, d, companyGuid, companyName, recipientGstin);
  downloadHost_ = downloadHost;
  page_ = page;
  // downloadHost_ and page_ are read when the download is asked for, not here, and without a host
  // the request does nothing. The method is called by name, so "downloadYear" and its two argument
  // types must match the host's.
  in.onDownloadYear = [this](QString year) {
    if (downloadHost_)
      QMetaObject::invokeMethod(downloadHost_, "downloadYear", Q_ARG(QString, year), Q_ARG(QObject*, page_.data()));
  };
  setInputs(std::move(in));
}

void GstPhoneBooksMatchScreenState::setInputs(GstPhoneBooksMatchInputs inputs) {
  in_ = std::move(inputs);
  // Inputs given without a clock use the real one; acceptReply calls now() without testing it.
  if (!in_.now) in_.now = [] { return QDateTime::currentDateTime(); };
  fy_ = in_.fy;
  Q_EMIT headerChanged();
}

QCoro::Task<QVariant> GstPhoneBooksMatchScreenState::openPage(QString id, QVariantMap properties) {
  co_return co_await Navigator::instance().push(std::move(id), std::move(properties));
}

void GstPhoneBooksMatchScreenState::start() {
  // Marks the page as shown before loading, because several steps that follow a wait test
  // isShown() before they act.
  setShown(true);
  launchLoad();
}

// Clearing undo_ here also keeps the destructor from hiding a later message. The hide waits for
// the next turn of the event loop and is tied to MessageHelper, not to this screen, so it still
// runs when the screen is deleted straight after.
void GstPhoneBooksMatchScreenState::stop() {
  if (undo_) {
    undo_.reset();
    ++undoToken_;
    QTimer::singleShot(0, &MessageHelper::instance(), [] { MessageHelper::instance().hideCurrent(); });
  }
  setShown(false);
}

void GstPhoneBooksMatchScreenState::launchLoad() { launchAndLog(load(), kBooksMatchLog); }

// ---- loading ----

QCoro::Task<void> GstPhoneBooksMatchScreenState::load() { co_await ScreenState::reload(); }

// The result travels in read_; the returned Json is empty on each path. A failed read becomes an
// unreachable reply and is stored like a good one, so the page can say why. Returning without
// filling read_ means that the screen is gone or a newer request has taken over.
QCoro::Task<Json> GstPhoneBooksMatchScreenState::fetch() {
  QPointer<GstPhoneBooksMatchScreenState> self(this);
  // The request number and the year are fixed before the first wait, because fy_ and the current
  // request can change while the reply is on its way.
  const quint64 mine = currentRequest();
  const QString year = fy_;
  lineMessage_.clear();
  selected_.clear();
  Q_EMIT listChanged();
  YearRead read;
  std::exception_ptr failed;
  try {
    if (!in_.services) throw std::runtime_error("no reconciliation source");
    const GstPhoneBooksMatchServicesPtr services = in_.services;  // kept while it reads
    auto fetching = services->fetch(year);
    read.reply = co_await std::move(fetching);
  } catch (...) {
    // Stored instead of handled at once: what follows needs the screen, which may have been
    // destroyed during the wait.
    failed = std::current_exception();
  }
  if (!self) co_return Json();
  if (failed) {
    // The failure's own text goes to the log; the user reads the friendly sentence for it.
    vlog::print(kBooksMatchLog + QStringLiteral("reconciliation fetch failed: ") + failureOf(failed));
    read.reply = gstPhoneBvpUnreachable(UserMessages::friendly(failed));
  }
  if (read.reply.usable()) {
    try {
      if (!self->in_.papers) throw std::runtime_error("no working papers");
      auto papers = self->in_.papers->load(self->in_.companyGuid, year);
      read.decisions = co_await std::move(papers);
    } catch (...) {
      // A failed read of the decisions costs just the decisions: read.decisions stays unset, the
      // note explains it and the rows are still shown.
      read.note = kDecisionsNote;
    }
    if (!self) co_return Json();
  }
  // A late reply of the year on show (after "Check again") never replaces a newer one; other years drop.
  if (!self->isCurrent(mine)) co_return Json();
  // The rows' totals come with a reply as it was read; a reply without them has them worked out on a worker.
  if (!read.reply.tally && !read.reply.rows.empty()) {
    // The worker reads through a plain pointer into this coroutine's frame, so read must not be
    // moved or changed until the future has finished.
    const GstPhoneBvp* replyAt = &read.reply;
    // A named future: GCC destroys a temporary inside a co_await twice.
    QFuture<GstPhoneBvpTally> work = QtConcurrent::run([replyAt] { return gstPhoneBvpTally(replyAt->rows); });
    co_await work;
    if (!self || !self->isCurrent(mine)) co_return Json();
    read.reply.tally = std::make_shared<const GstPhoneBvpTally>(work.result());
  }
  self->read_ = std::move(read);
  co_return Json();
}

// The rest of the first page's figures takes no walk over the rows, so it is made here, in one update.
bool GstPhoneBooksMatchScreenState::acceptReply(const Json&) {
  // Needs read_ to be filled, which fetch does right before its normal return. The exchange
  // empties it, so the same reply cannot be taken twice.
  YearRead read = std::move(*std::exchange(read_, std::nullopt));
  Figures figures = workFigures(&read.reply, read.note);
  // The reply it replaces is freed on a worker once the new page is made: a large year's rows take a frame to
  // free, and freeing them beside the page's own work slows it.
  std::shared_ptr<GstPhoneBvp> replaced = bvp_ ? std::make_shared<GstPhoneBvp>(std::move(*bvp_)) : nullptr;
  // The reply and the decisions must be in place before applyFigures, because code that runs from
  // there, such as syncSummary, reads them again. The figures themselves were worked out from the
  // new reply before it moved.
  bvp_ = std::move(read.reply);
  decisions_ = std::move(read.decisions);
  decisionsNote_ = read.note;
  loadedAt_ = in_.now();
  ++revision_;
  applyFigures(std::move(figures));
  Q_EMIT revisionChanged();
  if (replaced) QThreadPool::globalInstance()->start([replaced = std::move(replaced)]() mutable { replaced.reset(); });
  return true;
}

void GstPhoneBooksMatchScreenState::statusSettled() {
  Q_EMIT bodyChanged();
  Q_EMIT headerChanged();
}

// The order matters. A running load hides figures held from before, a refusal is settled before
// the content is looked at, and the blocked case comes last because it speaks about a reply that
// was read.
GstPhoneBooksMatchScreenState::Body GstPhoneBooksMatchScreenState::body() const {
  if (status() == Status::Idle || status() == Status::Loading) return Body::Loading;
  if (!bvp_ || (!bvp_->usable() && !bvp_->notDownloaded())) return Body::Refused;
  if (bvp_->notDownloaded()) return Body::NotDownloaded;
  if (!blockedSentence().isEmpty()) return Body::Blocked;
  return Body::Loaded;
}

// When both sides give a reason, the books' one is shown. Without a view there is no reason to
// read, so the page is not blocked.
QString GstPhoneBooksMatchScreenState::blockedSentence() const {
  if (!bvp_ || !bvp_->view) return {};
  const auto& v = *bvp_->view;
  if (v.booksNoPurchaseWhy.isEmpty() && v.portalNoDocumentsWhy.isEmpty()) return {};
  return QString::fromUtf8("NO PURCHASES WERE READ — every figure here would be wrong. ") +
         (!v.booksNoPurchaseWhy.isEmpty() ? v.booksNoPurchaseWhy : v.portalNoDocumentsWhy);
}

QString GstPhoneBooksMatchScreenState::taxBasisLabel() const {
  return bvp_ && bvp_->taxBasis == QLatin1String("guids") ? QStringLiteral("Tally's own ledger metadata")
                                                          : QStringLiteral("ledger names");
}

// ---- header and pages ----

QString GstPhoneBooksMatchScreenState::title() const {
  // A selection outranks the page's own name: with 3 rows picked in a list the title is "3
  // selected", and the list's name returns when the selection ends.
  if (!selected_.empty()) return QString::number(selected_.size()) + QStringLiteral(" selected");
  if (statementOpen_) return QStringLiteral("Full statement");
  if (!groupOpen_) return QStringLiteral("Books vs Portal");
  return bvpPhoneGroupName(bucket_);
}

QString GstPhoneBooksMatchScreenState::bucketKey() const { return bvpPhoneBucketKey(bucket_); }

// Steps back one level at a time: the first call ends a selection and stays on the page, the next
// leaves the list or statement for the front page.
void GstPhoneBooksMatchScreenState::back() {
  if (!selected_.empty()) {
    setSelected({});
    return;
  }
  groupOpen_ = statementOpen_ = false;
  viewMoved();
}

void GstPhoneBooksMatchScreenState::stopSelecting() { setSelected({}); }

void GstPhoneBooksMatchScreenState::pickYear() {
  if (!yearOpenable()) return;
  QPointer<GstPhoneBooksMatchScreenState> self(this);
  // The screen is passed as a parameter, not captured. Parameters are copied into the coroutine's
  // frame, while captures live in the lambda object, which is gone before the sheet closes. The
  // other launched lambdas here follow the same pattern.
  launchAndLog([](QPointer<GstPhoneBooksMatchScreenState> self) -> QCoro::Task<void> {
    const auto chosen = co_await showBvpPhoneChoice(self->dialogs(), self->fy_,
                                                    bvpPhoneYearChoices(self->yearsOffered()),
                                                    QStringLiteral("Financial year"));
    if (chosen && self && self->isShown()) self->chooseYear(*chosen);
  }(self), kBooksMatchLog);
}

// The month filter belongs to the old year, so it is cleared. The header changes before the load
// starts and shows the new year while waiting; a reply still on its way for the old year fails the
// isCurrent test in fetch.
void GstPhoneBooksMatchScreenState::chooseYear(const QString& fy) {
  if (fy == fy_) return;
  fy_ = fy;
  month_.clear();
  if (downloadHost_) QMetaObject::invokeMethod(downloadHost_, "reportYearChosen", Q_ARG(QString, fy_));
  Q_EMIT headerChanged();
  Q_EMIT listChanged();
  launchLoad();
}

void GstPhoneBooksMatchScreenState::openGroup(const QString& key) {
  if (const auto b = bvpPhoneBucketFromKey(key)) openGroup(*b);
}

// The flags and the bucket are set first, so rebuildList and the signals see the new page. The
// selection is emptied directly, without setSelected, because viewMoved announces the header
// afterwards.
void GstPhoneBooksMatchScreenState::openGroup(GstBucket bucket) {
  statementOpen_ = false;
  groupOpen_ = true;
  bucket_ = bucket;
  selected_.clear();
  rebuildList();
  viewMoved();
}

// Call this after the page flags have changed: syncSummary reads page() to decide whether the
// statement's sections are handed out.
void GstPhoneBooksMatchScreenState::viewMoved() {
  Q_EMIT headerChanged();
  Q_EMIT figuresChanged();
  Q_EMIT groupChanged();
  syncSummary();
}

void GstPhoneBooksMatchScreenState::openStatement() {
  statementOpen_ = true;
  groupOpen_ = false;
  selected_.clear();
  rebuildList();
  viewMoved();
}

void GstPhoneBooksMatchScreenState::showInfo() {
  const auto& w = gstReportWordsBooksMatch();
  if (auto* host = dialogs()) {
    ModalRequest request;
    request.view = QUrl(QStringLiteral("qrc:/Velmora/GstPhone/BvpPhoneInfoSheet.qml"));
    request.properties = {{QStringLiteral("title"), w.title}, {QStringLiteral("description"), w.description}};
    launchAndLog([](QPointer<DialogHost> host, ModalRequest r) -> QCoro::Task<void> {
      if (host) co_await host->open(std::move(r));
    }(host, std::move(request)), kBooksMatchLog);
  }
}

void GstPhoneBooksMatchScreenState::groupInfo() {
  if (!bvp_) return;
  if (auto* host = dialogs()) {
    ModalRequest request;
    request.view = QUrl(QStringLiteral("qrc:/Velmora/GstPhone/BvpPhoneInfoSheet.qml"));
    request.properties = {{QStringLiteral("title"), bvpPhoneGroupName(bucket_)},
                          {QStringLiteral("description"), gstListHeader(bvp_->rows, bucket_, fy_)},
                          {QStringLiteral("descriptionKey"), QStringLiteral("bvp-phone-group-sentence")}};
    launchAndLog([](QPointer<DialogHost> host, ModalRequest r) -> QCoro::Task<void> {
      if (host) co_await host->open(std::move(r));
    }(host, std::move(request)), kBooksMatchLog);
  }
}

void GstPhoneBooksMatchScreenState::menu(const QString& action) {
  if (action == QLatin1String("ledgers")) {
    answerLedgers();
  } else if (action == QLatin1String("excel")) {
    launchAndLog(exportExcel(), kBooksMatchLog);
  } else if (action == QLatin1String("again")) {
    launchLoad();
  }
}

void GstPhoneBooksMatchScreenState::answerLedgers() {
  QPointer<GstPhoneBooksMatchScreenState> self(this);
  launchAndLog([](QPointer<GstPhoneBooksMatchScreenState> self) -> QCoro::Task<void> {
    // The local pointer keeps the services alive while the page is open, even if the inputs are
    // replaced. The year is read again afterwards without asking whether something was answered.
    if (const GstPhoneBooksMatchServicesPtr services = self->in_.services) co_await services->ledgerQuestions();
    if (self && self->isShown()) co_await self->load();
  }(self), kBooksMatchLog);
}

void GstPhoneBooksMatchScreenState::downloadThisYear() {
  if (in_.onDownloadYear) in_.onDownloadYear(fy_);
}

QCoro::Task<void> GstPhoneBooksMatchScreenState::exportExcel() {
  if (exporting_ || !bvp_ || !bvp_->usable()) co_return;
  QPointer<GstPhoneBooksMatchScreenState> self(this);
  exporting_ = true;
  Q_EMIT busyChanged();
  notice(QString::fromUtf8("Preparing the Excel…"), {}, kPreparingMs);
  QString said;
  // shareExcel takes the reply by value, so the export works on its own copy and a reload during
  // it changes nothing in the sheet.
  if (const GstPhoneBooksMatchServicesPtr services = in_.services) said = co_await services->shareExcel(*bvp_, fy_);
  if (!(self && self->isShown())) co_return;
  exporting_ = false;
  Q_EMIT busyChanged();
  MessageHelper::instance().hideCurrent();
  if (!said.isEmpty()) notice(said, {}, 3000);
}

// Takes down the message on show before putting up the new one. An action turns it into a success
// message whose button runs pressUndo whatever its caption says, so an action here fits undo
// alone.
void GstPhoneBooksMatchScreenState::notice(const QString& text, const QString& action, int ms) {
  MessageHelper& m = MessageHelper::instance();
  m.hideCurrent();
  if (action.isEmpty()) {
    MessageHelper::show(this, MessageHelper::Kind::Info, text, std::chrono::milliseconds(ms));
  } else {
    QPointer<GstPhoneBooksMatchScreenState> self(this);
    MessageHelper::showWithAction(this, MessageHelper::Kind::Success, text, std::chrono::milliseconds(ms), action,
                                  [self] {
                                    if (self) self->pressUndo();
                                  });
  }
  Q_EMIT noticed(text, action);
}

// ---- figures ----


GstPhoneBooksMatchScreenState::Figures GstPhoneBooksMatchScreenState::workFigures(const GstPhoneBvp* bvp,
                                                                                const QString& decisionsNote) {
  Figures f;
  // An empty list to refer to when there is no reply, so rows can be a reference and a large
  // year's rows are not copied.
  const std::vector<GstBvpRow> none;
  const auto& rows = bvp ? bvp->rows : none;
  const gst_recon::GstBooksMatchView* view = bvp && bvp->view ? bvp->view.get() : nullptr;
  // Only what the first page shows is worked out here, from the rows' totals; the statuses, months, notes and
  // the statement wait until a list, a filter or a page asks for them.
  const GstPhoneBvpTally sums = bvp && bvp->tally ? *bvp->tally : gstPhoneBvpTally(rows);
  f.tiles = bvpPhoneTiles(sums, view);

  // The health card's lines.
  for (GstBucket b : gst_recon::kAllGstBuckets) {
    BvpPhoneGroupLine line;
    line.bucket = b;
    line.count = int(sums.toReview[int(b)]);
    line.more = int(sums.explained[int(b)]);
    for (const auto& t : f.tiles)
      if (t.bucket == b) {
        // Just these two lines carry the tile's figure. The other buckets leave amount unset,
        // which rebuildLines turns into an empty text.
        if (b == GstBucket::missingInBooks || b == GstBucket::matched) line.amount = t.figure;
        line.provisional = t.provisional;
      }
    f.lines.push_back(line);
  }

  // Warning lines, short and full.
  if (!view) {
    // Without a view there are no notes, tax heads or unsynced months to read, so this one line
    // stands in for them. The tiles and counts still come from the rows.
    const QString w = QString::fromUtf8(
        "This server does not send the summary yet — the statement, the months and the data issues arrive with its "
        "next update. The rows and the four numbers below are complete.");
    f.warnShort << w;
    f.warnFull << w;
  } else {
    for (const auto& n : view->universeNotes) {
      f.warnFull << (n.headline + QLatin1Char(' ') + n.detail).trimmed();
      f.warnShort << shortWarning(n);
    }
    if (!view->booksTaxHeadsWhy.isEmpty()) {
      f.warnShort << view->booksTaxHeadsWhy;
      f.warnFull << view->booksTaxHeadsWhy;
    }
    if (!view->unsyncedMonths.isEmpty()) {
      QStringList labels;
      for (const QString& m : view->unsyncedMonths) labels << gst_recon::gstMonthLabel(m);
      const QString w = QStringLiteral("Tally looks not yet synced for ") + labels.join(QStringLiteral(", ")) +
                        QString::fromUtf8(". Figures from those months are marked ~ and can still change — sync Tally "
                                          "and check again before treating them as findings.");
      f.warnShort << w;
      f.warnFull << w;
    }
  }
  if (!decisionsNote.isEmpty()) {
    f.warnShort << decisionsNote;
    f.warnFull << decisionsNote;
  }

  // The status line.
  if (view) {
    QStringList parts;
    parts << gstScopeLine(view->booksCount, view->portalCount, view->skippedNoKey, view->uncomparedByKind, false);
    parts << gstStatementStatus(&view->statement);
    parts.removeAll(QString());
    f.statusLine = parts.join(QStringLiteral(" · "));
  }
  return f;
}

// The cached values were worked out from the rows being replaced and must go before rebuildList
// runs, or values of old rows could be shown against new positions.
void GstPhoneBooksMatchScreenState::applyFigures(Figures f) {
  sorted_.clear();
  cards_.clear();
  // Sized when a search or a status first asks: a large year's rows cost a frame to clear.
  haystacks_.clear();
  statuses_.clear();
  monthKeys_.reset();
  summary_.reset();
  notes_.clear();
  // notes_ may rightly be empty after a walk, so this flag, not its size, tells noteOf to go
  // through the rows again.
  notesRead_ = false;
  tiles_ = std::move(f.tiles);
  lines_ = std::move(f.lines);
  warnShort_ = std::move(f.warnShort);
  warnFull_ = std::move(f.warnFull);
  statusLine_ = std::move(f.statusLine);
  rebuildLines();
  rebuildList();
  Q_EMIT figuresChanged();
  Q_EMIT questionsChanged();
  Q_EMIT groupChanged();
  syncSummary();
}

// Works from the reply already held, without a new read. This makes the cached statuses and the
// pending count follow decisions that changed since they were worked out.
void GstPhoneBooksMatchScreenState::rebuildFigures() {
  applyFigures(workFigures(bvp_ ? &*bvp_ : nullptr, decisionsNote_));
}

// A line's share is its part of the rows still to review: counts of 3, 5, 2 and 10 make 20 and
// give 0.15, 0.25, 0.1 and 0.5. With nothing to review the share is 0, which avoids dividing by
// zero.
void GstPhoneBooksMatchScreenState::rebuildLines() {
  int total = 0;
  for (const auto& l : lines_) total += l.count;
  std::vector<GstPhoneGroupLineRow> out;
  for (const auto& l : lines_) {
    GstPhoneGroupLineRow r;
    r.key = bvpPhoneBucketKey(l.bucket);
    r.name = bvpPhoneGroupName(l.bucket);
    r.explanation = bvpPhoneGroupExplanation(l.bucket);
    r.amount = l.amount.value_or(QString());
    r.count = l.count;
    r.more = l.more;
    r.provisional = l.provisional;
    r.amountGrey = l.count < 1 || l.bucket == GstBucket::matched;
    r.share = total > 0 ? double(l.count) / total : 0;
    out.push_back(std::move(r));
  }
  lineModel_.setRows(std::move(out));
}

QColor GstPhoneBooksMatchScreenState::groupColor(const QString& key) const {
  return bvpPhoneGroupColor(bvpPhoneBucketFromKey(key).value_or(GstBucket::matched));
}

// The status line is added on a list's page alone. The time is when acceptReply took the reply,
// and its date is first written as yyyyMMdd for gstPrettyDate.
QString GstPhoneBooksMatchScreenState::footer() const {
  QStringList out;
  if (page() == Page::Group && !statusLine_.isEmpty()) out << statusLine_;
  if (loadedAt_)
    out << QStringLiteral("Worked out on the server ") + gstPrettyDate(loadedAt_->date().toString(QStringLiteral("yyyyMMdd"))) +
               QLatin1Char(' ') + loadedAt_->time().toString(QStringLiteral("HH:mm"));
  return out.join(QLatin1Char('\n'));
}

bool GstPhoneBooksMatchScreenState::questionsShown() const {
  if (!bvp_) return false;
  return !bvp_->decisionCases.empty() || questionsIssues() > 0;
}

int GstPhoneBooksMatchScreenState::questionsTotal() const { return bvp_ ? int(bvp_->decisionCases.size()) : 0; }

int GstPhoneBooksMatchScreenState::questionsIssues() const {
  return bvp_ && bvp_->view ? int(bvp_->view->dataQuality.size()) : 0;
}

int GstPhoneBooksMatchScreenState::pendingDecisions() const {
  if (!bvp_ || bvp_->decisionCases.empty()) return 0;
  // With the decisions unread, each case counts as pending, in line with the note that rows show
  // as not decided.
  if (!decisions_) return int(bvp_->decisionCases.size());
  QList<GstReviewKeyOutcome> keys;
  for (const auto& c : bvp_->decisionCases) keys.push_back(c.reviewKey());
  return decisions_->tally(keys).pending;
}

namespace {
// The pointer leads into the vector, so use it at once: applyFigures replaces tiles_ and would
// leave it dangling. It is null when no tile has the bucket, so callers test it first.
const BvpPhoneTileData* tileOf(const std::vector<BvpPhoneTileData>& tiles, GstBucket b) {
  for (const auto& t : tiles)
    if (t.bucket == b) return &t;
  return nullptr;
}
}  // namespace

QString GstPhoneBooksMatchScreenState::atRisk() const {
  const auto* t = tileOf(tiles_, GstBucket::missingInPortal);
  return t && t->figure ? *t->figure : QString::fromUtf8("—");
}

bool GstPhoneBooksMatchScreenState::atRiskDanger() const {
  const auto* t = tileOf(tiles_, GstBucket::missingInPortal);
  return t && t->tone == BvpTone::danger;
}

QString GstPhoneBooksMatchScreenState::atRiskLine() const {
  const auto* t = tileOf(tiles_, GstBucket::missingInPortal);
  return t ? t->line : QString();
}

QString GstPhoneBooksMatchScreenState::warningRow() const {
  if (warnShort_.isEmpty() || warnShort_.first().isEmpty()) return {};
  // Three warnings give the first one followed by " · 2 more". openWarnings then shows the full
  // texts in the same order.
  const qsizetype more = warnShort_.size() - 1;
  return more > 0 ? warnShort_.first() + QStringLiteral(" · %1 more").arg(more) : warnShort_.first();
}

void GstPhoneBooksMatchScreenState::openWarnings() {
  if (auto* host = dialogs()) {
    ModalRequest request;
    request.view = QUrl(QStringLiteral("qrc:/Velmora/GstPhone/BvpPhoneWarningsSheet.qml"));
    request.properties = {{QStringLiteral("lines"), warnFull_}};
    launchAndLog([](QPointer<DialogHost> host, ModalRequest r) -> QCoro::Task<void> {
      if (host) co_await host->open(std::move(r));
    }(host, std::move(request)), kBooksMatchLog);
  }
}

bool GstPhoneBooksMatchScreenState::barShown() const {
  for (const auto& l : lines_)
    if (l.count > 0) return true;
  return false;
}

QString GstPhoneBooksMatchScreenState::groupExplanation() const { return bvpPhoneGroupExplanation(bucket_); }

QString GstPhoneBooksMatchScreenState::groupLabel() const {
  const auto* t = tileOf(tiles_, bucket_);
  if (!t || t->label.toLower() == bvpPhoneGroupName(bucket_).toLower()) return {};
  return t->label;
}

QString GstPhoneBooksMatchScreenState::groupFigure() const {
  const auto* t = tileOf(tiles_, bucket_);
  return t && t->figure ? *t->figure : QString::fromUtf8("—");
}

int GstPhoneBooksMatchScreenState::groupFigureTone() const {
  const auto* t = tileOf(tiles_, bucket_);
  // -1 stands for no tone, because 0 is already BvpTone::info.
  return t && t->tone ? int(*t->tone) : -1;
}

bool GstPhoneBooksMatchScreenState::groupProvisional() const {
  const auto* t = tileOf(tiles_, bucket_);
  return t && t->provisional;
}

QString GstPhoneBooksMatchScreenState::groupLine() const {
  const auto* t = tileOf(tiles_, bucket_);
  return t ? t->line : QString();
}

QString GstPhoneBooksMatchScreenState::groupNote() const {
  const auto* t = tileOf(tiles_, bucket_);
  return t ? t->note : QString();
}

void GstPhoneBooksMatchScreenState::openQuestions() {
  if (!bvp_) return;
  launchAndLog([](QPointer<GstPhoneBooksMatchScreenState> self) -> QCoro::Task<void> {
    QVariantMap props;
    props.insert(QStringLiteral("review"), QVariant::fromValue<QObject*>(self.data()));
    co_await self->openPage(ScreenIds::gstPhoneBooksMatchQuestions, std::move(props));
    if (self && self->isShown()) {
      // Answers given on the questions page can change statuses and counts, so the cached ones are
      // dropped once it closes.
      self->rebuildFigures();
    }
  }(QPointer<GstPhoneBooksMatchScreenState>(this)), kBooksMatchLog);
}

std::optional<GstReviewRecord> GstPhoneBooksMatchScreenState::recordOfCase(const GstDecisionCase& c) const {
  return decisions_ ? decisions_->recordOf(c.reviewKey()) : std::nullopt;
}

std::optional<QString> GstPhoneBooksMatchScreenState::noteOf(const GstDecisionCase& c) const {
  // The rows are walked once, at the first call, and the flag is left unset while there is no
  // reply so that a later call tries again. If two rows give the same key, the later row's
  // sentence stays.
  if (!notesRead_ && bvp_) {
    auto& notes = notes_;
    for (const auto& r : bvp_->rows)
      if (r.noteEvidence)
        notes.insert(r.noteEvidence->gstin + QLatin1Char('|') + r.noteEvidence->portalInvoiceNo, r.noteEvidence->sentence);
    notesRead_ = true;
  }
  // The bar between the two parts keeps pairs apart that would otherwise join to the same text,
  // such as "AB" with "C" and "A" with "BC".
  const auto it = notes_.find(c.portal.gstin + QLatin1Char('|') + c.portal.invoiceNo);
  if (it == notes_.end()) return std::nullopt;
  return *it;
}

QString GstPhoneBooksMatchScreenState::questionsFindings() const {
  const int f = questionsIssues();
  return QStringLiteral("%1 data issue%2 to fix in Tally").arg(f).arg(f == 1 ? "" : "s");
}

bool GstPhoneBooksMatchScreenState::questionsAllDone() const {
  return questionsTotal() - questionsAnswered() < 1 && questionsIssues() == 0;
}

QString GstPhoneBooksMatchScreenState::questionsMain() const {
  // With 5 questions and 3 answered, left is 2 and the text reads "2 questions left to answer";
  // with no questions at all the data issues take its place.
  const int n = questionsTotal(), left = n - questionsAnswered();
  if (n == 0) return questionsFindings();
  if (left < 1) return QStringLiteral("All %1 question%2 answered").arg(n).arg(n == 1 ? "" : "s");
  return QStringLiteral("%1 question%2 left to answer").arg(left).arg(left == 1 ? "" : "s");
}

// The sections are kept until applyFigures resets them. They include the pending count of that
// moment, so a decision taken later does not show until a reset.
const std::vector<BvpSummarySection>& GstPhoneBooksMatchScreenState::summarySections() const {
  if (!summary_)
    summary_ = bvp_ ? gstPhoneBvpSummary(*bvp_, fy_, pendingDecisions(), taxBasisLabel())
                    : std::vector<BvpSummarySection>{};
  return *summary_;
}

void GstPhoneBooksMatchScreenState::syncSummary() {
  // Closed pages hold no sections, so the statement opens with every section folded.
  summaryModel_.setRows(page() == Page::Statement ? summarySections() : std::vector<BvpSummarySection>{});
  Q_EMIT summaryChanged();
}

// Row dates that give no month are passed over. Keys of year and month sort as text in the order
// of time: 202312 comes before 202401.
QStringList GstPhoneBooksMatchScreenState::monthKeys() const {
  if (monthKeys_) return *monthKeys_;
  QSet<QString> months;
  if (bvp_)
    for (const auto& r : bvp_->rows)
      if (const auto m = gst_recon::gstYyyymm(r.date)) months.insert(*m);
  QStringList keys(months.begin(), months.end());
  std::sort(keys.begin(), keys.end());
  monthKeys_ = keys;
  return keys;
}

// Statuses are worked out row by row when asked for and kept, with -1 for not yet known. A cache
// of another size than the rows, as after applyFigures has cleared it, starts afresh. A position
// outside the rows counts as pending.
GstReviewStatus GstPhoneBooksMatchScreenState::statusAt(int row) const {
  if (!bvp_ || row < 0 || size_t(row) >= bvp_->rows.size()) return GstReviewStatus::pending;
  if (statuses_.size() != bvp_->rows.size()) statuses_.assign(bvp_->rows.size(), qint8(-1));
  qint8& slot = statuses_[size_t(row)];
  if (slot < 0) slot = qint8(statusOf(bvp_->rows[size_t(row)]));
  return GstReviewStatus(slot);
}

void GstPhoneBooksMatchScreenState::summaryAction(const QString& action) {
  // "group:" is six characters long, so "group:matched" passes "matched" on to openGroup. Actions
  // that fit neither test are ignored.
  if (action.startsWith(QLatin1String("group:"))) openGroup(action.mid(6));
  else if (action == QLatin1String("questions")) openQuestions();
}
