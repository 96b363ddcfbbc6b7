#pragma once
// The after stage: where the queued entry (one voucher or a linked pair) stood when the queue acknowledged
// it, what was queued, and, once it is in Tally, the bill to see again and to share. Rebuilt from the
// screen state; it holds nothing of its own.
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

#include "kits/base/keyed_list_model.h"

class VoucherPromptScreenState;
class VoucherUnderstanding;

// One step of the way to Tally: its marker (done, current), its title in the dark ink or grey, and the
// connector under it (blue once the next step is reached).
struct PromptAfterStep {
  QString key;
  QString title;
  QString detail;
  bool done = false;
  bool current = false;
  bool ink = false;
  bool lineBlue = false;
  bool last = false;
  bool operator==(const PromptAfterStep&) const = default;
};

// A category passed over before queueing, as "Optional details" lists it: added late or still to add.
struct PromptLateRow {
  QString key;  // the category
  QString name;
  bool added = false;
  QString line;  // "Added: …"
  bool operator==(const PromptLateRow&) const = default;
};

// One value kept in Velmora only.
struct PromptKeptRow {
  QString key;
  QString label;
  QString value;
  bool operator==(const PromptKeptRow&) const = default;
};

class PromptAfter : public QObject {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(bool shown READ shown NOTIFY headChanged)
  Q_PROPERTY(QString viewKey READ viewKey NOTIFY headChanged)
  Q_PROPERTY(QString icon READ icon NOTIFY headChanged)
  Q_PROPERTY(QString headline READ headline NOTIFY headChanged)
  Q_PROPERTY(QString body READ body NOTIFY headChanged)
  Q_PROPERTY(QStringList pairLines READ pairLines NOTIFY headChanged)
  Q_PROPERTY(bool posted READ posted NOTIFY headChanged)
  Q_PROPERTY(QString seeLabel READ seeLabel NOTIFY headChanged)
  Q_PROPERTY(QString shareLabel READ shareLabel NOTIFY headChanged)
  Q_PROPERTY(KeyedListModelBase* steps READ stepsModel CONSTANT)
  Q_PROPERTY(QString entryAmount READ entryAmount NOTIFY cardChanged)
  Q_PROPERTY(QString entryParty READ entryParty NOTIFY cardChanged)
  Q_PROPERTY(QStringList entryLines READ entryLines NOTIFY cardChanged)
  Q_PROPERTY(QStringList entryItems READ entryItems NOTIFY cardChanged)
  Q_PROPERTY(QString entryFoot READ entryFoot NOTIFY cardChanged)
  Q_PROPERTY(QString message READ message NOTIFY cardChanged)
  Q_PROPERTY(bool stillToDoShown READ stillToDoShown NOTIFY cardChanged)
  Q_PROPERTY(bool stillToDoOpen READ stillToDoOpen NOTIFY cardChanged)
  Q_PROPERTY(QString stillToDoHow READ stillToDoHow NOTIFY cardChanged)
  Q_PROPERTY(KeyedListModelBase* lateRows READ lateModel CONSTANT)
  Q_PROPERTY(KeyedListModelBase* keptRows READ keptModel CONSTANT)
  Q_PROPERTY(bool keptShown READ keptShown NOTIFY cardChanged)

 public:
  explicit PromptAfter(VoucherPromptScreenState* state);

  bool shown() const;
  // "voucher.after.<phase>": a change of phase replaces the view as a whole.
  QString viewKey() const;
  QString icon() const;  // "clock", "sync" or "check"
  QString headline() const;
  QString body() const;
  QStringList pairLines() const;
  bool posted() const;
  QString seeLabel() const;
  QString shareLabel() const;  // empty: no share button
  // The three steps while the entry is not in Tally; none once it is.
  std::vector<PromptAfterStep> steps() const;
  KeyedListModelBase* stepsModel() const;
  QString entryAmount() const;
  QString entryParty() const;
  QStringList entryLines() const;
  QStringList entryItems() const;
  QString entryFoot() const;
  QString message() const;

  // "Optional details": the passed categories of the queued entry, each added late or with "Add it".
  std::vector<PromptLateRow> stillToDo() const;
  bool stillToDoShown() const;
  bool stillToDoOpen() const;
  Q_INVOKABLE void toggleStillToDo();
  QString stillToDoHow() const;
  KeyedListModelBase* lateModel() const { return late_; }
  // A detail added after queueing: kept in the app and in the preferences store under the remote id only.
  Q_INVOKABLE void addLate(const QString& category);
  QCoro::Task<void> addLateFlow(QString category);
  // "SAVED IN VELMORA ONLY": the entry's values that stay in the app.
  std::vector<PromptKeptRow> kept() const;
  bool keptShown() const { return !kept().empty(); }
  KeyedListModelBase* keptModel() const { return kept_; }

  // "12:05 am", "12:30 pm", "1:40 pm"; empty without a time.
  static QString clock(const std::optional<QDateTime>& t);
  // The plain text handed to the share sheet.
  QString billText() const;

  Q_INVOKABLE void seeBill();
  Q_INVOKABLE void sendBill();
  QCoro::Task<void> sendBillFlow();
  void tell();

 Q_SIGNALS:
  void headChanged();
  void cardChanged();

 private:
  std::optional<VoucherUnderstanding> entry() const;
  QString title() const;
  QString amount() const;
  bool pair() const;

  VoucherPromptScreenState* state_;
  KeyedListModel<PromptAfterStep>* steps_;
  KeyedListModel<PromptLateRow>* late_;
  KeyedListModel<PromptKeptRow>* kept_;
};
