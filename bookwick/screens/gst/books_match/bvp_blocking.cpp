// The frame's decisions: which body shows, the app bar's actions and the blocking cards that stand in for
// figures the screen will not show.
#include "gst_recon/gst_books_rules.h"
#include "screens/gst/gst_books_match_screen.h"

#include "core/async.h"
#include "screens/gst/widgets/gst_ledger_setup_sheet.h"
#include "kits/base/dialog_host.h"

#include <QPointer>

using namespace gst_recon;

namespace {

// The literals contain characters outside ASCII, such as the em dash, so they are decoded as
// UTF-8.
QString bvpBlockingS(const char* text) { return QString::fromUtf8(text); }

// No company, a company that is not an object, a missing key and a null value all come back as an
// empty string, so callers need a single isEmpty() test.
QString companyField(const std::optional<Json>& company, const char* key) {
  if (!company || !company->is_object()) return {};
  const auto it = company->find(key);
  if (it == company->end() || it->is_null()) return {};
  return json::textForm(*it);
}

const QString kExportFootnote = bvpBlockingS(
    "The export refuses too. A spreadsheet outlives the screen that made it, so it is never allowed to carry a figure "
    "the screen would not show.");

GstBvpFact unaffected() { return {bvpBlockingS("What is unaffected"), bvpBlockingS("your decisions and notes are untouched")}; }

// A date that is absent or cannot be parsed becomes nullopt, which noBooksView treats as an open
// end of the books.
std::optional<QDate> bookDay(const std::optional<Json>& company, const char* key) {
  const QString text = companyField(company, key).trimmed();
  if (text.isEmpty()) return std::nullopt;
  const auto at = gstBooksDate(Json(json::toStd(text)));
  if (!at) return std::nullopt;
  return at->date();
}

}  // namespace

// Holds when the load itself succeeded but what it read cannot support a comparison: the voucher
// read fell back, no purchases were found, or the portal has no documents. A failed load is
// excluded because it has its own card.
bool GstBooksMatchScreenState::bvpRefused() const {
  return !f_.loading && f_.error.isEmpty() &&
         (f_.booksFallback || !f_.booksNoPurchaseWhy.isEmpty() || !f_.portalNoDocumentsWhy.isEmpty());
}

// The order of the tests is the order of precedence. A company mismatch is reported before empty
// books, and empty books before a refused read, so a fallback read that returned 0 vouchers shows
// the "no books" card and not the refusal. Summary and list are reached only when nothing blocks.
GstBvpScreenBody GstBooksMatchScreenState::screenBody() const {
  if (f_.loading) return GstBvpScreenBody::loading;
  if (!f_.error.isEmpty()) return GstBvpScreenBody::error;
  if (wrongCompany() || mixedPortal()) return GstBvpScreenBody::wrongCompany;
  if (f_.booksCount == 0) return GstBvpScreenBody::noBooks;
  if (bvpRefused()) return GstBvpScreenBody::engineRefused;
  return f_.summaryOpen ? GstBvpScreenBody::summary : GstBvpScreenBody::list;
}

// Loading, summary and list are not blocking bodies and give no card. The choice is left to
// screenBody, so the card cannot disagree with the body on show.
std::optional<GstBvpBlockingView> GstBooksMatchScreenState::blockingView() const {
  switch (screenBody()) {
    case GstBvpScreenBody::error: return errorView();
    case GstBvpScreenBody::wrongCompany: return wrongCompanyView();
    case GstBvpScreenBody::noBooks: return noBooksView();
    case GstBvpScreenBody::engineRefused: return engineRefusedView();
    default: return std::nullopt;
  }
}

// Built afresh from the fields. While a load runs the counts, ledger label and messages are left
// out because they would describe the previous data, but the year picker stays visible and is
// merely disabled.
GstBvpAppBarView GstBooksMatchScreenState::appBar() const {
  GstBvpAppBarView v;
  const bool idle = !f_.loading;
  if (idle && !f_.dataQuality.empty()) {
    const auto n = f_.dataQuality.size();
    v.dataIssues = n == 1 ? bvpBlockingS("1 data issue") : QString::number(n) + bvpBlockingS(" data issues");
  }
  if (idle && f_.company) {
    v.ledgerLabel = ledgerButtonLabel();
    // Open questions in the ledger setup turn the button into a warning. A setup that has not been
    // read yet does not count as unsettled.
    const bool unsettled = f_.ledgerSetup && !f_.ledgerSetup->questions.empty();
    v.ledgerWarns = unsettled;
    if (f_.ledgerRefreshing) {
      v.ledgerIcon = bvpBlockingS("hourglass");
    } else {
      // The action is assigned only on this branch, so during a ledger refresh the button shows an
      // hourglass and is not given the `ledgers` action.
      v.ledgerIcon = unsettled ? bvpBlockingS("warning") : bvpBlockingS("wallet");
      v.ledgerAction = GstBvpAction::ledgers;
    }
  }
  if (idle) v.ledgerMessage = plainLedgerRefusal(f_.ledgerRefreshMessage);
  const int pending = idle ? pendingDecisions() : 0;
  if (pending > 0) v.decisions = pending == 1 ? bvpBlockingS("1 decision needed") : QString::number(pending) + bvpBlockingS(" decisions needed");
  v.yearsShown = !f_.years.isEmpty();
  v.yearsEnabled = idle;
  v.exporting = f_.exporting;
  v.exportEnabled = idle && !f_.exporting && f_.error.isEmpty();
  v.recheckEnabled = idle;
  return v;
}

// Carries out what a card button or an app bar item asks for. The coroutines are launched and
// their errors logged, so this returns before they finish. `year` is read only for `switchYear`.
// With no default branch, a compiler that checks enum switches can point out a newly added action.
void GstBooksMatchScreenState::act(GstBvpAction action, const QString& year) {
  switch (action) {
    case GstBvpAction::none: return;
    case GstBvpAction::boot: launchAndLog(boot(), bvpBlockingS("[gst-recon] ")); return;
    case GstBvpAction::match: launchAndLog(match(), bvpBlockingS("[gst-recon] ")); return;
    case GstBvpAction::switchYear: switchYear(year); return;
    case GstBvpAction::backToGst: Q_EMIT leaveRequested(); return;
    case GstBvpAction::missingInPortal: select(GstBucket::missingInPortal); return;
    case GstBvpAction::amountDiffers: select(GstBucket::amountDiffers); return;
    case GstBvpAction::missingInBooks: select(GstBucket::missingInBooks); return;
    case GstBvpAction::matched: select(GstBucket::matched); return;
    case GstBvpAction::decisions: launchAndLog(showDecisions(), bvpBlockingS("[gst-recon] ")); return;
    case GstBvpAction::ledgers: launchAndLog(openLedgerSheet(), bvpBlockingS("[gst-recon] ")); return;
    case GstBvpAction::dataQuality: launchAndLog(showDataQuality(), bvpBlockingS("[gst-recon] ")); return;
  }
}

QCoro::Task<void> GstBooksMatchScreenState::openLedgerSheet() {
  // Without ledger metadata there is nothing to put on the sheet, so this press only fetches it
  // and the sheet is not opened.
  if (!f_.ledgerSetup) {
    co_await refreshLedgerMetadata();
    co_return;
  }
  GstLedgerSetupSheetState* sheet = showLedgerSetup();
  DialogHost* host = dialogs();
  if (!sheet || !host) co_return;
  // The screen can be destroyed while the dialog is open, so after the await it is reached only
  // through this pointer.
  QPointer<GstBooksMatchScreenState> self(this);
  ModalRequest request;
  request.view = QUrl(bvpBlockingS("qrc:/Velmora/Gst/books_match/BvpLedgerSheetDialog.qml"));
  // The cast makes the variant hold a plain QObject pointer, the form in which QML takes an object
  // property.
  request.properties = {{bvpBlockingS("sheetState"), QVariant::fromValue(static_cast<QObject*>(sheet))}};
  co_await host->open(std::move(request));
  if (self) self->ledgerSheetClosed();
}

GstBvpBlockingView GstBooksMatchScreenState::errorView() const {
  GstBvpBlockingView v;
  v.objectName = bvpBlockingS("bvp-error");
  v.body = f_.error;
  v.icon = bvpBlockingS("error");
  // The kind of error is recognised by this phrase in its text. If the message is reworded where
  // it is produced, a failed consistency check would drop from the red "figures withheld" card to
  // the amber "could not run" one.
  const bool consistency = f_.error.contains(bvpBlockingS("consistency check failed"));
  if (consistency) {
    v.tone = GstBvpTone::danger;
    v.chip = bvpBlockingS("figures withheld");
    v.headline = bvpBlockingS("The engine's own arithmetic did not balance, so no figures are shown");
    v.facts.push_back({bvpBlockingS("Check"), bvpBlockingS("every row ends in exactly one bucket")});
    v.footnote = kExportFootnote;
  } else {
    v.tone = GstBvpTone::warning;
    v.icon = bvpBlockingS("warning");
    v.chip = bvpBlockingS("could not run");
    v.headline = bvpBlockingS("The comparison could not run");
  }
  v.facts.push_back({bvpBlockingS("Company"), companyId_});
  v.facts.push_back({bvpBlockingS("Year"), bvpBlockingS("FY ") + f_.fy});
  v.facts.push_back(unaffected());
  // This button goes through `boot`, while the refused card's button goes through `match`.
  v.actions.push_back({bvpBlockingS("bvp-try-again"), bvpBlockingS("Try again"), true, GstBvpAction::boot});
  return v;
}

GstBvpBlockingView GstBooksMatchScreenState::engineRefusedView() const {
  GstBvpBlockingView v;
  v.objectName = bvpBlockingS("bvp-engine-refused");
  v.tone = GstBvpTone::danger;
  v.icon = bvpBlockingS("error");
  v.chip = bvpBlockingS("figures withheld");
  // When several reasons hold at once only the first is told: no purchases, then the fallback
  // read, then the missing portal documents. The last branch tests nothing itself and relies on
  // bvpRefused() having found one of the three.
  if (!f_.booksNoPurchaseWhy.isEmpty()) {
    v.headline = bvpBlockingS("NO PURCHASES WERE READ — every figure here is wrong. Sync this company's Voucher Types, then reload.");
    v.body = v.headlineTip = f_.booksNoPurchaseWhy;
  } else if (f_.booksFallback) {
    v.headline = bvpBlockingS("INCOMPLETE READ — journals and payments are missing.\nThese numbers are not reliable. Reload.");
    v.body = bvpBlockingS("The full voucher read failed and this fell back to the purchases list. Journals and payments are "
               "missing, so bills recorded that way read as \"not in your books\", and amounts are taken from the "
               "party ledger rather than the whole voucher.");
    // The fallback card explains the consequences in its body and keeps the underlying cause for
    // the tip; the other two use the same text for both.
    v.headlineTip = f_.booksFallbackWhy;
  } else {
    v.headline = bvpBlockingS("NO PORTAL DOCUMENTS FOR FY ") + f_.fy +
                 bvpBlockingS(" — every bill would read as one your supplier never filed. Download these months, or pick a year "
                   "you have.");
    v.body = v.headlineTip = f_.portalNoDocumentsWhy;
  }
  v.facts.push_back({bvpBlockingS("Books read"), QString::number(f_.booksCount) + bvpBlockingS(" vouchers")});
  v.facts.push_back({bvpBlockingS("Portal read"), QString::number(f_.portalCount) + bvpBlockingS(" invoices for FY ") + f_.fy});
  v.facts.push_back(unaffected());
  v.actions.push_back({bvpBlockingS("bvp-run-again"), bvpBlockingS("Run the comparison again"), true, GstBvpAction::match});
  v.footnote = kExportFootnote;
  return v;
}

GstBvpBlockingView GstBooksMatchScreenState::noBooksView() const {
  const auto [first, last] = range(f_.fy);
  const QDate from = QDate::fromString(first, Qt::ISODate), to = QDate::fromString(last, Qt::ISODate);
  const auto startsAt = bookDay(f_.company, "starting_from"), endsAt = bookDay(f_.company, "ending_at");
  // Only a year lying wholly beyond the books counts as outside. Books ending on 2024-03-31 put a
  // year starting 2024-04-01 outside, while books ending on 2024-04-01 still touch it. An unknown
  // end rules nothing out.
  const bool outside = (endsAt && from > *endsAt) || (startsAt && to < *startsAt);
  QString suggested = f_.fy;
  if (!f_.years.isEmpty()) {
    // Only the ends that are filled go into the period, so defaultMatchYear does not receive blank
    // dates. With no years to choose from, the suggestion stays at the year on show.
    Json period = Json::object();
    for (const char* key : {"starting_from", "ending_at"}) {
      const QString text = companyField(f_.company, key).trimmed();
      if (!text.isEmpty()) period[key] = json::toStd(text);
    }
    suggested = defaultMatchYear(f_.years, period);
  }
  GstBvpBlockingView v;
  v.objectName = bvpBlockingS("bvp-no-books");
  v.tone = GstBvpTone::warning;
  v.chip = bvpBlockingS("nothing to compare");
  v.suggestedYear = suggested;
  if (outside) {
    v.icon = bvpBlockingS("event-busy");
    v.headline = bvpBlockingS("FY ") + f_.fy + bvpBlockingS(" is outside this company's books");
    v.body = bvpBlockingS("The portal holds documents for a year this company's books do not reach, so there is nothing on the "
               "Tally side to match them against. Pick a year inside the range below.");
  } else {
    v.icon = bvpBlockingS("inbox");
    v.headline = bvpBlockingS("No Tally purchases in FY ") + f_.fy;
    v.body = bvpBlockingS("This company has no purchase vouchers in that period, so every portal invoice would land in \"In 2A "
               "not in books\" and tell you nothing. Pick another year, or check that its data has been synced.");
  }
  const QString name = companyField(f_.company, "company_name").trimmed();
  v.facts.push_back({bvpBlockingS("Tally company"), name.isEmpty() ? bvpBlockingS("not selected") : name});
  v.facts.push_back({bvpBlockingS("Looked for vouchers"), human(from) + bvpBlockingS(" to ") + human(to)});
  if (startsAt || endsAt) v.facts.push_back({bvpBlockingS("Its books cover"), human(startsAt) + bvpBlockingS(" to ") + human(endsAt)});
  v.facts.push_back({bvpBlockingS("Portal has"), QString::number(f_.portalCount) + bvpBlockingS(" invoices for FY ") + f_.fy});
  // The button names the year but does not carry it; `suggestedYear` in the view holds the value
  // that switchYear needs. When the suggestion equals the year on show, checking again is the only
  // button offered.
  if (suggested != f_.fy) {
    v.actions.push_back({bvpBlockingS("bvp-show-fy"), bvpBlockingS("Show FY ") + suggested, true, GstBvpAction::switchYear});
    v.actions.push_back({bvpBlockingS("bvp-check-again"), bvpBlockingS("Check again"), false, GstBvpAction::match});
  } else {
    v.actions.push_back({bvpBlockingS("bvp-check-again"), bvpBlockingS("Check again"), true, GstBvpAction::match});
  }
  v.footnote = bvpBlockingS("The comparison runs by itself once the first vouchers for the year arrive.");
  return v;
}

GstBvpBlockingView GstBooksMatchScreenState::wrongCompanyView() const {
  // Two situations share this card. The "two registrations" wording is used only when the folder
  // is mixed, more than one GSTIN was found and the books' own GSTIN does not conflict with them.
  // If it does conflict, the "different taxpayers" wording wins even for a mixed folder.
  const bool registrations =
      f_.mixedRecipients && f_.recipientGstins.size() > 1 && !gstBooksPortalMismatch(booksGstin(), f_.recipientGstins);
  GstBvpBlockingView v;
  v.objectName = bvpBlockingS("bvp-wrong-company");
  v.tone = GstBvpTone::danger;
  v.icon = bvpBlockingS("error");
  v.chip = bvpBlockingS("comparison refused");
  if (registrations) {
    v.headline = bvpBlockingS("This portal folder holds two registrations");
    v.body = bvpBlockingS("The portal data on file belongs to more than one GSTIN. Every document of the other registration would "
               "land in \"In 2A not in books\" and read as a bill you never recorded, so the screen shows nothing "
               "instead.");
  } else {
    v.headline = bvpBlockingS("These are two different taxpayers");
    v.body = bvpBlockingS("The books you opened and the portal data on file belong to different taxpayers. Comparing them would "
               "report every bill as one no supplier had filed, so the screen shows nothing instead.");
  }
  const QString name = companyField(f_.company, "company_name").trimmed();
  const QString gstin = booksGstin();
  v.facts.push_back({bvpBlockingS("Books read from"), name.isEmpty() ? bvpBlockingS("the selected Tally company") : name});
  v.facts.push_back({bvpBlockingS("Its GSTIN"), gstin.isEmpty() ? bvpBlockingS("not stated") : gstin});
  v.facts.push_back({bvpBlockingS("Portal data for"), companyId_});
  v.facts.push_back({f_.recipientGstins.size() == 1 ? bvpBlockingS("Its GSTIN") : bvpBlockingS("Its GSTINs"), f_.recipientGstins.join(bvpBlockingS(", "))});
  v.facts.push_back({bvpBlockingS("Period"), bvpBlockingS("FY ") + f_.fy});
  v.actions.push_back({bvpBlockingS("bvp-check-again"), bvpBlockingS("Check again"), true, GstBvpAction::boot});
  v.actions.push_back({bvpBlockingS("bvp-back-to-gst"), bvpBlockingS("Back to GST"), false, GstBvpAction::backToGst});
  v.footnote = bvpBlockingS("Nothing was compared and nothing was counted. No figure on this screen has been computed from mixed data.");
  return v;
}
