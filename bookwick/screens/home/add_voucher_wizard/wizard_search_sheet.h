#pragma once
// The wizard's search sheet: a list of rows of one kind (a main line and an optional second line) filtered by a
// typed text, the rows keeping the order they came in.
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <vector>

class KeyedListModelBase;
template <typename Row>
class KeyedListModel;

struct SheetItem {
  QString label;
  QString subtitle;
};

// One listed row: the item and its position in the sheet's items.
struct SheetRow {
  QString label;
  QString subtitle;
  int index = 0;
};

// The positions in `items` whose label or subtitle holds the query, trimmed and lower-cased.
QList<int> sheetMatches(const QList<SheetItem>& items, const QString& query);

class WizardSearchSheet : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the wizard when it opens a sheet")
  Q_PROPERTY(QString title READ title CONSTANT)
  Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY changed)
  // The listed rows; roles label, subtitle, itemIndex (the row's position in the sheet's items).
  Q_PROPERTY(KeyedListModelBase* rows READ rows CONSTANT)
  // "Nothing matches "q"." when no row is listed, else empty.
  Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)

 public:
  WizardSearchSheet(QString title, QList<SheetItem> items, QObject* parent = nullptr);
  QString title() const { return title_; }
  QString query() const { return query_; }
  void setQuery(const QString& query);
  KeyedListModelBase* rows() const;
  const std::vector<SheetRow>& listedRows() const;
  QString emptyText() const;

 Q_SIGNALS:
  void changed();

 private:
  QString title_;
  QList<SheetItem> items_;
  QString query_;
  KeyedListModel<SheetRow>* rows_ = nullptr;
  void refreshRows();
};
