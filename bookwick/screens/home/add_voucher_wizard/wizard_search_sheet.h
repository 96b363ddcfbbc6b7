#pragma once
// The wizard's search sheet: a list of rows of one kind (a main line and an optional second line) filtered by a
// typed text, the rows keeping the order they came in.
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

struct SheetItem {
  QString label;
  QString subtitle;
};

// The positions in `items` whose label or subtitle holds the query, trimmed and lower-cased.
QList<int> sheetMatches(const QList<SheetItem>& items, const QString& query);

class WizardSearchSheet : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the wizard when it opens a sheet")
  Q_PROPERTY(QString title READ title CONSTANT)
  Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY changed)
  // One map per listed row: label, subtitle, index (its position in the sheet's items).
  Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
  // "Nothing matches "q"." when no row is listed, else empty.
  Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)

 public:
  WizardSearchSheet(QString title, QList<SheetItem> items, QObject* parent = nullptr);
  QString title() const { return title_; }
  QString query() const { return query_; }
  void setQuery(const QString& query);
  QVariantList rows() const;
  QString emptyText() const;

 Q_SIGNALS:
  void changed();

 private:
  QString title_;
  QList<SheetItem> items_;
  QString query_;
};
