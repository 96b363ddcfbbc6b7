#pragma once
// The report metrics the phone's home dashboard opens on a tap: each names one metric screen.
enum class ReportMetric { sales, purchase, profit, receivable, payable, receipts, payments, stock };
