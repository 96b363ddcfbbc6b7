// The top of the screen: which books against which portal data, for which year, and what limits this run.
#include "gst_recon/gst_note_reconciliation.h"
#include "screens/gst/gst_books_match_screen.h"

#include <QRegularExpression>
#include <QSet>

using namespace gst_recon;

namespace {

// The literals hold characters beyond ASCII, such as the dash in the months text, so they are
// decoded as UTF-8.
QString bvpHeaderS(const char* text) { return QString::fromUtf8(text); }

// Gives a finding its short header wording; a signal without one here falls back to the finding's
// own headline.
QString qualificationText(const GstBooksFinding& finding) {
  switch (finding.signal) {
    case GstBooksSignal::noPurchaseVoucherType: return bvpHeaderS("NO VOUCHER TYPE HERE DESCENDS FROM TALLY'S PURCHASE TYPE.");
    case GstBooksSignal::unrecognisedBillBearingType:
      return bvpHeaderS("A VOUCHER TYPE THIS SCREEN DOES NOT READ IS CARRYING SUPPLIER BILLS.");
    case GstBooksSignal::thinAgainstPortal: return bvpHeaderS("Your books hold far fewer bills than the portal for this year.");
    case GstBooksSignal::thinPortalAgainstBooks:
      return bvpHeaderS("The portal holds far fewer documents than your books for this year — some months may not be filed or "
               "downloaded yet.");
    case GstBooksSignal::classifiedByNameOnly: return bvpHeaderS("Voucher types read by name, not by Tally’s reserved name.");
    case GstBooksSignal::booksEmpty:
    case GstBooksSignal::noPurchaseVouchers:
    case GstBooksSignal::portalEmpty: break;
  }
  return finding.headline;
}

}  // namespace

// The closing year is the first year plus one, not the two digits after the hyphen, so "1999-00"
// gives "Apr 1999 – Mar 2000". A text of any other shape gives an empty string.
QString GstBooksMatchScreenState::fyMonths(const QString& fy) {
  static const QRegularExpression whole(bvpHeaderS("^(\\d{4})-(\\d{2})$"));
  const auto m = whole.match(fy);
  if (!m.hasMatch()) return {};
  const int first = m.captured(1).toInt();
  return bvpHeaderS("Apr ") + QString::number(first) + bvpHeaderS(" – Mar ") + QString::number(first + 1);
}

// Empty means no verdict: either side lacks a readable PAN. Two or more distinct portal PANs read
// as different even when one of them is the books' own.
QString GstBooksMatchScreenState::panReading(const QString& booksGstin, const QStringList& recipientGstins) {
  const QString pan = gstPanOf(booksGstin);
  if (pan.isEmpty() || recipientGstins.isEmpty()) return {};
  // A set, so several GSTINs that share one PAN count once.
  QSet<QString> pans;
  for (const QString& g : recipientGstins) {
    const QString p = gstPanOf(g);
    // A GSTIN that yields no PAN is left out rather than counted as a mismatch.
    if (!p.isEmpty()) pans.insert(p);
  }
  if (pans.isEmpty()) return {};
  return pans.size() == 1 && *pans.begin() == pan ? bvpHeaderS("same PAN") : bvpHeaderS("different PAN");
}

std::vector<GstBvpSourceGroup> GstBooksMatchScreenState::identityStrip() const {
  QString name;
  // The company row may be absent or not a JSON object; then, as with a null or blank name, the
  // strip says that no company is selected.
  if (f_.company && f_.company->is_object()) {
    const auto it = f_.company->find("company_name");
    if (it != f_.company->end() && !it->is_null()) name = json::textForm(*it).trimmed();
  }
  std::vector<GstBvpSourceGroup> out;
  out.push_back({bvpHeaderS("BOOKS"), name.isEmpty() ? bvpHeaderS("no Tally company selected") : name, booksGstin(), {}, {}});
  GstBvpSourceGroup portal{bvpHeaderS("PORTAL"), companyId_, f_.recipientGstins.join(bvpHeaderS(", ")), {}, {}};
  portal.pan = panReading(booksGstin(), f_.recipientGstins);
  // The tone is chosen by comparing with the very text panReading returns, so that wording has to
  // change in both places together.
  if (!portal.pan.isEmpty()) portal.panTone = portal.pan == bvpHeaderS("same PAN") ? GstBvpTone::success : GstBvpTone::danger;
  out.push_back(portal);
  out.push_back({bvpHeaderS("FY"), f_.fy, fyMonths(f_.fy), {}, {}});
  out.push_back({bvpHeaderS("TAX"), taxRuleLabel(), {}, {}, {}});
  return out;
}

std::vector<GstBvpLine> GstBooksMatchScreenState::qualificationLines() const {
  std::vector<GstBvpLine> out;
  if (!f_.booksTaxHeadsWhy.isEmpty())
    out.push_back({bvpHeaderS("BOOKS TAX NOT READ FOR ONE HEAD — \"credit not claimed\" is not computed for this year. Every "
                     "other figure stands."),
                   GstBvpTone::warning, f_.booksTaxHeadsWhy, true});
  for (const GstBooksFinding& finding : f_.universeNotes) {
    // The tip keeps the finding's own headline, because the visible line may carry the reworded
    // text instead.
    QString tip = finding.headline + u'\n' + finding.detail;
    if (!finding.types.isEmpty()) tip += u'\n' + finding.types.join(bvpHeaderS(", "));
    out.push_back({qualificationText(finding), GstBvpTone::muted, tip, false});
  }
  if (const QString unread = unreadableFilesLine(); !unread.isEmpty()) out.push_back({unread, GstBvpTone::warning, {}, false});
  // Trimmed before the split so that line breaks at either end add no blank lines. Splitting an
  // empty text would still yield one empty line, hence the check.
  const QString gap = portalGapNote().trimmed();
  if (!gap.isEmpty())
    for (const QString& line : gap.split(u'\n')) out.push_back({line, GstBvpTone::muted, {}, false});
  return out;
}
