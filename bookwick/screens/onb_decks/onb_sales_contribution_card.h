#pragma once
// The contribution card of the sales deck on the phone dashboard: where the period's sales came from by
// customer and item against last year, with its words, bar fractions and reveal counts made here.
#include "kits/base/keyed_list_model.h"
#include "kits/report/onb_period.h"
#include "kits/report/onb_sales_snapshot.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <vector>

enum class OnbContributionView { customers, items, places };
QString contributionViewName(OnbContributionView v);  // "customers"

// No bills in either period and both amounts below 0.005 (an amount that is not a number is not zero).
bool onbNoSalesInEitherPeriod(const OnbSalesContributionRow& r);
// "New sales this period", "Sales increased by ₹1.20 L (12.5%) compared with last year", ...
QString onbChangeWords(const OnbSalesContributionRow& r);
// The name of the comparison period the rows' last-year figures belong to.
QString onbContributionComparisonLabel(const OnbPeriod& p);
QString onbItemContributionBasis(const OnbSalesContribution& c);
// The rows a view lists from: those whose amount is at least 0.005 either way, in the answer's order.
std::vector<OnbSalesContributionRow> onbListedContributionRows(const OnbSalesContribution& c, OnbContributionView v);
// The bar's filled fraction of a row against the first listed row's amount.
double onbContributionBar(double amount, double reference);

struct OnbContributionRowView {
  QString rowKey;  // "sales-contribution-customers-<key or label>"
  int position = 0;
  QString label;
  QString amount;
  QString shareLine;
  QString previousLine;  // empty without a comparison
  QString changeLine;    // empty without a comparison
  double change = 0;     // its sign colours the change line
  double bar = 0;
  bool operator==(const OnbContributionRowView&) const = default;
};

struct OnbContributionAnswerView {
  std::vector<OnbContributionRowView> rows;
  QString emptyLine;  // shown instead of rows
  QString loadLabel;  // empty: no "Load next"
  QString loadKey;
  QString reasonLine;  // empty: none
  QString basisLine;   // empty: none
  int total = 0;
};
// The answer card's view `v` of the contribution with `shownAsked` rows asked for, over period p.
OnbContributionAnswerView onbContributionAnswer(const OnbSalesContribution& c, OnbContributionView v, int shownAsked,
                                                const OnbPeriod& p);
// The rows after "Load next".
int onbContributionRevealed(int shown, int total);

// The card for the view.
class OnbSalesContributionCard : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the sales deck's state")
 public:
  enum class Stage { None, Skeleton, Failed, Answer };
  Q_ENUM(Stage)

 private:
  Q_PROPERTY(Stage stage READ stage NOTIFY changed)
  Q_PROPERTY(bool dimmed READ dimmed NOTIFY changed)
  Q_PROPERTY(QString fadeKey READ fadeKey NOTIFY changed)
  Q_PROPERTY(int view READ view NOTIFY changed)
  Q_PROPERTY(QString emptyLine READ emptyLine NOTIFY changed)
  Q_PROPERTY(QString loadLabel READ loadLabel NOTIFY changed)
  Q_PROPERTY(QString loadKey READ loadKey NOTIFY changed)
  Q_PROPERTY(QString reasonLine READ reasonLine NOTIFY changed)
  Q_PROPERTY(QString basisLine READ basisLine NOTIFY changed)
  Q_PROPERTY(KeyedListModelBase* rows READ rows CONSTANT)

 public:
  explicit OnbSalesContributionCard(QObject* parent);
  void show(Stage stage, bool dimmed, const QString& fadeKey, OnbContributionView view,
            const OnbContributionAnswerView& answer);
  Stage stage() const { return stage_; }
  bool dimmed() const { return dimmed_; }
  QString fadeKey() const { return fadeKey_; }
  int view() const { return int(view_); }
  QString emptyLine() const { return answer_.emptyLine; }
  QString loadLabel() const { return answer_.loadLabel; }
  QString loadKey() const { return answer_.loadKey; }
  QString reasonLine() const { return answer_.reasonLine; }
  QString basisLine() const { return answer_.basisLine; }
  KeyedListModelBase* rows() const { return rows_; }
  const OnbContributionAnswerView& answer() const { return answer_; }

 Q_SIGNALS:
  void changed();

 private:
  Stage stage_ = Stage::None;
  bool dimmed_ = false;
  QString fadeKey_;
  OnbContributionView view_ = OnbContributionView::customers;
  OnbContributionAnswerView answer_;
  KeyedListModel<OnbContributionRowView>* rows_;
};
