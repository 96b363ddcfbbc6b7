#pragma once
// What a wizard pick sheet lists: every item with a main and a second line, filtered on the search text
// against lower-case keys made once when the sheet opens, in the items' own order. The sheet's ListView
// makes delegates only for the rows in sight, however many pass.
#include "screens/kit/keyed_list_model.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <vector>

struct WizardPickItem {
  QString main;
  QString second;
};

struct WizardPickRow {
  QString key;  // the item's index in the sheet's list
  int index = 0;
  QString main;
  QString second;
  bool operator==(const WizardPickRow&) const = default;
};

class WizardPickList : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("given to a pick sheet by the wizard")
  Q_PROPERTY(QString title READ title CONSTANT)
  Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY changed)
  Q_PROPERTY(KeyedListModelBase* rows READ rows CONSTANT)
  Q_PROPERTY(bool nothingMatches READ nothingMatches NOTIFY changed)
  Q_PROPERTY(QString noMatchText READ noMatchText NOTIFY changed)

 public:
  WizardPickList(QString title, std::vector<WizardPickItem> items, QObject* parent = nullptr);

  QString title() const { return title_; }
  QString search() const { return search_; }
  void setSearch(const QString& text);
  KeyedListModelBase* rows() const { return rows_; }
  const std::vector<WizardPickRow>& visibleRows() const { return rows_->rows(); }
  bool nothingMatches() const { return rows_->rows().empty(); }
  QString noMatchText() const;
  // The query as matched: trimmed and lower-cased.
  QString query() const { return search_.trimmed().toLower(); }

 Q_SIGNALS:
  void changed();

 private:
  void refilter();

  QString title_;
  std::vector<WizardPickItem> items_;
  std::vector<QString> mainKeys_, secondKeys_;
  QString search_;
  KeyedListModel<WizardPickRow>* rows_;
};
