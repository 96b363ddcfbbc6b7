#pragma once
// The home money block's rules: amounts that may wrap after a comma, the age bar's segment weights, the
// trend badge's colour, and the keys and order of the cards under "Your money".
#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Every comma followed by a zero-width space, so ₹1,23,45,678 may break after a comma in a narrow column.
QString homeWrappable(const QString& text);
// The same text with the inserted breaks taken out again, for screen readers.
QString homeUnwrapped(const QString& text);

// One weight per bucket, round(|amount| / total × 1000) held to 1 … 1000; empty when the total is not above 0.
QList<int> homeAgeBarWeights(const QList<double>& amounts);

// Green when positive, red otherwise: the flag decides, never the text.
QColor trendBadgeColour(bool positive);

class HomeYourMoney {
 public:
  HomeYourMoney() = delete;
  static constexpr double kGap = 12;
  static constexpr double kSide = 20;

  // The outstanding card keeps its state across refreshes: its key holds the company alone.
  static QString outstandingKey(const QString& companyGuid);
  // The top sellers start afresh on a refresh or once the type is known: generation and type in the key.
  static QString topSellersKey(const QString& companyGuid, int generation, const std::optional<QString>& typeId);
  // The block's parts top to bottom: the two tiles side by side, the ageing card, the top sellers.
  static QStringList order();
};
