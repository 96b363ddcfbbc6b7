#pragma once
// The expenses dashboard of one company: the expenses booked in the period (the hero, read through
// FinalExpensesDashboardApi), the three headline expense questions as large doors and every other expense
// question of the server's list as a plain door, each opening its answer through the question router.
#include "final/expenses/screen/expense_answer_screen_state.h"
#include "final_records/final_question_answer.h"
#include "final_records/final_question_listing.h"
#include "final_records/final_question_shelf.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"
#include "kits/final_shared/final_date_api.h"

#include <QVariantMap>
#include <memory>
#include <optional>
#include <vector>

class FinalQuestionApi;

// The expense listings of a directory: depth first (a shelf's questions, then its sections), ids starting
// "expenses." or equal to "ledger.expense.snapshot", each id once at its first place. The walk is iterative.
std::vector<FinalQuestionListing> expenseListingsOf(const FinalQuestionShelf& root);

struct ExpenseDoorRow {
  QString key, id, title, line;
  bool callable = false;
  bool operator==(const ExpenseDoorRow&) const = default;
};

class FinalExpensesDashboardScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString companyGuid READ companyGuid NOTIFY changed)
  Q_PROPERTY(QString companyName READ companyName NOTIFY changed)
  Q_PROPERTY(FinalDateSelection selection READ selection NOTIFY changed)
  Q_PROPERTY(QString fromYmd READ fromYmd NOTIFY changed)
  Q_PROPERTY(QString toYmd READ toYmd NOTIFY changed)
  Q_PROPERTY(bool heroLoading READ heroLoading NOTIFY changed)
  Q_PROPERTY(QVariant total READ totalValue NOTIFY changed)
  Q_PROPERTY(QString heroLine READ heroLine NOTIFY changed)
  Q_PROPERTY(QString zeroLine READ zeroLine NOTIFY changed)
  Q_PROPERTY(bool heroRetry READ heroRetry NOTIFY changed)
  Q_PROPERTY(bool infoShown READ infoShown NOTIFY changed)
  Q_PROPERTY(bool directoryFailed READ directoryFailed NOTIFY changed)
  Q_PROPERTY(bool directoryLoading READ directoryLoading NOTIFY changed)
  // Roles: key, id, title, line, callable.
  Q_PROPERTY(KeyedListModelBase* bigDoors READ bigDoors CONSTANT)
  Q_PROPERTY(KeyedListModelBase* plainDoors READ plainDoors CONSTANT)
  Q_PROPERTY(bool showAsk READ showAsk NOTIFY changed)

 public:
  explicit FinalExpensesDashboardScreenState(QObject* parent = nullptr);

  void setServices(ExpenseScreenServices services) { services_ = std::move(services); }
  // companyGuid, companyName, fromYmd, toYmd, api. Starts both reads.
  Q_INVOKABLE void open(const QVariantMap& properties);
  QCoro::Task<void> readSummary();
  QCoro::Task<void> readDirectory();
  Q_INVOKABLE void retrySummary();
  Q_INVOKABLE void retryDirectory();
  Q_INVOKABLE void applyPeriodMap(const QVariantMap& period);
  QCoro::Task<void> applyPeriod(FinalDateSelection period);
  Q_INVOKABLE void openDoor(const QString& id);
  Q_INVOKABLE void openInformation();

  QString companyGuid() const { return companyGuid_; }
  QString companyName() const { return companyName_; }
  FinalDateSelection selection() const;
  QString fromYmd() const { return period_.fromYmd; }
  QString toYmd() const { return period_.toYmd; }
  // The summary carries the page; the question list is a part of its own.
  bool heroLoading() const { return status() == Status::Loading || status() == Status::Idle; }
  std::optional<double> total() const;
  QVariant totalValue() const { return total() ? QVariant(*total()) : QVariant(); }
  QString heroLine() const;
  QString zeroLine() const;
  bool heroRetry() const { return !heroLoading() && (status() == Status::Failed || !total()); }
  bool infoShown() const { return !heroLoading() && total().has_value(); }
  bool directoryFailed() const { return directoryPart_->failed(); }
  bool directoryLoading() const { return !directoryFailed() && !listings_; }
  KeyedListModelBase* bigDoors() const { return bigDoors_; }
  KeyedListModelBase* plainDoors() const { return plainDoors_; }
  const std::vector<ExpenseDoorRow>& bigDoorList() const { return bigDoors_->rows(); }
  const std::vector<ExpenseDoorRow>& plainDoorList() const { return plainDoors_->rows(); }
  bool showAsk() const { return !companyGuid_.trimmed().isEmpty(); }

 Q_SIGNALS:
  void changed();

 protected:
  QCoro::Task<Json> fetchSection(ScreenSection* section) override;
  bool acceptSectionReply(ScreenSection* section, Json& reply) override;
  void sectionSettled(ScreenSection* section) override;

 private:
  void rebuildDoors();

  ExpenseScreenServices services_ = ExpenseScreenServices::defaults();
  std::shared_ptr<const FinalQuestionApi> api_;
  QString companyGuid_, companyName_;
  FinalDateSelection period_;
  std::optional<FinalQuestionAnswer> answer_;
  std::optional<std::vector<FinalQuestionListing>> listings_;
  ScreenSection* summaryPart_ = addSection(SectionKind::Page);
  ScreenSection* directoryPart_ = addSection(SectionKind::Aside);
  // What each read found, for its check.
  std::optional<FinalQuestionAnswer> arrivedSummary_;
  std::optional<std::vector<FinalQuestionListing>> arrivedListings_;
  KeyedListModel<ExpenseDoorRow>* bigDoors_;
  KeyedListModel<ExpenseDoorRow>* plainDoors_;
};
