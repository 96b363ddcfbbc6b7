#pragma once
// What a wizard pick sheet lists: every item with a main and a second line, filtered on the search text
// against lower-case keys made once when the sheet opens, in the items' own order. The rows are a list of
// the passing items' positions: the sheet's ListView reads the texts only of the rows it draws. A search
// that extends the last one looks only at the rows it left, and the rows change in place, signalling only
// the positions whose item changed.
#include <QAbstractListModel>
#include <QObject>
#include <QStringMatcher>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <vector>

struct WizardPickItem {
  QString main;
  QString second;
  // What a search looks in when it is not the two lines (a stock item's name and HSN); empty: the lines.
  QString searchKey = {};
};

struct WizardPickRow {
  QString key;  // the item's index in the sheet's list
  int index = 0;
  QString main;
  QString second;
  bool operator==(const WizardPickRow&) const = default;
};

class WizardPickRows : public QAbstractListModel {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(int count READ count NOTIFY countChanged)
 public:
  enum Role { RowKey = Qt::UserRole, ItemIndex, Main, Second };
  WizardPickRows(const std::vector<WizardPickItem>& items, QObject* parent);
  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(visible_.size()); }
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;
  int count() const { return int(visible_.size()); }
  void show(const std::vector<int>& visible);
  const std::vector<int>& visible() const { return visible_; }

 Q_SIGNALS:
  void countChanged();

 private:
  const std::vector<WizardPickItem>& items_;
  std::vector<int> visible_;
};

class WizardPickList : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("given to a pick sheet by the wizard")
  Q_PROPERTY(QString title READ title CONSTANT)
  Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY changed)
  Q_PROPERTY(QAbstractListModel* rows READ rows CONSTANT)
  Q_PROPERTY(bool nothingMatches READ nothingMatches NOTIFY changed)
  Q_PROPERTY(QString noMatchText READ noMatchText NOTIFY changed)

 public:
  WizardPickList(QString title, std::vector<WizardPickItem> items, QObject* parent = nullptr);

  QString title() const { return title_; }
  QString search() const { return search_; }
  void setSearch(const QString& text);
  QAbstractListModel* rows() const { return rows_; }
  // The rows as they stand, texts included (for a reader outside the view).
  std::vector<WizardPickRow> visibleRows() const;
  bool nothingMatches() const { return rows_->count() == 0; }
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
  QString matched_;  // the query the rows were filtered on
  QStringMatcher matcher_;
  std::vector<int> scratch_;
  WizardPickRows* rows_;
};
