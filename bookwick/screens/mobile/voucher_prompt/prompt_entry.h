#pragma once
// The entry as the review stage shows it once no question is open, in its least form: the meta line, the
// role and party, the item rows, the tax rows and the total, read-only (editing each row comes later);
// and the stop and draft views of a reading the prompt cannot prepare.
#include "kits/base/keyed_list_model.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class VoucherPromptScreenState;
class VoucherUnderstanding;

struct PromptEntryRow {
  QString key;
  QString caption;  // small grey text above, or empty
  QString text;
  QString figure;
  bool strong = false;
  bool glow = false;
  bool operator==(const PromptEntryRow&) const = default;
};

class PromptEntry : public QObject {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(bool shown READ shown NOTIFY changed)
  Q_PROPERTY(bool stopShown READ stopShown NOTIFY changed)
  Q_PROPERTY(QString stopReason READ stopReason NOTIFY changed)
  Q_PROPERTY(QStringList stopMore READ stopMore NOTIFY changed)
  Q_PROPERTY(bool tallySteps READ tallySteps NOTIFY changed)
  Q_PROPERTY(QString stopFoot READ stopFoot NOTIFY changed)
  Q_PROPERTY(QString readLine READ readLine NOTIFY changed)
  Q_PROPERTY(QStringList notes READ notes NOTIFY changed)
  Q_PROPERTY(KeyedListModelBase* rows READ rows CONSTANT)

 public:
  explicit PromptEntry(VoucherPromptScreenState* state);

  bool shown() const;
  bool stopShown() const;
  QString stopReason() const;
  QStringList stopMore() const;
  bool tallySteps() const;
  QString stopFoot() const;
  QString readLine() const;
  QStringList notes() const;
  KeyedListModelBase* rows() const;

  std::vector<PromptEntryRow> entryRows() const;
  static std::vector<PromptEntryRow> rowsOf(const VoucherUnderstanding& r);
  static QString metaLine(const VoucherUnderstanding& r);
  static QString role(const VoucherUnderstanding& r);
  // The reading's notes fit to show (not "No date said", not "The AI reading").
  static QStringList shownNotes(const VoucherUnderstanding& r);

 Q_SIGNALS:
  void changed();

 private:
  void rebuild();
  struct Stop {
    QString headline;
    QStringList more;
  };
  Stop stop() const;

  VoucherPromptScreenState* state_;
  KeyedListModel<PromptEntryRow>* rows_;
};
