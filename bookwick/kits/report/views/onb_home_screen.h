#pragma once
// The deck home: a company's first-insight decks as swipeable pages with a rail of titles and a bottom bar,
// the stock check that adds the Stock deck, and the read order (the Sales deck's read first, then every
// deck built once out of sight so its reads are cached before it is shown). Each deck is a screen opened by
// id, so a deck not built yet shows the registry's "not built yet" page.
#include "kits/report/onb_sales_repository.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/notify_groups.h"

#include <memory>
#include <qcoro/qcorotask.h>

struct Latch;

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <vector>

// One deck of the list: its title and how to build it (a screen id and the page's properties).
struct OnbSwipe {
  QString title;
  QString screenId;
  QVariantMap properties;
  bool operator==(const OnbSwipe&) const = default;
};

std::vector<OnbSwipe> onbDeckSwipes(const QString& companyGuid, OnbSalesRepository* repository,
                                    bool includeChase = false, bool includeStock = false);
// The decks' screen ids named for later, each with its title (a program's shell does the same).
void registerOnbDeckPlaceholders();

struct OnbDeckRow {
  QString screenId;
  QString title;
  QString railLabel;  // "Insight 2 of 7: Receivables"
  QVariantMap properties;
  bool operator==(const OnbDeckRow&) const = default;
};

class OnbHomeScreenState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // An OnbSalesRepository.
  Q_PROPERTY(QObject* repository READ repositoryObject WRITE setRepositoryObject NOTIFY inputsChanged)
  Q_PROPERTY(QString companyGuid READ companyGuid WRITE setCompanyGuid NOTIFY inputsChanged)
  Q_PROPERTY(QString companyName READ companyName WRITE setCompanyName NOTIFY inputsChanged)
  Q_PROPERTY(bool hasBack READ hasBack WRITE setHasBack NOTIFY inputsChanged)
  Q_PROPERTY(bool hasFinish READ hasFinish WRITE setHasFinish NOTIFY inputsChanged)
  Q_PROPERTY(QString finishLabel READ finishLabel WRITE setFinishLabel NOTIFY inputsChanged)
  Q_PROPERTY(bool showNextBar READ showNextBar WRITE setShowNextBar NOTIFY inputsChanged)

  Q_PROPERTY(bool includeStock READ includeStock NOTIFY inputsChanged)
  // The pages are built once started, so the Sales read is the visible one before any deck reads.
  Q_PROPERTY(bool started READ started NOTIFY positionChanged)
  Q_PROPERTY(KeyedListModelBase* decks READ decks CONSTANT)
  Q_PROPERTY(int count READ count NOTIFY positionChanged)
  Q_PROPERTY(int current READ current NOTIFY positionChanged)
  Q_PROPERTY(QString greeting READ greeting CONSTANT)
  Q_PROPERTY(QString positionText READ positionText NOTIFY positionChanged)
  Q_PROPERTY(QString positionAccessible READ positionAccessible NOTIFY positionChanged)
  Q_PROPERTY(bool backShown READ backShown NOTIFY positionChanged)
  Q_PROPERTY(QString backAccessible READ backAccessible NOTIFY positionChanged)
  Q_PROPERTY(bool forwardShown READ forwardShown NOTIFY positionChanged)
  Q_PROPERTY(QString forwardLabel READ forwardLabel NOTIFY positionChanged)
  Q_PROPERTY(QString forwardAccessible READ forwardAccessible NOTIFY positionChanged)
  Q_PROPERTY(bool warmLayer READ warmLayer NOTIFY positionChanged)
  // Every deck, while the warm layer is up; none after (roles title, screenId, properties).
  Q_PROPERTY(KeyedListModelBase* warmDecks READ warmDecks CONSTANT)

 public:
  explicit OnbHomeScreenState(QObject* parent = nullptr);

  OnbSalesRepository* repository() const { return repository_; }
  void setRepository(OnbSalesRepository* r);
  QObject* repositoryObject() const { return repository_; }
  void setRepositoryObject(QObject* r) { setRepository(qobject_cast<OnbSalesRepository*>(r)); }
  QString companyGuid() const { return companyGuid_; }
  void setCompanyGuid(const QString& g);
  QString companyName() const { return companyName_; }
  void setCompanyName(const QString& n);
  bool hasBack() const { return hasBack_; }
  void setHasBack(bool b);
  bool hasFinish() const { return hasFinish_; }
  void setHasFinish(bool b);
  QString finishLabel() const { return finishLabel_; }
  void setFinishLabel(const QString& l);
  bool showNextBar() const { return showNextBar_; }
  void setShowNextBar(bool b);

  bool includeStock() const { return includeStock_; }
  bool started() const { return started_; }
  KeyedListModelBase* decks() const { return decks_; }
  int count() const { return decks_->count(); }
  // The deck on show, within the list.
  int current() const;
  QString greeting() const;
  QString positionText() const;
  QString positionAccessible() const;
  bool backShown() const { return current() > 0; }
  QString backAccessible() const;
  bool forwardShown() const { return current() < count() - 1 || hasFinish_; }
  QString forwardLabel() const;
  QString forwardAccessible() const;
  bool warmLayer() const { return warmStarted_ && !warmDone_; }
  KeyedListModelBase* warmDecks() const { return warmDecks_; }
  bool warmStarted() const { return warmStarted_; }
  bool warmDone() const { return warmDone_; }
  const std::vector<OnbSwipe>& swipes() const { return swipes_; }

  // Stock check and read order; the view calls it once it is made.
  Q_INVOKABLE void start();
  Q_INVOKABLE void go(int index);
  // The user swiped to this page.
  Q_INVOKABLE void swipedTo(int index);
  Q_INVOKABLE void forward();
  Q_INVOKABLE void back();
  // The view tells of every frame drawn.
  Q_INVOKABLE void frameDrawn();
  // The out-of-sight layer was made (each deck in it built once).
  Q_INVOKABLE void warmLayerMade();

 Q_SIGNALS:
  void changed();
  // What the host gave.
  void inputsChanged();
  // The deck shown and the arrows around it.
  void positionChanged();
  void backRequested();
  void finishRequested();
  // Move the pages to this deck (animated by the view through the kit's motion switch).
  void pageWanted(int index);
  // The list changed under the pages: show this deck again at once.
  void pageKept(int index);
  // A frame is wanted (for a step that waits for the next one).
  void frameWanted();

 private:
  void rebuild();
  void publish(int index);
  QCoro::Task<void> checkStock();
  QCoro::Task<void> waitForVisibleRead(std::shared_ptr<Latch> ended);

  QPointer<OnbSalesRepository> repository_;
  QString companyGuid_, companyName_, finishLabel_;
  bool hasBack_ = false, hasFinish_ = false, showNextBar_ = true;
  bool includeStock_ = false;
  bool started_ = false;
  bool rebuilding_ = false;
  std::vector<OnbSwipe> swipes_;
  KeyedListModel<OnbDeckRow>* decks_;
  KeyedListModel<OnbSwipe>* warmDecks_;
  int current_ = 0;
  // Read order: looking for the Sales read after each frame; then one frame before the warm-up; then the
  // warm layer's frame before it goes.
  bool polling_ = false;
  bool warmAfterFrame_ = false;
  bool doneAfterFrame_ = false;
  bool warmStarted_ = false, warmDone_ = false;
  NotifyGroups groups_{&OnbHomeScreenState::inputsChanged, &OnbHomeScreenState::positionChanged};
};

// Builds a company's default decks out of sight so their reads start early. Marked done when its state
// starts and after each change of company, so it shows nothing and never adds reads of its own (the read
// cache belongs to the deck home).
class OnbDeckWarmupState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QObject* repository READ repositoryObject WRITE setRepositoryObject NOTIFY changed)
  Q_PROPERTY(QString companyGuid READ companyGuid WRITE setCompanyGuid NOTIFY changed)
  Q_PROPERTY(bool done READ done NOTIFY changed)
  // The company's default decks until done, then none (roles title, screenId, properties).
  Q_PROPERTY(KeyedListModelBase* decks READ decks CONSTANT)
 public:
  explicit OnbDeckWarmupState(QObject* parent = nullptr);
  OnbSalesRepository* repository() const { return repository_; }
  void setRepository(OnbSalesRepository* r);
  QObject* repositoryObject() const { return repository_; }
  void setRepositoryObject(QObject* r) { setRepository(qobject_cast<OnbSalesRepository*>(r)); }
  QString companyGuid() const { return companyGuid_; }
  void setCompanyGuid(const QString& g);
  bool done() const { return done_; }
  KeyedListModelBase* decks() const { return decks_; }
  Q_INVOKABLE void start();
 Q_SIGNALS:
  void changed();

 private:
  QPointer<OnbSalesRepository> repository_;
  QString companyGuid_;
  bool done_ = false;
  KeyedListModel<OnbSwipe>* decks_;
};

// The app-level host of the deck prebuild: while a prebuild job runs it lists the job's decks, which its view
// builds out of sight (no window needed) so their reads run; everything goes when the job ends.
class DeckPrebuildHostState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool active READ active NOTIFY changed)
  // The running job's decks (roles title, screenId, properties).
  Q_PROPERTY(KeyedListModelBase* decks READ decks CONSTANT)
 public:
  explicit DeckPrebuildHostState(QObject* parent = nullptr);
  ~DeckPrebuildHostState() override;
  bool active() const;
  KeyedListModelBase* decks() const { return decks_; }
 Q_SIGNALS:
  void changed();
  // Asked while a job runs, so a hidden window still builds its decks.
  void frameWanted();

 private:
  KeyedListModel<OnbSwipe>* decks_;
};
