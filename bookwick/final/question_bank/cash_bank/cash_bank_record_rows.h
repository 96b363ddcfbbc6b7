#pragma once
// A list of a page's records (a section card, a case card) as a keyed list model: the view draws one
// delegate per row by its `record`, and a new answer updates only the rows whose record changed.
#include "kits/base/keyed_list_model.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <vector>

// The ink a record's text or mark is drawn in: the body's, the muted one or the danger one.
class CashBankTone : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("An enum")
 public:
  enum Tone { Ink, Muted, Danger };
  Q_ENUM(Tone)
};

struct CashBankRecordRow {
  QString key;
  QVariantMap record;
  bool operator==(const CashBankRecordRow&) const = default;
};
using CashBankRecordModel = KeyedListModel<CashBankRecordRow>;

inline CashBankRecordModel* makeCashBankRecordModel(QObject* parent) {
  return new CashBankRecordModel({{"key", &CashBankRecordRow::key}, {"record", &CashBankRecordRow::record}},
                                 [](const CashBankRecordRow& r) { return r.key; }, parent);
}

// Each record keyed by its `key` value, else by `fallbackKey` and its place.
inline void setCashBankRecords(CashBankRecordModel* model, const QVariantList& records, const char* keyField = "key") {
  std::vector<CashBankRecordRow> rows;
  rows.reserve(size_t(records.size()));
  int i = 0;
  for (const QVariant& v : records) {
    const QVariantMap m = v.toMap();
    QString key = m.value(QString::fromLatin1(keyField)).toString();
    if (key.isEmpty()) key = QString::number(i);
    rows.push_back({key, m});
    ++i;
  }
  model->setRows(std::move(rows));
}
