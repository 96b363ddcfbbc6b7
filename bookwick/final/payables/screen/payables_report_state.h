#pragma once
// The base of the payables pages that read the position themselves (the ageing page, the band suppliers and
// the ageing entries): one read through PayablesApi on the kit's state machine, the page built as rows into a
// keyed model after every change of the answer or of the page's own state, and the rows' taps run here (a
// voucher through the one opener, the due-date journey by id) or handed to the page (`act`).
#include "core/call_route.h"
#include "final/payables/payables_ageing_pages.h"
#include "final/payables/payables_api.h"
#include "final/payables/screen/payables_page_state.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"

#include <QStringList>
#include <QVariantMap>
#include <initializer_list>
#include <optional>

class PayablesReportState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("the base of the payables pages' states")
  Q_PROPERTY(QString title READ title NOTIFY rowsBuilt)
  Q_PROPERTY(KeyedListModelBase* rows READ rows CONSTANT)
  Q_PROPERTY(double layoutWidth READ layoutWidth WRITE setLayoutWidth NOTIFY rowsBuilt)
  Q_PROPERTY(double textScale READ textScale WRITE setTextScale NOTIFY rowsBuilt)
  // Names what the list shows: a new selection starts it at its top.
  Q_PROPERTY(QString listKey READ listKey NOTIFY rowsBuilt)
  // The list's name, and where the user left it: taken back when the page comes back into view and when its
  // rows return after a read of the same selection.
  Q_PROPERTY(QString scrollKey READ scrollKey CONSTANT)
  Q_PROPERTY(double keptScroll READ keptScroll NOTIFY keptScrollChanged)
 public:
  explicit PayablesReportState(QObject* parent = nullptr);
  void setServices(PayablesServicesPtr services) { services_ = std::move(services); }

  Q_INVOKABLE void tap(const QString& key);
  // A search field of the page was edited.
  Q_INVOKABLE virtual void edit(const QString& key, const QString& text);
  // The page's first showing; `properties` are the opener's.
  Q_INVOKABLE virtual void open(const QVariantMap& properties) = 0;

  QString title() const { return built_.title; }
  KeyedListModelBase* rows() const { return rows_; }
  const payables_view::Built& built() const { return built_; }
  double layoutWidth() const { return layout_.width; }
  void setLayoutWidth(double w);
  double textScale() const { return layout_.textScale; }
  void setTextScale(double s);
  virtual QString listKey() const { return {}; }
  virtual QString scrollKey() const { return QStringLiteral("payables-rows"); }
  double keptScroll() const { return keptScroll_; }
  Q_INVOKABLE void keepScroll(double y);
  const CallRoutePtr& call() const { return call_; }
  // The calls the page made, in order (the request of each).
  int reads() const { return reads_; }
  const std::optional<Json>& reply() const { return reply_; }
  payables_pages::Answer answer() const { return answer_; }

 Q_SIGNALS:
  void rowsBuilt();
  void keptScrollChanged();

 protected:
  virtual payables_view::Built build() = 0;
  virtual void act(const QString& name, const QString& arg) = 0;
  // The position read's request; pages that read their own way (their own fetch) leave it empty.
  virtual payables_api::PayablesRequest request() const { return {}; }
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  bool acceptOwnedReply(Json& reply) override;
  bool canFetch() const override { return !companyGuid_.isEmpty(); }
  void statusSettled() override;
  // A reply in hand: shown at once, no call.
  void showReply(Json reply);
  void load();
  void rebuild();
  void openVoucher(const QString& voucherGuid, const QString& rowCompany);
  // The supplier picked on this company ({ledger_guid, supplier}); empty when the picker was dismissed or the
  // page has gone.
  QCoro::Task<QVariantMap> pickSupplier();
  QVariantMap journeyProperties(const payables_view::Tap& t);
  // The opener's values.
  static std::optional<QString> optionalText(const QVariantMap& p, const char* key);
  // The opener's day: its asOn, else the first of `fallbacks` that holds a day, else today in India.
  static QString asOnOf(const QVariantMap& p, std::initializer_list<const char*> fallbacks = {});
  static CallRoutePtr routeOf(const QVariantMap& p);
  // The answer the page was opened with (JSON text or a map): null when none was given or it does not read.
  static Json initialAnswerOf(const QVariantMap& p);
  // New inputs from the opener, read into `in` by `take()`, which names them as compared: the same as those
  // last given, the held inputs and call stay and it gives none; else they count as given and it gives the
  // inputs held before.
  template <class Inputs, class Take>
  std::optional<Inputs> takeChangedInputs(Inputs& in, QStringList& given, Take take) {
    Inputs had = in;
    const CallRoutePtr call = call_;
    QStringList now = take();
    if (now == given) {
      in = std::move(had);
      call_ = call;
      companyGuid_ = in.companyGuid;
      companyName_ = in.companyName;
      return std::nullopt;
    }
    given = std::move(now);
    return had;
  }

  QString companyGuid_, companyName_;
  CallRoutePtr call_;
  PayablesServicesPtr services_ = std::make_shared<PayablesServices>();
  payables_view::Layout layout_;
  std::optional<Json> reply_;
  payables_pages::Answer answer_ = payables_pages::Answer::Pending;
  int reads_ = 0;
  int replyEpoch_ = 0;  // counts the replies taken: what is read once per reply is read again on a new one

 private:
  void scheduleRebuild();
  bool rebuildQueued_ = false, opened_ = false;
  double keptScroll_ = 0;
  QString keptFor_;  // the list key the kept place belongs to
  payables_view::Built built_;
  KeyedListModel<payables_view::Row>* rows_;
};
