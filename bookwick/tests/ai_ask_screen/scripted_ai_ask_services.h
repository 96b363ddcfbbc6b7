/*
 * Each call either goes to a std::function the test has set or falls through to the base class,
 * which runs the program's own code. The search page, name sheet and picker have no fall-through:
 * their has-methods report whether the hook is set, and the matching call invokes the hook
 * unconditionally. A caller must therefore ask the has-method first, since calling an empty
 * std::function throws std::bad_function_call. Hooks are looked up at the moment of each call, so
 * a test may set or replace one between two calls.
 */
#pragma once
// The chat's calls as a test scripts them: a hook that is set is called in place of the program's own. An
// unset ask, question opening, plan run or period pick is the program's own; an unset search page, name sheet
// or picker leaves the screen to open its own.
#include "final/ai_ask/ai_ask_screen_services.h"

#include <functional>

class ScriptedAiAskServices : public AiAskScreenServices {
 public:
  std::function<QCoro::Task<ai_ask::AiAskTurn>(ai_ask::AiAskEngine&, QString, std::optional<QString>, QList<ai_ask::AiAskSuggestion>)> onAsk;
  std::function<QCoro::Task<void>(FinalQuestionOpen)> onOpenQuestion;
  std::function<QCoro::Task<void>(QString)> onOpenSearch;
  std::function<QCoro::Task<compose::ComposedAnswer>(compose::ComposePlan, compose::ComposeRunArgs)> onRunPlan;
  std::function<QCoro::Task<std::optional<AiAskNameChoice>>(QString, QString, QList<ai_ask::AiAskNameScore>)> onAskWhichName;
  std::function<QCoro::Task<std::optional<FinalHomeSearchRow>>(AiAskPickRequest)> onPick;
  std::function<QCoro::Task<std::optional<FinalDateSelection>>(FinalDatePickerInputs)> onPickPeriod;

  QCoro::Task<ai_ask::AiAskTurn> ask(ai_ask::AiAskEngine& engine, QString text, std::optional<QString> alreadyAsked,
                                     QList<ai_ask::AiAskSuggestion> shown) override {
    // The arguments are moved in one branch only, so the hook below still receives them whole when
    // this line does not return.
    if (!onAsk) return AiAskScreenServices::ask(engine, std::move(text), std::move(alreadyAsked), std::move(shown));
    return onAsk(engine, std::move(text), std::move(alreadyAsked), std::move(shown));
  }
  QCoro::Task<void> openQuestion(FinalQuestionOpen open) override {
    return onOpenQuestion ? onOpenQuestion(std::move(open)) : AiAskScreenServices::openQuestion(std::move(open));
  }
  QCoro::Task<compose::ComposedAnswer> runPlan(compose::ComposePlan plan, compose::ComposeRunArgs args) override {
    return onRunPlan ? onRunPlan(std::move(plan), std::move(args)) : AiAskScreenServices::runPlan(std::move(plan), std::move(args));
  }
  // The hook is given the inputs but not the host, so a scripted period pick needs no dialog host;
  // the base class gets both.
  QCoro::Task<std::optional<FinalDateSelection>> pickPeriod(DialogHost* host, FinalDatePickerInputs inputs) override {
    return onPickPeriod ? onPickPeriod(std::move(inputs)) : AiAskScreenServices::pickPeriod(host, std::move(inputs));
  }
  // True exactly when openSearch can be called, because both read the same hook.
  bool hasSearchPage() const override { return bool(onOpenSearch); }
  QCoro::Task<void> openSearch(QString question) override { return onOpenSearch(std::move(question)); }
  bool hasNameSheet() const override { return bool(onAskWhichName); }
  QCoro::Task<std::optional<AiAskNameChoice>> askWhichName(QString kind, QString name,
                                                           QList<ai_ask::AiAskNameScore> candidates) override {
    return onAskWhichName(std::move(kind), std::move(name), std::move(candidates));
  }
  bool hasPicker() const override { return bool(onPick); }
  QCoro::Task<std::optional<FinalHomeSearchRow>> pick(AiAskPickRequest request) override { return onPick(std::move(request)); }
};
