#include "screens/home/add_voucher_wizard/wizard_search_sheet.h"

#include "kits/base/keyed_list_model.h"

QList<int> sheetMatches(const QList<SheetItem>& items, const QString& query) {
  const QString q = query.trimmed().toLower();
  QList<int> out;
  for (int i = 0; i < items.size(); ++i)
    if (q.isEmpty() || items[i].label.toLower().contains(q) || items[i].subtitle.toLower().contains(q)) out.append(i);
  return out;
}

WizardSearchSheet::WizardSearchSheet(QString title, QList<SheetItem> items, QObject* parent)
    : QObject(parent), title_(std::move(title)), items_(std::move(items)) {
  rows_ = new KeyedListModel<SheetRow>(
      {{"label", &SheetRow::label}, {"subtitle", &SheetRow::subtitle}, {"itemIndex", &SheetRow::index}},
      [](const SheetRow& r) { return QString::number(r.index); }, this);
  refreshRows();
}

void WizardSearchSheet::setQuery(const QString& query) {
  if (query_ == query) return;
  query_ = query;
  refreshRows();
  Q_EMIT changed();
}

KeyedListModelBase* WizardSearchSheet::rows() const { return rows_; }

const std::vector<SheetRow>& WizardSearchSheet::listedRows() const { return rows_->rows(); }

void WizardSearchSheet::refreshRows() {
  std::vector<SheetRow> out;
  for (int i : sheetMatches(items_, query_)) out.push_back({items_[i].label, items_[i].subtitle, i});
  rows_->setRows(std::move(out));
}

QString WizardSearchSheet::emptyText() const {
  if (!sheetMatches(items_, query_).isEmpty()) return {};
  return QStringLiteral("Nothing matches \"%1\".").arg(query_.trimmed().toLower());
}
