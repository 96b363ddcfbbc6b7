#pragma once
// What the payment purpose page's files share: the readers of its reply and the parts of a page as they are
// built, with the actions of the tappable ones.
#include "final/question_bank/cash_bank/payment_purpose_screen.h"
#include "core/json.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"

#include <nlohmann/json.hpp>

#include <QHash>
#include <functional>
#include <optional>
#include <vector>

namespace payment_purpose {

using namespace Qt::StringLiterals;

// The array's maps; anything else is no rows.
inline std::vector<const Json*> rowsOf(const Json& v) {
  std::vector<const Json*> out;
  if (!v.is_array()) return out;
  for (const Json& e : v)
    if (e.is_object()) out.push_back(&e);
  return out;
}
inline const Json& mapOr(const Json& v) {
  static const Json empty = Json::object();
  return v.is_object() ? v : empty;
}
inline QVariant numberVariant(const Json& v) {
  const std::optional<double> n = number(v);
  return n ? QVariant(*n) : QVariant();
}
inline QString exactSigned(const Json& v) { return v.is_null() ? u"Not available"_s : QbMoney::exactText(v); }
// A part's kind as its key names it ("row-3").
inline QString paymentPartName(PaymentPurposePart::Kind kind) {
  static const char* const names[] = {"name", "heading", "subheading", "title", "text", "hero", "exact", "row", "divider", "link", "retry", "spinner", "dateControl", "chart", "account", "check", "verdict", "fold", "cardTop", "cardBottom"};
  static_assert(std::size(names) == PaymentPurposePart::CardBottom + 1);
  return QString::fromLatin1(names[int(kind)]);
}

}  // namespace payment_purpose

// Only the page's own files include this, and they read the page's helpers and literals unqualified.
using namespace Qt::StringLiterals;
using namespace payment_purpose;

// The parts of one page, in order, and what each tappable one does. A card's parts carry their place in it.
// An action points at its row where the page's answer, detail or drill level holds it, not at a copy (a
// year's parties each carry their months and vouchers): every change of those marks the page, and a tap
// makes a marked page first, so the actions in hand always belong to what is held now.
struct PaymentPurposeScreenState::Parts {
  QVariantList list;
  QHash<QString, std::function<void()>> actions;
  QHash<QString, int> ordinals;
  int cardStart = -1;
  int cards = 0;
  bool cashSpent = false;
  void add(PaymentPurposePart::Kind kind, QVariantMap m = {}) {
    m.insert(u"kind"_s, int(kind));
    // A part without a key of its own is named by its kind's count so far: opening a block above it
    // keeps its key, and the list keeps its delegate.
    if (!m.contains(u"key"_s)) {
      const QString name = paymentPartName(kind);
      m.insert(u"key"_s, name + u'-' + QString::number(ordinals[name]++));
    }
    m.insert(u"inCard"_s, cardStart >= 0);
    list.push_back(m);
  }
  void beginCard(const QString& key = {}) {
    cardStart = int(list.size());
    add(PaymentPurposePart::CardTop, {{u"key"_s, key.isEmpty() ? u"card-"_s + QString::number(cards) : key}});
    ++cards;
  }
  void endCard() {
    add(PaymentPurposePart::CardBottom);
    cardStart = -1;
  }
  void text(const QString& t, CashBankTone::Tone tone = CashBankTone::Ink) {
    add(PaymentPurposePart::Text, {{u"text"_s, t}, {u"tone"_s, int(tone)}});
  }
  void heading(const QString& t) { add(PaymentPurposePart::Heading, {{u"text"_s, t}}); }
  void name(const QString& t) { add(PaymentPurposePart::Name, {{u"text"_s, OnbLedgerName::displayCase(t)}}); }
  void exact(const Json& amount) { add(PaymentPurposePart::Exact, {{u"text"_s, exactSigned(amount)}}); }
  void hero(const Json& amount) { add(PaymentPurposePart::Hero, {{u"value"_s, numberVariant(amount)}}); }
  void row(const QString& key, const QString& name, const Json* amount, bool compact, std::function<void()> onTap,
           const QString& note = {}, const QString& icon = {}, QVariantMap extra = {}) {
    const RowAmount a = rowAmount(amount, compact);
    extra.insert({{u"key"_s, key},
                   {u"name"_s, OnbLedgerName::displayCase(name)},
                   {u"amount"_s, a.text},
                   {u"exact"_s, a.exact},
                   {u"note"_s, note},
                   {u"tappable"_s, bool(onTap)},
                   {u"icon"_s, icon},
                   {u"room"_s, cashSpent ? 12 : 16}});
    add(PaymentPurposePart::Row, std::move(extra));
    if (onTap) actions.insert(key, std::move(onTap));
  }
  void link(const QString& key, const QString& label, std::function<void()> onTap) {
    add(PaymentPurposePart::Link, {{u"key"_s, key}, {u"text"_s, label}});
    actions.insert(key, std::move(onTap));
  }
};
