#pragma once
// The wizard's search sheet: a list of rows of one kind (a main line and an optional second line) filtered by a
// typed text (trimmed, any case, in the label or the subtitle), the rows keeping the order they came in.
#include <QAbstractListModel>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <vector>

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

// The listed rows by position (roles label, subtitle, itemIndex). A new list changes the rows in place and
// adds or drops only the tail, so over a thousand ledgers a keystroke is a few signals, not one per run of
// rows that left or came back, and the delegates in sight stay.
class SheetRowsModel : public QAbstractListModel {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(int count READ count NOTIFY countChanged)

 public:
  enum Role { Label = Qt::UserRole, Subtitle, ItemIndex };
  SheetRowsModel(const QList<SheetItem>& items, QObject* parent);
  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : count(); }
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;
  int count() const { return int(listed_.size()); }
  // The item positions to list, in order.
  void show(const std::vector<int>& listed);
  const std::vector<int>& listed() const { return listed_; }

 Q_SIGNALS:
  void countChanged();

 private:
  const QList<SheetItem>& items_;
  std::vector<int> listed_;
};

class WizardSearchSheet : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the wizard when it opens a sheet")
  Q_PROPERTY(QString title READ title CONSTANT)
  Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY changed)
  // The listed rows; roles label, subtitle, itemIndex (the row's position in the sheet's items).
  Q_PROPERTY(SheetRowsModel* rows READ rows CONSTANT)
  // "Nothing matches "q"." when no row is listed, else empty.
  Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)

 public:
  WizardSearchSheet(QString title, QList<SheetItem> items, QObject* parent = nullptr);
  QString title() const { return title_; }
  QString query() const { return query_; }
  void setQuery(const QString& query);
  SheetRowsModel* rows() const { return rows_; }
  std::vector<SheetRow> listedRows() const;
  QString emptyText() const;

 Q_SIGNALS:
  void changed();

 private:
  void refreshRows();

  QString title_;
  QList<SheetItem> items_;
  // The labels and subtitles lower-cased once, for the search.
  QList<QString> labelKeys_, subtitleKeys_;
  QString query_;
  // The trimmed, lower-cased query the listed rows answer, once they have been listed.
  QString matched_;
  bool filled_ = false;
  std::vector<int> scratch_;
  SheetRowsModel* rows_ = nullptr;
};
