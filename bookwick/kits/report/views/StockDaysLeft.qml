import QtQuick
import Velmora
import Velmora.Report

// The days-left pill: the server's label (with " left" when there are days) in bold, coloured by the days.
//   label; days (a number, or undefined for none); size (12 unless told); graded (7 and 30 days).
Rectangle {
    id: pill
    property string label
    property var days: undefined
    property real size: 12
    property bool graded: false
    readonly property var colors: StockKit.daysLeftColors(days, graded, AppTypography.context.dark === true)
    implicitWidth: pillText.implicitWidth + 16
    implicitHeight: pillText.implicitHeight + 6
    width: implicitWidth
    height: implicitHeight
    radius: height / 2
    color: colors.fill
    StyledText {
        id: pillText
        objectName: "stockDaysLeftText"
        anchors.centerIn: parent
        role: "deck"; size: pill.size; weight: Font.Bold; tint: pill.colors.text
        text: StockKit.daysLeftText(pill.label, pill.days)
    }
}
