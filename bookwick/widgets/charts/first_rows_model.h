#pragma once
// The first `limit` rows of another list model, for a card that shows a long list a few rows at a time
// (with ExpandableCardState's visibleCount as the limit): the rows past the limit get no delegate, so a list
// of a thousand parties costs the page only the rows it shows. The roles are the source's.
#include <QAbstractListModel>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class FirstRowsModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QAbstractItemModel* source READ source WRITE setSource NOTIFY sourceChanged)
  Q_PROPERTY(int limit READ limit WRITE setLimit NOTIFY limitChanged)
  Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

 public:
  using QAbstractListModel::QAbstractListModel;

  QAbstractItemModel* source() const { return source_; }
  void setSource(QAbstractItemModel* source);
  int limit() const { return limit_; }
  void setLimit(int limit);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

 Q_SIGNALS:
  void sourceChanged();
  void limitChanged();
  void countChanged();

 private:
  // A change to the source's rows resets this model: it holds only the few rows a card shows, and a reset
  // keeps it right whatever the source moved.
  void beginSourceChange();
  void endSourceChange();
  void tellCount();

  QPointer<QAbstractItemModel> source_;
  QList<QMetaObject::Connection> links_;
  int limit_ = 0;
  int told_ = 0;
  bool resetting_ = false;
};
