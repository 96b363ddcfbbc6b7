#pragma once
// Purchases by place: one level of a company's purchases for a period, by the place in the supplier's
// mailing address, down to suppliers, months and bills ("getFinalPurchasePlaces"). A row opens the next level
// on a page of its own; a bill is proved to be in this evidence, then opened. A search waits 280 ms on the
// clock and starts again from 3 rows; every read takes the next request number, so a search, a new period or
// a closed page drops the reply still on its way, and a voucher opening meanwhile is not shown.
#include "core/call_route.h"
#include "kits/final_shared/final_date_api.h"
#include "core/json.h"
#include "final/purchase/screen/purchase_views.h"
#include "kits/sales_map/final_sales_geography_map.h"
#include "final/purchase/purchase_question_api.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"
#include "kits/voucher_door/voucher_door.h"

#include <QPointer>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

struct PurchasePlaceRow {
  QString key, label, caption, amount;
  bool bill = false;
  int index = 0;
};

// Each member's own body is the program's own; a test derives and overrides what it substitutes.
class PurchasePlacesServices {
 public:
  PurchasePlacesServices() = default;
  virtual ~PurchasePlacesServices() = default;
  PurchasePlacesServices(const PurchasePlacesServices&) = delete;
  PurchasePlacesServices& operator=(const PurchasePlacesServices&) = delete;

  virtual QCoro::Task<QVariant> push(QString id, QVariantMap properties);
  virtual QCoro::Task<void> voucher(QPointer<QObject> context, UniversalVoucherRequest request,
                                    VoucherDrilldownOptions options);
};

using PurchasePlacesServicesPtr = std::shared_ptr<PurchasePlacesServices>;

namespace purchase_places {
// "City", "Taluka", "District", "Recorded place"; "" for other levels.
QString levelWord(const QString& level);
// A row's or crumb's name: a month through its month name, else its label.
QString labelOf(const Json& row);
// The crumbs above the node, each with its level's suffix, joined by " › ".
QString breadcrumbLine(const Json& breadcrumbs, const Json& node);
// Whether a node's level has the map, and whether a row's level is a place the map is handed.
bool mapLevel(const QString& level);
bool placeLevel(const QString& level);
// The map's about sheet.
extern const char* const kMapInfo;
}  // namespace purchase_places

// The level shown: the breadcrumbs, heading, level word, hero (compact; "" on a month) and exact total,
// whether it is a month or the top, the notes, the counts, the shown and full totals with their details and
// whether more rows exist.
struct PurchasePlacesLevel {
  Q_GADGET
  QML_VALUE_TYPE(purchasePlacesLevel)
  Q_PROPERTY(QString crumbs MEMBER crumbs)
  Q_PROPERTY(QString heading MEMBER heading)
  Q_PROPERTY(QString word MEMBER word)
  Q_PROPERTY(QString hero MEMBER hero)
  Q_PROPERTY(QString exact MEMBER exact)
  Q_PROPERTY(bool month MEMBER month)
  Q_PROPERTY(bool top MEMBER top)
  Q_PROPERTY(QStringList notes MEMBER notes)
  Q_PROPERTY(QString counts MEMBER counts)
  Q_PROPERTY(QString shown MEMBER shown)
  Q_PROPERTY(QString shownDetail MEMBER shownDetail)
  Q_PROPERTY(QString full MEMBER full)
  Q_PROPERTY(QString fullDetail MEMBER fullDetail)
  Q_PROPERTY(bool more MEMBER more)
 public:
  QString crumbs, heading, word, hero, exact;
  bool month = false, top = false;
  QStringList notes;
  QString counts, shown, shownDetail, full, fullDetail;
  bool more = false;
  bool operator==(const PurchasePlacesLevel&) const = default;
};

class PurchasePlacesScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString companyName READ companyName NOTIFY inputsChanged)
  Q_PROPERTY(FinalDateSelection period READ period NOTIFY inputsChanged)
  Q_PROPERTY(bool reading READ reading NOTIFY flowChanged)
  Q_PROPERTY(bool failed READ failed NOTIFY flowChanged)
  Q_PROPERTY(bool hasAnswer READ hasAnswer NOTIFY flowChanged)
  Q_PROPERTY(bool unavailable READ unavailable NOTIFY flowChanged)
  Q_PROPERTY(PurchaseReadState readCard READ readCard NOTIFY flowChanged)
  Q_PROPERTY(PurchasePlacesLevel level READ level NOTIFY flowChanged)
  Q_PROPERTY(KeyedListModelBase* rows READ rows CONSTANT)
  Q_PROPERTY(bool openingVoucher READ openingVoucher NOTIFY flowChanged)
  Q_PROPERTY(QString voucherError READ voucherError NOTIFY flowChanged)
  Q_PROPERTY(QString searchText READ searchText NOTIFY flowChanged)
  Q_PROPERTY(QStringList information READ information NOTIFY flowChanged)
  Q_PROPERTY(PurchasePalette colours READ colours CONSTANT)
  // The sales map over the place levels, handed the node, the place rows and the crumbs of each reply.
  Q_PROPERTY(FinalSalesGeographyMapState* map READ map CONSTANT)
  Q_PROPERTY(bool mapShown READ mapShown NOTIFY flowChanged)

 public:
  explicit PurchasePlacesScreenState(QObject* parent = nullptr);
  void setServices(PurchasePlacesServicesPtr s) { services_ = std::move(s); }

  // companyGuid, companyName, fromYmd, toYmd, title, supplierGuid, ledgerGuid, path (a list of texts), call.
  Q_INVOKABLE void open(const QVariantMap& properties);
  Q_INVOKABLE void close();
  Q_INVOKABLE void read();
  Q_INVOKABLE void retry() override { read(); }
  Q_INVOKABLE void dateChanged(const QVariantMap& selection);
  Q_INVOKABLE void searchChanged(const QString& text);
  Q_INVOKABLE void loadMore();
  Q_INVOKABLE void world();
  Q_INVOKABLE void openRow(int index);
  QCoro::Task<void> load();
  QCoro::Task<void> searchWait(quint64 wait);
  QCoro::Task<void> voucher(Json row);

  QString companyName() const { return companyName_; }
  FinalDateSelection period() const { return period_; }
  // Reading until the first reply is checked.
  bool reading() const { return status() == Status::Loading || status() == Status::Idle; }
  bool failed() const { return status() == Status::Failed; }
  bool hasAnswer() const { return answer_ != nullptr; }
  bool unavailable() const;
  PurchaseReadState readCard() const;
  PurchasePlacesLevel level() const { return level_; }
  KeyedListModelBase* rows() const { return rows_; }
  const std::vector<PurchasePlaceRow>& rowList() const { return rows_->rows(); }
  bool openingVoucher() const { return openingVoucher_; }
  QString voucherError() const { return voucherError_; }
  QString searchText() const { return search_; }
  QStringList information() const;
  PurchasePalette colours() const;
  FinalSalesGeographyMapState* map() const { return map_; }
  bool mapShown() const { return mapShown_; }
  const Json* answer() const { return answer_.get(); }
  qint64 limit() const { return limit_; }
  const QStringList& path() const { return path_; }
  PurchaseQuestionScope scope() const;

 Q_SIGNALS:
  void inputsChanged();
  void flowChanged();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptOwnedReply(Json& reply) override;
  QString failureText(const std::exception& error) override;
  void statusSettled() override {
    compose();
    Q_EMIT flowChanged();
  }

 private:
  void compose();
  // A row, a map place or a crumb: the page of its path.
  void openPath(const Json& entry, const QString& title);

  PurchasePlacesServicesPtr services_ = std::make_shared<PurchasePlacesServices>();
  QString companyGuid_, companyName_, fromYmd_, toYmd_, title_;
  std::optional<QString> supplierGuid_, ledgerGuid_;
  QStringList inPath_, path_;
  QVariant call_;
  CallRoutePtr route_;
  bool opened_ = false;
  FinalDateSelection period_;
  QString search_, voucherError_;
  std::shared_ptr<const Json> answer_;
  bool openingVoucher_ = false;
  quint64 searchWait_ = 0;
  qint64 limit_ = 3;
  PurchasePlacesLevel level_;
  KeyedListModel<PurchasePlaceRow>* rows_;
  FinalSalesGeographyMapState* map_;
  bool mapShown_ = false;
};
