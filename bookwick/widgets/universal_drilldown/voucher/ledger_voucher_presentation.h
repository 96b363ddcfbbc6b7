#pragma once
// One voucher as seen from one ledger: which ledger the figure went to, how much and on which side, and every
// ledger entry of the voucher with that ledger's entry marked. Always drawn light, whatever the app theme.
#include "kits/base/keyed_list_model.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// One ledger entry of the voucher; `selected` marks the entry of the ledger the page was opened from.
struct PresentationEntry {
  QString name;
  QString amount;
  QString side;  // "Debit", "Credit", "Nil"
  bool selected = false;
  bool first = false;
  bool operator==(const PresentationEntry&) const = default;
};

class LedgerVoucherPresentationState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString dateText READ dateText NOTIFY changed)
  Q_PROPERTY(QString typeAndNumber READ typeAndNumber NOTIFY changed)
  Q_PROPERTY(QString postedTo READ postedTo NOTIFY changed)
  Q_PROPERTY(QString amountText READ amountText NOTIFY changed)
  Q_PROPERTY(QString sideLine READ sideLine NOTIFY changed)
  // Every entry, in the reply's order.
  Q_PROPERTY(KeyedListModelBase* entries READ entries CONSTANT)
  // The light report palette, whatever the app theme.
  Q_PROPERTY(QColor page READ page CONSTANT)
  Q_PROPERTY(QColor card READ card CONSTANT)
  Q_PROPERTY(QColor border READ border CONSTANT)
  Q_PROPERTY(QColor accent READ accent CONSTANT)
  Q_PROPERTY(QColor ink READ ink CONSTANT)
  Q_PROPERTY(QColor selectedRow READ selectedRow CONSTANT)
  Q_PROPERTY(QColor support READ support CONSTANT)
 public:
  explicit LedgerVoucherPresentationState(QObject* parent = nullptr);

  // The presentation as the caller's loader gave it (the page's input); kept as given, never changed.
  const QVariantMap& presentation() const { return presentation_; }
  Q_INVOKABLE void setPresentation(const QVariantMap& presentation);

  // "Debit" for "Dr", "Credit" for "Cr", "Nil" for anything else.
  static QString sideWord(const QVariant& direction);

  QString dateText() const;
  QString typeAndNumber() const;
  QString postedTo() const;
  QString amountText() const;
  QString sideLine() const;
  KeyedListModelBase* entries() const { return entries_; }
  const std::vector<PresentationEntry>& entryRows() const { return entries_->rows(); }

  QColor page() const;
  QColor card() const;
  QColor border() const;
  QColor accent() const;
  QColor ink() const;
  QColor selectedRow() const { return QColor::fromRgba(0xFFF2F6FC); }
  QColor support() const;

 Q_SIGNALS:
  void changed();

 private:
  QVariantMap selected() const;
  QVariantMap presentation_;
  KeyedListModel<PresentationEntry>* entries_;
};
