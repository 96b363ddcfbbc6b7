#pragma once
// What the payables books tests read back: an amount of a reply in paise, and the voucher a row opens, read by
// the drilldown's own loader over the books' cloud route.
#include "core/call_route.h"
#include "core/json.h"
#include "final/payables/payables_words.h"
#include "final/payables/screen/payables_page_state.h"
#include "standins/sample_books/sample_books.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>
#include <QThread>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

// A reply's amount (a number or a decimal text) in paise; a test fails where it is no amount.
inline sample_books::Paise payablesPaise(const Json& v) {
  const std::optional<double> d = payables_words::amount(v);
  EXPECT_TRUE(d) << v.dump();
  return d ? sample_books::Paise(std::llround(*d * 100)) : 0;
}

// What the drilldown shows for `row` (its voucher_guid and company_guid) of `company`, or none when nothing
// was shown within a minute.
inline std::optional<VoucherDetail> payablesVoucherOpened(CallRoutePtr route, const QString& company, const Json& row) {
  std::optional<VoucherDetail> shown;
  // Shows the voucher its loader reads.
  struct Shown : PayablesServices {
    explicit Shown(std::optional<VoucherDetail>& shown) : shown(shown) {}
    QCoro::Task<void> openVoucher(QPointer<QObject>, UniversalVoucherRequest r, VoucherDrilldownOptions o) override {
      auto job = o.load->load(r);
      shown = co_await std::move(job);
    }
    std::optional<VoucherDetail>& shown;
  };
  const auto services = std::make_shared<Shown>(shown);
  auto open = openPayablesVoucher(nullptr, std::move(route), company, QStringLiteral("Sahyadri"),
                                  QString::fromStdString(row["voucher_guid"].get<std::string>()),
                                  QString::fromStdString(row["company_guid"].get<std::string>()), services);
  QElapsedTimer waited;
  waited.start();
  while ((!shown || !open.isReady()) && waited.elapsed() < 60000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(1);
  }
  return shown;
}
