#pragma once
// The state of the page of one sales bill: reads the bill through its loader, keeps the last accepted reply
// while a further read runs, and words every card the view draws (bill, party, items with "Load more",
// breakup, details, the recorded sections, the period line, the information sheet).
#include "kits/qb/qb_bar_action.h"
#include "kits/qb/sales_bill_openers.h"
#include "kits/qb/sales_bill_snapshot_api.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/notify_groups.h"
#include "kits/base/screen_state.h"

#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>


struct SalesBillSnapshotServices {
  // Reads a bill when the page was given no loader of its own.
  SalesBillLoader defaultLoader;
  std::function<void(QString companyName, QString customerName, CustomerSnapshotScope scope)> openCustomerSnapshot;
  std::function<void(UniversalVoucherRequest request, bool originalEvidenceOnly)> openVoucher;
  // The program's own: the shared cloud client, the customer snapshot and the voucher drill-down by id.
  static SalesBillSnapshotServices defaults();
};

// The amount texts of the bill page: "—" for none, a minus sign before a negative amount.
QString salesBillMoney(const std::optional<double>& amount);
// What a recorded value reads as on the page, by its key (flags as Yes/No, amounts, dates, else its text).
QString salesBillRecordedText(const QString& key, const Json& value);
// Label and amount side by side only with room and a text scale the row holds.
bool salesBillAmountsInline(double width, double textScale);

// A line of the bill breakup; a strong one is a total.
struct SalesBillBreakupRow {
  QString kindLine, label, amount;
  bool strong = false;
};
struct SalesBillDetailField {
  QString label, value;
};
// A recorded section: each of its blocks a list of lines.
struct SalesBillRecordedSection {
  QString key, title;
  QVariantList blocks;
};

// The bill card: the company (when it names another than the guid), the number, caption and total.
struct SalesBillCard {
  Q_GADGET
  QML_VALUE_TYPE(salesBillCard)
  Q_PROPERTY(QString company MEMBER company)
  Q_PROPERTY(QString number MEMBER number)
  Q_PROPERTY(QString caption MEMBER caption)
  Q_PROPERTY(QString totalLabel MEMBER totalLabel)
  Q_PROPERTY(QString total MEMBER total)
 public:
  QString company, number, caption, totalLabel, total;
  bool operator==(const SalesBillCard&) const = default;
};

// A person on the bill: the billed party or the consignee.
struct SalesBillPerson {
  Q_GADGET
  QML_VALUE_TYPE(salesBillPerson)
  Q_PROPERTY(QString name MEMBER name)
  Q_PROPERTY(QString nameKey MEMBER nameKey)
  Q_PROPERTY(bool tappable MEMBER tappable)
  Q_PROPERTY(QStringList lines MEMBER lines)
 public:
  QString name, nameKey;
  bool tappable = false;
  QStringList lines;
  bool operator==(const SalesBillPerson&) const = default;
};

// The party card; hasConsignee: the bill names a consignee.
struct SalesBillPartyCard {
  Q_GADGET
  QML_VALUE_TYPE(salesBillPartyCard)
  Q_PROPERTY(QString title MEMBER title)
  Q_PROPERTY(SalesBillPerson billed MEMBER billed)
  Q_PROPERTY(QString consigneeLabel MEMBER consigneeLabel)
  Q_PROPERTY(bool hasConsignee MEMBER hasConsignee)
  Q_PROPERTY(SalesBillPerson consignee MEMBER consignee)
 public:
  QString title;
  SalesBillPerson billed;
  QString consigneeLabel;
  bool hasConsignee = false;
  SalesBillPerson consignee;
  bool operator==(const SalesBillPartyCard&) const = default;
};

// The items card, shown for a bill with inventory; rows are maps of key, name, amount, lines, details.
struct SalesBillItemsCard {
  Q_GADGET
  QML_VALUE_TYPE(salesBillItemsCard)
  Q_PROPERTY(bool shown MEMBER shown)
  Q_PROPERTY(QString caption MEMBER caption)
  Q_PROPERTY(QVariantList rows MEMBER rows)
  Q_PROPERTY(bool hasMore MEMBER hasMore)
  Q_PROPERTY(QString footer MEMBER footer)
  Q_PROPERTY(bool footerEnabled MEMBER footerEnabled)
  Q_PROPERTY(QString note MEMBER note)
 public:
  bool shown = false;
  QString caption;
  QVariantList rows;
  bool hasMore = false;
  QString footer;
  bool footerEnabled = false;
  QString note;
  bool operator==(const SalesBillItemsCard&) const = default;
};

class SalesBillSnapshotScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString title READ title NOTIFY frameChanged)
  Q_PROPERTY(bool showInfoAction READ showInfoAction NOTIFY frameChanged)
  // The bar's actions: "About these figures" while the bill is shown.
  Q_PROPERTY(KeyedListModelBase* barActions READ barActions CONSTANT)
  // A bill is on the page (kept while a further read runs or after it failed); else, once `status` settles,
  // the message.
  Q_PROPERTY(bool billShown READ billShown NOTIFY frameChanged)
  // A reply was accepted for this bill: the page keeps showing it while a further read runs.
  Q_PROPERTY(bool hasReply READ hasReply NOTIFY frameChanged)
  Q_PROPERTY(QString loadingLabel READ loadingLabel CONSTANT)
  Q_PROPERTY(QString messageText READ messageText NOTIFY frameChanged)
  Q_PROPERTY(bool showOpenOriginal READ showOpenOriginal NOTIFY frameChanged)
  Q_PROPERTY(bool busy READ busy NOTIFY frameChanged)
  Q_PROPERTY(SalesBillCard billCard READ billCard NOTIFY cardsChanged)
  Q_PROPERTY(SalesBillPartyCard partyCard READ partyCard NOTIFY cardsChanged)
  Q_PROPERTY(SalesBillItemsCard itemsCard READ itemsCard NOTIFY cardsChanged)
  Q_PROPERTY(KeyedListModelBase* breakupRows READ breakupRows CONSTANT)
  Q_PROPERTY(KeyedListModelBase* detailFields READ detailFields CONSTANT)
  // Roles: key, title, rows (the blocks).
  Q_PROPERTY(KeyedListModelBase* recordedSections READ recordedSections CONSTANT)
  Q_PROPERTY(QString periodLine READ periodLine NOTIFY cardsChanged)
  Q_PROPERTY(double layoutWidth READ layoutWidth WRITE setLayoutWidth NOTIFY layoutChanged)
  Q_PROPERTY(double textScale READ textScale WRITE setTextScale NOTIFY layoutChanged)
  Q_PROPERTY(bool amountsInline READ amountsInline NOTIFY layoutChanged)
  Q_PROPERTY(bool titleBesideCaption READ titleBesideCaption NOTIFY layoutChanged)

 public:
  explicit SalesBillSnapshotScreenState(QObject* parent = nullptr);

  void setServices(SalesBillSnapshotServices services);
  // The page's inputs. The first call starts the first read; later calls start afresh unless the scope is
  // the same and the loader the same one.
  void setInputs(SalesBillSnapshotScope scope, QString companyName, SalesBillLoader loader);
  // The same from the view's properties (dates as yyyyMMdd; `loader` a SalesBillLoader, a CallRoutePtr or
  // nothing).
  Q_INVOKABLE void open(const QString& companyGuid, const QString& voucherGuid, const QString& fromYmd,
                        const QString& toYmd, const QString& companyName, const QVariant& loader);

  // The view's buttons.
  Q_INVOKABLE void retry();
  Q_INVOKABLE void itemsFooterTapped();
  Q_INVOKABLE void openCustomer();
  Q_INVOKABLE void openOriginal();
  Q_INVOKABLE void openInformation();

  // One read; public so that a test awaits it. Without a limit the present one stays.
  QCoro::Task<void> load(std::optional<int> itemLimit = std::nullopt);
  QCoro::Task<void> openInformationFlow();

  QString title() const;
  bool showInfoAction() const { return available(); }
  bool billShown() const { return available(); }
  bool hasReply() const { return reply_ != nullptr; }
  QString loadingLabel() const;
  QString messageText() const;
  bool showOpenOriginal() const;
  // A read runs (or the first is yet to start).
  bool busy() const { return status() == Status::Idle || status() == Status::Loading; }
  bool failed() const { return status() == Status::Failed; }
  int itemLimit() const { return itemLimit_; }
  // The last accepted reply; null before the first.
  const Json* reply() const { return reply_.get(); }
  SalesBillCard billCard() const { return billCard_; }
  SalesBillPartyCard partyCard() const { return partyCard_; }
  SalesBillItemsCard itemsCard() const;
  KeyedListModelBase* breakupRows() const { return breakupRows_; }
  KeyedListModelBase* barActions() const { return barActions_; }
  const std::vector<SalesBillBreakupRow>& breakupList() const { return breakupRows_->rows(); }
  KeyedListModelBase* detailFields() const { return detailFields_; }
  const std::vector<SalesBillDetailField>& detailList() const { return detailFields_->rows(); }
  KeyedListModelBase* recordedSections() const { return recordedSections_; }
  const std::vector<SalesBillRecordedSection>& sectionList() const { return recordedSections_->rows(); }
  QString periodLine() const;
  double layoutWidth() const { return layoutWidth_; }
  void setLayoutWidth(double width);
  double textScale() const { return textScale_; }
  void setTextScale(double scale);
  bool amountsInline() const { return salesBillAmountsInline(layoutWidth_, textScale_); }
  bool titleBesideCaption() const { return layoutWidth_ >= 420 && textScale_ <= 1.2; }
  // The information sheet's field notes: "bill." or "items." and the field's key, each note a map.
  Json informationNotes() const;

 Q_SIGNALS:
  void changed();
  // The page around the bill: its title, what is on it and the message.
  void frameChanged();
  // The bill's cards and the period line.
  void cardsChanged();
  // The width and text scale the page lays out at.
  void layoutChanged();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptOwnedReply(Json& reply) override;
  QString failureText(const std::exception&) override;
  void statusSettled() override { rebuild(); }

 private:
  bool available() const;
  SalesBillLoader effectiveLoader() const;
  void rebuild();
  void start();

  SalesBillSnapshotServices services_;
  std::optional<SalesBillSnapshotScope> scope_;
  QString companyName_;
  SalesBillLoader loader_;
  CallRoutePtr loaderRoute_;  // the route `loader_` reads through, when it was given as one
  std::shared_ptr<const Json> reply_;
  int itemLimit_ = SalesBillSnapshotApi::kDefaultItemLimit;
  double layoutWidth_ = 390;
  double textScale_ = 1;
  SalesBillCard billCard_;
  SalesBillPartyCard partyCard_;
  SalesBillItemsCard itemsCard_;
  KeyedListModel<SalesBillBreakupRow>* breakupRows_;
  KeyedListModel<SalesBillDetailField>* detailFields_;
  KeyedListModel<SalesBillRecordedSection>* recordedSections_;
  KeyedListModel<QbBarAction>* barActions_;
  NotifyGroups groups_{&SalesBillSnapshotScreenState::frameChanged, &SalesBillSnapshotScreenState::cardsChanged,
                       &SalesBillSnapshotScreenState::layoutChanged};
};
