#pragma once
// The fixed-asset and capital ledger pages: the frame every such page shares (what its state holds when made,
// when it reads again, the late reply it drops) and the snapshot page over it, which shows the balances and
// the period's summary rows, each row with an amount opening the movement page of its entries.
#include "final/ledger_snapshot/fixed_asset_ledger_api.h"
#include "final/ledger_snapshot/screen/cash_bank_ledger_screen_state.h"
#include "kits/base/keyed_list_model.h"
#include "kits/final_shared/final_date_api.h"
#include "kits/base/screen_state.h"
#include "final/ledger_snapshot/screen/page_reload.h"

#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <memory>

// The frame: a scope (the page's, until a period is picked on it), the reader, the last reply, loading on and
// failed off when made, and a request token. A rebuild with a `sameAs` scope and the same reader reads nothing.
class FixedAssetPageState : public LedgerSnapshotState {
  Q_OBJECT
  Q_PROPERTY(QString companyName READ companyName NOTIFY inputsChanged)
  Q_PROPERTY(QString ledgerName READ ledgerName NOTIFY figuresChanged)
  Q_PROPERTY(QString periodText READ periodText NOTIFY inputsChanged)
  Q_PROPERTY(FinalDateSelection periodSelection READ periodSelection NOTIFY inputsChanged)
  Q_PROPERTY(bool reading READ reading NOTIFY figuresChanged)
  Q_PROPERTY(bool failed READ failed NOTIFY figuresChanged)
  Q_PROPERTY(bool available READ available NOTIFY figuresChanged)
  Q_PROPERTY(QString unavailableText READ unavailableText NOTIFY figuresChanged)
 public:
  static constexpr page_reload::Rule kSnapshotReloadRule{page_reload::ScopeRule::SameAs, true, false, true};
  static constexpr page_reload::Rule kFullLedgerReloadRule{page_reload::ScopeRule::SameAs, true, false, false};
  explicit FixedAssetPageState(bool fullLedger, QObject* parent = nullptr);
  const page_reload::Rule& reloadRule() const { return pageReload_.rule(); }

  // companyGuid, ledgerGuid, fromDate/fromYmd, toDate/toYmd, companyName, ledgerName (or label), and the reader
  // as ledgerApi, or its call as rpc, call or api with apiClass "CapitalLedgerApi" (or `capital`) for capital.
  Q_INVOKABLE void open(const QVariantMap& properties);
  void openWith(CustomerSnapshotScope scope, QString companyName, QString ledgerName,
                std::shared_ptr<const FixedAssetLedgerApi> api);
  // The page closed: a read still under way changes nothing.
  void end() override;
  void retry() override;
  // The period control's choice: another from or to date reads again.
  Q_INVOKABLE void applyPeriod(const QVariantMap& period);

  QString companyName() const { return companyName_; }
  QString ledgerName() const;
  QString periodText() const;
  FinalDateSelection periodSelection() const;
  // On from the page's making until its read ends.
  bool reading() const { return status() == Status::Idle || status() == Status::Loading; }
  bool failed() const { return status() == Status::Failed; }
  bool available() const;
  QString unavailableText() const;
  const CustomerSnapshotScope& currentScope() const { return scope_; }
  const std::shared_ptr<const FixedAssetLedgerApi>& api() const { return api_; }
  const Json* reply() const { return reply_.get(); }
  int reads() const { return reads_; }

  QCoro::Task<void> load();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptOwnedReply(Json& reply) override;
  QString failureText(const std::exception&) override { return QStringLiteral("This ledger could not be read."); }
  // The rows follow a reply once the read has ended: they show only figures that are available.
  void statusSettled() override {
    if (status() == Status::Loaded || status() == Status::Empty) rebuild();
    Q_EMIT figuresChanged();
  }
  virtual void rebuild() {}
  std::shared_ptr<const Json> reply_;

 private:
  bool fullLedger_;
  CustomerSnapshotScope scope_, givenScope_;
  QString companyName_, ledgerName_;
  std::shared_ptr<const FixedAssetLedgerApi> api_;
  PageReload pageReload_;
  int reads_ = 0;
};

// The drill options that open one posting's voucher on a fixed-asset page: the reader checks the posting
// (`voucherPresentation`) before anything shows, then the voucher's detail comes through the same reader's call.
// `page`: the calling page, which must still be shown for anything to open.
VoucherDrilldownOptions assetVoucherOptions(std::shared_ptr<const FixedAssetLedgerApi> api, CustomerSnapshotScope scope,
                                            const Json& entry, QString parentDataFingerprint, QPointer<ScreenState> page);

// One summary row of the snapshot.
struct AssetSummaryRow {
  QString key, label, amountText;
  bool tappable = false;
  int index = -1;
  bool operator==(const AssetSummaryRow&) const = default;
};

class FixedAssetLedgerScreenState : public FixedAssetPageState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString title READ title NOTIFY figuresChanged)
  Q_PROPERTY(QString openingText READ openingText NOTIFY figuresChanged)
  Q_PROPERTY(QString closingText READ closingText NOTIFY figuresChanged)
  Q_PROPERTY(QString closingCompact READ closingCompact NOTIFY figuresChanged)
  Q_PROPERTY(KeyedListModelBase* rows READ rows CONSTANT)
 public:
  explicit FixedAssetLedgerScreenState(QObject* parent = nullptr);

  QString title() const;
  QString openingText() const;
  QString closingText() const;
  QString closingCompact() const;
  KeyedListModelBase* rows() const { return rows_; }
  const std::vector<AssetSummaryRow>& rowList() const { return rows_->rows(); }

  // The summary row's movement page (`fixedAssetGroupMovement`); a row without entries opens nothing.
  Q_INVOKABLE void openRow(int index);
  // The full ledger page (`fixedAssetFullLedger`) over the period in force, with the same reader.
  Q_INVOKABLE void openFullLedger();

 protected:
  void rebuild() override;

 private:
  KeyedListModel<AssetSummaryRow>* rows_;
};

// One posting on the full ledger page.
struct AssetLedgerRow {
  QString key, dateText, voucherText, counterText, amountText, sideText;
  int index = -1;
  bool operator==(const AssetLedgerRow&) const = default;
};

// The full ledger page: every posting of the period between the opening and closing balances, each opening its
// voucher, one at a time. Closing the page keeps its token: a reply that comes after is dropped as not shown.
class FixedAssetFullLedgerState : public FixedAssetPageState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString title READ title NOTIFY figuresChanged)
  Q_PROPERTY(QString openingText READ openingText NOTIFY figuresChanged)
  Q_PROPERTY(QString closingText READ closingText NOTIFY figuresChanged)
  Q_PROPERTY(QString countText READ countText NOTIFY figuresChanged)
  Q_PROPERTY(bool opening READ opening NOTIFY openingChanged)
  Q_PROPERTY(KeyedListModelBase* entries READ entries CONSTANT)
 public:
  explicit FixedAssetFullLedgerState(QObject* parent = nullptr);

  QString title() const;
  QString openingText() const;
  QString closingText() const;
  // "12 entries", "1 entry", "No entries in this period".
  QString countText() const;
  bool opening() const { return opening_; }
  KeyedListModelBase* entries() const { return entries_; }
  const std::vector<AssetLedgerRow>& entryList() const { return entries_->rows(); }

  Q_INVOKABLE void tap(int index);
  QCoro::Task<void> openEntry(int index);

 Q_SIGNALS:
  void openingChanged();

 protected:
  void rebuild() override;

 private:
  bool opening_ = false;
  KeyedListModel<AssetLedgerRow>* entries_;
};

Q_DECLARE_METATYPE(std::shared_ptr<const FixedAssetLedgerApi>)
