/*
 * Turns built payables rows into single values that the views can read, and makes the keyed model
 * serving them. The model has one role, `row`, whose function calls data(), which in turn uses
 * of() to change the kind word into the enum.
 */
#include "final/payables/screen/payables_rows.h"

#include "final/payables/payables_view_rows.h"
#include "kits/base/keyed_list_model.h"

#include <QHash>
#include <QMetaEnum>

PayablesRows::Kind PayablesRows::of(const QString& word) {
  // Filled once, on the first call, from the enum's meta-object, so a new enumerator needs no
  // entry here.
  static const QHash<QString, Kind> kinds = [] {
    QHash<QString, Kind> out;
    const QMetaEnum e = QMetaEnum::fromType<Kind>();
    for (int i = 0; i < e.keyCount(); ++i) {
      QString name = QString::fromLatin1(e.key(i));
      // BandBlock is stored as "bandBlock". The lookup is case-sensitive, so the word "BandBlock"
      // would give Plain.
      name[0] = name[0].toLower();
      out.insert(name, Kind(e.value(i)));
    }
    return out;
  }();
  return kinds.value(word, Plain);
}

PayablesRowData PayablesRows::data(const payables_view::Row& r) {
  // Designated initialisers must follow the order in which PayablesRowData declares its fields.
  return {.key = r.key, .kind = int(of(r.kind)), .text = r.text, .caption = r.caption, .amount = r.amount,
          .figure = r.figure, .detail = r.detail, .note = r.note, .tone = r.tone, .textStyle = r.style,
          .share = r.share, .space = r.space, .indent = r.indent, .neutral = r.neutral, .prominent = r.prominent,
          .stacked = r.stacked, .tappable = r.tappable, .chevron = r.chevron, .tint = r.tint, .open = r.open,
          .inCard = r.inCard, .cardFirst = r.cardFirst, .cardLast = r.cardLast, .items = r.items};
}

KeyedListModel<payables_view::Row>* PayablesRows::listModel(QObject* parent) {
  using R = payables_view::Row;
  return new KeyedListModel<R>({{"row", [](const R& r) { return QVariant::fromValue(PayablesRows::data(r)); }}},
      [](const R& r) { return r.key; }, parent);
}
