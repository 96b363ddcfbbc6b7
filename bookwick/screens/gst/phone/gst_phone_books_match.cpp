#include "screens/gst/phone/gst_phone_books_match.h"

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

namespace {

const QString kBooksMatchLog = QStringLiteral("[GST] ");

const QString kDecisionsNote = QStringLiteral("The decisions could not be read. Rows show as not decided until they can be.");

QString failureOf(const std::exception_ptr& e) {
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    return QString::fromUtf8(ex.what());
  } catch (...) {
  }
  return QStringLiteral("unknown error");
}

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
  in.fetch = [d, companyGuid, recipientGstin](QString year) -> QCoro::Task<GstPhoneBvp> {
    // A named request: GCC destroys a temporary inside a co_await twice.
    const std::pair<QString, QString> range = gstFyRange(year);
    GstPhoneBvpRequest request{companyGuid, recipientGstin, year, range.first, range.second};
    auto task = d->fetchBvp(std::move(request));
    co_return co_await std::move(task);
  };
  in.onShareExcel = [recipientGstin, companyName](GstPhoneBvp bvp, QString year) -> QCoro::Task<QString> {
    // The registration is the company's own GSTIN on the portal.
    co_return co_await gstSharePhoneBooksMatchExcel(std::move(bvp), recipientGstin, companyName, year, recipientGstin);
  };
  downloadHost_ = downloadHost;
  page_ = page;
  in.onDownloadYear = [this](QString year) {
    if (downloadHost_)
      QMetaObject::invokeMethod(downloadHost_, "downloadYear", Q_ARG(QString, year), Q_ARG(QObject*, page_.data()));
  };
  in.onLedgerQuestions = [this, companyGuid, d]() -> QCoro::Task<void> {
    QVariantMap props;
    props.insert(QStringLiteral("companyGuid"), companyGuid);
    props.insert(QStringLiteral("deps"), QVariant::fromValue(d));
    co_await openPage(ScreenIds::gstPhoneLedgerQuestions, std::move(props));
  };
  setInputs(std::move(in));
}

void GstPhoneBooksMatchScreenState::setInputs(GstPhoneBooksMatchInputs inputs) {
  in_ = std::move(inputs);
  if (!in_.now) in_.now = [] { return QDateTime::currentDateTime(); };
  fy_ = in_.fy;
  Q_EMIT headerChanged();
}

QCoro::Task<QVariant> GstPhoneBooksMatchScreenState::openPage(QString id, QVariantMap properties) {
  co_return co_await Navigator::instance().push(std::move(id), std::move(properties));
}

void GstPhoneBooksMatchScreenState::start() {
  setShown(true);
  launchLoad();
}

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

QCoro::Task<Json> GstPhoneBooksMatchScreenState::fetch() {
  QPointer<GstPhoneBooksMatchScreenState> self(this);
  const quint64 mine = currentRequest();
  const QString year = fy_;
  lineMessage_.clear();
  selected_.clear();
  Q_EMIT listChanged();
  YearRead read;
  std::exception_ptr failed;
  try {
    if (!in_.fetch) throw std::runtime_error("no reconciliation source");
    auto fetching = in_.fetch(year);
    read.reply = co_await std::move(fetching);
  } catch (...) {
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
      read.note = kDecisionsNote;
    }
    if (!self) co_return Json();
  }
  // A late reply of the year on show (after "Check again") never replaces a newer one; other years drop.
  if (!self->isCurrent(mine)) co_return Json();
  // The rows' totals come with a reply as it was read; a reply without them has them worked out on a worker.
  if (!read.reply.tally && !read.reply.rows.empty()) {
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
  YearRead read = std::move(*std::exchange(read_, std::nullopt));
  Figures figures = workFigures(&read.reply, read.note);
  // The reply it replaces is freed on a worker once the new page is made: a large year's rows take a frame to
  // free, and freeing them beside the page's own work slows it.
  std::shared_ptr<GstPhoneBvp> replaced = bvp_ ? std::make_shared<GstPhoneBvp>(std::move(*bvp_)) : nullptr;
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

GstPhoneBooksMatchScreenState::Body GstPhoneBooksMatchScreenState::body() const {
  if (status() == Status::Idle || status() == Status::Loading) return Body::Loading;
  if (!bvp_ || (!bvp_->usable() && !bvp_->notDownloaded())) return Body::Refused;
  if (bvp_->notDownloaded()) return Body::NotDownloaded;
  if (!blockedSentence().isEmpty()) return Body::Blocked;
  return Body::Loaded;
}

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
  if (!selected_.empty()) return QString::number(selected_.size()) + QStringLiteral(" selected");
  if (statementOpen_) return QStringLiteral("Full statement");
  if (!groupOpen_) return QStringLiteral("Books vs Portal");
  return bvpPhoneGroupName(bucket_);
}

QString GstPhoneBooksMatchScreenState::bucketKey() const { return bvpPhoneBucketKey(bucket_); }

void GstPhoneBooksMatchScreenState::back() {
  if (!selected_.empty()) {
    setSelected({});
    return;
  }
  groupOpen_ = statementOpen_ = false;
  Q_EMIT headerChanged();
  Q_EMIT figuresChanged();
  Q_EMIT groupChanged();
  syncSummary();
}

void GstPhoneBooksMatchScreenState::stopSelecting() { setSelected({}); }

void GstPhoneBooksMatchScreenState::pickYear() {
  if (!yearOpenable()) return;
  QPointer<GstPhoneBooksMatchScreenState> self(this);
  launchAndLog([](QPointer<GstPhoneBooksMatchScreenState> self) -> QCoro::Task<void> {
    const auto chosen = co_await showBvpPhoneChoice(self->dialogs(), self->fy_,
                                                    bvpPhoneYearChoices(self->yearsOffered()),
                                                    QStringLiteral("Financial year"));
    if (chosen && self && self->isShown()) self->chooseYear(*chosen);
  }(self), kBooksMatchLog);
}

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

void GstPhoneBooksMatchScreenState::openGroup(GstBucket bucket) {
  statementOpen_ = false;
  groupOpen_ = true;
  bucket_ = bucket;
  selected_.clear();
  rebuildList();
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
  Q_EMIT headerChanged();
  Q_EMIT figuresChanged();
  Q_EMIT groupChanged();
  syncSummary();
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
    if (self->in_.onLedgerQuestions) co_await self->in_.onLedgerQuestions();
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
  if (in_.onShareExcel) said = co_await in_.onShareExcel(*bvp_, fy_);
  if (!(self && self->isShown())) co_return;
  exporting_ = false;
  Q_EMIT busyChanged();
  MessageHelper::instance().hideCurrent();
  if (!said.isEmpty()) notice(said, {}, 3000);
}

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
        if (b == GstBucket::missingInBooks || b == GstBucket::matched) line.amount = t.figure;
        line.provisional = t.provisional;
      }
    f.lines.push_back(line);
  }

  // Warning lines, short and full.
  if (!view) {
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

void GstPhoneBooksMatchScreenState::applyFigures(Figures f) {
  sorted_.clear();
  cards_.clear();
  // Sized when a search or a status first asks: a large year's rows cost a frame to clear.
  haystacks_.clear();
  statuses_.clear();
  monthKeys_.reset();
  summary_.reset();
  notes_.clear();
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

void GstPhoneBooksMatchScreenState::rebuildFigures() {
  applyFigures(workFigures(bvp_ ? &*bvp_ : nullptr, decisionsNote_));
}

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
  if (!decisions_) return int(bvp_->decisionCases.size());
  QList<GstReviewKeyOutcome> keys;
  for (const auto& c : bvp_->decisionCases) keys.push_back(c.reviewKey());
  return decisions_->tally(keys).pending;
}

namespace {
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
      self->rebuildFigures();
    }
  }(QPointer<GstPhoneBooksMatchScreenState>(this)), kBooksMatchLog);
}

std::optional<GstReviewRecord> GstPhoneBooksMatchScreenState::recordOfCase(const GstDecisionCase& c) const {
  return decisions_ ? decisions_->recordOf(c.reviewKey()) : std::nullopt;
}

std::optional<QString> GstPhoneBooksMatchScreenState::noteOf(const GstDecisionCase& c) const {
  if (!notesRead_ && bvp_) {
    auto& notes = notes_;
    for (const auto& r : bvp_->rows)
      if (r.noteEvidence)
        notes.insert(r.noteEvidence->gstin + QLatin1Char('|') + r.noteEvidence->portalInvoiceNo, r.noteEvidence->sentence);
    notesRead_ = true;
  }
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
  const int n = questionsTotal(), left = n - questionsAnswered();
  if (n == 0) return questionsFindings();
  if (left < 1) return QStringLiteral("All %1 question%2 answered").arg(n).arg(n == 1 ? "" : "s");
  return QStringLiteral("%1 question%2 left to answer").arg(left).arg(left == 1 ? "" : "s");
}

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

GstReviewStatus GstPhoneBooksMatchScreenState::statusAt(int row) const {
  if (!bvp_ || row < 0 || size_t(row) >= bvp_->rows.size()) return GstReviewStatus::pending;
  if (statuses_.size() != bvp_->rows.size()) statuses_.assign(bvp_->rows.size(), qint8(-1));
  qint8& slot = statuses_[size_t(row)];
  if (slot < 0) slot = qint8(statusOf(bvp_->rows[size_t(row)]));
  return GstReviewStatus(slot);
}

void GstPhoneBooksMatchScreenState::summaryAction(const QString& action) {
  if (action.startsWith(QLatin1String("group:"))) openGroup(action.mid(6));
  else if (action == QLatin1String("questions")) openQuestions();
}

// ---- the group list ----

GstReviewStatus GstPhoneBooksMatchScreenState::statusOf(const GstBvpRow& row) const {
  return decisions_ ? decisions_->statusOf(gstRowDecisionKey(row)) : GstReviewStatus::pending;
}

std::optional<GstReviewRecord> GstPhoneBooksMatchScreenState::recordOf(const GstBvpRow& row) const {
  return decisions_ ? decisions_->recordOf(gstRowDecisionKey(row)) : std::nullopt;
}

std::optional<QString> GstPhoneBooksMatchScreenState::provisionalMonthOf(const GstBvpRow& row) const {
  const QStringList unsynced = bvp_ && bvp_->view ? bvp_->view->unsyncedMonths : QStringList();
  return gstPhoneProvisionalMonthOf(row, unsynced);
}

void GstPhoneBooksMatchScreenState::setQuery(const QString& text) {
  const QString q = text.trimmed();
  if (q == query_) return;
  query_ = q;
  rebuildList();
  Q_EMIT listChanged();
}

void GstPhoneBooksMatchScreenState::toggleSearch() {
  searchOpen_ = !searchOpen_;
  if (!searchOpen_) query_.clear();
  rebuildList();
  Q_EMIT listChanged();
}

QString GstPhoneBooksMatchScreenState::monthLabel() const {
  return month_.isEmpty() ? QStringLiteral("All months") : gst_recon::gstMonthLabel(month_);
}

void GstPhoneBooksMatchScreenState::setMonth(const QString& yyyymm) {
  month_ = yyyymm;
  rebuildList();
  Q_EMIT listChanged();
}

void GstPhoneBooksMatchScreenState::pickMonth() {
  BvpPhoneChoices choices{{QString(), QStringLiteral("All months")}};
  for (const QString& m : monthKeys()) choices.emplace_back(m, gst_recon::gstMonthLabel(m));
  QPointer<GstPhoneBooksMatchScreenState> self(this);
  launchAndLog([](QPointer<GstPhoneBooksMatchScreenState> self, BvpPhoneChoices choices) -> QCoro::Task<void> {
    const auto chosen = co_await showBvpPhoneChoice(self->dialogs(), self->month_, choices, QStringLiteral("Month"));
    if (chosen && self && self->isShown()) self->setMonth(*chosen);
  }(self, std::move(choices)), kBooksMatchLog);
}

QString GstPhoneBooksMatchScreenState::viewLabel() const {
  return statusFilter_ ? bvpPhoneStateWords(*statusFilter_) : QStringLiteral("All rows");
}

void GstPhoneBooksMatchScreenState::setStatusFilter(std::optional<GstReviewStatus> status) {
  statusFilter_ = status;
  rebuildList();
  Q_EMIT listChanged();
}

void GstPhoneBooksMatchScreenState::pickView() {
  BvpPhoneChoices choices{{QStringLiteral("all"), QStringLiteral("All rows")}};
  for (GstReviewStatus s : {GstReviewStatus::pending, GstReviewStatus::accepted, GstReviewStatus::rejected,
                            GstReviewStatus::chasing})
    choices.emplace_back(gstReviewStatusName(s), bvpPhoneStateWords(s));
  const QString current = statusFilter_ ? gstReviewStatusName(*statusFilter_) : QStringLiteral("all");
  QPointer<GstPhoneBooksMatchScreenState> self(this);
  launchAndLog([](QPointer<GstPhoneBooksMatchScreenState> self, BvpPhoneChoices choices, QString current) -> QCoro::Task<void> {
    const auto chosen = co_await showBvpPhoneChoice(self->dialogs(), current, choices, QStringLiteral("Show"));
    if (chosen && self && self->isShown()) self->setStatusFilter(gstReviewStatusFromText(*chosen));
  }(self, std::move(choices), current), kBooksMatchLog);
}

void GstPhoneBooksMatchScreenState::clearFilters() {
  query_.clear();
  month_.clear();
  statusFilter_.reset();
  rebuildList();
  Q_EMIT listChanged();
}

void GstPhoneBooksMatchScreenState::toggleRun(int run) {
  if (collapsed_.contains(run)) {
    collapsed_.remove(run);
  } else {
    collapsed_.insert(run);
    if (bvp_) {
      std::vector<int> keep;
      for (int i : selected_)
        if (gstListRun(bvp_->rows[size_t(i)]) != run) keep.push_back(i);
      selected_ = std::move(keep);
      Q_EMIT headerChanged();
    }
  }
  rebuildList();
  Q_EMIT listChanged();
}

bool GstPhoneBooksMatchScreenState::shown(const GstBvpRow& row) const {
  const size_t at = size_t(&row - bvp_->rows.data());
  if (statusFilter_ && statusAt(int(at)) != *statusFilter_) return false;
  if (!month_.isEmpty() && gst_recon::gstYyyymm(row.date).value_or(QString()) != month_) return false;
  if (!query_.isEmpty()) {
    const QString q = query_.toLower();
    if (haystacks_.size() != bvp_->rows.size()) haystacks_.assign(bvp_->rows.size(), QString());
    {
      QString& hay = haystacks_[at];
      // The six texts a search reads, each on its own line so a query never spans two.
      if (hay.isEmpty())
        hay = QStringList{row.supplier, row.gstin, row.invoiceNo, row.portalInvoiceNo, row.voucherNumber, row.narration}
                  .join(QLatin1Char('\n'))
                  .toLower() + QLatin1Char('\n');
      if (q.contains(QLatin1Char('\n')) || !hay.contains(q)) return false;
    }
  }
  return true;
}

void GstPhoneBooksMatchScreenState::rebuildList() {
  // As many entries as were made before stay made, so a selection or a fold far down keeps its place.
  const size_t madeBefore = size_t(itemModel_.rowCount());
  stretches_.clear();
  filtered_.clear();
  passing_ = nullptr;
  length_ = 0;
  visible_.reset();
  std::fill(std::begin(perRun_), std::end(perRun_), 0);
  emptyShown_ = false;
  emptyAction_.clear();
  empty_ = {};
  if (!bvp_ || !groupOpen_) {
    itemModel_.setRows({});
    return;
  }
  const auto& rows = bvp_->rows;
  const Order& order = sortedOf(bucket_);
  const bool filtered = !query_.isEmpty() || !month_.isEmpty() || statusFilter_.has_value();
  // Without a filter the group's order is the list, its runs found once per reply and revision; a filter
  // walks the group once.
  std::vector<std::pair<int, size_t>> filteredRuns;
  if (filtered) {
    for (int i : order.rows)
      if (shown(rows[size_t(i)])) {
        const int run = std::clamp(gstListRun(rows[size_t(i)]), 0, 2);
        filtered_.push_back(i);
        ++perRun_[run];
        if (filteredRuns.empty() || filteredRuns.back().first != run) filteredRuns.push_back({run, 0});
        filteredRuns.back().second = filtered_.size();
      }
    passing_ = &filtered_;
  } else {
    std::copy(std::begin(order.perRun), std::end(order.perRun), std::begin(perRun_));
    passing_ = &order.rows;
  }
  // A divider before a row whose run differs from the row before it (the first row: only when its run is
  // not 0); a folded run keeps its divider alone.
  size_t begin = 0;
  for (const auto& [run, end] : filtered ? filteredRuns : order.runs) {
    Stretch st;
    st.run = run;
    st.divider = begin > 0 || run != 0;
    st.begin = begin;
    st.end = collapsed_.contains(run) ? begin : end;
    length_ += (st.divider ? 1 : 0) + (st.end - st.begin);
    stretches_.push_back(st);
    begin = end;
  }
  if (passing_->empty()) {
    emptyShown_ = true;
    const size_t held = order.rows.size();
    if (filtered) {
      empty_.title = QStringLiteral("No row here matches the filter");
      empty_.body = QStringLiteral("This tab holds %1 %2.").arg(held).arg(held == 1 ? "row" : "rows");
      emptyAction_ = QStringLiteral("Clear the filter");
    } else {
      const auto e = gstEmptyBucket(rows, bucket_, fy_);
      empty_ = {e.alarming, e.body, e.title};
    }
  }
  selectedSet_ = QSet<int>(selected_.begin(), selected_.end());
  std::vector<GstPhoneListItem> items = itemsOf(0, std::min(length_, std::max(madeBefore, size_t(kFirstEntries))));
  // A filter that adds or drops rows replaces the list in one step: the diff would move rows one by one.
  const auto& held = itemModel_.rows();
  bool sameRows = held.size() == items.size();
  for (size_t i = 0; sameRows && i < items.size(); ++i) sameRows = held[i].key == items[i].key;
  if (!sameRows) itemModel_.takeRows();
  itemModel_.setRows(std::move(items));
}

GstPhoneListItem GstPhoneBooksMatchScreenState::dividerOf(int run) const {
  GstPhoneListItem d;
  d.key = QStringLiteral("run-%1").arg(run);
  d.divider = true;
  d.run = run;
  d.folded = collapsed_.contains(run);
  const int n = perRun_[run];
  d.dividerText = (run == 1 ? QString::fromUtf8("Not findings — listed with the reason on each row")
                            : QString::fromUtf8("Settled by a rule — kept with the sentence that settled it")) +
                  QStringLiteral(" · ") + QString::number(n) + (n == 1 ? QStringLiteral(" row") : QStringLiteral(" rows"));
  return d;
}

std::vector<GstPhoneListItem> GstPhoneBooksMatchScreenState::itemsOf(size_t from, size_t to) {
  std::vector<GstPhoneListItem> items;
  if (to <= from || !passing_) return items;
  items.reserve(to - from);
  size_t at = 0;  // index of the stretch's first entry
  for (const Stretch& st : stretches_) {
    const size_t span = (st.divider ? 1 : 0) + (st.end - st.begin);
    if (at + span <= from) {
      at += span;
      continue;
    }
    for (size_t k = 0; k < span && at + k < to; ++k) {
      if (at + k < from) continue;
      if (st.divider && k == 0) {
        items.push_back(dividerOf(st.run));
        continue;
      }
      const int row = (*passing_)[st.begin + k - (st.divider ? 1 : 0)];
      items.push_back(cardOf(row));
      items.back().selected = selectedSet_.contains(row);
    }
    at += span;
    if (at >= to) break;
  }
  return items;
}

bool GstPhoneBooksMatchScreenState::showMore() {
  const size_t made = size_t(itemModel_.rowCount());
  if (made >= length_) return false;
  itemModel_.appendRows(itemsOf(made, std::min(length_, made + size_t(kPageEntries))));
  return true;
}

bool GstPhoneBooksMatchScreenState::PagedItems::canFetchMore(const QModelIndex& parent) const {
  return !parent.isValid() && state && size_t(rowCount()) < state->length_;
}

void GstPhoneBooksMatchScreenState::PagedItems::fetchMore(const QModelIndex& parent) {
  if (!parent.isValid() && state) state->showMore();
}

const std::vector<int>& GstPhoneBooksMatchScreenState::visible() const {
  if (!visible_) {
    std::vector<int> out;
    if (passing_)
      for (const Stretch& st : stretches_) out.insert(out.end(), passing_->begin() + std::ptrdiff_t(st.begin), passing_->begin() + std::ptrdiff_t(st.end));
    visible_ = std::move(out);
  }
  return *visible_;
}

const GstPhoneBooksMatchScreenState::Order& GstPhoneBooksMatchScreenState::sortedOf(GstBucket bucket) {
  auto it = sorted_.find(int(bucket));
  if (it != sorted_.end()) return it->second;
  Order out;
  const auto& rows = bvp_->rows;
  for (const GstBvpRow* r : gstSortedForList(rows, bucket)) {
    const int run = std::clamp(gstListRun(*r), 0, 2);
    out.rows.push_back(int(r - rows.data()));
    ++out.perRun[run];
    if (out.runs.empty() || out.runs.back().first != run) out.runs.push_back({run, 0});
    out.runs.back().second = out.rows.size();
  }
  return sorted_.emplace(int(bucket), std::move(out)).first->second;
}

const GstPhoneListItem& GstPhoneBooksMatchScreenState::cardOf(int index) {
  if (const auto made = cards_.find(index); made != cards_.end()) return made->second;
  const GstBvpRow* r = &bvp_->rows[size_t(index)];
  GstPhoneListItem it;
  it.key = QStringLiteral("row-%1").arg(index);
  it.row = index;
  it.supplier = r->supplier.trimmed().isEmpty() ? r->gstin : r->supplier;
  QStringList sub;
  if (!r->gstin.isEmpty()) sub << r->gstin;
  if (!r->invoiceNo.isEmpty()) sub << r->invoiceNo;
  else if (!r->portalInvoiceNo.isEmpty()) sub << r->portalInvoiceNo;
  const QString date = gstPrettyDate(r->date.isEmpty() ? r->portalDate : r->date);
  if (!date.isEmpty()) sub << date;
  it.subline = sub.join(QString::fromUtf8("  ·  "));
  const auto prov = provisionalMonthOf(*r);
  if (prov)
    it.pills.push_back(QVariantMap{{QStringLiteral("label"), *prov + QStringLiteral(" not synced")},
                                   {QStringLiteral("tone"), int(BvpTone::neutral)},
                                   {QStringLiteral("purple"), true}});
  const auto chips = gstRowChips(*r);
  if (!chips.empty()) {
    it.pills.push_back(QVariantMap{{QStringLiteral("label"), chips.front().label},
                                   {QStringLiteral("tone"), int(bvpPhoneChipTone(chips.front().rank))},
                                   {QStringLiteral("purple"), false}});
    if (chips.size() > 1)
      it.pills.push_back(QVariantMap{{QStringLiteral("label"), QStringLiteral("+%1").arg(chips.size() - 1)},
                                     {QStringLiteral("tone"), int(BvpTone::neutral)},
                                     {QStringLiteral("purple"), false}});
  }
  it.narration = r->narration.trimmed();
  it.settled = gstSettledBecause(*r);
  const QString tilde = prov ? QStringLiteral("~") : QString();
  it.books = r->bucket() == GstBucket::missingInBooks ? QString::fromUtf8("—")
                                                      : tilde + QString::fromUtf8("₹ ") + gstIndianMoney(r->booksValue);
  it.portal = r->bucket() == GstBucket::missingInPortal ? QString::fromUtf8("—")
                                                        : tilde + QString::fromUtf8("₹ ") + gstIndianMoney(r->portalValue);
  const GstReviewStatus st = statusAt(index);
  it.stateWords = st == GstReviewStatus::pending ? QString() : bvpPhoneStateWords(st);
  it.stateTone = int(bvpPhoneStatusTone(st));
  return cards_.emplace(index, std::move(it)).first->second;
}

void GstPhoneBooksMatchScreenState::emptyTapped() {
  if (!emptyAction_.isEmpty()) clearFilters();
}

void GstPhoneBooksMatchScreenState::setSelected(std::vector<int> rows) {
  selected_ = std::move(rows);
  rebuildList();
  Q_EMIT headerChanged();
  Q_EMIT listChanged();
}

void GstPhoneBooksMatchScreenState::tapRow(int row) {
  if (selected_.empty()) {
    openRow(row);
    return;
  }
  std::vector<int> next = selected_;
  const auto it = std::find(next.begin(), next.end(), row);
  if (it != next.end()) next.erase(it);
  else next.push_back(row);
  setSelected(std::move(next));
}

void GstPhoneBooksMatchScreenState::longPressRow(int row) {
  if (std::find(selected_.begin(), selected_.end(), row) != selected_.end()) return;
  std::vector<int> next = selected_;
  next.push_back(row);
  setSelected(std::move(next));
}

void GstPhoneBooksMatchScreenState::selectAllShown() { setSelected(visible()); }

void GstPhoneBooksMatchScreenState::openRow(int row) {
  const std::vector<int>& shownRows = visible();
  const auto at = std::find(shownRows.begin(), shownRows.end(), row);
  QVariantList rows;
  for (int i : shownRows) rows.push_back(i);
  launchAndLog([](QPointer<GstPhoneBooksMatchScreenState> self, QVariantList rows, int start) -> QCoro::Task<void> {
    QVariantMap props;
    props.insert(QStringLiteral("review"), QVariant::fromValue<QObject*>(self.data()));
    props.insert(QStringLiteral("rows"), rows);
    props.insert(QStringLiteral("initial"), start);
    co_await self->openPage(ScreenIds::gstPhoneBooksMatchRow, std::move(props));
    if (self && self->isShown()) {
      self->rebuildList();
      Q_EMIT self->listChanged();
    }
  }(QPointer<GstPhoneBooksMatchScreenState>(this), rows, at == shownRows.end() ? 0 : int(at - shownRows.begin())), kBooksMatchLog);
}

// ---- decisions ----

GstReviewDecision GstPhoneBooksMatchScreenState::decisionOf(const GstPhoneFilingEntry& e) const {
  GstReviewDecision d;
  d.key = gstRowDecisionKey(e.row);
  d.status = e.status;
  d.reason = e.reason;
  d.bucket = bvpPhoneGroupName(gstListedBucket(e.row));
  d.docDate = e.row.date.isEmpty() ? e.row.portalDate : e.row.date;
  d.supplier = e.row.supplier.isEmpty() ? e.row.portalSupplier : e.row.supplier;
  d.booksValue = e.row.booksValue;
  d.portalValue = e.row.portalValue;
  return d;
}

void GstPhoneBooksMatchScreenState::setBusy(bool busy) {
  if (busy_ == busy) return;
  busy_ = busy;
  Q_EMIT busyChanged();
}

QCoro::Task<void> GstPhoneBooksMatchScreenState::waitIdle() {
  QPointer<GstPhoneBooksMatchScreenState> self(this);
  while (self && self->busy_) co_await qCoro(self.data(), &GstPhoneBooksMatchScreenState::busyChanged);
}

QCoro::Task<QString> GstPhoneBooksMatchScreenState::file(std::vector<GstPhoneFilingEntry> entries) {
  if (busy_ || entries.empty()) co_return QString();
  if (!in_.canReview) {
    lineMessage_ = kReadOnly;
    Q_EMIT listChanged();
    co_return kReadOnly;
  }
  QPointer<GstPhoneBooksMatchScreenState> self(this);
  const QString year = fy_;
  std::vector<GstPhoneFilingEntry> keyed;
  QStringList failures;
  for (auto& e : entries) {
    const auto key = gstRowDecisionKey(e.row);
    if (key.key) keyed.push_back(e);
    else failures << key.reason;
  }
  UndoRecord undo{{}, year};
  for (const auto& e : keyed) {
    const auto record = recordOf(e.row);
    undo.before.push_back({record ? record->reason : QString(), e.row, statusOf(e.row)});
  }
  const bool clearing = std::all_of(entries.begin(), entries.end(),
                                    [](const GstPhoneFilingEntry& e) { return e.status == GstReviewStatus::pending; });
  setBusy(true);
  int filed = 0;
  std::optional<GstReviewSnapshot> snapshot;
  QString broke;
  // Read before the first await: the page may be gone, its state with it, when one returns.
  GstWorkingPapers* const papers = in_.papers;
  const QString company = in_.companyGuid;
  try {
    if (!keyed.empty()) {
      std::vector<GstReviewDecision> decisions;
      for (const auto& e : keyed) decisions.push_back(decisionOf(e));
      const auto results = co_await papers->saveMany(company, std::move(decisions), year);
      for (const auto& r : results) {
        if (r.filed()) ++filed;
        else failures << r.reason;
      }
    }
    snapshot = co_await papers->load(company, year);
  } catch (...) {
    broke = QString::fromUtf8("The decision could not be confirmed — reopen the year to see what is on file. The error was: ") +
            failureOf(std::current_exception());
  }
  if (!self) co_return broke;
  if (!broke.isEmpty()) {
    setBusy(false);
    lineMessage_ = broke;
    Q_EMIT listChanged();
    co_return broke;
  }
  QString outcome;
  if (!failures.isEmpty())
    outcome = entries.size() == 1 ? failures.first()
                                  : QStringLiteral("%1 of %2 could not be filed. ").arg(failures.size()).arg(entries.size()) +
                                        failures.first();
  if (!isShown()) co_return outcome;
  if (fy_ == year) {
    decisions_ = std::move(snapshot);
    ++revision_;
    selected_.clear();
  }
  lineMessage_ = outcome;
  rebuildFigures();
  setBusy(false);
  Q_EMIT revisionChanged();
  Q_EMIT headerChanged();
  Q_EMIT listChanged();
  if (filed > 0) {
    undo_ = std::move(undo);
    const quint64 mine = ++undoToken_;
    QString text = clearing ? QStringLiteral("Remark cleared") : QStringLiteral("Remark saved");
    if (filed > 1) text += QStringLiteral(" on %1 bills").arg(filed);
    notice(text, QStringLiteral("Undo"), kUndoMs);
    QTimer::singleShot(kUndoMs, this, [this, mine] {
      if (mine == undoToken_) undo_.reset();
    });
  }
  co_return outcome;
}

void GstPhoneBooksMatchScreenState::pressUndo() {
  if (!undo_) return;
  UndoRecord record = std::move(*undo_);
  undo_.reset();
  ++undoToken_;
  MessageHelper::instance().hideCurrent();
  launchAndLog(undo(std::move(record)), kBooksMatchLog);
}

QCoro::Task<void> GstPhoneBooksMatchScreenState::undo(UndoRecord record) {
  QPointer<GstPhoneBooksMatchScreenState> self(this);
  // One write at a time per screen: an undo waits for a filing under way, and holds the buttons meanwhile.
  co_await waitIdle();
  if (!self) co_return;
  setBusy(true);
  QString message;
  std::optional<GstReviewSnapshot> snapshot;
  bool broke = false;
  // Read before the first await: the page may be gone, its state with it, when one returns.
  GstWorkingPapers* const papers = in_.papers;
  const QString company = in_.companyGuid;
  try {
    std::vector<GstReviewDecision> decisions;
    for (const auto& e : record.before) {
      if (!gstRowDecisionKey(e.row).key) continue;
      GstPhoneFilingEntry back{e.reason.trimmed().isEmpty() ? QStringLiteral("undone") : e.reason, e.row, e.status};
      decisions.push_back(decisionOf(back));
    }
    if (!decisions.empty()) {
      const int sent = int(decisions.size());
      const auto results = co_await papers->saveMany(company, std::move(decisions), record.fy);
      QStringList failures;
      for (const auto& r : results)
        if (!r.filed()) failures << r.reason;
      if (!failures.isEmpty())
        message = QStringLiteral("%1 of %2 could not be put back. ").arg(failures.size()).arg(sent) + failures.first();
    }
    snapshot = co_await papers->load(company, record.fy);
  } catch (...) {
    broke = true;
    message = QStringLiteral("The undo did not go through: ") + failureOf(std::current_exception());
  }
  if (!self) co_return;
  setBusy(false);
  if (!isShown()) co_return;
  if (!broke && fy_ == record.fy) {
    decisions_ = std::move(snapshot);
    ++revision_;
    rebuildFigures();
    Q_EMIT revisionChanged();
  }
  lineMessage_ = message;
  Q_EMIT headerChanged();
  Q_EMIT listChanged();
}

QCoro::Task<QString> GstPhoneBooksMatchScreenState::decide(std::vector<int> rows, std::optional<GstRemark> remark) {
  std::vector<GstPhoneFilingEntry> entries;
  if (!bvp_) co_return QString();
  for (int i : rows) {
    if (i < 0 || size_t(i) >= bvp_->rows.size()) continue;
    entries.push_back({remark ? remark->title : QString(), bvp_->rows[size_t(i)],
                       remark ? bvpPhoneStatusOfKind(remark->kind) : GstReviewStatus::pending});
  }
  co_return co_await file(std::move(entries));
}

QString GstPhoneBooksMatchScreenState::bulkText() const {
  return QString::number(selected_.size()) + (selected_.size() == 1 ? QStringLiteral(" bill") : QStringLiteral(" bills")) +
         QString::fromUtf8(" selected — one remark for each");
}

int GstPhoneBooksMatchScreenState::bulkSuggestions() const {
  if (!bvp_) return 0;
  int n = 0;
  for (int i : selected_) {
    const auto& r = bvp_->rows[size_t(i)];
    if (statusOf(r) == GstReviewStatus::pending && gstSuggestedRemark(r)) ++n;
  }
  return n;
}

bool GstPhoneBooksMatchScreenState::bulkCanClear() const {
  if (!bvp_) return false;
  for (int i : selected_)
    if (statusOf(bvp_->rows[size_t(i)]) != GstReviewStatus::pending) return true;
  return false;
}

void GstPhoneBooksMatchScreenState::bulkRemark() {
  if (busy_ || selected_.empty()) return;
  QPointer<GstPhoneBooksMatchScreenState> self(this);
  launchAndLog([](QPointer<GstPhoneBooksMatchScreenState> self) -> QCoro::Task<void> {
    const auto& list = bvpPhoneRemarks(self->bucket_);
    BvpPhoneChoices choices;
    for (size_t i = 0; i < list.reasons.size(); ++i) choices.emplace_back(QString::number(i), list.reasons[i].title);
    const auto chosen = co_await showBvpPhoneChoice(self->dialogs(), QString(), choices, list.question);
    if (!chosen || !self || !self->isShown()) co_return;
    const GstRemark remark = bvpPhoneRemarks(self->bucket_).reasons.at(size_t(chosen->toInt()));
    co_await self->decide(self->selected_, remark);
  }(self), kBooksMatchLog);
}

void GstPhoneBooksMatchScreenState::bulkSuggested() {
  if (busy_ || !bvp_) return;
  std::vector<GstPhoneFilingEntry> entries;
  for (int i : selected_) {
    const auto& r = bvp_->rows[size_t(i)];
    if (statusOf(r) != GstReviewStatus::pending) continue;
    if (const auto s = gstSuggestedRemark(r)) entries.push_back({s->title, r, bvpPhoneStatusOfKind(s->kind)});
  }
  launchAndLog([](QPointer<GstPhoneBooksMatchScreenState> self, std::vector<GstPhoneFilingEntry> e) -> QCoro::Task<void> {
    if (self) co_await self->file(std::move(e));
  }(QPointer<GstPhoneBooksMatchScreenState>(this), std::move(entries)), kBooksMatchLog);
}

void GstPhoneBooksMatchScreenState::bulkClear() {
  if (busy_) return;
  launchAndLog([](QPointer<GstPhoneBooksMatchScreenState> self) -> QCoro::Task<void> {
    if (self) co_await self->decide(self->selected_, std::nullopt);
  }(QPointer<GstPhoneBooksMatchScreenState>(this)), kBooksMatchLog);
}

QCoro::Task<QString> GstPhoneBooksMatchScreenState::answerCase(int index, GstReviewStatus status) {
  if (!bvp_ || index < 0 || size_t(index) >= bvp_->decisionCases.size()) co_return QString();
  if (!in_.canReview) co_return kReadOnly;
  const GstDecisionCase c = bvp_->decisionCases[size_t(index)];
  const auto key = c.reviewKey();
  if (!key.key)
    co_return QStringLiteral("This question has nothing stable to file an answer against, so it cannot be answered: ") +
        key.reason;
  QPointer<GstPhoneBooksMatchScreenState> self(this);
  const QString year = fy_;
  // Read before the first await: the page may be gone, its state with it, when one returns.
  GstWorkingPapers* const papers = in_.papers;
  const QString company = in_.companyGuid;
  try {
    const auto result = co_await papers->save(gstCaseKindText(c.kind), company, c.portal.date, year, key,
                                              c.candidates.empty() ? 0 : c.candidates.front().value,
                                              c.portal.filedValue, status, c.portal.supplier, QString());
    auto snapshot = co_await papers->load(company, year);
    if (self && self->isShown() && self->fy_ == year) {
      self->decisions_ = std::move(snapshot);
      ++self->revision_;
      self->rebuildFigures();
      Q_EMIT self->revisionChanged();
    }
    co_return result.filed() ? QString() : result.reason;
  } catch (...) {
  }
  co_return QStringLiteral("Your answer could not be saved. Please try again.");
}

QCoro::Task<std::vector<Json>> GstPhoneBooksMatchScreenState::historyOf(const GstBvpRow& row) {
  if (!in_.papers) co_return {};
  const auto key = gstRowDecisionKey(row);
  co_return co_await in_.papers->history(in_.companyGuid, fy_, key);
}
