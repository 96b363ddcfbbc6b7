#pragma once
// The Fixed Assets group page: its first read (with "Try again"), then the net book balance, the period's
// movement lines, the transfers within the group and each member ledger's closing. A new period reads again
// and keeps the last good figures behind an error; only the latest period's reply counts.
#include "final/ledger_snapshot/fixed_asset_group_api.h"
#include "final/ledger_snapshot/screen/cash_bank_ledger_screen_state.h"
#include "kits/base/keyed_list_model.h"
#include "kits/final_shared/final_date_api.h"
#include "kits/base/screen_state.h"
#include "final/ledger_snapshot/screen/page_reload.h"

#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <memory>

struct AssetGroupLine {
  QString key, label, sideText, amountText;
  bool tappable = false, strong = false;
  int index = -1;  // the movement line's place in summary_rows; -1 for opening and closing
  bool operator==(const AssetGroupLine&) const = default;
};
struct AssetGroupLedgerRow {
  QString key, name, groupName, amountText, sideText;
  int index = -1;
  bool operator==(const AssetGroupLedgerRow&) const = default;
};

class FixedAssetGroupScreenState : public LedgerSnapshotState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString companyName READ companyName NOTIFY inputsChanged)
  Q_PROPERTY(FinalDateSelection periodSelection READ periodSelection NOTIFY inputsChanged)
  Q_PROPERTY(bool reading READ reading NOTIFY statusChanged)
  Q_PROPERTY(bool failed READ failed NOTIFY statusChanged)
  Q_PROPERTY(bool periodLoading READ periodLoading NOTIFY statusChanged)
  Q_PROPERTY(QString periodError READ periodError NOTIFY statusChanged)
  Q_PROPERTY(bool available READ available NOTIFY statusChanged)
  Q_PROPERTY(QString unavailableText READ unavailableText NOTIFY statusChanged)
  Q_PROPERTY(QString closingCompact READ closingCompact NOTIFY figuresChanged)
  Q_PROPERTY(QString closingExact READ closingExact NOTIFY figuresChanged)
  Q_PROPERTY(QString closingLine READ closingLine NOTIFY figuresChanged)
  Q_PROPERTY(bool showSides READ showSides NOTIFY figuresChanged)
  Q_PROPERTY(QString grossDebitText READ grossDebitText NOTIFY figuresChanged)
  Q_PROPERTY(QString grossCreditText READ grossCreditText NOTIFY figuresChanged)
  Q_PROPERTY(QString movementNote READ movementNote NOTIFY figuresChanged)
  Q_PROPERTY(bool showTransfers READ showTransfers NOTIFY figuresChanged)
  Q_PROPERTY(QString transfersText READ transfersText NOTIFY figuresChanged)
  Q_PROPERTY(QString ledgerCountText READ ledgerCountText NOTIFY figuresChanged)
  Q_PROPERTY(KeyedListModelBase* lines READ lines CONSTANT)
  Q_PROPERTY(KeyedListModelBase* ledgers READ ledgers CONSTANT)
 public:
  static constexpr page_reload::Rule kReloadRule{page_reload::ScopeRule::None, false, false, false};
  explicit FixedAssetGroupScreenState(QObject* parent = nullptr);

  // companyGuid, fromDate/fromYmd, toDate/toYmd, companyName, and the reader as groupApi or its call as rpc,
  // call or api.
  Q_INVOKABLE void open(const QVariantMap& properties);
  void openWith(FixedAssetGroupScope scope, QString companyName, std::shared_ptr<const FixedAssetGroupApi> api);
  // The first read again, or, once figures were shown, the period change again.
  void retry() override;
  Q_INVOKABLE void applyPeriod(const QVariantMap& period);
  QCoro::Task<void> changePeriod(QString fromDate, QString toDate);

  QString companyName() const { return companyName_; }
  FinalDateSelection periodSelection() const;
  // The first read (reading until it came, as the page opens reading), then the period changes over it.
  bool reading() const { return !period_ && (status() == Status::Idle || status() == Status::Loading); }
  bool failed() const { return !period_ && status() == Status::Failed; }
  bool periodLoading() const { return period_ && status() == Status::Loading; }
  QString periodError() const { return period_ && status() == Status::Failed ? errorText() : QString(); }
  bool available() const;
  QString unavailableText() const;
  QString closingCompact() const;
  QString closingExact() const;
  // "Debit balance · 31 Mar 2026".
  QString closingLine() const;
  bool showSides() const;
  QString grossDebitText() const;
  QString grossCreditText() const;
  QString movementNote() const;
  bool showTransfers() const;
  QString transfersText() const;
  // "3 ledgers"; the plural even for one.
  QString ledgerCountText() const;
  KeyedListModelBase* lines() const { return lines_; }
  KeyedListModelBase* ledgers() const { return ledgers_; }
  const std::vector<AssetGroupLine>& lineList() const { return lines_->rows(); }
  const std::vector<AssetGroupLedgerRow>& ledgerList() const { return ledgers_->rows(); }
  const Json* packet() const { return packet_.get(); }

  // A movement line with entries, or the transfers block (index -1), on the group movement page.
  Q_INVOKABLE void openLine(int index);
  Q_INVOKABLE void openTransfers() { openLine(-1); }
  // The member ledger's fixed asset snapshot for the period on screen.
  Q_INVOKABLE void openLedger(int index);
  Q_INVOKABLE void showInfo();

  QCoro::Task<void> firstRead();

 Q_SIGNALS:
  void statusChanged();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptOwnedReply(Json& reply) override;
  QString failureText(const std::exception& error) override;
  // The lines follow a reply once the read has ended: they show only figures that are available.
  void statusSettled() override {
    if (status() == Status::Loaded) rebuild();
    changed();
  }

 private:
  void rebuild();
  // The state and the figures that follow from it change together.
  void changed() {
    Q_EMIT statusChanged();
    Q_EMIT figuresChanged();
  }
  class Entries;
  QCoro::Task<void> openEntry(Json entry);
  FixedAssetGroupScope scope_;
  QString companyName_, fromDate_, toDate_;
  std::shared_ptr<const FixedAssetGroupApi> api_;
  std::shared_ptr<const Json> packet_;
  QString firstCompany_;
  PageReload pageReload_{kReloadRule};
  // Whether the running (or last) read is a period change over figures already shown.
  bool period_ = false;
  KeyedListModel<AssetGroupLine>* lines_;
  KeyedListModel<AssetGroupLedgerRow>* ledgers_;
};

Q_DECLARE_METATYPE(std::shared_ptr<const FixedAssetGroupApi>)
