#pragma once
// The Duties & Taxes group page: the net balance in books with its side, the gross debit and credit
// balances, the period's movement, and the ledgers by tax category, each category folded until tapped and
// its nil-closing ledgers folded apart. A ledger opens its own tax ledger page for the period on screen.
#include "final/ledger_snapshot/ledger_group_snapshot_api.h"
#include "final/ledger_snapshot/screen/cash_bank_ledger_screen_state.h"
#include "kits/base/keyed_list_model.h"
#include "kits/final_shared/final_date_api.h"
#include "kits/base/screen_state.h"
#include "final/ledger_snapshot/screen/page_reload.h"

#include <QSet>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <memory>

struct TaxPairRow {
  QString key, label, amountText, sideText;
  bool operator==(const TaxPairRow&) const = default;
};
// One category panel: its header, its totals, and the rows of its open folds (only those are made).
struct TaxCategoryRow {
  QString key, name, header;
  bool open = false;
  QVariantList lines;  // maps: key, kind (DutiesTaxGroupScreenState::LineKind), label, amountText, sideText, open, guid
  bool operator==(const TaxCategoryRow&) const = default;
};

namespace duties_tax_group {
// "Debit" for Dr, "Credit" for Cr, "Nil" otherwise.
QString sideWord(const Json& direction);
// "GST · 3 ledgers"; "1 ledger" in the singular.
QString header(const QString& name, std::size_t ledgers);
// The two gross figures side by side up to text scale 1.3 from a width of 320.
bool grossSideBySide(double textScale, double width);
}  // namespace duties_tax_group

class DutiesTaxGroupScreenState : public LedgerSnapshotState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString companyName READ companyName NOTIFY inputsChanged)
  Q_PROPERTY(FinalDateSelection periodSelection READ periodSelection NOTIFY inputsChanged)
  Q_PROPERTY(bool available READ available NOTIFY figuresChanged)
  Q_PROPERTY(bool unavailable READ unavailable NOTIFY figuresChanged)
  Q_PROPERTY(QString netSideText READ netSideText NOTIFY figuresChanged)
  Q_PROPERTY(QString closingCompact READ closingCompact NOTIFY figuresChanged)
  Q_PROPERTY(QString closingExact READ closingExact NOTIFY figuresChanged)
  Q_PROPERTY(QString asOnText READ asOnText NOTIFY figuresChanged)
  Q_PROPERTY(QString grossDebitCompact READ grossDebitCompact NOTIFY figuresChanged)
  Q_PROPERTY(QString grossDebitExact READ grossDebitExact NOTIFY figuresChanged)
  Q_PROPERTY(QString grossCreditCompact READ grossCreditCompact NOTIFY figuresChanged)
  Q_PROPERTY(QString grossCreditExact READ grossCreditExact NOTIFY figuresChanged)
  Q_PROPERTY(KeyedListModelBase* movement READ movement CONSTANT)
  Q_PROPERTY(KeyedListModelBase* categories READ categories CONSTANT)
 public:
  // What a line of a category panel is: a gross total, the nil total, a ledger, or the fold of nil ledgers.
  enum LineKind { Debit, Credit, Nil, Ledger, NilFold };
  Q_ENUM(LineKind)
  static constexpr page_reload::Rule kReloadRule{page_reload::ScopeRule::Selections, true, false, false};
  explicit DutiesTaxGroupScreenState(QObject* parent = nullptr);

  // companyGuid, fromDate/fromYmd, toDate/toYmd, companyName, and the reader as groupApi or its call as rpc,
  // call or api. Opened again with other selections or another reader, it closes every fold and reads again.
  Q_INVOKABLE void open(const QVariantMap& properties);
  void openWith(DutiesTaxGroupScope scope, QString companyName, std::shared_ptr<const DutiesTaxGroupApi> api);
  Q_INVOKABLE void applyPeriod(const QVariantMap& period);
  void changePeriod(const QString& fromDate, const QString& toDate);
  // A category's name, or its name and ":nil" for its nil-closing fold.
  Q_INVOKABLE void toggleFold(const QString& fold);
  Q_INVOKABLE void openLedger(const QString& ledgerGuid);
  Q_INVOKABLE bool grossSideBySide(double width) const;

  QString companyName() const { return companyName_; }
  FinalDateSelection periodSelection() const;
  bool available() const;
  bool unavailable() const { return reply_ && !available(); }
  QString netSideText() const;
  QString closingCompact() const;
  QString closingExact() const;
  QString asOnText() const;
  QString grossDebitCompact() const;
  QString grossDebitExact() const;
  QString grossCreditCompact() const;
  QString grossCreditExact() const;
  KeyedListModelBase* movement() const { return movement_; }
  KeyedListModelBase* categories() const { return categories_; }
  const std::vector<TaxPairRow>& movementList() const { return movement_->rows(); }
  const std::vector<TaxCategoryRow>& categoryList() const { return categories_->rows(); }
  const QSet<QString>& openFolds() const { return folds_; }
  const DutiesTaxGroupScope& scope() const { return scope_; }
  const Json* reply() const { return reply_.get(); }

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  QString failureText(const std::exception&) override { return QStringLiteral("Duties & Taxes could not be read."); }

 private:
  void rebuild();
  DutiesTaxGroupScope scope_;
  QString companyName_;
  std::shared_ptr<const DutiesTaxGroupApi> api_;
  std::shared_ptr<const Json> reply_;
  QSet<QString> folds_;
  PageReload pageReload_{kReloadRule};
  DutiesTaxGroupScope givenScope_;
  KeyedListModel<TaxPairRow>* movement_;
  KeyedListModel<TaxCategoryRow>* categories_;
};

Q_DECLARE_METATYPE(std::shared_ptr<const DutiesTaxGroupApi>)
