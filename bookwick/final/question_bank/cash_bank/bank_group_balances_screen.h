#pragma once
// How much money is held in cash and bank, and how much stands in credit, on one day, by the root groups
// "Bank Accounts", "Cash-in-Hand" and "Bank OD A/c". One screen serves six reports, each fixing its groups;
// the reply is checked whole against what was asked (report, company, day, groups, accounts, drill scopes,
// history) and drawn as the per-group view, one group's focused view, or the combined view that sets money
// held against credit for each group on one scale.
#include "final/question_bank/cash_bank/cash_bank_question_inputs.h"
#include "kits/base/keyed_list_model.h"
#include "kits/qb/qb_bar_action.h"
#include "kits/base/screen_state.h"
#include "kits/report/story_value.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <vector>

class CashBankBalanceHistoryState;

namespace bank_balances {

struct Report {
  QString id;
  QStringList groups;
  QString scopeId;
  bool combined = false;
};
// One of the six reports; none for another id.
const Report* reportOf(const QString& reportId);

// Throws FormatError with the first broken rule's sentence; changes nothing. `group` empty: every group.
void validate(const Json& reply, const QString& reportId, const QString& companyGuid, const QString& asOnYmd,
              const QString& group = {});

// "1 account", "0 accounts", "2 accounts".
QString accountsLine(qint64 count);
// A card holds only credit when nothing is held and some credit stands.
bool onlyCredit(double balance, double credit);
// Label and amount side by side from a width of 320 while 15-point text stays within 22 at the scale.
bool pairInline(double width, double textScale);
// The combined hero's two metrics side by side.
bool heroSideBySide(double width, double textScale);
// A combined group's columns side by side.
bool combinedSideBySide(double width, double textScale);

}  // namespace bank_balances

// One row of the body below the summary (or the combined hero): a group card, a combined group, an
// account, a zero-balances tile, a group's "Open group snapshot" or the combined history tile.
class BankBalanceRowKind : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("An enum")
 public:
  enum Kind { GroupCard, CombinedGroup, Account, ZeroTile, Snapshot, HistoryTile };
  Q_ENUM(Kind)
};

struct BankBalanceRow {
  QString key;  // the objectName: "group-<root>", "ledger-<guid>", "zeros-<root>", "snapshot-<root>", ...
  int kind = BankBalanceRowKind::Account;
  QString root;  // the row's root group
  QString label;
  QString line;  // a group's accounts line; a tile's subtitle
  QString mainCompact, mainExact;  // group card: the main figure
  bool onlyCredit = false;
  bool creditPair = false;  // group card: a "Credit balances" pair under the main figure
  QString creditCompact, creditExact;
  bool expanded = false;  // group: in the expanded set; tile: open
  // An account: its exact amount, in the expense colour with "Credit balance" for "Cr".
  QString amount;
  bool credit = false;
  QString ledgerGuid;
  // A combined group: which of the right column's parts show, and the two bars.
  bool balanceShown = false, heldCaption = false, creditShown = false;
  QString balanceExact;
  double balanceFraction = 0, creditFraction = 0;
  bool operator==(const BankBalanceRow&) const = default;
};

struct BankGroupBalancesServices {
  // Opens a screen by id with its properties (the navigator in the program).
  std::function<void(const QString& id, const QVariantMap& properties)> open;
  CashBankAsOnPickerPtr pickAsOn;
  static BankGroupBalancesServices defaults();
};

// The summary card of the reply or of the focused group: what is held (or, with only credit balances, those).
struct BankBalancesSummary {
  Q_GADGET
  QML_VALUE_TYPE(bankBalancesSummary)
  Q_PROPERTY(bool onlyCredit MEMBER onlyCredit)
  Q_PROPERTY(QString caption MEMBER caption)
  Q_PROPERTY(QString compact MEMBER compact)
  Q_PROPERTY(QString exact MEMBER exact)
  Q_PROPERTY(bool creditShown MEMBER creditShown)
  Q_PROPERTY(QString creditCompact MEMBER creditCompact)
  Q_PROPERTY(QString creditExact MEMBER creditExact)
 public:
  bool onlyCredit = false;
  QString caption;
  QString compact;
  QString exact;
  bool creditShown = false;
  QString creditCompact;
  QString creditExact;
  bool operator==(const BankBalancesSummary&) const = default;
};
// The combined hero: money held and credit balances.
struct BankBalancesHero {
  Q_GADGET
  QML_VALUE_TYPE(bankBalancesHero)
  Q_PROPERTY(QString heldCompact MEMBER heldCompact)
  Q_PROPERTY(QString heldExact MEMBER heldExact)
  Q_PROPERTY(QString creditCompact MEMBER creditCompact)
  Q_PROPERTY(QString creditExact MEMBER creditExact)
 public:
  QString heldCompact;
  QString heldExact;
  QString creditCompact;
  QString creditExact;
  bool operator==(const BankBalancesHero&) const = default;
};
// The bar row's day sheet; `shown` while it is open.
struct BankBalancesDaySheet {
  Q_GADGET
  QML_VALUE_TYPE(bankBalancesDaySheet)
  Q_PROPERTY(bool shown MEMBER shown)
  Q_PROPERTY(QString date MEMBER date)
  Q_PROPERTY(QString held MEMBER held)
  Q_PROPERTY(QString credit MEMBER credit)
 public:
  bool shown = false;
  QString date;
  QString held;
  QString credit;
  bool operator==(const BankBalancesDaySheet&) const = default;
};

class BankGroupBalancesScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
 public:
  enum class View { Unavailable, PerGroup, Focused, Combined };
  Q_ENUM(View)

 private:
  Q_PROPERTY(QString title READ title NOTIFY frameChanged)
  Q_PROPERTY(bool showInfo READ showInfo NOTIFY frameChanged)
  // The bar's information action while the reply explains its fields.
  Q_PROPERTY(KeyedListModelBase* barActions READ barActions CONSTANT)
  Q_PROPERTY(QString companyName READ companyName NOTIFY frameChanged)
  Q_PROPERTY(QString asOnLine READ asOnLine NOTIFY frameChanged)
  Q_PROPERTY(View view READ view NOTIFY frameChanged)
  Q_PROPERTY(QString unavailableText READ unavailableText NOTIFY frameChanged)
  Q_PROPERTY(BankBalancesSummary summary READ summary NOTIFY answerChanged)
  Q_PROPERTY(BankBalancesHero hero READ hero NOTIFY answerChanged)
  Q_PROPERTY(CashBankBalanceHistoryState* history READ history CONSTANT)
  Q_MOC_INCLUDE("kits/qb/cash_bank_history.h")
  Q_PROPERTY(KeyedListModelBase* rows READ rows CONSTANT)
  Q_PROPERTY(BankBalancesDaySheet daySheet READ daySheet NOTIFY sheetChanged)
  Q_PROPERTY(double layoutWidth READ layoutWidth WRITE setLayoutWidth NOTIFY layoutChanged)
  Q_PROPERTY(double textScale READ textScale WRITE setTextScale NOTIFY layoutChanged)
  Q_PROPERTY(bool pairInline READ pairInline NOTIFY layoutChanged)
  Q_PROPERTY(bool heroSideBySide READ heroSideBySide NOTIFY layoutChanged)
  Q_PROPERTY(bool combinedSideBySide READ combinedSideBySide NOTIFY layoutChanged)

 public:
  explicit BankGroupBalancesScreenState(QObject* parent = nullptr);
  ~BankGroupBalancesScreenState() override;

  void setServices(BankGroupBalancesServices services) { services_ = std::move(services); }

  struct Inputs {
    QString reportId, companyGuid, companyName, asOn, group;
    CallRoutePtr route;
    bool periodApi = false;
    StoryValue initialReply;
  };
  // The openers' properties (cash_bank_question_inputs.h, with group and initialReply). The first call
  // starts the screen; later ones read again only for another company, report, day or call.
  Q_INVOKABLE void open(const QVariantMap& properties);
  void open(Inputs inputs);
  Q_INVOKABLE void toggleGroup(const QString& root);
  Q_INVOKABLE void toggleTile(const QString& key);
  Q_INVOKABLE void openLedger(const QString& ledgerGuid);
  Q_INVOKABLE void openGroup(const QString& root);
  Q_INVOKABLE void openDay(const QString& root);
  Q_INVOKABLE void closeDaySheet();
  Q_INVOKABLE void changeDate();
  Q_INVOKABLE void openInformation();
  QCoro::Task<void> changeDateFlow();
  QCoro::Task<void> informationFlow();

  QString asOn() const { return asOn_; }
  quint64 reads() const { return reads_; }
  const StoryValue& reply() const { return reply_; }
  QSet<QString> expandedGroups() const { return expanded_; }
  QString title() const;
  bool showInfo() const;
  QString companyName() const;
  QString asOnLine() const;
  View view() const;
  QString unavailableText() const;
  BankBalancesSummary summary() const { return summary_; }
  BankBalancesHero hero() const { return hero_; }
  CashBankBalanceHistoryState* history() const;
  KeyedListModelBase* rows() const { return rows_; }
  KeyedListModelBase* barActions() const { return barActions_; }
  const std::vector<BankBalanceRow>& bodyRows() const { return rows_->rows(); }
  BankBalancesDaySheet daySheet() const { return daySheet_; }
  double layoutWidth() const { return width_; }
  void setLayoutWidth(double w);
  double textScale() const { return scale_; }
  void setTextScale(double s);
  bool pairInline() const { return bank_balances::pairInline(width_, scale_); }
  bool heroSideBySide() const { return bank_balances::heroSideBySide(width_, scale_); }
  bool combinedSideBySide() const { return bank_balances::combinedSideBySide(width_, scale_); }

 Q_SIGNALS:
  void frameChanged();
  void answerChanged();
  void sheetChanged();
  void layoutChanged();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  QString failureText(const std::exception& error) override;
  bool canFetch() const override { return opened_; }
  void statusSettled() override;

 private:
  void rebuild();
  const Json* groupRow(const QString& root) const;
  const Json* account(const QString& ledgerGuid) const;

  BankGroupBalancesServices services_ = BankGroupBalancesServices::defaults();
  Inputs in_;
  QString asOn_;
  bool opened_ = false;
  quint64 reads_ = 0;  // reads started: one during the as-on picker voids its pick
  StoryValue reply_;
  StoryValue given_;  // the reply the opener handed over, read in place of a call once
  QSet<QString> expanded_;
  QSet<QString> openTiles_;
  BankBalancesSummary summary_;
  BankBalancesHero hero_;
  BankBalancesDaySheet daySheet_;
  double width_ = 358, scale_ = 1;
  CashBankBalanceHistoryState* history_;
  KeyedListModel<BankBalanceRow>* rows_;
  KeyedListModel<QbBarAction>* barActions_;
};
