#pragma once
// The exact money text of the customer screens: rupee sign, Indian grouping, no ".00" on a whole amount,
// the paise set smaller, an optional prefix and a caption-style suffix, and the text a screen reader says.
#include <QColor>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>

struct CustomerMoneyParts {
  QString prefix;
  QString main;   // "₹12,34,567" (with a zero-width space after each comma when large), or "—"
  QString paise;  // ".50", or empty
  QString suffix;
  QString spoken;  // prefix, the amount without break points, then " " and the suffix when there is one
  bool wrap = false;
  bool operator==(const CustomerMoneyParts&) const = default;
};

class CustomerLedgerMoney {
 public:
  CustomerLedgerMoney() = delete;
  static CustomerMoneyParts parts(std::optional<double> amount, const QString& prefix, const QString& suffix,
                                  bool large, bool signedAmount);
  // The one rich text of up to three runs; every text in it is escaped.
  static QString markup(const CustomerMoneyParts& parts, double amountPx, double captionPx, const QColor& captionInk);
  // A short amount as rich text ("12.5 L"): its unit (K, L or Cr after a blank) set at 0.6 of the amount's
  // size; "Not available" for none. Every text in it is escaped.
  static QString unitMarkup(const QString& amountText, double amountPx);
};

// What the money view asks of C++.
class CustomerKit : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
 public:
  explicit CustomerKit(QObject* parent = nullptr) : QObject(parent) {}
  // {main, paise, suffix, spoken, wrap}; an amount that is undefined, null or not a finite number is none.
  Q_INVOKABLE QVariantMap money(const QVariant& amount, const QString& prefix, const QString& suffix, bool large,
                                bool signedAmount) const;
  Q_INVOKABLE QString moneyMarkup(const QVariant& amount, const QString& prefix, const QString& suffix, bool large,
                                  bool signedAmount, double amountPx, double captionPx, const QColor& captionInk) const;
  Q_INVOKABLE QString unitMarkup(const QString& amountText, double amountPx) const {
    return CustomerLedgerMoney::unitMarkup(amountText, amountPx);
  }
};
