import QtQuick
import Velmora
import Velmora.Report
import Velmora.Final.Shared

// One follow-up question: its number in a fixed cell, the question, a chevron; a tap calls `onTap`.
//   index (from 0), key (the row's objectName), text, tapAction (a function of no arguments).
Item {
    id: root
    property int index: 0
    property string key
    property string text
    property var tapAction: null
    readonly property real s: AppTypography.scale
    objectName: key
    width: parent ? parent.width : implicitWidth
    height: Math.max(60, Math.max(number.implicitHeight, question.implicitHeight, chevron.height) + 28)

    VTapArea {
        onTapped: if (typeof root.tapAction === "function") root.tapAction()
    }
    VText {
        id: number
        objectName: "questionNumber"
        x: 16
        width: 32
        anchors.verticalCenter: parent.verticalCenter
        text: InfoSheets.number(root.index)
        color: AppColors.muted
        font.pixelSize: 11 * root.s
        font.weight: Font.ExtraBold
        font.letterSpacing: 1.2
    }
    VText {
        id: question
        objectName: "questionText"
        x: number.x + number.width
        width: Math.max(0, chevron.x - 8 - x)
        anchors.verticalCenter: parent.verticalCenter
        wrapMode: Text.Wrap
        text: root.text
        color: AppColors.accent
        font.pixelSize: 14.5 * root.s
        font.weight: Font.DemiBold
    }
    InfoSheetGlyph {
        id: chevron
        objectName: "questionChevron"
        kind: "chevronRight"
        width: 20
        height: 20
        x: root.width - 16 - width
        anchors.verticalCenter: parent.verticalCenter
        color: AppColors.accent
    }
}
