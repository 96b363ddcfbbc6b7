#pragma once
// The phone's wizard and pending list over the synced books: the company and the stored user the test names,
// an owner's membership where the test queues, the program's own calls for the rest.
#include "models/account_model.h"
#include "screens/mobile/mobile_add_voucher_wizard_screen.h"
#include "screens/mobile/mobile_pending_vouchers_screen.h"

#include <memory>
#include <optional>

namespace books_wizard {

class BooksWizardServices final : public MobileVoucherWizardServices {
 public:
  enum class Member { Program, Owner };
  BooksWizardServices(QString company, std::optional<QString> userText, Member member = Member::Program)
      : company_(std::move(company)), userText_(std::move(userText)), member_(member) {}
  QCoro::Task<std::optional<QString>> selectedCompanyGuid() override { co_return std::optional<QString>(company_); }
  QCoro::Task<std::optional<QString>> storedUser() override { co_return std::optional<QString>(userText_); }
  QCoro::Task<std::optional<AccountMembership>> membership() override {
    return member_ == Member::Owner ? owner() : MobileVoucherWizardServices::membership();
  }

 private:
  static QCoro::Task<std::optional<AccountMembership>> owner() {
    co_return AccountMembership(QStringLiteral("ws-1"), QStringLiteral("Workspace"), QString(), QStringLiteral("owner"));
  }

  QString company_;
  std::optional<QString> userText_;
  Member member_;
};

inline std::shared_ptr<BooksWizardServices> booksWizard(QString company, std::optional<QString> userText,
                                                        BooksWizardServices::Member member = BooksWizardServices::Member::Program) {
  return std::make_shared<BooksWizardServices>(std::move(company), std::move(userText), member);
}

// The pending list of the stored user the test names.
class BooksPendingServices final : public PendingVouchersServices {
 public:
  explicit BooksPendingServices(QString userText) : userText_(std::move(userText)) {}
  QCoro::Task<std::optional<QString>> storedUser() override { co_return std::optional<QString>(userText_); }

 private:
  QString userText_;
};

}  // namespace books_wizard
