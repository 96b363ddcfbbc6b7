#pragma once
// The phone welcome tour: its pages (a sample card above a title and a short text), the pages left out
// of it for a reason of their own, the card band by the height it has, and where "Next" leads.
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"

#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <vector>

class MobileOnboardingFlowState;

struct TourPage {
  QString title;  // may hold a line break
  QString body;
  QString card;   // which sample card: "sync", "modules", "ask", "cashFlow", "writeToTally", "gstPortal", "privacy"
  std::optional<QString> hiddenReason;  // a note for the makers; a page with one is never shown
  bool operator==(const TourPage&) const = default;
};

namespace mob_tour {
// The seven pages, in order.
const std::vector<TourPage>& pages();
// The pages without a hidden reason, in order.
std::vector<TourPage> shown(const std::vector<TourPage>& pages);
// The card band for the height the pager has: less the top inset, the gap and the copy block, within 0..410.
double bandFor(double available);

enum class Next { Advance, AnimateToNext, ToWhyVelmora };
// What "Next" does on page `index` of `count` shown pages; the two-panel layout (wide) pages without animation.
Next next(int index, int count, bool wide);
}  // namespace mob_tour

class MobTourStepState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QObject* flow READ flowObject WRITE setFlow NOTIFY flowChanged)
  Q_PROPERTY(KeyedListModelBase* pages READ pagesModel CONSTANT)
  Q_PROPERTY(int visiblePages READ visiblePages NOTIFY pagesChanged)
  Q_PROPERTY(int index READ index NOTIFY indexChanged)
  Q_PROPERTY(QString ctaLabel READ ctaLabel NOTIFY indexChanged)
  Q_PROPERTY(bool wide READ wide WRITE setWide NOTIFY wideChanged)

 public:
  explicit MobTourStepState(QObject* parent = nullptr);

  QObject* flowObject() const;
  void setFlow(QObject* flow);
  // The page list the tour picks its shown pages from; fixed once the tour starts.
  void setPageList(std::vector<TourPage> pages);

  Q_INVOKABLE void start();
  KeyedListModelBase* pagesModel() const { return model_; }
  const std::vector<TourPage>& shownPages() const { return model_->rows(); }
  int visiblePages() const { return model_->count(); }
  int index() const { return index_; }
  QString ctaLabel() const;
  bool wide() const { return wide_; }
  void setWide(bool wide);

  // The pager settled on `page` (a swipe, or the end of the animation "Next" asked for).
  Q_INVOKABLE void setIndex(int page);
  // The main button.
  Q_INVOKABLE void next();
  // The brand bar's "Skip": on to the reasons for joining.
  Q_INVOKABLE void skip();
  // The footer's "Sign in".
  Q_INVOKABLE void signIn();
  Q_INVOKABLE static double bandFor(double available) { return mob_tour::bandFor(available); }

 Q_SIGNALS:
  void flowChanged();
  void pagesChanged();
  void indexChanged();
  void wideChanged();
  // The view animates its pager to `page` (320 ms, ease in-out cubic), then reports it with setIndex.
  void animateTo(int page);

 private:
  QPointer<MobileOnboardingFlowState> flow_;
  std::vector<TourPage> pageList_;
  bool started_ = false;
  KeyedListModel<TourPage>* model_;
  int index_ = 0;
  bool wide_ = false;
};

// The made-up firms the sample cards name (no real firm), and the GSTINs of the GST card's suppliers.
class MobTourSamples : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QStringList companies READ companies CONSTANT)
  Q_PROPERTY(QStringList parties READ parties CONSTANT)
  Q_PROPERTY(QString voucherParty READ voucherParty CONSTANT)
  Q_PROPERTY(QStringList suppliers READ suppliers CONSTANT)
  Q_PROPERTY(QStringList gstins READ gstins CONSTANT)

 public:
  using QObject::QObject;
  // The sync card's three companies, in order; the privacy card repeats them.
  static QStringList companies();
  static QStringList parties();
  static QString voucherParty();
  static QStringList suppliers();
  static QStringList gstins();
  // The fifteenth character of a GSTIN from its first fourteen; none when one of them is not 0-9 or A-Z.
  static std::optional<QChar> gstinCheck(const QString& first14);
};
