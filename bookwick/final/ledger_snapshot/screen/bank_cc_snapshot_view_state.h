#pragma once
// What the CC/OD view of a bank ledger shows of an accepted snapshot reply: the headline, the extremes, the
// receipts and payments with their breakdowns, and the latest activity, five at a time. It reads nothing
// itself: more activity comes through the page's loader. A new reply starts it again.
#include "final/ledger_snapshot/screen/page_reload.h"
#include "core/json.h"
#include "kits/base/keyed_list_model.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

struct CcActivityRow {
  QString voucherGuid;
  QString label;
  QString amountText;   // empty when the row has receipts and payments instead
  QString receiptText;
  QString paymentText;
  QString dateText;
  QString voucherLine;  // "Payment 12" when the row names its voucher
  bool operator==(const CcActivityRow&) const = default;
};

// The lowest or the highest closing of the period.
struct BankCcExtreme {
  Q_GADGET
  QML_VALUE_TYPE(bankCcExtreme)
  Q_PROPERTY(QString label MEMBER label)
  Q_PROPERTY(QString compact MEMBER compact)
  Q_PROPERTY(QString exact MEMBER exact)
  Q_PROPERTY(QString date MEMBER date)
 public:
  QString label;
  QString compact;
  QString exact;
  QString date;
  bool operator==(const BankCcExtreme&) const = default;
};

// The period's receipts or payments, with the bar's share and the breakdown's lines.
struct BankCcFlow {
  Q_GADGET
  QML_VALUE_TYPE(bankCcFlow)
  Q_PROPERTY(QString title MEMBER title)
  Q_PROPERTY(QString compact MEMBER compact)
  Q_PROPERTY(QString exact MEMBER exact)
  Q_PROPERTY(double fraction MEMBER fraction)
  Q_PROPERTY(QString breakdownTitle MEMBER breakdownTitle)
  Q_PROPERTY(QStringList breakdownLines MEMBER breakdownLines)
 public:
  QString title;
  QString compact;
  QString exact;
  double fraction = 0;
  QString breakdownTitle;
  QStringList breakdownLines;
  bool operator==(const BankCcFlow&) const = default;
};

class BankCcSnapshotViewState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("the cash and bank page makes its CC/OD view")
  Q_PROPERTY(QString ledgerName READ ledgerName NOTIFY changed)
  Q_PROPERTY(QString rootGroup READ rootGroup NOTIFY changed)
  Q_PROPERTY(QString heroLabel READ heroLabel NOTIFY changed)
  Q_PROPERTY(QString heroCompact READ heroCompact NOTIFY changed)
  Q_PROPERTY(QString heroExact READ heroExact NOTIFY changed)
  Q_PROPERTY(QString asOnText READ asOnText NOTIFY changed)
  Q_PROPERTY(QString periodChangeText READ periodChangeText NOTIFY changed)
  Q_PROPERTY(QString reliefText READ reliefText NOTIFY changed)
  Q_PROPERTY(BankCcExtreme lowest READ lowest NOTIFY changed)
  Q_PROPERTY(BankCcExtreme highest READ highest NOTIFY changed)
  Q_PROPERTY(BankCcFlow receipts READ receipts NOTIFY changed)
  Q_PROPERTY(BankCcFlow payments READ payments NOTIFY changed)
  Q_PROPERTY(KeyedListModelBase* activity READ activity CONSTANT)
  Q_PROPERTY(bool noActivity READ noActivity NOTIFY pagingChanged)
  Q_PROPERTY(QString pagingLine READ pagingLine NOTIFY pagingChanged)
  Q_PROPERTY(QString pagingButton READ pagingButton NOTIFY pagingChanged)
  Q_PROPERTY(bool pagingEnabled READ pagingEnabled NOTIFY pagingChanged)
  Q_PROPERTY(QStringList aboutLines READ aboutLines NOTIFY changed)

 public:
  static constexpr page_reload::Rule kReloadRule{page_reload::ScopeRule::Identity, false, false, false};
  // The next page of the latest activity for a continuation; its owner derives.
  class PageReader {
   public:
    PageReader() = default;
    virtual ~PageReader() = default;
    PageReader(const PageReader&) = delete;
    PageReader& operator=(const PageReader&) = delete;
    virtual QCoro::Task<Json> page(Json continuation) const = 0;
  };
  explicit BankCcSnapshotViewState(QObject* parent = nullptr);

  // A reply object differing from the one held (by its identity) starts the view again.
  void setReply(std::shared_ptr<const Json> reply);
  // None: no page is read.
  void setPageLoader(std::shared_ptr<const PageReader> loader) { loader_ = std::move(loader); }

  QString ledgerName() const;
  QString rootGroup() const;
  QString heroLabel() const;
  QString heroCompact() const;
  QString heroExact() const;
  QString asOnText() const;
  QString periodChangeText() const;
  QString reliefText() const;
  BankCcExtreme lowest() const { return extreme("lowest"); }
  BankCcExtreme highest() const { return extreme("highest"); }
  BankCcFlow receipts() const { return flow(true); }
  BankCcFlow payments() const { return flow(false); }
  KeyedListModelBase* activity() const { return rows_; }
  const std::vector<CcActivityRow>& activityRows() const { return rows_->rows(); }
  bool noActivity() const { return rows_->rows().empty(); }
  QString pagingLine() const;
  // "" when there is no button; "Refresh snapshot", "Loading…", "Retry" or "Load more".
  QString pagingButton() const;
  bool pagingEnabled() const { return !loadingMore_; }
  QStringList aboutLines() const;
  bool activityChanged() const { return changed_; }

  // The paging button: "Refresh snapshot" asks the page to reload; otherwise more rows.
  Q_INVOKABLE void pagingTapped();
  QCoro::Task<void> loadMore();

 Q_SIGNALS:
  void changed();
  void pagingChanged();
  void refreshAsked();

 private:
  const Json& cc() const;
  BankCcExtreme extreme(const char* key) const;
  BankCcFlow flow(bool receipts) const;
  bool paged() const;
  bool canMore() const;
  Json currentContinuation() const;
  void rebuild();

  std::shared_ptr<const Json> reply_;
  std::shared_ptr<const PageReader> loader_;
  int shown_ = 5;
  quint64 counter_ = 0;
  bool loadingMore_ = false, loadFailed_ = false, changed_ = false, moreLoaded_ = false;
  Json loaded_ = Json::array();
  Json next_;
  KeyedListModel<CcActivityRow>* rows_;
};
