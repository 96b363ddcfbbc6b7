/*
 * Gives QML one object to reach the home dashboard's money helpers. The methods turn QVariant
 * values into the typed arguments of the home_money_kit functions and pass the results back; they
 * keep no state, so they can be called in any order.
 */
#include "widgets/dashboard_cards/kit/home_money_view.h"

#include "widgets/dashboard_cards/dash_card_shell.h"
#include "widgets/dashboard_cards/home_money_kit.h"

HomeMoney::HomeMoney(QObject* parent) : QObject(parent) {}

QString HomeMoney::wrappable(const QString& text) { return homeWrappable(text); }
QString HomeMoney::unwrapped(const QString& text) { return homeUnwrapped(text); }

QVariantList HomeMoney::ageBarWeights(const QVariantList& amounts) {
  // An amount that is not a number becomes 0 instead of being dropped, so the later amounts keep
  // their places.
  QList<double> values;
  for (const QVariant& a : amounts) values << a.toDouble();
  QVariantList out;
  for (const int w : homeAgeBarWeights(values)) out << w;
  return out;
}

QColor HomeMoney::badgeColour(bool positive) { return trendBadgeColour(positive); }

QString HomeMoney::outstandingKey(const QString& companyGuid) { return HomeYourMoney::outstandingKey(companyGuid); }

QString HomeMoney::topSellersKey(const QString& companyGuid, int generation, const QVariant& typeId) {
  // QML may hand over undefined, null or another type; these become nullopt. An empty string still
  // counts as a known type id.
  const bool known = typeId.isValid() && !typeId.isNull() && typeId.typeId() == QMetaType::QString;
  return HomeYourMoney::topSellersKey(companyGuid, generation, known ? std::optional(typeId.toString()) : std::nullopt);
}

QStringList HomeMoney::order() { return HomeYourMoney::order(); }

QString HomeMoney::periodPillName(const QString& label) {
  return QStringLiteral("Period: ") + label + QStringLiteral(". Change");
}

QString HomeMoney::icon(const QString& name, const QColor& colour) {
  if (name == QLatin1String("chevronDown")) return dashIconSvg(QStringLiteral("<path d=\"m6 9 6 6 6-6\"/>"), colour);
  if (name == QLatin1String("refresh"))
    return dashIconSvg(QStringLiteral("<path d=\"M3 12a9 9 0 0 1 15.5-6.3L21 8\"/><path d=\"M21 3v5h-5\"/>"
                                      "<path d=\"M21 12a9 9 0 0 1-15.5 6.3L3 16\"/><path d=\"M3 21v-5h5\"/>"),
                       colour);
  return {};
}
