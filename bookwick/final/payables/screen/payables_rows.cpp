#include "final/payables/screen/payables_rows.h"

#include "final/payables/payables_view_rows.h"
#include "kits/base/keyed_list_model.h"

#include <QHash>
#include <QMetaEnum>

PayablesRows::Kind PayablesRows::of(const QString& word) {
  static const QHash<QString, Kind> kinds = [] {
    QHash<QString, Kind> out;
    const QMetaEnum e = QMetaEnum::fromType<Kind>();
    for (int i = 0; i < e.keyCount(); ++i) {
      QString name = QString::fromLatin1(e.key(i));
      name[0] = name[0].toLower();
      out.insert(name, Kind(e.value(i)));
    }
    return out;
  }();
  return kinds.value(word, Plain);
}

KeyedListModel<payables_view::Row>* PayablesRows::listModel(QObject* parent) {
  using R = payables_view::Row;
  return new KeyedListModel<R>(
      {{"key", &R::key},
       {"kind", [](const R& r) { return int(PayablesRows::of(r.kind)); }},
       {"text", &R::text},
       {"caption", &R::caption},
       {"amount", &R::amount},
       {"figure", &R::figure},
       {"detail", &R::detail},
       {"note", &R::note},
       {"tone", &R::tone},
       {"textStyle", &R::style},
       {"share", &R::share},
       {"space", &R::space},
       {"indent", &R::indent},
       {"neutral", &R::neutral},
       {"prominent", &R::prominent},
       {"stacked", &R::stacked},
       {"tappable", &R::tappable},
       {"chevron", &R::chevron},
       {"tint", &R::tint},
       {"open", &R::open},
       {"inCard", &R::inCard},
       {"cardFirst", &R::cardFirst},
       {"cardLast", &R::cardLast},
       {"items", &R::items}},
      [](const R& r) { return r.key; }, parent);
}
