#pragma once
// One understood voucher laid out the way Tally's voucher creation screen lays it out, for the preview before
// queueing and after: the status line, the jump chips, the voucher panel with the layout its kind takes
// (items, particulars or Dr/Cr lines), the detail panels, the bill-date note and the details kept only here.
// Everything is plain rows built from the reading; the page that zooms and pans them takes its transform and
// its "bring" offsets from TallyZoom.
#include "core/json.h"
#include "kits/base/keyed_list_model.h"

#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <map>
#include <optional>
#include <vector>

class VoucherUnderstanding;

// What a row of the page is, which decides how it is drawn.
class TallyRowKind : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("An enum")
 public:
  enum Kind {
    Title, Band, Field, Compact, Head, Columns, Item, Figures, Godown, Batch, Ledger, Gap, Total, Party, Alloc, Line,
    Totals, Words, PanelTitle, Subtitle, Note, KeptHead, Kept
  };
  Q_ENUM(Kind)
};

// One row of the page. `panel` is the part it stands in: "whole" for the voucher panel, "d.<block key>" for a
// detail panel, "note" and "kept" below them.
struct TallyRow {
  QString key;
  TallyRowKind::Kind kind = TallyRowKind::Field;
  QString panel;
  QString a, b, c, d;  // the cells, left to right
  QString id;          // the element's name for tests ("tally.number"), or empty
  bool strong = false;
  bool indent = false;
  bool panelFirst = false, panelLast = false;
  bool operator==(const TallyRow&) const = default;
};

struct TallyBlock {
  QString key, title, label;
  std::vector<std::pair<QString, QString>> rows;
  std::optional<QString> subtitle;
};

struct TallyPanel {
  QString title;
  std::vector<TallyBlock> blocks;
  QString name() const { return QStringLiteral("d.") + blocks.front().key; }
};

struct TallyChip {
  QString name, label;
  bool operator==(const TallyChip&) const = default;
};

enum class TallyLayout { Invoice, Particulars, Accounting };

class TallyVoucherView {
 public:
  // Every figure of the view: Indian grouping, two decimals rounded half up as the cards round them, leading
  // zeros kept; empty for anything but a plain decimal (grouped text, a rupee or plus sign, exponents).
  static QString amount(const QString& value);
  static QString tallyDate(const std::optional<QString>& iso);
  static QString tallyWeekday(const std::optional<QString>& iso);

  static TallyLayout layoutOf(const VoucherUnderstanding& r);
  static QString billWise(const VoucherUnderstanding& r);
  // The voucher panel's rows, top to bottom.
  static std::vector<TallyRow> voucher(const VoucherUnderstanding& r, const QString& companyName,
                                       const std::optional<QString>& balanceBefore);
  // One row per tax ledger key with its own total when every key has one, else one per tax kind with the kind's.
  static std::vector<TallyRow> taxRows(const VoucherUnderstanding& r);
  static std::vector<TallyBlock> blocks(const VoucherUnderstanding& r);
  static std::vector<TallyPanel> panels(const std::vector<TallyBlock>& blocks);
  static std::vector<TallyChip> chips(const std::vector<TallyBlock>& blocks);
  static std::optional<QString> billDateNote(const VoucherUnderstanding& r);
  static std::vector<std::pair<QString, QString>> kept(const VoucherUnderstanding& r);
  // Every row of the page: the voucher panel, the detail panels, the note and the kept panel.
  static std::vector<TallyRow> page(const VoucherUnderstanding& r, const QString& companyName,
                                    const std::optional<QString>& balanceBefore);

 private:
  // The voucher panel's body by its layout.
  static void particularsRows(std::vector<TallyRow>& rows, const VoucherUnderstanding& r, const QString& kind,
                              const std::optional<QString>& balanceBefore);
  static void invoiceRows(std::vector<TallyRow>& rows, const VoucherUnderstanding& r, const std::vector<Json>& items,
                          const Json& totals);
  static void entryRows(std::vector<TallyRow>& rows, const VoucherUnderstanding& r);
};

// The page's transform: a page point p shows at scale × p + (x, y).
struct TallyTransform {
  double scale = 1, x = 0, y = 0;
  bool operator==(const TallyTransform&) const = default;
};

class TallyZoom {
 public:
  static constexpr double kMaxScale = 3.5;
  static constexpr double kTapScale = 2.2;
  // The shift at scale 1 that brings `part` (in page coordinates) into the visible area.
  static TallyTransform bring(const QRectF& part, const QSizeF& area, const QSizeF& page);
  // A double tap at `tap`: back to the whole page when zoomed in (none: show "whole"), else 2.2 under the finger.
  static std::optional<TallyTransform> doubleTap(const TallyTransform& now, const QPointF& tap, const QSizeF& area,
                                                 const QSizeF& page);
  // A mouse wheel's vertical delta: scrolls within the page, never zooms.
  static TallyTransform wheel(const TallyTransform& now, double dy, const QSizeF& area, const QSizeF& page);
  // A pinch or drag: the scale held within 1 and 3.5, the page never pulled past its edges.
  static TallyTransform held(TallyTransform t, const QSizeF& area, const QSizeF& page);
};

// The view's state for QML: the rows of one reading, the chips, the focused part and the page's transform.
class TallyVoucherViewState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(KeyedListModelBase* rows READ rows CONSTANT)
  Q_PROPERTY(KeyedListModelBase* chips READ chips CONSTANT)
  Q_PROPERTY(bool chipsShown READ chipsShown NOTIFY layoutChanged)
  Q_PROPERTY(QString status READ status NOTIFY layoutChanged)
  Q_PROPERTY(bool draft READ draft NOTIFY layoutChanged)
  Q_PROPERTY(QString focus READ focus NOTIFY focusChanged)
  Q_PROPERTY(double bottomSpace READ bottomSpace NOTIFY focusChanged)
  Q_PROPERTY(double scale READ scale NOTIFY transformChanged)
  Q_PROPERTY(double offsetX READ offsetX NOTIFY transformChanged)
  Q_PROPERTY(double offsetY READ offsetY NOTIFY transformChanged)
  Q_PROPERTY(bool animated READ animated NOTIFY transformChanged)
  Q_PROPERTY(int clicks READ clicks NOTIFY focusChanged)
  // Every row of the reading is in the model (a long one comes in steps, see moreRows).
  Q_PROPERTY(bool complete READ complete NOTIFY layoutChanged)

 public:
  // A fresh page gets the rows that can fill its first screen at once; the rest follow a few at a frame, so
  // a long reading's first frame costs what a short one's does.
  static constexpr int kFirstRows = 40;
  static constexpr int kMoreRows = 8;

  explicit TallyVoucherViewState(QObject* parent = nullptr);

  void setReading(const std::optional<VoucherUnderstanding>& r, const QString& companyName,
                  const std::optional<QString>& postStatus = std::nullopt,
                  const std::optional<QString>& balanceBefore = std::nullopt);
  KeyedListModelBase* rows() const;
  KeyedListModelBase* chips() const;
  std::vector<TallyRow> rowList() const { return rowList_; }
  std::vector<TallyChip> chipList() const { return chipList_; }
  bool chipsShown() const { return !chipList_.empty(); }
  QString status() const { return status_; }
  bool draft() const { return draft_; }
  QString focus() const { return focus_; }
  double bottomSpace() const;
  double scale() const { return t_.scale; }
  double offsetX() const { return t_.x; }
  double offsetY() const { return t_.y; }
  TallyTransform transform() const { return t_; }
  bool animated() const { return animated_; }
  int clicks() const { return clicks_; }
  bool complete() const { return rows_->count() == int(rowList_.size()); }
  // The next step of a long reading's rows, once a frame is out.
  Q_INVOKABLE void moreRows();

  // The page tells where things stand: the visible area, the page's size, each part's box on the page.
  Q_INVOKABLE void setArea(double width, double height);
  Q_INVOKABLE void setPageHeight(double height);
  Q_INVOKABLE void setPartBox(const QString& name, double y, double height);
  Q_INVOKABLE void chip(const QString& name);
  Q_INVOKABLE void show(const QString& name);
  Q_INVOKABLE void doubleTap(double x, double y);
  Q_INVOKABLE void wheel(double dy);
  // A pinch (factor about a centre in the area) or a drag by (dx, dy); either stops a move under way.
  Q_INVOKABLE void pinch(double factor, double cx, double cy);
  Q_INVOKABLE void drag(double dx, double dy);
  // The page laid out the part's box after a show: bring it now when it is still the focus.
  Q_INVOKABLE void laidOut();

 Q_SIGNALS:
  void layoutChanged();
  void focusChanged();
  void transformChanged();

 private:
  void moveTo(TallyTransform t, bool animated);
  QSizeF pageSize() const;

  KeyedListModel<TallyRow>* rows_;
  KeyedListModel<TallyChip>* chips_;
  std::vector<TallyRow> rowList_;
  std::vector<TallyChip> chipList_;
  QString status_;
  bool draft_ = true;
  QString focus_ = QStringLiteral("whole");
  std::optional<QString> pendingBring_;
  TallyTransform t_;
  bool animated_ = false;
  int clicks_ = 0;
  QSizeF area_;
  double pageHeight_ = 0;
  std::map<QString, QRectF> parts_;
};
