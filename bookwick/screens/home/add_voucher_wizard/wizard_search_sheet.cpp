#include "screens/home/add_voucher_wizard/wizard_search_sheet.h"

#include <QVariantMap>

QList<int> sheetMatches(const QList<SheetItem>& items, const QString& query) {
  const QString q = query.trimmed().toLower();
  QList<int> out;
  for (int i = 0; i < items.size(); ++i)
    if (q.isEmpty() || items[i].label.toLower().contains(q) || items[i].subtitle.toLower().contains(q)) out.append(i);
  return out;
}

WizardSearchSheet::WizardSearchSheet(QString title, QList<SheetItem> items, QObject* parent)
    : QObject(parent), title_(std::move(title)), items_(std::move(items)) {}

void WizardSearchSheet::setQuery(const QString& query) {
  if (query_ == query) return;
  query_ = query;
  Q_EMIT changed();
}

QVariantList WizardSearchSheet::rows() const {
  QVariantList out;
  for (int i : sheetMatches(items_, query_))
    out.append(QVariantMap{{"label", items_[i].label}, {"subtitle", items_[i].subtitle}, {"index", i}});
  return out;
}

QString WizardSearchSheet::emptyText() const {
  if (!sheetMatches(items_, query_).isEmpty()) return {};
  return QStringLiteral("Nothing matches \"%1\".").arg(query_.trimmed().toLower());
}
