#pragma once
// The stock deck: the stock the cloud copy of the books holds on their last date, its items with their
// movement and cover, and the godowns holding it. The state keeps the period, the sorts, the two answers
// with their pages and the flags; every text a card shows is made here, the view lays the cards out.
#include "core/json.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"
#include "kits/final_shared/final_date_api.h"

#include <QDate>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>

class OnbRemoteDb;

// The quantity text: thousandths, Indian grouping; a stock too small for a thousandth in full; "—" for none.
QString onbStockQty(const std::optional<QString>& value);
// "Enough for 12 days", "Enough for less than a day", "Enough for more than a year".
QString onbStockCoverText(const Json& cover);
// The short rupee text of a number, else of an exact text; "-" before a negative amount; "—" for neither.
QString onbStockCompact(const Json& number, const Json& exact);
// The exact rupee text with paise of an exact text; "—" for none.
QString onbStockExact(const Json& exact);
// The deck's period: the financial year to the books' end (or today), from `books_from` when it falls inside.
FinalDateSelection onbStockSelection(const QDate& today, const std::optional<QString>& booksEnd,
                                     const std::optional<QString>& booksFrom);
// The notes' line on where the item values come from.
QString onbStockValueSource(qint64 calculated, qint64 reported);
QString onbStockNegativeLine(qint64 count);

struct OnbStockItemRow {
  QString key;  // "onb-stock-item-<guid>"
  QString name;
  QString compact;
  QString qtyLine;
  QString exact;
  QString valueNote;
  bool movementShown = false;
  QString inChip, inSpoken, outChip, outSpoken;
  bool coverShown = false;
  QString coverChip;
  bool coverLow = false;
  QString reasons;  // the captions of what is missing, one a line
  bool operator==(const OnbStockItemRow&) const = default;
};

struct OnbStockGodownRow {
  QString key;  // "onb-stock-godown-<guid>"
  QString name;
  QString compact;
  QString detail;
  QString exact;
  double bar = -1;  // none below 0
  bool operator==(const OnbStockGodownRow&) const = default;
};

struct OnbStockChip {
  QString key;
  QString label;
  bool selected = false;
  int arrow = 0;  // 0 none, 1 down, 2 up
  bool operator==(const OnbStockChip&) const = default;
};

struct OnbStockNote {
  QString key;
  int kind = 0;  // 0 a line, 1 a split line, 2 the link
  QString label;
  QString compact;
  QString exact;
  bool operator==(const OnbStockNote&) const = default;
};

struct OnbStockLine {
  QString key;
  QString text;
  QString exact;
  bool operator==(const OnbStockLine&) const = default;
};

class OnbStockSwipeState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
 public:
  enum class Body { Message, Skeleton, Failed, Shown };
  Q_ENUM(Body)
  enum class View { Items, Godowns };
  Q_ENUM(View)

 private:
  Q_PROPERTY(QObject* repository READ repositoryObject WRITE setRepositoryObject NOTIFY inputsChanged)
  Q_PROPERTY(QString companyGuid READ companyGuid WRITE setCompanyGuid NOTIFY inputsChanged)
  Q_PROPERTY(Body body READ body NOTIFY flagsChanged)
  Q_PROPERTY(bool reloading READ reloading NOTIFY flagsChanged)
  Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY flagsChanged)
  Q_PROPERTY(bool failedShown READ failedShown NOTIFY flagsChanged)
  Q_PROPERTY(View view READ view NOTIFY flagsChanged)
  Q_PROPERTY(bool hasGodownChoice READ hasGodownChoice NOTIFY itemsChanged)
  // The top row.
  Q_PROPERTY(QString heroTitle READ heroTitle NOTIFY topChanged)
  Q_PROPERTY(bool heroAvailable READ heroAvailable NOTIFY topChanged)
  Q_PROPERTY(QString heroCompact READ heroCompact NOTIFY topChanged)
  Q_PROPERTY(QString heroExact READ heroExact NOTIFY topChanged)
  Q_PROPERTY(QString basisLine READ basisLine NOTIFY topChanged)
  Q_PROPERTY(QString itemsCount READ itemsCount NOTIFY topChanged)
  Q_PROPERTY(QString godownsCount READ godownsCount NOTIFY topChanged)
  // The notes, the controls and the lists.
  Q_PROPERTY(KeyedListModelBase* notes READ notes CONSTANT)
  Q_PROPERTY(QObject* sortChips READ sortChips CONSTANT)
  Q_PROPERTY(QObject* unitChips READ unitChips CONSTANT)
  Q_PROPERTY(bool unitRowShown READ unitRowShown NOTIFY itemsChanged)
  Q_PROPERTY(QObject* godownChips READ godownChips CONSTANT)
  Q_PROPERTY(QObject* items READ items CONSTANT)
  Q_PROPERTY(QString itemsCaption READ itemsCaption NOTIFY itemsChanged)
  Q_PROPERTY(QString itemsEmpty READ itemsEmpty NOTIFY itemsChanged)
  Q_PROPERTY(bool nothingRunningOut READ nothingRunningOut NOTIFY itemsChanged)
  Q_PROPERTY(bool itemsMore READ itemsMore NOTIFY itemsChanged)
  Q_PROPERTY(QString itemsFooter READ itemsFooter NOTIFY itemsChanged)
  Q_PROPERTY(QObject* godowns READ godowns CONSTANT)
  Q_PROPERTY(QString godownsCaption READ godownsCaption NOTIFY godownsChanged)
  Q_PROPERTY(bool godownsMore READ godownsMore NOTIFY godownsChanged)
  Q_PROPERTY(QObject* unassigned READ unassigned CONSTANT)
  Q_PROPERTY(bool linksIncomplete READ linksIncomplete NOTIFY godownsChanged)

 public:
  explicit OnbStockSwipeState(QObject* parent = nullptr);
  ~OnbStockSwipeState() override;

  QObject* repositoryObject() const { return repository_; }
  void setRepositoryObject(QObject* r);
  // The named-call road: the repository's database, or one given outright (tests, hosts without a repository).
  void setDatabase(std::shared_ptr<OnbRemoteDb> db);
  QString companyGuid() const { return companyGuid_; }
  void setCompanyGuid(const QString& g);

  // Runs once: the two dating calls, the period, then items and godowns.
  Q_INVOKABLE void start();
  Q_INVOKABLE void retry() override;
  Q_INVOKABLE void setSort(const QString& key);
  Q_INVOKABLE void setUnit(const QString& unit);
  Q_INVOKABLE void setOrder(const QString& order);
  Q_INVOKABLE void setView(int view);
  Q_INVOKABLE void loadMore();
  // The notes' link: the item list, lowest value first.
  Q_INVOKABLE void negativeFirst();
  Q_INVOKABLE void showInformation();

  Body body() const;
  bool reloading() const { return status() == Status::Loading && hasItemsAnswer(); }
  bool loadingMore() const { return more_->loading(); }
  // The last read failed, or the last further page did.
  bool failedShown() const { return status() == Status::Failed || more_->failed(); }
  View view() const { return view_; }
  bool hasGodownChoice() const;
  QString sort() const { return sort_; }
  std::optional<QString> selectedUnit() const { return selectedUnit_; }
  QString order() const { return order_; }
  const std::optional<FinalDateSelection>& selection() const { return selection_; }
  // The keys the deck's first reads are held under in the deck preload cache: the dating calls by company,
  // the first item and godown pages by their whole selection. A hidden deck (the prebuild's) warms them.
  static QString preloadPrefix(const QString& companyGuid);
  static QString datingPreloadKey(const QString& companyGuid, const QString& method);
  static QString pagePreloadKey(const QString& companyGuid, const QString& method, const Json& body);
  QString heroTitle() const { return heroTitle_; }
  bool heroAvailable() const { return heroAvailable_; }
  QString heroCompact() const { return heroCompact_; }
  QString heroExact() const { return heroExact_; }
  QString basisLine() const { return basisLine_; }
  QString itemsCount() const { return itemsCount_; }
  QString godownsCount() const { return godownsCount_; }
  KeyedListModelBase* notes() const { return notes_; }
  QObject* sortChips() const { return sortChips_; }
  QObject* unitChips() const { return unitChips_; }
  bool unitRowShown() const { return unitRowShown_; }
  QObject* godownChips() const { return godownChips_; }
  QObject* items() const { return items_; }
  QString itemsCaption() const { return itemsCaption_; }
  QString itemsEmpty() const { return itemsEmpty_; }
  bool nothingRunningOut() const { return nothingRunningOut_; }
  bool itemsMore() const { return itemsMore_; }
  QString itemsFooter() const { return itemsFooter_; }
  QObject* godowns() const { return godowns_; }
  QString godownsCaption() const { return godownsCaption_; }
  bool godownsMore() const { return godownsMore_; }
  QObject* unassigned() const { return unassigned_; }
  bool linksIncomplete() const { return linksIncomplete_; }
  const std::vector<OnbStockItemRow>& itemRows() const { return items_->rows(); }
  const std::vector<OnbStockGodownRow>& godownRows() const { return godowns_->rows(); }
  const std::vector<OnbStockNote>& noteRows() const { return notes_->rows(); }
  const std::vector<OnbStockChip>& sortChipRows() const { return sortChips_->rows(); }
  const std::vector<OnbStockChip>& unitChipRows() const { return unitChips_->rows(); }
  // The information sheet's entries, title then text.
  std::vector<std::pair<QString, QString>> information() const;

 Q_SIGNALS:
  void inputsChanged();
  void flagsChanged();
  // Told per part of the view: the top row, the item list with its controls, the godown list.
  void topChanged();
  void itemsChanged();
  void godownsChanged();

 protected:
  // The deck's read asks the item page, the godown page or both (the parts a change touches); a further
  // page of the list in view is the More section.
  bool canFetch() const override { return db_ && selection_; }
  QCoro::Task<Json> fetch() override;
  bool acceptOwnedReply(Json& reply) override;
  void statusSettled() override;
  QCoro::Task<Json> fetchSection(ScreenSection* section) override;
  bool acceptSectionReply(ScreenSection* section, Json& reply) override;
  void sectionSettled(ScreenSection* section) override;

 private:
  struct Answers;
  QCoro::Task<void> open();
  void reload(bool items, bool godowns);
  Json itemBody(qint64 offset) const;
  Json godownBody(qint64 offset) const;
  bool hasItemsAnswer() const;
  void refresh();
  // The steps of refresh: the top row, the notes, the chips, the item list, the godown list.
  void refreshTop(const Json& items, const Json& reg, std::optional<double> godownCount);
  void refreshNotes(const Json& reg);
  void refreshControls(const Json& items, const Json& reg);
  void refreshItems(const Json& items, const Json& reg);
  void refreshGodowns(const Json& godowns, std::optional<double> godownCount);
  QString unitLabel(const QString& unit) const;
  QString word(const char* key, const QString& fallback) const;

  QPointer<QObject> repository_;
  std::shared_ptr<OnbRemoteDb> db_;
  QString companyGuid_;
  bool started_ = false;
  std::optional<FinalDateSelection> selection_;
  View view_ = View::Items;
  QString sort_ = QStringLiteral("high_value");
  std::optional<QString> selectedUnit_;
  QString order_ = QStringLiteral("value");
  std::unique_ptr<Answers> a_;
  // What the next read asks: the item page, the godown page.
  bool askItems_ = true, askGodowns_ = true;
  // The first items-and-godowns read goes through the preload cache; "Try again" and later reads do not.
  bool firstRead_ = true;
  // What the next further page is: of the godown list or the item list, from which offset.
  bool moreGodowns_ = false;
  qint64 moreOffset_ = 0;
  ScreenSection* more_ = addSection(SectionKind::More);

  QString heroTitle_, heroCompact_, heroExact_, basisLine_, itemsCount_, godownsCount_;
  bool heroAvailable_ = false, unitRowShown_ = false, nothingRunningOut_ = false, itemsMore_ = false;
  bool godownsMore_ = false, linksIncomplete_ = false;
  QString itemsCaption_, itemsEmpty_, itemsFooter_, godownsCaption_;
  KeyedListModel<OnbStockNote>* notes_;
  KeyedListModel<OnbStockChip>* sortChips_;
  KeyedListModel<OnbStockChip>* unitChips_;
  KeyedListModel<OnbStockChip>* godownChips_;
  KeyedListModel<OnbStockItemRow>* items_;
  KeyedListModel<OnbStockGodownRow>* godowns_;
  KeyedListModel<OnbStockLine>* unassigned_;
};
