/*
 * Stands in for what the ledger screens reach outside themselves, in two styles. The three
 * services subclasses hold public std::function members that start empty; each override looks at
 * its hook at the moment of the call, so a test may set a hook after handing the object to a page.
 * The pickers, page reader and entry opener take one callable at construction and have no
 * fallback. Overrides for asynchronous calls are plain functions that pass back the task they are
 * given without awaiting it.
 */
#pragma once
// The ledger pages' outside calls as the tests script them: a hook that is set is called in place of the
// program's own (an unset one is the program's own), and the pickers, page reader and entry opener a test
// hands a page.
#include "final/ledger_snapshot/screen/bank_cc_snapshot_view_state.h"
#include "final/ledger_snapshot/screen/cash_bank_ledger_screen_state.h"
#include "final/ledger_snapshot/screen/expense_ledger_screen_state.h"
#include "final/ledger_snapshot/screen/fixed_asset_movement_state.h"
#include "final/ledger_snapshot/screen/income_snapshot_screen_state.h"
#include "final/ledger_snapshot/screen/ledger_pickers.h"

#include <functional>
#include <optional>

namespace ledger_fixtures {

class ScriptedLedgerServices : public CashBankLedgerServices {
 public:
  // Null means the base class's store, so this field cannot be used to make store() answer null.
  std::shared_ptr<const BankAccountTypeStore> givenStore;
  std::function<QCoro::Task<void>(QPointer<QObject>, UniversalVoucherRequest, VoucherDrilldownOptions)> onOpenVoucher;
  std::function<void(QString id, QVariantMap properties)> onOpen;
  std::function<bool(const QObject* state)> onTopmost;

  std::shared_ptr<const BankAccountTypeStore> store() const override {
    return givenStore ? givenStore : CashBankLedgerServices::store();
  }
  // Only the chosen branch of the conditional is evaluated, so the arguments are moved once
  // although both branches name them.
  QCoro::Task<void> openVoucher(QPointer<QObject> context, UniversalVoucherRequest request, VoucherDrilldownOptions options) override {
    return onOpenVoucher ? onOpenVoucher(std::move(context), std::move(request), std::move(options))
                         : CashBankLedgerServices::openVoucher(std::move(context), std::move(request), std::move(options));
  }
  // A set hook swallows the call: the base class's open does not run as well.
  void open(QString id, QVariantMap properties) override {
    if (onOpen) onOpen(std::move(id), std::move(properties));
    else CashBankLedgerServices::open(std::move(id), std::move(properties));
  }
  // std::function's call operator is const, so a hook run from here may still change what it
  // captured, such as a counter.
  bool topmost(const QObject* state) const override { return onTopmost ? onTopmost(state) : CashBankLedgerServices::topmost(state); }
};

class ScriptedExpenseServices : public ExpenseLedgerServices {
 public:
  // If the hook is a coroutine lambda with captures, they live in the closure stored here. Do not
  // reassign the hook or destroy this object while one of its tasks is suspended.
  std::function<QCoro::Task<QVariant>(QString id, QVariantMap properties)> onPush;
  std::function<void(QString id, QVariantMap properties)> onOpen;
  std::function<void(QVariant result)> onClose;
  std::function<QCoro::Task<void>(QPointer<QObject>, UniversalVoucherRequest, VoucherDrilldownOptions)> onOpenVoucher;

  // The task's QVariant is what the awaiting caller receives, so a hook scripts the pushed page's
  // result by co_returning it.
  QCoro::Task<QVariant> push(QString id, QVariantMap properties) override {
    return onPush ? onPush(std::move(id), std::move(properties)) : ExpenseLedgerServices::push(std::move(id), std::move(properties));
  }
  void open(QString id, QVariantMap properties) override {
    if (onOpen) onOpen(std::move(id), std::move(properties));
    else ExpenseLedgerServices::open(std::move(id), std::move(properties));
  }
  // With the hook set, the result reaches the test and the base class's close is not run.
  void close(QVariant result) override {
    if (onClose) onClose(std::move(result));
    else ExpenseLedgerServices::close(std::move(result));
  }
  QCoro::Task<void> openVoucher(QPointer<QObject> context, UniversalVoucherRequest request, VoucherDrilldownOptions options) override {
    return onOpenVoucher ? onOpenVoucher(std::move(context), std::move(request), std::move(options))
                         : ExpenseLedgerServices::openVoucher(std::move(context), std::move(request), std::move(options));
  }
};

class ScriptedIncomeServices : public IncomeSnapshotServices {
 public:
  std::function<QCoro::Task<QVariant>(QString id, QVariantMap properties)> onPush;
  std::function<QCoro::Task<void>(QPointer<QObject>, UniversalVoucherRequest, VoucherDrilldownOptions)> onOpenVoucher;
  std::function<QCoro::Task<std::optional<FinalDateSelection>>(QObject*, FinalDateSelection, FinalDateApi*)> onPickPeriod;
  // The arguments arrive as state, basis, explanations, period, title. Three of them are QString,
  // so a hook that swaps those still compiles.
  std::function<QCoro::Task<void>(QObject*, QString, Json, QString, QString)> onInform;

  QCoro::Task<QVariant> push(QString id, QVariantMap properties) override {
    return onPush ? onPush(std::move(id), std::move(properties)) : IncomeSnapshotServices::push(std::move(id), std::move(properties));
  }
  QCoro::Task<void> openVoucher(QPointer<QObject> context, UniversalVoucherRequest request, VoucherDrilldownOptions options) override {
    return onOpenVoucher ? onOpenVoucher(std::move(context), std::move(request), std::move(options))
                         : IncomeSnapshotServices::openVoucher(std::move(context), std::move(request), std::move(options));
  }
  // state and api are handed on as raw pointers; no ownership goes with them.
  QCoro::Task<std::optional<FinalDateSelection>> pickPeriod(QObject* state, FinalDateSelection current, FinalDateApi* api) override {
    return onPickPeriod ? onPickPeriod(state, std::move(current), api) : IncomeSnapshotServices::pickPeriod(state, std::move(current), api);
  }
  QCoro::Task<void> inform(QObject* state, QString basis, Json explanations, QString period, QString title) override {
    return onInform ? onInform(state, std::move(basis), std::move(explanations), std::move(period), std::move(title))
                    : IncomeSnapshotServices::inform(state, std::move(basis), std::move(explanations), std::move(period), std::move(title));
  }
};

// A period picker answering what `answer` gives.
class ScriptedPeriodPicker : public LedgerPeriodPicker {
 public:
  using Answer = std::function<QCoro::Task<std::optional<FinalDateSelection>>(DialogHost*, FinalDateSelection)>;
  // The answer must hold a callable: pick() does not check it, and calling an empty std::function
  // throws std::bad_function_call.
  explicit ScriptedPeriodPicker(Answer answer) : answer_(std::move(answer)) {}
  // The same callable serves each call, so an answer that should differ the second time must keep
  // its own state.
  QCoro::Task<std::optional<FinalDateSelection>> pick(DialogHost* host, FinalDateSelection current) override {
    return answer_(host, std::move(current));
  }

 private:
  Answer answer_;
};
// Taking Answer by value lets a test pass a bare lambda, which converts here and is then moved
// into the picker.
inline std::shared_ptr<ScriptedPeriodPicker> periodPicker(ScriptedPeriodPicker::Answer answer) {
  return std::make_shared<ScriptedPeriodPicker>(std::move(answer));
}

// An as-on picker answering what `answer` gives.
class ScriptedAsOnPicker : public LedgerAsOnPicker {
 public:
  using Answer = std::function<QCoro::Task<std::optional<QString>>(DialogHost*, QString)>;
  explicit ScriptedAsOnPicker(Answer answer) : answer_(std::move(answer)) {}
  // The day goes to the answer as the page wrote it; nothing here parses or checks the text.
  QCoro::Task<std::optional<QString>> pick(DialogHost* host, QString day) override { return answer_(host, std::move(day)); }

 private:
  Answer answer_;
};
inline std::shared_ptr<ScriptedAsOnPicker> asOnPicker(ScriptedAsOnPicker::Answer answer) {
  return std::make_shared<ScriptedAsOnPicker>(std::move(answer));
}

// The CC/OD view's pages as `answer` gives them.
class ScriptedCcPages : public BankCcSnapshotViewState::PageReader {
 public:
  using Answer = std::function<QCoro::Task<Json>(Json continuation)>;
  explicit ScriptedCcPages(Answer answer) : answer_(std::move(answer)) {}
  // The continuation is passed on untouched, so an answer that serves several pages can tell them
  // apart by it.
  QCoro::Task<Json> page(Json continuation) const override { return answer_(std::move(continuation)); }

 private:
  Answer answer_;
};
// Shared as const, which is enough because page() is const.
inline std::shared_ptr<const ScriptedCcPages> ccPages(ScriptedCcPages::Answer answer) {
  return std::make_shared<const ScriptedCcPages>(std::move(answer));
}

// A movement's entries opened through `answer`.
class ScriptedEntryOpener : public FixedAssetEntryOpener {
 public:
  using Answer = std::function<QCoro::Task<void>(Json row)>;
  explicit ScriptedEntryOpener(Answer answer) : answer_(std::move(answer)) {}
  // The caller waits on the answer's own task, so an answer that stays suspended keeps the opening
  // unfinished.
  QCoro::Task<void> open(Json row) const override { return answer_(std::move(row)); }

 private:
  Answer answer_;
};

// The signed-in e-mail and workspace as fixed texts (none: signed out, no workspace).
class FixedIdentity : public BankAccountTypeStore::Identity {
 public:
  // Both parameters have the same type, so a swapped e-mail and workspace would compile; the
  // e-mail comes first.
  FixedIdentity(std::optional<QString> email, std::optional<QString> workspace) : email_(std::move(email)), workspace_(std::move(workspace)) {}
  QCoro::Task<std::optional<QString>> email() const override { co_return std::optional<QString>(email_); }  // a copy: co_return moves
  // Copied for the same reason as the e-mail, so asking again gives the same text.
  QCoro::Task<std::optional<QString>> workspace() const override { co_return std::optional<QString>(workspace_); }

 private:
  // Set once by the constructor; a test that needs another identity makes another object.
  std::optional<QString> email_, workspace_;
};
inline std::shared_ptr<const FixedIdentity> fixedIdentity(std::optional<QString> email, std::optional<QString> workspace) {
  return std::make_shared<const FixedIdentity>(std::move(email), std::move(workspace));
}

}  // namespace ledger_fixtures
