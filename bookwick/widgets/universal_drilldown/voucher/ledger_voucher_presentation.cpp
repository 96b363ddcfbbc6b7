/*
 * Turns one voucher's loosely typed map into the texts, colours and entry rows a QML page binds
 * to. setPresentation keeps the map and builds the rows at once, while the text getters read the
 * kept map again on each call. Row amounts and the headline figure go through the same exactMoney,
 * and both side texts through sideWord, so the marked row and the headline follow one format.
 */
#include "widgets/universal_drilldown/voucher/ledger_voucher_presentation.h"

#include "kits/report/onb_fmt.h"
#include "kits/report_theme/onb_theme.h"

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;

namespace {
const OnbTheme& light() { return OnbTheme::light(); }

// An amount as its exact signed money text: decimal texts as they came, numbers through their text form.
QString exactMoney(const QVariant& amount) {
  if (!amount.isValid() || amount.isNull()) return OnbFmt::moneyText(Json(nullptr), true);
  if (amount.typeId() == QMetaType::QString) return OnbFmt::moneyText(Json(amount.toString().toStdString()), true);
  bool ok = false;
  const double v = amount.toDouble(&ok);
  // A value with no numeric reading, such as a map, is formatted as an absent amount and not as
  // zero.
  return ok ? OnbFmt::moneyText(Json(v), true) : OnbFmt::moneyText(Json(nullptr), true);
}
}  // namespace

LedgerVoucherPresentationState::LedgerVoucherPresentationState(QObject* parent)
    : QObject(parent),
      entries_(new KeyedListModel<PresentationEntry>({{"name", &PresentationEntry::name},
                                                      {"amount", &PresentationEntry::amount},
                                                      {"side", &PresentationEntry::side},
                                                      {"selected", &PresentationEntry::selected},
                                                      {"first", &PresentationEntry::first}},
                                                     [](const PresentationEntry& e) { return e.name; }, this)) {}

void LedgerVoucherPresentationState::setPresentation(const QVariantMap& presentation) {
  presentation_ = presentation;
  std::vector<PresentationEntry> rows;
  for (const QVariant& v : presentation_.value(u"entries"_s).toList()) {
    const QVariantMap e(v.toMap());
    // Only a real boolean true marks a row; the text "true" or the number 1 does not. rows.empty()
    // is read before the push, so it is true for the first row alone.
    rows.push_back({e.value(u"ledger_name"_s).toString(), exactMoney(e.value(u"amount"_s)),
                    sideWord(e.value(u"direction"_s)),
                    e.value(u"selected"_s).typeId() == QMetaType::Bool && e.value(u"selected"_s).toBool(), rows.empty()});
  }
  entries_->setRows(std::move(rows));
  // Sent after the rows are in place, so a listener that reads both the texts and entries() sees
  // one voucher.
  Q_EMIT changed();
}

QString LedgerVoucherPresentationState::sideWord(const QVariant& direction) {
  // The match is exact: "dr", a missing direction or a non-text value all end as "Nil".
  if (direction.typeId() == QMetaType::QString) {
    if (direction.toString() == u"Dr"_s) return u"Debit"_s;
    if (direction.toString() == u"Cr"_s) return u"Credit"_s;
  }
  return u"Nil"_s;
}

// A missing or non-map value gives an empty map, so the getters built on it show their fixed words
// with no ledger name.
QVariantMap LedgerVoucherPresentationState::selected() const {
  return QVariantMap(presentation_.value(u"selected"_s).toMap());
}

QString LedgerVoucherPresentationState::dateText() const {
  return OnbFmt::date(presentation_.value(u"voucher_date"_s).toString());
}

QString LedgerVoucherPresentationState::typeAndNumber() const {
  return presentation_.value(u"voucher_type"_s).toString() + u" · "_s +
         presentation_.value(u"voucher_number"_s).toString();
}

QString LedgerVoucherPresentationState::postedTo() const {
  return u"Amount posted to "_s + selected().value(u"ledger_name"_s).toString();
}

QString LedgerVoucherPresentationState::amountText() const { return exactMoney(selected().value(u"amount"_s)); }

QString LedgerVoucherPresentationState::sideLine() const {
  return sideWord(selected().value(u"direction"_s)) + u" to this ledger"_s;
}

QColor LedgerVoucherPresentationState::page() const { return QColor::fromRgba(light().page); }
QColor LedgerVoucherPresentationState::card() const { return QColor::fromRgba(light().card); }
QColor LedgerVoucherPresentationState::border() const { return QColor::fromRgba(light().border); }
QColor LedgerVoucherPresentationState::accent() const { return QColor::fromRgba(light().accent); }
QColor LedgerVoucherPresentationState::ink() const { return QColor::fromRgba(light().ink); }
QColor LedgerVoucherPresentationState::support() const { return QColor::fromRgba(OnbText::reportSupport(false)); }
