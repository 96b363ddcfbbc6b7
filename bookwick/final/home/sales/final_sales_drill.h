#pragma once
// "Sales vouchers": the vouchers behind one figure or row, read through the dashboard drill (or the place
// drill for a selection that holds `geoPath`), searched 300 ms after the last keystroke from a limit of 10,
// paged by the reply's `next_limit`; a card opens the voucher as recorded.
#include "final/home/sales/final_sales_screen.h"
#include "kits/loading/loading_message.h"

struct SalesVoucherCard {
  QString key, title, summary, date, amountLabel, amount;
  bool canOpen = false, customerLink = false;
  bool operator==(const SalesVoucherCard&) const = default;
};

namespace sales_drill {
// The cards of a drill reply; none open while `reading`.
std::vector<SalesVoucherCard> cards(const Json& reply, bool reading);
// The note over an empty list.
QString emptyNote(const Json& reply);
}  // namespace sales_drill

class FinalSalesDrillState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString title READ title NOTIFY changed)
  Q_PROPERTY(QString periodText READ periodText NOTIFY changed)
  Q_PROPERTY(bool hasReply READ hasReply NOTIFY changed)
  Q_PROPERTY(bool reading READ reading NOTIFY changed)
  Q_PROPERTY(bool failed READ failed NOTIFY changed)
  Q_PROPERTY(QString amountCompact READ amountCompact NOTIFY changed)
  Q_PROPERTY(QString amountExact READ amountExact NOTIFY changed)
  Q_PROPERTY(QString basis READ basis NOTIFY changed)
  Q_PROPERTY(QStringList notes READ notes NOTIFY changed)
  Q_PROPERTY(QString emptyNote READ emptyNote NOTIFY changed)
  Q_PROPERTY(bool hasMore READ hasMore NOTIFY changed)
  Q_PROPERTY(KeyedListModelBase* cards READ cardsModel CONSTANT)
  // The loading panel's scope: the selection's company and days, and the opener's prepared messages.
  Q_PROPERTY(QString companyGuid READ companyGuid NOTIFY scopeChanged)
  Q_PROPERTY(QString fromYmd READ fromYmd NOTIFY scopeChanged)
  Q_PROPERTY(QString toYmd READ toYmd NOTIFY scopeChanged)
  Q_PROPERTY(QVariant loadingMessages READ loadingMessagesValue NOTIFY scopeChanged)

 public:
  explicit FinalSalesDrillState(QObject* parent = nullptr);
  void setServices(SalesServices services) { services_ = std::move(services); }
  Q_INVOKABLE void open(const QVariantMap& properties);
  Q_INVOKABLE void setSearch(const QString& text);
  Q_INVOKABLE void loadMore();
  Q_INVOKABLE void openCard(int index);
  // A card's customer name: that customer's snapshot for the drill's period.
  Q_INVOKABLE void openCustomer(int index);
  void retry() override { read(); }

  int limit() const { return limit_; }
  QString title() const;
  QString periodText() const;
  bool hasReply() const { return reply_.has_value(); }
  // Reading until the first reply is checked.
  bool reading() const { return status() == Status::Loading || status() == Status::Idle; }
  bool failed() const { return status() == Status::Failed; }
  QString amountCompact() const;
  QString amountExact() const;
  QString basis() const;
  QStringList notes() const;
  QString emptyNote() const;
  bool hasMore() const;
  KeyedListModelBase* cardsModel() const { return cards_; }
  QString companyGuid() const;
  QString fromYmd() const;
  QString toYmd() const;
  const PreparedLoadingHandle& loadingMessages() const { return loadingMessages_; }
  QVariant loadingMessagesValue() const { return loadingMessages_ ? QVariant::fromValue(loadingMessages_) : QVariant(); }
  const std::vector<SalesVoucherCard>& cardList() const { return cards_->rows(); }

 Q_SIGNALS:
  void changed();
  // The loading panel's scope, set when the drill opens.
  void scopeChanged();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptOwnedReply(Json& reply) override;
  void statusSettled() override { build(); }

 private:
  QCoro::Task<void> read();
  void build();

  SalesServices services_ = SalesServices::defaults();
  Json selection_ = Json::object();
  QString kind_, key_, companyName_, search_;
  CallRoutePtr route_;
  PreparedLoadingHandle loadingMessages_;
  std::optional<Json> reply_;
  int limit_ = 10;
  QTimer debounce_;
  KeyedListModel<SalesVoucherCard>* cards_;
};
