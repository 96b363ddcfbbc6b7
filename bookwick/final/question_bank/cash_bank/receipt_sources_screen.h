#pragma once
// "Where did our money come from?": the money received in a period by source, each source by ledger, each
// ledger by month and voucher, with deductions and own-account transfers as two extra sources. This is the
// screen's read of "cash_bank.receipt_sources.v1", its whole-reply check, and the drill trail that a new
// read of another period carries over to the same source, ledger and month where they still exist.
#include "final/question_bank/cash_bank/cash_bank_question_inputs.h"
#include "final/question_bank/cash_bank/cash_bank_record_rows.h"
#include "kits/base/screen_state.h"
#include "kits/final_shared/final_date_api.h"

#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// A trail level: a map of the reply, held where it stands in the reply (no copy), or a level of its own.
using ReceiptLevel = std::shared_ptr<const Json>;

namespace receipt_sources {
// Throws FormatError with the first broken rule's sentence.
void validate(const Json& reply, const QString& listingId, const QString& companyGuid, const FinalDateSelection& asked);
struct Rebuilt {
  std::vector<ReceiptLevel> trail;
  std::optional<QString> notice;
};
// The old trail (one to three levels) found again in an accepted "available" reply; the levels found point
// into `reply`.
Rebuilt restoreTrail(const std::shared_ptr<const Json>& reply, const std::vector<Json>& oldTrail);
// A level cut down to the keys a rebuild looks for.
Json savedLevel(const Json& level);
// A row's amount: the exact text where asked, or where a few paise would read as the compact zero.
struct Amount {
  QString compact, exact;
  bool showExact = false;
};
Amount amountOf(const Json& value, bool exactAsked);
// The header's title by trail depth.
QString titleAt(int depth);
// The bar's segments: (category index, weight) for every category weighing more than 0, in order.
std::vector<std::pair<int, qint64>> barSegments(const Json& categories);
// The narrow row layout: text above amounts.
bool stacked(double textScale, double width);
inline const QString kMonthGone =
    QStringLiteral("The selected month has no activity in this period. Other months for this ledger are shown below.");
}  // namespace receipt_sources

// One row of a drill level, worded when the view asks for it.
struct ReceiptDrillRow {
  QString key;
  ReceiptLevel level;
  int depth = 1, index = 0;
  QString source;
  QVariantMap record() const;
  bool operator==(const ReceiptDrillRow&) const = default;
};

struct UniversalVoucherRequest;
struct VoucherDrilldownOptions;
// The voucher view the month's rows open (a test derives).
class ReceiptSourcesServices {
 public:
  ReceiptSourcesServices() = default;
  virtual ~ReceiptSourcesServices() = default;
  ReceiptSourcesServices(const ReceiptSourcesServices&) = delete;
  ReceiptSourcesServices& operator=(const ReceiptSourcesServices&) = delete;

  virtual QCoro::Task<void> openVoucher(QPointer<QObject> context, UniversalVoucherRequest request, VoucherDrilldownOptions options);
};

using ReceiptSourcesServicesPtr = std::shared_ptr<ReceiptSourcesServices>;

// The adjustments' or the transfers' row under the sources; `shown` where the answer shows it.
struct ReceiptSourceRow {
  Q_GADGET
  QML_VALUE_TYPE(receiptSourceRow)
  Q_PROPERTY(bool shown MEMBER shown)
  Q_PROPERTY(QString key MEMBER key)
  Q_PROPERTY(QString text MEMBER text)
  Q_PROPERTY(QString detail MEMBER detail)
  Q_PROPERTY(QString compact MEMBER compact)
  Q_PROPERTY(QString exact MEMBER exact)
  Q_PROPERTY(bool showExact MEMBER showExact)
  Q_PROPERTY(bool exactBelow MEMBER exactBelow)
  Q_PROPERTY(bool negative MEMBER negative)
 public:
  bool shown = false;
  QString key;
  QString text;
  QString detail;
  QString compact;
  QString exact;
  bool showExact = false;
  bool exactBelow = false;
  bool negative = false;
  bool operator==(const ReceiptSourceRow&) const = default;
};
// The main page: the total, the bar's segments, one row a source, and the two rows apart.
struct ReceiptSourcesMain {
  Q_GADGET
  QML_VALUE_TYPE(receiptSourcesMain)
  Q_PROPERTY(QString basis MEMBER basis)
  Q_PROPERTY(QString total MEMBER total)
  Q_PROPERTY(QString totalExact MEMBER totalExact)
  Q_PROPERTY(double barTotal MEMBER barTotal)
  Q_PROPERTY(ReceiptSourceRow adjustments MEMBER adjustments)
  Q_PROPERTY(ReceiptSourceRow transfers MEMBER transfers)
 public:
  QString basis;
  QString total;
  QString totalExact;
  double barTotal = 0;
  // The bar's segments and the sources' rows, drawn through the state's mainBar and mainRows.
  QVariantList bar;
  QVariantList rows;
  ReceiptSourceRow adjustments;
  ReceiptSourceRow transfers;
  bool operator==(const ReceiptSourcesMain&) const = default;
};
// The head of a drill level (depth 0: none): its title and amount, the ledger and caption from the vouchers down, and the basis and note where there are.
struct ReceiptSourcesDrill {
  Q_GADGET
  QML_VALUE_TYPE(receiptSourcesDrill)
  Q_PROPERTY(int depth MEMBER depth)
  Q_PROPERTY(bool noActivity MEMBER noActivity)
  Q_PROPERTY(QString title MEMBER title)
  Q_PROPERTY(QString compact MEMBER compact)
  Q_PROPERTY(QString exact MEMBER exact)
  Q_PROPERTY(QString ledger MEMBER ledger)
  Q_PROPERTY(QString caption MEMBER caption)
  Q_PROPERTY(bool hasBasis MEMBER hasBasis)
  Q_PROPERTY(QString basis MEMBER basis)
  Q_PROPERTY(bool hasNote MEMBER hasNote)
  Q_PROPERTY(QString note MEMBER note)
 public:
  int depth = 0;
  bool noActivity = false;
  QString title;
  QString compact;
  QString exact;
  QString ledger;
  QString caption;
  bool hasBasis = false;
  QString basis;
  bool hasNote = false;
  QString note;
  bool operator==(const ReceiptSourcesDrill&) const = default;
};
// A drill level with its rows, as a test reads it.
struct ReceiptDrillView {
  ReceiptSourcesDrill head;
  QVariantList rows;
};

class ReceiptSourcesScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(FinalDateSelection period READ period NOTIFY frameChanged)
  Q_PROPERTY(int depth READ depth NOTIFY frameChanged)
  Q_PROPERTY(QString notice READ notice NOTIFY frameChanged)
  Q_PROPERTY(Body body READ body NOTIFY frameChanged)
  Q_PROPERTY(QString title READ title NOTIFY frameChanged)
  Q_PROPERTY(QString companyLine READ companyLine NOTIFY frameChanged)
  Q_PROPERTY(QString unavailableText READ unavailableText NOTIFY frameChanged)
  Q_PROPERTY(bool hasAnswer READ hasAnswer NOTIFY frameChanged)
  // The main view and the drill view as plain records, made when the trail or the answer changes.
  Q_PROPERTY(ReceiptSourcesMain main READ mainView NOTIFY frameChanged)
  // The drill view's head; its rows (a year's ledgers can be a thousand) are a list the view makes in sight only.
  Q_PROPERTY(ReceiptSourcesDrill drill READ drillHead NOTIFY frameChanged)
  Q_PROPERTY(KeyedListModelBase* drillRows READ drillRowsModel CONSTANT)
  // The main page's bar segments (shade, count, weight) and source rows, read as modelData.
  Q_PROPERTY(KeyedListModelBase* mainBar READ mainBarModel CONSTANT)
  Q_PROPERTY(KeyedListModelBase* mainRows READ mainRowsModel CONSTANT)
  Q_PROPERTY(bool infoOpen READ infoOpen NOTIFY infoChanged)
  Q_PROPERTY(QStringList infoParagraphs READ infoParagraphs NOTIFY frameChanged)

 public:
  enum class Body { Loading, Failed, Main, Drill, Unavailable };
  Q_ENUM(Body)
  explicit ReceiptSourcesScreenState(QObject* parent = nullptr);
  ~ReceiptSourcesScreenState() override;

  struct Inputs {
    QString listingId, companyGuid, companyName, fromYmd, toYmd;
    CallRoutePtr route;
  };
  // listingId, companyGuid, companyName, fromYmd, toYmd, call. New company, listing or dates: the custom
  // range of the new dates and a read that drops the trail.
  Q_INVOKABLE void open(const QVariantMap& properties);
  void open(Inputs inputs);
  // The reads: the first showing and new inputs without `preserveDrill`; a retry and a period change with it.
  void read(bool preserveDrill);
  Q_INVOKABLE void retry() override { read(true); }
  Q_INVOKABLE void choosePeriod(const QVariantMap& period);
  void change(const FinalDateSelection& period);
  // A source, ledger or month row opened from a list scrolled to `offset`.
  void openLevel(const Json& row, double offset);
  // One level out; gives the offset the list goes back to (held in range by the view), none at the top.
  std::optional<double> back();
  Q_INVOKABLE void close();

  void setServices(ReceiptSourcesServicesPtr services) { services_ = std::move(services); }
  // The main view's rows: a category by index, or "adjustments" / "transfers".
  Q_INVOKABLE void openSource(const QString& id, double offset);
  // The drill view's row i: a ledger or month opens a level, a voucher its view.
  Q_INVOKABLE void openDrillRow(int index, double offset);
  // The view's back: the offset to go back to, or -1 at the main view.
  Q_INVOKABLE double backStep();
  // The navigator's back: a level first.
  Q_INVOKABLE bool takeBack() { return back().has_value(); }
  Q_INVOKABLE void info();
  Q_INVOKABLE void closeInfo();
  Body body() const;
  QString title() const { return receipt_sources::titleAt(depth()); }
  QString companyLine() const;
  QString unavailableText() const;
  bool hasAnswer() const { return reply_ != nullptr; }
  ReceiptSourcesMain mainView() const { return main_; }
  // The drill view with its rows.
  ReceiptDrillView drillView() const;
  ReceiptSourcesDrill drillHead() const { return drillHead_; }
  KeyedListModelBase* drillRowsModel() const { return drillRows_; }
  KeyedListModelBase* mainBarModel() const { return mainBar_; }
  KeyedListModelBase* mainRowsModel() const { return mainRows_; }
  bool infoOpen() const { return infoOpen_; }
  QStringList infoParagraphs() const;

  FinalDateSelection period() const { return period_; }
  const FinalDateSelection& selection() const { return period_; }
  int depth() const { return int(trail_.size()); }
  QString notice() const { return notice_.value_or(QString()); }
  const std::optional<QString>& noticeText() const { return notice_; }
  const std::vector<ReceiptLevel>& trail() const { return trail_; }
  const std::vector<double>& offsets() const { return offsets_; }
  const std::vector<Json>& savedTrail() const { return saved_; }
  const std::shared_ptr<const Json>& reply() const { return reply_; }
  Json request() const;

 Q_SIGNALS:
  void frameChanged();
  void infoChanged();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  QString failureText(const std::exception& error) override;
  bool canFetch() const override { return opened_; }
  void statusSettled() override { changed(); }

 private:
  Inputs in_;
  bool opened_ = false;
  FinalDateSelection period_;
  std::shared_ptr<const Json> reply_;
  std::vector<ReceiptLevel> trail_;
  std::vector<Json> saved_, old_;
  std::vector<double> offsets_;
  std::optional<QString> notice_;
  bool preserve_ = false;
  bool infoOpen_ = false;
  ReceiptSourcesServicesPtr services_ = std::make_shared<ReceiptSourcesServices>();
  KeyedListModel<ReceiptDrillRow>* drillRows_;
  KeyedListModel<QVariantMap>* mainBar_;
  KeyedListModel<QVariantMap>* mainRows_;
  ReceiptSourcesDrill drillHead_;
  ReceiptSourcesMain main_;
  ReceiptSourcesDrill buildDrill() const;
  ReceiptSourcesMain buildMain() const;
  // Every change of the answer or the trail: the drill's head and rows, then the one signal.
  void changed();
  const Json* sourceOf(const QString& id) const;
  // A level that stands in `owner` (the reply, or the level above it): held there, not copied.
  void openHeld(const std::shared_ptr<const Json>& owner, const Json& row, double offset);
  void openVoucher(const Json& voucher);
};
