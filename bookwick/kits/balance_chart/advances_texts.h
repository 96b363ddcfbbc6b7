#pragma once
// The texts of the balance-sheet panels' label-and-amount rows, made here so every page writes them alike.
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace advances_texts {
// The prefix ("", "+ " or "− ") and the exact amount; the prefix and "—" when there is no amount.
QString pairAmount(const QString& prefix, const QVariant& amount);
}  // namespace advances_texts

class AdvancesTexts : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
 public:
  explicit AdvancesTexts(QObject* parent = nullptr) : QObject(parent) {}
  Q_INVOKABLE QString pairAmount(const QString& prefix, const QVariant& amount) const {
    return advances_texts::pairAmount(prefix, amount);
  }
};
