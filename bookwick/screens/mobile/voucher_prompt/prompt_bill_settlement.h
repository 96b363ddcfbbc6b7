#pragma once
// The bill settlement page: the server's plan shown as it came, the user's picks and typed amounts kept
// here, and every edit sent back as a draft. It does no arithmetic; a field with the focus is never
// overwritten by a new plan.
#include "core/json.h"
#include "kits/base/keyed_list_model.h"

#include <nlohmann/json.hpp>

#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class VoucherPromptScreenState;

struct PromptSettlementBill {
  QString name;
  QString date;      // Tally's short form, or "Date not available"
  QString open;      // "Open ₹…"
  QString unusable;  // "Not used for bill adjustment" for a row that cannot take part
  QString adjust;    // the "Adjust" field's text
  QString reason;
  QString stillOpen;  // "Still open ₹…"
  bool selectable = true;
  bool selected = false;
  bool below = false;  // the "Adjust" field stands under the bill's text
  bool operator==(const PromptSettlementBill&) const = default;
};

class PromptBillSettlement : public QObject {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(bool shown READ shown NOTIFY changed)
  Q_PROPERTY(QString editorKey READ editorKey NOTIFY changed)
  Q_PROPERTY(QString party READ party NOTIFY changed)
  Q_PROPERTY(QString amountLabel READ amountLabel NOTIFY changed)
  Q_PROPERTY(QString source READ source NOTIFY changed)
  Q_PROPERTY(QString amount READ amount NOTIFY changed)
  Q_PROPERTY(QString reason READ reason NOTIFY changed)
  Q_PROPERTY(bool searchShown READ searchShown NOTIFY changed)
  Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY changed)
  Q_PROPERTY(bool noMatch READ noMatch NOTIFY changed)
  Q_PROPERTY(QString onAccount READ onAccount NOTIFY changed)
  Q_PROPERTY(QString balanceBasis READ balanceBasis NOTIFY changed)
  Q_PROPERTY(QString error READ error NOTIFY changed)
  Q_PROPERTY(bool busy READ busy NOTIFY changed)
  Q_PROPERTY(KeyedListModelBase* bills READ bills CONSTANT)
  Q_PROPERTY(bool complete READ complete NOTIFY listed)

 public:
  explicit PromptBillSettlement(VoucherPromptScreenState* state);

  bool shown() const { return shown_; }
  QString editorKey() const { return key_; }
  QString party() const { return party_; }
  QString amountLabel() const { return receipt_ ? QStringLiteral("Receipt amount") : QStringLiteral("Payment amount"); }
  QString source() const { return source_; }
  QString amount() const { return amount_; }
  QString reason() const;
  bool searchShown() const;
  QString search() const { return search_; }
  void setSearch(const QString& text);
  bool noMatch() const { return shown_ && rows_.empty(); }
  QString onAccount() const;
  QString balanceBasis() const;
  QString error() const;
  bool busy() const;
  KeyedListModelBase* bills() const { return model_; }
  // A long list reaches the page a few bills a frame: the first screen at once, the rest after it.
  static constexpr int kFirstBills = 8;
  bool complete() const { return model_->count() == int(rows_.size()); }
  Q_INVOKABLE void moreBills();
  const std::vector<PromptSettlementBill>& rows() const { return rows_; }
  const QStringList& selected() const { return selected_; }
  bool manual() const { return manual_; }

  // The user's edits; each sends the draft and the amount.
  Q_INVOKABLE void setAmountText(const QString& text);
  Q_INVOKABLE void setAmountFocus(bool on);
  Q_INVOKABLE void toggle(const QString& name);
  Q_INVOKABLE void setBillText(const QString& name, const QString& text);
  Q_INVOKABLE void setBillFocus(const QString& name, bool on);
  Q_INVOKABLE void suggestAgain();
  Q_INVOKABLE void otherType(const QString& type);

  // The draft the editor would send now.
  Json draft() const;
  static QString raw(const QString& text);
  // The amount as its field shows it: the money text without its rupee sign.
  static QString input(const QString& amount);

  // Follows the screen: a new key starts afresh, a new plan object is taken in.
  void update();

 Q_SIGNALS:
  void changed();
  // The bills on the page changed (their number, as a long list comes in steps).
  void listed();

 private:
  void reset();
  void sync(const Json& plan);
  void rebuild();
  void send();

  VoucherPromptScreenState* state_;
  bool shown_ = false;
  QString key_;
  QString party_;
  bool receipt_ = false;
  QString source_;
  Json plan_;
  const void* planOf_ = nullptr;  // the reading the plan came in; a new reading is a new plan
  QString amount_;
  bool amountFocus_ = false;
  QString search_;
  QHash<QString, QString> billText_;
  QSet<QString> billFocus_;
  QHash<QString, QString> typed_;
  QStringList selected_;
  bool manual_ = false;
  std::vector<PromptSettlementBill> rows_;
  int limit_ = kFirstBills;
  KeyedListModel<PromptSettlementBill>* model_;
};
