/*
 * Turns books-versus-portal match rows, their tallies and review states into ready-to-show words,
 * tones and amounts for the phone's GST pages. Tones are chosen here as BvpTone values and travel
 * to QML as ints; BvpPhoneTones turns them back into colours for the current brightness. The tiles
 * come from a tally of the rows, a card from a single row with its review status. The rest
 * supplies financial year dates, report descriptions and a choice sheet that is awaited for its
 * answer.
 */
#include "screens/gst/phone/bvp_phone_kit.h"

#include "gst_recon/gst_books_match_view.h"
#include "gst_recon/gst_money.h"
#include "kits/base/app_brightness.h"
#include "kits/base/dialog_host.h"
#include "services/gst/gst_bvp_logic.h"
#include "services/gst/gst_review_repository.h"
#include "services/gst/gst_row_decision.h"

#include <QUrl>
#include <algorithm>
#include <QVariantList>
#include <QVariantMap>

using gst_recon::GstBucket;
using gst_recon::GstBvpRow;
using gst_recon::MatchKind;

// Gives the background first and the text colour second; BvpPhoneTones::background and text rely
// on that order. Neutral leaves the switch for the pill colours at the end, which also serve a
// value outside the enum.
std::pair<QColor, QColor> bvpToneColors(BvpTone tone, bool dark) {
  switch (tone) {
    case BvpTone::info: return {AppColors::infoBgFor(dark), AppColors::infoFgFor(dark)};
    case BvpTone::warning: return {AppColors::warningBgFor(dark), AppColors::warningFgFor(dark)};
    case BvpTone::danger: return {AppColors::dangerBgFor(dark), AppColors::dangerFgFor(dark)};
    case BvpTone::success: return {AppColors::successBgFor(dark), AppColors::successFgFor(dark)};
    case BvpTone::neutral: break;
  }
  return {AppColors::pillBgFor(dark), AppColors::gstMutedTextFor(dark)};
}

std::pair<QColor, QColor> bvpToneColors(BvpTone tone) { return bvpToneColors(tone, AppBrightness::instance().dark()); }

QString bvpPhoneStateWords(GstReviewStatus status) {
  switch (status) {
    case GstReviewStatus::pending:
      return QStringLiteral("Not looked at");
    case GstReviewStatus::accepted:
      return QStringLiteral("Explained");
    case GstReviewStatus::rejected:
      return QStringLiteral("To fix");
    case GstReviewStatus::chasing:
      return QStringLiteral("With the supplier");
  }
  return {};
}

// Pending shares the neutral tone with any unknown status. bvpPhoneRowCard doesn't ask for a
// pending row, so there the tone stays at the card's default.
BvpTone bvpPhoneStatusTone(GstReviewStatus status) {
  switch (status) {
    case GstReviewStatus::accepted:
      return BvpTone::success;
    case GstReviewStatus::rejected:
      return BvpTone::danger;
    case GstReviewStatus::chasing:
      return BvpTone::warning;
    case GstReviewStatus::pending:
      break;
  }
  return BvpTone::neutral;
}

// The rank is the one gstRowChips puts on a chip, so renumbering ranks there means changing this
// table too. A rank not listed, such as 11 or 13, is neutral.
BvpTone bvpPhoneChipTone(int rank) {
  switch (rank) {
    case 0:
    case 1:
    case 3:
      return BvpTone::danger;
    case 2:
    case 4:
    case 5:
    case 7:
    case 9:
    case 10:
    case 12:
      return BvpTone::warning;
    case 6:
    case 8:
      return BvpTone::info;
    default:
      return BvpTone::neutral;
  }
}

// Adds a plain "s" for every count but 1, so 0 gives "0 bills" and 1 gives "1 bill"; the word must
// be one that takes that plural.
QString bvpPhoneCounted(qint64 n, const QString& word) {
  return QString::number(n) + QLatin1Char(' ') + word + (n == 1 ? QString() : QStringLiteral("s"));
}

namespace {
// The short form for tiles; cards write amounts through gstIndianMoney instead.
QString rupees(double v) { return QStringLiteral("₹ ") + gst_recon::gstCompact(v); }
}  // namespace

std::vector<BvpPhoneTileData> bvpPhoneTiles(const std::vector<GstBvpRow>& rows, const gst_recon::GstBooksMatchView* view) {
  return bvpPhoneTiles(gstPhoneBvpTally(rows), view);
}

// The tiles come back in a fixed order: exposed, not in books, mismatch, matched. A null view is
// allowed and only means that no stale months are reported.
std::vector<BvpPhoneTileData> bvpPhoneTiles(const GstPhoneBvpTally& sums, const gst_recon::GstBooksMatchView* view) {
  std::vector<BvpPhoneTileData> tiles(4);
  const double exposedTax = sums.exposedTax, exposedValue = sums.exposedValue, notInBooksTax = sums.notInBooksTax,
               booksHigher = sums.booksHigher, portalHigher = sums.portalHigher, matchedTax = sums.matchedTax;
  const qint64 exposedN = sums.exposedN, exposedNoTax = sums.exposedNoTax, notInBooksN = sums.notInBooksN,
               differsN = sums.differsN, differsNoTax = sums.differsNoTax, matchedN = sums.matchedN,
               onNumber = sums.onNumber;
  {
    auto& t = tiles[0];
    t.label = QStringLiteral("INPUT TAX EXPOSED");
    t.bucket = GstBucket::missingInPortal;
    t.figure = rupees(exposedTax);
    t.line = QStringLiteral("on ") + bvpPhoneCounted(exposedN, QStringLiteral("invoice")) + QStringLiteral(" worth ") +
             rupees(exposedValue);
    // Invoices that state no tax can't add to the figure, so the note counts them apart instead of
    // letting the total look complete.
    t.note = exposedNoTax == 0
                 ? QStringLiteral("claimed in your books, no supplier has filed")
                 : QString::number(exposedNoTax) + QStringLiteral(" more claim credit but state no tax — not in this figure");
    // The tone follows the tax, not the count: with 3 invoices exposed and no tax stated, the tile
    // keeps its default tone.
    if (exposedTax > 0) t.tone = BvpTone::danger;
  }
  {
    const qint64 stale = view ? view->staleNotInBooks : 0;
    auto& t = tiles[1];
    t.label = QStringLiteral("IN 2A NOT IN BOOKS");
    t.bucket = GstBucket::missingInBooks;
    t.figure = rupees(notInBooksTax);
    t.line = bvpPhoneCounted(notInBooksN, QStringLiteral("invoice")) + QStringLiteral(" not in books");
    t.note = stale == 0 ? QStringLiteral("a supplier reported it, you have no voucher")
                        : QString::number(stale) + QStringLiteral(" in months Tally has not synced");
    // One stale document is enough to mark the figure as provisional, because the voucher may
    // simply not have been synced yet.
    t.provisional = stale > 0;
  }
  {
    auto& t = tiles[2];
    t.label = QStringLiteral("AMOUNT MISMATCH · TAX BY DIRECTION");
    t.bucket = GstBucket::amountDiffers;
    t.figure = rupees(booksHigher);
    t.line = QStringLiteral("books higher · ") + bvpPhoneCounted(differsN, QStringLiteral("bill"));
    // The two directions stay separate. With books higher by 500 on one bill and the portal by 300
    // on another, the tile shows both amounts and not a difference of 200.
    t.note = QStringLiteral("portal higher ") + rupees(portalHigher) + QStringLiteral(" · shown apart, never netted");
    if (differsNoTax >= 1) t.note += QStringLiteral(" · ") + QString::number(differsNoTax) + QStringLiteral(" state no tax");
    if (differsN >= 1) t.tone = BvpTone::warning;
  }
  {
    auto& t = tiles[3];
    t.label = QStringLiteral("MATCHED");
    t.bucket = GstBucket::matched;
    t.figure = rupees(matchedTax);
    t.line = bvpPhoneCounted(matchedN, QStringLiteral("bill"));
    // What did not match on the bill number is counted as matched on money and date: 10 matched
    // with 7 on the number gives 7 and 3.
    t.note = QString::number(onNumber) + QStringLiteral(" on the supplier's bill number · ") +
             QString::number(matchedN - onNumber) + QStringLiteral(" on money and date");
  }
  return tiles;
}

BvpPhoneRowCardData bvpPhoneRowCard(const GstBvpRow& row, GstReviewStatus status,
                                    const std::optional<QString>& provisionalMonth) {
  BvpPhoneRowCardData c;
  // A supplier name of nothing but spaces counts as missing, and the GSTIN stands in as the title.
  c.title = row.supplier.trimmed().isEmpty() ? row.gstin : row.supplier;
  if (status != GstReviewStatus::pending) {
    c.statusWords = bvpPhoneStateWords(status);
    c.statusTone = bvpPhoneStatusTone(status);
  }
  QStringList meta;
  if (!row.gstin.isEmpty()) meta << row.gstin;
  // The books' bill number and date win; the portal's fill in only where the books have none, as
  // for a bill missing from the books.
  const QString number = row.invoiceNo.isEmpty() ? row.portalInvoiceNo : row.invoiceNo;
  if (!number.isEmpty()) meta << number;
  const QString when = gstPrettyDate(row.date.isEmpty() ? row.portalDate : row.date);
  if (!when.isEmpty()) meta << when;
  c.meta = meta.join(QStringLiteral("  ·  "));
  if (provisionalMonth)
    c.pills.push_back({*provisionalMonth + QStringLiteral(" not synced"), BvpTone::neutral, true});
  const std::vector<GstChip> chips = gstRowChips(row);
  if (!chips.empty()) {
    // Only the first chip is written out, so the order gstRowChips returns decides what the user
    // reads. Three chips give the first label and a "+2" pill.
    c.pills.push_back({chips.front().label, bvpPhoneChipTone(chips.front().rank), false});
    if (chips.size() > 1) c.pills.push_back({QStringLiteral("+") + QString::number(chips.size() - 1), BvpTone::neutral, false});
  }
  c.narration = row.narration.trimmed();
  c.settled = gstSettledBecause(row);
  // An unsynced month's figures may still move: "~" before the rupee sign says so.
  const QString rupee = provisionalMonth ? QStringLiteral("~₹ ") : QStringLiteral("₹ ");
  const QString dash = QStringLiteral("—");
  // A side that has no document shows a dash, so that it isn't read as an amount of zero.
  c.books = row.bucket() == GstBucket::missingInBooks ? dash : rupee + gst_recon::gstIndianMoney(row.booksValue);
  c.portal = row.bucket() == GstBucket::missingInPortal ? dash : rupee + gst_recon::gstIndianMoney(row.portalValue);
  return c;
}

// Tones go out as ints, the form BvpPhoneTones takes them in. The keys are what the QML side
// reads, so a renamed key must change there too.
QVariantMap bvpPhoneRowCardMap(const BvpPhoneRowCardData& card) {
  QVariantList pills;
  for (const auto& p : card.pills)
    pills.push_back(QVariantMap{{QStringLiteral("label"), p.label},
                                {QStringLiteral("tone"), int(p.tone)},
                                {QStringLiteral("purple"), p.purple}});
  return {{QStringLiteral("title"), card.title},         {QStringLiteral("statusWords"), card.statusWords},
          {QStringLiteral("statusTone"), int(card.statusTone)}, {QStringLiteral("meta"), card.meta},
          {QStringLiteral("pills"), pills},              {QStringLiteral("narration"), card.narration},
          {QStringLiteral("settled"), card.settled},     {QStringLiteral("books"), card.books},
          {QStringLiteral("portal"), card.portal}};
}

// The year starts on 1 April and ends on 31 March of the next: "2024-25" reads only the 2024
// before the dash and gives 2024-04-01 to 2025-03-31. A bare "2024" gives the same range.
std::pair<QString, QString> gstFyRange(const QString& fy) {
  bool ok = false;
  const int dash = fy.indexOf(QLatin1Char('-'));
  const qint64 y = (dash < 0 ? fy : fy.left(dash)).toLongLong(&ok);
  const qint64 start = ok ? y : 0;
  return {QString::number(start) + QStringLiteral("-04-01"), QString::number(start + 1) + QStringLiteral("-03-31")};
}

QString gstFyRangeLabel(const QString& fy) {
  const auto [from, to] = gstFyRange(fy);
  // The dashes are taken out first, so gstPrettyDate gets 20240401 and not 2024-04-01.
  return gstPrettyDate(QString(from).remove(QLatin1Char('-'))) + QStringLiteral(" – ") +
         gstPrettyDate(QString(to).remove(QLatin1Char('-')));
}

QString gstPhoneMoney(double amount) { return QStringLiteral("₹ ") + gst_recon::gstIndianMoney(amount); }

const GstReportWords& gstReportWordsBooksMatch() {
  // Built on the first call and kept for the life of the program, so callers may hold on to the
  // reference.
  static const GstReportWords w{
      QStringLiteral("Books vs Portal"), QStringLiteral("Your bills vs what suppliers filed"),
      QStringLiteral("Compares the purchase bills in your Tally books with the bills your suppliers filed on the GST "
                     "portal (GSTR-2A and GSTR-2B). It shows the bills that match, the bills whose amount differs, "
                     "bills in your books that a supplier has not filed, and bills a supplier filed that are not in "
                     "your books.")};
  return w;
}

const GstReportWords& gstReportWordsCrossCheck() {
  static const GstReportWords w{
      QStringLiteral("Portal cross-check"), QStringLiteral("2A vs 2B: credit you can't claim yet"),
      QStringLiteral("Compares GSTR-2A with GSTR-2B. It shows credit your suppliers reported that your GSTR-2B does "
                     "not yet let you claim, and bills whose values differ between the two.")};
  return w;
}

const GstReportWords& gstReportWordsRegister() {
  static const GstReportWords w{
      QStringLiteral("Purchase register"), QStringLiteral("Every bill your suppliers filed"),
      QStringLiteral("Every bill your suppliers filed on the GST portal for the year, from GSTR-2A and GSTR-2B, and "
                     "what each one says about your input tax credit.")};
  return w;
}

// The strings and choices are taken by value because the coroutine still needs them after it
// suspends; references could dangle while the sheet is open.
QCoro::Task<std::optional<QString>> showBvpPhoneChoice(DialogHost* dialogs, QString current, BvpPhoneChoices choices,
                                                       QString title) {
  if (!dialogs) co_return std::nullopt;
  QVariantList rows;
  for (const auto& [key, label] : choices)
    rows.push_back(QVariantMap{{QStringLiteral("key"), key}, {QStringLiteral("label"), label}});
  ModalRequest request;
  request.view = QUrl(QStringLiteral("qrc:/Velmora/GstPhone/BvpPhoneChoiceSheet.qml"));
  request.properties = {{QStringLiteral("title"), title},
                        {QStringLiteral("current"), current},
                        {QStringLiteral("choices"), rows}};
  const std::optional<QVariant> answer = co_await dialogs->open(std::move(request));
  if (!answer || !answer->isValid() || answer->isNull()) co_return std::nullopt;
  const QString key = answer->toString();
  // Only a key that was offered is returned. Any other answer gives no value, the same as no
  // answer or a null host, so callers have one case to handle.
  for (const auto& c : choices)
    if (c.first == key) co_return key;
  co_return std::nullopt;
}

// With no years known, the current one is offered alone, so the list is never empty.
QStringList bvpPhoneYearsOffered(const QString& fy, const QStringList& years) {
  return years.isEmpty() ? QStringList{fy} : years;
}

BvpPhoneChoices bvpPhoneYearChoices(const QStringList& years) {
  BvpPhoneChoices out;
  // The key stays the bare year that gstFyRange can read; "FY " belongs to the label only.
  for (const QString& y : years) out.emplace_back(y, QStringLiteral("FY ") + y);
  return out;
}

BvpPhoneTones::BvpPhoneTones(QObject* parent) : QObject(parent) {
  // This object is the connection's context, so the connection ends with it and the lambda can't
  // touch a destroyed revision_. The count goes up before the signal, so a listener already reads
  // the new value.
  connect(&AppBrightness::instance(), &AppBrightness::changed, this, [this] {
    ++revision_;
    Q_EMIT changed();
  });
}

QColor BvpPhoneTones::background(int tone) const {
  // The int comes from outside the enum's type, so it is held to 0 to 4 before the cast: 7 is
  // treated as 4 and -1 as 0.
  return bvpToneColors(BvpTone(std::clamp(tone, 0, 4))).first;
}

QColor BvpPhoneTones::text(int tone) const { return bvpToneColors(BvpTone(std::clamp(tone, 0, 4))).second; }

QColor BvpPhoneTones::purpleFill() const { return AppColors::iconBgPurple(); }

QColor BvpPhoneTones::selectedFill() const { return AppColors::iconBgBlue(); }
