import QtQuick
import Velmora

// A quiet grey box with a small info mark and a note in small grey type.
Rectangle {
    id: strip
    property string text: ""
    readonly property real s: AppTypography.scale
    implicitHeight: note.implicitHeight + 20
    radius: 10
    color: AppColors.pillBg
    VText {
        id: mark
        x: 10
        y: 10
        text: "ⓘ"
        font.pixelSize: 13 * strip.s
        color: AppColors.textSecondary
    }
    VText {
        id: note
        objectName: strip.objectName.length > 0 ? strip.objectName + "-text" : ""
        anchors.left: mark.right
        anchors.leftMargin: 8
        anchors.right: parent.right
        anchors.rightMargin: 10
        y: 10
        text: strip.text
        wrapMode: Text.Wrap
        font.pixelSize: 12 * strip.s
        lineHeight: 1.3
        color: AppColors.textSecondary
    }
}
