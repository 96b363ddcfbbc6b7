#pragma once
// The biggest payments (or receipts) of a period through cash and bank: the largest as a hero, the next
// largest ranked, and on request all of them, each row opening its voucher. One read of the question's
// report id, checked row by row; the server ranks, counts and sizes every bar, the screen only shows them.
#include "final/question_bank/cash_bank/cash_bank_question_inputs.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"
#include "kits/final_shared/final_date_api.h"

#include <memory>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <vector>

struct UniversalVoucherRequest;
struct VoucherDrilldownOptions;

inline const QString kBiggestReceiptsQuestion = QStringLiteral("cash_bank.biggest_receipts.v1");

namespace biggest_payments {
// Throws FormatError with the first broken rule's sentence; `request` is the map sent.
void validate(const Json& reply, const Json& request);
// The value's text form read as a number; none when it does not read.
std::optional<double> number(const Json& v);
// "20240405" as the rows show it: "5 Apr 2024".
QString date(const QString& ymd);
// The voucher type and number, trimmed.
QString reference(const Json& row);
// The cash and bank ledgers in display case, joined by " · ".
QString accounts(const Json& row);
// The information sheet's body: each distinct `field_info` value once, first seen first; else the basis.
QString information(const Json* reply, const QString& basisLine);
// Back from all rows: the saved offset held inside the list's scroll range.
double restoredOffset(double saved, double largestExtent);
}  // namespace biggest_payments

struct BiggestPaymentRow {
  QString key;  // "rank-<rank>"
  int index = 0;
  QString rank, payee, amount, line, accounts, note;
  double fraction = 0;
  bool operator==(const BiggestPaymentRow&) const = default;
};

// What the screen reaches outside itself (a test derives): the voucher view and leaving.
class BiggestPaymentsServices {
 public:
  BiggestPaymentsServices() = default;
  virtual ~BiggestPaymentsServices() = default;
  BiggestPaymentsServices(const BiggestPaymentsServices&) = delete;
  BiggestPaymentsServices& operator=(const BiggestPaymentsServices&) = delete;

  virtual QCoro::Task<void> openVoucher(QPointer<QObject> context, UniversalVoucherRequest request, VoucherDrilldownOptions options);
  // Leaves the screen (the navigator's back; the route may refuse).
  virtual void leave();
};

using BiggestPaymentsServicesPtr = std::shared_ptr<BiggestPaymentsServices>;

// The hero card: the largest payment of the summary; `shown` only there.
struct BiggestPaymentsHero {
  Q_GADGET
  QML_VALUE_TYPE(biggestPaymentsHero)
  Q_PROPERTY(bool shown MEMBER shown)
  Q_PROPERTY(QString title MEMBER title)
  Q_PROPERTY(QString compact MEMBER compact)
  Q_PROPERTY(QString exact MEMBER exact)
  Q_PROPERTY(QString payee MEMBER payee)
  Q_PROPERTY(QString line MEMBER line)
  Q_PROPERTY(QString through MEMBER through)
  Q_PROPERTY(QString note MEMBER note)
 public:
  bool shown = false;
  QString title;
  QString compact;
  QString exact;
  QString payee;
  QString line;
  QString through;
  QString note;
  bool operator==(const BiggestPaymentsHero&) const = default;
};

class BiggestPaymentsScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool receipts READ receipts NOTIFY inputsChanged)
  Q_PROPERTY(QString noun READ noun NOTIFY inputsChanged)
  Q_PROPERTY(QString title READ title NOTIFY frameChanged)
  Q_PROPERTY(QString companyName READ companyName NOTIFY inputsChanged)
  Q_PROPERTY(FinalDateSelection period READ period NOTIFY frameChanged)
  Q_PROPERTY(Mode mode READ mode NOTIFY frameChanged)
  Q_PROPERTY(Body body READ body NOTIFY frameChanged)
  Q_PROPERTY(QString coverage READ coverage NOTIFY frameChanged)
  Q_PROPERTY(QString bodyText READ bodyText NOTIFY frameChanged)
  Q_PROPERTY(BiggestPaymentsHero hero READ hero NOTIFY frameChanged)
  Q_PROPERTY(QString heading READ heading NOTIFY frameChanged)
  Q_PROPERTY(QString allLabel READ allLabel NOTIFY frameChanged)
  Q_PROPERTY(KeyedListModelBase* rows READ rows CONSTANT)
  Q_PROPERTY(bool infoOpen READ infoOpen NOTIFY infoChanged)
  Q_PROPERTY(QString infoTitle READ infoTitle NOTIFY inputsChanged)
  Q_PROPERTY(QString infoText READ infoText NOTIFY infoChanged)
  Q_PROPERTY(double savedOffset READ savedOffset NOTIFY frameChanged)

 public:
  enum class Mode { Summary, All };
  Q_ENUM(Mode)
  enum class Body { Loading, Failed, Unavailable, Empty, Answer };
  Q_ENUM(Body)

  explicit BiggestPaymentsScreenState(QObject* parent = nullptr);
  ~BiggestPaymentsScreenState() override;

  struct Inputs {
    QString listingId, basisLine, companyGuid, companyName, fromYmd, toYmd;
    CallRoutePtr route;
  };
  // listingId, basisLine, companyGuid, companyName, fromYmd, toYmd, call. Another company, question or
  // dates: the custom range of the new dates, summary mode and a new read.
  Q_INVOKABLE void open(const QVariantMap& properties);
  void open(Inputs inputs);
  void setServices(BiggestPaymentsServicesPtr services) { services_ = std::move(services); }

  Q_INVOKABLE void choosePeriod(const QVariantMap& period);
  void change(const FinalDateSelection& period);
  // "Open all": keeps the list's offset and shows every row.
  Q_INVOKABLE void openAll(double offset);
  // All mode: back to the summary (the view then jumps to `savedOffset`, held in range); summary mode:
  // leaves the screen.
  Q_INVOKABLE void back();
  // The page's back for the navigator: true when it took the step itself (all mode).
  Q_INVOKABLE bool takeBack();
  Q_INVOKABLE void info();
  Q_INVOKABLE void closeInfo();
  Q_INVOKABLE void openHero();
  Q_INVOKABLE void openRow(int index);
  Q_INVOKABLE double restoredOffset(double largestExtent) const;
  // Closing: late replies are dropped.
  Q_INVOKABLE void close();

  bool receipts() const { return in_.listingId == kBiggestReceiptsQuestion; }
  QString noun() const { return receipts() ? QStringLiteral("receipt") : QStringLiteral("payment"); }
  QString title() const;
  QString companyName() const;
  FinalDateSelection period() const { return period_; }
  const FinalDateSelection& selection() const { return period_; }
  Mode mode() const { return mode_; }
  Body body() const;
  QString coverage() const;
  QString bodyText() const;
  BiggestPaymentsHero hero() const;
  QString heading() const;
  QString allLabel() const;
  KeyedListModelBase* rows() const { return rows_; }
  const std::vector<BiggestPaymentRow>& rowList() const { return rows_->rows(); }
  bool infoOpen() const { return infoOpen_; }
  QString infoTitle() const { return QStringLiteral("About biggest ") + noun() + QLatin1Char('s'); }
  QString infoText() const;
  double savedOffset() const { return savedOffset_; }
  const std::optional<Json>& reply() const { return reply_; }
  Json request() const;
  int reads() const { return reads_; }

 Q_SIGNALS:
  void inputsChanged();
  void frameChanged();
  void infoChanged();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  QString failureText(const std::exception& error) override;
  bool canFetch() const override { return opened_; }
  void statusSettled() override { emit frameChanged(); }

 private:
  void buildRows();
  void openVoucherOf(const Json& row);

  Inputs in_;
  BiggestPaymentsServicesPtr services_ = std::make_shared<BiggestPaymentsServices>();
  bool opened_ = false;
  int reads_ = 0;
  FinalDateSelection period_;
  std::optional<Json> reply_;
  Mode mode_ = Mode::Summary;
  double savedOffset_ = 0;
  bool infoOpen_ = false;
  KeyedListModel<BiggestPaymentRow>* rows_;
};
