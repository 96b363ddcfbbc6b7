#pragma once
// The item line sheet: searching the company's stock items (a substring of the lower-cased name or HSN,
// in master order, no limit), the chosen item's box, the godown, the three GST rates of a prompt line,
// quantity and rate with the line amount, and the confirm checks. It edits working values only; the
// Items step writes the line when the sheet closes saved.
#include "screens/mobile/wizard_pick_list.h"
#include "services/voucher_draft/voucher_draft.h"

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <optional>

class WizardItemSheetState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("given to the item sheet by the wizard")
  Q_PROPERTY(QString title READ title CONSTANT)
  Q_PROPERTY(QString confirmText READ confirmText CONSTANT)
  Q_PROPERTY(WizardPickList* stockList READ stockList CONSTANT)
  Q_PROPERTY(bool chosen READ chosen NOTIFY changed)
  Q_PROPERTY(QString itemName READ itemName NOTIFY changed)
  Q_PROPERTY(QString itemMeta READ itemMeta NOTIFY changed)
  Q_PROPERTY(QString godownText READ godownText NOTIFY changed)
  Q_PROPERTY(bool godownMuted READ godownMuted NOTIFY changed)
  Q_PROPERTY(QStringList godownNames READ godownNames CONSTANT)
  Q_PROPERTY(bool fromPrompt READ fromPrompt CONSTANT)
  Q_PROPERTY(QString cgstText READ cgstText WRITE setCgstText NOTIFY changed)
  Q_PROPERTY(QString sgstText READ sgstText WRITE setSgstText NOTIFY changed)
  Q_PROPERTY(QString igstText READ igstText WRITE setIgstText NOTIFY changed)
  Q_PROPERTY(QString qtyText READ qtyText WRITE setQtyText NOTIFY changed)
  Q_PROPERTY(QString rateText READ rateText WRITE setRateText NOTIFY changed)
  Q_PROPERTY(QString qtyLabel READ qtyLabel NOTIFY changed)
  Q_PROPERTY(QString lineAmount READ lineAmount NOTIFY changed)
  Q_PROPERTY(double heightRatio READ heightRatio NOTIFY changed)

 public:
  // `line` is the edited line, none for a new one; `intraState` decides the combined rate shown.
  WizardItemSheetState(const voucher_draft::VoucherDraft& draft, std::optional<voucher_draft::ItemLine> line,
                       QObject* parent = nullptr);

  QString title() const { return editing_ ? QStringLiteral("Edit item") : QStringLiteral("Add item"); }
  QString confirmText() const { return editing_ ? QStringLiteral("Save item") : QStringLiteral("Add item"); }
  WizardPickList* stockList() const { return list_; }
  bool chosen() const { return chosen_.has_value(); }
  QString itemName() const { return chosen_ ? chosen_->name : QString(); }
  QString itemMeta() const;
  QString godownText() const;
  bool godownMuted() const;
  QStringList godownNames() const;
  bool fromPrompt() const { return fromPrompt_; }
  QString cgstText() const { return cgst_; }
  void setCgstText(const QString& t);
  QString sgstText() const { return sgst_; }
  void setSgstText(const QString& t);
  QString igstText() const { return igst_; }
  void setIgstText(const QString& t);
  QString qtyText() const { return qty_; }
  void setQtyText(const QString& t);
  QString rateText() const { return rate_; }
  void setRateText(const QString& t);
  QString qtyLabel() const;
  QString lineAmount() const;
  double heightRatio() const { return chosen_ ? 0.62 : 0.78; }

  // A row of the search list chosen (its index in the masters' stock items).
  Q_INVOKABLE void choose(int stockIndex);
  // Back to searching: the item goes, the search empties; quantity, rate, godown and rates stay.
  Q_INVOKABLE void change();
  Q_INVOKABLE void chooseGodown(int godownIndex);
  // The confirm checks in order; the first that fails is said as an error and the sheet stays.
  Q_INVOKABLE bool confirm();
  // The first failing check's sentence, none when the sheet may close saved.
  std::optional<QString> confirmProblem() const;
  // The line as it would be saved over `base` (the edited line or a new one).
  voucher_draft::ItemLine savedLine(voucher_draft::ItemLine base) const;
  const std::optional<voucher_draft::StockRow>& chosenItem() const { return chosen_; }

  Q_INVOKABLE static QString numericFilter(const QString& typed) { return voucher_draft::numericFilter(typed); }
  // A rate text is a finite number not below 0; an empty text fails.
  static bool validTax(const QString& text);
  // Shortest decimal form, a whole rate keeping one decimal (9 gives 9.0).
  static QString rateField(double rate);

 Q_SIGNALS:
  void changed();

 private:
  QString combinedRate(const voucher_draft::StockRow& s) const;

  bool editing_;
  bool fromPrompt_;
  bool intraState_;
  QList<voucher_draft::StockRow> stock_;
  QList<voucher_draft::GodownRow> godowns_;
  std::optional<voucher_draft::StockRow> chosen_;
  std::optional<QString> godownGuid_;
  QString cgst_, sgst_, igst_, qty_, rate_;
  WizardPickList* list_;
};
