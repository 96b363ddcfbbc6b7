/*
 * Looks up an icon's outline by name in one constant table. Each entry is SVG path data in
 * absolute coordinates, and a name without an entry gives an empty string. The WhatsApp support
 * options name their icons with these same keys, so a key changed here has to change there too.
 */
#include "widgets/support/support_icons.h"

#include <QHash>

// Names match exactly, case and hyphen included: "fact-check" is found, "Fact-Check" is not.
QString SupportIcons::icon(const QString& name) {
  // Built on the first call and kept for the rest of the run. A full circle is one arc that stops
  // just short of its start, because SVG draws nothing for an arc whose two ends are equal: "M12 3
  // A 9 9 0 1 1 11.99 3" goes round the centre 12,12 and leaves a 0.01 gap. Long paths are split
  // into adjacent literals that join with nothing between them, so the space ending a piece
  // counts: without it "L14.5 " and "15.5" would run together as "L14.515.5".
  static const QHash<QString, QString> outlines = {
      {QStringLiteral("sync"), QStringLiteral("M5 11 A 7 7 0 0 1 17.5 7 M17.5 3.5 L17.5 7.2 L13.8 7.2 M19 13 A 7 7 0 0 1 "
                                              "6.5 17 M6.5 20.5 L6.5 16.8 L10.2 16.8")},
      {QStringLiteral("outbox"), QStringLiteral("M3.5 13 L3.5 19.5 L20.5 19.5 L20.5 13 M3.5 13 L8.5 13 L9.5 15.5 L14.5 "
                                                "15.5 L15.5 13 L20.5 13 M12 11 L12 3.5 M8.5 7 L12 3.5 L15.5 7")},
      {QStringLiteral("fact-check"), QStringLiteral("M3.5 5 L20.5 5 L20.5 19 L3.5 19 Z M6.5 9 L11 9 M6.5 12.5 L11 12.5 "
                                                    "M6.5 16 L9 16 M13.5 12.5 L15.5 14.5 L18.5 10.5")},
      {QStringLiteral("play-circle"), QStringLiteral("M12 3 A 9 9 0 1 1 11.99 3 M10 8.5 L15.5 12 L10 15.5 Z")},
      {QStringLiteral("person"), QStringLiteral("M12 4 A 3.8 3.8 0 1 1 11.99 4 M4.5 20.5 C4.5 16.6 7.8 14 12 14 C16.2 "
                                                "14 19.5 16.6 19.5 20.5")},
      {QStringLiteral("more"), QStringLiteral("M5 11 A 1 1 0 1 1 4.99 11 M12 11 A 1 1 0 1 1 11.99 11 M19 11 A 1 1 0 1 "
                                              "1 18.99 11")},
      {QStringLiteral("close"), QStringLiteral("M6.5 6.5 L17.5 17.5 M17.5 6.5 L6.5 17.5")},
      {QStringLiteral("check"), QStringLiteral("M5 12.5 L10 17 L19 7.5")},
      {QStringLiteral("mail"), QStringLiteral("M3.5 6 L20.5 6 L20.5 18 L3.5 18 Z M3.5 6.5 L12 13 L20.5 6.5")},
      {QStringLiteral("copy"), QStringLiteral("M9 9 L20 9 L20 20 L9 20 Z M15 9 L15 4 L4 4 L4 15 L9 15")},
      {QStringLiteral("chevron"), QStringLiteral("M9 5 L16 12 L9 19")},
      {QStringLiteral("support-agent"), QStringLiteral("M4 13 A 8 8 0 0 1 20 13 M4 13 L4 17 L7 17 L7 13 Z M20 13 L20 17 "
                                                       "L17 17 L17 13 Z M17 17 C17 19.5 15 20.5 12.5 20.5")},
      {QStringLiteral("chat"), QStringLiteral("M4 5 L20 5 L20 16 L9 16 L5 20 L5 16 L4 16 Z M8 9 L16 9 M8 12 L13 12")},
      {QStringLiteral("open-new"), QStringLiteral("M13 4 L20 4 L20 11 M20 4 L11 13 M17 14 L17 20 L4 20 L4 7 L10 7")},
      {QStringLiteral("manage-accounts"), QStringLiteral("M10 4 A 3.5 3.5 0 1 1 9.99 4 M3.5 19.5 C3.5 15.8 6.3 13.5 10 "
                                                         "13.5 M17.5 14 A 2.5 2.5 0 1 1 17.49 14 M17.5 10.5 L17.5 11.5 "
                                                         "M17.5 19 L17.5 20 M14 16.5 L15 16.5 M20 16.5 L21 16.5")},
      {QStringLiteral("privacy-tip"), QStringLiteral("M12 3 L19 6 L19 11.5 C19 16 16 19.5 12 21 C8 19.5 5 16 5 11.5 L5 6 "
                                                     "Z M12 11 L12 16 M12 8 L12 8.2")},
      {QStringLiteral("gavel"), QStringLiteral("M12.5 3.5 L17.5 8.5 L14.5 11.5 L9.5 6.5 Z M12 9 L4 17 L6 19 L14 11 M12 "
                                               "20.5 L21 20.5")},
      {QStringLiteral("check-circle"), QStringLiteral("M12 3 A 9 9 0 1 1 11.99 3 M8 12.5 L11 15.5 L16.5 9")},
      // The chat glyph of the support chat: a round bubble with its tail and a handset inside.
      {QStringLiteral("whatsapp"), QStringLiteral("M12 3.5 A 8.5 8.5 0 1 1 7.6 19.3 L3.5 20.5 L4.7 16.4 A 8.5 8.5 0 0 1 "
                                                  "12 3.5 Z M9.2 8 C8.4 8.7 8.3 9.9 9.1 11.4 C10.1 13.1 11.3 14.3 13 "
                                                  "15.2 C14.3 15.9 15.5 15.7 16 15 L14.6 13.6 L13.5 14.2 C12.4 13.6 "
                                                  "10.9 12.1 10.3 10.9 L10.9 9.8 Z")},
  };
  // value() hands back a default QString for a missing name, so a mistyped icon shows up as an
  // empty outline and not as an error.
  return outlines.value(name);
}
