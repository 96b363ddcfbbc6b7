#include "final/question_bank/stock/stock_report_lines.h"

namespace stock_report {

KeyedListModel<StockReportLine>* makeModel(QObject* parent) {
  return new KeyedListModel<StockReportLine>({{"lineKey", &StockReportLine::key},
                                              {"role", &StockReportLine::role},
                                              {"label", &StockReportLine::label},
                                              {"sub", &StockReportLine::sub},
                                              {"figure", &StockReportLine::figure},
                                              {"note", &StockReportLine::note},
                                              {"action", &StockReportLine::action},
                                              {"button", &StockReportLine::button},
                                              {"link", &StockReportLine::link},
                                              {"expanded", &StockReportLine::expanded},
                                              {"enabledNow", &StockReportLine::enabled},
                                              {"bar", &StockReportLine::bar},
                                              {"warn", &StockReportLine::warn},
                                              {"card", &StockReportLine::card},
                                              {"bare", &StockReportLine::bare},
                                              {"icon", &StockReportLine::icon},
                                              {"badge", &StockReportLine::badge},
                                              {"lead", &StockReportLine::lead},
                                              {"accent", &StockReportLine::accent},
                                              {"figureBelow", &StockReportLine::figureBelow},
                                              {"figureBelowScale", &StockReportLine::figureBelowScale}},
                                             [](const StockReportLine& l) { return l.key; }, parent);
}

StockReportLine line(QString key, StockLineRole::Role role, QString label, QString sub, QString figure, QString note,
                     QString action) {
  StockReportLine l;
  l.key = std::move(key);
  l.role = role;
  l.label = std::move(label);
  l.sub = std::move(sub);
  l.figure = std::move(figure);
  l.note = std::move(note);
  l.action = std::move(action);
  return l;
}

}  // namespace stock_report
