/*
 * Splits an exact amount into rupees, paise, prefix and suffix, and renders those parts as rich
 * text with smaller runs. money and moneyMarkup both pass their value through amountOf and then
 * parts, so the separate parts and the markup follow the same rules. Short amounts with a unit
 * take their own path through unitMarkup.
 */
#include "final/customer_analysis/kit/customer_ledger_money.h"

#include "kits/qb/qb_widgets.h"

#include <QRegularExpression>
#include <cmath>

CustomerMoneyParts CustomerLedgerMoney::parts(std::optional<double> amount, const QString& prefix,
                                              const QString& suffix, bool large, bool signedAmount) {
  // The sign goes before formatting: -500 is shown as 500 unless signedAmount is set.
  if (amount && !signedAmount) amount = std::abs(*amount);
  QString full = QbMoney::exact(amount);
  if (full.endsWith(QStringLiteral(".00"))) full.chop(3);
  CustomerMoneyParts p;
  p.prefix = prefix;
  p.suffix = suffix;
  p.wrap = large;
  // Whole amounts lost their .00 above, so a dot here means real paise: ₹1,234.50 splits into
  // ₹1,234 and .50, while ₹1,234.00 leaves paise empty.
  const qsizetype dot = full.lastIndexOf(u'.');
  p.main = dot < 0 ? full : full.left(dot);
  if (dot >= 0) p.paise = full.mid(dot);
  // Changing main and not full keeps the zero-width spaces out of spoken, which is built from full
  // below.
  if (large) p.main.replace(u',', QStringLiteral(",\u200B"));
  p.spoken = prefix + full + (suffix.isEmpty() ? QString() : u' ' + suffix);
  return p;
}

QString CustomerLedgerMoney::markup(const CustomerMoneyParts& p, double amountPx, double captionPx,
                                    const QColor& captionInk) {
  // Rich text reads a pixel size only as a whole number ("23.80px" is dropped and the run keeps the
  // amount's size), so both runs are rounded.
  QString out = (p.prefix + p.main).toHtmlEscaped();
  if (!p.paise.isEmpty())
    out += QStringLiteral("<span style=\"font-size:%1px;letter-spacing:0px\">").arg(qRound(amountPx * 0.7)) +
           p.paise.toHtmlEscaped() + QStringLiteral("</span>");
  // The suffix is appended after arg() has filled in size and colour, so a %1 inside it stays
  // plain text.
  if (!p.suffix.isEmpty())
    out += QStringLiteral("<span style=\"font-size:%1px;font-weight:400;letter-spacing:0px;color:%2\"> ")
               .arg(QString::number(qRound(captionPx)), captionInk.name(QColor::HexArgb)) +
           p.suffix.toHtmlEscaped() + QStringLiteral("</span>");
  return out;
}

QString CustomerLedgerMoney::unitMarkup(const QString& amountText, double amountPx) {
  if (amountText.isEmpty()) return QStringLiteral("Not available");
  // The blank belongs to the second group: "12.5 L" at 20 px gives 12.5, then the blank and L at
  // 12 px. Text without such an ending comes back whole, escaped.
  static const QRegularExpression unit(QStringLiteral("^(.*?)( (?:K|L|Cr))$"), QRegularExpression::DotMatchesEverythingOption);
  const QRegularExpressionMatch m = unit.match(amountText);
  if (!m.hasMatch()) return amountText.toHtmlEscaped();
  return m.captured(1).toHtmlEscaped() +
         QStringLiteral("<span style=\"font-size:%1px; font-weight:600\">").arg(qRound(amountPx * 0.6)) +
         m.captured(2).toHtmlEscaped() + QStringLiteral("</span>");
}

namespace {
std::optional<double> amountOf(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return std::nullopt;
  bool ok = false;
  // Text that reads as a number is accepted too; NaN and infinity can convert without error, so
  // they need the isfinite test.
  const double d = v.toDouble(&ok);
  return ok && std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
}
}  // namespace

QVariantMap CustomerKit::money(const QVariant& amount, const QString& prefix, const QString& suffix, bool large,
                               bool signedAmount) const {
  const CustomerMoneyParts p = CustomerLedgerMoney::parts(amountOf(amount), prefix, suffix, large, signedAmount);
  return {{QStringLiteral("main"), p.main},
          {QStringLiteral("paise"), p.paise},
          {QStringLiteral("suffix"), p.suffix},
          {QStringLiteral("spoken"), p.spoken},
          {QStringLiteral("wrap"), p.wrap}};
}

QString CustomerKit::moneyMarkup(const QVariant& amount, const QString& prefix, const QString& suffix, bool large,
                                 bool signedAmount, double amountPx, double captionPx, const QColor& captionInk) const {
  return CustomerLedgerMoney::markup(CustomerLedgerMoney::parts(amountOf(amount), prefix, suffix, large, signedAmount),
                                     amountPx, captionPx, captionInk);
}
