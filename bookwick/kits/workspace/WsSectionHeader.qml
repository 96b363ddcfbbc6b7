import QtQuick
import Velmora

// The heading above a list card.
//   title (text, callers pass capitals); trailing (text, optional): right-aligned, shrinks with an ellipsis.
Item {
    id: header
    objectName: "wsSectionHeader"
    property string title: ""
    property string trailing: ""
    readonly property real s: AppTypography.scale
    implicitHeight: Math.max(titleText.implicitHeight, trailingText.visible ? trailingText.implicitHeight : 0)

    VText {
        id: titleText
        objectName: "wsSectionTitle"
        x: 2
        anchors.verticalCenter: parent.verticalCenter
        // Takes the free width; the trailing text gives way first.
        width: Math.min(implicitWidth, header.width - 4)
        text: header.title
        color: AppColors.textSecondary
        font.pixelSize: 11 * header.s
        font.weight: 800
        font.letterSpacing: 1.1
        elide: Text.ElideRight
        maximumLineCount: 1
    }
    VText {
        id: trailingText
        objectName: "wsSectionTrailing"
        visible: header.trailing !== ""
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(0, Math.min(implicitWidth, header.width - 4 - titleText.width - 12))
        x: header.width - 2 - width
        text: header.trailing
        color: AppColors.textSecondary
        font.pixelSize: 11.5 * header.s
        horizontalAlignment: Text.AlignRight
        elide: Text.ElideRight
        maximumLineCount: 1
    }
}
