#pragma once
// The phone voucher sheet's frame: its header word, which cards it shows, the narration and share cards, and
// the sheet's own money and date texts. The frame's phone host gives it the detail and answers its actions.
#include "widgets/universal_drilldown/voucher/voucher_detail_models.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

class VoucherSheetMobileState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString kindWord READ kindWord NOTIFY changed)
  Q_PROPERTY(bool cancelled READ cancelled NOTIFY changed)
  Q_PROPERTY(bool hasNarration READ hasNarration NOTIFY changed)
  Q_PROPERTY(QString narration READ narrationText NOTIFY changed)
  Q_PROPERTY(bool narrationFolds READ narrationFolds NOTIFY changed)
  // {label, index} for each pill of the share card, in order.
  Q_PROPERTY(QVariantList sharePills READ sharePills NOTIFY changed)
  Q_PROPERTY(QString auditTrail READ auditTrail NOTIFY changed)
  Q_PROPERTY(QString dateText READ date NOTIFY changed)
 public:
  explicit VoucherSheetMobileState(QObject* parent = nullptr);

  // Given by the frame, fixed for the sheet's life.
  void setDetail(VoucherDetail detail, QString auditTrail);
  void setOnAction(std::function<void(VoucherAction)> f) { onAction_ = std::move(f); }
  void setOnOpenLedger(std::function<void(QString)> f) { onOpenLedger_ = std::move(f); }
  const VoucherDetail& detail() const { return detail_; }

  static QString kindWord(VoucherKind kind);
  QString kindWord() const { return kindWord(detail_.kind); }
  bool cancelled() const;
  bool isMoney() const;
  bool isJournal() const { return detail_.kind == VoucherKind::journal; }

  // The narration card's text, none when the sheet shows no narration card.
  std::optional<QString> narrationCard() const;
  bool hasNarration() const { return narrationCard().has_value(); }
  QString narrationText() const { return narrationCard().value_or(QString()); }
  // Longer than 160 UTF-16 units: the clamped text offers "Read more".
  bool narrationFolds() const { return clampFolds(narrationText()); }
  static bool clampFolds(const QString& text) { return text.size() > 160; }
  // The share card's actions: all three, or only save for a cancelled voucher.
  QList<VoucherAction> shareActions() const;
  static QString pillWord(VoucherActionKind kind);
  QVariantList sharePills() const;
  QString auditTrail() const { return auditTrail_; }

  Q_INVOKABLE void tapAction(int index);
  Q_INVOKABLE void openLedger(const QString& name);

  // The sheet's money and date texts.
  static QString inr(double x);
  static QString tidy(const std::optional<QString>& text);
  static double num(const std::optional<QString>& text);
  QString date() const;
  static QString plainDate(const QString& text);
  static QString plainDates(const QString& text);

  // Counts and flags the cards of the sheet change.
  int goodsShown = 3;
  int billsShown = 3;
  int partiesShown = 3;
  bool ledgersOpen = false;
  bool stockOpen = false;

 Q_SIGNALS:
  void changed();

 private:
  VoucherDetail detail_;
  QString auditTrail_;
  std::function<void(VoucherAction)> onAction_;
  std::function<void(QString)> onOpenLedger_;
};
