/*
 * Each Services writes the id and arguments of a push into the Pushed that made it, so a test
 * gives services() to a screen state and then reads pages in push order. The Pushed must outlive
 * those services, since they keep a plain pointer back to it.
 */
#pragma once
// The customer questions' outside calls for a page test: the pages pushed recorded, the others doing nothing.
#include "final/customer_questions/customer_question_services.h"

#include <QString>
#include <QVariantMap>
#include <memory>
#include <utility>
#include <vector>

struct Pushed {
  std::vector<std::pair<QString, QVariantMap>> pages;
  class Services : public CustomerQuestionServices {
   public:
    explicit Services(Pushed* to) : to_(to) {}
    QCoro::Task<std::optional<QString>> pickAsOn(DialogHost*, QString, QString, CallRoutePtr) override {
      co_return std::nullopt;
    }
    QCoro::Task<void> information(DialogHost*, QString, Json, QString, QString) override { co_return; }
    // Completes at once with an invalid QVariant, so a flow awaiting the page is not held up.
    QCoro::Task<QVariant> push(QString id, QVariantMap p) override {
      to_->pages.emplace_back(id, p);
      co_return QVariant();
    }
    QCoro::Task<void> note(DialogHost*, QString, QString) override { co_return; }
    QCoro::Task<void> voucher(QPointer<QObject>, UniversalVoucherRequest, VoucherDrilldownOptions) override {
      co_return;
    }

   private:
    Pushed* to_;
  };
  CustomerQuestionServicesPtr services() { return std::make_shared<Services>(this); }
};
