#include "screens/mobile/wizard_pick_list.h"

WizardPickList::WizardPickList(QString title, std::vector<WizardPickItem> items, QObject* parent)
    : QObject(parent),
      title_(std::move(title)),
      items_(std::move(items)),
      rows_(new KeyedListModel<WizardPickRow>({{"rowKey", &WizardPickRow::key},
                                               {"itemIndex", &WizardPickRow::index},
                                               {"main", &WizardPickRow::main},
                                               {"second", &WizardPickRow::second}},
                                              [](const WizardPickRow& r) { return r.key; }, this)) {
  mainKeys_.reserve(items_.size());
  secondKeys_.reserve(items_.size());
  for (const auto& item : items_) {
    mainKeys_.push_back(item.main.toLower());
    secondKeys_.push_back(item.second.toLower());
  }
  refilter();
}

void WizardPickList::setSearch(const QString& text) {
  if (text == search_) return;
  const QString before = query();
  search_ = text;
  if (query() != before) refilter();
  emit changed();
}

QString WizardPickList::noMatchText() const {
  return QStringLiteral("Nothing matches \"%1\".").arg(query());
}

void WizardPickList::refilter() {
  const QString q = query();
  std::vector<WizardPickRow> out;
  out.reserve(q.isEmpty() ? items_.size() : 64);
  for (size_t i = 0; i < items_.size(); ++i) {
    if (!q.isEmpty() && !mainKeys_[i].contains(q) && !secondKeys_[i].contains(q)) continue;
    out.push_back({QString::number(i), int(i), items_[i].main, items_[i].second});
  }
  rows_->setRows(std::move(out));
}
