#pragma once
// The wizard on one wide page: every section of the voucher on one scrolling form and, in a column of its
// own, the totals, the pre-send checks and the queue button. It works on the wizard's own record, figures,
// step checks and submit; what is its own is the layout (content width, weighted field rows, the items
// table's columns), the section list, the summary's GST breakup and the scroll to a failing section.
#include "kits/base/keyed_list_model.h"
#include "screens/mobile/wizard_step_state.h"

#include <QList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>
#include <vector>

struct WizardWideSection {
  QString key;    // "section-<step index>"
  int step = 0;   // the step whose check covers the section's fields
  QString title;  // "VOUCHER BASICS", ...
  int body = 0;   // the wizard's Body drawn there (its Review is the narration)
  bool operator==(const WizardWideSection&) const = default;
};

struct WizardWideBucket {
  QString key;
  QString rate;     // "5%", "0.25%"
  QString taxable;  // as the wizard writes money
  QString tax;      // taxable x rate / 100
  bool operator==(const WizardWideBucket&) const = default;
};

// One field of a weighted row as laid out: its place in the caller's list, x and width.
struct WizardFieldPlace {
  int index = 0;
  double x = 0, width = 0;
  bool operator==(const WizardFieldPlace&) const = default;
};

class WizardWidePageState : public WizardStepState {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the wizard")
  Q_PROPERTY(KeyedListModelBase* sections READ sections CONSTANT)
  Q_PROPERTY(QString voucherLine READ voucherLine NOTIFY changed)
  Q_PROPERTY(QString kindBadge READ kindBadge NOTIFY changed)
  Q_PROPERTY(bool inventory READ inventory NOTIFY changed)
  Q_PROPERTY(KeyedListModelBase* buckets READ buckets CONSTANT)
  Q_PROPERTY(bool hasBuckets READ hasBuckets NOTIFY changed)
  Q_PROPERTY(QString queueText READ queueText NOTIFY changed)
  Q_PROPERTY(bool queueBusy READ queueBusy NOTIFY changed)
  Q_PROPERTY(QString partyPickerLabel READ partyPickerLabel NOTIFY changed)

 public:
  static constexpr double kGap = 12;
  static constexpr double kSummaryWidth = 384;
  static constexpr double kColumnGap = 24;
  // The narrowest window that gets the wide page.
  static constexpr double kWideFrom = 1024;

  explicit WizardWidePageState(MobileAddVoucherWizardScreenState* wizard);

  // The page's content width: the window less 48, at most 1200.
  Q_INVOKABLE static double contentWidth(double available);
  // Fields by weight in one row when the narrowest gets `minWidth`, else in pairs; fewer than three fields
  // always share one row.
  static std::vector<std::vector<WizardFieldPlace>> fieldRows(const QList<int>& weights, double width, double minWidth = 150);
  // The same for QML: a list of rows, each a list of maps {index, x, width}.
  Q_INVOKABLE static QVariantList fieldRowsFor(const QList<int>& weights, double width, double minWidth);
  // Where the form column scrolls to bring a section into view at `alignment` (0: its top at the top, 1: its
  // bottom at the bottom), kept within the column's extent.
  Q_INVOKABLE static double revealOffset(double sectionTop, double sectionHeight, double viewHeight, double contentHeight,
                                         double alignment = 0.05);
  // The items table leaves out its HSN and GST columns under 640.
  Q_INVOKABLE static bool narrowItems(double width) { return width < 640; }

  KeyedListModelBase* sections() const { return sections_; }
  const std::vector<WizardWideSection>& sectionRows() const { return sections_->rows(); }
  QString voucherLine() const;
  QString kindBadge() const;
  bool inventory() const;
  KeyedListModelBase* buckets() const { return buckets_; }
  const std::vector<WizardWideBucket>& bucketRows() const { return buckets_->rows(); }
  bool hasBuckets() const { return !buckets_->rows().empty(); }
  QString queueText() const;
  bool queueBusy() const;
  QString partyPickerLabel() const;

  // The queue button: the submit, then a scroll to the section of the step it stopped at. Does nothing
  // while a queue or a submit runs.
  Q_INVOKABLE void queue();
  QCoro::Task<void> queueFlow();
  // The step whose section the form was last asked to bring into view; -1 for none.
  int scrollTarget() const { return scrollTarget_; }

 Q_SIGNALS:
  // The view scrolls its form to the section of that step (alignment 0.05, over 250 ms).
  void scrollRequested(int step);

 protected:
  void rebuild() override;

 private:
  KeyedListModel<WizardWideSection>* sections_;
  KeyedListModel<WizardWideBucket>* buckets_;
  bool queueing_ = false;
  int scrollTarget_ = -1;
};
