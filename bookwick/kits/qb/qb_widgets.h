#pragma once
// The Qb kit: how an answer's money, quantities and raw server fields become text, the question CSV, and
// what the answer views and the two sheets decide. Every operation here is a pure function of its
// arguments, so any thread may call it (the drill's CSV is written on a worker).
// Sign rule of the kit: a value below zero gets a leading "-" before its formatted magnitude, never the
// report kit's " Dr"; a missing value shows as "—".
#include "core/json.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <vector>

enum class OnbUnit;

class QbMoney {
 public:
  QbMoney() = delete;
  using Num = std::optional<double>;
  static QString compact(Num x);
  static QString exact(Num x);
  // A decimal number or text, rounded half up to paise; "—" for nothing and for a text that is not a plain
  // decimal (an exponent, letters, a grouping comma).
  static QString exactText(const Json& v);
  static QString exactText(const QString& v);
  // The value is already a percentage.
  static QString share(Num x);
  // The summary figure: compact without a unit (or a value), else the value in that unit.
  static QString summary(Num x, std::optional<OnbUnit> unit);
};

class QbQty {
 public:
  QbQty() = delete;
  using Num = std::optional<double>;
  // Indian grouping, up to three decimals, trailing zeros dropped.
  static QString format(Num x);
  static QString withUnit(Num x, const std::optional<QString>& unit);
};

class QbFields {
 public:
  QbFields() = delete;
  // A number as is; a text that reads as a whole or decimal number; anything else none.
  static std::optional<double> number(const Json& v);
  // The value at a dotted path; nullptr when a step meets something other than a map or a key is absent.
  static const Json* read(const Json& v, const QString& path);
  // Every value at a path whose parts may end in "[]" to fan out over a list, in order. A key that holds
  // null gives one null.
  static std::vector<const Json*> values(const Json& v, const QString& path);
  static QString label(const QString& key);
  static QString text(const Json* v);
  static QString text(const Json& v) { return text(&v); }
  // False for a key that names an identity (a guid, key, id), which is never shown or exported.
  static bool visible(const QString& key);
  static QString reportLabel(const QString& key);
  static QString reportValue(const QString& key, const Json* v);
  static QString reportValue(const QString& key, const Json& v) { return reportValue(key, &v); }

  // The question CSV: the visible keys as columns, a quoted header of their labels, one line per row, CR LF
  // between lines and none after the last. Text cells a spreadsheet would take for a formula start with "'".
  static QString csv(const QStringList& keys, const Json& rows);  // rows: a list of maps (else none)
  // Whether a spreadsheet would take the text cell for a formula (the lead csv guards with "'").
  static bool formulaLead(const QString& cell);
  static QString csv(const QStringList& keys, const std::vector<Json>& rows);

  // The paragraphs of the information sheet after its title: the basis line and second line, then one for
  // each visible entry of `fieldInfo` whose value is a map.
  static QStringList informationParagraphs(const QString& basisLine, const QString& secondLine, const Json& answer,
                                           const Json& fieldInfo);
};

class QbRankedRow {
 public:
  QbRankedRow() = delete;
  // The row's bar as a share of the largest magnitude in the list (a missing value counts as 0); may pass 1.
  static double fraction(std::optional<double> value, const std::vector<std::optional<double>>& values);
  // The filled part in thousandths of the track: clamped to 0..1 and rounded, so the bars of a list compare
  // exactly; a fraction that is not a number fills nothing.
  static int thousandths(double fraction);
};

namespace qb_layout {
// The hero figure's size on a screen of that width.
double heroSize(double screenWidth);
// A ranked row's value goes on its own line once a 14.5 font grows past 18.85.
bool largeText(double textScale);
// A list card's trailing view goes under the title below 420 wide or once a 16 font grows past 20.
bool stackTitle(double width, double textScale);
// The exact amount as the view draws it: the text escaped as markup, a zero-width space after every comma
// when `wrap`, and a final point with two digits at 0.7 of `pixelSize`.
QString exactMarkup(const QString& text, bool wrap, double pixelSize);
// The same amount for two plain texts: the part drawn at full size (a zero-width space after every comma when
// `wrap`) and the final point with two digits (empty when it has none), neither of them markup.
struct ExactParts {
  QString main, tail;
};
ExactParts exactParts(const QString& text, bool wrap);

// What a ledger movement's row shows of its entry (counter_ledger_names, voucher_date, amount, voucher_type,
// voucher_number): the names joined with " · " ("Counter-ledger not identified" for none), the date, the exact
// amount (an em dash when it is not a figure) and "type · number".
struct MovementEntryTexts {
  QString names, date, amount, voucherLine;
};
MovementEntryTexts movementEntry(const QVariantMap& entry);
}  // namespace qb_layout

// What the Qb views ask of C++.
class QbKit : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
 public:
  explicit QbKit(QObject* parent = nullptr) : QObject(parent) {}
  Q_INVOKABLE double heroSize(double screenWidth) const { return qb_layout::heroSize(screenWidth); }
  Q_INVOKABLE bool largeText(double textScale) const { return qb_layout::largeText(textScale); }
  Q_INVOKABLE bool stackTitle(double width, double textScale) const { return qb_layout::stackTitle(width, textScale); }
  Q_INVOKABLE QString exactMarkup(const QString& text, bool wrap, double pixelSize) const {
    return qb_layout::exactMarkup(text, wrap, pixelSize);
  }
  Q_INVOKABLE int barThousandths(double fraction) const { return QbRankedRow::thousandths(fraction); }
  Q_INVOKABLE QString displayCase(const QString& name) const;
  // The hero's kicker: the family in capitals.
  Q_INVOKABLE QString kicker(const QString& family) const { return family.toUpper(); }
  // `unit` is OnbUnit's order (crore, lakh, rupee) or undefined; undefined, null and numbers that are not
  // finite are no value.
  Q_INVOKABLE QString summaryFigure(const QVariant& value, const QVariant& unit) const;
  Q_INVOKABLE QString exactMoney(const QVariant& value) const;
  // {names, date, amount, voucherLine} of qb_layout::movementEntry.
  Q_INVOKABLE QVariantMap movementEntry(const QVariantMap& entry) const;
};
