#pragma once
// The phone welcome tour: its pages (a sample card above a title and a short text), the pages left out
// of it for a reason of their own, the card band by the height it has, and where "Next" leads.
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"

#include <QColor>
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

// The fixed tones of the tour's sample cards.
class MobTourTones : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QColor brand READ brand CONSTANT)
  Q_PROPERTY(QColor brandTint READ brandTint CONSTANT)
  Q_PROPERTY(QColor darkBlue READ darkBlue CONSTANT)
  Q_PROPERTY(QColor lightBlue READ lightBlue CONSTANT)
  Q_PROPERTY(QColor ink READ ink CONSTANT)
  Q_PROPERTY(QColor slate READ slate CONSTANT)
  Q_PROPERTY(QColor grey READ grey CONSTANT)
  Q_PROPERTY(QColor panel READ panel CONSTANT)
  Q_PROPERTY(QColor green READ green CONSTANT)
  Q_PROPERTY(QColor greenTint READ greenTint CONSTANT)
  Q_PROPERTY(QColor deepGreen READ deepGreen CONSTANT)
  Q_PROPERTY(QColor amber READ amber CONSTANT)
  Q_PROPERTY(QColor amberTint READ amberTint CONSTANT)
  Q_PROPERTY(QColor darkAmber READ darkAmber CONSTANT)
  Q_PROPERTY(QColor darkAmberTint READ darkAmberTint CONSTANT)
  Q_PROPERTY(QColor violet READ violet CONSTANT)
  Q_PROPERTY(QColor violetTint READ violetTint CONSTANT)
  Q_PROPERTY(QColor red READ red CONSTANT)
  Q_PROPERTY(QColor redTint READ redTint CONSTANT)
  Q_PROPERTY(QColor barTrack READ barTrack CONSTANT)
  Q_PROPERTY(QColor white READ white CONSTANT)
  Q_PROPERTY(QColor shadow READ shadow CONSTANT)
  Q_PROPERTY(QColor dotIdle READ dotIdle CONSTANT)
  Q_PROPERTY(QColor border READ border CONSTANT)

 public:
  using QObject::QObject;
  static QColor brand() { return QColor(0xFF1A6FD8u); }
  static QColor brandTint() { return QColor(0xFFE8F1FDu); }
  static QColor darkBlue() { return QColor(0xFF0E3F86u); }
  static QColor lightBlue() { return QColor(0xFF2D8BE0u); }
  static QColor ink() { return QColor(0xFF1A1A2Eu); }
  static QColor slate() { return QColor(0xFF5B6172u); }
  static QColor grey() { return QColor(0xFF9CA3AFu); }
  static QColor panel() { return QColor(0xFFF3F4F6u); }
  static QColor green() { return QColor(0xFF16A34Au); }
  static QColor greenTint() { return QColor(0xFFE7F7EEu); }
  static QColor deepGreen() { return QColor(0xFF15803Du); }
  static QColor amber() { return QColor(0xFFF59E0Bu); }
  static QColor amberTint() { return QColor(0xFFFEF3DCu); }
  static QColor darkAmber() { return QColor(0xFFB26A00u); }
  static QColor darkAmberTint() { return QColor(0xFFFFF4E0u); }
  static QColor violet() { return QColor(0xFF8B5CF6u); }
  static QColor violetTint() { return QColor(0xFFF1EBFEu); }
  static QColor red() { return QColor(0xFFEF4444u); }
  static QColor redTint() { return QColor(0xFFFDE7E7u); }
  static QColor barTrack() { return QColor(0xFFDFE4ECu); }
  static QColor white() { return QColor(0xFFFFFFFFu); }
  static QColor shadow() { return QColor(0x141A1A2Eu); }
  static QColor dotIdle() { return QColor(0xFFD1D5DBu); }
  static QColor border() { return QColor(0xFFE5E7EBu); }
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
