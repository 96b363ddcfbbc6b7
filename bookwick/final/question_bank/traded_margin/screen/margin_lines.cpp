/*
 * Builds the lines a margin page is made of and the model that hands them to the view. make() sets
 * the key, role, label and value, and the other builders go through it, adding only what their
 * role needs. The rest keeps the defaults of MarginLine, such as enabled being true and chosen
 * being -1.
 */
#include "final/question_bank/traded_margin/screen/margin_lines.h"

namespace margin_lines {

// A field is readable by role only if it is listed here, and the role name may differ from the
// field, as with enabledNow for enabled. The columns of a chart have no role, since they are shown
// through a model of their own. The last function gives each line's identity, its key.
KeyedListModel<MarginLine>* makeModel(QObject* parent) {
  return new KeyedListModel<MarginLine>({{"lineKey", &MarginLine::key},
                                         {"role", &MarginLine::role},
                                         {"label", &MarginLine::label},
                                         {"detail", &MarginLine::detail},
                                         {"value", &MarginLine::value},
                                         {"label2", &MarginLine::label2},
                                         {"value2", &MarginLine::value2},
                                         {"detail2", &MarginLine::detail2},
                                         {"rate1", &MarginLine::rate1},
                                         {"rate2", &MarginLine::rate2},
                                         {"rate3", &MarginLine::rate3},
                                         {"figure1", &MarginLine::figure1},
                                         {"figure2", &MarginLine::figure2},
                                         {"figure3", &MarginLine::figure3},
                                         {"note", &MarginLine::note},
                                         {"action", &MarginLine::action},
                                         {"total", &MarginLine::total},
                                         {"expanded", &MarginLine::expanded},
                                         {"enabledNow", &MarginLine::enabled},
                                         {"negative", &MarginLine::negative},
                                         {"start", &MarginLine::start},
                                         {"end", &MarginLine::end},
                                         {"zero", &MarginLine::zero},
                                         {"choices", &MarginLine::choices},
                                         {"choiceActions", &MarginLine::choiceActions},
                                         {"chosen", &MarginLine::chosen}},
                                        [](const MarginLine& l) { return l.key; }, parent);
}

MarginLine make(QString key, MarginLineRole::Role role, QString label, QString value) {
  MarginLine l;
  l.key = std::move(key);
  l.role = std::move(role);
  l.label = std::move(label);
  l.value = std::move(value);
  return l;
}
MarginLine note(QString key, QString text) { return make(std::move(key), MarginLineRole::Note, std::move(text)); }
MarginLine heading(QString key, QString text) { return make(std::move(key), MarginLineRole::Heading, std::move(text)); }
// A total keeps the Row role and differs only by its flag.
MarginLine row(QString key, QString label, QString value, QString detail, bool total) {
  MarginLine l = make(std::move(key), MarginLineRole::Row, std::move(label), std::move(value));
  l.detail = std::move(detail);
  l.total = total;
  return l;
}
MarginLine action(QString key, QString label, QString act, bool enabled) {
  MarginLine l = make(std::move(key), MarginLineRole::Action, std::move(label));
  l.action = std::move(act);
  // An action without words is disabled whatever the caller passed. The test reads l.action
  // because act has already been moved from.
  l.enabled = enabled && !l.action.isEmpty();
  return l;
}
MarginLine divider(QString key) { return make(std::move(key), MarginLineRole::Divider); }
MarginLine hero(QString key, QString label, QString figure, QString detail) {
  MarginLine l = make(std::move(key), MarginLineRole::Hero, std::move(label), std::move(figure));
  l.detail = std::move(detail);
  return l;
}
MarginLine section(QString key, QString title, bool open, const QSet<QString>& toggled) {
  // The key is copied, not moved, as it is read twice more below.
  MarginLine l = make(key, MarginLineRole::Section, std::move(title));
  // The set holds the sections that differ from their first state, not the open ones. With open
  // true, a key in the set gives a collapsed section; with open false, the same key gives an
  // expanded one. Changing a section's first state therefore also reverses what a tap already
  // recorded means.
  l.expanded = open != toggled.contains(key);
  // A section keyed "bills" asks for "toggle:bills". The part after the colon has to be the very
  // key looked up in the set above, or a tap would not flip this section.
  l.action = QStringLiteral("toggle:") + key;
  return l;
}
// Labels and actions are paired by position, so both lists need the same length and order.
MarginLine pills(QString key, QStringList labels, QStringList actions, int chosen) {
  MarginLine l = make(std::move(key), MarginLineRole::Choices);
  l.choices = std::move(labels);
  l.choiceActions = std::move(actions);
  l.chosen = chosen;
  return l;
}

}  // namespace margin_lines
