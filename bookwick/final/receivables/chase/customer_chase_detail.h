#pragma once
// One customer's chase detail in place of the list: his full balance, its split over the buckets (a bar and
// a row per bucket he has), the bills of one bucket at a time with why each counts there, and the doors to
// his ledger, a bill's journey, its due-date journey and its voucher. Everything comes from his row of the
// collection priority answer; only opening a voucher reads again.
#include "core/call_route.h"
#include "core/json.h"
#include "final/receivables/chase/chase_texts.h"
#include "kits/base/keyed_list_model.h"
#include "services/drilldown_data/voucher_detail_models.h"

#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <qcoro/qcorotask.h>

class DialogHost;

struct ChaseLine {
  QString key;
  QVariantMap data;
  bool operator==(const ChaseLine&) const = default;
};
KeyedListModel<ChaseLine>* makeChaseLines(QObject* parent);

// What the detail reaches outside itself; each member's own body is the program's own, a test derives and
// overrides.
class ChaseDetailServices {
 public:
  ChaseDetailServices() = default;
  virtual ~ChaseDetailServices() = default;
  ChaseDetailServices(const ChaseDetailServices&) = delete;
  ChaseDetailServices& operator=(const ChaseDetailServices&) = delete;

  // Pushes a page and completes when it closes (throws when it could not be opened).
  virtual QCoro::Task<void> push(QString id, QVariantMap properties);
  // The universal voucher drilldown over a loader that checks the voucher's identity.
  virtual QCoro::Task<void> drilldown(QObject* context, UniversalVoucherRequest request, CallRoutePtr rpc);
};

using ChaseDetailServicesPtr = std::shared_ptr<ChaseDetailServices>;

class ChaseDetailState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The chase list makes its detail")
  Q_PROPERTY(QString ledgerGuid READ ledgerGuid CONSTANT)
  Q_PROPERTY(QString companyLine READ companyLine CONSTANT)
  Q_PROPERTY(QString asOn READ asOn CONSTANT)
  Q_PROPERTY(QString name READ name CONSTANT)
  Q_PROPERTY(QString basisHtml READ basisHtml CONSTANT)
  Q_PROPERTY(QString fullBalance READ fullBalance CONSTANT)
  Q_PROPERTY(QString fullExact READ fullExact CONSTANT)
  Q_PROPERTY(KeyedListModelBase* splitBar READ splitBarModel CONSTANT)
  Q_PROPERTY(KeyedListModelBase* bucketRows READ bucketRowModel CONSTANT)
  Q_PROPERTY(KeyedListModelBase* extraLines READ extraLineModel CONSTANT)
  Q_PROPERTY(QString bucket READ bucketText NOTIFY bucketChanged)
  Q_PROPERTY(QString sectionTitle READ sectionTitle NOTIFY bucketChanged)
  Q_PROPERTY(QString caption READ caption NOTIFY bucketChanged)
  Q_PROPERTY(KeyedListModelBase* bills READ bills CONSTANT)
  Q_PROPERTY(QString moreText READ moreText NOTIFY bucketChanged)
  Q_PROPERTY(bool historyShown READ historyShown CONSTANT)
  Q_PROPERTY(QString periodLine READ periodLine CONSTANT)
  Q_PROPERTY(bool opening READ opening NOTIFY openingChanged)

 public:
  struct Inputs {
    Json row;
    QString companyGuid, companyName, fromDate, asOn;
    std::optional<chase::Bucket> remembered;
    std::function<void(chase::Bucket)> onBucket;
    CallRoutePtr rpc;  // null: the cloud client
    std::function<void()> onOverdueHistory;
    bool dark = false;
  };
  explicit ChaseDetailState(Inputs in, QObject* parent = nullptr);
  void setServices(ChaseDetailServicesPtr s) { services_ = std::move(s); }
  void setDialogs(DialogHost* host) { dialogs_ = host; }

  Q_INVOKABLE void selectBucket(const QString& name);
  Q_INVOKABLE void loadMore();
  Q_INVOKABLE void openLedger();
  Q_INVOKABLE void openJourney(int position);
  Q_INVOKABLE void openDueJourney(int position);
  Q_INVOKABLE void openCounting();
  Q_INVOKABLE void overdueHistory();
  Q_INVOKABLE QColor colour(const QString& bucket, bool dark) const;
  QCoro::Task<void> openVoucher(Json bill);

  QString ledgerGuid() const;
  QString companyLine() const;
  QString asOn() const { return in_.asOn; }
  QString name() const;
  QString basisHtml() const;
  QString fullBalance() const;
  QString fullExact() const;
  QVariantList splitBar() const;
  QVariantList bucketRows() const;
  QVariantList extraLines() const;
  KeyedListModelBase* splitBarModel() const { return splitBar_; }
  KeyedListModelBase* bucketRowModel() const { return bucketRows_; }
  KeyedListModelBase* extraLineModel() const { return extraLines_; }
  chase::Bucket bucket() const { return bucket_; }
  QString bucketText() const { return chase::bucketName(bucket_); }
  QString sectionTitle() const { return chase::bucketTitle(bucket_); }
  QString caption() const;
  KeyedListModelBase* bills() const { return bills_; }
  QString moreText() const;
  bool historyShown() const { return bool(in_.onOverdueHistory); }
  QString periodLine() const;
  bool opening() const { return opening_; }
  int shownCount() const { return shown_; }
  const Json& row() const { return in_.row; }
  const std::vector<Json>& bucketBills() const { return bucketBills_; }

 Q_SIGNALS:
  void bucketChanged();
  void openingChanged();
  void snack(const QString& text);

 private:
  void relist();
  QVariantMap voucherAction(const Json& bill);

  Inputs in_;
  ChaseDetailServicesPtr services_ = std::make_shared<ChaseDetailServices>();
  DialogHost* dialogs_ = nullptr;
  chase::Bucket bucket_ = chase::Bucket::unknown;
  int shown_ = 5;
  bool opening_ = false;
  std::vector<Json> bucketBills_;  // of the chosen bucket: live ones first, then the tails
  KeyedListModel<ChaseLine>* bills_;
  KeyedListModel<ChaseLine>* splitBar_;
  KeyedListModel<ChaseLine>* bucketRows_;
  KeyedListModel<ChaseLine>* extraLines_;
};
