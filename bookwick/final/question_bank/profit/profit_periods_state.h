#pragma once
// A profit answer over a main period beside an earlier one: the two periods the page's date controls show and
// change, the books-end cut of the main period (a period running past the books is read once more ending on
// their last day) and the reply the answer is drawn from. Each answer says what it reads and draws.
#include "core/json.h"
#include "final/question_bank/profit/profit_inputs.h"
#include "kits/base/screen_state.h"
#include "kits/final_shared/final_date_api.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcoro/qcorotask.h>

class ProfitPeriodsState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("A profit periods state is made by its screen")
  Q_PROPERTY(FinalDateSelection period READ period NOTIFY frameChanged)
  Q_PROPERTY(FinalDateSelection comparison READ comparison NOTIFY frameChanged)
  Q_PROPERTY(QString booksEndYmd READ booksEndYmd NOTIFY frameChanged)
  Q_PROPERTY(bool showBooksEnd READ showBooksEnd NOTIFY frameChanged)

 public:
  using ScreenState::ScreenState;
  void setServices(ProfitServicesPtr services) { services_ = std::move(services); }

  Q_INVOKABLE virtual void open(const QVariantMap& properties);
  virtual void open(profit_inputs::Inputs inputs) = 0;
  Q_INVOKABLE virtual void chooseMain(const QVariantMap& period);
  Q_INVOKABLE virtual void chooseComparison(const QVariantMap& period);

  FinalDateSelection period() const { return main_; }
  // The earlier period, or none before the server has chosen one.
  FinalDateSelection comparison() const { return comparison_.value_or(FinalDateSelection::none()); }
  const FinalDateSelection& mainPeriod() const { return main_; }
  const std::optional<FinalDateSelection>& comparisonPeriod() const { return comparison_; }
  QString booksEndYmd() const { return booksEnd_; }
  bool showBooksEnd() const { return !booksEnd_.isEmpty() && booksEnd_ == main_.toYmd; }

 Q_SIGNALS:
  void frameChanged();

 protected:
  bool canFetch() const override { return opened_; }

  // The opener's inputs ask what is shown already: the same company and main period (and, with `byRoute`, the
  // same call).
  bool asksShown(const profit_inputs::Inputs& in, bool byRoute) const;
  // New inputs: the names at once; unless `same`, the rest too, the periods from the main one with no earlier
  // one (the server chooses it) and a read.
  void takeInputs(profit_inputs::Inputs in, bool same);
  // A fresh start on the inputs' main period; the earlier one is taken when both its days are given (else the
  // server chooses it). Says whether it was taken.
  bool startPeriods(const QString& previousFrom = {}, const QString& previousTo = {});
  // The reply's answer is there.
  bool replyAvailable() const;
  // The reply's reason, else `fallback`.
  QString reasonOr(const QString& fallback) const;
  // A cut read's books-end day ends the main period, which then runs from `from`.
  void takeBooksEnd(const Json& read, QString from);
  // The earlier period the reply was compared with.
  void takeComparison(const Json& reply);
  // A checked read's answer: its books-end cut (the main period then running from `from`), its reply and the
  // earlier period that reply was compared with.
  void takeAnswer(const Json& read, QString from);
  // The reply's notes, then each period's own, marked as the main or the earlier one.
  static QStringList periodNotes(const Json& reply);

  // Reads the main period against `earlier` (none: the server chooses) through
  // `ask(from, to, earlierFrom, earlierTo)`, and once more up to the books' last day when they end inside the
  // main period. Gives {"reply"} with "books_end" when cut.
  template <class Ask>
  static QCoro::Task<Json> readToBooksEnd(FinalDateSelection main, std::optional<FinalDateSelection> earlier, Ask ask) {
    const std::optional<QString> earlierFrom = earlier ? std::optional<QString>(earlier->fromYmd) : std::nullopt;
    const std::optional<QString> earlierTo = earlier ? std::optional<QString>(earlier->toYmd) : std::nullopt;
    auto first = ask(main.fromYmd, main.toYmd, earlierFrom, earlierTo);
    Json reply = co_await std::move(first);
    Json out = Json::object();
    if (const std::optional<QString> cut = finalBooksEndCut(reply, main)) {
      auto second = ask(main.fromYmd, *cut, earlierFrom, earlierTo);
      reply = co_await std::move(second);
      out["books_end"] = json::toStd(*cut);
    }
    out["reply"] = std::move(reply);
    co_return out;
  }

  ProfitServicesPtr services_ = std::make_shared<ProfitServices>();
  profit_inputs::Inputs in_;
  bool opened_ = false;
  FinalDateSelection main_;
  std::optional<FinalDateSelection> comparison_;
  std::optional<Json> reply_;
  QString booksEnd_;
};
