/*
 * Hands the home money block's rules to QML. The HomeMoney calls mostly forward to plain
 * functions, and the rest build a label or an SVG text. HomeAgeBarState follows a band model, and
 * the callback given in setBands turns its rows into the stored weights that total then sums.
 */
#include "kits/dashboard_cards/views/home_money_view.h"

#include "kits/dashboard_cards/dash_card_shell.h"
#include "kits/dashboard_cards/home_money_kit.h"
#include "kits/dashboard_cards/home_age_band.h"

HomeMoney::HomeMoney(QObject* parent) : QObject(parent) {}

QString HomeMoney::wrappable(const QString& text) { return homeWrappable(text); }
QString HomeMoney::unwrapped(const QString& text) { return homeUnwrapped(text); }

QColor HomeMoney::badgeColour(bool positive) { return trendBadgeColour(positive); }

QString HomeMoney::outstandingKey(const QString& companyGuid) { return HomeYourMoney::outstandingKey(companyGuid); }

QString HomeMoney::topSellersKey(const QString& companyGuid, int generation, const QVariant& typeId) {
  // Null, undefined and values that are not strings all become nullopt, so a type not yet known
  // stays distinct from a known but empty text.
  const bool known = typeId.isValid() && !typeId.isNull() && typeId.typeId() == QMetaType::QString;
  return HomeYourMoney::topSellersKey(companyGuid, generation, known ? std::optional(typeId.toString()) : std::nullopt);
}

QStringList HomeMoney::order() { return HomeYourMoney::order(); }

QString HomeMoney::periodPillName(const QString& label) {
  return QStringLiteral("Period: ") + label + QStringLiteral(". Change");
}

namespace {
// The pay tile's wallet, kept once in its amber stroke.
const QString kWalletAmber = dashIconSvg(
    QStringLiteral("<path d=\"M19 7V4a1 1 0 0 0-1-1H5a2 2 0 0 0 0 4h15a1 1 0 0 1 1 1v4h-3a2 2 0 0 0 0 4h3a1 1 0 0 0 1-1v-2a1 1 0 0 0-1-1\"/>"
                   "<path d=\"M3 5v14a2 2 0 0 0 2 2h15a1 1 0 0 0 1-1v-4\"/>"),
    QColor(QStringLiteral("#F59E0B")));
}  // namespace

// Works on a copy, leaving the shared amber text as it was. The swap relies on dashIconSvg writing
// the stroke as #F59E0B, in either letter case: written another way, nothing would match and the
// wallet would stay amber.
QString HomeMoney::walletRed() { return QString(kWalletAmber).replace(QStringLiteral("#F59E0B"), QStringLiteral("#EF4444"), Qt::CaseInsensitive); }

QString HomeMoney::icon(const QString& name, const QColor& colour) {
  if (name == QLatin1String("people"))
    return dashIconSvg(QStringLiteral("<path d=\"M16 21v-2a4 4 0 0 0-4-4H6a4 4 0 0 0-4 4v2\"/><circle cx=\"9\" cy=\"7\" r=\"4\"/>"
                                      "<path d=\"M22 21v-2a4 4 0 0 0-3-3.87\"/><path d=\"M16 3.13a4 4 0 0 1 0 7.75\"/>"),
                       colour);
  if (name == QLatin1String("chevronDown")) return dashIconSvg(QStringLiteral("<path d=\"m6 9 6 6 6-6\"/>"), colour);
  if (name == QLatin1String("refresh"))
    return dashIconSvg(QStringLiteral("<path d=\"M3 12a9 9 0 0 1 15.5-6.3L21 8\"/><path d=\"M21 3v5h-5\"/>"
                                      "<path d=\"M21 12a9 9 0 0 1-15.5 6.3L3 16\"/><path d=\"M3 21v-5h5\"/>"),
                       colour);
  return {};
}

void HomeAgeBarState::setBands(KeyedListModelBase* bands) {
  // Rebuilds all weights from the shares in row order rather than patching one row, since a weight
  // may depend on the other shares. weights_ is stored before the signal, so bindings on weights
  // and total read the new values.
  bands_.follow(this, bands, [this] {
    QList<double> shares;
    for (const HomeAgeBand& b : bands_.rows<HomeAgeBand>()) shares << b.share;
    weights_ = homeAgeBarWeights(shares);
    Q_EMIT changed();
  });
}

int HomeAgeBarState::total() const {
  // Summed anew on each read, so it agrees with weights_; with no rows it is 0.
  int sum = 0;
  for (const int w : weights_) sum += w;
  return sum;
}
