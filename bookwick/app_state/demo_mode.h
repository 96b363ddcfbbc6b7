#pragma once
// Demo mode: which sample company (if any) is shown, the rules that keep sample companies out of the
// user's own lists, the way out (which records the user's opt-out), and the labels shown while a sample
// is open. In this program demo mode is never entered; what runs in practice is removing sample rows
// (at start-up when a sample is still selected, and on exit), filtering and the first real company.
#include "core/json.h"
#include "models/company_model.h"
#include "models/demo_catalogue.h"

#include <QDate>
#include <QList>
#include <QObject>
#include <optional>
#include <qcoro/qcorotask.h>

class DemoModeNotifier : public QObject {
  Q_OBJECT
 Q_SIGNALS:
  void changed();
};

class DemoMode {
 public:
  DemoMode() = delete;

  static DemoModeNotifier& isActiveNotifier();
  static std::optional<DemoCompany> active();
  static bool isActive();

  // Only says that there are no sample books on the computer app.
  static QCoro::Task<void> enter();
  static QCoro::Task<bool> openIfNoBooks();
  // At start-up, once the selected company is known: leaves the samples for good when one is selected.
  static QCoro::Task<void> restore();
  // Records the opt-out, removes the sample rows and selects the first company left.
  static QCoro::Task<void> exit();

  static std::optional<DemoCompany> byGuid(const std::optional<QString>& guid);
  // The first company that is not a sample, else the first one, else none.
  static std::optional<AppCompany> firstToOpen(const QList<AppCompany>& companies);
  static QList<Json> withoutSamples(const QList<Json>& rows);

  static QCoro::Task<void> ensureLocalRow(DemoCompany demo);
  static QCoro::Task<void> ensureSelected(DemoCompany demo);

  static QString periodLabel();
  static QString booksRangeLabel();
  static QString booksRangeLabelAsOf(const QDate& date);
  static QString bannerText();

  // The local `companies` row of a sample.
  static Json localRowFor(const DemoCompany& demo, const std::optional<QString>& accountId);
  // The preference that records the opt-out of the signed-in user.
  static QCoro::Task<QString> optOutKey();

 private:
  static void bindToSelection();
  static QCoro::Task<void> applySelectedGuid(QString guid);
  static QCoro::Task<void> dropSampleHandles();
  static QCoro::Task<QList<AppCompany>> refreshCompanyList(std::optional<QString> accountId);
  static void setActive(std::optional<DemoCompany> demo);
};
