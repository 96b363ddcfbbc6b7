#pragma once
// The dialog that adds or edits one stock line of an invoice: a search over the stock items until one is
// chosen, then its godown, quantity and rate. The search, quantity and rate texts are the wizard's own, so
// every opening reuses them; the line changes only when the dialog closes with yes.
#include "services/voucher_draft/voucher_draft.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <optional>

class AddVoucherWizardScreenState;
class KeyedListModelBase;
template <typename Row>
class KeyedListModel;
struct ItemSearchRow;

class WizardItemDialog : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the wizard when it opens the item dialog")
  Q_PROPERTY(QString title READ title CONSTANT)
  Q_PROPERTY(QString mainButtonText READ mainButtonText CONSTANT)
  Q_PROPERTY(QStringList godownNames READ godownNames CONSTANT)
  // The stock items the search lists; roles name, detail, index (the item's place in the masters).
  Q_PROPERTY(KeyedListModelBase* rows READ rows CONSTANT)
  Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY changed)
  Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)
  Q_PROPERTY(bool chosen READ chosen NOTIFY changed)
  Q_PROPERTY(QString chosenName READ chosenName NOTIFY changed)
  Q_PROPERTY(QString chosenDetail READ chosenDetail NOTIFY changed)
  Q_PROPERTY(QString godownText READ godownText NOTIFY changed)
  Q_PROPERTY(bool godownMuted READ godownMuted NOTIFY changed)
  Q_PROPERTY(QString qty READ qty WRITE setQty NOTIFY changed)
  Q_PROPERTY(QString rate READ rate WRITE setRate NOTIFY changed)
  Q_PROPERTY(QString qtyLabel READ qtyLabel NOTIFY changed)
  Q_PROPERTY(QString lineAmountLabel READ lineAmountLabel NOTIFY changed)
  Q_PROPERTY(QString lineAmountText READ lineAmountText NOTIFY changed)
  Q_PROPERTY(QString footerHint READ footerHint NOTIFY changed)

 public:
  // Starts on the line `index` of the wizard's items (none: a new line).
  WizardItemDialog(AddVoucherWizardScreenState* wizard, std::optional<int> index);
  ~WizardItemDialog() override;

  bool editing() const { return editing_; }
  QString title() const;
  QString mainButtonText() const;
  QStringList godownNames() const;
  KeyedListModelBase* rows() const;
  const std::vector<ItemSearchRow>& listedRows() const;
  QString search() const;
  void setSearch(const QString& text);
  QString emptyText() const;
  bool chosen() const { return chosen_.has_value(); }
  const std::optional<voucher_draft::StockRow>& chosenRow() const { return chosen_; }
  QString chosenName() const { return chosen_ ? chosen_->name : QString(); }
  QString chosenDetail() const;
  const std::optional<QString>& godownGuid() const { return godownGuid_; }
  QString godownText() const;
  bool godownMuted() const;
  QString qty() const;
  void setQty(const QString& typed);
  QString rate() const;
  void setRate(const QString& typed);
  QString qtyLabel() const;
  QString lineAmountLabel() const;
  QString lineAmountText() const;
  QString footerHint() const;

  Q_INVOKABLE QString numericFilter(const QString& typed) const { return voucher_draft::numericFilter(typed); }
  // Chooses the stock item at `stockIndex` of the masters: a blank rate takes its MRP, a blank quantity 1.
  Q_INVOKABLE void choose(int stockIndex);
  // Back to the search; quantity, rate and godown stay.
  Q_INVOKABLE void changeItem();
  Q_INVOKABLE void chooseGodown(int index);
  // The main button: true when the line may be saved, else shows the first missing input and gives false.
  Q_INVOKABLE bool confirm();
  // The same checks without a notice: the sentence of the first failure, or empty.
  QString firstProblem() const;

 Q_SIGNALS:
  void changed();

 private:
  void refreshRows();
  QString gstText(const voucher_draft::StockRow& row) const;

  QPointer<AddVoucherWizardScreenState> wizard_;
  bool editing_ = false;
  std::optional<voucher_draft::StockRow> chosen_;
  std::optional<QString> godownGuid_;
  KeyedListModel<ItemSearchRow>* rows_ = nullptr;
};
