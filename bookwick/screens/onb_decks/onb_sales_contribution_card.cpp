/*
 * Turns a sales contribution into finished text and bar lengths for a card. onbContributionAnswer
 * does the work: it filters the rows of the chosen view, cuts them to the number asked for and
 * words each one through the helpers above it. The card object computes nothing; show takes the
 * finished answer, fills the list model and signals the change.
 */
#include "screens/onb_decks/onb_sales_contribution_card.h"

#include "kits/report/onb_fmt.h"

#include <algorithm>
#include <cmath>

namespace {

// True for an amount within 0.005 of zero on either side, so what would round to 0.00 counts as
// nothing: 0.004 and -0.004 pass, -3 does not.
bool belowZero(double v) { return std::abs(v) < 0.005; }  // false for a value that is not a number

}  // namespace

QString contributionViewName(OnbContributionView v) {
  switch (v) {
    case OnbContributionView::customers: return QStringLiteral("customers");
    case OnbContributionView::items: return QStringLiteral("items");
    case OnbContributionView::places: return QStringLiteral("places");
  }
  return {};
}

// Bills are counted as well as amounts, so a customer whose sales and returns cancel out is not
// reported as having had no sale.
bool onbNoSalesInEitherPeriod(const OnbSalesContributionRow& r) {
  return r.bills == 0 && r.previousBills == 0 && belowZero(r.amount) && belowZero(r.previousAmount);
}

// The order of the tests matters: a missing previous amount has to be caught before a change or
// percentage is worded against it. An amount of 1200 against 1000 with a change of 200 reads as
// increased by 200, with the percentage added only when the row has one.
QString onbChangeWords(const OnbSalesContributionRow& r) {
  const double a = r.amount, p = r.previousAmount, c = r.change;
  if (onbNoSalesInEitherPeriod(r)) return QStringLiteral("No sale in these dates");
  if (std::abs(p) < 0.005) return QStringLiteral("New sales this period");
  // A change under 0.5 either way is called unchanged, so 100.30 against 100 does not read as an
  // increase.
  if (std::abs(a) >= 0.005 && std::abs(c) < 0.5) return QStringLiteral("Sales were unchanged compared with last year");
  if (std::abs(a) >= 0.005) {
    QString s = QStringLiteral("Sales ") + (c > 0 ? QStringLiteral("increased") : QStringLiteral("decreased")) +
                QStringLiteral(" by ") + OnbFmt::compact(std::abs(c));
    if (r.changePct) s += QStringLiteral(" (") + OnbFmt::pct(std::abs(*r.changePct)) + u')';
    return s + QStringLiteral(" compared with last year");
  }
  // Here the amount is nil while the previous one is not, so the whole previous amount is the fall
  // and the percentage is fixed at 100.
  return QStringLiteral("Sales decreased by ") + OnbFmt::compact(std::abs(p)) +
         QStringLiteral(" (100.0%) compared with last year");
}

QString onbContributionComparisonLabel(const OnbPeriod& p) {
  switch (p.kind) {
    case OnbPeriodKind::thisFy: return QStringLiteral("Same FY period last year");
    case OnbPeriodKind::last12Months: return QStringLiteral("Same 12 months last year");
    default: return OnbFmt::window(p.compareFrom, p.compareTo);
  }
}

QString onbItemContributionBasis(const OnbSalesContribution& c) {
  QStringList parts;
  if (c.salesWithoutItemsAmount)
    parts << QStringLiteral("Sales without item lines ") + OnbFmt::compact(*c.salesWithoutItemsAmount);
  // A residual that rounds to nothing is left out, while the amount without item lines is shown
  // whenever it is present.
  if (c.residualAmount && std::abs(*c.residualAmount) >= 0.005)
    parts << QStringLiteral("not allocated to items ") + OnbFmt::compact(*c.residualAmount);
  const QString base = QStringLiteral("Item values as recorded, before GST.");
  if (parts.isEmpty()) return base;
  return base + u' ' + parts.join(QStringLiteral(" \u00b7 ")) + u'.';
}

std::vector<OnbSalesContributionRow> onbListedContributionRows(const OnbSalesContribution& c, OnbContributionView v) {
  const std::vector<OnbSalesContributionRow>* from = nullptr;
  switch (v) {
    case OnbContributionView::customers: from = &c.customers; break;
    case OnbContributionView::items: from = &c.items; break;
    case OnbContributionView::places: return {};
  }
  std::vector<OnbSalesContributionRow> out;
  // Rows that round to nothing are dropped, but negative ones stay. The order is kept, which
  // matters because the first row left sets the scale of the bars.
  for (const OnbSalesContributionRow& r : *from)
    if (std::abs(r.amount) >= 0.005) out.push_back(r);
  return out;
}

// A bar is never shorter than 0.015, so a tiny row can still be seen: 5000 against 20000 gives
// 0.25, 100 gives 0.005 and is raised to 0.015.
double onbContributionBar(double amount, double reference) {
  if (!(reference > 0)) return 0.015;
  const double f = std::abs(amount) / reference;
  // The check for not a number is needed because clamp would hand such a value straight through.
  return std::isnan(f) ? 0.015 : std::clamp(f, 0.015, 1.0);
}

// Ten more at a time up to the total: of 23 rows, 10 become 20 and then 23. The load label counts
// by the same ten.
int onbContributionRevealed(int shown, int total) { return std::min(total, shown + 10); }

OnbContributionAnswerView onbContributionAnswer(const OnbSalesContribution& c, OnbContributionView v, int shownAsked,
                                                const OnbPeriod& p) {
  OnbContributionAnswerView out;
  const QString name = contributionViewName(v);
  if (!c.comparisonAvailable) out.reasonLine = c.comparisonReason;
  if (v == OnbContributionView::items) out.basisLine = onbItemContributionBasis(c);
  // Places have no rows to list, so the answer ends here with its own line, after the reason line
  // has had its chance to be set.
  if (v == OnbContributionView::places) {
    out.emptyLine = QStringLiteral("Places compared with last year: NA");
    return out;
  }
  const std::vector<OnbSalesContributionRow> listed = onbListedContributionRows(c, v);
  out.total = int(listed.size());
  // The number asked for may be left over from a longer list, so it is held between 0 and the rows
  // there are.
  const int shown = std::clamp(shownAsked, 0, out.total);
  if (shown == 0) out.emptyLine = QStringLiteral("No named sales in this view for the period.");
  // The first listed row fills its bar and the others are measured against it; a larger one
  // further down is capped at full length.
  const double reference = listed.empty() ? 0 : std::abs(listed.front().amount);
  const QString comparisonLabel = onbContributionComparisonLabel(p);
  for (int i = 0; i < shown; ++i) {
    const OnbSalesContributionRow& r = listed[std::size_t(i)];
    OnbContributionRowView row;
    // The label stands in when a row has no key, and the view's name keeps equal keys in customers
    // and items apart.
    row.rowKey = QStringLiteral("sales-contribution-") + name + u'-' + (r.key.isEmpty() ? r.label : r.key);
    row.position = i;
    row.label = OnbLedgerName::displayCase(r.label);
    row.amount = OnbFmt::compact(r.amount);
    row.shareLine = std::isnan(r.sharePct) ? QStringLiteral("Share of total sales: NA")
                                           : OnbFmt::pct(r.sharePct) + QStringLiteral(" of total sales");
    // Without a comparison the previous and change lines are not filled, and the reason line above
    // explains why.
    if (c.comparisonAvailable) {
      row.previousLine = comparisonLabel + u' ' + OnbFmt::compact(r.previousAmount);
      row.changeLine = onbChangeWords(r);
      row.change = r.change;
    }
    row.bar = onbContributionBar(r.amount, reference);
    out.rows.push_back(row);
  }
  // With 20 of 23 rows shown this offers the next 3. Once all are shown the label and key are not
  // set.
  if (shown < out.total) {
    out.loadLabel = QStringLiteral("Load next ") + QString::number(std::min(10, out.total - shown));
    out.loadKey = QStringLiteral("sales-contribution-load-") + name;
  }
  return out;
}

// The model tells rows apart by position, not by rowKey. Positions run from 0 without repeats in
// an answer, whereas two rows with no key and the same label would share a rowKey.
OnbSalesContributionCard::OnbSalesContributionCard(QObject* parent)
    : QObject(parent),
      rows_(new KeyedListModel<OnbContributionRowView>({{"rowKey", &OnbContributionRowView::rowKey},
                                                        {"position", &OnbContributionRowView::position},
                                                        {"label", &OnbContributionRowView::label},
                                                        {"amount", &OnbContributionRowView::amount},
                                                        {"shareLine", &OnbContributionRowView::shareLine},
                                                        {"previousLine", &OnbContributionRowView::previousLine},
                                                        {"changeLine", &OnbContributionRowView::changeLine},
                                                        {"change", &OnbContributionRowView::change},
                                                        {"bar", &OnbContributionRowView::bar}},
                                                       [](const OnbContributionRowView& r) { return QString::number(r.position); }, this)) {}

// Stores the whole answer and fills the rows before the signal goes out, so whoever reads the card
// on that signal finds the lines and the list from the same answer.
void OnbSalesContributionCard::show(Stage stage, bool dimmed, const QString& fadeKey, OnbContributionView view,
                                    const OnbContributionAnswerView& answer) {
  stage_ = stage;
  dimmed_ = dimmed;
  fadeKey_ = fadeKey;
  view_ = view;
  answer_ = answer;
  rows_->setRows(answer.rows);
  Q_EMIT changed();
}
