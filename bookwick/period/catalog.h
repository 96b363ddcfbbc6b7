#pragma once
// The date context of one assistant screen: the company and the reference day its periods resolve
// against. All dates are yyyyMMdd text; weeks run Monday to Sunday.
#include <QString>

struct SqlLabCtx {
  QString companyGuid;
  QString companyName;
  QString fyStartYmd;
  QString refYmd;

  // A context whose financial-year start is that of the reference day.
  static SqlLabCtx forRef(QString companyGuid, QString companyName, QString refYmd);

  QString yesterdayYmd() const;
  QString thisWeekStartYmd() const;
  QString lastWeekStartYmd() const;
  QString lastWeekEndYmd() const;
  QString thisMonthStartYmd() const;
  QString lastMonthStartYmd() const;
  QString lastMonthEndYmd() const;
  QString prevFyStartYmd() const;
  QString prevFyEndYmd() const;

 private:
  int fyYear() const;
};
