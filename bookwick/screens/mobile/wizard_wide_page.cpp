/*
 * Presents the wizard as one wide page of sections instead of separate steps. rebuild() derives
 * the section list and the tax breakup from the draft and its figures, while static helpers work
 * out field widths and scroll offsets from plain numbers. Queuing runs the wizard's submit flow;
 * if an issue remains at the draft's current step afterwards, the page asks for a scroll to the
 * section carrying that step number, which is what links the sections to the wizard.
 */
#include "screens/mobile/wizard_wide_page.h"

#include "core/async.h"
#include "screens/mobile/mobile_add_voucher_wizard_screen.h"
#include "services/voucher_draft/draft_text.h"
#include "services/voucher_draft/voucher_draft.h"

#include <QPointer>
#include <QVariantMap>
#include <algorithm>
#include <cmath>

namespace vd = voucher_draft;

namespace {

const QString kWidePrefix = QStringLiteral("[VOUCHER_WIZARD] ");

// One row of fields sharing `width` by weight, `kGap` apart.
std::vector<WizardFieldPlace> lineOf(const QList<int>& weights, const std::vector<int>& at, double width) {
  double sum = 0;
  for (const int i : at) sum += weights.at(i);
  // The gaps come off first and the rest is shared by weight. With 300 left for weights 2 and 1,
  // the fields get 200 and 100, and the second starts at 200 plus the gap.
  const double free = width - WizardWidePageState::kGap * double(at.size() - 1);
  std::vector<WizardFieldPlace> out;
  double x = 0;
  for (const int i : at) {
    // Weights that add up to zero give fields of no width instead of a division by zero.
    const double w = sum > 0 ? free * weights.at(i) / sum : 0;
    out.push_back({i, x, w});
    x += w + WizardWidePageState::kGap;
  }
  return out;
}

}  // namespace

WizardWidePageState::WizardWidePageState(MobileAddVoucherWizardScreenState* wizard)
    : WizardStepState(wizard),
      sections_(new KeyedListModel<WizardWideSection>({{"sectionKey", &WizardWideSection::key},
                                                       {"stepIndex", &WizardWideSection::step},
                                                       {"title", &WizardWideSection::title},
                                                       {"body", &WizardWideSection::body}},
                                                      [](const WizardWideSection& s) { return s.key; }, this)),
      buckets_(new KeyedListModel<WizardWideBucket>({{"bucketKey", &WizardWideBucket::key},
                                                     {"rate", &WizardWideBucket::rate},
                                                     {"taxable", &WizardWideBucket::taxable},
                                                     {"tax", &WizardWideBucket::tax}},
                                                    [](const WizardWideBucket& b) { return b.key; }, this)) {}

// Takes 48 off the available width, caps the result at 1200 and never goes below zero: 1000 gives
// 952, 2000 gives 1200 and 30 gives 0.
double WizardWidePageState::contentWidth(double available) { return std::max(0.0, std::min(available - 48, 1200.0)); }

std::vector<std::vector<WizardFieldPlace>> WizardWidePageState::fieldRows(const QList<int>& weights, double width,
                                                                          double minWidth) {
  const int n = int(weights.size());
  std::vector<std::vector<WizardFieldPlace>> rows;
  if (n == 0) return rows;
  std::vector<int> all(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) all[size_t(i)] = i;
  // One or two fields share a row however narrow it is; minWidth matters only from three fields
  // on.
  bool oneRow = n < 3;
  if (!oneRow) {
    double sum = 0;
    int least = weights.front();
    for (const int w : weights) {
      sum += w;
      least = std::min(least, w);
    }
    // Width the lightest field would get in a single row. Weights 2, 1, 1 with 400 left after the
    // gaps give 100, so a minWidth of 120 breaks them into pairs. A zero sum gives no finite
    // number, which the next test turns down.
    const double narrowest = (width - kGap * (n - 1)) / sum * least;
    oneRow = std::isfinite(narrowest) && narrowest >= minWidth;
  }
  if (oneRow) {
    rows.push_back(lineOf(weights, all, width));
    return rows;
  }
  // Each pair shares the full width by its own two weights, and an odd last field takes a whole
  // row.
  for (int i = 0; i < n; i += 2) {
    if (i + 1 < n)
      rows.push_back(lineOf(weights, {i, i + 1}, width));
    else
      rows.push_back(lineOf(weights, {i}, width));
  }
  return rows;
}

QVariantList WizardWidePageState::fieldRowsFor(const QList<int>& weights, double width, double minWidth) {
  QVariantList out;
  for (const auto& row : fieldRows(weights, width, minWidth)) {
    QVariantList places;
    for (const WizardFieldPlace& p : row)
      places << QVariantMap{{QStringLiteral("index"), p.index}, {QStringLiteral("x"), p.x}, {QStringLiteral("width"), p.width}};
    // The wrapping keeps each row a nested list; streaming the list itself would join its places
    // into one flat list.
    out << QVariant(places);
  }
  return out;
}

double WizardWidePageState::revealOffset(double sectionTop, double sectionHeight, double viewHeight, double contentHeight,
                                         double alignment) {
  // Alignment 0 puts the section's top at the top of the view, and 1 its bottom at the bottom.
  const double wanted = sectionTop - alignment * (viewHeight - sectionHeight);
  // Stays within the scroll range: a top of 900 at alignment 0, in a view of 600 over content of
  // 1200, gives 600. The inner max keeps the upper bound from falling below zero when the content
  // is shorter than the view, as clamp requires.
  return std::clamp(wanted, 0.0, std::max(0.0, contentHeight - viewHeight));
}

bool WizardWidePageState::inventory() const { return vd::isInventoryMode(wizard()->draft()); }

QString WizardWidePageState::voucherLine() const {
  const vd::VoucherDraft& d = wizard()->draft();
  const QString company = wizard()->companyName().trimmed();
  return (company.isEmpty() ? QStringLiteral("—") : company) + QStringLiteral("  ·  ") +
         (d.voucherType ? d.voucherType->name : d.voucherPrimary);
}

QString WizardWidePageState::kindBadge() const { return wizard()->draft().voucherPrimary.toUpper(); }

QString WizardWidePageState::queueText() const {
  return wizard()->submitting() ? QStringLiteral("Queuing…") : QStringLiteral("Queue for Tally");
}

bool WizardWidePageState::queueBusy() const { return wizard()->submitting(); }

QString WizardWidePageState::partyPickerLabel() const {
  return QStringLiteral("Party ledger  ·  ") +
         (vd::isSalesType(wizard()->draft()) ? QStringLiteral("Sundry Debtors") : QStringLiteral("Sundry Creditors"));
}

void WizardWidePageState::queue() {
  if (queueing_ || wizard()->submitting()) return;
  launchAndLog(queueFlow(), kWidePrefix);
}

QCoro::Task<void> WizardWidePageState::queueFlow() {
  // Tested here as well as in queue(), so a direct call cannot start a second submit either.
  if (queueing_ || wizard()->submitting()) co_return;
  QPointer<WizardWidePageState> self(this);
  // Set before the submit starts, so the page refuses another tap without relying on when the
  // wizard reports itself as submitting.
  queueing_ = true;
  auto submit = wizard()->submitFlow();
  co_await std::move(submit);
  if (!self) co_return;
  // Cleared before the early returns below; otherwise a submit that needs no scroll would leave
  // queuing blocked.
  self->queueing_ = false;
  if (!ScreenState::stillShown(QPointer<ScreenState>(self->wizard()))) co_return;
  // Read after the wait, so the step is the one that the submit left the draft on.
  const vd::VoucherDraft& d = self->wizard()->draft();
  if (!self->wizard()->issueAt(d.step)) co_return;
  const auto& sections = self->sections_->rows();
  // Not every step number need have a section in the present mode, so a scroll is requested only
  // for one that is listed.
  if (std::none_of(sections.begin(), sections.end(), [&](const WizardWideSection& s) { return s.step == d.step; })) co_return;
  // Stored before the signal, so a handler that reads the target finds the new value.
  self->scrollTarget_ = d.step;
  Q_EMIT self->scrollRequested(d.step);
}

void WizardWidePageState::rebuild() {
  const vd::VoucherDraft& d = wizard()->draft();
  std::vector<WizardWideSection> sections;
  using Body = MobileAddVoucherWizardScreenState::Body;
  // The key comes from the step number alone, so each section needs its own step. Step 1 keeps the
  // key "section-1" when the mode changes, while its title and body are replaced.
  const auto add = [&](int step, const char* title, Body body) {
    sections.push_back({QStringLiteral("section-%1").arg(step), step, QString::fromUtf8(title), int(body)});
  };
  add(0, "VOUCHER BASICS", Body::Basics);
  if (vd::isInventoryMode(d)) {
    add(1, "PARTY & BILLING", Body::Party);
    add(2, "ITEMS & AMOUNT", Body::Items);
    add(3, "TAXES & CHARGES", Body::Taxes);
  } else {
    add(1, "LEDGER LINES", Body::Lines);
  }
  // Narration takes the last step's number in both modes, so it follows stepCount() instead of a
  // fixed index.
  add(vd::stepCount(d) - 1, "NARRATION", Body::Review);
  sections_->setRows(std::move(sections));

  std::vector<WizardWideBucket> buckets;
  QList<vd::TaxBucket> byRate = wizard()->figures().buckets;
  std::stable_sort(byRate.begin(), byRate.end(), [](const vd::TaxBucket& a, const vd::TaxBucket& b) { return a.rate < b.rate; });
  for (const vd::TaxBucket& b : byRate) {
    const bool whole = b.rate == std::floor(b.rate);
    // The key keeps up to 12 significant digits while the label has none or two decimals, so close
    // rates can read alike and still be separate rows.
    buckets.push_back({QString::number(b.rate, 'g', 12), QString::number(b.rate, 'f', whole ? 0 : 2) + QLatin1Char('%'),
                       vd::money(b.taxable), vd::money(b.taxable * b.rate / 100)});
  }
  buckets_->setRows(std::move(buckets));
}
