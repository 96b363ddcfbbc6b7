#pragma once
// The cash-on-hand and stock cards of the home dashboard: each asks its two reads together, checks both
// answers whole, and turns them into the texts and rows its card shows. A load that ends after the card
// left the screen, or after a newer load started, changes nothing.
#include "core/call_route.h"
#include "core/json.h"

#include <nlohmann/json.hpp>
#include "kits/base/keyed_list_model.h"
#include "kits/dashboard_cards/dashboard_money_cards.h"
#include "widgets/dashboard_cards/dashboard_card_state.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <exception>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

// What a card opens: a registry id with its arguments (the program's: the navigator).
using MoneyCardOpen = std::function<void(const QString& id, const QVariantMap& properties)>;
MoneyCardOpen moneyCardNavigatorOpen();

// The stroked icons of these cards ("bank", "banknote", "box") in a colour; empty for another name.
QString moneyCardIcon(const QString& name, const QColor& colour);

// ---- cash on hand ----------------------------------------------------------------------------------------

enum class CashPositionKind { bank, od };

struct CashPositionLine {
  QString name;  // trimmed, never empty
  double amount = 0;
  CashPositionKind kind = CashPositionKind::bank;
};

struct CashPositionSnapshot {
  std::optional<QString> unavailable;
  double bankBalance = 0;
  Json bankBalanceExact;  // "balance_amount" as it came, for the exact text
  double cashBalance = 0;
  double cashCredit = 0;
  bool hasCash = false;
  int bankAccountCount = 0;
  int cashAccountCount = 0;
  QList<CashPositionLine> lines;
  QList<CashPositionDay> days;
};

// A number as it is, a decimal text as its number; anything else (or a text that is not a finite number)
// refused with FormatError "Unreadable cash figure": a figure we cannot read is never shown as ₹0.
double cashNumber(const Json& v);
// An integer as it is, another number cut to its whole part, a text parsed as an integer; else 0.
int cashInt(const Json& v);
// The two checked answers folded into one position. Throws FormatError for an unreadable figure.
CashPositionSnapshot cashPositionSnapshot(const Json& bank, const Json& cash);

// Loaded: the card; Empty: a message without retry (the bank side unavailable, or no cash or bank
// ledgers); Failed: the friendly sentence with "Try again".
// One row under a money card's figure; `kind` only on the cash card.
struct MoneyCardRow {
  QString key;
  QString name;
  QString value;
  QString note;
  MoneyRowKind kind = MoneyRowKind::plain;
  bool operator==(const MoneyCardRow&) const = default;
};

// A money card with a figure: its message, footnote, badge, value and caption, and the rows under it (kept
// in the model after every change); it opens its full page through `open`.
class MoneyHeroCardState : public DashboardCardState {
  Q_OBJECT
  Q_PROPERTY(QString message READ message NOTIFY changed)
  Q_PROPERTY(QString footnote READ footnote NOTIFY changed)
  Q_PROPERTY(QString badge READ badge NOTIFY changed)
  Q_PROPERTY(QString heroValue READ heroValue NOTIFY changed)
  Q_PROPERTY(QString heroCaption READ heroCaption NOTIFY changed)
  Q_PROPERTY(KeyedListModelBase* rows READ rowsModel CONSTANT)

 public:
  void setOpen(MoneyCardOpen open) { open_ = std::move(open); }
  Q_INVOKABLE QString icon(const QString& name, const QColor& colour) const { return moneyCardIcon(name, colour); }

  virtual QString message() const = 0;
  virtual QString footnote() const = 0;
  virtual QString badge() const = 0;
  virtual QString heroValue() const = 0;
  virtual QString heroCaption() const = 0;
  virtual QList<MoneyCardRow> rows() const = 0;
  KeyedListModelBase* rowsModel() const { return rowsModel_; }

 protected:
  MoneyHeroCardState(QObject* parent, const QString& logPrefix, const QString& failureAction);

  MoneyCardOpen open_;
  KeyedListModel<MoneyCardRow>* rowsModel_;
};

class CashOnHandCardState : public MoneyHeroCardState {
  Q_OBJECT
  // The skyline's days, while loaded.
  Q_PROPERTY(KeyedListModelBase* days READ daysModel CONSTANT)
  Q_PROPERTY(int selectedDay READ selectedDay NOTIFY changed)
  // The rows: the cash row, a cash-in-credit row and up to four accounts, while loaded.
 public:
  explicit CashOnHandCardState(QObject* parent = nullptr);

  // A change of company, day or token reads again; the same three keep the state (and the picked day).
  Q_INVOKABLE void setInputs(const QString& companyGuid, const QString& companyName, const QString& asOn,
                             int reloadToken);
  Q_INVOKABLE void pickDay(int index);
  Q_INVOKABLE void openFull();

  const CashPositionSnapshot& snapshot() const { return snap_; }
  bool unavailable() const { return status() == Status::Empty && snap_.unavailable.has_value(); }

  QString message() const override;
  QString footnote() const override;
  QString badge() const override;
  QString heroValue() const override;
  QString heroCaption() const override;
  std::vector<CashPositionDay> days() const;
  KeyedListModelBase* daysModel() const { return daysModel_; }
  int selectedDay() const { return selectedDay_; }
  QList<MoneyCardRow> rows() const override;

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;

 private:
  QCoro::Task<Json> ask(QString reportId) const;
  QString companyName_, asOn_;
  int reloadToken_ = 0;
  bool hasInputs_ = false;
  CashPositionSnapshot snap_;
  int selectedDay_ = 0;
  KeyedListModel<CashPositionDay>* daysModel_;
};

// ---- stock money -----------------------------------------------------------------------------------------

// Loaded: the card; Empty: no stock and no value (a message without retry); Failed: "Try again".
class StockMoneyCardState : public MoneyHeroCardState {
  Q_OBJECT
  Q_PROPERTY(QString information READ information NOTIFY changed)
  Q_PROPERTY(QString note READ note NOTIFY changed)
  Q_PROPERTY(int noteTone READ noteTone NOTIFY changed)
  // The rows: the largest items, while loaded (no kind).
 public:
  explicit StockMoneyCardState(QObject* parent = nullptr);

  // A change of company, day or token reads again; the name and the period only travel to the dashboard.
  Q_INVOKABLE void setInputs(const QString& companyGuid, const QString& asOnDate, const QString& companyName,
                             const QString& fromDate, const QString& toDate, int reloadToken);
  Q_INVOKABLE void openSummary();

  // The items answer must echo the company and the day and carry a list of rows, else
  // FormatError "Stock answer changed selection".
  static void checkItems(const Json& items, const QString& companyGuid, const QString& asOnDate);


  QString message() const override;
  QString footnote() const override;
  QString badge() const override;
  QString heroValue() const override;
  QString heroCaption() const override;
  QString information() const;
  QString note() const;
  int noteTone() const;
  QList<MoneyCardRow> rows() const override;

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;

 private:
  QList<MoneyCardRow> rowsOf(const Json& items) const;
  bool valueAvailable() const;
  std::optional<QString> exactValue() const;
  QString asOnDate_, companyName_, fromDate_, toDate_;
  int reloadToken_ = 0;
  bool hasInputs_ = false;
  Json headline_ = Json::object(), items_ = Json::object();
};
