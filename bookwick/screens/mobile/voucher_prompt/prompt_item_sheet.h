#pragma once
// The item sheet of one stock line of the bill: another item, a new quantity and rate (or value), what the
// line and the bill total become by a preview reading the caller supplies, save or take the line out. The
// sheet does no arithmetic itself: it decides what changed, whether the numbers can be used, and when to
// ask for a preview.
#include "screens/mobile/voucher_prompt/prompt_sheet_wait.h"
#include "screens/mobile/voucher_prompt/prompt_timer.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

// What the sheet closes with: the picked item, the changed numbers (commas removed, trimmed), or remove.
struct PromptItemEdit {
  std::optional<QString> guid, name, quantity, rate;
  bool remove = false;
  bool operator==(const PromptItemEdit&) const = default;
};

struct PromptItemPreview {
  std::optional<QString> line, total;
};

// What the sheet asks of whoever opened it.
class PromptItemAsks {
 public:
  virtual ~PromptItemAsks() = default;
  // The line and the total an edit comes to.
  virtual QCoro::Task<std::optional<PromptItemPreview>> preview(PromptItemEdit edit) = 0;
  // Opens the item picker; gives (guid, name) or none.
  virtual QCoro::Task<std::optional<std::pair<QString, QString>>> pick() = 0;
};

struct PromptItemSetup {
  // None: no preview of an edit and no other item to pick.
  std::shared_ptr<PromptItemAsks> asks;
  std::optional<QString> name;
  bool valueOnly = false;
  bool inclusive = false;
  std::optional<QString> quantity;
  QString unit;
  std::optional<QString> rate, line, total, godown;
  QString gst;
  bool canRemove = false;
  std::optional<QString> tiedNote;
};

class PromptItemSheet : public QObject {
  Q_OBJECT
  QML_ANONYMOUS
  // Told by group (the item, the typed numbers, what they come to), each only when one of its values moved.
  Q_PROPERTY(bool open READ isOpen NOTIFY itemChanged)
  Q_PROPERTY(QString name READ name NOTIFY itemChanged)
  Q_PROPERTY(QString was READ was NOTIFY itemChanged)
  Q_PROPERTY(bool valueOnly READ valueOnly NOTIFY itemChanged)
  Q_PROPERTY(QString quantity READ quantity WRITE setQuantity NOTIFY fieldsChanged)
  Q_PROPERTY(QString rate READ rate WRITE setRate NOTIFY fieldsChanged)
  Q_PROPERTY(QString unit READ unit NOTIFY itemChanged)
  Q_PROPERTY(QString rateLabel READ rateLabel NOTIFY itemChanged)
  Q_PROPERTY(QString figures READ figures NOTIFY figuresChanged)
  Q_PROPERTY(QString lineLabel READ lineLabel NOTIFY figuresChanged)
  Q_PROPERTY(QString lineFigure READ lineFigure NOTIFY figuresChanged)
  Q_PROPERTY(QString lineWas READ lineWas NOTIFY figuresChanged)
  Q_PROPERTY(QString totalFigure READ totalFigure NOTIFY figuresChanged)
  Q_PROPERTY(QString totalWas READ totalWas NOTIFY figuresChanged)
  Q_PROPERTY(QString gstLine READ gstLine NOTIFY itemChanged)
  Q_PROPERTY(QString useLabel READ useLabel NOTIFY figuresChanged)
  Q_PROPERTY(bool canUse READ canUse NOTIFY figuresChanged)
  Q_PROPERTY(bool canRemove READ canRemove NOTIFY itemChanged)
  Q_PROPERTY(QString tiedNote READ tiedNote NOTIFY itemChanged)

 public:
  explicit PromptItemSheet(QObject* parent = nullptr);
  ~PromptItemSheet() override;

  // Completes with the edit the sheet closed with, or none when dismissed (whatever the fields hold).
  QCoro::Task<std::optional<PromptItemEdit>> openItem(PromptItemSetup setup);
  bool isOpen() const { return open_; }

  QString name() const;
  QString was() const;
  bool valueOnly() const { return open_ && setup_.valueOnly; }
  QString quantity() const { return qty_; }
  void setQuantity(const QString& text);
  QString rate() const { return rate_; }
  void setRate(const QString& text);
  QString unit() const { return setup_.unit; }
  QString rateLabel() const;
  // "none" (no edit), "working", "unknown" (an edit without a preview) or "preview".
  QString figures() const;
  QString lineLabel() const;
  QString lineFigure() const;
  QString lineWas() const;
  QString totalFigure() const;
  QString totalWas() const;
  QString gstLine() const;
  QString useLabel() const;
  bool canUse() const { return edit().has_value() && !bad(); }
  bool canRemove() const { return open_ && setup_.canRemove; }
  QString tiedNote() const { return open_ && !setup_.canRemove ? setup_.tiedNote.value_or(QString()) : QString(); }

  // The edit of the fields as they stand, or none when nothing changed.
  std::optional<PromptItemEdit> edit() const;
  // A field holds a number that cannot be used (empty fields never are).
  bool bad() const;
  // The field's cleaned text when it is a number above 0 of another value than `start`, else none.
  static std::optional<QString> changedValue(const QString& text, const std::optional<QString>& start);

  Q_INVOKABLE void use();
  Q_INVOKABLE void remove();
  Q_INVOKABLE void close();
  Q_INVOKABLE void changeItem();

 Q_SIGNALS:
  void itemChanged();
  void fieldsChanged();
  void figuresChanged();

 private:
  void changedNow();
  void tellChanges();
  void finish(std::optional<PromptItemEdit> result);

  bool open_ = false;
  PromptItemSetup setup_;
  QString qty_, rate_;
  std::optional<QString> pickedGuid_, pickedName_;
  PromptTimer previewTimer_;
  int previewSeq_ = 0;
  bool working_ = false;
  std::optional<QString> previewLine_, previewTotal_;
  using Pending = SheetWait<std::optional<PromptItemEdit>>;
  std::shared_ptr<Pending> pending_;
  QVariantList toldItem_, toldFields_, toldFigures_;
  SheetWaits<std::optional<PromptItemEdit>> waits_;  // last: goes first
};
