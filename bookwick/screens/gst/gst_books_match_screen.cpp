/*
 * Holds the state behind a screen that sets a company's purchase books beside its GST portal
 * records, along with the texts, caveats and ledger set-up actions the screen shows. Outside work
 * goes through a services object whose unset parts are given defaults at construction, so callers
 * can replace the engine, cloud route, papers store or Tally sender. The state lives in one fields
 * struct, mostly changed through land(), which announces each edit with changed(). An open ledger
 * sheet listens to that signal and sends its answers and refreshes back through the screen.
 * Coroutines check a guarded pointer after waiting, because the screen may be gone when they
 * resume.
 */
#include "screens/gst/gst_books_match_screen.h"
#include "screens/gst/gst_books_match_parts.h"

#include "core/clock.h"
#include "core/errors.h"
#include "core/log.h"
#include "database/database_helper.h"
#include "gst_recon/gst_books_match_view.h"
#include "gst_recon/gst_portal_side.h"
#include "screens/gst/gst_hub_tiles.h"
#include "services/api/api_client.h"
#include "services/api/cloud_route.h"
#include "services/gst/gst_bvp_logic.h"
#include "services/gst/gst_ledger_snapshot_store.h"
#include "services/gst/gst_row_decision.h"
#include "services/gst/gst_working_papers.h"
#include "services/gst_engine/gst_engine_sentences.h"
#include "services/tally/tally_service.h"
#include "widgets/gst_ledger_setup_sheet.h"

#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>
#include <cmath>
#include <nlohmann/json.hpp>
#include <qcoro/qcorofuture.h>

using namespace gst_recon;

// The refusal replaces the whole comparison, since totals from a partial read would look like real
// figures. The limits are written into the sentence as plain text, so a change of cap has to be
// made here too.
GstBooksMatchCapError::GstBooksMatchCapError(const QString& fy)
    : RefusalError(QStringLiteral("FY ") + fy +
                   QStringLiteral(" holds more than this screen reads in one comparison (40,000 vouchers or 60,000 "
                                  "portal documents), so no figure is shown.")) {}

// An engine held by this object wins; without one, calls go to the shared instance. The other
// service methods reach the engine through here, so replacing it once redirects them too.
gst_engine::GstScraperService& GstBooksMatchServices::engine() const {
  return engine_ ? *engine_ : gst_engine::GstScraperService::instance();
}

QCoro::Task<GstRegister> GstBooksMatchServices::registerPage(QString companyId, qint64 pageSize, gst_engine::GstRegisterFilter filter) {
  return engine().registerPage(std::move(companyId), pageSize, std::move(filter));
}

QCoro::Task<std::vector<gst_engine::GstItcYear>> GstBooksMatchServices::itcPosition(QString companyId) {
  return engine().itcPosition(std::move(companyId));
}

QCoro::Task<std::optional<Json>> GstBooksMatchServices::selectedCompany() { return DatabaseHelper::instance().getSelectedCompanyByGuid(); }

// The client is a local of the coroutine, so it lives in the coroutine frame until the reply
// arrives. The request is taken by value for the same reason: the caller's string may be gone by
// then.
QCoro::Task<QString> gstTallySendOverNewClient(QString request) {
  TallyService tally;
  co_return co_await tally.getTallyData(std::move(request));
}

GstBooksMatchScreenState::GstBooksMatchScreenState(QObject* parent)
    : GstBooksMatchScreenState(std::make_shared<GstBooksMatchServices>(), parent) {}

// A null services pointer is replaced by a default object, so the body can read its members
// without a check. Each optional part then falls back on its own, which lets a caller supply just
// one of them.
GstBooksMatchScreenState::GstBooksMatchScreenState(GstBooksMatchServicesPtr services, QObject* parent)
    : ScreenState(parent), services_(services ? std::move(services) : std::make_shared<GstBooksMatchServices>()) {
  stages_ = services_->stages ? services_->stages : std::make_shared<const GstBooksMatchStages>();
  papers_ = services_->papers ? services_->papers : &gstWorkingPapers();
  cloud_ = orCloud(services_->cloud);
  tallySend_ = services_->tallySend ? services_->tallySend : GstTallySend(&gstTallySendOverNewClient);
}

GstBooksMatchScreenState::~GstBooksMatchScreenState() = default;

// Setting the same id again emits nothing, so listeners are not woken for no change. A new id is
// only stored and announced here; no load starts from this method.
void GstBooksMatchScreenState::setCompanyId(const QString& id) {
  if (id == companyId_) return;
  companyId_ = id;
  Q_EMIT changed();
}

void GstBooksMatchScreenState::update(const std::function<void(GstBooksMatchFields&)>& change) { land(change); }

// The change runs in full before the signal, so listeners see all fields of one edit together and
// get one signal for it. It is called synchronously and not kept, which is why callers may capture
// locals by reference.
void GstBooksMatchScreenState::land(const std::function<void(GstBooksMatchFields&)>& change) {
  change(f_);
  Q_EMIT changed();
}

QCoro::Task<Json> GstBooksMatchScreenState::call(QString name, Json params) const {
  co_return co_await cloud_->call(std::move(name), std::move(params));
}

// ---- small values ----

QString GstBooksMatchScreenState::nextFy(const QString& fy) {
  bool ok = false;
  const int start = fy.section(u'-', 0, 0).toInt(&ok);
  if (!ok) return {};
  return QString::number(start + 1) + u'-' + QStringLiteral("%1").arg((start + 2) % 100, 2, 10, QLatin1Char('0'));
}

// Both ends are inclusive ISO dates running from April to March: "2024-25" gives 2024-04-01 and
// 2025-03-31. The part after the dash is ignored.
std::pair<QString, QString> GstBooksMatchScreenState::range(const QString& fy) {
  bool ok = false;
  int start = fy.section(u'-', 0, 0).toInt(&ok);
  if (!ok) start = Clock::instance().nowUtc().toLocalTime().date().year();
  return {QString::number(start) + QStringLiteral("-04-01"), QString::number(start + 1) + QStringLiteral("-03-31")};
}

QString GstBooksMatchScreenState::human(const std::optional<QDate>& date) {
  // Fixed English names keep the text the same whatever the system locale. QDate counts months
  // from 1, hence the minus one at the lookup, and the validity check before it keeps the index
  // inside the table.
  static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  if (!date || !date->isValid()) return QStringLiteral("?");
  return QString::number(date->day()) + u' ' + QLatin1String(months[date->month() - 1]) + u' ' + QString::number(date->year());
}

// Turns a caught exception into one sentence for the user. The exception is rethrown twice: first
// to collect status and text, then to see whether its type means a connection failure. The checks
// run from most to least specific, and the first match wins, so an access refusal is reported as
// such even if other checks would also match.
QString GstBooksMatchScreenState::humanError(const std::exception_ptr& error) {
  std::optional<int> status;
  QString text;
  try {
    std::rethrow_exception(error);
  } catch (const ApiException& e) {
    status = e.statusCode();
    text = e.text();
  } catch (const std::exception& e) {
    text = ::errorText(e);
  } catch (...) {
  }
  bool connection = false;
  try {
    std::rethrow_exception(error);
  } catch (const TransportError&) {
    connection = true;
  } catch (const TimeoutError&) {
    connection = true;
  } catch (...) {
  }
  const QString lower = text.toLower();
  // The status is optional, and comparing an empty one with 403 is simply false. The text check
  // therefore still catches a refusal that arrived without a status code.
  if (status == 403 || lower.contains(QLatin1String("forbidden")))
    return QString::fromUtf8(
        "Your account does not have access to the selected Tally company.\n\nThis screen reads purchase vouchers from "
        "that company, so pick a company you have access to (Settings → Company) and try again.");
  if (status == 401 || lower.contains(QLatin1String("unauthor")))
    return QStringLiteral("Your session has expired. Sign in again and reopen this screen.");
  if (connection)
    return QStringLiteral("Could not reach the server that holds your Tally data. Check your internet connection and try again.");
  // The status has to be tested for presence here, because dereferencing an empty optional is
  // undefined.
  if ((status && *status >= 500) || lower.contains(QLatin1String("internal error")))
    return QString::fromUtf8(
        "Could not read this company's purchase vouchers.\n\nThe usual cause is that this company has not finished a "
        "Full Sync yet, so its vouchers are not in the cloud for this screen to read. Open Settings → Sync Controls → "
        "Full Sync, let it finish, then come back here.\n\nIf the sync has already completed, please contact support.");
  return gst_engine::gstUserMessage(error, QStringLiteral("load this comparison"));
}

// An empty text means there was no refusal and must stay empty, since callers use that as success.
// The fragments are matched against lower-cased text, so "Duplicate GUID" is caught by "guid" and
// swapped for the general sentence. Other refusals pass through trimmed.
QString GstBooksMatchScreenState::plainLedgerRefusal(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return {};
  const QString lower = t.toLower();
  for (const char* part : {"guid", "reservedname", "<", "records under", "reply is"})
    if (lower.contains(QLatin1String(part)))
      return QString::fromUtf8(
          "Some ledger details from Tally couldn’t be read, so nothing was changed. Please try again — if it keeps "
          "happening, contact support.");
  return t;
}

// Trimming and upper-casing keep stray spaces or letter case in the company record from looking
// like a different GSTIN when it is compared with the portal's.
QString GstBooksMatchScreenState::booksGstin() const { return books_match_parts::companyText(f_.company, "gsttin").trimmed().toUpper(); }

bool GstBooksMatchScreenState::wrongCompany() const { return gstBooksPortalMismatch(booksGstin(), f_.recipientGstins); }

// Needs both the flag and at least two recipient GSTINs, so the flag alone does not raise it.
bool GstBooksMatchScreenState::mixedPortal() const { return f_.mixedRecipients && f_.recipientGstins.size() > 1; }

QString GstBooksMatchScreenState::taxRuleLabel() const {
  if (f_.ledgerSetup && f_.ledgerSetup->gate == GstSetupGate::ready) return QStringLiteral("Tally's own ledger metadata");
  return QStringLiteral("ledger names");
}

// With no set-up loaded the result is a default-constructed value; otherwise the predicates are
// built afresh from the current set-up, so a refresh takes effect on the next call.
GstTaxSqlPredicates GstBooksMatchScreenState::taxPredicates() const {
  if (!f_.ledgerSetup) return {};
  return gstBuildTaxPredicates(*f_.ledgerSetup);
}

// Each part starts with a newline, so the result can be appended straight to another text and adds
// nothing when there is no gap.
QString GstBooksMatchScreenState::portalGapNote() const {
  QString out;
  if (!f_.unparsedSections.empty()) {
    qint64 records = 0;
    // The set names a section once however many entries it has, while the record counts are all
    // added. Sorting follows because a QSet has no stable order and the note would otherwise vary
    // between runs.
    QSet<QString> names;
    for (const auto& s : f_.unparsedSections) {
      records += s.records();
      names.insert(s.section());
    }
    QStringList sorted(names.begin(), names.end());
    sorted.sort();
    out += u'\n' + QString::number(records) + QStringLiteral(" portal records not read (") +
           sorted.join(QStringLiteral(", ")) + u')';
  }
  if (f_.ownersUncertain) out += QStringLiteral("\nthis folder holds more than one GSTIN");
  return out;
}

QString GstBooksMatchScreenState::unreadableFilesLine() const {
  // The count and the name list are separate fields, so the larger one is used and a file known by
  // only one of them is still reported.
  const qint64 n = std::max<qint64>(f_.unreadableFiles, f_.unreadableFileList.size());
  if (n <= 0) return {};
  QString out = gst_screens::gstUnreadableFilesLabel(n) + QStringLiteral(" could not be read");
  if (!f_.unreadableFileList.isEmpty()) {
    // At most three names are shown. With five in the list, the text names three and ends with
    // "and 2 more".
    out += QStringLiteral(" (") + f_.unreadableFileList.mid(0, 3).join(QStringLiteral(", "));
    if (f_.unreadableFileList.size() > 3) out += QStringLiteral(" and ") + QString::number(f_.unreadableFileList.size() - 3) + QStringLiteral(" more");
    out += u')';
  }
  return out + (n == 1 ? QStringLiteral(": every document in it is missing from the portal side, so a bill of that month "
                                        "may show as not filed. Download that month again.")
                        : QStringLiteral(": every document in them is missing from the portal side, so a bill of those "
                                         "months may show as not filed. Download those months again."));
}

QString GstBooksMatchScreenState::unsyncedCaveat() const {
  qint64 missing = 0;
  // The comparison yields a bool, which adds 1 for each row published as missing in the books and
  // 0 for the rest.
  for (const auto& r : f_.rows) missing += r.published() == GstBucket::missingInBooks;
  return gstUnsyncedCaveat(missing, f_.staleNotInBooks, f_.unsyncedMonths);
}

// Until the review is loaded, each row reads as pending. Afterwards the status is looked up by the
// row's decision key, not by its position in the list.
GstReviewStatus GstBooksMatchScreenState::rowStatus(const GstBvpRow& row) const {
  if (!f_.review) return GstReviewStatus::pending;
  return f_.review->statusOf(gstRowDecisionKey(row));
}

// ---- the ledger set-up ----

QString GstBooksMatchScreenState::ledgerButtonLabel() const {
  if (f_.ledgerRefreshing) return QString::fromUtf8("Reading ledgers from Tally…");
  if (!f_.ledgerSetup) return QStringLiteral("Set up GST ledgers");
  const size_t n = f_.ledgerSetup->questions.size();
  if (n == 0) return QStringLiteral("GST ledgers");
  if (n == 1) return QStringLiteral("1 GST ledger needs you");
  return QString::number(n) + QStringLiteral(" GST ledgers need you");
}

bool GstBooksMatchScreenState::ledgerButtonWarns() const {
  return f_.ledgerSetup && f_.ledgerSetup->gate == GstSetupGate::blocked;
}

// The sheet's answers and read again go through the screen while it is there.
class GstBooksMatchScreenState::BooksMatchLedgerActions final : public GstLedgerSetupActions {
 public:
  explicit BooksMatchLedgerActions(GstBooksMatchScreenState* screen) : screen_(screen) {}
  QCoro::Task<QString> decide(GstLedgerDecisionInput input) override {
    const QPointer<GstBooksMatchScreenState> self = screen_;
    if (!self) co_return QString();
    co_return co_await self->decideLedger(std::move(input));
  }
  bool canRefresh() const override { return true; }
  QCoro::Task<QString> refresh() override {
    const QPointer<GstBooksMatchScreenState> self = screen_;
    if (!self) co_return QString();
    co_await self->refreshLedgerMetadata();
    // The screen is checked again because it may have been destroyed during the wait. The refresh
    // itself returns nothing, so its outcome is read from the message field it left behind.
    co_return self ? plainLedgerRefusal(self->f_.ledgerRefreshMessage) : QString();
  }

 private:
  QPointer<GstBooksMatchScreenState> screen_;
};

// Returns null when there is no set-up or no company guid, and the sheet already open when there
// is one, so two sheets never compete. The screen is the sheet's parent, and ledgerSheetClosed()
// must run before a new one can be made.
GstLedgerSetupSheetState* GstBooksMatchScreenState::showLedgerSetup() {
  const QString guid = books_match_parts::companyText(f_.company, "company_guid").trimmed();
  if (!f_.ledgerSetup || guid.isEmpty()) return nullptr;
  if (sheet_) return sheet_;
  sheet_ = new GstLedgerSetupSheetState(*f_.ledgerSetup, std::make_shared<BooksMatchLedgerActions>(this), this);
  sheet_->setShown(true);
  // The sheet shows the set-up the screen holds now, or the one it opened with when that is gone.
  connect(this, &GstBooksMatchScreenState::changed, sheet_, [this] {
    if (sheet_ && f_.ledgerSetup) sheet_->setSetup(*f_.ledgerSetup);
  });
  return sheet_;
}

QCoro::Task<QString> GstBooksMatchScreenState::decideLedger(GstLedgerDecisionInput input) {
  QPointer<GstBooksMatchScreenState> self(this);
  // The guid is copied before the first wait, so the save and the reload use the same company even
  // if the selection changes meanwhile.
  const QString guid = books_match_parts::companyText(f_.company, "company_guid").trimmed();
  try {
    std::vector<GstLedgerDecisionInput> inputs;
    inputs.push_back(std::move(input));
    const auto outcomes = co_await papers_->ledgerDecisions().saveUser(guid, std::move(inputs));
    if (!self) co_return QString();
    // One answer was sent, so the first outcome is the one that belongs to it. A refusal returns
    // before the reload, leaving the set-up on screen as it was.
    if (!outcomes.empty() && !outcomes.front().reason.isEmpty()) co_return plainLedgerRefusal(outcomes.front().reason);
    co_await loadLedgerSetup(guid);
    if (self && isShown()) Q_EMIT changed();
    co_return QString();
  } catch (...) {
    co_return QStringLiteral("That answer could not be saved. Nothing was changed. Please try again.");
  }
}

QCoro::Task<void> GstBooksMatchScreenState::refreshLedgerMetadata() {
  // The flag is raised below before the first wait, so a second press during a read returns here
  // and Tally is not asked twice.
  if (f_.ledgerRefreshing) co_return;
  const QString guid = books_match_parts::companyText(f_.company, "company_guid");
  const QString name = books_match_parts::companyText(f_.company, "company_name");
  if (guid.isEmpty()) {
    land([](GstBooksMatchFields& f) {
      f.ledgerRefreshMessage = QString::fromUtf8("Select a Tally company first — its ledgers are what this reads.");
    });
    co_return;
  }
  land([](GstBooksMatchFields& f) {
    f.ledgerRefreshing = true;
    f.ledgerRefreshMessage.clear();
  });
  QPointer<GstBooksMatchScreenState> self(this);
  try {
    GstRefreshReport report = co_await gstRefreshLedgerMetadata(guid, name, *papers_, tallySend_);
    if (!self || !isShown()) co_return;
    land([&](GstBooksMatchFields& f) {
      f.ledgerRefreshing = false;
      f.ledgerRefreshMessage = report.refusal;
      // The set-up is replaced only when there was no refusal; otherwise the earlier one stays in
      // use beside the message. The signal sent after this edit also passes the new set-up to an
      // open sheet.
      if (report.refusal.isEmpty()) f.ledgerSetup = std::move(report.setup);
    });
  } catch (...) {
    if (self && isShown())
      land([](GstBooksMatchFields& f) {
        f.ledgerRefreshing = false;
        f.ledgerRefreshMessage = QStringLiteral(
            "Tally could not be read. Make sure Tally is open with this company loaded, then try again. Nothing was "
            "changed.");
      });
  }
}

// Clearing the pointer at once lets the next showLedgerSetup() build a new sheet, while
// deleteLater() leaves the old one alive until control returns to the event loop, as it may still
// be running the code that led here.
void GstBooksMatchScreenState::ledgerSheetClosed() {
  if (sheet_) {
    sheet_->deleteLater();
    sheet_.clear();
  }
  if (!isShown()) return;
  // Start-up is run again only if an error is showing and the set-up no longer blocks. Closing the
  // sheet over a working comparison therefore does not reload it, and the error is cleared first
  // so it does not stay up during the new attempt.
  if (f_.ledgerSetup && f_.ledgerSetup->gate != GstSetupGate::blocked && !f_.error.isEmpty()) {
    land([](GstBooksMatchFields& f) { f.error.clear(); });
    launchAndLog(boot(), QStringLiteral("[gst-recon] "));
  }
}

// ---- reads ----

// ---- start-up, ITC, run ----

