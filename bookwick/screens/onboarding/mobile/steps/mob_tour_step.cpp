/*
 * Runs the welcome tour: it filters the page list, tracks the current page and decides where the
 * buttons lead. start() fills the model once, and from then on the page list is fixed. index_
 * moves through setIndex(), which the wide layout reaches directly from next(), whereas the narrow
 * one first asks the view to animate and waits for its report. Leaving the tour goes through the
 * flow, so without one those buttons do nothing. MobTourSamples supplies the made-up names and
 * computes the last character of the sample GSTINs.
 */
#include "mob_tour_step.h"

#include "screens/onboarding/mobile/mobile_onboarding_flow.h"
#include "services/gst/gst_filing.h"

#include <algorithm>

namespace mob_tour {

// Built on the first call and shared afterwards. Each page needs its own `card` value, since the
// model uses it as the row key. Five of these seven pages carry no hidden reason and are shown.
const std::vector<TourPage>& pages() {
  static const std::vector<TourPage> all{
      {QStringLiteral("All your books\nin one place."),
       QStringLiteral("Your Tally data comes across on its own. The Velmora app on your office computer sends it to "
                      "your phone."),
       QStringLiteral("sync"), std::nullopt},
      {QStringLiteral("All the info you need,\nneatly organised."),
       QStringLiteral("Debtors, cash, stock, GST, payroll and more. Everything to do with your accounts, synced and "
                      "neatly organised."),
       QStringLiteral("modules"), std::nullopt},
      {QStringLiteral("Just ask."),
       QStringLiteral("Ask in your own words and Velmora answers from your books. Or use 250+ ready questions made "
                      "for your line of business."),
       QStringLiteral("ask"), std::nullopt},
      {QStringLiteral("Predictive\ncash flow."),
       QString::fromUtf8("What's coming in, what's going out, and what's likely left by month end — from bills "
                         "already in your books."),
       QStringLiteral("cashFlow"), std::nullopt},
      {QStringLiteral("Write straight\nto Tally."),
       QString::fromUtf8("Sales, purchase, payment or receipt — raise it here and the app on your computer puts it "
                         "into Tally."),
       QStringLiteral("writeToTally"), QStringLiteral("Owner's order, 03-Oct-2026: hidden from onboarding.")},
      {QStringLiteral("Your books against\nthe GST portal."),
       QString::fromUtf8("Vendor by vendor, Velmora matches your purchases with the portal — what is safe to claim "
                         "and who has not filed."),
       QStringLiteral("gstPortal"), QStringLiteral("Until the GSTN / GSTR-2B match exists.")},
      {QStringLiteral("Your data stays\nyours."),
       QStringLiteral("Kept on secure AWS servers in Mumbai. Every company sits in its own space and opens only on "
                      "your phone."),
       QStringLiteral("privacy"), std::nullopt},
  };
  return all;
}

std::vector<TourPage> shown(const std::vector<TourPage>& pages) {
  std::vector<TourPage> out;
  std::copy_if(pages.begin(), pages.end(), std::back_inserter(out), [](const TourPage& p) { return !p.hiddenReason; });
  return out;
}

// The three deductions add up to 201.05: a height of 500 gives 298.95, 700 would give 498.95 and
// is cut to 410, and 150 gives 0 instead of a negative band.
double bandFor(double available) { return std::clamp(available - 20 - 26 - 155.05, 0.0, 410.0); }

// With five pages, index 3 still pages on and index 4 leaves the tour. A count of 0 leaves it too,
// as 0 is not below -1.
Next next(int index, int count, bool wide) {
  if (index < count - 1) return wide ? Next::Advance : Next::AnimateToNext;
  return Next::ToWhyVelmora;
}

}  // namespace mob_tour

MobTourStepState::MobTourStepState(QObject* parent)
    : ScreenState(parent),
      pageList_(mob_tour::pages()),
      model_(new KeyedListModel<TourPage>({{"title", &TourPage::title},
                                           {"body", &TourPage::body},
                                           {"card", &TourPage::card}},
                                          [](const TourPage& p) { return p.card; }, this)) {}

QObject* MobTourStepState::flowObject() const { return flow_.data(); }

void MobTourStepState::setFlow(QObject* flow) {
  auto* f = qobject_cast<MobileOnboardingFlowState*>(flow);
  if (f == flow_) return;
  flow_ = f;
  Q_EMIT flowChanged();
}

// Once start() has run, a new list is ignored without notice.
void MobTourStepState::setPageList(std::vector<TourPage> pages) {
  if (!started_) pageList_ = std::move(pages);
}

void MobTourStepState::start() {
  setShown(true);
  // Coming back to the tour only marks it shown again; the rows and the page reached are kept.
  if (started_) return;
  started_ = true;
  std::vector<TourPage> shownPages = mob_tour::shown(pageList_);
  // The tour always has a page to show.
  if (shownPages.empty() && !pageList_.empty()) shownPages.push_back(pageList_.front());
  model_->setRows(std::move(shownPages));
  Q_EMIT pagesChanged();
  // index_ has not moved, but ctaLabel shares this signal and depends on the row count: before the
  // rows arrive it reads "Get started", with five pages it becomes "Next".
  Q_EMIT indexChanged();
}

QString MobTourStepState::ctaLabel() const {
  return index_ >= visiblePages() - 1 ? QStringLiteral("Get started") : QStringLiteral("Next");
}

void MobTourStepState::setWide(bool wide) {
  if (wide == wide_) return;
  wide_ = wide;
  Q_EMIT wideChanged();
}

void MobTourStepState::setIndex(int page) {
  // The inner max keeps the upper bound at 0 for an empty model; std::clamp is undefined when its
  // upper bound is below the lower. With five pages, 9 becomes 4.
  const int clamped = std::clamp(page, 0, std::max(0, visiblePages() - 1));
  if (clamped == index_) return;
  index_ = clamped;
  Q_EMIT indexChanged();
}

void MobTourStepState::next() {
  switch (mob_tour::next(index_, visiblePages(), wide_)) {
    case mob_tour::Next::Advance:
      setIndex(index_ + 1);
      break;
    case mob_tour::Next::AnimateToNext:
      // index_ stays put until the view reports back through setIndex(). On page 1 this asks for
      // page 2, and a second press during the animation asks for page 2 again.
      Q_EMIT animateTo(index_ + 1);
      break;
    case mob_tour::Next::ToWhyVelmora:
      if (flow_) flow_->goTo(MobStep::WhyVelmora);
      break;
  }
}

void MobTourStepState::skip() {
  if (flow_) flow_->goTo(MobStep::WhyVelmora);
}

void MobTourStepState::signIn() {
  if (flow_) flow_->goTo(MobStep::SignIn);
}

QStringList MobTourSamples::companies() {
  return {QStringLiteral("Test Co Ltd"), QStringLiteral("Indrayani Agro Exports"),
          QStringLiteral("Bhavsar Brothers Steel & Tube Traders Pvt Ltd")};
}

QStringList MobTourSamples::parties() {
  return {QStringLiteral("Ratnagiri Cashew Traders"), QStringLiteral("Sonal Fabrics & Co."),
          QStringLiteral("Patwardhan Hardware Mart"), QStringLiteral("Gomti Steel Industries")};
}

QString MobTourSamples::voucherParty() { return QStringLiteral("Nilgiri Distributors"); }

QStringList MobTourSamples::suppliers() {
  return {QStringLiteral("Sahyog Packaging LLP"), QStringLiteral("Anandi Chemicals"),
          QStringLiteral("Tapi Polymers & Co.")};
}

// Three entries, matching the three suppliers(). The heads hold fourteen characters and the
// fifteenth is calculated, so a changed head gets its matching check character; '0' fills in if
// none can be calculated.
QStringList MobTourSamples::gstins() {
  QStringList out;
  for (const char* head : {"27AAMFS4821K1Z", "24AAGCA7315M1Z", "24AAPFT9042Q1Z"}) {
    const QString first = QString::fromLatin1(head);
    out << first + gstinCheck(first).value_or(QLatin1Char('0'));
  }
  return out;
}

std::optional<QChar> MobTourSamples::gstinCheck(const QString& first14) {
  // Any other length is turned away before the calculation, and an empty result from it also
  // becomes none, so at(0) is not called on an empty string.
  if (first14.size() != 14) return std::nullopt;
  const QString check = gst_filing::gstinCheckDigit(first14);
  if (check.isEmpty()) return std::nullopt;
  return check.at(0);
}
