/*
 * Decides how the Books vs Portal tile looks, what the band about unreadable files says and which
 * page each tap opens. The count of unreadable files drives the first two and can also close the
 * Books vs Portal page. The open functions only describe a page and its properties; GstHubParts
 * does the opening. An absent company id yields no page from any of them. Colours stay as roles
 * until gstFeatureTileLook resolves them for the brightness.
 */
#include "gst_hub_tiles.h"

#include "services/gst_engine/gst_engine_stats.h"

namespace gst_screens {

using namespace Qt::StringLiterals;

namespace {
constexpr int kNamesShown = 6;

// All three properties are always sent, with an empty text where there is no narrowing, so each
// way into the register names the same set.
GstPageOpen registerPage(const QString& companyId, const QString& financialYear, const QString& gstin) {
  return {GstHubPage::Register,
          {{u"companyId"_s, companyId}, {u"financialYear"_s, financialYear}, {u"supplierGstin"_s, gstin}}};
}
}  // namespace

// The tile, the band and the refusal all take their count from here, so they word it alike; 0
// reads "0 portal files".
QString gstUnreadableFilesLabel(qint64 unreadableFiles) {
  return unreadableFiles == 1 ? u"1 portal file"_s : QString::number(unreadableFiles) + u" portal files"_s;
}

GstFeatureTile gstFeatureTile(qint64 unreadableFiles) {
  GstFeatureTile t;
  // The tap is judged by the same test in gstOpenBooksMatch, so a tile drawn as open does not lead
  // to a refusal for the same count.
  t.open = !gstPortalIncomplete(unreadableFiles);
  if (t.open) {
    t.icon = u"fact-check"_s;
    t.subtitle = u"Match your Tally purchases against what suppliers reported"_s;
    t.trailing = u"arrow-forward"_s;
    t.iconTone = {GstRole::Accent};
    t.ground = {GstRole::Accent, 0.055};
    t.border = {GstRole::Accent, 0.35};
    t.titleTone = {GstRole::StrongText};
    t.trailingTone = {GstRole::Accent};
  } else {
    t.icon = u"lock"_s;
    t.subtitle = u"Closed — "_s + gstUnreadableFilesLabel(unreadableFiles) +
                 u" could not be read, so the portal side is incomplete"_s;
    t.trailing = u"block"_s;
    t.iconTone = {GstRole::MutedText};
    t.ground = {GstRole::NeutralFill};
    t.border = {GstRole::Line};
    t.titleTone = {GstRole::MutedText};
    t.trailingTone = {GstRole::MutedText};
  }
  return t;
}

GstIncompleteBand gstIncompleteBand(qint64 unreadableFiles, const QStringList& fileList) {
  GstIncompleteBand b;
  b.title = gstUnreadableFilesLabel(unreadableFiles) + u" on this computer could not be read"_s;
  b.body = u"Every document in an unreadable file is missing from the portal side. Books vs Portal would report the "
           u"bills that match them as bills you never recorded, so it is closed until these are downloaded again. "
           u"The register and 2A vs 2B still open, and are short by whatever those files held."_s;
  // With nine files the first six are named and the rest become "and 3 more"; with six or fewer
  // `more` stays empty. The title counts unreadableFiles instead, a separate input from this list.
  b.names = fileList.mid(0, kNamesShown);
  if (fileList.size() > kNamesShown) b.more = u"and "_s + QString::number(fileList.size() - kNamesShown) + u" more"_s;
  return b;
}

QString gstBooksMatchRefusal(qint64 unreadableFiles) {
  return u"Books vs Portal is not available while "_s + gstUnreadableFilesLabel(unreadableFiles) +
         u" could not be read. Every document in an unreadable file is missing from the portal side, and the "
         u"comparison would report the bills that match them as bills you never recorded. Download those months "
         u"again, then try once more."_s;
}

GstBooksMatchOutcome gstOpenBooksMatch(const std::optional<QString>& selectedId, qint64 unreadableFiles) {
  // The company is tested first, so without one the tap is ignored quietly, even when files are
  // unreadable.
  if (!selectedId) return std::monostate{};
  // The refusal stands before the page because a comparison with missing portal documents would
  // report recorded bills as never recorded.
  if (gstPortalIncomplete(unreadableFiles)) return gstBooksMatchRefusal(unreadableFiles);
  return GstPageOpen{GstHubPage::BooksMatch, {{u"companyId"_s, *selectedId}}};
}

// Unreadable files do not close this page, in line with the band's text that 2A vs 2B still opens.
std::optional<GstPageOpen> gstOpenReconciliation(const std::optional<QString>& selectedId) {
  if (!selectedId) return std::nullopt;
  return GstPageOpen{GstHubPage::Reconciliation, {{u"companyId"_s, *selectedId}}};
}

std::optional<GstPageOpen> gstOpenRegisterForYear(const std::optional<QString>& selectedId, const QString& financialYear) {
  // An empty year would open the register at all years, which is not what a tap on a year asks
  // for, so it opens nothing.
  if (!selectedId || financialYear.isEmpty()) return std::nullopt;
  return registerPage(*selectedId, financialYear, QString());
}

std::optional<GstPageOpen> gstOpenRegisterForMonth(const std::optional<QString>& selectedId,
                                                   const gst_engine::GstMonthStat& month) {
  // Only the month's financial year is passed on, so a tap on March opens the register for that
  // whole year and not for March alone.
  return gstOpenRegisterForYear(selectedId, month.financialYear());
}

std::optional<GstPageOpen> gstOpenRegisterForSupplier(const std::optional<QString>& selectedId, const QString& gstin) {
  if (!selectedId) return std::nullopt;
  // The register's year filter starts at all years when no year is given.
  return registerPage(*selectedId, QString(), gstin);
}

GstHubTileLook gstFeatureTileLook(const GstFeatureTile& t, bool dark) {
  // The values follow the field order of GstHubTileLook. The second colour takes the icon's role
  // with 0.13, so it follows the icon when the tile changes between open and closed.
  return {t.open,
          t.icon,
          t.subtitle,
          t.trailing,
          gstToneColor(t.iconTone, dark),
          gstToneColor({t.iconTone.role, 0.13}, dark),
          gstToneColor(t.ground, dark),
          gstToneColor(t.border, dark),
          gstToneColor(t.titleTone, dark),
          gstToneColor(t.trailingTone, dark)};
}

// The band carries texts only, so unlike the tile it needs no brightness.
GstHubBandTexts gstIncompleteBandTexts(const GstIncompleteBand& b) { return {b.title, b.body, b.names, b.more}; }

}  // namespace gst_screens
