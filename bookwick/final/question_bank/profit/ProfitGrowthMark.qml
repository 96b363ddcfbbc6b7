pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report

// The direction mark of a growth line: its glyph in the family's colour on that colour at 12%.
//   glyph, family (OnbKit), direction (its accessible name).
ProfitDot {
    property int family: OnbKit.Neutral
    property string direction
    ink: AppColors.base(family)
    fill: Qt.rgba(ink.r, ink.g, ink.b, 0.12)
    Accessible.role: Accessible.StaticText
    Accessible.name: direction
}
