#pragma once
// The quantity texts every stock movement page shows, as plain functions over a reply block: the exact
// text where the block's `exact_decimal` holds one, "Not available" where it does not (and where the text
// is no exact decimal, so "abc" never stands as a figure); and the colours these pages draw in.
#include "core/json.h"

#include <QColor>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>

// The colours the stock question pages draw in, read from the theme in use: the report colours and two
// tints of the accent and warning laid thinly over the card (the boxes behind ranked rows' icons and badges).
struct StockPageColours {
  Q_GADGET
  QML_VALUE_TYPE(stockPageColours)
  Q_PROPERTY(QColor accentTint MEMBER accentTint)
  Q_PROPERTY(QColor warnTint MEMBER warnTint)
  Q_PROPERTY(QColor page MEMBER page)
  Q_PROPERTY(QColor card MEMBER card)
  Q_PROPERTY(QColor border MEMBER border)
  Q_PROPERTY(QColor ink MEMBER ink)
  Q_PROPERTY(QColor muted MEMBER muted)
  Q_PROPERTY(QColor accent MEMBER accent)
  Q_PROPERTY(QColor fill MEMBER fill)
  Q_PROPERTY(QColor track MEMBER track)
  Q_PROPERTY(QColor warn MEMBER warn)
  Q_PROPERTY(QColor income MEMBER income)
  Q_PROPERTY(QColor expense MEMBER expense)
 public:
  QColor accentTint, warnTint, page, card, border, ink, muted, accent, fill, track, warn, income, expense;
  bool operator==(const StockPageColours&) const = default;
};

namespace stock_texts {

// A copy of an object, else an empty object; an array's objects (an empty object for any other entry).
Json map(const Json& v);
Json rows(const Json& v);
// The exact text under the name, parsed; else the block's plain number; else none.
std::optional<double> number(const Json& block, const char* name);
// The exact text under the name when it is an exact decimal; else none.
std::optional<QString> exact(const Json& block, const char* name);
// An exact decimal in Indian grouping, U+2212 for the minus, trailing fraction zeros dropped; "Not
// available" for a text that is not one.
QString indian(const QString& decimal);
// `indian` of the exact text with the unit after it, trimmed; "Not available" without one.
QString qty(const Json& block, const char* name, const QString& unit);
// The same with its direction's sign: "+" for what adds to stock (inward not negative, outward negative),
// "−" for what takes away.
enum class Direction { Inward, Outward };
QString movementQty(const Json& block, const char* name, const QString& unit, Direction direction);

inline const QString kNotAvailable = QStringLiteral("Not available");

// A page opened without its period (from the registry alone) reads the financial year to today, India time.
void defaultPeriod(QString& fromYmd, QString& toYmd);
// The day an opener asks for: asOnYmd, asOnDate or toYmd, else the default period's last day.
QString asOnDay(const QVariantMap& properties);

// The page colours of the theme in use.
StockPageColours pageColours();

}  // namespace stock_texts
