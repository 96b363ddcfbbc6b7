#pragma once
// The payables ageing page's state: for all creditors or one supplier, as on a day, the open bills by band on
// the bill-date or due-date clock, with the column-wise and row-wise views of every creditor, the in-favour
// sheet and the drills to a band's suppliers, a supplier's entries in a band and a supplier's own ageing.
#include "final/payables/payables_columns.h"
#include "final/payables/payables_details.h"
#include "final/payables/screen/payables_report_state.h"

#include <memory>

class PayablesAgeingScreenState : public PayablesReportState {
  Q_OBJECT
  QML_ELEMENT
  // The column-wise table: the frozen column, one band column, all band columns, the sideways offset.
  Q_PROPERTY(double frozenWidth READ frozenWidth NOTIFY tableChanged)
  Q_PROPERTY(double columnWidth READ columnWidth NOTIFY tableChanged)
  Q_PROPERTY(double bandStripWidth READ bandStripWidth NOTIFY tableChanged)
  Q_PROPERTY(double bandOffset READ bandOffset WRITE setBandOffset NOTIFY bandOffsetChanged)
 public:
  explicit PayablesAgeingScreenState(QObject* parent = nullptr);
  ~PayablesAgeingScreenState() override;

  // companyGuid, companyName, asOn, ledgerGuid, supplier, method, clock, rpc (or call), initialAnswer (a map
  // or its JSON text).
  void open(const QVariantMap& properties) override;
  // New inputs from the host: another company, supplier, date, method or clock takes them, folds the
  // reconciliation and reads again, keeping the chosen view; anything else changes nothing.
  Q_INVOKABLE void setInputs(const QVariantMap& properties);
  void edit(const QString& key, const QString& text) override;
  QString listKey() const override;
  QString scrollKey() const override { return QStringLiteral("payables-ageing-scroll"); }

  double frozenWidth() const { return geometry_.frozenWidth; }
  double columnWidth() const { return geometry_.columnWidth; }
  double bandStripWidth() const { return geometry_.columnWidth * double(bandCount_); }
  double bandOffset() const { return bandOffset_; }
  // The user's swipe (or a requested move) of the band columns.
  void setBandOffset(double offset);

  const payables_pages::AgeingInputs& inputs() const { return in_; }
  const payables_pages::AgeingFlags& flags() const { return flags_; }
  const payables_columns::State& matrix() const { return matrix_; }
  const payables_details::State& details() const { return details_; }
  // The picked supplier (what the supplier chooser gave) and the picked date, for tests.
  QCoro::Task<void> chooseSupplier();
  QCoro::Task<void> chooseDate();
  QCoro::Task<void> showInFavour();

 Q_SIGNALS:
  void tableChanged();
  void bandOffsetChanged();
  // The view moves the band columns to `offset`, over 180 ms when animated.
  void scrollRequested(double offset, bool animated);

 protected:
  payables_view::Built build() override;
  void act(const QString& name, const QString& arg) override;
  payables_api::PayablesRequest request() const override;

 private:
  void take(const QVariantMap& p);
  QStringList compared() const;
  QStringList given_;
  payables_columns::Scroll scroll() const;
  const Json* exportRow(const QString& ledgerGuid) const;
  void openBand(const QString& band);
  void openSupplierBand(const Json& row, const QString& band);
  void openSupplier(const Json& row, const QString& method, const QString& clock);

  payables_pages::AgeingInputs in_;
  payables_pages::AgeingFlags flags_;
  payables_details::State details_;
  payables_columns::State matrix_;
  payables_columns::Geometry geometry_;
  payables_pages::AgeingPrepared prepared_;
  int preparedEpoch_ = -1;
  QString viewKey_;
  int bandCount_ = 0;
  double bandOffset_ = 0;
  bool matrixShown_ = false;
  std::unique_ptr<payables_columns::TextMeasure> fontMeasure_;
  std::unique_ptr<payables_columns::CachedMeasure> measure_;
  double measureScale_ = 0;
};
