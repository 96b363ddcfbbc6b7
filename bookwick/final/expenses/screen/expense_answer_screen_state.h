#pragma once
// The state of every expense answer page: the head lists, where the money went, the months, one month,
// the head picker and one head by month. Each reads one answer through an ExpenseAnswerLoader and words the
// frame (company, period, loading / failed / unavailable, the partial card, caveats) and its own content
// (hero, list card with rows, note, search and footer). The month page borrows the monthly page's loader.
#include "final/expenses/expense_answer_loader.h"
#include "final/expenses/screen/expense_hero.h"
#include "kits/final_shared/final_date_api.h"
#include "final/expenses/expense_rules.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"

#include <QPointer>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>

struct FinalQuestionOpen;

struct ExpenseScreenServices {
  // Opens a page by screen id with its properties.
  std::function<void(QString screenId, QVariantMap properties)> open;
  // Opens one question of the directory through the question router.
  std::function<void(FinalQuestionOpen open)> openQuestion;
  static ExpenseScreenServices defaults();
};

// The booked-against page's properties for one head, from a loader: its question client, company and, unless
// given, its dates; the basis line of its current answer.
QVariantMap expenseVouchersProperties(const ExpenseAnswerLoader& loader, const QString& ledgerGuid, const QString& name,
                                      const QString& questionId, const QString& fromYmd = QString(),
                                      const QString& toYmd = QString());
// The frame's app bar is taller once 18-point text scales past 27 points.
bool expenseTallBar(double textScale);

class ExpenseAnswerScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(Kind kind READ kind NOTIFY frameChanged)
  Q_PROPERTY(Phase phase READ phase NOTIFY frameChanged)
  Q_PROPERTY(QString title READ title NOTIFY frameChanged)
  Q_PROPERTY(QString companyName READ companyName NOTIFY frameChanged)
  Q_PROPERTY(bool periodControl READ periodControl NOTIFY frameChanged)
  Q_PROPERTY(QString periodText READ periodText NOTIFY frameChanged)
  Q_PROPERTY(FinalDateSelection selection READ selection NOTIFY frameChanged)
  Q_PROPERTY(QString loadingText READ loadingText NOTIFY frameChanged)
  Q_PROPERTY(QString messageText READ messageText NOTIFY frameChanged)
  Q_PROPERTY(QString partialText READ partialText NOTIFY frameChanged)
  Q_PROPERTY(QStringList caveats READ caveats NOTIFY frameChanged)
  // hero: shown, family, wording, figure, exact, basisLine, period, lines, note.
  Q_PROPERTY(ExpenseHero hero READ hero NOTIFY contentChanged)
  Q_PROPERTY(bool introShown READ introShown NOTIFY frameChanged)
  // The one-head page's card for a head without entries: its name and the zero words.
  Q_PROPERTY(QString nameCardTitle READ nameCardTitle NOTIFY contentChanged)
  Q_PROPERTY(QString nameCardText READ nameCardText NOTIFY contentChanged)
  Q_PROPERTY(bool listShown READ listShown NOTIFY contentChanged)
  Q_PROPERTY(QString listTitle READ listTitle NOTIFY frameChanged)
  Q_PROPERTY(QString listNote READ listNote NOTIFY contentChanged)
  Q_PROPERTY(QString footerLabel READ footerLabel NOTIFY contentChanged)
  Q_PROPERTY(bool searchShown READ searchShown NOTIFY contentChanged)
  Q_PROPERTY(QString searchKey READ searchKey NOTIFY frameChanged)
  Q_PROPERTY(QString searchText READ searchText NOTIFY contentChanged)
  // Roles: key, rank, name, valueText, fraction, subLine, expense, tappable, divided.
  Q_PROPERTY(KeyedListModelBase* rows READ rows CONSTANT)
  Q_PROPERTY(double textScale READ textScale WRITE setTextScale NOTIFY layoutChanged)
  Q_PROPERTY(bool tallBar READ tallBar NOTIFY layoutChanged)

 public:
  enum class Kind { HeadList, MoneyWent, Monthly, Month, HeadPicker, HeadSeries };
  Q_ENUM(Kind)
  enum class Phase { Loading, Failed, Unavailable, Ready };
  Q_ENUM(Phase)

  explicit ExpenseAnswerScreenState(QObject* parent = nullptr);
  ~ExpenseAnswerScreenState() override;

  void setServices(ExpenseScreenServices services) { services_ = std::move(services); }

  // The page's properties: kind ("headList", "moneyWent", "monthly", "month", "headPicker", "headSeries"),
  // companyGuid, companyName, fromYmd, toYmd, api; listId (a head list's question id); loader and month (the
  // month page); ledgerGuid and headName (one head). Starts the read.
  Q_INVOKABLE void open(const QVariantMap& properties);
  // The same from C++ (a test): the month page's borrowed loader given directly.
  void openWith(const QVariantMap& properties, ExpenseAnswerLoader* borrowed);
  QCoro::Task<void> load();
  Q_INVOKABLE void retry() override;
  Q_INVOKABLE void applyPeriodMap(const QVariantMap& period);
  QCoro::Task<void> applyPeriod(FinalDateSelection period);
  Q_INVOKABLE void setSearchText(const QString& text);
  Q_INVOKABLE void showMore();
  Q_INVOKABLE void tapRow(const QString& key);
  Q_INVOKABLE void tapFooter();
  Q_INVOKABLE void openInformation();
  Q_INVOKABLE void close();

  ExpenseAnswerLoader* loader() const { return loader_; }
  Kind kind() const { return kind_; }
  Phase phase() const;
  QString title() const { return title_; }
  QString companyName() const;
  bool periodControl() const { return kind_ != Kind::Month && kind_ != Kind::HeadSeries; }
  QString periodText() const;
  FinalDateSelection selection() const;
  QString loadingText() const;
  QString messageText() const;
  QString partialText() const { return partialText_; }
  QStringList caveats() const { return caveats_; }
  ExpenseHero hero() const { return hero_; }
  bool introShown() const { return kind_ == Kind::HeadPicker && phase() == Phase::Ready; }
  QString nameCardTitle() const { return nameCardTitle_; }
  QString nameCardText() const { return nameCardText_; }
  bool listShown() const { return listShown_; }
  QString listTitle() const;
  QString listNote() const { return listNote_; }
  QString footerLabel() const { return footerLabel_; }
  bool searchShown() const { return searchShown_; }
  QString searchKey() const;
  QString searchText() const { return search_; }
  KeyedListModelBase* rows() const { return rows_; }
  const std::vector<ExpenseRow>& rowList() const { return rows_->rows(); }
  int shownCount() const { return shown_; }
  double textScale() const { return textScale_; }
  void setTextScale(double scale);
  bool tallBar() const { return expenseTallBar(textScale_); }

 Q_SIGNALS:
  void frameChanged();
  void contentChanged();
  void layoutChanged();

 private:
  void rebuild();
  void buildHeads(const Json& answer, const FinalQuestionAnswer& reply);
  void buildMoneyWent(const Json& answer, const FinalQuestionAnswer& reply);
  void buildMonthly(const Json& answer, const FinalQuestionAnswer& reply);
  void buildMonth(const FinalQuestionAnswer& reply);
  void buildSeries(const Json& answer, const FinalQuestionAnswer& reply);
  // The month of the borrowed answer this page shows, or nullptr.
  const Json* monthOfAnswer() const;
  QString basisOf(const Json& answer, const FinalQuestionAnswer& reply) const;
  void openVouchers(const QString& guid, const QString& name, const QString& questionId, const QString& from = QString(),
                    const QString& to = QString());

  ExpenseScreenServices services_ = ExpenseScreenServices::defaults();
  Kind kind_ = Kind::HeadList;
  QPointer<ExpenseAnswerLoader> loader_;
  bool owns_ = false;
  const HeadListKind* spec_ = nullptr;
  QString listId_;
  QString month_;
  QString ledgerGuid_;
  QString headName_;
  QString title_;
  QString search_;
  int shown_ = 25;
  double textScale_ = 1;
  QString partialText_;
  QStringList caveats_;
  ExpenseHero hero_;
  QString nameCardTitle_, nameCardText_;
  bool listShown_ = false;
  QString listNote_;
  QString footerLabel_;
  bool searchShown_ = false;
  // Each row's tap: what it opens, by row key.
  struct Tap {
    QString guid, name, from, to;
  };
  QHash<QString, Tap> taps_;
  KeyedListModel<ExpenseRow>* rows_;
};
