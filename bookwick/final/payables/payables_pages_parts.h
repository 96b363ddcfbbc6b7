#pragma once
// The payables pages' readers and row list their files share: a value's text, a member's text and number, the
// rows of a page with its cards, and a member map read in place.
#include "core/reply_check.h"
#include "final/payables/payables_ageing_pages.h"
#include "final/payables/payables_words.h"
#include "kits/qb/qb_widgets.h"
#include <nlohmann/json.hpp>

namespace payables_pages {

namespace pv = payables_view;
namespace pw = payables_words;
using pv::Built;
using pv::Row;
using pv::Tap;
using pw::at;

inline QString exact(const Json& v) { return v.is_null() ? QStringLiteral("—") : QbMoney::exactText(v); }

inline QString unsigned_(QString t) {
  const qsizetype minus = t.indexOf(u'-');
  if (minus >= 0) t.remove(minus, 1);
  return t;
}

inline bool large(double scale) { return 14.0 * scale > 19.6 + 1e-9; }

inline QString textForm(const Json& v) { return json::valueText(v); }

inline QString txt(const Json& map, const char* key) { return textForm(at(map, key)); }

inline std::optional<double> num(const Json& v) { return QbFields::number(v); }

// Rows in order; a card is a run of rows on the card colour.
using pv::action;

using pv::make;

struct Rows : pv::RowList {
  void empty(const QString& key, const QString& t) { add(pv::emptyRow(key, t)); }
  void spinner(const QString& key) { add(make(key, QStringLiteral("spinner"))); }
  // The hero figure: the compact amount with the exact one under it.
  void figure(const QString& key, const Json& amount) {
    Row r = make(key, QStringLiteral("figure"), QbMoney::compact(num(amount)));
    r.amount = exact(amount);
    add(r);
  }
  void hero(const QString& key, const QString& t, double size) {
    Row r = make(key, QStringLiteral("figure"), t);
    r.space = size;
    add(r);
  }
  // A label beside its exact amount; it stacks at large text or on a narrow screen.
  Row& exactRow(const QString& key, const QString& label, const Json& amount, bool strong, bool withoutSign,
                const pv::Layout& layout) {
    Row r = make(key, QStringLiteral("detail"), label);
    r.amount = withoutSign ? unsigned_(exact(amount)) : exact(amount);
    r.prominent = strong;
    r.tone = strong ? QStringLiteral("ink") : QString();
    r.stacked = large(layout.textScale) || layout.width + 32 < 360;
    return add(r);
  }
  void search(const QString& key, const QString& hint, const QString& value, const QString& clearTip) {
    Row r = make(key, QStringLiteral("search"), hint);
    r.caption = value;
    r.note = clearTip;
    add(r);
  }
  void button(const QString& key, const QString& t, Tap tap) {
    RowList::button(key, t, std::move(tap), QStringLiteral("button"), QStringLiteral("reportAction"));
  }
};

// A map member without a copy; anything that is no map reads as an empty one.
inline const Json& mapAt(const Json& map, const char* key) {
  static const Json kEmpty = Json::object();
  const Json& v = at(map, key);
  return v.is_object() ? v : kEmpty;
}

}  // namespace payables_pages
