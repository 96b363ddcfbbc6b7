#pragma once
// The read-only view of one loaded voucher: which host it takes (the card or the phone sheet), the label
// that names its route, keyboard paging of the shared scroll, and Share, Save PDF and Print.
#include "kits/base/screen_state.h"
#include "widgets/universal_drilldown/ledger_sheet_periods.h"
#include "widgets/universal_drilldown/universal_drilldown_service.h"
#include "services/drilldown_data/voucher_detail_models.h"
#include "widgets/universal_drilldown/voucher/voucher_card_model.h"
#include "widgets/universal_drilldown/voucher/voucher_documents.h"
#include "services/drilldown_data/voucher_party_info.h"
#include "widgets/universal_drilldown/voucher/voucher_sheet_mobile.h"
#include "widgets/universal_drilldown/voucher/voucher_view_sections.h"

#include <QColor>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <qcoro/qcorotask.h>

class ShareSheet;
class PrintService;
class DialogHost;

namespace voucher_view {
// The card when at least 720 wide with a short side of at least 500; else the bottom sheet.
bool useDesktopHost(double width, double height);
// One page (0.85 of the viewport) in `direction`, bounded to 0..maxExtent.
double pagedOffset(double offset, int direction, double viewport, double maxExtent);
// The fade shows while more than 1 of the body is still below the viewport.
bool fadeWanted(double maxExtent, double offset);
}  // namespace voucher_view

// What the view reaches outside itself; tests give their own.
struct VoucherViewServices {
  VoucherDocuments* documents = nullptr;  // null: none (the actions say there is no document)
  ShareSheet* share = nullptr;            // null: the platform's
  PrintService* printer = nullptr;        // null: the platform's
  // Opens the ledger door with the request; the program's opens its registry id.
  std::function<void(const UniversalLedgerRequest&)> openLedger;
  static VoucherViewServices defaults();
};

// One button of the card's action bar.
struct VoucherActionButton {
  QString label;
  QString icon;
  int kind = 0;  // a VoucherActionKind
  bool filled = false;
  bool operator==(const VoucherActionButton&) const = default;
};

class UniversalVoucherModalState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString routeName READ routeName NOTIFY detailChanged)
  // False until the first setDetail: a body made before it would be made again at once.
  Q_PROPERTY(bool hasDetail READ hasDetail NOTIFY detailChanged)
  // What a page of the view says when it was opened with no voucher.
  Q_PROPERTY(QString noVoucherText READ noVoucherText CONSTANT)
  Q_PROPERTY(QString auditTrail READ auditTrail NOTIFY detailChanged)
  Q_PROPERTY(QString sourceNote READ sourceNote NOTIFY detailChanged)
  // The reply's actions as the bar lays them out from its right edge, after Close: the last action first.
  Q_PROPERTY(KeyedListModelBase* actions READ actions CONSTANT)
  Q_PROPERTY(bool noticeArea READ noticeArea WRITE setNoticeArea NOTIFY noticeAreaChanged)
  // The space the route offers and the user's text scale; the view binds them, the rest follows.
  Q_PROPERTY(double hostWidth READ hostWidth WRITE setHostWidth NOTIFY layoutChanged)
  Q_PROPERTY(double hostHeight READ hostHeight WRITE setHostHeight NOTIFY layoutChanged)
  Q_PROPERTY(double textScale READ textScale WRITE setTextScale NOTIFY layoutChanged)
  Q_PROPERTY(bool useCard READ useCard NOTIFY layoutChanged)
  Q_PROPERTY(double cardWidth READ cardWidth NOTIFY layoutChanged)
  Q_PROPERTY(double cardMaxHeight READ cardMaxHeight NOTIFY layoutChanged)
  Q_PROPERTY(double documentMoneySize READ documentMoneySize NOTIFY layoutChanged)
  Q_PROPERTY(VoucherMastheadView masthead READ masthead NOTIFY layoutChanged)
  Q_PROPERTY(VoucherStripView strip READ strip NOTIFY layoutChanged)
  Q_PROPERTY(VoucherTextSectionsView sections READ sections NOTIFY layoutChanged)
  // The items, tax and accounting sections' own state, given the same detail.
  Q_PROPERTY(VoucherSectionsState* figureSections READ figureSections CONSTANT)
  // The phone host's sheet, given the same detail; its actions and ledger rows come back here.
  Q_PROPERTY(VoucherSheetMobileState* sheet READ sheet CONSTANT)

 public:
  static inline const QString kPreparing = QStringLiteral("Preparing PDF…");
  static inline const QString kNoDocument = QStringLiteral("Could not build the PDF from the synced books.");
  static inline const QString kFailed = QStringLiteral("Could not prepare the PDF. Please try again.");
  static inline const QString kNoVoucher =
      QStringLiteral("No voucher is open here. Open one from a statement or a list of vouchers.");

  explicit UniversalVoucherModalState(QObject* parent = nullptr);

  void setServices(VoucherViewServices services) { services_ = std::move(services); }
  void setDetail(VoucherDetail detail, QString companyGuid, QString companyName);
  // The page's open: its `detail` property, a VoucherDetail as a QVariant; none or the same again is left.
  Q_INVOKABLE void openDetail(const QVariant& detail, const QString& companyGuid, const QString& companyName);
  const VoucherDetail& detail() const { return detail_; }
  bool hasDetail() const { return hasDetail_; }
  QString noVoucherText() const { return kNoVoucher; }

  QString routeName() const;
  QString auditTrail() const { return detail_.auditTrail; }
  QString sourceNote() const { return detail_.sourceNote; }
  KeyedListModelBase* actions() const { return actions_; }
  const std::vector<VoucherActionButton>& actionButtons() const { return actions_->rows(); }
  bool noticeArea() const { return noticeArea_; }
  void setNoticeArea(bool on);

  double hostWidth() const { return hostWidth_; }
  void setHostWidth(double w);
  double hostHeight() const { return hostHeight_; }
  void setHostHeight(double h);
  double textScale() const { return textScale_; }
  void setTextScale(double scale);
  bool useCard() const;
  // At most 956 wide and 900 high, 32 from the sides and 28 from the top and bottom.
  double cardWidth() const;
  double cardMaxHeight() const;
  double documentMoneySize() const { return documentMoneySize_; }
  VoucherMastheadView masthead() const { return masthead_; }
  VoucherStripView strip() const { return strip_; }
  VoucherTextSectionsView sections() const { return sections_; }
  VoucherSectionsState* figureSections() const { return figureSections_; }
  VoucherSheetMobileState* sheet() const { return sheet_; }
  // Where a paging key moves the shared scroll: one page (0.85 of the viewport) up or down.
  Q_INVOKABLE double pageTarget(double offset, int direction, double viewport, double maxExtent) const;
  Q_INVOKABLE bool fadeWanted(double maxExtent, double offset) const;
  // How a key name measures (tests give their own; the program measures with the faces' metrics).
  void setKeyMeasure(voucher_view::KeyMeasure measure);

  // Starts a run of the action and returns at once; a second press starts a second run.
  Q_INVOKABLE void runAction(int kind);
  // Builds the PDF and shares, saves or prints it; completes when it was handed on. Public for tests.
  QCoro::Task<void> shareVoucherPdf(VoucherActionKind kind);
  // The phone sheet's ledger rows: the ledger door for this company, this financial year.
  Q_INVOKABLE void openLedger(const QString& ledgerName);

  // 1 April of the current financial year to today, from the clock's local day.
  static UniversalDrilldownPeriod fyToToday();

 Q_SIGNALS:
  void detailChanged();
  void layoutChanged();
  void noticeAreaChanged();
  // A notice for the card's own notice area.
  // fill: a colour name ("#16a34a") for a notice of its own colour, or "" for the card's.
  void notice(const QString& text, int ms, const QString& fill);

 private:
  void notify(const QString& text, int ms, const QColor& fill = QColor());
  void relayout();
  QCoro::Task<void> runLogged(VoucherActionKind kind);

  VoucherViewServices services_ = VoucherViewServices::defaults();
  VoucherDetail detail_;
  bool hasDetail_ = false;
  QString companyGuid_;
  QString companyName_;
  bool noticeArea_ = false;
  double hostWidth_ = 0;
  double hostHeight_ = 0;
  double textScale_ = 1;
  double documentMoneySize_ = 13;
  VoucherMastheadView masthead_;
  VoucherStripView strip_;
  VoucherTextSectionsView sections_;
  voucher_view::KeyMeasure keyMeasure_;
  VoucherSectionsState* figureSections_ = nullptr;
  KeyedListModel<VoucherActionButton>* actions_ = nullptr;
  VoucherSheetMobileState* sheet_ = nullptr;
};

// Opens the view of a loaded voucher as one modal route through the dialog host and completes when it
// closes. `services` none: the program's.
QCoro::Task<void> showVoucherModal(DialogHost* host, VoucherDetail detail, QString companyGuid, QString companyName,
                                   std::optional<VoucherViewServices> services = std::nullopt);
